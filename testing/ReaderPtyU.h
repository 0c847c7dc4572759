#pragma once
// A card reader stand-in: a socat pseudo-terminal pair. The program opens
// Device() as its serial port; the test writes what a magnetic-stripe
// reader sends into the other end, in bursts with pauses as real bytes
// arrive.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace Testing {

class TReaderPty {
public:
    TReaderPty();  // starts socat and waits for both ends
    ~TReaderPty(); // stops it
    TReaderPty(const TReaderPty &) = delete;
    TReaderPty &operator=(const TReaderPty &) = delete;

    bool Ok() const { return FOk; }
    QString Error() const { return FError; }
    QString Device() const; // the end the program opens
    // Writes bytes into the reader's end at once.
    bool Send(const QByteArray &bytes);
    // Writes in the given number of bursts, running the event loop for
    // PauseMs between them (the program's timers keep polling meanwhile).
    bool SendSplit(const QByteArray &bytes, int Bursts, int PauseMs);

    // What a reader sends for one swipe: "%" t1 "?", ";" t2 "?" (each left
    // out when null), check characters and a line end.
    static QByteArray Swipe(const QString &Track1, const QString &Track2);

private:
    QTemporaryDir FDir;
    QProcess FSocat;
    int FFd = -1;
    bool FOk = false;
    QString FError;
};

// Runs the event loop for ms milliseconds.
void Pump(int ms);

} // namespace Testing
