// The shared dialogs as a user meets them: their titles and captions, the
// message dialog's lines, results and printed page, the keypad's number,
// the sort order's answer and the folder picker's choice.

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "assembly/AssemblyU.h"
#include "core/AppObjU.h"
#include "core/BKMsgDlgU.h"
#include "core/GaugeFormU.h"
#include "core/Globals.h"
#include "core/NetDirDlgU.h"
#include "core/NumPadFrmU.h"
#include "core/OrderFrmU.h"
#include "core/SysObjU.h"
#include "platform/PrinterU.h"
#include "testing/FixtureU.h"

using Testing::TDialogRecorder;

namespace {

// Keeps only the message boxes from what the recorder saw, in the order shown. The recorder also
// logs forms opened through ShowModal and the printer dialog, so a test that counts questions or
// errors must drop those two kinds first.
QList<TDialogRequest> Messages(const TDialogRecorder &rec)
{
    QList<TDialogRequest> l;
    for (const TDialogRequest &r : rec.Shown)
        if (r.kind != TDialogRequest::ModalForm && r.kind != TDialogRequest::PrintDialog)
            l << r;
    return l;
}

// The name must be the objectName of a QPushButton somewhere below the form, because the result of
// findChild is used unchecked. The connected slots run before click() returns, so any answer they
// need must be queued beforehand.
void Press(QDialog *form, const QString &button) { form->findChild<QPushButton *>(button)->click(); }

} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so each row gets
// newly built dialogs. What a dialog carries from one showing to the next can therefore only be
// tested inside a single function.
class TestSharedDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captions_data();
    void captions();

    void messageShowsTheCallersLines();
    void messageResults_data();
    void messageResults();
    void messagePrintPrintsTheMemo();
    void messagePrintErrorIsShown();

    void gaugeShowsOneOrTwoBars();

    void keypad_data();
    void keypad();
    void keypadRefusesTextThatIsNoNumber();

    void sortOrder_data();
    void sortOrder();

    void pickerListsTheDocumentsFolder_data();
    void pickerListsTheDocumentsFolder();
    void pickerTreeShowsTheDocumentsFolder();
    void pickerChoosesFolderAndFile();
    void pickerClickOnNoPictureLeavesTheName();
    void pickerCancel();
    void pickerDelete_data();
    void pickerDelete();

private:
    // Made before App and released after it, so the test home exists for the application object's
    // whole life.
    std::unique_ptr<Testing::TTestHome> Home;
    std::unique_ptr<TAppObj> App;
    // Belongs to the test object, not to init, so files written here outlive a row and can still
    // be there for the next one.
    QTemporaryDir PdfDir;
};

// Builds the application objects first, then the dialogs and the printer, and stores them in the
// globals through which both the tests and the dialogs' callers reach them.
void TestSharedDialogs::init()
{
    Home = std::make_unique<Testing::TTestHome>();
    App = std::make_unique<TAppObj>();
    SetRootHooks();
    // On failure QVERIFY leaves init here, before any dialog exists, and Qt Test does not run the
    // test function.
    QVERIFY(App->CreateObjects());
    BKMsgDlg = new TBKMsgDlg;
    GaugeForm = new TGaugeForm;
    NumPadFrm = new TNumPadFrm;
    OrderFrm = new TOrderFrm;
    NetDirDlg = new TNetDirDlg;
    SetPrinter(new TPrinter);
}

// Undoes init in reverse: printer, dialogs from last to first, application objects, home.
void TestSharedDialogs::cleanup()
{
    // SetPrinter hands back the printer it replaces, so this one statement both detaches and frees
    // the one made in init.
    delete SetPrinter(nullptr);
    delete NetDirDlg;
    delete OrderFrm;
    delete NumPadFrm;
    delete GaugeForm;
    delete BKMsgDlg;
    // The globals outlive the objects, so they are cleared to leave no dangling pointers before
    // the application objects are taken down.
    NetDirDlg = nullptr;
    OrderFrm = nullptr;
    NumPadFrm = nullptr;
    GaugeForm = nullptr;
    BKMsgDlg = nullptr;
    // Needs a live App, so it has to come before the reset.
    App->DestroyObjects();
    App.reset();
    Home.reset();
}

// ---------------------------------------------------------------- captions

void TestSharedDialogs::captions_data()
{
    // Holds an objectName, not a pointer: Qt Test runs the data function before init, when the
    // dialogs for the rows do not exist yet.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions"); // objectName=text

    QTest::newRow("message") << "BKMsgDlg" << "Brennick Message"
                             << QStringList{"PrnBtn=Print", "OkBtn=OK", "AbortBtn=Abort"};
    // The progress window has no title until a caller gives it one, and no captions to check, so
    // this row tests just the empty title.
    QTest::newRow("progress") << "GaugeForm" << "" << QStringList{};
    QTest::newRow("keypad") << "NumPadFrm" << "Enter number"
                            << QStringList{"ZeroBtn=0", "OneBtn=1", "TwoBtn=2", "ThreeBtn=3", "FourBtn=4",
                                           "FiveBtn=5", "SixBtn=6", "SevenBtn=7", "EightBtn=8", "NineBtn=9",
                                           "ClearBtn=CE", "EnterBtn=Enter", "CancelBtn=Cancel"};
    QTest::newRow("sort order") << "OrderFrm" << "Sort Order"
                                << QStringList{"AscendingCk=Ascending", "DescendingCk=Descending",
                                               "SequentialCk=Number Sequentially", "ClearCk=Clear Field",
                                               "ComputeAvgCk=Compute Avg Times", "OkBtn=OK", "CancelBtn=Cancel"};
    QTest::newRow("picker") << "NetDirDlg" << "Select Directory"
                            << QStringList{"FNameFld=*.*", "FNameLbl=File Name:", "DeleteMnu=Delete"};
}

void TestSharedDialogs::captions()
{
    QFETCH(QString, form);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QDialog *const forms[] = {BKMsgDlg, GaugeForm, NumPadFrm, OrderFrm, NetDirDlg};
    QDialog *f = nullptr;
    for (QDialog *d : forms)
        if (d->objectName() == form)
            f = d;
    QVERIFY2(f, qPrintable(form));
    QCOMPARE(f->windowTitle(), title);
    for (const QString &c : captions) {
        // Splits at the first equals sign: "OkBtn=OK" gives the name "OkBtn" and the text "OK".
        // The second call takes everything after that sign, so a caption may contain one itself.
        const QString name = c.section(u'=', 0, 0);
        const QString text = c.section(u'=', 1);
        // Searched as a plain QObject because the entries are of different classes, and DeleteMnu
        // is an action rather than a widget. The text is read as a property for the same reason:
        // buttons, labels, line edits and actions all have one of that name.
        QObject *o = f->findChild<QObject *>(name);
        QVERIFY2(o, qPrintable(name));
        QCOMPARE(o->property("text").toString(), text);
    }
}

// ---------------------------------------------------------------- message dialog

void TestSharedDialogs::messageShowsTheCallersLines()
{
    TDialogRecorder rec;
    // A long warning wraps in the window instead of running off sideways.
    const QString wide = QStringLiteral("Run list of Open 4D, Go 1 and the entries differ: ").repeated(4);
    // The blank line and the indented one check that Lines() neither drops empty lines nor trims
    // leading spaces.
    const QStringList lines{"Class 1D has no payout rule", "", "   Round 2: no entries", wide, "Done"};
    QStringList seen;
    // Starts at -1 so that a handler that never ran cannot pass the comparison with 0 below.
    int sideways = -1;
    // The handler plays the user: ShowModal runs it while the form is open, and it normally ends
    // by pressing a button that closes the form.
    rec.FillForms([&](QDialog *) {
        seen = BKMsgDlg->Lines();
        // A maximum of 0 means there is nothing to scroll sideways. It is read while the dialog is
        // open, when the memo has its real width.
        sideways = BKMsgDlg->MsgMemo->horizontalScrollBar()->maximum();
        // A failing check in here leaves only the lambda, so OK is not pressed and the ShowModal
        // comparison outside fails as well.
        QVERIFY(!BKMsgDlg->AbortBtn->isVisible());
        Press(BKMsgDlg, "OkBtn");
    });
    BKMsgDlg->MsgMemo->clear();
    // Appended line by line after a clear, as a caller would do it; the comparison of the lines
    // also shows that the clear leaves no blank first line.
    for (const QString &l : lines)
        BKMsgDlg->MsgMemo->appendPlainText(l);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor); // the check that gathered the lines
    QCOMPARE(Dialogs::ShowModal(BKMsgDlg), int(mrOk));
    // overrideCursor() is null only when no override is left on Qt's stack, so this proves that
    // the wait cursor was removed and not just covered by another.
    QVERIFY(!QGuiApplication::overrideCursor()); // back to the arrow
    QCOMPARE(seen, lines);
    QCOMPARE(sideways, 0);
    QCOMPARE(rec.Shown.first().title, QStringLiteral("Brennick Message"));

    // A caller's title and Abort button hold for its own showing only.
    BKMsgDlg->setWindowTitle(QStringLiteral("PayAll Message"));
    // The dialog is still hidden, so this only marks the button to appear along with it. That is
    // why isVisible() is asked inside the handler.
    BKMsgDlg->AbortBtn->setVisible(true);
    bool abortShown = false;
    rec.FillForms([&](QDialog *) {
        abortShown = BKMsgDlg->AbortBtn->isVisible();
        Press(BKMsgDlg, "AbortBtn");
    });
    QCOMPARE(Dialogs::ShowModal(BKMsgDlg), int(mrAbort));
    QVERIFY(abortShown);
    QCOMPARE(rec.Shown.last().title, QStringLiteral("PayAll Message"));

    // The next caller, who sets neither, sees the dialog's own.
    rec.FillForms([&](QDialog *) {
        // abortShown is still true from the showing before, so a false afterwards can only come
        // from this handler.
        abortShown = BKMsgDlg->AbortBtn->isVisible();
        Press(BKMsgDlg, "OkBtn");
    });
    QCOMPARE(Dialogs::ShowModal(BKMsgDlg), int(mrOk));
    QVERIFY(!abortShown);
    QCOMPARE(rec.Shown.last().title, QStringLiteral("Brennick Message"));
}

void TestSharedDialogs::messageResults_data()
{
    QTest::addColumn<QString>("action"); // a button, or "close" for the close box
    // Matters only in the Print rows; the others never reach the printer dialog and carry mrOk as
    // filler.
    QTest::addColumn<int>("printAnswer");
    QTest::addColumn<int>("result");
    QTest::newRow("OK accepts") << "OkBtn" << int(mrOk) << int(mrOk);
    QTest::newRow("Abort refuses") << "AbortBtn" << int(mrOk) << int(mrAbort);
    QTest::newRow("close box refuses") << "close" << int(mrOk) << int(mrCancel);
    QTest::newRow("Print refuses") << "PrnBtn" << int(mrOk) << int(mrAbort);
    // Print closes the dialog with mrAbort whether or not the job ran, so this row differs from
    // the one above only in leaving no file behind.
    QTest::newRow("Print cancelled refuses") << "PrnBtn" << int(mrCancel) << int(mrAbort);
}

void TestSharedDialogs::messageResults()
{
    QFETCH(QString, action);
    QFETCH(int, printAnswer);
    QFETCH(int, result);
    const QString pdf = PdfDir.filePath(QStringLiteral("results.pdf"));
    // The rows share one file name in a folder that outlives them. Without this, "Print cancelled
    // refuses" would find the file printed by the row just before it.
    QFile::remove(pdf);
    Printer()->SetOutputFileName(pdf);
    BKMsgDlg->MsgMemo->setPlainText(QStringLiteral("one line"));

    TDialogRecorder rec;
    rec.FillForms([&](QDialog *f) {
        // Queued before the press, because the click opens the printer dialog and waits for its
        // answer before returning.
        rec.Answer(printAnswer); // for the printer dialog, if asked
        if (action == QLatin1String("close"))
            f->close();
        else
            Press(f, action);
    });
    QCOMPARE(Dialogs::ShowModal(BKMsgDlg), result);
    const bool printed = action == QLatin1String("PrnBtn") && printAnswer == mrOk;
    QCOMPARE(QFileInfo::exists(pdf), printed);
}

void TestSharedDialogs::messagePrintPrintsTheMemo()
{
    const QString pdf = PdfDir.filePath(QStringLiteral("memo.pdf"));
    Printer()->SetOutputFileName(pdf);
    const QStringList lines{"ERROR: Class 12 round 1", "   Place 3 has no percentage", "Totals do not add up"};
    BKMsgDlg->MsgMemo->setPlainText(lines.join(u'\n'));

    TDialogRecorder rec;
    // No answer is queued here, so the recorder's own default for the printer dialog has to let
    // the job go ahead.
    rec.FillForms([&](QDialog *f) { Press(f, "PrnBtn"); });
    QCOMPARE(Dialogs::ShowModal(BKMsgDlg), int(mrAbort));
    // Entry 0 is the message dialog itself and entry 1 the printer dialog it opened; an error box
    // would make a third.
    QCOMPARE(rec.Shown.size(), 2);
    QCOMPARE(rec.Shown[1].kind, TDialogRequest::PrintDialog);

    QCOMPARE(Testing::PdfPageCount(pdf), 1);
    const QString text = Testing::PdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("STADIVO MESSAGE")), qPrintable(text));
    // The search starts at the page heading and moves on with each line found. A missing line
    // gives -1 and a misplaced one is not found after the previous line, so both fail the check
    // that the position grows.
    qsizetype at = text.indexOf(QStringLiteral("STADIVO MESSAGE"));
    for (const QString &l : lines) {
        // Trimmed because the indent of a line such as "   Place 3 has no percentage" need not
        // come back as spaces in the text taken from the PDF.
        const qsizetype next = text.indexOf(l.trimmed(), at);
        QVERIFY2(next > at, qPrintable(l + QStringLiteral(" in\n") + text));
        at = next;
    }
    // The printing code leaves its page count and progress in these globals; a short memo must end
    // on page 1.
    QCOMPARE(GlobalObj->PageNum, 1);
    QVERIFY(GlobalObj->AmountPrinted > 0);
}

void TestSharedDialogs::messagePrintErrorIsShown()
{
    if (!Printer()->Printers().isEmpty())
        QSKIP("this machine has a printer; the failure needs none");
    Printer()->SetOutputFileName(QString()); // no printer and no file: the job cannot start
    BKMsgDlg->MsgMemo->setPlainText(QStringLiteral("a line"));
    TDialogRecorder rec;
    // Called directly instead of through the Print button. The failure must not escape as an
    // exception but end as a single error box with an OK button.
    PrintMsgMemo();
    const QList<TDialogRequest> shown = Messages(rec);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].msgKind, TMsgKind::Error);
    QCOMPARE(shown[0].buttons, TMsgButtons::OK);
    QVERIFY(!shown[0].text.isEmpty());
    // The failed start must not leave the printer believing that a job is open.
    QVERIFY(!Printer()->Printing());
}

// ---------------------------------------------------------------- progress window

void TestSharedDialogs::gaugeShowsOneOrTwoBars()
{
    GaugeForm->setWindowTitle(QStringLiteral("Backing Up Database"));
    GaugeForm->Gauge1->setMaximum(4);
    GaugeForm->Gauge1->setValue(0);
    // Opened with show() and not ShowModal, because the caller goes on working while the bars are
    // up. Showing alone must set the wait cursor.
    GaugeForm->show();
    // Falls back to the arrow when no override is set, so a missing wait cursor fails the
    // comparison instead of dereferencing null.
    QCOMPARE(QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor,
             Qt::WaitCursor);
    QVERIFY(GaugeForm->Gauge1->isVisible());
    QVERIFY(!GaugeForm->Gauge2->isVisible());
    // Taken before the window grows, as the mark below which the second bar has to start.
    const QRect bar1 = GaugeForm->Gauge1->geometry();
    QVERIFY(GaugeForm->rect().contains(bar1));

    // A two-stage operation: 66 pixels high shows both bars.
    GaugeForm->Gauge2->setVisible(true);
    GaugeForm->resize(GaugeForm->width(), 66);
    QVERIFY(GaugeForm->rect().contains(GaugeForm->Gauge2->geometry()));
    QVERIFY(GaugeForm->Gauge2->geometry().top() >= bar1.bottom());

    // Closing must take back the wait cursor that showing set, or it would stay for the whole
    // application.
    GaugeForm->close();
    QVERIFY(!QGuiApplication::overrideCursor());
}

// ---------------------------------------------------------------- keypad

void TestSharedDialogs::keypad_data()
{
    QTest::addColumn<QString>("preset"); // the caller's text
    QTest::addColumn<QString>("keys");   // digits, C = "CE", E = "Enter", X = Cancel, Q = Escape
    QTest::addColumn<int>("frmResult");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("120") << "" << "120E" << 1 << 120 << "120";
    // Enter on an empty field is accepted as 0 with result 1, not treated as a cancel.
    QTest::newRow("empty gives 0") << "" << "E" << 1 << 0 << "";
    // CE sets the shared number to 0 at once, and cancelling afterwards does not bring the old one
    // back: -5 before, 0 after.
    QTest::newRow("CE then Cancel") << "" << "7CX" << 0 << 0 << "";
    QTest::newRow("CE then Escape") << ""
                                    << "7CQ" << 0 << 0 << "";
    QTest::newRow("leading zeros kept") << "" << "0527E" << 1 << 527 << "0527";
    // Digits are added to the caller's text and do not replace it, so "3" and then the key 5 give
    // "35" and the number 35.
    QTest::newRow("preset quantity") << "3" << "5E" << 1 << 35 << "35";
    QTest::newRow("CE clears preset") << "42" << "C9E" << 1 << 9 << "9";
    // Sixteen digits do not fit an int, so the number is 0 and no error is raised. A caller
    // wanting such a value must read NumPadText, which keeps all the digits.
    QTest::newRow("card number") << "" << "4111111111111111E" << 1 << 0 << "4111111111111111";
    // The upper edge: 2147483647 is the largest 32-bit int and must still convert instead of
    // falling to 0.
    QTest::newRow("largest int") << "" << "2147483647E" << 1 << 2147483647 << "2147483647";
}

void TestSharedDialogs::keypad()
{
    QFETCH(QString, preset);
    QFETCH(QString, keys);
    QFETCH(int, frmResult);
    QFETCH(int, value);
    QFETCH(QString, text);

    // Values that no row expects, so a pass shows that the dialog wrote both results itself.
    SysObj->NumPadValue = -5;
    GlobalObj->FrmResult = 99;
    NumPadFrm->NumPadVal->setText(preset);
    NumPadFrm->setWindowTitle(QStringLiteral("Arena fee"));
    const char *const digitBtn[] = {"ZeroBtn", "OneBtn", "TwoBtn", "ThreeBtn", "FourBtn",
                                    "FiveBtn", "SixBtn", "SevenBtn", "EightBtn", "NineBtn"};
    TDialogRecorder rec;
    rec.FillForms([&](QDialog *f) {
        QCOMPARE(f->focusWidget(), static_cast<QWidget *>(NumPadFrm->EnterBtn));
        // Plays the string key by key: "7CQ" clicks SevenBtn, clicks ClearBtn and then sends
        // Escape to the form.
        for (const QChar k : keys) {
            if (k.isDigit())
                Press(f, QLatin1String(digitBtn[k.digitValue()]));
            else if (k == u'Q')
                QTest::keyClick(f, Qt::Key_Escape);
            else
                Press(f, k == u'C' ? "ClearBtn" : k == u'E' ? "EnterBtn" : "CancelBtn");
        }
    });
    const int modal = Dialogs::ShowModal(NumPadFrm);
    QCOMPARE(rec.Shown.first().title, QStringLiteral("Arena fee"));
    QCOMPARE(GlobalObj->FrmResult, frmResult);
    QCOMPARE(modal, frmResult); // it closes with the result it leaves
    // The kept text is compared only after Enter; for the cancelled rows just the number counts.
    if (frmResult == 1) {
        QCOMPARE(SysObj->NumPadValue, value);
        QCOMPARE(NumPadFrm->NumPadText, text);
    } else {
        QCOMPARE(SysObj->NumPadValue, value); // CE set it to 0
    }
}

void TestSharedDialogs::keypadRefusesTextThatIsNoNumber()
{
    SysObj->NumPadValue = 8;
    NumPadFrm->NumPadText = QStringLiteral("8");
    TDialogRecorder rec;
    rec.FillForms([&](QDialog *f) {
        // Put straight into the field because the keypad's own buttons can produce nothing but
        // digits.
        NumPadFrm->NumPadVal->setText(QStringLiteral("12a"));
        Press(f, "EnterBtn");
    });
    QCOMPARE(Dialogs::ShowModal(NumPadFrm), int(mrNone)); // still open
    const QList<TDialogRequest> shown = Messages(rec);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("'12a' is not a valid integer value"));
    QCOMPARE(GlobalObj->FrmResult, 1);
    // A refused entry must leave the previous number and text untouched, so the 8 set at the start
    // is still in both.
    QCOMPARE(SysObj->NumPadValue, 8);
    QCOMPARE(NumPadFrm->NumPadText, QStringLiteral("8"));
}

// ---------------------------------------------------------------- sort order

void TestSharedDialogs::sortOrder_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("button");
    // Rows that expect no question carry the answer that would spoil them if one came. "ascending"
    // queues No, which would give -1 instead of 1, and "cancel" queues Yes, which would give 1
    // instead of -1.
    QTest::addColumn<int>("answer"); // to the overwrite question
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("frmResult");

    QTest::newRow("ascending") << "AscendingCk" << "OkBtn" << int(mrNo) << false << 1;
    QTest::newRow("descending") << "DescendingCk" << "OkBtn" << int(mrNo) << false << 1;
    QTest::newRow("average times") << "ComputeAvgCk" << "OkBtn" << int(mrNo) << false << 1;
    QTest::newRow("number, Yes") << "SequentialCk" << "OkBtn" << int(mrYes) << true << 1;
    QTest::newRow("number, No") << "SequentialCk" << "OkBtn" << int(mrNo) << true << -1;
    QTest::newRow("clear, Yes") << "ClearCk" << "OkBtn" << int(mrYes) << true << 1;
    QTest::newRow("clear, No") << "ClearCk" << "OkBtn" << int(mrNo) << true << -1;
    QTest::newRow("cancel") << "ClearCk" << "CancelBtn" << int(mrYes) << false << -1;
    QTest::newRow("escape") << "AscendingCk"
                            << "Escape" << int(mrYes) << false << -1;
}

void TestSharedDialogs::sortOrder()
{
    QFETCH(QString, option);
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, frmResult);

    // Holds because init builds a new dialog for each row; the choice made by the previous row
    // would otherwise still be set.
    QVERIFY(OrderFrm->AscendingCk->isChecked()); // as designed
    GlobalObj->FrmResult = 0;
    TDialogRecorder rec;
    rec.FillForms([&](QDialog *f) {
        f->findChild<QRadioButton *>(option)->click();
        // Has to be queued before the button is pressed, since OK asks the overwrite question
        // inside the click.
        rec.Answer(answer);
        if (button == u"Escape")
            QTest::keyClick(f, Qt::Key_Escape);
        else
            Press(f, button);
    });
    QCOMPARE(Dialogs::ShowModal(OrderFrm), frmResult); // it closes with the result it leaves
    QCOMPARE(GlobalObj->FrmResult, frmResult);
    const QList<TDialogRequest> shown = Messages(rec);
    // The size is checked before shown[0] is read below, because the list is empty in the rows
    // without a question.
    QCOMPARE(shown.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(shown[0].text, QStringLiteral("This process will write over the existing field. Continue?"));
        QCOMPARE(shown[0].title, QStringLiteral("Stadivo"));
        QCOMPARE(shown[0].buttons, TMsgButtons::YesNo);
    }
    // The choice stays for the next caller.
    QVERIFY(OrderFrm->findChild<QRadioButton *>(option)->isChecked());
}

// ---------------------------------------------------------------- picker

namespace {

// The Documents folder of the test home: two pictures, a hidden one, a file
// that only looks like one, a text file, a file without a dot and a folder.
void MakeDocuments(const QString &docs)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    // QImage picks the format from the file name's suffix, so these are real pictures. A failed
    // check leaves only this helper, and the calling test goes on.
    QVERIFY(img.save(docs + QStringLiteral("/a.png")));
    QVERIFY(img.save(docs + QStringLiteral("/b.bmp")));
    QVERIFY(img.save(docs + QStringLiteral("/.hidden.png")));
    // bad.jpg has a picture's name but text inside: it passes the image filter, yet cannot be
    // loaded for the preview.
    for (const char *name : {"bad.jpg", "notes.txt", "README"}) {
        QFile f(docs + u'/' + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture\n");
    }
    QVERIFY(QDir(docs).mkdir(QStringLiteral("Logos")));
}

// Must run while the picker is open and its list filled, with entries and rows in the same order.
// A name that is not listed fails with the whole list in the message.
void ClickFile(const QString &name)
{
    const QStringList entries = NetDirDlg->NetFileList->Entries();
    const int row = int(entries.indexOf(name));
    QVERIFY2(row >= 0, qPrintable(entries.join(u',')));
    NetDirDlg->NetFileList->setCurrentRow(row);
    // setCurrentRow only moves the selection and does not emit itemClicked, so the signal a mouse
    // click would send is emitted by hand.
    emit NetDirDlg->NetFileList->itemClicked(NetDirDlg->NetFileList->item(row));
}

} // namespace

void TestSharedDialogs::pickerListsTheDocumentsFolder_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("entries");
    // The folder comes first and then the files by name, hidden ones included. The filter looks at
    // names only, which is why bad.jpg is listed.
    QTest::newRow("image files") << 0 << QStringList{"Logos", ".hidden.png", "a.png", "b.bmp", "bad.jpg"};
    // README has no dot and must still match "*.*". It follows notes.txt because the order ignores
    // case; by character code the capital R would come first.
    QTest::newRow("all files") << 1
                               << QStringList{"Logos", ".hidden.png", "a.png", "b.bmp", "bad.jpg", "notes.txt",
                                              "README"};
}

void TestSharedDialogs::pickerListsTheDocumentsFolder()
{
    QFETCH(int, filter);
    QFETCH(QStringList, entries);
    MakeDocuments(Home->Documents());
    TDialogRecorder rec;
    QStringList filters;
    QStringList seen;
    rec.FillForms([&](QDialog *) {
        for (int i = 0; i < NetDirDlg->NetFilterCombo->count(); ++i)
            filters << NetDirDlg->NetFilterCombo->itemText(i);
        NetDirDlg->NetFilterCombo->setCurrentIndex(filter);
        // Read straight after the filter changes, so the picker has to refill its list within that
        // call and not later from the event loop.
        seen = NetDirDlg->NetFileList->Entries();
    });
    Dialogs::ShowModal(NetDirDlg);
    QCOMPARE(filters, (QStringList{"Image Files (*.jpg, *.png, *.bmp)", " All files (*.*)"}));
    QCOMPARE(NetDirDlg->CurrentDir(), Home->Documents());
    QCOMPARE(seen, entries);
}

void TestSharedDialogs::pickerTreeShowsTheDocumentsFolder()
{
    // Many neighbours above it: the tree fills them in after the show.
    QDir temp(QFileInfo(Home->Documents()).absolutePath());
    for (int i = 0; i < 200; ++i)
        temp.mkpath(QStringLiteral("Aa%1").arg(i, 2, 10, QLatin1Char('0')));
    TDialogRecorder rec;
    bool inSight = false;
    bool homeLoaded = false;
    rec.FillForms([&](QDialog *) {
        QTreeView *tree = NetDirDlg->NetDirList;
        // The current folder counts as in sight when the middle of its row lies inside the visible
        // part of the tree.
        const auto seen = [tree] {
            return tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()).center());
        };
        auto *model = NetDirDlg->findChild<QFileSystemModel *>();
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        const QString home = temp.absolutePath();
        // QFileSystemModel reads folders in the background, so the event loop has to run until it
        // reports the one that holds Documents. Signals for other folders are passed over, and the
        // wait gives up after ten seconds.
        homeLoaded = QTest::qWaitFor(
            [&] {
                for (const QList<QVariant> &l : loaded)
                    if (l.value(0).toString() == home)
                        return true;
                return false;
            },
            10000);
        // Lets the tree handle events still waiting after the load, such as layout and scrolling,
        // before the position is measured.
        QCoreApplication::processEvents();
        inSight = seen();
    });
    Dialogs::ShowModal(NetDirDlg);
    QCOMPARE(NetDirDlg->CurrentDir(), Home->Documents());
    QVERIFY(homeLoaded);
    QVERIFY(inSight);
}

void TestSharedDialogs::pickerChoosesFolderAndFile()
{
    MakeDocuments(Home->Documents());
    QCOMPARE(NetDirDlg->DirName, QString());
    QCOMPARE(NetDirDlg->FileName, QString());

    // OK at once: the field's first text.
    TDialogRecorder rec;
    // A leftover from some other form. The handler must already see 0, which shows that opening
    // the picker clears it.
    GlobalObj->FrmResult = 7;
    rec.FillForms([&](QDialog *f) {
        QCOMPARE(GlobalObj->FrmResult, 0);
        Press(f, "OkBtn");
    });
    QCOMPARE(Dialogs::ShowModal(NetDirDlg), int(mrOk));
    QCOMPARE(GlobalObj->FrmResult, 1);
    QCOMPARE(NetDirDlg->DirName, Home->Documents());
    QCOMPARE(NetDirDlg->FileName, QStringLiteral("*.*"));

    // A click on a picture previews it and names it; the user then wanders off
    // to another folder and double-clicks.
    rec.FillForms([&](QDialog *) {
        ClickFile(QStringLiteral("a.png"));
        QCOMPARE(NetDirDlg->FNameFld->text(), QStringLiteral("a.png"));
        QVERIFY(!NetDirDlg->NetImage->pixmap().isNull());
        // Changing folder must not clear the name in the field. The Logos folder is empty, so the
        // result below also shows that folder and name are returned as they stand, without a check
        // that the file exists there.
        NetDirDlg->SetCurrentDir(Home->Documents() + QStringLiteral("/Logos"));
        // Sent without an item: the double click accepts what the name field holds, so the picker
        // must not rely on the pointer.
        emit NetDirDlg->NetFileList->itemDoubleClicked(nullptr);
    });
    QCOMPARE(Dialogs::ShowModal(NetDirDlg), int(mrOk));
    QCOMPARE(NetDirDlg->DirName, Home->Documents() + QStringLiteral("/Logos"));
    QCOMPARE(NetDirDlg->FileName, QStringLiteral("a.png"));

    // The next use starts at Documents again and keeps the name.
    QString dir, name;
    rec.FillForms([&](QDialog *f) {
        // Read before OK is pressed, to see what the picker opens with: the folder has gone back
        // from Logos to Documents, while the name is kept.
        dir = NetDirDlg->CurrentDir();
        name = NetDirDlg->FNameFld->text();
        Press(f, "OkBtn");
    });
    Dialogs::ShowModal(NetDirDlg);
    QCOMPARE(dir, Home->Documents());
    QCOMPARE(name, QStringLiteral("a.png"));
    QCOMPARE(NetDirDlg->FileName, QStringLiteral("a.png"));
}

void TestSharedDialogs::pickerClickOnNoPictureLeavesTheName()
{
    MakeDocuments(Home->Documents());
    TDialogRecorder rec;
    rec.FillForms([&](QDialog *f) {
        // The failed preview shows one error box and leaves the field alone, so OK still returns
        // the first text, "*.*".
        ClickFile(QStringLiteral("bad.jpg"));
        Press(f, "OkBtn");
    });
    Dialogs::ShowModal(NetDirDlg);
    const QList<TDialogRequest> shown = Messages(rec);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].msgKind, TMsgKind::Error);
    QCOMPARE(NetDirDlg->FileName, QStringLiteral("*.*"));
}

void TestSharedDialogs::pickerCancel()
{
    TDialogRecorder rec;
    rec.FillForms([&](QDialog *f) {
        // Typed text reaches FileName only on OK; after Cancel both results must still be empty.
        NetDirDlg->FNameFld->setText(QStringLiteral("typed.png"));
        Press(f, "CancelBtn");
    });
    QCOMPARE(Dialogs::ShowModal(NetDirDlg), int(mrCancel));
    QCOMPARE(GlobalObj->FrmResult, 0);
    QCOMPARE(NetDirDlg->DirName, QString());
    QCOMPARE(NetDirDlg->FileName, QString());
}

void TestSharedDialogs::pickerDelete_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("gone");
    QTest::newRow("Yes deletes") << int(mrYes) << true;
    QTest::newRow("No keeps") << int(mrNo) << false;
}

void TestSharedDialogs::pickerDelete()
{
    QFETCH(int, answer);
    QFETCH(bool, gone);
    MakeDocuments(Home->Documents());
    const QString path = Home->Documents() + QStringLiteral("/b.bmp");
    TDialogRecorder rec;
    QStringList after;
    rec.FillForms([&](QDialog *) {
        // The click makes b.bmp the file that the Delete action works on.
        ClickFile(QStringLiteral("b.bmp"));
        rec.Answer(answer);
        NetDirDlg->DeleteMnu->trigger();
        // Taken while the picker is still open, so the list must be refreshed by the time
        // trigger() returns.
        after = NetDirDlg->NetFileList->Entries();
    });
    Dialogs::ShowModal(NetDirDlg);
    const QList<TDialogRequest> shown = Messages(rec);
    QCOMPARE(shown.size(), 1);
    // The question names the full path and not just the file, so the user sees which folder is
    // meant.
    QCOMPARE(shown[0].text, QStringLiteral("Delete ") + path);
    QCOMPARE(shown[0].title, QStringLiteral("Stadivo"));
    QCOMPARE(QFileInfo::exists(path), !gone);
    QCOMPARE(after.contains(QStringLiteral("b.bmp")), !gone);
    // In both rows the neighbouring picture must survive and stay listed.
    QVERIFY(after.contains(QStringLiteral("a.png")));
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSharedDialogs)
#include "test_shareddialogs.moc"
