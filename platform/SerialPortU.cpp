/*
 * Wraps a QSerialPort that is kept from a successful Reset until Done. Framing and rate live in
 * plain fields, checked before they are stored, and Apply pushes them to the port, either from
 * Reset or at once when the port is already open. Failures from Qt pass through Result or
 * FromError, which turn them into the class's negative codes.
 */
#include "SerialPortU.h"

#include <QFileInfo>
#include <QSerialPort>

TSerialPort::TSerialPort(const QString &Device) : FDevice(Device) {}

TSerialPort::~TSerialPort()
{
    Done();
}

void TSerialPort::SetDevice(const QString &Device)
{
    if (Device == FDevice)
        return;
    // With nothing open, Done just answers NotOpen, which can be ignored here. The new device is
    // not opened; that takes another Reset.
    Done();
    FDevice = Device;
}

int TSerialPort::BaudRate(int BaudCode)
{
    switch (BaudCode) {
    case 2: return 1200;
    case 3: return 2400;
    case 4: return 4800;
    case 5: return 9600;
    case 6: return 19200;
    default: return 0;
    }
}

int TSerialPort::Parms(int Parity, int StopBits, int DataBits)
{
    // These limits also keep Parity and StopBits inside the two tables that Apply indexes.
    if (Parity < 0 || Parity > 2 || StopBits < 0 || StopBits > 2 || DataBits < 5 || DataBits > 8)
        return OutOfRange;
    FParity = Parity;
    FStop = StopBits;
    FBits = DataBits;
    return IsOpen() ? Apply() : 0;
}

int TSerialPort::Baud(int BaudCode)
{
    if (BaudRate(BaudCode) == 0)
        return BadBaud;
    FBaud = BaudCode;
    return IsOpen() ? Apply() : 0;
}

int TSerialPort::Apply()
{
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity};
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    // The chain stops at the first refusal, so settings made before it stay on the port. With the
    // default fields it sets 9600 baud, 8 data bits, no parity and one stop bit.
    return Result(FPort->setBaudRate(BaudRate(FBaud)) && FPort->setDataBits(QSerialPort::DataBits(FBits))
                  && FPort->setParity(parities[FParity]) && FPort->setStopBits(stops[FStop])
                  && FPort->setFlowControl(QSerialPort::NoFlowControl));
}

int TSerialPort::FromError() const
{
    switch (FPort ? FPort->error() : QSerialPort::NotOpenError) {
    case QSerialPort::NoError: return 0;
    case QSerialPort::DeviceNotFoundError: return NoSuchPort;
    case QSerialPort::NotOpenError: return NotOpen;
    case QSerialPort::TimeoutError: return TimedOut;
    case QSerialPort::UnsupportedOperationError: return OutOfRange;
    default: return SystemError;
    }
}

// The code of a call, the port's error cleared so the next read starts clean.
int TSerialPort::Result(bool Ok)
{
    if (Ok)
        return 0;
    const int code = FromError();
    FPort->clearError();
    // When a call fails while the port reports no error, FromError gives 0, which would read as
    // success.
    return code < 0 ? code : SystemError;
}

int TSerialPort::Reset(int RxQueue, int TxQueue)
{
    if (RxQueue < 0 || TxQueue < 0)
        return OutOfRange;
    if (IsOpen())
        return AlreadyOpen;
    if (FDevice.isEmpty() || !QFileInfo::exists(FDevice))
        return NoSuchPort;
    FPort = std::make_unique<QSerialPort>();
    FPort->setPortName(FDevice);
    // Zero means an unlimited buffer to QSerialPort.
    FPort->setReadBufferSize(RxQueue);
    if (!FPort->open(QIODevice::ReadWrite)) {
        // The code is taken before FPort is dropped, since FromError would then give NotOpen.
        const int code = FromError();
        FPort.reset();
        return code < 0 ? code : SystemError;
    }
    if (const int code = Apply(); code < 0) {
        FPort->close();
        FPort.reset();
        return code;
    }
    return 0;
}

int TSerialPort::Done()
{
    if (!IsOpen())
        return NotOpen;
    FPort->close();
    FPort.reset();
    return 0;
}

bool TSerialPort::IsOpen() const
{
    return FPort && FPort->isOpen();
}

int TSerialPort::DTR(char Cmd)
{
    if (!IsOpen())
        return NotOpen;
    if (Cmd != 'S' && Cmd != 'C')
        return OutOfRange;
    // A pseudo-terminal has no modem lines: the system refuses and the
    // caller goes on, as with a reader that ignores them.
    return Result(FPort->setDataTerminalReady(Cmd == 'S'));
}

int TSerialPort::RTS(char Cmd)
{
    if (!IsOpen())
        return NotOpen;
    if (Cmd != 'S' && Cmd != 'C')
        return OutOfRange;
    return Result(FPort->setRequestToSend(Cmd == 'S'));
}

int TSerialPort::Getc()
{
    if (!IsOpen())
        return NotOpen;
    if (FPort->bytesAvailable() == 0) {
        // Takes what the system holds now, without waiting.
        FPort->waitForReadyRead(0);
        // A zero wait that finds nothing ends as a timeout, which here just means no data yet.
        if (FPort->error() == QSerialPort::TimeoutError)
            FPort->clearError();
        else if (FPort->error() != QSerialPort::NoError) {
            const int code = FromError();
            FPort->clearError();
            return code;
        }
    }
    char c = 0;
    if (FPort->bytesAvailable() == 0 || FPort->read(&c, 1) != 1)
        return NoData;
    // Where char is signed, byte 0x9C would otherwise come back as -100, the same as NoData.
    return static_cast<unsigned char>(c);
}
