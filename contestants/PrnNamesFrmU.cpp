#include "PrnNamesFrmU.h"

#include "ui_PrnNamesFrmU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/ServerModU.h"
#include "platform/DialogsU.h"

TPrnNamesFrm::TPrnNamesFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPrnNamesFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PrnNamesFrm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Last = ui->Last;
    CSZ = ui->CSZ;
    District = ui->District;
    AssocCombo = ui->AssocCombo;
    ParentsCk = ui->ParentsCk;
    StudentsCk = ui->StudentsCk;
    TeachersCk = ui->TeachersCk;
    AlumniCk = ui->AlumniCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TPrnNamesFrm::~TPrnNamesFrm() = default;

void TPrnNamesFrm::FormShow()
{
    const QString typed = AssocCombo->currentText();
    AssocCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT Association FROM Associations WHERE Active_Now = TRUE ORDER BY "
                                       "Association ASC"));
    q->Open();
    for (; !q->Eof(); q->Next())
        AssocCombo->addItem(q->Fields().at(0)->AsString());
    AssocCombo->setEditText(typed);
    Last->setFocus();
}

void TPrnNamesFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}
