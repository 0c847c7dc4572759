// The open event in the window: which pages, panels and buttons it has,
// what the event commands may do, the reload of the page turned to, and
// the top panel's and File menu's event editing.

#include "MainFrmU.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include "accounting/ChargesU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "online/ServerU.h"
#include "online/WebU.h"
#include "races/RacesU.h"

namespace {

// A null widget is skipped, so callers can pass the result of findChild straight in, even for a
// name the form does not have.
void Shown(QWidget *w, bool on)
{
    if (w)
        w->setVisible(on);
}

void Enabled(QWidget *w, bool on)
{
    if (w)
        w->setEnabled(on);
}

void Enabled(QAction *a, bool on)
{
    if (a)
        a->setEnabled(on);
}

// Hides or shows the tab without removing the page, so indexOf still finds it when a later event
// needs it again. A page that is null or not in this control is passed over, because indexOf gives
// -1 for it.
void TabShown(QTabWidget *control, QWidget *page, bool on)
{
    if (control && page && control->indexOf(page) >= 0)
        control->setTabVisible(control->indexOf(page), on);
}

// Turning RaceControl to a different page emits currentChanged, which runs RaceControlChange, so a
// turn made here can start a reload unless SysObj->UpDating is set.
void Turn(QTabWidget *control, QWidget *page)
{
    if (control && page && control->indexOf(page) >= 0)
        control->setCurrentWidget(page);
}

} // namespace

void TMainFrm::ConnectEvents()
{
    connect(EditEventBtn, &QPushButton::clicked, this, &TMainFrm::EditEventBtnClick);
    connect(EditEventMnu, &QAction::triggered, this, &TMainFrm::EditEventMnuClick);
    connect(RaceControl, &QTabWidget::currentChanged, this, &TMainFrm::RaceControlChange);
    // The check box is looked up by name and may be absent. The clicked signal comes from the
    // user's click and not from setChecked, so code may set the box without running
    // HideMemoCkClick.
    if (auto *hide = findChild<QCheckBox *>(QStringLiteral("HideMemoCk")))
        connect(hide, &QCheckBox::clicked, this, &TMainFrm::HideMemoCkClick);
}

void TMainFrm::EditEventBtnClick()
{
    // PowerOnly() is asked before the editor opens; when it returns false the click does nothing
    // more. The menu command in EditEventMnuClick keeps the same gate, so a change to one belongs
    // in both.
    if (PowerOnly())
        EventObj->EditEvent();
}

void TMainFrm::EditEventMnuClick()
{
    if (PowerOnly())
        EventObj->EditEvent();
}

void TMainFrm::RaceControlChange()
{
    // Pages turned by the refreshes themselves reload nothing.
    if (SysObj->UpDating || !ServerMod->DBConnected || !SysObj->IsEvent)
        return;
    EventObj->ChangeTab();
}

void TMainFrm::HideMemoCkClick()
{
    // The click goes through the event object and not straight to the window's own HideCharges,
    // which does the showing and hiding of panels.
    if (auto *hide = findChild<QCheckBox *>(QStringLiteral("HideMemoCk")))
        EventObj->HideCharges(hide->isChecked());
}

// Sets the window up for the open event in layers: optional parts are hidden first, a product
// event is finished early, then the interface and the event's flags show what applies. Later steps
// override earlier ones, so their order matters. TurnOn governs the enabled state of the event
// list and the edit, delete and print commands, while the pages and panels follow the flags in
// EventObj.
void TMainFrm::ShowEventControls(bool TurnOn)
{
    const TEventObj &ev = *EventObj;
    // Both lookups give null for a name the form lacks; the helpers at the top of the file accept
    // that, so no test is needed at the calls.
    const auto w = [this](const char *name) { return findChild<QWidget *>(QString::fromLatin1(name)); };
    const auto tabs = [this](const char *name) { return findChild<QTabWidget *>(QString::fromLatin1(name)); };
    QTabWidget *ledger = LedgerControl;
    QTabWidget *web = tabs("WebControl");
    QTabWidget *brackets = tabs("BracketsControl");

    Enabled(EventsCombo, TurnOn);
    ShowNewEventControls();
    ShowPostingControls();
    // The Generate menu stays: the race controls turn its commands.
    for (QAction *a : {EditEventMnu, DeleteEventMnu, MenuItem(QStringLiteral("PrnEventMnu")),
                       MenuItem(QStringLiteral("PrnSchedMnu"))})
        Enabled(a, TurnOn);
    Enabled(EditEventBtn, TurnOn);
    Enabled(PrnEventBtn, TurnOn);

    if (auto *horses = findChild<QCheckBox *>(QStringLiteral("HideHorsesCk")))
        horses->setText(QStringLiteral("Hide Animals"));
    Enabled(w("CommentsBtn"), false);
    // These parts start hidden whatever the last event showed. The flags further down bring back
    // those the new event uses, and a product event, which returns before that, leaves them
    // hidden.
    for (QWidget *hidden : std::initializer_list<QWidget *>{w("HideHorsesCk"), static_cast<QWidget *>(HorsesPanel), w("HideTeamsCk"),
                            static_cast<QWidget *>(TeamsPanel), w("HideMemoCk"), w("LedgerCk"), ChargeBtnsControl})
        Shown(hidden, false);
    Enabled(EventStatsBtn, false);

    // A product event keeps at most the contestants and online pages; the race, bracket, charge
    // and point pages are taken away. The return at the end of this branch skips the interface,
    // draw and payment settings below.
    if (ev.isProduct) {
        TabShown(RaceControl, DatabaseTab, ev.Contestants);
        TabShown(ledger, w("FeesTab"), ev.Ledger);
        for (QWidget *page : {RacesTab, BracketsTab, ChargesTab, PointsTab})
            TabShown(RaceControl, page, false);
        TabShown(RaceControl, WebTab, ev.Web);
        // The ledger is set and the page turned only when the product has contestants, since the
        // database page would otherwise be hidden.
        if (ev.Contestants) {
            Shown(ledger, ev.Ledger);
            Turn(RaceControl, DatabaseTab);
            if (ev.Ledger)
                Turn(ledger, w("FeesTab"));
        }
        return;
    }

    // The interface name is lowered before the comparison, so its case does not matter here or in
    // the draw test further down.
    if (SysObj->UInterface.toLower() == u"brennick") {
        // The combos are filled from the remembered choices as text. The lists behind them are not
        // loaded here; the games combos, for one, load theirs when dropped down.
        const auto text = [this](const char *name, const QString &value) { SetControlText(QString::fromLatin1(name), value); };
        text("RaceClassCombo", SysObj->RClass);
        text("RaceRoundCombo", SysObj->RDesc);
        text("GClassCombo", SysObj->GClass);
        text("GRoundCombo", SysObj->GDesc);
        text("ChargesCombo", SysObj->CClass);
        text("ChargesDetCombo", SysObj->CDesc);
        TabShown(RaceControl, AssocMembersTab, SysObj->Owner);
        TabShown(RaceControl, RacesTab, ev.RunLists);
        TabShown(RaceControl, ChargesTab, ev.Charges);
        TabShown(RaceControl, BracketsTab, ev.Brackets);
        TabShown(RaceControl, PointsTab, ev.Points);
        TabShown(ledger, w("MembersTab"), ev.Members);
        TabShown(RaceControl, WebTab, ev.Web);
        TabShown(web, w("MyChannelTab"), ev.Broadcast);
        // This turn is provisional: when the event has contestants too, the last block of the
        // method turns RaceControl back to the database page. With Brackets and Contestants both
        // set, the user therefore starts on the contestants, with the players page ready inside
        // the brackets page.
        if (ev.Brackets) {
            Turn(RaceControl, BracketsTab);
            Turn(brackets, w("PlayersTab"));
        }
        // The online page needs a connection and a service account, meaning customer and producer
        // numbers above 0. This second decision overrides the one made from ev.Web alone: with Web
        // set and CustID 0 the tab ends hidden.
        const bool account = ServerObj && ServerObj->CustID > 0 && ServerObj->ProducerID > 0;
        TabShown(RaceControl, WebTab, ServerMod->CLConnected && account && ev.Web);
        if (ServerMod->CLConnected && account)
            TabShown(web, w("MyChannelTab"), ev.Broadcast);
    }

    TabShown(RaceControl, DatabaseTab, ev.Contestants);
    Shown(DatabaseTab, ev.Contestants);
    // The ledger, its two check boxes and the charges memo stand or fall together with the event's
    // Ledger flag.
    for (QWidget *ledgerPart : std::initializer_list<QWidget *>{ledger, w("LedgerCk"), w("HideMemoCk"), ChargesPanel})
        Shown(ledgerPart, ev.Ledger);
    TabShown(ledger, w("FeesTab"), ev.Ledger);
    Shown(w("HideHorsesCk"), ev.Horses);
    Shown(HorsesPanel, ev.Horses);
    Shown(w("HideTeamsCk"), ev.Teams);
    Shown(TeamsPanel, ev.Teams);
    Enabled(EventStatsBtn, ev.TakeRegs);
    // The draw commands stay with the users who may run them; without an
    // open event there are no flags to decide, and the interface's stay.
    if (SysObj->IsEvent) {
        // The access level is compared with its exact case, unlike the interface name on the next
        // line.
        const bool power = SysObj->UserAccess == u"Admin" || SysObj->UserAccess == u"Power";
        // Drawing and dragging need both the right user and the right interface. A Power user
        // under the "tolvarin" interface gets runs = false, so both buttons stay hidden even if
        // the event has Draws and Drags set. Standings and payouts below follow the event's flags
        // alone.
        const bool runs = power && SysObj->UInterface.toLower() != u"tolvarin";
        Shown(GenDrawBtn, ev.Draws && runs);
        Shown(DragBtn, ev.Drags && runs);
        Shown(GenStandingsBtn, ev.Standings);
        Shown(PayoutsPanel, ev.Payouts);
        Shown(DivisionsPanel, ev.Payouts);
    }
    // The button is both disabled and hidden without electronic payments.
    Enabled(w("ePmtBtn"), SysObj->EPayments);
    Shown(w("ePmtBtn"), SysObj->EPayments);
    // The card reader switch stands where electronic payments are on.
    Shown(w("EnableReaderCk"), SysObj->EPayments);
    Shown(w("rCardReaderCk"), SysObj->EPayments);
    if (ev.Contestants) {
        Turn(RaceControl, DatabaseTab);
        if (ev.Ledger) {
            Turn(ledger, w("FeesTab"));
            // The charge buttons replace the memo panel, which the ledger loop above has just
            // shown, so it must be hidden again here. HideCharges keeps the same either-or rule.
            if (ev.UseBtns) {
                Shown(ChargesPanel, false);
                Shown(ChargeBtnsControl, true);
            }
        } else if (ev.Members)
            Turn(ledger, w("MembersTab"));
    }
}

// Reloads what the page in front shows. The page is asked for again at each test instead of
// reusing the first answer, so the later branches follow the page that is current at that moment.
void TMainFrm::ChangeTab()
{
    QWidget *page = RaceControl->currentWidget();
    // Recorded before the reload so that code called from it finds the new page, and again at the
    // end in case the reload turned to another.
    SysObj->TabSheet = page;
    const auto text = [this](const char *name, const QString &value) { SetControlText(QString::fromLatin1(name), value); };
    if (page == DatabaseTab) {
        SysObj->TabResult = 5;
        repaint();
        // An active names query keeps its rows, so coming back to this page does not load the
        // contestants again.
        if (!QryMod->NamesQry->Active())
            RefreshContestants();
        // The look-up field takes the focus only when the user could type in it.
        if (auto *look = findChild<QWidget *>(QStringLiteral("LookUpName")); look && look->isVisible() && look->isEnabled())
            look->setFocus();
    }
    if (!EventObj->isProduct) {
        if (RaceControl->currentWidget() == RacesTab) {
            SysObj->TabResult = 2;
            repaint();
            text("RaceClassCombo", SysObj->RClass);
            // The text is the round number, a space and the name: round 2 named "Finals" reads "2
            // Finals".
            text("RaceRoundCombo", QString::number(SysObj->RRound) + u' ' + SysObj->RndName);
            // The class is changed before the round, since a round belongs to a class.
            RaceObj->ChangeClass();
            RaceObj->ChangeRound();
        } else if (RaceControl->currentWidget() == ChargesTab) {
            SysObj->TabResult = 7;
            text("ChargesCombo", SysObj->CClass);
            // The round's name is read from the class details by association, event, class and
            // round number, because SysObj->CRound holds only the number.
            auto q = LocalQuery(QStringLiteral("SELECT Round_Num, RName FROM EClassesDet WHERE Association = :Association "
                                               "AND Event = :Event AND EClass = :EClass AND Round_Num = :Round"),
                                {{QStringLiteral("Association"), SysObj->Association},
                                 {QStringLiteral("Event"), SysObj->Event},
                                 {QStringLiteral("EClass"), SysObj->CClass},
                                 {QStringLiteral("Round"), SysObj->CRound}});
            q->Open();
            // No such round (or no class yet): no charge shown.
            text("ChargesDetCombo", q->IsEmpty() ? QString()
                                                 : q->Fields().at(0)->AsString() + u' ' + q->Fields().at(1)->AsString());
            // Runs after both combos hold the new class and round.
            ChargesObj->ChangeCharges();
        } else if (RaceControl->currentWidget() == PointsTab) {
            ShowPointsPage();
        } else if (RaceControl->currentWidget() == BracketsTab) {
            ShowGamesPage();
        }
    }
    // Stands outside the product test because product events can have an online page too.
    if (RaceControl->currentWidget() == WebTab) {
        SysObj->TabResult = 10;
        // The online page in view shows what the service holds now.
        if (ServerMod->CLConnected)
            WebObj->ChangePages(CurrentWebEvent());
    }
    else if (RaceControl->currentWidget() == UpdatesTab)
        ServerObj->CheckUpdate();
    SysObj->TabSheet = RaceControl->currentWidget();
}

// Chooses between three states: nothing shown, the charge buttons, or the memo. The buttons and
// the memo are not shown together.
void TMainFrm::HideCharges(bool Hide)
{
    QWidget *memo = ChargesPanel;
    QWidget *sheets = ChargeBtnsControl;
    if (Hide) {
        Shown(sheets, false);
        Shown(memo, false);
    } else if (EventObj->UseBtns) {
        Shown(memo, false);
        Shown(sheets, true);
        // The buttons are aligned after their panel has been made visible.
        EventObj->AlignRaceBtns();
    } else {
        // Hidden and shown again so they take their places above the memo.
        for (QWidget *panel : {static_cast<QWidget *>(HorsesPanel), static_cast<QWidget *>(TeamsPanel)})
            if (panel && panel->isVisible()) {
                panel->setVisible(false);
                panel->setVisible(true);
            }
        Shown(memo, true);
        Shown(sheets, false);
    }
}
