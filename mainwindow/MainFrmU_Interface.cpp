// What the window shows of its menus, pages and buttons for the user's
// interface and access and for the kind of event.

#include "MainFrmU.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"

namespace {

// Decides which menus, pages and buttons the main window shows or enables. ShowUserInterface sets
// the broad layout from the interface name and the user's access, while ShowRaceControls and
// ShowPointsControls adjust it to the event and do their main work for one interface only. The
// small helpers at the top accept a null action or widget, so a menu item that is not found is
// passed over. Visibility mostly follows what the event offers, and enabling follows the access
// level or the caller's TurnOn.
void SetVisible(QAction *a, bool visible)
{
    if (a)
        a->setVisible(visible);
}

void SetVisible(QWidget *w, bool visible)
{
    if (w)
        w->setVisible(visible);
}

void SetEnabled(QAction *a, bool on)
{
    if (a)
        a->setEnabled(on);
}

void SetCaption(QAction *a, const QString &text)
{
    if (a)
        a->setText(text);
}

// Hiding a tab keeps the page in the control, so the indexes of the other pages do not shift and
// the page can be shown again later.
void SetTabShown(QTabWidget *control, QWidget *page, bool shown)
{
    control->setTabVisible(control->indexOf(page), shown);
}

} // namespace

// Lays out the window for one of three cases: two named interfaces, and every other name in the
// last branch. The same window can go from one user to the next, so a branch has to show again
// what another one hid and not only hide its own items.
void TMainFrm::ShowUserInterface()
{
    TMainFrm *f = this;
    f->ShowMainMnu(true);
    f->MainPage->setVisible(true);
    f->EventsCombo->clear();
    f->WebEPmtsMnu->setEnabled(SysObj->EPayments);
    f->WebEPmtsMnu->setVisible(SysObj->EPayments);
    f->NewDatabaseMnu->setVisible(false);

    const QList<QAction *> fileItems{f->ChangeDatabaseMnu, f->BackupDatabaseMnu, f->ImportMnu->menuAction(),
                                     f->ExportMnu->menuAction(), f->RebuildLinksMnu, f->SetupMnu,
                                     f->NewEventMnu, f->EditEventMnu, f->DeleteEventMnu};
    const auto files = [&fileItems](bool visible) {
        for (QAction *a : fileItems)
            a->setVisible(visible);
    };
    // Lower case here means that the spelling in SysObj may vary in case; the names compared below
    // must stay in lower case.
    const QString ui = SysObj->UInterface.toLower();
    const bool power = SysObj->UserAccess == u"Admin" || SysObj->UserAccess == u"Power";
    if (ui == u"merisand") {
        f->MainPage->setCurrentWidget(f->RetailTab);
        f->RetailControl->setCurrentWidget(f->SectionTab);
        for (QMenu *m : {f->GenerateMnu, f->ReportsMnu, f->WebMnu, f->AccountingMnu})
            m->menuAction()->setVisible(false);
        SetVisible(f->PostPointsMnu, false);
        SetVisible(f->PostStatsMnu, false);
        files(false);
        SetVisible(f->NewEventBtn, false);
        SetVisible(f->EditEventBtn, false);
        // Admin and Power users get back part of what was just hidden: the file items, accounting,
        // the web menu and the edit button. The generate and reports menus and the new event
        // button stay hidden for them as well.
        if (power) {
            files(true);
            f->AccountingMnu->menuAction()->setVisible(true);
            f->WebMnu->menuAction()->setVisible(true);
            // Without an internet connection the web menu is still seen, but cannot be opened.
            f->WebMnu->menuAction()->setEnabled(ServerMod->Internet);
            SetVisible(f->EditEventBtn, true);
        }
    } else if (ui == u"tolvarin") {
        // Access is not consulted in this branch; an Admin sees the same reduced window as anyone
        // else.
        f->MainPage->setCurrentWidget(f->CompetitionTab);
        for (QMenu *m : {f->GenerateMnu, f->ReportsMnu, f->WebMnu, f->AccountingMnu, f->ImportMnu, f->ExportMnu})
            m->menuAction()->setVisible(false);
        for (QAction *a : {f->SetupMnu, f->NewEventMnu, f->EditEventMnu, f->DeleteEventMnu, f->BackupDatabaseMnu,
                           f->NewDatabaseMnu, f->RebuildLinksMnu, f->GenPayoutMnu, f->GenPaymentsMnu})
            a->setVisible(false);
        // The list type is spelled out because the buttons are not all of one class, and the
        // compiler could not deduce a common type from them.
        for (QWidget *w : std::initializer_list<QWidget *>{f->EditEventBtn, f->NewEventBtn, f->PrnEventBtn, f->ClearBtn,
                                                           f->PickTeamBtn, f->GenNxtRndBtn, f->GenDrawBtn, f->DragBtn})
            w->setVisible(false);
        // The database page is made current and visible before the others are hidden, so the
        // control does not have to pick another current page by itself.
        f->RaceControl->setCurrentWidget(f->DatabaseTab);
        SetTabShown(f->RaceControl, f->DatabaseTab, true);
        for (QWidget *page : {f->RacesTab, f->BracketsTab, f->ChargesTab, f->PointsTab, f->WebTab})
            SetTabShown(f->RaceControl, page, false);
    } else {
        f->MainPage->setCurrentWidget(f->CompetitionTab);
        // What a point-of-sale or registration user before hid; no access
        // level of this interface hides these.
        f->ReportsMnu->menuAction()->setVisible(true);
        SetVisible(f->PostPointsMnu, true);
        SetVisible(f->PostStatsMnu, true);
        SetVisible(f->PrnEventBtn, true);
        const QList<QWidget *> buttons{f->NewEventBtn, f->EditEventBtn, f->ClearBtn,
                                       f->GenNxtRndBtn, f->GenDrawBtn, f->DragBtn};
        files(power);
        if (power)
            f->GenerateMnu->menuAction()->setVisible(true);
        f->AccountingMnu->menuAction()->setVisible(power);
        f->WebMnu->menuAction()->setVisible(power);
        if (power)
            f->WebMnu->menuAction()->setEnabled(ServerMod->Internet);
        for (QWidget *w : buttons)
            w->setVisible(power);
        // Payout commands need both the access level and an event with payouts; a Power user on an
        // event without them does not see them.
        f->GenPayoutMnu->setVisible(power && EventObj->Payouts);
        f->GenPaymentsMnu->setVisible(power && EventObj->Payouts);
    }
}

// Fits the race page to the current event. The event's flags decide what is visible, TurnOn
// decides whether the generating and printing items are enabled, and without an association TurnOn
// counts as false. Other interfaces are left untouched.
void TMainFrm::ShowRaceControls(bool TurnOn)
{
    if (SysObj->Association.isEmpty())
        TurnOn = false;
    if (SysObj->UInterface.toLower() != u"brennick")
        return;
    TMainFrm &f = *this;
    const TEventObj &ev = *EventObj;

    f.DragBtn->setVisible(ev.Drags);
    SetVisible(MenuItem(QStringLiteral("GenDragMnu")), ev.Drags);
    for (const char *m : {"GenDrawMnu", "DrawPosMnu", "PrnByDrawMnu"})
        SetVisible(MenuItem(QString::fromLatin1(m)), ev.Draws);
    f.GenStandingsBtn->setVisible(ev.Standings);
    for (const char *m : {"GenStandingsMnu", "PrnStandingsMnu"})
        SetVisible(MenuItem(QString::fromLatin1(m)), ev.Standings);
    for (const char *m : {"PrnPayoutsMnu", "GenPayoutMnu", "GenPaymentsMnu"})
        SetVisible(MenuItem(QString::fromLatin1(m)), ev.Payouts);
    f.GenPaymentsBtn->setVisible(ev.Payouts);
    f.EditPaymentsBtn->setVisible(ev.Payouts);

    // The menus compare the segment exactly, unlike the grid's titles.
    const bool heat = EClassObj->Seg == u"Heat";
    // Heats and draws share the same menu items and button, so the captions are set on every call
    // in both directions; otherwise a class without heats would keep the heat wording.
    f.SplitPanel->setVisible(!heat);
    SetCaption(MenuItem(QStringLiteral("GenDrawMnu")), heat ? QStringLiteral("Heats") : QStringLiteral("Draw"));
    SetCaption(MenuItem(QStringLiteral("PrnByDrawMnu")),
               heat ? QStringLiteral("Run List by Heat") : QStringLiteral("Run List by Draw"));
    f.GenDrawBtn->setText(heat ? QStringLiteral("Heats") : QStringLiteral("Draw"));

    // These are enabled or disabled without regard to visibility: DrawPosMnu, for one, can be
    // enabled here and still be hidden because the event has no draws.
    for (const char *m : {"GenCarryoversMnu", "GenHCapsMnu", "UndoHCapsMnu", "GenAveragesMnu", "GenQualifiersMnu",
                          "GenNxtRndMnu", "DrawPosMnu", "ScoreKeeperSheetMnu", "CarryoversMnu", "PrnByNameMnu",
                          "PrnByTimeMnu", "PrnStandingsMnu"})
        SetEnabled(MenuItem(QString::fromLatin1(m)), TurnOn);

    const bool power = SysObj->UserAccess == u"Admin" || SysObj->UserAccess == u"Power";
    // Both branches set each control, so a change of user in either direction leaves no state
    // behind. Without power the payout items are disabled, while their visibility still follows
    // the event.
    if (!power) {
        f.PickTeamBtn->setVisible(false);
        for (const char *m : {"GenPayoutMnu", "PrnPayoutsMnu", "GenPaymentsMnu"})
            SetEnabled(MenuItem(QString::fromLatin1(m)), false);
        f.GenPaymentsBtn->setEnabled(false);
        f.EditPaymentsBtn->setEnabled(false);
    } else {
        // Team picking is offered for these two event types only, matched by their exact names.
        f.PickTeamBtn->setVisible(ev.EType == u"Team Roping" || ev.EType == u"Team Sorting");
        for (const char *m : {"GenPayoutMnu", "PrnPayoutsMnu", "GenPaymentsMnu"})
            SetEnabled(MenuItem(QString::fromLatin1(m)), true);
        f.GenPaymentsBtn->setEnabled(true);
        f.EditPaymentsBtn->setEnabled(true);
    }
    f.ClassesPanel->setVisible(ev.Payouts);
}

// Switches the points menu items and the points tab together. They come on only if the caller asks
// for it, the interface fits and the event has both Members and Points. With Members true and
// Points false, the last call turns them off once more.
void TMainFrm::ShowPointsControls(bool TurnOn)
{
    TMainFrm &f = *this;
    auto turn = [&f](bool on) {
        SetEnabled(f.MenuItem(QStringLiteral("GenPointsMnu")), on);
        SetEnabled(f.MenuItem(QStringLiteral("PrnPointsMnu")), on);
        f.RaceControl->setTabVisible(f.RaceControl->indexOf(f.PointsTab), on);
    };
    // Turning everything off first means that the early return below leaves the points controls
    // off, whatever the previous event had shown.
    turn(false);
    if (!TurnOn || SysObj->UInterface.toLower() != u"brennick" || !EventObj->Members)
        return;
    turn(EventObj->Points);
}
