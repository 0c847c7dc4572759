// An end request reaches the program also after the database engine, which
// installs handlers of its own on its first attach, has been loaded.

#include <QTest>
#include <csignal>

#include "platform/DataSetU.h"
#include "platform/SignalsU.h"
#include "testing/FixtureU.h"

class TestSignals : public QObject {
    Q_OBJECT
private slots:
    void endRequestAfterEngineAttach()
    {
        Testing::TTestHome home;
        const QString path = Testing::CreateEmptyDatabase(home.Root() + QStringLiteral("/S.IB"));
        int requests = 0;
        QuitOnSignals([&] { ++requests; });

        TDatabase db{QStringLiteral("SignalsDb")};
        db.DatabaseName = path;
        db.UserName = QStringLiteral("SYSDBA");
        db.Open();
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            const int before = requests;
            std::raise(sig);
            QTRY_COMPARE(requests, before + 1);
        }
        db.Close();
    }
};

QTEST_MAIN(TestSignals)
#include "test_signals.moc"
