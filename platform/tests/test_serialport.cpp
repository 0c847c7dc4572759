// The serial port layer against a socat pseudo-terminal pair.

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTest>

#include "platform/SerialPortU.h"
#include "testing/ReaderPtyU.h"

namespace {

// Bytes read until Want have come or a second has passed.
QByteArray ReadSome(TSerialPort &port, int Want)
{
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (got.size() < Want && t.elapsed() < 2000) {
        const int c = port.Getc();
        if (c >= 0)
            got += char(c);
        else
            Testing::Pump(10);
    }
    return got;
}

} // namespace

class TestSerialPort : public QObject {
    Q_OBJECT
private slots:
    void testReadsWhatThePeerSends()
    {
        Testing::TReaderPty pty;
        QVERIFY2(pty.Ok(), qPrintable(pty.Error()));
        TSerialPort port(pty.Device());
        QCOMPARE(port.Parms(0, 0, 8), 0);
        QCOMPARE(port.Baud(5), 0);
        QCOMPARE(port.Reset(1024, 512), 0);
        QVERIFY(port.IsOpen());
        // A pty has no modem lines: refused, and reading goes on.
        port.DTR('S');
        port.RTS('S');
        QCOMPARE(port.Getc(), TSerialPort::NoData);
        QVERIFY(pty.Send(QByteArray("%B4\xff?", 5)));
        QCOMPARE(ReadSome(port, 5), QByteArray("%B4\xff?", 5));
        QCOMPARE(port.Getc(), TSerialPort::NoData);
        // Settings change on the open port.
        QCOMPARE(port.Baud(6), 0);
        QCOMPARE(port.Reset(1024, 512), TSerialPort::AlreadyOpen);
        QCOMPARE(port.Done(), 0);
        QCOMPARE(port.Getc(), TSerialPort::NotOpen);
        QCOMPARE(port.Done(), TSerialPort::NotOpen);
    }

    void testFailureCodes()
    {
        TSerialPort missing(QStringLiteral("/nonexistent/ttyS9"));
        QCOMPARE(missing.Reset(1024, 512), TSerialPort::NoSuchPort);
        QCOMPARE(missing.Baud(9), TSerialPort::BadBaud);
        QCOMPARE(missing.Parms(3, 0, 8), TSerialPort::OutOfRange);
        QCOMPARE(missing.Parms(0, 0, 9), TSerialPort::OutOfRange);
        QCOMPARE(missing.DTR('S'), TSerialPort::NotOpen);
        QCOMPARE(TSerialPort(QString()).Reset(1024, 512), TSerialPort::NoSuchPort);
        // A file that is not a terminal cannot be configured.
        QTemporaryFile plain;
        QVERIFY(plain.open());
        TSerialPort file(plain.fileName());
        QVERIFY(file.Reset(1024, 512) < 0);
        QVERIFY(!file.IsOpen());
    }

    void testBytesWaitWhenTheQueueIsFull()
    {
        // A receive queue smaller than what came: the rest waits in the
        // system and is read in turn, nothing lost.
        Testing::TReaderPty pty;
        QVERIFY2(pty.Ok(), qPrintable(pty.Error()));
        TSerialPort port(pty.Device());
        QCOMPARE(port.Reset(16, 16), 0);
        QByteArray sent;
        for (int i = 0; i < 200; ++i)
            sent += char('A' + i % 26);
        QVERIFY(pty.Send(sent));
        Testing::Pump(100);
        QCOMPARE(ReadSome(port, int(sent.size())), sent);
    }
};

QTEST_GUILESS_MAIN(TestSerialPort)
#include "test_serialport.moc"
