/*
 * Shows the payouts of one event on three pages, ACH, checks and cash, each a list of Journal
 * payment rows with the lines of the current one, and deletes, numbers and voids them. A payment
 * row has no CKEY; its lines carry the payment's REC there and point through RIDERREC at the
 * Riders rows they pay, which are unmarked when the payment goes. Check numbers are claimed with
 * the bank row held, from the account's counter and the highest stored number. Posting a check
 * sets UpdJournal, which makes OK void the checks marked VOID. Printing silences line reloads
 * during bulk passes.
 */
#include "ClassChecksFrmU.h"

#include "ui_ClassChecksFrmU.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QThread>
#include <algorithm>

#include "accounting/AcctModU.h"
#include "accounting/AcctPickU.h"
#include "accounting/AcctU.h"
#include "accounting/DelPmtsFrmU.h"
#include "core/CtrlsU.h"
#include "core/Globals.h"
#include "online/ServerU.h"
#include "core/ProgressU.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SupportU.h"
#include "core/SysObjU.h"
#include "platform/DBCtrlsU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"

namespace {

// The text is also cut apart: ReopenHeads takes it from " FROM " on and DeletePayouts drops the
// leading "SELECT * ", so both must stay as written. CKey IS NULL picks payment rows and leaves
// out their lines. ACH and CCheck both false means cash.
const QString HeadsSql = QStringLiteral(
    "SELECT * FROM Journal WHERE Association = :Association AND Event = :Event AND Payout = :Payout AND ACH = :ACH "
    "AND CCheck = :CCheck AND CKey IS NULL ORDER BY Round_Num ASC, Rec ASC");

void Store(TDataSet &d)
{
    if (!StoreDataSet(d))
        Abort();
}

// The bank account's row in Accounts, as the statements name it.
QVariantHash BankKey()
{
    return {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Account"), SysObj->DrAccount}};
}

const QString BankWhere = QStringLiteral(" WHERE Association = :Association AND Account = :Account");

// A short unit of work on the bank row, again when another workstation held
// the row.
template <typename F>
auto OnBankRow(F work)
{
    // FreshWork may run the lambda more than once, so result is assigned in each run and the value
    // returned is that of the last one. Work passed in should have no effects outside the
    // database.
    decltype(work()) result{};
    FreshWork([&] { result = work(); });
    return result;
}

// Shows the bank row as stored, after its number moved.
void ReloadBankRow()
{
    if (AcctObj)
        AcctObj->RefreshDrAcct();
}

// The places a payment's lines pay become payable again.
void UnmarkLines(int Rec)
{
    // The places are found through the payment's lines, so this has to run while the lines are
    // still in Journal. All three flags are cleared whatever way the payment was made; lines
    // without a RiderRec touch no rider.
    LocalQuery(QStringLiteral("UPDATE Riders SET RCheck = :No, ACH = :No, Cash = :No WHERE Rec IN "
                              "(SELECT RiderRec FROM Journal WHERE CKey = :CKey AND RiderRec IS NOT NULL)"),
               {{QStringLiteral("No"), false}, {QStringLiteral("CKey"), Rec}})
        ->ExecSQL();
}

void DeleteLines(int Rec)
{
    // Comes first because it looks up the riders through the very lines deleted next. The payment
    // row itself stays; its removal is left to the caller or to the dataset's own delete.
    UnmarkLines(Rec);
    LocalQuery(QStringLiteral("DELETE FROM Journal WHERE CKey = :CKey"), {{QStringLiteral("CKey"), Rec}})->ExecSQL();
    LocalQuery(QStringLiteral("DELETE FROM CkDetail WHERE CKey = :CKey"), {{QStringLiteral("CKey"), Rec}})->ExecSQL();
}

// The header of a line, as stored now.
bool HeaderKept(const QVariant &CKey)
{
    if (CKey.isNull())
        return false;
    // Outside a unit of work the transaction is renewed, so the status read is the current one and
    // not that of an older snapshot. Within a unit it is left alone, as the read belongs to that
    // unit.
    if (ServerMod->BKTransaction->WorkDepth() == 0)
        ServerMod->BKTransaction->Renew();
    auto q = LocalQuery(QStringLiteral("SELECT CCHECK, ACH, STATUS FROM Journal WHERE Rec = :Rec"), {{QStringLiteral("Rec"), CKey}});
    q->Open();
    return !q->IsEmpty()
           && KeptPayment(q->Fields().at(0)->AsBoolean(), q->Fields().at(1)->AsBoolean(), q->Fields().at(2)->AsString());
}

const QString KeptText = QStringLiteral(
    "Printed checks and paid ACH payments are not deleted; void them instead (a check: tick its VOID, then OK).");
const QString Voided = QStringLiteral("Voided");

} // namespace

namespace {

QVariantHash AccountKey(const QString &Association, int Account)
{
    return {{QStringLiteral("Association"), Association}, {QStringLiteral("Account"), Account}};
}

// The highest check number stored on the account, 0 when none is.
int HighestStored(const QString &Association, int Account)
{
    // Only payment rows count, since lines carry a CKey. Status is not looked at, so a voided
    // check's number still holds its place and is not handed out again.
    QVariantHash key = AccountKey(Association, Account);
    key.insert(QStringLiteral("Yes"), true);
    auto stored = LocalQuery(QStringLiteral("SELECT MAX(RCheck) FROM Journal") + BankWhere
                                 + QStringLiteral(" AND CCheck = :Yes AND CKey IS NULL"),
                             key);
    stored->Open();
    return stored->Fields().at(0)->AsInteger();
}

int Counter(const QString &Association, int Account)
{
    auto start = LocalQuery(QStringLiteral("SELECT START_NUM FROM Accounts") + BankWhere, AccountKey(Association, Account));
    start->Open();
    return start->IsEmpty() ? 0 : start->Fields().at(0)->AsInteger();
}

// The counter, or the highest number stored on the account plus one when
// that is higher.
int NextOf(const QString &Association, int Account)
{
    // With the counter at 100 and 104 the highest stored, the next number is 105; with the counter
    // at 110 it is 110. An account with counter 0 and no checks starts at 1.
    return std::max({Counter(Association, Account), HighestStored(Association, Account) + 1, 1});
}

// Holds the bank row until the unit's commit; false when the account has
// no row to hold.
bool HoldBankRow(const QString &Association, int Account)
{
    // Setting the counter to itself changes nothing but takes the row's write lock, so another
    // workstation cannot claim numbers between the reading and the SetCounter that follows. Call
    // it first in the unit, before reading the counter or the checks.
    return LocalQuery(QStringLiteral("UPDATE Accounts SET START_NUM = START_NUM") + BankWhere,
                      AccountKey(Association, Account))
               ->ExecSQL()
           > 0;
}

void SetCounter(const QString &Association, int Account, int Next)
{
    QVariantHash key = AccountKey(Association, Account);
    key.insert(QStringLiteral("Next"), Next);
    LocalQuery(QStringLiteral("UPDATE Accounts SET START_NUM = :Next") + BankWhere, key)->ExecSQL();
}

} // namespace

// Gives a number to show, not one to keep: nothing is held or moved, so two workstations may read
// the same. ClaimCheckNumbers is the one that takes numbers. The renewal outside a unit of work
// lets the answer include what others have stored since.
int NextCheckNumber(const QString &Association, int Account)
{
    if (ServerMod->BKTransaction->WorkDepth() == 0)
        ServerMod->BKTransaction->Renew();
    return NextOf(Association, Account);
}

// Returns the first of Count consecutive numbers and moves the counter behind the last. Counter
// 100, highest stored 104 and Count 3 give 105, 106 and 107, and the counter becomes 108. A Count
// of 0 leaves the counter alone, and so does an account without a row, where the number comes from
// the stored checks only. Run it inside a unit of work, since the hold lasts until the commit.
int ClaimCheckNumbers(const QString &Association, int Account, int Count)
{
    const bool row = HoldBankRow(Association, Account);
    const int first = NextOf(Association, Account);
    if (row && Count > 0)
        SetCounter(Association, Account, first + Count);
    return first;
}

// Makes sure that No is not handed out later, and never lowers the counter. No 120 with the
// counter at 105 and 104 the highest stored sets it to 121. When a stored check already has 120 or
// more nothing is written, because NextOf takes the highest stored number into account anyway.
void KeepCheckNumbersPast(const QString &Association, int Account, int No)
{
    if (!HoldBankRow(Association, Account))
        return;
    // A counter already past the number settles it without reading the
    // account's checks (right after a run that took its numbers).
    if (Counter(Association, Account) > No || HighestStored(Association, Account) + 1 > No || No < 1)
        return;
    SetCounter(Association, Account, No + 1);
}

// Moves the counter back over numbers that were cleared, but not below a stored one. With 105 and
// 107 given back, 106 still stored and the counter at 108, the counter goes to 107, the larger of
// 105 and 106 + 1. The numbers must be gone from Journal before the call, or HighestStored still
// finds them and holds the counter up.
void GiveBackCheckNumbers(const QString &Association, int Account, const QList<int> &Numbers)
{
    if (Numbers.isEmpty() || !HoldBankRow(Association, Account))
        return;
    const int counter = Counter(Association, Account);
    // Only while nobody was given a number after them.
    if (counter != *std::max_element(Numbers.begin(), Numbers.end()) + 1)
        return;
    const int back = std::max(*std::min_element(Numbers.begin(), Numbers.end()), HighestStored(Association, Account) + 1);
    if (back < counter)
        SetCounter(Association, Account, back);
}

// Rec is the check being numbered and is left out, so keeping its own number is no clash. Voided
// checks do count, as the statement does not look at the status.
bool CheckNumberUsed(const QString &Association, int Account, int No, int Rec)
{
    QVariantHash key = AccountKey(Association, Account);
    key.insert(QStringLiteral("Yes"), true);
    key.insert(QStringLiteral("No"), No);
    key.insert(QStringLiteral("Rec"), Rec);
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Journal") + BankWhere
                            + QStringLiteral(" AND CCheck = :Yes AND CKey IS NULL AND RCheck = :No AND Rec <> :Rec"),
                        key);
    q->Open();
    return q->Fields().at(0)->AsInteger() > 0;
}

// The status alone does not decide: Printed keeps only a check and Paid only an ACH payment. A
// cash payment or a check marked Paid can still be deleted.
bool KeptPayment(bool Check, bool ACH, const QString &Status)
{
    return (Check && Status == u"Printed") || (ACH && Status == u"Paid");
}

// Removes the payment, its lines and its CkDetail rows, and makes its places payable again.
// KeptPayment is not asked here, so that decision is the caller's, and so is the unit of work that
// keeps the statements together.
void DeletePaymentGroup(int Rec)
{
    DeleteLines(Rec);
    LocalQuery(QStringLiteral("DELETE FROM Journal WHERE Rec = :Rec"), {{QStringLiteral("Rec"), Rec}})->ExecSQL();
}

TClassChecksFrm::TClassChecksFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TClassChecksFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ClassChecksFrm"));
    PageControl1 = ui->PageControl1;
    ACHTab = ui->ACHTab;
    ChecksTab = ui->ChecksTab;
    CashTab = ui->CashTab;
    ACHGrid = ui->ACHGrid;
    ACHDetailGrid = ui->ACHDetailGrid;
    ChecksGrid = ui->ChecksGrid;
    ChecksDetGrid = ui->ChecksDetGrid;
    CashGrid = ui->CashGrid;
    CashDetailGrid = ui->CashDetailGrid;
    DelACHBtn = ui->DelACHBtn;
    PrintACHBtn = ui->PrintACHBtn;
    ProcessAchBtn = ui->ProcessAchBtn;
    DelChecksBtn = ui->DelChecksBtn;
    PrnChecksListBtn = ui->PrnChecksListBtn;
    PrintChecksBtn = ui->PrintChecksBtn;
    DelCashBtn = ui->DelCashBtn;
    PrintCashBtn = ui->PrintCashBtn;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    HelpBtn = ui->HelpBtn;
    SelectAllACHck = ui->SelectAllACHck;
    UseCk = ui->UseCk;
    StartCheck = ui->StartCheck;

    CheckMenu = new QMenuBar(this);
    CheckMenu->setObjectName(QStringLiteral("CheckMenu"));
    const auto item = [this](QMenu *m, QAction *&a, const char *name, const QString &text) {
        a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
    };
    ACHMnu = CheckMenu->addMenu(QStringLiteral("ACH"));
    ACHMnu->setObjectName(QStringLiteral("ACHMnu"));
    item(ACHMnu, ClearACHRegistryMnu, "ClearACHRegistryMnu", QStringLiteral("Clear ACH Registry"));
    item(ACHMnu, PrintACHRegistryMnu, "PrintACHRegistryMnu", QStringLiteral("Print ACH Registry"));
    item(ACHMnu, ProcessACHMnu, "ProcessACHMnu", QStringLiteral("Process ACH"));
    CheckPaymentsMnu = CheckMenu->addMenu(QStringLiteral("Checks"));
    CheckPaymentsMnu->setObjectName(QStringLiteral("CheckPaymentsMnu"));
    NumberChecksMnu = CheckPaymentsMnu->addMenu(QStringLiteral("Number Checks"));
    NumberChecksMnu->setObjectName(QStringLiteral("NumberChecksMnu"));
    item(NumberChecksMnu, SequentiallyMnu, "SequentiallyMnu", QStringLiteral("Sequentially"));
    item(NumberChecksMnu, ClearNumbersMnu, "ClearNumbersMnu", QStringLiteral("Clear Numbers"));
    item(CheckPaymentsMnu, ClearCheckRegistryMnu, "ClearCheckRegistryMnu", QStringLiteral("Clear Check Registry"));
    item(CheckPaymentsMnu, PrintCheckRegistryMnu, "PrintCheckRegistryMnu", QStringLiteral("Print Check Registry"));
    item(CheckPaymentsMnu, PrintChecksMnu, "PrintChecksMnu", QStringLiteral("Print Checks"));
    CashPaymentsMnu = CheckMenu->addMenu(QStringLiteral("Cash"));
    CashPaymentsMnu->setObjectName(QStringLiteral("CashPaymentsMnu"));
    item(CashPaymentsMnu, ClearCashRegistryMnu, "ClearCashRegistryMnu", QStringLiteral("Clear Cash Registry"));
    item(CashPaymentsMnu, PrintCashRegistryMnu, "PrintCashRegistryMnu", QStringLiteral("Print Cash Registry"));
    layout()->setMenuBar(CheckMenu);

    AchQry = MakeList(QStringLiteral("AchQry"), &AchSrc, ACHGrid);
    ACHDetailQry = MakeList(QStringLiteral("ACHDetailQry"), &ACHDetailSrc, ACHDetailGrid);
    ChecksQry = MakeList(QStringLiteral("ChecksQry"), &ChecksSrc, ChecksGrid);
    CkDetailQry = MakeList(QStringLiteral("CkDetailQry"), &CkDetailSrc, ChecksDetGrid);
    CashQry = MakeList(QStringLiteral("CashQry"), &CashSrc, CashGrid);
    CashDetailQry = MakeList(QStringLiteral("CashDetailQry"), &CashDetailSrc, CashDetailGrid);
    TDataSetSpec names;
    names.Name = QStringLiteral("NamesQry");
    names.SourceName = QStringLiteral("NamesSrc");
    NamesQry = MakeDataSet(this, names, nullptr, &NamesSrc);
    NamesQry->ReadOnly = true;

    for (TDBGrid *g : {ACHGrid, CashGrid}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    ChecksGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ChecksGrid->setSelectionMode(QAbstractItemView::SingleSelection);

    using H = void (TClassChecksFrm::*)(TDataSet &);
    auto bind = [this](TDataSet::TDataSetEvent &ev, H h) { ev = [this, h](TDataSet &d) { (this->*h)(d); }; };
    bind(AchQry->BeforePost, &TClassChecksFrm::HeadBeforePost);
    bind(ChecksQry->BeforePost, &TClassChecksFrm::HeadBeforePost);
    bind(CashQry->BeforePost, &TClassChecksFrm::StatusBeforePost);
    // Takes the place of the Store handler from MakeList, so it has to store by itself. UpdJournal
    // is set only after the store succeeded, and OkBtnClick looks at it to decide whether
    // ProcessChecks runs.
    ChecksQry->AfterPost = [](TDataSet &d) {
        Store(d);
        GlobalObj->UpdJournal = true;
    };
    for (TQuery *q : {AchQry, ChecksQry, CashQry})
        bind(q->BeforeDelete, &TClassChecksFrm::HeadBeforeDelete);
    for (TQuery *q : {ACHDetailQry, CkDetailQry, CashDetailQry})
        bind(q->BeforeDelete, &TClassChecksFrm::LineBeforeDelete);
    bind(CkDetailQry->AfterPost, &TClassChecksFrm::CkLineAfterPost);
    // Ties a list of lines to its payments: opening the heads or moving to another one reads the
    // lines again. While Printing is set the reload is skipped, so a pass over thousands of
    // payments does not run a query for each. Such a pass ends with First() after Printing is
    // cleared, to bring the right lines back on view.
    const auto follow = [this](TQuery *heads, TQuery *lines) {
        const auto reload = [this, heads, lines](TDataSet &) {
            if (!Printing)
                ReopenLines(*lines, *heads);
        };
        // The opening handler also keeps the update statements to the columns.
        heads->AfterOpen = [built = heads->AfterOpen, reload](TDataSet &d) {
            if (built)
                built(d);
            reload(d);
        };
        heads->AfterScroll = reload;
    };
    follow(AchQry, ACHDetailQry);
    follow(ChecksQry, CkDetailQry);
    follow(CashQry, CashDetailQry);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { CheckPage(); });
    connect(DelACHBtn, &QPushButton::clicked, this, [this] { DeletePayouts(true, false); });
    connect(DelChecksBtn, &QPushButton::clicked, this, [this] { DeletePayouts(false, true); });
    connect(ClearCheckRegistryMnu, &QAction::triggered, this, [this] { DeletePayouts(false, true); });
    connect(DelCashBtn, &QPushButton::clicked, this, [this] { DeletePayouts(false, false); });
    connect(ClearCashRegistryMnu, &QAction::triggered, this, [this] { DeletePayouts(false, false); });
    connect(SequentiallyMnu, &QAction::triggered, this, &TClassChecksFrm::NumberChecks);
    connect(ClearNumbersMnu, &QAction::triggered, this, &TClassChecksFrm::ClearNumbers);
    connect(SelectAllACHck, &QCheckBox::toggled, this, [this](bool on) { on ? ACHGrid->selectAll() : ACHGrid->clearSelection(); });
    connect(ProcessAchBtn, &QPushButton::clicked, this, [this] {
        if (!ServerMod->CLConnected)
            return Dialogs::ShowMessage(QStringLiteral("You must be Online to process ACH payments."));
        if (!ACHGrid->selectionModel() || ACHGrid->selectionModel()->selectedRows().isEmpty())
            return Dialogs::ShowMessage(QStringLiteral("Please select records to process."));
        if (Dialogs::Ask(QStringLiteral("Process ACH payments?")))
            ProcessACH();
    });
    connect(ProcessACHMnu, &QAction::triggered, this, [this] {
        if (!ServerMod->CLConnected)
            return Dialogs::ShowMessage(QStringLiteral("You must be Online to process ACH payments."));
        if (Dialogs::Ask(QStringLiteral("Process ACH payments?")))
            ProcessACH();
    });
    // The common steps before a print: stop when the list is closed or empty, then let the user
    // choose a printer, and print only if that succeeds. A null list skips the first step, for
    // callers that check for themselves or print a register that may be empty.
    const auto printed = [](TQuery *list, const QString &empty, const QString &title, auto print) {
        if (list && (!list->Active() || list->IsEmpty()))
            return (void)Dialogs::MessageBox(empty, Dialogs::Title());
        if (ChooseReportPrinter(title))
            print();
    };
    const QString achTitle = QStringLiteral("ACH Payouts"), cashTitle = QStringLiteral("Cash Payouts"),
                  registerTitle = QStringLiteral("Check Register");
    connect(PrintACHBtn, &QPushButton::clicked, this, [this, printed, achTitle] {
        printed(AchQry, QStringLiteral("There are no ACH transactions to Print."), achTitle, [this] { PrintACH(); });
    });
    // A register reached from another page's menu prints its list as stored
    // now: only the shown page's list was read when the page was chosen.
    const auto fresh = [this](QWidget *tab, TQuery *list, void (TClassChecksFrm::*refresh)()) {
        // The shown page's open list is left as it is, since a reread would go back to its first
        // payment.
        if (PageControl1->currentWidget() != tab || !list->Active())
            (this->*refresh)();
    };
    connect(PrintACHRegistryMnu, &QAction::triggered, this, [this, printed, achTitle, fresh] {
        // Read first, so that an empty register says so as the tab's Print does.
        fresh(ACHTab, AchQry, &TClassChecksFrm::RefreshACH);
        printed(AchQry, QStringLiteral("There are no ACH transactions to Print."), achTitle, [this] { PrintACH(); });
    });
    connect(ClearACHRegistryMnu, &QAction::triggered, this, [this] { DeletePayouts(true, false); });
    for (QObject *o : std::initializer_list<QObject *>{PrintCashBtn, PrintCashRegistryMnu}) {
        const auto run = [this, printed, cashTitle] {
            printed(CashQry, QStringLiteral("There are no Cash transactions to Print."), cashTitle, [this] { PrintCash(); });
        };
        if (auto *b = qobject_cast<QPushButton *>(o))
            connect(b, &QPushButton::clicked, this, run);
        else
            connect(static_cast<QAction *>(o), &QAction::triggered, this, run);
    }
    const auto ckRegister = [this, printed, registerTitle, fresh] {
        printed(nullptr, {}, registerTitle, [this, fresh] {
            fresh(ChecksTab, ChecksQry, &TClassChecksFrm::RefreshChecks);
            PrnCkRegister();
        });
    };
    connect(PrnChecksListBtn, &QPushButton::clicked, this, ckRegister);
    connect(PrintCheckRegistryMnu, &QAction::triggered, this, ckRegister);
    // Nothing to print is said before the printer is chosen.
    const auto checks = [this, printed] {
        if (ChecksToPrint())
            printed(nullptr, {}, QStringLiteral("Checks"), [this] { PrintChecks(); });
    };
    connect(PrintChecksBtn, &QPushButton::clicked, this, checks);
    connect(PrintChecksMnu, &QAction::triggered, this, checks);
    connect(StartCheck, &QLineEdit::returnPressed, this, [this] {
        if (UseCk->isEnabled())
            UseCk->setFocus();
    });
    // START_NUM is edited through the bank account's own dataset, so leaving the field posts it
    // there; otherwise the typed number would stay an open edit.
    connect(StartCheck, &QLineEdit::editingFinished, this, [] {
        TQuery *a = AcctMod ? AcctMod->AcctsQry : nullptr;
        if (a && a->Active() && a->State() == TDataSetState::Edit)
            a->Post();
    });
    connect(OkBtn, &QPushButton::clicked, this, &TClassChecksFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TClassChecksFrm::CancelBtnClick);
    // The program's help is its manual, as in the accounting window.
    connect(HelpBtn, &QPushButton::clicked, this, [] { Browse(ManualAddress()); });
    if (AcctMod)
        TFieldLink::Bind(StartCheck, AcctMod->AcctsSrc, QStringLiteral("START_NUM"));
    LayOutGrid(ACHGrid, {{"REC", 7, "REC"}, {"JDATE", 10, "DATE"}, {"CUSTID", 6, "CUSTID"}, {"RNAME", 27, "NAME"},
                         {"RMEMO", 44, "MEMO"}, {"CREDIT", 10, "CREDIT"}, {"STATUS", 8, "STATUS"}});
    LayOutGrid(ACHDetailGrid, {{"CKEY", 7, "FOLIO"}, {"RMEMO", 76, "MEMO"}, {"DEBIT", 12, "DEBIT"}});
    LayOutGrid(ChecksGrid, {{"REC", 6, "REC"}, {"JDATE", 10, "DATE"}, {"RCHECK", 8, "CHECK"}, {"RNAME", 24, "NAME"},
                            {"RMEMO", 34, "MEMO"}, {"CREDIT", 10, "CREDIT"}, {"STATUS", 8, "STATUS"}, {"VOID", 5, "VOID"}});
    LayOutGrid(ChecksDetGrid, {{"REC", 6, "FOLIO"}, {"RMEMO", 67, "MEMO"}, {"DEBIT", 11, "DEBIT"}});
    LayOutGrid(CashGrid, {{"REC", 7, "REC"}, {"JDATE", 10, "DATE"}, {"RNAME", 33, "NAME"}, {"RMEMO", 46, "MEMO"},
                          {"CREDIT", 12, "CREDIT"}, {"STATUS", 10, "STATUS"}});
    LayOutGrid(CashDetailGrid, {{"REC", 6, "FOLIO"}, {"RMEMO", 79, "MEMO"}, {"DEBIT", 11, "DEBIT"}});
    // A status is one of its page's words; a check's or cash payment's
    // payee is picked among the association's contestants (or typed).
    ACHGrid->SetPickList(QStringLiteral("STATUS"), TDBGrid::TPickList::Fixed({QStringLiteral("Open"), QStringLiteral("Paid"),
                                                                            QStringLiteral("Voided"), QStringLiteral("Error")}));
    ChecksGrid->SetPickList(QStringLiteral("STATUS"),
                            TDBGrid::TPickList::Fixed({QStringLiteral("Open"), QStringLiteral("Paid"), QStringLiteral("Printed"),
                                                       QStringLiteral("Voided"), QStringLiteral("Error")}));
    CashGrid->SetPickList(QStringLiteral("STATUS"), TDBGrid::TPickList::Fixed({QStringLiteral("Open"), QStringLiteral("Paid"),
                                                                             QStringLiteral("Voided")}));
    // The pick ties the payment to the picked contestant, not only to the name.
    for (auto [g, q] : {std::pair{ChecksGrid, &ChecksQry}, std::pair{CashGrid, &CashQry}})
        g->SetPickList(QStringLiteral("RNAME"), ContestantPick([q] { return static_cast<TDataSet *>(*q); }));
    // A title click ends the list's edits and goes back to its first payment.
    for (TDBGrid *g : {ACHGrid, ChecksGrid})
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
            // The round's flags row, made when missing, and its flags read.
            if (CtrlsObj && !SysObj->RClass.isEmpty()) {
                try {
                    CtrlsObj->Controls(false);
                } catch (const EDatabaseError &) {
                    // the flags stay as they were; nothing of the lists depends on them
                }
            }
            for (TQuery *q : {ChecksQry, CkDetailQry})
                if (q->Active())
                    q->CheckBrowseMode();
            if (ChecksQry->Active())
                ChecksQry->First();
        });
    PageControl1->setCurrentWidget(ACHTab);
}

TClassChecksFrm::~TClassChecksFrm() = default;

// Builds one of the six Journal datasets. The names of the update object and the source come from
// the query's name with Qry cut off, so ChecksQry gives ChecksUpd and ChecksSrc. Inserting is
// refused with a message, and each post or delete goes through Store unless the constructor sets
// another handler afterwards.
TQuery *TClassChecksFrm::MakeList(const QString &name, TDataSource **src, TDBGrid *grid)
{
    TDataSetSpec spec;
    spec.Name = name;
    spec.Table = QStringLiteral("Journal");
    spec.Keys = {QStringLiteral("REC"), QStringLiteral("USERNAME")};
    spec.UpdateName = name.chopped(name.endsWith(QStringLiteral("Qry")) ? 3 : 0) + QStringLiteral("Upd");
    spec.SourceName = name.chopped(name.endsWith(QStringLiteral("Qry")) ? 3 : 0) + QStringLiteral("Src");
    TQuery *q = MakeDataSet(this, spec, nullptr, src);
    q->BeforeInsert = [](TDataSet &d) {
        Dialogs::MessageBox(QStringLiteral("You cannot add records here!"), Dialogs::Title());
        d.CancelUpdates();
        Abort();
    };
    q->AfterPost = q->AfterDelete = Store;
    grid->SetDataSource(*src);
    return q;
}

void TClassChecksFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TClassChecksFrm::FormShow()
{
    GlobalObj->UpdJournal = false;
    {
        // The page's list is read once, below, not also on the change of page.
        const QSignalBlocker quiet(PageControl1);
        // The tests are not exclusive: with several flags set the last one wins, cash before
        // checks before ACH. With none set the page stays where it was.
        if (SysObj->ACH)
            PageControl1->setCurrentWidget(ACHTab);
        if (SysObj->Checks)
            PageControl1->setCurrentWidget(ChecksTab);
        if (SysObj->Cash)
            PageControl1->setCurrentWidget(CashTab);
    }
    NamesQry->Close();
    NamesQry->Database = ServerMod->BKDatabase;
    NamesQry->Transaction = ServerMod->BKTransaction;
    NamesQry->SetSQL(QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association ORDER BY RName ASC"));
    NamesQry->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    NamesQry->Open();
    NamesQry->First();
    if (AcctObj)
        AcctObj->RefreshDrAcct();
    // Called directly because the page's signal was blocked above; without it the list would not
    // be read for this event.
    CheckPage();
}

// Reads only the list of the page now shown; the other two keep what they had, or stay closed. The
// Checks menu stays usable from the ACH page, so its register item has to reread a list that is
// not on view.
void TClassChecksFrm::CheckPage()
{
    QWidget *page = PageControl1->currentWidget();
    CheckPaymentsMnu->setEnabled(page != CashTab);
    CashPaymentsMnu->setEnabled(page == CashTab);
    if (page == ACHTab)
        RefreshACH();
    else if (page == ChecksTab)
        RefreshChecks();
    else
        RefreshCash();
}

// Opens one of the three lists for the current event: ach true for ACH, check true for checks,
// both false for cash. The cursor ends on the first payment, and opening also brings up its lines
// through the AfterOpen handler.
void TClassChecksFrm::ReopenHeads(TQuery &q, bool ach, bool check)
{
    q.Close();
    q.Database = ServerMod->BKDatabase;
    q.Transaction = ServerMod->BKTransaction;
    q.SetSQL(HeadsSql);
    // A round of thousands of winners opens on the payments' keys and the
    // page shown; what printing and sending walk on every payment (its
    // payee, status, class, round and amount) is in the key list, and the
    // rest is read as it is reached.
    const QString where = HeadsSql.mid(HeadsSql.indexOf(QStringLiteral(" FROM ")));
    q.SetFetchOnDemand(QStringLiteral("SELECT REC, STATUS, RNAME, RIDERID, ECLASS, ROUND_NUM, CREDIT") + where,
                       QStringLiteral("SELECT * FROM Journal WHERE REC") + KeyMarks(), {QStringLiteral("REC")});
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q.ParamByName(QStringLiteral("Payout")) = true;
    q.ParamByName(QStringLiteral("ACH")) = ach;
    q.ParamByName(QStringLiteral("CCheck")) = check;
    q.Open();
    q.FieldByName(QStringLiteral("CREDIT"))->DisplayFormat = QStringLiteral("0.00");
    q.First();
}

// With no current payment the key is 0 rather than null. The query is opened even then, so the old
// lines disappear and the DEBIT field is there to take its format.
void TClassChecksFrm::ReopenLines(TQuery &lines, TQuery &heads)
{
    lines.Close();
    lines.Database = ServerMod->BKDatabase;
    lines.Transaction = ServerMod->BKTransaction;
    lines.SetSQL(QStringLiteral("SELECT * FROM Journal WHERE CKey = :Ckey ORDER BY Rec ASC"));
    lines.ParamByName(QStringLiteral("Ckey")) = heads.Active() && !heads.IsEmpty() ? heads.FieldByName(QStringLiteral("REC"))->Value() : QVariant(0);
    lines.Open();
    lines.FieldByName(QStringLiteral("DEBIT"))->DisplayFormat = QStringLiteral("0.00");
}

void TClassChecksFrm::RefreshACH()
{
    ReopenHeads(*AchQry, true, false);
}

void TClassChecksFrm::RefreshChecks()
{
    ReopenHeads(*ChecksQry, false, true);
}

void TClassChecksFrm::RefreshCash()
{
    ReopenHeads(*CashQry, false, false);
}

void TClassChecksFrm::RefreshACHDetail() { ReopenLines(*ACHDetailQry, *AchQry); }
void TClassChecksFrm::RefreshCkDetail() { ReopenLines(*CkDetailQry, *ChecksQry); }
void TClassChecksFrm::RefreshCashDetail() { ReopenLines(*CashDetailQry, *CashQry); }

// ---------------------------------------------------------------- editing

void TClassChecksFrm::HeadBeforePost(TDataSet &d)
{
    // Apostrophes are taken out of the payee, so O'Neil is stored as ONeil. The blank test below
    // uses the stripped text, so a name of nothing but apostrophes counts as blank.
    TField *name = d.FieldByName(QStringLiteral("RNAME"));
    const QString typed = name->AsString();
    QString plain = typed;
    plain.remove(u'\'');
    if (plain != typed)
        name->SetAsString(plain);
    // All fields go back to their old values, so a number or status typed in the same edit is
    // dropped too and the tests below find nothing changed.
    if (plain.trimmed().isEmpty()) {
        // A payment without a payee: the edit is dropped.
        for (TField *f : d.Fields())
            f->SetValue(f->OldValue());
    }
    TField *no = d.FieldByName(QStringLiteral("RCHECK"));
    // This handler also serves AchQry, where the number test does not apply. While Printing is set
    // the numbers come from TakeCheckNumbers, which already claimed them, so testing each row
    // would only repeat work. Clearing a number, or leaving it as it was, passes untested.
    if (&d == ChecksQry && !Printing && no->AsInteger() > 0 && no->Value() != no->OldValue()) {
        // A number typed into the list: free on the account, and the
        // counter moves past it with the store.
        if (CheckNumberUsed(SysObj->Association, SysObj->DrAccount, no->AsInteger(),
                            d.FieldByName(QStringLiteral("REC"))->AsInteger())) {
            Dialogs::MessageBox(
                QStringLiteral("Check number %1 is already used on this bank account.").arg(no->AsInteger()),
                Dialogs::Title());
            // Only the number is put back; the rest of the edit is still stored.
            no->SetValue(no->OldValue());
        } else {
            KeepCheckNumbersPast(SysObj->Association, SysObj->DrAccount, no->AsInteger());
        }
    }
    StatusBeforePost(d);
}

// Voiding goes one way. Open to Voided clears VOID and PRINT and makes the places payable again;
// Voided to Open is turned back with a message. A row that was and stays Voided passes through, so
// its places are not unmarked a second time, which could free one that a later payment has paid.
void TClassChecksFrm::StatusBeforePost(TDataSet &d)
{
    TField *status = d.FieldByName(QStringLiteral("STATUS"));
    const bool wasVoided = status->OldValue().toString() == Voided;
    if (wasVoided && status->AsString() != Voided) {
        // Its winnings were made payable again: a second payment may stand.
        Dialogs::MessageBox(QStringLiteral("A voided payment stays voided; its winnings are paid by a new one."),
                            Dialogs::Title());
        status->SetAsString(Voided);
    } else if (!wasVoided && status->AsString() == Voided) {
        // A voided payment paid nothing: its places are payable again.
        d.FieldByName(QStringLiteral("VOID"))->SetAsBoolean(false);
        d.FieldByName(QStringLiteral("PRINT"))->SetAsBoolean(false);
        UnmarkLines(d.FieldByName(QStringLiteral("REC"))->AsInteger());
    }
}

// Runs before the dataset deletes the payment row, so the lines are gone and their places free
// when the row goes. Abort stops the delete before anything has changed.
void TClassChecksFrm::HeadBeforeDelete(TDataSet &d)
{
    // Kept as the list shows it, or as another workstation stored it since.
    if (KeptPayment(d.FieldByName(QStringLiteral("CCHECK"))->AsBoolean(), d.FieldByName(QStringLiteral("ACH"))->AsBoolean(), d.FieldByName(QStringLiteral("STATUS"))->AsString())
        || HeaderKept(d.FieldByName(QStringLiteral("REC"))->Value())) {
        Dialogs::MessageBox(KeptText, Dialogs::Title());
        Abort();
    }
    DeleteLines(d.FieldByName(QStringLiteral("REC"))->AsInteger());
}

void TClassChecksFrm::LineBeforeDelete(TDataSet &d)
{
    if (HeaderKept(d.FieldByName(QStringLiteral("CKEY"))->Value())) {
        Dialogs::MessageBox(KeptText, Dialogs::Title());
        Abort();
    }
    // Only the place this line paid is freed; the other lines of the payment keep theirs. A line
    // without a rider record has nothing to free.
    TField *riderRec = d.FieldByName(QStringLiteral("RIDERREC"));
    if (!riderRec->IsNull())
        LocalQuery(QStringLiteral("UPDATE Riders SET RCheck = :No, ACH = :No, Cash = :No WHERE Rec = :Rec"),
                   {{QStringLiteral("No"), false}, {QStringLiteral("Rec"), riderRec->Value()}})
            ->ExecSQL();
}

void TClassChecksFrm::CkLineAfterPost(TDataSet &d)
{
    // Store comes first so that the sum read from the database includes the line just posted.
    Store(d);
    TQuery &head = *ChecksQry;
    // The total is written only when the line's payment is still the current row, or another check
    // would get it.
    if (!head.Active() || head.IsEmpty() || head.FieldByName(QStringLiteral("REC"))->Value() != d.FieldByName(QStringLiteral("CKEY"))->Value())
        return;
    auto sum = LocalQuery(QStringLiteral("SELECT COALESCE(SUM(DEBIT), 0) FROM Journal WHERE CKey = :CKey"),
                          {{QStringLiteral("CKey"), d.FieldByName(QStringLiteral("CKEY"))->Value()}});
    sum->Open();
    // With lines of 60.00 and 40.00, changing the second to 50.00 makes CREDIT 110.00. The post
    // goes through the check list's own handlers, so it is stored and sets UpdJournal.
    head.Edit();
    head.FieldByName(QStringLiteral("CREDIT"))->SetAsCurrency(sum->Fields().at(0)->AsCurrency());
    head.Post();
}

// ACH is tested first, so Checks counts only when ACH is false; both false means cash. HeadGrid
// uses the same order, and the two must agree.
TQuery *TClassChecksFrm::Heads(bool ACH, bool Checks) const { return ACH ? AchQry : Checks ? ChecksQry : CashQry; }
TDBGrid *TClassChecksFrm::HeadGrid(bool ACH, bool Checks) const { return ACH ? ACHGrid : Checks ? ChecksGrid : CashGrid; }

// Reads the rows by index without moving the cursor, so the lines on view are not reloaded for
// each selected payment. The records come in the order of the selection. A closed or empty list
// gives an empty result.
QList<int> TClassChecksFrm::SelectedRecs(bool ACH, bool Checks) const
{
    QList<int> out;
    TQuery *q = Heads(ACH, Checks);
    TDBGrid *g = HeadGrid(ACH, Checks);
    if (!q->Active() || q->IsEmpty() || !g->selectionModel())
        return out;
    const int recCol = q->FieldByName(QStringLiteral("REC"))->Index;
    for (const QModelIndex &i : g->selectionModel()->selectedRows())
        if (i.row() >= 0 && i.row() < q->RecordCount())
            out << q->RowValue(i.row(), recCol).toInt();
    return out;
}

// Deletes the selected payments of one kind, or all of them, with their lines. The candidates are
// read from the database and not from the list on view; the selection only narrows them by REC.
// Printed checks and paid ACH payments are counted in kept and stay. The deletes form one unit of
// work, so an error leaves every payment as it was, and each way out reloads the list.
void TClassChecksFrm::DeletePayouts(bool ACH, bool Checks)
{
    TQuery &list = *Heads(ACH, Checks);
    list.CheckBrowseMode();
    const auto reload = [&] { ACH ? RefreshACH() : Checks ? RefreshChecks() : RefreshCash(); };
    auto heads = LocalQuery(QStringLiteral("SELECT REC, CCHECK, ACH, STATUS ") + HeadsSql.mid(QStringLiteral("SELECT * ").size()),
                            {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event},
                             {QStringLiteral("Payout"), true}, {QStringLiteral("ACH"), ACH}, {QStringLiteral("CCheck"), Checks}});
    heads->Open();
    if (heads->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no transactions to delete!"), Dialogs::Title());
        return reload();
    }
    const QList<int> selected = SelectedRecs(ACH, Checks);
    DelPmtsFrm->setWindowTitle(QStringLiteral("Delete Transactions"));
    if (Dialogs::ShowModal(DelPmtsFrm) != mrOk)
        return reload();
    const bool all = DelPmtsFrm->ClearAllBtn->isChecked();
    const QSet<int> chosen(selected.begin(), selected.end());

    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Deleting Transactions"), heads->RecordCount() + 1);
    int kept = 0;
    // Each payment as stored now: one printed or paid on another workstation
    // since the list was read stays, and a header goes only as it was read.
    try {
        FreshWork([&] {
            // The unit may be run again after a conflict, so the count starts over and the heads
            // are read anew each time.
            kept = 0;
            heads->Close();
            heads->Open();
            // IS NOT DISTINCT FROM also matches a null status with a null parameter, where = would
            // find no row and report a conflict that is not there.
            auto del = LocalQuery(QStringLiteral("DELETE FROM Journal WHERE Rec = :Rec AND Status IS NOT DISTINCT FROM :Status"));
            for (; !heads->Eof(); heads->Next()) {
                const int rec = heads->Fields().at(0)->AsInteger();
                if (all || chosen.contains(rec)) {
                    if (KeptPayment(heads->Fields().at(1)->AsBoolean(), heads->Fields().at(2)->AsBoolean(),
                                    heads->Fields().at(3)->AsString())) {
                        ++kept;
                    } else {
                        DeleteLines(rec);
                        del->ParamByName(QStringLiteral("Rec")) = rec;
                        del->ParamByName(QStringLiteral("Status")) = heads->Fields().at(3)->Value();
                        // No row deleted means that the payment was changed or removed since it
                        // was read. Throwing, rather than going on, keeps its lines from being
                        // deleted without it.
                        if (del->ExecSQL() != 1)
                            throw EUpdateConflict(QStringLiteral("A payment"), 0);
                    }
                }
                progress.Step();
            }
        });
    } catch (const EDatabaseError &e) {
        progress.Finish();
        reload();
        Dialogs::MessageBox(QStringLiteral("Nothing was deleted: ") + DatabaseErrorInWords(e.Message), Dialogs::Title(),
                            TMsgButtons::OK, TMsgKind::Error);
        return;
    }
    progress.Finish();
    HeadGrid(ACH, Checks)->clearSelection();
    reload();
    if (kept > 0)
        Dialogs::MessageBox(KeptText, Dialogs::Title());
}

// ---------------------------------------------------------------- numbers

int TClassChecksFrm::StoredStartNum()
{
    return NextCheckNumber(SysObj->Association, SysObj->DrAccount);
}

// Claims Count numbers before the caller uses them; a caller that does not use them all leaves a
// gap unless ReturnCheckNumbers puts the counter back. With nothing to claim it returns the next
// free number and moves nothing.
int TClassChecksFrm::TakeCheckNumbers(int Count)
{
    if (Count <= 0)
        return StoredStartNum();
    // A start number still being typed is posted first, so that the claim counts from it.
    if (AcctMod && AcctMod->AcctsQry->Active())
        AcctMod->AcctsQry->CheckBrowseMode();
    const int first = OnBankRow([Count] { return ClaimCheckNumbers(SysObj->Association, SysObj->DrAccount, Count); });
    ReloadBankRow();
    return first;
}

// Undoes TakeCheckNumbers, but only if the counter still stands where that call left it. First 105
// and Count 3 match a counter of 108 and set it to 105; if another workstation has since moved it
// to 110, no row matches and the numbers stay used up.
void TClassChecksFrm::ReturnCheckNumbers(int First, int Count)
{
    if (Count <= 0)
        return;
    OnBankRow([=] {
        auto upd = LocalQuery(QStringLiteral("UPDATE Accounts SET START_NUM = :First") + BankWhere
                                  + QStringLiteral(" AND START_NUM = :Next"),
                              BankKey());
        upd->ParamByName(QStringLiteral("First")) = First;
        upd->ParamByName(QStringLiteral("Next")) = First + Count;
        return upd->ExecSQL();
    });
    ReloadBankRow();
}

// Next is the lowest number that may be given out afterwards, one more than the No of
// KeepCheckNumbersPast. The lambda returns 0 only because OnBankRow needs a value to pass on.
void TClassChecksFrm::KeepCheckNumbersAbove(int Next)
{
    OnBankRow([=] {
        KeepCheckNumbersPast(SysObj->Association, SysObj->DrAccount, Next - 1);
        return 0;
    });
    ReloadBankRow();
}

// Gives a number to each check that has none and leaves the others alone. For numbers 0, 501 and 0
// with the counter at 502, two are missing, 502 and 503 are claimed, and they go out in list
// order. The number in the question is only read; the claim is made after the answer. Counting
// first makes the claim cover the rows filled in below.
void TClassChecksFrm::NumberChecks()
{
    TQuery &q = *ChecksQry;
    q.CheckBrowseMode();
    if (!Dialogs::Ask(QStringLiteral("Number checks starting with ") + QString::number(StoredStartNum()) + u'?'))
        return;
    int missing = 0;
    const int col = q.FieldByName(QStringLiteral("RCHECK"))->Index;
    for (int r = 0; r < q.RecordCount(); ++r)
        missing += q.RowValue(r, col).toInt() <= 0 ? 1 : 0;
    int next = TakeCheckNumbers(missing);
    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Updating Checks"), q.RecordCount() + 1);
    ChecksGrid->setEnabled(false);
    {
        TLocalWork work;
        // Set for the loop so that moving does not reload lines and posting does not test each
        // claimed number.
        Printing = true;
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName(QStringLiteral("RCHECK"))->AsInteger() <= 0) {
                q.Edit();
                q.FieldByName(QStringLiteral("RCHECK"))->SetAsInteger(next++);
                q.Post();
            }
            progress.Step();
        }
        Printing = false;
        work.Commit();
    }
    ChecksGrid->setEnabled(true);
    progress.Finish();
    // Printing is off again, so this move brings up the lines of the first check.
    q.First();
}

void TClassChecksFrm::ClearNumbers()
{
    TQuery &q = *ChecksQry;
    q.CheckBrowseMode();
    if (!Dialogs::Ask(QStringLiteral("Clear check numbers?")))
        return;
    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Clearing numbers"), q.RecordCount() + 1);
    QList<int> cleared;
    {
        TLocalWork work;
        Printing = true;
        for (q.First(); !q.Eof(); q.Next()) {
            TField *no = q.FieldByName(QStringLiteral("RCHECK"));
            const QString status = q.FieldByName(QStringLiteral("STATUS"))->AsString();
            // A printed or voided check keeps the number its paper carries.
            if (!no->IsNull() && status != u"Printed" && status != Voided) {
                cleared << no->AsInteger();
                q.Edit();
                no->Clear();
                q.Post();
            }
            progress.Step();
        }
        // Comes after the loop, because the rows must be stored without their numbers before
        // HighestStored looks, and within the same unit, so that counter and checks change
        // together.
        GiveBackCheckNumbers(SysObj->Association, SysObj->DrAccount, cleared);
        Printing = false;
        work.Commit();
    }
    progress.Finish();
    ReloadBankRow();
    q.First();
}

// ---------------------------------------------------------------- closing

void TClassChecksFrm::ProcessChecks()
{
    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Updating Journal"), 2);
    // Every check of the event marked VOID, as stored now, whatever it
    // became meanwhile on another workstation: a printed one is voided too,
    // and its places are payable again. Each void is one change of the row
    // as it was read, or the work is done again on what is stored then.
    try {
        // Reads the marked checks from the database, not from the list, so marks set on other
        // workstations for this event are included. Rows already Voided are left out, so their
        // places are not unmarked again.
        FreshWork([] {
            auto marked = LocalQuery(QStringLiteral("SELECT REC, STATUS FROM Journal WHERE Association = :Association AND "
                                                    "Event = :Event AND CCheck = :Yes AND ACH = :No AND Void = :Yes AND "
                                                    "COALESCE(Status, '') <> :Voided ORDER BY Rec ASC"),
                                     {{QStringLiteral("Association"), SysObj->Association},
                                      {QStringLiteral("Event"), SysObj->Event}, {QStringLiteral("Yes"), true},
                                      {QStringLiteral("No"), false}, {QStringLiteral("Voided"), Voided}});
            marked->Open();
            // The conditions repeat what was read: VOID still set and the same status, null
            // included. VOID is cleared by the update, so a later run does not find the check.
            auto voiding = LocalQuery(QStringLiteral("UPDATE Journal SET Status = :Voided, Void = :No, Print = :No WHERE "
                                                     "Rec = :Rec AND Void = :Yes AND Status IS NOT DISTINCT FROM :Status"),
                                      {{QStringLiteral("Voided"), Voided}, {QStringLiteral("No"), false},
                                       {QStringLiteral("Yes"), true}});
            for (; !marked->Eof(); marked->Next()) {
                const int rec = marked->Fields().at(0)->AsInteger();
                voiding->ParamByName(QStringLiteral("Rec")) = rec;
                voiding->ParamByName(QStringLiteral("Status")) = marked->Fields().at(1)->Value();
                // Tested before UnmarkLines, so places are freed only for a check that this unit
                // has voided.
                if (voiding->ExecSQL() != 1)
                    throw EUpdateConflict(QStringLiteral("A check"), 0);
                UnmarkLines(rec);
            }
        });
    } catch (const EDatabaseError &e) {
        progress.Finish();
        RefreshChecks();
        Dialogs::MessageBox(QStringLiteral("The checks marked VOID were not voided: ")
                                + DatabaseErrorInWords(e.Message),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        return;
    }
    progress.Finish();
}

// The order counts: CheckBrowseMode posts open edits, and posting a check is what sets UpdJournal,
// so the flag is tested only afterwards. A VOID tick still being edited is therefore processed
// too. FrmResult tells the caller OK with 1 and Cancel with -1.
void TClassChecksFrm::OkBtnClick()
{
    for (TQuery *q : {AchQry, ACHDetailQry, ChecksQry, CkDetailQry, CashQry, CashDetailQry})
        if (q->Active())
            q->CheckBrowseMode();
    GlobalObj->FrmResult = 1;
    if (GlobalObj->UpdJournal)
        ProcessChecks();
    accept();
}

// Closes without running ProcessChecks, so a VOID tick already stored stays a mark and the check
// is not voided by this showing.
void TClassChecksFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    reject();
}
