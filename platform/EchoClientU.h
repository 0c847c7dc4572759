#pragma once
// The echo-protocol client (a TCP peer that sends back what it receives):
// connect, send a text, read its echo, disconnect. Every call blocks for at
// most Timeout milliseconds; failures return false or an empty text and
// leave the reason in LastError().

#include <QString>
#include <memory>

class QTcpSocket;

class TEchoClient {
public:
    TEchoClient();
    ~TEchoClient();
    TEchoClient(const TEchoClient &) = delete;
    TEchoClient &operator=(const TEchoClient &) = delete;

    QString Host;
    int Port = 7;
    int Timeout = 10000; // ms, for the connection and for each read or write

    bool Connect();
    void Disconnect();
    bool Connected() const;

    bool Send(const QString &text);
    // The next text the peer sends back, as many bytes as length (UTF-8);
    // what arrived so far when the time runs out.
    QString Read(int length);
    // Send then read back as many bytes as were sent; empty on failure.
    QString Echo(const QString &text);

    QString LastError() const { return FError; }

private:
    std::unique_ptr<QTcpSocket> Socket;
    QString FError;
};
