// The games lists of the current games class and round, from the local
// games or from the service's online games, and the players list as the
// players page shows it. A list longer than a page goes on to the next
// with the title block and the column headings again.

#include "GamesU.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>
#include <functional>

#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"

namespace {

QString S(const char *text) { return QString::fromLatin1(text); }

// Sets size, bold and underline together and clears italic, so nothing is carried over from the
// last call: Font(10) after the bold title is plain again, and after the underlined headings it
// drops the underline.
void Font(int size, bool bold = false, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
}

QString Mark(TDataSet &q, const char *field) { return q.FieldByName(S(field))->AsBoolean() ? S("X") : S(" "); }

// A game without a date or a time prints nothing there.
QString DateText(TDataSet &q)
{
    const QDate d = q.FieldByName(S("GDATE"))->AsDate();
    return d.isValid() ? d.toString(S("MM/dd")) : QString();
}

QString TimeText(TDataSet &q)
{
    // A null time becomes an invalid QTime first, so both end as empty text. With a value, 14:05
    // prints as "02:05 PM", eight characters in GameLine's column of nine.
    TField *f = q.FieldByName(S("GTIME"));
    const QTime t = f->IsNull() ? QTime() : f->AsTime();
    return t.isValid() ? t.toString(S("hh:mm AP")) : QString();
}

// One row of the games report, read from the query's current record. The widths differ singly from
// those in PrintGamesHeader but meet at the same edges: the blank, POOL and GAME take 1 + 5 + 5 =
// 11 against 5 + 6 there, and both reach 45 after VSCORE, 81 after HSCORE and 133 at the end. A
// width changed here has to be checked against the headings.
TPrnItems GameLine(TDataSet &q)
{
    const auto text = [&q](const char *field) { return q.FieldByName(S(field))->AsString(); };
    return {{S(" "), 1},          {Mark(q, "POOL"), 5}, {text("GAME"), 5},    {text("VISITOR"), 28},
            {text("VSCORE"), 6},  {text("HOME"), 28},   {text("HSCORE"), 8},  {text("PARK"), 15},
            {text("LOC"), 10},    {text("STATUS"), 7},  {DateText(q), 6},     {TimeText(q), 9},
            {Mark(q, "ARCHIVED"), 5}};
}

// The title block of each page: the producer, what the list covers and
// today's date.
void TitleBlock(const QString &covers)
{
    Font(14, true);
    PrnObj->AdjustCenter(SysObj->PName);
    Font(10);
    PrnObj->AdjustCenter(covers);
    PrnObj->AdjustCenter(QDate::currentDate().toString(S("MM/dd/yy")));
    PrnObj->Skip(1);
}

// One list down as many pages as it needs: each page starts with the title
// block and the headings (games lists also with the round's name).
template <typename Line>
void PrintList(TDataSet &rows, const QString &covers, bool roundLine, const QString &progressText,
               const std::function<void()> &header, Line line, bool loopBeforeRow)
{
    // Shared by the first page and the later ones, so that they can't drift apart. It ends with
    // Font(10) because header() leaves its small underlined font set.
    const auto top = [&] {
        TitleBlock(covers);
        if (roundLine)
            PrnObj->PrintLine({{SysObj->GDesc, 30}}, false);
        PrnObj->DrawLine();
        header();
        Font(10);
    };
    top();
    TProgress p;
    // One more than the rows, so the total is 1 and not 0 for an empty list.
    p.Start(progressText, rows.RecordCount() + 1);
    QCoreApplication::processEvents();
    // Starts at the first record wherever the cursor stood and leaves it moved, which matters when
    // the query is shared with a page. The abort test comes before each row, so a cancelled report
    // stops between rows.
    for (rows.First(); !rows.Eof() && !PrnObj->Aborted(); rows.Next()) {
        if (loopBeforeRow)
            QCoreApplication::processEvents();
        if (PrnObj->PageFull(2)) {
            GlobalObj->AmountPrinted = 0;
            Printer()->NewPage();
            GlobalObj->PageNum += 1;
            top();
        }
        PrnObj->PrintLine(line(rows), false);
        p.Step();
        QCoreApplication::processEvents();
    }
    p.Fill();
    PrnObj->Skip(1);
    p.Shown(false);
}

// Prints a query that is already open, local or online, as long as it has the columns GameLine
// reads. The class is passed as the covered text, and the round gets its own line through
// roundLine.
void PrintGamesOf(TDataSet &games)
{
    PrnObj->BeginReport(SysObj->GClass + S(" - ") + SysObj->GDesc, poLandscape);
    Font(14, true);
    // The list is skipped when the printer is not printing after BeginReport, while EndReport
    // still closes the report.
    if (Printer()->Printing())
        PrintList(games, SysObj->GClass, true, S("Printing Games"), [] { GamesObj->PrintGamesHeader(); }, GameLine, true);
    PrnObj->EndReport();
}

} // namespace

// Called back by PrintList at the top of each page. The widths belong with GameLine's, and the
// heading FIELD stands over the LOC column.
void TGamesObj::PrintGamesHeader()
{
    Font(8, false, true);
    PrnObj->PrintLine({{S("POOL"), 5},
                       {S("GAME"), 6},
                       {S("VISITOR"), 27},
                       {S("VSCORE"), 7},
                       {S("HOME"), 26},
                       {S("HSCORE"), 10},
                       {S("PARK"), 15},
                       {S("FIELD"), 10},
                       {S("STATUS"), 7},
                       {S("DATE"), 6},
                       {S("TIME"), 9},
                       {S("ARCHIVED"), 5}},
                      false);
    PrnObj->DrawLine();
}

void TGamesObj::PrintGames()
{
    auto games = LocalQuery(S("SELECT * FROM Games WHERE Association = :Association and Event = :Event AND EClass = "
                              ":EClass AND RClass = :RClass AND Pool = :Pool ORDER BY Game ASC"),
                            {{S("Association"), SysObj->Association},
                             {S("Event"), SysObj->Event},
                             {S("EClass"), SysObj->GClass},
                             {S("RClass"), SysObj->GDesc},
                             {S("Pool"), SysObj->PoolPlay}});
    games->Open();
    PrintGamesOf(*games);
}

void TGamesObj::PrintWebGames()
{
    // Without a connection nothing is printed and no message is shown.
    if (!ServerMod->CLConnected)
        return;
    auto games = TServerObj::Query(S("SELECT * FROM wGames WHERE ProducerID = :ProducerID AND Association = :Association "
                                     "AND Event = :Event AND EClass = :EClass AND RClass = :RClass AND Pool = :Pool "
                                     "ORDER BY Game ASC"));
    games->ParamByName(S("ProducerID")) = ServerObj->ProducerID;
    games->ParamByName(S("Association")) = SysObj->Association;
    games->ParamByName(S("Event")) = SysObj->Event;
    games->ParamByName(S("EClass")) = SysObj->GClass;
    games->ParamByName(S("RClass")) = SysObj->GDesc;
    games->ParamByName(S("Pool")) = SysObj->PoolPlay;
    games->Open();
    PrintGamesOf(*games);
}

namespace {

struct TPlayerColumn {
    const char *Field;
    int Width;
};
// The order here is the printing order. A column may be listed without being in the query or on
// show: VisiblePlayerFields passes over it.
const TPlayerColumn PlayerColumns[] = {{"DIV", 4},    {"PLACE", 4},  {"RNAME", 25},  {"NICKNAME", 15}, {"HORSE", 15},
                                       {"HCOLOR", 10}, {"ACH", 5},   {"RCHECK", 5},  {"CASH", 5},      {"RMONEY", 10},
                                       {"POINTS", 7},  {"SEED", 7},  {"WINS", 7},    {"LOSSES", 8},    {"GTIES", 7},
                                       {"RF", 5},      {"RA", 5}};

// The players list's visible fields, in the report's order.
std::vector<std::pair<TField *, int>> VisiblePlayerFields(TDataSet &q)
{
    // The fields are pointers into the query and give the current record's value when read, so the
    // list can be built once and used for all the rows.
    std::vector<std::pair<TField *, int>> out;
    for (const TPlayerColumn &c : PlayerColumns)
        if (TField *f = q.FindField(S(c.Field)); f && f->Visible)
            out.push_back({f, c.Width});
    return out;
}

} // namespace

// Takes the same field list as the rows, so a hidden column loses its heading and its values
// together.
void TGamesObj::PrintPlayersHeader()
{
    Font(8, false, true);
    TPrnItems items;
    for (const auto &[f, width] : VisiblePlayerFields(*QryMod->PlayersQry))
        items.push_back({f->Title(), width});
    PrnObj->PrintLine(items, false);
    PrnObj->DrawLine();
}

void TGamesObj::PrintPlayers()
{
    TQuery &players = *QryMod->PlayersQry;
    PrnObj->BeginReport(SysObj->GClass + S(" - ") + SysObj->GDesc, poPortrait);
    Font(14, true);
    // The query is the players page's own and is not opened here; when it is closed, the report
    // begins and ends without a list.
    if (Printer()->Printing() && players.Active()) {
        const auto fields = VisiblePlayerFields(players);
        // Class and round stand together in the covered text here, so PrintList is told to print
        // no separate round line.
        PrintList(players, SysObj->GClass + S(" - ") + SysObj->GDesc, false, S("Printing Players"),
                  [] { GamesObj->PrintPlayersHeader(); },
                  [&fields](TDataSet &) {
                      TPrnItems items{{S(" "), 1}};
                      for (const auto &[f, width] : fields)
                          items.push_back({f->AsString(), width});
                      return items;
                  },
                  false);
    }
    PrnObj->EndReport();
}
