// The card reader: the serial port, the 500 ms poll and where a swipe goes.
// A swipe's card data lives in CardObj only until the attempt it was read
// for is over; it is wiped then, and never shown but masked.

#include "CardU.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <functional>
#include <chrono>

#include "PmtFrmU.h"
#include "RetailPmtFrmU.h"
#include "RetailU.h"
#include "SwipeU.h"
#include "core/BKMsgDlgU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/PrnObjects.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "platform/RegistryU.h"
#include "platform/SerialPortU.h"
#include "platform/SecretBoxU.h"

namespace {

const QString ReaderKey = QStringLiteral("SOFTWARE\\Stadivo\\CardReader");

// The steady clock does not move when the time of day is changed, so gaps between polls stay
// right. Only differences between two results mean anything; it is no date.
qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// CardPort counts from 0, so 0 gives "Com1" and 15 gives "Com16". The range is not checked here:
// both callers refuse anything outside 0 to 15 first.
QString PortValue(int CardPort)
{
    return QStringLiteral("Com") + QString::number(CardPort + 1);
}

// A receipt straight to the printer, without the printer dialog; to a PDF
// file where no printer is set up.
void PrintDirect(const QString &title, const std::function<void()> &print)
{
    TPrinter *p = Printer();
    p->Title = title;
    // An output file name that is already set is kept; one is made from the title only when there
    // is neither a printer nor a file.
    if (p->Printers().isEmpty() && p->OutputFileName().isEmpty())
        p->SetOutputFileName(ReportFileName(title));
    print();
}

// The ledger's "View History" box.
bool ViewHistory()
{
    // A missing main view, or a control that is no check box, counts as unchecked.
    const auto *ck = MainView ? qobject_cast<QCheckBox *>(MainView->Control(QStringLiteral("ViewHistCk"))) : nullptr;
    return ck && ck->isChecked();
}

bool IsRetail()
{
    return SysObj->UInterface.toLower() == u"merisand";
}

} // namespace

// A number outside 0 to 15 gives an empty path. A stored value of blanks only counts as no value,
// so port 3 then names /dev/ttyS3.
QString CardPortDevice(int CardPort)
{
    if (CardPort < 0 || CardPort > 15)
        return QString();
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(ReaderKey)) {
        const QString device = reg.ReadString(PortValue(CardPort)).trimmed();
        if (!device.isEmpty())
            return device;
    }
    return QStringLiteral("/dev/ttyS") + QString::number(CardPort);
}

// Storing an empty Device puts the port back to its default path, because CardPortDevice skips an
// empty value.
bool SetCardPortDevice(int CardPort, const QString &Device)
{
    if (CardPort < 0 || CardPort > 15)
        return false;
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(ReaderKey, true))
            return false;
        reg.WriteString(PortValue(CardPort), Device.trimmed());
    } catch (const ERegistryException &) {
        return false;
    }
    return true;
}

namespace {
// A stored code, or Default when missing or outside Low..High.
int StoredCode(const TRegistry &reg, const QString &Name, int Low, int High, int Default)
{
    // A read that throws ends at Default just as a missing or out-of-range value does, so a
    // damaged setting never stops the loading of the others.
    try {
        if (reg.ValueExists(Name)) {
            const int v = reg.ReadInteger(Name);
            if (v >= Low && v <= High)
                return v;
        }
    } catch (const ERegistryException &) {
    }
    return Default;
}
} // namespace

void LoadReaderSettings()
{
    // Com1, 9600 baud, 8 data bits, no parity, one stop bit until set.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const bool open = reg.OpenKeyReadOnly(ReaderKey);
    // Each setting falls back alone: with 9 stored in CardBits the bits become 8 while the other
    // four keep their stored values. The limits are those of the stored codes, so baud is 2 to 6,
    // with 5 meaning 9600.
    SysObj->CardPort = open ? StoredCode(reg, QStringLiteral("CardPort"), 0, 15, 0) : 0;
    SysObj->CardBaud = open ? StoredCode(reg, QStringLiteral("CardBaud"), 2, 6, 5) : 5;
    SysObj->CardBits = open ? StoredCode(reg, QStringLiteral("CardBits"), 5, 8, 8) : 8;
    SysObj->CardParity = open ? StoredCode(reg, QStringLiteral("CardParity"), 0, 2, 0) : 0;
    SysObj->CardStop = open ? StoredCode(reg, QStringLiteral("CardStop"), 0, 2, 0) : 0;
}

bool SaveReaderSettings()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // The second argument lets the key be created, which the first save on a machine needs;
        // the loading side opens it read-only and makes do without it.
        if (!reg.OpenKey(ReaderKey, true))
            return false;
        reg.WriteInteger(QStringLiteral("CardPort"), SysObj->CardPort);
        reg.WriteInteger(QStringLiteral("CardBaud"), SysObj->CardBaud);
        reg.WriteInteger(QStringLiteral("CardBits"), SysObj->CardBits);
        reg.WriteInteger(QStringLiteral("CardParity"), SysObj->CardParity);
        reg.WriteInteger(QStringLiteral("CardStop"), SysObj->CardStop);
    } catch (const ERegistryException &) {
        return false;
    }
    return true;
}

// A missing key, a missing value and one that cannot be read all come out as off.
bool ReaderWanted()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(ReaderKey) || !reg.ValueExists(QStringLiteral("Enabled")))
        return false;
    try {
        return reg.ReadBool(QStringLiteral("Enabled"));
    } catch (const ERegistryException &) {
        return false;
    }
}

bool SetReaderWanted(bool On)
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(ReaderKey, true))
            return false;
        reg.WriteBool(QStringLiteral("Enabled"), On);
    } catch (const ERegistryException &) {
        return false;
    }
    return true;
}

QString TCardObj::ReaderDevice() const
{
    return CardPortDevice(SysObj->CardPort);
}

// The port object stays after DisableReader has closed it, so the pointer alone does not tell
// whether the reader is running.
bool TCardObj::ReaderOpen() const
{
    return FPort && FPort->IsOpen();
}

// The port and swipe objects are made once and used again at each opening. Parms, Baud and Reset
// run in that order, and the first negative code skips the rest, so ErrorMsg gets the code of the
// step that failed.
bool TCardObj::InitPort()
{
    if (!FPort)
        FPort = std::make_shared<TSerialPort>();
    if (!FSwipes)
        FSwipes = std::make_shared<TSwipeReader>();
    FPort->SetDevice(ReaderDevice());
    // Bytes of a swipe begun before this opening must not be joined to the first one read after
    // it.
    FSwipes->Clear();
    int code = FPort->Parms(SysObj->CardParity, SysObj->CardStop, SysObj->CardBits);
    if (code >= 0)
        code = FPort->Baud(SysObj->CardBaud);
    if (code >= 0)
        code = FPort->Reset(1024, 512);
    if (code < 0) {
        ErrorMsg(code);
        return false;
    }
    // A reader that ignores the modem lines works all the same.
    FPort->DTR('S');
    FPort->RTS('S');
    return true;
}

bool TCardObj::CheckPort(int &Code)
{
    const QString device = ReaderDevice();
    // The running reader's own port is not closed under it.
    if (FPort && FPort->IsOpen() && FPort->Device() == device) {
        Code = TSerialPort::AlreadyOpen;
        return false;
    }
    // The test uses a port object of its own, so FPort and any swipe being collected are left
    // alone.
    TSerialPort port(device);
    Code = port.Parms(SysObj->CardParity, SysObj->CardStop, SysObj->CardBits);
    if (Code < 0)
        return false;
    Code = port.Baud(SysObj->CardBaud);
    if (Code < 0)
        return false;
    Code = port.Reset(1024, 1024);
    // Code already holds the result of Reset, so closing the test port cannot change the answer.
    // Done is called whether or not Reset succeeded.
    port.Done();
    return Code >= 0;
}

void TCardObj::PauseReader(bool Pause)
{
    if (Pause) {
        DisableReader();
        return;
    }
    // Closing first makes InitPort start afresh with the settings SysObj holds now, such as ones
    // just changed.
    if (FPort && FPort->IsOpen())
        FPort->Done();
    // InitPort has already shown the error, so there is nothing more to tell here.
    if (!InitPort())
        return;
    // What waited in the port is an old swipe, not this one.
    for (int i = 0; i < 512; ++i)
        FPort->Getc();
    FSwipes->Clear();
}

// Both objects are kept for the next InitPort; only the connection and the swipes collected so far
// go.
void TCardObj::DisableReader()
{
    if (FPort)
        FPort->Done();
    if (FSwipes)
        FSwipes->Clear();
}

void TCardObj::CardIncoming(QObject *)
{
    if (!FPort || !FPort->IsOpen() || !FSwipes)
        return;
    // One time stamp serves the whole batch: the bytes read in a poll count as having come
    // together.
    const qint64 now = NowMs();
    // The limit keeps a port that never stops sending from holding up the program; what is left
    // waits for the next poll. A negative result from Getc ends the batch early.
    for (int i = 0; i < 512; ++i) {
        const int c = FPort->Getc();
        if (c < 0)
            break;
        FSwipes->Feed(c, now);
    }
    // Called even when the poll brought no byte, so the swipe reader learns that time has passed
    // without input.
    FSwipes->Quiet(now);
    TSwipe swipe;
    // TakeSwipe may open dialogs and charge a card before it returns, so further swipes wait their
    // turn. The local copy is wiped after each one, whatever became of it.
    while (FSwipes->Take(swipe)) {
        TakeSwipe(swipe);
        swipe.Wipe();
        // The port may have closed while a question was open.
        if (!FPort || !FSwipes)
            break;
    }
}

// Works only while TakeSwipe has FSwipe set; at other times it empties Track1 and returns false.
// An empty track 1 fails too.
bool TCardObj::ReadTrack1()
{
    Track1 = FSwipe ? FSwipe->Track1 : QString();
    return FSwipe && !FSwipe->CutShort && !Track1.isEmpty();
}

// Unlike track 1, an empty track 2 is accepted, since the names and number can come from track 1
// alone.
bool TCardObj::ReadTrack2()
{
    Track2 = FSwipe ? FSwipe->Track2 : QString();
    return FSwipe && !FSwipe->CutShort;
}

// Decodes into a local record first, so a garbled track leaves the names, number and expiry of the
// object as they were.
bool TCardObj::ParseTrack1()
{
    TSwipe swipe;
    swipe.Track1 = Track1;
    swipe.Track2 = Track2;
    TCardFields f;
    const bool ok = SwipeCard(swipe, f);
    swipe.Wipe();
    if (ok) {
        FName = f.FName;
        LName = f.LName;
        CCNum = f.CCNum;
        CCExp = f.CCExp;
    }
    // Done for a failed parse as well: a card code entered for an earlier card must not go out
    // with this one.
    SecretBox::Wipe(CCCID);
    f.Wipe();
    return ok;
}

// Decides where a swipe goes, in this order: the reader test, the open retail dialog, the other
// open payment dialog, then a direct charge. The first three leave the card in the fields, as the
// attempt it was read for is not over; ChargeSwipe wipes it itself.
void TCardObj::TakeSwipe(const TSwipe &Swipe)
{
    // Comes before all checks, so even a read that is then ignored removes the data of the card
    // before it.
    ClearCard();
    // Without track 1 there is no card to speak of: the read is ignored.
    if (Swipe.Track1.isEmpty())
        return;
    FSwipe = &Swipe;
    // When track 1 fails, ReadTrack2 is not run and Track2 stays as ClearCard left it.
    const bool whole = ReadTrack1() && ReadTrack2();
    // The swipe belongs to the caller, so the pointer is dropped before any dialog opens and
    // before that swipe is wiped.
    FSwipe = nullptr;
    // A read cut short is dropped unsaid: the operator swipes again.
    if (!whole) {
        ClearCard();
        return;
    }
    if (!ParseTrack1()) {
        // A cut-short or garbled read changes nothing anywhere.
        ClearCard();
        Dialogs::MessageBox(QStringLiteral("Invalid card!"), Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        return;
    }
    // The Setup dialog's reader test reads the fields itself.
    if (Testing)
        return;
    // Into an open dialog: nothing is paid yet, so the account sheet and
    // the receipt wait for the dialog's own payment.
    if (RetailPmtFrm && RetailPmtFrm->isVisible()) {
        RetailPmtFrm->TakeSwipe();
        return;
    }
    if (PmtFrm && PmtFrm->isVisible()) {
        PmtFrm->SwipeFill(FName, LName, CCNum, CCExp);
        return;
    }
    ChargeSwipe();
}

// A swipe with no payment dialog open: ProcessPmt asks, then charges the
// whole amount owed; a receipt only for a payment taken.
void TCardObj::ChargeSwipe()
{
    // The charge goes to the current account, so both an event and a contestant must be chosen;
    // otherwise the card is wiped before the message waits for an answer.
    if (!SysObj->IsEvent || SysObj->RiderID <= 0) {
        ClearCard();
        Dialogs::MessageBox(QStringLiteral("Choose an account before swiping a card."), Dialogs::Title());
        return;
    }
    ProcessPmt();
    ClearCard();
    // Copied before the screens are redrawn and the receipt is printed, so the receipt depends on
    // this payment and not on later changes to the object.
    const bool taken = PaymentTaken;
    const QString four = Last4;
    // The account page is redrawn even when no payment was taken. The receipt box is read from the
    // payment form although that form is not open, so its last state decides.
    if (IsRetail()) {
        ShowRiderJournal();
        if (taken && RetailPmtFrm && RetailPmtFrm->ReceiptCk->isChecked())
            PrintDirect(SmReceiptTitle(four), [four] { EventObj->PrintSmReceipt(four); });
    } else {
        EventObj->ShowLedger();
        if (taken && PmtFrm && PmtFrm->ReceiptCk->isChecked())
            PrintDirect(SysObj->RName + QStringLiteral(" Receipt"),
                        [] { EventObj->PrintReceipt(ViewHistory()); });
    }
}

// Shows the settings SysObj holds now beside the failure text, so the operator can compare them
// with the reader's own.
void TCardObj::ErrorMsg(int Code)
{
    static const QString ports[] = {
        QStringLiteral("Com 1"),  QStringLiteral("Com 2"),  QStringLiteral("Com 3"),  QStringLiteral("com 4"),
        QStringLiteral("com 5"),  QStringLiteral("com 6"),  QStringLiteral("com 7"),  QStringLiteral("com 8"),
        QStringLiteral("com 9"),  QStringLiteral("com 10"), QStringLiteral("com 11"), QStringLiteral("com 12"),
        QStringLiteral("com 13"), QStringLiteral("com 14"), QStringLiteral("com 15"), QStringLiteral("com 16")};
    const int port = SysObj->CardPort;
    const int rate = TSerialPort::BaudRate(SysObj->CardBaud);
    QString parity;
    switch (SysObj->CardParity) {
    case 0: parity = QStringLiteral("No Parity"); break;
    case 1: parity = QStringLiteral("Odd Parity"); break;
    case 2: parity = QStringLiteral("Even Parity"); break;
    default: break;
    }
    QString text;
    switch (Code) {
    case TSerialPort::NoSuchPort: text = QStringLiteral("Port does not exist!"); break;
    case TSerialPort::AlreadyOpen: text = QStringLiteral("Port already open!"); break;
    case TSerialPort::NotOpen: text = QStringLiteral("Port not opened!"); break;
    case TSerialPort::BadBaud: text = QStringLiteral("Unsupported baud rate!"); break;
    case TSerialPort::OutOfRange: text = QStringLiteral("Data out of range!"); break;
    case TSerialPort::Aborted: text = QStringLiteral("Process aborted!"); break;
    case TSerialPort::SystemError: text = QStringLiteral("Win32 Error!"); break;
    case TSerialPort::TimedOut: text = QStringLiteral("Port has timed out!"); break;
    default: text = QStringLiteral("Port configuration is non-functional!"); break;
    }
    if (!BKMsgDlg)
        return;
    BKMsgDlg->MsgMemo->clear();
    // An unknown port number, baud code or parity code leaves its entry blank instead of reading
    // past the table. DataBits is the plain number, while StopBits is the stored code, where 0
    // means one stop bit.
    const QStringList lines{QString(),
                            QStringLiteral("Code: ") + QString::number(Code),
                            QStringLiteral("Port: ") + (port >= 0 && port < 16 ? ports[port] : QString()),
                            QStringLiteral("Device: ") + ReaderDevice(),
                            QStringLiteral("Baud: ") + (rate > 0 ? QString::number(rate) : QString()),
                            QStringLiteral("DataBits: ") + QString::number(SysObj->CardBits),
                            QStringLiteral("Parity: ") + parity,
                            QStringLiteral("StopBits: ") + QString::number(SysObj->CardStop),
                            text};
    BKMsgDlg->MsgMemo->setPlainText(lines.join(u'\n'));
    Dialogs::ShowModal(BKMsgDlg);
}
