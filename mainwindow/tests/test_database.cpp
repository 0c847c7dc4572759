// The "DATABASE" page driven through the window: the grids' columns, the
// side grids and balance following the contestant row, the look-up, new
// contestants, the contestant editor with its lists and masked SS number,
// charges and payments typed into the ledger, clearing the contestants,
// and the contestant lists and labels picked through the two dialogs.

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include "contestants/CommentsDlgU.h"
#include "contestants/NamesFrmU.h"
#include <QTextEdit>
#include "contestants/NamesQryFrmU.h"
#include "contestants/PrnNamesFrmU.h"
#include "core/AssocU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/JournalQryFrmU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"
#include "platform/PrinterU.h"
#include "platform/SecretBoxU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/TypistU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

void ShowPage()
{
    MainFrm->show();
    MainFrm->Timer1->stop();
    MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
    MainFrm->RaceControl->setCurrentWidget(MainFrm->DatabaseTab);
}

void Become()
{
    Select(QString(), 0);
    SysObj->UserID = 1;
    SysObj->UserCode = QStringLiteral("AD");
    SysObj->UInterface = QStringLiteral("Brennick");
    SysObj->SalesAccount = 4000;
    SysObj->SalesDescription = QStringLiteral("Registrations");
    SysObj->PcAccount = 1000;
    SysObj->PcDescription = QStringLiteral("Petty Cash");
    EventObj->Players = QStringLiteral("Competitors");
}

void AddContestant(int riderID, const QString &first, const QString &last, const QVariantHash &more = {})
{
    Put(QStringLiteral("AllNames"), With({{QStringLiteral("REC"), riderID},
                                          {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                          {QStringLiteral("ASSOCIATION"), Assoc},
                                          {QStringLiteral("RIDERID"), riderID},
                                          {QStringLiteral("RNAME"), first + u' ' + last},
                                          {QStringLiteral("FIRST_NAME"), first},
                                          {QStringLiteral("LAST_NAME"), last},
                                          {QStringLiteral("SS"), QStringLiteral("123-45-%1").arg(6780 + riderID)}},
                                         more));
}

void AddHorse(int rec, int riderID, const QString &horse)
{
    Put(QStringLiteral("Horses"), {{QStringLiteral("REC"), rec},
                                   {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                   {QStringLiteral("ASSOCIATION"), Assoc},
                                   {QStringLiteral("RIDERID"), riderID},
                                   {QStringLiteral("HORDER"), 1},
                                   {QStringLiteral("HORSE"), horse}});
}

// Three contestants in name order: Ann Able owes 50.00, Bo Baker owes
// nothing, Cy Carr paid 20.00 against 45.00.
void ThreeContestants()
{
    MakeEvent();
    AddContestant(1, QStringLiteral("Ann"), QStringLiteral("Able"));
    AddContestant(2, QStringLiteral("Bo"), QStringLiteral("Baker"));
    AddContestant(3, QStringLiteral("Cy"), QStringLiteral("Carr"));
    AddHorse(1, 1, QStringLiteral("Dash"));
    AddHorse(2, 3, QStringLiteral("Bolt"));
    AddHorse(3, 3, QStringLiteral("Flash"));
    AddLine({{QStringLiteral("RIDERID"), 1}, {QStringLiteral("RNAME"), QStringLiteral("Ann Able")}, {QStringLiteral("CREDIT"), 50}});
    AddLine({{QStringLiteral("RIDERID"), 3}, {QStringLiteral("RNAME"), QStringLiteral("Cy Carr")}, {QStringLiteral("CREDIT"), 45}});
    AddLine({{QStringLiteral("RIDERID"), 3}, {QStringLiteral("RNAME"), QStringLiteral("Cy Carr")}, {QStringLiteral("DEBIT"), 20}});
}

QStringList Titles(TDBGrid *g)
{
    QStringList out;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        out << g->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList Horses()
{
    QStringList out;
    TQuery &h = *QryMod->HorsesQry;
    for (int i = 0; i < h.RecordCount(); ++i)
        out << h.RowValue(i, h.FieldByName(QStringLiteral("HORSE"))->Index).toString();
    return out;
}

QString BalanceText() { return MainFrm->findChild<QLineEdit *>(QStringLiteral("Balance"))->text().trimmed(); }
QString Current() { return QryMod->NamesQry->FieldByName(QStringLiteral("RNAME"))->AsString(); }

// Types into the current row's cell of field and presses Enter.
void TypeCell(TDBGrid *g, const QString &field, const QString &text)
{
    int col = -1;
    for (int c = 0; c < g->DataModel()->columnCount(); ++c)
        if (g->DataModel()->FieldOfColumn(c)->FieldName == field)
            col = c;
    QVERIFY2(col >= 0, qPrintable(field));
    TDataSet *ds = g->DataSource()->DataSet();
    const QModelIndex ix = g->DataModel()->index(std::max(0, ds->RecNo() - 1), col);
    g->setCurrentIndex(ix);
    g->edit(ix);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && g->isAncestorOf(editor));
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(editor))
        spin->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

template <typename T> T *Child(QObject *o, const char *name)
{
    return o->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class TestDatabasePage : public QObject {
    Q_OBJECT

private slots:
    // The grids show their columns with their titles, in order; keys, user
    // names, scope columns and the SS number never show.
    void gridsShowTheirColumns()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        QCOMPARE(Titles(MainFrm->NamesGrid),
                 (QStringList{"DUE", "RID", "CID", "NAME", "NICKNAME", "NOTES", "ACH", "CHECK", "CASH", "PAYTO",
                              "SPONSOR"}));
        QCOMPARE(Titles(MainFrm->HorsesGrid), (QStringList{"ORDER", "ANIMAL", "AQHA"}));
        QCOMPARE(Titles(MainFrm->TeamsGrid), (QStringList{"TID", "TEAM NAME", "NICKNAME", "AGE", "RANK"}));
        const QStringList ledger = Titles(MainFrm->ReceiptsGrid);
        QCOMPARE(ledger.first(), QStringLiteral("WEB"));
        QCOMPARE(ledger.last(), QStringLiteral("CREDITS"));
        for (const char *hidden : {"REC", "USERNAME", "ASSOCIATION", "EVENT", "SS", "RIDERID", "ACCOUNT"})
            QVERIFY2(!ledger.contains(QLatin1String(hidden)) && !Titles(MainFrm->NamesGrid).contains(QLatin1String(hidden)), hidden);
        // The name column is wide enough for a whole name.
        const int unit = MainFrm->NamesGrid->fontMetrics().averageCharWidth();
        QVERIFY(MainFrm->NamesGrid->horizontalHeader()->sectionSize(3) >= 23 * unit);

        // By last name the list shows last and first instead of the name.
        MainFrm->ByLastCk->setChecked(true);
        MainFrm->RefreshNamesBtnClick();
        QVERIFY(Titles(MainFrm->NamesGrid).contains(QStringLiteral("LAST")));
        QVERIFY(!Titles(MainFrm->NamesGrid).contains(QStringLiteral("NAME")));
    }

    // Mouse, keyboard and look-up all bring the picked contestant's animals
    // and balance; the balance is red while it is owed.
    void sideGridsFollowTheContestant()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid;
        QCOMPARE(Current(), QStringLiteral("Ann Able"));
        QCOMPARE(Horses(), QStringList{"Dash"});

        g->setCurrentIndex(g->model()->index(2, 3)); // the mouse
        QCOMPARE(Current(), QStringLiteral("Cy Carr"));
        QCOMPARE(Horses(), (QStringList{"Bolt", "Flash"}));
        QVERIFY(BalanceText().contains(QStringLiteral("25.00")));
        auto *balance = Child<QLineEdit>(MainFrm, "Balance");
        QCOMPARE(balance->palette().color(QPalette::Text), QColor(Qt::red));

        g->setFocus();
        QTest::keyClick(g, Qt::Key_Up); // the keyboard
        QCOMPARE(Current(), QStringLiteral("Bo Baker"));
        QVERIFY(Horses().isEmpty());
        QVERIFY(BalanceText().contains(QStringLiteral("0.00")));
        QCOMPARE(balance->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(SysObj->Balance, Currency());

        // The look-up jumps on each keystroke to the first match, and stays
        // when nothing matches.
        MainFrm->LookUpName->setFocus();
        QTest::keyClicks(MainFrm->LookUpName, QStringLiteral("an"));
        QCOMPARE(Current(), QStringLiteral("Ann Able"));
        QCOMPARE(Horses(), QStringList{"Dash"});
        QVERIFY(BalanceText().contains(QStringLiteral("50.00")));
        QTest::keyClicks(MainFrm->LookUpName, QStringLiteral("x"));
        QCOMPARE(Current(), QStringLiteral("Ann Able"));
        MainFrm->LookUpName->clear();
        QTest::keyClicks(MainFrm->LookUpName, QStringLiteral("c"));
        QCOMPARE(Current(), QStringLiteral("Cy Carr"));
        QCOMPARE(Horses(), (QStringList{"Bolt", "Flash"}));
        QTest::keyClick(MainFrm->LookUpName, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g));

        // Text that found a contestant was a search: a new row starts with
        // no name. A name that nobody has is the new row's.
        TQuery &names = *QryMod->NamesQry;
        names.Append();
        QCOMPARE(names.FieldByName(QStringLiteral("RNAME"))->AsString(), QString());
        names.Cancel();
        MainFrm->LookUpName->setFocus();
        MainFrm->LookUpName->clear();
        QTest::keyClicks(MainFrm->LookUpName, QStringLiteral("Zed Zane"));
        g->setFocus();
        names.Append();
        QCOMPARE(names.FieldByName(QStringLiteral("RNAME"))->AsString(), QStringLiteral("Zed Zane"));
        names.Cancel();
        names.Append(); // taken once
        QCOMPARE(names.FieldByName(QStringLiteral("RNAME"))->AsString(), QString());
        names.Cancel();
    }

    // Enter goes to the first side grid that shows; with none showing it
    // starts a new contestant, who gets a person number of their own.
    void enterRoutesAndStartsANewContestant()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid;
        g->setFocus();
        MainFrm->HideHorsesCk->click();
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(MainFrm->TeamsGrid));

        MainFrm->HideTeamsCk->click();
        MainFrm->ChargesPanel->hide(); // the memo grid's panel, as "Hide Charges" leaves it
        MainFrm->LedgerCk->click();
        QVERIFY(MainFrm->LedgerControl->isHidden());
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Insert);
        TypeCell(g, QStringLiteral("RNAME"), QStringLiteral("Dee Dunn"));
        MainFrm->LookUpName->setFocus(); // leaving the grid stores the row
        const QVariantList ids = Column(QStringLiteral("AllNames"), QStringLiteral("RIDERID"), QStringLiteral("WHERE RNAME = 'Dee Dunn'"));
        QCOMPARE(ids.size(), 1);
        QVERIFY(ids.first().toInt() > 3);
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("LAST_NAME"), QStringLiteral("WHERE RNAME = 'Dee Dunn'")).value(0).toString(),
                 QStringLiteral("Dunn"));
    }

    // After a restart the list highlights its first contestant while the
    // run list's saved round names another: the panes and the charge
    // button are the highlighted contestant's.
    void restartActsOnTheHighlightedContestant()
    {
        TTestHome home;
        const QString db = FreshDatabase(home.StadivoDir());
        {
            PointAtFile(db);
            TWindow w;
            ShowPage();
            QVERIFY(ServerMod->InitDatabase());
            Become();
            ThreeContestants();
            ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Events SET UseBtns = TRUE, Ledger = TRUE, Timed = TRUE, HorsesOn = TRUE"));
            MakeClass(QStringLiteral("Open"), 1);
            MakeRound(QStringLiteral("Open"), 1, {{QStringLiteral("FEE"), 50}, {QStringLiteral("NOPAY"), false}});
            AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Cy Carr"),
                     {{QStringLiteral("RIDERID"), 3}, {QStringLiteral("HORSE"), QStringLiteral("Bolt")}});
            // The run list was left on Cy Carr's entry.
            SysObj->RClass = QStringLiteral("Open");
            SysObj->RRound = 1;
            SysObj->RiderID = 3;
            SysObj->SaveRRound();
            ServerMod->BKTransaction->CommitRetaining();
        }
        PointAtFile(db);
        TWindow w;
        ShowPage();
        QVERIFY(ServerMod->InitDatabase());
        TDialogRecorder rec;
        Become();
        SysObj->RName.clear();
        // The log-on's order: the contestants, then the user's event.
        RefreshContestants();
        ShowCurrentEvent();
        ShowPage();
        QCOMPARE(MainFrm->NamesGrid->currentIndex().row(), 0);
        QCOMPARE(Current(), QStringLiteral("Ann Able"));
        QCOMPARE(Horses(), QStringList{"Dash"});
        QVERIFY(BalanceText().contains(QStringLiteral("50.00")));

        auto *go1 = MainFrm->ChargeBtnsControl->findChild<QPushButton *>(QStringLiteral("Charge_Open_1_Btn"));
        QVERIFY(go1);
        QCOMPARE(go1->text(), QStringLiteral("Open\nGo 1")); // the class over its go
        TDBGrid *h = MainFrm->HorsesGrid;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, h->visualRect(h->DataModel()->index(0, 1)).center());
        go1->click();
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RIDERID"), QStringLiteral("WHERE ECLASS = 'Open'")),
                 QVariantList{1});
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RNAME"), QStringLiteral("WHERE ECLASS = 'Open'")),
                 QVariantList{"Ann Able"});
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("RNAME || '/' || HORSE"), QStringLiteral("WHERE RIDERID = 1")),
                 QVariantList{"Ann Able/Dash"});
        QVERIFY(BalanceText().contains(QStringLiteral("100.00")));

        // A refresh and a sort keep the panes on the row highlighted.
        TDBGrid *g = MainFrm->NamesGrid;
        g->setCurrentIndex(g->model()->index(2, 3));
        SysObj->RiderID = 2; // another page's cursor
        MainFrm->RefreshNamesBtnClick();
        QCOMPARE(Current(), QStringLiteral("Cy Carr"));
        QCOMPARE(g->currentIndex().row(), 2);
        QCOMPARE(Horses(), (QStringList{"Bolt", "Flash"}));
        SysObj->RiderID = 2;
        MainFrm->ByLastCk->click();
        QCOMPARE(Current(), QStringLiteral("Cy Carr"));
        QCOMPARE(Horses(), (QStringList{"Bolt", "Flash"}));
        QVERIFY(BalanceText().contains(QStringLiteral("25.00")));
    }

    // A switch to an association with no contestants (with no event, or
    // with an event of its own) shows none of the old association's ledger,
    // balance or class buttons, and charges nobody.
    void associationSwitchLeavesNothingOfTheOld_data()
    {
        QTest::addColumn<bool>("withEvent");
        QTest::newRow("no events") << false;
        QTest::newRow("an event, no contestants") << true;
    }
    void associationSwitchLeavesNothingOfTheOld()
    {
        QFETCH(bool, withEvent);
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        Exec(QStringLiteral(
            "UPDATE Events SET UseBtns = TRUE, Ledger = TRUE, Timed = TRUE, HorsesOn = TRUE, Contestants = TRUE"));
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1, {{QStringLiteral("FEE"), 50}, {QStringLiteral("NOPAY"), false}});
        for (const QString &a : {Assoc, QStringLiteral("EMPTY")})
            Put(QStringLiteral("Associations"), {{QStringLiteral("REC"), a == Assoc ? 801 : 802},
                                                 {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                 {QStringLiteral("ASSOCIATION"), a},
                                                 {QStringLiteral("ACTIVE_NOW"), true}});
        if (withEvent)
            Put(QStringLiteral("Events"), {{QStringLiteral("REC"), NextMod->NextEventRec()},
                                           {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                           {QStringLiteral("ASSOCIATION"), QStringLiteral("EMPTY")},
                                           {QStringLiteral("EVENT"), 2},
                                           {QStringLiteral("ENAME"), QStringLiteral("Empty Show")},
                                           {QStringLiteral("LEDGER"), true},
                                           {QStringLiteral("CONTESTANTS"), true},
                                           {QStringLiteral("USEBTNS"), true}});
        TDialogRecorder rec;
        MainFrm->AssociationCombo->setEditText(Assoc);
        RefreshAssociation();
        ShowPage();
        MainFrm->NamesGrid->setCurrentIndex(MainFrm->NamesGrid->model()->index(0, 3));
        QCOMPARE(Current(), QStringLiteral("Ann Able"));
        QCOMPARE(MainFrm->ReceiptsGrid->model()->rowCount(), 1);
        const auto classButton = [] {
            auto *b = MainFrm->ChargeBtnsControl->findChild<QPushButton *>(QStringLiteral("Charge_Open_1_Btn"));
            return b && b->isVisibleTo(MainFrm) ? b : nullptr;
        };
        QVERIFY(classButton());
        // "Hide Ledger" ticked and unticked brings back the buttons, not the memo.
        MainFrm->LedgerCk->click();
        MainFrm->LedgerCk->click();
        QVERIFY(!MainFrm->LedgerControl->isHidden());
        QVERIFY(classButton());
        QVERIFY(MainFrm->ChargesPanel->isHidden());

        rec.Answer(mrNo); // no event to make
        MainFrm->AssociationCombo->setEditText(QStringLiteral("EMPTY"));
        RefreshAssociation();
        ShowPage();
        QCOMPARE(SysObj->Association, QStringLiteral("EMPTY"));
        QCOMPARE(MainFrm->NamesGrid->model()->rowCount(), 0);
        QCOMPARE(MainFrm->ReceiptsGrid->model()->rowCount(), 0);
        QCOMPARE(SysObj->RiderID, 0);
        QVERIFY(SysObj->RName.isEmpty());
        QVERIFY(BalanceText().isEmpty());
        QVERIFY(!classButton());
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("REC")).size(), 3);

        // And back: the first association's contestant, ledger and buttons.
        MainFrm->AssociationCombo->setEditText(Assoc);
        RefreshAssociation();
        ShowPage();
        QCOMPARE(MainFrm->ReceiptsGrid->model()->rowCount(), 1);
        QVERIFY(classButton());
    }

    // Contestants with Balances when nobody owes says so before a printer
    // is chosen; with one who owes, the printer is asked for.
    void balancesWithNobodyOwingSaySo()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        MakeEvent();
        AddContestant(1, QStringLiteral("Ann"), QStringLiteral("Able"));
        RefreshContestants();
        TDialogRecorder rec;
        const QString none = QStringLiteral("No contestant owes money: there are no balances to print.");
        MainFrm->ContestantsWithBalancesMnuClick();
        QCOMPARE(rec.Texts(), QStringList{none});
        Exec(QStringLiteral("UPDATE AllNames SET Due = TRUE, Balance = -20"));
        rec.Clear();
        rec.Answer(mrCancel);
        MainFrm->ContestantsWithBalancesMnuClick();
        QVERIFY(!rec.Saw(none));
        QCOMPARE(rec.Shown.size(), 1);
        QCOMPARE(rec.Shown.first().kind, TDialogRequest::PrintDialog);
    }

    // Keys as a user types them into a list past its visible height: a new
    // contestant with a name gets the horse typed under it; a blank name
    // is refused with the row kept; a horse is deleted after a question,
    // and one that a run list uses is kept with the rows named.
    void contestantsAndHorsesTypedPastTheVisibleHeight()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        MakeEvent();
        for (int i = 1; i <= 40; ++i)
            AddContestant(i, QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("L%1").arg(i));
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid, *h = MainFrm->HorsesGrid;
        QVERIFY(g->model()->rowCount() * g->rowHeight(0) > g->viewport()->height());
        g->setCurrentIndex(g->model()->index(30, 3));
        TDialogRecorder rec;
        // Each key to what has the focus then, as a user's keys go.
        auto typeRow = [](TDBGrid *grid, const QString &text) {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Insert);
            for (QChar c : text)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        for (const QString &name : {QStringLiteral("Zed Zulu"), QStringLiteral("Amy Ames")}) {
            typeRow(g, name);
            QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Browse);
            const QVariantList id = Column(QStringLiteral("AllNames"), QStringLiteral("RIDERID"),
                                           QStringLiteral("WHERE RNAME = :N"), {{QStringLiteral("N"), name}});
            QCOMPARE(id.size(), 1);
            QCOMPARE(Current(), name);
            // Enter went on to the animals; the horse is this contestant's.
            typeRow(h, name.left(3) + QStringLiteral(" Horse"));
            QCOMPARE(Column(QStringLiteral("Horses"), QStringLiteral("RIDERID"), QStringLiteral("WHERE HORSE = :H"),
                            {{QStringLiteral("H"), name.left(3) + QStringLiteral(" Horse")}}),
                     id);
        }
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(rec.Texts().join(u'|')));
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("COUNT(*)"), QStringLiteral("WHERE COALESCE(RNAME, '') = ''"),
                        {}, QStringLiteral("1")),
                 QVariantList{0});

        // A blank name: refused in words, the row stays to be named.
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(rec.Texts(), QStringList{"Please type the contestant's name."});
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Insert);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g));
        // Nor does the animal list take a horse for the unnamed row.
        rec.Clear();
        QTest::keyClick(h, Qt::Key_Insert);
        QCOMPARE(QryMod->HorsesQry->State(), TDataSetState::Browse);
        QCOMPARE(rec.Texts(), QStringList{"Please type the contestant's name."});
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("COUNT(*)"), QString(), {}, QStringLiteral("1")),
                 QVariantList{42});
        // The navigator's Post takes the name still being typed, as Enter
        // does.
        rec.Clear();
        g->setFocus();
        for (QChar c : QStringLiteral("Pat Post"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QVERIFY(QApplication::focusWidget() != g);
        auto *nav = MainFrm->findChild<TDBNavigator *>(QStringLiteral("NamesNav"));
        QVERIFY(nav && nav->Button(TDBNavigator::Post));
        nav->Button(TDBNavigator::Post)->click();
        QCoreApplication::processEvents();
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(rec.Texts().join(u'|')));
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Browse);
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("COUNT(*)"), QStringLiteral("WHERE RNAME = 'Pat Post'"),
                        {}, QStringLiteral("1")),
                 QVariantList{1});

        // Deleting a horse: asked first; a horse in a run list stays.
        QVERIFY(QryMod->NamesQry->Locate(QStringLiteral("RNAME"), QStringLiteral("Zed Zulu")));
        QCOMPARE(Horses(), QStringList{"Zed Horse"});
        rec.Clear();
        rec.Answer(mrNo);
        h->setFocus();
        QTest::keyClick(h, Qt::Key_Delete);
        QCOMPARE(rec.Texts(), QStringList{"Delete the animal Zed Horse?"});
        QCOMPARE(Horses(), QStringList{"Zed Horse"});
        rec.Answer(mrYes);
        QTest::keyClick(h, Qt::Key_Delete);
        QVERIFY(Horses().isEmpty());
        QVERIFY(Column(QStringLiteral("Horses"), QStringLiteral("REC"), QStringLiteral("WHERE HORSE = 'Zed Horse'")).isEmpty());

        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        const int amy = Column(QStringLiteral("AllNames"), QStringLiteral("RIDERID"), QStringLiteral("WHERE RNAME = 'Amy Ames'"))
                            .value(0).toInt();
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Amy Ames"),
                 {{QStringLiteral("RIDERID"), amy}, {QStringLiteral("HORSE"), QStringLiteral("Amy Horse")}});
        QVERIFY(QryMod->NamesQry->Locate(QStringLiteral("RNAME"), QStringLiteral("Amy Ames")));
        QCOMPARE(Horses(), QStringList{"Amy Horse"});
        rec.Clear();
        auto *del = MainFrm->findChild<QAbstractButton *>(QStringLiteral("HorsesNavDelete"));
        QVERIFY(del);
        del->click();
        QCOMPARE(rec.Texts(), QStringList{"Amy Horse is kept: it is used by\nthe run list of Open, Go 1 (1 row)"});
        QCOMPARE(Horses(), QStringList{"Amy Horse"});
    }

    // Ten contestants typed with Insert one after the other without a
    // pause, one of them left blank: the blank one is refused in its cell
    // with no box and given up at the next Insert, and every name typed is
    // a contestant of its own, whole.
    void contestantsTypedWithOneBlank()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, 3));
        TDialogRecorder rec;
        const QStringList names{"Dee Dunn", "Eli Ellis", "Fay Fox", "", "Gus Gray", "Hal Hill",
                                "Ida Ives", "Jo Judd", "Kim Kerr", "Lu Lane"};
        QString keys;
        for (const QString &n : names)
            keys += Ins + n + u'\n';
        TypeText(keys);
        QCoreApplication::processEvents();
        QStringList expected{"Ann Able", "Bo Baker", "Cy Carr"};
        for (const QString &n : names)
            if (!n.isEmpty())
                expected << n;
        expected.sort();
        QCOMPARE(LocalRows(QStringLiteral("SELECT RName FROM AllNames ORDER BY RName")), expected);
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Browse);
        QVERIFY(rec.Saw(QStringLiteral("Please type the contestant's name.")));
        for (const TDialogRequest &r : rec.Shown)
            QVERIFY2(Dialogs::IsNotice(r), qPrintable(r.text));
    }

    // Payments typed for nine contestants as a cashier does (the name in
    // the look-up, Enter to the ledger and on to the payment box, the
    // amount, Enter), one amount no number: it is refused in the status
    // line with no box, the box starts empty again, and every other
    // payment is the contestant's it was typed for; no ledger line changes.
    void paymentsTypedWithOneBadAmount()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        MakeEvent();
        const QStringList names{"Al Ames", "Bea Bell", "Cal Cole", "Dot Dale", "Eli Ellis",
                                "Fay Fox", "Gus Gray", "Hal Hill", "Ida Ives"};
        for (int i = 0; i < names.size(); ++i) {
            AddContestant(i + 1, names[i].section(u' ', 0, 0), names[i].section(u' ', 1));
            AddLine({{QStringLiteral("RIDERID"), i + 1}, {QStringLiteral("RNAME"), names[i]},
                     {QStringLiteral("HORSE"), QStringLiteral("Echo")}, {QStringLiteral("CREDIT"), 60}});
        }
        RefreshContestants();
        MainFrm->HideHorsesCk->click();
        MainFrm->HideTeamsCk->click();
        MainFrm->ChargesPanel->hide();
        MainFrm->AutoPayCk->setChecked(false);
        QApplication::setActiveWindow(MainFrm);
        QVERIFY(QTest::qWaitForWindowActive(MainFrm));
        TDialogRecorder rec;
        QStringList expected;
        for (int i = 0; i < names.size(); ++i) {
            const QString amount = i == 4 ? QStringLiteral("abc") : QString::number(10 + i);
            if (i != 4)
                expected << QStringLiteral("%1|%2").arg(names[i]).arg(10 + i);
            // After the payment's Enter the keys go on in the look-up.
            if (i == 0)
                MainFrm->LookUpName->setFocus();
            TypeText(names[i].left(3) + QStringLiteral("\n\n\n") + amount + u'\n');
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(MainFrm->LookUpName));
        }
        QCoreApplication::processEvents();
        QStringList paid;
        auto q = Select(QStringLiteral("SELECT RName, Debit FROM Journal WHERE Debit IS NOT NULL ORDER BY RName"));
        for (q->First(); !q->Eof(); q->Next())
            paid << QStringLiteral("%1|%2").arg(q->Fields().at(0)->AsString(), q->Fields().at(1)->AsCurrency().Format(0));
        QCOMPARE(paid, expected);
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Credit = 60 AND Horse = 'Echo' AND RName IN "
                                          "(SELECT RName FROM AllNames)")),
                 QStringList{QStringLiteral("9")});
        QVERIFY(MainFrm->Payment->text().isEmpty());
        QVERIFY(rec.Saw(QStringLiteral("'abc' is not a valid floating point value")));
        for (const TDialogRequest &r : rec.Shown)
            QVERIFY2(Dialogs::IsNotice(r), qPrintable(r.text));
    }

    // A name typed and left by a click into the animal list: the name is
    // stored, the list clicked keeps the keyboard and Insert there starts
    // this contestant's horse, not another contestant.
    void clickedListKeepsTheFocus()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid, *h = MainFrm->HorsesGrid;
        TDialogRecorder rec;
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        for (QChar c : QStringLiteral("Dee Dunn"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, h->viewport()->rect().center());
        QCoreApplication::processEvents();
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Browse);
        QCOMPARE(Current(), QStringLiteral("Dee Dunn"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(h));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QCOMPARE(QryMod->HorsesQry->State(), TDataSetState::Insert);
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Browse);
        for (QChar c : QStringLiteral("Dun Horse"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(Column(QStringLiteral("Horses"), QStringLiteral("RIDERID"), QStringLiteral("WHERE HORSE = 'Dun Horse'")),
                 Column(QStringLiteral("AllNames"), QStringLiteral("RIDERID"), QStringLiteral("WHERE RNAME = 'Dee Dunn'")));
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("COUNT(*)"), QString(), {}, QStringLiteral("1")),
                 QVariantList{4});
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(rec.Texts().join(u'|')));
    }

    // Escape gives up a new contestant as the list's "x" does: leaving the
    // list afterwards asks for no name, and nothing is stored.
    void escapeGivesUpANewContestant()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid, *h = MainFrm->HorsesGrid;
        TDialogRecorder rec;
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Insert);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Browse);
        // A name begun: the first Escape takes it back, the second the row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        for (QChar c : QStringLiteral("Jo"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Insert);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QryMod->NamesQry->State(), TDataSetState::Browse);
        QCOMPARE(QryMod->NamesQry->RecordCount(), 3);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, h->viewport()->rect().center());
        QCoreApplication::processEvents();
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("COUNT(*)"), QString(), {}, QStringLiteral("1")),
                 QVariantList{3});
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(rec.Texts().join(u'|')));
    }

    // The editor opens on the contestant double-clicked; two memberships,
    // three animals and a child are stored and read back; a renamed animal
    // reaches that contestant's run-list rows only; the SS number shows
    // masked and a new one typed over it is stored.
    void editorStoresTheListsAndRenames()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        MakeClass(QStringLiteral("Open"), 1);
        MakeRound(QStringLiteral("Open"), 1);
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Cy Carr"), {{QStringLiteral("RIDERID"), 3}, {QStringLiteral("HORSE"), QStringLiteral("Bolt")}});
        AddEntry(QStringLiteral("Open"), 1, QStringLiteral("Ann Able"), {{QStringLiteral("RIDERID"), 1}, {QStringLiteral("HORSE"), QStringLiteral("Bolt")}});
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid;
        g->setCurrentIndex(g->model()->index(2, 3));
        int assocRec = 9000;
        for (const char *a : {"ZZ Youth", "ZZ Closed", "ZZ Open"})
            ServerMod->BKDatabase->ExecSQL(
                QStringLiteral("INSERT INTO Associations (Rec, UserName, Association, Active_Now) "
                               "VALUES (%1, 'ADMIN', '%2', %3)")
                    .arg(++assocRec)
                    .arg(QString::fromLatin1(a), a[3] == 'C' ? QStringLiteral("FALSE") : QStringLiteral("TRUE")));

        TDialogRecorder rec;
        QString shownSS;
        rec.FillForms([&](QDialog *d) {
            // The bio's larger editor: what is typed there goes to the bio on OK.
            if (d->windowTitle() == u"Edit Rich Text") {
                auto *edit = d->findChild<QTextEdit *>();
                QVERIFY(edit);
                edit->setPlainText(edit->toPlainText() + QStringLiteral("Rides since 1990."));
                d->done(mrOk);
                return;
            }
            auto *f = qobject_cast<TNamesFrm *>(d);
            QVERIFY(f);
            QCOMPARE(f->RNameFld->text(), QStringLiteral("Cy Carr"));
            QTest::mouseDClick(f->BioFld->viewport(), Qt::LeftButton);
            QCOMPARE(f->BioFld->toPlainText(), QStringLiteral("Rides since 1990."));
            shownSS = f->SSFld->text();
            f->SSFld->setText(QStringLiteral("987-65-4321"));
            emit f->SSFld->editingFinished();
            // A phone in a form it does not take is refused, saying which it takes.
            f->PhoneFld->setText(QStringLiteral("5551234567"));
            emit f->PhoneFld->editingFinished();
            f->PhoneFld->setText(QStringLiteral("555-555-1234"));
            emit f->PhoneFld->editingFinished();
            for (int i = 0; i < 2; ++i) {
                f->MembersQry->Append();
                f->MembersQry->FieldByName(QStringLiteral("ASSOC"))->SetAsString(i ? QStringLiteral("WPRA") : QStringLiteral("NBHA"));
                f->MembersQry->Post();
            }
            // An expiry shows with its whole year.
            f->MembersQry->Edit();
            f->MembersQry->FieldByName(QStringLiteral("EXPDATE"))->SetAsDate(QDate(2027, 3, 1));
            f->MembersQry->Post();
            QCOMPARE(f->MembersQry->FieldByName(QStringLiteral("EXPDATE"))->DisplayText(), QStringLiteral("03/01/2027"));
            f->HorsesQry->Append();
            f->HorsesQry->FieldByName(QStringLiteral("HORSE"))->SetAsString(QStringLiteral("Zip"));
            f->HorsesQry->Post();
            QVERIFY(f->HorsesQry->Locate(QStringLiteral("HORSE"), QStringLiteral("Bolt")));
            f->HorsesQry->Edit();
            f->HorsesQry->FieldByName(QStringLiteral("HORSE"))->SetAsString(QStringLiteral("Bolt Jr"));
            f->HorsesQry->Post();
            // The cells' lists: active associations, the contestant's own
            // animals as they now stand, a team's ages and ranks.
            const auto items = [](TDBGrid *grid, TDataSet *ds, const char *field) {
                const TDBGrid::TPickList *pick = grid->PickListOf(ds->FieldByName(QString::fromLatin1(field)));
                return pick ? pick->Items() : QStringList{QStringLiteral("no list")};
            };
            const QStringList assocs = items(f->MembersGrid, f->MembersQry, "ASSOC");
            QVERIFY(!assocs.contains(QStringLiteral("ZZ Closed")));
            QCOMPARE(assocs.mid(assocs.indexOf(QStringLiteral("ZZ Open"))), (QStringList{"ZZ Open", "ZZ Youth"}));
            QStringList animals = items(f->MembersGrid, f->MembersQry, "HORSE");
            animals.sort();
            QCOMPARE(animals, (QStringList{"Bolt Jr", "Flash", "Zip"}));
            const QStringList ages = items(f->TeamsGrid, f->TeamsQry, "TCLASS");
            QCOMPARE(ages.size(), 14);
            QCOMPARE(ages.first() + u' ' + ages.last(), QStringLiteral("5U 18U"));
            QCOMPARE(items(f->TeamsGrid, f->TeamsQry, "RANK"),
                     (QStringList{"All-Star", "Major", "Minor", "AAA", "AA", "A"}));
            QVERIFY(f->TeamsGrid->PickListOf(f->TeamsQry->FieldByName(QStringLiteral("RANK")))->ListOnly);
            f->ChildrenQry->Append();
            f->ChildrenQry->FieldByName(QStringLiteral("RNAME"))->SetAsString(QStringLiteral("Kid Carr"));
            // Left pending: closing the window stores it.
            f->OkBtn->click();
        });
        MainFrm->NamesGridDblClick();
        QCOMPARE(shownSS, QStringLiteral("***-**-6783"));
        const QString who = QStringLiteral("WHERE RIDERID = 3");
        QCOMPARE(Column(QStringLiteral("Members"), QStringLiteral("ASSOC"), who), (QVariantList{"NBHA", "WPRA"}));
        QCOMPARE(Column(QStringLiteral("Members"), QStringLiteral("AORDER"), who), (QVariantList{1, 2}));
        QCOMPARE(Column(QStringLiteral("Horses"), QStringLiteral("HORSE"), who, {}, QStringLiteral("HORDER, REC")),
                 (QVariantList{"Bolt Jr", "Flash", "Zip"}));
        QCOMPARE(Column(QStringLiteral("Horses"), QStringLiteral("HORDER"), QStringLiteral("WHERE HORSE = 'Zip'")), QVariantList{2});
        QCOMPARE(Column(QStringLiteral("Children"), QStringLiteral("RNAME"), who), QVariantList{"Kid Carr"});
        // Kept sealed: a number stored in clear before reads as it is.
        const QString ss = Column(QStringLiteral("AllNames"), QStringLiteral("SS"), who).value(0).toString();
        QVERIFY2(SecretBox::IsSealed(ss), qPrintable(ss));
        QCOMPARE(SecretBox::Reveal(ss), QStringLiteral("987-65-4321"));
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("PHONE"), who), QVariantList{"555-555-1234"});
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("BIO"), who), QVariantList{"Rides since 1990."});
        const QString said = rec.Texts().join(u'\n');
        QVERIFY2(said.contains(QStringLiteral("The phone number 5551234567 was not stored. Type it in one of these forms: "
                                              "(555) 555-1234, 555-555-1234")),
                 qPrintable(said));
        QCOMPARE(Column(QStringLiteral("Riders"), QStringLiteral("HORSE"), QString(), {}, QStringLiteral("RIDERID")),
                 (QVariantList{"Bolt", "Bolt Jr"}));
        // Back on the page, the same contestant with the new animal name.
        QCOMPARE(Current(), QStringLiteral("Cy Carr"));
        QVERIFY(Horses().contains(QStringLiteral("Bolt Jr")));
    }

    // The editor refuses in words what its fields cannot hold and keeps the
    // window open on a date of birth that is no date; nothing of it is stored.
    void editorRefusesWhatItsFieldsCannotHold()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid;
        g->setCurrentIndex(g->model()->index(2, 3)); // Cy Carr
        TDialogRecorder rec;
        bool openAfterBadDate = false;
        rec.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TNamesFrm *>(d);
            if (!f)
                return;
            f->AddressFld->clear();
            // Typed a key at a time (the test keyboard has no accented keys).
            for (int n : {60, 61}) {
                f->AddressFld->setText(QString(n, QChar(0x00E9)));
                emit f->AddressFld->textEdited(f->AddressFld->text());
            }
            f->DOBFld->setText(QStringLiteral("31/02/2026"));
            emit f->DOBFld->editingFinished();
            QCOMPARE(f->DOBFld->text(), QStringLiteral("31/02/2026"));
            f->OkBtn->click();
            openAfterBadDate = f->isVisible();
            f->DOBFld->setText(QStringLiteral("02/03/2026"));
            emit f->DOBFld->editingFinished();
            f->OkBtn->click();
        });
        MainFrm->NamesGridDblClick();
        QVERIFY(openAfterBadDate);
        const QString said = rec.Texts().join(u'\n');
        QVERIFY2(said.contains(QStringLiteral("31/02/2026 is not a date, so the date of birth was not stored. Type it "
                                              "as month/day/year, for example 03/15/1990.")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("takes at most 60 characters; this has 61.")), qPrintable(said));
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("DOB"), QStringLiteral("WHERE RIDERID = 3"))
                     .value(0)
                     .toDate(),
                 QDate(2026, 2, 3));
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("ADDRESS"), QStringLiteral("WHERE RIDERID = 3"))
                     .value(0)
                     .toString(),
                 QString(60, QChar(0x00E9)));
    }

    // The editor's ledger tab keeps a comment on the contestant for the
    // event: typed, stored on OK, shown again next time; a cancelled
    // change is not stored.
    void editorCommentsKeptPerContestant()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid;
        g->setCurrentIndex(g->model()->index(1, 3)); // Bo Baker
        TDialogRecorder rec;
        QString shown;
        const auto comment = [&](const QString &typed, bool ok) {
            rec.FillForms([&, typed, ok](QDialog *d) {
                if (auto *f = qobject_cast<TNamesFrm *>(d)) {
                    auto *btn = f->findChild<QAbstractButton *>(QStringLiteral("CommentsBtn"));
                    QVERIFY(btn && btn->isEnabled());
                    btn->click();
                    f->OkBtn->click();
                } else if (auto *c = qobject_cast<TCommentsDlg *>(d)) {
                    QCOMPARE(c->windowTitle(), QStringLiteral("Caldrith Comments"));
                    shown = c->CommentsMemo->toPlainText();
                    c->CommentsMemo->clear();
                    QTest::keyClicks(c->CommentsMemo, typed);
                    (ok ? c->OkBtn : c->CancelBtn)->click();
                }
            });
            MainFrm->NamesGridDblClick();
        };
        comment(QStringLiteral("Pays at the finals"), true);
        QCOMPARE(shown, QString());
        QCOMPARE(Column(QStringLiteral("Comments"), QStringLiteral("DESCRIPTION"), QStringLiteral("WHERE RIDERID = 2 AND EVENT = 7")),
                 QVariantList{"Pays at the finals"});
        comment(QStringLiteral("Changed my mind"), false);
        QCOMPARE(shown, QStringLiteral("Pays at the finals"));
        QCOMPARE(Column(QStringLiteral("Comments"), QStringLiteral("DESCRIPTION")), QVariantList{"Pays at the finals"});
        // The pop-up of the editor's ledger deletes as its button does.
        rec.FillForms([](QDialog *d) {
            if (auto *f = qobject_cast<TNamesFrm *>(d)) {
                QVERIFY(f->findChild<QAction *>(QStringLiteral("DeleteRecordsMnu")));
                f->OkBtn->click();
            }
        });
        MainFrm->NamesGridDblClick();
    }

    void ssMask_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full") << "123-45-6789" << "***-**-6789";
        QTest::newRow("short") << "12-3-456" << "**-3-456";
        QTest::newRow("empty") << "" << "";
    }
    void ssMask()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(MaskedSS(stored), shown);
    }

    // A class memo typed into the ledger fills the fee and enters the run
    // list when the line posts; Auto Pay pays what is owed.
    void chargeTypedAndAutoPaid()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        MakeClass(QStringLiteral("Open"), 1, {{QStringLiteral("USE"), true}, {QStringLiteral("FEE"), 25}});
        MakeRound(QStringLiteral("Open"), 1);
        RefreshContestants();
        TDBGrid *g = MainFrm->NamesGrid;
        g->setCurrentIndex(g->model()->index(1, 3)); // Bo Baker, who owes nothing
        QCOMPARE(Current(), QStringLiteral("Bo Baker"));

        MainFrm->ReceiptsGrid->setFocus();
        QryMod->JournalQry->Append();
        TypeCell(MainFrm->ReceiptsGrid, QStringLiteral("RMEMO"), QStringLiteral("Open"));
        const QString line = QStringLiteral("WHERE RIDERID = 2");
        auto entries = [] { return Column(QStringLiteral("Riders"), QStringLiteral("RIDERID"), QStringLiteral("WHERE ECLASS = 'Open'")); };
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("ECLASS"), line), QVariantList{"Open"});
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("CREDIT"), line).value(0).toDouble(), 25.0);
        QCOMPARE(entries(), QVariantList{2});
        // Two goes: the fee doubles and the line has two entries, not three.
        TDataSetModel *m = MainFrm->ReceiptsGrid->DataModel();
        int gos = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->FieldOfColumn(c)->FieldName == u"GOS")
                gos = c;
        QVERIFY(m->setData(m->index(0, gos), 2));
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("CREDIT"), line).value(0).toDouble(), 50.0);
        QCOMPARE(entries().size(), 2);
        QVERIFY(BalanceText().contains(QStringLiteral("50.00")));

        MainFrm->Payment->setFocus();
        QTest::keyClick(MainFrm->Payment, Qt::Key_Return);
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("DEBIT"), line + QStringLiteral(" AND DEBIT IS NOT NULL")).value(0).toDouble(),
                 50.0);
        QCOMPARE(SysObj->Balance, Currency());
        // Nothing owed: Enter posts nothing more.
        MainFrm->Payment->setFocus();
        QTest::keyClick(MainFrm->Payment, Qt::Key_Return);
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("REC"), line).size(), 2);
    }

    // Clearing goes after the administrator's word and a warning that says
    // what goes; checks, payouts and general-journal lines stay.
    void clearAllContestantsKeepsTheBooks()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        AddLine({{QStringLiteral("RIDERID"), 1}, {QStringLiteral("CCHECK"), true}, {QStringLiteral("RCHECK"), 101}, {QStringLiteral("CREDIT"), 80}});
        AddLine({{QStringLiteral("ACCOUNT"), 5000}, {QStringLiteral("RMEMO"), QStringLiteral("Arena rent")}, {QStringLiteral("DEBIT"), 300}});
        RefreshContestants();
        TDialogRecorder rec;
        rec.Answer(mrYes);
        rec.Answer(mrNo);
        MainFrm->ClearNamesBtnClick();
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("RIDERID")).size(), 3);
        rec.Answer(mrYes);
        rec.Answer(mrYes);
        MainFrm->ClearNamesBtnClick();
        QVERIFY(rec.Texts().join(u'\n').contains(QStringLiteral("Checks, winner payments and general-journal entries stay")));
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("RIDERID")), QVariantList{});
        QCOMPARE(Column(QStringLiteral("Horses"), QStringLiteral("REC")), QVariantList{});
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RMEMO"), QString(), {}, QStringLiteral("REC")).size(), 2);
        QCOMPARE(Column(QStringLiteral("Journal"), QStringLiteral("RCHECK"), QStringLiteral("WHERE CCHECK = TRUE")), QVariantList{101});

        rec.Clear();
        MainFrm->ClearNamesBtnClick();
        QCOMPARE(rec.Texts(), QStringList{"There are no contestants to erase!"});
    }

    // A key typed in the event box sends the keyboard on to the page's
    // lead control: the look-up on DATABASE, the class box on RUN LISTS;
    // while the window updates the keyboard stays.
    void eventBoxKeySendsTheKeyboardOn()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        MakeEvent();
        MainFrm->ShowMainMnu(true); // as after the logon
        QApplication::setActiveWindow(MainFrm);
        QVERIFY(QTest::qWaitForWindowActive(MainFrm));
        const auto typed = [] {
            MainFrm->EventsCombo->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
            QCoreApplication::processEvents();
            return QApplication::focusWidget();
        };
        QCOMPARE(typed(), static_cast<QWidget *>(MainFrm->LookUpName));
        MainFrm->RaceControl->setCurrentWidget(MainFrm->RacesTab);
        QCOMPARE(typed(), static_cast<QWidget *>(MainFrm->RaceClassCombo));
        SysObj->UpDating = true;
        QWidget *kept = typed();
        SysObj->UpDating = false;
        QVERIFY(kept == MainFrm->EventsCombo || kept == MainFrm->EventsCombo->lineEdit());
    }

    // Labels of ten picked contestants print three, three, three and one
    // across;
    // a contestant list prints only the picked rows.
    void pickedListsAndLabels()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        MakeEvent();
        for (int i = 1; i <= 11; ++i)
            AddContestant(i, QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')),
                          {{QStringLiteral("ADDRESS"), QStringLiteral("%1 Main").arg(i)},
                           {QStringLiteral("CSZ"), QStringLiteral("Town, TX 7%1").arg(i)}});
        RefreshContestants();
        TTestHome home;
        const QString labels = home.Documents() + QStringLiteral("/labels.pdf");
        Printer()->SetOutputFileName(labels);
        TDialogRecorder rec;
        rec.FillForms([](QDialog *d) {
            if (auto *crit = qobject_cast<TPrnNamesFrm *>(d)) {
                crit->OkBtn->click();
            } else if (auto *pick = qobject_cast<TNamesQryFrm *>(d)) {
                pick->SelectAllCk->click();
                // Ctrl-click takes the last one out: ten stay.
                pick->NamesQryGrid->selectionModel()->select(pick->NamesQryGrid->model()->index(10, 0),
                                                             QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
                pick->OkBtn->click();
            }
        });
        MainFrm->PrnLabelsMnuClick();
        QStringList rows;
        for (const QString &l : PdfText(labels).split(u'\n'))
            if (l.contains(QStringLiteral("Main")))
                rows << l.simplified();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].count(QStringLiteral("Main")), 3);
        QCOMPARE(rows[1].count(QStringLiteral("Main")), 3);
        QCOMPARE(rows[2].count(QStringLiteral("Main")), 3);
        QCOMPARE(rows[3].count(QStringLiteral("Main")), 1);
        QVERIFY(!PdfText(labels).contains(QStringLiteral("11 Main")));

        const QString list = home.Documents() + QStringLiteral("/list.pdf");
        Printer()->SetOutputFileName(list);
        rec.FillForms([&rec](QDialog *d) {
            if (auto *crit = qobject_cast<TPrnNamesFrm *>(d)) {
                crit->OkBtn->click();
            } else if (auto *pick = qobject_cast<TNamesQryFrm *>(d)) {
                rec.Answer(mrNo); // no member points
                pick->SelectAllCk->setChecked(false);
                pick->NamesQryGrid->clearSelection();
                for (int row : {1, 4})
                    pick->NamesQryGrid->selectionModel()->select(pick->NamesQryGrid->model()->index(row, 0),
                                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
                pick->OkBtn->click();
            }
        });
        MainFrm->PrnContestantsMnuClick();
        const QString text = PdfText(list);
        QVERIFY(text.contains(QStringLiteral("F02 L02")));
        QVERIFY(text.contains(QStringLiteral("F05 L05")));
        QVERIFY(!text.contains(QStringLiteral("F01 L01")));
        QVERIFY(!text.contains(QStringLiteral("F03 L03")));
        // The SS number is printed masked.
        QVERIFY(text.contains(QStringLiteral("***-**-6782")));
        QVERIFY(!text.contains(QStringLiteral("123-45-6782")));

        // "Select All" still ticked from an earlier pick: every contestant
        // gets a label.
        const QString all = home.Documents() + QStringLiteral("/all.pdf");
        Printer()->SetOutputFileName(all);
        NamesQryFrm->SelectAllCk->setChecked(true);
        rec.FillForms([](QDialog *d) {
            if (auto *crit = qobject_cast<TPrnNamesFrm *>(d))
                crit->OkBtn->click();
            else if (auto *pick = qobject_cast<TNamesQryFrm *>(d))
                pick->OkBtn->click();
        });
        MainFrm->PrnLabelsMnuClick();
        QCOMPARE(PdfText(all).count(QStringLiteral("Main")), 11);

        // A cancelled criteria dialog prints nothing and asks nothing more.
        rec.Clear();
        rec.FillForms([](QDialog *d) { d->reject(); });
        MainFrm->PrnLabelsMnuClick();
        QCOMPARE(rec.Shown.size(), 1);
    }

    // The child look-up lists the event's ledger lines with their parent,
    // finds a typed child and moves the contestant list to the parent.
    void childLookUpFindsTheParent()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        AddLine({{QStringLiteral("RIDERID"), 3}, {QStringLiteral("RNAME"), QStringLiteral("Zoe Carr")}, {QStringLiteral("CREDIT"), 30}});
        AddLine({{QStringLiteral("RIDERID"), 99}, {QStringLiteral("RNAME"), QStringLiteral("Orphan Line")}, {QStringLiteral("CREDIT"), 5}});
        RefreshContestants();
        QCOMPARE(Current(), QStringLiteral("Ann Able"));
        TDialogRecorder rec;
        QStringList titles, children;
        int first = -1, found = -1, stayed = -1;
        rec.FillForms([&](QDialog *d) {
            auto *f = qobject_cast<TJournalQryFrm *>(d);
            if (!f)
                return;
            titles = Titles(f->JournalGrid);
            TQuery &q = *f->JournalQry;
            for (int i = 0; i < q.RecordCount(); ++i)
                children << q.RowValue(i, q.FieldByName(QStringLiteral("RNAME"))->Index).toString();
            first = SysObj->RiderID;
            QTest::keyClicks(f->LookupEdit, QStringLiteral("zo"));
            found = SysObj->RiderID;
            QTest::keyClicks(f->LookupEdit, QStringLiteral("q"));
            stayed = SysObj->RiderID;
            f->OkBtn->click();
        });
        MainFrm->JournalQryBtnClick();
        QCOMPARE(titles, (QStringList{"DATE", "CID", "RID", "PARENT", "CHILD", "HORSE", "MEMO", "PRICE", "DEBIT", "CREDIT"}));
        QCOMPARE(children, (QStringList{"Ann Able", "Cy Carr", "Cy Carr", "Zoe Carr"}));
        QCOMPARE(first, 1);
        QCOMPARE(found, 3);
        QCOMPARE(stayed, 3);
        QCOMPARE(Current(), QStringLiteral("Cy Carr"));
    }

    // A box ticked in a contestant's row is asked about once; moving to
    // another row asks nothing more, and the box is stored as answered.
    void aTickedBoxIsAskedAboutOnce()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        TDialogRecorder rec;
        TDBGrid *g = MainFrm->NamesGrid;
        int col = -1;
        for (int c = 0; c < g->DataModel()->columnCount(); ++c)
            if (g->DataModel()->FieldOfColumn(c)->FieldName == u"PAYSPONSOR")
                col = c;
        QVERIFY(col >= 0);
        const QModelIndex ix = g->DataModel()->index(1, col); // Bo Baker
        g->setFocus();
        rec.Answer(mrYes);
        g->setCurrentIndex(ix);
        QTest::keyClick(g, Qt::Key_Space);
        QCoreApplication::processEvents();
        QTest::keyClick(g, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(rec.Texts(), QStringList{"Accept changes to Bo Baker?"});
        auto row = LocalQuery(QStringLiteral("SELECT PAYSPONSOR FROM AllNames WHERE RIDERID = 2"));
        row->Open();
        QVERIFY(row->Fields().at(0)->AsBoolean());
    }

    // Cells with a list: the sponsor picked by keys from the association's
    // contestants brings that contestant's number; the ledger line's name
    // offers the contestant and the children; a team's age its classes.
    void cellListsOfferAndTake()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        Put(QStringLiteral("Children"), {{QStringLiteral("REC"), 1}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), 1},
                                         {QStringLiteral("RNAME"), QStringLiteral("Tia Able")}});
        RefreshContestants();
        TDialogRecorder rec;
        TDBGrid *g = MainFrm->NamesGrid;
        int col = -1;
        for (int c = 0; c < g->DataModel()->columnCount(); ++c)
            if (g->DataModel()->FieldOfColumn(c)->FieldName == u"SPONSOR")
                col = c;
        QVERIFY(col >= 0);
        const QModelIndex ix = g->DataModel()->index(1, col); // Bo Baker
        g->setCurrentIndex(ix);
        g->edit(ix);
        auto *combo = qobject_cast<QComboBox *>(g->indexWidget(ix));
        QVERIFY(combo);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, (QStringList{"Ann Able", "Bo Baker", "Cy Carr"}));
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("Cy Carr"));
        // Typed into the cell, the change stands: no question stops the keys.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(rec.Texts().join(u'|')));
        auto row = LocalQuery(QStringLiteral("SELECT SPONSOR, SPONSORID FROM AllNames WHERE RIDERID = 2"));
        row->Open();
        QCOMPARE(row->Fields().at(0)->AsString(), QStringLiteral("Cy Carr"));
        QCOMPARE(row->Fields().at(1)->AsInteger(), 3);
        QVERIFY(!g->indexWidget(ix));

        // A name typed that is on no list is kept, and takes no number.
        g->edit(ix);
        combo = qobject_cast<QComboBox *>(g->indexWidget(ix));
        QVERIFY(combo);
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("Feed Store"));
        rec.Answer(mrYes);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        row->Close();
        row->Open();
        QCOMPARE(row->Fields().at(0)->AsString(), QStringLiteral("Feed Store"));
        QCOMPARE(row->Fields().at(1)->AsInteger(), 3);

        // Ann's ledger line: her own name and her child's.
        g->setCurrentIndex(g->DataModel()->index(0, 3));
        TDBGrid *l = MainFrm->ReceiptsGrid;
        QVERIFY(l->DataModel()->rowCount() > 0);
        int name = -1;
        for (int c = 0; c < l->DataModel()->columnCount(); ++c)
            if (l->DataModel()->FieldOfColumn(c)->FieldName == u"RNAME")
                name = c;
        const QModelIndex lx = l->DataModel()->index(0, name);
        l->setCurrentIndex(lx);
        l->edit(lx);
        combo = qobject_cast<QComboBox *>(l->indexWidget(lx));
        QVERIFY(combo);
        items.clear();
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, (QStringList{"Ann Able", "Tia Able"}));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
    }

    // The books' window closes the ledger's lines while it is open; after
    // it the ledger shows the contestant's lines again, and Enter or Tab on
    // "Auto Pay" goes on to the name look-up.
    void ledgerAfterTheBooksAndAutoPayKeys()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        ThreeContestants();
        RefreshContestants();
        MainFrm->NamesGrid->setCurrentIndex(MainFrm->NamesGrid->model()->index(2, 3));
        QCOMPARE(Current(), QStringLiteral("Cy Carr"));
        QCOMPARE(MainFrm->ReceiptsGrid->model()->rowCount(), 2);
        TDialogRecorder rec;
        bool closedWhileOpen = false;
        rec.OnForm = [&](const TDialogRequest &) {
            closedWhileOpen = !QryMod->JournalQry->Active();
            return TDialogAnswer{mrOk, {}};
        };
        for (const char *item : {"ChartOfAccountsMnu", "GeneralJournalMnu"}) {
            closedWhileOpen = false;
            MainFrm->findChild<QAction *>(QLatin1String(item))->trigger();
            QVERIFY2(closedWhileOpen, item);
            QVERIFY2(QryMod->JournalQry->Active(), item);
            QCOMPARE(MainFrm->ReceiptsGrid->model()->rowCount(), 2);
            QCOMPARE(Current(), QStringLiteral("Cy Carr"));
            QVERIFY(BalanceText().contains(QStringLiteral("25.00")));
        }

        // Enter and Tab on "Auto Pay" or "View History" go on to the look-up
        // and leave the box as it was.
        for (QCheckBox *box : {MainFrm->AutoPayCk, MainFrm->ViewHistCk})
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Enter}) {
                box->setFocus();
                QTest::keyClick(box, key);
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(MainFrm->LookUpName));
            }
        QVERIFY(MainFrm->AutoPayCk->isChecked());
        QVERIFY(!MainFrm->ViewHistCk->isChecked());
    }

    // "Update Stadivo" warns when it is ticked while not signed in to the
    // service, never when it is unticked; the box stays as the user set it.
    void updateStadivoWarnsWhenNotConnected()
    {
        TConnectedWindow w;
        ShowPage();
        Become();
        TDialogRecorder rec;
        QCheckBox *box = MainFrm->UpdateSTVCk;
        QVERIFY(box->isChecked());
        box->setFocus();
        const QString warning = QStringLiteral("Unable to update. Stadivo is not connected.");
        struct Case {
            bool online, connected;
            QStringList said;
        };
        for (const Case &c : {Case{false, false, {warning}}, Case{true, false, {warning}}, Case{false, true, {warning}},
                              Case{true, true, {}}}) {
            SysObj->Online = c.online;
            ServerMod->CLConnected = c.connected;
            rec.Clear();
            QTest::keyClick(box, Qt::Key_Space); // unticked: nothing said
            QVERIFY(!box->isChecked());
            QVERIFY(rec.Texts().isEmpty());
            QTest::keyClick(box, Qt::Key_Space);
            QVERIFY(box->isChecked());
            QCOMPARE(rec.Texts(), c.said);
        }
        ServerMod->CLConnected = false;
    }
};

QTEST_MAIN(TestDatabasePage)
#include "test_database.moc"
