// The uploads of the online pages: member points, member statistics, and the
// producer's parks and playing fields. Each is one unit of work on the
// service: a failure half way leaves the service as it was.

#include "WebU.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSet>
#include <map>
#include <set>

#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/CurrencyU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

// The comparison is case-sensitive and ReadRows stores names in upper case, so callers must ask in
// upper case. A column that is not in the row gives an invalid value, not an error.
QVariant Cell(const TRow &row, const char *name)
{
    const QLatin1String n(name);
    for (const auto &[k, v] : row)
        if (k == n)
            return v;
    return {};
}

// Text and Int turn NULL and a missing column into empty text and 0. Where a NULL has to reach the
// service as NULL, the code takes Cell instead.
QString Text(const TRow &row, const char *name) { return Cell(row, name).toString(); }
int Int(const TRow &row, const char *name) { return Cell(row, name).toInt(); }

// Money as the service's double column takes it.
QVariant MoneyCell(const QVariant &v)
{
    // A null that still carries the type double, so an amount that was never entered stays apart
    // from an amount of 0.
    if (v.isNull())
        return QVariant(QMetaType::fromType<double>());
    return CurrencyFromVariant(v).ToDouble();
}

// A fastest time as text ("15.123") to the service's number; empty or not a
// number is no time.
QVariant TimeCell(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? QVariant(d) : QVariant(QMetaType::fromType<double>());
}

// Copies an open data set from its first row to its last, so the query can be closed or opened
// again while the rows are still in use. The cursor is left at the end.
std::vector<TRow> ReadRows(TDataSet &q)
{
    std::vector<TRow> out;
    for (q.First(); !q.Eof(); q.Next()) {
        TRow row;
        for (TField *f : q.Fields())
            row.emplace_back(f->FieldName.toUpper(), f->Value());
        out.push_back(std::move(row));
    }
    return out;
}

// Rows kept once per key, in the order their keys first came; a later row
// of a key replaces the earlier one's values. Hashed: an ordered map's
// look-ups grow with the rows kept.
struct TKeyed {
    std::vector<TRow> Rows;
    // Holds positions in Rows rather than pointers, because Rows moves its elements when it grows.
    // Nothing may be removed from Rows or reordered while Put is still being called.
    QHash<QStringList, size_t> At;
    // Keys A, B, A leave two rows: A at position 0 with the values of its second coming, and B at
    // position 1.
    void Put(const QStringList &key, TRow row)
    {
        const auto it = At.constFind(key);
        if (it == At.constEnd()) {
            // The size before the push is the position the new row is about to get, so this line
            // must come first.
            At.insert(key, Rows.size());
            Rows.push_back(std::move(row));
        } else {
            Rows[*it] = std::move(row);
        }
    }
};

// A prepared statement of one upload, run row after row without counting.
class TStatement {
public:
    // Counting is off from the start; Count turns it on for its own use.
    explicit TStatement(const QString &sql) : Q(TServerObj::Query(sql)) { Q->CountRows = false; }
    // Binds by column name, so the row must have a value for each parameter of the statement; one
    // left out would keep the value of the row before.
    void Run(const TRow &row)
    {
        for (const auto &[k, v] : row)
            Q->ParamByName(k) = v;
        Q->ExecSQL();
    }
    // Gives the number of rows the statement touched, which PutMbrStats needs to choose between
    // changing and adding. Counting stays on afterwards.
    int Count(const TRow &row)
    {
        Q->CountRows = true;
        for (const auto &[k, v] : row)
            Q->ParamByName(k) = v;
        return Q->ExecSQL();
    }

private:
    std::unique_ptr<TDataSet> Q;
};

// The row's names serve as both columns and parameters: PRODUCERID and PKEY for wMbrResults give
// "INSERT INTO wMbrResults (PRODUCERID, PKEY) VALUES (:PRODUCERID, :PKEY)". The rows must
// therefore already carry the service's column names.
QString InsertSql(const QString &table, const TRow &row)
{
    QStringList cols, params;
    for (const auto &kv : row) {
        cols << kv.first;
        params << u':' + kv.first;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// The window repaints now and then over a long upload.
void Breathe(int i)
{
    if (i % 200 == 0)
        QCoreApplication::processEvents();
}

// Tied to the scope, so the cursor comes back on an early return or an exception as well.
struct TBusy {
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ------------------------------------------------------------ plain data

TMbrPointsUpload MbrPointsRows(int ProducerID, const std::vector<TRow> &Results, const std::vector<TRow> &Times,
                               const std::vector<TRow> &Placings)
{
    // Works on plain rows without touching a database. The names given to the new rows become the
    // service's columns through InsertSql, which is why DIV turns into RDIV and ROUND_NUM into
    // ROUND.
    TKeyed results, times, placings;
    for (const TRow &r : Results) {
        // The local record number is sent as PKEY, the same number that the time and placing rows
        // carry in their own PKEY; it ties the three tables together on the service.
        const QString pkey = Text(r, "REC");
        TRow out{{"PRODUCERID", ProducerID},
                 {"ASSOCIATION", Cell(r, "ASSOCIATION")},
                 {"ASSOC", Text(r, "ASSOC")},
                 {"DISTRICT", Text(r, "DISTRICT")},
                 {"EVENT", Int(r, "EVENT")},
                 {"PKEY", Int(r, "REC")},
                 {"ENAME", Cell(r, "ENAME")},
                 {"EDATE", Cell(r, "EDATE").toDate().isValid() ? QVariant(Cell(r, "EDATE").toDate().toString(Qt::ISODate))
                                                               : QVariant(QMetaType::fromType<QString>())},
                 {"STATE", Cell(r, "STATE")},
                 {"ESTATUS", Cell(r, "ESTATUS")},
                 {"MBRENTRIES", Cell(r, "MBRENTRIES")},
                 {"ENTRIES", Cell(r, "ENTRIES")},
                 {"EMONEY", MoneyCell(Cell(r, "EMONEY"))},
                 {"ADDED", MoneyCell(Cell(r, "ADDED"))},
                 {"EFORMAT", Cell(r, "EFORMAT")}};
        // Two local rows merge only when all five parts agree, the record number among them.
        results.Put({Text(r, "ASSOCIATION"), Text(r, "ASSOC"), Text(r, "DISTRICT"), Text(r, "EVENT"), pkey},
                    std::move(out));
    }
    // Placings go up under the classes that have a time row, once whatever
    // the number of divisions the class has.
    QSet<QStringList> timed;
    // This loop must run before the placings, which are tested against the set it fills. A class
    // with divisions 1D and 2D gives two time rows, since DIV is part of their key, but one entry
    // in the set.
    for (const TRow &t : Times) {
        const QStringList cls{Text(t, "PKEY"), Text(t, "EORDER"), Text(t, "ECLASS")};
        timed.insert(cls);
        times.Put(cls + QStringList{Text(t, "DIV")}, TRow{{"PRODUCERID", ProducerID},
                                                          {"PKEY", Int(t, "PKEY")},
                                                          {"EORDER", Int(t, "EORDER")},
                                                          {"ECLASS", Text(t, "ECLASS")},
                                                          {"RDIV", Text(t, "DIV")},
                                                          {"FASTEST", TimeCell(Cell(t, "FASTEST"))}});
    }
    for (const TRow &p : Placings) {
        // Placings of a class without a time row are left out of the upload.
        if (!timed.contains({Text(p, "PKEY"), Text(p, "EORDER"), Text(p, "ECLASS")}))
            continue;
        // HORSE, RTIME and the money are not in the key: rows that differ only there become one,
        // with the values of the last.
        const QStringList key{Text(p, "PKEY"),  Text(p, "EORDER"), Text(p, "ECLASS"),   Text(p, "DIV"),
                              Text(p, "ROUND_NUM"), Text(p, "PLACE"),  Text(p, "ASSOC"), Text(p, "DISTRICT"),
                              Text(p, "MEMBER"), Text(p, "RIDERID")};
        placings.Put(key, TRow{{"PRODUCERID", ProducerID},
                               {"PKEY", Int(p, "PKEY")},
                               {"EORDER", Int(p, "EORDER")},
                               {"ECLASS", Text(p, "ECLASS")},
                               {"RDIV", Text(p, "DIV")},
                               {"ROUND", Int(p, "ROUND_NUM")},
                               {"PLACE", Int(p, "PLACE")},
                               {"ASSOC", Text(p, "ASSOC")},
                               {"DISTRICT", Text(p, "DISTRICT")},
                               {"MEMBER", Text(p, "MEMBER")},
                               {"RIDERID", Int(p, "RIDERID")},
                               {"RNAME", Cell(p, "RNAME")},
                               {"HORSE", Cell(p, "HORSE")},
                               {"RTIME", Cell(p, "RTIME")},
                               {"RMONEY", MoneyCell(Cell(p, "RMONEY"))},
                               {"POINTS", Cell(p, "POINTS")}});
    }
    return {std::move(results.Rows), std::move(times.Rows), std::move(placings.Rows)};
}

// ------------------------------------------------------------ member points

int TWebObj::PutMbrPoints()
{
    // -1 tells the caller that nothing was tried, whereas 0 means that the upload ran and had no
    // results to send.
    if (!ServerMod->CLConnected)
        return -1;
    const int producer = ServerObj->ProducerID;
    const QString association = SysObj->Association;
    TBusy busy;
    TProgress progress;
    progress.Start(QStringLiteral("Deleting Old Points"), 4);

    // The association's local results, their times and placings.
    const QVariantHash scope{{QStringLiteral("Association"), association}};
    std::vector<TRow> results, times, placings;
    {
        auto q = LocalQuery(QStringLiteral("SELECT * FROM MbrResults WHERE Association = :Association"), scope);
        q->Open();
        results = ReadRows(*q);
    }
    // With no local results the two further queries are skipped, but the deletes below still run:
    // the association's points are then cleared from the service.
    if (!results.empty()) {
        // The order decides which duplicate survives, because Put lets the later row win: for one
        // class and division that is the row with the highest REC.
        auto t = LocalQuery(QStringLiteral("SELECT t.* FROM MbrResultsTime t JOIN MbrResults r ON r.REC = t.PKEY "
                                           "WHERE r.Association = :Association ORDER BY t.PKEY, t.EORDER, t.REC"),
                            scope);
        t->Open();
        times = ReadRows(*t);
        auto d = LocalQuery(QStringLiteral("SELECT d.* FROM MbrResultsDet d JOIN MbrResults r ON r.REC = d.PKEY "
                                           "WHERE r.Association = :Association ORDER BY d.PKEY ASC, d.EORDER ASC, "
                                           "d.Round_Num ASC, d.Div ASC, d.Place ASC"),
                            scope);
        d->Open();
        placings = ReadRows(*d);
    }
    const TMbrPointsUpload up = MbrPointsRows(producer, results, times, placings);

    // Local reading is finished by now, so the work on the service stays as short as it can.
    // Leaving before work.Commit() gives up the deletes and the inserts together.
    TWork work(ServerMod->CLTransaction);
    const TRow owner{{"PRODUCERID", producer}, {"ASSOCIATION", association}};
    // The old rows of this producer's association, whatever their keys,
    // found key by key through the tables' index: a condition on a
    // sub-select reads every producer's rows, and cleans up after every
    // delete of them, on each upload.
    QList<int> oldKeys;
    {
        // These keys must be read before wMbrResults is emptied: the deletes on the time and
        // placing tables select by PKey, and this table is where the association's keys are found.
        auto q =
            TServerObj::Query(QStringLiteral("SELECT DISTINCT PKey FROM wMbrResults WHERE ProducerID = :ProducerID "
                                             "AND Association = :Association"));
        q->ParamByName(QStringLiteral("ProducerID")) = producer;
        q->ParamByName(QStringLiteral("Association")) = association;
        q->Open();
        for (; !q->Eof(); q->Next())
            oldKeys << q->Fields().at(0)->AsInteger();
    }
    // PKey is a record number from the producer's own database, so another producer can have the
    // same one. ProducerID in the condition keeps those rows out of the delete.
    for (const char *table : {"wMbrResultsTime", "wMbrResultsDet"}) {
        TStatement old(
            QStringLiteral("DELETE FROM %1 WHERE PKey = :PKey AND ProducerID = :ProducerID").arg(QLatin1String(table)));
        for (const int pkey : std::as_const(oldKeys))
            old.Run({{"PKEY", pkey}, {"PRODUCERID", producer}});
    }
    progress.Step();
    TStatement(QStringLiteral("DELETE FROM wMbrResults WHERE ProducerID = :ProducerID AND Association = :Association"))
        .Run(owner);
    progress.Step();

    progress.Caption(QStringLiteral("Uploading Points"));
    progress.Range(int(up.Results.size() + up.Times.size() + up.Placings.size()) + 1, 1);
    int n = 0;
    for (const auto *rows : {&up.Results, &up.Times, &up.Placings}) {
        if (rows->empty())
            continue;
        // The address of the set picks its table, so the loop must go over the members of up
        // themselves and not over copies.
        const QString table = rows == &up.Results ? QStringLiteral("wMbrResults")
                              : rows == &up.Times ? QStringLiteral("wMbrResultsTime")
                                                  : QStringLiteral("wMbrResultsDet");
        // One statement, built from the first row, serves the whole set. That holds because
        // MbrPointsRows gives the rows of a set the same columns; a column added to some rows only
        // would break it.
        TStatement insert(InsertSql(table, rows->front()));
        for (const TRow &row : *rows) {
            insert.Run(row);
            // The counter runs on across the three sets: with 150 results and 100 times, the bar
            // moves at the 50th time row.
            if (++n % 200 == 0)
                progress.Position(n, 1);
            Breathe(n);
        }
        progress.Step();
    }
    work.Commit();

    // Marked after the service has committed, so a failed upload does not leave local results
    // flagged as being on the web. This is a separate, local transaction.
    if (!results.empty()) {
        auto mark = LocalQuery(QStringLiteral("UPDATE MbrResults SET Web = :Web WHERE Association = :Association"),
                               {{QStringLiteral("Web"), true}, {QStringLiteral("Association"), association}});
        mark->ExecSQL();
        ServerMod->BKTransaction->CommitRetaining();
    }
    progress.Finish();
    // Counts results after duplicates were merged; times and placings are not included.
    return int(up.Results.size());
}

// ------------------------------------------------------------ member statistics

void TWebObj::PutMbrStats()
{
    if (!ServerMod->CLConnected)
        return;
    const QString association = SysObj->Association;
    TBusy busy;
    // Members come along only if AllNames links their rider to an account number of 1 or more,
    // since the statistics are stored under that account.
    auto members = LocalQuery(QStringLiteral(
        "SELECT Members.REC, Members.RIDERID, Members.ASSOC, Members.STATE, Members.DISTRICT, Members.MEMBER, "
        "Members.HORSE, AllNames.CUSTID FROM Members, AllNames WHERE Members.Association = :Association AND "
        "AllNames.RiderID = Members.RiderID AND AllNames.CustID >= 1 ORDER BY Members.RiderID ASC"),
        {{QStringLiteral("Association"), association}});
    members->Open();
    const std::vector<TRow> rows = ReadRows(*members);
    // Every class row of the association's member records, by record.
    std::map<int, std::vector<TRow>> classes;
    {
        // Read in one go and grouped by MREC, which saves a local query per member. The order by
        // REC carries over into each group.
        auto det = LocalQuery(QStringLiteral("SELECT MREC, ECLASS, DIV, POINTS, RMONEY FROM MembersDet WHERE "
                                             "Association = :Association ORDER BY MREC, REC"),
                              {{QStringLiteral("Association"), association}});
        det->Open();
        for (TRow &r : ReadRows(*det))
            classes[Int(r, "MREC")].push_back(std::move(r));
    }

    TProgress progress;
    progress.Start(QStringLiteral("Posting Member Stats"), int(rows.size()) + 1);
    TWork work(ServerMod->CLTransaction);
    // Serves as a yes or no question: the member goes on only if the service has a membership that
    // agrees on all six values. The Rec it returns is not used.
    auto online = TServerObj::Query(QStringLiteral(
        "SELECT FIRST 1 Rec FROM wMembers WHERE CustID = :CustID AND Association = :Association AND State = :State "
        "AND District = :District AND Member = :Member AND Horse = :Horse"));
    // Keyed by the member's own account: each member keeps a row per
    // producer, association, horse and class.
    TStatement update(QStringLiteral(
        "UPDATE wMembersDet SET RDiv = :RDiv, Points = :Points, RMoney = :RMoney WHERE CustID = :CustID AND "
        "Association = :Association AND ProducerID = :ProducerID AND Horse = :Horse AND EClass = :EClass"));
    TStatement insert(QStringLiteral(
        "INSERT INTO wMembersDet (CustID, Association, ProducerID, Horse, EClass, RDiv, Points, RMoney) VALUES "
        "(:CustID, :Association, :ProducerID, :Horse, :EClass, :RDiv, :Points, :RMoney)"));
    int i = 0;
    for (const TRow &m : rows) {
        progress.Step();
        Breathe(++i);
        // Members without class rows are passed over before the service is asked about them.
        const auto it = classes.find(Int(m, "REC"));
        if (it == classes.end())
            continue;
        // The query is reused for each member, so it is closed before new values are bound and
        // opened again to run with them.
        online->Close();
        online->ParamByName(QStringLiteral("CustID")) = Int(m, "CUSTID");
        online->ParamByName(QStringLiteral("Association")) = Text(m, "ASSOC");
        online->ParamByName(QStringLiteral("State")) = Text(m, "STATE");
        online->ParamByName(QStringLiteral("District")) = Text(m, "DISTRICT");
        online->ParamByName(QStringLiteral("Member")) = Text(m, "MEMBER");
        online->ParamByName(QStringLiteral("Horse")) = Text(m, "HORSE");
        online->Open();
        if (online->IsEmpty())
            continue;
        for (const TRow &c : it->second) {
            const TRow values{{"CUSTID", Int(m, "CUSTID")},
                              {"ASSOCIATION", association},
                              {"PRODUCERID", ServerObj->ProducerID},
                              {"HORSE", Text(m, "HORSE")},
                              {"ECLASS", Text(c, "ECLASS")},
                              {"RDIV", Text(c, "DIV")},
                              {"POINTS", Int(c, "POINTS")},
                              {"RMONEY", MoneyCell(Cell(c, "RMONEY"))}};
            // Change first, add if nothing was there: on a first upload the UPDATE touches 0 rows
            // and the INSERT follows, on the next it touches 1 and the INSERT is skipped. RDiv is
            // not in the condition, so a second row of one class and horse overwrites the first.
            if (update.Count(values) == 0)
                insert.Run(values);
        }
    }
    online->Close();
    work.Commit();
    progress.Finish();
    Dialogs::ShowMessage(QStringLiteral("Member Stats Uploaded successfully."));
}

// ------------------------------------------------------------ parks and fields

std::pair<int, int> TWebObj::UploadFields()
{
    if (!ServerMod->CLConnected)
        return {-1, -1};
    const int producer = ServerObj->ProducerID;
    std::vector<TRow> parks;
    {
        auto q = LocalQuery(QStringLiteral("SELECT * FROM Parks ORDER BY Park ASC, REC ASC"));
        q->Open();
        parks = ReadRows(*q);
    }
    TProgress progress;
    progress.Start(QStringLiteral("Uploading Fields..."), int(parks.size()) + 1);
    progress.Zero(1);

    TWork work(ServerMod->CLTransaction);
    const TRow owner{{"PRODUCERID", producer}};
    // Replaces the whole set: with no local parks, the producer's parks on the service are simply
    // removed.
    TStatement(QStringLiteral("DELETE FROM wParks WHERE ProducerID = :ProducerID")).Run(owner);
    // A facility's own fields stay: only the fields uploaded under parks go.
    TStatement(QStringLiteral("DELETE FROM wFields WHERE ProducerID = :ProducerID AND FacilityID IS NULL")).Run(owner);
    int parkRec = 0;
    {
        // The highest number is taken over all producers and after the delete above. With 40 as
        // the highest, the new parks get 41, 42 and so on; an empty table starts at 1. NULLS LAST
        // keeps a row without a number from being read as the highest.
        auto q = TServerObj::Query(QStringLiteral("SELECT FIRST 1 Rec FROM wParks ORDER BY Rec DESC NULLS LAST"));
        q->Open();
        if (!q->IsEmpty())
            parkRec = q->Fields().at(0)->AsInteger();
    }
    TStatement park(QStringLiteral("INSERT INTO wParks (Rec, ProducerID, Def, Park, Address, CSZ) VALUES (:Rec, "
                                   ":ProducerID, :Def, :Park, :Address, :CSZ)"));
    // The service numbers the fields.
    TStatement field(QStringLiteral("INSERT INTO wFields (ProducerID, Park, FldNum, FldName, FldType, Schedule, "
                                    "FOpen) VALUES (:ProducerID, :Park, :FldNum, :FldName, :FldType, :Schedule, :FOpen)"));
    auto fields = LocalQuery(QStringLiteral("SELECT * FROM FieldsQry WHERE Park = :Park ORDER BY FldNum ASC, REC ASC"));
    // Names are compared exactly, so "North" and "north" count as two parks here.
    std::set<QString> done;
    int sentFields = 0;
    for (const TRow &p : parks) {
        const QString name = Text(p, "PARK");
        park.Run({{"REC", ++parkRec},
                  {"PRODUCERID", producer},
                  {"DEF", Cell(p, "DEF").toBool()},
                  {"PARK", name},
                  {"ADDRESS", Cell(p, "ADDRESS")},
                  {"CSZ", Cell(p, "CSZ")}});
        // Two parks of one name share their fields: they go up once.
        if (!done.count(name)) {
            done.insert(name);
            fields->Close();
            fields->ParamByName(QStringLiteral("Park")) = name;
            fields->Open();
            const std::vector<TRow> rows = ReadRows(*fields);
            progress.Range(int(rows.size()) + 1, 1);
            for (const TRow &f : rows) {
                // Schedule and FOpen go up as plain true or false, a NULL becoming false; number,
                // name and type keep their NULL.
                field.Run({{"PRODUCERID", producer},
                           {"PARK", name},
                           {"FLDNUM", Cell(f, "FLDNUM")},
                           {"FLDNAME", Cell(f, "FLDNAME")},
                           {"FLDTYPE", Cell(f, "FLDTYPE")},
                           {"SCHEDULE", Cell(f, "SCHEDULE").toBool()},
                           {"FOPEN", Cell(f, "FOPEN").toBool()}});
                ++sentFields;
                progress.Step(1);
            }
        }
        progress.Step();
    }
    fields->Close();
    work.Commit();
    progress.Finish();
    // The parks query is optional here: it is moved to its first row only if it exists and is
    // open.
    if (QryMod && QryMod->ParksQry && QryMod->ParksQry->Active())
        QryMod->ParksQry->First();
    // Two parks named North that share three fields give 2 and 3: each park row counts, the shared
    // fields count once.
    return {int(parks.size()), sentFields};
}
