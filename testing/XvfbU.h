/*
 * Looks upward for a display number with neither lock nor socket file, starts a server there and
 * sets DISPLAY once its socket appears. Create the object before whatever reads that variable,
 * such as QApplication. One process object serves each attempt in turn, so a failed server must
 * have ended before the next number is tried.
 */
#pragma once
// An X display of the test's own: Xvfb on a free display number, stopped
// (only that process) when the object goes. DISPLAY points at it meanwhile.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

namespace Testing {

class TXvfb {
public:
    TXvfb()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        Saved = qgetenv("DISPLAY");
        // The process id spreads the starting points, so tests running side by side seldom try the
        // same number: id 1234 starts at 140 + 34 = 174.
        for (int n = 140 + int(QCoreApplication::applicationPid() % 400); n < 1000 && Display.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            Proc.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                                 QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!Proc.waitForStarted(5000))
                return;
            QElapsedTimer t;
            t.start();
            // The socket file shows that the server is up; a server that exits early ends the
            // wait.
            while (t.elapsed() < 10000 && Proc.state() == QProcess::Running &&
                   !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                QThread::msleep(50);
            if (Proc.state() == QProcess::Running && QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                Display = QStringLiteral(":%1").arg(n);
            else if (Proc.state() == QProcess::Running) {
                // Still running but without a socket after ten seconds: it is killed and awaited,
                // as a QProcess cannot start again while running.
                Proc.kill();
                Proc.waitForFinished(3000);
            }
        }
        if (!Display.isEmpty())
            qputenv("DISPLAY", Display.toLocal8Bit());
    }
    ~TXvfb()
    {
        if (Proc.state() != QProcess::NotRunning) {
            Proc.terminate();
            // The kill is for a server that ignores the polite request for five seconds.
            if (!Proc.waitForFinished(5000)) {
                Proc.kill();
                Proc.waitForFinished(3000);
            }
        }
        if (Saved.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", Saved);
    }
    TXvfb(const TXvfb &) = delete;
    TXvfb &operator=(const TXvfb &) = delete;
    QString Display; // empty when none could be started

private:
    QProcess Proc;
    QByteArray Saved;
};

} // namespace Testing
