#pragma once
// A database server that goes away and comes back, for a test: the
// workstations reach the test server through a forwarder on a port of its
// own (socat); stopping the forwarder breaks every connection through it at
// once, as a stopped server does, and starting it again brings the server
// back on the same address.

#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace Testing {

class TServerOutage {
public:
    // Forwards to host:port; Address() is then where the workstations go.
    TServerOutage(const QString &host, int port) : Host(host), Port(port)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        Local = probe.serverPort();
        probe.close();
        Start();
    }
    ~TServerOutage() { Stop(); }
    TServerOutage(const TServerOutage &) = delete;
    TServerOutage &operator=(const TServerOutage &) = delete;

    // The database name through the forwarder.
    QString Address(const QString &path) const { return QStringLiteral("127.0.0.1/%1:%2").arg(Local).arg(path); }

    void Start()
    {
        if (Forwarder.state() != QProcess::NotRunning)
            return;
        // In a session of its own: the stop ends the connections it forked.
        Forwarder.setProgram(QStringLiteral("setsid"));
        Forwarder.setArguments({QStringLiteral("socat"),
                                QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork").arg(Local),
                                QStringLiteral("TCP:%1:%2").arg(Host).arg(Port)});
        Forwarder.start();
        Forwarder.waitForStarted();
        // Listening once a connection gets through.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(Local));
            if (s.waitForConnected(100))
                return;
            QThread::msleep(50);
        }
    }

    void Stop()
    {
        if (Forwarder.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(Forwarder.processId()), SIGKILL);
        Forwarder.waitForFinished(5000);
    }

private:
    QString Host;
    int Port;
    int Local = 0;
    QProcess Forwarder;
};

} // namespace Testing
