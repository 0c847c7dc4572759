// The main window's link to the online service: the internet status prompt.

#include "MainFrmU.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/InetPromptFrmU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"

void TMainFrm::ConnectOnline()
{
    // The frame greys the commands that are not built; this one is.
    InternetBtn->setEnabled(true);
    connect(InternetBtn, &QToolButton::clicked, this, &TMainFrm::InternetBtnClick);
}

void TMainFrm::InternetBtnClick()
{
    TInetPromptFrm *f = InetPromptFrm;
    (ServerMod->Internet ? f->ConnectCk : f->DisconnectCk)->setChecked(true);
    f->PromptCk->setChecked(SysObj->InternetPrompt);
    if (Dialogs::ShowModal(f) != mrOk)
        return;
    SysObj->InternetPrompt = f->PromptCk->isChecked();
    SysObj->InternetAccess = f->ConnectCk->isChecked();
    if (SysObj->InternetAccess) {
        ServerObj->Logon();
        const QString text = !ServerMod->Internet   ? QStringLiteral("Unable to Connect to Internet")
                             : ServerMod->CLConnected ? QStringLiteral("Connected to Stadivo Server")
                                                      : QStringLiteral("Connected to Internet");
        Dialogs::MessageBox(text, QStringLiteral("Stadivo"));
    } else {
        SysObj->Online = false;
        ServerMod->Internet = false;
        ServerMod->CLConnected = false;
    }
    SysObj->WriteProgram_REG();
}
