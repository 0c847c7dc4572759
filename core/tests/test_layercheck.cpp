// The build's include check: a folder may include only the folders its
// USES list names, however the include is spelled.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestLayerCheck : public QObject {
    Q_OBJECT

    // Runs the check on one source of online/ that may use core/ only.
    static int check(const QByteArray &include, QByteArray *output)
    {
        QTemporaryDir dir;
        QFile src(dir.filePath(QStringLiteral("online/a.cpp")));
        QDir(dir.path()).mkpath(QStringLiteral("online"));
        if (!src.open(QIODevice::WriteOnly))
            return -1;
        // The source first includes a header of its own folder, which ALLOWED does not name, so
        // the rows that must pass also show that a folder may include itself.
        src.write("#include \"online/OwnU.h\"\n" + include + "\n");
        src.close();
        QFile list(dir.filePath(QStringLiteral("sources")));
        if (!list.open(QIODevice::WriteOnly))
            return -1;
        list.write(src.fileName().toUtf8() + "\n");
        list.close();
        QProcess cmake;
        // CMake writes its errors to standard error; merged, they reach the output that spellings
        // searches.
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral("cmake"),
                    {QStringLiteral("-DFOLDER=online"), QStringLiteral("-DFOLDERS=platform,core,online,races"),
                     QStringLiteral("-DALLOWED=platform,core"), QStringLiteral("-DSOURCES=") + list.fileName(),
                     QStringLiteral("-DROOT=") + dir.path(), QStringLiteral("-DSTAMP=") + dir.filePath("stamp"),
                     QStringLiteral("-P"), QStringLiteral(BRENNICK_SOURCE_DIR "/cmake/CheckLayers.cmake")});
        cmake.waitForFinished(60000);
        *output = cmake.readAll();
        return cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1;
    }

private slots:
    void spellings_data()
    {
        QTest::addColumn<QByteArray>("include");
        QTest::addColumn<bool>("refused");
        QTest::newRow("quoted") << QByteArray("#include \"races/RacesU.h\"") << true;
        QTest::newRow("angle brackets") << QByteArray("#include <races/RacesU.h>") << true;
        QTest::newRow("climbing out") << QByteArray("#include \"../races/RacesU.h\"") << true;
        QTest::newRow("climbing twice, spaced") << QByteArray("  #  include   <../../races/RacesU.h>") << true;
        QTest::newRow("allowed folder") << QByteArray("#include \"core/Globals.h\"") << false;
        QTest::newRow("allowed, angle brackets") << QByteArray("#include <platform/DialogsU.h>") << false;
        QTest::newRow("the toolkit") << QByteArray("#include <QtCore/QString>") << false;
        QTest::newRow("commented out") << QByteArray("// #include \"races/RacesU.h\"") << false;
    }
    void spellings()
    {
        QFETCH(QByteArray, include);
        QFETCH(bool, refused);
        QByteArray output;
        const int code = check(include, &output);
        // A -1 would also count as "not 0", so it is ruled out before the code is read as a
        // refusal.
        QVERIFY2(code >= 0, output.constData());
        QCOMPARE(code != 0, refused);
        if (refused)
            QVERIFY2(output.contains("races/RacesU.h"), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestLayerCheck)
#include "test_layercheck.moc"
