// The "RUN LISTS" page: choosing the class and round with the user's memory
// of both, the run list where times are typed down the rows, the rides and
// scores of scored classes, and the race commands of the page, the Generate
// menu and the run list's pop-up menu. The work itself is the race object's.

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "MainFrmU.h"
#include "ui_MainFrmU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"
#include "races/EditPayoutsFrmU.h"
#include "races/PayDlgU.h"
#include "races/PayHowFrmU.h"
#include "races/QualifyingFrmU.h"
#include "races/RacesU.h"

namespace {

void Notice(const QString &text) { Dialogs::MessageBox(text, Dialogs::Title()); }

// What a round command did: how many entries (the text's %1), none, or
// nothing to add when it said why already (a negative count).
void Done(int count, const QString &did, const QString &none)
{
    // A count of 12 fills the text's %1 with "12 entries" and a count of 1 with "1 entry". Zero
    // shows the other text, and a negative count passes both tests and shows nothing.
    if (count > 0)
        Notice(did.arg(count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count)));
    else if (count == 0)
        Notice(none);
}

// A closed run list counts as 0 rows, so the commands that test for an empty round also stop when
// no round is open.
int Rows()
{
    TQuery *r = QryMod->RidersQry;
    return r->Active() ? r->RecordCount() : 0;
}

// Insert counts as well as Edit, so a row just being added is posted or cancelled like a changed
// one.
bool Editing(TDataSet &ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// Any key typed in the class or round box sends the cursor to the run list;
// Tab and Backtab still move the focus as in any box.
class TRaceComboKeys : public QObject {
public:
    // The parent owns the filter, so each filter is deleted with its combo box. The form is only
    // borrowed.
    TRaceComboKeys(TMainFrm *frm, QObject *parent) : QObject(parent), Frm(frm) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *e = static_cast<QKeyEvent *>(event);
            const bool tab = (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
                             && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            // Keys without text, such as the arrows, go on to the combo box and still move through
            // its items. A letter has text and is caught here.
            if (!tab && !e->text().isEmpty()) {
                Frm->RaceClassComboKeyPress();
                // The key that moved the focus is used up: it neither changes the choice in the
                // box nor reaches the cell that now has the focus.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMainFrm *Frm;
};

// Shows text in a combo whose items are rebuilt on every drop-down.
void SetComboText(QComboBox *c, const QString &text)
{
    // Finds an item that matches the whole text, or adds one at the end. In an empty box findText
    // gives -1, the text is added, the count becomes 1 and index 0 is chosen. Setting the index
    // from code does not emit activated, so the change handlers do not run again from here.
    int i = c->findText(text);
    if (i < 0) {
        c->addItem(text);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

// Sees the run list's keys before the grid does and turns Enter, and Tab where the column moves
// down, into the form's key 13, the code on which RidersGridKeyPress stores the row and goes to
// the next.
class TRunListKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && MainFrm) {
            const auto *e = static_cast<QKeyEvent *>(event);
            const int key = e->key();
            auto *grid = qobject_cast<TDBGrid *>(watched);
            // The test for grid must stand before the calls through it, since qobject_cast gives
            // null for a watched object of another type. With Shift held, Tab is left to the grid.
            const bool down = key == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier) && grid
                              && grid->TabMovesDown(grid->DataModel()->FieldOfColumn(grid->currentIndex().column()));
            if (key == Qt::Key_Return || key == Qt::Key_Enter || down) {
                MainFrm->RidersGridKeyPress(13);
                // Keeps the key from the grid. The grid's Entered signal leads to the same method,
                // and handling one key twice would skip a row.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A null amount reads as 0.00, so a money label is not left blank when nothing was computed.
QString Money(TField *f) { return f->IsNull() ? QStringLiteral("0.00") : TPayDlg::MoneyText(f->AsCurrency()); }

} // namespace

// Copies the widgets that Designer made into the form's own members, prepares the run list and its
// two detail grids, and then connects the signals. Most connections go through those members, so a
// member must be filled before the line that connects it.
void TMainFrm::BuildRacesTab()
{
    // Class, round and the race buttons.
    RacePanel = ui->RacePanel;
    ClassPanel = ui->ClassPanel;
    RaceClassCombo = ui->RaceClassCombo;
    RaceRoundCombo = ui->RaceRoundCombo;
    connect(ui->RaceClassCombo, &TDropCombo::DropDown, this, &TMainFrm::RaceClassComboDropDown);
    connect(ui->RaceRoundCombo, &TDropCombo::DropDown, this, &TMainFrm::RaceRoundComboDropDown);
    // Each box gets a filter of its own, with the box as its parent.
    for (QComboBox *c : {RaceClassCombo, RaceRoundCombo})
        c->installEventFilter(new TRaceComboKeys(this, c));
    RefreshBtn = ui->RefreshBtn;
    ClearBtn = ui->ClearBtn;
    PrnRunListBtn = ui->PrnRunListBtn;
    PostRunlistBtn = ui->PostRunlistBtn;
    RaceBtnsPanel = ui->RaceBtnsPanel;
    DragBtn = ui->DragBtn;
    GenDrawBtn = ui->GenDrawBtn;
    GenNxtRndBtn = ui->GenNxtRndBtn;
    GenStandingsBtn = ui->GenStandingsBtn;
    PickTeamBtn = ui->PickTeamBtn;
    FormatPanel = ui->FormatPanel;
    FormatLbl = ui->FormatLbl;
    SplitPanel = ui->SplitPanel;
    SplitLbl = ui->SplitLbl;

    // The purse line and the divisions.
    ClassesPanel = ui->ClassesPanel;
    PayoutsPanel = ui->PayoutsPanel;
    StatsBar = ui->StatsBar;
    EntriesLbl = ui->EntriesLbl;
    FeeLbl = ui->FeeLbl;
    RidersLbl = ui->RidersLbl;
    PayPercentLbl = ui->PayPercentLbl;
    AddedLbl = ui->AddedLbl;
    RMoneyLbl = ui->RMoneyLbl;
    EditMoneyBtn = ui->EditMoneyBtn;
    EditPaymentsBtn = ui->EditPaymentsBtn;
    GenPaymentsBtn = ui->GenPaymentsBtn;
    GenPayoutsBtn = ui->GenPayoutsBtn;
    DivisionsPanel = ui->DivisionsPanel;
    // One row for each division, with the columns in the order money, paid, places, time. The loop
    // below relies on that order, and index d stands for division d + 1 in all four arrays.
    QLabel *const divisions[5][4] = {
        {ui->D1MoneyLbl, ui->D1PaidLbl, ui->D1PlacesPaidLbl, ui->D1TimeLbl},
        {ui->D2MoneyLbl, ui->D2PaidLbl, ui->D2PlacesPaidLbl, ui->D2TimeLbl},
        {ui->D3MoneyLbl, ui->D3PaidLbl, ui->D3PlacesPaidLbl, ui->D3TimeLbl},
        {ui->D4MoneyLbl, ui->D4PaidLbl, ui->D4PlacesPaidLbl, ui->D4TimeLbl},
        {ui->D5MoneyLbl, ui->D5PaidLbl, ui->D5PlacesPaidLbl, ui->D5TimeLbl},
    };
    for (int d = 0; d < 5; ++d) {
        DivMoneyLbl[d] = divisions[d][0];
        DivPaidLbl[d] = divisions[d][1];
        DivPlacesLbl[d] = divisions[d][2];
        DivTimeLbl[d] = divisions[d][3];
    }

    // The run list, with the rides and scores of scored classes beneath,
    // shown only for a scored class.
    RidersGrid = ui->RidersGrid;
    RunOrderLbl = ui->RunOrderLbl;
    // Enter stores the typed value and moves one row down, as a timer types
    // times down the list.
    connect(RidersGrid, &TDBGrid::Entered, this, [this] { RidersGridKeyPress(13); });
    // Times, runs, draws and marks are each typed down their own column:
    // Tab goes down as Enter does, never on into the cells beside it.
    RidersGrid->SetTabAlwaysDown(true);
    // What the standings, payouts and points compute is never typed over.
    RidersGrid->SetNotTyped({QStringLiteral("DIV"), QStringLiteral("PLACE"), QStringLiteral("POINTS"),
                             QStringLiteral("RMONEY"), QStringLiteral("COWS1"), QStringLiteral("RTIME1"),
                             QStringLiteral("SCORES")});
    RidersGrid->installEventFilter(new TRunListKeys(RidersGrid));
    RidersGrid->horizontalHeader()->setSectionsClickable(true);
    RidersGrid->FitToContent({QStringLiteral("RNAME"), QStringLiteral("HORSE")});
    // Designer makes no pop-up menus; its entries are the form's.
    EditPopMnu = ui->EditPopMnu;
    DeleteRecordsMnu = ui->DeleteRecordsMnu;
    RidersPopUpMnu = new QMenu(RidersGrid);
    RidersPopUpMnu->setObjectName(QStringLiteral("RidersPopUpMnu"));
    RidersPopUpMnu->addActions({EditPopMnu, DeleteRecordsMnu});
    // A scroll area reports this position in its viewport's coordinates, so it is mapped through
    // the viewport. Mapped through the grid itself, the menu would open off by the size of the
    // headers.
    connect(RidersGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { RidersPopUpMnu->popup(RidersGrid->viewport()->mapToGlobal(p)); });
    ExpandRidersRides = ui->ExpandRidersRides;
    RidesGrid = ui->RidesGrid;
    ExpandRideScores = ui->ExpandRideScores;
    ScoresGrid = ui->ScoresGrid;
    // The list type is spelled out because the four pointers have different classes, and a bare
    // braced list could not settle on one element type.
    for (QWidget *w : std::initializer_list<QWidget *>{ExpandRidersRides, RidesGrid, ExpandRideScores, ScoresGrid})
        w->hide();
    // Without the query module the grids stay without data, and the rest of the page is still
    // built.
    if (QryMod) {
        RidersGrid->SetDataSource(QryMod->RidersSrc);
        RidesGrid->SetDataSource(QryMod->RidesSrc);
        ScoresGrid->SetDataSource(QryMod->ScoresSrc);
    }

    // The activated signal comes only from a choice the user makes. The drop-down handlers clear
    // and refill the boxes and set the index from code, and with currentIndexChanged each of those
    // steps would run a class or round change.
    connect(RaceClassCombo, &QComboBox::activated, this, [this] { RaceClassComboChange(); });
    connect(RaceRoundCombo, &QComboBox::activated, this, [this] { RaceRoundComboChange(); });
    connect(RefreshBtn, &QPushButton::clicked, this, &TMainFrm::RefreshBtnClick);
    // A column that stands for no field gives null here, and a click on its title does nothing.
    connect(RidersGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (TField *f = RidersGrid->DataModel()->FieldOfColumn(column))
            RidersGridTitleButtonClick(f->FieldName);
    });
    // Opening fills the rides query before the grid is shown. Closing hides the grid first and
    // then stores the total of the rides in the entry.
    connect(ExpandRidersRides, &QToolButton::toggled, this, [this](bool open) {
        if (open) {
            ExpandRidersRidesBeforeExpand();
            RidesGrid->show();
        } else {
            // The scores must close before the rides. Unchecking runs the handler below at once,
            // which stores the sum of the scores in the ride, and only then does the ride total go
            // to the entry. In the other order the entry would get a total made from the ride's
            // old score.
            if (ExpandRideScores->isChecked())
                ExpandRideScores->setChecked(false);
            RidesGrid->hide();
            ExpandRidersRidesAfterCollapse();
        }
    });
    connect(ExpandRideScores, &QToolButton::toggled, this, [this](bool open) {
        if (open) {
            ExpandRideScoresBeforeExpand();
            ScoresGrid->show();
        } else {
            ScoresGrid->hide();
            ExpandRideScoresAfterCollapse();
        }
    });
    connect(DragBtn, &QPushButton::clicked, this, &TMainFrm::DragBtnClick);
    connect(GenDrawBtn, &QPushButton::clicked, this, &TMainFrm::GenDrawBtnClick);
    connect(GenNxtRndBtn, &QPushButton::clicked, this, &TMainFrm::GenNxtRndBtnClick);
    connect(GenStandingsBtn, &QPushButton::clicked, this, &TMainFrm::GenStandingsBtnClick);
    connect(PickTeamBtn, &QPushButton::clicked, this, &TMainFrm::PickTeamBtnClick);
    connect(GenPayoutsBtn, &QPushButton::clicked, this, &TMainFrm::GenPayoutsBtnClick);
    connect(GenPaymentsBtn, &QPushButton::clicked, this, &TMainFrm::GenPaymentsBtnClick);
    connect(EditMoneyBtn, &QToolButton::clicked, this, &TMainFrm::EditMoneyBtnClick);
    connect(ClearBtn, &QToolButton::clicked, this, &TMainFrm::ClearBtnClick);
    connect(DeleteRecordsMnu, &QAction::triggered, this, &TMainFrm::DeleteRecordsMnuClick);
    connect(EditPopMnu, &QAction::triggered, this, &TMainFrm::EditPopMnuClick);
}

void TMainFrm::ConnectRunList()
{
    // Pairs the object name of a menu entry with its handler. Most entries have a handler of their
    // own because menu and button differ in their checks; the standings entry shares the button's.
    const std::pair<const char *, void (TMainFrm::*)()> items[] = {
        {"GenDrawMnu", &TMainFrm::GenDrawMnuClick},
        {"GenDragMnu", &TMainFrm::GenDragMnuClick},
        {"GenCarryoversMnu", &TMainFrm::GenCarryoversMnuClick},
        {"GenHCapsMnu", &TMainFrm::GenHCapsMnuClick},
        {"UndoHCapsMnu", &TMainFrm::UndoHCapsMnuClick},
        {"GenAveragesMnu", &TMainFrm::GenAveragesMnuClick},
        {"GenQualifiersMnu", &TMainFrm::GenQualifiersMnuClick},
        {"GenNxtRndMnu", &TMainFrm::GenNxtRndMnuClick},
        {"GenStandingsMnu", &TMainFrm::GenStandingsBtnClick},
        {"GenPayoutMnu", &TMainFrm::GenPayoutMnuClick},
        {"GenPaymentsMnu", &TMainFrm::GenPaymentsMnuClick},
    };
    for (const auto &[name, handler] : items) {
        // An entry that the menu does not have is skipped, so the table may name more entries than
        // the form holds.
        QAction *a = MenuItem(QString::fromLatin1(name));
        if (!a)
            continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    }
}

// ---------------------------------------------------------------- class and round

void TMainFrm::RaceClassComboDropDown()
{
    if (!ServerMod || !ServerMod->DBConnected)
        return;
    // Saves the round of the present class before the box is rebuilt. An empty class or round 0
    // means that nothing is chosen yet, so there is nothing to remember.
    if (!SysObj->RClass.isEmpty() && SysObj->RRound > 0)
        SysObj->SaveRClass();
    RaceClassCombo->clear();
    // Lists the event's classes that are marked as races and are timed or judged, in the event's
    // own order.
    auto q = LocalQuery(QStringLiteral("SELECT EClass FROM EClasses WHERE Association = :Association AND "
                                       "Event = :Event AND Race = :Race AND (EType = :Timed OR EType = :Judged) "
                                       "ORDER BY EOrder ASC"));
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q->ParamByName(QStringLiteral("Race")) = true;
    q->ParamByName(QStringLiteral("Timed")) = QStringLiteral("Timed");
    q->ParamByName(QStringLiteral("Judged")) = QStringLiteral("Judged");
    q->Open();
    for (; !q->Eof(); q->Next())
        RaceClassCombo->addItem(q->Fields().at(0)->AsString());
    // When the present class is no longer in the list, findText gives -1 and the box shows no
    // choice. SysObj->RClass itself is not changed by that.
    RaceClassCombo->setCurrentIndex(RaceClassCombo->findText(SysObj->RClass));
}

void TMainFrm::RaceClassComboChange()
{
    SysObj->UpDating = false;
    // Must run while RClass still names the class being left. The second call further down runs
    // once the new class and its round are both set.
    SysObj->SaveRClass();
    SysObj->RClass = RaceClassCombo->currentText();
    RaceObj->ChangeClass();
    // When SetRClass finds no round to return to, the class opens on its lowest round number. A
    // class without rounds gets round 0 and an empty name.
    if (!SysObj->SetRClass()) {
        auto q = LocalQuery(QStringLiteral("SELECT Round_Num, RName FROM EClassesDet WHERE Association = :Association "
                                           "AND Event = :Event AND EClass = :EClass ORDER BY Round_Num"));
        q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        q->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
        q->Open();
        SysObj->RRound = q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger();
        SysObj->RndName = q->IsEmpty() ? QString() : q->Fields().at(1)->AsString();
    }
    // The box may still hold the rounds of the former class, so the text is added if it is
    // missing. Round 2 named "Finals" becomes "2 Finals", the same form that the drop-down builds
    // and that RaceRoundComboChange takes apart.
    SetComboText(RaceRoundCombo, QString::number(SysObj->RRound) + u' ' + SysObj->RndName);
    SysObj->SaveRClass();
    RaceObj->ChangeRound();
}

void TMainFrm::RaceRoundComboDropDown()
{
    if (!ServerMod || !ServerMod->DBConnected)
        return;
    if (SysObj->RRound > 0)
        SysObj->SaveRRound();
    // Read before the clear, which empties the box, so that the same round can be chosen again
    // once the list is refilled.
    const QString current = RaceRoundCombo->currentText();
    RaceRoundCombo->clear();
    // COALESCE keeps the rounds whose type is null. Compared directly, null <> 'Brackets' is
    // neither true nor false in SQL, and those rounds would drop out of the list.
    auto q = LocalQuery(QStringLiteral("SELECT Round_Num, RName FROM EClassesDet WHERE Association = :Association "
                                       "AND Event = :Event AND EClass = :EClass AND COALESCE(EType, '') <> :Brackets "
                                       "ORDER BY Round_Num ASC"));
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    q->ParamByName(QStringLiteral("Brackets")) = QStringLiteral("Brackets");
    q->Open();
    for (; !q->Eof(); q->Next())
        RaceRoundCombo->addItem(q->Fields().at(0)->AsString() + u' ' + q->Fields().at(1)->AsString());
    RaceRoundCombo->setCurrentIndex(RaceRoundCombo->findText(current));
}

void TMainFrm::RaceRoundComboChange()
{
    SysObj->UpDating = false;
    // Saves the round being left while RRound still holds it. The call at the end saves the one
    // just chosen.
    SysObj->SaveRRound();
    const QString text = RaceRoundCombo->currentText();
    // Only the first blank divides the text: "2 Short Go" gives round 2 and the name "Short Go". A
    // text without a blank serves as both number and name.
    const qsizetype blank = text.indexOf(u' ');
    const QString number = blank < 0 ? text : text.left(blank);
    if (!number.isEmpty()) {
        bool ok = false;
        // A text that does not start with a whole number leaves RRound as it was, where toInt
        // alone would have set it to 0.
        const int round = number.toInt(&ok);
        if (ok)
            SysObj->RRound = round;
    }
    SysObj->RndName = blank < 0 ? text : text.mid(blank + 1);
    SysObj->SetRRound();
    RaceObj->ChangeRound();
    SysObj->SaveRRound();
}

void TMainFrm::RaceClassComboKeyPress()
{
    // The focus moves only when the run list can take it. Otherwise it stays in the box, though
    // the key is used up all the same.
    if (RidersGrid->isVisible() && RidersGrid->isEnabled())
        RidersGrid->setFocus();
}

void TMainFrm::RefreshBtnClick()
{
    SysObj->UpDating = false;
    // What is stored, without the refused typing kept in its cells.
    RidersGrid->DataModel()->ClearMarks();
    // The run list is closed before the commit, so no rows of the old snapshot are still being
    // read when the new one begins.
    QryMod->RidersQry->Close();
    // A fresh snapshot, and the transaction goes on: ended here, every unit
    // of work after it would store its steps one by one.
    if (TTransaction *tx = ServerMod->BKTransaction; tx->Active() && tx->WorkDepth() == 0)
        tx->CommitRetaining();
    RefreshAssociation();
    ShowCurrentEvent();
    RaceObj->ChangeRound();
    RaceControl->setCurrentWidget(RacesTab);
}

void TMainFrm::ShowRoundFigures()
{
    TQuery &d = *QryMod->EClassesDet;
    // The figures belong to one round, so exactly one row is needed. With none, or with several,
    // the labels are cleared rather than left showing the round before.
    const bool row = d.Active() && d.RecordCount() == 1;
    auto field = [&d](const QString &name) { return d.FieldByName(name); };
    if (!row) {
        for (QLabel *l : {EntriesLbl, FeeLbl, RidersLbl, PayPercentLbl, AddedLbl, RMoneyLbl, FormatLbl, SplitLbl})
            l->clear();
        for (int i = 0; i < 5; ++i)
            for (QLabel *l : {DivMoneyLbl[i], DivPaidLbl[i], DivPlacesLbl[i], DivTimeLbl[i]})
                l->clear();
        return;
    }
    EntriesLbl->setText(field(QStringLiteral("ENTRIES"))->DisplayText());
    FeeLbl->setText(Money(field(QStringLiteral("FEE"))));
    // A class of one rider shows the field as it stands. For more riders the race object works out
    // the text from the number of entries, and without an open class row the label is blank.
    TQuery &c = *QryMod->EClasses;
    // The riders that multiply the fee: an entry waiting alone for its team
    // pays one, so the figures shown multiply to the purse.
    if (!c.Active() || c.IsEmpty())
        RidersLbl->clear();
    else if (TField *riders = c.FieldByName(QStringLiteral("RIDERS")); riders->AsInteger() > 1 && RaceObj)
        RidersLbl->setText(RaceObj->RidersFactorText(field(QStringLiteral("ENTRIES"))->AsInteger()));
    else
        RidersLbl->setText(riders->DisplayText());
    PayPercentLbl->setText(field(QStringLiteral("PAYPERCENT"))->DisplayText());
    AddedLbl->setText(Money(field(QStringLiteral("ADDED"))));
    RMoneyLbl->setText(Money(field(QStringLiteral("RMONEY"))));
    FormatLbl->setText(field(QStringLiteral("EFORMAT"))->DisplayText());
    SplitLbl->setText(field(QStringLiteral("DSPLIT"))->DisplayText());
    // The format's divisions only; a limit of "any time" shows no time.
    const int shown = RaceObj && RaceObj->FormatDivs > 0 ? RaceObj->FormatDivs : 5;
    // With three divisions, i runs over 0, 1 and 2 for the visible columns, and the labels of D4
    // and D5 are hidden. Their texts are still set, so they are current if a later format shows
    // them again.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        // The heading has no member of its own and is found by its object name, such as D1HeadLbl.
        // The search can give null, hence the test inside the loop.
        for (QLabel *l : {DivisionsPanel->findChild<QLabel *>(u'D' + n + QStringLiteral("HeadLbl")), DivMoneyLbl[i],
                          DivPaidLbl[i], DivPlacesLbl[i], DivTimeLbl[i]})
            if (l)
                l->setVisible(i < shown);
        DivMoneyLbl[i]->setText(Money(field(u'D' + n + QStringLiteral("MONEY"))));
        DivPaidLbl[i]->setText(Money(field(u'D' + n + QStringLiteral("PAID"))));
        DivPlacesLbl[i]->setText(field(u'D' + n + QStringLiteral("PLACESPAID"))->DisplayText());
        TField *t = field(u'D' + n + QStringLiteral("TIME"));
        // A null time and one at or above the "any time" limit both leave the label blank. A real
        // limit gets three decimals, so 17.5 reads 17.500.
        const bool anyTime = t->IsNull() || t->AsFloat() >= PayoutCalc::AnyTime;
        DivTimeLbl[i]->setText(anyTime ? QString() : QString::number(t->AsFloat(), 'f', 3));
    }
}

// ---------------------------------------------------------------- the run list

void TMainFrm::RidersGridKeyPress(int Key)
{
    if (Key != 13)
        return;
    TQuery &r = *QryMod->RidersQry;
    if (!r.Active())
        return;
    // A refusal here must not take the keys typed for the next row either.
    QStringList said;
    {
        // While this object lives, notices raised by the post or the move are added to the list
        // instead of opening a box that would catch the next keys.
        Dialogs::TNoticeRoute route([&said](const QString &text) { said << text; });
        try {
            if (Editing(r))
                r.Post();
        } catch (const EAbort &) {
        } catch (const std::exception &e) {
            said << DatabaseErrorInWords(QString::fromUtf8(e.what()));
        }
        // A refused post leaves the row in its editing state. Cancelling ends that state, so Next
        // starts from a settled row and does not run into the same refusal again.
        if (Editing(r))
            r.Cancel();
        try {
            r.Next();
        } catch (const EAbort &) {
        } catch (const std::exception &e) {
            said << DatabaseErrorInWords(QString::fromUtf8(e.what()));
        }
    }
    // The route ended with its block, so this notice is shown and not gathered once more.
    if (!said.isEmpty())
        Dialogs::Notice(said.join(u'\n'), RidersGrid);
}

// The column commands behind a title (sort, renumber, drag, stock) are the
// race object's.
void TMainFrm::RidersGridTitleButtonClick(const QString &FieldName)
{
    // Sorting is held back while UpDating says that the data is being worked on.
    if (SysObj->UpDating || FieldName.isEmpty())
        return;
    RaceObj->RidersQrySort(FieldName);
}

namespace {

QString RideCaption() { return EventObj->EType == u"Golf" ? QStringLiteral("HOLE") : QStringLiteral("RIDE"); }

} // namespace

void TMainFrm::ExpandRidersRidesBeforeExpand()
{
    TQuery &r = *QryMod->RidersQry, &rides = *QryMod->RidesQry;
    {
        // The flag is held for the block only, so handlers that test UpDating keep still while the
        // query is closed and opened again.
        TFlagGuard guard(SysObj->UpDating);
        rides.Close();
        // RoundScopeWhere supplies the WHERE clause with the round's own parameters, so further
        // conditions are added with AND. BindRoundScope fills those parameters and must come after
        // the SQL is set.
        rides.SetSQL(QStringLiteral("SELECT * FROM Rides") + RoundScopeWhere()
                     + QStringLiteral(" AND DGroup = :DGroup AND RiderRec = :RiderRec ORDER BY Score DESC"));
        BindRoundScope(rides);
        const bool row = r.Active() && !r.IsEmpty();
        // Without a current entry both parameters are null. A comparison with null matches no row,
        // so the grid opens empty instead of showing the rides of another entry.
        rides.ParamByName(QStringLiteral("DGroup")) = row ? r.FieldByName(QStringLiteral("DGROUP"))->Value() : QVariant();
        rides.ParamByName(QStringLiteral("RiderRec")) = row ? r.FieldByName(QStringLiteral("REC"))->Value() : QVariant();
        rides.Open();
    }
    if (TField *f = rides.FindField(QStringLiteral("RIDE")))
        f->DisplayLabel = RideCaption();
    RidesGrid->SetColumns({QStringLiteral("RIDE"), QStringLiteral("SCORE"), QStringLiteral("RIDE_TIME"),
                           QStringLiteral("NOSCORE"), QStringLiteral("PENALTY")});
    // The button for the scores is offered only while the rides are open, since the scores belong
    // to the ride that is current there.
    ExpandRideScores->setVisible(true);
}

void TMainFrm::ExpandRidersRidesAfterCollapse()
{
    TQuery &r = *QryMod->RidersQry;
    if (r.Active() && !r.IsEmpty()) {
        // An entry without rides keeps the time typed for it.
        TLocalWork work;
        // Rides scored 70 and 68 give the entry an RTime of 138. SUM over no rows is null, so
        // without the EXISTS test an entry with no rides would lose its time. The one record
        // number is bound under three parameter names.
        auto upd = LocalQuery(QStringLiteral(
            "UPDATE Riders SET RTime = (SELECT SUM(Score) FROM Rides WHERE RiderRec = :RiderRec) WHERE Rec = :Rec "
            "AND UserName = :UserName AND EXISTS (SELECT 1 FROM Rides WHERE RiderRec = :RiderRec2)"));
        const QVariant rec = r.FieldByName(QStringLiteral("REC"))->Value();
        upd->ParamByName(QStringLiteral("RiderRec")) = rec;
        upd->ParamByName(QStringLiteral("RiderRec2")) = rec;
        upd->ParamByName(QStringLiteral("Rec")) = rec;
        upd->ParamByName(QStringLiteral("UserName")) = r.FieldByName(QStringLiteral("USERNAME"))->Value();
        upd->ExecSQL();
        work.Commit();
    }
    // The scores' button goes away with the rides it depends on.
    ExpandRideScores->setVisible(false);
}

void TMainFrm::ExpandRideScoresBeforeExpand()
{
    TQuery &rides = *QryMod->RidesQry, &scores = *QryMod->ScoresQry;
    // As with the rides, a missing current row binds nulls below and the scores open empty.
    const bool ride = rides.Active() && !rides.IsEmpty();
    {
        TFlagGuard guard(SysObj->UpDating);
        scores.Close();
        // The ride's own scores: its group, ride and entry.
        scores.SetSQL(QStringLiteral("SELECT * FROM Scores") + RoundScopeWhere()
                      + QStringLiteral(" AND DGroup = :DGroup AND Ride = :Ride AND RiderRec = :RiderRec "
                                       "ORDER BY Score DESC"));
        BindRoundScope(scores);
        scores.ParamByName(QStringLiteral("DGroup")) = ride ? rides.FieldByName(QStringLiteral("DGROUP"))->Value() : QVariant();
        scores.ParamByName(QStringLiteral("Ride")) = ride ? rides.FieldByName(QStringLiteral("RIDE"))->Value() : QVariant();
        // The entry is taken from the ride's own row, not from the run list, so the scores match
        // the ride on show.
        scores.ParamByName(QStringLiteral("RiderRec")) =
            ride ? rides.FieldByName(QStringLiteral("RIDERREC"))->Value() : QVariant();
        scores.Open();
    }
    if (TField *f = scores.FindField(QStringLiteral("RIDE")))
        f->DisplayLabel = RideCaption();
    if (TField *f = scores.FindField(QStringLiteral("JNAME")))
        f->DisplayLabel = QStringLiteral("JUDGE");
    ScoresGrid->SetColumns({QStringLiteral("RIDE"), QStringLiteral("SCORE"), QStringLiteral("JUDGEID"),
                            QStringLiteral("JNAME")});
}

void TMainFrm::ExpandRideScoresAfterCollapse()
{
    TQuery &r = *QryMod->RidersQry, &rides = *QryMod->RidesQry;
    // Both an entry and a ride must be current, because the update finds its row by the two
    // together.
    if (r.Active() && !r.IsEmpty() && rides.Active() && !rides.IsEmpty()) {
        // The total goes to this entry's own ride, found by entry and ride.
        TLocalWork work;
        // Scores of 70 and 72 make the ride's score 142. When the rides are being closed as well,
        // that figure is already stored when ExpandRidersRidesAfterCollapse adds up the rides.
        auto upd = LocalQuery(QStringLiteral(
            "UPDATE Rides SET Score = (SELECT SUM(Score) FROM Scores WHERE RiderRec = :RiderRec AND Ride = :Ride) "
            "WHERE RiderRec = :RiderRec2 AND Ride = :Ride2"));
        const QVariant rec = r.FieldByName(QStringLiteral("REC"))->Value();
        const QVariant ride = rides.FieldByName(QStringLiteral("RIDE"))->Value();
        upd->ParamByName(QStringLiteral("RiderRec")) = rec;
        upd->ParamByName(QStringLiteral("RiderRec2")) = rec;
        upd->ParamByName(QStringLiteral("Ride")) = ride;
        upd->ParamByName(QStringLiteral("Ride2")) = ride;
        upd->ExecSQL();
        work.Commit();
    }
    ExpandRideScores->setVisible(false);
}

// ---------------------------------------------------------------- race commands

void TMainFrm::GenDrawMnuClick()
{
    // The menu command gives way while an update is marked as running. The button for the same
    // work clears the mark and goes on.
    if (SysObj->UpDating)
        return;
    if (!PowerOnly())
        return;
    if (RaceControl->currentWidget() != RacesTab) {
        Dialogs::ShowMessage(QStringLiteral("Please select the race from the Classes Tab!"));
        return;
    }
    // A class run in heats is asked about first and gets a heat draw. Any other class goes
    // straight to GenDraw, with no question asked here.
    if (EClassObj->Seg != u"Heat")
        RaceObj->GenDraw();
    else if (Dialogs::Ask(QStringLiteral("Generate Heats?")))
        RaceObj->NewHeatDraw();
}

void TMainFrm::GenDrawBtnClick()
{
    if (!PowerOnly())
        return;
    // Comes after the PowerOnly check, so a refused user leaves the flag as it was.
    SysObj->UpDating = false;
    if (EClassObj->Seg != u"Heat")
        RaceObj->GenDraw();
    else if (Dialogs::Ask(QStringLiteral("Generate Heats?")))
        RaceObj->NewHeatDraw();
}

void TMainFrm::GenDragMnuClick()
{
    if (PowerOnly())
        RaceObj->SetDrag();
}

void TMainFrm::DragBtnClick()
{
    if (!PowerOnly())
        return;
    SysObj->UpDating = false;
    RaceObj->SetDrag();
}

void TMainFrm::GenCarryoversMnuClick()
{
    if (Rows() <= 0) {
        Notice(QStringLiteral("There are no riders to process!"));
        return;
    }
    // Unless the carry dialog asked to mark them, the command clears every mark.
    const bool mark = RaceObj->MarkCarryovers;
    if (!mark && !Dialogs::Ask(QStringLiteral("Clear the carry-over mark of every entry of this round?")))
        return;
    // The flag was copied before this call, so the notice below agrees with the question asked
    // even if the call changes it.
    RaceObj->MarkCarrys();
    Notice(mark ? QStringLiteral("Every entry of this round is marked to carry over.")
                : QStringLiteral("No entry of this round is marked to carry over now."));
}

void TMainFrm::GenHCapsMnuClick()
{
    if (SysObj->UpDating)
        return;
    if (RaceControl->currentWidget() != RacesTab)
        Notice(QStringLiteral("You must select the race classes tab before proceeding."));
    else if (Rows() == 0)
        Notice(QStringLiteral("There are no records to Handicap."));
    else if (Dialogs::Ask(QStringLiteral("Generate Handicaps for this Round?")))
        Done(RaceObj->GenHCaps(), QStringLiteral("Handicaps applied to %1 of this round."),
             QStringLiteral("No entry of this round was handicapped: none has a time and points that the "
                            "association's handicap table (System Setup) holds a time for."));
}

void TMainFrm::UndoHCapsMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    if (RaceControl->currentWidget() != RacesTab)
        Notice(QStringLiteral("You must select the race classes tab before proceeding."));
    else if (Rows() == 0)
        Notice(QStringLiteral("There are no records to undo Handicaps."));
    else if (Dialogs::Ask(QStringLiteral("Undo Handicaps for this Round?")))
        Done(RaceObj->UndoHCaps(), QStringLiteral("The times before the handicaps are back for %1 of this round."),
             QStringLiteral("No entry of this round was handicapped: nothing was changed."));
}

void TMainFrm::GenAveragesMnuClick()
{
    if (!Dialogs::Ask(QStringLiteral("Generate Averages?")))
        return;
    const int done = RaceObj->GenAverages();
    // The round is read again before the result is told, so the list behind the message already
    // shows the new averages.
    RaceObj->ChangeRound();
    Done(done, QStringLiteral("Averages computed for %1 of this round."),
         QStringLiteral("No entry of this round has a time: no average was computed."));
}

void TMainFrm::GenQualifiersMnuClick()
{
    if (!Dialogs::Ask(QStringLiteral("Generate Qualifiers?")))
        return;
    // The form is shared and keeps its state between uses, so the choice is set each time: only
    // the number option is open to the user here.
    TQualifyingFrm &f = *QualifyingFrm;
    f.NumberCk->setChecked(true);
    f.AllCk->setEnabled(false);
    f.MarkedCk->setEnabled(false);
    if (Dialogs::ShowModal(&f) != mrOk)
        return;
    const QString value = f.NumberVal->text();
    // An empty box and a text that is no number get different messages. "10" passes both tests and
    // reaches GenQualifiers as 10.
    if (value.isEmpty()) {
        Notice(QStringLiteral("Value field undefined."));
        return;
    }
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok) {
        Notice(QStringLiteral("Value is not a valid number."));
        return;
    }
    RaceObj->GenQualifiers(n);
}

void TMainFrm::GenNxtRndMnuClick()
{
    if (SysObj->UpDating || RaceControl->currentWidget() != RacesTab)
        return;
    // Checked only after the page test, so a command given on another page ends without reaching
    // the PowerOnly check.
    if (!PowerOnly())
        return;
    if (Dialogs::Ask(QStringLiteral("Generate Next Round?")))
        RaceObj->GenNextGo();
}

void TMainFrm::GenNxtRndBtnClick()
{
    if (!PowerOnly())
        return;
    SysObj->UpDating = false;
    if (Dialogs::Ask(QStringLiteral("Generate Next Round?")))
        RaceObj->GenNextGo();
}

void TMainFrm::PickTeamBtnClick()
{
    if (!PowerOnly())
        return;
    SysObj->UpDating = false;
    RaceObj->PickTeams();
}

void TMainFrm::GenStandingsBtnClick()
{
    SysObj->UpDating = false;
    TQuery &r = *QryMod->RidersQry;
    // A time still in its cell is a current time; one refused stays there.
    try {
        // Posts a row that is still being edited, so the standings are computed from it too. If
        // the post is refused, the command ends before any question is asked.
        if (r.Active())
            r.CheckBrowseMode();
    } catch (const EAbort &) {
        return;
    }
    // Computed payouts that the standings would clear are named in the
    // question (not when the standings will refuse, which they then say).
    RaceObj->UseTime = true;
    // Counts the entries of this round alone that hold computed money.
    auto paid = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Riders") + RoundScopeWhere() + QStringLiteral(" AND RMoney > 0"));
    BindRoundScope(*paid);
    paid->Open();
    // A games round is placed by its games whatever its payout rules; its
    // money goes too (the standings refuse, saying why, while a payment of
    // it stands).
    using PayoutCalc::TStandingsKind;
    const TStandingsKind kind = PayoutCalc::StandingsKind(EClassObj->EType, EventObj->Players, SysObj->PoolPlay);
    const bool games = kind == TStandingsKind::Pool || kind == TStandingsKind::Tourney;
    // CheckStandingsParms is asked only when there is money to lose and the round is not placed by
    // games. With 6 paid entries in a pool round the question warns of the clearing; with none
    // paid it is the plain one.
    const bool clearsMoney = paid->Fields().at(0)->AsInteger() > 0 && (games || RaceObj->CheckStandingsParms());
    if (!Dialogs::Ask(clearsMoney
                          ? QStringLiteral("The payouts computed for this round will be cleared. Generate Standings?")
                          : QStringLiteral("Generate Standings?")))
        return;
    RaceObj->ReadRoundState();
    RaceControl->setCurrentWidget(RacesTab);
    RaceObj->UseTime = true;
    // A closed or empty run list gives round 0, which is not round 1 and so takes the branch with
    // the dialog.
    const int round = r.Active() && !r.IsEmpty() ? r.FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger() : 0;
    // Round 1 shows no dialog, so asked starts as true and a refusal there is still reported. Only
    // a cancelled dialog makes it false, and then nothing is said.
    bool ran = false, asked = true;
    // A refusal returns before the flags are touched, so the round is marked as having standings,
    // and its results are saved, only when they were generated. New standings also take back the
    // mark for payouts.
    const auto run = [&ran] {
        ran = RaceObj->GenStandings();
        if (!ran)
            return;
        SysObj->Standings = true;
        SysObj->Payouts = false;
        RaceObj->SaveResults();
    };
    {
        // The places and the round's figures together.
        TLocalWork work;
        // The first round has no earlier ones to total or average, so there is nothing to choose.
        if (round == 1) {
            run();
        } else {
            // In round 3 of 3 the box offers total values, in round 2 of 3 averages.
            PayHowFrm->AverageCk->setText(round == EClassObj->Rounds ? QStringLiteral("Use Total Values")
                                                                     : QStringLiteral("Use Avg Values"));
            asked = Dialogs::ShowModal(PayHowFrm) == mrOk;
            if (asked) {
                RaceObj->UseTime = PayHowFrm->TimeCk->isChecked();
                run();
                if (ran)
                    SysObj->SaveRRound();
            }
        }
        // Reached after a cancel or a refusal as well, when run has saved no results.
        work.Commit();
    }
    // The page is read again after the unit of work has ended and before any message, so what the
    // message speaks of is already on show.
    RaceObj->ChangeRound();
    if (asked && !ran)
        Dialogs::MessageBox(RaceObj->StandingsProblems.join(u'\n'), Dialogs::Title(), TMsgButtons::OK,
                            TMsgKind::Warning);
    else if (ran && !RaceObj->StandingsWarning.isEmpty())
        Dialogs::MessageBox(RaceObj->StandingsWarning, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
}

void TMainFrm::GenPayoutsBtnClick()
{
    if (!PowerOnly())
        return;
    SysObj->UpDating = false;
    if (Rows() <= 0)
        Notice(QStringLiteral("There are no riders to process!"));
    else if (Dialogs::Ask(QStringLiteral("Compute payouts for this Class?")))
        RaceObj->GenPayouts();
}

void TMainFrm::GenPayoutMnuClick()
{
    if (SysObj->UpDating)
        return;
    if (!PowerOnly())
        return;
    // The page comes to the front first, so the question about "this round" is asked with that
    // round in view.
    RaceControl->setCurrentWidget(RacesTab);
    // The menu command wants at least two entries, where the button is content with one.
    if (Rows() < 2)
        Notice(QStringLiteral("There are no riders to process in this round!"));
    else if (Dialogs::Ask(QStringLiteral("Compute payouts for this round?")))
        RaceObj->GenPayouts();
}

void TMainFrm::GenPaymentsBtnClick()
{
    if (!PowerOnly())
        return;
    SysObj->UpDating = false;
    // Unlike the payouts, the payments start without a question from this method.
    if (Rows() <= 0)
        Notice(QStringLiteral("There are no riders to process!"));
    else
        RaceObj->GenPayments();
}

void TMainFrm::GenPaymentsMnuClick()
{
    if (SysObj->UpDating)
        return;
    if (!PowerOnly())
        return;
    RaceControl->setCurrentWidget(RacesTab);
    RaceObj->GenPayments();
}

void TMainFrm::EditMoneyBtnClick() { Dialogs::ShowModal(PayDlg); }

void TMainFrm::ClearBtnClick() { RaceObj->DeleteRiders(); }

void TMainFrm::DeleteRecordsMnuClick() { RaceObj->DeleteRiders(); }

void TMainFrm::EditPopMnuClick()
{
    if (!PowerOnly())
        return;
    const int result = Dialogs::ShowModal(EditPayoutsFrm);
    TQuery &r = *QryMod->RidersQry;
    // OK alone is not enough: if nothing was changed the row is not being edited, and there is
    // nothing to post or to recompute.
    if (result == mrOk && r.Active() && Editing(r)) {
        // Posted first, so that PaidChanged works from the stored amounts and not from values
        // still held in the edited row.
        r.Post();
        RaceObj->PaidChanged();
    }
}
