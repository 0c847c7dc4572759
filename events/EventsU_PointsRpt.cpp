// The member points report: one member-results record, its summary, then
// each class division with its fastest time and the members' placings;
// every page ends with a line for the director's signature.

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "EventsU.h"
#include "EventsU_PrintP.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"

using namespace EventPrint;

namespace {

// Used for a record's first page and, through FinishPage, for each page that continues it, so both
// carry the same title.
QString Heading(const QString &assoc) { return assoc + QStringLiteral(" MEMBER POINTS EARNED"); }

// The signature line at the foot of the page; with next, the following
// page's heading and frame.
void FinishPage(const QString &assoc, bool next)
{
    // Moves the shared print position to two line heights above the bottom, however full the page
    // is. Callers must break early enough that their last line ends above this point.
    GlobalObj->AmountPrinted = Printer()->PageHeight() - 2 * GlobalObj->LineHeight;
    Style(10, true);
    PrnObj->PrintLine({{QStringLiteral("Director Signature: "), 20}}, false);
    if (!next)
        return;
    // Only a page that continues the same record is started here; the page between two records
    // comes from PrintMbrResults.
    PrnObj->PrintNewPage(Heading(assoc), QDate::currentDate());
    for (int i = 0; i < 3; ++i)
        PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->FramePage();
}

// "$ " and the amount, a negative one in brackets: $ (12.50).
QString Dollars(const Currency &c)
{
    // Formats the absolute value, so the sign shows only as brackets; the fixed English locale
    // also groups thousands: -1234.5 gives "$ (1,234.50)" on any system.
    const QString v = QLocale(QLocale::English).toString(std::abs(c.ToDouble()), 'f', 2);
    return QStringLiteral("$ ") + (c < Currency() ? u'(' + v + u')' : v);
}

} // namespace

void TEventObj::PrintMbrResults(int PKey) { PrintMbrResults(QList<int>{PKey}); }

// Opens the document once, prints the records one after another and closes it once. An abort stops
// the loop, but EndReport and Finish still run, so the job and the progress display are always
// ended.
void TEventObj::PrintMbrResults(const QList<int> &PKeys)
{
    TProgress progress;
    progress.Start(QStringLiteral("Member Points"), 1);
    // One job: every record on its own pages of one document.
    PrnObj->BeginReport(QStringLiteral("Member Points"), poPortrait);
    for (qsizetype i = 0; i < PKeys.size() && !PrnObj->Aborted(); ++i) {
        // A page is started only between records, so a single record or the last one leaves no
        // blank page behind it.
        if (i > 0) {
            Printer()->NewPage();
            GlobalObj->AmountPrinted = 0;
        }
        PrintMbrRecord(PKeys[i], progress);
    }
    PrnObj->EndReport();
    progress.Finish();
    QCoreApplication::processEvents();
}

// Prints the heading and summary box from the header row, then walks the class divisions and reads
// the placings of each. All output shares GlobalObj->AmountPrinted as the vertical position, so
// the order of the steps is the layout.
void TEventObj::PrintMbrRecord(int PKey, TProgress &progress)
{
    auto head = LocalQuery(QStringLiteral("SELECT * FROM MbrResults WHERE REC = :PKey"), {{QStringLiteral("PKey"), PKey}});
    head->Open();
    // When the header row does not exist, the summary is still printed with its labels and empty
    // values, rather than reading fields of an empty result.
    const bool found = !head->IsEmpty();
    const auto text = [&](const char *name) {
        return found ? head->FieldByName(QString::fromLatin1(name))->AsString() : QString();
    };
    const QString assoc = text("ASSOC");
    // Page numbers start again with each record, even inside one document.
    GlobalObj->PageNum = 1;
    Style(14, true);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->PrintHeader(Heading(assoc));

    TCanvas &c = Printer()->Canvas();
    c.Pen.Width = 5;
    c.Pen.Style = psSolid;
    // The canvas is shared, so the brush style is kept and put back after each frame. The clear
    // brush draws the outline without filling the area.
    const TBrushStyle brush = c.Brush.Style;
    c.Brush.Style = bsClear;
    if (!PrnObj->Aborted())
        c.Rectangle(0, GlobalObj->AmountPrinted, Printer()->PageWidth(), Printer()->PageHeight());
    c.Brush.Style = brush;
    // Kept because the divider between labels and values can be drawn only once the height of the
    // summary is known.
    const int boxTop = GlobalObj->AmountPrinted;
    Style(10, true);
    QString date;
    // The C locale keeps the date the same on every system; a null date prints as an empty value.
    if (found && !head->FieldByName(QStringLiteral("EDATE"))->IsNull())
        date = QLocale::c().toString(head->FieldByName(QStringLiteral("EDATE"))->AsDate(), QStringLiteral("MM/dd/yy"));
    const QString event = found ? text("EVENT") + QStringLiteral(" - ") + text("ENAME") : QString();
    const int members = found ? head->FieldByName(QStringLiteral("MBRENTRIES"))->AsInteger() : 0;
    // With 40 entries and 15 members the summary shows 25 non members; 10 entries and 12 members
    // show 0, not -2.
    const int entries = found ? head->FieldByName(QStringLiteral("ENTRIES"))->AsInteger() : 0;
    const QList<std::pair<QString, QString>> summary{
        {QStringLiteral("STATE"), text("STATE")},
        {QStringLiteral("District"), text("DISTRICT")},
        {QStringLiteral("Event Name"), event},
        {QStringLiteral("Event Date"), date},
        {QStringLiteral("Members"), found ? QString::number(members) : QString()},
        // Entries of the counted rounds that were not a member's.
        {QStringLiteral("Non Members"), found ? QString::number(std::max(0, entries - members)) : QString()},
        {QStringLiteral("Total Money Paid Out"), found ? Money(head->FieldByName(QStringLiteral("EMONEY"))) : QString()},
        {QStringLiteral("Added Money"), found ? Money(head->FieldByName(QStringLiteral("ADDED"))) : QString()},
        {QStringLiteral("Format Used"), text("EFORMAT")}};
    for (int i = 0; i < summary.size(); ++i) {
        PrnObj->PrintLine({{summary[i].first, 20}, {summary[i].second, 30}}, false);
        // No rule after the last line, since the top edge of the box drawn below closes the
        // summary.
        if (i + 1 < summary.size())
            PrnObj->DrawLine();
    }
    if (!PrnObj->Aborted()) {
        c.Pen.Width = 5;
        // The divider's position is a fixed canvas coordinate, independent of the 20 given to
        // PrintLine for the labels; changing one means checking the other.
        c.MoveTo(1000, boxTop);
        c.LineTo(1000, GlobalObj->AmountPrinted - 5);
        c.Brush.Style = bsClear;
        c.Rectangle(0, GlobalObj->AmountPrinted, Printer()->PageWidth(),
                    GlobalObj->AmountPrinted + 2 * GlobalObj->LineHeight);
        c.Brush.Style = brush;
    }
    // Steps over the empty two-line box just drawn, so the first division starts below it.
    GlobalObj->AmountPrinted += 2 * GlobalObj->LineHeight;

    auto times = LocalQuery(QStringLiteral("SELECT * FROM MbrResultsTime WHERE PKEY = :PKey ORDER BY EORDER ASC, "
                                           "ECLASS ASC, DIV ASC"),
                            {{QStringLiteral("PKey"), PKey}});
    times->Open();
    // The extra 1 keeps the range above zero when there are no divisions.
    progress.Range(times->RecordCount() + 1);
    QCoreApplication::processEvents();
    // Created once and run again for each division with new parameter values.
    auto rows = LocalQuery(QStringLiteral("SELECT * FROM MbrResultsDet WHERE PKEY = :PKey AND EORDER = :EOrder AND "
                                          "ECLASS = :EClass AND DIV = :Div ORDER BY ROUND_NUM ASC, DIV ASC, PLACE ASC"));
    const auto pageLeft = [] { return Printer()->PageHeight() - GlobalObj->AmountPrinted; };
    for (times->First(); !times->Eof() && !PrnObj->Aborted(); times->Next()) {
        TDataSet &t = *times;
        // Leaves room for the division's title, its column titles and a first placing above the
        // signature, so a title is not stranded at the foot of a page.
        if (pageLeft() < 6 * GlobalObj->LineHeight)
            FinishPage(assoc, true);
        Style(12, true);
        PrnObj->PrintLine({{t.FieldByName(QStringLiteral("ECLASS"))->AsString() + QStringLiteral("  ")
                                + t.FieldByName(QStringLiteral("DIV"))->AsString(),
                            20},
                           {QStringLiteral("Fastest Time: ") + t.FieldByName(QStringLiteral("FASTEST"))->AsString(), 59}},
                          true);
        PrnObj->DrawLine();
        Style(10, true, true);
        PrnObj->PrintLine({{QStringLiteral(" "), 1},
                           {QStringLiteral("Rnd"), 4},
                           {QStringLiteral("Div"), 4},
                           {QStringLiteral("Place"), 5},
                           {QStringLiteral("Name"), 15},
                           {QStringLiteral("Horse"), 15},
                           {QStringLiteral("Time"), 8},
                           {QStringLiteral("Money"), 8},
                           {QStringLiteral("Member #"), 10},
                           {QStringLiteral("Points"), 6}},
                          false);
        PrnObj->DrawLine();
        rows->Close();
        // The parameters bear the same names as the columns of the division row, so one loop can
        // copy the whole key.
        for (const char *k : {"PKEY", "EORDER", "ECLASS", "DIV"})
            rows->ParamByName(QString::fromLatin1(k)) = t.FieldByName(QString::fromLatin1(k))->Value();
        rows->Open();
        progress.Range(rows->RecordCount() + 1, 1);
        QCoreApplication::processEvents();
        for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
            TDataSet &r = *rows;
            // Set for every row, because a page break in the previous pass leaves the signature's
            // bold style or the heading's behind.
            Style(8);
            const auto s = [&r](const char *n) { return r.FieldByName(QString::fromLatin1(n))->AsString(); };
            // A null time prints blank instead of 0; the 'g' format drops trailing zeros, so
            // 15.230 prints as 15.23.
            TField *time = r.FieldByName(QStringLiteral("RTIME"));
            PrnObj->PrintLine({{QStringLiteral(" "), 1},
                               {s("ROUND_NUM"), 4},
                               {s("DIV"), 5},
                               {s("PLACE"), 4},
                               {s("RNAME"), 15},
                               {s("HORSE"), 15},
                               {time->IsNull() ? QString() : QString::number(time->AsFloat(), 'g', 15), 8},
                               {Dollars(r.FieldByName(QStringLiteral("RMONEY"))->AsCurrency()), 10},
                               {s("MEMBER"), 10},
                               {s("POINTS"), 4}},
                              false);
            PrnObj->DrawLine();
            // Checked after each row, so the next one always has space above the signature. The
            // new page gets the report heading but not the division's column titles.
            if (pageLeft() < 4 * GlobalObj->LineHeight)
                FinishPage(assoc, true);
            // Advances the bar for the placings of this division; the Step() after the loop counts
            // the divisions.
            progress.Step(1);
            QCoreApplication::processEvents();
        }
        PrnObj->Skip(1);
        PrnObj->DrawLine();
        progress.Step();
        QCoreApplication::processEvents();
    }
    // Signs the record's last page without starting another.
    FinishPage(assoc, false);
    GlobalObj->AmountPrinted = 0;
}
