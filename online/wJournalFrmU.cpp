/*
 * Shows a producer's online journal lines in a grid and copies chosen ones into the local books.
 * RefreshTransactions builds the view from the filter controls, and the commands walk its rows.
 * DownloadTransactions copies the eligible lines out of the view and hands them to PostBatch in
 * batches. For each batch PostBatchOnce marks the lines on the service without committing, writes
 * them through PostLocal, commits the local books and commits the marks last. Account finds or
 * makes the local contestant of a customer number. The Run caches, Ahead and the cached statements
 * are shared by these steps, so where they are cleared matters.
 */
#include "wJournalFrmU.h"

#include "ui_wJournalFrmU.h"

#include <QApplication>
#include <QSet>
#include <algorithm>
#include <bit>
#include <optional>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMap>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>

#include "core/Globals.h"
#include "core/LedgerBalancesU.h"
#include "core/NextModU.h"
#include "core/OrderFrmU.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "core/TableRulesU.h"
#include "online/ServerU.h"
#include "online/WebRegFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"

namespace {

// Override cursors in Qt form a stack, so a holder inside another one restores only its own. Tying
// the restore to the destructor keeps the pairs matched on early returns and when an exception
// passes through.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The columns the window and the posting read; the service's card columns
// never leave it.
const QString ViewColumns = QStringLiteral(
    "SELECT Rec, Association, Event, EClass, Round, CustID, Child, RName, Horse, Memo, Qty, Price, Debit, "
    "pDebit, Credit, Account, Invoice, JDate, SellerID, TeamID, TFBatch, Loc, Carry, Rank, Refund, Refunded, "
    "Ad, FName, Dunmeral, Posted, Paid, PmtType FROM wJournal WHERE ProducerID = :ProducerID");
// The leading space matters, because an order clause is appended directly to the last condition of
// the statement.
const QString DefaultOrder = QStringLiteral(" ORDER BY CustID ASC, Invoice DESC, PmtType ASC");

// The first text of an entry is the dataset's field name and the last is a heading, so RNAME
// stands under NAME and PDEBIT under DEBITS. KnownColumn searches this same list, so a column
// added here can be sorted by as well, and must therefore be a column the service can order by.
const QList<TGridColumn> Columns{
    {"ASSOCIATION", 14, "ASSOCIATION"}, {"EVENT", 6, "EVENT"},    {"JDATE", 10, "DATE"},    {"INVOICE", 8, "INVOICE"},
    {"CUSTID", 8, "CUSTID"},            {"CHILD", 5, "CHILD"},    {"RNAME", 20, "NAME"},    {"MEMO", 39, "MEMO"},
    {"QTY", 7, "QTY"},                  {"PRICE", 10, "PRICE"},   {"PDEBIT", 10, "DEBITS"}, {"CREDIT", 10, "CREDITS"},
    {"REFUND", 7, "REF"},               {"PAID", 6, "PAID"},      {"POSTED", 12, "DOWNLOADED"}};

// Columns a click on a title may order by: the grid's own.
bool KnownColumn(const QString &field)
{
    // The comparison ignores case, since field names may come back in another case than the one
    // written in the list.
    for (const TGridColumn &c : Columns)
        if (field.compare(QLatin1String(c.Field), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Changes the shared printer font and then refreshes the measures of PrnObj, so that what is laid
// out next uses the new font. Set fonts through here rather than on the canvas, or the measures
// stay those of the font before.
void Font(int size, bool bold = false, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    PrnObj->RefreshMetrics();
}

// The service's account names as the posting matches them.
TWebAccountNames AccountNames()
{
    // The values are matched to the members of TWebAccountNames by position alone. Moving one
    // here, or a member there, would make TransKind take one account for another without a compile
    // error where the types agree. GetDefaults has to have run first, as it does in
    // DownloadTransactions.
    const TServerObj &s = *ServerObj;
    return {s.Cash,   s.CPayments, s.PPayments, s.Sales,      s.TSales,     s.CSales,    s.FSales,
            s.DNSales, s.PSales,   s.AdSales,   s.Commissions, s.Returns,   s.Payouts,   s.BankFees,
            s.ACHCharges, s.EPayments, s.Escrow, s.EReturns};
}

// These four helpers look a field up by name at each call, which suits short reads. The walk over
// the selected lines in DownloadTransactions uses TTransFields instead, which looks the names up
// once.
QString Text(TDataSet &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsString(); }
int Int(TDataSet &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsInteger(); }
bool Bool(TDataSet &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsBoolean(); }
Currency Money(TDataSet &q, const char *f) { return CurrencyFromVariant(q.FieldByName(QString::fromLatin1(f))->Value()); }

} // namespace

// Takes the widgets of the generated form into the members, ties the read-only view to the grid
// and connects the controls. The connections are made after the first values are set, so building
// the window starts no query.
TwJournalFrm::TwJournalFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TwJournalFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("wJournalFrm"));
    wJournalgrid = ui->wJournalgrid;
    PageControl = ui->PageControl;
    TransactionsTab = ui->TransactionsTab;
    AssocCk = ui->AssocCk;
    AssocCombo = ui->AssocCombo;
    EventCk = ui->EventCk;
    EventCombo = ui->EventCombo;
    ShowAllRb = ui->ShowAllRb;
    ShowDownloadedRb = ui->ShowDownloadedRb;
    ShowOpenRb = ui->ShowOpenRb;
    PaidCk = ui->PaidCk;
    UnPaidCk = ui->UnPaidCk;
    DateRangeCk = ui->DateRangeCk;
    BeginDate = ui->BeginDate;
    EndDate = ui->EndDate;
    CapitalizeCk = ui->CapitalizeCk;
    RefreshBtn = ui->RefreshBtn;
    DownloadBtn = ui->DownloadBtn;
    ValidateBtn = ui->ValidateBtn;
    MarkOpenBtn = ui->MarkOpenBtn;
    MarkPostedBtn = ui->MarkPostedBtn;
    PrintBtn = ui->PrintBtn;
    SelectAllCk = ui->SelectAllCk;
    CloseBtn = ui->CloseBtn;
    // Both dates are set before dateChanged is connected further down. In the other order these
    // two lines would tick DateRangeCk, and the first list would be cut down to the current day.
    BeginDate->setDate(QDate::currentDate());
    EndDate->setDate(QDate::currentDate());

    wJournal = new TQuery(QStringLiteral("wJournal"), this);
    wJournal->ReadOnly = true;
    wJournal->CachedUpdates = false;
    wJournalSrc = new TDataSource(QStringLiteral("wJournalSrc"), this);
    wJournalSrc->SetDataSet(wJournal);
    // Runs after each opening of the view, so the money format is applied again whenever a rebuild
    // reopens it. FindField is tested because it may find no field under the name.
    wJournal->AfterOpen = [](TDataSet &ds) {
        for (const char *money : {"PRICE", "DEBIT", "PDEBIT", "CREDIT"})
            if (TField *f = ds.FindField(QString::fromLatin1(money)))
                f->DisplayFormat = QStringLiteral("0.00");
    };
    wJournalgrid->SetDataSource(wJournalSrc);

    // Rebuilds without an order of its own, so a sort chosen by a title click gives way to
    // DefaultOrder as soon as a filter is used. The buttons are connected by clicked, which
    // setChecked does not emit, so FormShow can preset them without starting a rebuild.
    const auto rebuild = [this] { RefreshTransactions(); };
    for (QRadioButton *b : {ShowAllRb, ShowDownloadedRb, ShowOpenRb})
        connect(b, &QRadioButton::clicked, this, rebuild);
    for (QCheckBox *b : {PaidCk, UnPaidCk})
        connect(b, &QCheckBox::clicked, this, rebuild);
    connect(RefreshBtn, &QPushButton::clicked, this, rebuild);
    connect(PageControl, &QTabWidget::currentChanged, this, rebuild);
    // With no association text the tick would add no condition, since RefreshTransactions skips an
    // empty one, so the query is spared. The event tick works the same way.
    connect(AssocCk, &QCheckBox::clicked, this, [this] {
        if (!AssocText().isEmpty())
            RefreshTransactions();
    });
    // A choice in the list matters only while its tick is on. The signal activated comes from the
    // user's choice and not from setCurrentIndex, so FillAssociations and FormShow can set the
    // index freely.
    connect(AssocCombo, &QComboBox::activated, this, [this] {
        if (AssocCk->isChecked())
            RefreshTransactions();
    });
    connect(EventCk, &QCheckBox::clicked, this, [this] {
        if (!EventText().isEmpty())
            RefreshTransactions();
    });
    connect(EventCombo, &QComboBox::activated, this, [this] {
        if (EventCk->isChecked())
            RefreshTransactions();
    });
    // A changed date ticks the range; the list follows at the next rebuild.
    for (QDateEdit *d : {BeginDate, EndDate})
        connect(d, &QDateEdit::dateChanged, this, [this] { DateRangeCk->setChecked(true); });
    connect(SelectAllCk, &QCheckBox::clicked, this, &TwJournalFrm::SelectAllCkClick);
    connect(DownloadBtn, &QPushButton::clicked, this, &TwJournalFrm::DownloadBtnClick);
    connect(ValidateBtn, &QPushButton::clicked, this, &TwJournalFrm::ValidateBtnClick);
    connect(MarkPostedBtn, &QPushButton::clicked, this, &TwJournalFrm::MarkPostedBtnClick);
    connect(MarkOpenBtn, &QPushButton::clicked, this, &TwJournalFrm::MarkOpenBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TwJournalFrm::PrintBtnClick);
    // The window closes with mrOk whatever was done in it. The commands have committed their work
    // by then, so there is nothing left to accept or cancel.
    connect(CloseBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    wJournalgrid->horizontalHeader()->setSectionsClickable(true);
    connect(wJournalgrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TwJournalFrm::TitleClick);
}

// Defined here rather than in the class, because destroying the unique_ptr needs the complete
// Ui::TwJournalFrm, which the generated header included above supplies.
TwJournalFrm::~TwJournalFrm() = default;

void TwJournalFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

// Runs at each show event. It puts the association and event back to the ones in SysObj, returns
// to the open lines and reads the list anew, so those choices do not outlive the window being
// hidden. The paid ticks, the date range and the ticks of the two combos are left as they were.
void TwJournalFrm::FormShow()
{
    FillAssociations();
    // An association that is not among the active ones is put in as text, so the filter can still
    // use it although the list has no entry for it.
    const int a = AssocCombo->findText(SysObj->Association);
    if (a >= 0)
        AssocCombo->setCurrentIndex(a);
    else
        AssocCombo->setEditText(SysObj->Association);
    FillEvents();
    // Compares the number before the first space, which is how FillEvents builds its entries. An
    // entry "12 ..." matches event 12, while a number that is not in the list leaves the index as
    // it is.
    for (int i = 0; i < EventCombo->count(); ++i)
        if (EventCombo->itemText(i).section(u' ', 0, 0).toInt() == SysObj->Event)
            EventCombo->setCurrentIndex(i);
    ShowOpenRb->setChecked(true);
    PageControl->setCurrentWidget(TransactionsTab);
    RefreshTransactions();
}

QString TwJournalFrm::AssocText() const { return AssocCombo->currentText().trimmed(); }
QString TwJournalFrm::EventText() const { return EventCombo->currentText().trimmed(); }

// Reloads the active associations and keeps the current choice if it is still among them. The text
// is saved before clear, which would lose it.
void TwJournalFrm::FillAssociations()
{
    const QString keep = AssocText();
    AssocCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT Association FROM Associations WHERE Active_Now = :Active_Now ORDER BY "
                                       "Association ASC"),
                        {{QStringLiteral("Active_Now"), true}});
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        AssocCombo->addItem(Text(*q, "ASSOCIATION"));
    const int i = AssocCombo->findText(keep);
    if (i >= 0)
        AssocCombo->setCurrentIndex(i);
}

// Lists the events of SysObj->Association, latest begin date first. The texts must begin with the
// event number and a space, because FormShow and RefreshTransactions read the number back from
// there.
void TwJournalFrm::FillEvents()
{
    EventCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT Event, BDate, EName FROM Events WHERE Association = :Association ORDER "
                                       "BY BDate DESC"),
                        {{QStringLiteral("Association"), SysObj->Association}});
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        EventCombo->addItem(Text(*q, "EVENT") + u' ' + Text(*q, "BDATE")
                            + u' ' + Text(*q, "ENAME"));
}

// Closes the view, marks transfers that are already in the books, and reads the lines again under
// the current filters. OrderBy is a complete clause with its leading space, and an empty one
// stands for DefaultOrder. Without a connection nothing happens and the old list stays. The grid's
// selection is dropped, so callers must be finished with the selected rows.
void TwJournalFrm::RefreshTransactions(const QString &OrderBy)
{
    if (!ServerMod->CLConnected)
        return;
    TWaitCursor wait;
    // Read first, because the producer number and the account names used as conditions below come
    // from ServerObj.
    ServerObj->GetDefaults();
    wJournal->Close();
    // Has to come before the view is read, so that the lines it marks already appear as downloaded
    // in this list and are not offered under the open ones.
    MarkBookedTransfers();
    OnService(*wJournal);
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    // ViewColumns ends inside a WHERE clause, so each filter can be added as " AND ..." in any
    // combination. The values are collected in p and bound only once the text is complete, since
    // the parameters come from the finished statement.
    QString sql = ViewColumns;
    QVariantHash p{{QStringLiteral("ProducerID"), ServerObj->ProducerID}};
    if (AssocCk->isChecked() && !AssocText().isEmpty()) {
        sql += QStringLiteral(" AND Association = :Association");
        p.insert(QStringLiteral("Association"), AssocText());
    }
    if (EventCk->isChecked() && !EventText().isEmpty()) {
        bool ok = false;
        // The text can be typed, so the number is checked. "12 Spring" gives 12, while "Spring 12"
        // is refused with a message. The view was closed above and stays closed in that case, and
        // the commands that test Active then do nothing.
        const int ev = EventText().section(u' ', 0, 0).toInt(&ok);
        if (!ok) {
            Dialogs::MessageBox(QStringLiteral("The event \"") + EventText()
                                    + QStringLiteral("\" does not begin with its number."),
                                Dialogs::Title());
            return;
        }
        sql += QStringLiteral(" AND Event = :Event");
        p.insert(QStringLiteral("Event"), ev);
    }
    if (!ShowAllRb->isChecked()) {
        sql += QStringLiteral(" AND Posted = :Posted");
        p.insert(QStringLiteral("Posted"), ShowDownloadedRb->isChecked());
    }
    // Both ticks on, or both off, ask for paid and unpaid lines alike and add no condition. Only
    // when they differ is there a choice to bind: PaidCk alone binds true, UnPaidCk alone binds
    // false.
    if (PaidCk->isChecked() != UnPaidCk->isChecked()) {
        sql += QStringLiteral(" AND Paid = :Paid");
        p.insert(QStringLiteral("Paid"), PaidCk->isChecked());
    }
    if (DateRangeCk->isChecked()) {
        sql += QStringLiteral(" AND ((JDate >= :BegDate) AND (JDate <= :EndDate))");
        p.insert(QStringLiteral("BegDate"), BeginDate->date());
        p.insert(QStringLiteral("EndDate"), EndDate->date());
    }
    // Limits the list to the accounts shown here; a line of another account does not appear
    // whatever the other filters say. A name added to this text needs its value in the list below
    // too, otherwise its parameter stays unbound.
    sql += QStringLiteral(" AND ((Account = :CPayments) OR (Account = :PPayments) OR (Account = :VPayments) OR "
                          "(Account = :Cash) OR (Account = :Sales) OR (Account = :CSales) OR (Account = :FSales) OR "
                          "(Account = :AdSales) OR (Account = :PSales) OR (Account = :DNSales) OR "
                          "(Account = :Commissions) OR (Account = :Returns) OR (Account = :Payouts) OR "
                          "(Account = :BankFees) OR (Account = :ACHCharges))");
    const TServerObj &s = *ServerObj;
    for (const auto &[name, value] :
         {std::pair{"CPayments", s.CPayments}, {"PPayments", s.PPayments}, {"VPayments", s.VPayments}, {"Cash", s.Cash},
          {"Sales", s.Sales}, {"CSales", s.CSales}, {"FSales", s.FSales}, {"AdSales", s.AdSales}, {"PSales", s.PSales},
          {"DNSales", s.DNSales}, {"Commissions", s.Commissions}, {"Returns", s.Returns}, {"Payouts", s.Payouts},
          {"BankFees", s.BankFees}, {"ACHCharges", s.ACHCharges}})
        p.insert(QString::fromLatin1(name), value);
    // The order clause is joined in as text because a column name cannot be a bound parameter.
    // TitleClick is the one place here that passes a clause, and it takes the name from the grid's
    // own columns.
    sql += OrderBy.isEmpty() ? DefaultOrder : OrderBy;
    wJournal->SetSQL(sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        wJournal->ParamByName(it.key()) = it.value();
    // The view runs on the service, so a broken connection or a refused statement turns up here.
    // It is reported and the method ends with the view closed, leaving the grid's setup untouched.
    try {
        wJournal->Open();
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(QStringLiteral("The online transactions could not be read: ") + e.Message,
                            Dialogs::Title());
        return;
    }
    LayOutGrid(wJournalgrid, Columns);
    wJournal->First();
    // The rebuilt list starts with nothing chosen. First above moves the cursor and the grid
    // selects the row it stands on, so the selection has to be cleared after it.
    SelectAllCk->setChecked(false);
    wJournalgrid->clearSelection();
    DateRangeCk->setEnabled(true);
    CapitalizeCk->setEnabled(true);
}

// Returns the selected rows as grid rows counted from 0, in view order. The result is a copy, so a
// caller may move the view's cursor, which itself changes the selection, while it walks the list.
QList<int> TwJournalFrm::SelectedRows() const
{
    QList<int> rows;
    if (!wJournalgrid->selectionModel())
        return rows;
    for (const QModelIndex &ix : wJournalgrid->selectionModel()->selectedRows())
        rows << ix.row();
    // Qt does not promise the order of the selected rows, which can follow the clicks. Sorted,
    // they follow the view, and a limited download takes its lines from the top.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Adds or removes one row and leaves the others alone, since neither flag clears the selection
// first. The Rows flag widens the single index to the whole row, which selectedRows needs in order
// to report it.
void TwJournalFrm::SelectRow(int row, bool on)
{
    QItemSelectionModel *sel = wJournalgrid->selectionModel();
    if (!sel)
        return;
    const QModelIndex ix = wJournalgrid->model()->index(row, 0);
    sel->select(ix, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void TwJournalFrm::SelectAllCkClick()
{
    if (SelectAllCk->isChecked())
        wJournalgrid->selectAll();
    else
        wJournalgrid->clearSelection();
}

// Offers the direction for the clicked column and rereads the list in that order. Columns the grid
// does not list in Columns are ignored.
void TwJournalFrm::TitleClick(int column)
{
    const TField *f = wJournalgrid->DataModel()->FieldOfColumn(column);
    if (!f || !KnownColumn(f->FieldName))
        return;
    // OrderFrm is a form shared with other callers. The options that mean nothing here are
    // switched off for this one showing and switched on again as soon as it closes, before the
    // answer is looked at, so a cancel restores them too.
    OrderFrm->AscendingCk->setChecked(true);
    OrderFrm->ClearCk->setEnabled(false);
    OrderFrm->SequentialCk->setEnabled(false);
    OrderFrm->ComputeAvgCk->setEnabled(false);
    // With only the direction to choose, OK asks nothing and closes with OK.
    const bool ok = Dialogs::ShowModal(OrderFrm) == mrOk;
    OrderFrm->ClearCk->setEnabled(true);
    OrderFrm->SequentialCk->setEnabled(true);
    OrderFrm->ComputeAvgCk->setEnabled(true);
    if (!ok || !ServerMod->CLConnected)
        return;
    const QString field = f->FieldName.toUpper();
    // Descending adds PMTTYPE as a second key. For a click on INVOICE the clause becomes " ORDER
    // BY INVOICE DESC, PMTTYPE ASC", or " ORDER BY INVOICE ASC" when ascending.
    RefreshTransactions(OrderFrm->AscendingCk->isChecked()
                            ? QStringLiteral(" ORDER BY ") + field + QStringLiteral(" ASC")
                            : QStringLiteral(" ORDER BY ") + field + QStringLiteral(" DESC, PMTTYPE ASC"));
}

// ---------------------------------------------------------------- commands

void TwJournalFrm::DownloadBtnClick()
{
    if (Dialogs::MessageBox(QStringLiteral("Download selected transactions?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    // The list is reread only when at least one line was posted. After a cancel, or a run that
    // posted nothing, the selection is still there for another try.
    if (DownloadTransactions())
        RefreshTransactions();
}

// Selects the rows of the view that have no counterpart in the local books and returns how many
// there are. A row counts as present when a Journal line carries its Rec in wRec, or when its
// invoice is a transfer found by BookedTransfers. It goes through the whole view, so the filters
// decide what is checked.
int TwJournalFrm::ValidatePosted()
{
    wJournalgrid->clearSelection();
    if (!wJournal->Active())
        return 0;
    // A line of a transfer in the books is there through its check.
    QList<int> invoices;
    // The view is walked twice: first to collect the invoices, so the service is asked about
    // transfers in bulk, and then line by line against the local books.
    wJournal->DisableControls();
    for (int row = 0; row < wJournal->RecordCount(); ++row) {
        // Record numbers start at 1 and grid rows at 0, so row 0 is record 1. The same step of one
        // is needed wherever a row is turned into a record in this window.
        wJournal->SetRecNo(row + 1);
        invoices << Int(*wJournal, "INVOICE");
    }
    const QSet<int> booked = BookedTransfers(TransferInvoices(invoices));
    auto local = LocalQuery(QStringLiteral("SELECT FIRST 1 Rec FROM Journal WHERE wRec = :wRec"));
    QList<int> missing;
    for (int row = 0; row < wJournal->RecordCount(); ++row) {
        wJournal->SetRecNo(row + 1);
        local->Close();
        local->ParamByName(QStringLiteral("wRec")) = Int(*wJournal, "REC");
        local->Open();
        if (local->IsEmpty() && !booked.contains(Int(*wJournal, "INVOICE")))
            missing << row;
    }
    wJournal->First();
    wJournal->EnableControls();
    // The grid follows the view's cursor by selecting its row; the rows not
    // in the books are selected only after that, and alone.
    wJournalgrid->clearSelection();
    for (int row : missing)
        SelectRow(row, true);
    return int(missing.size());
}

void TwJournalFrm::ValidateBtnClick()
{
    const int count = ValidatePosted();
    Dialogs::MessageBox(count == 0 ? QStringLiteral("All entries posted correctly!")
                                   : QStringLiteral("The ") + QString::number(count)
                                         + QStringLiteral(" transactions selected were not posted correctly."),
                        Dialogs::Title());
}

// Sets the mark on the service without writing anything to the local books, for lines that were
// booked in another way. Question and connection are checked before the first change.
void TwJournalFrm::MarkPostedBtnClick()
{
    if (Dialogs::MessageBox(QStringLiteral("Mark selected transactions as downloaded?"), Dialogs::Title(),
                            TMsgButtons::YesNo, TMsgKind::Confirmation)
            != mrYes
        || !ServerMod->CLConnected)
        return;
    for (int row : SelectedRows()) {
        wJournal->SetRecNo(row + 1);
        MarkPosted(Int(*wJournal, "REC"));
    }
    RefreshTransactions();
}

// Each line is committed by itself. If a later line fails, those before it stay marked.
void TwJournalFrm::MarkPosted(int Rec)
{
    auto q = TServerObj::Query(QStringLiteral("UPDATE wJournal SET Posted = :Posted WHERE Rec = :Rec"));
    q->ParamByName(QStringLiteral("Posted")) = true;
    q->ParamByName(QStringLiteral("Rec")) = Rec;
    q->ExecSQL();
    TServerObj::Commit();
}

// Takes a download back: it deletes what the download wrote locally and then clears the mark on
// the service, one line at a time. The first failure is reported and ends the loop. Lines finished
// before it stay open, and the list is reread in either case.
void TwJournalFrm::MarkOpenBtnClick()
{
    if (Dialogs::MessageBox(QStringLiteral("Mark selected transactions as Open?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
            != mrYes
        || !ServerMod->CLConnected)
        return;
    for (int row : SelectedRows()) {
        wJournal->SetRecNo(row + 1);
        const int rec = Int(*wJournal, "REC");
        try {
            // The local lines and their run-list row go together.
            TLocalWork work;
            // Only what a download wrote: the check of a winner paid by ACH
            // carries the transfer's line too (and is marked as the
            // service's), and stays.
            auto lines = LocalQuery(QStringLiteral("SELECT Rec FROM Journal WHERE wRec = :wRec AND Web = TRUE AND Payout "
                                                   "IS NOT TRUE AND CCheck IS NOT TRUE ORDER BY Rec ASC"),
                                    {{QStringLiteral("wRec"), rec}});
            lines->Open();
            if (!lines->IsEmpty()) {
                // PostLocal stores the number of the first journal row it wrote in GJRec. The rows
                // are read in ascending Rec, so the first one here is that row and leads to the
                // run-list entry. This must precede the deletion from Journal in the same unit of
                // work, so that both go or both stay.
                LocalQuery(QStringLiteral("DELETE FROM Riders WHERE GJRec = :GJRec"),
                           {{QStringLiteral("GJRec"), Int(*lines, "REC")}})
                    ->ExecSQL();
                LocalQuery(QStringLiteral("DELETE FROM Journal WHERE wRec = :wRec AND Web = TRUE AND Payout IS NOT "
                                          "TRUE AND CCheck IS NOT TRUE"),
                           {{QStringLiteral("wRec"), rec}})
                    ->ExecSQL();
            }
            // The local books are committed before the service is asked to clear the mark. If that
            // second step fails, the line is gone locally but still marked as downloaded; running
            // the command again finds nothing to delete and just clears the mark.
            work.Commit();
            auto q = TServerObj::Query(QStringLiteral("UPDATE wJournal SET Posted = :Posted WHERE Rec = :Rec"));
            q->ParamByName(QStringLiteral("Posted")) = false;
            q->ParamByName(QStringLiteral("Rec")) = rec;
            q->ExecSQL();
            TServerObj::Commit();
        } catch (const EDatabaseError &e) {
            Dialogs::MessageBox(QStringLiteral("Transaction ") + QString::number(rec)
                                    + QStringLiteral(" could not be marked as open: ") + e.Message,
                                Dialogs::Title());
            break;
        }
    }
    RefreshTransactions();
}

void TwJournalFrm::PrintBtnClick()
{
    if (!ChooseReportPrinter(QStringLiteral("Registrations")))
        return;
    PrintTransactions();
}

// The widths must stay equal, column by column, to those in PrintTransactions. They add up to 130
// in both places (7 + 10 + 5 + 10 + 7 + 17 + 17 + 4 + 19 + 4 + 11 + 11 + 8), and changing one side
// alone would shift the figures from under their headings.
void TwJournalFrm::PrintTransColumns()
{
    Font(8, true, true);
    PrnObj->PrintLine({{QStringLiteral("Rec"), 7},
                       {QStringLiteral("Assoc"), 10},
                       {QStringLiteral("Event"), 5},
                       {QStringLiteral("Date"), 10},
                       {QStringLiteral("Invoice"), 7},
                       {QStringLiteral("Name"), 17},
                       {QStringLiteral("Horse"), 17},
                       {QStringLiteral("Rnd"), 4},
                       {QStringLiteral("Memo"), 19},
                       {QStringLiteral("Gos"), 4},
                       {QStringLiteral("Debit"), 11},
                       {QStringLiteral("Credit"), 11},
                       {QStringLiteral("Posted"), 8}},
                      false);
    PrnObj->DrawLine();
}

// Prints the view in its current filter and order, with the filters named in the header. The loop
// moves the view's cursor row by row and ends with it back on the first line. Nothing is printed
// while the view is closed.
void TwJournalFrm::PrintTransactions()
{
    if (!wJournal->Active())
        return;
    // The whole view prints, whatever is selected.
    QList<int> rows;
    for (int r = 0; r < wJournal->RecordCount(); ++r)
        rows << r;
    TWaitCursor wait;
    PrnObj->BeginReport(QStringLiteral("Registrations"), poLandscape);
    TProgress progress(TProgress::Abort);
    progress.Start(QStringLiteral("Printing Registrations"), int(rows.size()) + 1);
    Font(12, true);
    PrnObj->PrintHeader(QStringLiteral("Stadivo Registrations"));
    Font(8, true);
    if (AssocCk->isChecked())
        PrnObj->PrintHeader(QStringLiteral("Association: ") + AssocText());
    if (EventCk->isChecked())
        PrnObj->PrintHeader(QStringLiteral("Event: ") + EventText());
    if (DateRangeCk->isChecked())
        PrnObj->PrintHeader(BeginDate->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" thru ")
                            + EndDate->date().toString(QStringLiteral("yyyy-MM-dd")));
    PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->FramePage();
    PrnObj->DrawLine();
    PrintTransColumns();
    int size = 8;
    Font(size);
    for (int row : rows) {
        // Tested before each line, so an abort given while events were handled after the previous
        // line stops here. The report is still ended properly below the loop.
        if (PrnObj->Aborted())
            break;
        wJournal->SetRecNo(row + 1);
        TDataSet &j = *wJournal;
        PrnObj->PrintLine({{Text(j, "REC"), 7},
                           {Text(j, "ASSOCIATION"), 10},
                           {Text(j, "EVENT"), 5},
                           {Text(j, "JDATE"), 10},
                           {Text(j, "INVOICE"), 7},
                           {Text(j, "RNAME"), 17},
                           {Text(j, "HORSE"), 17},
                           {Text(j, "ROUND"), 4},
                           {Text(j, "MEMO"), 19},
                           {Text(j, "QTY"), 4},
                           {Money(j, "DEBIT").Format(), 11},
                           {Money(j, "CREDIT").Format(), 11},
                           {Bool(j, "POSTED") ? QStringLiteral("True") : QStringLiteral("False"), 8}},
                          false);
        PrnObj->DrawLine();
        progress.Step();
        // Lets the window handle clicks during the long loop; without it an abort could not be
        // noticed until the report was done.
        QCoreApplication::processEvents();
        // When the page has no room left, the header, the frame and the column titles are put on
        // the next one before the following row. PrintTransColumns leaves its bold underlined
        // title font behind, so the row font has to be set again afterwards.
        if (PrnObj->PageFull(3)) {
            PrnObj->RptHeader(QStringLiteral("Stadivo Registrations"), true);
            PrnObj->FramePage();
            PrnObj->DrawLine();
            PrintTransColumns();
            size = 9;
            Font(size);
        }
    }
    wJournal->First();
    progress.Fill();
    progress.Shown(false);
    PrnObj->EndReport();
}

// ---------------------------------------------------------------- posting

namespace {

// A line's columns, found once for a walk over every line.
struct TTransFields {
    // Pairs each member with its column, so the name lookup is done once and not for each line.
    // The names must be among those in ViewColumns. The pointers belong to the dataset's fields
    // and follow its cursor, so they are good for one opening of the view and must not be kept
    // across a rebuild.
    explicit TTransFields(TDataSet &j)
    {
        for (auto [f, name] : {std::pair{&Rec, "REC"},  {&Association, "ASSOCIATION"},
                               {&Event, "EVENT"},       {&EClass, "ECLASS"},
                               {&Round, "ROUND"},       {&CustID, "CUSTID"},
                               {&RName, "RNAME"},       {&Horse, "HORSE"},
                               {&Memo, "MEMO"},         {&Qty, "QTY"},
                               {&Price, "PRICE"},       {&Debit, "DEBIT"},
                               {&PDebit, "PDEBIT"},     {&Credit, "CREDIT"},
                               {&Account, "ACCOUNT"},   {&Invoice, "INVOICE"},
                               {&JDate, "JDATE"},       {&SellerID, "SELLERID"},
                               {&TeamID, "TEAMID"},     {&TFBatch, "TFBATCH"},
                               {&Loc, "LOC"},           {&Carry, "CARRY"},
                               {&Rank, "RANK"},         {&Refund, "REFUND"},
                               {&Refunded, "REFUNDED"}, {&Ad, "AD"},
                               {&FName, "FNAME"},       {&Dunmeral, "DUNMERAL"},
                               {&Posted, "POSTED"}})
            *f = j.FieldByName(QString::fromLatin1(name));
    }
    TField *Rec, *Association, *Event, *EClass, *Round, *CustID, *RName, *Horse, *Memo, *Qty, *Price, *Debit, *PDebit,
        *Credit, *Account, *Invoice, *JDate, *SellerID, *TeamID, *TFBatch, *Loc, *Carry, *Rank, *Refund, *Refunded, *Ad,
        *FName, *Dunmeral, *Posted;
};

// The line the dataset stands on.
TWebTrans TransOf(const TTransFields &f)
{
    // Money is taken from the field's variant and turned into Currency, never passing through
    // AsString, whose text could depend on a display format.
    const auto money = [](TField *m) { return CurrencyFromVariant(m->Value()); };
    TWebTrans t;
    t.Rec = f.Rec->AsInteger();
    t.Association = f.Association->AsString();
    t.Event = f.Event->AsInteger();
    t.EClass = f.EClass->AsString();
    t.Round = f.Round->AsInteger();
    t.CustID = f.CustID->AsInteger();
    t.RName = f.RName->AsString();
    t.Horse = f.Horse->AsString();
    t.Memo = f.Memo->AsString();
    t.Qty = f.Qty->AsInteger();
    t.Price = money(f.Price);
    t.Debit = money(f.Debit);
    t.pDebit = money(f.PDebit);
    t.Credit = money(f.Credit);
    t.Account = f.Account->AsString();
    t.Invoice = f.Invoice->AsInteger();
    t.JDate = f.JDate->AsDate();
    t.SellerID = f.SellerID->AsInteger();
    t.TeamID = f.TeamID->AsInteger();
    t.TFBatch = f.TFBatch->AsInteger();
    t.Loc = f.Loc->AsString();
    t.Carry = f.Carry->AsBoolean();
    t.Rank = f.Rank->AsString();
    t.Refund = f.Refund->AsBoolean();
    t.Refunded = f.Refunded->AsBoolean();
    t.Ad = f.Ad->AsBoolean();
    t.FName = f.FName->AsString();
    t.Dunmeral = f.Dunmeral->AsBoolean();
    t.Posted = f.Posted->AsBoolean();
    return t;
}

} // namespace

// Looks the columns up for this one call. A loop over many lines should build TTransFields once
// and call TransOf, as DownloadTransactions does.
TWebTrans TwJournalFrm::CurrentTrans() { return TransOf(TTransFields(*wJournal)); }

// Asks how many of the selected lines to take, copies the eligible ones out of the view and posts
// them batch by batch until the limit is reached, the lines run out or a batch fails. Then it
// shows one message with the count and whatever was collected in Unknown, Refused and Failures.
// The result is true when at least one line was posted, which tells the caller to reread the list.
bool TwJournalFrm::DownloadTransactions()
{
    if (!ServerMod->CLConnected || !wJournal->Active())
        return false;
    const QList<int> selected = SelectedRows();
    if (selected.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no transactions to download."), QStringLiteral("Brennick"));
        return false;
    }
    const int n = int(selected.size());
    // The estimates divide the number of lines by a fixed rate per minute. For 30 lines the memo
    // shows 10.00, 5.00 and 0.50 minutes.
    WebRegFrm->MsgMemo->clear();
    for (const QString &line :
         {QStringLiteral("You have ") + QString::number(n) + QStringLiteral(" transactions to download."),
          QStringLiteral(" "), QStringLiteral("Approximate times to download transactions."), QStringLiteral(" "),
          QString::number(n / 3.0, 'f', 2) + QStringLiteral(" minute(s) for a Dial up connection."),
          QString::number(n / 6.0, 'f', 2) + QStringLiteral(" minute(s) for a DSL connection."),
          QString::number(n / 60.0, 'f', 2) + QStringLiteral(" minute(s) for a high speed connection."),
          QStringLiteral(" "), QStringLiteral("Specify how many transactions to download in the edit field below.")})
        WebRegFrm->MsgMemo->appendPlainText(line);
    WebRegFrm->Entries->setText(QString::number(n));
    if (Dialogs::ShowModal(WebRegFrm) != mrOk)
        return false;
    bool ok = false;
    // The entry is free text, so letters are answered with a message, while zero or a negative
    // number ends the command quietly. A number above the selection does no harm, as the loop
    // below also stops when the lines run out.
    const int limit = WebRegFrm->Entries->text().trimmed().toInt(&ok);
    if (!ok) {
        Dialogs::MessageBox(QStringLiteral("\"") + WebRegFrm->Entries->text().trimmed()
                                + QStringLiteral("\" is not a number of entries to download."),
                            Dialogs::Title());
        return false;
    }
    if (limit <= 0)
        return false;

    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Downloading Registrations"), limit);
    TWaitCursor wait;
    ServerObj->GetDefaults();
    const TWebAccountNames names = AccountNames();
    // The Run caches hold answers from the databases, among them contestants, so they start empty.
    // Otherwise a change made since the last run would not be noticed.
    ClearRun();
    Unknown.clear();
    Failures.clear();
    Refused.clear();
    // The eligible lines in view order: selected, open, of a kind that posts.
    QList<TCandidate> waiting;
    wJournal->DisableControls();
    const TTransFields fields(*wJournal);
    for (int row : selected) {
        wJournal->SetRecNo(row + 1);
        // The line is copied in full. From here on the batches work from these copies and need
        // neither the view's cursor nor its selection, both of which may change while a batch
        // runs.
        TCandidate c{TransOf(fields), TTransKind::None};
        c.Kind = TransKind(c.Trans.Account, names);
        if (!c.Trans.Posted && c.Kind != TTransKind::None)
            waiting << c;
    }
    wJournal->EnableControls();
    // Batches keep a workstation's claim short enough for another one to
    // wait on (a batch is written in a few seconds) and the commits few; a
    // line another workstation took meanwhile is passed over, so the limit
    // is filled from the lines after it.
    const int batchSize = 10000;
    int count = 0;
    qsizetype next = 0;
    while (count < limit && next < waiting.size() && Failures.isEmpty()) {
        // The smallest of the batch size, what is missing to the limit, and what is left. With a
        // limit of 25000 and enough lines the batches are 10000, 10000 and 5000. If 200 lines of
        // the first were passed over, count is 9800, and after two full batches more lines are
        // asked for to fill the gap: 5200 instead of 5000.
        const qsizetype take = std::min<qsizetype>(std::min(batchSize, limit - count), waiting.size() - next);
        const int posted = PostBatch(waiting.mid(next, take));
        // Moves on by the lines offered, not by those posted. Lines that were passed over are not
        // offered again, which also guarantees that the loop ends.
        next += take;
        count += posted;
        progress.Position(count);
        QCoreApplication::processEvents();
    }
    // Inserts and RowInserts share their queries with Statements, so the three are emptied
    // together. The queries are freed here instead of staying prepared until the next download.
    Inserts.clear();
    RowInserts.clear();
    Statements.clear();
    progress.Fill();
    progress.Shown(false);
    QString msg = count == 0 ? QStringLiteral("No Transactions were downloaded.")
                             : QString::number(count) + QStringLiteral(" Transactions downloaded successfully.");
    if (!Unknown.isEmpty())
        msg += QStringLiteral("\n\nNo online account was found for these customer numbers; their lines were posted "
                              "without a contestant: ")
               + Unknown.join(QStringLiteral(", "));
    if (!Refused.isEmpty())
        msg += QStringLiteral("\n\n") + Refused.join(u'\n');
    if (!Failures.isEmpty())
        msg += QStringLiteral("\n\n") + Failures.join(u'\n');
    Dialogs::MessageBox(msg, QStringLiteral("Brennick"));
    return count >= 1;
}

// Returns a closed query on the local books, made at the first use of its text and reused after
// that. Asking for the same text again closes the same object, so a caller must have finished
// reading before anything it calls can ask for it. The reference stays good until Statements is
// cleared.
TQuery &TwJournalFrm::Local(const QString &sql)
{
    // The letter in front keeps the two databases apart: the same SQL text may be wanted on both,
    // and without it the service's query could be handed out for the local books.
    std::shared_ptr<TQuery> &q = Statements[QStringLiteral("L") + sql];
    if (!q)
        q = std::shared_ptr<TQuery>(LocalQuery(sql).release());
    q->Close();
    return *q;
}

// The counterpart of Local for the service, with the same rule about reuse. It also makes sure the
// service's transaction is running. Inside a batch that is the one PostBatchOnce has opened, so
// the statements there share its snapshot and its fate.
TQuery &TwJournalFrm::Remote(const QString &sql)
{
    std::shared_ptr<TQuery> &q = Statements[QStringLiteral("R") + sql];
    if (!q)
        q = std::shared_ptr<TQuery>(TServerObj::Query(sql).release());
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    q->Close();
    return *q;
}

void TwJournalFrm::Insert(const QString &table, const QVariantHash &row)
{
    // A table's statement for a set of columns is made once a run. A row
    // looks each of its columns up once, which both binds it and tells
    // whether the statement is the row's: with as many columns, all found
    // means every parameter was bound.
    const auto bind = [&row](TInsert &i) {
        // A bind that stops halfway has left values in a statement of other columns. This has no
        // effect, since a statement is executed only after a bind that set all of its parameters.
        QList<TParam> &params = i.Query->Params();
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            const auto at = i.At.constFind(it.key());
            if (at == i.At.cend())
                return false;
            params[*at].Value = it.value();
        }
        return true;
    };
    // Table and number of columns are compared first because they are cheap. Equal numbers alone
    // prove nothing: two rows of four columns may name different ones, and then a lookup fails and
    // the search goes on.
    for (TInsert &i : Inserts)
        if (i.Table == table && i.Columns.size() == row.size() && bind(i)) {
            i.Query->ExecSQL();
            return;
        }
    QStringList names = row.keys();
    // A hash gives its keys in no fixed order. Sorted, the same set of columns makes the same SQL
    // text each time, so InsertStatement can find it in Statements.
    std::sort(names.begin(), names.end());
    std::shared_ptr<TQuery> q = InsertStatement(table, names);
    TInsert made{table, names, {}, q};
    // The position of a name in the sorted list is also the position of its parameter, because
    // InsertStatement writes the parameters in the order of the names. The bind relies on this
    // when it writes by index.
    for (qsizetype i = 0; i < names.size(); ++i)
        made.At.insert(names.at(i), int(i));
    Inserts.push_back(std::move(made));
    bind(Inserts.back());
    Inserts.back().Query->ExecSQL();
}

// The fast way for the rows of Journal and Riders. The columns a row carries are bits of one
// 64-bit number, so finding its statement is a comparison of numbers, and the values are bound by
// position without looking up names.
void TwJournalFrm::Insert(const QString &table, const TLocalRow &row)
{
    const auto found = std::find_if(RowInserts.cbegin(), RowInserts.cend(), [&](const TRowInsert &i) {
        return i.Columns == row.Columns() && i.Table == table;
    });
    TQuery *q = found == RowInserts.cend() ? nullptr : found->Query.get();
    if (!q) {
        QStringList names;
        // Visits the set bits from the lowest up: countr_zero gives the position of the lowest one
        // and m &= m - 1 clears it. For columns 1011 in binary the positions are 0, 1 and 3, and
        // then m is 0 and the loop ends. The binding below walks the bits in the same way, which
        // is what makes position k the right parameter.
        for (quint64 m = row.Columns(); m; m &= m - 1)
            names << TLocalRow::Name(TCol(std::countr_zero(m)));
        RowInserts.push_back({table, row.Columns(), InsertStatement(table, names)});
        q = RowInserts.back().Query.get();
    }
    // The parameters stand in the order of the columns' bits.
    QList<TParam> &params = q->Params();
    qsizetype k = 0;
    for (quint64 m = row.Columns(); m; m &= m - 1)
        params[k++].Value = row.Value(TCol(std::countr_zero(m)));
    q->ExecSQL();
}

// Builds the INSERT for the names in the order given and returns the shared query for it. Callers
// hold it through a shared_ptr and bind by position, so the order of the names is part of the
// agreement.
std::shared_ptr<TQuery> TwJournalFrm::InsertStatement(const QString &table, const QStringList &names)
{
    QStringList params;
    for (const QString &n : names)
        params << QLatin1Char(':') + n;
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',')
                        + QStringLiteral(") VALUES (") + params.join(u',') + u')';
    std::shared_ptr<TQuery> &q = Statements[QStringLiteral("L") + sql];
    if (!q)
        q = std::shared_ptr<TQuery>(LocalQuery(sql).release());
    // Parameters are bound by position, so there must be one for each name. A name given twice
    // would yield fewer parameters than names, and the values after it would land in the wrong
    // columns; it is refused before anything is written.
    if (q->Params().size() != names.size())
        throw EDatabaseError(QStringLiteral("A column of ") + table + QStringLiteral(" is named twice."));
    // The inserts never look at the number of rows affected. Claim does depend on such counts, but
    // its statements come from Remote and keep them.
    q->CountRows = false;
    return q;
}

// Repeats PostBatchOnce while another workstation holds the accounts, and returns the number of
// lines posted. Other failures are not repeated: PostBatchOnce reports them itself and leaves busy
// false.
int TwJournalFrm::PostBatch(const QList<TCandidate> &batch)
{
    // Another workstation copying one of the accounts finishes its batch in
    // seconds; this one then starts again and finds the copy.
    for (int attempt = 0;; ++attempt) {
        bool busy = false;
        const int posted = PostBatchOnce(batch, busy);
        if (!busy)
            return posted;
        // The counter starts at 0, so the batch is given up at the 101st busy answer. The entry in
        // Failures also ends the loop in DownloadTransactions.
        if (attempt == 100) {
            Failures << QStringLiteral("Transactions from ") + QString::number(batch.first().Trans.Rec)
                            + QStringLiteral(" on were not downloaded: another workstation kept their online accounts "
                                             "busy. Download again when it has finished.");
            return 0;
        }
        // The pauses grow from 100 to 280 milliseconds and start over after ten tries. A round of
        // ten takes 1.9 seconds, so the 100 pauses add up to about 19 seconds of waiting.
        QThread::msleep(100 + 20 * (attempt % 10));
        QCoreApplication::processEvents();
    }
}

// Locks the service's account rows of the batch, so that two workstations cannot make a contestant
// from the same account at the same time. False means that another one holds a row and the batch
// should be tried again later; any other database error is passed on. The locks last until the
// service's transaction ends.
bool TwJournalFrm::LockAccounts(const QList<TCandidate> &batch)
{
    QSet<int> seen;
    QList<int> custs;
    // Customer number 0 stands for a line without an account and has no row to lock. The others
    // are taken once each, however many lines they have.
    for (const TCandidate &c : batch)
        if (c.Trans.CustID != 0 && !seen.contains(c.Trans.CustID)) {
            seen.insert(c.Trans.CustID);
            custs << c.Trans.CustID;
        }
    if (custs.isEmpty())
        return true;
    // Both workstations take their locks in ascending order. If one held 5 and wanted 9 while the
    // other held 9 and wanted 5, each would be waiting for the other.
    std::sort(custs.begin(), custs.end());
    TQuery &q = Remote(QStringLiteral("SELECT CustID FROM wNames WHERE CustID") + KeyMarks()
                       + QStringLiteral(" WITH LOCK"));
    try {
        // The keys go in pieces of KeyPiece because the statement has a fixed number of places for
        // them. The rows are not needed, since opening the query is done for its locks.
        for (qsizetype from = 0; from < custs.size(); from += KeyPiece) {
            q.Close();
            BindKeys(q, custs, from);
            q.Open();
            q.Close();
        }
    } catch (const EDatabaseError &e) {
        q.Close();
        if (!IsUpdateConflict(e.Message))
            throw;
        return false;
    }
    return true;
}

// Tells which of the given invoices belong to transfers, that is, have a row of this producer in
// wChecks. Zero and negative numbers are left out, and repeated ones are asked for once, so lines
// that share an invoice cost nothing extra.
QSet<int> TwJournalFrm::TransferInvoices(const QList<int> &invoices)
{
    QSet<int> out;
    QList<int> keys;
    {
        QSet<int> seen;
        for (int i : invoices)
            if (i > 0 && !seen.contains(i)) {
                seen.insert(i);
                keys << i;
            }
    }
    if (keys.isEmpty())
        return out;
    TQuery &q = Remote(QStringLiteral("SELECT DISTINCT Invoice FROM wChecks WHERE ProducerID = :ProducerID AND Invoice")
                       + KeyMarks());
    for (qsizetype from = 0; from < keys.size(); from += KeyPiece) {
        q.Close();
        q.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
        BindKeys(q, keys, from);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            out.insert(Int(q, "INVOICE"));
    }
    q.Close();
    return out;
}

QSet<int> TwJournalFrm::BookedTransfers(const QSet<int> &transfers)
{
    QSet<int> booked;
    if (transfers.isEmpty())
        return booked;
    const QList<int> invoices = transfers.values();
    QHash<int, int> invoiceOf; // a transfer's line -> its invoice
    QList<int> recs;
    {
        TQuery &q = Remote(QStringLiteral("SELECT Rec, Invoice FROM wJournal WHERE ProducerID = :ProducerID AND Invoice")
                           + KeyMarks());
        for (qsizetype from = 0; from < invoices.size(); from += KeyPiece) {
            q.Close();
            q.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
            BindKeys(q, invoices, from);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                invoiceOf.insert(Int(q, "REC"), Int(q, "INVOICE"));
                recs << Int(q, "REC");
            }
        }
        q.Close();
    }
    // Without lines there is nothing to look for, and the local books are not asked at all.
    if (recs.isEmpty())
        return booked;
    // Any local line tied to one of the transfer's lines: the checks paid by
    // it (an ACH payment's check is marked as the service's), its booked
    // fee, or a line downloaded before.
    TQuery &l = Local(QStringLiteral("SELECT DISTINCT wRec FROM Journal WHERE wRec") + KeyMarks());
    for (qsizetype from = 0; from < recs.size(); from += KeyPiece) {
        l.Close();
        BindKeys(l, recs, from);
        l.Open();
        for (l.First(); !l.Eof(); l.Next())
            booked.insert(invoiceOf.value(Int(l, "WREC")));
    }
    l.Close();
    return booked;
}

// The invoices of this producer that have an open line and also a row in wChecks. A missing mark
// counts as open here, as it does in the statements that claim lines.
QSet<int> TwJournalFrm::OpenTransferInvoices()
{
    QSet<int> open;
    TQuery &q = Remote(QStringLiteral("SELECT DISTINCT j.Invoice FROM wJournal j WHERE j.ProducerID = :ProducerID "
                                      "AND (j.Posted IS NULL OR j.Posted = :Open) AND EXISTS (SELECT 1 FROM "
                                      "wChecks c WHERE c.ProducerID = j.ProducerID AND c.Invoice = j.Invoice)"));
    q.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
    q.ParamByName(QStringLiteral("Open")) = false;
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        open.insert(Int(q, "INVOICE"));
    q.Close();
    return open;
}

// Sets the mark on open lines of transfers whose checks are already in the books, so they are not
// offered for download. It is an aid to the list and not a condition for it: a database error is
// caught here, and RefreshTransactions goes on to read the view.
void TwJournalFrm::MarkBookedTransfers()
{
    try {
        if (!ServerMod->CLTransaction->Active())
            ServerMod->CLTransaction->StartTransaction();
        TWork work(ServerMod->CLTransaction); // on a fresh snapshot
        const QSet<int> booked = BookedTransfers(OpenTransferInvoices());
        // The usual case. Leaving without Commit is right, since nothing was changed in this unit
        // of work.
        if (booked.isEmpty())
            return;
        TQuery &m = Remote(QStringLiteral("UPDATE wJournal SET Posted = :Posted WHERE ProducerID = :ProducerID AND "
                                          "Invoice = :Invoice AND (Posted IS NULL OR Posted = :Open)"));
        for (int invoice : booked) {
            m.ParamByName(QStringLiteral("Posted")) = true;
            m.ParamByName(QStringLiteral("Open")) = false;
            m.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
            m.ParamByName(QStringLiteral("Invoice")) = invoice;
            m.ExecSQL();
        }
        work.Commit();
    } catch (const EDatabaseError &e) {
        // Another workstation marking them at the same moment does it; a
        // download passes them over either way.
        if (!IsUpdateConflict(e.Message))
            Dialogs::MessageBox(QStringLiteral("The ACH transfers already in the books could not be marked as "
                                               "downloaded: ")
                                    + e.Message,
                                Dialogs::Title());
    }
}

// Posts one batch in two databases and returns the number of lines posted. The order is fixed:
// claim the lines, lock their accounts, write and commit the local books, commit the claim. A stop
// before the local commit leaves neither side changed. A stop between the two commits leaves the
// lines in the books but open on the service, and the next download recognises them by wRec and
// only marks them. With busy set nothing was written and the batch may be tried again.
int TwJournalFrm::PostBatchOnce(const QList<TCandidate> &batch, bool &busy)
{
    if (batch.isEmpty())
        return 0;
    QList<int> recs;
    for (const TCandidate &c : batch)
        recs << c.Trans.Rec;
    try {
        // A fresh snapshot, so what others posted meanwhile shows; then the
        // lines still open in it, and the mark on exactly those, a few
        // hundred lines a statement with the count checked. The marks stay
        // uncommitted until the local books are committed.
        TProgress progress(TProgress::Gauge);
        TWork claim(ServerMod->CLTransaction); // on a fresh snapshot
        QSet<int> open;
        QList<int> allOpen; // every open line of the producer, by number
        {
            // Reads all open lines of the producer, not just the batch's, in ascending number.
            // Claim needs to know which other open lines lie between those of the batch before it
            // may mark a whole range.
            TQuery &q = Remote(QStringLiteral("SELECT Rec FROM wJournal WHERE ProducerID = :ProducerID AND (Posted IS "
                                              "NULL OR Posted = :Open) ORDER BY Rec"));
            q.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
            q.ParamByName(QStringLiteral("Open")) = false;
            q.Open();
            const QSet<int> wanted(recs.cbegin(), recs.cend());
            for (q.First(); !q.Eof(); q.Next()) {
                const int rec = Int(q, "REC");
                allOpen << rec;
                if (wanted.contains(rec))
                    open.insert(rec);
            }
            q.Close();
        }
        QList<TCandidate> mine;
        for (const TCandidate &c : batch)
            if (open.contains(c.Trans.Rec))
                mine << c;
        // The office's own ACH transfers: those in the books through their
        // checks are only marked; the others are posted whole when their rows
        // balance, else left open and named.
        QSet<int> echoes;
        {
            // Every line of the batch is open in this snapshot: its transfers
            // are among the open ones, read in one statement rather than a
            // statement for every few hundred invoices.
            QSet<int> transfers;
            {
                const QSet<int> open = OpenTransferInvoices();
                for (const TCandidate &c : mine)
                    if (c.Trans.Invoice > 0 && open.contains(c.Trans.Invoice))
                        transfers.insert(c.Trans.Invoice);
            }
            const QSet<int> inBooks = BookedTransfers(transfers);
            QMap<int, QList<std::pair<TWebTrans, TTransKind>>> whole;
            // Sorts the lines into three groups. Those of a transfer in the books go to echoes and
            // are only marked, those of another transfer are gathered by invoice for the balance
            // test, and ordinary lines need no decision here.
            for (const TCandidate &c : mine) {
                if (inBooks.contains(c.Trans.Invoice))
                    echoes.insert(c.Trans.Rec);
                else if (transfers.contains(c.Trans.Invoice))
                    whole[c.Trans.Invoice] << std::pair{c.Trans, c.Kind};
            }
            QSet<int> refused;
            for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
                // The sides are summed over the rows the lines would write, not over the amounts
                // on the service. A transfer whose debits come to 500.00 and credits to 480.00 is
                // therefore refused with both figures in the message.
                const TPostedSides sides = PostedSides(it.value());
                if (sides.Balanced())
                    continue;
                refused.insert(it.key());
                const QString why = QStringLiteral("Invoice ") + QString::number(it.key())
                                    + QStringLiteral(" was not downloaded: it is an ACH transfer made from this office (")
                                    + it.value().first().first.Memo + QStringLiteral("), whose lines would book ")
                                    + sides.Debits.Format(2) + QStringLiteral(" in debits and ")
                                    + sides.Credits.Format(2)
                                    + QStringLiteral(" in credits. Book it by hand, then mark its lines as downloaded.");
                // PostBatch may run this method many times for the same batch while accounts are
                // busy, so the same reason is kept from being listed again.
                if (!Refused.contains(why))
                    Refused << why;
            }
            if (!refused.isEmpty()) {
                // A refused transfer leaves the batch with all its lines before anything is
                // claimed, so they stay open on the service and can be booked by hand.
                QList<TCandidate> kept;
                for (const TCandidate &c : mine)
                    if (!refused.contains(c.Trans.Invoice))
                        kept << c;
                mine = kept;
            }
        }
        QList<int> mineRecs;
        for (const TCandidate &c : mine)
            mineRecs << c.Trans.Rec;
        if (mine.isEmpty())
            return 0;
        // The marks are set first and tell other workstations that the lines are taken. Claim
        // works for all or none, and a false may leave some marks set, which is why the rollback
        // comes before the lines are tried one by one.
        if (!Claim(mineRecs, allOpen)) {
            // Another workstation marked some of these lines meanwhile: the
            // marks go back and each line is claimed by itself, so that the
            // others' lines are passed over and the rest are still taken.
            ServerMod->CLTransaction->RollbackRetaining();
            const QSet<int> taken = ClaimEach(mineRecs);
            QList<TCandidate> kept;
            for (const TCandidate &c : mine)
                if (taken.contains(c.Trans.Rec))
                    kept << c;
            mine = kept;
            mineRecs.clear();
            for (const TCandidate &c : mine)
                mineRecs << c.Trans.Rec;
            // The others took every line, so there is nothing to post and the unit of work ends
            // without a mark of its own.
            if (mine.isEmpty()) {
                claim.Commit();
                return 0;
            }
        }
        if (!LockAccounts(mine)) {
            busy = true;
            return 0; // the claim goes back with its unit of work
        }
        {
            // Opened only once the accounts are locked. Another workstation commits its local
            // books before its claim, and its locks end with that claim, so by the time they are
            // free here this snapshot shows the contestants it made.
            TLocalWork local; // on a fresh snapshot
            // Lines already in the books: a run that ended between the two
            // commits. They are only marked.
            QSet<int> booked;
            {
                // Asks for the span between the lowest and highest number instead of listing them.
                // It may return numbers that are not in the batch; they do no harm, since the set
                // is only asked about the batch's own lines.
                TQuery &q = Local(QStringLiteral("SELECT DISTINCT wRec FROM Journal WHERE wRec BETWEEN :Low AND :High"));
                q.ParamByName(QStringLiteral("Low")) = *std::min_element(mineRecs.cbegin(), mineRecs.cend());
                q.ParamByName(QStringLiteral("High")) = *std::max_element(mineRecs.cbegin(), mineRecs.cend());
                q.Open();
                for (q.First(); !q.Eof(); q.Next())
                    booked.insert(Int(q, "WREC"));
                q.Close();
            }
            booked.unite(echoes);
            QList<TWebTrans> posting;
            for (const TCandidate &c : mine)
                if (!booked.contains(c.Trans.Rec))
                    posting << c.Trans;
            // Gets only the lines that will be written. For those already in the books no account
            // needs to be read and no contestant brought up to date.
            ReadAccountsAhead(posting);
            // Numbers taken and not used are gone for good (a sequence), so a
            // batch takes about as many as it posts, not a fixed block.
            const int lines = int(std::max<qsizetype>(1, posting.size()));
            JournalKeys = TKeys{QStringLiteral("Journal"), QStringLiteral("REC"), lines};
            RiderKeys = TKeys{QStringLiteral("Riders"), QStringLiteral("REC"), lines};
            // The bar steps as the lines are written; a batch's last step
            // waits for its books to be committed.
            for (qsizetype i = 0; i < mine.size(); ++i) {
                const TCandidate &c = mine.at(i);
                if (!booked.contains(c.Trans.Rec))
                    PostLocal(c.Trans, c.Kind);
                if (i + 1 < mine.size())
                    progress.Step();
            }
            // Ends the reading ahead once the last line is written. The calls of Account just
            // below are answered from RunPersons, which PostLocal has filled for each of these
            // lines, so they need no account rows.
            EndAhead();
            // The DUE ticks follow the lines just posted: their contestants'
            // figures, not the whole association's.
            QList<int> persons;
            for (const TWebTrans &t : posting)
                if (const int person = Account(t).Person)
                    persons << person;
            // Done before the local commit, so the balances and the lines they follow from become
            // visible together. Lines without a contestant give person 0 and are left out.
            if (!persons.isEmpty())
                StoreLedgerBalances(SysObj->Association, SysObj->Event, persons);
            local.Commit();
        }
        progress.Step();
        // Comes after the local commit on purpose. The other way round, a stop between the two
        // would leave lines marked as downloaded that are in nobody's books.
        claim.Commit();
        int posted = 0;
        // The office's own transfers were only marked and are not counted as downloaded. Lines
        // found in the books from an interrupted run do count, since this run completes their
        // download.
        for (const TCandidate &c : mine)
            posted += echoes.contains(c.Trans.Rec) ? 0 : 1;
        return posted;
    } catch (const EDatabaseError &e) {
        // Nothing of the batch stays on either side; the account copies of
        // this run were rolled back with it.
        EndAhead();
        ClearRun();
        // The entry names the first line of the batch and ends the loop in DownloadTransactions.
        // Batches committed before this one stay posted, and the message shows them in its count.
        Failures << QStringLiteral("Transactions from ") + QString::number(batch.first().Trans.Rec)
                        + QStringLiteral(" on were not downloaded: ") + e.Message
                        + QStringLiteral(" If another workstation is downloading them, download again when it has "
                                         "finished.");
        return 0;
    }
}

// Marks the lines with as few statements as it can and returns true only if each of them was still
// open. On false some may already be marked, and the caller has to roll back. allOpen must be
// sorted by number and come from the same snapshot, because the ranges rest on it.
bool TwJournalFrm::Claim(const QList<int> &recs, const QList<int> &allOpen)
{
    // A stretch of the producer's open lines, by number, that are all this
    // batch's is marked by its range: the same snapshot showed no other open
    // line of the producer inside it. The lines between stretches go by
    // their numbers, a piece at a time. Either way the count is checked.
    const QSet<int> mine(recs.cbegin(), recs.cend());
    // Shorter runs go by number. If 101 to 120 are open and all in the batch, they form one range
    // of 20. If 110 belongs to somebody else's choice, the runs are 101 to 109 and 111 to 120,
    // with 9 and 10 lines, and both go by number so that 110 is left alone.
    constexpr qsizetype Stretch = 16;
    QList<std::pair<int, int>> ranges; // first and last number
    QList<qsizetype> sizes;
    QList<int> single;
    for (qsizetype i = 0; i < allOpen.size();) {
        if (!mine.contains(allOpen.at(i))) {
            ++i;
            continue;
        }
        // Extends j to the last neighbour that is also in the batch. Neighbours in allOpen need
        // not be consecutive numbers: a gap holds no open line of this producer, so a range across
        // it marks nothing extra. The outer loop then continues behind j, which keeps each line in
        // one run.
        qsizetype j = i;
        while (j + 1 < allOpen.size() && mine.contains(allOpen.at(j + 1)))
            ++j;
        if (j - i + 1 >= Stretch) {
            ranges.append({allOpen.at(i), allOpen.at(j)});
            sizes << j - i + 1;
        } else {
            for (qsizetype k = i; k <= j; ++k)
                single << allOpen.at(k);
        }
        i = j + 1;
    }
    qsizetype covered = single.size();
    for (qsizetype n : sizes)
        covered += n;
    // Every line of the batch was open in the snapshot.
    if (covered != mine.size())
        return false;
    try {
        if (!ranges.isEmpty()) {
            TQuery &q = Remote(QStringLiteral("UPDATE wJournal SET Posted = :Posted WHERE ProducerID = :ProducerID AND Rec "
                                              "BETWEEN :Low AND :High AND (Posted IS NULL OR Posted = :Open)"));
            q.ParamByName(QStringLiteral("Posted")) = true;
            q.ParamByName(QStringLiteral("Open")) = false;
            q.ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
            for (qsizetype r = 0; r < ranges.size(); ++r) {
                q.ParamByName(QStringLiteral("Low")) = ranges.at(r).first;
                q.ParamByName(QStringLiteral("High")) = ranges.at(r).second;
                // The count must equal the lines found in the snapshot. Fewer means that one of
                // them is no longer open, and then the whole claim is given up.
                if (q.ExecSQL() != sizes.at(r))
                    return false;
            }
        }
        if (!single.isEmpty()) {
            TQuery &q = Remote(QStringLiteral("UPDATE wJournal SET Posted = :Posted WHERE Rec") + KeyMarks()
                               + QStringLiteral(" AND (Posted IS NULL OR Posted = :Open)"));
            q.ParamByName(QStringLiteral("Posted")) = true;
            q.ParamByName(QStringLiteral("Open")) = false;
            for (qsizetype from = 0; from < single.size(); from += KeyPiece) {
                // BindKeys returns how many keys of this piece it bound, which is less than
                // KeyPiece for the last one. That number, and not the piece size, is what the
                // update has to reach.
                const qsizetype n = BindKeys(q, single, from);
                if (q.ExecSQL() != n)
                    return false;
            }
        }
    } catch (const EDatabaseError &e) {
        // A line another workstation is marking fails with an update conflict.
        if (!IsUpdateConflict(e.Message))
            throw;
        return false;
    }
    return true;
}

// The slow way after Claim has failed: one statement a line, so that a conflict costs only the
// line it concerns. It returns the lines that are now marked in this transaction. The caller drops
// the others from the batch.
QSet<int> TwJournalFrm::ClaimEach(const QList<int> &recs)
{
    QSet<int> taken;
    TQuery &q = Remote(QStringLiteral("UPDATE wJournal SET Posted = :Posted WHERE Rec = :Rec AND (Posted IS NULL OR "
                                      "Posted = :Open)"));
    q.ParamByName(QStringLiteral("Posted")) = true;
    q.ParamByName(QStringLiteral("Open")) = false;
    for (int rec : recs) {
        q.ParamByName(QStringLiteral("Rec")) = rec;
        try {
            // A count of 0 means the line is no longer open, so it is left out without an error.
            // The condition on Posted in the statement is what makes the count tell this.
            if (q.ExecSQL() == 1)
                taken.insert(rec);
        } catch (const EDatabaseError &e) {
            if (!IsUpdateConflict(e.Message))
                throw;
            // another workstation's line: it posts it
        }
    }
    return taken;
}

// Reads the accounts of a batch and the contestants already copied from them in pieces, so that
// posting does not ask both databases line by line. Account, DownloadName and the methods for
// children, horses and teams then take their rows from Ahead. It must run inside the local unit of
// work and after LockAccounts, so that the copies it sees cannot be overtaken.
void TwJournalFrm::ReadAccountsAhead(const QList<TWebTrans> &lines)
{
    Ahead = TAccountsAhead();
    QList<int> custs;
    // Customers whose person is already in RunPersons are skipped, because Account answers for
    // them without reading. The same number under another association is a different key and is
    // read, since it has a contestant of its own there.
    for (const TWebTrans &t : lines)
        if (t.CustID != 0 && !RunPersons.contains(t.Association + u'\x1f' + QString::number(t.CustID))
            && !Ahead.Read.contains(t.CustID)) {
            // Entered before the rows are read, so Read also covers customers for whom the service
            // has none. For them AccountRows returns an empty list straight from here instead of
            // asking again.
            Ahead.Read.insert(t.CustID);
            custs << t.CustID;
        }
    Ahead.On = true;
    if (custs.isEmpty())
        return;
    // Runs one prepared query over the customers piece by piece and passes each row on. The row
    // functions only store what they read; they must not ask for the same statement, as that would
    // close the query being walked.
    const auto each = [&custs](TQuery &q, const std::function<void(TQuery &)> &row) {
        for (qsizetype from = 0; from < custs.size(); from += KeyPiece) {
            q.Close();
            BindKeys(q, custs, from);
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                row(q);
            q.Close();
        }
    };
    each(Remote(QStringLiteral("SELECT CustID, RName, NickName, Address, City, State, Zip, Phone, EMail, SS, Bio FROM "
                               "wNames WHERE CustID") + KeyMarks()),
         [this](TQuery &q) { Ahead.Names[Int(q, "CUSTID")] << AccountRow(q); });
    each(Remote(QStringLiteral("SELECT CustID, RName, ClubID, ClubName, TeamID, TeamName FROM wChildren WHERE CustID")
                + KeyMarks() + QStringLiteral(" ORDER BY CustID, RName ASC")),
         [this](TQuery &q) { Ahead.Children[Int(q, "CUSTID")] << ChildRow(q); });
    each(Remote(QStringLiteral("SELECT CustID, HOrder, Horse, AQHA, GoRight FROM wHorses WHERE CustID") + KeyMarks()
                + QStringLiteral(" ORDER BY CustID, HOrder")),
         [this](TQuery &q) { Ahead.Horses[Int(q, "CUSTID")] << HorseRow(q); });
    each(Remote(QStringLiteral("SELECT CustID, TeamID, TName, NickName, TClass, Rank, Manager, Coach, BusMgr, EMail FROM "
                               "wTeams WHERE CustID") + KeyMarks() + QStringLiteral(" ORDER BY CustID, TeamID")),
         [this](TQuery &q) { Ahead.Teams[Int(q, "CUSTID")] << TeamRow(q); });
    // The contestant copied before, by association: the last one made.
    each(Local(QStringLiteral("SELECT Association, CustID, Rec, RiderID FROM AllNames WHERE CustID") + KeyMarks()
               + QStringLiteral(" ORDER BY Rec ASC")),
         [this](TQuery &q) {
             Ahead.Copied.insert(Text(q, "ASSOCIATION") + u'\x1f' + QString::number(Int(q, "CUSTID")),
                                 {Int(q, "REC"), Int(q, "RIDERID")});
         });
    // The persons the batch makes, numbered in one block each: exactly as
    // many as will be copied, so no number is passed over.
    QSet<QString> fresh;
    // Counts a customer once per association, and only with exactly one account row and no copy
    // there yet, which are the conditions under which DownloadName makes a contestant. Three lines
    // of one new customer in one association therefore reserve one number.
    for (const TWebTrans &t : lines) {
        const QString assoc = t.Association.isEmpty() ? SysObj->Association : t.Association;
        const QString key = assoc + u'\x1f' + QString::number(t.CustID);
        if (Ahead.Read.contains(t.CustID) && Ahead.Names.value(t.CustID).size() == 1 && !Ahead.Copied.contains(key))
            fresh.insert(key);
    }
    if (!fresh.isEmpty()) {
        PersonKeys = TKeys{QStringLiteral("AllNames"), QStringLiteral("RIDERID"), int(fresh.size())};
        NameKeys = TKeys{QStringLiteral("AllNames"), QStringLiteral("REC"), int(fresh.size())};
    }
}

// Drops the rows read ahead and the key blocks. After this the accounts are read singly again and
// the Next methods below ask NextMod for each number, which is also the state outside a batch.
void TwJournalFrm::EndAhead()
{
    Ahead = TAccountsAhead();
    JournalKeys.reset();
    RiderKeys.reset();
    PersonKeys.reset();
    NameKeys.reset();
}

// Hands out numbers from a reserved block and fetches the next block when Left is 0. If a block of
// 3 starts at 500, the calls give 500, 501 and 502, and the fourth reserves again. A block may
// thus be smaller than what is needed, at the price of another request.
int TwJournalFrm::TKeys::Next()
{
    if (Left == 0) {
        Left = Block;
        Cur = NextMod->NextKeys(Table, Column, Left);
    }
    --Left;
    return Cur++;
}

// The four methods from here on use the batch's block while there is one and otherwise ask for a
// single number, so the posting code need not know whether it runs inside a batch.
int TwJournalFrm::NextJournalRec() { return JournalKeys ? JournalKeys->Next() : NextMod->NextGJRec(); }

int TwJournalFrm::NextRiderRec() { return RiderKeys ? RiderKeys->Next() : NextMod->NextRiderRec(); }

int TwJournalFrm::NextPerson() { return PersonKeys ? PersonKeys->Next() : NextMod->NextRiderID(); }

int TwJournalFrm::NextNameRec() { return NameKeys ? NameKeys->Next() : NextMod->NextNameRec(); }

// The values fill the members of TAccountRow by position, so their order must follow that type.
// The three methods after it work the same way. The reading ahead and the single reads share them,
// and both must select all the columns named here.
TwJournalFrm::TAccountRow TwJournalFrm::AccountRow(TDataSet &q)
{
    return {Text(q, "RNAME"), Text(q, "NICKNAME"), Text(q, "ADDRESS"), Text(q, "CITY"), Text(q, "STATE"),
            Text(q, "ZIP"),   Text(q, "PHONE"),    Text(q, "EMAIL"),   Text(q, "SS"),   Text(q, "BIO")};
}

TwJournalFrm::TChildRow TwJournalFrm::ChildRow(TDataSet &q)
{
    return {Text(q, "RNAME"), Int(q, "CLUBID"), Text(q, "CLUBNAME"), Int(q, "TEAMID"), Text(q, "TEAMNAME")};
}

TwJournalFrm::THorseRow TwJournalFrm::HorseRow(TDataSet &q)
{
    return {Int(q, "HORDER"), Text(q, "HORSE"), Text(q, "AQHA"), Bool(q, "GORIGHT")};
}

TwJournalFrm::TTeamRow TwJournalFrm::TeamRow(TDataSet &q)
{
    return {Int(q, "TEAMID"), Text(q, "TNAME"), Text(q, "NICKNAME"), Text(q, "TCLASS"), Text(q, "RANK"),
            Text(q, "MANAGER"), Text(q, "COACH"), Text(q, "BUSMGR"), Text(q, "EMAIL")};
}

// The account rows of a customer, from Ahead if they were read there and from the service
// otherwise. The callers accept exactly one row; none or several count as no account.
QList<TwJournalFrm::TAccountRow> TwJournalFrm::AccountRows(int CustID)
{
    if (Ahead.On && Ahead.Read.contains(CustID))
        return Ahead.Names.value(CustID);
    QList<TAccountRow> rows;
    TQuery &q = Remote(QStringLiteral("SELECT CustID, RName, NickName, Address, City, State, Zip, Phone, EMail, SS, Bio "
                                      "FROM wNames WHERE CustID = :CustID"));
    q.ParamByName(QStringLiteral("CustID")) = CustID;
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        rows << AccountRow(q);
    q.Close();
    return rows;
}

void TwJournalFrm::ClearRun()
{
    RunDefaults.clear();
    RunTeams.clear();
    RunPersons.clear();
    RunEvents.clear();
    RunClasses.clear();
}

// The default accounts of an association, by the name of their column in SetupDet, read once a
// run. An association without a row gets an empty set, which is remembered as well. The result
// refers into RunDefaults, so copy it, as PostLocal does, rather than hold it across another call.
const TDefaultAccounts &TwJournalFrm::Defaults(const QString &assoc)
{
    if (!RunDefaults.contains(assoc)) {
        TDefaultAccounts d;
        TQuery &q = Local(QStringLiteral("SELECT * FROM SetupDet WHERE Association = :Association"));
        q.ParamByName(QStringLiteral("Association")) = assoc;
        q.Open();
        if (!q.IsEmpty())
            for (TField *f : q.Fields())
                if (f->FieldName.endsWith(QLatin1String("ACCOUNT")))
                    d.insert(f->FieldName, f->AsInteger());
        q.Close();
        RunDefaults.insert(assoc, d);
    }
    return RunDefaults[assoc];
}

// Number 0 means no team and is answered without a query. A team the service does not know is
// remembered with an empty name, so it is asked for once a run.
QString TwJournalFrm::TeamName(int teamID)
{
    if (teamID == 0)
        return {};
    if (!RunTeams.contains(teamID)) {
        TQuery &q = Remote(QStringLiteral("SELECT TName FROM wTeams WHERE TeamID = :TeamID"));
        q.ParamByName(QStringLiteral("TeamID")) = teamID;
        q.Open();
        RunTeams.insert(teamID, q.IsEmpty() ? QString() : Text(q, "TNAME"));
        q.Close();
    }
    return RunTeams.value(teamID);
}

// Returns the local contestant of a line's customer, and at the first request in a run copies the
// account with its children, horses and teams. Person 0 means that no contestant could be found or
// made; the line is then posted without one. The methods it calls read Posting, which has to be
// the same line.
TwJournalFrm::TPerson TwJournalFrm::Account(const TWebTrans &t)
{
    // The separator keeps joined keys apart. Without one, event 1 with class 12 and event 11 with
    // class 2 would both read 112; the keys of ClassInfo and TeamEvent use it for the same reason.
    const QString key = t.Association + u'\x1f' + QString::number(t.CustID);
    if (RunPersons.contains(key))
        return RunPersons.value(key);
    TPerson p;
    const QList<TAccountRow> acct = AccountRows(t.CustID);
    const bool found = acct.size() == 1;
    if (found)
        p.Nick = acct.first().NickName;
    if (found) {
        p.Person = DownloadName(t.CustID);
        if (p.Person != 0) {
            DownloadChildren(t.CustID, p.Person);
            DownloadHorses(t.CustID, p.Person);
            DownloadTeams(t.CustID, p.Person);
        }
    } else if (t.CustID != 0 && !Unknown.contains(QString::number(t.CustID))) {
        Unknown << QString::number(t.CustID);
    }
    // Remembered in the failed case too, so an unknown customer with many lines is looked up only
    // once.
    RunPersons.insert(key, p);
    return p;
}

// True when the local event has "Teams" as its players. An event that is not in the local books
// counts as not being one, and both answers are kept for the run.
bool TwJournalFrm::TeamEvent(const QString &assoc, int event)
{
    const QString key = assoc + u'\x1f' + QString::number(event);
    if (!RunEvents.contains(key)) {
        TQuery &q = Local(QStringLiteral("SELECT Players FROM Events WHERE Association = :Association AND Event = :Event"));
        q.ParamByName(QStringLiteral("Association")) = assoc;
        q.ParamByName(QStringLiteral("Event")) = event;
        q.Open();
        RunEvents.insert(key, !q.IsEmpty() && Text(q, "PLAYERS") == QLatin1String("Teams"));
        q.Close();
    }
    return RunEvents.value(key);
}

// Finds whether the line's class is a race and which account it books to. The account is searched
// by the description of the class, or by the line's memo when the class is not in the local books.
// That is why the memo is part of the key: two lines of an unknown class may lead to different
// accounts.
TwJournalFrm::TClassInfo TwJournalFrm::ClassInfo(const TWebTrans &t)
{
    const QString key = t.Association + u'\x1f' + QString::number(t.Event) + u'\x1f' + t.EClass + u'\x1f' + t.Memo;
    if (RunClasses.contains(key))
        return RunClasses.value(key);
    TClassInfo c;
    QString desc = t.Memo;
    {
        TQuery &q = Local(QStringLiteral("SELECT Description, Race FROM EClasses WHERE Association = :Association AND "
                                         "Event = :Event AND EClass = :EClass"));
        q.ParamByName(QStringLiteral("Association")) = t.Association;
        q.ParamByName(QStringLiteral("Event")) = t.Event;
        q.ParamByName(QStringLiteral("EClass")) = t.EClass;
        q.Open();
        if (!q.IsEmpty()) {
            c.Races = Bool(q, "RACE");
            desc = Text(q, "DESCRIPTION");
        }
        q.Close();
    }
    {
        TQuery &q = Local(QStringLiteral("SELECT Account FROM Accounts WHERE Association = :Association AND "
                                         "Description = :Description"));
        q.ParamByName(QStringLiteral("Association")) = t.Association;
        q.ParamByName(QStringLiteral("Description")) = desc;
        q.Open();
        if (!q.IsEmpty())
            c.Account = Int(q, "ACCOUNT");
        q.Close();
    }
    RunClasses.insert(key, c);
    return c;
}

// Writes one line into the local books: its journal rows and, where the kind of line calls for it,
// an entry in the run list. It only inserts and never commits; PostBatchOnce does that for the
// whole batch.
void TwJournalFrm::PostLocal(const TWebTrans &t, TTransKind kind)
{
    // Must be set before Account is called. DownloadName and the methods for children, horses and
    // teams take the association, and in one case the name, from here and would otherwise use
    // those of the line before.
    Posting = t;
    TPostContext c;
    c.Defaults = Defaults(t.Association);
    c.TeamName = TeamName(t.TeamID);
    const TPerson person = Account(t);
    c.Person = person.Person;
    c.Name = CapitalizeCk->isChecked() ? t.RName.toUpper() : t.RName;
    c.Teams = TeamEvent(t.Association, t.Event);
    const TClassInfo cls = ClassInfo(t);
    c.ClassAccount = cls.Account;
    int firstRec = 0;
    for (TLocalRow &row : JournalRows(t, kind, c)) {
        // The first number is kept because the run-list row points to it through GJREC.
        // MarkOpenBtnClick finds the entry again by that number when the line is opened.
        const int rec = NextJournalRec();
        if (firstRec == 0)
            firstRec = rec;
        row.Set(TCol::REC, rec);
        row.Set(TCol::USERNAME, SysObj->UserName);
        row.Set(TCol::USERCODE, SysObj->UserCode);
        Insert(QStringLiteral("Journal"), row);
    }
    // Kinds of line that put nobody in a run list end here with their journal rows written.
    if (!AddsRunListRow(kind, cls.Races))
        return;
    const QString entry = EntryName(t, c);
    Insert(QStringLiteral("Riders"), TLocalRow{{TCol::REC, NextRiderRec()},
                                               {TCol::USERNAME, SysObj->UserName},
                                               {TCol::ASSOCIATION, t.Association},
                                               {TCol::EVENT, t.Event},
                                               {TCol::ECLASS, t.EClass},
                                               {TCol::ROUND_NUM, t.Round},
                                               {TCol::RIDERID, c.Person},
                                               {TCol::TEAMID, t.TeamID},
                                               {TCol::RNAME, entry},
                                               {TCol::LEADER, entry},
                                               {TCol::HEADER, entry},
                                               {TCol::HORSE, t.Horse},
                                               {TCol::NICKNAME, person.Nick},
                                               {TCol::POOL, PoolPlay},
                                               {TCol::RANK, t.Rank},
                                               {TCol::CARRYOVER, t.Carry},
                                               {TCol::DGROUP, QStringLiteral("0")},
                                               {TCol::RDRAW, 0},
                                               {TCol::GJREC, firstRec}});
}

// ---------------------------------------------------------------- the account

int TwJournalFrm::DownloadName(int CustID)
{
    if (!ServerMod->CLConnected)
        return 0;
    const QList<TAccountRow> acct = AccountRows(CustID);
    // Exactly one row is required. With several there would be no telling which one describes the
    // customer, so the line goes without a contestant.
    if (acct.size() != 1)
        return 0;
    const TAccountRow &a = acct.first();
    const bool caps = CapitalizeCk->isChecked();
    QString name = caps ? a.RName.toUpper() : a.RName;
    const QString csz = a.City + QStringLiteral(", ") + a.State + u' ' + a.Zip;
    // The person joins the association of the line being posted: the one
    // the office sees the entry in.
    const QString assoc = Posting.Association.isEmpty() ? SysObj->Association : Posting.Association;
    // Built from the association after the fallback, unlike the key in Account. A line without an
    // association and one that names SysObj->Association thus meet in the same copy.
    const QString copiedKey = assoc + u'\x1f' + QString::number(CustID);
    std::optional<std::pair<int, int>> copied; // its Rec and person
    if (Ahead.On && Ahead.Read.contains(CustID)) {
        if (Ahead.Copied.contains(copiedKey))
            copied = Ahead.Copied.value(copiedKey);
    } else {
        // Used for a customer who was not read ahead. With several copies the one with the highest
        // Rec is taken, the same choice the reading ahead makes.
        TQuery &local = Local(QStringLiteral("SELECT Rec, RiderID FROM AllNames WHERE Association = :Association AND "
                                             "CustID = :CustID ORDER BY Rec ASC"));
        local.ParamByName(QStringLiteral("Association")) = assoc;
        local.ParamByName(QStringLiteral("CustID")) = CustID;
        local.Open();
        if (!local.IsEmpty()) {
            local.Last();
            copied = std::pair{Int(local, "REC"), Int(local, "RIDERID")};
        }
        local.Close();
    }
    // These are the columns that both a new and an existing contestant receive. Their names double
    // as the parameters of the UPDATE below, so a column added here has to appear in that
    // statement too; those only a new row has are added after it. The SS value goes through
    // SecretBox::Seal before it is stored.
    QVariantHash values{{QStringLiteral("RNAME"), name},
                        {QStringLiteral("NICKNAME"), a.NickName},
                        {QStringLiteral("ADDRESS"), a.Address},
                        {QStringLiteral("CSZ"), csz},
                        {QStringLiteral("PHONE"), a.Phone},
                        {QStringLiteral("EMAIL"), a.EMail},
                        {QStringLiteral("SS"), SecretBox::Seal(a.SS)},
                        {QStringLiteral("BIO"), a.Bio},
                        {QStringLiteral("PAYBYACH"), true}};
    if (copied) {
        // The name as stored: kept when the service has none, and a new
        // one goes to his entries and ledger lines with it.
        TQuery &stored = Local(QStringLiteral("SELECT RName FROM AllNames WHERE Rec = :Rec"));
        stored.ParamByName(QStringLiteral("Rec")) = copied->first;
        stored.Open();
        const QString before = stored.IsEmpty() ? QString() : Text(stored, "RNAME");
        stored.Close();
        // The new name is stored if it is usable and, when it differs, only if there is a function
        // to carry it to the entries and ledger lines. Otherwise the old name goes back into the
        // values. Changing AllNames alone would leave the contestant under two names.
        const bool renamed = ContestantNameStorable(name) && name != before;
        if (!ContestantNameStorable(name) || (renamed && !CarryContestantRename))
            values.insert(QStringLiteral("RNAME"), before);
        TQuery &upd = Local(QStringLiteral("UPDATE AllNames SET RName = :RNAME, NickName = :NICKNAME, Address = :ADDRESS, "
                                           "CSZ = :CSZ, Phone = :PHONE, EMail = :EMAIL, SS = :SS, Bio = :BIO, PayByACH = "
                                           ":PAYBYACH WHERE Rec = :Rec"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            upd.ParamByName(it.key()) = it.value();
        upd.ParamByName(QStringLiteral("Rec")) = copied->first;
        upd.ExecSQL();
        if (renamed && CarryContestantRename)
            CarryContestantRename(assoc, copied->second, name, before);
        // An existing contestant keeps his number, so earlier entries and ledger lines remain his.
        return copied->second;
    }
    // A new contestant without a name on the service is known by his line's.
    if (!ContestantNameStorable(name))
        name = caps ? Posting.RName.toUpper() : Posting.RName;
    // Neither the account nor the line has a usable name. The reason is listed once for the
    // closing message, and 0 makes the line post without a contestant.
    if (!ContestantNameStorable(name)) {
        const QString why = QStringLiteral("Online account ") + QString::number(CustID)
                            + QStringLiteral(" has no name, so no contestant was made for it; its lines were posted "
                                             "without a contestant.");
        if (!Refused.contains(why))
            Refused << why;
        return 0;
    }
    values.insert(QStringLiteral("RNAME"), name);
    const int person = NextPerson();
    const TNameParts parts = SplitAccountName(name);
    values.insert(QStringLiteral("REC"), NextNameRec());
    values.insert(QStringLiteral("USERNAME"), SysObj->UserName);
    values.insert(QStringLiteral("ASSOCIATION"), assoc);
    values.insert(QStringLiteral("RIDERID"), person);
    values.insert(QStringLiteral("CUSTID"), CustID);
    values.insert(QStringLiteral("FIRST_NAME"), parts.First);
    values.insert(QStringLiteral("LAST_NAME"), parts.Last);
    Insert(QStringLiteral("AllNames"), values);
    // Makes the new contestant known to the rest of the batch. RunPersons has different keys for a
    // line without an association and one that names it, so both can get here, and the second must
    // find this copy instead of making another contestant.
    if (Ahead.On)
        Ahead.Copied.insert(copiedKey, {values.value(QStringLiteral("REC")).toInt(), person});
    return person;
}

// Replaces the contestant's children by those of the account. An empty answer from the service
// leaves the local ones as they are, which is why the check comes before the deletion.
void TwJournalFrm::DownloadChildren(int CustID, int RiderID)
{
    if (!ServerMod->CLConnected)
        return;
    QList<TChildRow> kids;
    if (Ahead.On && Ahead.Read.contains(CustID)) {
        kids = Ahead.Children.value(CustID);
    } else {
        TQuery &q = Remote(QStringLiteral("SELECT RName, ClubID, ClubName, TeamID, TeamName FROM wChildren WHERE CustID "
                                          "= :CustID ORDER BY RName ASC"));
        q.ParamByName(QStringLiteral("CustID")) = CustID;
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            kids << ChildRow(q);
        q.Close();
    }
    if (kids.isEmpty())
        return;
    TQuery &del = Local(QStringLiteral("DELETE FROM Children WHERE Association = :Association AND RiderID = :RiderID"));
    del.ParamByName(QStringLiteral("Association")) = Posting.Association;
    del.ParamByName(QStringLiteral("RiderID")) = RiderID;
    del.ExecSQL();
    QSet<QString> kept;
    for (const TChildRow &k : kids) {
        // A name that occurs twice is stored once, with the first row's club and team.
        if (kept.contains(k.RName))
            continue;
        kept.insert(k.RName);
        Insert(QStringLiteral("Children"), {{QStringLiteral("REC"), NextMod->NextChildRec()},
                                               {QStringLiteral("USERNAME"), SysObj->UserName},
                                               {QStringLiteral("ASSOCIATION"), Posting.Association},
                                               {QStringLiteral("RIDERID"), RiderID},
                                               {QStringLiteral("RNAME"), k.RName},
                                               {QStringLiteral("CLUBID"), k.ClubID},
                                               {QStringLiteral("CLUBNAME"), k.ClubName},
                                               {QStringLiteral("TEAMID"), k.TeamID},
                                               {QStringLiteral("TNAME"), k.TeamName}});
    }
}

// Follows DownloadChildren: the service's list replaces the local one unless it is empty. The rows
// come by HOrder, so of two with the same horse name the one with the lower order is kept.
void TwJournalFrm::DownloadHorses(int CustID, int RiderID)
{
    if (!ServerMod->CLConnected)
        return;
    QList<THorseRow> horses;
    if (Ahead.On && Ahead.Read.contains(CustID)) {
        horses = Ahead.Horses.value(CustID);
    } else {
        TQuery &q = Remote(QStringLiteral("SELECT HOrder, Horse, AQHA, GoRight FROM wHorses WHERE CustID = :CustID "
                                          "ORDER BY HOrder"));
        q.ParamByName(QStringLiteral("CustID")) = CustID;
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            horses << HorseRow(q);
        q.Close();
    }
    if (horses.isEmpty())
        return;
    TQuery &del = Local(QStringLiteral("DELETE FROM Horses WHERE Association = :Association AND RiderID = :RiderID"));
    del.ParamByName(QStringLiteral("Association")) = Posting.Association;
    del.ParamByName(QStringLiteral("RiderID")) = RiderID;
    del.ExecSQL();
    QSet<QString> kept;
    for (const THorseRow &h : horses) {
        if (kept.contains(h.Horse))
            continue;
        kept.insert(h.Horse);
        Insert(QStringLiteral("Horses"), {{QStringLiteral("REC"), NextMod->NextHorseRec()},
                                             {QStringLiteral("USERNAME"), SysObj->UserName},
                                             {QStringLiteral("ASSOCIATION"), Posting.Association},
                                             {QStringLiteral("RIDERID"), RiderID},
                                             {QStringLiteral("HORDER"), h.HOrder},
                                             {QStringLiteral("HORSE"), h.Horse},
                                             {QStringLiteral("AQHA"), h.AQHA},
                                             {QStringLiteral("GORIGHT"), h.GoRight}});
    }
}

// Unlike children and horses, teams are updated or added one by one, and nothing is deleted. A
// local team that the account no longer lists stays.
void TwJournalFrm::DownloadTeams(int CustID, int RiderID)
{
    if (!ServerMod->CLConnected)
        return;
    QList<TTeamRow> teams;
    if (Ahead.On && Ahead.Read.contains(CustID)) {
        teams = Ahead.Teams.value(CustID);
    } else {
        TQuery &q = Remote(QStringLiteral("SELECT TeamID, TName, NickName, TClass, Rank, Manager, Coach, BusMgr, EMail "
                                          "FROM wTeams WHERE CustID = :CustID ORDER BY TeamID"));
        q.ParamByName(QStringLiteral("CustID")) = CustID;
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            teams << TeamRow(q);
        q.Close();
    }
    for (const TTeamRow &t : teams) {
        QVariantHash v{{QStringLiteral("ASSOCIATION"), Posting.Association},
                       {QStringLiteral("RIDERID"), RiderID},
                       {QStringLiteral("TEAMID"), t.TeamID},
                       {QStringLiteral("NICKNAME"), t.NickName},
                       {QStringLiteral("TCLASS"), t.TClass},
                       {QStringLiteral("RANK"), t.Rank},
                       {QStringLiteral("MANAGER"), t.Manager},
                       {QStringLiteral("COACH"), t.Coach},
                       {QStringLiteral("BUSMGR"), t.BusMgr},
                       {QStringLiteral("EMAIL"), t.EMail}};
        TQuery &there = Local(QStringLiteral("SELECT FIRST 1 Rec FROM Teams WHERE Association = :ASSOCIATION AND "
                                             "RiderID = :RIDERID AND TeamID = :TEAMID"));
        there.ParamByName(QStringLiteral("ASSOCIATION")) = Posting.Association;
        there.ParamByName(QStringLiteral("RIDERID")) = RiderID;
        there.ParamByName(QStringLiteral("TEAMID")) = t.TeamID;
        there.Open();
        const bool stored = !there.IsEmpty();
        there.Close();
        if (stored) {
            // A stored team keeps its name.
            TQuery &upd = Local(QStringLiteral("UPDATE Teams SET NickName = :NICKNAME, TClass = :TCLASS, Rank = :RANK, "
                                               "Manager = :MANAGER, Coach = :COACH, BusMgr = :BUSMGR, EMail = :EMAIL WHERE "
                                               "Association = :ASSOCIATION AND RiderID = :RIDERID AND TeamID = :TEAMID"));
            // Binds all of v, so v may hold only names that occur in this UPDATE. REC and TNAME
            // are not among them and are added further down, for the insertion alone.
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                upd.ParamByName(it.key()) = it.value();
            upd.ExecSQL();
            continue;
        }
        // A number is taken only when a row is really to be added, so updating stored teams uses
        // none up.
        v.insert(QStringLiteral("REC"), NextMod->NextTeamRec());
        v.insert(QStringLiteral("TNAME"), t.TName);
        Insert(QStringLiteral("Teams"), v);
    }
}
