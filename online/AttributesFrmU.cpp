/*
 * Lets the user edit four texts about a recording. The caller sets the public strings before the
 * dialog is shown, showing copies them into the boxes, and OK copies the boxes back. Cancel leaves
 * the strings as they were, so they hold valid values after either result.
 */
#include "AttributesFrmU.h"

#include "ui_AttributesFrmU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QShowEvent>
#include "platform/DialogsU.h"

TAttributesFrm *AttributesFrm = nullptr;

TAttributesFrm::TAttributesFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAttributesFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AttributesFrm"));
    Title_Fld = ui->Title_Fld;
    Description_Fld = ui->Description_Fld;
    Author_Fld = ui->Author_Fld;
    Copyright_Fld = ui->Copyright_Fld;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    connect(BitBtn1, &QPushButton::clicked, this, &TAttributesFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TAttributesFrm::~TAttributesFrm() = default;

void TAttributesFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimized window is restored;
    // refilling the boxes then would wipe what was typed.
    if (!e->spontaneous())
        FormShow();
}

void TAttributesFrm::FormShow()
{
    Title_Fld->setText(Title);
    Description_Fld->setText(Description);
    Author_Fld->setText(Author);
    Copyright_Fld->setText(Copyright);
}

void TAttributesFrm::BitBtn1Click()
{
    Title = Title_Fld->text();
    Description = Description_Fld->text();
    Author = Author_Fld->text();
    Copyright = Copyright_Fld->text();
    done(mrOk);
}
