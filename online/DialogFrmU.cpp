/*
 * Implements two modal-style windows that report through GlobalObj's FrmResult, which is 0 after
 * Cancel and 1 after OK. CancelCloses gives both the same Cancel handling. The subject window also
 * writes the typed subject into the shared DialogObj, so its caller reads the result from there
 * and the options from the check boxes.
 */
#include "online/DialogFrmU.h"

#include "ui_DelDialogFrmU.h"
#include "ui_DialogFrmU.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/Globals.h"
#include "online/DialogsU.h"
#include "platform/DialogsU.h"

namespace {

void CancelCloses(QDialog *d, QPushButton *cancel)
{
    // The dialog is the connection's context object, so the handler goes away with it.
    QObject::connect(cancel, &QPushButton::clicked, d, [d] {
        GlobalObj->FrmResult = 0;
        d->reject();
    });
}

} // namespace

TDialogFrm::TDialogFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDialogFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("DialogFrm"));
    SubjectFld = ui->SubjectFld; // at most the service's subject column
    HighPriorityCk = ui->HighPriorityCk;
    ForceViewingCk = ui->ForceViewingCk;
    RingtoneCk = ui->RingtoneCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    CancelCloses(this, CancelBtn);
    connect(OkBtn, &QPushButton::clicked, this, &TDialogFrm::OkBtnClick);
}

TDialogFrm::~TDialogFrm() = default;

void TDialogFrm::showEvent(QShowEvent *e)
{
    // Reset on each showing, so closing the window by Escape or its frame leaves 0 and not an
    // earlier 1.
    GlobalObj->FrmResult = 0;
    SubjectFld->setFocus();
    QDialog::showEvent(e);
}

void TDialogFrm::OkBtnClick()
{
    // A subject of blanks alone counts as empty; the window then stays open with FrmResult still
    // 0.
    if (SubjectFld->text().trimmed().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Please type a subject for the call."));
        SubjectFld->setFocus();
        return;
    }
    DialogObj.Subject = SubjectFld->text().trimmed();
    GlobalObj->FrmResult = 1;
    accept();
}

TDelDialogFrm::TDelDialogFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDelDialogFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("DelDialogFrm"));
    DeleteDialogCk = ui->DeleteDialogCk;
    ClearAllDialogsCk = ui->ClearAllDialogsCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    CancelCloses(this, CancelBtn);
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        GlobalObj->FrmResult = 1;
        accept();
    });
}

TDelDialogFrm::~TDelDialogFrm() = default;
