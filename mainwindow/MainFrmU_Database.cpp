// The "DATABASE" page: the contestants grid with its look-up, the animals,
// teams and memo grids, the ledger panel below them, and the contestant
// commands of the toolbar and the Reports and Generate menus.

#include "MainFrmU.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

#include "contestants/NamesFrmU.h"
#include "contestants/NamesQryFrmU.h"
#include "contestants/PrnNamesFrmU.h"
#include "core/AdminFrmU.h"
#include "core/AssocU.h"
#include "core/BKMsgDlgU.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "games/AddTeamsFrmU.h"
#include "online/JournalQryFrmU.h"
#include "online/SMTPFormU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "races/RacesU.h"

namespace {

// Runs the contestants page: it lays out the grids, connects their keys, buttons and menus, and
// keeps the side grids and the ledger on the contestant in view. ConnectDatabase sets this up once
// the widgets exist, and DatabaseEvent then turns focus and key events into the Enter and Exit
// handlers. Two flags in SysObj steer the traffic: Scrolling makes the ledger follow the row
// during a look-up, and UpDating silences handlers while data is being reloaded. Enter leads the
// typist from the look-up through the visible grids to the payment edit. Larger commands close or
// commit the queries first and reload them afterwards.
const QList<TGridColumn> NamesColumns{{"DUE", 4, "DUE"},         {"RIDERID", 6, "RID"},      {"CUSTID", 6, "CID"},
                                  {"RNAME", 23, "NAME"},     {"LAST_NAME", 17, "LAST"},  {"FIRST_NAME", 14, "FIRST"},
                                  {"NICKNAME", 15, "NICKNAME"}, {"NOTES", 40, "NOTES"},  {"PAYBYACH", 7, "ACH"},
                                  {"PAYBYCHECK", 9, "CHECK"}, {"PAYBYCASH", 8, "CASH"}, {"PAYSPONSOR", 5, "PAYTO"},
                                  {"SPONSOR", 25, "SPONSOR"}};
const QList<TGridColumn> TeamsColumns{{"TEAMID", 4, "TID"},   {"TNAME", 20, "TEAM NAME"}, {"NICKNAME", 10, "NICKNAME"},
                                  {"TCLASS", 8, "AGE"},   {"RANK", 8, "RANK"}};
const QList<TGridColumn> HorsesColumns{{"HORDER", 5, "ORDER"}, {"HORSE", 20, "ANIMAL"}, {"AQHA", 7, "AQHA"}};
const QList<TGridColumn> MemoColumns{{"PUT", 5, "PUT"}, {"GOS", 5, "QTY"}, {"RMEMO", 23, "MEMO"}};
const QList<TGridColumn> ReceiptsColumns{
    {"WEB", 5, "WEB"},         {"USERCODE", 7, "USER"},     {"REFUNDED", 5, "REF"},    {"CHARGE", 5, "CHG"},
    {"ACH", 5, "ACH"},         {"JDATE", 10, "DATE"},       {"RNAME", 29, "NAME"},     {"HORSE", 21, "ANIMAL"},
    {"LEADER", 20, "LEADER"},  {"RIDERS", 28, "RIDERS"},    {"HEADER", 20, "HEADER"},  {"HEALER", 20, "HEALER"},
    {"TEAMID", 10, "TEAMID"},  {"TNAME", 23, "TEAM NAME"},  {"RMEMO", 40, "MEMO"},     {"CARRY", 6, "CARRY"},
    {"DGROUP", 7, "GROUP"},    {"RDRAW", 7, "DRAW"},        {"RLOC", 6, "LOC"},        {"GOS", 6, "QTY"},
    {"PRICE", 8, "PRICE"},     {"DEBIT", 9, "DEBITS"},      {"CREDIT", 9, "CREDITS"}};
const QList<TGridColumn> MembersColumns{{"AORDER", 5, "ORDER"},   {"ASSOC", 10, "ASSOC"},    {"STATE", 6, "ST"},
                                    {"DISTRICT", 8, "DISTRICT"}, {"MEMBER", 10, "MEMBER"}, {"EXPDATE", 10, "EXPIRES"},
                                    {"HORSE", 19, "ANIMAL"},  {"RANK", 8, "RANK"}};
const QList<TGridColumn> MembersDetColumns{
    {"ECLASS", 20, "CLASS"}, {"DIV", 5, "DIV"}, {"POINTS", 5, "POINTS"}, {"RMONEY", 10, "MONEY"}};

// Runs f on either Enter key, but only while w itself has the focus; a cell editor inside a grid
// keeps its own Enter. The shortcuts belong to w and go with it, and the connection ends when ctx
// is destroyed.
void OnEnterKey(QWidget *w, QObject *ctx, std::function<void()> f)
{
    for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *sc = new QShortcut(key, w);
        sc->setContext(Qt::WidgetShortcut);
        QObject::connect(sc, &QShortcut::activated, ctx, f);
    }
}

// Does nothing for a null, closed or merely browsing dataset, so callers need not test first. What
// Post throws goes on to the caller; NamesGridExit relies on that to notice a refused row.
void PostIfEditing(TDataSet *ds)
{
    if (ds && ds->Active()
        && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert))
        ds->Post();
}

// The first column of a statement's rows, for a cell's drop-down list.
QStringList ListOf(const QString &sql, const QVariantHash &params)
{
    try {
        return LocalColumn(sql, params);
    } catch (const EDatabaseError &) {
        // An empty list: the cell still takes what is typed.
        return {};
    }
}

// Reads SysObj at each call, so a list built from it belongs to the contestant current at that
// moment and not to the one current when the grids were connected.
QVariantHash ContestantScope()
{
    return {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("RiderID"), SysObj->RiderID}};
}

// Handed to SetPickList as a function, not as a finished list, because the animals differ from
// contestant to contestant. Memberships and ledger lines share it.
QStringList AnimalsOfTheContestant()
{
    return ListOf(QStringLiteral("SELECT HORSE FROM Horses WHERE Association = :Association AND RiderID = :RiderID "
                                 "ORDER BY HOrder"),
                  ContestantScope());
}

const QStringList Ranks{QStringLiteral("All-Star"), QStringLiteral("Major"), QStringLiteral("Minor"),
                        QStringLiteral("AAA"),      QStringLiteral("AA"),    QStringLiteral("A")};

// Both ends count: 5 to 18 gives the fourteen entries "5U" to "18U".
QStringList AgeClasses()
{
    QStringList out;
    for (int age = 5; age <= 18; ++age)
        out << QStringLiteral("%1U").arg(age);
    return out;
}

// The cells that offer a list: the sponsor among the association's
// contestants, ages and ranks of teams and memberships, the ledger line's
// name among the contestant and the children, animals of the contestant.
void ConnectPickLists(TDBGrid *Names, TDBGrid *Teams, TDBGrid *Members, TDBGrid *Ledger)
{
    // The sponsor cell takes two functions. The first lists the names in the row order of
    // NamesLuQry. The second receives the row picked and copies that row's RIDERID into SPONSORID,
    // so name and number stay together. Sorting or filtering the list in the first function would
    // make the second store another contestant's number.
    Names->SetPickList(QStringLiteral("SPONSOR"),
                       {[] {
                            // The look-up is refreshed before its rows are read, so that
                            // contestants added since the last time are offered too.
                            RefreshNamesLookup();
                            QStringList out;
                            TQuery &lu = *QryMod->NamesLuQry;
                            const int name = lu.FieldByName(QStringLiteral("RNAME"))->Index;
                            for (int i = 0; i < lu.RecordCount(); ++i)
                                out << lu.RowValue(i, name).toString();
                            return out;
                        },
                        [](int row) {
                            TQuery &lu = *QryMod->NamesLuQry;
                            TQuery &n = *QryMod->NamesQry;
                            // The row is checked against the look-up's present size, and the
                            // contestant's row must already be in editing or inserting, since a
                            // field is set here without calling Edit.
                            if (row < lu.RecordCount() && n.State() != TDataSetState::Browse)
                                n.FieldByName(QStringLiteral("SPONSORID"))
                                    ->SetValue(lu.RowValue(row, lu.FieldByName(QStringLiteral("RIDERID"))->Index));
                        }});
    Teams->SetPickList(QStringLiteral("TCLASS"), {AgeClasses, {}});
    Teams->SetPickList(QStringLiteral("RANK"), {[] { return Ranks; }, {}});
    Members->SetPickList(QStringLiteral("RANK"), {[] { return Ranks; }, {}});
    Members->SetPickList(QStringLiteral("ASSOC"), {[] {
                             return ListOf(QStringLiteral("SELECT ASSOCIATION FROM Associations WHERE ACTIVE_NOW "
                                                          "ORDER BY ASSOCIATION"),
                                           {});
                         },
                                                   {}});
    Members->SetPickList(QStringLiteral("HORSE"), {AnimalsOfTheContestant, {}});
    // Two lists joined: the contestant's own name from AllNames comes first, then the children in
    // order of name. Each is fetched by its own ListOf, so a failure in one still leaves the names
    // of the other.
    Ledger->SetPickList(QStringLiteral("RNAME"), {[] {
                            const QVariantHash scope = ContestantScope();
                            return ListOf(QStringLiteral("SELECT RNAME FROM AllNames WHERE Association = :Association "
                                                         "AND RiderID = :RiderID ORDER BY RNAME"),
                                          scope)
                                   + ListOf(QStringLiteral("SELECT RNAME FROM Children WHERE Association = "
                                                           ":Association AND RiderID = :RiderID ORDER BY RNAME"),
                                            scope);
                        },
                                                  {}});
    Ledger->SetPickList(QStringLiteral("HORSE"), {AnimalsOfTheContestant, {}});
}

} // namespace

void TMainFrm::ConnectDatabase()
{
    // These look-ups go by object name and must come before the layouts, filters and connections
    // below, which use the pointers. Renaming a widget in the form without changing its name here
    // leaves the pointer null.
    LookUpName = findChild<QLineEdit *>(QStringLiteral("LookUpName"));
    HintPanel = findChild<QLabel *>(QStringLiteral("HintPanel"));
    LedgerCk = findChild<QCheckBox *>(QStringLiteral("LedgerCk"));
    HideHorsesCk = findChild<QCheckBox *>(QStringLiteral("HideHorsesCk"));
    HideTeamsCk = findChild<QCheckBox *>(QStringLiteral("HideTeamsCk"));
    HideMemoCk = findChild<QCheckBox *>(QStringLiteral("HideMemoCk"));
    ViewHistCk = findChild<QCheckBox *>(QStringLiteral("ViewHistCk"));
    Membersgrid = findChild<TDBGrid *>(QStringLiteral("Membersgrid"));
    MembersDetGrid = findChild<TDBGrid *>(QStringLiteral("MembersDetGrid"));
    // The data module may be absent, in which case the grids get their columns but no data. The
    // table of navigators below allows for the same case with null sources.
    if (QryMod) {
        Membersgrid->SetDataSource(QryMod->MembersSrc);
        MembersDetGrid->SetDataSource(QryMod->MembersDetSrc);
    }
    LayOutGrid(NamesGrid, NamesColumns);
    LayOutGrid(TeamsGrid, TeamsColumns);
    LayOutGrid(HorsesGrid, HorsesColumns);
    LayOutGrid(MemoGrid, MemoColumns);
    LayOutGrid(ReceiptsGrid, ReceiptsColumns);
    LayOutGrid(Membersgrid, MembersColumns);
    LayOutGrid(MembersDetGrid, MembersDetColumns);
    // Names and animals show whole while the window has room.
    NamesGrid->FitToContent({QStringLiteral("RNAME"), QStringLiteral("SPONSOR")});
    HorsesGrid->FitToContent({QStringLiteral("HORSE")});
    ReceiptsGrid->FitToContent({QStringLiteral("RNAME"), QStringLiteral("HORSE"), QStringLiteral("RMEMO")});
    FillLinesFromTypedMemo(ReceiptsGrid);
    ConnectPickLists(NamesGrid, TeamsGrid, Membersgrid, ReceiptsGrid);

    // A double click opens the editor; typing starts a cell edit. What is
    // owed and the program's own number are no cells to type in; the online
    // customer number (CID) is typed here, since the editor has no field
    // for it, but a new contestant starts at his name.
    NamesGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    NamesGrid->SetNotTyped({QStringLiteral("DUE"), QStringLiteral("RIDERID")});
    NamesGrid->SetNotFirst({QStringLiteral("CUSTID")});
    // Several rows can be marked at once, which the pop-up's "Select All" needs: selectAll has no
    // use in a grid that allows a single row.
    NamesGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(NamesGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { NamesGridDblClick(); });
    OnEnterKey(NamesGrid, this, [this] { NamesGridKeyPress(); });
    // Animals and teams share one handler, because Enter leads from either grid to the same next
    // stop.
    for (TDBGrid *g : {HorsesGrid, TeamsGrid})
        OnEnterKey(g, this, [this] { HorsesGridKeyPress(); });
    OnEnterKey(ReceiptsGrid, this, [this] { ReceiptsGridKeyPress(); });
    connect(ReceiptsGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { ReceiptsGridDblClick(); });
    // DatabaseEvent compares the watched object with these widgets. A widget added there must be
    // added here too, or its focus and key events do not arrive.
    for (QWidget *w : std::initializer_list<QWidget *>{NamesGrid, HorsesGrid, TeamsGrid, MemoGrid, ReceiptsGrid,
                                                       LookUpName, Payment, AutoPayCk, ViewHistCk})
        w->installEventFilter(this);
    if (QryMod)
        connect(QryMod->NamesSrc, &TDataSource::Scrolled, this, [this](int) { NamesGridRowChanged(); });
    // The row the grid shows is the contestant whose animals, teams and
    // money show, also while the dataset's own handler keeps quiet (after
    // a refresh, during the look-up).
    connect(NamesGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [] {
        // Works only while Scrolling is set, as it is during a look-up; at other times a move of
        // the row is left to the dataset's own handler. UpDating stops it as well, so that a
        // reload does not fetch the ledger for each row it passes.
        TQuery &n = *QryMod->NamesQry;
        if (!SysObj || !SysObj->Scrolling || SysObj->UpDating || !n.Active() || n.IsEmpty())
            return;
        // The grid may hear of the move before the dataset's own handler.
        EventObj->ShowLedger();
    });
    // The page's navigators; each hands the keyboard to its grid's new or
    // edited row. Rows the rules do not ask about are deleted after a word.
    const struct {
        const char *Name;
        TDataSource *Src;
        TDBGrid *Grid;
        bool Ask;
    } navs[] = {{"NamesNav", QryMod ? QryMod->NamesSrc : nullptr, NamesGrid, true},
                {"HorsesNav", QryMod ? QryMod->HorsesSrc : nullptr, HorsesGrid, false},
                {"TeamsNav", QryMod ? QryMod->TeamsSrc : nullptr, TeamsGrid, true},
                {"JournalNav", QryMod ? QryMod->JournalSrc : nullptr, ReceiptsGrid, true},
                {"MembersNav", QryMod ? QryMod->MembersSrc : nullptr, Membersgrid, true},
                {"MembersDetNav", QryMod ? QryMod->MembersDetSrc : nullptr, MembersDetGrid, true}};
    // A navigator missing from the form, or a source that is null because there is no data module,
    // is passed over and the rest are still set up.
    for (const auto &n : navs)
        if (auto *nav = findChild<TDBNavigator *>(QString::fromLatin1(n.Name)); nav && n.Src) {
            // Ledger lines go only through "Delete Ledger Entries", whose
            // rules keep paid lines and checks.
            if (n.Grid == ReceiptsGrid)
                nav->SetButtons({TDBNavigator::Insert, TDBNavigator::Edit, TDBNavigator::Post, TDBNavigator::Cancel},
                                TDBNavigator::Glyphs);
            else
                nav->SetButtons({TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit, TDBNavigator::Post,
                                 TDBNavigator::Cancel},
                                TDBNavigator::Glyphs);
            nav->SetDataSet(n.Src->DataSet());
            nav->SetGrid(n.Grid);
            // Animals are the one entry that does not ask here. The Delete key in DatabaseEvent
            // likewise deletes an animal without a question of its own.
            if (n.Ask)
                nav->ConfirmDelete = QStringLiteral("Delete record?");
        }

    // Tab from the look-up goes on to the list it searches.
    QWidget::setTabOrder(LookUpName, NamesGrid);
    // textEdited is emitted for typing but not for text set in code, so the clear() in
    // LookUpNameEnter starts no search.
    connect(LookUpName, &QLineEdit::textEdited, this, &TMainFrm::LookUpNameChange);
    connect(LookUpName, &QLineEdit::returnPressed, this, &TMainFrm::LookUpNameKeyPress);
    connect(ByLastCk, &QCheckBox::clicked, this, &TMainFrm::RefreshNamesBtnClick);
    connect(HideHorsesCk, &QCheckBox::clicked, this, &TMainFrm::HideHorsesCkClick);
    connect(HideTeamsCk, &QCheckBox::clicked, this, &TMainFrm::HideTeamsCkClick);
    connect(LedgerCk, &QCheckBox::clicked, this, &TMainFrm::LedgerCkClick);
    connect(ViewHistCk, &QCheckBox::clicked, this, &TMainFrm::ViewHistCkClick);
    connect(LedgerControl, &QTabWidget::currentChanged, this, [this](int) { LedgerControlChange(); });
    // Looks for QAbstractButton, the base of push buttons and tool buttons, so the form may use
    // either. A name that is not found is skipped without a word.
    auto button = [this](const char *name, void (TMainFrm::*h)()) {
        if (auto *b = findChild<QAbstractButton *>(QString::fromLatin1(name)))
            connect(b, &QAbstractButton::clicked, this, h);
    };
    button("RefreshNamesBtn", &TMainFrm::RefreshNamesBtnClick);
    button("ClearNamesBtn", &TMainFrm::ClearNamesBtnClick);
    button("CustIDBtn", &TMainFrm::CustIDBtnClick);
    button("JournalQryBtn", &TMainFrm::JournalQryBtnClick);
    button("PrnNamesBtn", &TMainFrm::PrnNamesBtnClick);
    button("EmailNamesBtn", &TMainFrm::EmailNamesBtnClick);
    button("PrnStmtBtn", &TMainFrm::PrnStmtBtnClick);
    button("ClearLedgerBtn", &TMainFrm::ClearLedgerBtnClick);
    button("RefundBtn", &TMainFrm::RefundBtnClick);
    button("ePmtBtn", &TMainFrm::ePmtBtnClick);

    // Without this policy the grid does not emit customContextMenuRequested, and the menu built
    // below would not open.
    NamesGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *namesMenu = new QMenu(NamesGrid);
    namesMenu->setObjectName(QStringLiteral("NamesPopUpMnu"));
    QAction *all = namesMenu->addAction(QStringLiteral("Select All"));
    all->setObjectName(QStringLiteral("SelectAllNamesMnu"));
    connect(all, &QAction::triggered, this, &TMainFrm::SelectAllNamesMnuClick);
    QAction *sms = namesMenu->addAction(QStringLiteral("Send SMS"));
    sms->setObjectName(QStringLiteral("SendSMS1"));
    connect(sms, &QAction::triggered, this, &TMainFrm::SendSMS1Click);
    QAction *money = namesMenu->addAction(QStringLiteral("Send Money"));
    money->setObjectName(QStringLiteral("SendMoneyMnu"));
    connect(money, &QAction::triggered, this, &TMainFrm::SendMoneyMnuClick);
    // A scroll area such as a grid gives the point relative to its viewport, so it is the viewport
    // that maps it to the screen. Mapping from the grid itself would be off by the height of its
    // heading.
    connect(NamesGrid, &QWidget::customContextMenuRequested, this,
            [this, namesMenu](const QPoint &p) { namesMenu->popup(NamesGrid->viewport()->mapToGlobal(p)); });
    ReceiptsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *journalMenu = new QMenu(ReceiptsGrid);
    journalMenu->setObjectName(QStringLiteral("JournalPopUpMnu"));
    QAction *del = journalMenu->addAction(QStringLiteral("Delete Record(s)"));
    del->setObjectName(QStringLiteral("DeleteLedgeMnu"));
    // The same handler as the "ClearLedgerBtn" button, so both ways of deleting ledger lines go
    // through EventObj->DeleteLedger.
    connect(del, &QAction::triggered, this, &TMainFrm::ClearLedgerBtnClick);
    QAction *refund = journalMenu->addAction(QStringLiteral("Refund Payment"));
    refund->setObjectName(QStringLiteral("RefundPmtMnu"));
    connect(refund, &QAction::triggered, this, &TMainFrm::RefundPmtMnuClick);
    connect(ReceiptsGrid, &QWidget::customContextMenuRequested, this,
            [this, journalMenu](const QPoint &p) { journalMenu->popup(ReceiptsGrid->viewport()->mapToGlobal(p)); });

    // Enables a menu item together with connecting it, so an item listed below is open to the user
    // as soon as it has a handler.
    auto menu = [this](const char *name, void (TMainFrm::*h)()) {
        if (QAction *a = MenuItem(QString::fromLatin1(name))) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, h);
        }
    };
    menu("PrnContestantsMnu", &TMainFrm::PrnContestantsMnuClick);
    menu("PrnLabelsMnu", &TMainFrm::PrnLabelsMnuClick);
    menu("ContestantsWithBalancesMnu", &TMainFrm::ContestantsWithBalancesMnuClick);
    menu("CompareLedgertoRunListMnu", &TMainFrm::CompareLedgertoRunListMnuClick);
    menu("CompareTimesMnu", &TMainFrm::CompareTimesMnuClick);
    menu("RebuildLinksMnu", &TMainFrm::RebuildLinksMnuClick);
}

// Returns true when a key is used up here, and false to let Qt go on with the event. Focus events
// return false even when handled, because the widget must still do its own focus work, such as
// drawing the cursor.
bool TMainFrm::DatabaseEvent(QObject *watched, QEvent *event)
{
    // The Delete key deletes the animal in view, after the rules' word.
    if (event->type() == QEvent::KeyPress && watched == HorsesGrid
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        TQuery &h = *QryMod->HorsesQry;
        if (h.Active() && !h.IsEmpty()) {
            // EAbort is passed over in silence, as it means the deletion was called off and not
            // that it failed. A database error is shown. Either way the key counts as used, also
            // when the grid is empty.
            try {
                h.Delete();
            } catch (const EAbort &) {
            } catch (const EDatabaseError &e) {
                ShowNotSaved(e.Message);
            }
        }
        return true;
    }
    // Enter and Tab on the two check boxes both go to AutoPayCkKeyPress. Returning true stops Tab
    // from also moving the focus in the usual tab order. Other keys, such as the space that ticks
    // the box, pass through.
    if (event->type() == QEvent::KeyPress && (watched == AutoPayCk || watched == ViewHistCk)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            AutoPayCkKeyPress();
            return true;
        }
    }
    const bool in = event->type() == QEvent::FocusIn, out = event->type() == QEvent::FocusOut;
    if (!in && !out)
        return false;
    // The window's last focus change can come after the data modules are gone.
    if (!SysObj || !QryMod)
        return false;
    if (watched == NamesGrid)
        in ? NamesGridEnter() : NamesGridExit();
    else if (watched == LookUpName)
        in ? LookUpNameEnter() : LookUpNameExit();
    else if (watched == Payment)
        Payment->setStyleSheet(in ? QStringLiteral("background: yellow") : QString());
    else if (out && (watched == HorsesGrid || watched == TeamsGrid || watched == MemoGrid || watched == ReceiptsGrid)) {
        // Moving into a cell's own editor keeps the row in editing.
        auto *grid = static_cast<TDBGrid *>(watched);
        if (!grid->isAncestorOf(QApplication::focusWidget()))
            PostIfEditing(grid->DataSource()->DataSet());
    }
    else if (in && watched == ReceiptsGrid)
        ReceiptsGridEnter();
    else if (in && watched == MemoGrid)
        MemoGridEnter();
    return false;
}

// ---------------------------------------------------------------- contestants grid

void TMainFrm::RefreshNamesBtnClick()
{
    // While UpDating is set, the row handler of the grid and LedgerControlChange do nothing.
    // Clearing it before the refresh lets them answer again, even if an earlier step left it set.
    SysObj->UpDating = false;
    RefreshContestants();
}

void TMainFrm::NamesGridEnter()
{
    // Ends the look-up's way of working: from here the currentRowChanged handler returns at once.
    // The ledger is then shown for the row on which the search stopped.
    SysObj->Scrolling = false;
    EventObj->ShowLedger();
    SysObj->UpDating = false;
}

void TMainFrm::NamesGridExit()
{
    // Leaving for the editor of a cell keeps the row in editing.
    if (NamesGrid->isAncestorOf(QApplication::focusWidget()))
        return;
    // The keyboard is handed back through the event queue because the change of focus is still
    // under way while this runs; setting the focus directly would interfere with it.
    try {
        PostIfEditing(QryMod->NamesQry);
    } catch (const EAbort &) {
        // A row refused (no name) stays in editing, and the keyboard with it.
        QMetaObject::invokeMethod(NamesGrid, [this] { NamesGrid->setFocus(); }, Qt::QueuedConnection);
    }
}

void TMainFrm::NamesGridRowChanged()
{
    // The hint was put up by CustIDBtnClick for a contestant without an e-mail, so it no longer
    // applies once another row is in view.
    if (HintPanel && HintPanel->isVisible())
        HintPanel->hide();
}

void TMainFrm::NamesGridKeyPress()
{
    // Enter goes to the first panel not hidden, in the order animals, teams, memo, ledger. With
    // animals hidden and teams showing, for example, it lands on TNAME. isHidden asks whether the
    // panel itself was hidden, so the answer does not change when a parent of it is out of view.
    if (!HorsesPanel->isHidden()) {
        HorsesGrid->setFocus();
        FocusColumn(TGrid::Horses, QStringLiteral("HORSE"));
    } else if (!TeamsPanel->isHidden()) {
        TeamsGrid->setFocus();
        FocusColumn(TGrid::Teams, QStringLiteral("TNAME"));
    } else if (!ChargesPanel->isHidden()) {
        MemoGrid->setFocus();
        FocusColumn(TGrid::Memo, QStringLiteral("PUT"));
    } else if (!LedgerControl->isHidden()) {
        ReceiptsGrid->setFocus();
    } else if (QryMod->NamesQry->Active() && QryMod->NamesQry->State() == TDataSetState::Browse) {
        // With every panel hidden, Enter serves the contestants grid alone: in browsing it starts
        // a new row at the name column that "ByLastCk" selects, and the next Enter posts that row
        // through the branch below.
        QryMod->NamesQry->Append();
        FocusColumn(TGrid::Names, ByLastCk->isChecked() ? QStringLiteral("LAST_NAME") : QStringLiteral("RNAME"));
    } else {
        PostIfEditing(QryMod->NamesQry);
    }
}

void TMainFrm::NamesGridDblClick()
{
    if (!NamesFrm || !QryMod->NamesQry->Active() || QryMod->NamesQry->IsEmpty())
        return;
    // Rows in editing are posted before their query closes, so that what was typed reaches the
    // database. The commit after the loop comes before the editor opens, and RefreshContestants
    // runs once it has closed.
    for (TQuery *q : {QryMod->NamesQry, QryMod->HorsesQry, QryMod->MembersQry, QryMod->JournalQry, QryMod->TeamsQry}) {
        PostIfEditing(q);
        q->Close();
    }
    // CommitRetaining writes the work for good but keeps the transaction open, so queries that are
    // still open, such as the memo lines, need not be closed for it.
    if (ServerMod->BKTransaction->Active())
        ServerMod->BKTransaction->CommitRetaining();
    Dialogs::ShowModal(NamesFrm);
    RefreshContestants();
    // The editor may have renamed classes' entries: the memo lines again.
    TQuery &memo = *QryMod->MemoVal;
    if (memo.Active()) {
        // Holds UpDating for the length of this block, so that handlers which test it keep quiet
        // while the memo query closes and opens again.
        TFlagGuard guard(SysObj->UpDating);
        memo.Close();
        memo.Open();
    }
}

void TMainFrm::SelectAllNamesMnuClick() { NamesGrid->selectAll(); }

// ---------------------------------------------------------------- look-up

void TMainFrm::LookUpNameEnter()
{
    // Scrolling stays off while the box is cleared and the contestants are refreshed, and goes on
    // as the last step. Set earlier, it would make each move of the row during the refresh show a
    // ledger.
    SysObj->Scrolling = false;
    LookUpName->clear();
    LookUpName->setStyleSheet(QStringLiteral("background: yellow"));
    // Changes not yet committed are committed first, and the contestants are read again to show
    // them. With nothing pending, showing the ledger is enough and spares the typist a reload of
    // the whole list.
    if (ServerMod->BKTransaction->Active() && ServerMod->BKTransaction->Dirty()) {
        ServerMod->BKTransaction->CommitRetaining();
        RefreshContestants();
    } else {
        EventObj->ShowLedger();
    }
    SysObj->Scrolling = true;
}

void TMainFrm::LookUpNameChange()
{
    // An emptied box leaves the grid on the row it had. Otherwise the search goes by last name or
    // full name as "ByLastCk" says, and LookUpNameExit must use the same choice and the same two
    // flags to agree with it.
    const QString text = LookUpName->text();
    TQuery &q = *QryMod->NamesQry;
    if (text.isEmpty() || !q.Active())
        return;
    // The grid follows the row found, and the side grids follow the grid.
    q.Locate(ByLastCk->isChecked() ? QStringLiteral("LAST_NAME") : QStringLiteral("RNAME"), text, true, true);
}

void TMainFrm::LookUpNameExit()
{
    LookUpName->setStyleSheet(QString());
    // A name typed that no contestant has is the new row's name; text that
    // found a contestant was a search, not a name.
    const QString text = LookUpName->text().trimmed();
    // The text is kept first and cleared again if a row matches it. FindRow gives the row's index,
    // so 0 is a hit on the first row and a negative number means none. With the query closed or
    // the field missing, the text stays as a name; blanks alone become an empty name.
    SysObj->InsertName = text;
    if (TQuery &q = *QryMod->NamesQry; !text.isEmpty() && q.Active()) {
        const QString field = ByLastCk->isChecked() ? QStringLiteral("LAST_NAME") : QStringLiteral("RNAME");
        if (TField *f = q.FindField(field); f && f->Index >= 0 && q.FindRow(field, {text}, true, true) >= 0)
            SysObj->InsertName.clear();
    }
    // Turned off here as well as in NamesGridEnter, because the focus may go to some other widget
    // than the grid.
    SysObj->Scrolling = false;
}

// Moving the focus is all that is needed: the focus events bring on LookUpNameExit, which settles
// the name for a new row, and NamesGridEnter, which shows the ledger.
void TMainFrm::LookUpNameKeyPress() { NamesGrid->setFocus(); }

// ---------------------------------------------------------------- side grids

void TMainFrm::HideHorsesCkClick() { HorsesPanel->setVisible(!HideHorsesCk->isChecked()); }
void TMainFrm::HideTeamsCkClick() { TeamsPanel->setVisible(!HideTeamsCk->isChecked()); }

void TMainFrm::HorsesGridKeyPress()
{
    // The second half of the path that NamesGridKeyPress begins: the memo grid if the charges
    // panel is there, else the ledger lines on the first page of LedgerControl. With both hidden,
    // the focus stays where it is.
    if (!ChargesPanel->isHidden()) {
        MemoGrid->setFocus();
        FocusColumn(TGrid::Memo, QStringLiteral("PUT"));
    } else if (!LedgerControl->isHidden()) {
        LedgerControl->setCurrentIndex(0);
        ReceiptsGrid->setFocus();
        FocusColumn(TGrid::Receipts, QStringLiteral("RNAME"));
    }
}

void TMainFrm::MemoGridEnter()
{
    // If another page was in front, this change of page runs LedgerControlChange, which shows the
    // ledger before the contestant is taken. The column is focused last.
    LedgerControl->setCurrentIndex(0);
    TakeShownContestant();
    FocusColumn(TGrid::Memo, QStringLiteral("PUT"));
}

// ---------------------------------------------------------------- ledger panel

void TMainFrm::ReceiptsGridEnter()
{
    SysObj->CanUpdate = true;
    // The line about to be typed needs the contestant in view, and the two refreshes bring the
    // look-ups of names and animals up to date before a cell is opened.
    TakeShownContestant();
    RefreshNamesLookup();
    RefreshHorsesLookup();
}

void TMainFrm::ReceiptsGridKeyPress()
{
    // The line is posted before the focus moves on. Enter in the payment edit then leads back to
    // the look-up, which closes the typist's round from one contestant to the next.
    PostIfEditing(QryMod->JournalQry);
    Payment->setFocus();
}

void TMainFrm::ReceiptsGridDblClick()
{
    TField *f = ReceiptsGrid->DataModel()->FieldOfColumn(ReceiptsGrid->currentIndex().column());
    TQuery &j = *QryMod->JournalQry;
    // The ledger shows a line's team by its number, or by its name or its
    // members where the team mode hides the number.
    static const QStringList teamColumns{QStringLiteral("TEAMID"), QStringLiteral("TNAME"), QStringLiteral("HEADER"),
                                         QStringLiteral("HEALER"), QStringLiteral("LEADER"), QStringLiteral("RIDERS")};
    if (!f || !teamColumns.contains(f->FieldName) || !j.Active() || j.IsEmpty())
        return;
    // Asks for the class named in the ledger line, which need not be the class chosen elsewhere in
    // the window, within the current association and event.
    auto cls = LocalQuery(QStringLiteral("SELECT PLAYERS FROM EClasses WHERE Association = :Association AND Event = "
                                         ":Event AND EClass = :EClass"),
                          {{QStringLiteral("Association"), SysObj->Association},
                           {QStringLiteral("Event"), SysObj->Event},
                           {QStringLiteral("EClass"), j.FieldByName(QStringLiteral("ECLASS"))->AsString()}});
    cls->Open();
    // A class made from a starter profile names no mode of its own: in an
    // event of header and healer or leader teams it is a team class.
    const QString players = cls->IsEmpty() ? QString() : cls->Fields().at(0)->AsString();
    const bool teamEvent = EventObj->Players == u"HeaderHealer" || EventObj->Players == u"LeaderRiders";
    // Three cases: a class whose PLAYERS is "Teams" passes; one with no value passes only if the
    // event itself is of header and healer or leader teams; another value, or a class not found in
    // this event, is refused. An empty value in a "LeaderRiders" event, for instance, goes on to
    // the team window.
    if (cls->IsEmpty() || (players != u"Teams" && !(players.isEmpty() && teamEvent))) {
        Dialogs::MessageBox(QStringLiteral("This class is not a team class."), Dialogs::Title());
        return;
    }
    // The line's team: started, joined or left from its own ledger line.
    Dialogs::ShowModal(AddTeamsFrm);
    EventObj->ShowLedger();
}

void TMainFrm::ViewHistCkClick() { EventObj->ShowLedger(); }

void TMainFrm::LedgerCkClick()
{
    // A ticked box means the ledger is hidden. Nothing is fetched for it then; the ledger is shown
    // afresh when the tick is taken off.
    if (LedgerCk->isChecked()) {
        LedgerControl->hide();
        return;
    }
    // The charges above the ledger come back as "Hide Charges" has them:
    // the class buttons of an event that uses them, else the memo panel.
    LedgerControl->show();
    HideCharges(HideMemoCk->isChecked());
    EventObj->ShowLedger();
}

void TMainFrm::LedgerControlChange()
{
    // The page can change while the data modules are not there, so both are tested before use.
    // During an update the ledger is left alone.
    if (QryMod && SysObj && !SysObj->UpDating)
        EventObj->ShowLedger();
}

void TMainFrm::PrnStmtBtnClick()
{
    // Must come first, as the title of the receipt takes its name from SysObj. The history box
    // decides whether the receipt is printed with the same choice as the ledger on the screen.
    TakeShownContestant();
    if (ChooseReportPrinter(SysObj->RName + QStringLiteral(" Receipt")))
        EventObj->PrintReceipt(ViewHistCk->isChecked());
}

void TMainFrm::ClearLedgerBtnClick() { EventObj->DeleteLedger(); }

// ---------------------------------------------------------------- commands

void TMainFrm::ClearNamesBtnClick()
{
    SysObj->UpDating = false;
    if (!QryMod->NamesQry->Active() || QryMod->NamesQry->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no contestants to erase!"), Dialogs::Title());
        return;
    }
    if (Dialogs::MessageBox(QStringLiteral("Clear all contestants?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    // An Admin goes straight on. Other users must get an OK from the AdminFrm window, and whoever
    // closes it in another way ends the command with nothing deleted.
    if (SysObj->UserAccess != u"Admin") {
        if (Dialogs::ShowModal(AdminFrm) != mrOk)
            return;
    }
    if (Dialogs::MessageBox(QStringLiteral("Every contestant of ") + SysObj->Association
                                + QStringLiteral(" goes, with their animals, memberships, member results, run-list "
                                                 "entries and ledger charges and payments. Checks, winner payments "
                                                 "and general-journal entries stay. Continue?"),
                            Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Warning)
        != mrYes)
        return;
    // Lines of checks and payouts, and lines of no contestant, stay on the books.
    const QString contestantLines = QStringLiteral(
        " AND COALESCE(RiderID, 0) > 0 AND COALESCE(CCheck, FALSE) = FALSE AND COALESCE(CKey, 0) = 0 AND "
        "COALESCE(RCheck, 0) = 0 AND COALESCE(Payout, FALSE) = FALSE AND COALESCE(VendID, 0) = 0");
    // The order is that of deletion: the contestants in AllNames come last, after the rows in
    // other tables that belong to them. The first text is a table name that goes straight into the
    // SQL, so it must remain a fixed word from this list.
    const QList<std::pair<QString, QString>> steps{
        {QStringLiteral("Horses"), QStringLiteral("Deleting contestant horses")},
        {QStringLiteral("Journal"), QStringLiteral("Deleting contestant journal entries")},
        {QStringLiteral("Riders"), QStringLiteral("Deleting run lists")},
        {QStringLiteral("Members"), QStringLiteral("Deleting member info")},
        {QStringLiteral("MembersDet"), QStringLiteral("Deleting member info")},
        {QStringLiteral("MbrResults"), QStringLiteral("Deleting member results")},
        {QStringLiteral("AllNames"), QStringLiteral("Deleting contestants")}};
    // The queries on these tables are closed first, so that no grid goes on showing rows, or holds
    // one in editing, while they are deleted.
    for (TQuery *q : {QryMod->NamesQry, QryMod->HorsesQry, QryMod->JournalQry, QryMod->TeamsQry, QryMod->MembersQry,
                      QryMod->MembersDetQry, QryMod->RidersQry})
        q->Close();
    TProgress progress(TProgress::Panel);
    progress.Start(QString(), 8);
    try {
        // The seven deletions are one piece of work: Commit is reached only after the last of them
        // has run, and an error in any one leaves the block before it and is shown below.
        TLocalWork work;
        for (int i = 0; i < steps.size(); ++i) {
            progress.Caption(steps[i].second);
            QString sql = QStringLiteral("DELETE FROM ") + steps[i].first + QStringLiteral(" WHERE Association = :Association");
            if (steps[i].first == u"Journal")
                sql += contestantLines;
            LocalQuery(sql, {{QStringLiteral("Association"), SysObj->Association}})->ExecSQL();
            // The bar moves after the first six tables; Fill below brings it to the end once the
            // contestants are done, or after an error.
            if (i < 6)
                progress.Step();
        }
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    progress.Fill();
    // Runs after a failure too, because the queries were closed above and the page would otherwise
    // stay empty.
    RefreshAssociation();
    progress.Shown(false);
}

// "City, State Zip": the city before the first comma, the state after the
// comma and its blank up to the next blank, the zip after that; no comma,
// no parts.
TMainFrm::TCityStateZip TMainFrm::SplitCSZ(const QString &CSZ)
{
    // "Waco, TX 76701" has its comma at 4, so the city is "Waco" and the rest starts at 6 with "TX
    // 76701". Its blank at 2 parts "TX" from "76701". Starting at comma + 2 counts on exactly one
    // blank after the comma. Without a further blank the whole rest is the state and the zip is
    // empty.
    const qsizetype comma = CSZ.indexOf(u',');
    if (comma < 0)
        return {};
    TCityStateZip out;
    out.City = CSZ.left(comma);
    const QString rest = CSZ.mid(comma + 2);
    const qsizetype blank = rest.indexOf(u' ');
    out.State = blank < 0 ? rest : rest.left(blank);
    out.Zip = blank < 0 ? QString() : rest.mid(blank + 1);
    return out;
}

// The customer number links a contestant to an online account by e-mail.
// Only an account that already does business with this producer, or the
// one the contestant is linked to, is shown: the service's other customers
// and their addresses stay out of this office.
void TMainFrm::CustIDBtnClick()
{
    TQuery &n = *QryMod->NamesQry;
    if (!n.Active() || n.IsEmpty())
        return;
    const QString email = n.FieldByName(QStringLiteral("EMAIL"))->AsString().trimmed();
    if (email.isEmpty()) {
        HintPanel->setText(QStringLiteral("Missing the email needed to retrieve or setup a Stadivo account."));
        // Whole in the tip where the row leaves the strip too little room.
        HintPanel->setToolTip(HintPanel->text());
        HintPanel->show();
        return;
    }
    HintPanel->hide();
    if (!ServerMod->CLConnected)
        return;
    try {
        TQuery q;
        OnService(q);
        // Read before the search because it serves twice: as a condition that lets the linked
        // account be found, and at the end to tell whether the row has to change at all.
        const int linked = n.FieldByName(QStringLiteral("CUSTID"))->AsInteger();
        auto find = [&] {
            q.Close();
            // The e-mail must match, and in addition the account is either the linked one or has a
            // journal line with this producer. With several matches the highest CustID comes
            // first, and that first row is the one shown and kept below.
            q.SetSQL(QStringLiteral(
                "SELECT CUSTID, EMAIL, RNAME, ADDRESS, CITY, STATE, ZIP FROM wNames WHERE EMail = :EMail AND (CustID = "
                ":CustID OR EXISTS (SELECT 1 FROM wJournal j WHERE j.ProducerID = :ProducerID AND j.CustID = "
                "wNames.CustID)) ORDER BY CustID DESC"));
            q.ParamByName(QStringLiteral("EMail")) = email;
            q.ParamByName(QStringLiteral("CustID")) = linked;
            q.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
            q.Open();
        };
        find();
        if (q.IsEmpty()) {
            // Only a count is fetched, so the office learns that the address is taken but sees
            // nothing of the account. A count above 0 ends the command, and so no second account
            // is made for the same e-mail.
            TQuery any;
            OnService(any);
            any.SetSQL(QStringLiteral("SELECT COUNT(*) FROM wNames WHERE EMail = :EMail"));
            any.ParamByName(QStringLiteral("EMail")) = email;
            any.Open();
            if (any.Fields().at(0)->AsInteger() > 0) {
                Dialogs::MessageBox(QStringLiteral("This email belongs to a Stadivo account that is not linked to your "
                                                   "office. The contestant can link it from their account."),
                                    Dialogs::Title());
                return;
            }
            if (Dialogs::MessageBox(QStringLiteral("Stadivo Account does not exist. Create new account on server?"),
                                    Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
                != mrYes)
                return;
            // The contestant keeps city, state and zip in one field while the service wants three.
            // Text without a comma gives three empty parts, and the account is created all the
            // same.
            const TCityStateZip csz = SplitCSZ(n.FieldByName(QStringLiteral("CSZ"))->AsString());
            TQuery ins;
            OnService(ins);
            ins.SetSQL(QStringLiteral("INSERT INTO wNames (RName, Address, City, State, Zip, EMail) VALUES (:RName, "
                                      ":Address, :City, :State, :Zip, :EMail)"));
            ins.ParamByName(QStringLiteral("RName")) = n.FieldByName(QStringLiteral("RNAME"))->AsString();
            ins.ParamByName(QStringLiteral("Address")) = n.FieldByName(QStringLiteral("ADDRESS"))->AsString();
            ins.ParamByName(QStringLiteral("City")) = csz.City;
            ins.ParamByName(QStringLiteral("State")) = csz.State;
            ins.ParamByName(QStringLiteral("Zip")) = csz.Zip;
            ins.ParamByName(QStringLiteral("EMail")) = email;
            ins.ExecSQL();
            // The insert is committed before the account is read back and its number stored with
            // the contestant, so that the link does not point to an account that was not kept.
            if (ServerMod->CLTransaction->Active())
                ServerMod->CLTransaction->CommitRetaining();
            // The service numbers the account; the newest of this e-mail is it.
            q.Close();
            // The first search would not find the new account: it has no journal line with this
            // producer yet, and the contestant is not linked to it. So this one goes by e-mail
            // alone and takes the highest number.
            q.SetSQL(QStringLiteral("SELECT FIRST 1 CUSTID, EMAIL, RNAME, ADDRESS, CITY, STATE, ZIP FROM wNames WHERE "
                                    "EMail = :EMail ORDER BY CustID DESC"));
            q.ParamByName(QStringLiteral("EMail")) = email;
            q.Open();
        }
        // Reads by position, so the two SELECT lists that can fill q must keep the same columns in
        // the same order.
        auto f = [&q](int i) { return q.Fields().at(i)->AsString(); };
        Dialogs::MessageBox(QStringLiteral("CustID: ") + f(0) + QStringLiteral("\nEmail: ") + f(1) + QStringLiteral("\nName: ")
                                + f(2) + QStringLiteral("\nAddress: ") + f(3) + QStringLiteral("\nCity, State Zip: ") + f(4)
                                + QStringLiteral(", ") + f(5) + u' ' + f(6),
                            QStringLiteral("Stadivo Account"));
        // The contestant keeps the account shown as theirs.
        const int account = q.Fields().at(0)->AsInteger();
        // An unchanged number causes no edit, which spares the row a needless post. A new link, or
        // another account with a higher number than the linked one, is written to the contestant.
        if (account != linked) {
            n.Edit();
            n.FieldByName(QStringLiteral("CUSTID"))->SetAsInteger(account);
            n.Post();
        }
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(e.Message, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
    }
}

void TMainFrm::JournalQryBtnClick()
{
    Dialogs::ShowModal(JournalQryFrm);
    TQuery &n = *QryMod->NamesQry;
    if (!n.Active() || SysObj->RiderID == 0)
        return;
    // With Scrolling on, the move to the contestant also shows the ledger through the
    // currentRowChanged handler. It goes off again right after, so that ordinary moves in the grid
    // are not taken for a look-up. A RiderID of 0 means there is no contestant to go to.
    SysObj->Scrolling = true;
    n.Locate(QStringLiteral("RIDERID"), SysObj->RiderID);
    SysObj->Scrolling = false;
}

// ---------------------------------------------------------------- contestant reports

namespace {

// The criteria, then the matching contestants to pick from; true when the
// pick was confirmed.
bool PickContestants(const QString &caption)
{
    // Both windows must be left with OK: the first gives the criteria, from which the query of the
    // second is built and opened. Closing either one otherwise returns false, and the callers then
    // print nothing.
    PrnNamesFrm->setWindowTitle(caption);
    if (Dialogs::ShowModal(PrnNamesFrm) != mrOk)
        return false;
    const TBuiltQuery built = BuildContestantQuery(
        PrnNamesFrm->Last->text(), PrnNamesFrm->CSZ->text(), PrnNamesFrm->AssocCombo->currentText(),
        PrnNamesFrm->District->text(), PrnNamesFrm->ParentsCk->isChecked(), PrnNamesFrm->StudentsCk->isChecked(),
        PrnNamesFrm->TeachersCk->isChecked(), PrnNamesFrm->AlumniCk->isChecked());
    // The query must be filled and opened before "Select All" is applied, since the handler works
    // on its rows. The handler is called directly because a box that is already ticked sends no
    // click.
    built.ApplyTo(*NamesQryFrm->NamesQry);
    NamesQryFrm->NamesQry->Open();
    // "Select All" left ticked by the last pick means every row of this one.
    if (NamesQryFrm->SelectAllCk->isChecked())
        NamesQryFrm->SelectAllCkClick();
    return Dialogs::ShowModal(NamesQryFrm) == mrOk;
}

// Holds good only after PickContestants has returned true, and until the next pick: it refers to
// the same query and to the rows selected in that window.
TContestantPick Picked() { return {NamesQryFrm->NamesQry, NamesQryFrm->Selected()}; }

bool PrinterChosen(const QString &title) { return ChooseReportPrinter(title); }

} // namespace

void TMainFrm::PrnContestantsMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    // The page is brought to the front only if its tab is showing; a tab that has been hidden is
    // left hidden, and the report runs without it.
    if (RaceControl->isTabVisible(RaceControl->indexOf(DatabaseTab)))
        RaceControl->setCurrentWidget(DatabaseTab);
    if (QryMod->NamesQry->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no Contestants to print!"), Dialogs::Title());
        return;
    }
    if (!PickContestants(QStringLiteral("Print Contestants")))
        return;
    // Asked after the pick and before the printer. No leaves the points out but does not call off
    // the report; that is done at the printer's choice.
    const bool points = Dialogs::MessageBox(QStringLiteral("Include Member Points?"), Dialogs::Title(),
                                            TMsgButtons::YesNo, TMsgKind::Confirmation)
                        == mrYes;
    if (PrinterChosen(QStringLiteral("Contestant Information")))
        PrintContestantInfo(points, Picked());
}

void TMainFrm::PrnNamesBtnClick()
{
    if (QryMod->NamesQry->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no Contestants to print!"), Dialogs::Title());
        return;
    }
    // The same report as PrnContestantsMnuClick, but reached from a button on the page itself, so
    // there is no tab to bring to the front.
    if (!PickContestants(QStringLiteral("Print Contestants")))
        return;
    const bool points = Dialogs::MessageBox(QStringLiteral("Include Member Points?"), Dialogs::Title(),
                                            TMsgButtons::YesNo, TMsgKind::Confirmation)
                        == mrYes;
    if (PrinterChosen(QStringLiteral("Contestant Information")))
        PrintContestantInfo(points, Picked());
}

void TMainFrm::PrnLabelsMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    if (RaceControl->isTabVisible(RaceControl->indexOf(DatabaseTab)))
        RaceControl->setCurrentWidget(DatabaseTab);
    if (QryMod->NamesQry->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no Labels to print!"), Dialogs::Title());
        return;
    }
    if (!PickContestants(QStringLiteral("Print Labels")))
        return;
    if (PrinterChosen(QStringLiteral("Mailing Labels")))
        PrintLabels(Picked());
}

void TMainFrm::ContestantsWithBalancesMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    if (QryMod->NamesQry->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no Contestants to print!"), Dialogs::Title());
        return;
    }
    // Said before a printer is chosen: a page of heads alone tells nothing.
    auto due = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE Association = :Association AND Due = :Due"),
                          {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Due"), true}});
    // A COUNT without grouping returns one row even when nobody owes, so its field can be read
    // with no test for an empty result.
    due->Open();
    if (due->Fields().at(0)->AsInteger() == 0) {
        Dialogs::MessageBox(QStringLiteral("No contestant owes money: there are no balances to print."),
                            Dialogs::Title());
        return;
    }
    if (PrinterChosen(QStringLiteral("Contestants with Balances")))
        PrintContestantBalances();
}

void TMainFrm::EmailNamesBtnClick()
{
    if (SysObj->LoggingOn)
        return;
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    // The mail window keeps this list: the association's contestants.
    SMTPForm->NamesSQL = {QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association ORDER BY RName ASC"),
                          {{QStringLiteral("Association"), SysObj->Association}}};
    // Unticked before each showing, as the window is shared and keeps its state from the last time
    // it was open.
    SMTPForm->ToCk->setChecked(false);
    Dialogs::ShowModal(SMTPForm);
}

// ---------------------------------------------------------------- ledger checks

void TMainFrm::CompareLedgertoRunListMnuClick()
{
    BKMsgDlg->MsgMemo->clear();
    TProgress progress(TProgress::Panel);
    progress.Start(QStringLiteral("Comparing Ledger to Runlists"), 1);
    // Two bars run together: the main one counts the event's race classes, the one numbered 1
    // counts the ledger lines of the class at hand. Their ranges are one more than the number of
    // records, so a class without lines still has a range above 0.
    progress.Zero(1);
    auto classes = LocalQuery(QStringLiteral("SELECT ECLASS FROM EClasses WHERE Association = :Association AND Event = "
                                             ":Event AND Race = TRUE ORDER BY EOrder ASC"),
                              {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}});
    classes->Open();
    progress.Range(classes->RecordCount() + 1);
    // Finds ledger lines that no run-list entry points to. An entry belongs to a line when its
    // GJRec equals the line's Rec and user name, association and event agree as well; the record
    // number alone is not enough. Lines with no Payout value count as ordinary entries. The query
    // is made once and run again for each class with new parameters.
    auto lines = LocalQuery(QStringLiteral("SELECT j.ECLASS, j.ROUND_NUM, j.RIDERID, j.RNAME, j.HORSE, j.ACCOUNT FROM "
                                           "Journal j WHERE j.Association = :Association AND j.Event = :Event AND "
                                           "j.EClass = :EClass AND COALESCE(j.Payout, FALSE) = FALSE AND NOT EXISTS (SELECT 1 FROM Riders r WHERE r.GJRec = "
                                           "j.Rec AND r.UserName = j.UserName AND r.Association = j.Association AND "
                                           "r.Event = j.Event) ORDER BY j.Rec ASC"));
    for (; !classes->Eof(); classes->Next()) {
        lines->Close();
        lines->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        lines->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        lines->ParamByName(QStringLiteral("EClass")) = classes->Fields().at(0)->Value();
        lines->Open();
        progress.Range(lines->RecordCount() + 1, 1);
        for (; !lines->Eof(); lines->Next()) {
            // Each line found becomes one line of text, with class, round, contestant number,
            // name, animal and account, such as "Barrels - 1 12  Ann / Star Account: 400". The
            // count further down depends on there being one line for each entry.
            auto f = [&lines](int i) { return lines->Fields().at(i)->AsString(); };
            BKMsgDlg->MsgMemo->appendPlainText(f(0) + QStringLiteral(" - ") + f(1) + u' ' + f(2) + QStringLiteral("  ")
                                               + f(3) + QStringLiteral(" / ") + f(4) + QStringLiteral(" Account: ")
                                               + f(5));
            progress.Step(1);
        }
        progress.Step();
    }
    progress.Shown(false);
    // The list says what it is, or that run lists and ledger agree. A
    // winner's payment lines name a class as well but are no entries.
    const QStringList missing = BKMsgDlg->Lines();
    // The memo has served as a collecting place up to here. Its lines were copied out just above
    // because setPlainText replaces the whole text, and the heading with their number has to stand
    // before them.
    if (missing.isEmpty())
        BKMsgDlg->MsgMemo->setPlainText(
            QStringLiteral("Every ledger entry of the event's race classes has its run-list entry."));
    else
        BKMsgDlg->MsgMemo->setPlainText(QStringLiteral("Ledger entries with no run-list entry: %1\n").arg(missing.size())
                                        + missing.join(u'\n'));
    Dialogs::ShowModal(BKMsgDlg);
}

void TMainFrm::CompareTimesMnuClick()
{
    // Tested before anything is shown or compared; a refusal for the race class and round in view
    // ends the command here.
    if (RefusedForPayments(SysObj->RClass, SysObj->RRound))
        return;
    BKMsgDlg->MsgMemo->clear();
    BKMsgDlg->MsgMemo->appendPlainText(QStringLiteral("1. Compare should only be run before times have been entered."));
    BKMsgDlg->MsgMemo->appendPlainText(QStringLiteral(
        "2. If the list does not look good after the Compare, then you should clear the list and compare again."));
    // The two notes are shown in a window that must be closed before the question comes. However
    // it is closed, the question that follows decides whether the comparison runs.
    Dialogs::ShowModal(BKMsgDlg);
    if (Dialogs::MessageBox(QStringLiteral("Compare ledger entries?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    // Only an event whose mode is exactly "Teams" is compared by team. Other modes, those of
    // header and healer or of leader and riders included, go through CompareLedger.
    if (EventObj->Players == u"Teams")
        EventObj->CompareTeams();
    else
        EventObj->CompareLedger();
}

void TMainFrm::RebuildLinksMnuClick()
{
    // The links are rebuilt for one event, so without a chosen event there is nothing to do and no
    // question is asked.
    if (SysObj->Event <= 0)
        return;
    if (Dialogs::MessageBox(QStringLiteral("Rework journal links for this event?"), Dialogs::Title(),
                            TMsgButtons::YesNo, TMsgKind::Confirmation)
        != mrYes)
        return;
    EventObj->FixLinks();
    // The rebuild closed the event's lists; they show again at once.
    LoadEvent();
    // The order goes from the whole to the part: the event is loaded first, then its round, and
    // last the ledger of the contestant in view.
    RaceObj->ChangeRound();
    EventObj->ShowLedger();
}
