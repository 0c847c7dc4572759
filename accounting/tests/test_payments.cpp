// Winner payments from the run list to the printed check: Pay Winnings and
// its recording, the Event Payments window's deletes and numbering, the
// checks on every stock printed to PDF, and the amount in words.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLocale>
#include <QTest>

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "accounting/CheckFrmU.h"
#include "accounting/CheckLayoutsU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/DelPmtsFrmU.h"
#include "accounting/PayoutsFrmU.h"
#include "platform/DBGridU.h"
#include "core/BKMsgDlgU.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "platform/PrinterU.h"
#include "platform/SecretBoxU.h"
#include "races/PayoutCalcU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Open = QStringLiteral("Open");
const QString Youth = QStringLiteral("Youth");
// Account numbers shared by the fixtures: a payment's header is booked on Bank and its lines on
// Winnings. They are cast to int where they go into a QVariant or a text's arg(), which keeps them
// plain numbers there.
enum : int { Bank = 1000, Winnings = 5000 };

// A null amount becomes an empty text and not 0.00, so a comparison tells a missing amount from a
// zero one. Two decimals are fixed: 150.25 stays 150.25 and 70 becomes 70.00.
QString Money(const QVariant &v) { return v.isNull() ? QString() : CurrencyFromVariant(v).Format(2); }

// Reads the first field of the first row as an integer. Besides COUNT(*) it serves for single
// values such as START_NUM or a REC, and then the query has to find a row.
int Count(const QString &sql, const QVariantHash &params = {})
{
    return Select(sql, params)->Fields().at(0)->AsInteger();
}

// Adds the account the checks are drawn on. FORM names the check stock the print is laid out for;
// a startNum of 0 stores START_NUM as null, which stands for an account without a next check
// number.
void BankAccount(const QString &form, int startNum = 0)
{
    Put(QStringLiteral("Accounts"),
        {{QStringLiteral("REC"), NextMod->NextAcctRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("ACCOUNT"), int(Bank)},
         {QStringLiteral("DESCRIPTION"), QStringLiteral("Checking")}, {QStringLiteral("CATEGORY"), QStringLiteral("Asset")},
         {QStringLiteral("FORM"), form}, {QStringLiteral("START_NUM"), startNum > 0 ? QVariant(startNum) : QVariant()}});
}

int StartNum() { return Count(QStringLiteral("SELECT START_NUM FROM Accounts WHERE Account = %1").arg(int(Bank))); }

// A winner of a class's first round: its run-list REC.
int Winner(const QString &cls, const QString &name, int riderId, int place, double money)
{
    // The time follows the place, 16.0 for the first and 17.0 for the second, so places and times
    // agree. The value handed back is the REC that AddEntry gives.
    return AddEntry(cls, 1, name,
                    {{QStringLiteral("RIDERID"), riderId}, {QStringLiteral("HORSE"), name + QStringLiteral("'s Horse")},
                     {QStringLiteral("DIV"), QStringLiteral("1D")}, {QStringLiteral("PLACE"), place},
                     {QStringLiteral("RTIME"), 15.0 + place}, {QStringLiteral("RMONEY"), money}});
}

// An event with two classes; Ann wins in both, Bo in the open.
void TwoClasses()
{
    MakeEvent();
    for (const QString &c : {Open, Youth}) {
        MakeClass(c, c == Open ? 1 : 2);
        MakeRound(c, 1);
    }
    // These amounts carry the totals expected later: Ann has 100 and 50.25, together 150.25, and
    // the open class pays 170. Cy is placed but wins 0, so a payment for him would be a mistake
    // the counts reveal.
    Winner(Open, QStringLiteral("Ann"), 1, 1, 100);
    Winner(Open, QStringLiteral("Bo"), 2, 2, 70);
    Winner(Open, QStringLiteral("Cy"), 3, 3, 0);
    Winner(Youth, QStringLiteral("Ann"), 1, 1, 50.25);
    // Leaves the open class's first round selected, which the payout and payment calls work on.
    // This overload takes a class and a round; the one taking SQL runs a query.
    Select(Open, 1);
    SysObj->EName = QStringLiteral("Spring Fling");
    // Recording reads both accounts from SysObj: the payment's header goes on DrAccount and its
    // lines on PoAccount. They are set before any payment is recorded.
    SysObj->DrAccount = Bank;
    SysObj->PoAccount = Winnings;
}

// The problem list GenPayouts shows for the selected round.
QString PayoutProblems(TDialogRecorder &rec)
{
    QString problems;
    // Answers OK to whatever form appears and gathers the text of the message window on the way.
    // With more than one message the texts are appended, so callers search the result with
    // contains() and do not compare it whole.
    rec.OnForm = [&problems](const TDialogRequest &r) -> TDialogAnswer {
        if (r.form == BKMsgDlg)
            problems += BKMsgDlg->Lines().join(u'\n');
        return {mrOk, {}};
    };
    RaceObj->GenPayouts();
    // The handler holds a reference to the local problems, so it has to go before this function
    // returns; a later form would otherwise write to a dead string.
    rec.OnForm = nullptr;
    return problems;
}

// Runs the payments of a class with the user pressing one pay button in
// Pay Winnings and OK in both windows.
void PayClass(TDialogRecorder &rec, const QString &cls, QPushButton *TPayoutsFrm::*button)
{
    Select(cls, 1);
    // The button is a pointer to a member and is captured by value, so the handler can look it up
    // on PayoutsFrm when the window is up and does not depend on this call's variables. Windows
    // other than the two named are accepted.
    rec.FillForms([button](QDialog *d) {
        if (d == PayoutsFrm) {
            (PayoutsFrm->*button)->click();
            // The pay button marks the rows and OK records them. The order matters, since OK with
            // a row to pay that has no way of payment keeps the window open.
            PayoutsFrm->OkBtn->click();
        } else if (d == ClassChecksFrm) {
            ClassChecksFrm->OkBtn->click();
        } else {
            d->accept();
        }
    });
    RaceObj->GenPayments();
}

// An open check of one line, written as recording writes it; its REC.
int OpenCheck(const QString &name, double amount, const QVariantHash &more = {})
{
    // The header carries the payee and the credit. Entries in more replace these defaults, as when
    // a test passes STATUS Printed, or CCHECK false with ACH true to get a payment of another
    // kind.
    const int head = AddLine(With({{QStringLiteral("RNAME"), name}, {QStringLiteral("CREDIT"), amount},
                                   {QStringLiteral("ACCOUNT"), int(Bank)}, {QStringLiteral("PAYOUT"), true},
                                   {QStringLiteral("CCHECK"), true}, {QStringLiteral("PRINT"), true},
                                   {QStringLiteral("STATUS"), QStringLiteral("Open")},
                                   {QStringLiteral("JDATE"), QDate(2026, 5, 3)},
                                   {QStringLiteral("RMEMO"), QStringLiteral("Spring Fling Payouts")}},
                                  more));
    // CKEY ties the line to its header's REC, and that is how the tests tell the two apart: a
    // header has a null CKEY. The line's debit equals the header's credit, and more does not touch
    // the line.
    AddLine({{QStringLiteral("CKEY"), head}, {QStringLiteral("PAYOUT"), true}, {QStringLiteral("DEBIT"), amount},
             {QStringLiteral("ACCOUNT"), int(Winnings)}, {QStringLiteral("RMEMO"), QStringLiteral("Open 1D: 1st Place")}});
    return head;
}

// Returns a page's text as lines, with runs of spaces squeezed to one and blank lines dropped, so
// tests can search for words without knowing the layout's spacing. Callers asking for a particular
// page count from 1.
QStringList Lines(const QString &pdf, int page = 0)
{
    QStringList out;
    for (const QString &l : PdfText(pdf, page).split(u'\n'))
        if (!l.simplified().isEmpty())
            out << l.simplified();
    return out;
}

// Sends the printer's output to a PDF in a temporary directory. Dir has to be declared before
// Path, since Path is built from it and members are initialised in order of declaration. The
// directory goes with the object, so the PDF must be read while the object lives.
struct TPdf {
    QTemporaryDir Dir;
    QString Path;
    TPdf() : Path(Dir.filePath(QStringLiteral("checks.pdf"))) { Printer()->SetOutputFileName(Path); }
};

// The Event Payments window on its check page, as it shows.
void ShowChecks(bool useStart = true)
{
    // The flags and the tick for numbering are set before FormShow, which picks the page and loads
    // its list from them. Calling this again reloads the list, which tests rely on after changing
    // rows directly.
    SysObj->ACH = SysObj->Cash = false;
    SysObj->Checks = true;
    ClassChecksFrm->UseCk->setChecked(useStart);
    ClassChecksFrm->FormShow();
}

} // namespace

class TestPayments : public QObject {
    Q_OBJECT

private slots:
    // In each row the words and the dashes together make 101 characters: " & 00/100" has 9 and
    // takes 92 dashes, "Five & 00/100" has 13 and takes 88. A new row's dash count is 101 less the
    // length of its words.
    void amountInWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("dashes");
        // With no whole dollars there is no word for zero: the text starts with the space before
        // the ampersand. The same holds for 0.50.
        QTest::newRow("0") << 0.0 << " & 00/100" << 92;
        QTest::newRow("cents only") << 0.50 << " & 50/100" << 92;
        QTest::newRow("5") << 5.0 << "Five & 00/100" << 88;
        QTest::newRow("20") << 20.0 << "Twenty & 00/100" << 86;
        QTest::newRow("21") << 21.0 << "Twenty-One & 00/100" << 82;
        QTest::newRow("110") << 110.0 << "One Hundred Ten & 00/100" << 77;
        QTest::newRow("125.50") << 125.50 << "One Hundred Twenty-Five & 50/100" << 69;
        QTest::newRow("1,000") << 1000.0 << "One Thousand & 00/100" << 80;
        QTest::newRow("1,005") << 1005.0 << "One Thousand Five & 00/100" << 75;
        QTest::newRow("120,000") << 120000.0 << "One Hundred Twenty Thousand & 00/100" << 65;
        QTest::newRow("1,000,000") << 1000000.0 << "One Million & 00/100" << 81;
        QTest::newRow("1,000,567") << 1000567.0 << "One Million Five Hundred Sixty-Seven & 00/100" << 56;
        QTest::newRow("1,234,567.89")
            << 1234567.89 << "One Million Two Hundred Thirty-Four Thousand Five Hundred Sixty-Seven & 89/100" << 23;
        // The longest text of the table: 100 characters of words leave room for a single dash.
        QTest::newRow("999,999,999.99")
            << 999999999.99
            << "Nine Hundred Ninety-Nine Million Nine Hundred Ninety-Nine Thousand Nine Hundred Ninety-Nine & 99/100" << 1;
        // From a billion on the dollars are not spelled, and the result is the same as for 0. The
        // largest amount tested in words is 999,999,999.99.
        QTest::newRow("a billion") << 1000000000.0 << " & 00/100" << 92;
        // Cents are rounded before the dollars are read.
        QTest::newRow("10.996") << 10.996 << "Eleven & 00/100" << 86;
        // Rounding can carry into the dollars: 0.999 becomes 1.00 and reads One, where cutting off
        // the cents first would give no dollar word at all.
        QTest::newRow("0.999") << 0.999 << "One & 00/100" << 89;
        // The sign is dropped: -1250 reads like 1250.
        QTest::newRow("negative") << -1250.0 << "One Thousand Two Hundred Fifty & 00/100" << 62;
    }
    // Compares the whole text, filler included, so a wrong number of dashes fails as much as a
    // wrong word.
    void amountInWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QFETCH(int, dashes);
        QCOMPARE(AmountStr(amount), words + QString(dashes, u'-'));
    }

    // Ann wins in two classes and is paid by check in both while the first
    // check is open: one check of two lines; the run list is marked, and
    // the same winnings are never recorded or computed again.
    void payChecksEndToEnd()
    {
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"));
        // Counted before paying, so that the later difference holds just the rows the two runs
        // recorded.
        const int before = Count(QStringLiteral("SELECT COUNT(*) FROM Journal"));
        PayClass(rec, Open, &TPayoutsFrm::PayChecksBtn);
        // Ann's check from the open class is still open, so her youth winnings join it as a second
        // line and her credit rises from 100 to 150.25. No third header appears.
        PayClass(rec, Youth, &TPayoutsFrm::PayChecksBtn);

        // Payment headers have PAYOUT set and no CKEY. The lines below them have PAYOUT too, so
        // the test on CKEY is what keeps them out.
        const QString heads = QStringLiteral("WHERE PAYOUT AND CKEY IS NULL");
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RNAME"), heads), (QVariantList{"Ann", "Bo"}));
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("CCHECK"), heads), (QVariantList{true, true}));
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), heads), (QVariantList{"Open", "Open"}));
        const QVariantList recs = Column(QStringLiteral("Journal"), QStringLiteral("REC"), heads);
        const QVariantList credits = Column(QStringLiteral("Journal"), QStringLiteral("CREDIT"), heads);
        QCOMPARE(Money(credits.value(0)), QStringLiteral("150.25"));
        QCOMPARE(Money(credits.value(1)), QStringLiteral("70.00"));
        for (int i = 0; i < recs.size(); ++i) {
            auto sum = Select(QStringLiteral("SELECT SUM(DEBIT), COUNT(*) FROM Journal WHERE CKEY = :K"),
                              {{QStringLiteral("K"), recs[i]}});
            // A check's credit must equal the sum of its lines' debits: 150.25 from two lines for
            // Ann, 70.00 from one for Bo.
            QCOMPARE(Money(sum->Fields().at(0)->Value()), Money(credits[i]));
            QCOMPARE(sum->Fields().at(1)->AsInteger(), i == 0 ? 2 : 1);
        }
        // Three places won money, two of Ann's and one of Bo's, and each is marked as paid by
        // check. Cy's place with 0 is left out by the condition.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RCHECK"), QStringLiteral("WHERE RMONEY > 0")),
                 (QVariantList{true, true, true}));
        // The window opened on its check page and listed the payments, not their lines.
        QCOMPARE(ClassChecksFrm->PageControl1->currentWidget(), ClassChecksFrm->ChecksTab);
        QCOMPARE(ClassChecksFrm->ChecksQry->RecordCount(), 2);

        const int recorded = Count(QStringLiteral("SELECT COUNT(*) FROM Journal"));
        // Two headers and three lines: Ann's check with two lines and Bo's with one.
        QCOMPARE(recorded - before, 5);
        rec.Clear();
        PayClass(rec, Open, &TPayoutsFrm::PayChecksBtn);
        QVERIFY(rec.Saw(QStringLiteral("There are no Winnings to pay!")));
        // Recording is called once more by itself, without the window, to show that it adds no
        // rows when nothing is left to pay.
        RaceObj->RecordPayouts();
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), recorded);

        // New payouts of a paid round are refused.
        const QString problems = PayoutProblems(rec);
        QVERIFY2(problems.contains(PayoutCalc::ChecksWrittenText), qPrintable(problems));
    }

    // A round of more winners than one statement writes: every payment and
    // line stored, each with its own values and its own payment's key; then
    // more checks than the payments window reads at its opening, each
    // printed and numbered in the list's order, the far ones shown so.
    void manyWinnersEachPaidOnce()
    {
        TConnected c;
        TDialogRecorder rec;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        const int winners = 150;
        // Contestant numbers run from 101 to 250 and amounts from 11 to 160, so each payee has a
        // number and an amount of its own. A value put on the wrong row shows up in the checks
        // below.
        for (int i = 1; i <= winners; ++i)
            Winner(Open, QStringLiteral("Payee %1").arg(i), 100 + i, i, 10 + i);
        Select(Open, 1);
        SysObj->EName = QStringLiteral("Spring Fling");
        SysObj->DrAccount = Bank;
        SysObj->PoAccount = Winnings;
        BankAccount(QStringLiteral("NebsLA104C"));
        // The winners past the first page of Pay Winnings show the marks too.
        QString farMarks;
        rec.FillForms([&farMarks](QDialog *d) {
            if (d != PayoutsFrm)
                return d->accept();
            PayoutsFrm->PayChecksBtn->click();
            TQuery &q = *PayoutsFrm->PayoutsQry;
            const int last = q.RecordCount() - 1;
            // Asked before RowValue touches the row. If the last row were already loaded, the text
            // would start with "read" and the comparison with 1010 would fail, so the test also
            // proves that this row lay beyond the first page.
            farMarks = q.RowLoaded(last) ? QStringLiteral("read") : QString();
            for (const char *kind : {"PAY", "ACH", "RCHECK", "CASH"})
                farMarks += q.RowValue(last, q.FieldByName(QString::fromLatin1(kind))->Index).toBool() ? u'1' : u'0';
            PayoutsFrm->OkBtn->click();
        });
        RaceObj->GenPayments();
        // The digits stand for PAY, ACH, RCHECK and CASH in that order: to be paid, and by check
        // alone.
        QCOMPARE(farMarks, QStringLiteral("1010"));

        // Joins each header to its lines, so 150 rows mean one line for each of 150 headers.
        // Sorting by contestant number puts Payee 1, number 101, first, and the loop can work out
        // each row's expected values from its position.
        auto heads = Select(
            QStringLiteral("SELECT h.RNAME, h.RIDERID, h.CREDIT, h.RMEMO, h.ACCOUNT, h.CCHECK, h.PRINT, "
                           "h.STATUS, h.JDATE, l.DEBIT, l.ACCOUNT AS LACCOUNT, l.RIDERID AS LRIDERID, l.HORSE, l.RMEMO "
                           "AS LMEMO, "
                           "(SELECT COUNT(*) FROM Journal x WHERE x.CKEY = h.REC) FROM Journal h JOIN "
                           "Journal l ON l.CKEY = h.REC WHERE h.PAYOUT AND h.CKEY IS NULL ORDER BY "
                           "h.RIDERID"));
        QCOMPARE(heads->RecordCount(), winners);
        for (int i = 1; !heads->Eof(); heads->Next(), ++i) {
            const QList<TField *> &f = heads->Fields();
            const QString name = QStringLiteral("Payee %1").arg(i);
            QCOMPARE(f.at(0)->AsString(), name);
            QCOMPARE(f.at(1)->AsInteger(), 100 + i);
            QCOMPARE(Money(f.at(2)->Value()), Currency(10 + i).Format(2));
            QCOMPARE(f.at(3)->AsString(), QStringLiteral("Spring Fling Payouts"));
            QCOMPARE(f.at(4)->AsInteger(), int(Bank));
            QVERIFY(f.at(5)->AsBoolean() && f.at(6)->AsBoolean());
            QCOMPARE(f.at(7)->AsString(), QStringLiteral("Open"));
            QCOMPARE(f.at(8)->AsDate(), QDate::currentDate());
            QCOMPARE(Money(f.at(9)->Value()), Currency(10 + i).Format(2));
            QCOMPARE(f.at(10)->AsInteger(), int(Winnings));
            QCOMPARE(f.at(11)->AsInteger(), 100 + i);
            QCOMPARE(f.at(12)->AsString(), name + QStringLiteral("'s Horse"));
            QVERIFY2(f.at(13)->AsString().contains(QStringLiteral("1D")), qPrintable(f.at(13)->AsString()));
            QCOMPARE(f.at(14)->AsInteger(), 1);
        }
        // 150 headers and 150 lines, 300 rows in all; a statement written twice or left out would
        // change the sum.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE PAYOUT")), 2 * winners);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE RCHECK")), winners);

        // The account was made without a next number. It gets one before the window opens, so the
        // checks run from 2001 to 2150.
        Exec(QStringLiteral("UPDATE Accounts SET START_NUM = 2001 WHERE ACCOUNT = %1").arg(int(Bank)));
        ShowChecks();
        TQuery &list = *ClassChecksFrm->ChecksQry;
        QCOMPARE(list.RecordCount(), winners);
        // The window has counted the 150 checks but not read the last one yet. The print must
        // reach it all the same.
        QVERIFY(!list.RowLoaded(winners - 1));
        TPdf pdf;
        rec.Answer(mrYes);
        ClassChecksFrm->PrintChecks();
        QVERIFY(rec.Saw(QStringLiteral("Did checks print correctly?")));
        // This stock takes three checks to a page, so 150 checks fill 50 pages, and the last page
        // must carry Payee 150.
        QCOMPARE(PdfPageCount(pdf.Path), winners / 3);
        QVERIFY(Lines(pdf.Path, winners / 3).join(u' ').contains(QStringLiteral("Payee %1").arg(winners)));
        // Sorted by check number, the payees must come out as 1, 2, 3 and so on, which proves that
        // the numbers followed the list's order: Payee 1 has 2001 and Payee 150 has 2150.
        auto printed = Select(QStringLiteral("SELECT RNAME, RCHECK FROM Journal WHERE CCHECK AND STATUS = 'Printed' "
                                             "ORDER BY RCHECK"));
        QCOMPARE(printed->RecordCount(), winners);
        for (int i = 1; !printed->Eof(); printed->Next(), ++i) {
            QCOMPARE(printed->Fields().at(0)->AsString(), QStringLiteral("Payee %1").arg(i));
            QCOMPARE(printed->Fields().at(1)->AsInteger(), 2000 + i);
        }
        const int status = list.FieldByName(QStringLiteral("STATUS"))->Index,
                  number = list.FieldByName(QStringLiteral("RCHECK"))->Index;
        // Looks at both ends of the list still open in the window: row 0 must show 2001 and row
        // 149 must show 2150, the latter from beyond what was read at the opening.
        for (int r : {0, winners - 1}) {
            QCOMPARE(list.RowValue(r, status).toString(), QStringLiteral("Printed"));
            QCOMPARE(list.RowValue(r, number).toInt(), 2001 + r);
        }
    }

    // Places of one payee in one round make one check of their lines; a
    // payee without a contestant number gets a check a place.
    void placesOfOnePayeeInOneRound()
    {
        TConnected c;
        TDialogRecorder rec;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        Winner(Open, QStringLiteral("Ann"), 1, 1, 100);
        Winner(Open, QStringLiteral("Bo"), 2, 2, 70);
        Winner(Open, QStringLiteral("Ann"), 1, 3, 30);
        // Dee is entered without a RIDERID. Her amounts are 24 - 2 * 4 = 16 and 24 - 2 * 5 = 14,
        // different so that her two checks can be told apart.
        for (int place : {4, 5})
            AddEntry(Open, 1, QStringLiteral("Dee"),
                     {{QStringLiteral("DIV"), QStringLiteral("1D")}, {QStringLiteral("PLACE"), place},
                      {QStringLiteral("RMONEY"), 24 - 2 * place}});
        Select(Open, 1);
        SysObj->EName = QStringLiteral("Spring Fling");
        SysObj->DrAccount = Bank;
        SysObj->PoAccount = Winnings;
        PayClass(rec, Open, &TPayoutsFrm::PayChecksBtn);

        QStringList checks;
        // One text a check: payee, credit, sum of its lines and number of lines. Ann's places of
        // 100 and 30 give "Ann 130.00 130.00 2". Sorting by REC lists the checks in the order they
        // were recorded.
        auto heads = Select(QStringLiteral("SELECT h.RNAME, h.CREDIT, (SELECT SUM(l.DEBIT) FROM Journal l WHERE l.CKEY = "
                                           "h.REC), (SELECT COUNT(*) FROM Journal l WHERE l.CKEY = h.REC) FROM Journal h "
                                           "WHERE h.PAYOUT AND h.CKEY IS NULL ORDER BY h.REC"));
        for (; !heads->Eof(); heads->Next())
            checks << QStringLiteral("%1 %2 %3 %4").arg(heads->Fields().at(0)->AsString(), Money(heads->Fields().at(1)->Value()),
                                                        Money(heads->Fields().at(2)->Value()), heads->Fields().at(3)->AsString());
        QCOMPARE(checks, (QStringList{"Ann 130.00 130.00 2", "Bo 70.00 70.00 1", "Dee 16.00 16.00 1", "Dee 14.00 14.00 1"}));
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RCHECK"), QStringLiteral("WHERE RMONEY > 0")),
                 (QVariantList{true, true, true, true, true}));
        // Recording empties the list of payouts, so the same rows cannot be recorded a second time
        // from it.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Payouts")), 0);
    }

    // Cash payments block new payouts as checks do; a row to pay needs
    // exactly one way of payment.
    void cashBlocksPayoutsAndOneKindPerRow()
    {
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"));
        Select(Open, 1);
        bool stayed = false;
        QString ticked;
        rec.FillForms([&stayed, &ticked](QDialog *d) {
            // The Event Payments window is turned away here: the test is about Pay Winnings and
            // the marks in the run list.
            if (d != PayoutsFrm)
                return d->reject();
            TQuery &q = *PayoutsFrm->PayoutsQry;
            q.First();
            q.Edit();
            // Ticks PAY on the first row without ACH, Check or Cash. OK must then refuse and leave
            // the window up, which isVisible() shows, and the message names Ann as the row
            // concerned.
            q.FieldByName(QStringLiteral("PAY"))->SetAsBoolean(true);
            q.Post();
            PayoutsFrm->OkBtn->click();
            stayed = PayoutsFrm->isVisible();
            // Cash ticked on a row marked for a check takes the check off.
            PayoutsFrm->PayChecksBtn->click();
            // Ticks through the grid's model with the check-state role, as a click in the cell
            // does, and not through the field, so the rule that clears the other kinds is
            // exercised. The column is found by its field name and does not depend on the column
            // order.
            TDataSetModel *m = PayoutsFrm->PayoutsGrid->DataModel();
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->FieldOfColumn(c)->FieldName == u"CASH")
                    m->setData(m->index(0, c), Qt::Checked, Qt::CheckStateRole);
            // Back to the first row, the one just ticked. The digits stand for ACH, RCHECK and
            // CASH, so 001 means that cash has replaced the check.
            q.First();
            for (const char *kind : {"ACH", "RCHECK", "CASH"})
                ticked += q.FieldByName(QString::fromLatin1(kind))->AsBoolean() ? u'1' : u'0';
            // The button marks the whole list for cash, so OK is accepted this time and both Ann's
            // and Bo's open places end up paid in cash.
            PayoutsFrm->PayCashBtn->click();
            PayoutsFrm->OkBtn->click();
        });
        RaceObj->GenPayments();
        QVERIFY(stayed);
        QCOMPARE(ticked, QStringLiteral("001"));
        QVERIFY(rec.Saw(QStringLiteral("Mark one of ACH, Check or Cash for every row to pay: Ann")));
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("CASH"), QStringLiteral("WHERE RMONEY > 0 AND ECLASS = 'Open'")),
                 (QVariantList{true, true}));
        const QString problems = PayoutProblems(rec);
        QVERIFY2(problems.contains(PayoutCalc::ChecksWrittenText), qPrintable(problems));
    }

    // A pay button marks every row as stored and the list shows the marks;
    // when another workstation changed the class's rows meanwhile (one gone,
    // one come: the same count), the list shows the rows as stored now.
    void markingShowsTheStoredRows()
    {
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"));
        Select(Open, 1);
        QStringList seen;
        // Walks the window's own dataset and returns a text such as "Ann 1010, Bo 1010", with
        // digits for PAY, ACH, RCHECK and CASH. Reading the dataset and not the table is the
        // point: it is what the user sees.
        const auto shown = [] {
            TQuery &q = *PayoutsFrm->PayoutsQry;
            QStringList rows;
            for (q.First(); !q.Eof(); q.Next()) {
                QString marks;
                for (const char *kind : {"PAY", "ACH", "RCHECK", "CASH"})
                    marks += q.FieldByName(QString::fromLatin1(kind))->AsBoolean() ? u'1' : u'0';
                rows << q.FieldByName(QStringLiteral("RNAME"))->AsString() + u' ' + marks;
            }
            return rows.join(QStringLiteral(", "));
        };
        rec.FillForms([&](QDialog *d) {
            if (d != PayoutsFrm)
                return d->reject();
            PayoutsFrm->PayChecksBtn->click();
            seen << shown();
            const int bo = Count(QStringLiteral("SELECT REC FROM Payouts WHERE RNAME = 'Bo'"));
            // Goes straight to the table, past the window's dataset, which still holds Bo. With
            // Dee put in next the count stays at two, so comparing counts would not reveal the
            // change.
            Exec(QStringLiteral("DELETE FROM Payouts WHERE REC = :Rec"), {{QStringLiteral("Rec"), bo}});
            QVariantHash dee = Scope(Open);
            // Inserting one hash into another merges them: the scope columns of the class stay and
            // the payout's own columns are added.
            dee.insert(QVariantHash{{QStringLiteral("REC"), NextMod->NextPayoutRec()},
                                    {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                    {QStringLiteral("RIDERID"), 4},
                                    {QStringLiteral("RNAME"), QStringLiteral("Dee")},
                                    {QStringLiteral("DIV"), QStringLiteral("1D")},
                                    {QStringLiteral("PLACE"), 3},
                                    {QStringLiteral("AMOUNT"), 20}});
            Put(QStringLiteral("Payouts"), dee);
            PayoutsFrm->PayAchBtn->click();
            seen << shown();
            PayoutsFrm->ClearPay->click();
            seen << shown();
            PayoutsFrm->CancelBtn->click();
        });
        RaceObj->GenPayments();
        // After the second button Bo is gone and Dee is there with PAY and ACH set. Clearing then
        // takes the marks off the rows as they are now stored.
        QCOMPARE(seen, (QStringList{QStringLiteral("Ann 1010, Bo 1010"), QStringLiteral("Ann 1100, Dee 1100"),
                                    QStringLiteral("Ann 0000, Dee 0000")}));
        // Cancel leaves the payout rows in place, but no mark remains in the table after the
        // clearing.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Payouts WHERE PAY OR ACH OR RCHECK OR CASH")), 0);
    }

    // Deleting open payments gives their winnings back; a printed check
    // stays, and so do the payee's cash payment and ordinary ledger lines.
    void deletingPayments()
    {
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"));
        PayClass(rec, Open, &TPayoutsFrm::PayChecksBtn);
        PayClass(rec, Youth, &TPayoutsFrm::PayCashBtn);
        // An ordinary ledger line for the same contestant, without PAYOUT or CKEY. It must
        // survive, which shows that payments are not picked by the payee alone.
        const int fee = AddLine({{QStringLiteral("RIDERID"), 1}, {QStringLiteral("RNAME"), QStringLiteral("Ann")},
                                 {QStringLiteral("CREDIT"), 25}, {QStringLiteral("RMEMO"), QStringLiteral("Entry fee")}});
        // Bo's check was printed.
        Exec(QStringLiteral("UPDATE Journal SET STATUS = 'Printed' WHERE RNAME = 'Bo' AND CCHECK"));
        // The status was changed by a direct statement; it is committed before the window loads
        // its list.
        ServerMod->BKTransaction->CommitRetaining();

        ShowChecks();
        rec.FillForms([](QDialog *d) {
            if (d == DelPmtsFrm) {
                DelPmtsFrm->ClearAllBtn->setChecked(true);
                DelPmtsFrm->OkBtn->click();
            }
        });
        // The handler above chooses Clear All and presses OK. Ann's open check goes with its line,
        // while Bo's, now Printed, is kept and the message explains why.
        ClassChecksFrm->DeletePayouts(false, true);
        QVERIFY(rec.Saw(QStringLiteral(
            "Printed checks and paid ACH payments are not deleted; void them instead (a check: tick its VOID, then OK).")));
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RNAME"), QStringLiteral("WHERE CCHECK")),
                 (QVariantList{"Bo"}));
        // The one line left of the open class is Bo's. Ann's line has to go with its header, or it
        // would point to a REC that no longer exists.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CKEY IS NOT NULL AND ECLASS = 'Open'")), 1);
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME"), QStringLiteral("WHERE RCHECK")), (QVariantList{"Bo"}));
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME"), QStringLiteral("WHERE CASH")), (QVariantList{"Ann"}));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE REC = %1").arg(fee)), 1);
        // This header is Ann's cash payment for the youth class: a payout, no check and no CKEY.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE PAYOUT AND NOT CCHECK AND CKEY IS NULL")), 1);

        // The printed check's header is refused in the list as well.
        rec.Clear();
        ClassChecksFrm->RefreshChecks();
        // Deleting in the list itself meets the same rule: the dataset shows the message and gives
        // up with EAbort, so the row stays.
        QVERIFY_EXCEPTION_THROWN(ClassChecksFrm->ChecksQry->Delete(), EAbort);
        QVERIFY(rec.Saw(QStringLiteral(
            "Printed checks and paid ACH payments are not deleted; void them instead (a check: tick its VOID, then OK).")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CCHECK")), 1);

        // Ann's open-class winnings are payable again.
        Select(Open, 1);
        // Cancels each form from here on. The list of payouts is filled before Pay Winnings
        // appears and outlives the cancel, so the Payouts table can be read to see who is payable.
        rec.OnForm = [](const TDialogRequest &) -> TDialogAnswer { return {mrCancel, {}}; };
        RaceObj->GenPayments();
        // Bo is missing because his printed check still counts as paid. Once it is voided below,
        // the same call lists him as well.
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("RNAME")), (QVariantList{"Ann"}));

        // Bo's printed check voided (its VOID ticked, then OK): it stays in
        // the books as voided and his winnings are payable again.
        ShowChecks();
        TQuery &checks = *ClassChecksFrm->ChecksQry;
        QCOMPARE(checks.RecordCount(), 1);
        checks.Edit();
        checks.FieldByName(QStringLiteral("VOID"))->SetAsBoolean(true);
        // Posting stores the tick alone; the voiding happens on OK, which sets the status and
        // takes the paid mark off the run list.
        checks.Post();
        ClassChecksFrm->OkBtnClick();
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), QStringLiteral("WHERE CCHECK")),
                 (QVariantList{"Voided"}));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE RCHECK")), 0);
        RaceObj->GenPayments();
        QCOMPARE(Column(QStringLiteral("Payouts"), QStringLiteral("RNAME")), (QVariantList{"Ann", "Bo"}));
        // A voided check is not brought back by hand: its winnings may be paid again.
        ShowChecks();
        rec.Clear();
        // Setting the status back to Printed by hand has to be undone with a message. If it held,
        // the old check would count again beside a new payment of the same winnings.
        checks.Edit();
        checks.FieldByName(QStringLiteral("STATUS"))->SetAsString(QStringLiteral("Printed"));
        checks.Post();
        QVERIFY(rec.Saw(QStringLiteral("A voided payment stays voided; its winnings are paid by a new one.")));
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), QStringLiteral("WHERE CCHECK")),
                 (QVariantList{"Voided"}));
    }

    // Numbers are given to the checks of this run only, from the bank's
    // next number on; No gives everything back.
    // A winner check deleted in Write Checks makes its places payable again.
    void writeChecksDeletesAWinnerCheck()
    {
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"));
        PayClass(rec, Open, &TPayoutsFrm::PayChecksBtn);
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME"), QStringLiteral("WHERE RCHECK")),
                 (QVariantList{"Ann", "Bo"}));
        CheckFrm->show();
        CheckFrm->FormShow();
        // The delete button works on the current row, so the cursor is moved to Bo first. Locate
        // is verified, as a miss would leave another payee's check to be deleted.
        QVERIFY(CheckFrm->ChecksQry->Locate(QStringLiteral("RNAME"), QStringLiteral("Bo")));
        rec.Clear();
        rec.Answer(mrYes);
        CheckFrm->DeleteBtn->click();
        CheckFrm->hide();
        QVERIFY(rec.Saw(QStringLiteral("Delete this check?")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE RNAME = 'Bo'")), 0);
        // Bo's place has lost its mark and can be paid again, while Ann's check and mark are
        // untouched.
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME"), QStringLiteral("WHERE RCHECK")),
                 (QVariantList{"Ann"}));

        // Voided on OK, its places payable again; a check of another bank
        // account marked Void is that account's to void.
        const int other =
            OpenCheck(QStringLiteral("Cy"), 5.0, {{QStringLiteral("ACCOUNT"), 1010}, {QStringLiteral("VOID"), true}});
        CheckFrm->show();
        CheckFrm->FormShow();
        QVERIFY(CheckFrm->ChecksQry->Locate(QStringLiteral("RNAME"), QStringLiteral("Ann")));
        CheckFrm->EditBtn->click();
        QTest::keyClicks(CheckFrm->CkNo, QStringLiteral("2001")); // a check is stored with its number
        CheckFrm->VoidCk->click();
        CheckFrm->PostBtn->click();
        CheckFrm->OkBtn->click();
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("STATUS"),
                        QStringLiteral("WHERE CCHECK AND RNAME = 'Ann'")),
                 (QVariantList{"Voided"}));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE RCHECK")), 0);
        QCOMPARE(
            Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), QStringLiteral("WHERE REC = %1").arg(other)),
            (QVariantList{"Open"}));
    }

    // The numbers before and after use 0 for a check without one; the account starts at 1001 in
    // each case. startAfter is the next number the account must hold once the question has been
    // answered.
    void numberingOnConfirmation_data()
    {
        QTest::addColumn<QVariantList>("numbers"); // of the checks before printing, 0 for none
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("useStart");
        QTest::addColumn<QVariantList>("after");
        QTest::addColumn<QStringList>("statusesAfter");
        QTest::addColumn<int>("startAfter");
        const QStringList open3{"Open", "Open", "Open"};
        const QStringList printed3{"Printed", "Printed", "Printed"};
        // Three open checks take 1001 to 1003, which leaves 1004 as the next number.
        QTest::newRow("from 1001") << QVariantList{0, 0, 0} << open3 << true << true << QVariantList{1001, 1002, 1003}
                                   << printed3 << 1004;
        // A number stored on the account is past the one counter.
        QTest::newRow("a check of 1500") << QVariantList{0, 1500, 0} << open3 << true << true
                                         << QVariantList{1501, 1500, 1502} << printed3 << 1503;
        // No means that the paper is bad: no number stays on a check, the statuses stay Open and
        // the account is back at 1001.
        QTest::newRow("answered No") << QVariantList{0, 0, 0} << open3 << false << true << QVariantList{0, 0, 0} << open3
                                     << 1001;
        // Without numbering the checks are still marked Printed, but no number is given and the
        // account's next number does not move.
        QTest::newRow("not numbering") << QVariantList{0, 0, 0} << open3 << true << false << QVariantList{0, 0, 0}
                                       << printed3 << 1001;
        // The middle check is Paid and not part of the run. It gets no number and uses none up, so
        // the third check takes 1002 and the next number is 1003.
        QTest::newRow("only this run") << QVariantList{0, 0, 0} << QStringList{"Open", "Paid", "Open"} << true << true
                                       << QVariantList{1001, 0, 1002} << QStringList{"Printed", "Paid", "Printed"} << 1003;
    }
    // Checks the outcome in three places: the Journal rows, the account's next number and the rows
    // shown in the window. A list that was not refreshed after the print would fail even with the
    // right data stored.
    void numberingOnConfirmation()
    {
        QFETCH(QVariantList, numbers);
        QFETCH(QStringList, statuses);
        QFETCH(bool, yes);
        QFETCH(bool, useStart);
        QFETCH(QVariantList, after);
        QFETCH(QStringList, statusesAfter);
        QFETCH(int, startAfter);
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"), 1001);
        // A 0 in the table is stored as null, since a real 0 would be a check number of its own.
        for (int i = 0; i < numbers.size(); ++i)
            OpenCheck(QStringLiteral("Payee %1").arg(i + 1), 10 + i,
                      {{QStringLiteral("STATUS"), statuses[i]},
                       {QStringLiteral("RCHECK"), numbers[i].toInt() > 0 ? numbers[i] : QVariant()}});
        ShowChecks(useStart);
        TPdf pdf;
        // The answer is given beforehand, because the question comes up inside PrintChecks and the
        // call does not return until it is answered.
        rec.Answer(yes ? mrYes : mrNo);
        ClassChecksFrm->PrintChecks();
        QVERIFY(rec.Saw(QStringLiteral("Did checks print correctly?")));
        const QString heads = QStringLiteral("WHERE CCHECK");
        QVariantList got;
        // Nulls are turned back into 0, so the stored numbers compare directly with the table
        // above.
        for (const QVariant &v : Column(QStringLiteral("Journal"), QStringLiteral("RCHECK"), heads))
            got << (v.isNull() ? 0 : v.toInt());
        QCOMPARE(got, after);
        QStringList st;
        for (const QVariant &v : Column(QStringLiteral("Journal"), QStringLiteral("STATUS"), heads))
            st << v.toString();
        QCOMPARE(st, statusesAfter);
        QCOMPARE(StartNum(), startAfter);
        // The list shows what is stored.
        TQuery &list = *ClassChecksFrm->ChecksQry;
        QVariantList listed;
        QStringList listedStatuses;
        for (int r = 0; r < list.RecordCount(); ++r) {
            const QVariant no = list.RowValue(r, list.FieldByName(QStringLiteral("RCHECK"))->Index);
            listed << (no.isNull() ? 0 : no.toInt());
            listedStatuses << list.RowValue(r, list.FieldByName(QStringLiteral("STATUS"))->Index).toString();
        }
        QCOMPARE(listed, after);
        QCOMPARE(listedStatuses, statusesAfter);
    }

    // The numbers come from the database: what another workstation took
    // is never handed out again, and numbering the list goes on from it.
    void numbersSharedWithAnotherWorkstation()
    {
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"), 1001);
        for (int i = 0; i < 3; ++i)
            OpenCheck(QStringLiteral("Payee %1").arg(i + 1), 10);
        ShowChecks();
        {
            // A second connection to the same database plays the other workstation. It opens after
            // the window has loaded, so what the window read before is out of date by the time
            // numbers are taken.
            TDatabase other(QStringLiteral("OtherWorkstation"));
            other.DatabaseName = ServerMod->BKDatabase->DatabaseName;
            other.UserName = ServerMod->BKDatabase->UserName;
            other.Password = ServerMod->BKDatabase->Password;
            other.Role = ServerMod->BKDatabase->Role;
            TTransaction tx(&other);
            other.Open();
            // Opening may already have started the transaction, so one is started just when none
            // is active.
            if (!tx.Active())
                tx.StartTransaction();
            other.ExecSQL(QStringLiteral("UPDATE Accounts SET START_NUM = START_NUM + 10 WHERE ACCOUNT = %1").arg(int(Bank)));
            // Without the commit the main connection would not see the change. The next number is
            // 1011 from here on.
            tx.Commit();
            other.Close();
        }
        // Returns the first of the two numbers taken, 1011, and moves the account on to 1013. That
        // is where the question below must start, although the window was loaded at 1001.
        QCOMPARE(TClassChecksFrm::TakeCheckNumbers(2), 1011);
        rec.Answer(mrYes);
        ClassChecksFrm->NumberChecks();
        QVERIFY(rec.Saw(QStringLiteral("Number checks starting with 1013?")));
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RCHECK"), QStringLiteral("WHERE CCHECK")),
                 (QVariantList{1013, 1014, 1015}));
        // The three checks used 1013 to 1015.
        QCOMPARE(StartNum(), 1016);
    }

    // Clear Numbers gives the numbers of the open checks back: the next
    // number returns below them while nobody was given one after them; a
    // printed check keeps the number its paper carries.
    void clearNumbersGivesThemBack_data()
    {
        QTest::addColumn<bool>("usedAfter"); // a number taken after them meanwhile
        QTest::addColumn<QVariantList>("after");
        QTest::addColumn<int>("startAfter");
        // The printed check's 1500 pushes the counter on, so the two open checks get 1501 and 1502
        // and the next is 1503. Clearing them brings it back to 1501, just after the printed
        // number.
        QTest::newRow("nothing used after them") << false << QVariantList{0, 0, 1500} << 1501;
        // Here 1503 is taken before the clearing and the next number is 1504. It stays there,
        // since going back to 1501 would lead to 1503 being handed out twice.
        QTest::newRow("a number used after them") << true << QVariantList{0, 0, 1500} << 1504;
    }
    void clearNumbersGivesThemBack()
    {
        QFETCH(bool, usedAfter);
        QFETCH(QVariantList, after);
        QFETCH(int, startAfter);
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"), 1001);
        OpenCheck(QStringLiteral("Payee 1"), 10);
        OpenCheck(QStringLiteral("Payee 2"), 11);
        OpenCheck(QStringLiteral("Printed"), 12, {{QStringLiteral("STATUS"), QStringLiteral("Printed")},
                                                  {QStringLiteral("RCHECK"), 1500}});
        ShowChecks();
        rec.Answer(mrYes);
        ClassChecksFrm->NumberChecks();
        QVERIFY(rec.Saw(QStringLiteral("Number checks starting with 1501?")));
        QCOMPARE(StartNum(), 1503);
        // Stands for another user taking a number between numbering and clearing. It goes to no
        // check in the list, so the account's counter is the one trace of it.
        if (usedAfter)
            QCOMPARE(TClassChecksFrm::TakeCheckNumbers(1), 1503);
        rec.Answer(mrYes);
        ClassChecksFrm->ClearNumbers();
        QVERIFY(rec.Saw(QStringLiteral("Clear check numbers?")));
        QVariantList got;
        for (const QVariant &v : Column(QStringLiteral("Journal"), QStringLiteral("RCHECK"), QStringLiteral("WHERE CCHECK")))
            got << (v.isNull() ? 0 : v.toInt());
        QCOMPARE(got, after);
        QCOMPARE(StartNum(), startAfter);
        // The window's own start number must follow the account, or the next run would begin from
        // an old one.
        QCOMPARE(ClassChecksFrm->StartCheck->text(), QString::number(startAfter));
    }

    // Four open checks: three to a page on a check stock, a page each on a
    // voucher stock, each payee with its amount and its amount in words.
    void checksOnPages_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("pages");
        // Stocks with three checks to a page: four checks need two pages, the second holding the
        // last check alone.
        for (const char *f : {"NebsLA104C", "NebsLA105C", "SingleCheck", "VersaCheck 3000"})
            QTest::newRow(f) << QString::fromLatin1(f) << 2;
        for (const char *f : {"NebsLT103C", "NebsLT104C", "QB Voucher", "NebsLM108C", "NebsLM140C", "NebsLM145C",
                              "SafeGuard SFMS00053", "SafeGuard SFSL2GS", "BuzPostChecks"})
            QTest::newRow(f) << QString::fromLatin1(f) << 4;
        // A stock with no layout draws nothing, so the test expects no PDF file at all.
        QTest::newRow("unknown stock") << QStringLiteral("Plain Paper") << 0;
    }
    // Prints the same four payments on each stock and looks for the payee, the amount in figures
    // and the amount in words on the page where the check belongs, so a check drawn on the wrong
    // page fails.
    void checksOnPages()
    {
        QFETCH(QString, form);
        QFETCH(int, pages);
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(form, 1001);
        // The address is looked up by contestant number: this row has 41, which is given to Ann's
        // check alone. The others get 51 to 53, numbers without a row here.
        Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), 41},
                                         {QStringLiteral("RNAME"), QStringLiteral("Ann Lee")},
                                         {QStringLiteral("ADDRESS"), QStringLiteral("12 Mesa Road")},
                                         {QStringLiteral("CSZ"), QStringLiteral("Taos, NM 87571")}});
        const QStringList payees{"Ann Lee", "Bo Diaz", "Cy Ward", "Di Park"};
        const double amounts[] = {1250.0, 70.0, 5.0, 310.5};
        for (int i = 0; i < payees.size(); ++i)
            OpenCheck(payees[i], amounts[i], {{QStringLiteral("RIDERID"), i == 0 ? 41 : 50 + i}});
        ShowChecks();
        TPdf pdf;
        rec.Answer(mrYes);
        ClassChecksFrm->PrintChecks();
        QVERIFY(rec.Saw(QStringLiteral("Did checks print correctly?")));
        if (pages == 0) {
            QVERIFY(!QFile::exists(pdf.Path));
            return;
        }
        QCOMPARE(PdfPageCount(pdf.Path), pages);
        const QStringList words{"One Thousand Two Hundred Fifty & 00/100", "Seventy & 00/100", "Five & 00/100",
                                "Three Hundred Ten & 50/100"};
        const QStringList shown{"1,250.00", "70.00", "5.00", "310.50"};
        for (int i = 0; i < payees.size(); ++i) {
            // With three to a page, checks 0 to 2 are on page 1 and check 3 is on page 1 + 3 / 3 =
            // 2. On a voucher stock check i is on page i + 1.
            const int page = pages == 2 ? 1 + i / 3 : i + 1;
            const QString text = Lines(pdf.Path, page).join(u'\n');
            QVERIFY2(text.contains(payees[i]), qPrintable(text));
            QVERIFY2(text.contains(shown[i]), qPrintable(text));
            QVERIFY2(text.contains(words[i]), qPrintable(text));
            if (form == u"NebsLA104C") {
                // Payee and amount share the check's pay line.
                QVERIFY2(QRegularExpression(payees[i] + QStringLiteral(" +") + QRegularExpression::escape(shown[i]))
                             .match(text)
                             .hasMatch(),
                         qPrintable(text));
            }
            // These two stocks print the check number themselves, so the page must show 1001 for
            // the first check and 1004 for the fourth.
            if (form == u"VersaCheck 3000" || form == u"BuzPostChecks")
                QVERIFY2(text.contains(QString::number(1001 + i)), qPrintable(text));
        }
        // On this stock the payee's address is printed with the check, both street and town, from
        // the AllNames row above.
        if (form == u"NebsLM108C") {
            const QString first = Lines(pdf.Path, 1).join(u'\n');
            QVERIFY2(first.contains(QStringLiteral("12 Mesa Road")) && first.contains(QStringLiteral("Taos, NM 87571")),
                     qPrintable(first));
        }
    }

    // A voucher with more lines than its first stub holds runs the stub on
    // and prints the check below its last line, never over it.
    void longStubRunsOn_data()
    {
        QTest::addColumn<QString>("form");
        for (const char *f : {"NebsLM108C", "NebsLM140C", "NebsLM145C", "SafeGuard SFMS00053"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    // Prints one check whose stub is longer than the space first meant for it and compares where
    // two texts stand in the page's text: the last stub line must come before the amount in words.
    void longStubRunsOn()
    {
        QFETCH(QString, form);
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(form, 1001);
        const int head = OpenCheck(QStringLiteral("Ann Lee"), 26.0);
        // OpenCheck has already written the first line, so counting from 2 to 26 gives 26 lines.
        // The numbered memos make the last one easy to find.
        for (int i = 2; i <= 26; ++i)
            AddLine({{QStringLiteral("CKEY"), head},
                     {QStringLiteral("PAYOUT"), true},
                     {QStringLiteral("DEBIT"), 1.0},
                     {QStringLiteral("ACCOUNT"), int(Winnings)},
                     {QStringLiteral("RMEMO"), QStringLiteral("Line %1").arg(i)}});
        ShowChecks();
        TPdf pdf;
        // The answer No is enough here: the PDF is drawn before the question, and the test looks
        // at nothing but the paper.
        rec.Answer(mrNo);
        ClassChecksFrm->PrintChecks();
        const QString text = Lines(pdf.Path, 1).join(u'\n');
        const qsizetype last = text.indexOf(QStringLiteral("Line 26")),
                        words = text.indexOf(QStringLiteral("Twenty-Six & 00/100"));
        // Both texts have to be found; a missing last line gives -1 and fails the first condition,
        // so it cannot pass as standing above the check.
        QVERIFY2(last >= 0 && words > last, qPrintable(text));
    }

    // A blank check stock carries the bank's numbers whole, opened from
    // their sealed form; numbers sealed under another workstation's key
    // stop the print in words, with no check drawn.
    void checkStockWithSealedBankNumbers_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("sealed here") << true;
        QTest::newRow("sealed on another workstation") << false;
    }
    void checkStockWithSealedBankNumbers()
    {
        QFETCH(bool, readable);
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("VersaCheck 3000"), 1001);
        // Put together by hand and not by SecretBox::Seal, so that opening it fails. It plays a
        // number sealed under a key this workstation does not have.
        const QString otherKey = QStringLiteral("v1:") + QString::fromLatin1(QByteArray(48, 'k').toBase64());
        // Just the route differs between the two cases, while the account number is always sealed
        // here. One number that cannot be opened must be enough to stop the print.
        Exec(QStringLiteral("UPDATE Accounts SET Bank_Route = :R, Account_Number = :N WHERE Account = 1000"),
             {{QStringLiteral("R"), readable ? SecretBox::Seal(QStringLiteral("271070801")) : otherKey},
              {QStringLiteral("N"), SecretBox::Seal(QStringLiteral("80417293655"))}});
        OpenCheck(QStringLiteral("Ann Lee"), 70.0);
        ShowChecks();
        TPdf pdf;
        rec.Answer(mrNo);
        ClassChecksFrm->PrintChecks();
        if (readable) {
            const QString text = Lines(pdf.Path, 1).join(u'\n');
            // Both numbers must stand whole and next to each other, the route between colons and
            // the account after it.
            QVERIFY2(text.contains(QStringLiteral(":271070801:80417293655")), qPrintable(text));
            return;
        }
        QVERIFY2(rec.Texts().join(u'|').contains(QStringLiteral("stored on another workstation")),
                 qPrintable(rec.Texts().join(u'|')));
        // No check is drawn without the numbers.
        if (QFile::exists(pdf.Path))
            QVERIFY(!Lines(pdf.Path).join(u'\n').contains(QStringLiteral("Ann Lee")));
    }

    // A payment's STATUS cell drops down its page's words and a check's
    // payee cell the association's contestants, as the Part lists them.
    void paymentListsDropDown()
    {
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"));
        const QStringList names{"Ann Lee", "Bo Diaz"};
        for (int i = 0; i < names.size(); ++i)
            Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), i + 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), 41 + i},
                                             {QStringLiteral("RNAME"), names[i]}});
        OpenCheck(QStringLiteral("Bo Diaz"), 70.0, {{QStringLiteral("RIDERID"), 42}});
        ShowChecks();
        // The window is really shown, as the test opens cell editors in its grid and sends them
        // keys.
        ClassChecksFrm->show();
        TDBGrid *grid = ClassChecksFrm->ChecksGrid;
        // Opens the cell of the first row and returns the choices and the one showing. A missing
        // field or editor comes back as a text and not as a failed check, because QVERIFY returns
        // without a value and cannot be used in a lambda that returns a list.
        const auto dropDown = [grid](const QString &field) -> QStringList {
            int col = 0;
            while (col < grid->DataModel()->columnCount() && grid->DataModel()->FieldOfColumn(col)->FieldName != field)
                ++col;
            const QModelIndex ix = grid->DataModel()->index(0, col);
            grid->setCurrentIndex(ix);
            grid->edit(ix);
            auto *combo = qobject_cast<QComboBox *>(grid->indexWidget(ix));
            if (!combo)
                return {QStringLiteral("no drop-down in ") + field};
            QStringList out;
            for (int i = 0; i < combo->count(); ++i)
                out << combo->itemText(i);
            out << QStringLiteral("shows ") + combo->currentText();
            // Escape closes the editor without a change, so the row is as before for the next
            // look.
            QTest::keyClick(combo, Qt::Key_Escape);
            return out;
        };
        QCOMPARE(dropDown(QStringLiteral("STATUS")),
                 (QStringList{"Open", "Paid", "Printed", "Voided", "Error", "shows Open"}));
        QCOMPARE(dropDown(QStringLiteral("RNAME")), (QStringList{"Ann Lee", "Bo Diaz", "shows Bo Diaz"}));
        // Picking another payee ties the payment to that contestant, in the
        // check list and in the cash list.
        const int cash = OpenCheck(QStringLiteral("Bo Diaz"), 30.0,
                                   {{QStringLiteral("RIDERID"), 42}, {QStringLiteral("CCHECK"), false},
                                    {QStringLiteral("PRINT"), false}});
        const auto pick = [](TDBGrid *g, TQuery *q, const QString &name) {
            int col = 0;
            while (g->DataModel()->FieldOfColumn(col)->FieldName != QStringLiteral("RNAME"))
                ++col;
            const QModelIndex ix = g->DataModel()->index(0, col);
            g->setCurrentIndex(ix);
            g->edit(ix);
            auto *combo = qobject_cast<QComboBox *>(g->indexWidget(ix));
            QVERIFY(combo);
            combo->setCurrentIndex(combo->findText(name));
            QTest::keyClick(combo, Qt::Key_Return);
            // Return closes the editor and hands its value to the dataset; CheckBrowseMode then
            // posts the pending edit, so the query on Journal that follows finds it stored.
            q->CheckBrowseMode();
        };
        pick(grid, ClassChecksFrm->ChecksQry, QStringLiteral("Ann Lee"));
        // The number must change with the name, from 42 to 41. A new name with the old number
        // would leave the payment tied to Bo.
        QCOMPARE(LocalRows(QStringLiteral("SELECT RNAME, RIDERID FROM Journal WHERE CCHECK")), (QStringList{"Ann Lee|41"}));
        SysObj->Checks = false;
        SysObj->Cash = true;
        ClassChecksFrm->FormShow();
        pick(ClassChecksFrm->CashGrid, ClassChecksFrm->CashQry, QStringLiteral("Ann Lee"));
        QCOMPARE(LocalRows(QStringLiteral("SELECT RNAME, RIDERID FROM Journal WHERE REC = ") + QString::number(cash)),
                 (QStringList{"Ann Lee|41"}));
        // A title click of the check list makes the round's flags row and
        // returns the list to its first payment.
        SysObj->Cash = false;
        SysObj->Checks = true;
        ClassChecksFrm->FormShow();
        // Starts from the last payment, so that being on record 1 afterwards is the work of the
        // title click.
        ClassChecksFrm->ChecksQry->Last();
        // Emits the header's signal directly, which runs the same handler as a click on a title
        // and needs no mouse position.
        emit ClassChecksFrm->ChecksGrid->horizontalHeader()->sectionClicked(2);
        QCOMPARE(ClassChecksFrm->ChecksQry->RecNo(), 1);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Ctrls WHERE EClass = 'Open' AND Round_Num = 1")), 1);
        ClassChecksFrm->hide();
        // None of the edits, page changes and title clicks above may bring up a message.
        QVERIFY(rec.Shown.isEmpty());
    }

    // The registers list every payment with its lines and the total.
    // The ACH menu reached from the check page: the registry prints the ACH
    // list as stored, and clearing it asks, deletes and says when it has
    // nothing to delete.
    void achRegistryFromTheMenu()
    {
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"));
        // Laid over the defaults of OpenCheck, these turn its check into an ACH payment that does
        // not wait to be printed.
        const QVariantHash ach{{QStringLiteral("CCHECK"), false}, {QStringLiteral("ACH"), true}, {QStringLiteral("PRINT"), false}};
        OpenCheck(QStringLiteral("Ann"), 100, ach);
        OpenCheck(QStringLiteral("Bo"), 70, ach);
        // The ACH list is closed and the check page shown, so the menu cannot count on a list
        // loaded by the ACH page; it has to open the list itself.
        ClassChecksFrm->AchQry->Close();
        ShowChecks();
        {
            TPdf pdf;
            ClassChecksFrm->PrintACHRegistryMnu->trigger();
            QVERIFY2(!rec.Texts().join(u'|').contains(QStringLiteral("closed dataset")), qPrintable(rec.Texts().join(u'|')));
            const QString text = Lines(pdf.Path).join(u'\n');
            QVERIFY2(text.contains(QStringLiteral("ACH Payouts")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Ann")) && text.contains(QStringLiteral("Bo")), qPrintable(text));
            // 100 and 70 make 170. The pattern takes the total with or without a dollar sign and
            // with any number of spaces before it.
            QVERIFY2(QRegularExpression(QStringLiteral("Total +\\$?170\\.00")).match(text).hasMatch(), qPrintable(text));
        }
        // Cancel keeps everything; Clear All deletes the open ACH payments.
        rec.FillForms([](QDialog *d) {
            if (d == DelPmtsFrm)
                DelPmtsFrm->CancelBtn->click();
        });
        ClassChecksFrm->ClearACHRegistryMnu->trigger();
        QVERIFY(rec.Titles().contains(QStringLiteral("Delete Transactions")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE ACH")), 2);
        rec.FillForms([](QDialog *d) {
            if (d == DelPmtsFrm) {
                DelPmtsFrm->ClearAllBtn->setChecked(true);
                DelPmtsFrm->OkBtn->click();
            }
        });
        ClassChecksFrm->ClearACHRegistryMnu->trigger();
        // Headers and lines both carry PAYOUT, so 0 shows that the two lines went along with their
        // headers.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE PAYOUT")), 0);
        rec.Clear();
        ClassChecksFrm->ClearACHRegistryMnu->trigger();
        QVERIFY(rec.Saw(QStringLiteral("There are no transactions to delete!")));
        // An empty registry says so, as the tab's Print does, and asks for
        // no printer.
        rec.Clear();
        ClassChecksFrm->PrintACHRegistryMnu->trigger();
        // Compares the complete list of texts, so a further message beside this one would fail
        // too.
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("There are no ACH transactions to Print.")});
    }

    // Pays one class in cash and the other by check, so the two registers must keep apart: the
    // cash one totals 100 + 70 = 170.00 and the check one holds Ann's 50.25 alone.
    void registers()
    {
        TConnected c;
        TDialogRecorder rec;
        TwoClasses();
        BankAccount(QStringLiteral("NebsLA104C"));
        PayClass(rec, Open, &TPayoutsFrm::PayCashBtn);
        PayClass(rec, Youth, &TPayoutsFrm::PayChecksBtn);
        SysObj->Cash = true;
        SysObj->Checks = false;
        ClassChecksFrm->FormShow();
        {
            TPdf pdf;
            ClassChecksFrm->PrintCash();
            const QString text = Lines(pdf.Path).join(u'\n');
            QVERIFY2(text.contains(QStringLiteral("Cash Payouts")), qPrintable(text));
            // A line of the register names class, division, place and horse, the memo that
            // recording builds from the run list.
            QVERIFY2(text.contains(QStringLiteral("Open 1D: 1st Place with Ann's Horse")), qPrintable(text));
            QVERIFY2(QRegularExpression(QStringLiteral("Total +\\$?170\\.00")).match(text).hasMatch(), qPrintable(text));
            QVERIFY2(text.contains(QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd/MM/yy"))), qPrintable(text));
        }
        ShowChecks();
        {
            TPdf pdf;
            ClassChecksFrm->PrnCkRegister();
            const QString text = Lines(pdf.Path).join(u'\n');
            QVERIFY2(text.contains(QStringLiteral("Check Register")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Youth 1D: 1st Place")), qPrintable(text));
            QVERIFY2(QRegularExpression(QStringLiteral("Total +\\$?50\\.25")).match(text).hasMatch(), qPrintable(text));
            // Dates day first, the headings apart, the print mark in words
            // (a winner check waits to be printed).
            const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd/MM/yy"));
            QVERIFY2(text.contains(today), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Date Check Name Account Memo Amount Status Print")), qPrintable(text));
            // The multiline option lets ^ and $ match at the ends of a line within the page, so
            // the date and the True must be on one and the same line.
            QVERIFY2(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(today) + QStringLiteral(" .* True$"),
                                        QRegularExpression::MultilineOption)
                         .match(text)
                         .hasMatch(),
                     qPrintable(text));
        }
    }
};

QTEST_MAIN(TestPayments)
#include "test_payments.moc"
