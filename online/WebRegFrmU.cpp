/*
 * Asks for a number of entries and reports the outcome twice: as the dialog result and in
 * GlobalObj->FrmResult, 1 for OK and -1 for Cancel.
 */
#include "WebRegFrmU.h"

#include "ui_WebRegFrmU.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"

TWebRegFrm::TWebRegFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TWebRegFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("WebRegFrm"));
    MsgMemo = ui->MsgMemo;
    Entries = ui->Entries;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TWebRegFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TWebRegFrm::CancelBtnClick);
}

TWebRegFrm::~TWebRegFrm() = default;

void TWebRegFrm::OkBtnClick()
{
    // Only blank input is refused, and the dialog then stays open with FrmResult untouched;
    // whether the text is a number is not checked here.
    if (Entries->text().trimmed().isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("Unable to process, please specify the number of entries to download."),
                            Dialogs::Title());
        if (Entries->isEnabled())
            Entries->setFocus();
        return;
    }
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TWebRegFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(mrCancel);
}
