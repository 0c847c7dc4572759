// One show day of a producer's office through the main window, from a fresh
// install: contestants and registrations imported from workbooks, the entry
// desk's card and cash sales, a team roping drawn with "Pick Teams", timed
// and paid. Each step is one test case on the same database and window, in
// the order the office works. Only what a person would answer goes through
// the dialog seam; everything else is clicked and typed.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "accounting/AccountingFrmU.h"
#include "accounting/CardU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/PayoutsFrmU.h"
#include "accounting/RetailPmtFrmU.h"
#include "accounting/RetailU.h"
#include "contestants/ExpResultsFrmU.h"
#include "contestants/ImportRegFrmU.h"
#include "contestants/ImportSeqFrmU.h"
#include "core/BKMsgDlgU.h"
#include "core/CtrlsU.h"
#include "core/Globals.h"
#include "core/LogonFrmU.h"
#include "core/NumPadFrmU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "e2e/tests/RoadU.h"
#include "events/EventModU.h"
#include "events/NewEventFrmU.h"
#include "games/BracketsFrmU.h"
#include "games/DrawTeamsFrmU.h"
#include "games/TeamsFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "races/DescFrmU.h"
#include "races/DrawOrderFrmU.h"
#include "races/RulesFrmU.h"
#include "online/CLLogonFrmU.h"
#include "online/InetPromptFrmU.h"
#include "online/ServerU.h"
#include "online/wJournalFrmU.h"
#include "testing/OnlineServiceU.h"
#include "testing/OpenpyxlU.h"
#include "testing/ProgramU.h"
#include "testing/ReaderPtyU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace Road;

namespace {

QString OutputDir() { return Road::OutputDir(S("showday")); }

const QString Assoc = QStringLiteral("MESA");
const QString Password = QStringLiteral("arena-7");
const QString DeskKey = QStringLiteral("4321");
const QString Roping = QStringLiteral("Open Roping");

// Five headers and five heelers, each with the city the workbook gives.
const QStringList Ropers{"Al Avery", "Ben Bell", "Cal Cole", "Dan Drew", "Eli Egan",
                         "Finn Fox", "Gil Gage", "Hank Hale", "Ike Ives", "Jay Jules"};

// A swipe as the reader sends it, of the card the gateway stand-in approves.
const QString Card = QStringLiteral("4111111111111111");
const QString Track1 = QStringLiteral("B") + Card + QStringLiteral("^AVERY/AL                  ^2612101000000000000");
const QString Track2 = Card + QStringLiteral("=26121010000000000000");

int Count(const QString &sql) { return Select(sql)->Fields().at(0)->AsInteger(); }
QString Text(const QString &sql) { return Select(sql)->Fields().at(0)->AsString(); }
QString Sum(const QString &sql) { return Money(Select(sql)->Fields().at(0)->Value()); }

// The event loop runs until done() or the time is up.
bool PumpUntil(const std::function<bool()> &done, int ms = 8000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        Pump(20);
    return done();
}

// An item of a field list, picked and added with Enter as the window offers.
void Add(QListWidget *from, const QString &item)
{
    const QList<QListWidgetItem *> found = from->findItems(item, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(from->objectName() + S(": no ") + item));
    from->setFocus();
    from->setCurrentItem(found.first());
    QTest::keyClick(from, Qt::Key_Return);
    QCoreApplication::processEvents();
}

QStringList Items(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Types into a cell of a grid's row and leaves it with Enter; a list cell
// takes the item typed.
void TypeAt(TDBGrid *g, int row, const QString &field, const QString &text)
{
    const int col = ColumnOf(g, field);
    QVERIFY2(col >= 0, qPrintable(g->objectName() + u'.' + field));
    if (QApplication::activeWindow() != g->window())
        Activate(g->window());
    const QModelIndex ix = g->DataModel()->index(row, col);
    g->setFocus();
    g->setCurrentIndex(ix);
    g->edit(ix);
    QWidget *editor = nullptr;
    for (QWidget *e : g->viewport()->findChildren<QWidget *>())
        if (e->isVisible() && (qobject_cast<QLineEdit *>(e) || qobject_cast<QComboBox *>(e)))
            editor = e;
    QVERIFY2(editor, qPrintable(g->objectName() + u'.' + field));
    if (auto *c = qobject_cast<QComboBox *>(editor); c && !c->isEditable()) {
        c->setCurrentIndex(c->findText(text));
    } else {
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->selectAll();
        QTest::keyClicks(editor, text);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A tick in a check box cell of a grid's row.
void TickAt(TDBGrid *g, int row, const QString &field)
{
    const int col = ColumnOf(g, field);
    QVERIFY2(col >= 0, qPrintable(g->objectName() + u'.' + field));
    g->setFocus();
    g->setCurrentIndex(g->DataModel()->index(row, col));
    QTest::keyClick(g, Qt::Key_Space);
    QCoreApplication::processEvents();
}

QString Cell(TDBGrid *g, int row, const QString &field)
{
    return g->DataModel()->index(row, ColumnOf(g, field)).data().toString();
}

// The day's tournament teams, strongest first in the pool.
const QStringList Teams{"Aces", "Bolts", "Comets", "Darts", "Eagles"};

// The day: one home, one database, one window and one person for every step.
struct TDay {
    TOnlineService Service; // first: this run's own copy of the stand-in
    TTestHome Home;
    TPerson You;
    std::unique_ptr<TWindow> Window;
    std::unique_ptr<TReaderPty> Reader;
    TDay() { PointAtFile(FreshDatabase(Home.StadivoDir())); }
};
TDay *Day = nullptr;

} // namespace

class TestShowDay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Day = new TDay;
        NoInternet(); // until the desk connects
        QVERIFY2(Day->Service.Open() && Day->Service.Reset(), qPrintable(Day->Service.Error()));
        PointAtService(Peers().EchoPort);
        // What the service holds before the day, put there as the README
        // says: by scripts/showday-online itself (its defaults, the
        // producer's account and producer row, the captains' accounts and
        // the online shop's lines), on this run's own copy of the stand-in.
        const TPeers p = Peers();
        qputenv("ISC_USER", p.FbUser.toLocal8Bit());
        qputenv("ISC_PASSWORD", p.FbPassword.toLocal8Bit());
        QString said;
        const int rc = RunProgram(SourceDir() + S("/scripts/showday-online"), {TOnlineService::DatabaseName()}, &said);
        QVERIFY2(rc == 0, qPrintable(said));
        QCOMPARE(ServiceRows(Day->Service.Db(), S("SELECT CAST(CAST(Bill_Min AS NUMERIC(9,2)) AS VARCHAR(20)) FROM wDefaults")),
                 QStringList{S("1.00")});
    }
    void cleanupTestCase()
    {
        // Every question, message, form and file dialog of the day in order,
        // for a person reading it beside the README.
        if (Day) {
            QFile out(OutputDir() + S("/dialogs.txt"));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
                static const char *const kinds[] = {"Message", "ShowMessage", "MessageDlg", "Form", "Print",
                                                    "Directory", "Open", "Save", "Input"};
                for (const TDialogRequest &r : Day->You.Rec.Shown) {
                    const QString what = r.kind == TDialogRequest::ModalForm && r.form ? r.form->objectName()
                                                                                      : (r.text + u' ' + r.value).trimmed();
                    out.write((S(kinds[r.kind]) + u'\t' + what + u'\n').toUtf8());
                }
            }
        }
        delete Day;
        Day = nullptr;
    }

    // First start, the association's rules, the entry desk's card reader,
    // gateway and point-of-sale user, the day's team roping event, and the
    // contestants and their registrations from the office's workbooks.
    void importsAndTheEntryDesk()
    {
        TPerson &you = Day->You;
        you.On("LogonFrm", [&](QDialog *) {
            QTest::keyClicks(LogonFrm->PassWordFld, Password);
            QTest::keyClicks(LogonFrm->ConfirmFld, Password);
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
            you.Rec.Answer(mrNo); // "... has no Events. Create a new event?"
        });
        Day->Window = std::make_unique<TWindow>();
        TMainFrm &f = *MainFrm;
        f.resize(1400, 900);
        f.show();
        f.Timer1Timer();
        Activate(&f);

        Day->Reader = std::make_unique<TReaderPty>();
        QVERIFY2(Day->Reader->Ok(), qPrintable(Day->Reader->Error()));
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasCardGateway(), "card gateway stand-in");

        // System Setup: the association with a one-division format paying
        // three places, its payout rule, the gateway and the reader, the
        // desk's section and the desk's user with the point-of-sale screen.
        you.On("SetupFrm", [&](QDialog *) {
            ShowTab(SetupFrm->PageControl, S("Associations"));
            TDBGrid *ag = SetupFrm->AssocGrid;
            ag->setFocus();
            QTest::keyClick(ag, Qt::Key_Insert);
            TypeCell(ag, S("ASSOCIATION"), Assoc);
            TypeCell(ag, S("DESCRIPTION"), S("Mesa Roping Club"));
            Tick(ag, S("ACTIVE_NOW"));
            PostRow(SetupFrm->AssocNav);
            ShowTab(SetupFrm->FormatsControl, S("Racing Formats"));
            TypeRow(SetupFrm->FormatsNav, SetupFrm->FormatGrid, {{S("EFORMAT"), S("1D")}, {S("D1"), S("100")}});
            TypeRow(SetupFrm->PlacesNav, SetupFrm->PlacesGrid,
                    {{S("ENTRIES"), S("99")}, {S("RPLACES"), S("3")}, {S("P1"), S("50")}, {S("P2"), S("30")},
                     {S("P3"), S("20")}});
            Click(SetupFrm, S("Payout Rule"));

            ShowTab(SetupFrm->PageControl, S("ePayments"));
            if (!SetupFrm->EPaymentsCk->isChecked())
                Click(SetupFrm, SetupFrm->EPaymentsCk->text());
            for (auto [field, text] : {std::pair{SetupFrm->CC_LoginFld, peers.CardGwLogin},
                                       std::pair{SetupFrm->CC_Tran_KeyFld, peers.CardGwKey},
                                       std::pair{SetupFrm->CC_HostFld, peers.CardGwUrl},
                                       std::pair{SetupFrm->CC_CaFileFld, peers.CardGwCa}}) {
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, text);
            }
            ShowTab(SetupFrm->PageControl, S("Card Reader"));
            Choose(SetupFrm->ComPortCombo, SetupFrm->ComPortCombo->itemText(0));
            SetupFrm->CardDeviceEdit->setFocus();
            SetupFrm->CardDeviceEdit->selectAll();
            QTest::keyClicks(SetupFrm->CardDeviceEdit, Day->Reader->Device());
            QTest::keyClick(SetupFrm->CardDeviceEdit, Qt::Key_Return);

            SetupFrm->grab().save(OutputDir() + S("/setup.png"));
            QTest::mouseClick(SetupFrm->OkBtn, Qt::LeftButton);
        });
        you.On("RulesFrm", [&](QDialog *) {
            QTest::mouseClick(RulesFrm->NewBtn, Qt::LeftButton);
            QTest::mouseClick(RulesFrm->ByEntriesBtn, Qt::LeftButton);
            QTest::mouseClick(RulesFrm->OkBtn, Qt::LeftButton);
        });
        you.On("DescFrm", [&](QDialog *) {
            QTest::keyClicks(DescFrm->Description, S("Show Day"));
            QTest::mouseClick(DescFrm->OkBtn, Qt::LeftButton);
        });
        qsizetype mark = you.Rec.Shown.size();
        Menu(S("File"), S("System Setup"));
        QVERIFY2(you.Said(mark).isEmpty(), qPrintable(you.Said(mark).join(u'|')));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Places WHERE Association = 'MESA' AND EFormat = '1D'")), 1);
        QVERIFY(SysObj->EPayments);
        QCOMPARE(SysObj->CC_Host, peers.CardGwUrl);

        // The day's event: a team roping from the starter profile; its go
        // takes the fee, pay-back and added money, the desk's charges
        // their items.
        you.On("NewEventFrm", [&](QDialog *) {
            NewEventFrm->EventCatCombo->setEditText(S("Roping"));
            NewEventFrm->EventTypeCombo->setEditText(S("Team Roping"));
            QTest::keyClicks(NewEventFrm->EName, S("Mesa Show Day"));
            QTest::mouseClick(NewEventFrm->OkBtn, Qt::LeftButton);
        });
        you.On("EventFrm", [&](QDialog *d) {
            auto *pages = d->findChild<QTabWidget *>(S("ProfileControl"));
            ShowTab(pages, S("CLASSES"));
            QCOMPARE(EventMod->EClasses->FieldByName(S("ECLASS"))->AsString(), Roping);
            auto *grid = d->findChild<TDBGrid *>(S("EClassesDetGrid"));
            TypeCell(grid, S("FEE"), S("100"));
            TypeCell(grid, S("PAYPERCENT"), S("80"));
            TypeCell(grid, S("ADDED"), S("200"));
            PostRow(d->findChild<QWidget *>(S("EClassesDetNav")));
            ShowTab(pages, S("CHARGES"));
            auto *cg = d->findChild<TDBGrid *>(S("ChargesGrid"));
            TypeRow(d->findChild<QWidget *>(S("ChargesNav")), cg, {{S("ECLASS"), S("Concessions")}});
            Tick(cg, S("POS"));
            PostRow(d->findChild<QWidget *>(S("ChargesNav")));
            auto *ig = d->findChild<TDBGrid *>(S("ChargesDetGrid"));
            auto *in = d->findChild<QWidget *>(S("ChargesDetNav"));
            TypeRow(in, ig, {{S("RNAME"), S("Hay bale")}, {S("FEE"), S("12.00")}});
            TypeRow(in, ig, {{S("RNAME"), S("Shavings")}, {S("FEE"), S("8.91")}});
            d->grab().save(OutputDir() + S("/event.png"));
            QTest::mouseClick(d->findChild<QPushButton *>(S("OKBtn")), Qt::LeftButton);
        });
        Choose(f.AssociationCombo, Assoc); // "The MESA Association has no Events. Create a new event?" Yes
        QCOMPARE(SysObj->Event, 1);
        QCOMPARE(Sum(S("SELECT FEE FROM EClassesDet WHERE EClass = 'Open Roping' AND Round_Num = 1")), S("100.00"));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM EClasses WHERE EClass = 'Concessions' AND POS")), 1);
        QCOMPARE(Count(S("SELECT COUNT(*) FROM EClassesDet WHERE EClass = 'Concessions'")), 2);

        // System Setup again, now in the association: the desk's section
        // and the desk's user, who works on the point-of-sale screen.
        you.On("SetupFrm", [&](QDialog *) {
            ShowTab(SetupFrm->PageControl, S("POS Sections"));
            TDBGrid *sg = SetupFrm->SectionsGrid;
            sg->setFocus();
            QTest::keyClick(sg, Qt::Key_Insert);
            TypeCell(sg, S("SNAME"), S("Arena Desk"));
            TypeCell(sg, S("BUTTONS"), S("Listed"));
            PostRow(SetupFrm->SectionsNav);

            ShowTab(SetupFrm->PageControl, S("User Names"));
            TDBGrid *ug = SetupFrm->UsersGrid;
            ug->setFocus();
            QTest::keyClick(ug, Qt::Key_Insert);
            TypeCell(ug, S("UNAME"), S("Desk"));
            TypeCell(ug, S("USERCODE"), S("DK"));
            TypeCell(ug, S("UKEY"), DeskKey);
            TypeCell(ug, S("ACCESS"), S("Power"));
            TypeCell(ug, S("UINTERFACE"), S("Merisand"));
            PostRow(SetupFrm->UsersNav);
            SetupFrm->grab().save(OutputDir() + S("/users.png"));
            QTest::mouseClick(SetupFrm->OkBtn, Qt::LeftButton);
        });
        mark = you.Rec.Shown.size();
        Menu(S("File"), S("System Setup"));
        QVERIFY2(you.Said(mark).isEmpty(), qPrintable(you.Said(mark).join(u'|')));
        QCOMPARE(Text(S("SELECT UINTERFACE FROM BKUsers WHERE UNAME = 'Desk'")), S("Merisand"));
        QCOMPARE(Text(S("SELECT ASSOCIATION FROM BKUsers WHERE UNAME = 'Desk'")), Assoc);
        QCOMPARE(Text(S("SELECT ASSOCIATION FROM Sections WHERE SNAME = 'Arena Desk'")), Assoc);

        // File > Import Data > Contestants from a file: name first-last,
        // then the city and the horse; the workbook waits in Documents
        // under the name the open dialog proposes. A row without a name is
        // listed and left out.
        QJsonArray people;
        for (int i = 0; i < Ropers.size(); ++i) {
            people.append(QJsonArray{Ropers[i], S("Mesa"), S("Horse %1").arg(i + 1)});
            if (i == 4)
                people.append(QJsonArray{QJsonValue(), S("Mesa"), S("Stray")}); // row 6
        }
        QVERIFY(MakeWorkbook(Day->Home.Documents() + S("/MESA Contestants.xlsx"), {{S("Contestants"), people}}));
        you.On("ImportSeqFrm", [&](QDialog *) {
            Add(ImportSeqFrm->NameList1, S("FirstLast"));
            Add(ImportSeqFrm->ListBox1, S("City"));
            Add(ImportSeqFrm->ListBox1, S("Horse"));
            QCOMPARE(Items(ImportSeqFrm->NameList2), QStringList{S("FirstLast")});
            QCOMPARE(Items(ImportSeqFrm->ListBox2), (QStringList{S("City"), S("Horse")}));
            QTest::mouseClick(ImportSeqFrm->OKBtn, Qt::LeftButton);
        });
        QStringList listed;
        you.On("BKMsgDlg", [&](QDialog *) {
            listed = BKMsgDlg->Lines();
            QTest::mouseClick(BKMsgDlg->OkBtn, Qt::LeftButton);
        });
        mark = you.Rec.Shown.size();
        Menu({S("File"), S("Import Data"), S("Contestants from a file")});
        QVERIFY2(listed.join(u'\n').contains(S("row 6: the row has no name")),
                 qPrintable(listed.join(u'\n') + u'|' + you.Said(mark).join(u'|') + u'|' + you.Forms.join(u',')));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM AllNames WHERE Association = 'MESA'")), int(Ropers.size()));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Horses")), int(Ropers.size()));
        QCOMPARE(Text(S("SELECT CSZ FROM AllNames WHERE RNAME = 'Jay Jules'")), S("Mesa"));

        // File > Import Data > Registrations: the name, then the go's
        // entry marked as the class entered (Ctrl+M).
        QJsonArray entries;
        for (const QString &name : Ropers)
            entries.append(QJsonArray{name, S("x")});
        QVERIFY(MakeWorkbook(Day->Home.Documents() + S("/Mesa Show Day registrations.xlsx"), {{S("Entries"), entries}}));
        you.On("ImportRegFrm", [&](QDialog *) {
            const QString go1 = S("Open Roping - 1 Go 1");
            QVERIFY2(Items(ImportRegFrm->ListBox1).contains(go1), qPrintable(Items(ImportRegFrm->ListBox1).join(u'|')));
            Add(ImportRegFrm->ListBox1, S("Name"));
            Add(ImportRegFrm->ListBox1, go1);
            QListWidget *chosen = ImportRegFrm->ListBox2;
            chosen->setFocus();
            chosen->setCurrentRow(1);
            QTest::keyClick(chosen, Qt::Key_M, Qt::ControlModifier);
            QCOMPARE(Items(chosen), (QStringList{S("Name"), S("Main ") + go1}));
            QTest::mouseClick(ImportRegFrm->OKBtn, Qt::LeftButton);
        });
        listed.clear();
        Menu({S("File"), S("Import Data"), S("Registrations")});
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal WHERE EClass = 'Open Roping' AND Round_Num = 1 AND Credit = 100")),
                 int(Ropers.size()));
        f.grab().save(OutputDir() + S("/imported.png"));
    }

    // The entry desk's point-of-sale screen, as its own user sees it: hay
    // paid by a card swiped through the reader and approved by the
    // gateway, shavings on a card the gateway declines, a cash sale and
    // its receipt; then the office's user again.
    void pointOfSale()
    {
        TPerson &you = Day->You;
        TMainFrm &f = *MainFrm;
        // "Logoff" back to the keypad, then the desk's key.
        Click(&f, S("Logoff"));
        QCOMPARE(f.MainPage->currentWidget(), f.LogonTab);
        f.UserKey->setFocus();
        QTest::keyClicks(f.UserKey, DeskKey);
        QTest::keyClick(f.UserKey, Qt::Key_Return);
        QCOMPARE(SysObj->UserName, S("Desk"));
        QCOMPARE(f.MainPage->currentWidget(), f.RetailTab);
        f.grab().save(OutputDir() + S("/pos.png"));
        // The workstation goes online ("C", Connect) for the card gateway.
        you.On("InetPromptFrm", [&](QDialog *) {
            if (!InetPromptFrm->ConnectCk->isChecked())
                Click(InetPromptFrm, S("Connect"));
            QTest::mouseClick(InetPromptFrm->OkBtn, Qt::LeftButton);
        });
        qsizetype mark = you.Rec.Shown.size();
        QTest::mouseClick(f.InternetBtn, Qt::LeftButton);
        QCOMPARE(you.Said(mark), QStringList{S("Connected to Stadivo Server")});

        auto charge = [&](const QString &item, const QString &qty) {
            TChargeBtn *b = nullptr;
            for (TChargeBtn *c : f.rChargesControl->findChildren<TChargeBtn *>())
                if (c->text() == item && c->isVisible())
                    b = c;
            QVERIFY2(b, qPrintable(item));
            you.On("NumPadFrm", [&](QDialog *d) {
                auto *pad = static_cast<TNumPadFrm *>(d);
                pad->NumPadVal->selectAll();
                QTest::keyClicks(pad->NumPadVal, qty);
                QTest::mouseClick(pad->EnterBtn, Qt::LeftButton);
            });
            QTest::mouseClick(b, Qt::LeftButton);
        };
        // The desk's section list: from an account "Main" leads back to it,
        // from the section page the section's button.
        const auto shown = [&](const QString &caption) {
            for (QAbstractButton *b : f.findChildren<QAbstractButton *>())
                if (Plain(b->text()) == caption && b->isVisible())
                    return true;
            return false;
        };
        auto toSection = [&] {
            if (shown(S("New Account")))
                return;
            if (f.SalesControl->currentWidget() == f.rAccountSheet && shown(S("Main")))
                Click(&f, S("Main"));
            else
                Click(&f, S("Arena Desk"));
            QVERIFY(shown(S("New Account")));
        };
        auto newAccount = [&](const QString &name) {
            toSection();
            you.On("KeyboardFrm", [&](QDialog *d) {
                auto *typed = d->findChild<QLineEdit *>(S("KeyedText"));
                QTest::keyClicks(typed, name);
                QTest::keyClick(typed, Qt::Key_Return);
            });
            Click(&f, S("New Account"));
            QCOMPARE(SysObj->RName, name);
        };
        // A swipe into the open Payment dialog, Process; the banner said.
        auto swipe = [&](bool approved) {
            QString banner;
            you.On("RetailPmtFrm", [&](QDialog *) {
                TRetailPmtFrm *p = RetailPmtFrm;
                if (!p->ReceiptCk->isChecked())
                    QTest::mouseClick(p->ReceiptCk, Qt::LeftButton, {}, QPoint(8, p->ReceiptCk->height() / 2));
                QVERIFY(p->OnlineCk->isChecked());
                QVERIFY(Day->Reader->SendSplit(TReaderPty::Swipe(Track1, Track2), 3, 100));
                QVERIFY(PumpUntil([p] { return p->Swiped(); }));
                QCOMPARE(p->editCCNumber->text(), S("XXXXXXXXXXXX1111"));
                p->grab().save(OutputDir() + (approved ? S("/payment.png") : S("/declined.png")));
                QTest::mouseClick(p->ProcessBtn, Qt::LeftButton);
                banner = p->Banner->toPlainText();
                if (p->isVisible())
                    QTest::mouseClick(p->CancelBtn, Qt::LeftButton);
            });
            Click(&f, S("Payment"));
            return banner;
        };

        // Hay for a camper, the reader on, paid by the swiped card.
        newAccount(S("Kim Ray"));
        if (!f.rCardReaderCk->isChecked())
            QTest::mouseClick(f.rCardReaderCk, Qt::LeftButton, {}, QPoint(8, f.rCardReaderCk->height() / 2));
        QVERIFY(f.EnableReaderCk->isChecked());
        charge(S("Hay bale"), S("2"));
        QCOMPARE(Sum(S("SELECT SUM(CREDIT) FROM Journal WHERE RNAME = 'Kim Ray'")), S("24.00"));
        const QString receiptPdf = OutputDir() + S("/receipt.pdf");
        QFile::remove(receiptPdf);
        you.PrintTo = receiptPdf;
        const QString approved = swipe(true);
        const int kim = SysObj->RiderID;
        auto paid = Select(S("SELECT DEBIT, RMEMO, TRANSID, STATUS, RNAME FROM Journal WHERE RIDERID = :R AND DEBIT > 0"),
                           {{S("R"), kim}});
        QVERIFY2(paid->RecordCount() == 1, qPrintable(approved + u'|' + you.Said(mark).join(u'|')));
        QCOMPARE(paid->Fields().at(4)->AsString(), S("Kim Ray")); // on Kim's account and in her name, whoever holds the card
        QCOMPARE(Money(paid->Fields().at(0)->Value()), S("24.00"));
        QCOMPARE(paid->Fields().at(1)->AsString(), S("CC Payment"));
        QVERIFY2(!paid->Fields().at(2)->AsString().isEmpty(), qPrintable(approved));
        QCOMPARE(paid->Fields().at(3)->AsString(), S("Approved"));
        const QString receipt = Lines(receiptPdf).join(u'\n');
        QVERIFY2(receipt.contains(S("Hay bale")) && receipt.contains(S("24.00")) && receipt.contains(S("XXXXXXXXXXXX1111")),
                 qPrintable(receipt));
        QVERIFY(!receipt.contains(S("411111")));

        // Shavings on a card the gateway declines: the dialog says so,
        // nothing is paid, the account still owes.
        newAccount(S("Lee Ames"));
        charge(S("Shavings"), S("1"));
        const QString declined = swipe(false);
        QVERIFY2(declined.startsWith(S("Declined: ")), qPrintable(declined));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal WHERE RNAME = 'Lee Ames' AND DEBIT > 0")), 0);
        QCOMPARE(Sum(S("SELECT SUM(CREDIT) FROM Journal WHERE RNAME = 'Lee Ames'")), S("8.91"));

        // A cash sale: a hay bale, the receipt says cash.
        toSection();
        Click(&f, S("Cash Sale"));
        charge(S("Hay bale"), S("1"));
        const QString cashPdf = OutputDir() + S("/cashreceipt.pdf");
        QFile::remove(cashPdf);
        you.PrintTo = cashPdf;
        Click(&f, S("Print Receipt"));
        const QString cash = Lines(cashPdf).join(u'\n');
        QVERIFY2(cash.contains(S("Hay bale")) && cash.contains(S("12.00")) && cash.contains(S("Cash")), qPrintable(cash));
        f.grab().save(OutputDir() + S("/sale.png"));

        // Every sale is in the ledger; the gateway saw the two cards and
        // no card number is kept anywhere.
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal WHERE EClass = 'Concessions'")), 3);
        QCOMPARE(Sum(S("SELECT SUM(CREDIT) FROM Journal WHERE EClass = 'Concessions'")), S("44.91"));
        for (const char *sql : {"SELECT * FROM Journal", "SELECT * FROM Payments"}) {
            auto all = Select(S(sql));
            for (; !all->Eof(); all->Next())
                for (TField *c : all->Fields())
                    QVERIFY2(!c->AsString().contains(S("41111111")), sql);
        }
        if (f.rCardReaderCk->isChecked())
            QTest::mouseClick(f.rCardReaderCk, Qt::LeftButton, {}, QPoint(8, f.rCardReaderCk->height() / 2));

        // Back to the office's user, who has no key: "Logoff", Enter on the
        // empty keypad offers "Log on with name and password".
        Click(&f, S("Logoff"));
        f.UserKey->setFocus();
        QTest::keyClick(f.UserKey, Qt::Key_Return);
        you.On("LogonFrm", [&](QDialog *) {
            LogonFrm->UserNameFld->setFocus();
            QTest::keyClicks(LogonFrm->UserNameFld, S("Brennick"));
            QTest::keyClicks(LogonFrm->PassWordFld, Password);
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
        });
        Click(&f, S("Log on with name and password"));
        QCOMPARE(SysObj->UserName, S("Brennick"));
        QCOMPARE(f.MainPage->currentWidget(), f.CompetitionTab);
    }

    // The team roping: "Pick Teams" draws the teams from the entries, the
    // run list is drawn and timed, placed, paid and the checks printed.
    void teamRoping()
    {
        TPerson &you = Day->You;
        TMainFrm &f = *MainFrm;
        ShowTab(f.RaceControl, S("RUN LISTS"));
        Choose(f.RaceClassCombo, Roping);
        // Before the teams: the ropers' own entries by name, undrawn like
        // desk entries, and the purse's factors multiplying to its total.
        QCOMPARE(QryMod->RidersQry->RecordCount(), int(Ropers.size()));
        {
            const int name = ColumnOf(f.RidersGrid, S("RNAME"));
            QVERIFY(name >= 0);
            QStringList shown;
            for (int r = 0; r < f.RidersGrid->DataModel()->rowCount(); ++r)
                shown << Cell(f.RidersGrid, r, S("RNAME"));
            shown.sort();
            QCOMPARE(shown, Ropers);
        }
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Riders WHERE EClass = 'Open Roping' AND DGroup = '0'")), int(Ropers.size()));
        QCOMPARE(f.EntriesLbl->text() + u'|' + f.RidersLbl->text() + u'|' + f.RMoneyLbl->text(), S("10|1|1,000.00"));
        int teams = 0;
        you.On("DrawTeamsFrm", [&](QDialog *d) {
            Click(d, S("Draw from Ledger"));
            Click(d, S("Select # to Draw"));
            QTest::mouseClick(DrawTeamsFrm->DrawBtn, Qt::LeftButton);
        });
        you.On("TeamsFrm", [&](QDialog *d) {
            QTest::mouseClick(TeamsFrm->DrawBtn, Qt::LeftButton);
            teams = TeamsFrm->RidersGrid->DataModel()->rowCount();
            d->grab().save(OutputDir() + S("/teams.png"));
            QTest::mouseClick(TeamsFrm->OkBtn, Qt::LeftButton);
        });
        Click(&f, S("Pick Teams"));
        QCOMPARE(teams, int(Ropers.size()) / 2);
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Riders WHERE EClass = 'Open Roping' AND Round_Num = 1 AND TEAMID > 0")),
                 teams);
        // Each team's run stands on its header's account.
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Riders r JOIN AllNames n ON n.Association = r.Association AND n.RiderID = "
                         "r.RiderID AND n.RName = r.Header WHERE r.EClass = 'Open Roping' AND r.TeamID > 0")),
                 teams);

        you.On("DrawOrderFrm", [&](QDialog *d) {
            if (!DrawOrderFrm->NewDrawCk->isChecked())
                Click(d, Plain(DrawOrderFrm->NewDrawCk->text()));
            QTest::mouseClick(DrawOrderFrm->OkBtn, Qt::LeftButton);
        });
        qsizetype drawMark = you.Rec.Shown.size();
        Click(&f, S("Draw"));
        TQuery &run = *QryMod->RidersQry;
        QCOMPARE(run.RecordCount(), teams);
        QVERIFY2(you.Said(drawMark).isEmpty(), qPrintable(you.Said(drawMark).join(u'|')));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Riders WHERE EClass = 'Open Roping' AND RDraw > 0")), teams);
        const QStringList times{"7.85", "6.42", "9.10", "5.98", "8.33"};
        TDBGrid *g = f.RidersGrid;
        run.First();
        const int col = ColumnOf(g, S("RTIME"));
        QVERIFY(col >= 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->DataModel()->index(0, col)).center());
        for (int i = 0; i < teams; ++i) {
            QCOMPARE(run.RecNo(), i + 1);
            Type(times[i]);
            Type(QString(), Qt::Key_Return);
        }
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Riders WHERE EClass = 'Open Roping' AND RTIME IS NOT NULL")), teams);
        Click(&f, S("Generate Standings"));
        Click(&f, S("Compute Payouts"));
        const QString purse = f.RMoneyLbl->text().remove(u',');
        QVERIFY2(purse != S("0.00") && !purse.isEmpty(), qPrintable(purse));
        QCOMPARE(Sum(S("SELECT SUM(RMONEY) FROM Riders WHERE EClass = 'Open Roping'")), purse);
        // Ten ropers at 100, 80 % back and 200 added, paid 50 / 30 / 20.
        QCOMPARE(purse, S("1000.00"));
        QCOMPARE(LocalRows(S("SELECT Place, RMoney FROM Riders WHERE EClass = 'Open Roping' AND RMoney > 0 ORDER BY Place")),
                 (QStringList{S("1|500"), S("2|300"), S("3|200")}));
        f.grab().save(OutputDir() + S("/roping.png"));

        QHash<QString, Currency> won;
        {
            auto w = Select(S("SELECT RNAME, RMONEY FROM Riders WHERE EClass = 'Open Roping' AND RMONEY > 0"));
            for (; !w->Eof(); w->Next())
                won[w->Fields().at(0)->AsString()] += CurrencyFromVariant(w->Fields().at(1)->Value());
        }
        you.On("PayoutsFrm", [&](QDialog *d) {
            QTest::mouseClick(PayoutsFrm->PayChecksBtn, Qt::LeftButton);
            d->grab().save(OutputDir() + S("/ropingpayouts.png"));
            QTest::mouseClick(PayoutsFrm->OkBtn, Qt::LeftButton);
        });
        const QString checksPdf = OutputDir() + S("/ropingchecks.pdf");
        QFile::remove(checksPdf);
        you.On("ClassChecksFrm", [&](QDialog *) {
            ShowTab(ClassChecksFrm->PageControl1, S("Check Payments"));
            you.PrintTo = checksPdf;
            QTest::mouseClick(ClassChecksFrm->PrintChecksBtn, Qt::LeftButton);
            QTest::mouseClick(ClassChecksFrm->OkBtn, Qt::LeftButton);
        });
        const qsizetype mark = you.Rec.Shown.size();
        Click(&f, S("Generate Payments"));
        QVERIFY2(you.Said(mark).contains(S("Did checks print correctly?")), qPrintable(you.Said(mark).join(u'|')));
        // Each check is its payee's winnings; together they are the purse.
        Currency checks;
        auto heads = Select(S("SELECT RNAME, CREDIT FROM Journal WHERE PAYOUT AND CKEY IS NULL AND EClass = 'Open Roping'"));
        QVERIFY(heads->RecordCount() > 0);
        for (; !heads->Eof(); heads->Next())
            checks += CurrencyFromVariant(heads->Fields().at(1)->Value());
        Currency total;
        for (const Currency &c : won)
            total += c;
        QCOMPARE(checks.Format(2), total.Format(2));
        // ... each on its header's account, where his ledger shows it.
        QCOMPARE(LocalRows(S("SELECT j.Credit, TRIM(CASE WHEN n.RName = j.RName THEN 'his own' END) FROM Journal j LEFT JOIN "
                             "AllNames n ON n.Association = j.Association AND n.RiderID = j.RiderID WHERE j.Payout AND "
                             "j.CKey IS NULL AND j.EClass = 'Open Roping' ORDER BY j.Credit DESC")),
                 (QStringList{S("500|his own"), S("300|his own"), S("200|his own")}));
        QCOMPARE(total.Format(2), purse);
        const QString text = Lines(checksPdf).join(u'\n');
        for (auto it = won.begin(); it != won.end(); ++it)
            QVERIFY2(text.contains(it.value().Format(2)), qPrintable(text));
        QCOMPARE(RunProgram(S("pdftoppm"), {S("-png"), S("-r"), S("80"), S("-f"), S("1"), S("-l"), S("1"), S("-singlefile"),
                                             checksPdf, OutputDir() + S("/ropingcheck")}),
                 0);
    }

    // The tournament: five teams entered and paid at the desk, a pool
    // played round robin, its standings seeding a bracket of eight that is
    // played out in the bracket view to its champion, the tournament's
    // standings and its payouts by place.
    void tournament()
    {
        TPerson &you = Day->You;
        TMainFrm &f = *MainFrm;
        you.On("NewEventFrm", [&](QDialog *) {
            NewEventFrm->EventCatCombo->setEditText(S("Team Sports"));
            NewEventFrm->EventTypeCombo->setEditText(S("Tournament"));
            QTest::keyClicks(NewEventFrm->EName, S("Mesa Cup"));
            QTest::mouseClick(NewEventFrm->OkBtn, Qt::LeftButton);
        });
        you.On("EventFrm", [&](QDialog *d) {
            auto *pages = d->findChild<QTabWidget *>(S("ProfileControl"));
            ShowTab(pages, S("CLASSES"));
            QCOMPARE(EventMod->EClasses->FieldByName(S("ECLASS"))->AsString(), S("Division A"));
            Click(d, S("Use buttons"));
            auto *grid = d->findChild<TDBGrid *>(S("EClassesDetGrid"));
            TypeCell(grid, S("FEE"), S("60"));
            TypeCell(grid, S("PAYPERCENT"), S("100"));
            TypeCell(grid, S("ADDED"), S("200"));
            PostRow(d->findChild<QWidget *>(S("EClassesDetNav")));
            QTest::mouseClick(d->findChild<QPushButton *>(S("OKBtn")), Qt::LeftButton);
        });
        Click(&f, S("New"));
        QCOMPARE(SysObj->EName, S("Mesa Cup"));
        const int cup = SysObj->Event;
        QCOMPARE(Sum(S("SELECT FEE FROM EClassesDet WHERE Event = :E AND EClass = 'Division A'").replace(S(":E"), QString::number(cup))),
                 S("60.00"));

        // DATABASE: each team's captain typed in with the team in the
        // Teams list; the team clicked, then its go's button, and the fee
        // paid in cash.
        ShowTab(f.RaceControl, S("DATABASE"));
        QPushButton *go = nullptr;
        for (QPushButton *b : f.ChargeBtnsControl->findChildren<QPushButton *>())
            if (b->text().startsWith(S("Division A")) && b->isVisible())
                go = b;
        QVERIFY(go);
        for (const QString &team : Teams) {
            f.NamesGrid->setFocus();
            QTest::keyClick(f.NamesGrid, Qt::Key_Insert);
            TypeCell(f.NamesGrid, S("RNAME"), team + S(" Captain"), Qt::Key_Return);
            f.TeamsGrid->setFocus(); // leaving the grid stores the row
            QTest::keyClick(f.TeamsGrid, Qt::Key_Insert);
            TypeCell(f.TeamsGrid, S("TNAME"), team, Qt::Key_Return);
            TDBGrid *t = f.TeamsGrid;
            QCOMPARE(t->DataModel()->rowCount(), 1);
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                              t->visualRect(t->DataModel()->index(0, ColumnOf(t, S("TNAME")))).center());
            QTest::mouseClick(go, Qt::LeftButton);
            QTest::mouseClick(f.Payment, Qt::LeftButton);
            QTest::keyClicks(f.Payment, S("60.00"));
            QTest::keyClick(f.Payment, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        const QString inCup = S(" AND Event = ") + QString::number(cup);
        f.grab().save(OutputDir() + S("/cupentries.png"));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal WHERE EClass = 'Division A' AND Credit = 60") + inCup), int(Teams.size()));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Riders WHERE EClass = 'Division A'") + inCup), int(Teams.size()));

        // BRACKETS, POOL PLAY: every team plays every other once; the
        // stronger team wins.
        ShowTab(f.RaceControl, S("BRACKETS"));
        QCOMPARE(f.GClassCombo->currentText(), S("Division A"));
        QHash<QString, int> strength;
        for (int i = 0; i < Teams.size(); ++i)
            strength[Teams[i]] = 9 - i;
        const auto play = [&](TDBGrid *g) {
            for (int r = 0; r < g->DataModel()->rowCount(); ++r) {
                const QString v = Cell(g, r, S("VISITOR")), h = Cell(g, r, S("HOME"));
                if (v.isEmpty() || h.isEmpty() || Cell(g, r, S("STATUS")) == S("Final"))
                    continue;
                TypeAt(g, r, S("VSCORE"), QString::number(strength.value(v)));
                TypeAt(g, r, S("HSCORE"), QString::number(strength.value(h)));
                TypeAt(g, r, S("STATUS"), S("Final"));
            }
        };
        ShowTab(f.BracketsControl, S("POOL PLAY"));
        qsizetype mark = you.Rec.Shown.size();
        Click(&f, S("Draw Pool Play"));
        TDBGrid *pool = f.PoolGrid;
        QVERIFY2(pool->DataModel()->rowCount() == 10, qPrintable(you.Said(mark).join(u'|')));
        play(pool);
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Games WHERE Pool AND Status = 'Final'") + inCup), 10);
        f.grab().save(OutputDir() + S("/pool.png"));

        // TEAMS: the pool's standings, every team goes on, the tournament's
        // players seeded from them.
        ShowTab(f.BracketsControl, S("TEAMS"));
        if (!f.findChild<QCheckBox *>(S("PoolPlayCk"))->isChecked())
            Click(&f, S("Pool Play"));
        Click(&f, S("Generate Standings"));
        TDBGrid *players = f.PlayersGrid;
        QCOMPARE(players->DataModel()->rowCount(), int(Teams.size()));
        for (int r = 0; r < players->DataModel()->rowCount(); ++r)
            if (Cell(players, r, S("GO")) != S("true"))
                TickAt(players, r, S("GO"));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Riders WHERE Pool AND Go") + inCup), int(Teams.size()));
        QCOMPARE(Text(S("SELECT RName FROM Riders WHERE Pool AND Seed = 1") + inCup), S("Aces"));
        Click(&f, S("Pool Play"));
        Click(&f, S("Generate Tournament"));
        QCOMPARE(players->DataModel()->rowCount(), int(Teams.size()));

        // TOURNAMENT PLAY: the bracket drawn by seed, each flight played and
        // its winners carried on in the bracket view; Bolts win it.
        strength[S("Bolts")] = 12;
        ShowTab(f.BracketsControl, S("TOURNAMENT PLAY"));
        Click(&f, S("Draw Tournament Play"));
        int size = 0;
        you.On("AdvanceTournamentFrm", [&](QDialog *d) {
            auto *advance = d->findChild<QPushButton *>(S("AdvanceButton"));
            if (!advance->isEnabled()) {
                QTest::mouseClick(d->findChild<QPushButton *>(S("CancelButton")), Qt::LeftButton);
                return;
            }
            advance->setFocus();
            QTest::keyClick(advance, Qt::Key_Return);
        });
        int flight = 1;
        you.On("BracketsFrm", [&](QDialog *d) {
            auto *view = static_cast<TBracketsFrm *>(d);
            size = view->iTournamentSize;
            for (int box = 1; box <= TBracketsFrm::Boxes; ++box)
                if (view->GameOf(box) > 0 && view->StatusLabel[box - 1]->text() == S("Final")) {
                    view->Game[box - 1]->setFocus();
                    QTest::keyClick(view->Game[box - 1], Qt::Key_Return);
                }
            view->grab().save(OutputDir() + S("/bracket%1.png").arg(flight));
            view->close();
        });
        for (; flight <= 3; ++flight) {
            if (flight > 1) // the ">" beside the flight number
                QTest::mouseClick(f.findChild<QToolButton *>(S("NextFlightBtn")), Qt::LeftButton);
            play(f.TourneyGrid);
            Click(&f, S("Show Brackets"));
        }
        QCOMPARE(size, 8);
        QCOMPARE(Text(S("SELECT Visitor || ' ' || VScore || ':' || HScore || ' ' || Home FROM Games WHERE NOT Pool AND Flight = 3")
                      + inCup),
                 S("Aces 9:12 Bolts"));

        // The tournament's standings count the bracket: Bolts won all they
        // played. The purse is paid by the places of the pool (the "Pool
        // Play" standings), five teams at 60 and 200 added: 50, 30 and 20
        // percent to the first three.
        ShowTab(f.BracketsControl, S("TEAMS"));
        QVERIFY(!f.findChild<QCheckBox *>(S("PoolPlayCk"))->isChecked());
        Click(&f, S("Generate Standings"));
        QCOMPARE(Text(S("SELECT Wins || '-' || Losses FROM Riders WHERE NOT Pool AND RName = 'Bolts'") + inCup), S("2-0"));
        QCOMPARE(Text(S("SELECT FIRST 1 RName FROM Riders WHERE NOT Pool") + inCup + S(" ORDER BY Wins DESC, Losses")), S("Bolts"));
        Click(&f, S("Pool Play"));
        Click(&f, S("Compute Payouts"));
        QCOMPARE(LocalRows(S("SELECT RName, Place, RMoney FROM Riders WHERE RMoney > 0") + inCup + S(" ORDER BY Place")),
                 (QStringList{S("Aces|1|250"), S("Bolts|2|150"), S("Comets|3|100")}));
        QCOMPARE(Sum(S("SELECT SUM(RMoney) FROM Riders WHERE Pool") + inCup), S("500.00"));
        f.grab().save(OutputDir() + S("/cupstandings.png"));
    }

    // The tournament's winners paid by ACH through the online service:
    // the producer signs on to the service in System Setup, the captains'
    // customer numbers are typed on DATABASE, "Generate Payments", "Pay
    // ACH", "Process ACH payments". The captain without bank data on the
    // service gets "Error"; his ACH payment is deleted and he is paid by
    // check instead.
    void achWinners()
    {
        TPerson &you = Day->You;
        TMainFrm &f = *MainFrm;
        const QSqlDatabase db = Day->Service.Db();
        // The service holds the producer's account with its bank, two
        // captains with theirs and one without (scripts/showday-online.sql).
        // System Setup, Producer Info, "Login": the producer's sign-in; the
        // first one goes on to the Register page, filled in from the account.
        you.On("CLLogonFrm", [&](QDialog *d) {
            auto *l = static_cast<TCLLogonFrm *>(d);
            QTest::keyClicks(l->SigninEmail, S("office@mesa.example"));
            QTest::keyClicks(l->SigninPassword, S("ranch-9"));
            QTest::mouseClick(l->SigninBtn, Qt::LeftButton);
            if (l->isVisible() && l->RegisterBtn->isVisible()) {
                QTest::keyClicks(l->PasswordFld, S("ranch-9"));
                if (!l->EulaCk->isChecked())
                    QTest::mouseClick(l->EulaCk, Qt::LeftButton, {}, QPoint(8, l->EulaCk->height() / 2));
                QTest::mouseClick(l->RegisterBtn, Qt::LeftButton);
                QTest::mouseClick(l->OkBtn, Qt::LeftButton);
            }
        });
        you.On("CLAcctsFrm", [&](QDialog *d) { QTest::mouseClick(d->findChild<QPushButton *>(S("OkBtn")), Qt::LeftButton); });
        you.On("SetupFrm", [&](QDialog *) {
            ShowTab(SetupFrm->PageControl, S("Producer Info"));
            Click(SetupFrm, S("Login"));
            QCOMPARE(SetupFrm->CustID->text(), S("500"));
            QTest::mouseClick(SetupFrm->OkBtn, Qt::LeftButton);
        });
        qsizetype mark = you.Rec.Shown.size();
        Menu(S("File"), S("System Setup"));
        QVERIFY2(ServerObj->CustID == 500, qPrintable(you.Said(mark).join(u'|') + u'|' + you.Forms.mid(you.Forms.size() - 4).join(u',')));

        // DATABASE: each captain's customer number in CID.
        ShowTab(f.RaceControl, S("DATABASE"));
        for (const auto &[cust, name] : {std::pair{901, "Aces Captain"}, std::pair{902, "Bolts Captain"},
                                         std::pair{903, "Comets Captain"}}) {
            QTest::mouseClick(f.LookUpName, Qt::LeftButton);
            QTest::keyClicks(f.LookUpName, S(name));
            QTest::keyClick(f.LookUpName, Qt::Key_Return);
            QCOMPARE(QryMod->NamesQry->FieldByName(S("RNAME"))->AsString(), S(name));
            TypeCell(f.NamesGrid, S("CUSTID"), QString::number(cust), Qt::Key_Return);
            f.LookUpName->setFocus();
            QCoreApplication::processEvents();
        }
        QCOMPARE(Count(S("SELECT COUNT(*) FROM AllNames WHERE CUSTID IN (901, 902, 903)")), 3);

        // BRACKETS, TEAMS: "Generate Payments", every winner by ACH.
        ShowTab(f.RaceControl, S("BRACKETS"));
        ShowTab(f.BracketsControl, S("TEAMS"));
        you.On("PayoutsFrm", [&](QDialog *d) {
            QTest::mouseClick(PayoutsFrm->PayAchBtn, Qt::LeftButton);
            d->grab().save(OutputDir() + S("/achpayouts.png"));
            QTest::mouseClick(PayoutsFrm->OkBtn, Qt::LeftButton);
        });
        QString sent;
        you.On("ClassChecksFrm", [&](QDialog *d) {
            ShowTab(ClassChecksFrm->PageControl1, S("ACH Payments"));
            if (!ClassChecksFrm->SelectAllACHck->isChecked())
                QTest::mouseClick(ClassChecksFrm->SelectAllACHck, Qt::LeftButton, {},
                                  QPoint(8, ClassChecksFrm->SelectAllACHck->height() / 2));
            const qsizetype at = you.Rec.Shown.size();
            QTest::mouseClick(ClassChecksFrm->ProcessAchBtn, Qt::LeftButton);
            for (qsizetype i = at; i < you.Rec.Shown.size(); ++i)
                sent += you.Rec.Shown[i].text + u' ' + you.Rec.Shown[i].detail + u'|';
            d->grab().save(OutputDir() + S("/ach.png"));
            QTest::mouseClick(ClassChecksFrm->OkBtn, Qt::LeftButton);
        });
        you.On("ACHpmtFrm", [&](QDialog *d) { QTest::mouseClick(d->findChild<QPushButton *>(S("OkBtn")), Qt::LeftButton); });
        mark = you.Rec.Shown.size();
        Click(&f, S("Generate Payments"));
        QVERIFY2(sent.contains(S("ACH Payouts have been submitted!")), qPrintable(sent + you.Said(mark).join(u'|')));
        QVERIFY2(sent.contains(S("Send 2 ACH payout(s) of 400.00 in all (fees 2.00)?")), qPrintable(sent));
        QVERIFY2(sent.contains(S("Comets has no bank account on Stadivo.")), qPrintable(sent));
        const QString cup = S(" AND Event = 2");
        QCOMPARE(LocalRows(S("SELECT RName, Status, Credit FROM Journal WHERE Payout AND ACH AND CKey IS NULL") + cup
                           + S(" ORDER BY RName")),
                 (QStringList{S("Aces|Paid|250"), S("Bolts|Paid|150"), S("Comets|Error|100")}));
        // The fees are in the books with the payouts, once: the fee
        // account against the bank.
        QCOMPARE(LocalRows(S("SELECT Account, CAST(CAST(COALESCE(Debit, 0) - COALESCE(Credit, 0) AS NUMERIC(18,2)) AS VARCHAR(20)) FROM Journal "
                             "WHERE RMemo = 'ACH Charges'") + cup + S(" ORDER BY Account")),
                 (QStringList{S("1000|-2.00"), S("5050|2.00")}));
        // On the service: each transfer its winnings.
        QCOMPARE(ServiceRows(db, S("SELECT CustID, CAST(CAST(Amount AS NUMERIC(18,2)) AS VARCHAR(20)) FROM wChecks "
                                   "WHERE CustID <> 500 ORDER BY CustID")),
                 (QStringList{S("901|250.00"), S("902|150.00")}));

        // "Edit Payments": the refused ACH payment deleted ("Delete",
        // "Delete Selected"); "Generate Payments" again pays it by check.
        you.On("ClassChecksFrm", [&](QDialog *) {
            ShowTab(ClassChecksFrm->PageControl1, S("ACH Payments"));
            TDBGrid *g = ClassChecksFrm->ACHGrid;
            int row = -1;
            for (int r = 0; r < g->DataModel()->rowCount(); ++r)
                if (Cell(g, r, S("STATUS")) == S("Error"))
                    row = r;
            QVERIFY2(row >= 0, "no Error row");
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->DataModel()->index(row, 0)).center());
            QTest::mouseClick(ClassChecksFrm->DelACHBtn, Qt::LeftButton);
            QTest::mouseClick(ClassChecksFrm->OkBtn, Qt::LeftButton);
        });
        you.On("DelPmtsFrm", [&](QDialog *d) {
            Click(d, S("Delete Selected"));
            QTest::mouseClick(d->findChild<QPushButton *>(S("OkBtn")), Qt::LeftButton);
        });
        Click(&f, S("Edit Payments"));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal WHERE Payout AND CKey IS NULL AND RName = 'Comets'") + cup), 0);
        you.On("PayoutsFrm", [&](QDialog *) {
            QTest::mouseClick(PayoutsFrm->PayChecksBtn, Qt::LeftButton);
            QTest::mouseClick(PayoutsFrm->OkBtn, Qt::LeftButton);
        });
        const QString checkPdf = OutputDir() + S("/cupcheck.pdf");
        QFile::remove(checkPdf);
        you.On("ClassChecksFrm", [&](QDialog *) {
            ShowTab(ClassChecksFrm->PageControl1, S("Check Payments"));
            you.PrintTo = checkPdf;
            QTest::mouseClick(ClassChecksFrm->PrintChecksBtn, Qt::LeftButton);
            QTest::mouseClick(ClassChecksFrm->OkBtn, Qt::LeftButton);
        });
        Click(&f, S("Generate Payments"));
        QCOMPARE(LocalRows(S("SELECT RName, ACH, CCheck, Status, Credit FROM Journal WHERE Payout AND CKey IS NULL") + cup
                           + S(" ORDER BY RName")),
                 (QStringList{S("Aces|True|False|Paid|250"), S("Bolts|True|False|Paid|150"),
                              S("Comets|False|True|Printed|100")}));
        const QString check = Lines(checkPdf).join(u'\n');
        QVERIFY2(check.contains(S("Comets")) && check.contains(S("100.00")), qPrintable(check));
    }

    // The online shop's sales of the day downloaded into the books:
    // Stadivo > Download Transactions, every open line selected, "Download
    // Selected"; a second download finds nothing left to post.
    void onlineTransactions()
    {
        TPerson &you = Day->You;
        const QSqlDatabase db = Day->Service.Db();
        // The service holds a customer's shavings bought online for the
        // roping and paid by card there (scripts/showday-online.sql), for
        // the producer row the sign-in found.
        QCOMPARE(ServerObj->ProducerID, 1);
        QStringList listed;
        you.On("WebRegFrm", [&](QDialog *d) { QTest::mouseClick(d->findChild<QPushButton *>(S("OkBtn")), Qt::LeftButton); });
        you.On("wJournalFrm", [&](QDialog *d) {
            auto *w = static_cast<TwJournalFrm *>(d);
            for (int r = 0; r < w->wJournalgrid->DataModel()->rowCount(); ++r)
                listed << Cell(w->wJournalgrid, r, S("MEMO"));
            if (!w->SelectAllCk->isChecked())
                Click(d, S("Select All"));
            d->grab().save(OutputDir() + (listed.isEmpty() ? S("/download-again.png") : S("/download.png")));
            Click(d, S("Download Selected"));
            Click(d, S("Close"));
        });
        qsizetype mark = you.Rec.Shown.size();
        Menu(S("Stadivo"), S("Download Transactions"));
        // Only the shop's two lines: the ACH run of the cup is in the books
        // through its payments, and no message asks to book it by hand.
        QStringList shop = listed;
        shop.sort();
        QCOMPARE(shop, (QStringList{S("Card payment"), S("Shavings")}));
        QVERIFY2(you.Said(mark).contains(S("2 Transactions downloaded successfully.")),
                 qPrintable(listed.join(u',') + S(" / ") + you.Said(mark).join(u'|')));
        QVERIFY2(!you.Said(mark).join(u'|').contains(S("Book it by hand")), qPrintable(you.Said(mark).join(u'|')));
        QCOMPARE(ServiceRows(db, S("SELECT COUNT(*) FROM wJournal WHERE Posted IS DISTINCT FROM TRUE")), QStringList{S("0")});
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal WHERE RMemo = 'ACH Charges'")), 2);
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal WHERE wRec IN (9001, 9002)")), 2);
        QCOMPARE(ServiceRows(db, S("SELECT Rec FROM wJournal WHERE Posted = TRUE AND Rec IN (9001, 9002) ORDER BY Rec")),
                 (QStringList{S("9001"), S("9002")}));

        // Again: nothing is posted twice.
        listed.clear();
        mark = you.Rec.Shown.size();
        Menu(S("Stadivo"), S("Download Transactions"));
        QVERIFY2(listed.isEmpty(), qPrintable(listed.join(u',')));
        QCOMPARE(Count(S("SELECT COUNT(*) FROM Journal WHERE wRec IN (9001, 9002)")), 2);
    }

    // The end of the day: the books computed and balanced, the balance
    // sheet and the income statement printed; the team roping's draw and
    // results exported and read back by another program.
    void booksAndExports()
    {
        TPerson &you = Day->You;
        TMainFrm &f = *MainFrm;
        // The roping again: the Event box.
        Choose(f.EventsCombo, f.EventsCombo->itemText(f.EventsCombo->findText(S("Mesa Show Day"), Qt::MatchEndsWith)));
        QCOMPARE(SysObj->Event, 1);

        // DATABASE: what is still owed is taken in cash at the desk: the
        // ropers' registrations, the declined shavings and the cash sale
        // ("Auto Pay", Enter in the empty payment box).
        ShowTab(f.RaceControl, S("DATABASE"));
        if (!f.AutoPayCk->isChecked())
            QTest::mouseClick(f.AutoPayCk, Qt::LeftButton, {}, QPoint(8, f.AutoPayCk->height() / 2));
        for (const QString &name : Ropers + QStringList{S("Lee Ames"), S("Cash Sale")}) {
            QTest::mouseClick(f.LookUpName, Qt::LeftButton);
            QTest::keyClicks(f.LookUpName, name);
            QTest::keyClick(f.LookUpName, Qt::Key_Return);
            QCOMPARE(QryMod->NamesQry->FieldByName(S("RNAME"))->AsString(), name);
            QVERIFY2(SysObj->Balance < Currency(), qPrintable(name));
            f.Payment->setFocus();
            f.Payment->clear();
            QTest::keyClick(f.Payment, Qt::Key_Return);
            QCoreApplication::processEvents();
            QVERIFY2(SysObj->Balance == Currency(), qPrintable(name + u' ' + SysObj->Balance.Format(2)));
        }

        // Accounting > Chart of Accounts: "Compute", the difference nil;
        // Reports > Balance Sheet and Income Statement, each to its PDF.
        const QString bsPdf = OutputDir() + S("/balancesheet.pdf"), isPdf = OutputDir() + S("/incomestatement.pdf");
        for (const QString &pdf : {bsPdf, isPdf})
            QFile::remove(pdf);
        QString diff;
        you.On("AccountingFrm", [&](QDialog *d) {
            QTest::mouseClick(AccountingFrm->ComputeBtn, Qt::LeftButton);
            diff = AccountingFrm->DiffFld->text().trimmed();
            d->grab().save(OutputDir() + S("/books.png"));
            you.PrintTo = bsPdf;
            Menu({S("Reports"), S("Balance Sheet")}, AccountingFrm->MainMenu1);
            you.PrintTo = isPdf;
            Menu({S("Reports"), S("Income Statement")}, AccountingFrm->MainMenu1);
            QTest::mouseClick(AccountingFrm->OkBtn, Qt::LeftButton);
        });
        qsizetype mark = you.Rec.Shown.size();
        Menu(S("Accounting"), S("Chart of Accounts"));
        // Compute asks; each report says where its file is.
        QCOMPARE(you.Said(mark),
                 (QStringList{S("This process could take a while, continue?"),
                              S("The report was saved to ") + QDir::toNativeSeparators(bsPdf),
                              S("The report was saved to ") + QDir::toNativeSeparators(isPdf)}));
        QCOMPARE(diff, S("0.00"));
        // The chart's debits are its credits; assets are what is owed and owned.
        auto sums = Select(S("SELECT COALESCE(SUM(Debit), 0), COALESCE(SUM(Credit), 0) FROM Accounts WHERE Association = 'MESA'"));
        QCOMPARE(Money(sums->Fields().at(0)->Value()), Money(sums->Fields().at(1)->Value()));
        Currency assets, claims;
        for (auto a = Select(S("SELECT Category, Balance FROM Accounts WHERE Association = 'MESA'")); !a->Eof(); a->Next()) {
            const QString category = a->Fields().at(0)->AsString();
            const Currency b = CurrencyFromVariant(a->Fields().at(1)->Value());
            if (category.contains(S("Asset")))
                assets += b;
            else if (category.contains(S("Expense")))
                claims -= b;
            else
                claims += b; // liabilities, equity, income and cost of goods carry credit balances
        }
        QCOMPARE(assets.Format(2), claims.Format(2));
        // The winnings paid out are the payouts account's: the roping's
        // 1,000.00 and the cup's 500.00.
        QCOMPARE(Sum(S("SELECT Balance FROM Accounts WHERE Association = 'MESA' AND Account = ")
                     + QString::number(SysObj->PoAccount)),
                 S("1500.00"));
        // ... and the ACH fees the fee account's, 5050 Merchant Fees.
        QCOMPARE(SysObj->FeeAccount, 5050);
        QCOMPARE(Sum(S("SELECT Balance FROM Accounts WHERE Association = 'MESA' AND Account = 5050")), S("2.00"));
        for (const QString &pdf : {bsPdf, isPdf}) {
            QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
            QCOMPARE(RunProgram(S("pdftoppm"), {S("-png"), S("-r"), S("60"), S("-f"), S("1"), S("-l"), S("1"), S("-singlefile"),
                                                 pdf, pdf.chopped(4)}),
                     0);
        }
        QVERIFY2(Lines(bsPdf).join(u'\n').contains(S("Balance Sheet")), qPrintable(Lines(bsPdf).join(u'\n')));
        QVERIFY2(Lines(isPdf).join(u'\n').contains(S("Income Statement")), qPrintable(Lines(isPdf).join(u'\n')));

        // File > Export Data > Draws and Results, to the names proposed;
        // openpyxl reads the cells back.
        const QString drawFile = Day->Home.Documents() + S("/Mesa Show Day Draw.xlsx");
        const QString resultsFile = Day->Home.Documents() + S("/MESA Mesa Show Day Results.xlsx");
        Menu({S("File"), S("Export Data"), S("Draws")});
        you.On("ExpResultsFrm", [&](QDialog *d) {
            auto *r = static_cast<TExpResultsFrm *>(d);
            QVERIFY(r->Assoc->Locate(S("ASSOCIATION"), Assoc));
            QTest::mouseClick(r->OKBtn, Qt::LeftButton);
        });
        Menu({S("File"), S("Export Data"), S("Results")});
        const QJsonArray draw = ReadWorkbook(drawFile), results = ReadWorkbook(resultsFile);
        QStringList drawn, placed;
        for (const QJsonValue &sheet : draw)
            drawn += SheetGrid(sheet);
        for (const QJsonValue &sheet : results)
            placed += SheetGrid(sheet);
        QVERIFY2(drawn.contains(S("Open Roping - 1 Go 1")) && drawn.contains(S("Drag|Draw|Name|Heeler")), qPrintable(drawn.join(u'\n')));
        // Each paid team on the results, with its place, time and money;
        // the first under its division.
        int paidTeams = 0;
        for (auto t = Select(S("SELECT Place, RName, Horse, RTime, RMoney FROM Riders WHERE EClass = 'Open Roping' "
                               "AND Round_Num = 1 AND RMoney > 0 ORDER BY Place"));
             !t->Eof(); t->Next(), ++paidTeams) {
            const int place = t->Fields().at(0)->AsInteger();
            const QString row = S("%1|#%2|%3|%4|#%5|#%6")
                                    .arg(place == 1 ? S("1D") : QString())
                                    .arg(place)
                                    .arg(t->Fields().at(1)->AsString(), t->Fields().at(2)->AsString(),
                                         QString::number(t->Fields().at(3)->AsFloat()),
                                         QString::number(t->Fields().at(4)->AsFloat()));
            QVERIFY2(placed.contains(row), qPrintable(row + S(" in\n") + placed.join(u'\n')));
        }
        QCOMPARE(paidTeams, 3);
        // Every team of the draw is on it, header and healer.
        for (auto t = Select(S("SELECT RDraw, RName, Horse FROM Riders WHERE EClass = 'Open Roping' AND Event = 1")); !t->Eof(); t->Next())
            QVERIFY2(drawn.contains(S("|#%1|%2|%3").arg(t->Fields().at(0)->AsString(), t->Fields().at(1)->AsString(),
                                                        t->Fields().at(2)->AsString())),
                     qPrintable(drawn.join(u'\n')));
        f.grab().save(OutputDir() + S("/endofday.png"));
    }
};

QTEST_MAIN(TestShowDay)
#include "test_showday.moc"
