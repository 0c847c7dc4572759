/*
 * Starts socat with two linked pseudo-terminals in a temporary folder and keeps the "peer" end
 * open for writing, so bytes sent there come out at "reader". The constructor records the first
 * failure and stops there, leaving the descriptor at -1, so a later Send of any bytes returns
 * false.
 */
#include "ReaderPtyU.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace Testing {

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    // Without the short sleep this would spin, since processEvents returns at once when nothing is
    // pending.
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

TReaderPty::TReaderPty()
{
    const QString reader = FDir.filePath(QStringLiteral("reader"));
    const QString peer = FDir.filePath(QStringLiteral("peer"));
    FSocat.setProcessChannelMode(QProcess::MergedChannels);
    FSocat.start(QStringLiteral("socat"),
                 {QStringLiteral("pty,raw,echo=0,link=") + reader, QStringLiteral("pty,raw,echo=0,link=") + peer});
    if (!FSocat.waitForStarted(5000)) {
        FError = QStringLiteral("socat did not start: ") + FSocat.errorString();
        return;
    }
    QElapsedTimer t;
    t.start();
    // A started process has not yet made its links, so both are awaited, for five seconds at most.
    while (!(QFileInfo::exists(reader) && QFileInfo::exists(peer)) && t.elapsed() < 5000)
        QThread::msleep(20);
    if (!QFileInfo::exists(peer)) {
        FError = QStringLiteral("socat made no pty pair: ") + QString::fromLocal8Bit(FSocat.readAll());
        return;
    }
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal.
    FFd = ::open(QFile::encodeName(peer).constData(), O_WRONLY | O_NOCTTY);
    if (FFd < 0) {
        FError = QStringLiteral("cannot open ") + peer;
        return;
    }
    FOk = true;
}

TReaderPty::~TReaderPty()
{
    if (FFd >= 0)
        ::close(FFd);
    if (FSocat.state() != QProcess::NotRunning) {
        FSocat.terminate();
        if (!FSocat.waitForFinished(3000)) {
            FSocat.kill();
            FSocat.waitForFinished(3000);
        }
    }
}

QString TReaderPty::Device() const
{
    return FDir.filePath(QStringLiteral("reader"));
}

bool TReaderPty::Send(const QByteArray &bytes)
{
    qsizetype done = 0;
    // write may take only part of the bytes; the loop goes on from where it stopped.
    while (FFd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(FFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return done == bytes.size();
}

bool TReaderPty::SendSplit(const QByteArray &bytes, int Bursts, int PauseMs)
{
    // Rounded up, so Bursts must be at least 1 and is an upper limit: 5 bytes in 4 bursts give
    // step 2 and go out as 2, 2, 1.
    const qsizetype step = (bytes.size() + Bursts - 1) / Bursts;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        if (at > 0)
            Pump(PauseMs);
        if (!Send(bytes.mid(at, step)))
            return false;
    }
    return true;
}

QByteArray TReaderPty::Swipe(const QString &Track1, const QString &Track2)
{
    QByteArray b;
    // An empty track that is not null still gets its sentinels.
    if (!Track1.isNull())
        b += "%" + Track1.toLatin1() + "?\x1c";
    if (!Track2.isNull())
        b += ";" + Track2.toLatin1() + "?\x1d";
    return b + "\r";
}

} // namespace Testing
