/*
 * Runs the check window of one bank account on two Journal queries: a header query for the checks
 * and a detail query for the lines whose CKey is the header's REC. Moving to another check reloads
 * its lines; storing or deleting a line recomputes the header amount and posts the header.
 * Handlers that leave a check go through SaveChanges first, and SetButtons derives what is enabled
 * from the query states and the Entry flag. Bank names the account all of this works on, so it
 * must be set before checks are read or numbered.
 */
#include "CheckFrmU.h"

#include "ui_CheckFrmU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QThread>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "accounting/CheckLayoutsU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/CkSearchFrmU.h"
#include "accounting/ModifyVoucherFrmU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SupportU.h"
#include "core/SysObjU.h"
#include "platform/DBCtrlsU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"

namespace {

// A target that is hidden, disabled or takes no focus leaves the focus where it is, so Enter on a
// locked check simply stays put.
void FocusIfItCan(QWidget *w)
{
    if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus();
}

// Closes the query before giving it new text, then fills the parameters by name, so the text must
// be set first and the keys of params must match the parameter names in the SQL. Database and
// transaction are assigned on each call, which puts all the window's queries on the BK
// transaction.
void Reopen(TQuery &q, const QString &sql, const QVariantHash &params)
{
    q.Close();
    q.Database = ServerMod->BKDatabase;
    q.Transaction = ServerMod->BKTransaction;
    q.SetSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key()) = it.value();
    q.Open();
}

// Turns a refused store into an abort, so that the Post or Delete that fired the hook does not
// carry on as if the row were saved. Post() and the voucher handlers catch it as EAbort.
void Store(TDataSet &d)
{
    if (!StoreDataSet(d))
        Abort();
}

// The event a new check belongs to: the accounting window's chosen event,
// else the current event.
QVariant CheckEvent()
{
    TAccountingFrm *w = AccountingFrm;
    int event = SysObj->Event;
    if (w && w->EventBtn->isChecked() && !w->FiscalYear() && !w->EventsCombo->currentText().isEmpty())
        event = SysObj->aEvent;
    // Zero or less means no event and becomes a null of type int, so the EVENT field is left empty
    // instead of holding 0.
    return event > 0 ? QVariant(event) : QVariant(QMetaType::fromType<int>());
}

// The states in which a check is fixed. SetReadOnly locks such a check except for its void box,
// and SaveChanges posts it without asking. The comparison is exact: "Open", "Error" or an empty
// status does not count.
bool Kept(const QString &status)
{
    return status == u"Printed" || status == u"Voided" || status == u"Paid";
}

// Sorted by number with Rec breaking ties, so that Last() in RefreshChecks lands on the highest
// numbered check.
const QString ChecksSql = QStringLiteral(
    "SELECT * FROM Journal WHERE Association = :Association AND CCheck = :CCheck AND Account = :Account ORDER BY RCheck ASC, Rec ASC");

} // namespace

// Builds the queries and their hooks first, because the grid and the field links below need the
// data sources. No query is opened here; that happens in FormShow.
TCheckFrm::TCheckFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCheckFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CheckFrm"));
    DrAcctCombo = ui->DrAcctCombo;
    PayToCombo = ui->PayToCombo;
    AcctBalance = ui->AcctBalance;
    CkNo = ui->CkNo;
    CkAmount = ui->CkAmount;
    Status = ui->Status;
    CheckMemo = ui->CheckMemo;
    CkDatePicker = ui->CkDatePicker;
    ContestantRadio = ui->ContestantRadio;
    VendorRadio = ui->VendorRadio;
    VoidCk = ui->VoidCk;
    PrintCk = ui->PrintCk;
    ACHCk = ui->ACHCk;
    CkPreviousBtn = ui->CkPreviousBtn;
    CkNextBtn = ui->CkNextBtn;
    CkFindBtn = ui->CkFindBtn;
    NewBtn = ui->NewBtn;
    EditBtn = ui->EditBtn;
    PostBtn = ui->PostBtn;
    CancelPostBtn = ui->CancelPostBtn;
    DeleteBtn = ui->DeleteBtn;
    PrintBtn = ui->PrintBtn;
    ACHBtn = ui->ACHBtn;
    AddVoucherBtn = ui->AddVoucherBtn;
    EditVoucherBtn = ui->EditVoucherBtn;
    DelVoucherBtn = ui->DelVoucherBtn;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    HelpBtn = ui->HelpBtn;
    CkDetailGrid = ui->CkDetailGrid;
    // The upper bound fits an int. A validator does not stop the field from being empty, so Post
    // checks for a missing number again.
    CkNo->setValidator(new QIntValidator(1, 999999999, CkNo));

    // Makes one query and, where asked, its update object and data source, named by swapping the
    // last three letters: "ChecksQry" gives "ChecksUpd" and "ChecksSrc". A query made without an
    // update object is a pure lookup and is set read-only.
    const auto make = [this](const QString &name, TUpdateSql **upd, TDataSource **src) {
        TDataSetSpec spec;
        spec.Name = name;
        if (upd) {
            spec.Table = QStringLiteral("Journal");
            spec.Keys = {QStringLiteral("REC"), QStringLiteral("USERNAME")};
            spec.UpdateName = name.chopped(3) + QStringLiteral("Upd");
        }
        if (src)
            spec.SourceName = name.chopped(3) + QStringLiteral("Src");
        TQuery *q = MakeDataSet(this, spec, upd, src);
        if (!upd)
            q->ReadOnly = true;
        return q;
    };
    ChecksQry = make(QStringLiteral("ChecksQry"), &ChecksUpd, &ChecksSrc);
    ChecksDetQry = make(QStringLiteral("ChecksDetQry"), &ChecksDetUpd, &ChecksDetSrc);
    NamesQry = make(QStringLiteral("NamesQry"), nullptr, nullptr);
    VendorsQry = make(QStringLiteral("VendorsQry"), nullptr, nullptr);
    AcctsLuQry = make(QStringLiteral("AcctsLuQry"), nullptr, nullptr);
    AcctsQry = make(QStringLiteral("AcctsQry"), nullptr, nullptr);

    // Fills a new check as soon as it is appended, so REC exists before anything is posted and
    // NewCheck can read it. RCHECK is just an offer here: unless the user types a number, Post
    // replaces it with one claimed from the counter, and the two can differ.
    ChecksQry->AfterInsert = [this](TDataSet &d) {
        d.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextGJRec());
        d.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
        d.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
        d.FieldByName(QStringLiteral("CCHECK"))->SetAsBoolean(true);
        d.FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(Bank);
        d.FieldByName(QStringLiteral("RCHECK"))->SetAsInteger(NextCheckNo());
        d.FieldByName(QStringLiteral("STATUS"))->SetAsString(QStringLiteral("Open"));
        d.FieldByName(QStringLiteral("JDATE"))->SetAsDate(QDate::currentDate());
        d.FieldByName(QStringLiteral("EVENT"))->SetValue(CheckEvent());
        d.FieldByName(QStringLiteral("VOID"))->SetAsBoolean(false);
        d.FieldByName(QStringLiteral("PRINT"))->SetAsBoolean(true);
        d.FieldByName(QStringLiteral("ACH"))->SetAsBoolean(false);
        d.FieldByName(QStringLiteral("CREDIT"))->SetAsCurrency(Currency());
    };
    // Keeps CKey on the check in edit. When Recompute edits a new check that is already stored,
    // this writes the same REC again, so CancelPostBtnClick can still find the check to remove.
    ChecksQry->AfterEdit = [](TDataSet &d) { SysObj->CKey = d.FieldByName(QStringLiteral("REC"))->AsInteger(); };
    ChecksQry->AfterPost = ChecksQry->AfterDelete = Store;
    // Loading is set while a query is reopened and positioned; without it the lines would be read
    // for records passed on the way. The code that sets it calls RefreshDetails once at the end.
    ChecksQry->AfterScroll = [this](TDataSet &) {
        if (!Loading)
            RefreshDetails();
    };
    // After the statements are built for the open columns.
    ChecksQry->AfterOpen = [built = ChecksQry->AfterOpen](TDataSet &d) {
        // The capture copies the hook that was there before this assignment replaces it, so the
        // earlier hook is chained and not lost.
        if (built)
            built(d);
        d.FieldByName(QStringLiteral("CREDIT"))->DisplayFormat = QStringLiteral("0.00");
    };
    // Ties a new line to the current check through CKEY, so the header must stand on its own
    // record when a line is appended. Date and event are copies; Post updates them on the lines
    // when the header changes.
    ChecksDetQry->AfterInsert = [this](TDataSet &d) {
        d.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextGJRec());
        d.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
        d.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
        d.FieldByName(QStringLiteral("CKEY"))->SetValue(ChecksQry->FieldByName(QStringLiteral("REC"))->Value());
        d.FieldByName(QStringLiteral("JDATE"))->SetValue(ChecksQry->FieldByName(QStringLiteral("JDATE"))->Value());
        d.FieldByName(QStringLiteral("EVENT"))->SetValue(ChecksQry->FieldByName(QStringLiteral("EVENT"))->Value());
    };
    ChecksDetQry->AfterPost = ChecksDetQry->AfterDelete = [this](TDataSet &d) {
        // Store comes first: if it aborts, the header amount is not recomputed and posted for a
        // change that was not saved.
        Store(d);
        Recompute();
    };
    // After the statements are built for the open columns.
    ChecksDetQry->AfterOpen = [built = ChecksDetQry->AfterOpen](TDataSet &d) {
        if (built)
            built(d);
        d.FieldByName(QStringLiteral("RMEMO"))->DisplayLabel = QStringLiteral("MEMO");
        for (const char *m : {"DEBIT", "CREDIT"})
            d.FieldByName(QString::fromLatin1(m))->DisplayFormat = QStringLiteral("0.00");
    };
    CkDetailGrid->SetDataSource(ChecksDetSrc);
    CkDetailGrid->SetColumns({QStringLiteral("ACCOUNT"), QStringLiteral("RMEMO"), QStringLiteral("DEBIT"), QStringLiteral("CREDIT")});

    TFieldLink::Bind(CkNo, ChecksSrc, QStringLiteral("RCHECK"));
    TFieldLink::Bind(CkDatePicker, ChecksSrc, QStringLiteral("JDATE"));
    TFieldLink::Bind(PayToCombo, ChecksSrc, QStringLiteral("RNAME"));
    TFieldLink::Bind(CkAmount, ChecksSrc, QStringLiteral("CREDIT"));
    TFieldLink::Bind(CheckMemo, ChecksSrc, QStringLiteral("RMEMO"));
    TFieldLink::Bind(Status, ChecksSrc, QStringLiteral("STATUS"));
    TFieldLink::Bind(VoidCk, ChecksSrc, QStringLiteral("VOID"));
    TFieldLink::Bind(PrintCk, ChecksSrc, QStringLiteral("PRINT"));
    TFieldLink::Bind(ACHCk, ChecksSrc, QStringLiteral("ACH"));
    // textEdited fires for typing but not when the program sets the text, so showing another
    // check's number does not count as a typed one.
    connect(CkNo, &QLineEdit::textEdited, this, [this] { NumberTyped = true; });
    // A state change of the header (typing puts it into edit) moves the buttons.
    connect(ChecksSrc, &TDataSource::StateChanged, this, [this] { SetButtons(); });

    connect(CkPreviousBtn, &QPushButton::clicked, this, &TCheckFrm::CkPreviousBtnClick);
    connect(CkNextBtn, &QPushButton::clicked, this, &TCheckFrm::CkNextBtnClick);
    connect(CkFindBtn, &QPushButton::clicked, this, &TCheckFrm::CkFindBtnClick);
    connect(NewBtn, &QPushButton::clicked, this, &TCheckFrm::NewBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TCheckFrm::EditBtnClick);
    connect(PostBtn, &QPushButton::clicked, this, &TCheckFrm::PostBtnClick);
    connect(CancelPostBtn, &QPushButton::clicked, this, &TCheckFrm::CancelPostBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TCheckFrm::DeleteBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TCheckFrm::PrintBtnClick);
    connect(ACHBtn, &QPushButton::clicked, this, &TCheckFrm::ProcessACH);
    connect(OkBtn, &QPushButton::clicked, this, &TCheckFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TCheckFrm::CancelBtnClick);
    connect(AddVoucherBtn, &QPushButton::clicked, this, &TCheckFrm::AddVoucherBtnClick);
    connect(EditVoucherBtn, &QPushButton::clicked, this, &TCheckFrm::EditVoucherBtnClick);
    connect(DelVoucherBtn, &QPushButton::clicked, this, &TCheckFrm::DelVoucherBtnClick);
    // The cast is unchecked and relies on the form declaring this combo as a TDropCombo.
    connect(static_cast<TDropCombo *>(DrAcctCombo), &TDropCombo::DropDown, this, &TCheckFrm::DrAcctComboDropDown);
    // activated fires when the user picks an entry, not on setCurrentIndex, so refilling the list
    // or putting the old account back does not switch accounts again.
    connect(DrAcctCombo, qOverload<int>(&QComboBox::activated), this, &TCheckFrm::DrAcctComboChange);
    connect(PayToCombo, qOverload<int>(&QComboBox::activated), this, &TCheckFrm::PayToComboChange);
    // toggled fires when the button goes on and when it goes off, so a change to vendors refills
    // the list through this one connection as well.
    connect(ContestantRadio, &QRadioButton::toggled, this, &TCheckFrm::PayToComboDropDown);
    connect(HelpBtn, &QPushButton::clicked, this, &TCheckFrm::HelpBtnClick);
    for (QWidget *w : std::initializer_list<QWidget *>{Status, CkNo, CkDatePicker, PayToCombo, CheckMemo, CkDetailGrid, NewBtn})
        w->installEventFilter(this);
    // lineEdit() is null for a combo that cannot be edited.
    if (PayToCombo->lineEdit())
        PayToCombo->lineEdit()->installEventFilter(this);
    // Enter that ends a line's cell moves on as well.
    connect(CkDetailGrid, &TDBGrid::Entered, this, &TCheckFrm::CkDetailGridKeyPress);
}

// Makes Return and keypad Enter step through the fields. Other events and keys go on to the dialog
// unchanged. For a routed control the key is handed straight to its event(), which bypasses this
// filter, and the result true keeps Qt from delivering it a second time.
bool TCheckFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // The combo's line edit has its own entry because Enter may arrive there instead of at the
    // combo. Its pointer can be null, which the loop tests for.
    const std::initializer_list<std::pair<QObject *, void (TCheckFrm::*)()>> routes{
        {Status, &TCheckFrm::StatusKeyPress},
        {CkNo, &TCheckFrm::CkNoKeyPress},
        {CkDatePicker, &TCheckFrm::CkDatePickerKeyPress},
        {PayToCombo, &TCheckFrm::PayToComboKeyPress},
        {PayToCombo->lineEdit(), &TCheckFrm::PayToComboKeyPress},
        {CheckMemo, &TCheckFrm::CheckMemoKeyPress},
        {CkDetailGrid, &TCheckFrm::CkDetailGridKeyPress},
        {NewBtn, &TCheckFrm::NewBtnKeyPress}};
    for (const auto &[from, handler] : routes)
        if (from && watched == from) {
            // The control takes its Enter first (a payee picked, a date
            // committed, New clicked); the dialog's default button does not.
            watched->event(event);
            (this->*handler)();
            event->accept(); // an ignored Enter would travel on to the default button
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

// Enter moves Status, number, date, payee, memo, Add Voucher, and from the grid to Post. New jumps
// to the date, as the number is already filled in.
void TCheckFrm::StatusKeyPress() { FocusIfItCan(CkNo); }
void TCheckFrm::CkNoKeyPress() { FocusIfItCan(CkDatePicker); }
void TCheckFrm::CkDatePickerKeyPress() { FocusIfItCan(PayToCombo); }
void TCheckFrm::PayToComboKeyPress() { FocusIfItCan(CheckMemo); }
void TCheckFrm::CheckMemoKeyPress() { FocusIfItCan(AddVoucherBtn); }
void TCheckFrm::CkDetailGridKeyPress() { FocusIfItCan(PostBtn); }
void TCheckFrm::NewBtnKeyPress() { FocusIfItCan(CkDatePicker); }

void TCheckFrm::HelpBtnClick() { Browse(ManualAddress()); }

// Defined here because the unique_ptr needs the complete Ui::TCheckFrm to delete it, and that type
// is complete in this file through ui_CheckFrmU.h.
TCheckFrm::~TCheckFrm() = default;

// Reloads everything when the window is shown, which pairs with FormClose closing the queries when
// the user leaves by OK or Cancel.
void TCheckFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// True while the header or a line is in insert or edit. A closed query does not count, so this can
// be asked before FormShow and after FormClose.
bool TCheckFrm::Editing() const
{
    const auto busy = [](TQuery *q) { return q->Active() && q->State() != TDataSetState::Browse; };
    return busy(ChecksQry) || busy(ChecksDetQry);
}

void TCheckFrm::RefreshAcctsLuQry()
{
    Reopen(*AcctsLuQry, QStringLiteral("SELECT * FROM Accounts WHERE Association = :Association Order By Account Asc"),
           {{QStringLiteral("Association"), SysObj->Association}});
    AcctsLuQry->First();
}

// Sets the account that new checks, numbering, reading and voiding use, so it has to run before
// the checks are reopened. AcctsQry then holds that account's row, from which printing takes the
// FORM.
void TCheckFrm::RefreshBankAcct(int Account)
{
    Bank = Account;
    Reopen(*AcctsQry, QStringLiteral("SELECT * FROM Accounts WHERE Association = :Association AND Account = :Account"),
           {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Account"), Account}});
}

// Reads the account's checks again in number order and stands on the last one. A caller that wants
// another check must find it afterwards, as ProcessACH and DeleteBtnClick do.
void TCheckFrm::RefreshChecks()
{
    Loading = true;
    Reopen(*ChecksQry, ChecksSql,
           {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("CCheck"), true}, {QStringLiteral("Account"), Bank}});
    ChecksQry->Last();
    Loading = false;
    RefreshDetails();
}

// Sends the current check by ACH and learns the outcome by comparing the stored status with the
// one from before the call. If "Open" has become "Paid" the window reloads; if it is still "Open"
// nothing on screen changes. Unposted work makes it return at once.
void TCheckFrm::ProcessACH()
{
    TQuery &h = *ChecksQry;
    if (Editing() || !h.Active() || h.IsEmpty())
        return;
    const QVariant rec = h.FieldByName(QStringLiteral("REC"))->Value();
    const QString before = h.FieldByName(QStringLiteral("STATUS"))->AsString();
    AcctObj->ProcessCheckACH(rec.toInt());
    // The status is read from the table because the open query still holds the row as it was
    // before the call.
    auto now = LocalQuery(QStringLiteral("SELECT STATUS FROM Journal WHERE Rec = :Rec"), {{QStringLiteral("Rec"), rec}});
    now->Open();
    if (now->IsEmpty() || now->Fields().at(0)->AsString() == before)
        return;
    // The check as it is stored now: "Paid", or "Error" with the reason told.
    RefreshChecks();
    // RefreshChecks has moved to the last check, so the processed one is looked up again by its
    // REC.
    ChecksQry->Locate(QStringLiteral("REC"), rec);
    RefreshDetails();
}

// Loads the lines of the current check. With no check the key is -1, so the query is still opened
// and its columns stay available to the grid. It ends in SetButtons because the voucher buttons
// depend on whether there are lines.
void TCheckFrm::RefreshDetails()
{
    const QVariant key = ChecksQry->Active() && !ChecksQry->IsEmpty()
                             ? ChecksQry->FieldByName(QStringLiteral("REC"))->Value()
                             : QVariant(-1);
    Reopen(*ChecksDetQry, QStringLiteral("SELECT * FROM Journal WHERE CKey = :CKey ORDER BY Rec ASC"), {{QStringLiteral("CKey"), key}});
    SetButtons();
}

// The order matters: the account list comes before the lookup by description, names and vendors
// before the payee list is filled from them, and the bank account before the checks are read.
void TCheckFrm::FormShow()
{
    RefreshAcctsLuQry();
    DrAcctComboDropDown();
    Reopen(*NamesQry, QStringLiteral("Select * From AllNames Where Association = :Association Order By RName Asc"),
           {{QStringLiteral("Association"), SysObj->Association}});
    Reopen(*VendorsQry, QStringLiteral("Select * From Vendors Where Association = :Association Order By RName Asc"),
           {{QStringLiteral("Association"), SysObj->Association}});
    PayToComboDropDown();
    // The accounting window's bank account, else the default one.
    int account = SysObj->DrAccount;
    if (AccountingFrm && !AccountingFrm->AcctLuCombo->currentText().isEmpty()
        && AcctsLuQry->Locate(QStringLiteral("DESCRIPTION"), AccountingFrm->AcctLuCombo->currentText()))
        account = AcctsLuQry->FieldByName(QStringLiteral("ACCOUNT"))->AsInteger();
    RefreshBankAcct(account);
    // findData gives -1 when the list lacks the account. If there is a default description, the
    // account is then added under it at the end and count() - 1 selects it: with three accounts
    // listed, the added one is index 3.
    const int at = DrAcctCombo->findData(account);
    if (at < 0 && !SysObj->DrDescription.isEmpty())
        DrAcctCombo->addItem(SysObj->DrDescription, account);
    DrAcctCombo->setCurrentIndex(at >= 0 ? at : DrAcctCombo->count() - 1);
    RefreshChecks();
    NumberTyped = false;
    SetButtons();
}

// Drops pending updates before closing, so anything not yet posted is gone afterwards. A caller
// that wants to keep it must save first, as OkBtnClick does.
void TCheckFrm::FormClose()
{
    for (TQuery *q : {AcctsLuQry, AcctsQry, ChecksQry, ChecksDetQry, NamesQry, VendorsQry}) {
        q->CancelUpdates();
        q->Close();
    }
}

// Rebuilds the list from the table when it is opened and selects the same account again. If that
// account is no longer there, findData gives -1 and the combo shows no selection.
void TCheckFrm::DrAcctComboDropDown()
{
    const QVariant shown = DrAcctCombo->currentData();
    RefreshAcctsLuQry();
    DrAcctCombo->clear();
    const int a = AcctsLuQry->FieldByName(QStringLiteral("ACCOUNT"))->Index,
              d = AcctsLuQry->FieldByName(QStringLiteral("DESCRIPTION"))->Index;
    for (int r = 0; r < AcctsLuQry->RecordCount(); ++r)
        DrAcctCombo->addItem(AcctsLuQry->RowValue(r, d).toString(), AcctsLuQry->RowValue(r, a));
    DrAcctCombo->setCurrentIndex(DrAcctCombo->findData(shown));
}

void TCheckFrm::DrAcctComboChange(int index)
{
    const int account = DrAcctCombo->itemData(index).toInt();
    // Picking the account already shown must not save, reload or move to another check.
    if (account == Bank)
        return;
    // Saving comes before RefreshBankAcct, because Post numbers the check on Bank, which must
    // still be the old account. If the save is refused, Bank is unchanged and the combo is set
    // back to it.
    if (!SaveChanges()) {
        DrAcctCombo->setCurrentIndex(DrAcctCombo->findData(Bank));
        return;
    }
    RefreshBankAcct(account);
    // Another account's checks read in date order, from the first.
    Loading = true;
    // This order lasts until the next RefreshChecks, for example after a deletion, which sorts by
    // number again.
    Reopen(*ChecksQry,
           QStringLiteral(
               "SELECT * FROM Journal WHERE Association = :Association AND CCheck = :CCheck AND Account = :Account "
               "ORDER BY JDate Asc, RCheck Asc"),
           {{QStringLiteral("Association"), SysObj->Association},
            {QStringLiteral("CCheck"), true},
            {QStringLiteral("Account"), Bank}});
    ChecksQry->First();
    Loading = false;
    RefreshDetails();
}

void TCheckFrm::PayToComboDropDown()
{
    // The list follows the radio buttons; the text of the check stays.
    const QString shown = PayToCombo->currentText();
    // Clearing and refilling would otherwise signal changes of the payee text. The block lasts to
    // the end of the method, so putting the old text back is silent too.
    const QSignalBlocker block(PayToCombo);
    PayToCombo->clear();
    // Each entry carries the key of its own table, RIDERID or VENDID, and PayToComboChange decides
    // by the same radio button which field receives it.
    TQuery &q = ContestantRadio->isChecked() ? *NamesQry : *VendorsQry;
    if (q.Active()) {
        const int n = q.FieldByName(QStringLiteral("RNAME"))->Index,
                  k = q.FieldByName(ContestantRadio->isChecked() ? QStringLiteral("RIDERID") : QStringLiteral("VENDID"))
                          ->Index;
        for (int r = 0; r < q.RecordCount(); ++r)
            PayToCombo->addItem(q.RowValue(r, n).toString(), q.RowValue(r, k));
    }
    PayToCombo->setEditText(shown);
}

// Takes effect only while the header is in insert or edit; a pick in browse state changes nothing
// in the record.
void TCheckFrm::PayToComboChange(int index)
{
    TQuery &h = *ChecksQry;
    if (!h.Active() || h.State() == TDataSetState::Browse || index < 0)
        return;
    // The payee is linked at once, new check or not.
    const bool contestant = ContestantRadio->isChecked();
    // One of the two links is set and the other is made null, so changing a check from a
    // contestant to a vendor leaves no old RIDERID behind.
    h.FieldByName(QStringLiteral("RIDERID"))
        ->SetValue(contestant ? PayToCombo->itemData(index) : QVariant(QMetaType::fromType<int>()));
    h.FieldByName(QStringLiteral("VENDID"))
        ->SetValue(contestant ? QVariant(QMetaType::fromType<int>()) : PayToCombo->itemData(index));
    h.FieldByName(QStringLiteral("RNAME"))->SetAsString(PayToCombo->itemText(index));
    // A contestant's customer number, which an ACH payment goes to.
    const bool found = contestant && NamesQry->Active() && NamesQry->Locate(QStringLiteral("RIDERID"), PayToCombo->itemData(index));
    // A vendor, or a contestant not found, clears CUSTID. SendsByACH wants at least 1, so an
    // earlier payee's number cannot keep the ACH button on.
    h.FieldByName(QStringLiteral("CUSTID"))
        ->SetValue(found ? NamesQry->FieldByName(QStringLiteral("CUSTID"))->Value()
                         : QVariant(QMetaType::fromType<int>()));
}

int TCheckFrm::NextCheckNo() const
{
    return NextCheckNumber(SysObj->Association, Bank);
}

// Two things lock the fields: the window is not in entry, or the status is a kept one. A "Printed"
// check in edit has number, date, payee and lines locked but its void box open; a "Voided" one has
// the void box locked too.
void TCheckFrm::SetReadOnly(bool ReadOnly)
{
    const QString status = ChecksQry->Active() && !ChecksQry->IsEmpty()
                               ? ChecksQry->FieldByName(QStringLiteral("STATUS"))->AsString()
                               : QString();
    // A printed, voided or paid check can be marked void, nothing more.
    const bool fixed = ReadOnly || Kept(status);
    for (QLineEdit *e : {CkNo, CheckMemo})
        e->setReadOnly(fixed);
    CkDatePicker->setReadOnly(fixed);
    PayToCombo->setEnabled(!fixed);
    PrintCk->setEnabled(!fixed);
    ACHCk->setEnabled(!fixed);
    VoidCk->setEnabled(!ReadOnly && status != u"Voided");
    const bool lines = ChecksDetQry->Active() && !ChecksDetQry->IsEmpty();
    AddVoucherBtn->setEnabled(!fixed);
    EditVoucherBtn->setEnabled(!fixed && lines);
    DelVoucherBtn->setEnabled(!fixed && lines);
    CkDetailGrid->setEnabled(!fixed);
}

// Called after reloads, after actions and on state changes of the header, so it must work in any
// state, including with no check at all.
void TCheckFrm::SetButtons()
{
    TQuery &h = *ChecksQry;
    // Entry covers the time when both queries are back in browse but the user is not done: adding
    // a line posts the header, and without the flag Post and Cancel would be disabled in the
    // middle of the check.
    const bool editing = Editing() || Entry;
    const bool any = h.Active() && !h.IsEmpty() && h.State() != TDataSetState::Insert;
    // With five checks and the fifth shown, Previous is on and Next is off; on the first it is the
    // other way round.
    CkPreviousBtn->setEnabled(!editing && any && h.RecNo() > 1);
    CkNextBtn->setEnabled(!editing && any && h.RecNo() < h.RecordCount());
    CkFindBtn->setEnabled(!editing);
    NewBtn->setEnabled(!editing);
    EditBtn->setEnabled(!editing && any);
    PostBtn->setEnabled(editing);
    CancelPostBtn->setEnabled(editing);
    DeleteBtn->setEnabled(!editing && any);
    PrintBtn->setEnabled(!editing && any);
    // SendsByACH reads the current record, so it must come after the test that there is one.
    ACHBtn->setEnabled(!editing && any && SendsByACH());
    SetReadOnly(!editing);
}

// Needs a current record. The check must be marked ACH, still be "Open" and have a customer number
// of 1 or more.
bool TCheckFrm::SendsByACH()
{
    TQuery &h = *ChecksQry;
    return h.FieldByName(QStringLiteral("ACH"))->AsBoolean()
           && h.FieldByName(QStringLiteral("STATUS"))->AsString() == u"Open"
           && h.FieldByName(QStringLiteral("CUSTID"))->AsInteger() >= 1;
}

// Stores the header and then any pending line. True also means there was nothing to store; false
// means the check is still not saved and the caller must not move away from it. Database errors
// are shown here and not passed on.
bool TCheckFrm::Post()
{
    TQuery &h = *ChecksQry;
    try {
        if (h.Active() && h.State() != TDataSetState::Browse) {
            TField *no = h.FieldByName(QStringLiteral("RCHECK"));
            if (no->IsNull() || no->AsInteger() <= 0) {
                Dialogs::Say(QStringLiteral("Type the check number."));
                CkNo->setFocus();
                return false;
            }
            // The number is claimed from the account's counter in the unit
            // that stores the check: an offered number another workstation
            // took meanwhile gives way to the next one; a typed or kept one
            // must be free and moves the counter past it.
            for (int attempt = 0;; ++attempt) {
                try {
                    // Renewed on each attempt, so a retry does not go on in the transaction that
                    // failed, but not when an outer unit of work is open, since that transaction
                    // belongs to the outer unit.
                    if (ServerMod->BKTransaction->WorkDepth() == 0)
                        ServerMod->BKTransaction->Renew();
                    // Number, header and lines are committed together. Leaving the block without
                    // Commit, as the return for a used number does, commits none of it.
                    TLocalWork work;
                    // Just a new check with an untouched number takes the next one from the
                    // counter. An edited check, or a typed number, goes the other way and keeps
                    // what is in the field.
                    if (h.State() == TDataSetState::Insert && !NumberTyped) {
                        no->SetAsInteger(ClaimCheckNumbers(SysObj->Association, Bank, 1));
                    } else {
                        KeepCheckNumbersPast(SysObj->Association, Bank, no->AsInteger());
                        // The check's own REC is passed along because a kept number already stands
                        // on this check's row.
                        if (CheckNumberUsed(SysObj->Association, Bank, no->AsInteger(),
                                            h.FieldByName(QStringLiteral("REC"))->AsInteger())) {
                            Dialogs::Say(QStringLiteral("Check number %1 is already used on this bank account.")
                                             .arg(no->AsInteger()));
                            CkNo->setFocus();
                            return false;
                        }
                    }
                    // Fires the AfterPost hook, so the row is stored inside the open unit. An
                    // EAbort from there passes the inner catch, is not retried, and ends in the
                    // outer one as false.
                    h.Post();
                    // The lines keep the check's date and event.
                    LocalQuery(QStringLiteral("UPDATE Journal SET JDate = :JDate, Event = :Event WHERE CKey = :Rec"),
                               {{QStringLiteral("JDate"), h.FieldByName(QStringLiteral("JDATE"))->Value()},
                                {QStringLiteral("Event"), h.FieldByName(QStringLiteral("EVENT"))->Value()},
                                {QStringLiteral("Rec"), h.FieldByName(QStringLiteral("REC"))->Value()}})
                        ->ExecSQL();
                    work.Commit();
                    break;
                } catch (const EDatabaseError &e) {
                    // Another workstation claimed a number at that moment:
                    // a desk writing many checks claims again and again, so
                    // this one waits a little longer each time, and not in
                    // step with it.
                    if (attempt >= 11 || h.State() == TDataSetState::Browse || !IsUpdateConflict(e.Message))
                        throw;
                    // The first wait is 20 to 59 ms and the eleventh 220 to 259 ms; the twelfth
                    // failure is thrown on. All waits together stay below 1.8 seconds.
                    QThread::msleep(unsigned(20 * (attempt + 1) + QRandomGenerator::global()->bounded(40)));
                }
            }
            // Cleared after the store has succeeded: a typed number that was refused is still
            // treated as typed at the next try and is checked again.
            NumberTyped = false;
        }
        // A line still being edited is posted here. Its hook runs Recompute, which calls Post
        // again for the new amount, so this method can be entered a second time from within
        // itself.
        if (ChecksDetQry->Active())
            ChecksDetQry->CheckBrowseMode();
    } catch (const EAbort &) {
        return false;
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        return false;
    }
    return true;
}

// Sets the check amount from its lines and stores it. The lines are the bank entry's other side,
// so their debits add to the header's CREDIT and their credits reduce it: debits of 100.00 and
// 40.00 and a credit of 15.00 give 125.00. With no lines left the amount is 0.
void TCheckFrm::Recompute()
{
    TQuery &h = *ChecksQry, &l = *ChecksDetQry;
    if (!h.Active() || h.IsEmpty())
        return;
    Currency amount;
    const int d = l.FieldByName(QStringLiteral("DEBIT"))->Index, c = l.FieldByName(QStringLiteral("CREDIT"))->Index;
    for (int r = 0; r < l.RecordCount(); ++r)
        amount += CurrencyFromVariant(l.RowValue(r, d)) - CurrencyFromVariant(l.RowValue(r, c));
    // A header already in insert or edit is used as it is, so the user's other unposted changes go
    // in with the amount.
    if (h.State() == TDataSetState::Browse)
        h.Edit();
    h.FieldByName(QStringLiteral("CREDIT"))->SetAsCurrency(amount);
    Post();
}

// Asked before the window leaves the current check; true means it may. Answering no to the
// question undoes the changes and also gives true, while a failed post gives false.
bool TCheckFrm::SaveChanges()
{
    if (!Editing()) {
        // Nothing is pending, so a new check already stored by its first line is kept and entry
        // simply ends.
        Entry = false;
        return true;
    }
    const QString status = ChecksQry->FieldByName(QStringLiteral("STATUS"))->AsString();
    if (!Kept(status) && !Dialogs::Ask(QStringLiteral("Save changes?"))) {
        CancelPostBtnClick();
        return true;
    }
    if (!Post())
        return false;
    Entry = false;
    return true;
}

// If the save is refused, the window stays on the check being edited so that its input is not
// lost. Next, Find, New and OK follow the same rule.
void TCheckFrm::CkPreviousBtnClick()
{
    if (!SaveChanges())
        return;
    ChecksQry->Prior();
    RefreshDetails();
}

void TCheckFrm::CkNextBtnClick()
{
    if (!SaveChanges())
        return;
    ChecksQry->Next();
    RefreshDetails();
}

void TCheckFrm::CkFindBtnClick()
{
    if (!SaveChanges())
        return;
    CkSearchFrm->Account = Bank;
    // CKey goes both ways: the search window gets the current check, or 0 for none, and hands back
    // the one chosen. A cancelled search or a key of 0 leaves the position alone.
    CkSearchFrm->CKey = ChecksQry->IsEmpty() ? 0 : ChecksQry->FieldByName(QStringLiteral("REC"))->AsInteger();
    if (Dialogs::ShowModal(CkSearchFrm) == QDialog::Accepted && CkSearchFrm->CKey > 0)
        ChecksQry->Locate(QStringLiteral("REC"), CkSearchFrm->CKey);
    RefreshDetails();
}

// Starts a check and marks it as new for Cancel. Needs the check query open and Bank set, because
// the insert hook fills account and number from them. A header still in insert or edit is dropped
// without a question; NewBtnClick asks beforehand.
void TCheckFrm::NewCheck()
{
    TQuery &h = *ChecksQry;
    if (h.State() != TDataSetState::Browse)
        h.Cancel();
    h.Append();
    Entry = true;
    // "dsInsert" outlives the first post of the header. That is how CancelPostBtnClick knows that
    // a check already stored must be removed again. CKey is read after Append, when the hook has
    // given the check its REC.
    SysObj->CkState = QStringLiteral("dsInsert");
    SysObj->CKey = h.FieldByName(QStringLiteral("REC"))->AsInteger();
    NumberTyped = false;
    RefreshDetails();
}

void TCheckFrm::NewBtnClick()
{
    if (!SaveChanges())
        return;
    NewCheck();
    CkDatePicker->setFocus();
}

void TCheckFrm::EditBtnClick()
{
    if (ChecksQry->IsEmpty())
        return;
    ChecksQry->Edit();
    Entry = true;
    // Tells CancelPostBtnClick to undo the edit and not to delete the check.
    SysObj->CkState = QStringLiteral("dsEdit");
    // Must run before the focus is set: it decides whether the payee combo is enabled, and on a
    // printed or paid check the focus goes to the void box instead.
    SetButtons();
    (PayToCombo->isEnabled() ? static_cast<QWidget *>(PayToCombo) : VoidCk)->setFocus();
}

void TCheckFrm::PostBtnClick()
{
    // If the post fails, Entry stays on, so the user can correct the check or cancel it.
    if (Post())
        Entry = false;
    SetButtons();
}

// Undoes the current entry. An edited check goes back to its stored values; a new one disappears,
// even if adding a line has already stored it.
void TCheckFrm::CancelPostBtnClick()
{
    TQuery &h = *ChecksQry;
    Entry = false;
    if (ChecksDetQry->Active() && ChecksDetQry->State() != TDataSetState::Browse)
        ChecksDetQry->Cancel();
    // The header may be in insert, not yet stored, or in browse, stored by its first line.
    // Example: New gives REC 501 and a voucher line is added with CKey 501; Cancel then deletes
    // the line and row 501. A header in edit takes the other branch.
    if (SysObj->CkState == u"dsInsert" && h.State() != TDataSetState::Edit) {
        const int rec = SysObj->CKey;
        if (h.State() == TDataSetState::Insert)
            h.Cancel();
        // A new check already stored by its first line goes with its lines.
        try {
            TLocalWork work;
            LocalQuery(QStringLiteral("DELETE FROM Journal WHERE CKey = :Rec"), {{QStringLiteral("Rec"), rec}})->ExecSQL();
            // The CCheck condition makes sure that just a check row can be removed by this number.
            LocalQuery(QStringLiteral("DELETE FROM Journal WHERE Rec = :Rec AND CCheck = :CCheck"),
                       {{QStringLiteral("Rec"), rec}, {QStringLiteral("CCheck"), true}})
                ->ExecSQL();
            work.Commit();
        } catch (const EDatabaseError &e) {
            ShowNotSaved(e.Message);
        }
        // Without this, a later cancel could take the check for a new one and delete by the old
        // CKey.
        SysObj->CkState.clear();
        RefreshChecks();
    } else if (h.State() != TDataSetState::Browse) {
        h.Cancel();
        NumberTyped = false;
    }
    SetButtons();
}

// Refuses printed, voided and paid checks, the same three that Kept names, each with its own
// message.
void TCheckFrm::DeleteBtnClick()
{
    TQuery &h = *ChecksQry;
    if (!h.Active() || h.IsEmpty())
        return;
    const QString status = h.FieldByName(QStringLiteral("STATUS"))->AsString();
    if (status == u"Printed")
        return Dialogs::Say(QStringLiteral("Unable to delete, check is already PRINTED!"));
    if (status == u"Voided")
        return Dialogs::Say(QStringLiteral("Unable to delete, check is already VOIDED!"));
    if (status == u"Paid")
        return Dialogs::Say(QStringLiteral("Unable to delete, check is already PAID!"));
    if (!Dialogs::Ask(QStringLiteral("Delete this check?")))
        return;
    const int rec = h.FieldByName(QStringLiteral("REC"))->AsInteger();
    try {
        TLocalWork work;
        // A winner check's places become payable again with it.
        DeletePaymentGroup(rec);
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    // The position is kept over the reload so that the next check moves into view: deleting the
    // third of five shows the former fourth. After deleting the fifth, 5 exceeds the new count of
    // 4 and the window stays on the last check.
    const int at = h.RecNo();
    RefreshChecks();
    if (at > 0 && at <= h.RecordCount())
        h.SetRecNo(at);
    RefreshDetails();
}

// Tests what would make the print useless before a printer is chosen: unsaved changes, a bank
// account without a known check form, and an amount of zero or less.
void TCheckFrm::PrintBtnClick()
{
    TQuery &h = *ChecksQry;
    if (!h.Active() || h.IsEmpty() || !SaveChanges())
        return;
    const QString form = AcctsQry->Active() && !AcctsQry->IsEmpty()
                             ? AcctsQry->FieldByName(QStringLiteral("FORM"))->AsString()
                             : QString();
    // An empty form and an unknown one both end here, and the message tells them apart.
    if (!CheckLayout(form)) {
        Dialogs::Say(
            form.isEmpty()
                ? QStringLiteral("Cannot print check: the bank account has no check stock. Choose its Form under "
                                 "Accounts, Online Banking, Modify.")
                : QStringLiteral("Cannot print check: \"%1\" is not a check stock this program prints. Choose its "
                                 "Form under Accounts, Online Banking, Modify.")
                      .arg(form));
        return;
    }
    if (h.FieldByName(QStringLiteral("CREDIT"))->AsCurrency() <= Currency()) {
        Dialogs::Say(QStringLiteral("A check of 0.00 or less is not printed: add its voucher lines first."));
        return;
    }
    if (ChooseReportPrinter(QStringLiteral("Check %1").arg(h.FieldByName(QStringLiteral("RCHECK"))->AsString())))
        PrintCheck();
}

// Prints the current check and marks it printed if the user confirms. Expects PrintBtnClick to
// have tested form and amount.
void TCheckFrm::PrintCheck()
{
    TQuery &h = *ChecksQry;
    const int rec = h.FieldByName(QStringLiteral("REC"))->AsInteger(),
              no = h.FieldByName(QStringLiteral("RCHECK"))->AsInteger();
    const TCheckLayout layout = CheckLayout(AcctsQry->FieldByName(QStringLiteral("FORM"))->AsString());
    // The layouts take the signatures of the bank account held open by the
    // data module: this window's account for the time of the print.
    AcctMod->AcctsQry->Close();
    // This is the data module's query, not the window's own AcctsQry of the same name.
    AcctMod->AcctsQry->SetSQL(QStringLiteral("SELECT * FROM Accounts WHERE Association = :Association AND Account = :Account"));
    AcctMod->AcctsQry->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    AcctMod->AcctsQry->ParamByName(QStringLiteral("Account")) = Bank;
    AcctMod->AcctsQry->Open();
    GlobalObj->AmountPrinted = 0;
    PrnObj->BeginReport(QStringLiteral("Printing Check #") + QString::number(no), poPortrait);
    QCoreApplication::processEvents();
    if (layout)
        layout(rec, no);
    PrnObj->EndReport();
    AcctObj->RefreshDrAcct();
    // Without a yes the check keeps its status and print mark, so it can be printed again.
    if (!Dialogs::Ask(QStringLiteral("Did check print correctly?")))
        return;
    h.Edit();
    // From here on Kept holds for the check: its fields lock, and deleting it is refused.
    h.FieldByName(QStringLiteral("STATUS"))->SetAsString(QStringLiteral("Printed"));
    h.FieldByName(QStringLiteral("PRINT"))->SetAsBoolean(false);
    Post();
    SetButtons();
}

// Both updates are one unit, so the places are not freed unless the checks become "Voided" too.
// Their order is fixed: both pick the checks by the same condition, and the second makes it false
// by clearing Void and setting the status, so run first it would leave no places to find.
void TCheckFrm::VoidChecks()
{
    // The checks of this bank account marked "Void"; a voided winner check
    // paid nothing, so its places are payable again.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back on every way out, exceptions included.
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const QVariantHash key{{QStringLiteral("Association"), SysObj->Association},
                           {QStringLiteral("CCheck"), true},
                           {QStringLiteral("Account"), Bank},
                           {QStringLiteral("Yes"), true},
                           {QStringLiteral("Voided"), QStringLiteral("Voided")}};
    // COALESCE is needed because NULL <> 'Voided' is not true in SQL, so a marked check without a
    // status would be passed over.
    const QString marked = QStringLiteral("Association = :Association AND CCheck = :CCheck AND Account = :Account AND "
                                          "Void = :Yes AND COALESCE(Status, '') <> :Voided");
    try {
        TLocalWork work;
        // Goes from check to lines to places: for check Rec 70 with lines holding RiderRec 12 and
        // 15, rows 12 and 15 of Riders lose their RCheck, ACH and Cash marks. Lines without a
        // RiderRec are left out.
        LocalQuery(QStringLiteral(
                       "UPDATE Riders SET RCheck = FALSE, ACH = FALSE, Cash = FALSE WHERE Rec IN (SELECT l.RiderRec "
                       "FROM Journal l WHERE l.RiderRec IS NOT NULL AND l.CKey IN (SELECT Rec FROM Journal WHERE ")
                       + marked + QStringLiteral("))"),
                   key)
            ->ExecSQL();
        LocalQuery(QStringLiteral("UPDATE Journal SET Void = FALSE, Print = FALSE, Status = :Voided WHERE ") + marked,
                   key)
            ->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
}

// Hands the values to the shared voucher window and shows it. After true the callers read the
// result from the same three fields of ModifyVoucherFrm, so they must do so before it is opened
// again.
bool TCheckFrm::VoucherDialog(const QString &caption, int account, const QString &memo, Currency amount)
{
    ModifyVoucherFrm->setWindowTitle(caption);
    ModifyVoucherFrm->Account = account;
    ModifyVoucherFrm->RMemo = memo;
    ModifyVoucherFrm->Amount = amount;
    return Dialogs::ShowModal(ModifyVoucherFrm) == mrOk;
}

void TCheckFrm::AddVoucherBtnClick()
{
    if (!Post()) // a new check is stored before its first line
        return;
    if (ChecksQry->IsEmpty())
        return;
    // A new line starts with account 0, the memo of the check and no amount.
    if (!VoucherDialog(QStringLiteral("Add Voucher Record"), 0, CheckMemo->text(), Currency()))
        return RefreshDetails();
    TQuery &l = *ChecksDetQry;
    try {
        // Append fills key, date and event through the hook, and Post stores the line and
        // recomputes the check. If storing aborts, the reload below shows the lines as they are in
        // the table.
        l.Append();
        l.FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(ModifyVoucherFrm->Account);
        l.FieldByName(QStringLiteral("RMEMO"))->SetAsString(ModifyVoucherFrm->RMemo);
        l.FieldByName(QStringLiteral("DEBIT"))->SetAsCurrency(ModifyVoucherFrm->Amount);
        l.Post();
    } catch (const EAbort &) {
    }
    RefreshDetails();
}

void TCheckFrm::EditVoucherBtnClick()
{
    TQuery &l = *ChecksDetQry;
    if (!Post() || l.IsEmpty())
        return;
    if (!VoucherDialog(QStringLiteral("Edit Voucher Record"), l.FieldByName(QStringLiteral("ACCOUNT"))->AsInteger(),
                       l.FieldByName(QStringLiteral("RMEMO"))->AsString(),
                       l.FieldByName(QStringLiteral("DEBIT"))->AsCurrency()))
        return;
    // RefreshDetails reopens the query, so the line's position is noted here and restored
    // afterwards. The lines are sorted by Rec, which an edit does not change.
    const int at = l.RecNo();
    try {
        l.Edit();
        l.FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(ModifyVoucherFrm->Account);
        l.FieldByName(QStringLiteral("RMEMO"))->SetAsString(ModifyVoucherFrm->RMemo);
        // The line's CREDIT is not touched and still counts in Recompute.
        l.FieldByName(QStringLiteral("DEBIT"))->SetAsCurrency(ModifyVoucherFrm->Amount);
        l.Post();
    } catch (const EAbort &) {
    }
    RefreshDetails();
    if (at > 0 && at <= l.RecordCount())
        l.SetRecNo(at);
}

void TCheckFrm::DelVoucherBtnClick()
{
    TQuery &l = *ChecksDetQry;
    // The header is stored before the question, because deleting a line makes the hook recompute
    // and post it.
    if (!Post() || l.IsEmpty() || !Dialogs::Ask(QStringLiteral("Delete selected voucher record?")))
        return;
    try {
        // The delete hook lowers the check amount by this line; removing the last one brings it to
        // 0.
        l.Delete();
    } catch (const EAbort &) {
    }
    RefreshDetails();
}

// Saving comes first because VoidChecks works on the stored rows and would not see a void mark
// that is still unposted. It covers the marked checks of the current bank account, not just the
// one shown.
void TCheckFrm::OkBtnClick()
{
    if (!SaveChanges())
        return;
    VoidChecks();
    FormClose();
    done(QDialog::Accepted);
}

void TCheckFrm::CancelBtnClick()
{
    // Cancel leaves: what was not posted is dropped, what was stays.
    Entry = false;
    // Void marks already posted stay in the table without taking effect; the next OK on this bank
    // account carries them out.
    FormClose();
    done(QDialog::Rejected);
}
