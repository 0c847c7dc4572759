/*
 * Checks how programs are started and web addresses opened. Arguments must reach the program as
 * they are, which is shown by its effect on a scratch folder, and addresses are caught before a
 * browser sees them. Failures are reported as false.
 */
#include "platform/ProcessU.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "testing/UrlCatcherU.h"

using Testing::TUrlCatcher;

class TestProcess : public QObject {
    Q_OBJECT

private slots:
    void argumentsAreNeverReadByAShell();
    void missingProgram();
    void openUrl();
};

void TestProcess::argumentsAreNeverReadByAShell()
{
    QTemporaryDir dir;
    // Anything a shell would act on lands in the folder the program runs in.
    const QString oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QFile victim(dir.filePath(QStringLiteral("victim")));
    QVERIFY(victim.open(QIODevice::WriteOnly));
    victim.close();

    const QString name = dir.filePath(QStringLiteral("a b; rm victim; touch injected $(touch sub) `touch tick` &"));
    QVERIFY(StartProcess(QStringLiteral("/usr/bin/touch"), {name}));
    // StartProcess may return before the program has done its work, so the result is polled for.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(name), 10000);
    QTest::qWait(200);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("victim"))));
    // Exactly two files: the victim and the one with the odd name. A shell would have removed the
    // first or added others such as "injected".
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
    QDir::setCurrent(oldCwd);
}

void TestProcess::missingProgram()
{
    QVERIFY(!StartProcess(QStringLiteral("/nonexistent/update-installer"), {QStringLiteral("Brennick")}));
    QVERIFY(!StartProcess(QString()));
}

void TestProcess::openUrl()
{
    TUrlCatcher catcher;
    const QString address = QStringLiteral("https://www.example.com/manuals/Brennick.pdf?page=2");
    QVERIFY(OpenUrl(address));
    QCOMPARE(catcher.Urls.size(), 1);
    QCOMPARE(catcher.Urls[0].toString(), address);
    QVERIFY(!OpenUrl(QString()));
    QVERIFY(!OpenUrl(QStringLiteral("no address")));
    // The refused addresses were not passed on, so the count is unchanged.
    QCOMPARE(catcher.Urls.size(), 1);
}

QTEST_MAIN(TestProcess)
#include "test_process.moc"
