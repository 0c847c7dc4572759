// The column headings of the averages, carry-over, draw, draw-positions and
// heats reports, and the carry-over report of the current round.

#include "RacesU.h"

#include <QCoreApplication>

#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"
#include "races/ReportNamesU.h"

namespace {

// Gives a reference to the canvas font, not a copy. A size or style set through it stays in force
// for whatever is printed next, so the code here sets the font again before each kind of line.
TFont &Font() { return Printer()->Canvas().Font; }

// Without Timer the headings fall back to 10, while the rows of PrintCarryOvers fall back to 9.
// With Timer both take tFont and have the same size.
int HeadSize() { return SysObj->Timer ? SysObj->tFont : 10; }

// Prints one heading line and, unless OmitLines is set, a rule below it. Bold and underline are
// taken off again before the rule, but the size stays as set here. alwaysRule draws the rule even
// under OmitLines.
void PrintHeads(const TPrnItems &items, int size, bool alwaysRule = false)
{
    TFont &f = Font();
    f.Size = size;
    f.Bold = f.Underline = true;
    PrnObj->PrintLine(items, false);
    f.Bold = f.Underline = false;
    if (alwaysRule || !SysObj->OmitLines)
        PrnObj->DrawLine();
}

bool TeamEvent() { return EventObj->Players == u"Teams"; }

// Both forms take up 20 in width, 10 + 10 or 20, so the columns after the name start at the same
// place whichever way LastFirst is set.
void NameHeads(TPrnItems &items, const QString &name, const QString &last, const QString &first)
{
    if (SysObj->LastFirst)
        items << TPrnItem{last, 10} << TPrnItem{first, 10};
    else
        items << TPrnItem{name, 20};
}

} // namespace

void TRaceObj::AveragesColNames()
{
    TPrnItems items{{QStringLiteral("PLACE"), 6}};
    if (EventObj->Names) {
        // This spacer exists only where the event has names: the name then starts after 6 + 1 = 7,
        // otherwise straight after the 6 of PLACE.
        items << TPrnItem{QStringLiteral(" "), 1};
        NameHeads(items, QStringLiteral("NAME"), QStringLiteral("LAST"), QStringLiteral("FIRST"));
    } else {
        items << TPrnItem{QStringLiteral("NAME"), 20};
    }
    if (SysObj->ShowHorses && EventObj->Horses)
        items << TPrnItem{EventObj->HorsesCaption, 22};
    if (SysObj->Member && EventObj->Members)
        items << TPrnItem{QStringLiteral("CARD#"), 6};
    if (SysObj->Carryover)
        items << TPrnItem{QStringLiteral("CARRY"), 6};
    // Prepared once and reused: each pass of the loop closes it, binds the round anew and opens it
    // again.
    auto det = LocalQuery(QStringLiteral("SELECT * FROM EClassesDet WHERE Association = :Association and Event = :EVent "
                                         "and EClass = :EClass and Round_Num = :Round_Num"));
    QString currentType;
    // One column for each round up to the current one. A round without a stored row still gets its
    // heading, so the columns keep their count and order.
    for (int round = 1; round <= SysObj->RRound; ++round) {
        det->Close();
        det->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        det->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        det->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
        det->ParamByName(QStringLiteral("Round_Num")) = round;
        det->Open();
        const QString name = det->IsEmpty() ? QString() : det->FieldByName(QStringLiteral("RNAME"))->AsString();
        // The stored name goes out in capitals. A missing row and an empty name are treated alike:
        // round 2 is then headed ROUND 2.
        items << TPrnItem{name.isEmpty() ? QStringLiteral("ROUND %1").arg(round) : name.toUpper(), 20};
        // Overwritten on each pass, so after the loop it holds the type of round RRound alone.
        // That type decides on the total column below, and without a row for that round there is
        // none.
        currentType = det->IsEmpty() ? QString() : det->FieldByName(QStringLiteral("ETYPE"))->AsString();
    }
    if (currentType == u"Long" || currentType == u"Short")
        items << TPrnItem{QStringLiteral("TOTTIME"), 20};
    PrintHeads(items, HeadSize());
}

// The cells must keep the order and conditions used for the rows in PrintCarryOvers, which calls
// this for each page. A column added or widened here needs the same change there, or headings and
// values drift apart.
void TRaceObj::CarryColNames()
{
    TPrnItems items;
    if (TeamEvent())
        items << TPrnItem{QStringLiteral("TeamID"), 5};
    // Without names the rows hold no name cell, so neither does the heading.
    if (EventObj->Names)
        NameHeads(items, QStringLiteral("Name"), QStringLiteral("Last"), QStringLiteral("First"));
    if (SysObj->ShowHorses && EventObj->Horses)
        items << TPrnItem{EventObj->HorsesCaption, 20};
    if (SysObj->Member && EventObj->Members)
        items << TPrnItem{QStringLiteral("Card#"), 6};
    if (SysObj->Carryover)
        items << TPrnItem{QStringLiteral("Carry"), 6};
    items << TPrnItem{QStringLiteral("Draw"), 10};
    PrintHeads(items, HeadSize());
}

void TRaceObj::DrawColumnNames()
{
    TPrnItems items{{QStringLiteral("Draw"), 6}};
    if (TeamEvent())
        items << TPrnItem{QStringLiteral("TeamID"), 6} << TPrnItem{QStringLiteral("iPnts"), 7};
    if (EventObj->Names)
        NameHeads(items, QStringLiteral("Name"), QStringLiteral("Last"), QStringLiteral("First"));
    // Headed only where the rows print the animal.
    if (SysObj->ShowHorses && EventObj->Horses)
        items << TPrnItem{QStringLiteral("Animal"), 30};
    if (SysObj->Member && EventObj->Members)
        items << TPrnItem{QStringLiteral("Card#"), 6};
    // Judged is tested first, so a judged event gets the score columns whatever RType says.
    // Otherwise an RType of Avg shows the average alone, and other types show the round's own
    // time. The second, average column joins only from round 2 on.
    if (SysObj->Times) {
        const bool later = SysObj->RRound > 1;
        if (EventObj->Judged) {
            items << TPrnItem{QStringLiteral("Score"), 10};
            if (later)
                items << TPrnItem{QStringLiteral("AvgScore"), 10};
        } else if (RType == u"Avg") {
            items << TPrnItem{QStringLiteral("AvgTime"), 10};
        } else {
            items << TPrnItem{QStringLiteral("Time"), 10};
            if (later)
                items << TPrnItem{QStringLiteral("AvgTime"), 10};
        }
    }
    if (SysObj->Carryover)
        items << TPrnItem{QStringLiteral("Carry"), 6};
    PrintHeads(items, HeadSize());
}

// Besides printing, this fills ClassList with the race classes in EOrder, the order of their
// columns. After the four fixed columns, entry 0 of the list belongs to the fifth column, entry 1
// to the sixth.
void TRaceObj::DrawPosColumnNames()
{
    // Emptied first, since a second call would otherwise append the same classes again and break
    // the match between list and columns.
    ClassList.clear();
    TPrnItems items{{QStringLiteral("Name"), 20}, {QStringLiteral("Horse"), 20}, {QStringLiteral("Due"), 5},
                    {QStringLiteral("Rnd"), 5}};
    auto q = LocalQuery(QStringLiteral(
        "SELECT * FROM EClasses WHERE Association = :Association and Event = :Event and Race = :Race ORDER BY EOrder ASC"));
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q->ParamByName(QStringLiteral("Race")) = true;
    q->Open();
    // The list grows with the event: every race class gets its column.
    for (; !q->Eof(); q->Next()) {
        const QString cls = q->FieldByName(QStringLiteral("ECLASS"))->AsString();
        items << TPrnItem{cls, 10};
        ClassList.push_back({cls});
    }
    PrintHeads(items, 8);
}

void TRaceObj::HeatColumnNames()
{
    PrintHeads({{QStringLiteral("HEAT"), 5}, {QStringLiteral("DRAW"), 5}, {QStringLiteral("NAME"), 20},
                {QStringLiteral("SCORE"), 10}},
               10, true);
}

// Reads the entries marked as carried over in the current class and round, then prints them page
// by page under repeated headings. BeginReport and EndReport enclose the whole, also when there is
// nothing to print.
void TRaceObj::PrintCarryOvers()
{
    PrnObj->BeginReport(QStringLiteral("CarryOvers"), poPortrait);

    // The sort column is added as text because a bound parameter can stand for a value but not for
    // a column name. The join is an inner one, so an entry appears only if AllNames has its
    // RIDERID.
    auto q = LocalQuery(QStringLiteral(
                            "SELECT R.TEAMID, R.RNAME, R.HORSE, R.RIDERID, R.CARRYOVER, R.RDRAW, N.LAST_NAME, N.FIRST_NAME "
                            "FROM Riders R JOIN AllNames N ON N.RIDERID = R.RIDERID "
                            "WHERE R.Association = :Association AND R.Event = :Event AND R.EClass = :EClass "
                            "AND R.Round_Num = :Round_Num AND R.Carryover = :Carryover ORDER BY ")
                        + (SysObj->ByLast ? QStringLiteral("N.LAST_NAME") : QStringLiteral("R.RNAME")));
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    q->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
    q->ParamByName(QStringLiteral("Carryover")) = true;
    q->Open();

    if (!q->IsEmpty()) {
        TProgress().Start(QStringLiteral("Printing CarryOvers!"), q->RecordCount() + 1);
        const QString title = SysObj->RClass + QStringLiteral(" Round ") + QString::number(SysObj->RRound)
                              + QStringLiteral(" CarryOvers");
        StandingsHeader(false, title);
        CarryColNames();

        auto member = LocalQuery(QStringLiteral(
            "SELECT * FROM Members WHERE Association = :Association AND RiderID = :RiderID AND Assoc = :Assoc"));
        // Card numbers are looked up under the association named in PayRules, or under the event's
        // own one when PayRules is empty.
        const QString assoc = EClassObj->PayRules.isEmpty() ? SysObj->Association : EClassObj->PayRules;
        const int rowSize = SysObj->Timer ? SysObj->tFont : 9;
        int line = 1;
        for (; !q->Eof(); q->Next()) {
            // line is the number of the row about to be printed on this page. With LinesPerPage at
            // 40, rows 1 to 40 fit and the next one, with line at 41, starts a new page. Zero
            // switches that limit off and leaves PageFull to decide. The test for line > 1 lets at
            // least one row onto each page, so a page that counts as full at once cannot cause
            // break after break.
            if (line > 1 && ((SysObj->LinesPerPage > 0 && line > SysObj->LinesPerPage) || PrnObj->PageFull(3))) {
                StandingsHeader(true, title);
                CarryColNames();
                line = 1;
            }
            // Needed for each row, not just once: after a page break the font still has the size
            // the headings were printed in.
            TFont &f = Font();
            f.Size = rowSize;
            f.Bold = f.Underline = false;
            TPrnItems items;
            if (TeamEvent())
                items << TPrnItem{q->FieldByName(QStringLiteral("TEAMID"))->AsString(), 5};
            if (EventObj->Names)
                AddNameCells(items, q->FieldByName(QStringLiteral("RNAME"))->AsString(), true,
                             q->FieldByName(QStringLiteral("LAST_NAME"))->AsString(),
                             q->FieldByName(QStringLiteral("FIRST_NAME"))->AsString());
            if (SysObj->ShowHorses && EventObj->Horses)
                items << TPrnItem{q->FieldByName(QStringLiteral("HORSE"))->AsString(), 20};
            if (SysObj->Member && EventObj->Members) {
                member->Close();
                member->ParamByName(QStringLiteral("Association")) = SysObj->Association;
                member->ParamByName(QStringLiteral("RiderID")) = q->FieldByName(QStringLiteral("RIDERID"))->Value();
                member->ParamByName(QStringLiteral("Assoc")) = assoc;
                member->Open();
                // A rider without a membership row gets an empty cell, which keeps the columns
                // after it in place.
                items << TPrnItem{member->IsEmpty() ? QString() : member->FieldByName(QStringLiteral("MEMBER"))->AsString(), 6};
            }
            if (SysObj->Carryover)
                items << TPrnItem{q->FieldByName(QStringLiteral("CARRYOVER"))->AsBoolean() ? QStringLiteral("C") : QString(), 6};
            items << TPrnItem{q->FieldByName(QStringLiteral("RDRAW"))->AsString(), 10};
            PrnObj->PrintLine(items, false);
            if (!SysObj->OmitLines)
                PrnObj->DrawLine();
            ++line;
            TProgress().Step();
        }
        TProgress().Finish();
    }
    PrnObj->EndReport();
}
