// The event prints: the open event's information (summary, classes and
// rounds, charge items), its schedule, and the association's coming events
// with their classes. Each breaks pages as the other reports do: a
// continuation page once fewer than a few lines are left.

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <cmath>
#include <functional>

#include "EventsU.h"
#include "EventsU_PrintP.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"

namespace EventPrint {

// Queries the local database for an event's rows and lays them out as reports through the shared
// PrnObj. Each report runs BeginReport, titles, column heads, rows and EndReport in that order,
// and the row loops stop once PrnObj reports an abort. The type set on the printer's canvas stays
// in force until the next Style call, so the code sets it again after heads or a new page have
// changed it. Page breaks are decided after a row is printed, by comparing
// GlobalObj->AmountPrinted with the page height. Column head methods and the row lists that follow
// them carry matching widths and must change together.
void Style(int size, bool bold, bool underline)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
    f.StrikeOut = false;
}

// Pads on the left to at least seven characters and never cuts: $5.00 gains two blanks, while
// $1,234.50 keeps its nine characters and can overrun a narrow column.
QString Money(const Currency &c)
{
    // The English locale fixes the comma and point whatever the system's settings. The sign is
    // dropped here because the parentheses on the next line carry it.
    const QString v = u'$' + QLocale(QLocale::English).toString(std::abs(c.ToDouble()), 'f', 2);
    return QStringLiteral("%1").arg(c < Currency() ? u'(' + v + u')' : v, 7);
}

// Null and zero differ on paper: a null column gives a single blank, a stored zero gives $0.00.
QString Money(const TField *f) { return f->IsNull() ? QStringLiteral(" ") : Money(f->AsCurrency()); }

} // namespace EventPrint

using namespace EventPrint;

namespace {

const QString Info = QStringLiteral("Event Information");
const QString SchedTitle = QStringLiteral("Events Schedule");

// The field is used without a check, so the name must be a column of the query behind d. The same
// holds for Fld and its callers.
QString Str(TDataSet &d, const char *name) { return d.FieldByName(QString::fromLatin1(name))->AsString(); }
TField *Fld(TDataSet &d, const char *name) { return d.FieldByName(QString::fromLatin1(name)); }
// Keeps a null number apart from a stored zero: null leaves the column empty, zero prints as 0.
QString Num(TDataSet &d, const char *name)
{
    TField *f = Fld(d, name);
    return f->IsNull() ? QString() : f->AsString();
}
QString YesNo(TDataSet &d, const char *name) { return Fld(d, name)->AsBoolean() ? QStringLiteral("Y") : QStringLiteral("N"); }

// Prints a bold, underlined line of column heads with a rule below it. With regularAfter false the
// bold underlined type stays set, so the caller must call Style before printing plain rows.
void Heads(int size, const TPrnItems &items, bool regularAfter)
{
    Style(size, true, true);
    PrnObj->PrintLine(items, false);
    PrnObj->DrawLine();
    if (regularAfter)
        Style(size);
}

// True when the given number of further lines would pass the page's end. With a page height of
// 6600 and a line height of 100, Full(5) turns true above 6100; at exactly 6100 the five lines
// still fit.
bool Full(int lines) { return GlobalObj->AmountPrinted + lines * GlobalObj->LineHeight > Printer()->PageHeight(); }

// The event information's continuation page.
void InfoPage()
{
    // Restores neither the row type nor the column heads of the list that was interrupted;
    // breakCheck's callback does that where rows follow directly.
    PrnObj->RptHeader(Info, true);
    for (int i = 0; i < 3; ++i)
        PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->FramePage();
}

// Returns an open query owned by the caller, ordered by RACE descending and then by EORDER. Both
// the totals and the printed list walk it, so its order is the order on paper.
std::unique_ptr<TQuery> ClassRows(const QString &assoc, int event)
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM EClasses WHERE ASSOCIATION = :Association AND EVENT = :Event "
                                       "ORDER BY RACE DESC, EORDER ASC"),
                        {{QStringLiteral("Association"), assoc}, {QStringLiteral("Event"), event}});
    q->Open();
    return q;
}

// Runs once for each class visited, and event and association belong in the filter because the
// class name alone does not identify a class. The query comes back open, in round order.
std::unique_ptr<TQuery> RoundRows(const QString &assoc, int event, const QString &eclass)
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM EClassesDet WHERE ASSOCIATION = :Association AND EVENT = :Event "
                                       "AND ECLASS = :EClass ORDER BY ROUND_NUM ASC"),
                        {{QStringLiteral("Association"), assoc}, {QStringLiteral("Event"), event},
                         {QStringLiteral("EClass"), eclass}});
    q->Open();
    return q;
}

// The C locale gives English AM/PM here, and English day and month names in LongDate, whatever
// language the system runs in.
QString TimeText(const QTime &t) { return QLocale::c().toString(t, QStringLiteral("h:mm AP")); }
QString LongDate(const QDate &d) { return QLocale::c().toString(d, QStringLiteral("dddd, MMMM d, yyyy")); }

} // namespace

// The widths add up to 126, as do those of the class row in PrintEventInfo. The row splits the six
// units of Order into a blank of 2 and a number of 4, so a change to one list needs the same
// change in the other.
void TEventObj::EClassColNames()
{
    Heads(9,
          {{QStringLiteral("Order"), 6}, {QStringLiteral("Class"), 20}, {QStringLiteral("Account"), 14},
           {QStringLiteral("Comments"), 20}, {QStringLiteral("Carry"), 6}, {QStringLiteral("PayRule"), 10},
           {QStringLiteral("Type"), 10}, {QStringLiteral("Riders"), 7}, {QStringLiteral("iPnts"), 6},
           {QStringLiteral("UseFee"), 9}, {QStringLiteral("Fee"), 9}, {QStringLiteral("Web"), 5}, {QStringLiteral("Ex"), 4}},
          true);
}

// The widths add up to 109, the same as the round row in PrintEventInfo. Single columns differ by
// a few units between the two, but the running totals meet again, for example at 41 after the
// round name.
void TEventObj::RoundColNames()
{
    Heads(8,
          {{QStringLiteral(" "), 6}, {QStringLiteral("Rnd"), 5}, {QStringLiteral("Date"), 10},
           {QStringLiteral("Round Name"), 20}, {QStringLiteral("NoPay"), 7}, {QStringLiteral("Entries"), 10},
           {QStringLiteral("Fee"), 10}, {QStringLiteral("%"), 5}, {QStringLiteral("Added"), 12},
           {QStringLiteral("AddRule"), 10}, {QStringLiteral("Format"), 8}, {QStringLiteral("Type"), 6}},
          true);
}

void TEventObj::ItemsColNames()
{
    Heads(10, {{QStringLiteral("Account"), 8}, {QStringLiteral("Description"), 21}, {QStringLiteral("Fee"), 10}}, true);
}

// Leaves bold underlined type behind, so PrnEventSchedule calls Style(8) after each use.
void TEventObj::ScheduleColNames() { Heads(8, {{QStringLiteral("Order"), 6}, {QStringLiteral("Schedule"), 70}}, false); }

// Heads for the round rows of PrnEventClasses; Money there is the round's computed payout, not a
// stored column.
void TEventObj::SchedClassColNames()
{
    Heads(10,
          {{QStringLiteral("Class"), 14}, {QStringLiteral("Rnd"), 4}, {QStringLiteral("Name"), 10},
           {QStringLiteral("Entries"), 7}, {QStringLiteral("Fee"), 5}, {QStringLiteral("%"), 4},
           {QStringLiteral("Added"), 7}, {QStringLiteral("Money"), 7}, {QStringLiteral("AddRule"), 7},
           {QStringLiteral("Format"), 7}, {QStringLiteral("Type"), 4}},
          true);
}

void TEventObj::ClassColNames()
{
    Heads(10, {{QStringLiteral("Date"), 10}, {QStringLiteral("Time"), 10}, {QStringLiteral("Event Name"), 20}}, false);
}

// Walks the classes twice. The first pass only adds up entries, fees and payouts, because the
// summary at the top of the report needs the totals before any class is printed. The second pass
// prints each class with its rounds, reading the rounds again through RoundRows. The charge items
// follow when the event has some. The printing loops end on an abort, and EndReport still runs.
void TEventObj::PrintEventInfo()
{
    const QString assoc = SysObj->Association;
    const int event = SysObj->Event;
    TProgress progress;
    auto classes = ClassRows(assoc, event);

    // Entries of every class round, by one statement.
    QHash<QPair<QString, int>, int> entriesOf;
    {
        auto q = LocalQuery(QStringLiteral("SELECT ECLASS, ROUND_NUM, COUNT(*) FROM Riders WHERE ASSOCIATION = "
                                           ":Association AND EVENT = :Event GROUP BY ECLASS, ROUND_NUM"),
                            {{QStringLiteral("Association"), assoc}, {QStringLiteral("Event"), event}});
        q->Open();
        // The key is class and round together, since round numbers repeat from class to class.
        for (q->First(); !q->Eof(); q->Next())
            entriesOf.insert(qMakePair(q->Fields().at(0)->AsString(), q->Fields().at(1)->AsInteger()), q->Fields().at(2)->AsInteger());
    }
    int entries = 0;
    // Kept as doubles and turned into Currency only in the summary, so the percentage shares are
    // not rounded round by round.
    double toPay = 0, cut = 0;
    Currency added, payout;
    progress.Start(QStringLiteral("Printing Event Info"), classes->RecordCount() + 1);
    for (classes->First(); !classes->Eof(); classes->Next()) {
        auto rounds = RoundRows(assoc, event, Str(*classes, "ECLASS"));
        progress.Range(rounds->RecordCount() + 1, 1);
        for (rounds->First(); !rounds->Eof(); rounds->Next()) {
            TDataSet &r = *rounds;
            // A round without riders has no row in the grouped count, and value() then gives 0, so
            // it adds nothing to entries or fees.
            const int n = entriesOf.value(qMakePair(Str(*classes, "ECLASS"), Fld(r, "ROUND_NUM")->AsInteger()));
            // With 20 entries, a fee of $50 and PAYPERCENT 70, fees are 1000: 700 goes to toPay
            // and 300 to cut.
            const double fees = n * Fld(r, "FEE")->AsCurrency().ToDouble();
            const double p = Fld(r, "PAYPERCENT")->AsFloat();
            entries += n;
            toPay += fees * p / 100;
            // The producer keeps the share of the fees that is not paid back.
            cut += fees * (100 - p) / 100;
            // Added money and RMONEY are summed as stored; neither depends on the rider count.
            added += Fld(r, "ADDED")->AsCurrency();
            payout += Fld(r, "RMONEY")->AsCurrency();
            progress.Step(1);
        }
        progress.Step();
    }

    // The report starts only after the totals are complete, so no page is open while the first
    // pass runs.
    PrnObj->BeginReport(QStringLiteral("Event Info"), poLandscape);
    Style(12);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    Style(10, true, true);
    PrnObj->PrintHeader(Info);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    Style(10);
    PrnObj->FramePage();

    const QList<std::pair<QString, QString>> summary{
        {QStringLiteral("Begin "), TimeText(BTime) + QStringLiteral(" - ") + LongDate(BDate)},
        {QStringLiteral("End "), TimeText(ETime) + QStringLiteral(" - ") + LongDate(EDate)},
        {QStringLiteral("Event Name "), SysObj->EName},
        {QStringLiteral("Producer "), SysObj->PName},
        {QStringLiteral("Association "), SysObj->Association},
        {QStringLiteral("Entries "), QString::asprintf("%5d", entries)},
        {QStringLiteral("Producer's Cut "), Money(Currency::FromDouble(cut))},
        {QStringLiteral("Fees to Pay "), Money(Currency::FromDouble(toPay))},
        {QStringLiteral("Added Money "), Money(added)},
        {QStringLiteral("Total Payout "), Money(payout)}};
    for (int i = 0; i < summary.size(); ++i) {
        // The first two rows hold a time and a long date, which can run to about 40 characters, so
        // they get 60 units instead of 30.
        PrnObj->PrintLine({{summary[i].first, 15}, {summary[i].second, i < 2 ? 60 : 30}}, false);
        PrnObj->DrawLine();
    }
    // Moves the print position down two lines without drawing, which sets the class list apart
    // from the summary.
    GlobalObj->AmountPrinted += 2 * GlobalObj->LineHeight;

    // Starts a continuation page when fewer than five lines are left, unless the print was
    // aborted. The callback runs only if a page was really begun, and it puts back the type or
    // heads that the next row relies on.
    const auto breakCheck = [](const std::function<void()> &after = {}) {
        if (Full(5) && !PrnObj->Aborted()) {
            InfoPage();
            if (after)
                after();
        }
    };
    for (classes->First(); !classes->Eof() && !PrnObj->Aborted(); classes->Next()) {
        TDataSet &c = *classes;
        EClassColNames();
        // The heads leave size 9 behind; the class row is printed at 10.
        Style(10);
        PrnObj->PrintLine({{QStringLiteral(" "), 2}, {Num(c, "EORDER"), 4}, {Str(c, "ECLASS"), 20},
                           {Str(c, "DESCRIPTION"), 14}, {Str(c, "COMMENTS"), 20}, {Str(c, "CARRYS"), 7},
                           {Str(c, "PAYRULES"), 9}, {Str(c, "ETYPE"), 12}, {Num(c, "RIDERS"), 6},
                           {Num(c, "POINTS"), 5}, {YesNo(c, "USE"), 8}, {Money(Fld(c, "FEE")), 10},
                           {YesNo(c, "WEB"), 5}, {YesNo(c, "EXEMPT"), 4}},
                          false);
        PrnObj->Skip(1);
        // Needs no callback: whatever comes next, round heads or the next class's heads, sets its
        // own type.
        breakCheck();
        auto rounds = RoundRows(assoc, event, Str(c, "ECLASS"));
        // A class without rounds gets no round heads.
        if (!rounds->IsEmpty()) {
            RoundColNames();
            Style(8);
            for (rounds->First(); !rounds->Eof() && !PrnObj->Aborted(); rounds->Next()) {
                TDataSet &r = *rounds;
                // An undated round leaves its column empty, so the date is tested before it is
                // formatted.
                const QDate rdate = Fld(r, "RDATE")->AsDate();
                PrnObj->PrintLine({{QStringLiteral(" "), 7}, {Num(r, "ROUND_NUM"), 4},
                                   {rdate.isValid() ? QLocale::c().toString(rdate, QStringLiteral("MM/dd/yy")) : QString(), 10},
                                   {Str(r, "RNAME"), 20}, {YesNo(r, "NOPAY"), 8}, {Num(r, "ENTRIES"), 7},
                                   {Money(Fld(r, "FEE")), 12}, {Num(r, "PAYPERCENT"), 5}, {Money(Fld(r, "ADDED")), 13},
                                   {Str(r, "ADDRULE"), 10}, {Str(r, "EFORMAT"), 7}, {Str(r, "ETYPE"), 6}},
                                  false);
                // More round rows may follow, so the size 8 type is set again. The round heads are
                // not repeated on the new page.
                breakCheck([] { Style(8); });
            }
        }
        breakCheck();
        PrnObj->Skip(1);
        PrnObj->DrawLine();
        // Lets the interface handle waiting events between classes, just before the loop tests
        // Aborted() again.
        QCoreApplication::processEvents();
    }

    auto items = LocalQuery(QStringLiteral("SELECT * FROM EItems WHERE ASSOCIATION = :Association AND EVENT = :Event "
                                           "ORDER BY REC ASC"),
                            {{QStringLiteral("Association"), assoc}, {QStringLiteral("Event"), event}});
    items->Open();
    // The heads are printed before the loop, so an event without charge items must be kept out
    // here.
    if (!items->IsEmpty() && !PrnObj->Aborted()) {
        PrnObj->Skip(1);
        PrnObj->DrawLine();
        ItemsColNames();
        for (items->First(); !items->Eof() && !PrnObj->Aborted(); items->Next()) {
            TDataSet &i = *items;
            PrnObj->PrintLine({{QStringLiteral(" "), 1}, {Num(i, "ACCOUNT"), 7}, {Str(i, "DESCRIPTION"), 20},
                               {Money(Fld(i, "CREDIT")), 10}},
                              false);
            PrnObj->DrawLine();
            // Unlike the round list, the item list repeats its column heads on a new page.
            breakCheck([this] {
                ItemsColNames();
                Style(8);
            });
        }
    }
    progress.Finish();
    PrnObj->EndReport();
}

// Prints one line for each Schedule row in EORDER order. The title and heads are printed before
// the loop, so an event with an empty schedule still gives a page with both.
void TEventObj::PrnEventSchedule()
{
    auto rows = LocalQuery(QStringLiteral("SELECT EORDER, COMMENTS FROM Schedule WHERE ASSOCIATION = :Association AND "
                                          "EVENT = :Event ORDER BY EORDER ASC"),
                           {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}});
    rows->Open();
    PrnObj->BeginReport(SchedTitle, poPortrait);
    TProgress progress;
    progress.Start(SchedTitle, rows->RecordCount());
    GlobalObj->AmountPrinted = 0;
    Style(10, true);
    PrnObj->PrintHeader(SchedTitle);
    Style(8);
    PrnObj->PrintHeader(QStringLiteral("Association: ") + SysObj->Association);
    PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
    PrnObj->Skip(1);
    PrnObj->FramePage();
    ScheduleColNames();
    // ScheduleColNames leaves bold underlined type, which would otherwise carry into the rows.
    Style(8);
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
        PrnObj->PrintLine({{QStringLiteral(" "), 2}, {Num(*rows, "EORDER"), 4}, {Str(*rows, "COMMENTS"), 70}}, false);
        PrnObj->DrawLine();
        progress.Step();
        // Checked after the row and its rule are drawn, so a row is never split between pages.
        if (Full(5) && !PrnObj->Aborted()) {
            // The title type has to be set before PrintNewPage, because the rows have left size 8
            // in force.
            Style(10, true);
            PrnObj->PrintNewPage(SchedTitle, QDate::currentDate());
            PrnObj->FramePage();
            ScheduleColNames();
            Style(8);
        }
        QCoreApplication::processEvents();
    }
    PrnObj->EndReport();
    progress.Finish();
}

// Nests three loops: events, their classes, and the rounds of each class. An event prints its own
// line and heads, then one row for each round. The query takes events whose BDATE is today or
// later, the latest first.
void TEventObj::PrnEventClasses()
{
    // The coming events of every association of this database.
    auto events = LocalQuery(QStringLiteral("SELECT ASSOCIATION, EVENT, ENAME, EDATE, ETIME FROM Events WHERE BDATE >= "
                                            ":Today ORDER BY BDATE DESC"),
                             {{QStringLiteral("Today"), QDate::currentDate()}});
    events->Open();
    PrnObj->BeginReport(SchedTitle, poPortrait);
    TProgress progress;
    // Without coming events the title and heads are skipped; the report is still opened and
    // closed, and the loop below does nothing.
    if (!events->IsEmpty()) {
        progress.Start(SchedTitle, events->RecordCount() + 1);
        GlobalObj->AmountPrinted = 0;
        Style(12, true);
        PrnObj->PrintHeader(SchedTitle);
        Style(8);
        PrnObj->PrintHeader(QStringLiteral("Association: ") + SysObj->Association);
        PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
        PrnObj->Skip(1);
        PrnObj->FramePage();
        ScheduleColNames();
    }
    for (events->First(); !events->Eof() && !PrnObj->Aborted(); events->Next()) {
        TDataSet &e = *events;
        Style(10, true);
        const QDate date = Fld(e, "EDATE")->AsDate();
        const QTime time = Fld(e, "ETIME")->AsTime();
        PrnObj->PrintLine({{date.isValid() ? QLocale::c().toString(date, QStringLiteral("MM/dd/yy")) : QString(), 10},
                           {time.isValid() ? QLocale::c().toString(time, QStringLiteral("hh:mm AP")) : QString(), 10},
                           {Str(e, "ENAME"), 60}},
                          false);
        PrnObj->DrawLine();
        Style(10);
        PrnObj->Skip(1);
        PrnObj->DrawLine();
        SchedClassColNames();
        Style(8);
        // Taken from the event's row rather than from SysObj, because the listed events can belong
        // to different associations.
        const QString assoc = Str(e, "ASSOCIATION");
        auto classes = ClassRows(assoc, Fld(e, "EVENT")->AsInteger());
        progress.Range(classes->RecordCount() + 1, 1);
        for (classes->First(); !classes->Eof() && !PrnObj->Aborted(); classes->Next()) {
            const QString eclass = Str(*classes, "ECLASS");
            auto rounds = RoundRows(assoc, Fld(e, "EVENT")->AsInteger(), eclass);
            // The class name is printed on the first round's row only, and later rows leave the
            // column blank. A class without rounds prints no name at all.
            bool first = true;
            for (rounds->First(); !rounds->Eof() && !PrnObj->Aborted(); rounds->Next()) {
                TDataSet &r = *rounds;
                // The round's payout is the paid share of the fees plus the added money: 20
                // entries at $50 and 70 percent with $500 added give 700 + 500 = $1,200. Entries
                // come from the round's own ENTRIES column here, not from a count of Riders as in
                // PrintEventInfo.
                const Currency money = Currency::FromDouble(Fld(r, "ENTRIES")->AsInteger() * Fld(r, "FEE")->AsCurrency().ToDouble()
                                                            * Fld(r, "PAYPERCENT")->AsFloat() / 100)
                                       + Fld(r, "ADDED")->AsCurrency();
                PrnObj->PrintLine({{first ? eclass : QString(), 15}, {Num(r, "ROUND_NUM"), 3}, {Str(r, "RNAME"), 11},
                                   {Num(r, "ENTRIES"), 5}, {Money(Fld(r, "FEE")), 6}, {Num(r, "PAYPERCENT"), 4},
                                   {Money(Fld(r, "ADDED")), 7}, {Money(money), 9}, {Str(r, "ADDRULE"), 7},
                                   {Str(r, "EFORMAT"), 5}, {Str(r, "ETYPE"), 6}},
                                  false);
                first = false;
                PrnObj->DrawLine();
                // Breaks with three lines left instead of five. The new page repeats the class
                // heads but not the event's line.
                if (Full(3) && !PrnObj->Aborted()) {
                    Style(10, true);
                    PrnObj->PrintNewPage(SchedTitle, QDate::currentDate());
                    PrnObj->PrintSubHeader(QStringLiteral(" "));
                    PrnObj->PrintSubHeader(QStringLiteral(" "));
                    PrnObj->FramePage();
                    SchedClassColNames();
                    Style(8);
                }
            }
            PrnObj->Skip(1);
            PrnObj->DrawLine();
            progress.Step(1);
        }
        PrnObj->Skip(1);
        PrnObj->DrawLine();
        progress.Step();
        QCoreApplication::processEvents();
    }
    PrnObj->EndReport();
    progress.Finish();
}
