/*
 * Sends text over a blocking TCP socket and reads back an equal number of bytes. Connect replaces
 * the socket, Send and Read work only while it is in the connected state, and Echo chains the two.
 * A null Socket means no session. FError keeps the last failure until another one or a successful
 * Connect replaces it, so a successful Send or Read does not clear it.
 */
#include "platform/EchoClientU.h"

#include <QElapsedTimer>
#include <QTcpSocket>

TEchoClient::TEchoClient() = default;

TEchoClient::~TEchoClient() { Disconnect(); }

bool TEchoClient::Connect()
{
    Disconnect();
    Socket = std::make_unique<QTcpSocket>();
    Socket->connectToHost(Host, quint16(Port));
    if (!Socket->waitForConnected(Timeout)) {
        // The text is taken from the socket, so it must be copied before the reset destroys it.
        FError = Socket->errorString();
        Socket.reset();
        return false;
    }
    FError.clear();
    return true;
}

void TEchoClient::Disconnect()
{
    if (!Socket)
        return;
    Socket->disconnectFromHost();
    if (Socket->state() != QAbstractSocket::UnconnectedState)
        Socket->waitForDisconnected(Timeout);
    Socket.reset();
}

bool TEchoClient::Connected() const
{
    return Socket && Socket->state() == QAbstractSocket::ConnectedState;
}

bool TEchoClient::Send(const QString &text)
{
    if (!Connected()) {
        FError = QStringLiteral("Not connected.");
        return false;
    }
    const QByteArray data = text.toUtf8();
    if (Socket->write(data) != data.size()) {
        FError = Socket->errorString();
        return false;
    }
    while (Socket->bytesToWrite() > 0)
        if (!Socket->waitForBytesWritten(Timeout)) {
            FError = Socket->errorString();
            return false;
        }
    return true;
}

QString TEchoClient::Read(int length)
{
    if (!Connected()) {
        FError = QStringLiteral("Not connected.");
        return QString();
    }
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < length) {
        got += Socket->read(length - got.size());
        if (got.size() >= length)
            break;
        // One budget covers the whole read: with Timeout 10000 and 4000 ms gone, the next wait is
        // at most 6000 ms.
        const qint64 left = Timeout - clock.elapsed();
        if (left <= 0 || !Socket->waitForReadyRead(int(left))) {
            FError = Socket->state() == QAbstractSocket::ConnectedState
                         ? QStringLiteral("Read timed out.")
                         : Socket->errorString();
            break;
        }
    }
    return QString::fromUtf8(got);
}

QString TEchoClient::Echo(const QString &text)
{
    if (!Send(text))
        return QString();
    // Counts UTF-8 bytes, not characters: "é" is one character but two bytes.
    return Read(int(text.toUtf8().size()));
}
