// New contestants added through the program's shared contestant dataset
// (append, fill, post, stored by its own rules) in one unit of work, against
// plain prepared inserts of the same rows (with the same two keys from
// NextMod each) in one transaction, each on a fresh copy of the model
// database. Goal: at most 1.5 times the plain inserts for 10,000 rows, in
// the median of three turns; the growth for ten times the rows is printed
// beside it, and so are edits of one column of every row stored (the
// changed-columns store, with its check and read-back) against plain
// prepared updates.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/NextModU.h"
#include "core/QryModU.h"
#include "testing/ProgramU.h"

static const QString Assoc = QStringLiteral("BENCH");

static QString NameOf(int i) { return QStringLiteral("First%1 Last%1").arg(i); }

// One prepared insert of every column of the contestant table, in one
// transaction, with the values the contestant rules give a new row and its
// two keys from NextMod, as every new row takes them.
static double PlainMs(int rows)
{
    QSqlDatabase conn = ServerMod->BKDatabase->Connection();
    QStringList cols;
    {
        QSqlQuery probe(conn);
        probe.exec(QStringLiteral("SELECT * FROM AllNames WHERE 1 = 0"));
        const QSqlRecord rec = probe.record();
        for (int i = 0; i < rec.count(); ++i)
            cols << rec.fieldName(i);
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    QElapsedTimer t;
    t.start();
    QSqlQuery q(conn);
    if (!q.prepare(QStringLiteral("INSERT INTO AllNames (%1) VALUES (%2)").arg(cols.join(u", "), marks.join(u", "))))
        qFatal("plain prepare failed");
    const int iRec = int(cols.indexOf(QStringLiteral("REC"))), iUser = int(cols.indexOf(QStringLiteral("USERNAME"))),
              iAssoc = int(cols.indexOf(QStringLiteral("ASSOCIATION"))), iEvent = int(cols.indexOf(QStringLiteral("EVENT"))),
              iRider = int(cols.indexOf(QStringLiteral("RIDERID"))), iName = int(cols.indexOf(QStringLiteral("RNAME"))),
              iFirst = int(cols.indexOf(QStringLiteral("FIRST_NAME"))), iLast = int(cols.indexOf(QStringLiteral("LAST_NAME")));
    for (int i = 1; i <= rows; ++i) {
        for (int c = 0; c < cols.size(); ++c)
            q.bindValue(c, QVariant());
        q.bindValue(iRec, NextMod->NextKey(QStringLiteral("AllNames")));
        q.bindValue(iUser, QStringLiteral("ADMIN"));
        q.bindValue(iAssoc, Assoc);
        q.bindValue(iEvent, 0);
        q.bindValue(iRider, NextMod->NextRiderID());
        q.bindValue(iName, NameOf(i));
        q.bindValue(iFirst, QStringLiteral("First%1").arg(i));
        q.bindValue(iLast, QStringLiteral("Last%1").arg(i));
        if (!q.exec())
            qFatal("plain insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
    return double(t.nsecsElapsed()) / 1e6;
}

static double SharedMs(int rows)
{
    TDataSet *names = QryMod->NamesQry;
    names->Close();
    names->SetSQL(QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association"));
    names->ParamByName(QStringLiteral("Association")) = Assoc;
    names->Open();
    QElapsedTimer t;
    t.start();
    {
        TLocalWork work;
        for (int i = 1; i <= rows; ++i) {
            names->Append();
            names->FieldByName(QStringLiteral("RNAME"))->SetAsString(NameOf(i));
            names->Post();
        }
        work.Commit();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    auto check = Testing::Select(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE Association = :A"), {{QStringLiteral("A"), Assoc}});
    if (check->Fields().at(0)->AsInteger() != rows)
        qFatal("the shared dataset stored %d rows of %d", check->Fields().at(0)->AsInteger(), rows);
    return ms;
}

// Each stored contestant's notes changed and stored through the shared
// dataset, one post at a time in one unit of work: the store writes the
// changed column only, checked against its stored value, and reads the row
// back; against one plain prepared update per row in one transaction.
static double PlainEditMs()
{
    QSqlDatabase conn = ServerMod->BKDatabase->Connection();
    QSqlQuery keys(conn);
    keys.exec(QStringLiteral("SELECT REC, USERNAME FROM AllNames WHERE Association = 'BENCH'"));
    std::vector<std::pair<QVariant, QVariant>> rows;
    while (keys.next())
        rows.emplace_back(keys.value(0), keys.value(1));
    keys.finish();
    QElapsedTimer t;
    t.start();
    QSqlQuery q(conn);
    if (!q.prepare(QStringLiteral("UPDATE AllNames SET NOTES = ? WHERE REC = ? AND USERNAME = ?")))
        qFatal("plain prepare failed");
    for (const auto &[rec, user] : rows) {
        q.bindValue(0, QStringLiteral("Paid by check"));
        q.bindValue(1, rec);
        q.bindValue(2, user);
        if (!q.exec())
            qFatal("plain update failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
    return double(t.nsecsElapsed()) / 1e6;
}

static double SharedEditMs()
{
    TDataSet *names = QryMod->NamesQry;
    QElapsedTimer t;
    t.start();
    {
        // As code stores them: no question per row, no ledger shown per row.
        SysObj->UpDating = true;
        TLocalWork work;
        for (names->First(); !names->Eof(); names->Next()) {
            names->Edit();
            names->FieldByName(QStringLiteral("NOTES"))->SetAsString(QStringLiteral("Paid by check"));
            names->Post();
        }
        work.Commit();
        SysObj->UpDating = false;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    auto check = Testing::Select(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE NOTES = 'Paid by check'"));
    if (check->Fields().at(0)->AsInteger() != names->RecordCount())
        qFatal("the shared dataset stored %d edits of %d", check->Fields().at(0)->AsInteger(), names->RecordCount());
    return ms;
}

struct TRun {
    double Plain = 0, Shared = 0;
    double PlainEdit = 0, SharedEdit = 0;
};

// Each side on a fresh database of its own.
static TRun Run(int rows)
{
    TRun r;
    for (bool plain : {true, false}) {
        Testing::TConnected program;
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->Association = Assoc;
        SysObj->Event = 0;
        (plain ? r.Plain : r.Shared) = plain ? PlainMs(rows) : SharedMs(rows);
        if (!plain) {
            // The edits on the rows just stored: plain first, then the
            // dataset's over the same rows.
            r.PlainEdit = PlainEditMs();
            Testing::Exec(QStringLiteral("UPDATE AllNames SET NOTES = NULL"));
            ServerMod->BKTransaction->CommitRetaining();
            QryMod->NamesQry->Close();
            QryMod->NamesQry->Open();
            r.SharedEdit = SharedEditMs();
        }
    }
    return r;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 10000;
    // Three turns of both sides, so that a slower spell of a shared machine
    // falls on both: the turn of the median ratio.
    std::vector<TRun> turns;
    for (int i = 0; i < 3; ++i)
        turns.push_back(Run(rows));
    std::sort(turns.begin(), turns.end(), [](const TRun &a, const TRun &b) { return a.Shared / a.Plain < b.Shared / b.Plain; });
    const TRun big = turns[1];
    const TRun small = Run(rows / 10);
    const double ratio = big.Shared / big.Plain;
    printf("rows: %d\nplain prepared inserts: %.0f ms\nshared dataset: %.0f ms\n", rows, big.Plain, big.Shared);
    printf("growth for 10x the rows: %.1f (plain %.1f)\n", big.Shared / small.Shared, big.Plain / small.Plain);
    // Edits store the changed column only, checked against what is stored,
    // and read the row back: shown beside, not in the ratio.
    printf("edits of one column: plain updates %.0f ms, shared dataset %.0f ms (%.2f)\n", big.PlainEdit, big.SharedEdit,
           big.SharedEdit / big.PlainEdit);
    printf("ratio: %.2f (limit 1.50)\n", ratio);
    return ratio <= 1.5 ? 0 : 2;
}
