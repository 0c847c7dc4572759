// Long race commands killed (SIGKILL) at their progress steps: afterwards
// the database is sound and holds either the state before the command or
// the state the finished command leaves, never a mix. Each command runs in
// a child copy of this executable; the embedded engine gives one process
// the file at a time, so the parent only copies files and compares.

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "core/OrderFrmU.h"
#include "core/QryModU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Open = QStringLiteral("Open");
// A thousand entries: ten thousand takes minutes a kill on a loaded machine.
const int Entries = 1000;

// ---------------------------------------------------------------- child side

// Six divisions paying ten places each over a round of Entries timed
// entries, some without a time, and a ledger line per entry for the draw.
void FillRound()
{
    MakeEvent();
    MakeClass(Open, 1);
    SixDivisionRules(QStringLiteral("Kill"));
    MakeRound(Open, 1, {{QStringLiteral("FEE"), 25}, {QStringLiteral("PAYPERCENT"), 80.0}, {QStringLiteral("ADDED"), 500},
                        {QStringLiteral("EFORMAT"), QStringLiteral("6D")}});
    QSqlQuery rider(ServerMod->BKDatabase->Connection());
    rider.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, HORSE, "
                                 "RIDERID, GJREC, DGROUP, RDRAW, RTIME, VTIME, ACH, RCHECK, CASH) VALUES "
                                 "(?, 'ADMIN', ?, ?, ?, 1, ?, ?, ?, ?, '1', ?, ?, ?, FALSE, FALSE, FALSE)"));
    QSqlQuery line(ServerMod->BKDatabase->Connection());
    line.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RIDERID, RNAME, "
                                "DGROUP, RDRAW) VALUES (?, 'ADMIN', ?, ?, ?, 1, ?, ?, '1', ?)"));
    for (int i = 0; i < Entries; ++i) {
        const double t = 14.0 + (i * 7919 % 4000) / 1000.0;
        const int gj = NextMod->NextGJRec();
        const int draw = (i * 4391) % Entries + 1; // not the key order
        line.bindValue(0, gj);
        line.bindValue(1, Assoc);
        line.bindValue(2, Event);
        line.bindValue(3, Open);
        line.bindValue(4, 1000 + i);
        line.bindValue(5, QStringLiteral("Rider %1").arg(i));
        line.bindValue(6, draw);
        rider.bindValue(0, NextMod->NextRiderRec());
        rider.bindValue(1, Assoc);
        rider.bindValue(2, Event);
        rider.bindValue(3, Open);
        rider.bindValue(4, QStringLiteral("Rider %1").arg(i));
        rider.bindValue(5, QStringLiteral("Horse %1").arg(i));
        rider.bindValue(6, 1000 + i);
        rider.bindValue(7, gj);
        rider.bindValue(8, draw);
        rider.bindValue(9, i % 50 == 0 ? 0.0 : t);
        rider.bindValue(10, i % 50 == 0 ? 0.0 : t);
        if (!line.exec() || !rider.exec())
            qFatal("insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

void OpenRound()
{
    Select(Open, 1);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
}

// Every row of the tables the commands write, one line a row, columns in
// the table's order.
void PrintState()
{
    for (const char *table : {"Riders", "EClassesDet", "Payouts", "Journal"}) {
        QSqlQuery q(ServerMod->BKDatabase->Connection());
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY REC").arg(QString::fromLatin1(table))))
            qFatal("cannot read %s", table);
        // The driver reads the columns from the catalogue on every record().
        const QSqlRecord rec = q.record();
        while (q.next()) {
            QStringList cols{QString::fromLatin1(table)};
            for (int c = 0; c < rec.count(); ++c)
                cols << rec.fieldName(c) + u'=' + (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
            std::fputs(qPrintable(cols.join(u'|') + u'\n'), stdout);
        }
    }
}

// From here on the progress object kills the process at its step n.
void ArmKill()
{
    const QByteArray at = qgetenv("BRENNICK_CHILD_KILL");
    if (!at.isEmpty())
        qputenv("BRENNICK_KILL_AT_STEP", at);
}

int RunChild(const QString &mode, const QString &db)
{
    TTestHome home;
    TProgram program;
    PointAtFile(db);
    if (!ServerMod->InitDatabase())
        qFatal("cannot open %s", qPrintable(db));
    TDialogRecorder rec;
    if (mode == u"fill") {
        FillRound();
        OpenRound(); // opening the round stores its selection: part of the state before
    } else if (mode == u"paid") {
        FillRound();
        OpenRound();
        RaceObj->GenPayouts();
        if (!SysObj->Payouts)
            qFatal("the payout did not run");
    } else if (mode == u"state") {
        PrintState();
    } else {
        OpenRound();
        if (mode == u"number")
            rec.FillForms([&](QDialog *d) {
                if (d == OrderFrm) {
                    OrderFrm->SequentialCk->setChecked(true);
                    rec.Answer(mrYes);
                }
                d->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
            });
        else if (mode == u"payments")
            rec.Answer(mrCancel); // the winnings offered, and left unpaid
        ArmKill();
        if (mode == u"payouts")
            RaceObj->GenPayouts();
        else if (mode == u"payments")
            RaceObj->GenPayments();
        else if (mode == u"number")
            RaceObj->RidersQrySort(QStringLiteral("RDRAW"));
        else
            qFatal("unknown mode %s", qPrintable(mode));
    }
    return 0;
}

// ---------------------------------------------------------------- parent side

struct TRun {
    bool Killed = false;
    int Code = 0;
    QString Output;
};

TRun Child(const QString &mode, const QString &db, int killAt = 0)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRENNICK_CHILD"), mode);
    env.insert(QStringLiteral("BRENNICK_CHILD_DB"), db);
    env.remove(QStringLiteral("BRENNICK_KILL_AT_STEP"));
    if (killAt > 0)
        env.insert(QStringLiteral("BRENNICK_CHILD_KILL"), QString::number(killAt));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QCoreApplication::applicationFilePath(), {});
    TRun r;
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        r.Code = -1;
        return r;
    }
    r.Output = QString::fromUtf8(p.readAllStandardOutput());
    r.Killed = p.exitStatus() == QProcess::CrashExit;
    r.Code = p.exitCode();
    if (!r.Killed && r.Code != 0)
        qWarning("child %s: %s", qPrintable(mode), p.readAllStandardError().constData());
    return r;
}

QStringList State(const QString &db)
{
    const TRun r = Child(QStringLiteral("state"), db);
    if (r.Killed || r.Code != 0)
        return {QStringLiteral("(cannot read the database)")};
    return r.Output.split(u'\n', Qt::SkipEmptyParts);
}

// Empty when the engine's full validation finds nothing.
QString Validation(const QString &db)
{
    QString out;
    const int code = RunProgram(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"),
                                                         QStringLiteral("-user"), QStringLiteral("SYSDBA"), db},
                                &out);
    return code == 0 ? out.trimmed() : QStringLiteral("gfix failed (%1): %2").arg(code).arg(out);
}

QString FirstDifference(const QStringList &a, const QStringList &b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return a[i] + QStringLiteral("\n  against\n") + b[i];
    return QStringLiteral("%1 rows against %2").arg(a.size()).arg(b.size());
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private slots:
    // steps: the progress steps to kill at, empty for every one until the
    // command runs to its end.
    void killedAtAStepLeavesBeforeOrAfter_data()
    {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("payouts, every step") << "fill" << "payouts" << QList<int>{};
        // One step a winner: the first, one in the middle, the last ones.
        QTest::newRow("winner payments") << "paid" << "payments" << QList<int>{1, 2, 31, 60, 61, 62};
        // One step a row: the first, the middle, the last, then the end.
        QTest::newRow("numbering the draw") << "fill" << "number"
                                            << QList<int>{1, 2, Entries / 2, Entries, Entries + 1, Entries + 2};
    }
    void killedAtAStepLeavesBeforeOrAfter()
    {
        QFETCH(QString, fill);
        QFETCH(QString, command);
        QFETCH(QList<int>, steps);
        QTemporaryDir dir;
        const QString before = FreshDatabase(dir.path(), QStringLiteral("before.ib"));
        QCOMPARE(Child(fill, before).Code, 0);
        const QStringList was = State(before);

        const QString done = dir.filePath(QStringLiteral("after.ib"));
        QVERIFY(QFile::copy(before, done));
        const TRun full = Child(command, done);
        QVERIFY(!full.Killed);
        QCOMPARE(full.Code, 0);
        const QStringList is = State(done);
        QVERIFY2(was != is, "the command changed nothing");

        const bool every = steps.isEmpty();
        int kills = 0;
        for (int n = 1; every || !steps.isEmpty(); ++n) {
            const int at = every ? n : steps.takeFirst();
            QVERIFY2(n < 100, "more steps than a kill each can take");
            const QString db = dir.filePath(QStringLiteral("killed.ib"));
            QFile::remove(db);
            QVERIFY(QFile::copy(before, db));
            const TRun run = Child(command, db, at);
            if (!run.Killed) {
                QCOMPARE(run.Code, 0);
                if (every)
                    break; // past the last step
                continue;
            }
            ++kills;
            const QString invalid = Validation(db);
            QVERIFY2(invalid.isEmpty(), qPrintable(QStringLiteral("killed at step %1: %2").arg(at).arg(invalid)));
            const QStringList state = State(db);
            if (state != was && state != is)
                QFAIL(qPrintable(QStringLiteral("killed at step %1, a mixed state:\n%2\n  (before) and\n%3\n  (after)")
                                     .arg(at)
                                     .arg(FirstDifference(state, was), FirstDifference(state, is))));
        }
        QVERIFY(kills > 1);
        qInfo("%s: %d kills", qPrintable(command), kills);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = qEnvironmentVariable("BRENNICK_CHILD");
    if (!mode.isEmpty())
        return RunChild(mode, qEnvironmentVariable("BRENNICK_CHILD_DB"));
    TestCrashSafety t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_crashsafety.moc"
