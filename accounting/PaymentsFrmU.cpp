#include "PaymentsFrmU.h"

#include "ui_PaymentsFrmU.h"

#include <QCoreApplication>
#include <QDate>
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

const QString Title = QStringLiteral("Stadivo");
const QString ListSql = QStringLiteral("Select * From Payments Order By RDate Desc");

bool Ask(const QString &text)
{
    return Dialogs::MessageBox(text, Title, TMsgButtons::YesNo, TMsgKind::Confirmation) == mrYes;
}

QString TotalText(Currency Total)
{
    const QString t = AmountText(Total < Currency() ? -Total : Total);
    return Total < Currency() ? u'(' + t + u')' : t;
}

// One queued row as the processing reads it.
struct TQueued {
    int Rec = 0;
    QString UserName;
    QString FName, LName, PMemo, Association;
    QString SealedNum, SealedExp, PStatus;
    Currency Amount;
    bool CCard = false, Posted = false;
    int Event = 0, RiderID = 0;
    QVariant JRec;
};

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
    std::unique_ptr<TQuery> Approve =
        LocalQuery(QStringLiteral("UPDATE Journal SET Status = 'Approved', RMemo = 'CC Payment', TransID = :TransID, "
                                  "AuthCode = :AuthCode WHERE Rec = :Rec"));
    static void Exec(TQuery &q, const QVariantHash &params)
    {
        for (auto it = params.begin(); it != params.end(); ++it)
            q.ParamByName(it.key()) = it.value();
        q.ExecSQL();
    }
};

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
    if (!r.JRec.isNull()) {
        TRunSql::Exec(*sql.Approve, {{QStringLiteral("TransID"), CardObj->TransID},
                                     {QStringLiteral("AuthCode"), CardObj->AuthCode},
                                     {QStringLiteral("Rec"), r.JRec}});
        SetStatus(sql, r, CardObj->PmtStatus, true, r.JRec);
        return;
    }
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
    auto line = LocalQuery(QStringLiteral("SELECT Association, Event, RiderID, RName, Account, Debit FROM Journal "
                                          "WHERE Rec = :Rec"),
                           {{QStringLiteral("Rec"), JRec}});
    line->Open();
    if (line->IsEmpty())
        return;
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

void TPaymentsFrm::RefreshPayments()
{
    PaymentsQry->Close();
    PaymentsQry->Database = ServerMod->BKDatabase;
    PaymentsQry->Transaction = ServerMod->BKTransaction;
    PaymentsQry->SetSQL(ListSql);
    PaymentsQry->Open();
    PaymentsQry->First();
    auto sum = LocalQuery(QStringLiteral("SELECT SUM(PmtAmt) FROM Payments"));
    sum->Open();
    TotalFld->setText(TotalText(sum->Fields().at(0)->AsCurrency()));
    const bool rows = !PaymentsQry->IsEmpty();
    for (QPushButton *b : {EditBtn, ClearBtn, PrintBtn, ProcessBtn})
        b->setEnabled(rows);
}

QStringList TPaymentsFrm::UnknownRows()
{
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

TPaymentsRun TPaymentsFrm::ProcessPayments(bool AgainUnknown)
{
    TPaymentsRun run;
    // The keys only: each row is read, charged and stored in turn, so a
    // long queue holds no more than one row's card data at a time.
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
    const QString assocWas = ServerObj ? ServerObj->Assoc : QString();
    const int eventWas = ServerObj ? ServerObj->Event : 0;
    const Currency amountWas = SysObj->PmtAmt;
    for (const auto &[rec, user] : keys) {
        const std::optional<TQueued> row = ReadQueued(rec, user);
        progress.Step();
        QCoreApplication::processEvents();
        if (!row || row->Posted || !row->CCard)
            continue;
        if (IsUnknownStatus(row->PStatus) && !AgainUnknown) {
            ++run.Skipped;
            continue;
        }
        CardObj->ClearCard();
        if (!SecretBox::Open(row->SealedNum, CardObj->CCNum) || !SecretBox::Open(row->SealedExp, CardObj->CCExp)) {
            CardObj->ClearCard();
            try {
                TLocalWork work;
                SetStatus(sql, *row, QStringLiteral("Card data cannot be read on this workstation"), false, row->JRec);
                work.Commit();
            } catch (const EDatabaseError &) {
            }
            ++run.Skipped;
            continue;
        }
        CardObj->FName = row->FName;
        CardObj->LName = row->LName;
        CardObj->PMemo = row->PMemo;
        CardObj->PmtType = QStringLiteral("CC");
        CardObj->PmtStatus.clear();
        if (ServerObj) {
            ServerObj->Assoc = row->Association;
            ServerObj->Event = row->Event;
        }
        SysObj->PmtAmt = row->Amount;
        const bool approved = CardObj->ProcessCard(CardObj->PmtStatus);
        CardObj->ClearCard();
        const TCardOutcome outcome = CardObj->Outcome;
        if (outcome == TCardOutcome::NotSent) {
            // Nothing went out; the rest would fare no better.
            run.Stopped = true;
            run.StopReason = CardObj->PmtStatus;
            break;
        }
        try {
            TLocalWork work;
            if (approved) {
                PostApproval(sql, *row);
                ++run.Approved;
            } else if (outcome == TCardOutcome::Unknown) {
                SetStatus(sql, *row, UnknownStatus(CardObj->SentAt), false, row->JRec);
                ++run.Unknown;
            } else {
                if (!row->JRec.isNull()) {
                    ReversePending(row->JRec, QStringLiteral("CC Payment Declined"));
                    ++run.Reversed;
                }
                SetStatus(sql, *row, CardObj->PmtStatus, false, QVariant());
                ++run.Declined;
            }
            work.Commit();
        } catch (const EDatabaseError &e) {
            // The gateway's answer must not be lost: the user is told what it
            // was, and an approval is kept where the database cannot lose it.
            const QString what = QStringLiteral("%1 %2, %3: %4%5")
                                     .arg(row->FName, row->LName, AmountText(row->Amount), CardObj->PmtStatus,
                                          approved ? QStringLiteral(", transaction ") + CardObj->TransID : QString());
            if (approved) {
                CardObj->RName = row->FName + u' ' + row->LName;
                CardObj->KeepApproval(e.Message, row->Association, row->Event, row->RiderID);
            } else {
                Dialogs::MessageBox(QStringLiteral("The result of the charge for %1 could not be saved: %2").arg(what, e.Message),
                                    Title, TMsgButtons::OK, TMsgKind::Error);
            }
            run.NotBooked = what;
            run.Stopped = true;
            run.StopReason = e.Message;
            break;
        }
    }
    SysObj->PmtAmt = amountWas;
    if (ServerObj) {
        ServerObj->Assoc = assocWas;
        ServerObj->Event = eventWas;
    }
    progress.Zero();
    progress.Finish();
    return run;
}

void TPaymentsFrm::ProcessBtnClick()
{
    if (!TCardObj::MayTakePayments())
        return;
    if (!Ask(QStringLiteral("Process electronic payments?")))
        return;
    const QStringList unknown = UnknownRows();
    const bool again =
        !unknown.isEmpty() &&
        Dialogs::MessageBox(QStringLiteral("%1 earlier charges got no answer from the card gateway and may have gone "
                                           "through:\n\n%2\n\nCheck the gateway's list of transactions first.\n\n"
                                           "Charge them again?")
                                .arg(unknown.size())
                                .arg(unknown.mid(0, 20).join(u'\n')),
                            Title, TMsgButtons::YesNo, TMsgKind::Warning) == mrYes;
    ProcessBtn->setEnabled(false);
    const TPaymentsRun run = ProcessPayments(again);
    RefreshPayments();
    QStringList said;
    said << QStringLiteral("Approved and booked: %1").arg(run.Approved);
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
    Dialogs::MessageBox(said.join(u'\n'), Title);
}

void TPaymentsFrm::EditBtnClick()
{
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

void TPaymentsFrm::PrintPaymentColumns()
{
    Style(8, true, true);
    PrnObj->PrintLine({{QStringLiteral("FName"), 15},
                       {QStringLiteral("LName"), 15},
                       {QStringLiteral("PMemo"), 25},
                       {QStringLiteral("PmtAmt"), 10},
                       {QStringLiteral("PStatus"), 15}},
                      false);
    PrnObj->DrawLine();
    Style(8);
}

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
    auto rows = LocalQuery(QStringLiteral("SELECT FName, LName, PMemo, PmtAmt, PStatus FROM Payments ORDER BY RDate "
                                          "DESC, Rec ASC"));
    rows->Open();
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
        PrnObj->PrintLine({{rows->Fields().at(0)->AsString(), 15},
                           {rows->Fields().at(1)->AsString(), 15},
                           {rows->Fields().at(2)->AsString(), 25},
                           {AmountText(rows->Fields().at(3)->AsCurrency()), 10},
                           {rows->Fields().at(4)->AsString(), 15}},
                          false);
        PrnObj->DrawLine();
        QCoreApplication::processEvents();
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
    if (!Ask(question))
        return;
    try {
        TLocalWork work;
        // A payment never charged must not stay in the books as paid.
        auto q = LocalQuery(QStringLiteral("SELECT JRec FROM Payments WHERE Posted IS NOT TRUE AND JRec IS NOT NULL"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            ReversePending(q->Fields().at(0)->Value(), QStringLiteral("CC Payment Cancelled"));
        LocalQuery(QStringLiteral("Delete FROM Payments"))->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    RefreshPayments();
}

void TPaymentsFrm::OkBtnClick()
{
    try {
        TLocalWork work;
        LocalQuery(QStringLiteral("DELETE FROM Payments WHERE Posted = :Posted"), {{QStringLiteral("Posted"), true}})
            ->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        return;
    }
    accept();
}

void TPaymentsFrm::CancelBtnClick() { reject(); }
