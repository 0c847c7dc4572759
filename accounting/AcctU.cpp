#include "AcctU.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <cmath>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "core/BKMsgDlgU.h"
#include "core/NextModU.h"
#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"

namespace {

struct THourglass {
    THourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QGuiApplication::restoreOverrideCursor(); }
};

// Grids bound to a dataset stop following it while a routine rewrites it.
struct TControlsOff {
    TDataSet &D;
    explicit TControlsOff(TDataSet &d) : D(d) { D.DisableControls(); }
    ~TControlsOff() { D.EnableControls(); }
};

Currency Cur(TDataSet &d, const char *name) { return d.FieldByName(QString::fromLatin1(name))->AsCurrency(); }
void SetMoney(TDataSet &d, const char *name, Currency c) { d.FieldByName(QString::fromLatin1(name))->SetAsCurrency(c); }
// An amount or an empty column.
struct TAmount {
    bool Set = false;
    Currency Value;
};
TAmount Amount(Currency c) { return {true, c}; }
const TAmount Empty;
void SetMoney(TDataSet &d, const char *name, const TAmount &a)
{
    if (a.Set)
        SetMoney(d, name, a.Value);
    else
        d.FieldByName(QString::fromLatin1(name))->Clear();
}

// Closes the dataset and opens it on the local database with this statement.
void Reopen(TQuery *q, const QString &sql, const QVariantHash &params = {})
{
    q->Close();
    q->Database = ServerMod->BKDatabase;
    q->Transaction = ServerMod->BKTransaction;
    q->SetSQL(sql);
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->Open();
}

// The typed filter as the integer column's value; a text that is no number
// matches no line.
QVariant WholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType::fromType<int>());
}

// Deletes exactly the rows the dataset holds, by their keys, in one unit of
// work; the dataset is left to be reopened.
void DeleteShown(TDataSet &View, const QString &Table, const QString &Caption)
{
    if (!View.Active() || View.IsEmpty())
        return;
    View.CheckBrowseMode();
    const int rec = View.FieldByName(QStringLiteral("REC"))->Index, user = View.FieldByName(QStringLiteral("USERNAME"))->Index;
    TProgress progress(TProgress::Gauge);
    progress.Start(Caption, View.RecordCount() + 1);
    progress.SecondShown(false);
    {
        TLocalWork work;
        auto del = LocalQuery(QStringLiteral("DELETE FROM %1 WHERE REC = :REC AND USERNAME = :USERNAME").arg(Table));
        for (int r = 0; r < View.RecordCount(); ++r) {
            del->ParamByName(QStringLiteral("REC")) = View.RowValue(r, rec);
            del->ParamByName(QStringLiteral("USERNAME")) = View.RowValue(r, user);
            del->ExecSQL();
            if (r % 256 == 0)
                progress.Step();
        }
        work.Commit();
    }
    progress.Finish();
}

// The chart's account row, by number, of the current association.
bool LocateAccount(TDataSet &Chart, int Account)
{
    return Chart.Locate(QStringLiteral("ASSOCIATION;ACCOUNT"), QVariantList{SysObj->Association, Account});
}

QString MoneyText(Currency c) { return QStringLiteral("%1").arg(c.Format(2), 6); }

// The voided checks and payments of the association: neither they nor
// their lines count in a balance.
QSet<int> VoidedHeads()
{
    auto q = LocalQuery(QStringLiteral("SELECT Rec FROM Journal WHERE Association = :Association AND Status = :Status"),
                        {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Status"), QStringLiteral("Voided")}});
    q->Open();
    QSet<int> recs;
    for (; !q->Eof(); q->Next())
        recs.insert(q->Fields().at(0)->AsInteger());
    return recs;
}

// Where a closing's lines belong: the view's event or last date, so that
// the same view closed again finds nothing more to close.
struct TClosingScope {
    QVariant Event{QMetaType::fromType<int>()};
    QDate Date = QDate::currentDate();
};

TClosingScope ClosingScope()
{
    TClosingScope scope;
    TAccountingFrm *w = AccountingFrm;
    if (!w)
        return scope;
    if (w->DateBtn->isChecked())
        scope.Date = w->EndDate->date();
    else if (!w->FiscalYear() && !w->EventsCombo->currentText().isEmpty())
        scope.Event = SysObj->aEvent;
    return scope;
}

// One closing line of the journal: the account's net moved to the other
// side (a positive Net is a credit to take away, so it is debited).
void ClosingLine(const TClosingScope &scope, int Account, Currency Net, const QString &Memo)
{
    if (Net == Currency())
        return;
    // Marked, so that the reports of income and expense pass over the close.
    LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, Association, UserCode, Event, JDate, Account, RMemo, "
                              "Debit, Credit, Status) VALUES (:Rec, :UserName, :Association, :UserCode, :Event, :JDate, "
                              ":Account, :RMemo, :Debit, :Credit, :Status)"),
               {{QStringLiteral("Rec"), NextMod->NextGJRec()},
                {QStringLiteral("UserName"), SysObj->UserName},
                {QStringLiteral("Association"), SysObj->Association},
                {QStringLiteral("UserCode"), SysObj->UserCode},
                {QStringLiteral("Event"), scope.Event},
                {QStringLiteral("JDate"), scope.Date},
                {QStringLiteral("Account"), Account},
                {QStringLiteral("RMemo"), Memo},
                {QStringLiteral("Debit"), Net > Currency() ? CurrencyToVariant(Net) : QVariant()},
                {QStringLiteral("Credit"), Net < Currency() ? CurrencyToVariant(-Net) : QVariant()},
                {QStringLiteral("Status"), QStringLiteral("Closing")}})
        ->ExecSQL();
}

} // namespace

int ClosedThrough()
{
    auto q = LocalQuery(QStringLiteral("SELECT ClosedRec FROM SetupDet WHERE Association = :Association"),
                        {{QStringLiteral("Association"), SysObj->Association}});
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger();
}

// ---------------------------------------------------------------- balances

bool DebitNormal(const QString &Category)
{
    return Category.contains(QStringLiteral("Asset")) || Category.contains(QStringLiteral("Expense"));
}

std::vector<TAcctBal> AccountBalances(std::vector<TAcctBal> Chart, const std::vector<TAcctLine> &Sums, bool WithPrior,
                                      int ArAccount, Currency *Net)
{
    QHash<int, size_t> at;
    for (size_t i = 0; i < Chart.size(); ++i) {
        at.insert(Chart[i].Account, i);
        Chart[i].Debit = Chart[i].Credit = Chart[i].Balance = Currency();
        Chart[i].HasLines = false;
    }
    for (const TAcctLine &l : Sums) {
        auto it = at.find(l.Account);
        if (it == at.end()) {
            TAcctBal b;
            b.Account = l.Account;
            it = at.insert(l.Account, Chart.size());
            Chart.push_back(b);
        }
        TAcctBal &b = Chart[*it];
        b.Debit += l.Debit;
        b.Credit += l.Credit;
        b.HasLines = true;
    }
    // A receivables number of 0 or less means there is no such account.
    const bool hasAr = ArAccount > 0;
    Currency net;
    for (TAcctBal &b : Chart) {
        if (hasAr && b.Account == ArAccount)
            continue;
        const Currency own = b.DebitNormal ? b.Debit - b.Credit : b.Credit - b.Debit;
        // A prior amount carries into the fiscal year, lines or not.
        b.Balance = WithPrior ? b.Prior + own : own;
        net += b.Credit - b.Debit;
    }
    if (Net)
        *Net = net;
    if (!hasAr)
        return Chart;
    auto it = at.find(ArAccount);
    if (it == at.end()) {
        TAcctBal b;
        b.Account = ArAccount;
        b.DebitNormal = true;
        it = at.insert(ArAccount, Chart.size());
        Chart.push_back(b);
    }
    // Receivables take up the others' net on the side that balances the
    // chart, so its debits always equal its credits.
    TAcctBal &ar = Chart[*it];
    ar.Debit = net > Currency() ? net : Currency();
    ar.Credit = net > Currency() ? Currency() : -net;
    // The fiscal year starts receivables from their opening balance too.
    ar.Balance = WithPrior ? ar.Prior + net : net;
    ar.HasLines = true;
    return Chart;
}

// ---------------------------------------------------------------- views

void TAcctObj::RefreshAccts()
{
    THourglass wait;
    Reopen(AcctMod->AccountsQry, QStringLiteral("Select * From Accounts Where Association = :Association Order By Account ASC"));
    RefreshDrAcct();
}

void TAcctObj::RefreshAcctsLuQry()
{
    Reopen(AcctMod->AccountsLuQry, QStringLiteral("SELECT * FROM Accounts WHERE Association = :Association ORDER BY Account ASC"));
    AcctMod->AccountsLuQry->First();
}

void TAcctObj::RefreshDrAcct()
{
    Reopen(AcctMod->AcctsQry, QStringLiteral("SELECT * FROM Accounts WHERE Association = :Association AND Account = :Account"),
           {{QStringLiteral("Account"), SysObj->DrAccount}});
}

void TAcctObj::RefreshNamesLu()
{
    Reopen(AcctMod->NamesLuQry, QStringLiteral("Select * From AllNames Where Association = :Association Order By RName ASC"));
}

void TAcctObj::RefreshSetupDet()
{
    Reopen(AcctMod->SetupDet, QStringLiteral("SELECT * FROM SetupDet WHERE Association = :Association"));
}

void TAcctObj::RefreshVendorParts()
{
    THourglass wait;
    TQuery *v = AcctMod->VendorsQry;
    const QVariant vend = v->Active() && !v->IsEmpty() ? v->FieldValue(QStringLiteral("VENDID")) : QVariant();
    Reopen(AcctMod->VendorPartsQry,
           QStringLiteral("Select * From VendorParts WHERE Association = :Association AND VendID = :VendID ORDER BY Description Asc"),
           {{QStringLiteral("VendID"), vend}});
}

void TAcctObj::RefreshVendors()
{
    THourglass wait;
    Reopen(AcctMod->VendorsQry, QStringLiteral("Select * From Vendors where Association = :Association Order by RName Asc"));
    AcctMod->VendorsQry->First();
    SetVendorColumns();
    RefreshVendorParts();
}

void TAcctObj::RefreshOrderDet()
{
    THourglass wait;
    TQuery *o = AcctMod->OrdersQry;
    const QVariant po = o->Active() && !o->IsEmpty() ? o->FieldValue(QStringLiteral("PO")) : QVariant();
    Reopen(AcctMod->OrdersDet,
           QStringLiteral("Select * From OrdersDet where Association = :Association and PO = :PO Order by Description Asc"),
           {{QStringLiteral("PO"), po}});
}

void TAcctObj::RefreshOpenOrders()
{
    THourglass wait;
    Reopen(AcctMod->OrdersDet,
           QStringLiteral("Select * From OrdersDet where Association = :Association and Received < Qty Order by PO Asc"));
}

void TAcctObj::RefreshOrders()
{
    THourglass wait;
    Reopen(AcctMod->OrdersQry, QStringLiteral("Select * From Orders where Association = :Association Order by PDate Asc"));
    RefreshOrderDet();
}

void TAcctObj::RefreshReceived()
{
    THourglass wait;
    const QDate day = AccountingFrm ? AccountingFrm->ReceivingDate->date() : QDate::currentDate();
    Reopen(AcctMod->Received,
           TAcctMod::ReceivedSql + QStringLiteral(" WHERE r.ASSOCIATION = :Association AND r.RDATE = :RDate ORDER BY r.PO ASC"),
           {{QStringLiteral("RDate"), day}});
}

void TAcctObj::RefreshOrderHistory(bool AllOrders)
{
    THourglass wait;
    const auto current = [](TQuery *q, const char *f) {
        return q->Active() && !q->IsEmpty() ? q->FieldValue(QString::fromLatin1(f)) : QVariant();
    };
    if (AllOrders)
        Reopen(AcctMod->OrdersDet,
               QStringLiteral("Select * From OrdersDet where Association = :Association and PO IN (Select PO From Orders "
                              "where Association = :Association and VendID = :VendID) Order by Description Asc"),
               {{QStringLiteral("VendID"), current(AcctMod->VendorsQry, "VENDID")}});
    else
        Reopen(AcctMod->OrdersDet,
               QStringLiteral("Select * From OrdersDet where Association = :Association and PartNo = :PartNo Order by Description Asc"),
               {{QStringLiteral("PartNo"), current(AcctMod->VendorPartsQry, "PARTNO")}});
}

void TAcctObj::RefreshInventory()
{
    THourglass wait;
    Reopen(AcctMod->InventoryQry, QStringLiteral("Select * From Inventory where Association = :Association Order by Description Asc"));
}

void TAcctObj::ClearAccts()
{
    THourglass wait;
    if (!AcctMod->AccountsQry->Active())
        RefreshAccts();
    DeleteShown(*AcctMod->AccountsQry, QStringLiteral("Accounts"), QStringLiteral("Clear Accounts"));
    Reopen(AcctMod->AccountsQry, QStringLiteral("SELECT * From Accounts Where Association = :Association ORDER BY Account ASC"));
}

void TAcctObj::SetVendorColumns()
{
    TQuery *v = AcctMod->VendorsQry;
    if (!v->Active())
        return;
    const bool balances = AccountingFrm && AccountingFrm->APBalancesCk->isChecked();
    const QStringList always{QStringLiteral("VENDID"), QStringLiteral("RNAME")};
    const QStringList money{QStringLiteral("TERMS"),  QStringLiteral("DEBIT"),  QStringLiteral("CREDIT"),
                            QStringLiteral("VCURRENT"), QStringLiteral("PAST30"), QStringLiteral("PAST60"),
                            QStringLiteral("PAST90"), QStringLiteral("BALANCE")};
    const QStringList contact{QStringLiteral("ADDRESS"), QStringLiteral("CSZ"), QStringLiteral("PHONE"),
                              QStringLiteral("EMAIL"), QStringLiteral("SS")};
    for (TField *f : v->Fields()) {
        const QString n = f->FieldName.toUpper();
        if (n == QStringLiteral("ASSOCIATION") || always.contains(n) || money.contains(n) || contact.contains(n))
            f->Visible = always.contains(n) || (balances ? money : contact).contains(n);
    }
    // The grid takes its columns again from the fields' visibility.
    v->DisableControls();
    v->EnableControls();
}

// ---------------------------------------------------------------- journal view

void TAcctObj::RefreshGJ()
{
    THourglass wait;
    TAccountingFrm *w = AccountingFrm;
    TQuery *j = AcctMod->JournalQry;
    QStringList filter;
    QVariantHash params;
    if (w) {
        if (w->WebCk->isChecked())
            filter << QStringLiteral("Web = True");
        if (w->DepositCk->isChecked())
            filter << QStringLiteral("Deposit = True");
        if (w->RefundedCk->isChecked())
            filter << QStringLiteral("Refunded = True");
        if (w->ChargesCk->isChecked())
            filter << QStringLiteral("Charge = True");
        if (!w->Inv->text().isEmpty()) {
            filter << QStringLiteral("Invoice = :Invoice");
            params.insert(QStringLiteral("Invoice"), WholeNumber(w->Inv->text()));
        }
        if (!w->TF->text().isEmpty()) {
            filter << QStringLiteral("TFBatch = :TFBatch");
            params.insert(QStringLiteral("TFBatch"), WholeNumber(w->TF->text()));
        }
    }
    const bool dates = w && w->DateBtn->isChecked();
    const bool fiscal = !w || (!dates && w->FiscalYear());
    bool reopen = true;
    QString sql = QStringLiteral("SELECT * FROM Journal WHERE Association = :Association");
    if (!dates && !fiscal) {
        if (w->EventsCombo->currentText().isEmpty())
            reopen = false; // no event chosen: the view keeps its rows
        else {
            Reopen(w->EventsQry, QStringLiteral("SELECT * FROM Events WHERE Association = :Association AND Event = :Event"),
                   {{QStringLiteral("Event"), SysObj->aEvent}});
            sql += QStringLiteral(" AND Event = :Event");
            params.insert(QStringLiteral("Event"), w->EventsQry->IsEmpty() ? QVariant(QMetaType::fromType<int>())
                                                                           : w->EventsQry->FieldValue(QStringLiteral("EVENT")));
        }
    }
    if (fiscal) {
        // Closed years are behind the fiscal year.
        if (const int closed = ClosedThrough(); closed > 0) {
            sql += QStringLiteral(" AND Rec > :Closed");
            params.insert(QStringLiteral("Closed"), closed);
        }
    }
    bool receivables = false;
    if (w && w->AccountCk->isChecked() && !w->GJAcctCombo->currentText().isEmpty()) {
        TQuery *lu = AcctMod->AccountsLuQry;
        if (!lu->Active())
            RefreshAcctsLuQry();
        QVariant account(QMetaType::fromType<int>());
        if (lu->Locate(QStringLiteral("DESCRIPTION"), w->GJAcctCombo->currentText())) {
            account = lu->FieldValue(QStringLiteral("ACCOUNT"));
            receivables = account.toInt() == SysObj->ArAccount;
        } else if (fiscal && reopen)
            Dialogs::Say(QStringLiteral("Unable to lookup account."));
        // An account that is not in the chart shows no lines.
        sql += QStringLiteral(" AND Account = :Account");
        params.insert(QStringLiteral("Account"), account);
    }
    if (dates) {
        sql += QStringLiteral(" AND JDate >= :Beg_Date AND JDate <= :End_Date");
        params.insert(QStringLiteral("Beg_Date"), w->BeginDate->date());
        params.insert(QStringLiteral("End_Date"), w->EndDate->date());
    }
    if (!filter.isEmpty())
        sql += QStringLiteral(" AND ") + filter.join(QStringLiteral(" AND "));
    sql += w && w->WebCk->isChecked() && receivables ? QStringLiteral(" ORDER BY TFBatch DESC, JDate DESC")
                                                      : QStringLiteral(" ORDER BY JDate DESC");
    if (reopen)
        Reopen(j, sql, params);

    Currency debits, credits;
    if (j->Active()) {
        const int d = j->FieldByName(QStringLiteral("DEBIT"))->Index, c = j->FieldByName(QStringLiteral("CREDIT"))->Index;
        for (int r = 0; r < j->RecordCount(); ++r) {
            debits += CurrencyFromVariant(j->RowValue(r, d));
            credits += CurrencyFromVariant(j->RowValue(r, c));
        }
        j->First();
    }
    const Currency diff = credits - debits;
    if (w) {
        w->DebitsFld->setText(MoneyText(debits));
        w->CreditsFld->setText(MoneyText(credits));
        w->DiffFld->setText(MoneyText(diff));
        w->DiffFld->setStyleSheet(diff < Currency() ? QStringLiteral("color: red") : QStringLiteral("color: black"));
        w->ExpJournalMnu->setEnabled(true);
    }
    JournalHasRun = true;
}

void TAcctObj::ClearGJ()
{
    THourglass wait;
    DeleteShown(*AcctMod->JournalQry, QStringLiteral("Journal"), QStringLiteral("Clear Journal"));
    if (TAccountingFrm *w = AccountingFrm) {
        w->DiffFld->clear();
        w->DebitsFld->clear();
        w->CreditsFld->clear();
    }
}

// ---------------------------------------------------------------- balances

void TAcctObj::ComputeAcctBal()
{
    THourglass wait;
    TQuery *chart = AcctMod->AccountsQry;
    TQuery *j = AcctMod->JournalQry;
    if (!chart->Active())
        RefreshAccts();
    // The prior amounts count whenever the events list reads the fiscal
    // year, by dates too: the balance is then the one at the range's end.
    const bool fiscal = !AccountingFrm || AccountingFrm->FiscalYear();

    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Refresh Accounts"), chart->RecordCount() + 1);
    progress.SecondShown(false);
    TControlsOff off(*chart);

    // The lines' sums by account, read once in the order of the view.
    std::vector<TAcctLine> sums;
    if (j->Active() && !j->IsEmpty()) {
        QHash<int, size_t> at;
        const QSet<int> voided = VoidedHeads();
        const int a = j->FieldByName(QStringLiteral("ACCOUNT"))->Index, d = j->FieldByName(QStringLiteral("DEBIT"))->Index, c = j->FieldByName(QStringLiteral("CREDIT"))->Index,
                  rec = j->FieldByName(QStringLiteral("REC"))->Index, key = j->FieldByName(QStringLiteral("CKEY"))->Index;
        for (int r = 0; r < j->RecordCount(); ++r) {
            if (!voided.isEmpty()) {
                const QVariant head = j->RowValue(r, key);
                if (voided.contains(j->RowValue(r, rec).toInt()) || (!head.isNull() && voided.contains(head.toInt())))
                    continue;
            }
            const int account = j->RowValue(r, a).toInt();
            auto it = at.find(account);
            if (it == at.end()) {
                it = at.insert(account, sums.size());
                sums.push_back({account, {}, {}});
            }
            sums[*it].Debit += CurrencyFromVariant(j->RowValue(r, d));
            sums[*it].Credit += CurrencyFromVariant(j->RowValue(r, c));
        }
    }
    std::vector<TAcctBal> rows;
    {
        const int a = chart->FieldByName(QStringLiteral("ACCOUNT"))->Index, cat = chart->FieldByName(QStringLiteral("CATEGORY"))->Index, p = chart->FieldByName(QStringLiteral("PRIOR"))->Index;
        for (int r = 0; r < chart->RecordCount(); ++r) {
            TAcctBal b;
            b.Account = chart->RowValue(r, a).toInt();
            b.DebitNormal = DebitNormal(chart->RowValue(r, cat).toString());
            b.Prior = CurrencyFromVariant(chart->RowValue(r, p));
            rows.push_back(b);
        }
    }
    Currency net;
    const std::vector<TAcctBal> bal = AccountBalances(rows, sums, fiscal, SysObj->ArAccount, &net);
    progress.Range(int(bal.size()) + 1);

    // One unit of work: the others see the chart before or after, never half.
    TLocalWork work;
    for (const TAcctBal &b : bal) {
        const bool shown = b.HasLines || (fiscal && !(b.Prior == Currency()));
        const auto amount = [&](Currency c) { return b.HasLines ? Amount(c) : Empty; };
        const bool ar = SysObj->ArAccount > 0 && b.Account == SysObj->ArAccount;
        const TAmount debit = ar && net <= Currency() ? Empty : amount(b.Debit);
        const TAmount credit = ar && net > Currency() ? Empty : amount(b.Credit);
        const TAmount balance = shown ? Amount(b.Balance) : Empty;
        if (LocateAccount(*chart, b.Account)) {
            auto same = [&](const char *f, const TAmount &v) {
                TField *x = chart->FieldByName(QString::fromLatin1(f));
                return v.Set ? !x->IsNull() && x->AsCurrency() == v.Value : x->IsNull();
            };
            if (same("DEBIT", debit) && same("CREDIT", credit) && same("BALANCE", balance)) {
                progress.Step();
                continue;
            }
            chart->Edit();
        } else {
            chart->Append();
            chart->FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
            chart->FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(b.Account);
        }
        SetMoney(*chart, "DEBIT", debit);
        SetMoney(*chart, "CREDIT", credit);
        SetMoney(*chart, "BALANCE", balance);
        chart->Post();
        progress.Step();
    }
    work.Commit();
    GlobalObj->Balance = net;
    if (TField *prior = chart->FindField(QStringLiteral("PRIOR")))
        prior->Visible = fiscal;
    chart->DisableControls(); // the grid shows or hides the column at once
    chart->EnableControls();
    progress.Finish();
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- closings

void TAcctObj::ShowAccts()
{
    if (AccountingFrm)
        AccountingFrm->PageControl->setCurrentWidget(AccountingFrm->AccountsTab);
    RefreshGJ();
    ComputeAcctBal();
    RefreshAccts();
}

void TAcctObj::PostToAR()
{
    GlobalObj->Debits = Currency();
    GlobalObj->Credits = Currency();
    {
        auto q = LocalQuery(QStringLiteral("SELECT SUM(Debit) AS Debits, SUM(Credit) AS Credits FROM Journal WHERE Association = :Association"),
                            {{QStringLiteral("Association"), SysObj->Association}});
        q->Open();
        GlobalObj->Debits = Cur(*q, "DEBITS");
        GlobalObj->Credits = Cur(*q, "CREDITS");
    }
    GlobalObj->Balance = GlobalObj->Debits - GlobalObj->Credits;
    TQuery *j = AcctMod->JournalQry;
    // The adjustment goes through the journal view, loaded if need be.
    if (!j->Active())
        RefreshGJ();
    if (j->Active() && j->State() == TDataSetState::Browse) {
        j->Insert();
        j->FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
        j->FieldByName(QStringLiteral("EVENT"))->SetAsInteger(SysObj->Event);
        j->FieldByName(QStringLiteral("RMEMO"))->SetAsString(QStringLiteral("Closing Period A/R Adjustment"));
        j->FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(SysObj->ArAccount);
        if (GlobalObj->Balance < Currency())
            SetMoney(*j, "DEBIT", -GlobalObj->Balance);
        if (GlobalObj->Balance > Currency())
            SetMoney(*j, "CREDIT", GlobalObj->Balance);
        j->Post();
    }
    ShowAccts();
}

bool TAcctObj::PostToYtd()
{
    if (SysObj->YtdAccount <= 0) {
        Dialogs::Say(QStringLiteral("Unable to Close Month: YTD Earnings Account is not defined in Setup!"));
        return false;
    }
    TQuery *chart = AcctMod->AccountsQry;
    if (!chart->Active())
        RefreshAccts();
    // Income, expense and cost of goods are closed by journal lines into
    // year-to-date earnings: the balances computed again from the journal
    // then show the close, and nothing is counted twice.
    struct TClose {
        int Account;
        Currency Net;
    };
    std::vector<TClose> closes;
    {
        const int a = chart->FieldByName(QStringLiteral("ACCOUNT"))->Index, cat = chart->FieldByName(QStringLiteral("CATEGORY"))->Index, d = chart->FieldByName(QStringLiteral("DEBIT"))->Index,
                  c = chart->FieldByName(QStringLiteral("CREDIT"))->Index;
        for (int r = 0; r < chart->RecordCount(); ++r) {
            const QString category = chart->RowValue(r, cat).toString();
            if (category == QStringLiteral("Income") || category == QStringLiteral("Expense") || category == QStringLiteral("COGS"))
                closes.push_back({chart->RowValue(r, a).toInt(),
                                  CurrencyFromVariant(chart->RowValue(r, c)) - CurrencyFromVariant(chart->RowValue(r, d))});
        }
    }
    if (closes.empty() || !LocateAccount(*chart, SysObj->YtdAccount))
        return false;
    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Posting YTD"), int(closes.size()) + 1);
    const TClosingScope scope = ClosingScope();
    const QString memo = QStringLiteral("Closing Period to YTD Earnings");
    Currency total;
    GlobalObj->Debits = Currency();
    GlobalObj->Credits = Currency();
    for (const TClose &c : closes) {
        ClosingLine(scope, c.Account, c.Net, memo);
        total += c.Net;
        (c.Net > Currency() ? GlobalObj->Credits : GlobalObj->Debits) += c.Net > Currency() ? c.Net : -c.Net;
        progress.Step();
    }
    ClosingLine(scope, SysObj->YtdAccount, -total, memo);
    progress.Finish();
    QCoreApplication::processEvents();
    ShowAccts();
    return true;
}

namespace {

// The default accounts a closing needs, checked before it writes anything;
// false after telling the user which one is missing.
bool ClosingAccounts(bool Year)
{
    const QString failed = Year ? QStringLiteral("Unable to Close Year!") : QStringLiteral("Unable to Close Month!");
    auto inChart = [](int account) { return account > 0 && LocateAccount(*AcctMod->AccountsQry, account); };
    if (SysObj->ArAccount <= 0) {
        Dialogs::Say(QStringLiteral("Unable to Close Month: Receivables Account is not defined in Setup!"));
        Dialogs::Say(failed);
        return false;
    }
    if (!inChart(SysObj->YtdAccount)) {
        Dialogs::Say(QStringLiteral("Unable to Close Month: YTD Earnings Account is not defined in Setup!"));
        Dialogs::Say(failed);
        return false;
    }
    if (Year && !inChart(SysObj->ReAccount)) {
        Dialogs::Say(QStringLiteral("Unable to Close Year: Retained Earnings Account is undefined in Setup!"));
        return false;
    }
    return true;
}

// A refused or failed closing leaves the views showing what is stored.
void ShowStored()
{
    AcctMod->JournalQry->CancelUpdates();
    AcctMod->AccountsQry->CancelUpdates();
    AcctObj->RefreshGJ();
    AcctObj->RefreshAccts();
}

// Year-to-date earnings into retained earnings by journal lines, then every
// balance-sheet account's balance into its prior amount, and the journal's
// lines so far behind the fiscal year; inside the closing's unit of work.
void RollYear()
{
    TQuery *chart = AcctMod->AccountsQry;
    if (LocateAccount(*chart, SysObj->YtdAccount)) {
        const Currency prior = Cur(*chart, "PRIOR");
        const Currency net = Cur(*chart, "CREDIT") - Cur(*chart, "DEBIT")
                             + (DebitNormal(chart->FieldByName(QStringLiteral("CATEGORY"))->AsString()) ? -prior : prior);
        const TClosingScope scope = ClosingScope();
        const QString memo = QStringLiteral("Closing Year to Retained Earnings");
        ClosingLine(scope, SysObj->YtdAccount, net, memo);
        ClosingLine(scope, SysObj->ReAccount, -net, memo);
    }
    AcctObj->ShowAccts();
    TProgress progress(TProgress::Gauge);
    progress.Start(QStringLiteral("Closing Year"), chart->RecordCount() + 1);
    {
        TControlsOff off(*chart);
        for (chart->First(); !chart->Eof(); chart->Next()) {
            const QString category = chart->FieldByName(QStringLiteral("CATEGORY"))->AsString();
            const bool result = category == QStringLiteral("Income") || category == QStringLiteral("Expense")
                                || category == QStringLiteral("COGS");
            TField *balance = chart->FieldByName(QStringLiteral("BALANCE"));
            chart->Edit();
            if (result || balance->IsNull() || balance->AsCurrency() == Currency())
                chart->FieldByName(QStringLiteral("PRIOR"))->Clear();
            else
                SetMoney(*chart, "PRIOR", balance->AsCurrency());
            chart->Post();
            progress.Step();
        }
    }
    progress.Finish();
    LocalQuery(QStringLiteral("UPDATE OR INSERT INTO SetupDet (Association, ClosedRec) VALUES (:Association, "
                              "(SELECT FIRST 1 Rec FROM Journal WHERE Association = :Association ORDER BY Rec DESC)) "
                              "MATCHING (Association)"),
               {{QStringLiteral("Association"), SysObj->Association}})
        ->ExecSQL();
    if (AcctMod->SetupDet->Active() && AcctMod->SetupDet->State() == TDataSetState::Browse)
        AcctObj->RefreshSetupDet();
    // The new fiscal year: the prior amounts alone.
    AcctObj->ShowAccts();
    QCoreApplication::processEvents();
}

// A closing works on the whole view: the journal filters are let go, and a
// year is closed over the fiscal year whatever the view.
void ClosingView(bool Year)
{
    TAccountingFrm *w = AccountingFrm;
    if (!w)
        return;
    for (QCheckBox *b : {w->AccountCk, w->WebCk, w->DepositCk, w->RefundedCk, w->ChargesCk})
        b->setChecked(false);
    w->Inv->clear();
    w->TF->clear();
    if (!Year)
        return;
    w->EventBtn->setChecked(true);
    const QString fiscal = QStringLiteral("<Fiscal Year>");
    int at = w->EventsCombo->findText(fiscal);
    if (at < 0) {
        w->EventsCombo->insertItem(0, fiscal);
        at = 0;
    }
    w->EventsCombo->setCurrentIndex(at);
    SysObj->aEName = fiscal;
}

} // namespace

void TAcctObj::CloseMonth()
{
    if (!Dialogs::Ask(QStringLiteral("Close Month?")))
        return;
    if (!AcctMod->AccountsQry->Active())
        RefreshAccts();
    if (AcctMod->AccountsQry->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There are no accounts to close!"));
        return;
    }
    if (!ClosingAccounts(false))
        return;
    ClosingView(false);
    bool done = false;
    try {
        TLocalWork work;
        PostToAR();
        if (PostToYtd()) {
            work.Commit();
            done = true;
        }
    } catch (const EAbort &) {
        // told already
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    if (!done)
        ShowStored();
    Dialogs::Say(done ? QStringLiteral("Income and Expenses are posted to Year To Date Earnings!")
                      : QStringLiteral("Unable to Close Month!"));
}

void TAcctObj::CloseYear()
{
    if (!Dialogs::Ask(QStringLiteral("Have you printed your financial statements?")))
        return;
    for (const QString &line : {QStringLiteral("Closing the Year will perform several tasks, below is a list of those tasks."),
                                QStringLiteral(" "),
                                QStringLiteral("1. Posts all Income and Expense accounts to YTD Earnings."),
                                QStringLiteral("2. Copies all Asset and Liability balances to their prior balances."),
                                QStringLiteral("3. Ledger is maintained."),
                                QStringLiteral("4. After closing the year you can clear your journal, ready for the new year.")})
        BKMsgDlg->MsgMemo->appendPlainText(line);
    Dialogs::ShowModal(BKMsgDlg);
    if (!Dialogs::Ask(QStringLiteral("Continue Closing Year?")))
        return;
    TQuery *chart = AcctMod->AccountsQry;
    if (!chart->Active())
        RefreshAccts();
    if (chart->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There are not Accounts to close!"));
        return;
    }
    if (!ClosingAccounts(true))
        return;
    ClosingView(true);
    enum { Closed, NoYtd, Failed } result = Failed;
    try {
        TLocalWork work;
        PostToAR();
        if (PostToYtd()) {
            RollYear();
            work.Commit();
            result = Closed;
        } else
            result = NoYtd;
    } catch (const EAbort &) {
        // told already
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    if (result != Closed) {
        ShowStored();
        Dialogs::Say(QStringLiteral("Unable to Close Year!"));
        return;
    }
    Dialogs::Say(QStringLiteral("Year is closed!"));
}

void TAcctObj::VoidChecks()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    struct TRestore {
        ~TRestore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    TLocalWork work;
    auto q = LocalQuery(QStringLiteral("UPDATE Journal SET Void = :NoVoid, Print = :NoPrint, Status = :Status "
                                       "WHERE Association = :Association AND CCheck = :CCheck AND Void = :Void "
                                       "AND (Status IS NULL OR Status <> :Status)"),
                        {{QStringLiteral("NoVoid"), false},
                         {QStringLiteral("NoPrint"), false},
                         {QStringLiteral("Status"), QStringLiteral("Voided")},
                         {QStringLiteral("Association"), SysObj->Association},
                         {QStringLiteral("CCheck"), true},
                         {QStringLiteral("Void"), true}});
    q->ExecSQL();
    work.Commit();
}

// ---------------------------------------------------------------- receiving

void TAcctObj::UpdateReceived(int PO, const QString &PartNo)
{
    const QVariantHash line{{QStringLiteral("Association"), SysObj->Association},
                            {QStringLiteral("PO"), PO},
                            {QStringLiteral("PartNo"), PartNo}};
    auto sum = LocalQuery(QStringLiteral("SELECT COALESCE(Sum(Qty), 0) AS QtySum FROM Received WHERE Association = :Association "
                                         "and PO = :PO and PartNo = :PartNo"),
                          line);
    sum->Open();
    QVariantHash upd = line;
    upd.insert(QStringLiteral("Received"), sum->FieldByName(QStringLiteral("QTYSUM"))->AsFloat());
    LocalQuery(QStringLiteral("Update OrdersDet SET Received = :Received WHERE Association = :Association and PO = :PO "
                              "and PartNo = :PartNo"),
               upd)
        ->ExecSQL();
    auto order = LocalQuery(QStringLiteral("SELECT Sum(Qty) AS SumQty, Sum(COALESCE(Received, 0)) AS SumReceived FROM OrdersDet "
                                           "WHERE Association = :Association and PO = :PO"),
                            {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("PO"), PO}});
    order->Open();
    if (order->FieldByName(QStringLiteral("SUMQTY"))->IsNull())
        return; // the order has no lines
    const bool open = std::fabs(order->FieldByName(QStringLiteral("SUMQTY"))->AsFloat() - order->FieldByName(QStringLiteral("SUMRECEIVED"))->AsFloat()) > 1e-9;
    LocalQuery(QStringLiteral("Update Orders SET OOpen = :OOpen WHERE Association = :Association and PO = :PO"),
               {{QStringLiteral("OOpen"), open}, {QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("PO"), PO}})
        ->ExecSQL();
}
