// Two pay windows on one server database: a check voided on one while the
// other prints it, in both orders, and Generate Payments on both at once.
// Whatever the order, each winner holds exactly the money of his places,
// a void is never lost, and the checks that stand add up to the purse.
//
// Run with "--workstation TARGET" the executable is the second pay window:
// the program's objects on TARGET, "READY", then one command a line:
// "VOID|<rec>" ticks the check's VOID in Event Payments and presses OK;
// "GENPAY|hold" generates the payments, says "HELD|<rows>|<recs>" once Pay Winnings
// shows and waits for a line before "Pay Checks" and OK ("GENPAY|go" does
// not wait); "WRITE|<payee>|<n>" writes n checks in Write Checks and prints
// the last; "PRINT" prints Event Payments' open checks; each answered
// "DONE|" with the messages the user read.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "accounting/AcctU.h"
#include "accounting/CheckFrmU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/ModifyVoucherFrmU.h"
#include "accounting/PayoutsFrmU.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/ProcessAnswerU.h"
#include "testing/ProgramU.h"
#include "testing/ServerOutageU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Open = QStringLiteral("Open");
enum : int { Bank = 1000, Winnings = 5000, Feed = 5100 };

// The round both windows pay.
void Scope()
{
    Select(Open, 1);
    SysObj->EName = QStringLiteral("Spring Fling");
    SysObj->DrAccount = Bank;
    SysObj->PoAccount = Winnings;
    if (AcctObj)
        AcctObj->RefreshDrAcct();
}

// Ann 1st 600, Bo 2nd 400: the purse 1,000.
void Round()
{
    MakeEvent();
    MakeClass(Open, 1);
    MakeRound(Open, 1);
    Put(QStringLiteral("Accounts"),
        {{QStringLiteral("REC"), NextMod->NextAcctRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("ACCOUNT"), int(Bank)},
         {QStringLiteral("DESCRIPTION"), QStringLiteral("Checking")}, {QStringLiteral("CATEGORY"), QStringLiteral("Asset")},
         {QStringLiteral("FORM"), QStringLiteral("NebsLA104C")}, {QStringLiteral("START_NUM"), 1001}});
    Put(QStringLiteral("Accounts"),
        {{QStringLiteral("REC"), NextMod->NextAcctRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("ACCOUNT"), int(Feed)},
         {QStringLiteral("DESCRIPTION"), QStringLiteral("Feed")}, {QStringLiteral("CATEGORY"), QStringLiteral("Expense")}});
    const QStringList names{"Ann", "Bo"};
    for (int i = 0; i < names.size(); ++i)
        AddEntry(Open, 1, names[i],
                 {{QStringLiteral("RIDERID"), i + 1}, {QStringLiteral("DIV"), QStringLiteral("1D")},
                  {QStringLiteral("PLACE"), i + 1}, {QStringLiteral("RTIME"), 15.0 + i},
                  {QStringLiteral("RMONEY"), i == 0 ? 600.0 : 400.0}});
    ServerMod->BKTransaction->CommitRetaining();
    Scope();
}

// Generate Payments as the user does it: "Pay Checks", OK; Event Payments
// is left with Cancel. Hold runs while Pay Winnings shows.
void GenPay(TDialogRecorder &rec, const std::function<void()> &hold = {})
{
    Scope();
    rec.FillForms([&hold](QDialog *d) {
        if (d == PayoutsFrm) {
            if (hold)
                hold();
            PayoutsFrm->PayChecksBtn->click();
            PayoutsFrm->OkBtn->click();
        } else if (d == ClassChecksFrm) {
            ClassChecksFrm->CancelBtn->click();
        } else {
            d->accept();
        }
    });
    RaceObj->GenPayments();
    rec.OnForm = nullptr;
}

void ShowChecks()
{
    Scope();
    SysObj->ACH = SysObj->Cash = false;
    SysObj->Checks = true;
    ClassChecksFrm->UseCk->setChecked(true);
    ClassChecksFrm->FormShow();
}

// The check of a payee as stored: its REC.
int CheckOf(const QString &name, const QString &status = QStringLiteral("Open"))
{
    ServerMod->BKTransaction->CommitRetaining();
    auto q = Select(QStringLiteral("SELECT REC FROM Journal WHERE CCheck AND Payout AND CKey IS NULL AND RName = :N AND "
                                   "Status = :S"),
                    {{QStringLiteral("N"), name}, {QStringLiteral("S"), status}});
    return q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger();
}

// Checks written in Write Checks as the user writes them: New, payee, one
// voucher line, Post; the last one printed. Their numbers.
// Write Checks open on the bank account, its voucher line answered.
TCheckFrm *OpenWriteChecks(TDialogRecorder &rec)
{
    Scope();
    SysObj->DrDescription = QStringLiteral("Checking");
    TCheckFrm *w = CheckFrm;
    w->show();
    w->FormShow();
    rec.FillForms([](QDialog *d) {
        if (d != ModifyVoucherFrm)
            return d->reject();
        ModifyVoucherFrm->AcctCombo->setCurrentIndex(ModifyVoucherFrm->AcctCombo->findData(int(Feed)));
        ModifyVoucherFrm->MemoFld->setText(QStringLiteral("Hay"));
        ModifyVoucherFrm->AmountFld->setText(QStringLiteral("35.00"));
        ModifyVoucherFrm->OkBtn->click();
    });
    return w;
}

QList<int> WriteChecks(TDialogRecorder &rec, const QString &payee, int n)
{
    TCheckFrm *w = OpenWriteChecks(rec);
    QList<int> numbers;
    QTemporaryDir dir;
    Printer()->SetOutputFileName(dir.filePath(QStringLiteral("check.pdf")));
    for (int i = 0; i < n; ++i) {
        w->NewBtn->click();
        QTest::keyClicks(w->PayToCombo->lineEdit(), payee);
        w->AddVoucherBtn->click();
        w->PostBtn->click();
        numbers << w->ChecksQry->FieldByName(QStringLiteral("RCHECK"))->AsInteger();
        w->PrintBtn->click();
    }
    rec.OnForm = nullptr;
    w->OkBtn->click();
    return numbers;
}

QString Joined(const TDialogRecorder &rec) { return rec.Texts().join(QStringLiteral(" / ")).replace(u'\n', u' '); }

// The rows Pay Winnings shows: their count and records.
QString Shown()
{
    TQuery &q = *PayoutsFrm->PayoutsQry;
    QStringList recs;
    for (int r = 0; r < q.RecordCount(); ++r)
        recs << q.RowValue(r, q.FieldByName(QStringLiteral("REC"))->Index).toString();
    return QString::number(q.RecordCount()) + u'|' + recs.join(u',');
}

QString PrintHere(TDialogRecorder &rec, const std::function<void()> &during = {});

int Workstation(const QString &target)
{
    TTestHome home;
    PointAtServer(target);
    TProgram program;
    QTextStream out(stdout);
    if (!ServerMod->InitDatabase()) {
        out << "FAILED" << Qt::endl;
        return 1;
    }
    auto rec = std::make_unique<TDialogRecorder>();
    QTextStream in(stdin);
    out << "READY" << Qt::endl;
    for (QString line = in.readLine(); !line.isNull() && line != u"QUIT"; line = in.readLine()) {
        const QStringList c = line.split(u'|');
        rec->Clear();
        rec->Answers.clear();
        if (c[0] == u"VOID") {
            ShowChecks();
            TQuery &q = *ClassChecksFrm->ChecksQry;
            if (q.Locate(QStringLiteral("REC"), c.value(1).toInt())) {
                q.Edit();
                q.FieldByName(QStringLiteral("VOID"))->SetAsBoolean(true);
                q.Post();
            }
            ClassChecksFrm->OkBtnClick();
        } else if (c[0] == u"WRITE") {
            QStringList numbers;
            for (int no : WriteChecks(*rec, c.value(1), c.value(2).toInt()))
                numbers << QString::number(no);
            out << "WROTE|" << numbers.join(u',') << Qt::endl;
        } else if (c[0] == u"PRINT") {
            ShowChecks();
            PrintHere(*rec);
            // The print's answerer goes: a recorder answers again.
            const QString said = Joined(*rec);
            rec.reset();
            rec = std::make_unique<TDialogRecorder>();
            out << "DONE|" << said << Qt::endl;
            continue;
        } else if (c[0] == u"GENPAY") {
            const bool hold = c.value(1) == u"hold";
            GenPay(*rec, [&] {
                out << "HELD|" << Shown() << Qt::endl;
                if (hold)
                    in.readLine();
            });
        }
        out << "DONE|" << Joined(*rec) << Qt::endl;
    }
    return 0;
}

// One answer line of the other window.
QString Answer(QProcess &p, const QByteArray &command = QByteArray()) { return ProcessAnswer(p, command); }

// This window and the other on a fresh server database.
struct TTwo {
    TTestHome Home;
    QString Target;
    std::unique_ptr<TProgram> Program;
    QProcess Other;
    bool Start(const QString &name)
    {
        Target = ServerDatabase(name);
        PointAtServer(Target);
        Program = std::make_unique<TProgram>();
        if (!ServerMod->InitDatabase())
            return false;
        Round();
        Other.setProgram(QCoreApplication::applicationFilePath());
        Other.setArguments({QStringLiteral("--workstation"), Target});
        Other.start();
        return Other.waitForStarted() && Answer(Other) == u"READY";
    }
    ~TTwo()
    {
        if (Other.state() != QProcess::NotRunning) {
            Other.write("QUIT\n");
            Other.waitForFinished(60000);
        }
    }
};

// Money as stored: every winner's lines in payments that stand (not
// voided), against his places; the checks that stand; the open list.
struct TBooks {
    QStringList PaidByWinner; // "name|sum of lines"
    QString Standing;         // sum of the standing check headers
    int ListRows = 0;         // Pay Winnings rows left
};
TBooks Books()
{
    ServerMod->BKTransaction->CommitRetaining();
    TBooks b;
    b.PaidByWinner = LocalRows(QStringLiteral(
        "SELECT l.RName, SUM(l.Debit) FROM Journal l JOIN Journal h ON h.Rec = l.CKey WHERE l.Payout AND "
        "COALESCE(h.Status, '') <> 'Voided' GROUP BY l.RName ORDER BY l.RName"));
    b.Standing = LocalRows(QStringLiteral("SELECT COALESCE(SUM(Credit), 0) FROM Journal WHERE CCheck AND Payout AND CKey "
                                          "IS NULL AND COALESCE(Status, '') <> 'Voided'"))
                     .value(0);
    b.ListRows = LocalRows(QStringLiteral("SELECT COUNT(*) FROM Payouts")).value(0).toInt();
    return b;
}

// Prints the checks here, to a PDF; during runs between the print and the
// answer Yes to "Did checks print correctly?". The PDF's text.
QString PrintHere(TDialogRecorder &rec, const std::function<void()> &during)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("checks.pdf"));
    Printer()->SetOutputFileName(pdf);
    Dialogs::SetAnswerer([&rec, &during](const TDialogRequest &r) {
        rec.Shown.append(r);
        TDialogAnswer a;
        a.result = r.buttons == TMsgButtons::YesNo ? int(mrYes) : int(mrOk);
        if (r.text == u"Did checks print correctly?" && during)
            during();
        return a;
    });
    ClassChecksFrm->PrintChecks();
    // Later questions as the recorder answers them, with nothing of this call.
    Dialogs::SetAnswerer([&rec](const TDialogRequest &r) {
        rec.Shown.append(r);
        TDialogAnswer a;
        a.result = r.buttons == TMsgButtons::YesNo ? int(mrYes) : int(mrOk);
        return a;
    });
    return PdfText(pdf);
}

// Generate Payments and Print Checks here: the PDF's text.
QString PayAgain(TDialogRecorder &rec)
{
    GenPay(rec);
    ShowChecks();
    return PrintHere(rec);
}

// Each winner holds the money of his places once; the checks that stand
// are the purse.
void PaidOnce()
{
    const TBooks b = Books();
    QCOMPARE(b.PaidByWinner, (QStringList{"Ann|600", "Bo|400"}));
    QCOMPARE(b.Standing, QStringLiteral("1000"));
}

} // namespace

class TestPaymentsWorkstations : public QObject {
    Q_OBJECT

private slots:
    // The other window voids Ann's check after this one read its list and
    // before it prints: it is not printed here, the list says why, and
    // Ann's place is paid again by one new check.
    void voidBeforeThePrint()
    {
        REQUIRE_PEER(Peers().HasFirebird(), "Firebird server");
        TTwo two;
        QVERIFY(two.Start(QStringLiteral("accounting_pay_voidfirst.fdb")));
        TDialogRecorder rec;
        GenPay(rec);
        const int ann = CheckOf(QStringLiteral("Ann"));
        QVERIFY(ann > 0);
        ShowChecks(); // this window's list: both open

        QCOMPARE(Answer(two.Other, "VOID|" + QByteArray::number(ann)), QStringLiteral("DONE|"));
        const QString printed = PrintHere(rec);
        QVERIFY2(!printed.contains(QStringLiteral("Ann")) && printed.contains(QStringLiteral("Bo")), qPrintable(printed));
        QVERIFY(rec.Saw(QStringLiteral("These checks were voided, printed or deleted on another workstation since this "
                                       "list was read, and are not printed: Ann.")));
        QCOMPARE(CheckOf(QStringLiteral("Ann"), QStringLiteral("Voided")), ann);
        QVERIFY(CheckOf(QStringLiteral("Bo"), QStringLiteral("Printed")) > 0);
        // The window shows what is stored.
        TQuery &list = *ClassChecksFrm->ChecksQry;
        QVERIFY(list.Locate(QStringLiteral("REC"), ann));
        QCOMPARE(list.FieldByName(QStringLiteral("STATUS"))->AsString(), QStringLiteral("Voided"));

        // Ann's place is payable again, and paid once.
        TDialogRecorder again;
        const QString second = PayAgain(again);
        QVERIFY2(second.contains(QStringLiteral("Ann")) && !second.contains(QStringLiteral("Bo")), qPrintable(second));
        PaidOnce();
    }

    // The other window voids Ann's check while this one's "Did checks
    // print correctly?" is open: the void stands, this window says in words
    // that Ann's paper check is void, and nothing is paid twice.
    void voidWhileThePrintIsAsked()
    {
        REQUIRE_PEER(Peers().HasFirebird(), "Firebird server");
        TTwo two;
        QVERIFY(two.Start(QStringLiteral("accounting_pay_voidlater.fdb")));
        TDialogRecorder rec;
        GenPay(rec);
        const int ann = CheckOf(QStringLiteral("Ann"));
        ShowChecks();
        QString other;
        const QString printed = PrintHere(rec, [&] { other = Answer(two.Other, "VOID|" + QByteArray::number(ann)); });
        QVERIFY2(printed.contains(QStringLiteral("Ann")), qPrintable(printed)); // the paper was out already
        QCOMPARE(other, QStringLiteral("DONE|"));
        const QString told = Joined(rec);
        QVERIFY2(told.contains(QStringLiteral("voided, printed or changed on another workstation while they printed here")) &&
                     told.contains(QStringLiteral("Ann 600.00 (check 1001)")) && told.contains(QStringLiteral("destroy them")) &&
                     !told.contains(QStringLiteral("deadlock")) && !told.contains(QStringLiteral("concurrent")),
                 qPrintable(told));
        QCOMPARE(CheckOf(QStringLiteral("Ann"), QStringLiteral("Voided")), ann);
        QVERIFY(CheckOf(QStringLiteral("Bo"), QStringLiteral("Printed")) > 0);
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName, RCheck FROM Riders WHERE RCheck ORDER BY RName")), QStringList{"Bo|True"});

        // A printed check voided on the other window after the print: the
        // void rule holds there too, and Bo is paid again once.
        QCOMPARE(Answer(two.Other, "VOID|" + QByteArray::number(CheckOf(QStringLiteral("Bo"), QStringLiteral("Printed")))),
                 QStringLiteral("DONE|"));
        TDialogRecorder again;
        PayAgain(again);
        PaidOnce();
    }

    // Checks written in Write Checks and printed in Event Payments, on both
    // desks, one after the other and at the same moment: one counter for
    // the bank account, every number on one check, and a printed Write
    // Checks check is marked printed.
    void checkNumbersOncePerAccount()
    {
        REQUIRE_PEER(Peers().HasFirebird(), "Firebird server");
        TTwo two;
        QVERIFY(two.Start(QStringLiteral("accounting_pay_numbers.fdb")));
        TDialogRecorder rec;
        GenPay(rec);
        QString there = Answer(two.Other, "WRITE|Ada Adams|1");
        QCOMPARE(there, QStringLiteral("WROTE|1001"));
        QVERIFY2(Answer(two.Other).startsWith(QStringLiteral("DONE|")), qPrintable(there));
        QCOMPARE(WriteChecks(rec, QStringLiteral("Eve Ellis"), 1), QList<int>{1002});
        // The winners' checks printed on the other desk: numbered after them.
        QVERIFY(Answer(two.Other, "PRINT").startsWith(QStringLiteral("DONE|")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName || ' ' || RCheck FROM Journal WHERE CCheck AND Payout AND "
                                          "CKey IS NULL ORDER BY RCheck")),
                 (QStringList{"Ann 1003", "Bo 1004"}));
        QCOMPARE(WriteChecks(rec, QStringLiteral("Ada Adams"), 1), QList<int>{1005});

        // Both desks writing at the same moment.
        two.Other.write("WRITE|Cora Cole|6\n");
        const QList<int> here = WriteChecks(rec, QStringLiteral("Dee Dunn"), 6);
        there = Answer(two.Other);
        QVERIFY2(there.startsWith(QStringLiteral("WROTE|")), qPrintable(there));
        there += u'|' + Answer(two.Other);
        QVERIFY2(!there.contains(QStringLiteral("already used")) && !rec.Saw(QStringLiteral("not saved")),
                 qPrintable(there + u'|' + Joined(rec)));

        ServerMod->BKTransaction->CommitRetaining();
        const QStringList numbers = LocalRows(QStringLiteral(
            "SELECT RCheck FROM Journal WHERE CCheck AND CKey IS NULL AND Account = 1000 ORDER BY RCheck"));
        QCOMPARE(numbers.size(), 2 + 3 + 12); // the winners' checks, then Write Checks'
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
        QVERIFY2(!numbers.contains(QString()), qPrintable(numbers.join(u',')));
        for (int no : here)
            QVERIFY(numbers.contains(QString::number(no)));
        // Every Write Checks check that was printed is marked so.
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CCheck AND CKey IS NULL AND NOT "
                                          "COALESCE(Payout, FALSE) AND Status = 'Printed'")),
                 QStringList{"15"});
        // The counter is past every number.
        QCOMPARE(LocalRows(QStringLiteral("SELECT START_NUM FROM Accounts WHERE Account = 1000")),
                 QStringList{QString::number(numbers.last().toInt() + 1)});
    }

    // Generate Payments on both windows at once: the second shows the
    // list the first made (not a second one), and the winners are paid
    // once whichever presses OK first.
    void generatePaymentsOnBoth()
    {
        REQUIRE_PEER(Peers().HasFirebird(), "Firebird server");
        TTwo two;
        QVERIFY(two.Start(QStringLiteral("accounting_pay_genboth.fdb")));
        two.Other.write("GENPAY|hold\n");
        const QString list = Answer(two.Other);
        QVERIFY2(list.startsWith(QStringLiteral("HELD|2|")), qPrintable(list));
        TDialogRecorder rec;
        QString here;
        GenPay(rec, [&] { here = Shown(); });
        QCOMPARE(QStringLiteral("HELD|") + here, list); // the very rows the other made
        int shown = -1;
        // The other window goes on with its list: nothing is paid twice.
        two.Other.write("go\n");
        const QString other = Answer(two.Other);
        QVERIFY2(other.startsWith(QStringLiteral("DONE|")) && !other.contains(QStringLiteral("deadlock")), qPrintable(other));
        ShowChecks();
        PrintHere(rec);
        const TBooks b = Books();
        QCOMPARE(b.PaidByWinner, (QStringList{"Ann|600", "Bo|400"}));
        QCOMPARE(b.Standing, QStringLiteral("1000"));
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CCheck AND Payout AND CKey IS NULL")),
                 QStringList{"2"});
        QCOMPARE(b.ListRows, 0);

        // Both at the same moment, neither waiting for the other: one list.
        Exec(QStringLiteral("DELETE FROM Journal"));
        Exec(QStringLiteral("UPDATE Riders SET RCheck = FALSE, ACH = FALSE, Cash = FALSE"));
        ServerMod->BKTransaction->CommitRetaining();
        two.Other.write("GENPAY|go\n");
        TDialogRecorder both;
        shown = -1;
        GenPay(both, [&] { shown = PayoutsFrm->PayoutsQry->RecordCount(); });
        // The list of the two, or none left when the other paid them first.
        QVERIFY2(shown == 2 || both.Saw(QStringLiteral("There are no Winnings to pay!")), qPrintable(Joined(both)));
        const QString held = Answer(two.Other);
        // Or an empty list: this window paid them between the other's count
        // and its list, each read fresh; the books below show them paid once.
        QVERIFY2(held.startsWith(QStringLiteral("HELD|2")) || held.startsWith(QStringLiteral("HELD|0|"))
                     || held.contains(QStringLiteral("There are no Winnings to pay!")),
                 qPrintable(held));
        if (held.startsWith(QStringLiteral("HELD|")))
            QVERIFY(Answer(two.Other).startsWith(QStringLiteral("DONE|")));
        ShowChecks();
        PrintHere(both);
        const TBooks c = Books();
        QCOMPARE(c.PaidByWinner, (QStringList{"Ann|600", "Bo|400"}));
        QCOMPARE(c.Standing, QStringLiteral("1000"));
    }

    // A check whose first line is stored while the server is gone: the
    // claim is refused once and not tried again, the check is kept on the
    // workstation and stored when the server is back, with one number; the
    // next check takes the next one.
    void checkSavedDuringAnOutage()
    {
        REQUIRE_PEER(Peers().HasFirebird(), "Firebird server");
        const QString target = ServerDatabase(QStringLiteral("accounting_pay_outage.fdb"));
        TServerOutage server(Peers().FbHost, Peers().FbPort);
        TTestHome home;
        PointAtServer(server.Address(target.section(u':', 1)));
        TProgram program;
        QVERIFY(ServerMod->InitDatabase());
        Round();
        TDialogRecorder rec;
        QCOMPARE(WriteChecks(rec, QStringLiteral("Ada Adams"), 1), QList<int>{1001});

        TCheckFrm *w = OpenWriteChecks(rec);
        w->NewBtn->click();
        QTest::keyClicks(w->PayToCombo->lineEdit(), QStringLiteral("Eve Ellis"));
        // The check's first line stores it and claims its number.
        server.Stop();
        rec.Clear();
        w->AddVoucherBtn->click();
        QVERIFY2(!rec.Texts().isEmpty(), "the refused save says so");
        server.Start();
        QTRY_VERIFY_WITH_TIMEOUT(!ServerMod->BKDatabase->Lost(), 30000);
        rec.OnForm = nullptr;
        w->OkBtn->click();
        QCOMPARE(WriteChecks(rec, QStringLiteral("Cal Cole"), 1), QList<int>{1003});
        QCOMPARE(
            LocalRows(QStringLiteral("SELECT RCheck || ' ' || MIN(RName) || ' ' || COUNT(*) FROM Journal WHERE CCheck "
                                     "AND CKey IS NULL AND Account = 1000 GROUP BY RCheck ORDER BY RCheck")),
            (QStringList{"1001 Ada Adams 1", "1002 Eve Ellis 1", "1003 Cal Cole 1"}));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--workstation")
        return Workstation(QString::fromLocal8Bit(argv[2]));
    TestPaymentsWorkstations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_paymentsworkstations.moc"
