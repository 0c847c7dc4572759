// 100,000 rows inserted through a cached-updates dataset and applied in one
// transaction, against the same rows through one prepared statement, each
// into a fresh database. The dataset should stay within 1.5 times the plain
// inserts: the median of five turns' ratios, the sides taking turns.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchU.h"
#include "platform/DataSetU.h"
#include "testing/FixtureU.h"

// Each side is a lambda that makes its own database, starts a transaction, then times the writing
// of its rows up to and including the commit, and returns seconds. Bench::Turns runs the two
// lambdas and hands back their times and ratio. Both sides write the same four columns with the
// same values, so the difference left is the cost of the dataset layer. The ratio decides the exit
// code.
static const int kRows = 100000;

// Creates the table through a connection of its own and returns only the path, so the caller
// connects afresh. Both lambdas call it before starting their timers, which keeps this setup out
// of the figures.
static QString freshDb(const QTemporaryDir &dir, const char *name)
{
    const QString path = dir.path() + u'/' + QString::fromLatin1(name);
    Testing::CreateEmptyDatabase(path);
    TDatabase db;
    db.DatabaseName = path;
    db.UserName = QStringLiteral("SYSDBA");
    db.Open();
    db.ExecSQL(QStringLiteral("CREATE TABLE R (REC INTEGER NOT NULL PRIMARY KEY, USERNAME VARCHAR(20), "
                              "RNAME VARCHAR(40), FEE NUMERIC(9,2))"));
    return path;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : kRows;
    QTemporaryDir dir;

    int turn = 0;
    // Plain prepared inserts.
    const auto plain = [&] {
        TDatabase db;
        db.DatabaseName = freshDb(dir, qPrintable(QStringLiteral("plain%1.fdb").arg(turn)));
        db.UserName = QStringLiteral("SYSDBA");
        db.Open();
        TTransaction tx(&db);
        tx.StartTransaction();
        // Started after the connection and the transaction, so the time covers preparing, binding,
        // executing and committing.
        QElapsedTimer t;
        t.start();
        QSqlQuery q(db.Connection());
        q.prepare(QStringLiteral("INSERT INTO R (REC, USERNAME, RNAME, FEE) VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("ADMIN"));
            q.bindValue(2, QStringLiteral("Rider %1").arg(i));
            q.bindValue(3, QStringLiteral("25.00"));
            if (!q.exec())
                qFatal("plain insert failed");
        }
        tx.Commit();
        return t.nsecsElapsed() / 1e9;
    };

    // The dataset layer.
    const auto dataset = [&] {
        TDatabase db;
        db.DatabaseName = freshDb(dir, qPrintable(QStringLiteral("dataset%1.fdb").arg(turn++)));
        db.UserName = QStringLiteral("SYSDBA");
        db.Open();
        TTransaction tx(&db);
        tx.StartTransaction();
        TQuery qry;
        TUpdateSql upd;
        upd.InsertSQL = QStringLiteral("INSERT INTO R (REC, USERNAME, RNAME, FEE) VALUES (:REC, :USERNAME, :RNAME, :FEE)");
        qry.Database = &db;
        qry.Transaction = &tx;
        qry.UpdateObject = &upd;
        // The table is still empty, so opening fetches no rows and every row comes from Append
        // below.
        qry.SetSQL(QStringLiteral("SELECT * FROM R"));
        QElapsedTimer t;
        t.start();
        qry.Open();
        // The fields are looked up once; inside the loop, four look-ups by name would be repeated
        // for each row.
        TField *rec = qry.FieldByName(QStringLiteral("REC"));
        TField *user = qry.FieldByName(QStringLiteral("USERNAME"));
        TField *name = qry.FieldByName(QStringLiteral("RNAME"));
        TField *fee = qry.FieldByName(QStringLiteral("FEE"));
        const Currency feeValue = Currency(25);
        for (int i = 1; i <= rows; ++i) {
            qry.Append();
            rec->SetAsInteger(i);
            user->SetAsString(QStringLiteral("ADMIN"));
            name->SetAsString(QStringLiteral("Rider %1").arg(i));
            fee->SetAsCurrency(feeValue);
            qry.Post();
        }
        try {
            qry.ApplyUpdates();
            tx.Commit();
        } catch (const EDatabaseError &e) {
            // Ends the run, so a failed apply never yields a time.
            qFatal("dataset apply failed: %s", qPrintable(e.Message));
        }
        return t.nsecsElapsed() / 1e9;
    };

    const Bench::TTurns f = Bench::Turns(5, dataset, plain);
    // The lambdas return seconds: 2.5 becomes 2500 ms.
    const double plainMs = f.Raw * 1000, dsMs = f.Path * 1000, ratio = f.Ratio;
    printf("rows: %d\nplain prepared inserts: %.0f ms\ndataset cached inserts: %.0f ms\nratio: %.2f (limit 1.50)\n",
           rows, plainMs, dsMs, ratio);
    // Compares the unrounded ratio: 1.504 prints as 1.50 but returns 2.
    return ratio <= 1.5 ? 0 : 2;
}
