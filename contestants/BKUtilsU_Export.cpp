// The spreadsheet exports of the contestants, draws and results. A query
// reads a whole list at once, grouped by person in memory, so a large
// association costs a few queries, not a few per contestant; the results
// read one round at a time. The workbook is written as it is made (each
// block of rows handed to the file once whole), and since a sheet cannot go
// in front of one already written, the sheets that the exports list last
// to first are named in the exports' own order and then made in the file's.

#include "BKUtilsU.h"

#include <QHash>

#include "core/Globals.h"
#include "events/EventsU.h"
#include "core/MainViewU.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "core/WorkbookExportU.h"
#include "ExportCalcU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"
#include "platform/ReadAheadU.h"
#include "platform/WorkbookU.h"

using namespace WorkbookExport;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// The heading over the runs' HORSE column: in an event of header and
// heeler teams it holds the heeler, not an animal.
QString AnimalHeading()
{
    return EventObj && EventObj->Players == u"HeaderHealer" ? S("Heeler") : S("Horse");
}

std::unique_ptr<TQuery> Rows(const QString &sql, const QVariantHash &params)
{
    auto q = LocalQuery(sql, params);
    q->Open();
    return q;
}

// Row numbers of a query grouped by the value of one column.
QHash<QString, std::vector<int>> GroupBy(const TQuery &q, int col)
{
    QHash<QString, std::vector<int>> out;
    for (int i = 0; i < q.RecordCount(); ++i)
        out[q.RowValue(i, col).toString()].push_back(i);
    return out;
}

const std::vector<int> &Of(const QHash<QString, std::vector<int>> &groups, const QVariant &key)
{
    static const std::vector<int> none;
    const auto it = groups.constFind(key.toString());
    return it == groups.cend() ? none : *it;
}

// Writes cells of one query row into consecutive columns from col.
void PutRow(TWorkbookWriter &wb, int sheet, int row, int col, const TQuery &q, int rec, int first,
            std::initializer_list<TKind> kinds)
{
    int c = col, f = first;
    for (const TKind k : kinds)
        Put(wb, sheet, row, c++, q.RowValue(rec, f++), k);
}

void Headings(TWorkbookWriter &wb, int sheet, int row, const QStringList &texts, int col = 1)
{
    for (const QString &t : texts)
        wb.SetText(sheet, row, col++, t);
}

// A progress shown for the life of an export, hidden when it ends,
// also early.
struct TExportProgress {
    TProgress P;
    TExportProgress(const QString &caption, int max) { P.Start(caption, max); }
    ~TExportProgress() { P.Finish(); }
};

// Runs an export; a database failure says its own reason and saves nothing.
template <class F> void Guarded(const QString &routine, F body)
{
    try {
        body();
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(S("ERROR in ") + routine + S(": ") + e.Message, S("Stadivo"), TMsgButtons::OK,
                            TMsgKind::Error);
    } catch (const EWorkbookError &e) {
        Dialogs::MessageBox(e.Message, S("Stadivo"), TMsgButtons::OK, TMsgKind::Error);
    }
}

// An event's class rounds, races or charges, in the order of the classes:
// class, round number, round name.
std::unique_ptr<TQuery> ClassRounds(bool races)
{
    return Rows(S("SELECT c.ECLASS, d.ROUND_NUM, d.RNAME FROM EClasses c JOIN EClassesDet d ON d.Association = "
                  "c.Association AND d.Event = c.Event AND d.EClass = c.EClass WHERE c.Association = :Association "
                  "AND c.Event = :Event AND c.Race = :Race ORDER BY c.EORDER, c.ECLASS, d.ROUND_NUM"),
                {{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}, {S("Race"), races}});
}

QString RoundKey(const QVariant &cls, const QVariant &round) { return cls.toString() + u'\x1f' + round.toString(); }

// Row numbers of a query grouped by class and round (columns 0 and 1).
QHash<QString, std::vector<int>> GroupByRound(const TQuery &q)
{
    QHash<QString, std::vector<int>> out;
    for (int i = 0; i < q.RecordCount(); ++i)
        out[RoundKey(q.RowValue(i, 0), q.RowValue(i, 1))].push_back(i);
    return out;
}

// The sheets named, the last one first, then the workbook's own after
// them (the name of each is taken already).
void AddSheetsLastFirst(TWorkbookWriter &wb, const QStringList &names, const QStringList &own)
{
    for (qsizetype i = names.size(); i > 0; --i)
        wb.AddSheet(names[i - 1]);
    for (const QString &n : own)
        wb.AddSheet(n);
}

// The contestants of the association as the contestants and database
// sheets show them: each person's cells on one row, the animals down
// column 10 and the memberships from column 11, each with its point rows
// from column 14. The four queries are the callers', each in its order.
struct TContestantBlocks {
    std::unique_ptr<TQuery> People, Horses, Members, Points;
    QHash<QString, std::vector<int>> HorsesOf, MembersOf, PointsOf;

    TContestantBlocks(std::unique_ptr<TQuery> people, std::unique_ptr<TQuery> horses,
                      std::unique_ptr<TQuery> members, std::unique_ptr<TQuery> points)
        : People(std::move(people)), Horses(std::move(horses)), Members(std::move(members)),
          Points(std::move(points)), HorsesOf(GroupBy(*Horses, 0)), MembersOf(GroupBy(*Members, 0)),
          PointsOf(GroupBy(*Points, 0))
    {
    }
    const std::vector<int> &HorsesOfPerson(int p) const { return Of(HorsesOf, People->RowValue(p, 0)); }

    // Person p from row r; the rows after its last animal and after its
    // last membership row. onHorse follows each animal written.
    std::pair<int, int> Put(TWorkbookWriter &wb, int s, int r, int p, bool withSS,
                            const std::function<void()> &onHorse = {}) const
    {
        PutRow(wb, s, r, 1, *People, p, 1, {Text, Text, Text, Text, Text, Text, Date});
        if (withSS)
            WorkbookExport::Put(wb, s, r, 8, SecretBox::Reveal(People->RowValue(p, 8).toString()));
        WorkbookExport::Put(wb, s, r, 9, People->RowValue(p, 9));
        int a = r;
        for (const int h : HorsesOfPerson(p)) {
            WorkbookExport::Put(wb, s, a++, 10, Horses->RowValue(h, 1));
            if (onHorse)
                onHorse();
        }
        int m = r;
        for (const int mi : Of(MembersOf, People->RowValue(p, 0))) {
            PutRow(wb, s, m, 11, *Members, mi, 2, {Text, Text, Text});
            const auto &ps = Of(PointsOf, Members->RowValue(mi, 1));
            if (ps.empty())
                ++m;
            for (const int pi : ps)
                PutRow(wb, s, m++, 14, *Points, pi, 1, {Text, Text, Number, Number});
        }
        return {a, m};
    }
};

} // namespace

// ---------------------------------------------------------------- contestants

void ExportContestantsXls(const QString &FileName, bool withSS)
{
    Guarded(S("ExportContestantsXls"), [&] {
        const QVariantHash scope{{S("Association"), SysObj->Association}};
        const TContestantBlocks blocks(
            Rows(S("SELECT RIDERID, RNAME, NOTES, ADDRESS, CSZ, PHONE, EMAIL, DOB, SS, BIO FROM AllNames WHERE "
                   "Association = :Association ORDER BY RNAME ASC"),
                 scope),
            Rows(S("SELECT RIDERID, HORSE FROM Horses WHERE Association = :Association ORDER BY RIDERID, HORDER ASC"),
                 scope),
            Rows(S("SELECT RIDERID, REC, ASSOC, MEMBER, HORSE FROM Members WHERE Association = :Association ORDER BY "
                   "RIDERID, AORDER, REC"),
                 scope),
            Rows(S("SELECT MREC, ECLASS, DIV, POINTS, RMONEY FROM MembersDet WHERE Association = :Association ORDER "
                   "BY MREC, REC"),
                 scope));

        const int count = blocks.People->RecordCount();
        TExportProgress progress(S("Export Contestants"), count + 1);
        TWorkbookWriter wb(FileName);
        QStringList taken;
        wb.AddSheet(SheetName(SysObj->Association.left(10) + S(" Contestants"), taken));
        Headings(wb, 1, 1, ImportCalc::ContestantHeadings());
        int r = 2;
        for (int p = 0; p < count; ++p) {
            if (const auto &hs = blocks.HorsesOfPerson(p); !hs.empty())
                progress.P.Range(int(hs.size()) + 1, 1);
            const auto [a, m] = blocks.Put(wb, 1, r, p, withSS, [&] { progress.P.Step(1); });
            progress.P.Fill(1);
            r = std::max({r + 1, a, m});
            wb.Flush(1, r);
            progress.P.Step();
        }
        wb.SetText(1, r + 1, 1, S("<Finished>"));
        progress.P.Finish();
        Save(wb, S("ExportContestantsXls"));
    });
}

// ---------------------------------------------------------------- draws

void ExportDrawXls(const QString &FileName)
{
    Guarded(S("ExportDrawXls"), [&] {
        const QVariantHash scope{{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}};
        auto rounds = ClassRounds(true);
        auto runs = Rows(S("SELECT ECLASS, ROUND_NUM, RDRAG, RDRAW, RNAME, HORSE FROM Riders WHERE Association = "
                           ":Association AND Event = :Event ORDER BY ECLASS, ROUND_NUM, RDRAW, REC"),
                         scope);
        const auto runsOf = GroupByRound(*runs);

        // Only rounds with runs get a sheet, the last one first.
        std::vector<int> sheetOf(size_t(rounds->RecordCount()), 0);
        QStringList taken{S("Sheet1")}, names;
        for (int d = 0; d < rounds->RecordCount(); ++d)
            if (!Of(runsOf, RoundKey(rounds->RowValue(d, 0), rounds->RowValue(d, 1))).empty()) {
                names << SheetName(rounds->RowValue(d, 0).toString() + rounds->RowValue(d, 1).toString(), taken);
                sheetOf[size_t(d)] = int(names.size());
            }
        TWorkbookWriter wb(FileName);
        AddSheetsLastFirst(wb, names, {S("Sheet1")});
        const int made = int(names.size());

        TExportProgress progress(S("Exporting Draw"), rounds->RecordCount() + 1);
        for (int d = 0; d < rounds->RecordCount(); ++d) {
            const QString cls = rounds->RowValue(d, 0).toString(), round = rounds->RowValue(d, 1).toString();
            const auto &rs = Of(runsOf, RoundKey(cls, round));
            progress.P.Range(int(rs.size()) + 1, 1);
            if (!rs.empty()) {
                const int s = made + 1 - sheetOf[size_t(d)];
                progress.P.Caption(S("Exporting ") + wb.SheetName(s));
                wb.SetText(s, 1, 1, cls + S(" - ") + round + u' ' + rounds->RowValue(d, 2).toString());
                Headings(wb, s, 2, {S("Drag"), S("Draw"), S("Name"), AnimalHeading()});
                int row = 3;
                for (const int i : rs) {
                    if (runs->RowValue(i, 2).toBool())
                        wb.SetText(s, row, 1, S("X"));
                    PutRow(wb, s, row, 2, *runs, i, 3, {Number, Text, Text});
                    wb.Flush(s, row);
                    ++row;
                    progress.P.Step(1);
                }
                wb.Flush(s, row);
            }
            progress.P.Fill(1);
            progress.P.Step();
        }
        progress.P.Finish();
        Save(wb, S("ExportDrawXls"));
    });
}

// ---------------------------------------------------------------- results

void ExportResultsXls(const QString &FileName, const QString &Assoc, const QString &District)
{
    Guarded(S("ExportResultsXls"), [&] {
        if (MainView)
            MainView->ShowFeatures(QString());
        auto rounds = ClassRounds(true);
        struct TRound {
            QString Cls;
            QVariant Round;
            QString Title;
        };
        std::vector<TRound> list;
        const int n = rounds->RecordCount();
        for (int d = 0; d < n; ++d) {
            const QString cls = rounds->RowValue(d, 0).toString();
            list.push_back({cls, rounds->RowValue(d, 1),
                            cls + S(" - ") + rounds->RowValue(d, 1).toString() + u' ' + rounds->RowValue(d, 2).toString()});
        }

        // A round's runs, each with its memberships in the chosen
        // association, one round at a time: the memory is that of a few
        // rounds. The outer join keeps the runs the driving side (as an
        // inner join the engine would walk every membership of the
        // association). The rows are put in order here: the engine would
        // sort them with every text at its full length.
        const QString runsSql =
            S("SELECT r.REC, r.DIV, r.PLACE, r.RNAME, r.HORSE, r.RTIME, r.RMONEY, m.REC, m.MEMBER, m.HORSE, m.DISTRICT "
              "FROM Riders r LEFT JOIN Members m ON m.Association = r.Association AND m.RIDERID = r.RIDERID AND "
              "m.Assoc = :Assoc") +
            (District.isEmpty() ? QString() : S(" AND m.District = :District")) +
            S(" WHERE r.Association = :Association AND r.Event = :Event AND r.ECLASS = :EClass AND r.ROUND_NUM = "
              ":Round");
        const QString heading = Assoc + u' ' + District, association = SysObj->Association, animal = AnimalHeading();
        const int event = SysObj->Event;
        // The rounds are read on threads of their own while the file is
        // written.
        TReadAhead<TReadyCells> sheets(
            ServerMod->BKDatabase, ServerMod->BKTransaction, n, [=, &list](const QSqlDatabase &db) {
                auto q = std::make_shared<TForwardReader>(db, runsSql);
                q->SetParam(S("Association"), association);
                q->SetParam(S("Event"), event);
                q->SetParam(S("Assoc"), Assoc);
                if (!District.isEmpty())
                    q->SetParam(S("District"), District);
                return [q, heading, animal, &list](int d) {
                    q->SetParam(S("EClass"), list[size_t(d)].Cls);
                    q->SetParam(S("Round"), list[size_t(d)].Round);
                    q->Exec();
                    std::vector<ExportCalc::TResultRow> rows;
                    rows.reserve(1024);
                    while (q->Next())
                        rows.push_back({q->Value(0), q->Value(1), q->Value(2), q->Value(3), q->Value(4), q->Value(5),
                                        q->Value(6), q->Value(7), q->Value(8), q->Value(9), q->Value(10)});
                    ExportCalc::SortResults(rows);
                    return ExportCalc::ResultsSheet(rows, list[size_t(d)].Title, heading, animal);
                };
            });

        // Every round gets a sheet, the last one first, then an empty one
        // before the workbook's own.
        QStringList taken{S("Sheet1"), S("Sheet2")}, names;
        for (const TRound &r : list)
            names << SheetName(r.Cls + r.Round.toString(), taken);
        TWorkbookWriter wb(FileName);
        AddSheetsLastFirst(wb, names, {S("Sheet2"), S("Sheet1")});

        TExportProgress progress(S("Exporting Results"), n + 1);
        for (int d = 0; d < n; ++d) {
            wb.WriteReady(n - d, sheets.Take(d));
            progress.P.Step();
        }
        if (MainView)
            MainView->ShowFeatures(names.join(u'\n'));
        progress.P.Finish();
        Save(wb, S("ExportResultsXls"));
    });
}

// ---------------------------------------------------------------- charges

void ExportChargesXls(const QString &FileName)
{
    Guarded(S("ExportChargesXls"), [&] {
        const QVariantHash scope{{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}};
        auto items = ClassRounds(false);
        auto lines = Rows(S("SELECT ECLASS, ROUND_NUM, USERCODE, JDATE, RNAME, HORSE, RMEMO, GOS, RLOC, CREDIT FROM "
                            "Journal WHERE Association = :Association AND Event = :Event AND ECLASS IS NOT NULL ORDER "
                            "BY ECLASS, ROUND_NUM, REC"),
                          scope);
        const auto linesOf = GroupByRound(*lines);

        // A sheet per round, the last one first.
        const int n = items->RecordCount();
        QStringList taken{S("Sheet1")}, names;
        for (int d = 0; d < n; ++d)
            names << SheetName(items->RowValue(d, 0).toString() + items->RowValue(d, 1).toString(), taken);
        TWorkbookWriter wb(FileName);
        AddSheetsLastFirst(wb, names, {S("Sheet1")});

        TExportProgress progress(S("Exporting Charges"), n + 1);
        for (int d = 0; d < n; ++d) {
            const QString cls = items->RowValue(d, 0).toString(), round = items->RowValue(d, 1).toString();
            progress.P.Caption(S("Exporting ") + cls);
            const int s = n - d;
            wb.SetText(s, 1, 1, cls + S(" - ") + round + u' ' + items->RowValue(d, 2).toString());
            Headings(wb, s, 2,
                     {S("Rnd"), S("User"), S("Date"), S("Name"), S("Animal"), S("Memo"), S("Gos"), S("RLoc"), S("Fee")});
            int row = 3;
            for (const int i : Of(linesOf, RoundKey(cls, round))) {
                PutRow(wb, s, row, 1, *lines, i, 1, {Number, Text, Date, Text, Text, Text, Number, Text, Number});
                wb.Flush(s, row++);
            }
            wb.Flush(s, row);
            progress.P.Step();
        }
        progress.P.Finish();
        Save(wb, S("ExportChargesXls"));
    });
}

// ---------------------------------------------------------------- member points

void ExportPointsXls(const QString &FileName)
{
    Guarded(S("ExportPointsXls"), [&] {
        const QVariantHash scope{{S("Association"), SysObj->Association}};
        auto records = Rows(S("SELECT REC, ASSOC, STATE, DISTRICT, ENAME, EDATE, MBRENTRIES, ENTRIES, EMONEY, ADDED, "
                              "EFORMAT FROM MbrResults WHERE Association = :Association ORDER BY EDATE DESC, REC"),
                            scope);
        auto sections = Rows(S("SELECT t.PKEY, t.ECLASS, t.DIV, t.FASTEST, t.EORDER FROM MbrResultsTime t JOIN "
                               "MbrResults r ON r.REC = t.PKEY WHERE r.Association = :Association ORDER BY t.PKEY, "
                               "t.REC"),
                             scope);
        auto placings = Rows(S("SELECT d.PKEY, d.EORDER, d.ECLASS, d.DIV, d.PLACE, d.RNAME, d.RTIME, d.RMONEY, "
                               "d.MEMBER, d.POINTS FROM MbrResultsDet d JOIN MbrResults r ON r.REC = d.PKEY WHERE "
                               "r.Association = :Association ORDER BY d.PKEY, d.EORDER, d.DIV, d.REC"),
                             scope);
        const auto sectionsOf = GroupBy(*sections, 0);
        QHash<QString, std::vector<int>> placingsOf;
        for (int i = 0; i < placings->RecordCount(); ++i)
            placingsOf[QStringList{placings->RowValue(i, 0).toString(), placings->RowValue(i, 1).toString(),
                                   placings->RowValue(i, 2).toString(), placings->RowValue(i, 3).toString()}
                           .join(u'\x1f')]
                .push_back(i);

        // A sheet per association in the order the records first name them,
        // the last one first; an association's records one below the other.
        QHash<QString, int> placeOf; // association -> its place in names
        QStringList taken{S("Sheet1")}, names;
        for (int rec = 0; rec < records->RecordCount(); ++rec) {
            const QString key = records->RowValue(rec, 1).toString().toLower();
            if (!placeOf.contains(key)) {
                placeOf.insert(key, int(names.size()));
                names << SheetName(records->RowValue(rec, 1).toString(), taken);
            }
        }
        TWorkbookWriter wb(FileName);
        AddSheetsLastFirst(wb, names, {S("Sheet1")});
        std::vector<int> next(size_t(names.size()), 1); // each sheet's next row

        TExportProgress progress(S("Exporting points"), records->RecordCount() + 1);
        static const QStringList labels{S("State:"),          S("District:"),      S("Event Name:"),
                                        S("Event Date:"),     S("Member Entries:"), S("Total Entries:"),
                                        S("Total Money Paid:"), S("Added Money:"),  S("Format Used:")};
        for (int rec = 0; rec < records->RecordCount(); ++rec) {
            const int place = placeOf.value(records->RowValue(rec, 1).toString().toLower());
            const int s = int(names.size()) - place;
            int &r = next[size_t(place)];
            static const TKind kinds[] = {Text, Text, Text, Date, Number, Number, Number, Number, Text};
            for (int i = 0; i < 9; ++i) {
                wb.SetText(s, r + i, 1, labels[i]);
                Put(wb, s, r + i, 2, records->RowValue(rec, 2 + i), kinds[i]);
            }
            int row = r + 10;
            const auto &secs = Of(sectionsOf, records->RowValue(rec, 0));
            progress.P.Range(int(secs.size()) + 1, 1);
            for (const int t : secs) {
                wb.SetText(s, row, 1, sections->RowValue(t, 1).toString() + S("  ") + sections->RowValue(t, 2).toString());
                wb.SetText(s, row, 2, S("Fastest Time: "));
                Put(wb, s, row, 3, sections->RowValue(t, 3), Number);
                Headings(wb, s, row + 1, {S("Place"), S("Name"), S("Time"), S("Money"), S("Member #"), S("Points")});
                row += 2;
                const QString key = QStringList{records->RowValue(rec, 0).toString(), sections->RowValue(t, 4).toString(),
                                                sections->RowValue(t, 1).toString(), sections->RowValue(t, 2).toString()}
                                        .join(u'\x1f');
                for (const int p : placingsOf.value(key))
                    PutRow(wb, s, row++, 1, *placings, p, 4, {Number, Text, Number, Number, Text, Number});
                ++row;
                progress.P.Step(1);
            }
            r = row + 1;
            wb.Flush(s, r);
            progress.P.Step();
        }
        progress.P.Finish();
        Save(wb, S("ExportPointsXls"));
    });
}

// ---------------------------------------------------------------- the database

void ExportDBXls(const QString &FileName, bool withSS)
{
    Guarded(S("ExportDBXls"), [&] {
        const QVariantHash scope{{S("Association"), SysObj->Association}};
        const TContestantBlocks blocks(
            Rows(S("SELECT RIDERID, RNAME, NOTES, ADDRESS, CSZ, PHONE, EMAIL, DOB, SS, BIO FROM AllNames WHERE "
                   "Association = :Association ORDER BY RNAME ASC, REC"),
                 scope),
            Rows(S("SELECT RIDERID, HORSE FROM Horses WHERE Association = :Association ORDER BY RIDERID, HORDER, "
                   "REC"),
                 scope),
            Rows(S("SELECT RIDERID, REC, ASSOC, MEMBER, HORSE FROM Members WHERE Association = :Association ORDER BY "
                   "RIDERID, AORDER, REC"),
                 scope),
            Rows(S("SELECT MREC, ECLASS, DIV, POINTS, RMONEY FROM MembersDet WHERE Association = :Association ORDER "
                   "BY MREC, DIV, REC"),
                 scope));
        auto checks = Rows(S("SELECT RIDERID, REC, RCHECK, STATUS, VOID, JDATE, RNAME, ACCOUNT, RMEMO, CREDIT FROM "
                             "Journal WHERE Association = :Association AND CCHECK = TRUE ORDER BY RIDERID, RCHECK, REC"),
                           scope);
        auto checkLines = Rows(S("SELECT CKEY, ACCOUNT, RMEMO, DEBIT FROM Journal WHERE Association = :Association AND "
                                 "CKEY IS NOT NULL ORDER BY CKEY, REC"),
                               scope);
        auto ledger = Rows(S("SELECT RIDERID, REC, JDATE, RNAME, HORSE, ACCOUNT, RMEMO, GOS, PRICE, DEBIT, CREDIT FROM "
                             "Journal WHERE Association = :Association AND (CCHECK = FALSE OR CCHECK IS NULL) ORDER BY "
                             "RIDERID, RNAME, REC"),
                           scope);
        const auto checksOf = GroupBy(*checks, 0), linesOf = GroupBy(*checkLines, 0), ledgerOf = GroupBy(*ledger, 0);

        const int count = blocks.People->RecordCount();
        TExportProgress progress(S("Exporting Database"), count + 1);
        QStringList taken{S("Sheet1")};
        TWorkbookWriter wb(FileName);
        const int s = wb.AddSheet(SheetName(SysObj->Association.left(10) + S(" Database"), taken));
        wb.AddSheet(S("Sheet1"));
        Headings(wb, s, 1, ImportCalc::ContestantHeadings());
        int r = 2;
        for (int p = 0; p < count; ++p) {
            progress.P.Caption(S("Exporting ") + blocks.People->RowValue(p, 1).toString());
            const auto [a, m] = blocks.Put(wb, s, r, p, withSS);
            const QVariant id = blocks.People->RowValue(p, 0);
            Headings(wb, s, r + 1,
                     {S("Check"), S("Status"), S("Void"), S("Date"), S("Name"), S("Account"), S("Memo"), S("Debit"),
                      S("Credit")});
            int c = r + 2;
            for (const int ci : Of(checksOf, id)) {
                PutRow(wb, s, c, 1, *checks, ci, 2, {Number, Text, Flag, Date, Text, Number, Text});
                Put(wb, s, c, 9, checks->RowValue(ci, 9), Number);
                ++c;
                for (const int li : Of(linesOf, checks->RowValue(ci, 1)))
                    PutRow(wb, s, c++, 6, *checkLines, li, 1, {Number, Text, Number});
            }
            // The ledger starts below the animals too: column 10 holds both.
            int l = std::max(c + 1, a);
            Headings(wb, s, l++,
                     {S("Folio"), S("Date"), S("Name"), S("Horse"), S("Account"), S("Memo"), S("Gos"), S("Price"),
                      S("Debit"), S("Credit")});
            const int first = l;
            for (const int li : Of(ledgerOf, id))
                PutRow(wb, s, l++, 1, *ledger, li, 1,
                       {Number, Date, Text, Text, Number, Text, Number, Number, Number, Number});
            if (l > first) {
                wb.SetFormula(s, l, 9, QStringLiteral("SUM(I%1:I%2)").arg(first).arg(l - 1));
                wb.SetFormula(s, l, 10, QStringLiteral("SUM(J%1:J%2)").arg(first).arg(l - 1));
            } else {
                wb.SetNumber(s, l, 9, 0);
                wb.SetNumber(s, l, 10, 0);
            }
            r = std::max({l + 1, a, m});
            wb.Flush(s, r);
            progress.P.Step();
        }
        wb.SetText(s, r + 1, 1, S("<Finished>"));
        progress.P.Finish();
        Save(wb, S("ExportDBXls"));
    });
}
