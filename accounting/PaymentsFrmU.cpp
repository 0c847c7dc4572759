/*
 * Shows the queued electronic payments and charges, prints or clears them. A run of
 * ProcessPayments collects the keys of unposted card rows, reads them in groups, marks a group as
 * sent, charges its cards one by one through CardObj, and stores the answers with the marks of the
 * next group. Apply turns each answer into changes of the Payments row and its Journal line.
 * Journal and Payments are changed together inside a TLocalWork, so the ledger and the queue stay
 * in step. CardObj, SysObj->PmtAmt and ServerObj are shared by the whole program and carry the
 * current charge.
 */
#include "PaymentsFrmU.h"

#include "ui_PaymentsFrmU.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

#include "accounting/CardU.h"
#include "accounting/EditEPmtFrmU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/IOModU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "platform/SecretBoxU.h"

namespace {

const QString ListSql = QStringLiteral("Select * From Payments Order By RDate Desc");

// A negative total is shown as its positive amount in parentheses, so -12.5 appears as the text of
// 12.5 between them.
QString TotalText(Currency Total)
{
    const QString t = AmountText(Total < Currency() ? -Total : Total);
    return Total < Currency() ? u'(' + t + u')' : t;
}

// One queued row as the processing reads it.
struct TQueued {
    // Rec identifies a row only together with UserName; the reads and updates by key here use
    // both.
    int Rec = 0;
    QString UserName;
    QString FName, LName, PMemo, Association;
    // Card number and expiry stay sealed in this copy; ProcessPayments opens them straight into
    // CardObj for the one charge.
    QString SealedNum, SealedExp, PStatus;
    Currency Amount;
    bool CCard = false, Posted = false;
    int Event = 0, RiderID = 0;
    // Number of the pending Journal line of this payment. It is a variant because null has a
    // meaning of its own: no line is pending, as after a decline.
    QVariant JRec;
};

// Reads one row by its key at the time its group is put together, and returns nullopt when the row
// is no longer there, so the caller can pass over it.
std::optional<TQueued> ReadQueued(int Rec, const QString &UserName)
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM Payments WHERE Rec = :Rec AND UserName = :UserName"),
                        {{QStringLiteral("Rec"), Rec}, {QStringLiteral("UserName"), UserName}});
    q->Open();
    if (q->IsEmpty())
        return std::nullopt;
    const auto s = [&](const char *f) { return q->FieldByName(QLatin1String(f))->AsString(); };
    TQueued r;
    r.Rec = Rec;
    r.UserName = UserName;
    r.FName = s("FNAME");
    r.LName = s("LNAME");
    r.PMemo = s("PMEMO");
    r.Association = s("ASSOCIATION");
    r.SealedNum = s("CCNUM");
    r.SealedExp = s("CCEXP");
    r.PStatus = s("PSTATUS");
    r.Amount = q->FieldByName(QStringLiteral("PMTAMT"))->AsCurrency();
    r.CCard = q->FieldByName(QStringLiteral("CCARD"))->AsBoolean();
    r.Posted = q->FieldByName(QStringLiteral("POSTED"))->AsBoolean();
    r.Event = q->FieldByName(QStringLiteral("EVENT"))->AsInteger();
    r.RiderID = q->FieldByName(QStringLiteral("RIDERID"))->AsInteger();
    r.JRec = q->FieldByName(QStringLiteral("JREC"))->Value();
    return r;
}

// The statements a run repeats for every row, each prepared once.
struct TRunSql {
    std::unique_ptr<TQuery> Status = LocalQuery(
        QStringLiteral("UPDATE Payments SET PStatus = :PStatus, Posted = :Posted, JRec = :JRec, TransID = :TransID, "
                       "AuthCode = :AuthCode WHERE Rec = :Rec AND UserName = :UserName"));
    // Changes the status text alone, so marking a row as sent leaves its Journal link and its
    // Posted flag as they were.
    std::unique_ptr<TQuery> Mark =
        LocalQuery(QStringLiteral("UPDATE Payments SET PStatus = :PStatus WHERE Rec = :Rec AND UserName = :UserName"));
    // Turns an existing pending line into the paid one without touching its account or amount.
    std::unique_ptr<TQuery> Approve =
        LocalQuery(QStringLiteral("UPDATE Journal SET Status = 'Approved', RMemo = 'CC Payment', TransID = :TransID, "
                                  "AuthCode = :AuthCode WHERE Rec = :Rec"));
    // The query objects are reused from row to row, so each call hands over every parameter its
    // statement has.
    static void Exec(TQuery &q, const QVariantHash &params)
    {
        for (auto it = params.begin(); it != params.end(); ++it)
            q.ParamByName(it.key()) = it.value();
        q.ExecSQL();
    }
};

// Writes the outcome of one row. The transaction number and authorization code come from CardObj,
// which must hold this row's answer by then, and are null unless Posted is true. JRec replaces the
// stored link, so passing null cuts the row off from its Journal line.
void SetStatus(TRunSql &sql, const TQueued &r, const QString &Status, bool Posted, const QVariant &JRec)
{
    TRunSql::Exec(*sql.Status, {{QStringLiteral("PStatus"), Status.left(255)},
                                {QStringLiteral("Posted"), Posted},
                                {QStringLiteral("JRec"), JRec},
                                {QStringLiteral("TransID"), Posted ? QVariant(CardObj->TransID) : QVariant()},
                                {QStringLiteral("AuthCode"), Posted ? QVariant(CardObj->AuthCode) : QVariant()},
                                {QStringLiteral("Rec"), r.Rec},
                                {QStringLiteral("UserName"), r.UserName}});
}

// The approved charge in the ledger: the pending line becomes a paid one;
// a line that a decline had reversed is written again as a new payment.
void PostApproval(TRunSql &sql, const TQueued &r)
{
    // A link means the Journal already holds the debit of this payment; a second line would count
    // the money twice.
    if (!r.JRec.isNull()) {
        TRunSql::Exec(*sql.Approve, {{QStringLiteral("TransID"), CardObj->TransID},
                                     {QStringLiteral("AuthCode"), CardObj->AuthCode},
                                     {QStringLiteral("Rec"), r.JRec}});
        SetStatus(sql, r, CardObj->PmtStatus, true, r.JRec);
        return;
    }
    // Reached when the row has no pending line. The new line's number is kept so that SetStatus
    // can link the Payments row to it.
    const int rec = NextMod->NextGJRec();
    LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, RiderID, UserCode, JDate, RName, "
                              "RMemo, Account, Debit, Invoice, TransID, AuthCode, Status) VALUES (:Rec, :UserName, "
                              ":Association, :Event, :RiderID, :UserCode, :JDate, :RName, 'CC Payment', :Account, "
                              ":Debit, 0, :TransID, :AuthCode, 'Approved')"),
               {{QStringLiteral("Rec"), rec},
                {QStringLiteral("UserName"), SysObj->UserName},
                {QStringLiteral("Association"), r.Association},
                {QStringLiteral("Event"), r.Event},
                {QStringLiteral("RiderID"), r.RiderID},
                {QStringLiteral("UserCode"), SysObj->UserCode},
                {QStringLiteral("JDate"), QDate::currentDate()},
                {QStringLiteral("RName"), (r.FName + u' ' + r.LName).left(60)},
                {QStringLiteral("Account"), SysObj->ArAccount},
                {QStringLiteral("Debit"), CurrencyToVariant(r.Amount)},
                {QStringLiteral("TransID"), CardObj->TransID},
                {QStringLiteral("AuthCode"), CardObj->AuthCode}})
        ->ExecSQL();
    SetStatus(sql, r, CardObj->PmtStatus, true, rec);
}

// The pending ledger line taken back by a credit of the same amount on the
// same account, so the contestant owes again what the card did not pay.
void ReversePending(const QVariant &JRec, const QString &Memo)
{
    // Both callers hold a TLocalWork open around this, so that the credit and the status change
    // below are committed together.
    auto line = LocalQuery(QStringLiteral("SELECT Association, Event, RiderID, RName, Account, Debit FROM Journal "
                                          "WHERE Rec = :Rec"),
                           {{QStringLiteral("Rec"), JRec}});
    line->Open();
    // With the pending line gone there is nothing to balance, and no credit is written.
    if (line->IsEmpty())
        return;
    // The pending debit becomes the credit of the new line: a debit of 50 on an account is met by
    // a credit of 50 for the same contestant and event, leaving 0.
    LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, Event, RiderID, UserCode, JDate, RName, "
                              "RMemo, Account, Credit, Status) VALUES (:Rec, :UserName, :Association, :Event, :RiderID, "
                              ":UserCode, :JDate, :RName, :RMemo, :Account, :Credit, :Status)"),
               {{QStringLiteral("Rec"), NextMod->NextGJRec()},
                {QStringLiteral("UserName"), SysObj->UserName},
                {QStringLiteral("Association"), line->FieldByName(QStringLiteral("ASSOCIATION"))->Value()},
                {QStringLiteral("Event"), line->FieldByName(QStringLiteral("EVENT"))->Value()},
                {QStringLiteral("RiderID"), line->FieldByName(QStringLiteral("RIDERID"))->Value()},
                {QStringLiteral("UserCode"), SysObj->UserCode},
                {QStringLiteral("JDate"), QDate::currentDate()},
                {QStringLiteral("RName"), line->FieldByName(QStringLiteral("RNAME"))->Value()},
                {QStringLiteral("RMemo"), Memo},
                {QStringLiteral("Account"), line->FieldByName(QStringLiteral("ACCOUNT"))->Value()},
                {QStringLiteral("Credit"), line->FieldByName(QStringLiteral("DEBIT"))->Value()},
                {QStringLiteral("Status"), QStringLiteral("Reversed")}})
        ->ExecSQL();
    // The original line is marked as well, so both halves of the pair carry the status Reversed.
    LocalQuery(QStringLiteral("UPDATE Journal SET Status = 'Reversed' WHERE Rec = :Rec"), {{QStringLiteral("Rec"), JRec}})
        ->ExecSQL();
}

} // namespace

TPaymentsFrm::TPaymentsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPaymentsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PaymentsFrm"));
    PaymentsGrid = ui->PaymentsGrid;
    TotalFld = ui->TotalFld;
    EditBtn = ui->EditBtn;
    RefreshBtn = ui->RefreshBtn;
    ProcessBtn = ui->ProcessBtn;
    PrintBtn = ui->PrintBtn;
    ClearBtn = ui->ClearBtn;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    TDataSetSpec spec;
    spec.Name = QStringLiteral("PaymentsQry");
    spec.Sql = ListSql;
    spec.SourceName = QStringLiteral("PaymentsSrc");
    // No update object is asked for: this list is only read, and changes to Payments go through
    // separate statements followed by a refresh.
    PaymentsQry = MakeDataSet(this, spec, nullptr, &PaymentsSrc);
    PaymentsGrid->SetDataSource(PaymentsSrc);
    PaymentsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LayOutGrid(PaymentsGrid, {{"RDATE", 10, "Date"},
                              {"FNAME", 25, "First Name"},
                              {"LNAME", 25, "Last Name"},
                              {"DUEAMT", 10, "Charges"},
                              {"FEEAMT", 10, "Fees"},
                              {"PMTAMT", 10, "Payments"},
                              {"CCARD", 5, "CCard"},
                              {"PSTATUS", 20, "Status"}});
    // Buttons in a QDialog are auto-default, so without this the Enter key could press one of
    // them, such as Process or Clear.
    for (QPushButton *b : {EditBtn, RefreshBtn, ProcessBtn, PrintBtn, ClearBtn, OkBtn, CancelBtn})
        b->setAutoDefault(false);
    connect(EditBtn, &QPushButton::clicked, this, &TPaymentsFrm::EditBtnClick);
    connect(RefreshBtn, &QPushButton::clicked, this, &TPaymentsFrm::RefreshPayments);
    connect(ProcessBtn, &QPushButton::clicked, this, &TPaymentsFrm::ProcessBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TPaymentsFrm::PrintBtnClick);
    connect(ClearBtn, &QPushButton::clicked, this, &TPaymentsFrm::ClearBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TPaymentsFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPaymentsFrm::CancelBtnClick);
}

TPaymentsFrm::~TPaymentsFrm() = default;

void TPaymentsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPaymentsFrm::FormShow() { RefreshPayments(); }

// Reopens the list and recomputes what depends on it. ProcessBtnClick relies on it to enable the
// Process button again after a run.
void TPaymentsFrm::RefreshPayments()
{
    PaymentsQry->Close();
    PaymentsQry->Database = ServerMod->BKDatabase;
    PaymentsQry->Transaction = ServerMod->BKTransaction;
    PaymentsQry->SetSQL(ListSql);
    PaymentsQry->Open();
    PaymentsQry->First();
    // The total covers the whole table, posted or not, card or not.
    auto sum = LocalQuery(QStringLiteral("SELECT SUM(PmtAmt) FROM Payments"));
    sum->Open();
    TotalFld->setText(TotalText(sum->Fields().at(0)->AsCurrency()));
    // With an empty queue there is nothing to edit, clear, print or process, so only Refresh, OK
    // and Cancel stay usable.
    const bool rows = !PaymentsQry->IsEmpty();
    for (QPushButton *b : {EditBtn, ClearBtn, PrintBtn, ProcessBtn})
        b->setEnabled(rows);
}

QStringList TPaymentsFrm::UnknownRows()
{
    // Takes the same unposted card rows as ProcessPayments, narrowed to those whose status begins
    // with Unknown. IS NOT TRUE also takes rows where Posted is null.
    auto q = LocalQuery(QStringLiteral("SELECT FName, LName, PmtAmt, PStatus FROM Payments WHERE Posted IS NOT TRUE "
                                       "AND CCard = TRUE AND PStatus STARTING WITH 'Unknown' ORDER BY Rec"));
    q->Open();
    QStringList out;
    for (q->First(); !q->Eof(); q->Next())
        out << QStringLiteral("%1 %2, %3: %4")
                   .arg(q->Fields().at(0)->AsString(), q->Fields().at(1)->AsString(),
                        AmountText(q->Fields().at(2)->AsCurrency()), q->Fields().at(3)->AsString());
    return out;
}

namespace {

// What the gateway said to one row, until it is stored.
struct TAnswer {
    // A copy of the row, so the answer outlives the group it came from.
    TQueued Row;
    bool Approved = false;
    TCardOutcome Outcome = TCardOutcome::None;
    // Copied out of CardObj because the next charge overwrites them there; Apply puts them back
    // while it stores this row.
    QString Status, TransID, AuthCode;
    // Time of the charge itself, used in the status of an unknown result; the answer may be stored
    // many charges later.
    QDateTime SentAt;
    bool Unreadable = false; // its card cannot be opened here: not sent
};

// Stores one answer and counts it. Take a row of 40 with a pending line: a decline writes a credit
// of 40 and clears the link, and when a later run gets it approved, PostApproval finds no link and
// writes a new debit of 40. An unknown result keeps the link, so the pending line stays until the
// result is settled.
void Apply(TRunSql &sql, const TAnswer &a, TPaymentsRun &run)
{
    // SetStatus and PostApproval read these from CardObj, which by now holds the data of the last
    // card charged and not of this row.
    CardObj->TransID = a.TransID;
    CardObj->AuthCode = a.AuthCode;
    CardObj->PmtStatus = a.Status;
    // Tested first: such a row is neither approved nor unknown, and would otherwise fall through
    // to the decline branch and have its ledger line reversed.
    if (a.Unreadable) {
        SetStatus(sql, a.Row, a.Status, false, a.Row.JRec);
        ++run.Skipped;
    } else if (a.Approved) {
        PostApproval(sql, a.Row);
        ++run.Approved;
    } else if (a.Outcome == TCardOutcome::Unknown) {
        SetStatus(sql, a.Row, UnknownStatus(a.SentAt), false, a.Row.JRec);
        ++run.Unknown;
    } else {
        // A row declined before has no link left, so it is not reversed a second time; Reversed
        // can therefore be lower than Declined.
        if (!a.Row.JRec.isNull()) {
            ReversePending(a.Row.JRec, QStringLiteral("CC Payment Declined"));
            ++run.Reversed;
        }
        SetStatus(sql, a.Row, a.Status, false, QVariant());
        ++run.Declined;
    }
}

// Rows are charged in groups: before a group goes out its rows are marked
// sent, in the same commit that stores the answers to the group before; so
// one commit serves a group, and a run cut off anywhere (power, a lost
// database) leaves every row it charged either stored or marked unknown,
// never to be charged again unasked.
constexpr size_t GroupSize = 25;

} // namespace

// Charges the queued cards and reports the counts. With 60 rows to charge the groups are 25, 25
// and 10, and there are four commits: the marks of the first group, then twice the answers of one
// group with the marks of the next, and last the 10 remaining answers. Rows with an unknown result
// are charged only when AgainUnknown is true.
TPaymentsRun TPaymentsFrm::ProcessPayments(bool AgainUnknown)
{
    TPaymentsRun run;
    // The keys only: rows are read a group at a time and each card opened
    // only for its own charge.
    std::vector<std::pair<int, QString>> keys;
    {
        auto q = LocalQuery(QStringLiteral("SELECT Rec, UserName FROM Payments WHERE Posted IS NOT TRUE AND CCard = "
                                           "TRUE ORDER BY RDate DESC, Rec ASC"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            keys.emplace_back(q->Fields().at(0)->AsInteger(), q->Fields().at(1)->AsString());
    }
    TRunSql sql;
    TProgress progress(TProgress::Gauge);
    progress.SecondShown(false);
    progress.Start(QStringLiteral("Processing Payments"), int(keys.size()));
    // Each charge overwrites these shared values, so they are kept here and put back at the end of
    // the run. ServerObj may be null, which is tested wherever it is used.
    const QString assocWas = ServerObj ? ServerObj->Assoc : QString();
    const int eventWas = ServerObj ? ServerObj->Event : 0;
    const Currency amountWas = SysObj->PmtAmt;

    // Answers that exist only in memory; a call of store empties it, whether the database accepts
    // them or not.
    std::vector<TAnswer> answered;
    // Stores the answers so far, marks Marked as sent (or gives rows marked
    // but never sent their status back); false, everything answered named
    // to the user and approvals kept, when the database refuses.
    const auto store = [&](const std::vector<TQueued> &Marked, bool Sent) {
        // Counted apart from run, so answers whose commit failed are not reported as stored.
        TPaymentsRun counted;
        try {
            // Answers and marks share this one unit of work; Commit is reached only when every
            // statement has gone through.
            TLocalWork work;
            for (const TAnswer &a : answered)
                Apply(sql, a, counted);
            // The mark is built on UnknownStatus so that, if the program ends before the answer is
            // stored, a later run treats the row as unknown and leaves it alone until the user
            // agrees.
            const QString mark = UnknownStatus(QDateTime::currentDateTime()) + QStringLiteral(" (sent, not stored)");
            for (const TQueued &r : Marked)
                TRunSql::Exec(*sql.Mark, {{QStringLiteral("PStatus"), Sent ? mark : r.PStatus.left(255)},
                                          {QStringLiteral("Rec"), r.Rec},
                                          {QStringLiteral("UserName"), r.UserName}});
            work.Commit();
        } catch (const EDatabaseError &e) {
            QStringList what;
            for (const TAnswer &a : answered) {
                // Nothing was sent for this row, so there is no charge to report.
                if (a.Unreadable)
                    continue;
                what << QStringLiteral("%1 %2, %3: %4%5")
                            .arg(a.Row.FName, a.Row.LName, AmountText(a.Row.Amount), a.Status,
                                 a.Approved ? QStringLiteral(", transaction ") + a.TransID : QString());
                if (a.Approved) {
                    // The transaction, name and amount are not among the arguments of
                    // KeepApproval, so they are set in CardObj and SysObj for this row first.
                    CardObj->TransID = a.TransID;
                    CardObj->AuthCode = a.AuthCode;
                    CardObj->RName = a.Row.FName + u' ' + a.Row.LName;
                    SysObj->PmtAmt = a.Row.Amount;
                    CardObj->KeepApproval(e.Message, a.Row.Association, a.Row.Event, a.Row.RiderID, false);
                }
            }
            if (!what.isEmpty())
                Dialogs::MessageBox(QStringLiteral("The results of these charges could not be saved (%1); the approved "
                                                   "ones are kept in %2:\n\n%3")
                                        .arg(e.Message, UnrecordedApprovalsFile(), what.join(u'\n')),
                                    Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
            run.NotBooked = what.join(QStringLiteral("; "));
            // Ends the run: with the database refusing, further charges could not be recorded
            // either.
            run.Stopped = true;
            run.StopReason = e.Message;
            answered.clear();
            return false;
        }
        // Only after the commit do the counts of this batch join those of the run.
        run.Approved += counted.Approved;
        run.Declined += counted.Declined;
        run.Reversed += counted.Reversed;
        run.Unknown += counted.Unknown;
        run.Skipped += counted.Skipped;
        answered.clear();
        return true;
    };

    size_t at = 0;
    while (!run.Stopped) {
        std::vector<TQueued> group;
        // Rows passed over take no place in the group: with 5 of 30 rows left out, the other 25
        // still go as one group.
        while (at < keys.size() && group.size() < GroupSize) {
            const auto &[rec, user] = keys[at++];
            std::optional<TQueued> row = ReadQueued(rec, user);
            // The keys were collected at the start of the run, so a row may have been deleted,
            // posted or changed to another kind of payment since.
            if (!row || row->Posted || !row->CCard)
                continue;
            if (IsUnknownStatus(row->PStatus) && !AgainUnknown) {
                ++run.Skipped;
                continue;
            }
            group.push_back(std::move(*row));
        }
        // The store comes before any charge of this group, so no card is sent unless its mark is
        // committed. It also comes before the test for an empty group, because that last call is
        // what writes the answers of the final group.
        if (!store(group, true) || group.empty())
            break;
        for (size_t i = 0; i < group.size(); ++i) {
            const TQueued &row = group[i];
            progress.Step();
            TAnswer a;
            a.Row = row;
            // Starts from an empty card, so nothing of the previous payer can go out with this
            // one.
            CardObj->ClearCard();
            if (!SecretBox::Open(row.SealedNum, CardObj->CCNum) || !SecretBox::Open(row.SealedExp, CardObj->CCExp)) {
                // The number may have opened although the expiry did not; what was opened is wiped
                // again.
                CardObj->ClearCard();
                a.Unreadable = true;
                // This status replaces the sent mark when the answer is stored, so the row is not
                // taken for an unknown charge later.
                a.Status = QStringLiteral("Card data cannot be read on this workstation");
                answered.push_back(std::move(a));
                continue;
            }
            CardObj->FName = row.FName;
            CardObj->LName = row.LName;
            CardObj->PMemo = row.PMemo;
            CardObj->PmtType = QStringLiteral("CC");
            CardObj->PmtStatus.clear();
            // Gives the shared server object the association and event of this row, which can
            // differ from those the user is working in.
            if (ServerObj) {
                ServerObj->Assoc = row.Association;
                ServerObj->Event = row.Event;
            }
            SysObj->PmtAmt = row.Amount;
            a.Approved = CardObj->ProcessCard(CardObj->PmtStatus);
            // The card data is wiped as soon as the charge returns. The outcome, status,
            // transaction, code and time are read from CardObj after this, so ClearCard has to
            // leave them alone.
            CardObj->ClearCard();
            a.Outcome = CardObj->Outcome;
            if (a.Outcome == TCardOutcome::NotSent) {
                // Nothing went out; the rest would fare no better. The rows
                // of the group not sent get their status back.
                run.Stopped = true;
                run.StopReason = CardObj->PmtStatus;
                // Starts at the current row, since it was not sent either. If row 3 of 25 fails
                // this way, counting from 0, the answers of rows 0 to 2 are stored and rows 3 to
                // 24 get back the status read before marking.
                store(std::vector<TQueued>(group.begin() + qsizetype(i), group.end()), false);
                break;
            }
            a.Status = CardObj->PmtStatus;
            a.TransID = CardObj->TransID;
            a.AuthCode = CardObj->AuthCode;
            a.SentAt = CardObj->SentAt;
            // Held until the next call of store; the mark already in the database covers the row
            // in the meantime.
            answered.push_back(std::move(a));
        }
    }
    if (!answered.empty())
        store({}, true);
    SysObj->PmtAmt = amountWas;
    if (ServerObj) {
        ServerObj->Assoc = assocWas;
        ServerObj->Event = eventWas;
    }
    progress.Zero();
    progress.Finish();
    return run;
}

// Asks before anything is charged, and asks separately about rows with an unknown result, because
// charging those again could take the money twice. The second answer holds for all of them
// together; without a Yes they are counted as skipped.
void TPaymentsFrm::ProcessBtnClick()
{
    if (!TCardObj::MayTakePayments())
        return;
    if (!Dialogs::Ask(QStringLiteral("Process electronic payments?")))
        return;
    // The question names at most 20 of these rows, but its count covers all of them.
    const QStringList unknown = UnknownRows();
    const bool again = !unknown.isEmpty()
                       && Dialogs::MessageBox(
                              QStringLiteral("%1 earlier charges got no answer from the card gateway and may have gone "
                                             "through:\n\n%2\n\nCheck the gateway's list of transactions first.\n\n"
                                             "Charge them again?")
                                  .arg(unknown.size())
                                  .arg(unknown.mid(0, 20).join(u'\n')),
                              Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Warning)
                              == mrYes;
    // Keeps a second run from being started by this button while the first is going on.
    ProcessBtn->setEnabled(false);
    const TPaymentsRun run = ProcessPayments(again);
    // Comes before the summary, so the list behind the message already shows the new states.
    RefreshPayments();
    QStringList said;
    said << QStringLiteral("Approved and booked: %1").arg(run.Approved);
    // The two numbers differ when a declined row had no pending line: 3 declined with 2 taken back
    // means one of them had nothing in the ledger to reverse.
    if (run.Declined)
        said << QStringLiteral("Declined: %1 (%2 taken back in the ledger; the contestants owe them again)")
                    .arg(run.Declined)
                    .arg(run.Reversed);
    if (run.Unknown)
        said << QStringLiteral("No answer: %1. Their result is unknown: check the gateway's list of transactions, "
                               "before processing them again.")
                    .arg(run.Unknown);
    if (run.Skipped)
        said << QStringLiteral("Not sent: %1 (unknown results or card data that cannot be read here)").arg(run.Skipped);
    if (!run.NotBooked.isEmpty())
        said << QStringLiteral("Charged but not booked: ") + run.NotBooked;
    if (run.Stopped)
        said << QStringLiteral("Processing stopped: %1\nThe rows not reached were not charged.").arg(run.StopReason);
    Dialogs::MessageBox(said.join(u'\n'), Dialogs::Title());
}

void TPaymentsFrm::EditBtnClick()
{
    // Without a current row there is no payment for the edit dialog to work on.
    if (!PaymentsQry->Active() || PaymentsQry->IsEmpty())
        return;
    Dialogs::ShowModal(EditEPmtFrm);
}

void TPaymentsFrm::PrintBtnClick()
{
    if (IOMod->PrintDlg(QStringLiteral("Electronic Payments")))
        PrintPayments();
}

namespace {
enum : int {
    // The five widths add up to 80. PayStatusChars is another measure: the number of characters
    // after which a status is wrapped inside its column of width 15.
    PayFNameWidth = 15,
    PayLNameWidth = 15,
    PayMemoWidth = 25,
    PayAmountWidth = 10,
    PayStatusWidth = 15,
    PayStatusChars = 22
};

// Fills lines with whole words up to the given number of characters. At 22, "Card data cannot be
// read on this workstation" becomes "Card data cannot be", "read on this" and "workstation". A
// single longer word gets a line of its own and is not cut; empty text gives an empty list.
QStringList WrapWords(const QString &text, int chars)
{
    QStringList lines;
    for (const QString &word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= chars)
            lines.last() += u' ' + word;
        else
            lines << word;
    }
    return lines;
}

// Sets every attribute listed here on each call, so nothing carries over from the style used
// before.
void Style(int size, bool bold = false, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
    f.StrikeOut = false;
}
} // namespace

// Prints the headings in bold underline and then leaves the plain font that the rows rely on, so
// it has to be the last thing printed before rows start on a page.
void TPaymentsFrm::PrintPaymentColumns()
{
    Style(8, true, true);
    PrnObj->PrintLine({{QStringLiteral("FName"), PayFNameWidth},
                       {QStringLiteral("LName"), PayLNameWidth},
                       {QStringLiteral("PMemo"), PayMemoWidth},
                       {QStringLiteral("PmtAmt"), PayAmountWidth},
                       {QStringLiteral("PStatus"), PayStatusWidth}},
                      false);
    PrnObj->DrawLine();
    Style(8);
}

// Prints the whole queue, posted rows included. Headings are printed once before the loop and
// again on each further page, and EndReport closes the report also when the user has aborted it.
void TPaymentsFrm::PrintPayments()
{
    const QString title = QStringLiteral("Electronic Payments");
    GlobalObj->PageNum = 1;
    PrnObj->BeginReport(title, poPortrait);
    GlobalObj->AmountPrinted = 0;
    Style(12, true);
    PrnObj->PrintHeader(title);
    Style(8, true);
    PrnObj->PrintSubHeader(QStringLiteral("Association: ") + SysObj->Association);
    PrnObj->PrintSubHeader(QStringLiteral("Producer: ") + SysObj->PName);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->FramePage();
    PrnObj->DrawLine();
    PrintPaymentColumns();
    // A payer queued without first and last name is named as the contestant.
    auto rows = LocalQuery(QStringLiteral("SELECT p.FName, p.LName, p.PMemo, p.PmtAmt, p.PStatus, "
                                          "(SELECT FIRST 1 n.RName FROM AllNames n WHERE n.Association = p.Association "
                                          "AND n.RiderID = p.RiderID) FROM Payments p ORDER BY p.RDate DESC, p.Rec ASC"));
    // Sorted by date like the list on screen, with Rec to give rows of the same date a fixed
    // order.
    rows->Open();
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
        QString first = rows->Fields().at(0)->AsString().trimmed();
        const QString last = rows->Fields().at(1)->AsString().trimmed();
        if (first.isEmpty() && last.isEmpty())
            first = rows->Fields().at(5)->AsString();
        // A long gateway answer goes on under itself rather than being cut.
        const QStringList status = WrapWords(rows->Fields().at(4)->AsString(), PayStatusChars);
        // value(0) gives an empty cell when the row has no status, where indexing an empty list
        // would fail.
        PrnObj->PrintLine({{first, PayFNameWidth},
                           {last, PayLNameWidth},
                           {rows->Fields().at(2)->AsString(), PayMemoWidth},
                           {AmountText(rows->Fields().at(3)->AsCurrency()), PayAmountWidth},
                           {status.value(0), PayStatusWidth}},
                          false);
        // The remaining pieces of the status go under the first one: an empty cell of width 65,
        // the sum of the four columns before it, moves them into place.
        for (qsizetype i = 1; i < status.size(); ++i)
            PrnObj->PrintLine({{QString(), PayFNameWidth + PayLNameWidth + PayMemoWidth + PayAmountWidth},
                               {status[i], PayStatusWidth}},
                              false);
        PrnObj->DrawLine();
        // Lets waiting window events be handled between rows of a long report.
        QCoreApplication::processEvents();
        // A new page is begun only if a row is left to print on it. When the page fills at row 40
        // of 40, the report ends there and no page with headings alone follows.
        if (PrnObj->PageFull(3) && rows->RecNo() < rows->RecordCount()) {
            Style(10, true);
            PrnObj->RptHeader(title, true);
            PrnObj->PrintSubHeader(QStringLiteral(" "));
            PrnObj->FramePage();
            PrintPaymentColumns();
        }
    }
    PrnObj->EndReport();
}

// Empties the whole queue. Posted rows just leave the list and keep their ledger lines; unposted
// rows with a pending line have it reversed first. Declined rows have no link any more, so they
// are not reversed twice.
void TPaymentsFrm::ClearBtnClick()
{
    auto pending = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Payments WHERE Posted IS NOT TRUE AND JRec IS NOT NULL"));
    pending->Open();
    const int open = pending->Fields().at(0)->AsInteger();
    QString question = QStringLiteral("Clear payments?");
    if (open > 0)
        question += QStringLiteral("\n\n%1 of them were never charged: their pending payments are taken back in the "
                                   "ledger.")
                        .arg(open);
    if (!Dialogs::Ask(question))
        return;
    try {
        // Reversals and deletion are one unit of work: a reversal kept without the deletion would
        // be made again at the next clearing.
        TLocalWork work;
        // A payment never charged must not stay in the books as paid.
        auto q = LocalQuery(QStringLiteral("SELECT JRec FROM Payments WHERE Posted IS NOT TRUE AND JRec IS NOT NULL"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            ReversePending(q->Fields().at(0)->Value(), QStringLiteral("CC Payment Cancelled"));
        // Must follow the loop, which finds the Journal lines through the rows deleted here.
        LocalQuery(QStringLiteral("Delete FROM Payments"))->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    // Runs after a failure too, so the list shows what is really in the table.
    RefreshPayments();
}

// Closing with OK removes the posted rows from the queue; declined, unknown and unprocessed ones
// stay for a later run.
void TPaymentsFrm::OkBtnClick()
{
    try {
        TLocalWork work;
        LocalQuery(QStringLiteral("DELETE FROM Payments WHERE Posted = :Posted"), {{QStringLiteral("Posted"), true}})
            ->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        // The window stays open when the deletion fails, and the rows can be removed by another
        // OK.
        return;
    }
    accept();
}

// Leaves the queue as it is, posted rows included.
void TPaymentsFrm::CancelBtnClick() { reject(); }
