/*
 * Checks the restart notice in two ways: as a window inside the test process, and as the built
 * program in a process of its own. The tests inside the process wait until the window is active or
 * exposed before they read geometry and focus or send keys, since focus depends on that. One of
 * them goes through RunKeystair, which blocks until the window closes, so timers armed beforehand
 * press the key. The last test runs the executable on a VNC screen, presses Enter through a small
 * client and checks the exit code.
 */
#include "restartnotice/PromptFrmU.h"
#include "testing/FixtureU.h"

#include <QApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

// The expected text, one entry for each text block. The leading spaces centre the lines and are
// part of the text, so a changed indent fails the comparison; the empty strings are the blank
// lines.
static QStringList noticeLines()
{
    return {QString(), QString(), QString(46, u' ') + QStringLiteral("ATTENTION:"), QString(), QString(),
            QString(27, u' ') + QStringLiteral("Your system needs to be restarted!")};
}

// A minimal VNC client: the built program runs on Qt's VNC platform, which
// is the one way to press a key in another process without a display server.
class TVncKeyboard {
public:
    // Retries the TCP connection for about 20 seconds, because the program needs time to open its
    // server, then goes through the RFB 3.3 handshake in its fixed order. A step that fails puts
    // the reason in why and gives false. After true the stream stands at the start of the normal
    // messages, and Key may be called.
    bool Connect(int port, QString *why)
    {
        QDeadlineTimer deadline(20000);
        for (;;) {
            Socket.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (Socket.waitForConnected(500))
                break;
            // Puts the socket back to unconnected, which the next connectToHost needs.
            Socket.abort();
            if (deadline.hasExpired()) {
                *why = QStringLiteral("the program's VNC server did not come up");
                return false;
            }
            QTest::qWait(100);
        }
        if (!read(12).startsWith("RFB ")) {
            *why = QStringLiteral("no RFB greeting");
            return false;
        }
        // Answering with 3.3 keeps the handshake short: in that version the server names one
        // security type in four bytes instead of offering a list.
        Socket.write("RFB 003.003\n");
        if (qFromBigEndian<quint32>(read(4).constData()) != 1) { // security: none
            *why = QStringLiteral("unexpected VNC security type");
            return false;
        }
        Socket.write("\x01", 1); // shared session
        // The fixed part of the server's init: 2 + 2 bytes of screen size, 16 of pixel format and
        // 4 of name length make 24, so the length is at offset 20.
        const QByteArray init = read(24);
        if (init.size() != 24) {
            *why = QStringLiteral("no VNC server init");
            return false;
        }
        read(int(qFromBigEndian<quint32>(init.constData() + 20))); // the desktop's name
        return true;
    }

    // Sends a press and then a release, eight bytes each: message type, down flag, two bytes of
    // padding and the X11 keysym in big-endian order. Needs a successful Connect first.
    void Key(quint32 keysym)
    {
        for (const char down : {char(1), char(0)}) {
            QByteArray m(8, '\0');
            m[0] = 4; // KeyEvent
            m[1] = down;
            qToBigEndian(keysym, m.data() + 4);
            Socket.write(m);
        }
        // Writes are buffered, and the caller goes on to block on the process rather than on this
        // socket, so the bytes are pushed out here.
        Socket.waitForBytesWritten(5000);
    }

private:
    QTcpSocket Socket;

    // Collects n bytes over as many deliveries as TCP needs. Ten seconds without data, or a closed
    // connection, ends the loop early, so a result shorter than n means failure.
    QByteArray read(int n)
    {
        QByteArray b;
        while (b.size() < n) {
            if (!Socket.bytesAvailable() && !Socket.waitForReadyRead(10000))
                break;
            b += Socket.read(n - b.size());
        }
        return b;
    }
};

class TestKeystair : public QObject {
    Q_OBJECT

private slots:
    void theNotice();
    void textCannotBeChanged();
    void resizingStretchesTheText();
    void closes_data();
    void closes();
    void programEndsWithZeroWhenTheWindowCloses();
    void builtProgramEndsWithZeroOnEnter();
};

// Compares the shown window with literal sizes, fonts and flags, so a change in the .ui file or in
// the constructor shows up here.
void TestKeystair::theNotice()
{
    TPromptFrm f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    QCOMPARE(f.objectName(), QStringLiteral("PromptFrm"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Stadivo"));
    QCOMPARE(f.size(), QSize(588, 258));
    const QPoint centre = f.screen()->availableGeometry().center();
    // One pixel of play allows for rounding: the centre of a window 588 wide falls between two
    // pixels, and QRect rounds it.
    QVERIFY(qAbs(f.geometry().center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(f.geometry().center().y() - centre.y()) <= 1);
    QVERIFY(f.windowFlags() & Qt::WindowSystemMenuHint);
    QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(f.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(f.font().pixelSize(), 11);

    QCOMPARE(f.Memo1->objectName(), QStringLiteral("Memo1"));
    QCOMPARE(f.Memo1->geometry(), QRect(0, 0, 588, 258));
    QVERIFY(f.Memo1->isReadOnly());
    QCOMPARE(f.Memo1->toPlainText().split(u'\n'), noticeLines());
    QCOMPARE(f.Memo1->blockCount(), 6);
    QCOMPARE(f.Memo1->font().family(), QStringLiteral("Arial"));
    QCOMPARE(f.Memo1->font().pixelSize(), 19);

    QCOMPARE(f.CloseBtn->objectName(), QStringLiteral("CloseBtn"));
    QCOMPARE(f.CloseBtn->text(), QStringLiteral("Close"));
    QCOMPARE(f.CloseBtn->geometry(), QRect(240, 208, 105, 29));
    QCOMPARE(f.CloseBtn->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(f.CloseBtn->font().pixelSize(), 16);
    // Drawn over the text.
    QCOMPARE(f.childAt(f.CloseBtn->geometry().center()), f.CloseBtn);

    // The focus starts on Close; the tab order is the text, then Close.
    QCOMPARE(QApplication::focusWidget(), f.CloseBtn);
    f.Memo1->setFocus();
    QTest::keyClick(f.Memo1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.CloseBtn);
    // The second Tab wraps round from the last widget of the chain to the first.
    QTest::keyClick(f.CloseBtn, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.Memo1);
}

// Tries typing, deleting, a line break and a paste with the focus in the text. The window must
// also stay open: Enter closes it from the button, not from here.
void TestKeystair::textCannotBeChanged()
{
    TPromptFrm f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Memo1->setFocus();
    QTest::keyClicks(f.Memo1, QStringLiteral("typed"));
    QTest::keyClick(f.Memo1, Qt::Key_Backspace);
    QTest::keyClick(f.Memo1, Qt::Key_Delete);
    QTest::keyClick(f.Memo1, Qt::Key_Return);
    QTest::keyClick(f.Memo1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.Memo1->toPlainText().split(u'\n'), noticeLines());
    QVERIFY(f.isVisible());
    // It can still be selected.
    QTest::keyClick(f.Memo1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(f.Memo1->textCursor().hasSelection());
}

void TestKeystair::resizingStretchesTheText()
{
    TPromptFrm f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.resize(800, 400);
    // The window system may deliver the new size later, so this comparison is retried. The button
    // is compared once the text has its new size, as both follow from the same resize.
    QTRY_COMPARE(f.Memo1->geometry(), QRect(0, 0, 800, 400));
    QCOMPARE(f.CloseBtn->geometry(), QRect(240, 208, 105, 29));
}

void TestKeystair::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close clicked") << "click";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("space bar") << "space";
}

// The keys go to whatever widget has the focus, not to CloseBtn by name, so the two key rows also
// depend on FormShow having put the focus there.
void TestKeystair::closes()
{
    QFETCH(QString, how);
    TPromptFrm f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget *focus = QApplication::focusWidget();
    if (how == QLatin1String("click"))
        QTest::mouseClick(f.CloseBtn, Qt::LeftButton);
    else
        QTest::keyClick(focus, how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Space);
    QVERIFY(!f.isVisible());
}

// RunKeystair keeps its window in a local variable and returns after the window has closed. The
// poll timer therefore looks for the notice among the top-level widgets every 20 ms, and the guard
// closes all windows after 20 seconds so that a failure cannot hang the run.
void TestKeystair::programEndsWithZeroWhenTheWindowCloses()
{
    bool timedOut = false;
    // Becomes null when the window is destroyed. It is also null if the window was never found,
    // which is why timedOut is checked first.
    QPointer<TPromptFrm> seen;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *f = qobject_cast<TPromptFrm *>(w);
            // Enter as soon as the notice has the focus on Close.
            if (f && f->isVisible() && QApplication::focusWidget() == f->CloseBtn) {
                seen = f;
                // Stopped before the key is sent, so a later tick cannot press Enter a second
                // time.
                poll.stop();
                QTest::keyClick(f->CloseBtn, Qt::Key_Return);
                return;
            }
        }
    });
    poll.start();
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] {
        timedOut = true;
        QApplication::closeAllWindows();
    });
    guard.start(20000);

    const int rc = RunKeystair(*qApp);
    guard.stop();
    QVERIFY2(!timedOut, "the notice did not close on Enter");
    QCOMPARE(rc, 0);
    QVERIFY(seen.isNull()); // the window went with the program's end
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Key Stair"));
    QCOMPARE(QApplication::organizationName(), QStringLiteral("Stadivo, LLC"));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
}

void TestKeystair::builtProgramEndsWithZeroOnEnter()
{
    const QString program = Testing::BinaryDir() + QStringLiteral("/bin/Keystair");
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program + QStringLiteral(" is not built")));

    // Listening without a port number lets the system choose one; it is closed again so that the
    // program can bind it.
    QTcpServer probe; // a free loopback port for the program's VNC screen
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:port=%1:size=800x600").arg(port));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Arguments are ignored, the toolkit's own among them: with "-platform
    // offscreen" read, no screen would show and no key could end it.
    p.start(program, {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--restart"),
                      QStringLiteral("C:\\Program Files\\Stadivo")});
    QVERIFY(p.waitForStarted(10000));

    TVncKeyboard keyboard;
    QString why;
    // QVERIFY2 leaves the function on failure, so the program is killed before the check.
    const bool connected = keyboard.Connect(port, &why);
    if (!connected)
        p.kill();
    QVERIFY2(connected, qPrintable(why));
    // Gives a program that would end by itself time to do so; still running after this means it is
    // waiting.
    QTest::qWait(300);
    QCOMPARE(p.state(), QProcess::Running); // it waits for the user

    // Enter, repeated in case the window was not up yet when the first came.
    for (int i = 0; i < 20 && p.state() != QProcess::NotRunning; ++i) {
        // 0xff0d is the keysym of Return. With up to a second of waiting after each press, the 20
        // tries last about 20 seconds.
        keyboard.Key(0xff0d);
        p.waitForFinished(1000);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        QFAIL("Keystair did not end on Enter");
    }
    // Checked before the code, which means something only after a normal exit.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

// Creates the QApplication that the widgets need and that RunKeystair receives as *qApp.
QTEST_MAIN(TestKeystair)
#include "test_keystair.moc"
