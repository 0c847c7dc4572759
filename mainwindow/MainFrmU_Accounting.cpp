// The Accounting menu: the accounting window, opened on the chart of
// accounts or on the general journal.

#include "MainFrmU.h"

#include <QAction>
#include <QTabWidget>

#include "accounting/AccountingFrmU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"

void TMainFrm::ConnectAccounting()
{
    if (QAction *chart = MenuItem(QStringLiteral("ChartOfAccountsMnu")))
        connect(chart, &QAction::triggered, this, [this] { AccountingMnuClick(AccountingFrm ? AccountingFrm->AccountsTab : nullptr); });
    if (QAction *journal = MenuItem(QStringLiteral("GeneralJournalMnu")))
        connect(journal, &QAction::triggered, this, [this] { AccountingMnuClick(AccountingFrm ? AccountingFrm->JournalTab : nullptr); });
}

void TMainFrm::AccountingMnuClick(QWidget *page)
{
    if (!AccountingFrm)
        return;
    // The contestant ledger's journal must not hold the lines the window changes.
    if (QryMod)
        QryMod->JournalQry->Close();
    AccountingFrm->OpenPage = page;
    Dialogs::ShowModal(AccountingFrm);
    // The ledger of the contestant in view, with what the books changed.
    if (QryMod && EventObj)
        EventObj->ShowLedger();
    if (EventObj && SysObj->UInterface.toLower() == u"brennick")
        EventObj->ChangeTab();
}
