// The Event Payments window's ACH run: the selected open winner payments
// sent through the online service, planned by ACHPlanCalc and written in one
// unit of work on each side.

#include <QItemSelectionModel>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "accounting/ACHPlanCalcU.h"
#include "accounting/AcctU.h"
#include "accounting/ClassChecksFrmU.h"
#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

namespace {

using ACHPlanCalc::TPlan;

// A selected open payment, its payee as looked up, and what became of it.
struct TAchRow {
    int Rec = 0, RiderID = 0, ListRow = 0;
    QString RName, Phone;
    QVariant EClass, Round;
    Currency Credit;
    int CustID = 0;
    TBankData Bank;
    ACHPlanCalc::TBank BankState = ACHPlanCalc::TBank::Missing;
    QVariant WRec; // its line on the service, once written
};

// The selected open rows, in list order.
std::vector<TAchRow> SelectedOpenRows(TQuery &q, TDBGrid *grid)
{
    std::vector<TAchRow> rows;
    if (!q.Active() || !grid->selectionModel())
        return rows;
    QList<int> picked;
    for (const QModelIndex &i : grid->selectionModel()->selectedRows())
        if (i.row() >= 0 && i.row() < q.RecordCount())
            picked << i.row();
    std::sort(picked.begin(), picked.end());
    const auto col = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name))->Index; };
    const int status = col("STATUS"), rec = col("REC"), riderId = col("RIDERID"), rname = col("RNAME"),
              eclass = col("ECLASS"), round = col("ROUND_NUM"), credit = col("CREDIT");
    for (int r : picked) {
        if (q.RowValue(r, status).toString() != u"Open")
            continue;
        TAchRow row;
        row.Rec = q.RowValue(r, rec).toInt();
        row.ListRow = r;
        row.RiderID = q.RowValue(r, riderId).toInt();
        row.RName = q.RowValue(r, rname).toString();
        row.EClass = q.RowValue(r, eclass);
        row.Round = q.RowValue(r, round);
        row.Credit = CurrencyFromVariant(q.RowValue(r, credit));
        rows.push_back(row);
    }
    return rows;
}

// Every payee's online account and bank, looked up before anything is
// written.
void LookUpPayees(std::vector<TAchRow> &rows)
{
    // Only a contestant with an online account can be paid: the others are
    // left out of the read rather than looked up and passed over.
    QHash<int, std::pair<int, QString>> names;
    auto n = LocalQuery(
        QStringLiteral("SELECT RIDERID, CUSTID, PHONE FROM AllNames WHERE Association = :Association AND CUSTID > 0"),
        {{QStringLiteral("Association"), SysObj->Association}});
    n->Open();
    for (; !n->Eof(); n->Next())
        names.insert(n->Fields().at(0)->AsInteger(),
                     {n->Fields().at(1)->AsInteger(), n->Fields().at(2)->AsString().trimmed()});
    QList<int> ids;
    for (TAchRow &r : rows) {
        const auto it = names.constFind(r.RiderID);
        if (it != names.constEnd()) {
            r.CustID = it->first;
            r.Phone = it->second;
        }
        if (r.CustID > 0)
            ids << r.CustID;
    }
    const QHash<int, TBankData> banks = OnlineAccounts(ids);
    for (TAchRow &r : rows) {
        const auto b = banks.constFind(r.CustID);
        if (r.CustID < 1 || b == banks.constEnd())
            continue;
        r.Bank = *b;
        r.BankState = !b->Complete()  ? ACHPlanCalc::TBank::Incomplete
                      : !b->Payable() ? ACHPlanCalc::TBank::BadRoute
                                      : ACHPlanCalc::TBank::Payable;
    }
}

// The payments' new status, held from the claim to the end of the unit: no
// other workstation pays one of them too. A row's statement, prepared once,
// claims each: the engine evaluates a long list of rows and numbers for
// every row it changes, and preparing it costs more than the rows.
class TClaim {
public:
    void operator()(const std::vector<std::pair<int, QVariant>> &recs, const QString &status)
    {
        if (recs.empty())
            return;
        if (!Claiming)
            Claiming = LocalQuery(QStringLiteral("UPDATE Journal SET Status = :Status, Void = FALSE, wRec = :wRec "
                                                 "WHERE Rec = :Rec AND Status = 'Open'"));
        TQuery &q = *Claiming;
        q.ParamByName(QStringLiteral("Status")) = status;
        TParam &wRec = q.ParamByName(QStringLiteral("wRec"));
        TParam &rec = q.ParamByName(QStringLiteral("Rec"));
        for (const auto &[r, w] : recs) {
            rec = r;
            wRec = w;
            if (q.ExecSQL() != 1)
                throw EDatabaseError(QStringLiteral("a payment is no longer open (another workstation sent it)."));
        }
    }

private:
    std::unique_ptr<TQuery> Claiming;
};

// The plan written: the payments that cannot be paid marked Error, the
// transfers on the service, the sent ones marked Paid and the fees booked,
// in one unit of work on each side. True when this workstation's marks are
// stored; the rows sent go to `sent`.
bool SendTransfers(std::vector<TAchRow> &rows, const TPlan &plan, TProgress &progress,
                   std::vector<const TAchRow *> &sent)
{
    TLocalWork local;
    TClaim claim;
    std::vector<std::pair<int, QVariant>> failed, done;
    for (int rec : plan.ErrorRecs)
        failed.push_back({rec, QVariant()});
    claim(failed, QStringLiteral("Error"));
    if (plan.Sent == 0) {
        local.Commit();
        return true;
    }
    TACHWriter w;
    const int invoice = w.Invoice({{QStringLiteral("Association"), SysObj->Association},
                                   {QStringLiteral("Event"), SysObj->Event},
                                   {QStringLiteral("IMemo"), QStringLiteral("ACH Payouts")}});
    // The payees' lines and requests differ in the payee's columns only: a
    // row sets those, the others stay as the first row made them.
    const QString custId = QStringLiteral("CustID"), eclass = QStringLiteral("EClass"), round = QStringLiteral("Round"),
                  riderId = QStringLiteral("RiderID"), rname = QStringLiteral("RName"),
                  credit = QStringLiteral("Credit"), jrec = QStringLiteral("JRec"), amount = QStringLiteral("Amount");
    QVariantHash payeeLine{{custId, QVariant()},
                           {QStringLiteral("Vendor"), true},
                           {QStringLiteral("Association"), SysObj->Association},
                           {QStringLiteral("Event"), SysObj->Event},
                           {eclass, QVariant()},
                           {round, QVariant()},
                           {QStringLiteral("Invoice"), invoice},
                           {QStringLiteral("CCheck"), false},
                           {riderId, QVariant()},
                           {rname, QVariant()},
                           {QStringLiteral("PmtType"), QStringLiteral("TF")},
                           {QStringLiteral("TFBatch"), 0},
                           {QStringLiteral("Memo"), QStringLiteral("ACH Payout")},
                           {credit, QVariant()},
                           {QStringLiteral("Account"), ServerObj->Cash},
                           {QStringLiteral("Paid"), false}};
    QVariantHash request{{QStringLiteral("Invoice"), invoice},
                         {jrec, QVariant()},
                         {custId, QVariant()},
                         {rname, QVariant()},
                         {QStringLiteral("Memo"), QStringLiteral("ACH Payout")},
                         {amount, QVariant()}};
    const TAchRow *last = nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
        TAchRow &r = rows[i];
        if (plan.Verdicts[i].Sent()) {
            const QVariant paid = CurrencyToVariant(r.Credit);
            payeeLine[custId] = r.CustID;
            payeeLine[eclass] = r.EClass;
            payeeLine[round] = r.Round;
            payeeLine[riderId] = r.RiderID;
            payeeLine[rname] = r.RName;
            payeeLine[credit] = paid;
            const int rec = w.Line(payeeLine);
            request[jrec] = rec;
            request[custId] = r.CustID;
            request[rname] = r.RName;
            request[amount] = paid;
            w.Request(request, r.Bank);
            done.push_back({r.Rec, rec});
            r.WRec = rec;
            sent.push_back(&r);
            last = &r;
        }
        progress.Step();
    }
    const QVariantHash line{{QStringLiteral("CustID"), ServerObj->CustID},
                            {QStringLiteral("Vendor"), false},
                            {QStringLiteral("Association"), SysObj->Association},
                            {QStringLiteral("Event"), SysObj->Event},
                            {QStringLiteral("EClass"), last->EClass},
                            {QStringLiteral("Round"), last->Round},
                            {QStringLiteral("CCheck"), true},
                            {QStringLiteral("Invoice"), invoice},
                            {QStringLiteral("RName"), QStringLiteral("Stadivo")},
                            {QStringLiteral("PmtType"), QStringLiteral("CH")},
                            {QStringLiteral("CHBatch"), 0},
                            {QStringLiteral("Paid"), true}};
    const int feeRec = w.ProducerSide(line, invoice, ServerObj->Payouts, QStringLiteral("ACH Payouts"), plan.Paid,
                                      QStringLiteral("ACH Charges"), plan.Fees);
    w.Totals(invoice, plan.Paid + plan.Fees);
    claim(done, QStringLiteral("Paid"));
    // The fees go into the books with the payouts, once.
    BookACHFee(feeRec, plan.Fees, last->EClass, last->Round, QStringLiteral("ACH Charges"));
    // Once the service holds the transfers, they are sent: a local store
    // that fails is tried again, never reported as not sent.
    return w.CommitWith(
        local,
        [&] {
            claim(failed, QStringLiteral("Error"));
            claim(done, QStringLiteral("Paid"));
            BookACHFee(feeRec, plan.Fees, last->EClass, last->Round, QStringLiteral("ACH Charges"));
        },
        QStringLiteral("The ACH payouts of ") + MoneyStr(plan.Paid, 0).trimmed());
}

// The list shows the marks just stored on the rows they changed.
void ShowStoredMarks(TQuery &q, const std::vector<TAchRow> &rows, const TPlan &plan)
{
    std::map<int, std::pair<const TAchRow *, bool>> byRow; // list row -> payment, sent
    for (size_t i = 0; i < rows.size(); ++i)
        if (!plan.Verdicts[i].StaysOpen)
            byRow[rows[i].ListRow] = {&rows[i], plan.Verdicts[i].Sent()};
    const auto stored = [&q, &byRow](const char *name, const std::function<QVariant(const TAchRow &, bool)> &value) {
        const int col = q.FieldByName(QString::fromLatin1(name))->Index;
        q.SetStoredValues(col, [&](int row) {
            const auto it = byRow.find(row);
            return it == byRow.end() ? q.RowValue(row, col) : value(*it->second.first, it->second.second);
        });
    };
    q.DisableControls();
    stored("STATUS", [](const TAchRow &, bool sent) {
        return QVariant(sent ? QStringLiteral("Paid") : QStringLiteral("Error"));
    });
    stored("VOID", [](const TAchRow &, bool) { return QVariant(false); });
    stored("WREC", [](const TAchRow &r, bool) { return r.WRec; });
    q.EnableControls();
}

} // namespace

void TClassChecksFrm::ProcessACH()
{
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(QStringLiteral("You must be Online to process ACH payments."));
        return;
    }
    TQuery &q = *AchQry;
    if (q.Active())
        q.CheckBrowseMode();
    if (!MayMoveMoney()
        || !AcctObj->ProducerBank(
            QStringLiteral("You are not setup to bank online. Go to Accounting and setup your bank account.")))
        return;

    std::vector<TAchRow> rows = SelectedOpenRows(q, ACHGrid);
    if (rows.empty()) {
        Dialogs::ShowMessage(QStringLiteral("There are no open ACH payments selected: nothing was sent."));
        return;
    }
    const bool notify = SysObj->Notifications
                        && Dialogs::MessageBox(QStringLiteral("Notify Payees?"), Dialogs::Title(), TMsgButtons::YesNo,
                                               TMsgKind::Confirmation)
                               == mrYes;

    LookUpPayees(rows);
    std::vector<ACHPlanCalc::TPayee> payees;
    for (const TAchRow &r : rows)
        payees.push_back({r.Rec, r.RName, r.Credit, r.CustID, r.BankState});
    const TPlan plan = ACHPlanCalc::PlanTransfers(payees, ACHFee());
    if (plan.Sent > 0
        && Dialogs::MessageBox(QStringLiteral("Send %1 ACH payout(s) of %2 in all (fees %3)?")
                                   .arg(plan.Sent)
                                   .arg(MoneyStr(plan.Paid, 0).trimmed(), MoneyStr(plan.Fees, 0).trimmed()),
                               Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
               != mrYes)
        return;

    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Processing ACH Payouts"), int(rows.size()) + 1);
    std::vector<const TAchRow *> sent;
    bool marked = false;
    try {
        marked = SendTransfers(rows, plan, progress, sent);
    } catch (const EDatabaseError &e) {
        progress.Finish();
        RefreshACH();
        Dialogs::MessageBox(QStringLiteral("The ACH payouts were not sent, and nothing of them was written: ")
                                + e.Message,
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        return;
    }
    progress.Finish();
    if (notify && !SysObj->PPhone.isEmpty())
        for (const TAchRow *r : sent)
            if (!r->Phone.isEmpty())
                ServerObj->TextMessage(r->Phone, QStringLiteral("Notify ACH Payout"),
                                       SysObj->Association + QStringLiteral(" - Your winnings for $")
                                           + PlainAmount(r->Credit) + QStringLiteral(" has been ACH'd")
                                           + QStringLiteral(" to your bank account."));
    ACHGrid->clearSelection();
    // The whole list is read again only when the marks could not be stored.
    if (marked && q.Active())
        ShowStoredMarks(q, rows, plan);
    else
        RefreshACH();
    const QString done =
        plan.Sent > 0 ? QStringLiteral("ACH Payouts have been submitted!") : QStringLiteral("No ACH payout was sent.");
    if (plan.Errors.isEmpty())
        Dialogs::ShowMessage(done);
    else
        Dialogs::ShowMessage(done + QStringLiteral(" These payees were not paid:"), plan.Errors.join(u'\n'));
}
