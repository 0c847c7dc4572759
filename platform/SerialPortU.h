#pragma once
// One serial port, as the card reader uses it: set the framing and rate,
// open with queue sizes, raise DTR and RTS, read one byte at a time without
// waiting, close. Every call gives 0 or more on success and a negative code
// on failure (the codes below), so a caller can show what went wrong.
//
// The port is named by its device path ("/dev/ttyUSB0", a pty's link).
// Framing and rate set before Reset are the ones it opens with; set on an
// open port they apply at once.

#include <QString>
#include <memory>

class QSerialPort;

class TSerialPort {
public:
    // Failure codes.
    static constexpr int NoSuchPort = -1;   // the device does not exist
    static constexpr int AlreadyOpen = -2;
    static constexpr int NotOpen = -3;
    static constexpr int BadBaud = -12;     // a rate code we do not know
    static constexpr int OutOfRange = -101; // framing values outside their range
    static constexpr int Aborted = -102;
    static constexpr int SystemError = -103; // the system refused (permissions, a setting the device lacks)
    static constexpr int TimedOut = -107;
    // Getc: nothing has arrived (not an error).
    static constexpr int NoData = -100;

    // Rate codes: 2 = 1200, 3 = 2400, 4 = 4800, 5 = 9600, 6 = 19200.
    // Parity: 0 none, 1 odd, 2 even. Stop bits: 0 one, 1 one and a half, 2 two.
    explicit TSerialPort(const QString &Device = QString());
    ~TSerialPort();
    TSerialPort(const TSerialPort &) = delete;
    TSerialPort &operator=(const TSerialPort &) = delete;

    QString Device() const { return FDevice; }
    void SetDevice(const QString &Device); // closes the port when it was open

    int Parms(int Parity, int StopBits, int DataBits);
    int Baud(int BaudCode);
    // Opens the port with its receive buffer limited to RxQueue bytes (what
    // does not fit waits in the system's buffer, nothing is dropped).
    int Reset(int RxQueue, int TxQueue);
    int Done();
    // 'S' sets the line, 'C' clears it.
    int DTR(char Cmd);
    int RTS(char Cmd);
    // The next received byte (0 to 255), NoData when none has arrived,
    // NotOpen or SystemError.
    int Getc();
    bool IsOpen() const;

    // The rate of a code, 0 for an unknown code.
    static int BaudRate(int BaudCode);

private:
    int Apply();
    int FromError() const;
    int Result(bool Ok);

    QString FDevice;
    std::unique_ptr<QSerialPort> FPort;
    int FParity = 0, FStop = 0, FBits = 8, FBaud = 5;
};
