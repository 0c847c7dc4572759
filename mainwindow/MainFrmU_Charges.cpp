// The charges panel of the contestant page: the memo grid's "Post", the
// payment edit and the "Post Charges" menu entry.

#include "MainFrmU.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

void TMainFrm::ConnectCharges()
{
    if (PostBtn)
        connect(PostBtn, &QPushButton::clicked, this, &TMainFrm::PostBtnClick);
    if (MemoGrid)
        for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
            auto *enter = new QShortcut(key, MemoGrid);
            enter->setContext(Qt::WidgetShortcut);
            connect(enter, &QShortcut::activated, this, &TMainFrm::MemoGridKeyPress);
        }
    if (Payment)
        connect(Payment, &QLineEdit::returnPressed, this, &TMainFrm::PaymentKeyPress);
    if (QAction *post = MenuItem(QStringLiteral("PostChargesMnu"))) {
        post->setEnabled(true);
        connect(post, &QAction::triggered, this, &TMainFrm::PostChargesMnuClick);
    }
}

void TMainFrm::PostBtnClick()
{
    if (RaceObj)
        RaceObj->PostMemoCharges();
}

void TMainFrm::MemoGridKeyPress() { PostBtnClick(); }

void TMainFrm::PaymentKeyPress()
{
    if (!RaceObj || !Payment)
        return;
    if (!Payment->text().trimmed().isEmpty())
        RaceObj->PostClassPmt();
    else if (AutoPayCk && AutoPayCk->isChecked() && SysObj->Balance < Currency()) {
        Payment->setText(QString::asprintf("%8.2f", (-SysObj->Balance).ToDouble()));
        RaceObj->PostClassPmt();
    }
    // The new line shows in the ledger, with the balance.
    if (QryMod)
        EventObj->ShowLedger();
    focusNextChild();
}

void TMainFrm::PostChargesMnuClick()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    if (Dialogs::MessageBox(QStringLiteral("Post charges?"), QStringLiteral("Stadivo"), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        == mrYes)
        RaceObj->PostCharges();
}
