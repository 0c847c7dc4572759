// The printed reports of a class round: results, standings and averages,
// the run lists, the draw and scorekeeper sheets, the heat list and the
// draw positions. All share one page layout: a heading, a frame, bold
// column heads, then one line per row with a rule under it, and a
// continuation heading when a page is full.

#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>

#include "RacesU.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "races/PayHowFrmU.h"
#include "races/ReportNamesU.h"
#include "races/StandingsCalcU.h"

namespace {

const QString LongDate = QStringLiteral("dddd, MMMM d, yyyy");
// Contestant names are optional: a run-list row without its contestant
// record still prints, with its own name.
const QString WithNames = QStringLiteral(
    "SELECT R.*, A.LAST_NAME AS A_LAST, A.FIRST_NAME AS A_FIRST FROM Riders R "
    "LEFT JOIN AllNames A ON A.RIDERID = R.RIDERID WHERE");
// The join also asks for the association, so a contestant record of another association with the
// same RIDERID supplies no names. It is the same :Association that RunListWhere uses. The text
// ends in WHERE, so a condition must follow it.
const QString WithOwnNames = QStringLiteral(
    "SELECT R.*, A.LAST_NAME AS A_LAST, A.FIRST_NAME AS A_FIRST FROM Riders R "
    "LEFT JOIN AllNames A ON A.RIDERID = R.RIDERID AND A.ASSOCIATION = :Association WHERE");

// The round's run-list rows, named through R: the joined contestant
// rows have the same scope columns.
const QString RunListWhere = QStringLiteral(
    " R.Association = :Association AND R.Event = :Event AND R.EClass = :EClass AND R.Round_Num = :Round_Num");

// A reference to the printer canvas's own font, so a change made through it applies to what is
// printed next.
TFont &Font() { return Printer()->Canvas().Font; }

// Sets the style attributes together, so bold or underline from a heading does not leak into the
// rows after it. Code that prints a special line therefore ends with Style(TextSize()).
void Style(int size, bool bold = false, bool underline = false)
{
    TFont &f = Font();
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
    f.StrikeOut = false;
}

// Sizes: fixed unless "Set Font" is on.
int HeadSize() { return SysObj->Timer ? SysObj->hFont : 10; }
int TextSize() { return SysObj->Timer ? SysObj->tFont : 9; }
int ColHeadSize() { return SysObj->Timer ? SysObj->tFont : 10; }
int DivSize() { return SysObj->Timer ? SysObj->tFont + 4 : 12; }
int DragSize() { return SysObj->Timer ? SysObj->tFont + 2 : 10; }

bool Teams() { return EventObj->Players == u"Teams"; }
// A horse column needs both the user's option and an event that has horses; MembersOn pairs option
// and event in the same way. Heads and rows of a report must ask the same test, or the cells slip
// out from under their heads.
bool HorsesOn() { return SysObj->ShowHorses && EventObj->Horses; }
bool MembersOn() { return SysObj->Member && EventObj->Members; }
bool Judged() { return EClassObj->EType == u"Judged"; }

// Pads to eight characters so that decimals line up: 12.3456 with 3 decimals becomes "  12.346",
// with two leading spaces.
QString Fixed(double v, int decimals) { return QString::asprintf("%8.*f", decimals, v); }
QString Time3(const TField *f) { return Fixed(f->AsFloat(), 3); }
// A time as the user typed it, without padding.
QString PlainTime(const TField *f) { return f->IsNull() ? QString() : QString::number(f->AsFloat(), 'g', 15); }
// A time at the round's time format, so the draw sheet reads as the grid does.
QString FormatTime(const TField *f)
{
    // Formats 0 to 3 are taken as the number of decimals, so 0 prints whole numbers here, while
    // RuleTime drops the cell for 0. Another value falls back to 3 decimals.
    const int tf = RaceObj->TFormat;
    return f->IsNull() ? QString() : QString::number(f->AsFloat(), 'f', tf >= 0 && tf <= 3 ? tf : 3);
}
// The rule's time format: 1 to 3 decimals, or no time cell for 0.
bool RuleTime(double v, QString &out)
{
    // On false the text is left untouched, and the callers then add no time cell to the row.
    const int tf = RaceObj->TFormat;
    if (tf < 1 || tf > 3)
        return false;
    out = Fixed(v, tf);
    return true;
}
QString MoneyText(const Currency &c)
{
    // Right-aligned to eight characters, with commas for thousands: 50 becomes "  $50.00". 1234.5
    // becomes "$1,234.50", which has nine characters and is printed in full, since the width is a
    // minimum.
    return QStringLiteral("%1").arg(u'$' + QLocale(QLocale::English).toString(c.ToDouble(), 'f', 2), 8);
}

QString Str(TDataSet &d, const char *name) { return d.FieldByName(QString::fromLatin1(name))->AsString(); }
int Int(TDataSet &d, const char *name) { return d.FieldByName(QString::fromLatin1(name))->AsInteger(); }
bool Bool(TDataSet &d, const char *name) { return d.FieldByName(QString::fromLatin1(name))->AsBoolean(); }
TField *Fld(TDataSet &d, const char *name) { return d.FieldByName(QString::fromLatin1(name)); }
QString Num(TDataSet &d, const char *name)
{
    // A null number prints as a blank cell, not as 0, so a rider who is not placed yet shows no
    // place.
    TField *f = Fld(d, name);
    return f->IsNull() ? QString() : QString::number(f->AsInteger());
}

// The name cells of a row that carries its contestant's names (A_LAST,
// A_FIRST; null when the contestant is not known).
void AddNameCells(TPrnItems &items, TDataSet &row)
{
    ::AddNameCells(items, Str(row, "RNAME"), !Fld(row, "A_LAST")->IsNull(), Str(row, "A_LAST"), Str(row, "A_FIRST"));
}

// The SQL must contain the scope parameters that BindRoundScope fills, which RunListWhere
// supplies. The query comes back open and belongs to the caller; the rows can be read as long as
// the caller keeps it.
std::unique_ptr<TQuery> Rows(const QString &sql)
{
    auto q = LocalQuery(sql);
    BindRoundScope(*q);
    q->Open();
    return q;
}

// The card number of a contestant in the association whose rules the
// class follows; one statement prepared per report.
class TMemberNo {
public:
    TMemberNo()
        : Q(LocalQuery(QStringLiteral("SELECT MEMBER FROM Members WHERE ASSOCIATION = :Association AND "
                                      "RIDERID = :RiderID AND ASSOC = :Assoc")))
    {
    }
    QString operator()(TDataSet &row)
    {
        // The prepared statement is used again for each row, so the previous result is closed
        // before new values are bound.
        Q->Close();
        Q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        Q->ParamByName(QStringLiteral("RiderID")) = Fld(row, "RIDERID")->Value();
        // A class without pay rules of its own is looked up under the current association. A
        // contestant without a card there gets a blank cell.
        Q->ParamByName(QStringLiteral("Assoc")) =
            EClassObj->PayRules.isEmpty() ? SysObj->Association : EClassObj->PayRules;
        Q->Open();
        return Q->IsEmpty() ? QString() : Q->Fields().at(0)->AsString();
    }

private:
    std::unique_ptr<TQuery> Q;
};

// The last and first name of the contestant record of the current
// association, when exactly one exists.
class TContestant {
public:
    TContestant()
        : Q(LocalQuery(QStringLiteral("SELECT LAST_NAME, FIRST_NAME FROM AllNames WHERE ASSOCIATION = :Association "
                                      "AND RIDERID = :RiderID")))
    {
    }
    bool operator()(TDataSet &row, QString &last, QString &first)
    {
        Q->Close();
        Q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        Q->ParamByName(QStringLiteral("RiderID")) = Fld(row, "RIDERID")->Value();
        Q->Open();
        // No record, or more than one, counts as unknown: last and first keep their values and the
        // caller prints the row's own name.
        if (Q->RecordCount() != 1)
            return false;
        last = Q->Fields().at(0)->AsString();
        first = Q->Fields().at(1)->AsString();
        return true;
    }

    // The name cells of a row: last and first name when the report asks
    // for them and the contestant is known, else the row's own name.
    void AddNames(TPrnItems &items, TDataSet &row)
    {
        // Adds no cell at all when the event has no names. RunColumnNames and ScoreColumnNames
        // leave the name heads out on the same flag, so heads and cells stay in step.
        if (!EventObj->Names)
            return;
        QString last, first;
        // The lookup runs only when last and first names are asked for; otherwise no query is
        // spent on the row.
        const bool known = SysObj->LastFirst && (*this)(row, last, first);
        ::AddNameCells(items, Str(row, "RNAME"), known, last, first);
    }

private:
    std::unique_ptr<TQuery> Q;
};

QString Carry(TDataSet &row) { return Bool(row, "CARRYOVER") ? QStringLiteral("C") : QString(); }

// Row rules go through here so that OmitLines turns them off. PrintDrawPos calls DrawLine itself
// and keeps its rules.
void Rule()
{
    if (!SysObj->OmitLines)
        PrnObj->DrawLine();
}

// A LinesPerPage of 0 means no limit by count; the space left on the paper alone then decides.
bool LinesFull(int rows) { return SysObj->LinesPerPage > 0 && rows >= SysObj->LinesPerPage; }

// A page is full after LinesPerPage rows or when fewer than three lines
// remain below the position.
bool BreakDue(int rows) { return LinesFull(rows) || PrnObj->PageFull(3); }

// Lets the window repaint and the abort button be pressed.
QString DivisionTitle(const QString &div, bool upper)
{
    // The words are indexed by division number, so there must be at least DivisionCount of them;
    // raising that constant means adding words here.
    static const QStringList words{QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd"),
                                   QStringLiteral("4th"), QStringLiteral("5th"), QStringLiteral("6th")};
    for (int d = 1; d <= DivisionCount; ++d)
        if (div == DivisionName(d)) {
            const QString t = words[d - 1] + QStringLiteral(" Division");
            return upper ? t.toUpper() : t;
        }
    // The no-time division has a title of its own outside the numbered ones. A code that matches
    // neither gives a null string, which DivisionLine prints as a line without a title.
    if (div == NoTimeDivision())
        return upper ? QStringLiteral("NO TIMES") : QStringLiteral("No Times");
    return QString();
}

// Changes the font for the title and puts the text size back, so a caller whose rows use another
// size must set it again, as PrintAverages does.
void DivisionLine(const QString &title)
{
    Style(DivSize());
    PrnObj->PrintLine({{QString(), 35}, {title, 15}}, true);
    Style(TextSize());
}

// This line is not added to the page's row count, unlike GapDrag, which ends in EndLine.
void DragLine()
{
    Style(DragSize(), true);
    PrnObj->PrintLine({{QString(), 35}, {QStringLiteral("Break for Drag"), 30}}, true);
    Style(TextSize());
    Rule();
}

// The results and standings reports show the printing window with its
// "Abort Printing" button.
void AbortShow(const QString &title, int rows) { TProgress(TProgress::Abort).Start(title, rows + 1); }
// Each of the three helpers makes its own short-lived TProgress of the Abort kind, so a report
// needs to keep no object. They must still run in order: AbortShow, one step per row, AbortHide.
void AbortStep() { TProgress(TProgress::Abort).Step(); }
void AbortHide() { TProgress(TProgress::Abort).Finish(); }

// "Payout Method": true when the user chose a basis (OK), useTime then
// holds "Use Time Values".
bool AskPayoutMethod(bool lastRound, bool &useTime)
{
    // The total wording belongs to the last round, the average wording to the earlier ones. On
    // cancel useTime keeps the value it came with, so the caller decides what stands.
    PayHowFrm->AverageCk->setText(lastRound ? QStringLiteral("Use Total Values") : QStringLiteral("Use Avg Values"));
    if (Dialogs::ShowModal(PayHowFrm) != mrOk)
        return false;
    useTime = PayHowFrm->TimeCk->isChecked();
    return true;
}

// The text in what brings its own leading space: class "Open", round 2 and " Standings" give "Open
// Round 2 Standings".
QString RoundTitle(const QString &what)
{
    return SysObj->RClass + QStringLiteral(" Round ") + QString::number(SysObj->RRound) + what;
}

// The draw-ordered sheets start the drag count at the drag before Start.
int FirstDrag(int drag)
{
    if (drag <= 0)
        return drag;
    return SysObj->Start < drag ? drag : drag * (SysObj->Start / drag + 1);
}

} // namespace

// A header and healer event prints this column even with horses switched off, because the HORSE
// field is where the partner's name is printed from. PrintStandings and PrintPayouts ask this test
// instead of HorsesOn.
bool ReportPartners() { return HorsesOn() || (EventObj && EventObj->Players == u"HeaderHealer"); }

QString ReportPartnerHead()
{
    return EventObj && EventObj->Players == u"HeaderHealer" ? QStringLiteral("Heeler") : EventObj->HorsesCaption;
}

// ---------------------------------------------------------------- layout

namespace {

// The heading of the race reports: the event, association, producer, title
// and round date on the first page, the title and page number on later ones.
// Only the association and producer lines' size differs between reports.
void ReportHeader(bool NewPage, const QString &RptTitle, const QDate &RDate, int detailSize)
{
    // The amount printed is set back for each page, the first one included, before anything is put
    // on it.
    GlobalObj->AmountPrinted = 0;
    // NewPage false starts the report and prints the round's date. NewPage true is for a
    // continuation and shows today's date instead.
    if (!NewPage) {
        Style(SysObj->Timer ? SysObj->hFont + 2 : 12, true, true);
        PrnObj->PrintHeader(SysObj->EName);
        Style(detailSize);
        PrnObj->PrintHeader(QStringLiteral("Association: ") + SysObj->AssocDesc);
        PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
        Style(HeadSize(), true);
        PrnObj->PrintHeader(RptTitle);
        // The C locale gives English day and month names whatever language the workstation is set
        // to.
        PrnObj->PrintHeader(QLocale::c().toString(RDate, LongDate));
    } else if (!PrnObj->Aborted()) {
        Style(HeadSize(), true);
        PrnObj->PrintNewPage(RptTitle, QDate::currentDate());
    }
    // Framed after the heading lines and before the column heads. The text size is set last, so
    // the caller can go straight on to its heads.
    PrnObj->FramePage();
    Style(TextSize());
}

} // namespace

// The association and producer lines follow the heading font here, at hFont - 2, while
// StandingsHeader takes the text font for them.
void TRaceObj::RidersHeader(bool NewPage, const QString &RptTitle)
{
    ReportHeader(NewPage, RptTitle, RDate, SysObj->Timer ? SysObj->hFont - 2 : 8);
}

void TRaceObj::StandingsHeader(bool NewPage, const QString &RptTitle)
{
    ReportHeader(NewPage, RptTitle, RDate, SysObj->Timer ? SysObj->tFont : 8);
}

namespace {

// Heads are bold and underlined; the plain text style is put back before the rule, so rows can
// follow directly. The column name methods that end here need no Style call after them.
void HeadLine(const TPrnItems &items)
{
    Style(ColHeadSize(), true, true);
    PrnObj->PrintLine(items, false);
    Style(TextSize());
    Rule();
}

// The time heads of the run list (riders) and the run order.
void TimeHeads(TPrnItems &items, bool riders)
{
    // Round 1 has no average yet, so the second head appears from round 2 on. Rounds of type "Avg"
    // get the average head alone. The rows must add RTIME, and RTIME1 for the second head, in this
    // order.
    const bool later = SysObj->RRound > 1;
    if (SysObj->Times) {
        if (Judged()) {
            items << TPrnItem{QStringLiteral("Score"), 10};
            if (later)
                items << TPrnItem{QStringLiteral("AvgScore"), 10};
        } else if (RaceObj->RType != u"Avg") {
            items << TPrnItem{QStringLiteral("Time"), 10};
            if (later)
                items << TPrnItem{QStringLiteral("AvgTime"), 10};
        } else {
            items << TPrnItem{QStringLiteral("AvgTime"), 10};
        }
    } else if (riders) {
        // With Times off the run list still gets one head, over a column its rows leave blank; the
        // run order gets none.
        items << TPrnItem{later ? QStringLiteral("AvgTime") : QStringLiteral("Time"), 10};
    }
}

// The first width is for each of the two name columns, the second for the single one.
// RidersColumnNames passes 10 and 20, so the columns after the names start at the same place
// either way.
void NameHeads(TPrnItems &items, int lf, int single)
{
    if (SysObj->LastFirst)
        items << TPrnItem{QStringLiteral("Last"), lf} << TPrnItem{QStringLiteral("First"), lf};
    else
        items << TPrnItem{EventObj->NamesCaption, single};
}

} // namespace

// The order must match the cells that PrintRiders adds. The head "Draw" is 6 wide to cover the
// row's one-character indent and its 5-wide draw number.
void TRaceObj::RidersColumnNames()
{
    TPrnItems items;
    if (SysObj->Qualifiers) {
        items << TPrnItem{QStringLiteral(" "), 1};
        if (EClassObj->EType == u"Timed")
            items << TPrnItem{QStringLiteral("Place"), 5};
    }
    items << TPrnItem{QStringLiteral("Draw"), 6};
    if (Teams())
        items << TPrnItem{QStringLiteral("TeamID"), 6} << TPrnItem{QStringLiteral("Points"), 6};
    NameHeads(items, 10, 20);
    if (SysObj->ShowHorses)
        items << TPrnItem{EventObj->HorsesCaption, 20};
    if (SysObj->Member)
        items << TPrnItem{QStringLiteral("Card#"), 6};
    TimeHeads(items, true);
    if (SysObj->Carryover)
        items << TPrnItem{QStringLiteral("Carry"), 6};
    HeadLine(items);
}

// Matches the rows of PrintRun. The names depend on EventObj->Names here, as in
// TContestant::AddNames, which fills those cells.
void TRaceObj::RunColumnNames()
{
    TPrnItems items{{QStringLiteral("Run"), 5}, {QStringLiteral("Draw"), 5}};
    if (Teams())
        items << TPrnItem{QStringLiteral("TeamID"), 6} << TPrnItem{QStringLiteral("iPnts"), 6};
    if (EventObj->Names)
        NameHeads(items, 15, 30);
    if (HorsesOn())
        items << TPrnItem{EventObj->HorsesCaption, 30};
    if (MembersOn())
        items << TPrnItem{QStringLiteral("Card#"), 6};
    TimeHeads(items, false);
    if (SysObj->Carryover)
        items << TPrnItem{QStringLiteral("Carry"), 6};
    HeadLine(items);
}

// "Time" is printed whatever the Times option says, since the scorekeeper writes the times in. It
// stays the last column, because the rows of Scorekeeper end in the writing line.
void TRaceObj::ScoreColumnNames()
{
    TPrnItems items{{QStringLiteral("Draw"), 10}};
    if (Teams())
        items << TPrnItem{QStringLiteral("TeamID"), 5} << TPrnItem{QStringLiteral("Points"), 5};
    if (EventObj->Names)
        NameHeads(items, 15, 20);
    if (HorsesOn())
        items << TPrnItem{EventObj->HorsesCaption, 30};
    if (MembersOn())
        items << TPrnItem{QStringLiteral("Card#"), 6};
    if (SysObj->Carryover)
        items << TPrnItem{QStringLiteral("Carry"), 6};
    items << TPrnItem{QStringLiteral("Time"), 10};
    HeadLine(items);
}

// Picks the head of the result column by precedence: a judged class shows "Score", then a
// description in RDesc wins, then the round decides. When none applies the column has no head.
void TRaceObj::StandingsColNames()
{
    TPrnItems items;
    if (SysObj->Qualifiers)
        items << TPrnItem{QStringLiteral("Go"), 5};
    items << TPrnItem{QStringLiteral("Place"), 7};
    if (Teams())
        items << TPrnItem{QStringLiteral("TeamID"), 6} << TPrnItem{QStringLiteral("iPnts"), 6};
    if (EventObj->Names)
        NameHeads(items, 10, 20);
    if (ReportPartners())
        items << TPrnItem{ReportPartnerHead(), 24};
    if (MembersOn())
        items << TPrnItem{QStringLiteral("Card#"), 6};
    if (SysObj->Carryover)
        items << TPrnItem{QStringLiteral("Carry"), 6};
    QString result;
    if (Judged()) {
        result = QStringLiteral("Score");
    } else if (!SysObj->RDesc.isEmpty()) {
        result = SysObj->RDesc;
    } else if (SysObj->Times) {
        const QString round = QString::number(SysObj->RRound);
        const bool last = SysObj->RRound == EClassObj->Rounds;
        // For a class of 3 rounds, round 1 gives "Time". Round 2 gives "Round 2" by times or
        // "Round 2 Avg" by averages, and round 3 gives "Final Round" or "Final Average".
        if (SysObj->RRound == 1)
            result = QStringLiteral("Time");
        else if (SysObj->UseTime)
            result = last ? QStringLiteral("Final Round") : QStringLiteral("Round ") + round;
        else
            result = last ? QStringLiteral("Final Average") : QStringLiteral("Round ") + round + QStringLiteral(" Avg");
    }
    if (!result.isEmpty())
        items << TPrnItem{result, 15};
    HeadLine(items);
}

// ---------------------------------------------------------------- results

void TRaceObj::PrintPayouts()
{
    // The round's state is read first, because the warning about old payouts and the basis of the
    // times below depend on it.
    ReadRoundState();
    // The round of the run list's current row decides, as the user sees it.
    TQuery *runList = QryMod->RidersQry;
    const int round = runList->Active() && !runList->IsEmpty()
                          ? runList->FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger()
                          : SysObj->RRound;
    // In round 1, and in classes that are neither Long nor Short, there is no choice of basis: the
    // round's own time is used and no question is asked.
    if (round == 1 || (EClassObj->EType != u"Long" && EClassObj->EType != u"Short")) {
        SysObj->UseTime = true;
    } else {
        bool useTime = SysObj->UseTime;
        // On cancel the report still prints, with the basis that was set before.
        if (AskPayoutMethod(round == EClassObj->Rounds, useTime))
            SysObj->UseTime = useTime;
    }

    auto rows = Rows(WithNames + RunListWhere + QStringLiteral(" AND R.VTIME > 0 ORDER BY R.DIV, R.PLACE"));
    // Corrected since the payouts (here or on another workstation): their
    // money is stale, and so are the places where the times no longer
    // follow them; those are not printed, and the riders are listed by time.
    const bool stale = !SysObj->Payouts;
    bool placesStale = false;
    // Team and judged rounds are not tested, so their places are printed even when the payouts are
    // stale. For the others, division, place and time of each row go to PlacesFollowTimes, which
    // tells whether the order still holds.
    if (stale && !Teams() && !Judged()) {
        std::vector<PayoutCalc::TEntry> runs;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            PayoutCalc::TEntry e;
            e.Div = Str(*rows, "DIV");
            e.Place = Fld(*rows, "PLACE")->AsInteger();
            if (!Fld(*rows, "VTIME")->IsNull())
                e.VTime = Fld(*rows, "VTIME")->AsFloat();
            runs.push_back(std::move(e));
        }
        placesStale = !StandingsCalc::PlacesFollowTimes(std::move(runs), NoTimeDivision());
    }
    // The rows are read again in time order, with REC deciding between equal times so that the
    // list comes out the same on each printing. This must happen before the report begins, as the
    // row count and both passes use the new query.
    if (placesStale)
        rows = Rows(WithNames + RunListWhere + QStringLiteral(" AND R.VTIME > 0 ORDER BY R.VTIME, R.REC"));
    PrnObj->BeginReport(QStringLiteral("Results"), poPortrait);
    GlobalObj->NewPage = true;
    AbortShow(QStringLiteral("Results"), rows->RecordCount());
    PayoutHeader(false);
    Style(TextSize());

    // The whole width, so that it fits the page.
    if (stale) {
        // The notice stands above the first row in the larger bold style, and the text size is put
        // back after it. The second line appears only when the places are withheld as well.
        Style(DivSize(), true);
        PrnObj->PrintLine({{QStringLiteral("Payouts are out of date: compute payouts again for this round's money."), 78}},
                          true);
        if (placesStale)
            PrnObj->PrintLine({{QStringLiteral("The places are out of date too, so none is printed: the riders are listed "
                                               "by time."),
                                78}},
                              true);
        Style(TextSize());
    }

    TMemberNo member;
    int count = 0;
    // Keeps the name cells out of the row when the event has no names; both passes below use it.
    auto names = [&](TPrnItems &items, TDataSet &r) {
        if (EventObj->Names)
            AddNameCells(items, r);
    };
    // Shared by both passes, so the count of rows runs on from the placed riders into those
    // without a time. The rule is drawn before the page test, so the last row of a page is closed
    // by one too.
    auto endRow = [&] {
        Rule();
        if (BreakDue(++count)) {
            PayoutHeader(true);
            Style(TextSize());
            count = 0;
        }
        AbortStep();
    };

    QString lastDiv;
    // The rows are walked twice: placed riders here, the no-time division afterwards. In time
    // order the divisions are mixed, and the second pass still gathers the riders without a time
    // at the end.
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
        TDataSet &r = *rows;
        const QString div = Str(r, "DIV");
        if (div == NoTimeDivision())
            continue;
        // A new page repeats the division title as well as a new division does. With stale places
        // the rows are not grouped by division, so no title is printed.
        if (div != lastDiv || GlobalObj->NewPage) {
            if (!placesStale)
                DivisionLine(DivisionTitle(div, false).isEmpty() ? QString() : QStringLiteral("  ") + DivisionTitle(div, false));
            lastDiv = div;
            GlobalObj->NewPage = false;
        }
        TPrnItems items{{QStringLiteral(" "), 1}, {placesStale ? QString() : Num(r, "PLACE"), 4}};
        if (Teams())
            items << TPrnItem{Num(r, "TEAMID"), 5} << TPrnItem{Num(r, "POINTS"), 5};
        names(items, r);
        if (ReportPartners())
            items << TPrnItem{Str(r, "HORSE"), 20};
        if (MembersOn())
            items << TPrnItem{member(r), 6};
        // RTIME is the time of this round; RTIME1 is the value the run list heads as "AvgTime".
        // The basis chosen above decides which one is shown.
        items << TPrnItem{Time3(Fld(r, SysObj->UseTime ? "RTIME" : "RTIME1")), 10};
        if (SysObj->Carryover)
            items << TPrnItem{Carry(r), 6};
        TField *money = Fld(r, "RMONEY");
        // Stale amounts are left blank rather than printed, so nobody is paid from an old list. A
        // null amount is blank too.
        items << TPrnItem{money->IsNull() || stale ? QString() : MoneyText(money->AsCurrency()), 10};
        PrnObj->PrintLine(items, false);
        endRow();
    }

    bool titled = false;
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
        TDataSet &r = *rows;
        if (Str(r, "DIV") != NoTimeDivision())
            continue;
        // The title waits for the first rider of this division, so a round without such riders
        // prints none. It is repeated at the top of a new page.
        if (!titled || GlobalObj->NewPage) {
            DivisionLine(QStringLiteral("No Times"));
            titled = true;
            GlobalObj->NewPage = false;
        }
        // Blank cells stand in for what the first pass prints here: 10 for team number and points
        // at 5 each, then 5 for the indent and place at 1 and 4. The names therefore line up with
        // those above.
        TPrnItems items;
        if (Teams())
            items << TPrnItem{QString(), 10};
        items << TPrnItem{QString(), 5};
        names(items, r);
        if (ReportPartners())
            items << TPrnItem{Str(r, "HORSE"), 20};
        if (MembersOn())
            items << TPrnItem{member(r), 6};
        if (SysObj->Carryover)
            items << TPrnItem{Carry(r), 6};
        items << TPrnItem{Time3(Fld(r, "RTIME")), 10};
        PrnObj->PrintLine(items, false);
        endRow();
    }
    AbortHide();
    PrnObj->EndReport();
}

// Brings the places up to date before a report, unless paid places are there to be kept. Both
// PrintStandings and PrintAverages set UseTime before calling it, as the test below reads it.
void TRaceObj::ReportStandings()
{
    // The current payouts placed the riders already; standings again would
    // clear their money, and the results would print 0.00 for everyone.
    // (Payouts place by the round's own times.)
    ReadRoundState();
    if (UseTime && SysObj->Payouts) {
        auto paid = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Riders") + RoundScopeWhere()
                               + QStringLiteral(" AND RMoney > 0"));
        BindRoundScope(*paid);
        paid->Open();
        // One rider with money in the round is enough to keep the payouts. A round marked as paid
        // in which no row holds money is placed again.
        if (paid->Fields().at(0)->AsInteger() > 0)
            return;
    }
    GenStandings();
}

// Settles the basis first, then the places, and opens the query after that, so the rows carry the
// places just computed. Qualifiers changes both the selection and the title.
void TRaceObj::PrintStandings()
{
    ReadRoundState();
    SysObj->UseTime = true;
    UseTime = true;
    // Without a choice to make, the round's own times are used. Otherwise the user is asked; on
    // cancel no standings are computed, and the report prints the places as stored, on times.
    if (SysObj->RRound == 1 || (RType != u"Long" && RType != u"Short")) {
        ReportStandings();
    } else {
        bool useTime = true;
        if (AskPayoutMethod(SysObj->RRound == EClassObj->Rounds, useTime)) {
            // The basis is kept in two fields, the round object's and the shared one. The first is
            // tested in ReportStandings, the second picks the head and the time column below, so
            // they must change together.
            SysObj->UseTime = UseTime = useTime;
            ReportStandings();
        }
    }

    PrnObj->BeginReport(QStringLiteral("Standings"), poPortrait);
    auto rows = Rows(WithOwnNames + RunListWhere
                     + (SysObj->Qualifiers ? QStringLiteral(" AND R.GO") : QStringLiteral(" AND R.RTIME > 0"))
                     + QStringLiteral(" ORDER BY R.DIV, R.PLACE, R.VTIME"));
    // For an empty round the report is begun and ended without a heading or a progress window.
    if (!rows->IsEmpty()) {
        const QString title =
            RoundTitle(SysObj->Qualifiers ? QStringLiteral(" Qualifier Standings") : QStringLiteral(" Standings"));
        AbortShow(QStringLiteral("Printing Standings!"), rows->RecordCount());
        GlobalObj->NewPage = false;
        StandingsHeader(false, title);
        StandingsColNames();
        TMemberNo member;
        int count = 0;
        QString lastDiv;
        bool first = true;
        for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
            TDataSet &r = *rows;
            const QString div = Str(r, "DIV");
            // A row without a division has not been placed, so it belongs under no title and is
            // left out.
            if (div.isEmpty())
                continue;
            // The first row needs its own flag: NewPage was set to false above, and the title must
            // appear even before there is a division to compare with.
            if (first || div != lastDiv || GlobalObj->NewPage) {
                DivisionLine(DivisionTitle(div, false));
                lastDiv = div;
                first = false;
                GlobalObj->NewPage = false;
            }
            TPrnItems items;
            if (SysObj->Qualifiers)
                items << TPrnItem{u' ' + Fld(r, "GO")->AsString(), 5};
            // Riders in the no-time division are listed without a place, even if one is stored.
            items << TPrnItem{QStringLiteral(" "), 1}
                  << TPrnItem{div == NoTimeDivision() ? QString() : Num(r, "PLACE"), 6};
            if (Teams())
                items << TPrnItem{Num(r, "TEAMID"), 6} << TPrnItem{Num(r, "POINTS"), 6};
            if (EventObj->Names)
                AddNameCells(items, r);
            if (ReportPartners())
                items << TPrnItem{Str(r, "HORSE"), 24};
            if (MembersOn())
                items << TPrnItem{member(r), 6};
            if (SysObj->Carryover)
                items << TPrnItem{Carry(r), 6};
            QString t;
            // The time cell needs the Times option and a rule format of 1 to 3 decimals; otherwise
            // the row ends before it. The column follows the chosen basis, as in PrintPayouts.
            if (SysObj->Times && RuleTime(Fld(r, SysObj->UseTime ? "RTIME" : "RTIME1")->AsFloat(), t))
                items << TPrnItem{t, 15};
            PrnObj->PrintLine(items, false);
            Rule();
            if (BreakDue(++count)) {
                StandingsHeader(true, title);
                StandingsColNames();
                count = 0;
            }
            AbortStep();
        }
        AbortHide();
    }
    PrnObj->EndReport();
}

// Prints one column for each earlier round and then the average, so a rider's whole path to the
// average can be read across a landscape page. The basis is fixed to times and no question is
// asked.
void TRaceObj::PrintAverages()
{
    UseTime = true;
    ReportStandings();
    PrnObj->BeginReport(QStringLiteral("Averages"), poLandscape);
    auto rows = Rows(WithOwnNames + RunListWhere + QStringLiteral(" AND R.RTIME > 0 ORDER BY R.DIV, R.PLACE, R.RTIME"));
    TProgress().Start(QStringLiteral("Printing Averages!"), rows->RecordCount() + 1);
    const QString title = RoundTitle(QStringLiteral(" Averages"));
    GlobalObj->NewPage = false;
    StandingsHeader(false, title);
    AveragesColNames();
    // The rows have their own size here. The heading, the column heads and the division line leave
    // the text size behind, so it is set again after each of them.
    const int rowSize = SysObj->Timer ? SysObj->tFont + 2 : 9;
    Style(rowSize);

    // The rider's time in an earlier round: the row with the same name and animal.
    auto earlier = LocalQuery(QStringLiteral(
        "SELECT RTIME FROM Riders WHERE ASSOCIATION = :Association AND EVENT = :Event AND ECLASS = :EClass AND "
        "ROUND_NUM = :Round_Num AND RNAME IS NOT DISTINCT FROM :RName AND HORSE IS NOT DISTINCT FROM :Horse"));
    TMemberNo member;
    int count = 0;
    QString lastDiv;
    bool first = true;
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
        TDataSet &r = *rows;
        const QString div = Str(r, "DIV");
        if (div.isEmpty()) {
            // A row without a division is left out of the report, but it still moves the progress
            // on, as the total counted it.
            TProgress().Step();
            continue;
        }
        if (first || div != lastDiv || GlobalObj->NewPage) {
            DivisionLine(DivisionTitle(div, true));
            Style(rowSize);
            lastDiv = div;
            first = false;
            GlobalObj->NewPage = false;
        }
        TPrnItems items{{u' ' + Num(r, "PLACE"), 7}};
        if (Teams())
            items << TPrnItem{Num(r, "TEAMID"), 6} << TPrnItem{Num(r, "POINTS"), 6};
        AddNameCells(items, r);
        if (HorsesOn())
            items << TPrnItem{Str(r, "HORSE"), 24};
        if (MembersOn())
            items << TPrnItem{member(r), 6};
        if (SysObj->Carryover)
            items << TPrnItem{Carry(r), 6};
        // In round 3 this adds the times of rounds 1 and 2, one cell each, before the average. A
        // rider with no row in a round gets a blank cell, so later columns keep their place. IS
        // NOT DISTINCT FROM lets a rider without a horse match the earlier row that has none
        // either.
        for (int n = 1; n < SysObj->RRound; ++n) {
            earlier->Close();
            earlier->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            earlier->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            earlier->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
            earlier->ParamByName(QStringLiteral("Round_Num")) = n;
            earlier->ParamByName(QStringLiteral("RName")) = Fld(r, "RNAME")->Value();
            earlier->ParamByName(QStringLiteral("Horse")) = Fld(r, "HORSE")->Value();
            earlier->Open();
            items << TPrnItem{earlier->IsEmpty() ? QString() : PlainTime(earlier->Fields().at(0)), 20};
        }
        QString t;
        // RTIME1 holds the average. With a rule format outside 1 to 3 the row simply ends after
        // the earlier rounds.
        if (RuleTime(Fld(r, "RTIME1")->AsFloat(), t))
            items << TPrnItem{t, 20};
        PrnObj->PrintLine(items, false);
        Rule();
        if (BreakDue(++count)) {
            StandingsHeader(true, title);
            AveragesColNames();
            Style(rowSize);
            count = 0;
        }
        TProgress().Step();
    }
    TProgress().Finish();
    PrnObj->EndReport();
}

// ---------------------------------------------------------------- run lists

void TRaceObj::PrintRiders(bool Rider)
{
    // Rider true lists the whole round by name, by last name when ByLast is on. Rider false lists
    // the riders with a time, fastest first. In both cases Qualifiers narrows the list to the rows
    // marked GO.
    const QString title = RoundTitle(SysObj->Qualifiers ? QStringLiteral(" Qualifiers") : QStringLiteral(" Run List"));
    QString sql = WithNames + RunListWhere;
    if (Rider) {
        if (SysObj->Qualifiers)
            sql += QStringLiteral(" AND R.GO");
        sql += SysObj->ByLast ? QStringLiteral(" ORDER BY A.LAST_NAME, A.FIRST_NAME") : QStringLiteral(" ORDER BY R.RNAME");
    } else {
        sql += QStringLiteral(" AND R.RTIME > 0");
        if (SysObj->Qualifiers)
            sql += QStringLiteral(" AND R.GO");
        sql += QStringLiteral(" ORDER BY R.RTIME");
    }
    auto rows = Rows(sql);
    // Set before the heads are printed, as TimeHeads and the rows both read it. The option stays
    // on in SysObj after the report.
    if (RType == u"Avg")
        SysObj->Times = true;

    PrnObj->BeginReport(title, poPortrait);
    RidersHeader(false, title);
    RidersColumnNames();
    TProgress().Start(QStringLiteral("Printing Run List!"), rows->RecordCount() + 1);

    auto child = LocalQuery(QStringLiteral("SELECT RNAME FROM Children WHERE RNAME = :RName"));
    TMemberNo member;
    int count = 0;
    // Rounds of type "Avg" have the single head "AvgTime", so their rows must not add a second
    // time cell.
    const bool later = SysObj->RRound > 1 && RType != u"Avg";
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted();) {
        TDataSet &r = *rows;
        TPrnItems items;
        if (SysObj->Qualifiers)
            items << TPrnItem{QStringLiteral(" "), 1} << TPrnItem{Num(r, "PLACE"), 4};
        items << TPrnItem{QStringLiteral(" "), 1} << TPrnItem{Num(r, "RDRAW"), 5};
        if (Teams())
            items << TPrnItem{Num(r, "TEAMID"), 6} << TPrnItem{Num(r, "POINTS"), 6};
        const QString rname = Str(r, "RNAME");
        const QString last = Str(r, "A_LAST"), first = Str(r, "A_FIRST");
        // Only a row under the contestant's own name counts as known.
        const bool own = !Fld(r, "A_LAST")->IsNull() && first + u' ' + last == rname;
        bool indented = false;
        // A row under another name than the contestant's is looked up among the children. Exactly
        // one match prints indented, 5 blank and 15 for the name, which fills the same 20 as an
        // ordinary name; otherwise the row's own name is printed.
        if (SysObj->LastFirst && !own) {
            // A child riding on a parent's account shows indented.
            child->Close();
            child->ParamByName(QStringLiteral("RName")) = rname;
            child->Open();
            if (child->RecordCount() == 1) {
                items << TPrnItem{QString(), 5} << TPrnItem{child->Fields().at(0)->AsString(), 15};
                indented = true;
            }
        }
        if (!indented)
            AddNameCells(items, rname, own, last, first);
        if (SysObj->ShowHorses)
            items << TPrnItem{Str(r, "HORSE"), 20};
        if (SysObj->Member)
            items << TPrnItem{member(r), 6};
        if (SysObj->Times) {
            items << TPrnItem{Time3(Fld(r, "RTIME")), 10};
            if (later)
                items << TPrnItem{Time3(Fld(r, "RTIME1")), 10};
        }
        if (SysObj->Carryover)
            items << TPrnItem{Bool(r, "CARRYOVER") ? QStringLiteral("C") : QStringLiteral(" "), 6};
        PrnObj->PrintLine(items, false);
        // Moving on before the page test shows whether another row follows. Nothing may read r
        // after this point, as it already stands on the next rider. At the end the test stops
        // early and the last row gets its rule instead of an empty page.
        rows->Next();
        // Only a row that follows starts a new page.
        if (!rows->Eof() && BreakDue(++count)) {
            RidersHeader(true, title);
            RidersColumnNames();
            count = 0;
        } else {
            Rule();
        }
        TProgress().Step();
    }
    TProgress().Finish();
    PrnObj->EndReport();
}

// Lists the riders who have a run number, in that order. Start and Finish bound the run numbers
// here, while the draw sheets compare them with draw numbers.
void TRaceObj::PrintRun()
{
    const QString title = RoundTitle(SysObj->Qualifiers ? QStringLiteral(" Qualifiers") : QStringLiteral(" Run List"));
    auto rows = Rows(WithNames + RunListWhere + QStringLiteral(" AND R.RUN > 0")
                     + (SysObj->Qualifiers ? QStringLiteral(" AND R.GO") : QString())
                     + QStringLiteral(" ORDER BY R.RUN"));
    PrnObj->BeginReport(title, poPortrait);
    RidersHeader(false, title);
    RunColumnNames();
    TProgress().Start(QStringLiteral("Printing Run Order!"), rows->RecordCount() + 1);
    TMemberNo member;
    TContestant contestant;
    int count = 0;
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
        TDataSet &r = *rows;
        const int run = Int(r, "RUN");
        // Rows outside the range are neither printed nor counted towards the page, but the
        // progress still steps for them because its total covers all rows read.
        if (run >= SysObj->Start && run <= SysObj->Finish) {
            TPrnItems items{{QStringLiteral(" "), 1}, {Num(r, "RUN"), 5}, {Num(r, "RDRAW"), 5}};
            if (Teams())
                items << TPrnItem{Num(r, "TEAMID"), 6} << TPrnItem{Num(r, "POINTS"), 6};
            contestant.AddNames(items, r);
            if (HorsesOn())
                items << TPrnItem{Str(r, "HORSE"), 20};
            if (MembersOn())
                items << TPrnItem{member(r), 6};
            if (SysObj->Times) {
                items << TPrnItem{Time3(Fld(r, "RTIME")), 10};
                if (SysObj->RRound > 1)
                    items << TPrnItem{Time3(Fld(r, "RTIME1")), 10};
            }
            if (SysObj->Carryover)
                items << TPrnItem{Carry(r), 6};
            PrnObj->PrintLine(items, false);
            if (BreakDue(++count)) {
                RidersHeader(true, title);
                RunColumnNames();
                count = 0;
            } else {
                Rule();
            }
        }
        TProgress().Step();
    }
    TProgress().Finish();
    PrnObj->EndReport();
}

namespace {

// The walk of a draw-ordered sheet: rows in draw order, the drag count and
// the gaps of the draw with "Drag by Draw". The sheet supplies its row.
struct TDrawWalk {
    QString Title;
    // Called after each continuation heading to print the sheet's own column heads. PrintDraw and
    // Scorekeeper print the first heading themselves before calling Run.
    std::function<void()> Heads;
    std::function<void(TDataSet &, bool drag)> PrintRow;
    bool AlwaysBreakLine = false; // the scorekeeper marks every drag with its line
    int Count = 0;

    // Starts the next page with the sheet's title and heads, and sets the row count back so that
    // EndLine measures the new page from zero.
    void Continue()
    {
        RaceObj->RidersHeader(true, Title);
        Heads();
        Style(TextSize());
        Count = 0;
    }
    // A row-counting line: a break when the page is full, else its rule.
    void EndLine()
    {
        if (BreakDue(++Count))
            Continue();
        else
            Rule();
    }
    // Marks a drag that falls on a draw number nobody holds: as a text line with Shadow or on the
    // scorekeeper sheet, else as an empty line passed with the flag that marked rows also carry.
    // It counts as a row of the page.
    void GapDrag()
    {
        if (SysObj->Shadow || AlwaysBreakLine) {
            Style(DragSize(), true);
            PrnObj->PrintLine({{QString(), 35}, {QStringLiteral("Break for Drag"), 30}}, true);
            Style(TextSize());
        } else {
            PrnObj->PrintLine({}, true);
        }
        EndLine();
    }

    // Prints the draws from Start to Finish and marks the drags. With PrintDrag it also leaves one
    // blank line for each draw number missing between two rows, so the paper follows the real
    // draw.
    void Run(TQuery &rows)
    {
        int drag = SysObj->Drag;
        int last = drag;
        if (SysObj->PrintDrag) {
            // A step of 0 could never move the drag count on, so 5 is taken instead. It is stored
            // in SysObj too and stays in force after this sheet.
            if (drag == 0)
                SysObj->Drag = drag = 5;
            last = FirstDrag(drag);
        }
        const bool desc = SysObj->ByDesc;
        auto inRange = [](int draw) { return draw >= SysObj->Start && draw <= SysObj->Finish; };
        for (rows.First(); !rows.Eof() && !PrnObj->Aborted();) {
            const int draw = Int(rows, "RDRAW");
            if (inRange(draw)) {
                const bool marked = Bool(rows, "RDRAG");
                // A drag stored with the row is shown in one of two ways: as a line of its own
                // before the rider, or by passing true to PrintRow, which may then stress the row.
                // Either way the drag count continues from this draw.
                if (marked) {
                    if (SysObj->Shadow || AlwaysBreakLine)
                        DragLine();
                    last = draw;
                }
                PrintRow(rows, marked && !SysObj->Shadow && !AlwaysBreakLine);
                EndLine();
            }
            rows.Next();
            TProgress().Step();
            // The gap lines need the row that follows, so they are skipped at the end of the list.
            // They are also skipped without PrintDrag, and then the drags stored with the rows are
            // the ones shown.
            if (!SysObj->PrintDrag || rows.Eof() || PrnObj->Aborted())
                continue;
            const int next = Int(rows, "RDRAW");
            // No gap is filled on the way to a draw beyond the chosen range.
            if (!inRange(next))
                continue;
            // From draw 7 to draw 10 there are 2 missing numbers, 8 and 9. Where a new draw group
            // starts over, from 10 to 1 in ascending order, the result is -10 and the loop below
            // does not run.
            const int missing = desc ? draw - next - 1 : next - draw - 1;
            for (int k = 1; k <= missing && !PrnObj->Aborted(); ++k) {
                // In ascending order with a step of 5 and a drag marked at draw 10, rows 13 and 17
                // leave 14, 15 and 16 open. At k = 2 the number is 15, which equals 10 + 5, so the
                // drag is printed before that blank line and the count moves to 15.
                if (draw + k == last + drag) {
                    GapDrag();
                    last += drag;
                }
                PrnObj->PrintLine({{QString(), 20}}, false);
                EndLine();
            }
        }
    }
};

// The draw group comes before the number because draws can start over in each group. ByDesc
// reverses both, so the whole sheet runs backwards.
QString DrawOrder()
{
    return SysObj->ByDesc ? QStringLiteral(" ORDER BY R.DGROUP DESC, R.RDRAW DESC")
                          : QStringLiteral(" ORDER BY R.DGROUP, R.RDRAW");
}

} // namespace

// Supplies the title, heads and row layout and leaves the order of rows, drags and gaps to
// TDrawWalk.
void TRaceObj::PrintDraw()
{
    TDrawWalk walk;
    walk.Title = SysObj->RClass
                 + (SysObj->PrintDrag ? QStringLiteral(" Drag By Draw Order") : QStringLiteral(" Riders By Draw Order"));
    walk.Heads = [this] { DrawColumnNames(); };
    auto rows = Rows(WithNames + RunListWhere + QStringLiteral(" AND R.RDRAW > 0") + DrawOrder());
    // A Finish of 0 means no upper bound was given. The highest draw in the round is taken, so the
    // range test in Run lets the last rider through. The value remains in SysObj afterwards.
    if (SysObj->Finish == 0)
        for (rows->First(); !rows->Eof(); rows->Next())
            SysObj->Finish = std::max(SysObj->Finish, Int(*rows, "RDRAW"));

    PrnObj->BeginReport(walk.Title, poPortrait);
    RidersHeader(false, walk.Title);
    DrawColumnNames();
    Style(TextSize());
    TProgress().Start(QStringLiteral("Printing Draw"), rows->RecordCount() + 1);
    TMemberNo member;
    const bool later = SysObj->RRound > 1 && RType != u"Avg";
    // Captures the report's locals by reference, which is sound because Run is called while they
    // are still in scope. marked is true for a drag row without a separate drag line; that row is
    // printed bold.
    walk.PrintRow = [&](TDataSet &r, bool marked) {
        TPrnItems items{{Num(r, "RDRAW"), 6}};
        if (Teams())
            items << TPrnItem{Num(r, "TEAMID"), 6} << TPrnItem{Num(r, "POINTS"), 6};
        if (EventObj->Names)
            AddNameCells(items, r);
        if (HorsesOn())
            items << TPrnItem{Str(r, "HORSE"), 30};
        if (MembersOn())
            items << TPrnItem{member(r), 6};
        if (SysObj->Times) {
            items << TPrnItem{FormatTime(Fld(r, "RTIME")), 10};
            if (later)
                items << TPrnItem{FormatTime(Fld(r, "RTIME1")), 10};
        }
        if (SysObj->Carryover)
            items << TPrnItem{Carry(r), 6};
        Style(TextSize(), marked);
        PrnObj->PrintLine(items, marked);
        // The bold of a marked row must end here, since the rule, the gaps and the next row are
        // printed without setting it off.
        Style(TextSize());
    };
    walk.Run(*rows);
    TProgress().Finish();
    PrnObj->EndReport();
}

// Uses the same walk as PrintDraw but leaves the times out, since they are written in by hand. The
// names come from TContestant, so the query needs no join.
void TRaceObj::Scorekeeper()
{
    TDrawWalk walk;
    walk.Title = RoundTitle(QStringLiteral(" ScoreKeeper Sheet"));
    walk.Heads = [this] { ScoreColumnNames(); };
    // With this set, Run prints each stored drag as a line and passes false to PrintRow, so the
    // row function can ignore its second argument.
    walk.AlwaysBreakLine = true;
    // The drag count of the sheet is kept as the draw's, with no default finish.
    auto rows = Rows(QStringLiteral("SELECT R.* FROM Riders R WHERE") + RunListWhere + QStringLiteral(" AND R.RDRAW > 0")
                     + DrawOrder());
    PrnObj->BeginReport(walk.Title, poPortrait);
    TProgress().Start(QStringLiteral("Printing ScoreKeeper!"), rows->RecordCount() + 1);
    RidersHeader(false, walk.Title);
    ScoreColumnNames();
    TMemberNo member;
    TContestant contestant;
    walk.PrintRow = [&](TDataSet &r, bool) {
        TPrnItems items{{Num(r, "RDRAW"), 10}};
        if (Teams())
            items << TPrnItem{Num(r, "TEAMID"), 5} << TPrnItem{Num(r, "POINTS"), 5};
        contestant.AddNames(items, r);
        if (HorsesOn())
            items << TPrnItem{Str(r, "HORSE"), 28};
        if (MembersOn())
            items << TPrnItem{member(r), 6};
        if (SysObj->Carryover)
            items << TPrnItem{Carry(r), 6};
        // Without rules the time needs a line to be written on.
        if (SysObj->OmitLines)
            items << TPrnItem{QStringLiteral("____________"), 10};
        Style(TextSize());
        PrnObj->PrintLine(items, false);
    };
    walk.Run(*rows);
    TProgress().Finish();
    PrnObj->EndReport();
}

// Lists the round by draw group and then draw number, with one line per rider and the row's own
// name. The column options for teams, horses and cards do not apply here.
void TRaceObj::PrintHeats()
{
    const QString title = RoundTitle(QStringLiteral(" Heat List"));
    auto rows = Rows(QStringLiteral("SELECT R.* FROM Riders R WHERE") + RunListWhere
                     + QStringLiteral(" ORDER BY R.DGROUP, R.RDRAW"));
    PrnObj->BeginReport(title, poPortrait);
    RidersHeader(false, title);
    HeatColumnNames();
    Style(9);
    TProgress().Start(QStringLiteral("Printing Heats!"), rows->RecordCount() + 1);
    int count = 0;
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
        TDataSet &r = *rows;
        PrnObj->PrintLine({{QStringLiteral(" "), 1},
                           {Str(r, "DGROUP"), 5},
                           {Num(r, "RDRAW"), 5},
                           {Str(r, "RNAME"), 20},
                           {Time3(Fld(r, "RTIME")), 10}},
                          false);
        // A full page gets its continuation heading in place of the rule, so the rule is drawn
        // only between rows of the same page.
        if (BreakDue(++count)) {
            RidersHeader(true, title);
            HeatColumnNames();
            Style(TextSize());
            count = 0;
        } else {
            Rule();
        }
        TProgress().Step();
    }
    TProgress().Finish();
    PrnObj->EndReport();
}

// ---------------------------------------------------------------- draw positions

void TRaceObj::PrintDrawPos()
{
    // Walks the association's contestants by name and runs the entries query again for each. Every
    // line shows one entry, with the draw number under its class; a contestant without entries in
    // the event leaves no line.
    const QString title = QStringLiteral("Draw Positions");
    PrnObj->BeginReport(title, poLandscape);
    // The part of the heading that the first page and the later ones share; endLine calls it again
    // after a page break.
    auto heading = [this] {
        PrnObj->FramePage();
        DrawPosColumnNames();
        Style(SysObj->Timer ? SysObj->tFont : 9);
    };
    GlobalObj->AmountPrinted = 0;
    Style(12, true);
    PrnObj->PrintHeader(SysObj->EName);
    PrnObj->PrintHeader(QStringLiteral("Contestant Draw Positions"));
    Style(8);
    PrnObj->PrintHeader(QStringLiteral("Association: ") + SysObj->AssocDesc);
    PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
    PrnObj->PrintLine({}, false);
    Style(10);
    PrnObj->PrintLine({{QStringLiteral("Date: ") + QLocale::c().toString(EventObj->EDate, LongDate), 30}}, false);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    heading();

    auto people = LocalQuery(QStringLiteral("SELECT RIDERID, RNAME, BALANCE FROM AllNames WHERE ASSOCIATION = "
                                            ":Association ORDER BY RNAME"));
    people->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    people->Open();
    // The join with EClasses keeps entries of race classes only and supplies EORDER for the sort.
    // The order by rider, then horse, is what lets the loop below leave out repeated names.
    auto entries = LocalQuery(QStringLiteral(
        "SELECT J.RNAME, J.HORSE, J.ECLASS, J.ROUND_NUM, J.RDRAW, J.CARRY FROM Journal J JOIN EClasses C ON "
        "C.ASSOCIATION = J.ASSOCIATION AND C.EVENT = J.EVENT AND C.ECLASS = J.ECLASS AND C.RACE "
        "WHERE J.ASSOCIATION = :Association AND J.EVENT = :Event AND J.RIDERID = :RiderID "
        // A winner's payment lines name the class and round too; they are no entries.
        "AND COALESCE(J.PAYOUT, FALSE) = FALSE "
        "ORDER BY J.RNAME, J.HORSE, C.EORDER, J.ROUND_NUM"));
    TProgress().Start(title, people->RecordCount() + 1);

    // With the start at 1, the first page breaks after 49 lines and later pages, which start at 0,
    // after 50.
    int lines = 1; // the first page holds one line less
    // Has its own limit of 50 lines, so neither LinesPerPage nor OmitLines affects this report.
    // The paper may still run out sooner, which PageFull tests.
    auto endLine = [&] {
        PrnObj->DrawLine();
        if (++lines >= 50 || PrnObj->PageFull(3)) {
            PrnObj->PrintNewPage(title, QDate::currentDate());
            PrnObj->PrintSubHeader(QStringLiteral(" "));
            PrnObj->PrintSubHeader(QStringLiteral(" "));
            heading();
            lines = 0;
        }
    };
    for (; !people->Eof() && !PrnObj->Aborted(); people->Next()) {
        const QString name = Str(*people, "RNAME");
        TField *balance = Fld(*people, "BALANCE");
        entries->Close();
        entries->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        entries->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        entries->ParamByName(QStringLiteral("RiderID")) = Fld(*people, "RIDERID")->Value();
        entries->Open();
        TProgress().Range(entries->RecordCount(), 1);
        if (!entries->IsEmpty()) {
            bool nameDone = false;
            // When the first entry is under another name, such as a child's, the contestant's name
            // gets a line of its own. nameDone then keeps it from being printed again, and the
            // rider follows indented below it.
            if (Str(*entries, "RNAME") != name) {
                PrnObj->PrintLine({{name, 20}}, false);
                endLine();
                nameDone = true;
            }
            QString prevRider = name, prevHorse;
            bool firstLine = true;
            for (; !entries->Eof() && !PrnObj->Aborted(); entries->Next()) {
                TDataSet &e = *entries;
                const QString rider = Str(e, "RNAME"), horse = Str(e, "HORSE");
                TPrnItems items;
                // Another entry of the same rider and horse repeats neither. The blank cell of 46
                // is as wide as the three cells it replaces: 20 for the name, 20 for the horse and
                // 6 for the amount.
                if (rider == prevRider && horse == prevHorse) {
                    items << TPrnItem{QString(), 46};
                } else {
                    QString cell;
                    if (firstLine && !nameDone)
                        cell = name;
                    if (rider != prevRider)
                        cell = QStringLiteral("    ") + rider;
                    QString due;
                    if (rider != prevRider && !balance->IsNull() && balance->AsCurrency() > Currency())
                        due = balance->AsCurrency().Format(2);
                    items << TPrnItem{cell, 20} << TPrnItem{horse != prevHorse ? horse : QString(), 20}
                          << TPrnItem{due, 6};
                }
                items << TPrnItem{Num(e, "ROUND_NUM"), 5};
                const QString cls = Str(e, "ECLASS");
                // Each class in ClassList owns one column of 10, and blank cells are added until
                // the entry's class is reached. An entry in the third class gets two blanks and
                // then its draw, for example " 12C" for a carried entry. The column heads must
                // follow the same order.
                for (const TClassRec &c : ClassList) {
                    if (c.EClass == cls) {
                        items << TPrnItem{u' ' + Num(e, "RDRAW") + (Bool(e, "CARRY") ? QStringLiteral("C") : QString()),
                                          10};
                        break;
                    }
                    items << TPrnItem{QString(), 10};
                }
                PrnObj->PrintLine(items, false);
                endLine();
                // Remembered for the next line, which compares itself with them to decide what it
                // can leave blank.
                prevRider = rider;
                prevHorse = horse;
                firstLine = false;
                TProgress().Step(1);
            }
        }
        TProgress().Step();
    }
    TProgress().Finish();
    PrnObj->EndReport();
}
