// The report commands of the run-list page: each checks that there is
// something to print, prepares "Report Options" for its report, then the
// printer dialog, then the race object prints.

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

#include "MainFrmU.h"
#include "core/PrnObjects.h"
#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "races/RacesU.h"
#include "races/RptOptionsFrmU.h"

namespace {

const QString NoRiders = QStringLiteral("There are no riders to process!");

// Tests the query behind the run list on screen. One that is not open counts as empty, and IsEmpty
// is not asked of it.
bool RunListEmpty()
{
    TQuery *q = QryMod->RidersQry;
    return !q->Active() || q->IsEmpty();
}

void ShowRunListPage()
{
    MainFrm->RaceControl->setCurrentWidget(MainFrm->RacesTab);
}

// The round's rows in the given order, for the first and last numbers.
std::unique_ptr<TQuery> RoundRows(const QString &order)
{
    // A query of its own, owned by the caller, so moving to its first and last row leaves the row
    // chosen in the run list alone. The order is pasted into the SQL because column names cannot
    // be parameters: pass fixed text, not user input.
    auto q = LocalQuery(QStringLiteral("SELECT RDRAW, RUN FROM Riders WHERE ASSOCIATION = :Association AND EVENT = "
                                       ":Event AND ECLASS = :EClass AND ROUND_NUM = :Round_Num ORDER BY ")
                        + order);
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    q->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
    q->Open();
    return q;
}

// The range fields from the first and last value of a column.
void FillRange(TQuery &rows, const char *column)
{
    // First and last follow the query's own sort order, so the caller picks the order to suit the
    // column. Rows with runs 1 to 24 sorted by RUN give "1" and "24". The query is left on its
    // last row.
    const QString c = QString::fromLatin1(column);
    rows.First();
    RptOptionsFrm->Start->setText(rows.FieldByName(c)->AsString());
    rows.Last();
    RptOptionsFrm->Finish->setText(rows.FieldByName(c)->AsString());
}

// Reads a range field as a number. " 12 " gives 12, while a blank field or "12a" gives the
// fallback. A typed 0 is kept, because the test is on ok and not on the value.
int FieldOr(const QLineEdit *edit, int fallback)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// "Report Options" for one report; true after OK.
bool Options(TRptPreset preset)
{
    // One options form serves all the reports, so it is prepared anew for each. Callers with a
    // range fill Start and Finish before this call, so Prepare has to leave those two fields as
    // they are.
    RptOptionsFrm->Prepare(preset);
    return Dialogs::ShowModal(RptOptionsFrm) == mrOk;
}

} // namespace

// The printer dialog, then the report. Where no printer is set up the
// report goes to a PDF file, and the user is told where it is.
void PrintThrough(const QString &title, const std::function<void()> &print, bool classReport)
{
    TPrinter *p = Printer();
    // Cancelling the printer dialog ends here, before the report has begun.
    if (!ChooseReportPrinter(title, classReport))
        return;
    try {
        // The report runs to its end inside this call, so what the callers' lambdas capture needs
        // to live no longer than that.
        print();
    } catch (const std::exception &e) {
        // An error may come before the print job was opened; then there is nothing to abort.
        if (p->Printing())
            p->Abort();
        // A report that threw may not have reached its own clean-up, so the Abort control and the
        // progress display are put away before the message opens.
        TProgress(TProgress::Abort).Shown(false);
        TProgress().Finish();
        Dialogs::ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    // A file name means the output went to a file and not to paper. An aborted report is not
    // announced as saved.
    if (!p->OutputFileName().isEmpty() && !p->Aborted())
        Dialogs::ShowMessage(QStringLiteral("The report was saved to ") + QDir::toNativeSeparators(p->OutputFileName()));
}

void TMainFrm::ConnectReports()
{
    const std::pair<const char *, void (TMainFrm::*)()> items[] = {
        {"PrnByNameMnu", &TMainFrm::PrnByNameMnuClick},
        {"PrnByTimeMnu", &TMainFrm::PrnByTimeMnuClick},
        {"PrnByDrawMnu", &TMainFrm::PrnByDrawMnuClick},
        {"PrnByRunMnu", &TMainFrm::PrnByRunMnuClick},
        {"ScoreKeeperSheetMnu", &TMainFrm::ScoreKeeperSheetMnuClick},
        {"CarryoversMnu", &TMainFrm::CarryoversMnuClick},
        {"PrnStandingsMnu", &TMainFrm::PrnStandingsMnuClick},
        {"PrnPayoutsMnu", &TMainFrm::PrnPayoutsMnuClick},
        {"DrawPosMnu", &TMainFrm::DrawPosMnuClick},
    };
    // Here a name without a menu item is skipped, and the rest are still connected.
    for (const auto &[name, handler] : items)
        if (QAction *a = MenuItem(QString::fromLatin1(name))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, handler);
        }
    connect(PrnRunListBtn, &QAbstractButton::clicked, this, &TMainFrm::PrnRunListBtnClick);
}

void TMainFrm::PrnByNameMnuClick()
{
    if (SysObj->UpDating)
        return;
    if (RunListEmpty()) {
        Dialogs::MessageBox(NoRiders, Dialogs::Title());
        return;
    }
    Printer()->Title = QStringLiteral("RunList By Name");
    // PrintRiders prints both lists: true asks for the one by name, false, in PrnByTimeMnuClick,
    // for the one by time.
    if (Options(TRptPreset::ByName))
        PrintThrough(QStringLiteral("RunList By Name"), [] { RaceObj->PrintRiders(true); });
}

void TMainFrm::PrnByTimeMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    ShowRunListPage();
    if (RunListEmpty()) {
        Dialogs::MessageBox(NoRiders, Dialogs::Title());
        return;
    }
    if (Options(TRptPreset::ByTime))
        PrintThrough(QStringLiteral("RunList By Time"), [] { RaceObj->PrintRiders(false); });
}

void TMainFrm::PrnByDrawMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    // The title takes the class's own word for its segments: with Seg "Heat" it reads "RunList By
    // Heat".
    const QString title = QStringLiteral("RunList By ") + EClassObj->Seg;
    ShowRunListPage();
    // The rows come from the table through RoundRows, so this command does not depend on the run
    // list on screen being open.
    auto rows = RoundRows(QStringLiteral("DGROUP, RDRAW"));
    if (rows->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There is nothing to print!"), Dialogs::Title());
        return;
    }
    // Heats print whole: they skip the range fields and "Report Options" and go straight to the
    // printer dialog.
    if (EClassObj->Seg == u"Heat") {
        PrintThrough(title, [] { RaceObj->PrintHeats(); });
        return;
    }
    FillRange(*rows, "RDRAW");
    if (!Options(TRptPreset::ByDraw))
        return;
    // PrintDraw takes no arguments; the chosen range reaches it through SysObj, so it is set after
    // OK and before printing.
    SysObj->Start = FieldOr(RptOptionsFrm->Start, 1);
    SysObj->Finish = FieldOr(RptOptionsFrm->Finish, 0);
    PrintThrough(title, [] { RaceObj->PrintDraw(); });
}

void TMainFrm::PrnByRunMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    ShowRunListPage();
    auto rows = RoundRows(QStringLiteral("RUN"));
    if (rows->IsEmpty()) {
        Dialogs::MessageBox(NoRiders, Dialogs::Title());
        return;
    }
    rows->Last();
    // Sorted by RUN, the last row holds the highest number, so one look is enough: runs 0, 0, 0
    // stop here, while 0, 0, 5 go on.
    if (rows->FieldByName(QStringLiteral("RUN"))->AsInteger() <= 0) {
        Dialogs::MessageBox(QStringLiteral("There are no run numbers in this round. Number the runs from the "
                                           "RUN column's title, or type them in the RUN column, then print again."),
                            Dialogs::Title());
        return;
    }
    FillRange(*rows, "RUN");
    rows->First();
    // The real ends are kept as numbers for fields the user clears: with runs 1 to 24 and Finish
    // left blank, the report still goes to 24.
    const int first = rows->FieldByName(QStringLiteral("RUN"))->AsInteger();
    rows->Last();
    const int last = rows->FieldByName(QStringLiteral("RUN"))->AsInteger();
    if (!Options(TRptPreset::ByRun))
        return;
    // The range shown is the range printed, whatever "Drag by Draw" says.
    SysObj->Start = FieldOr(RptOptionsFrm->Start, first);
    SysObj->Finish = FieldOr(RptOptionsFrm->Finish, last);
    PrintThrough(QStringLiteral("RunList By Run Order"), [] { RaceObj->PrintRun(); });
}

void TMainFrm::ScoreKeeperSheetMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    ShowRunListPage();
    auto rows = RoundRows(QStringLiteral("DGROUP, RDRAW"));
    if (rows->IsEmpty()) {
        Dialogs::MessageBox(NoRiders, Dialogs::Title());
        return;
    }
    FillRange(*rows, "RDRAW");
    rows->First();
    // As for the run order, the round's first and last draw stand in for a field left blank or not
    // a number.
    const int first = rows->FieldByName(QStringLiteral("RDRAW"))->AsInteger();
    rows->Last();
    const int last = rows->FieldByName(QStringLiteral("RDRAW"))->AsInteger();
    if (!Options(TRptPreset::Scorekeeper))
        return;
    SysObj->Start = FieldOr(RptOptionsFrm->Start, first);
    SysObj->Finish = FieldOr(RptOptionsFrm->Finish, last);
    // A typed range can be the wrong way round: 20 to 5 is refused with both numbers in the
    // message. Equal values pass, as a range of one draw.
    if (SysObj->Start > SysObj->Finish) {
        Dialogs::MessageBox(QStringLiteral("The start (%1) is after the finish (%2): there is nothing to print.")
                                .arg(SysObj->Start)
                                .arg(SysObj->Finish),
                            Dialogs::Title());
        return;
    }
    PrintThrough(QStringLiteral("ScoreKeeper Sheet"), [] { RaceObj->Scorekeeper(); });
}

void TMainFrm::CarryoversMnuClick()
{
    ShowRunListPage();
    if (RunListEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Please refresh the run list."));
        return;
    }
    // RoundScopeWhere writes the round's condition with its parameters and BindRoundScope fills
    // them, so the two go together, before Open.
    auto carried = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Riders") + RoundScopeWhere()
                              + QStringLiteral(" AND Carryover = TRUE"));
    BindRoundScope(*carried);
    carried->Open();
    // A COUNT query returns one row even when nothing matches, so its first field can be read
    // without an empty test.
    if (carried->Fields().at(0)->AsInteger() == 0) {
        Dialogs::MessageBox(QStringLiteral("No entry of this round is marked to carry over (the CARRY column): there "
                                           "is nothing to print."),
                            Dialogs::Title());
        return;
    }
    if (Options(TRptPreset::Carryovers))
        PrintThrough(QStringLiteral("Carryovers"), [] { RaceObj->PrintCarryOvers(); });
}

void TMainFrm::PrnStandingsMnuClick()
{
    if (SysObj->UpDating)
        return;
    // An empty list may just not be loaded: ChangeClass gets one try at filling it, and the second
    // test decides whether to give up.
    if (RunListEmpty())
        RaceObj->ChangeClass();
    if (RunListEmpty()) {
        Dialogs::MessageBox(NoRiders, Dialogs::Title());
        return;
    }
    if (Options(TRptPreset::Standings))
        PrintThrough(QStringLiteral("Standings"), [] {
            // The type is looked at when printing starts, after both dialogs: "Avg" prints
            // averages, any other type standings.
            if (RaceObj->RType == u"Avg")
                RaceObj->PrintAverages();
            else
                RaceObj->PrintStandings();
        });
    // Runs after the report and also after Cancel in either dialog; the early returns above skip
    // it.
    RaceObj->ChangeClass();
}

void TMainFrm::PrnPayoutsMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    // Payouts have a check of their own before the list is looked at; a false answer ends the
    // command with no message here.
    if (!PowerOnly())
        return;
    if (RunListEmpty())
        RaceObj->ChangeClass();
    if (RunListEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no payouts to print!"), Dialogs::Title());
        return;
    }
    if (Options(TRptPreset::Payouts))
        PrintThrough(QStringLiteral("Results"), [] { RaceObj->PrintPayouts(); });
}

void TMainFrm::DrawPosMnuClick()
{
    if (SysObj->UpDating)
        return;
    // This report has no options and no empty test. The false marks it for the printer dialog as
    // not being a class report.
    PrintThrough(QStringLiteral("Draw Positions"), [] { RaceObj->PrintDrawPos(); }, false);
}

// One button for four reports, chosen by the round's settings. When several are set the first test
// wins: Standings and RDraw together print the standings. With none set the list prints by name.
void TMainFrm::PrnRunListBtnClick()
{
    // Must come before the tests, so that the flags looked at belong to the current round.
    RaceObj->ReadRoundState();
    if (SysObj->Payouts)
        PrnPayoutsMnuClick();
    else if (SysObj->Standings)
        PrnStandingsMnuClick();
    else if (SysObj->RDraw)
        PrnByDrawMnuClick();
    else
        PrnByNameMnuClick();
}
