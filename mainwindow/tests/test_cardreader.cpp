// The card reader on a socat pseudo-terminal, swiped as a reader sends:
// into the open point-of-sale Payment dialog, with no dialog open, bad
// reads, split and repeated swipes; the dialog's keypad and keyed card;
// the reader's port error and the Setup dialog's reader test.

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "accounting/CardU.h"
#include "accounting/tests/CardFixtureU.h"
#include "accounting/RetailPmtFrmU.h"
#include "accounting/RetailU.h"
#include "core/BKMsgDlgU.h"
#include "core/NumPadFrmU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/PrinterU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/ReaderPtyU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const int Kim = 501;
const QString Card = QStringLiteral("4111111111111111");
const QString T1 = QStringLiteral("B") + Card + QStringLiteral("^DOE/JOHN                  ^2612101000000000000");
const QString T2 = Card + QStringLiteral("=26121010000000000000");
const QString Other = QStringLiteral("5555555555554444");

// A point-of-sale event and Kim's account owing Owed, open on the sale
// screen; the reader's port is the pty, electronic payments on.
struct TDesk : TConnectedWindow {
    TReaderPty Pty;
    explicit TDesk(double Owed = 20)
    {
        Select(QString(), 0);
        SysObj->UInterface = QStringLiteral("Merisand");
        SysObj->EPayments = true;
        SysObj->ArAccount = 1200;
        MakeEvent();
        Put(QStringLiteral("AllNames"), With(Scope(), {{QStringLiteral("REC"), Kim},
                                                       {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                       {QStringLiteral("RIDERID"), Kim},
                                                       {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")},
                                                       {QStringLiteral("SECTION"), 1},
                                                       {QStringLiteral("DUE"), true}}));
        Put(QStringLiteral("Sections"), {{QStringLiteral("SECTION"), 1},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc},
                                         {QStringLiteral("SORDER"), 1},
                                         {QStringLiteral("SNAME"), QStringLiteral("Camp")},
                                         {QStringLiteral("BUTTONS"), QStringLiteral("Listed")}});
        if (Owed > 0)
            AddLine({{QStringLiteral("RIDERID"), Kim}, {QStringLiteral("RNAME"), QStringLiteral("Kim Ray")},
                     {QStringLiteral("RMEMO"), QStringLiteral("Stall")}, {QStringLiteral("CREDIT"), Owed}});
        SysObj->IsEvent = true;
        // Kim's account open on the sale screen, as a tap on her name does.
        RefreshRetailScreen();
        MainFrm->findChild<TSectionBtn *>(QStringLiteral("Section_Camp"))->click();
        MainFrm->rmNameBtnClick();
        SysObj->CardPort = 0;
        SysObj->CardBaud = 5;
        SysObj->CardBits = 8;
        SysObj->CardParity = 0;
        SysObj->CardStop = 0;
        SetCardPortDevice(0, Pty.Device());
        ServerMod->Internet = false;
    }
    ~TDesk()
    {
        if (MainFrm->EnableReaderCk->isChecked())
            MainFrm->EnableReaderCk->click();
    }
    void ReaderOn()
    {
        QVERIFY2(Pty.Ok(), qPrintable(Pty.Error()));
        // The connection notice that ticking shows moves nothing below it.
        const QPoint before = MainFrm->rCardReaderCk->mapTo(MainFrm, QPoint());
        MainFrm->rCardReaderCk->click();
        QCoreApplication::processEvents();
        QCOMPARE(MainFrm->rCardReaderCk->mapTo(MainFrm, QPoint()), before);
        QVERIFY(MainFrm->EnableReaderCk->isChecked());
        QVERIFY(MainFrm->Timer2->isActive());
    }
};

// The event loop runs until done() or the time is up.
bool PumpUntil(const std::function<bool()> &done, int ms = 4000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        Pump(20);
    return done();
}

QStringList CardTexts(QWidget *w)
{
    QStringList texts;
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        texts << e->text() << e->displayText();
    for (QPlainTextEdit *e : w->findChildren<QPlainTextEdit *>())
        texts << e->toPlainText();
    return texts;
}

QPushButton *PayBtn() { return MainFrm->findChild<QPushButton *>(QStringLiteral("rPaymentBtn")); }

int Count(const QString &sql) { return Select(sql)->Fields().at(0)->AsInteger(); }

} // namespace

class TestCardReader : public QObject {
    Q_OBJECT

private slots:
    // A swipe in three bursts fills the open dialog: the names, the
    // masked number and the expiry; no digit of the card shows anywhere.
    void swipeFillsTheOpenDialog()
    {
        TDesk desk;
        desk.ReaderOn();
        TDialogRecorder rec;
        QStringList seen;
        rec.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TRetailPmtFrm *>(d);
            if (!f)
                return;
            QCOMPARE(f->PmtAmount->text(), QStringLiteral("20.00"));
            // A read without track 1 is ignored: nothing said, nothing filled.
            QVERIFY(desk.Pty.Send(TReaderPty::Swipe(QString(), T2)));
            QTest::qWait(1800);
            QVERIFY(f->editCCNumber->text().isEmpty() && !rec.Saw(QStringLiteral("Invalid card!")));
            QVERIFY(desk.Pty.SendSplit(TReaderPty::Swipe(T1, T2), 3, 200));
            QVERIFY(PumpUntil([f] { return !f->editCCNumber->text().isEmpty(); }));
            QCOMPARE(f->editFirstName->text(), QStringLiteral("JOHN"));
            QCOMPARE(f->editLastName->text(), QStringLiteral("DOE"));
            QCOMPARE(f->editCCNumber->text(), QStringLiteral("XXXXXXXXXXXX1111"));
            QCOMPARE(f->editCCExp->text(), QStringLiteral("12/26"));
            QVERIFY(f->Swiped());
            seen = CardTexts(f);
            f->CancelBtn->click();
        });
        PayBtn()->click();
        QVERIFY(!seen.isEmpty());
        QVERIFY2(!seen.join(u'|').contains(QStringLiteral("411111")), qPrintable(seen.join(u'|')));
        QCOMPARE(GlobalObj->FrmResult, -1);
        // Cancelled: the swipe is gone from memory, nothing was paid.
        QVERIFY(CardObj->Track1.isEmpty() && CardObj->CCNum.isEmpty());
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Debit > 0")), 0);
        QCOMPARE(rec.Texts().filter(QStringLiteral("Invalid card!")).size(), 0);
    }

    // A read that is cut short is dropped unsaid; one garbled or of two
    // cards is refused; neither changes anything in the dialog.
    void badReadsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("said");
        QTest::newRow("track 1 cut short") << QByteArray("%" + T1.toLatin1().left(25)) << false;
        QTest::newRow("track 2 cut short") << QByteArray("%" + T1.toLatin1() + "?;" + T2.toLatin1().left(6)) << false;
        QTest::newRow("garbled number") << TReaderPty::Swipe(QStringLiteral("B4111111111111112^DOE/JOHN^2612"),
                                                             QString())
                                        << true;
        QTest::newRow("two cards") << TReaderPty::Swipe(T1, Other + QStringLiteral("=2612101")) << true;
    }
    void badReadsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, said);
        TDesk desk;
        desk.ReaderOn();
        TDialogRecorder rec;
        bool checked = false;
        rec.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TRetailPmtFrm *>(d);
            if (!f)
                return;
            f->editCCExp->setText(QStringLiteral("01/27"));
            QVERIFY(desk.Pty.Send(bytes));
            if (said)
                QVERIFY(PumpUntil([&rec] { return rec.Saw(QStringLiteral("Invalid card!")); }));
            else
                QTest::qWait(1800);
            QVERIFY(!f->Swiped());
            QCOMPARE(f->editCCNumber->text(), QString());
            QCOMPARE(f->editCCExp->text(), QStringLiteral("01/27"));
            QCOMPARE(f->editFirstName->text(), QStringLiteral("Kim"));
            QVERIFY(CardObj->Track1.isEmpty() && CardObj->CCNum.isEmpty());
            checked = true;
            f->CancelBtn->click();
        });
        PayBtn()->click();
        QVERIFY(checked);
        QCOMPARE(rec.Texts().filter(QStringLiteral("Invalid card!")).size(), said ? 1 : 0);
    }

    // With no dialog open a swipe asks, then takes what is owed (queued
    // here: no internet); a second swipe right after is a second swipe,
    // refused as nothing is owed any more.
    void twoSwipesWithNoDialog()
    {
        TDesk desk;
        desk.ReaderOn();
        TDialogRecorder rec;
        rec.Answer(mrYes);
        QVERIFY(desk.Pty.Send(TReaderPty::Swipe(T1, T2) + TReaderPty::Swipe(T1, T2)));
        QVERIFY(PumpUntil([&rec] { return rec.Saw(QStringLiteral("There is no charge to process!")); }));
        QStringList asked = rec.Texts().filter(QStringLiteral("Charge"));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(QStringLiteral("20.00")) && asked.first().contains(QStringLiteral("1111")),
                 qPrintable(asked.first()));
        QVERIFY(!asked.first().contains(Card));
        QCOMPARE(LocalRows(QStringLiteral("SELECT DEBIT, RMEMO FROM Journal WHERE Debit > 0")),
                 QStringList{QStringLiteral("20|CC Payment (pending)")});
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Payments")), 1);
        QCOMPARE(SysObj->Balance, Currency());
        QVERIFY(CardObj->Track1.isEmpty() && CardObj->CCNum.isEmpty());
    }

    // Keypad digits are text: the expiry keeps its month's zero, the
    // card number all its digits; another length leaves the expiry.
    void keypad()
    {
        TDesk desk;
        TDialogRecorder rec;
        QStringList keys{QStringLiteral("0926"), QStringLiteral("926"), QStringLiteral("4111111111111111"),
                         QStringLiteral("012")};
        rec.FillForms([&](QDialog *d) {
            if (auto *pad = qobject_cast<TNumPadFrm *>(d)) {
                for (QChar k : keys.takeFirst())
                    pad->findChild<QPushButton *>(QStringList{"ZeroBtn", "OneBtn", "TwoBtn", "ThreeBtn", "FourBtn",
                                                              "FiveBtn", "SixBtn", "SevenBtn", "EightBtn",
                                                              "NineBtn"}[k.digitValue()])
                        ->click();
                pad->EnterBtn->click();
                return;
            }
            auto *f = qobject_cast<TRetailPmtFrm *>(d);
            if (!f)
                return;
            f->ExpEditBtn->click();
            QCOMPARE(f->editCCExp->text(), QStringLiteral("09/26"));
            f->ExpEditBtn->click();
            QCOMPARE(f->editCCExp->text(), QStringLiteral("09/26"));
            f->CardEditBtn->click();
            QCOMPARE(f->editCCNumber->text(), Card);
            f->CIDEditBtn->click();
            QCOMPARE(f->editCCcid->text(), QStringLiteral("012"));
            // The keypad keeps nothing of it.
            QVERIFY(NumPadFrm->NumPadText.isEmpty() && NumPadFrm->NumPadVal->text().isEmpty());
            f->CancelBtn->click();
        });
        PayBtn()->click();
        QVERIFY(keys.isEmpty());
    }

    // A keyed card queued offline: one ledger line, FrmResult 1, and a
    // receipt that shows only the last four digits.
    void keyedPaymentAndItsReceipt()
    {
        TDesk desk;
        QTemporaryDir out;
        const QString pdf = out.path() + QStringLiteral("/receipt.pdf");
        Printer()->SetOutputFileName(pdf);
        TDialogRecorder rec;
        rec.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TRetailPmtFrm *>(d);
            if (!f)
                return;
            f->ReceiptCk->setChecked(true);
            QVERIFY(!f->OnlineCk->isChecked()); // no internet
            QCOMPARE(f->Banner->toPlainText(), QStringLiteral("Processing OffLine"));
            QTest::keyClicks(f->editCCNumber, Card);
            f->editCCExp->setText(QStringLiteral("12/26"));
            f->ProcessBtn->click();
        });
        PayBtn()->click();
        QCOMPARE(GlobalObj->FrmResult, 1);
        QCOMPARE(LocalRows(QStringLiteral("SELECT DEBIT, RMEMO FROM Journal WHERE Debit > 0")),
                 QStringList{QStringLiteral("20|CC Payment (pending)")});
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("XXXXXXXXXXXX1111")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("411111")));
        QVERIFY(CardObj->CCNum.isEmpty());
    }

    // What the dialog refuses before anything is charged.
    void refusals_data()
    {
        QTest::addColumn<int>("owed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing owed") << 0 << QString() << Card << QStringLiteral("There is no charge to process!");
        QTest::newRow("zero typed") << 20 << QStringLiteral("0.00") << Card << QStringLiteral("There is no charge to process!");
        QTest::newRow("negative") << 20 << QStringLiteral("-5") << Card << QStringLiteral("There is no charge to process!");
        QTest::newRow("not a number") << 20 << QStringLiteral("12x") << Card << QStringLiteral("Invalid amount to process!");
        QTest::newRow("no card") << 20 << QString() << QString() << QStringLiteral("Incomplete card information!");
        QTest::newRow("bad number") << 20 << QString() << QStringLiteral("4111111111111112")
                                    << QStringLiteral("The card number is not valid. Check it and type it again.");
    }
    void refusals()
    {
        QFETCH(int, owed);
        QFETCH(QString, amount);
        QFETCH(QString, number);
        QFETCH(QString, message);
        TDesk desk(owed);
        TDialogRecorder rec;
        rec.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TRetailPmtFrm *>(d);
            if (!f)
                return;
            if (!amount.isNull())
                f->PmtAmount->setText(amount);
            f->editCCNumber->setText(number);
            f->editCCExp->setText(QStringLiteral("12/26"));
            f->ProcessBtn->click();
            QVERIFY(f->isVisible());
            f->CancelBtn->click();
        });
        PayBtn()->click();
        QVERIFY2(rec.Saw(message), qPrintable(rec.Texts().join(u'|')));
        QCOMPARE(GlobalObj->FrmResult, -1);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Debit > 0")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Payments")), 0);
    }

    // A port that is not there: the error dialog with the reader's
    // settings, and the switch does not stay on.
    void portError()
    {
        TDesk desk;
        SetCardPortDevice(0, QStringLiteral("/nonexistent/ttyS0"));
        TDialogRecorder rec;
        QStringList lines;
        rec.FillForms([&](QDialog *d) {
            if (auto *m = qobject_cast<TBKMsgDlg *>(d))
                lines = m->Lines();
        });
        MainFrm->rCardReaderCk->click();
        QCOMPARE(lines.mid(0, 8), (QStringList{QString(), QStringLiteral("Code: -1"), QStringLiteral("Port: Com 1"),
                                              QStringLiteral("Device: /nonexistent/ttyS0"), QStringLiteral("Baud: 9600"),
                                              QStringLiteral("DataBits: 8"), QStringLiteral("Parity: No Parity"),
                                              QStringLiteral("StopBits: 0")}));
        QCOMPARE(lines.value(8), QStringLiteral("Port does not exist!"));
        QVERIFY(!MainFrm->EnableReaderCk->isChecked() && !MainFrm->rCardReaderCk->isChecked());
        QVERIFY(!MainFrm->Timer2->isActive());
    }

    // After a restart: the reader's settings as the Setup dialog left them
    // (or the defaults, never the zeros the port refuses), and "Enable Card
    // Reader" ticked again when it was left ticked.
    void readerSettingsAndSwitchSurviveARestart()
    {
        TDesk desk;
        QVERIFY2(desk.Pty.Ok(), qPrintable(desk.Pty.Error()));
        TDialogRecorder rec;
        // Nothing stored yet: the start gives the defaults.
        SysObj->CardBaud = SysObj->CardBits = SysObj->CardParity = SysObj->CardStop = 0;
        LoadReaderSettings();
        QCOMPARE((QList<int>{SysObj->CardPort, SysObj->CardBaud, SysObj->CardBits, SysObj->CardParity, SysObj->CardStop}),
                 (QList<int>{0, 5, 8, 0, 0}));
        desk.ReaderOn();
        QVERIFY(ReaderWanted());
        // What the Setup dialog sets is kept.
        SysObj->CardBaud = 6;
        QVERIFY(SaveReaderSettings());
        MainFrm->rCardReaderCk->click();
        QVERIFY(!ReaderWanted());
        QVERIFY(SetReaderWanted(true));
        // As a new start finds it: zeros, the box off, the port closed.
        SysObj->CardBaud = SysObj->CardBits = SysObj->CardParity = SysObj->CardStop = 0;
        LoadReaderSettings();
        QCOMPARE((QList<int>{SysObj->CardBaud, SysObj->CardBits, SysObj->CardParity}), (QList<int>{6, 8, 0}));
        MainFrm->RestoreReader();
        QVERIFY(MainFrm->EnableReaderCk->isChecked() && MainFrm->rCardReaderCk->isChecked());
        QVERIFY(MainFrm->Timer2->isActive());
    }

    // The Setup dialog's reader test: "Waiting" until a swipe, then the
    // tracks and number masked; a swipe there charges nothing.
    void setupReaderTest()
    {
        TDesk desk;
        QVERIFY2(desk.Pty.Ok(), qPrintable(desk.Pty.Error()));
        TDialogRecorder rec;
        SetupFrm->show();
        SetupFrm->ComPortCombo->setCurrentIndex(0);
        QCOMPARE(SetupFrm->CardDeviceEdit->text(), desk.Pty.Device());
        SetupFrm->TestPortBtn->click();
        QVERIFY2(rec.Saw(QStringLiteral("Port is active")), qPrintable(rec.Texts().join(u'|')));
        SetupFrm->TestReaderBtn->click();
        QCOMPARE(SetupFrm->TestReaderBtn->text(), QStringLiteral("Waiting"));
        QVERIFY(desk.Pty.SendSplit(TReaderPty::Swipe(T1, T2), 2, 150));
        QVERIFY(PumpUntil([] { return !SetupFrm->TestCCNum->text().isEmpty(); }));
        QCOMPARE(SetupFrm->TestCCNum->text(), QStringLiteral("XXXXXXXXXXXX1111"));
        QCOMPARE(SetupFrm->TestName->text(), QStringLiteral("JOHN DOE"));
        QCOMPARE(SetupFrm->TestCCExp->text(), QStringLiteral("12/26"));
        QVERIFY(SetupFrm->TestTrack1->text().startsWith(QStringLiteral("BXXXX")));
        QVERIFY(!SetupFrm->TestTrack2->text().contains(u'1'));
        QCOMPARE(SetupFrm->TestReaderBtn->text(), QStringLiteral("Test Reader"));
        QVERIFY(!CardObj->ReaderOpen() && !CardObj->Testing && CardObj->CCNum.isEmpty());
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Debit > 0")), 0);
        SetupFrm->hide();
    }
    // A swipe into the dialog charged through the gateway's stand-in: the
    // tracks are sent, no card code; approved, one ledger line, result 1.
    // A decline keeps the dialog open, writes nothing and wipes the swipe.
    void swipeChargedOnline_data()
    {
        QTest::addColumn<double>("owed");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("stored");
        QTest::newRow("approved") << 20.0 << true << true;
        QTest::newRow("declined") << 20.91 << false << false;
        QTest::newRow("approved, not stored") << 20.0 << true << false;
    }
    void swipeChargedOnline()
    {
        QFETCH(double, owed);
        QFETCH(bool, approved);
        QFETCH(bool, stored);
        REQUIRE_PEER(Peers().HasCardGateway(), "card gateway stand-in");
        TDesk desk(owed);
        const QString tag = CardFixture::AtStandIn();
        SysObj->RiderID = Kim;
        const QString user = SysObj->UserName;
        if (approved && !stored)
            SysObj->UserName = QString(40, u'U'); // longer than the column: the ledger line fails
        desk.ReaderOn();
        TDialogRecorder rec;
        QString banner;
        bool stayed = false;
        rec.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TRetailPmtFrm *>(d);
            if (!f)
                return;
            QVERIFY(f->OnlineCk->isChecked());
            QVERIFY(desk.Pty.SendSplit(TReaderPty::Swipe(T1, T2), 3, 150));
            QVERIFY(PumpUntil([f] { return f->Swiped(); }));
            f->ProcessBtn->click();
            banner = f->Banner->toPlainText();
            stayed = f->isVisible();
            if (stayed) {
                QVERIFY(!f->Swiped());
                QVERIFY(CardObj->Track1.isEmpty() && CardObj->CCNum.isEmpty());
                f->CancelBtn->click();
            }
        });
        PayBtn()->click();
        SysObj->UserName = user;
        const QList<QJsonObject> got = CardFixture::Received(tag);
        QCOMPARE(got.size(), 1);
        const QJsonObject v = got.first().value(QStringLiteral("values")).toObject();
        // The stand-in keeps secrets only as digests.
        const auto digest = [](const QString &t) {
            return QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha256).toHex());
        };
        QCOMPARE(v.value(QStringLiteral("x_track1")).toObject().value(QStringLiteral("sha256")).toString(), digest(T1));
        QCOMPARE(v.value(QStringLiteral("x_track2")).toObject().value(QStringLiteral("sha256")).toString(), digest(T2));
        QCOMPARE(v.value(QStringLiteral("x_card_num")).toObject().value(QStringLiteral("sha256")).toString(), digest(Card));
        QVERIFY(!v.contains(QStringLiteral("x_card_code")));
        if (approved && !stored) {
            // Charged once, told so, and the window closed: no second charge.
            QVERIFY(!stayed);
            QCOMPARE(GlobalObj->FrmResult, 0);
            QVERIFY2(rec.Saw(QStringLiteral("could not be saved")), qPrintable(rec.Texts().join(u'|')));
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Debit > 0")), 0);
        } else if (approved) {
            QVERIFY(!stayed);
            QCOMPARE(GlobalObj->FrmResult, 1);
            QCOMPARE(LocalRows(QStringLiteral("SELECT DEBIT, RMEMO FROM Journal WHERE Debit > 0")),
                     QStringList{QStringLiteral("20|CC Payment")});
        } else {
            QVERIFY(stayed);
        }
        // Paid up, the account is no longer due: stored and in the desk's
        // list at once, without a click on her row.
        QCOMPARE(LocalRows(QStringLiteral("SELECT DUE FROM AllNames WHERE RIDERID = %1").arg(Kim)),
                 QStringList{approved && stored ? QStringLiteral("False") : QStringLiteral("True")});
        {
            TQuery &list = *QryMod->rNamesQry;
            QVERIFY(list.Locate(QStringLiteral("RIDERID"), Kim));
            QCOMPARE(list.FieldByName(QStringLiteral("DUE"))->AsBoolean(), !(approved && stored));
        }
        if (!approved) {
            QVERIFY(stayed);
            QVERIFY2(banner.startsWith(QStringLiteral("Declined: ")), qPrintable(banner));
            QCOMPARE(GlobalObj->FrmResult, -1);
            QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Debit > 0")), 0);
        }
    }
};

QTEST_MAIN(TestCardReader)
#include "test_cardreader.moc"
