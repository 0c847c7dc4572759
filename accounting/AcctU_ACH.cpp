// ACH transfers through the online service: the bank data of both sides,
// the rows of a transfer on the service, the written check's transfer and
// "Send Money".

#include "AcctU.h"

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

#include "accounting/ACHPlanCalcU.h"
#include "accounting/ACHpmtFrmU.h"
#include "core/AdminFrmU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"

namespace {

const QString NotOnline = QStringLiteral("You must be Online to process ACH payments.");
const QString NotSetup = QStringLiteral("You are not setup to bank online. Go to Accounting and setup your bank account.");

// A column that the row lacks reads as empty text instead of failing, so BankOf can read rows of
// different tables, and a missing bank column shows up later as an incomplete account.
QString Text(TDataSet &d, const char *name)
{
    TField *f = d.FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// Serves both the local Accounts row and the service's wNames row, since both use the same column
// names. Texts are trimmed, the two numbers after they are revealed, so a field of mere spaces
// comes out empty and Complete() counts it as missing. A row without a SAVINGS column gives a
// non-savings account.
TBankData BankOf(TDataSet &d)
{
    TBankData b;
    b.Bank_Name = Text(d, "BANK_NAME").trimmed();
    // The local bank account keeps its numbers sealed; the service's rows
    // hold them as its peer speaks them.
    b.Bank_Route = SecretBox::Reveal(Text(d, "BANK_ROUTE")).trimmed();
    b.Account_Name = Text(d, "ACCOUNT_NAME").trimmed();
    b.Account_Number = SecretBox::Reveal(Text(d, "ACCOUNT_NUMBER")).trimmed();
    TField *s = d.FindField(QStringLiteral("SAVINGS"));
    b.Savings = s && s->AsBoolean();
    return b;
}

// ServerObj is where the producer's bank data waits between ProducerBank, which fills it through
// this function, and ProducerSide, which reads it back through ProducerData. A field added to
// TBankData for transfers has to be added in both places.
void ToServerObj(const TBankData &b)
{
    ServerObj->Bank_Name = b.Bank_Name;
    ServerObj->Bank_Route = b.Bank_Route;
    ServerObj->Account_Name = b.Account_Name;
    ServerObj->Account_Number = b.Account_Number;
    ServerObj->Savings = b.Savings;
}

// The values follow the order in which TBankData declares its members; moving a member there
// without changing this list would put, say, the route into the name, and the compiler would
// accept it because four of them are QString.
TBankData ProducerData()
{
    return {ServerObj->Bank_Name, ServerObj->Bank_Route, ServerObj->Account_Name, ServerObj->Account_Number,
            ServerObj->Savings};
}

// The contestant's local row: its online account and phone.
struct TPayee {
    // Stays false, with CustID 0 and no phone, when AllNames has no row for the rider.
    bool Found = false;
    int CustID = 0;
    QString Phone;
};

// Looks the rider up by association and number together and takes one row at most. With no match
// the caller gets CustID 0, the same as for a rider whose row has no online account, so one test
// for CustID below 1 covers both cases.
TPayee LocalPayee(const QString &Association, int RiderID)
{
    auto q = LocalQuery(QStringLiteral("SELECT FIRST 1 CUSTID, PHONE FROM AllNames WHERE Association = :Association AND "
                                       "RiderID = :RiderID"),
                        {{QStringLiteral("Association"), Association}, {QStringLiteral("RiderID"), RiderID}});
    q->Open();
    TPayee p;
    if (!q->IsEmpty()) {
        p.Found = true;
        p.CustID = q->Fields().at(0)->AsInteger();
        p.Phone = q->Fields().at(1)->AsString().trimmed();
    }
    return p;
}

// Amounts for the service are cut to cents before they become a double, because a Currency can
// carry finer fractions than the two decimals a transfer is made in.
QVariant Money(Currency c) { return c.RoundTo(2).ToDouble(); }

// The fee, the amount and the payee as the user confirms them.
bool ConfirmSend(const QString &what, Currency amount, Currency fee, const QString &payee, const TBankData &bank)
{
    // With a fee of 1.50 and an account number 123456789, a US user reads "Send $25.00 by ACH to
    // NAME (account *****6789)? The fee is $1.50." Width 0 asks MoneyStr for no padding, so no gap
    // appears inside the sentence.
    return Dialogs::Ask(what + u' ' + MoneyStr(amount, 0).trimmed() + QStringLiteral(" by ACH to ") + payee
                        + QStringLiteral(" (account ") + MaskedNumber(bank.Account_Number)
                        + QStringLiteral(")? The fee is ") + MoneyStr(fee, 0).trimmed() + u'.');
}

void SaySent(const QString &text) { Dialogs::ShowMessage(text); }

// Its text promises that nothing was written, so it may be called only before a writer exists or
// after its rows were rolled back, never once Commit() has succeeded.
void SayNotSent(const QString &why)
{
    Dialogs::MessageBox(QStringLiteral("The ACH payment was not sent, and nothing of it was written: ") + why,
                        Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
}

// The check's status when it cannot be paid, kept on its own.
void MarkCheck(int Rec, const QString &Status)
{
    // A work of its own, committed at once, so that the status stays although the payment itself
    // is given up. The condition on 'Open' leaves a check alone that has changed its status in the
    // meantime.
    TLocalWork work;
    LocalQuery(QStringLiteral("UPDATE Journal SET Status = :Status WHERE Rec = :Rec AND Status = 'Open'"),
               {{QStringLiteral("Status"), Status}, {QStringLiteral("Rec"), Rec}})
        ->ExecSQL();
    work.Commit();
}

} // namespace

// ---------------------------------------------------------------- helpers

bool TBankData::Complete() const
{
    // Savings is not asked for, since false is a valid answer there. The test is for empty text
    // only, which is why BankOf trims the fields first.
    return !Bank_Name.isEmpty() && !Bank_Route.isEmpty() && !Account_Name.isEmpty() && !Account_Number.isEmpty();
}

// Only the length of the route is tested, not that its characters are digits.
bool TBankData::Payable() const { return Complete() && Bank_Route.size() == 9; }

QString MaskedNumber(const QString &Number)
{
    // Trimmed first, so that trailing blanks do not take the place of the four visible characters.
    // "123456789" gives "*****6789".
    const QString n = Number.trimmed();
    // A number of four characters or fewer is hidden completely; showing its last four would show
    // the whole of it.
    if (n.size() <= 4)
        return QString(n.size(), u'*');
    return QString(n.size() - 4, u'*') + n.right(4);
}

QString MoneyStr(Currency c, int Width)
{
    // The default locale decides symbol, separators and the place of the sign, so this text is for
    // people and must not be parsed or sent as data. Width is a minimum: shorter text is padded on
    // the left, longer text is not cut.
    const QLocale locale;
    return locale.toCurrencyString(c.RoundTo(2).ToDouble(), locale.currencySymbol(), 2).rightJustified(Width);
}

QString PlainAmount(Currency c)
{
    QString t = c.RoundTo(4).ToText();
    // Zeros are stripped only behind a decimal point; without this test a text "100" would shrink
    // to "1".
    if (t.contains(u'.')) {
        // Traced: "25.0500" loses two zeros and becomes "25.05"; "25.0000" loses four, leaving
        // "25.", and the step below then removes the point.
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

// Bill_Min is scaled to the integer units of Currency and rounded to the nearest one. Truncating
// instead could lose a unit, because a decimal fraction such as 1.15 has no exact binary form.
Currency ACHFee() { return Currency::FromScaled(std::llround(ServerObj->Bill_Min * double(Currency::Scale))); }

void BookACHFee(int FeeRec, Currency Fee, const QVariant &EClass, const QVariant &Round, const QString &Memo)
{
    // Two lines of zero would say nothing in the books, so a free transfer leaves no entry.
    if (Fee == Currency())
        return;
    auto ins = LocalQuery(QStringLiteral("INSERT INTO Journal (Rec, UserName, UserCode, Association, Event, EClass, "
                                         "Round_Num, JDate, RName, RMemo, Account, Debit, Credit, wRec) VALUES (:Rec, "
                                         ":UserName, :UserCode, :Association, :Event, :EClass, :Round_Num, :JDate, "
                                         ":RName, :RMemo, :Account, :Debit, :Credit, :wRec)"));
    // One pass for each side of the entry, so debit and credit stay equal. For a fee of 1.50 the
    // first pass debits FeeAccount 1.50 and leaves Credit null, the second credits DrAccount 1.50
    // and leaves Debit null. Both carry the same memo, date and wRec.
    for (const auto &[account, debit] : {std::pair{SysObj->FeeAccount, true}, std::pair{SysObj->DrAccount, false}}) {
        // Taken afresh in each pass, as the two lines are separate rows of the journal and each
        // needs its own number.
        ins->ParamByName(QStringLiteral("Rec")) = NextMod->NextGJRec();
        ins->ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
        // An empty user code is stored as null, not as empty text.
        ins->ParamByName(QStringLiteral("UserCode")) = SysObj->UserCode.isEmpty() ? QVariant() : QVariant(SysObj->UserCode);
        ins->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        ins->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        ins->ParamByName(QStringLiteral("EClass")) = EClass;
        ins->ParamByName(QStringLiteral("Round_Num")) = Round;
        ins->ParamByName(QStringLiteral("JDate")) = QDate::currentDate();
        ins->ParamByName(QStringLiteral("RName")) = Dialogs::Title();
        ins->ParamByName(QStringLiteral("RMemo")) = Memo;
        ins->ParamByName(QStringLiteral("Account")) = account;
        ins->ParamByName(QStringLiteral("Debit")) = debit ? CurrencyToVariant(Fee) : QVariant();
        ins->ParamByName(QStringLiteral("Credit")) = debit ? QVariant() : CurrencyToVariant(Fee);
        // The record number of the charge line on the service, as ProducerSide returned it; the
        // service's row must therefore be inserted before this function runs.
        ins->ParamByName(QStringLiteral("wRec")) = FeeRec;
        ins->ExecSQL();
    }
}

bool MayMoveMoney()
{
    // An administrator goes straight through. Anyone else must close the log-on dialog with OK and
    // have logged on there as an administrator: cancelling ends quietly, while a log-on without
    // the right gets a message.
    if (SysObj->UserAccess == u"Admin")
        return true;
    if (Dialogs::ShowModal(AdminFrm) != mrOk)
        return false;
    // OK alone proves nothing about rights, so the access level found by the dialog is tested as
    // well.
    if (AdminFrm->Access != u"Admin") {
        Dialogs::MessageBox(QStringLiteral("User does not have Admin access rights!"), Dialogs::Title());
        return false;
    }
    return true;
}

bool OnlineAccount(int CustID, TBankData &Bank, QString *RName)
{
    auto q = TServerObj::Query(QStringLiteral("SELECT RName, Bank_Name, Bank_Route, Account_Name, Account_Number, "
                                              "Savings FROM wNames WHERE CustID = :CustID"));
    q->ParamByName(QStringLiteral("CustID")) = CustID;
    q->Open();
    // Neither none nor several rows will do, because money must not go to an account picked by
    // chance. Bank and RName are left untouched on this path, so a caller must not read them after
    // false.
    if (q->RecordCount() != 1)
        return false;
    Bank = BankOf(*q);
    if (RName)
        *RName = Text(*q, "RNAME");
    return true;
}

QHash<int, TBankData> OnlineAccounts(const QList<int> &CustIDs)
{
    QHash<int, TBankData> out;
    // KeyReads sorts the wanted numbers into ranges, read with BETWEEN, and lists, read with IN.
    // This replaces one query for each account; both kinds of read end up in the same hash.
    const ACHPlanCalc::TKeyReads reads = ACHPlanCalc::KeyReads(std::vector<int>(CustIDs.cbegin(), CustIDs.cend()));
    const QString columns =
        QStringLiteral("SELECT CustID, Bank_Name, Bank_Route, Account_Name, Account_Number, Savings "
                       "FROM wNames WHERE CustID ");
    if (!reads.Ranges.empty()) {
        // A stretch also holds accounts nobody asked for: only those asked for are kept.
        const QSet<int> wanted(CustIDs.cbegin(), CustIDs.cend());
        // The statement is built once and run again for each range with new bounds; it is closed
        // before the bounds change because the previous range's rows are still open on it.
        auto q = TServerObj::Query(columns + QStringLiteral("BETWEEN :First AND :Last"));
        for (const auto &[first, last] : reads.Ranges) {
            q->Close();
            q->ParamByName(QStringLiteral("First")) = first;
            q->ParamByName(QStringLiteral("Last")) = last;
            q->Open();
            for (; !q->Eof(); q->Next()) {
                const int id = q->Fields().at(0)->AsInteger();
                // If 10, 11 and 13 are wanted and the range is 10 to 13, the service also returns
                // account 12, which is dropped here.
                if (wanted.contains(id))
                    out.insert(id, BankOf(*q));
            }
        }
    }
    for (const std::vector<int> &part : reads.Lists) {
        // The IN list gets one named parameter for each number, so a part of three becomes "IN
        // (:C0, :C1, :C2)". Its text depends on the size of the part, hence a new query for each
        // part.
        QStringList params;
        for (size_t i = 0; i < part.size(); ++i)
            params << QStringLiteral(":C%1").arg(i);
        auto q = TServerObj::Query(columns + QStringLiteral("IN (%1)").arg(params.join(QStringLiteral(", "))));
        for (size_t i = 0; i < part.size(); ++i)
            q->ParamByName(QStringLiteral("C%1").arg(i)) = part[i];
        q->Open();
        for (; !q->Eof(); q->Next())
            out.insert(q->Fields().at(0)->AsInteger(), BankOf(*q));
    }
    return out;
}

// ---------------------------------------------------------------- the writer

struct TACHWriter::TImpl {
    // Declared before the statements on purpose: members are destroyed in reverse order, so the
    // queries are gone before the work ends and rolls back what was not committed.
    TWork Work;
    // Statements other than inserts, kept under a name so that a repeated call finds its query
    // again; Totals uses it.
    std::map<QString, std::unique_ptr<TDataSet>> Statements;
    // An insert's statement for a table and set of columns, its parameters
    // in the order of Names.
    struct TInsert {
        QString Table, Key;
        QStringList Names;
        std::unique_ptr<TDataSet> Query;
    };
    // Searched from the front for each row. One transfer needs only a few shapes of row, such as a
    // ledger line with Credit and one with Debit, so a plain vector is enough.
    std::vector<TInsert> Inserts;
    // One date for the whole transfer, read once rather than for each row.
    const QDate Today = QDate::currentDate();
    TImpl() : Work(ServerMod->CLTransaction) {}
};

namespace {
// A transaction that is already active is joined rather than started a second time; the producer's
// and payee's bank data were read over the same service shortly before.
TTransaction *StartedServerTransaction()
{
    // Reads of the service before the rows count as the work's own.
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    return ServerMod->CLTransaction;
}
} // namespace

TACHWriter::TACHWriter()
{
    // Must come before TImpl is made, whose work takes hold of this same transaction in its
    // constructor.
    StartedServerTransaction();
    D = std::make_unique<TImpl>();
}

// Defined here and not in the header because unique_ptr needs the complete TImpl to delete it.
// Destroying a writer that was not committed is what undoes its rows, so callers need no cleanup
// of their own when an exception passes through.
TACHWriter::~TACHWriter() = default;

int TACHWriter::Insert(const QString &Table, const QVariantHash &Cols, const QString &Key)
{
    // The statement is made once for each table and set of columns; a row
    // looks each of the statement's columns up once, which both checks that
    // it has them all and binds them in their order.
    const auto bound = [&Cols](TImpl::TInsert &st) {
        // May stop halfway, with some parameters already overwritten. That does no harm: a
        // statement is executed only after a call that returned true, and such a call has set
        // every parameter again.
        QList<TParam> &params = st.Query->Params();
        for (qsizetype i = 0; i < st.Names.size(); ++i) {
            const auto it = Cols.constFind(st.Names.at(i));
            if (it == Cols.cend())
                return false;
            params[i].Value = *it;
        }
        return true;
    };
    TImpl::TInsert *st = nullptr;
    // Equal size plus every name found means the two sets of columns are the same, so a row with
    // an extra column cannot slip into a statement that would drop it. Names are compared with
    // their case.
    for (TImpl::TInsert &i : D->Inserts)
        if (i.Table == Table && i.Key == Key && i.Names.size() == Cols.size() && bound(i)) {
            st = &i;
            break;
        }
    if (!st) {
        // A hash gives its keys in no fixed order; sorted, they give the column list, the
        // parameter list and Names one common order, on which the binding by position rests.
        QStringList names = Cols.keys();
        names.sort();
        QStringList params;
        for (const QString &n : names)
            params << u':' + n;
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Table, names.join(QStringLiteral(", ")),
                                                                            params.join(QStringLiteral(", ")));
        if (!Key.isEmpty())
            sql += QStringLiteral(" RETURNING ") + Key;
        std::unique_ptr<TDataSet> q = TServerObj::Query(sql);
        q->CountRows = false;
        q->ReturnsRow = !Key.isEmpty();
        // Guards the binding by position: if two names fall together into one parameter, there are
        // fewer parameters than names and later values would land in the wrong column or past the
        // end.
        if (q->Params().size() != names.size())
            throw EDatabaseError(QStringLiteral("A column of ") + Table + QStringLiteral(" is named twice."));
        D->Inserts.push_back({Table, Key, names, std::move(q)});
        // The pointer is taken after push_back, since growing the vector may move its elements. It
        // is used only until this call returns.
        st = &D->Inserts.back();
        // The result needs no test, as the names were just taken from Cols itself.
        bound(*st);
    }
    TDataSet &q = *st->Query;
    q.ExecSQL();
    if (Key.isEmpty())
        return 0;
    // Without a number the rows that follow could not refer to this one, so the transfer is
    // stopped here and the exception lets the writer roll back.
    if (q.Returned().isNull())
        throw EDatabaseError(QStringLiteral("The service gave no number for the new row of ") + Table + u'.');
    return q.Returned().toInt();
}

int TACHWriter::Invoice(QVariantHash c)
{
    // insert replaces a value of the same name, so a caller cannot override these columns.
    // Dunmeral and Terms below are different: they are defaults, set only when the caller gave
    // none.
    c.insert(QStringLiteral("ProducerID"), ServerObj->ProducerID);
    c.insert(QStringLiteral("IDate"), D->Today);
    c.insert(QStringLiteral("CustID"), ServerObj->CustID);
    c.insert(QStringLiteral("CustName"), ServerObj->RName);
    c.insert(QStringLiteral("Address"), ServerObj->Address);
    c.insert(QStringLiteral("CSZ"), ServerObj->CSZ);
    // The invoice is entered as paid from the start; its amounts come last, through Totals, when
    // the transfer's rows are in.
    c.insert(QStringLiteral("Paid"), true);
    c.insert(QStringLiteral("PmtType"), QStringLiteral("CH"));
    if (!c.contains(QStringLiteral("Dunmeral")))
        c.insert(QStringLiteral("Dunmeral"), false);
    if (!c.contains(QStringLiteral("Terms")))
        c.insert(QStringLiteral("Terms"), QStringLiteral("Cash"));
    return Insert(QStringLiteral("wInvoices"), c, QStringLiteral("Invoice"));
}

int TACHWriter::Line(QVariantHash c)
{
    c.insert(QStringLiteral("UserName"), SysObj->UserName);
    c.insert(QStringLiteral("ProducerID"), ServerObj->ProducerID);
    c.insert(QStringLiteral("JDate"), D->Today);
    c.insert(QStringLiteral("isProduct"), false);
    c.insert(QStringLiteral("Posted"), false);
    // Only the money columns the caller gave are touched. A credit line thus has no Debit column
    // at all rather than a zero in it.
    for (const char *money : {"Credit", "Debit", "pDebit"}) {
        const QString n = QString::fromLatin1(money);
        if (c.contains(n))
            c[n] = Money(CurrencyFromVariant(c.value(n)));
    }
    return Insert(QStringLiteral("wJournal"), c, QStringLiteral("Rec"));
}

void TACHWriter::Request(QVariantHash c, const TBankData &Bank)
{
    c.insert(QStringLiteral("UserName"), SysObj->UserName);
    c.insert(QStringLiteral("ProducerID"), ServerObj->ProducerID);
    c.insert(QStringLiteral("CDate"), D->Today);
    // Rounded the same way as in Line, so the request and the ledger line for one amount agree to
    // the cent.
    c.insert(QStringLiteral("Amount"), Money(CurrencyFromVariant(c.value(QStringLiteral("Amount")))));
    // The service reads the numbers as they were given: never the masked form.
    c.insert(QStringLiteral("Bank_Name"), Bank.Bank_Name);
    c.insert(QStringLiteral("Bank_Route"), Bank.Bank_Route);
    c.insert(QStringLiteral("Account_Name"), Bank.Account_Name);
    c.insert(QStringLiteral("Account_Number"), Bank.Account_Number);
    c.insert(QStringLiteral("Savings"), Bank.Savings);
    // With an empty key there is no RETURNING clause and Insert gives 0; no row refers to a
    // request, so its number is not wanted.
    Insert(QStringLiteral("wChecks"), c, QString());
}

int TACHWriter::ProducerSide(QVariantHash Cols, int Invoice, const QString &Account, const QString &Memo,
                             Currency Amount, const QString &FeeMemo, Currency Fee)
{
    // Read from ServerObj, so ProducerBank must have succeeded before a transfer reaches this
    // point.
    const TBankData bank = ProducerData();
    Cols.insert(QStringLiteral("Memo"), Memo);
    Cols.insert(QStringLiteral("Debit"), CurrencyToVariant(Amount));
    Cols.insert(QStringLiteral("Account"), Account);
    // The line goes first because the request carries its record number in JRec. For a payment of
    // 100 with a fee of 1.50 the producer gets one line and request of 100 and then another pair
    // of 1.50, two debits from the same bank account.
    const int producerRec = Line(Cols);
    QVariantHash req{{QStringLiteral("Invoice"), Invoice}, {QStringLiteral("JRec"), producerRec},
                     {QStringLiteral("CustID"), ServerObj->CustID}, {QStringLiteral("RName"), ServerObj->RName},
                     {QStringLiteral("Memo"), Memo}, {QStringLiteral("Amount"), CurrencyToVariant(Amount)}};
    Request(req, bank);
    // Cols is this method's own copy, so it is turned into the charge line by replacing memo,
    // amount and account; the caller's other columns, such as the invoice and the association,
    // carry over unchanged.
    Cols.insert(QStringLiteral("Memo"), FeeMemo);
    Cols.insert(QStringLiteral("Debit"), CurrencyToVariant(Fee));
    Cols.insert(QStringLiteral("Account"), ServerObj->ACHCharges);
    const int feeRec = Line(Cols);
    req.insert(QStringLiteral("Memo"), FeeMemo);
    req.insert(QStringLiteral("Amount"), CurrencyToVariant(Fee));
    Request(req, bank);
    return feeRec;
}

void TACHWriter::Totals(int Invoice, Currency Total)
{
    // The map creates an empty pointer on first use, which the test below fills; later calls only
    // bind new values.
    std::unique_ptr<TDataSet> &q = D->Statements[QStringLiteral("totals")];
    if (!q)
        q = TServerObj::Query(QStringLiteral("UPDATE wInvoices SET Charges = :Charges, Payment = :Payment, Balance = 0 "
                                             "WHERE ProducerID = :ProducerID AND Invoice = :Invoice"));
    // Charges and Payment get the same amount, which is why Balance can be set to 0 outright. A
    // payment of 100 with a fee of 1.50 makes both 101.50.
    q->ParamByName(QStringLiteral("Charges")) = Money(Total);
    q->ParamByName(QStringLiteral("Payment")) = Money(Total);
    q->ParamByName(QStringLiteral("ProducerID")) = ServerObj->ProducerID;
    q->ParamByName(QStringLiteral("Invoice")) = Invoice;
    // Exactly one invoice must have been changed; otherwise the exception leaves the transfer
    // uncommitted.
    if (q->ExecSQL() != 1)
        throw EDatabaseError(QStringLiteral("The invoice of the transfer is missing on the service."));
}

void TACHWriter::Commit()
{
    // The queries are released before the work ends, the same order that destruction follows in
    // TImpl.
    D->Statements.clear();
    D->Inserts.clear();
    D->Work.Commit();
}

bool TACHWriter::CommitWith(TLocalWork &Local, const std::function<void()> &Mark, const QString &What)
{
    // The service comes first and outside the try: if this throws, the local marks are still
    // uncommitted and the caller can truthfully say that nothing was sent. The other order could
    // mark a check as paid whose transfer then failed.
    Commit();
    // From here on the money has moved, so a database error must not reach the caller, who would
    // report the payment as not sent.
    try {
        Local.Commit();
        return true;
    } catch (const EDatabaseError &) {
    }
    // The failed work's changes cannot be counted on, so Mark has to write every one of them
    // again. It must therefore be complete in itself, and it may throw, for instance when the
    // check is no longer open; that ends in the warning below.
    try {
        TLocalWork again;
        Mark();
        again.Commit();
        return true;
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(What
                                + QStringLiteral(" was sent through Stadivo, but this workstation could not record "
                                                 "it: ")
                                + e.Message + QStringLiteral("\n\nDo not send it again; mark it by hand."),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
    }
    return false;
}

// ---------------------------------------------------------------- the producer

bool TAcctObj::ProducerBank(const QString &IncompleteMsg)
{
    // The bank account is looked up as DrAccount of the current association, the same account that
    // BookACHFee credits.
    auto acct = LocalQuery(QStringLiteral("SELECT * FROM Accounts WHERE Association = :Association AND Account = :Account"),
                           {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Account"), SysObj->DrAccount}});
    acct->Open();
    TField *online = acct->FindField(QStringLiteral("BANK_ONLINE"));
    // Both the row and the column must be there before the flag is read. A local account that
    // banks online is used even when its data is incomplete; it is then refused below and not
    // replaced by the online account.
    if (!acct->IsEmpty() && online && online->AsBoolean()) {
        ToServerObj(BankOf(*acct));
    } else {
        TBankData b;
        if (OnlineAccount(ServerObj->CustID, b))
            ToServerObj(b);
    }
    // Judges what ended up in ServerObj, whichever way it came, since that is what the transfer
    // will use.
    if (!ProducerData().Complete()) {
        Dialogs::ShowMessage(IncompleteMsg);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- a written check

bool TAcctObj::ProcessCheckACH(int Rec)
{
    auto ck = LocalQuery(QStringLiteral("SELECT * FROM Journal WHERE Rec = :Rec"), {{QStringLiteral("Rec"), Rec}});
    ck->Open();
    // Leaves without a message when the check does not exist, is not an ACH check or is not open.
    // Its status is tested once more inside the transfer, as the dialogs in between may stay open
    // for long.
    if (ck->IsEmpty() || !ck->FieldByName(QStringLiteral("ACH"))->AsBoolean()
        || ck->FieldByName(QStringLiteral("STATUS"))->AsString() != u"Open")
        return false;
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(NotOnline);
        return false;
    }
    // The right to move money is settled first; for a user without it no bank data is loaded.
    if (!MayMoveMoney() || !ProducerBank(NotSetup))
        return false;

    const Currency amount = ck->FieldByName(QStringLiteral("CREDIT"))->AsCurrency();
    const QString name = ck->FieldByName(QStringLiteral("RNAME"))->AsString();
    ACHpmtFrm->setWindowTitle(QStringLiteral("ACH payment"));
    ACHpmtFrm->EmptyAmount = false;
    ACHpmtFrm->MaxAmount = Currency();
    ACHpmtFrm->Amount = amount;
    ACHpmtFrm->ACHFee = ACHFee();
    ACHpmtFrm->Total = amount + ACHpmtFrm->ACHFee;
    // The check is already written, so its amount is fixed; the transfer below uses the amount
    // from the journal, not the one in the form.
    ACHpmtFrm->AmountFld->setReadOnly(true);
    QCoreApplication::processEvents();
    if (Dialogs::ShowModal(ACHpmtFrm) != mrOk)
        return false;
    const Currency fee = ACHpmtFrm->ACHFee;
    const bool notify = SysObj->Notifications && Dialogs::Ask(QStringLiteral("Notify Payee?"));

    // The payee is checked before anything is written.
    const QString assoc = ck->FieldByName(QStringLiteral("ASSOCIATION"))->AsString();
    // The payee is found through the check's own association and rider, not through the current
    // contestant.
    const TPayee payee = LocalPayee(assoc, ck->FieldByName(QStringLiteral("RIDERID"))->AsInteger());
    TBankData bank;
    QString why;
    // The three reasons end in the same message box, but only the missing bank account changes the
    // check's status.
    if (payee.CustID < 1)
        why = name + QStringLiteral(" has no Stadivo account.");
    else if (!OnlineAccount(payee.CustID, bank) || bank.Bank_Name.isEmpty() || bank.Account_Name.isEmpty())
        why = name + QStringLiteral(" has no bank account on Stadivo.");
    if (!why.isEmpty()) {
        // Without an online account the check waits, Open, until he has one.
        if (payee.CustID >= 1)
            MarkCheck(Rec, QStringLiteral("Error"));
        SayNotSent(why);
        return false;
    }
    if (!ConfirmSend(QStringLiteral("Send"), amount, fee, name, bank))
        return false;

    const QVariant eclass = ck->FieldByName(QStringLiteral("ECLASS"))->Value();
    const QVariant round = ck->FieldByName(QStringLiteral("ROUND_NUM"))->Value();
    const int event = ck->FieldByName(QStringLiteral("EVENT"))->AsInteger();
    try {
        // Two works run side by side, one on the service and one on the local books. An exception
        // before the commit destroys both uncommitted, so neither side keeps a trace of the
        // attempt.
        TACHWriter w;
        TLocalWork local;
        const int invoice = w.Invoice({{QStringLiteral("Association"), assoc}, {QStringLiteral("Event"), event},
                                       {QStringLiteral("IMemo"), QStringLiteral("ACH Payment")}});
        // The payee's side: a credit not yet paid, tied to the invoice just made. Its record
        // number is used twice, by the request below and as the check's wRec.
        const int payeeRec = w.Line({{QStringLiteral("CustID"), payee.CustID}, {QStringLiteral("Vendor"), true},
                                     {QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event},
                                     {QStringLiteral("EClass"), eclass}, {QStringLiteral("Round"), round},
                                     {QStringLiteral("Invoice"), invoice}, {QStringLiteral("CCheck"), false},
                                     {QStringLiteral("RiderID"), ck->FieldByName(QStringLiteral("RIDERID"))->Value()},
                                     {QStringLiteral("RName"), name}, {QStringLiteral("PmtType"), QStringLiteral("TF")},
                                     {QStringLiteral("TFBatch"), 0}, {QStringLiteral("Memo"), QStringLiteral("ACH Payment")},
                                     {QStringLiteral("Credit"), CurrencyToVariant(amount)},
                                     {QStringLiteral("Account"), ServerObj->VPayments}, {QStringLiteral("Paid"), false}});
        w.Request({{QStringLiteral("JRec"), payeeRec}, {QStringLiteral("CustID"), payee.CustID},
                   {QStringLiteral("RName"), name}, {QStringLiteral("Memo"), QStringLiteral("ACH Payment")},
                   {QStringLiteral("Amount"), CurrencyToVariant(amount)}},
                  bank);
        // The check is held from here to the end: no other workstation pays it too.
        const auto markPaid = [&] {
            // Test and change are one statement: if another workstation has changed the status, no
            // row matches, the count is 0 and the exception drops the transfer before the service
            // has committed anything.
            if (LocalQuery(QStringLiteral("UPDATE Journal SET Status = 'Paid', Void = FALSE, wRec = :wRec WHERE Rec = "
                                          ":Rec AND Status = 'Open'"),
                           {{QStringLiteral("wRec"), payeeRec}, {QStringLiteral("Rec"), Rec}})
                    ->ExecSQL()
                != 1)
                throw EDatabaseError(QStringLiteral("the check is no longer open (another workstation paid it)."));
        };
        markPaid();
        // Declared ahead of the lambda, which holds it by reference: booked runs only inside
        // CommitWith, when the number of the charge line has long been filled in.
        int feeRec = 0;
        // Repeats the local part of the transfer, the paid mark and the fee entry, for
        // CommitWith's second attempt. A local change added to this transfer has to be added here
        // too.
        const auto booked = [&] {
            markPaid();
            BookACHFee(feeRec, fee, eclass, round, QStringLiteral("ACH Charge"));
        };
        const QVariantHash producer{{QStringLiteral("CustID"), ServerObj->CustID},
                                    {QStringLiteral("Vendor"), false},
                                    {QStringLiteral("Association"), assoc},
                                    {QStringLiteral("Event"), SysObj->Event},
                                    {QStringLiteral("EClass"), eclass},
                                    {QStringLiteral("Round"), round},
                                    {QStringLiteral("CCheck"), true},
                                    {QStringLiteral("Invoice"), invoice},
                                    {QStringLiteral("RName"), Dialogs::Title()},
                                    {QStringLiteral("PmtType"), QStringLiteral("CH")},
                                    {QStringLiteral("CHBatch"), 0},
                                    {QStringLiteral("Paid"), true}};
        // After this call the debits equal amount plus fee, the sum that Totals writes on the
        // invoice below.
        feeRec = w.ProducerSide(producer, invoice, ServerObj->PPayments, QStringLiteral("ACH Payment"), amount,
                                QStringLiteral("ACH Charge"), fee);
        BookACHFee(feeRec, fee, eclass, round, QStringLiteral("ACH Charge"));
        w.Totals(invoice, amount + fee);
        // The result is not used: if the marks could not be stored, the user has been told so, and
        // the check still counts as paid because the money was sent.
        w.CommitWith(local, booked,
                     QStringLiteral("The ACH payment of ") + MoneyStr(amount, 0).trimmed() + QStringLiteral(" to ") + name);
    } catch (const EDatabaseError &e) {
        SayNotSent(e.Message);
        return false;
    }
    // The text goes out after the commit, so the payee is not told of a payment that was rolled
    // back. It needs a phone number on both sides.
    if (notify && !SysObj->PPhone.isEmpty() && !payee.Phone.isEmpty())
        ServerObj->TextMessage(payee.Phone, QStringLiteral("Notify ACH Payment"),
                               SysObj->Association + QStringLiteral(" A payment for $") + PlainAmount(amount)
                                   + QStringLiteral(" has been ACH'd") + QStringLiteral(" to your bank account."));
    SaySent(QStringLiteral("ACH Payment has been submitted!"));
    return true;
}

// ---------------------------------------------------------------- Send Money

void TAcctObj::ProcessACH(Currency Amount)
{
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(NotOnline);
        return;
    }
    if (!MayMoveMoney() || !ProducerBank(NotSetup))
        return;
    ACHpmtFrm->setWindowTitle(QStringLiteral("ACH payment"));
    ACHpmtFrm->EmptyAmount = false;
    ACHpmtFrm->MaxAmount = Currency();
    ACHpmtFrm->Amount = Amount;
    ACHpmtFrm->ACHFee = ACHFee();
    ACHpmtFrm->Total = Amount + ACHpmtFrm->ACHFee;
    // Unlike with a check, the amount may be changed in the dialog; the argument is just the
    // proposal.
    ACHpmtFrm->AmountFld->setReadOnly(false);
    if (Dialogs::ShowModal(ACHpmtFrm) != mrOk)
        return;
    // Read back from the form because the user may have changed them; the parameter Amount must
    // not be used past this point.
    const Currency amount = ACHpmtFrm->Amount;
    const Currency fee = ACHpmtFrm->ACHFee;
    const Currency total = ACHpmtFrm->Total;
    const bool notify = SysObj->Notifications && Dialogs::Ask(QStringLiteral("Notify Payee?"));

    // The payee is the current contestant of SysObj, held in locals so that check, confirmation
    // and rows speak of the same person.
    const int custId = SysObj->CustID;
    const QString name = SysObj->RName;
    TBankData bank;
    if (!OnlineAccount(custId, bank) || bank.Bank_Name.isEmpty() || bank.Account_Name.isEmpty()) {
        SayNotSent(name + QStringLiteral(" has no bank account on Stadivo."));
        return;
    }
    if (!ConfirmSend(QStringLiteral("Send"), amount, fee, name, bank))
        return;
    try {
        TACHWriter w;
        const int invoice = w.Invoice({{QStringLiteral("Association"), SysObj->Association},
                                       {QStringLiteral("Event"), SysObj->Event},
                                       {QStringLiteral("IMemo"), QStringLiteral("ACH Payment")}});
        // The payee is credited on ServerObj->Cash and the producer debited on VPayments, whereas
        // the transfer of a check uses VPayments and PPayments.
        const int payeeRec = w.Line({{QStringLiteral("CustID"), custId}, {QStringLiteral("Vendor"), true},
                                     {QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event},
                                     {QStringLiteral("Invoice"), invoice}, {QStringLiteral("CCheck"), false},
                                     {QStringLiteral("RiderID"), SysObj->RiderID}, {QStringLiteral("RName"), name},
                                     {QStringLiteral("PmtType"), QStringLiteral("TF")}, {QStringLiteral("TFBatch"), 0},
                                     {QStringLiteral("Memo"), QStringLiteral("ACH Payment")},
                                     {QStringLiteral("Credit"), CurrencyToVariant(amount)},
                                     {QStringLiteral("Account"), ServerObj->Cash}, {QStringLiteral("Paid"), false}});
        w.Request({{QStringLiteral("JRec"), payeeRec}, {QStringLiteral("CustID"), custId}, {QStringLiteral("RName"), name},
                   {QStringLiteral("Memo"), QStringLiteral("ACH Payment")}, {QStringLiteral("Amount"), CurrencyToVariant(amount)}},
                  bank);
        // The number of the charge line is not kept, as no local fee entry is made here that would
        // have to refer to it.
        w.ProducerSide({{QStringLiteral("CustID"), ServerObj->CustID},
                        {QStringLiteral("Vendor"), false},
                        {QStringLiteral("Association"), SysObj->Association},
                        {QStringLiteral("Event"), SysObj->Event},
                        {QStringLiteral("CCheck"), true},
                        {QStringLiteral("Invoice"), invoice},
                        {QStringLiteral("RName"), Dialogs::Title()},
                        {QStringLiteral("PmtType"), QStringLiteral("CH")},
                        {QStringLiteral("CHBatch"), 0},
                        {QStringLiteral("Paid"), true}},
                       invoice, ServerObj->VPayments, QStringLiteral("ACH Payment"), amount,
                       QStringLiteral("ACH Charge"), fee);
        w.Totals(invoice, total);
        // No local rows belong to this transfer, so the plain Commit is enough and there is
        // nothing to mark again.
        w.Commit();
    } catch (const EDatabaseError &e) {
        SayNotSent(e.Message);
        return;
    }
    if (notify && !SysObj->PPhone.isEmpty()) {
        // AllNames is read just for the phone; the online account came from SysObj. Without a
        // phone number no text is sent, but the confirmation below still appears.
        const TPayee payee = LocalPayee(SysObj->Association, SysObj->RiderID);
        if (!payee.Phone.isEmpty())
            ServerObj->TextMessage(payee.Phone, QStringLiteral("Notify ACH Payment"),
                                   SysObj->Association + QStringLiteral(" - A payment for $") + amount.Format(2)
                                       + QStringLiteral(" has been ACH'd") + QStringLiteral(" to your bank account."));
    }
    // Send Money confirms only to a user who chose to notify the payee.
    if (notify)
        SaySent(QStringLiteral("ACH Payment has been submitted!"));
}
