// The games of an event written to a workbook and read back, and teams
// read from a workbook or a text file. Which field sits in which column is
// the field list of ImportDataFrm, the first name in the first column. The
// imports only add: a game or team already there is left as it is, so a
// file read twice adds nothing the second time.

#include "GamesU.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTime>

#include "core/ImportCalcU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "core/WorkbookExportU.h"
#include "events/ImportDataFrmU.h"
#include "platform/DialogsU.h"
#include "platform/WorkbookU.h"

using namespace GamesIO;

namespace {

// The text is taken as Latin-1, so only literals within that character set come out as written.
QString S(const char *text) { return QString::fromLatin1(text); }

// Without the form the list is empty. ReadRow then yields no values, so the imports meet an empty
// name at once and add nothing, and the export fills no cells.
QStringList FieldList() { return ImportDataFrm ? ImportDataFrm->Fields() : QStringList(); }

// One row of a file: the value of each name of the list (the last column
// of a name listed twice), empty for names the list lacks.
using TRowValues = QHash<QString, QString>;

// List positions count from 0 and sheet columns from 1, so the third name is read from column 3 as
// c = 2 plus 1. Trimming makes a cell of blanks count as empty, which the callers rely on to find
// the end of the data.
TRowValues ReadRow(const TWorkbook &wb, int row, const QStringList &names)
{
    TRowValues v;
    for (int c = 0; c < names.size(); ++c)
        v.insert(names.at(c), wb.Text(1, row, c + 1).trimmed());
    return v;
}

// A number that is absent becomes an invalid QVariant and is bound as no value, which keeps a game
// without a score apart from one with a score of 0.
QVariant Opt(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }

// A text compared with a stored one that may be no value: an empty text,
// never no value, against COALESCE(column, '').
QString Given(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// Finds a team by name in its scope, else adds it; true when added.
class TTeamAdder {
public:
    // Both statements are made once and reused for each row of a file. The flag decides whether
    // the search text holds the EClass and RClass parameters at all, so Exists has to bind them
    // under the same condition.
    explicit TTeamAdder(bool inRound)
        : InRound(inRound),
          Find(LocalQuery(S("SELECT Rec FROM Teams WHERE Association = :Association AND Event = :Event")
                          + (inRound ? S(" AND COALESCE(EClass, '') = :EClass AND COALESCE(RClass, '') = :RClass")
                                     : QString())
                          + S(" AND Header = :Header"))),
          Ins(LocalQuery(S("INSERT INTO Teams (Rec, Association, Event, EClass, RClass, TeamID, Header) VALUES (:Rec, "
                           ":Association, :Event, :EClass, :RClass, :TeamID, :Header)")))
    {
        Ins->CountRows = false;
    }

    // With InRound set, a team counts as there only within the same class and round, so one name
    // in two classes gives two teams. Without it both class arguments are ignored and the name is
    // looked for in the whole event.
    bool Exists(const QString &eclass, const QString &rclass, const QString &name)
    {
        Find->Close();
        Find->ParamByName(S("Association")) = SysObj->Association;
        Find->ParamByName(S("Event")) = SysObj->Event;
        if (InRound) {
            // In SQL a comparison with no value is never true, so binding a null class here would
            // miss the stored team and add it again for each game it plays.
            Find->ParamByName(S("EClass")) = Given(eclass);
            Find->ParamByName(S("RClass")) = Given(rclass);
        }
        Find->ParamByName(S("Header")) = name;
        Find->Open();
        return !Find->IsEmpty();
    }

    // Nothing here looks for a duplicate, so callers ask Exists first. They also convert the team
    // number in the argument list, so a cell that is refused throws before this body runs and
    // nothing of the team is written.
    void Add(const QString &eclass, const QString &rclass, const QVariant &team, const QString &name)
    {
        Ins->ParamByName(S("Rec")) = NextMod->NextTeamRec();
        Ins->ParamByName(S("Association")) = SysObj->Association;
        Ins->ParamByName(S("Event")) = SysObj->Event;
        Ins->ParamByName(S("EClass")) = eclass;
        Ins->ParamByName(S("RClass")) = rclass;
        Ins->ParamByName(S("TeamID")) = team;
        Ins->ParamByName(S("Header")) = name;
        Ins->ExecSQL();
        // Counted after the statement has run, so an insert that throws does not raise the total.
        ++Added;
    }

    // Teams inserted by this object, not those found already there; the importers read it for
    // their closing message.
    int Added = 0;

private:
    // Has to agree with the search text built in the constructor, as it selects which parameters
    // Exists fills.
    bool InRound;
    std::unique_ptr<TQuery> Find, Ins;
};

// A team's number in a teams file: none when empty.
QVariant TeamNumber(const QString &text, int row, const QString &field)
{
    // A cell of blanks counts as empty too. Any other text goes to TeamOf, with the row and field
    // handed on for the error it may raise.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(TeamOf(text, row, field));
}

QString Stopped(const QString &what, const QString &cause)
{
    QString c = cause;
    // An empty text has no first character to change, and at(0) must not be asked for it.
    if (!c.isEmpty())
        c[0] = c.at(0).toLower();
    return QStringLiteral("The %1 import stopped at %2 The %1 before it were imported.").arg(what, c);
}

} // namespace

// The field list decides the columns and the query the rows. A workbook error at any stage, from
// creating the file to saving it, leaves the try block for the one message, and the progress
// display is finished either way.
void TGamesObj::ExportGamesXls(const QString &fName)
{
    const QStringList names = FieldList();
    TProgress p(TProgress::Gauge);
    try {
        TWorkbookWriter wb(fName);
        QStringList taken;
        const int sheet = wb.AddSheet(WorkbookExport::SheetName(SysObj->EName + S(" Games"), taken));
        // The headings take row 1, so the games start at row 2, which is also where the imports
        // begin to read.
        for (int c = 0; c < names.size(); ++c)
            wb.SetText(sheet, 1, c + 1, names.at(c));
        // The event alone limits the query: games of every class and round go into the file, not
        // just those of the current one.
        auto games = LocalQuery(S("SELECT * FROM Games WHERE Association = :Association and Event = :Event ORDER BY "
                                  "Pool ASC, EClass ASC, RClass ASC, Game ASC"),
                                {{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}});
        games->Open();
        p.Start(S("Exporting Games"), games->RecordCount() + 1);
        using K = WorkbookExport::TKind;
        // Links a name of the field list to its database column and the kind of cell to write. The
        // two names can differ: VTeam comes from VTEAMID, while the heading stays VTeam.
        const QHash<QString, std::pair<const char *, K>> columns{
            {S("EClass"), {"ECLASS", K::Text}},    {S("RClass"), {"RCLASS", K::Text}},
            {S("Pool"), {"POOL", K::Flag}},        {S("Game"), {"GAME", K::Number}},
            {S("VTeam"), {"VTEAMID", K::Number}},  {S("Visitor"), {"VISITOR", K::Text}},
            {S("VScore"), {"VSCORE", K::Number}},  {S("HTeam"), {"HTEAMID", K::Number}},
            {S("Home"), {"HOME", K::Text}},        {S("HScore"), {"HSCORE", K::Number}},
            {S("Park"), {"PARK", K::Text}},        {S("Loc"), {"LOC", K::Text}},
            {S("GDate"), {"GDATE", K::Date}},      {S("GTime"), {"GTIME", K::Text}},
            {S("Price"), {"PRICE", K::Number}},    {S("Status"), {"STATUS", K::Text}},
            {S("Archived"), {"ARCHIVED", K::Flag}}};
        int row = 2;
        for (; !games->Eof(); games->Next(), ++row) {
            for (int c = 0; c < names.size(); ++c) {
                const auto it = columns.find(names.at(c));
                // A name that is no game column leaves its cells blank under its heading. The
                // column is not closed up, so the later fields keep the positions at which ReadRow
                // expects them.
                if (it == columns.end())
                    continue;
                TField *f = games->FieldByName(S(it->first));
                QVariant v = f->Value();
                // The time goes into a text cell in the short form of the user's locale, and a
                // time with no value becomes an empty text. The price is turned from a currency
                // value into a plain number for its numeric cell.
                if (names.at(c) == u"GTime")
                    v = f->IsNull() ? QString() : QLocale().toString(f->AsTime(), QLocale::ShortFormat);
                else if (names.at(c) == u"Price" && !f->IsNull())
                    v = f->AsCurrency().ToDouble();
                WorkbookExport::Put(wb, sheet, row, c + 1, v, it->second);
            }
            p.Step();
        }
        WorkbookExport::Save(wb, S("ExportGamesXls"));
    } catch (const EWorkbookError &e) {
        Dialogs::Say(S("Excel must be installed to create a .xlsx file.\n") + e.Message);
    }
    p.Finish();
    QCoreApplication::processEvents();
}

// Each row first settles its two teams and then its game, all in one unit of work that is
// committed at the end. No question is asked here; ImportGames does that beforehand.
void TGamesObj::ImportGamesXls(const QString &fName)
{
    const QStringList names = FieldList();
    TWorkbook wb;
    try {
        wb.Open(fName, ImportBound);
    } catch (const EWorkbookError &e) {
        Dialogs::Say(S("Excel must be installed to create an xls file.\n") + e.Message);
        return;
    }
    // This count only sizes the progress gauge. With rows 2 to 4 filled in the first column, last
    // ends at 5 and the gauge is started with 6. The reading loop has its own end test on the team
    // names, so the two can differ.
    int last = 2;
    while (last <= wb.RowCount(1) && !wb.Text(1, last, 1).trimmed().isEmpty())
        ++last;
    TProgress p(TProgress::Gauge);
    p.Start(S("Importing Games"), last + 1);
    int added = 0, teams = 0;
    QString stopped;
    {
        TLocalWork work;
        // Teams named by a game belong to that game's class and round, so they are searched for
        // within both.
        TTeamAdder team(true);
        // A game is known by its pool flag, class, round and two team names. Number, date and
        // score are not compared, so a second row with the same visitor and home in the same round
        // counts as already there; with the sides swapped it is another game.
        auto find = LocalQuery(S("SELECT Rec FROM Games WHERE Association = :Association AND Event = :Event AND Pool = "
                                 ":Pool AND COALESCE(EClass, '') = :EClass AND COALESCE(RClass, '') = :RClass AND COALESCE(Visitor, '') "
                                 "= :Visitor AND COALESCE(Home, '') = :Home"));
        auto ins = LocalQuery(S("INSERT INTO Games (Rec, UserName, Association, Event, Pool, EClass, RClass, Game, "
                                "VTeamID, Visitor, VScore, HTeamID, Home, HScore, Park, Loc, GDate, GTime, Price, Status, "
                                "Archived) VALUES (:Rec, :UserName, :Association, :Event, :Pool, :EClass, :RClass, :Game, "
                                ":VTeamID, :Visitor, :VScore, :HTeamID, :Home, :HScore, :Park, :Loc, :GDate, :GTime, "
                                ":Price, :Status, :Archived)"));
        ins->CountRows = false;
        // Taken once before the loop, so all rows are handed the same date and time even when a
        // long import passes midnight.
        const QDate today = QDate::currentDate();
        const QTime now = QTime::currentTime();
        // The first row with neither visitor nor home ends the import, and rows below such a gap
        // are not read. A row with just one of the two names is still taken.
        for (int row = 2;; ++row) {
            const TRowValues v = ReadRow(wb, row, names);
            const QString visitor = v.value(S("Visitor")), home = v.value(S("Home"));
            if (visitor.isEmpty() && home.isEmpty())
                break;
            const QString eclass = v.value(S("EClass")), rclass = v.value(S("RClass"));
            try {
                // The teams come before the game test, so a row whose game is already stored can
                // still add its teams. The number cell is converted here only when the team is
                // new.
                if (!visitor.isEmpty() && !team.Exists(eclass, rclass, visitor))
                    team.Add(eclass, rclass, TeamOf(v.value(S("VTeam")), row, S("VTeam")), visitor);
                if (!home.isEmpty() && !team.Exists(eclass, rclass, home))
                    team.Add(eclass, rclass, TeamOf(v.value(S("HTeam")), row, S("HTeam")), home);
                const bool pool = PoolOf(v.value(S("Pool")));
                // The result of the previous row is closed before the parameters are filled again
                // for this one.
                find->Close();
                find->ParamByName(S("Association")) = SysObj->Association;
                find->ParamByName(S("Event")) = SysObj->Event;
                find->ParamByName(S("Pool")) = pool;
                // An empty cell is stored as no value; it matches one, so a
                // second import adds nothing.
                find->ParamByName(S("EClass")) = Given(eclass);
                find->ParamByName(S("RClass")) = Given(rclass);
                find->ParamByName(S("Visitor")) = Given(visitor);
                find->ParamByName(S("Home")) = Given(home);
                find->Open();
                // A game that is found is not updated: if the file has 3 to 1 and the stored row
                // has no score, the stored row stays without one.
                if (find->IsEmpty()) {
                    ins->ParamByName(S("Rec")) = NextMod->NextGameRec();
                    ins->ParamByName(S("UserName")) = SysObj->UserName;
                    ins->ParamByName(S("Association")) = SysObj->Association;
                    ins->ParamByName(S("Event")) = SysObj->Event;
                    ins->ParamByName(S("Pool")) = pool;
                    ins->ParamByName(S("EClass")) = eclass;
                    ins->ParamByName(S("RClass")) = rclass;
                    // Game number and scores pass through Opt, so an absent one is stored as no
                    // value instead of 0.
                    ins->ParamByName(S("Game")) = Opt(ScoreOf(v.value(S("Game")), row, S("Game")));
                    ins->ParamByName(S("VTeamID")) = TeamOf(v.value(S("VTeam")), row, S("VTeam"));
                    ins->ParamByName(S("Visitor")) = visitor;
                    ins->ParamByName(S("VScore")) = Opt(ScoreOf(v.value(S("VScore")), row, S("VScore")));
                    ins->ParamByName(S("HTeamID")) = TeamOf(v.value(S("HTeam")), row, S("HTeam"));
                    ins->ParamByName(S("Home")) = home;
                    ins->ParamByName(S("HScore")) = Opt(ScoreOf(v.value(S("HScore")), row, S("HScore")));
                    ins->ParamByName(S("Park")) = v.value(S("Park"));
                    ins->ParamByName(S("Loc")) = v.value(S("Loc"));
                    ins->ParamByName(S("GDate")) = DateOf(v.value(S("GDate")), today, row);
                    ins->ParamByName(S("GTime")) = TimeOf(v.value(S("GTime")), now, row);
                    ins->ParamByName(S("Price")) = PriceOf(v.value(S("Price")), row).ToDouble();
                    ins->ParamByName(S("Status")) = v.value(S("Status"));
                    ins->ParamByName(S("Archived")) = ArchivedOf(v.value(S("Archived")));
                    ins->ExecSQL();
                    ++added;
                }
            } catch (const TCellError &e) {
                // A refused cell ends the import instead of skipping its row. The break leads to
                // the Commit below, so the rows already read are kept.
                stopped = Stopped(S("games"), e.Message());
                break;
            } catch (const EDatabaseError &e) {
                // The database's own text does not know the row of the file, so the row number is
                // put in front of it here.
                stopped = Stopped(S("games"), QStringLiteral("row %1: %2").arg(row).arg(QString::fromUtf8(e.what())));
                break;
            }
            p.Step();
        }
        // The count is copied out because the adder ends with this block, while the message is
        // shown after it.
        teams = team.Added;
        work.Commit();
    }
    p.Finish();
    QCoreApplication::processEvents();
    if (!stopped.isEmpty())
        Dialogs::Say(stopped);
    else
        Dialogs::Say(QStringLiteral("%1 games and %2 teams were imported from %3.").arg(added).arg(teams).arg(fName));
}

void TGamesObj::ImportGames(const QString &fName)
{
    if (Dialogs::Ask(S("Would you like to import ") + fName + S(" file now?")))
        ImportGamesXls(fName);
}

// The name, not the content, selects the reader. The match is case-sensitive, so "teams.XLSX" ends
// at the message, and the question is asked before the kind of file is looked at.
void TGamesObj::ImportTeams(const QString &fName)
{
    if (!Dialogs::Ask(S("Would you like to import ") + fName + S(" file now?")))
        return;
    if (fName.contains(S(".xlsx")))
        ImportTeamsXls(fName);
    else if (fName.contains(S(".txt")))
        ImportTeamsTxt(fName);
    else
        Dialogs::Say(S("Unable to import file. Refer to the online help file for importing Teams!"));
}

// One row gives one team, and the first row without a TName ends the reading. A name found
// anywhere in the event is passed over, whatever class the row gives.
void TGamesObj::ImportTeamsXls(const QString &fName)
{
    const QStringList names = FieldList();
    TWorkbook wb;
    try {
        wb.Open(fName, ImportBound);
    } catch (const EWorkbookError &e) {
        Dialogs::Say(S("Excel must be installed to open an xlsx file.\n") + e.Message);
        return;
    }
    // Counting starts at the heading row here, and again serves the gauge alone: a heading and
    // three teams bring last to 5.
    int last = 1;
    while (last <= wb.RowCount(1) && !wb.Text(1, last, 1).trimmed().isEmpty())
        ++last;
    TProgress p(TProgress::Gauge);
    p.Start(S("Importing Teams"), last + 1);
    QString stopped;
    int added = 0;
    {
        TLocalWork work;
        TTeamAdder team(false);
        for (int row = 2;; ++row) {
            const TRowValues v = ReadRow(wb, row, names);
            const QString name = v.value(S("TName"));
            if (name.isEmpty())
                break;
            try {
                // The adder was made without the round scope, so the two empty class arguments are
                // not used.
                if (!team.Exists(QString(), QString(), name)) {
                    const QString eclass = v.value(S("EClass")), rclass = v.value(S("RClass"));
                    // Class and round fall back separately to the current ones: a row with class
                    // "U12" and no round is stored under U12 with the current round's name.
                    team.Add(eclass.isEmpty() ? SysObj->GClass : eclass, rclass.isEmpty() ? SysObj->GDesc : rclass,
                             TeamNumber(v.value(S("TeamID")), row, S("TeamID")), name);
                }
            } catch (const TCellError &e) {
                stopped = Stopped(S("teams"), e.Message());
                break;
            }
            p.Step();
        }
        added = team.Added;
        work.Commit();
    }
    p.Finish();
    QCoreApplication::processEvents();
    Dialogs::Say(stopped.isEmpty() ? QStringLiteral("%1 teams were imported from %2.").arg(added).arg(fName) : stopped);
}

// Unlike the workbook import, a line without a name is passed over instead of ending the import,
// and an empty class or round is not replaced by the current one.
void TGamesObj::ImportTeamsTxt(const QString &fName)
{
    QFile file(fName);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs::Say(S("Unable to open ") + fName + u'.');
        return;
    }
    // The whole file is read and split before the unit of work begins, so the file is closed while
    // the teams are written.
    const std::vector<TTextLine> lines = TeamsTextLines(ImportCalc::DecodeText(file.readAll()));
    file.close();
    const QStringList names = FieldList();
    TProgress p(TProgress::Gauge);
    p.Start(S("Importing Teams"), int(lines.size()) + 2);
    QString stopped;
    int added = 0;
    {
        TLocalWork work;
        TTeamAdder team(false);
        for (const TTextLine &l : lines) {
            // Stepping comes before the tests, so passed-over lines also move the gauge, which was
            // sized by the number of all lines.
            p.Step();
            if (l.Skipped)
                continue;
            TRowValues v;
            // The shorter of the two lists sets the end: fields beyond the field list are dropped,
            // and names the line has no field for read as empty later.
            for (int i = 0; i < l.Fields.size() && i < names.size(); ++i)
                v.insert(names.at(i), l.Fields.at(i).trimmed());
            const QString name = v.value(S("TName"));
            if (name.isEmpty())
                continue;
            try {
                if (!team.Exists(QString(), QString(), name))
                    team.Add(v.value(S("EClass")), v.value(S("RClass")), TeamNumber(v.value(S("TeamID")), l.Line, S("TeamID")),
                             name);
            } catch (const TCellError &e) {
                stopped = Stopped(S("teams"), QStringLiteral("line %1: the TeamID field \"%2\" is not a whole number.")
                                                  .arg(l.Line)
                                                  .arg(e.Text));
                break;
            }
        }
        added = team.Added;
        // Reached after a stop as well, so the teams added before the refused line are kept, as
        // the message says.
        work.Commit();
    }
    p.Finish();
    QCoreApplication::processEvents();
    Dialogs::Say(stopped.isEmpty() ? QStringLiteral("%1 teams were imported from %2.").arg(added).arg(fName) : stopped);
}
