// Write Checks, the check register of the accounting window, journal entry
// and the bank account's specifics, driven as a user drives them; rows read
// back from the database and printed pages read back from the PDF.

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QScopeGuard>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <tuple>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "accounting/CheckFrmU.h"
#include "accounting/CkSearchFrmU.h"
#include "accounting/GJEntryFrmU.h"
#include "accounting/ModifyBankFrmU.h"
#include "accounting/ModifyVoucherFrmU.h"
#include "core/NextModU.h"
#include "core/OrderFrmU.h"
#include "core/QryModU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"
#include "platform/SecretBoxU.h"
#include "testing/ProgramU.h"
#include "testing/TypistU.h"

using namespace Testing;

namespace {

// Rows inserted straight into the database and SysObj->Association share this value, so the
// windows under test work for the same association as the rows prepared for them.
const QString Assoc = QStringLiteral("NBHA");
enum : int { Bank = 1000, Ar = 1200, Feed = 5000, Rent = 5100 };

// Called after direct writes, before the windows or a later check read the rows.
void Commit() { ServerMod->BKTransaction->CommitRetaining(); }

// Draws one coloured block inside a white margin of 10 pixels, so the default 300 by 80 gives a
// block of 280 by 60. Both sides must be over 20 or the block has no area.
QByteArray Png(QColor color, int w = 300, int h = 80)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(10, 10, w - 20, h - 20, color);
    // The painter has to let go of the image before the image is saved.
    p.end();
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

// Inserts one account and commits it. Entries in more are laid over the defaults by key, so their
// keys must be upper case like the ones below: QVariantHash compares case, and "Category" beside
// "CATEGORY" would name the column twice in the INSERT.
void Account(int account, const QString &description, const QString &category, const QVariantHash &more = {})
{
    QVariantHash cols{{QStringLiteral("REC"), NextMod->NextAcctRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                      {QStringLiteral("ASSOCIATION"), Assoc},        {QStringLiteral("ACCOUNT"), account},
                      {QStringLiteral("DESCRIPTION"), description},  {QStringLiteral("CATEGORY"), category}};
    for (auto it = more.begin(); it != more.end(); ++it)
        cols[it.key()] = it.value();
    // A hash has no fixed order, so names and placeholders are collected in the same pass. That
    // keeps the n-th column matched with the n-th parameter, and the same key then serves as
    // column name, as :parameter and as key of the bound value.
    QStringList names, params;
    for (auto it = cols.begin(); it != cols.end(); ++it) {
        names << it.key();
        params << u':' + it.key();
    }
    Exec(QStringLiteral("INSERT INTO Accounts (%1) VALUES (%2)").arg(names.join(u','), params.join(u',')), cols);
    Commit();
}

// Returns the first column of the first row as an integer. It is mostly given a COUNT(*), but it
// also reads a single number, as with Start_Num in bankSpecificsAreKeptAndShownMasked.
int Count(const QString &sql, const QVariantHash &params = {}) { return Select(sql, params)->Fields().at(0)->AsInteger(); }

// One voucher line through the dialog, as the user fills it.
void FillVoucher(TDialogRecorder &rec, int account, const QString &memo, const QString &amount)
{
    // The values are captured by copy because the form is filled later, when a click opens the
    // dialog and FillVoucher has already returned. For the same reason FillVoucher has to be
    // called before the click on Add.
    rec.FillForms([=](QDialog *d) {
        // A different dialog turning up here is dismissed instead of being filled with voucher
        // data.
        if (d != ModifyVoucherFrm)
            return d->reject();
        // findData gives -1 for an account that is not in the list, and that index clears the
        // selection, so the account must exist before the dialog opens.
        ModifyVoucherFrm->AcctCombo->setCurrentIndex(ModifyVoucherFrm->AcctCombo->findData(account));
        ModifyVoucherFrm->MemoFld->setText(memo);
        ModifyVoucherFrm->AmountFld->setText(amount);
        ModifyVoucherFrm->OkBtn->click();
    });
}

// A check written in the window: New, payee and memo, its lines, Post.
int WriteCheck(TDialogRecorder &rec, const QString &payee, const QList<std::pair<int, QString>> &lines)
{
    // Expects the check window to be shown and its FormShow to have run. The new check is left as
    // the current row of ChecksQry, which callers use to go straight on to print, edit or delete
    // it.
    TCheckFrm *w = CheckFrm;
    w->NewBtn->click();
    QTest::keyClicks(w->PayToCombo->lineEdit(), payee);
    QTest::keyClicks(w->CheckMemo, QStringLiteral("Show costs"));
    for (const auto &[account, amount] : lines) {
        FillVoucher(rec, account, QStringLiteral("Line %1").arg(amount), amount);
        w->AddVoucherBtn->click();
    }
    w->PostBtn->click();
    // Read after Post from the current row, so this depends on the query staying on the check just
    // written.
    return w->ChecksQry->FieldByName(QStringLiteral("REC"))->AsInteger();
}

// Reads the stored status by key instead of asking the window's own query, so a change that shows
// only on screen does not pass for a stored one.
QString Status(int rec)
{
    return Select(QStringLiteral("SELECT Status FROM Journal WHERE Rec = :R"), {{QStringLiteral("R"), rec}})
        ->Fields()
        .at(0)
        ->AsString();
}

} // namespace

// Each test starts from the accounts, association and user that init prepares, then drives the
// program's global windows by clicks, keys or direct calls to their handlers. Dialogs opened on
// the way are met by the recorder in Shown, whose answers and form fillers are set before the
// action that opens them. Results are mostly read back with fresh queries, and printed output goes
// to files in Dir. cleanup hides the check window and ends the connection, so tests share no rows.
class TestChecks : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> C;
    // Stands in for the user at dialogs and remembers their texts and titles. A test clears it
    // before the step it wants to judge, so that earlier boxes do not count. It is null for part
    // of voucherLinesTypedAtPace, where the real boxes must be answered by keys.
    std::unique_ptr<TDialogRecorder> Shown;
    // Holds the PDFs of one test. cleanup leaves it alone; the next init replaces it, and the
    // directory is deleted with the old object.
    std::unique_ptr<QTemporaryDir> Dir;

private slots:
    // Qt Test runs this before every test function and again for every data row. The connection
    // comes first because the inserts below need the database modules.
    void init()
    {
        C = std::make_unique<TConnected>();
        Shown = std::make_unique<TDialogRecorder>();
        Dir = std::make_unique<QTemporaryDir>();
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->UserCode = QStringLiteral("AD");
        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->UserID = 1;
        SysObj->Association = Assoc;
        SysObj->Event = 7;
        SysObj->DrAccount = Bank;
        SysObj->DrDescription = QStringLiteral("Checking");
        SysObj->ArAccount = Ar;
        // writeChecksNumbersAddsUpAndKeepsPrintedChecks depends on these values: numbering starts
        // at 101, the stock is known, and the two signatures are the two images it counts in the
        // PDF.
        Account(Bank, QStringLiteral("Checking"), QStringLiteral("Current Asset"),
                {{QStringLiteral("FORM"), QStringLiteral("NebsLA104C")}, {QStringLiteral("START_NUM"), 101},
                 {QStringLiteral("SIGNATURE1"), Png(Qt::blue)}, {QStringLiteral("SIGNATURE2"), Png(Qt::darkGreen)}});
        Account(Ar, QStringLiteral("Receivables"), QStringLiteral("Current Asset"));
        Account(Feed, QStringLiteral("Feed"), QStringLiteral("Expense"));
        Account(Rent, QStringLiteral("Arena Rent"), QStringLiteral("Expense"));
        // The association does have a logo, so a printed check without one shows that the stock
        // left it out and not that there was none to print.
        Exec(QStringLiteral("INSERT INTO Associations (Rec, UserName, Association, Logo) VALUES (1, 'ADMIN', :A, :L)"),
             {{QStringLiteral("A"), Assoc}, {QStringLiteral("L"), Png(Qt::red, 200, 200)}});
        Commit();
        // Output goes to a file by default. A test that inspects a printout sets a file name of
        // its own.
        Printer()->SetOutputFileName(Dir->filePath(QStringLiteral("out.pdf")));
        // Puts the event filter of the accounting window in a known state with a single entry. The
        // register test switches to the date filter instead.
        AccountingFrm->EventsCombo->clear();
        AccountingFrm->EventsCombo->addItem(QStringLiteral("<Fiscal Year>"));
        AccountingFrm->EventBtn->setChecked(true);
    }
    void cleanup()
    {
        // The window is hidden while the recorder and the connection still exist. Those two are
        // then released in the reverse of the order in which init made them.
        CheckFrm->hide();
        Shown.reset();
        C.reset();
    }

    void writeChecksNumbersAddsUpAndKeepsPrintedChecks()
    {
        CheckFrm->show();
        CheckFrm->FormShow();
        // the first check of the account: the buttons follow the header
        QVERIFY(CheckFrm->NewBtn->isEnabled());
        // Two lines with differently written amounts: 40.25 and 12.5 must add up to a credit of
        // 52.75 on the check itself, although no total is ever typed.
        const int first = WriteCheck(*Shown, QStringLiteral("Hay Barn"), {{Feed, QStringLiteral("40.25")}, {Rent, QStringLiteral("12.5")}});
        auto head = Select(QStringLiteral("SELECT RCheck, Credit, Account, Event, JDate FROM Journal WHERE Rec = :R"),
                           {{QStringLiteral("R"), first}});
        QCOMPARE(head->Fields().at(0)->AsInteger(), 101); // the account's starting number
        QVERIFY2(head->Fields().at(1)->AsCurrency().Format(2) == QStringLiteral("52.75"), qPrintable(Shown->Texts().join(u'|')));
        QCOMPARE(head->Fields().at(2)->AsInteger(), int(Bank));
        // the lines carry the check's date and event
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CKey = :R AND Event = 7 AND JDate = :D"),
                       {{QStringLiteral("R"), first}, {QStringLiteral("D"), QDate::currentDate()}}),
                 2);
        // The second check has to take the number after the first, 102 after 101.
        const int second = WriteCheck(*Shown, QStringLiteral("Feed Co"), {{Feed, QStringLiteral("10")}});
        QCOMPARE(Select(QStringLiteral("SELECT RCheck FROM Journal WHERE Rec = :R"), {{QStringLiteral("R"), second}})
                     ->Fields().at(0)->AsInteger(),
                 102);

        // printed on the three-a-page stock with both signatures; the stock
        // is pre-printed, so no logo
        const QString pdf = Dir->filePath(QStringLiteral("check.pdf"));
        Printer()->SetOutputFileName(pdf);
        // Writing the second check made it the current row, so the first is located again before
        // printing.
        CheckFrm->ChecksQry->Locate(QStringLiteral("REC"), first);
        Shown->Clear();
        CheckFrm->PrintBtn->click();
        // No answer was set beforehand, so the step to "Printed" rests on the recorder's default
        // reply to this question.
        QVERIFY2(Shown->Saw(QStringLiteral("Did check print correctly?")), qPrintable(Shown->Texts().join(u'|')));
        QCOMPARE(Status(first), QStringLiteral("Printed"));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Hay Barn")) && text.contains(QStringLiteral("Fifty-Two & 75/100"))
                     && text.contains(QStringLiteral("52.75")),
                 qPrintable(text));
        QString images;
        // Needs the pdfimages tool on the machine. Its list has a row for each picture with the
        // kind in a column of its own, so counting " image " with its blanks counts pictures: two
        // signatures make 2, and a printed logo would make 3.
        RunProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &images);
        QCOMPARE(images.count(QStringLiteral(" image ")), 2);

        // a printed check is kept; an open one goes with its lines
        Shown->Clear();
        CheckFrm->DeleteBtn->click();
        QVERIFY(Shown->Saw(QStringLiteral("Unable to delete, check is already PRINTED!")));
        // The check itself is found by Rec and its two lines by CKey, which makes 3 rows still
        // there after the refusal.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Rec = :R OR CKey = :R"), {{QStringLiteral("R"), first}}), 3);

        // "Void" and OK void it
        CheckFrm->EditBtn->click();
        QVERIFY(CheckFrm->VoidCk->isEnabled());
        QVERIFY(CheckFrm->CheckMemo->isReadOnly());
        CheckFrm->VoidCk->click();
        CheckFrm->PostBtn->click();
        // Post alone must leave the stored status as it was; the void is written only by OK, which
        // also closes the window.
        QCOMPARE(Status(first), QStringLiteral("Printed"));
        CheckFrm->OkBtn->click();
        QCOMPARE(Status(first), QStringLiteral("Voided"));
        QVERIFY(!CheckFrm->isVisible());
    }

    void writeChecksRefusesWhatWouldGoWrong()
    {
        // Committed before the window opens, so the check is written for an account whose form
        // names no known stock.
        Exec(QStringLiteral("UPDATE Accounts SET Form = 'Plain Paper' WHERE Account = 1000"));
        Commit();
        CheckFrm->show();
        CheckFrm->FormShow();
        const int rec = WriteCheck(*Shown, QStringLiteral("Hay Barn"), {{Feed, QStringLiteral("5")}});
        // an unknown stock is refused before the printer dialog
        Shown->Clear();
        CheckFrm->PrintBtn->click();
        QVERIFY(Shown->Texts().join(u'|').contains(QStringLiteral("\"Plain Paper\" is not a check stock")));
        // Exactly one box means that neither a printer dialog nor the question about the printout
        // followed the refusal, and the check can stay "Open".
        QCOMPARE(Shown->Shown.size(), 1);
        QCOMPARE(Status(rec), QStringLiteral("Open"));

        // an amount that is no number keeps the dialog open and adds no line
        Shown->Clear();
        bool stayed = false;
        // The visibility is noted after OK and before reject, since reject would hide the dialog
        // either way. Without the reject the dialog would stay open, because the refused amount
        // keeps OK from closing it.
        Shown->FillForms([&stayed](QDialog *d) {
            ModifyVoucherFrm->AcctCombo->setCurrentIndex(ModifyVoucherFrm->AcctCombo->findData(int(Feed)));
            ModifyVoucherFrm->AmountFld->setText(QStringLiteral("12,5x"));
            ModifyVoucherFrm->OkBtn->click();
            stayed = d->isVisible();
            d->reject();
        });
        CheckFrm->EditBtn->click();
        CheckFrm->AddVoucherBtn->click();
        QVERIFY(stayed);
        QVERIFY(Shown->Saw(QStringLiteral("\"12,5x\" is not an amount.")));
        // The one line is the 5.00 that WriteCheck stored; the refused entry must not have left a
        // second.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE CKey = :R"), {{QStringLiteral("R"), rec}}), 1);

        // the bottom Cancel drops unsaved edits without a question
        QTest::keyClicks(CheckFrm->CheckMemo, QStringLiteral(" more"));
        Shown->Clear();
        CheckFrm->CancelBtn->click();
        QVERIFY2(Shown->Texts().isEmpty(), qPrintable(Shown->Texts().join(u'|')));
        // The typed " more" must not reach the table. The stored memo is still the text WriteCheck
        // entered.
        QCOMPARE(Select(QStringLiteral("SELECT RMemo FROM Journal WHERE Rec = :R"), {{QStringLiteral("R"), rec}})
                     ->Fields().at(0)->AsString(),
                 QStringLiteral("Show costs"));

        // the open check can be deleted, with its line
        CheckFrm->show();
        CheckFrm->FormShow();
        // The answer is set before the click, because the question appears and is settled while
        // the click is still being handled.
        Shown->Answer(mrYes);
        CheckFrm->DeleteBtn->click();
        // Counts the whole table, so a voucher line left behind without its check would show up
        // here.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
    }

    // Another bank account chosen in the list shows its checks by date,
    // from the first.
    void anotherBankAccountShowsItsChecksByDate()
    {
        Account(1010, QStringLiteral("Savings"), QStringLiteral("Current Asset"));
        // Number, key and date each give a different order, so only sorting by date can pass: by
        // date the numbers run 6, 7, 5, by number they would run 5, 6, 7, and by key 7, 5, 6.
        const std::tuple<int, int, QDate> checks[] = {
            {901, 7, QDate(2026, 3, 1)}, {902, 5, QDate(2026, 4, 1)}, {903, 6, QDate(2026, 2, 1)}};
        for (const auto &[rec, no, date] : checks)
            Exec(QStringLiteral(
                     "INSERT INTO Journal (Rec, UserName, Association, CCheck, Account, RCheck, JDate, Status) "
                     "VALUES (:R, 'ADMIN', :A, TRUE, 1010, :N, :D, 'Open')"),
                 {{QStringLiteral("R"), rec},
                  {QStringLiteral("A"), Assoc},
                  {QStringLiteral("N"), no},
                  {QStringLiteral("D"), date}});
        Commit();
        CheckFrm->show();
        CheckFrm->FormShow();
        const int at = CheckFrm->DrAcctCombo->findData(1010);
        QVERIFY(at >= 0);
        CheckFrm->DrAcctCombo->setCurrentIndex(at);
        // The handler is called directly with the index, so the test does not depend on which
        // signal of the combo box it is connected to.
        CheckFrm->DrAcctComboChange(at);
        QStringList order;
        for (CheckFrm->ChecksQry->First(); !CheckFrm->ChecksQry->Eof(); CheckFrm->ChecksQry->Next())
            order << CheckFrm->ChecksQry->FieldByName(QStringLiteral("RCHECK"))->AsString();
        QCOMPARE(order, QStringList({"6", "7", "5"}));
        // The loop above left the query at its end. Going to the other account and back shows that
        // a newly loaded list stands on its first row, check 6, and does not keep the old
        // position.
        CheckFrm->DrAcctComboChange(CheckFrm->DrAcctCombo->findData(int(Bank)));
        CheckFrm->DrAcctComboChange(at);
        QCOMPARE(CheckFrm->ChecksQry->FieldByName(QStringLiteral("RCHECK"))->AsInteger(), 6);
    }

    // Enter moves a typist through the check, New to Post; "&ACH" is for an
    // open ACH check to a contestant with a customer number only.
    void enterMovesOnAndACHIsForCustomers()
    {
        int rec = 0;
        // The key counts up from 1 and doubles as RiderID. A customer number of 0 is stored as
        // NULL, so Bo Baker has none at all, while Ann Able has 42.
        for (const auto &[name, custID] : {std::pair{"Ann Able", 42}, std::pair{"Bo Baker", 0}})
            Exec(QStringLiteral("INSERT INTO AllNames (Rec, UserName, Association, RiderID, RName, CustID) VALUES (:R, "
                                "'ADMIN', :A, :R, :N, :C)"),
                 {{QStringLiteral("R"), ++rec}, {QStringLiteral("A"), Assoc}, {QStringLiteral("N"), QLatin1String(name)},
                  {QStringLiteral("C"), custID > 0 ? QVariant(custID) : QVariant(QMetaType::fromType<int>())}});
        Commit();
        TCheckFrm *w = CheckFrm;
        w->show();
        // focusWidget reports a widget only while a window of the program is active, so the test
        // waits for that before it follows the focus.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->FormShow();
        // Puts the focus on one widget, presses Enter and returns where the focus went. The
        // expected widgets are cast to QWidget pointers because QCOMPARE wants both sides of one
        // type.
        const auto enter = [](QWidget *from) {
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Return);
            return QApplication::focusWidget();
        };
        // New, then Date, Pay to (the payee picked by Enter), Memo, Add.
        QCOMPARE(enter(w->NewBtn), static_cast<QWidget *>(w->CkDatePicker));
        QVERIFY(w->PostBtn->isEnabled());
        QCOMPARE(enter(w->CkDatePicker), static_cast<QWidget *>(w->PayToCombo));
        QTest::keyClicks(w->PayToCombo->lineEdit(), QStringLiteral("Ann Able"));
        QCOMPARE(enter(w->PayToCombo->lineEdit()), static_cast<QWidget *>(w->CheckMemo));
        // Leaving the payee with Enter must also have fetched the customer number from AllNames
        // into the check, not just the name.
        QCOMPARE(w->ChecksQry->FieldByName(QStringLiteral("CUSTID"))->AsInteger(), 42);
        QTest::keyClicks(w->CheckMemo, QStringLiteral("Prize"));
        QCOMPARE(enter(w->CheckMemo), static_cast<QWidget *>(w->AddVoucherBtn));
        // Status and check number lie outside the path from New, so the way from them into the
        // date is tried separately.
        QCOMPARE(enter(w->Status), static_cast<QWidget *>(w->CkNo));
        QCOMPARE(enter(w->CkNo), static_cast<QWidget *>(w->CkDatePicker));
        FillVoucher(*Shown, Feed, QStringLiteral("Prize"), QStringLiteral("25"));
        // Space presses the button, whereas Enter in this window is expected to move the focus on.
        QTest::keyClick(w->AddVoucherBtn, Qt::Key_Space);
        QApplication::setActiveWindow(w); // back from the voucher dialog
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(enter(w->CkDetailGrid), static_cast<QWidget *>(w->PostBtn));
        QVERIFY(w->isVisible()); // Enter never closed the window
        QTest::keyClick(w->PostBtn, Qt::Key_Space);
        QVERIFY(!w->PostBtn->isEnabled());
        const int ann = w->ChecksQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        QCOMPARE(Select(QStringLiteral("SELECT RName, CustID, Credit FROM Journal WHERE Rec = :R"), {{QStringLiteral("R"), ann}})
                     ->Fields().at(1)->AsInteger(),
                 42);
        QVERIFY(!w->ACHBtn->isEnabled()); // not an ACH check

        // Ticked ACH: Ann's check may be sent; Bo, who has no customer
        // number, and a check no longer open may not.
        w->EditBtn->click();
        w->ACHCk->click();
        w->PostBtn->click();
        QVERIFY(w->ACHBtn->isEnabled());
        // Bo's check is now the current row. That its ACH tick is set is verified before the
        // button is looked at, so the button can only be off because the customer number is
        // missing.
        WriteCheck(*Shown, QStringLiteral("Bo Baker"), {{Feed, QStringLiteral("10")}});
        w->EditBtn->click();
        w->ACHCk->click();
        w->PostBtn->click();
        QVERIFY(w->ChecksQry->FieldByName(QStringLiteral("ACH"))->AsBoolean());
        QVERIFY(!w->ACHBtn->isEnabled());
        // The status is changed behind the window's back, so the list has to be refreshed and
        // Ann's check located again before the button can follow it.
        Exec(QStringLiteral("UPDATE Journal SET Status = 'Printed' WHERE Rec = :R"), {{QStringLiteral("R"), ann}});
        Commit();
        w->RefreshChecks();
        w->ChecksQry->Locate(QStringLiteral("REC"), ann);
        QVERIFY(!w->ACHBtn->isEnabled());
    }

    void registerListsDeletesAndPrints()
    {
        const QString pdf = Dir->filePath(QStringLiteral("register.pdf"));
        Printer()->SetOutputFileName(pdf);
        AcctObj->PrnCkRegister();
        QVERIFY(Shown->Saw(QStringLiteral("There are no checks to print!")));
        // With nothing to print, printing must stop before a file is begun.
        QVERIFY(!QFile::exists(pdf));

        // checks 1 to 60 dated through March, three lines each; one on 03/31
        auto head = LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, CCheck, Account, RCheck, Status, "
                                              "JDate, RName, RMemo, Credit, Print) VALUES (:Rec, 'ADMIN', :A, TRUE, :Bank, :No, "
                                              "'Open', :D, :Name, 'Spring', 30, TRUE)"));
        auto line = LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, CKey, Account, RMemo, Debit) "
                                              "VALUES (:Rec, 'ADMIN', :A, :K, :Acct, :M, 10)"));
        // Checks 1 to 59 fall on 03/01 to 03/28, since i % 28 is at most 27: check 1 is on 03/02
        // and check 28 on 03/01. Check 60 is set apart on 03/31, so an end date of 03/30 later
        // leaves out that one alone.
        for (int i = 1; i <= 60; ++i) {
            const int rec = NextMod->NextGJRec();
            head->ParamByName(QStringLiteral("Rec")) = rec;
            head->ParamByName(QStringLiteral("A")) = Assoc;
            head->ParamByName(QStringLiteral("Bank")) = int(Bank);
            head->ParamByName(QStringLiteral("No")) = i;
            head->ParamByName(QStringLiteral("D")) = i == 60 ? QDate(2026, 3, 31) : QDate(2026, 3, 1).addDays(i % 28);
            head->ParamByName(QStringLiteral("Name")) = QStringLiteral("Payee %1").arg(i);
            head->ExecSQL();
            for (int l = 0; l < 3; ++l) {
                line->ParamByName(QStringLiteral("Rec")) = NextMod->NextGJRec();
                line->ParamByName(QStringLiteral("A")) = Assoc;
                line->ParamByName(QStringLiteral("K")) = rec;
                // Every check gets one Rent line and two Feed lines of 10 each, matching its
                // credit of 30. None touches Receivables, which the detail filter further down
                // relies on.
                line->ParamByName(QStringLiteral("Acct")) = l == 0 ? int(Rent) : int(Feed);
                line->ParamByName(QStringLiteral("M")) = QStringLiteral("Line %1").arg(l);
                line->ExecSQL();
            }
        }
        Commit();
        TAccountingFrm *w = AccountingFrm;
        w->DateBtn->setChecked(true);
        w->BeginDate->setDate(QDate(2026, 3, 1));
        w->EndDate->setDate(QDate(2026, 3, 31));
        AcctObj->RefreshChecks();
        // Each check takes one row and its lines three, so check n starts at row (n - 1) * 4:
        // check 2 at row 4, check 60 at row 236. Check 1 comes first although check 28 has an
        // earlier date, so the order is not by date.
        QCOMPARE(w->CksGrid->rowCount(), 60 * 4);
        QCOMPARE(w->CksGrid->item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(w->CksGrid->item(0, 2)->text(), QStringLiteral("True")); // the print mark as the field reads
        QCOMPARE(w->CksGrid->item(1, 4)->text(), QStringLiteral("5100 Line 0"));
        QCOMPARE(w->CksGrid->item(1, 5)->text().trimmed(), QStringLiteral("10.00"));
        QCOMPARE(w->CksGrid->item(4, 0)->text(), QStringLiteral("2"));
        QCOMPARE(w->CksGrid->item(59 * 4, 0)->text(), QStringLiteral("60")); // dated on the end date
        QCOMPARE(w->CksGrid->horizontalHeaderItem(4)->text(), QStringLiteral("Description"));
        // with the detail account: checks with a line on it
        AcctObj->RefreshAcctsLuQry();
        // The combo box is filled from the refreshed accounts before an account is picked by name,
        // so the name is there to be found.
        w->FillAccounts();
        w->DetailAcctCk->setChecked(true);
        w->DetailAcctCombo->setCurrentText(QStringLiteral("Feed"));
        AcctObj->RefreshChecks();
        // Still all 240 rows: a check with a line on Feed is listed whole, including its Rent
        // line.
        QCOMPARE(w->CksGrid->rowCount(), 60 * 4);
        w->DetailAcctCombo->setCurrentText(QStringLiteral("Receivables"));
        AcctObj->RefreshChecks();
        QCOMPARE(w->CksGrid->rowCount(), 1); // one empty row under the titles
        // Lifts the filter again, so the printout covers all 60 checks.
        w->DetailAcctCk->setChecked(false);

        Shown->Clear();
        AcctObj->PrnCkRegister();
        // The register must run over onto a second page, and that page has to carry the heading
        // and column titles again.
        QVERIFY(PdfPageCount(pdf) >= 2);
        const QString page2 = PdfText(pdf, 2);
        QVERIFY2(page2.contains(QStringLiteral("Check Register")) && page2.contains(QStringLiteral("Memo"))
                     && page2.contains(QStringLiteral("Amount")),
                 qPrintable(page2));
        const QString page1 = PdfText(pdf, 1);
        // The blank after "Payee 1" keeps "Payee 10" from matching. 03/02/26 is that check's date,
        // one day after March 1.
        QVERIFY2(page1.contains(QStringLiteral("03/02/26")) && page1.contains(QStringLiteral("Payee 1 ")), qPrintable(page1));
        QVERIFY2(QRegularExpression(QStringLiteral("30\\.00 +Open +True")).match(page1).hasMatch(), qPrintable(page1));
        QVERIFY2(QRegularExpression(QStringLiteral("Amount +Status +Print")).match(page1).hasMatch(),
                 qPrintable(page1));

        // deleting the register of the period takes the checks and their lines
        w->EndDate->setDate(QDate(2026, 3, 30));
        AcctObj->RefreshChecks();
        Shown->Answer(mrYes);
        w->ChkDeleteBtnClick();
        // Checks 1 to 59 go with their lines, 236 rows in all. The 4 left belong to the check
        // dated after the new end date.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 4); // check 60 and its lines
    }

    // Voucher lines typed at a typist's pace through the real dialog and
    // its real "Save modifications?" box: the Enter typed for the box
    // answers it, every line is stored as typed, and nothing is left open.
    void voucherLinesTypedAtPace_data()
    {
        // Each row below runs the test once with its own init and cleanup, so every pace starts on
        // an empty journal.
        QTest::addColumn<int>("ms");
        QTest::newRow("15 ms a key") << 15;
        QTest::newRow("25 ms a key") << 25;
        QTest::newRow("40 ms a key") << 40;
    }
    void voucherLinesTypedAtPace()
    {
        QFETCH(int, ms);
        CheckFrm->show();
        CheckFrm->FormShow();
        QApplication::setActiveWindow(CheckFrm);
        QVERIFY(QTest::qWaitForWindowActive(CheckFrm));
        CheckFrm->NewBtn->click();
        QTest::keyClicks(CheckFrm->PayToCombo->lineEdit(), QStringLiteral("Hay Barn"));
        QTest::keyClicks(CheckFrm->CheckMemo, QStringLiteral("Show costs"));
        // The typed text begins with Enter, which must find the Add button in focus to open the
        // first dialog.
        CheckFrm->AddVoucherBtn->setFocus();
        // The boxes on screen, as a user sees them; answered again by the
        // recorder afterwards, whatever happens here.
        Shown.reset();
        // A failed check returns from the test at once, so the clearing up sits in a guard that
        // runs on every way out. It closes boxes left open, at most ten so that one refusing to
        // close cannot hold the run up forever, and puts a recorder back before cleanup.
        const auto answered = qScopeGuard([this] {
            for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i) {
                QApplication::activeModalWidget()->close();
                QCoreApplication::processEvents();
            }
            Shown = std::make_unique<TDialogRecorder>();
        });
        QString keys;
        for (int i = 1; i <= 4; ++i)
            keys += QStringLiteral("\n5\tLine %1\t%1.25\n\n").arg(i);
        const bool typed = TypeAtPace(keys, ms);
        // Gives a late box time to appear before the look at what is still open. Both results are
        // taken first and checked afterwards.
        QTest::qWait(100);
        const bool left = QApplication::activeModalWidget();
        QVERIFY(typed);
        QVERIFY(!left);
        const int rec = CheckFrm->ChecksQry->FieldByName(QStringLiteral("REC"))->AsInteger();
        QStringList lines;
        auto q = Select(QStringLiteral("SELECT Account, RMemo, Debit FROM Journal WHERE CKey = :R ORDER BY Rec"), {{QStringLiteral("R"), rec}});
        for (q->First(); !q->Eof(); q->Next())
            lines << QStringLiteral("%1|%2|%3").arg(q->Fields().at(0)->AsString(), q->Fields().at(1)->AsString(),
                                                    q->Fields().at(2)->AsCurrency().Format(2));
        QCOMPARE(lines, (QStringList{"5000|Line 1|1.25", "5000|Line 2|2.25", "5000|Line 3|3.25", "5000|Line 4|4.25"}));
    }

    // Journal lines typed one after the other with Insert, across each line
    // and without a pause: every value in its own line, the stored line
    // before them untouched, no box.
    void journalLinesTypedOneAfterTheOther()
    {
        // Belongs to user 1, the one signed in by init, so the grid shows this row and typing
        // starts from it.
        Exec(QStringLiteral("INSERT INTO GJEntry (Rec, UserID, JDate, RCheck, RName, Account, RMemo, Debit) VALUES "
                            "(1, 1, :D, 100, 'Stored', :A, 'Kept', 9)"),
             {{QStringLiteral("D"), QDate(2026, 3, 4)}, {QStringLiteral("A"), int(Rent)}});
        Commit();
        GJEntryFrm->show();
        QApplication::setActiveWindow(GJEntryFrm);
        QVERIFY(QTest::qWaitForWindowActive(GJEntryFrm));
        TDBGrid *g = GJEntryFrm->EntryGrid;
        g->setFocus();
        g->setCurrentIndex(g->DataModel()->index(0, 0));
        Shown->Clear();
        for (int i = 1; i <= 4; ++i)
            TypeText(Ins + QStringLiteral("10%1\t\t\tPayee %1\t\tLine %1\t%1.25\t\n").arg(i));
        // Lets events still waiting be handled before the window is hidden and the rows are read.
        QCoreApplication::processEvents();
        GJEntryFrm->hide();
        QStringList stored;
        auto q = Select(QStringLiteral("SELECT RCheck, RName, RMemo, Debit, Credit FROM GJEntry WHERE UserID = 1 ORDER BY Rec"));
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList cells;
            for (TField *f : q->Fields())
                cells << f->AsString();
            stored << cells.join(u'|');
        }
        // The bar at the end of each entry is the empty Credit, so a debit that slipped one column
        // over would show.
        QCOMPARE(stored, (QStringList{"100|Stored|Kept|9|", "101|Payee 1|Line 1|1.25|", "102|Payee 2|Line 2|2.25|",
                                      "103|Payee 3|Line 3|3.25|", "104|Payee 4|Line 4|4.25|"}));
        QVERIFY2(Shown->Shown.isEmpty(), qPrintable(Shown->Texts().join(u'|')));
    }

    void journalEntriesAreEachUsersAndPostOnce()
    {
        // Writes one entry for the given user. An amount of 0 is stored as NULL, as when that side
        // of the entry is left blank.
        auto scratch = [](int user, double debit, double credit) {
            Exec(QStringLiteral("INSERT INTO GJEntry (Rec, UserID, JDate, Account, RMemo, Debit, Credit) VALUES (:R, :U, :D, "
                                ":A, 'Entry', :Dr, :Cr)"),
                 {{QStringLiteral("R"), NextMod->NextKey(QStringLiteral("GJEntry"))}, {QStringLiteral("U"), user},
                  {QStringLiteral("D"), QDate(2026, 3, 4)}, {QStringLiteral("A"), int(Feed)},
                  {QStringLiteral("Dr"), debit ? QVariant(debit) : QVariant()},
                  {QStringLiteral("Cr"), credit ? QVariant(credit) : QVariant()}});
        };
        scratch(1, 25, 0);
        scratch(1, 0, 25);
        scratch(2, 99, 0);
        Commit();
        GJEntryFrm->FormShow();
        // Only the two entries of user 1 are shown; the 99 of user 2 must stay out of the grid and
        // out of the posting below.
        QCOMPARE(GJEntryFrm->GJEntryQry->RecordCount(), 2);
        {
            // The grid's titles are words, not column names.
            QStringList titles;
            QAbstractItemModel *m = GJEntryFrm->EntryGrid->model();
            for (int i = 0; i < m->columnCount(); ++i)
                titles << m->headerData(i, Qt::Horizontal).toString();
            QCOMPARE(titles,
                     (QStringList{"DATE", "CHECK", "VENDID", "RIDERID", "NAME", "ACCOUNT", "MEMO", "DEBIT", "CREDIT"}));
        }
        // a line typed in the grid, as the navigator leaves it
        GJEntryFrm->GJEntryQry->Append();
        // The new line is left unsaved in the grid, and PostEntries has to include it. It brings
        // the debits to 30 against credits of 25, which is what raises the question.
        GJEntryFrm->GJEntryQry->FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(int(Rent));
        GJEntryFrm->GJEntryQry->FieldByName(QStringLiteral("DEBIT"))->SetAsFloat(5);
        // unbalanced: asked, and No posts nothing
        Shown->Answer(mrNo);
        QVERIFY(!GJEntryFrm->PostEntries());
        QVERIFY(Shown->Texts().join(u'|').contains(QStringLiteral("differ. Post it anyway?")));
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 0);
        Shown->Answer(mrYes);
        QVERIFY(GJEntryFrm->PostEntries());
        // The two stored entries and the one typed in the grid, now under the association and user
        // name. User 1's entries are used up while user 2's stays.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Association = 'NBHA' AND UserName = 'ADMIN'")), 3);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM GJEntry WHERE UserID = 1")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM GJEntry WHERE UserID = 2")), 1);
        // a second Post writes nothing more
        QVERIFY(GJEntryFrm->PostEntries());
        // Posting with no entries left still reports success but must not write the three rows
        // again.
        QCOMPARE(Count(QStringLiteral("SELECT COUNT(*) FROM Journal")), 3);
    }

    void bankSpecificsAreKeptAndShownMasked()
    {
        Shown->FillForms([](QDialog *d) {
            auto *b = ModifyBankFrm;
            // A failed comparison here returns only from this lambda; the test function itself
            // carries on after the dialog.
            QCOMPARE(d, static_cast<QDialog *>(b));
            QCOMPARE(b->CkFormsCombo->currentText(), QStringLiteral("NebsLA104C"));
            b->CkFormsCombo->setCurrentText(QStringLiteral("SingleCheck"));
            b->StartNum->setText(QStringLiteral("2001"));
            b->BankRoute->setText(QStringLiteral("123456789"));
            b->BankAccount->setText(QStringLiteral("000111222333"));
            b->CutSig2Btn->click();
            b->OkBtn->click();
        });
        AccountingFrm->FormShow();
        AccountingFrm->ModifyBtnClick();
        QVERIFY(Shown->Saw(QStringLiteral("Save modifications?")));
        auto row = Select(QStringLiteral("SELECT Form, Start_Num, Bank_Route, Account_Number, Signature2 FROM Accounts WHERE Account = 1000"));
        QCOMPARE(row->Fields().at(0)->AsString(), QStringLiteral("SingleCheck"));
        QCOMPARE(row->Fields().at(1)->AsInteger(), 2001);
        // Kept sealed, shown masked.
        QVERIFY(SecretBox::IsSealed(row->Fields().at(2)->AsString()));
        QVERIFY(SecretBox::IsSealed(row->Fields().at(3)->AsString()));
        QCOMPARE(SecretBox::Reveal(row->Fields().at(2)->AsString()), QStringLiteral("123456789"));
        QCOMPARE(SecretBox::Reveal(row->Fields().at(3)->AsString()), QStringLiteral("000111222333"));
        QVERIFY(row->Fields().at(4)->IsNull());
        // The mask keeps the length and shows the last four digits: nine digits become five X and
        // 6789, twelve become eight X and 2333.
        QCOMPARE(AccountingFrm->BankRouteFld->text(), QStringLiteral("XXXXX6789"));
        QCOMPARE(AccountingFrm->AccountNumberFld->text(), QStringLiteral("XXXXXXXX2333"));
        QCOMPARE(AccountingFrm->BankForm->currentText(), QStringLiteral("SingleCheck"));

        // Cancel leaves on either answer and writes nothing
        for (const int answer : {int(mrNo), int(mrYes)}) {
            bool left = false;
            Shown->Clear();
            Shown->FillForms([this, &left, answer](QDialog *) {
                ModifyBankFrm->StartNum->setText(QStringLiteral("3001"));
                // The answer is set inside the filler, after Clear and just before the click on
                // Cancel that brings up the question.
                Shown->Answer(answer);
                ModifyBankFrm->CancelBtn->click();
                left = ModifyBankFrm->result() == QDialog::Rejected;
            });
            AccountingFrm->ModifyBtnClick();
            QVERIFY(Shown->Saw(QStringLiteral("Cancel Changes?")));
            QVERIFY(left);
            // Count serves here to read the number itself: still the 2001 saved before, not the
            // 3001 typed into the dialog.
            QCOMPARE(Count(QStringLiteral("SELECT Start_Num FROM Accounts WHERE Account = 1000")), 2001);
        }

        // a guest changes nothing
        SysObj->UserAccess = QStringLiteral("Guest");
        Shown->Clear();
        AccountingFrm->ModifyBtnClick();
        // The whole list is compared, so the refusal must be the only thing shown. The guest
        // access lasts for this test only, as init sets Admin again.
        QCOMPARE(Shown->Texts(), QStringList{QStringLiteral("Only an Admin or Power user can do this.")});
    }

    // A title click of the search asks the direction; Cancel keeps the
    // list as it was, and only the bank account's checks are ever listed.
    void searchSortsByTheClickedTitle()
    {
        // Check 3, the "Bo" of this list, goes on Feed, and check 4 for another "Bo" on the bank
        // account. If the search let other accounts in, "Bo" would be listed twice.
        const QStringList payees{"Cy", "Al", "Bo"};
        for (int i = 0; i < payees.size(); ++i)
            Exec(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, CCheck, Account, RCheck, RName) "
                                "VALUES (:R, 'ADMIN', :A, TRUE, :B, :N, :P)"),
                 {{QStringLiteral("R"), NextMod->NextGJRec()}, {QStringLiteral("A"), Assoc},
                  {QStringLiteral("B"), i == 2 ? int(Feed) : int(Bank)}, {QStringLiteral("N"), i + 1},
                  {QStringLiteral("P"), payees[i]}});
        Exec(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, CCheck, Account, RCheck, RName) "
                            "VALUES (:R, 'ADMIN', :A, TRUE, :B, 4, 'Bo')"),
             {{QStringLiteral("R"), NextMod->NextGJRec()}, {QStringLiteral("A"), Assoc}, {QStringLiteral("B"), int(Bank)}});
        Commit();
        TCkSearchFrm *f = CkSearchFrm;
        f->Account = Bank;
        f->CKey = 0;
        f->FormShow();
        const auto names = [f] {
            QStringList out;
            for (f->ChecksQry->First(); !f->ChecksQry->Eof(); f->ChecksQry->Next())
                out << f->ChecksQry->FieldByName(QStringLiteral("RNAME"))->AsString();
            return out;
        };
        QCOMPARE(names(), (QStringList{"Cy", "Al", "Bo"}));
        // Sets up the sort dialog's filler and then sends the title click for column 2, the payee.
        // The filler holds references to the arguments, so the dialog has to be answered while
        // this call is still running.
        const auto sortByName = [&](bool descending, bool ok) {
            Shown->FillForms([&](QDialog *d) {
                QCOMPARE(d, static_cast<QDialog *>(OrderFrm));
                // Checked at each opening, so the dialog must offer ascending again even after a
                // descending sort.
                QVERIFY(OrderFrm->AscendingCk->isChecked() && !OrderFrm->SequentialCk->isEnabled());
                (descending ? OrderFrm->DescendingCk : OrderFrm->AscendingCk)->setChecked(true);
                (ok ? OrderFrm->OkBtn : OrderFrm->CancelBtn)->click();
            });
            emit f->CksGrid->horizontalHeader()->sectionClicked(2);
        };
        sortByName(false, true);
        QCOMPARE(names(), (QStringList{"Al", "Bo", "Cy"}));
        sortByName(true, true);
        QCOMPARE(names(), (QStringList{"Cy", "Bo", "Al"}));
        // Ascending is ticked but cancelled while the list stands descending, so a sort carried
        // out by mistake would change the order.
        sortByName(false, false);
        QCOMPARE(names(), (QStringList{"Cy", "Bo", "Al"}));
        QVERIFY(Shown->Titles().contains(QStringLiteral("Sort Order")));
    }

    // The Online Banking page shows the stored ticks and keeps what is
    // edited there once the field is left.
    void onlineBankingPageEditsTheBankAccount()
    {
        Exec(QStringLiteral("UPDATE Accounts SET Bank_Online = TRUE, Savings = TRUE WHERE Account = 1000"));
        Commit();
        AccountingFrm->FormShow();
        QVERIFY(AccountingFrm->BankOnlineCk->isChecked());
        QVERIFY(AccountingFrm->SavingsBankCk->isChecked());
        // Sends the focus-out event directly, so the field is told it was left without the window
        // having to be active. sendEvent returns only after the event is handled, so the event can
        // live on the stack.
        const auto leave = [](QWidget *w) {
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(w, &out);
        };
        AccountingFrm->BankNameFld->setText(QStringLiteral("Prairie Bank"));
        leave(AccountingFrm->BankNameFld);
        // Only the bank name and the savings tick are left explicitly. The start number, account
        // name and form must be stored as well, either as they change or when the tick is left.
        AccountingFrm->BankStartNum->setText(QStringLiteral("3001"));
        AccountingFrm->AccountNameFld->setText(QStringLiteral("Show Office"));
        AccountingFrm->BankForm->setCurrentText(QStringLiteral("SingleCheck"));
        AccountingFrm->SavingsBankCk->setChecked(false);
        leave(AccountingFrm->SavingsBankCk);
        // One row comes back with its columns joined by bars. Bank_Online was not edited and has
        // to stay True next to the cleared Savings.
        QCOMPARE(LocalRows(QStringLiteral("SELECT Bank_Name, Start_Num, Account_Name, Form, Bank_Online, Savings "
                                          "FROM Accounts WHERE Account = 1000")),
                 QStringList{QStringLiteral("Prairie Bank|3001|Show Office|SingleCheck|True|False")});
        // A signature is pasted onto its place and kept.
        QImage sig(120, 40, QImage::Format_RGB32);
        sig.fill(Qt::white);
        QGuiApplication::clipboard()->setImage(sig);
        // Takes the first action of the signature's label as the paste, so an action added ahead
        // of it would break this step.
        AccountingFrm->BankSignature2->actions().at(0)->trigger();
        const QImage kept =
            QImage::fromData(Select(QStringLiteral("SELECT Signature2 FROM Accounts WHERE Account = 1000"))
                                 ->Fields()
                                 .at(0)
                                 ->Value()
                                 .toByteArray());
        // The signature stored by init measures 300 by 80, so a size of 120 by 40 proves that the
        // pasted one replaced it.
        QCOMPARE(kept.size(), QSize(120, 40));
        QVERIFY(!AccountingFrm->BankSignature2->pixmap().isNull());
    }
};

// Creates the application object first, which the widgets, the focus and the clipboard used in
// these tests need.
QTEST_MAIN(TestChecks)
#include "test_checks.moc"
