/*
 * Turns online ledger lines into local rows in memory, without reading or writing a database.
 * TransKind finds the posting kind from the account name; JournalRows then walks the Rules table
 * and, for each rule of that kind, lets Put fill the columns its pieces name before the account
 * and amount are added. PostedSides runs the same conversion to total both sides, so its check
 * follows the rules that produce the rows. No state is kept between calls.
 */
#include "JournalPostU.h"

#include <initializer_list>
#include <utility>

TLocalRow::TLocalRow(std::initializer_list<std::pair<TCol, QVariant>> values)
{
    for (const auto &[c, v] : values)
        Set(c, v);
}

// Marks the column as set even when v is null, so Columns() tells a column set to null from one
// left out. Setting a column again replaces its value.
void TLocalRow::Set(TCol c, QVariant v)
{
    FValues[size_t(c)] = std::move(v);
    FSet |= Bit(c);
}

QString TLocalRow::Name(TCol c)
{
    // Indexed by the value of TCol, so a new column needs its name at the same position here. The
    // first assertion below catches a wrong count but not a wrong order; c must be a real column,
    // not Count.
    static const char *const names[] = {
        "ASSOCIATION", "EVENT",    "WEB",   "JDATE", "RMEMO",     "WREC",      "SELLERID", "CUSTID", "RIDERID",
        "RNAME",       "INVOICE",  "GOS",   "PRICE", "ECLASS",    "ROUND_NUM", "HORSE",    "RLOC",   "LEADER",
        "HEADER",      "TEAMID",   "TNAME", "CARRY", "DGROUP",    "RDRAW",     "DUNMERAL", "ACH",    "REFUNDED",
        "TFBATCH",     "AD",       "FNAME", "ADREC", "ACCOUNT",   "DEBIT",     "CREDIT",   "REC",    "USERNAME",
        "USERCODE",    "NICKNAME", "POOL",  "RANK",  "CARRYOVER", "GJREC"};
    static_assert(std::size(names) == size_t(TCol::Count));
    // FSet holds one bit a column in 64 bits; a column beyond that would have no bit.
    static_assert(size_t(TCol::Count) <= 64);
    return QString::fromLatin1(names[size_t(c)]);
}

TTransKind TransKind(const QString &account, const TWebAccountNames &n)
{
    // Keeps a line without an account from matching a kind whose name is not filled in.
    if (account.isEmpty())
        return TTransKind::None;
    // The order decides when two kinds share an account name: if Sales and TSales hold the same
    // text, the line becomes Sales. The comparison is case-sensitive.
    const std::pair<const QString *, TTransKind> order[] = {
        {&n.Cash, TTransKind::Cash},         {&n.CPayments, TTransKind::CPayments},
        {&n.PPayments, TTransKind::PPayments}, {&n.Sales, TTransKind::Sales},
        {&n.TSales, TTransKind::TSales},     {&n.CSales, TTransKind::CSales},
        {&n.FSales, TTransKind::FSales},     {&n.DNSales, TTransKind::DNSales},
        {&n.PSales, TTransKind::PSales},     {&n.AdSales, TTransKind::AdSales},
        {&n.Commissions, TTransKind::Commissions}, {&n.Returns, TTransKind::Returns},
        {&n.Payouts, TTransKind::Payouts},   {&n.BankFees, TTransKind::BankFees},
        {&n.ACHCharges, TTransKind::BankFees}, {&n.EPayments, TTransKind::EPayments},
        {&n.Escrow, TTransKind::Escrow},     {&n.EReturns, TTransKind::EReturns},
    };
    for (const auto &[name, kind] : order)
        if (*name == account)
            return kind;
    return TTransKind::None;
}

bool AddsRunListRow(TTransKind kind, bool classRaces)
{
    // These are the two kinds whose rules hold the Entry piece, which fills the run-list columns.
    return classRaces && (kind == TTransKind::Sales || kind == TTransKind::TSales);
}

QString EntryName(const TWebTrans &t, const TPostContext &c)
{
    Q_UNUSED(t);
    // In a team event an empty TeamName stays empty; there is no fallback to the contestant's
    // name.
    return c.Teams ? c.TeamName : c.Name;
}

TNameParts SplitAccountName(const QString &name)
{
    // "Ann Mary Smith" gives "Ann" and "Mary Smith", and "Smith" alone gives an empty first name.
    // A leading space also gives an empty first name, with the rest as the last name.
    const int space = name.indexOf(u' ');
    if (space < 0)
        return {QString(), name};
    return {name.left(space), name.mid(space + 1)};
}

namespace {

QVariant Money(Currency c) { return CurrencyToVariant(c); }

// A column missing from Defaults gives account 0 and raises no error.
int Default(const TPostContext &c, const char *column) { return c.Defaults.value(QString::fromLatin1(column)); }

using C = TCol;

// The pieces a ledger row is made of; each sets the columns it names.
enum class TPiece {
    SellerID,    // SELLERID
    CustID,      // CUSTID
    RiderID,     // RIDERID: the local person
    Name,        // RNAME: the contestant name as prepared
    LineName,    // RNAME: the line's own
    Person,      // RIDERID, CUSTID, RNAME as prepared
    Invoice,     // INVOICE
    Goods,       // GOS, PRICE, INVOICE
    EClass,      // ECLASS
    MemoClass,   // ECLASS: the line's memo
    Round,       // ROUND_NUM
    Horse,       // HORSE
    Loc,         // RLOC
    Entry,       // a run-list entry: ECLASS, ROUND_NUM, Person, HORSE, LEADER, HEADER, TEAMID, TNAME, RLOC,
                 // CARRY, DGROUP, RDRAW
    NoDunmeral,  // DUNMERAL false
    Dunmeral,    // DUNMERAL: the line's
    Ach,         // ACH true
    Refund,      // REFUNDED: the line's Refund
    Refunded,    // REFUNDED true
    TFBatch,     // TFBATCH
    Ad,          // AD
    AdLine,      // FNAME, ADREC: the line's record
};

// One ledger row of a kind: its pieces, the default account (a sale's class
// account first when there is one) and the amount's column and source.
struct TRowRule {
    // Account is null for Cash alone, which also leaves Amount null and AmountColumn at Count;
    // JournalRows must not use the other two without testing Account first.
    TTransKind Kind;
    std::initializer_list<TPiece> Pieces;
    const char *Account;
    bool ClassAccount;
    TCol AmountColumn;
    Currency TWebTrans::*Amount;
};

using K = TTransKind;
using P = TPiece;
// Readable values for ClassAccount: Sale lets the class account take the place of the default,
// Plain keeps the default.
constexpr bool Sale = true;
constexpr bool Plain = false;

// A kind posts one row a rule, in this order. Cash takes its account and
// amounts in JournalRows.
const TRowRule Rules[] = {
    {K::Cash, {P::SellerID, P::CustID, P::RiderID, P::Ach, P::Refund, P::Invoice}, nullptr, Plain, C::Count, nullptr},
    {K::CPayments, {P::SellerID, P::Invoice, P::Person, P::Ach}, "ARACCOUNT", Plain, C::DEBIT, &TWebTrans::pDebit},
    {K::PPayments,
     {P::SellerID, P::Invoice, P::CustID, P::Name, P::TFBatch, P::Ach},
     "DRACCOUNT",
     Plain,
     C::DEBIT,
     &TWebTrans::Credit},
    {K::PPayments, {P::SellerID, P::Invoice, P::CustID, P::Name}, "ARACCOUNT", Plain, C::CREDIT, &TWebTrans::Credit},
    {K::Sales, {P::Entry, P::NoDunmeral, P::Goods}, "SALESACCOUNT", Sale, C::CREDIT, &TWebTrans::Credit},
    {K::TSales, {P::Entry, P::SellerID, P::Goods}, "SALESACCOUNT", Sale, C::CREDIT, &TWebTrans::Credit},
    {K::CSales,
     {P::EClass, P::Round, P::Person, P::Horse, P::Loc, P::Goods},
     "CSALESACCOUNT",
     Sale,
     C::CREDIT,
     &TWebTrans::Credit},
    {K::FSales, {P::EClass, P::Person, P::Goods}, "FSALESACCOUNT", Sale, C::CREDIT, &TWebTrans::Credit},
    {K::DNSales,
     {P::MemoClass, P::SellerID, P::Person, P::Dunmeral, P::Goods},
     "DNSALESACCOUNT",
     Sale,
     C::CREDIT,
     &TWebTrans::Credit},
    {K::PSales, {P::EClass, P::SellerID, P::Person, P::Goods}, "PSALESACCOUNT", Sale, C::CREDIT, &TWebTrans::Credit},
    {K::AdSales, {P::EClass, P::SellerID, P::Person, P::Goods}, "ADACCOUNT", Sale, C::CREDIT, &TWebTrans::Credit},
    {K::Commissions, {P::SellerID, P::CustID, P::Name, P::Invoice}, "COMACCOUNT", Plain, C::CREDIT, &TWebTrans::Credit},
    {K::Returns,
     {P::MemoClass, P::SellerID, P::Person, P::Ach, P::Dunmeral, P::Goods, P::Refund},
     "DRACCOUNT",
     Plain,
     C::CREDIT,
     &TWebTrans::Credit},
    {K::Payouts,
     {P::EClass, P::Round, P::RiderID, P::CustID, P::LineName},
     "POACCOUNT",
     Plain,
     C::DEBIT,
     &TWebTrans::Debit},
    {K::BankFees, {P::EClass, P::Round, P::LineName}, "FEEACCOUNT", Plain, C::DEBIT, &TWebTrans::Debit},
    {K::EPayments, {P::SellerID, P::Invoice, P::Name, P::TFBatch}, "DRACCOUNT", Plain, C::DEBIT, &TWebTrans::Credit},
    {K::Escrow,
     {P::SellerID, P::Person, P::Ad, P::Goods, P::AdLine},
     "ADACCOUNT",
     Plain,
     C::CREDIT,
     &TWebTrans::Credit},
    {K::EReturns,
     {P::SellerID, P::Refunded, P::RiderID, P::Name, P::Invoice, P::Ad},
     "SALESACCOUNT",
     Plain,
     C::DEBIT,
     &TWebTrans::Debit},
};

// Copies the columns of one piece into r. Person and Entry are made of other pieces and call Put
// again. Name and LineName write the same column, as do EClass and MemoClass, and Refund and
// Refunded; the later one in a rule would win, so a rule lists one of each pair.
void Put(TLocalRow &r, TPiece piece, const TWebTrans &t, const TPostContext &c)
{
    auto set = [&r](TCol col, const QVariant &v) { r.Set(col, v); };
    switch (piece) {
    case P::SellerID:
        set(C::SELLERID, t.SellerID);
        break;
    case P::CustID:
        set(C::CUSTID, t.CustID);
        break;
    case P::RiderID:
        set(C::RIDERID, c.Person);
        break;
    case P::Name:
        set(C::RNAME, c.Name);
        break;
    case P::LineName:
        set(C::RNAME, t.RName);
        break;
    case P::Person:
        for (P p : {P::RiderID, P::CustID, P::Name})
            Put(r, p, t, c);
        break;
    case P::Invoice:
        set(C::INVOICE, t.Invoice);
        break;
    // Goods sets INVOICE too, so a rule that lists it needs no Invoice piece.
    case P::Goods:
        set(C::GOS, t.Qty);
        set(C::PRICE, Money(t.Price));
        set(C::INVOICE, t.Invoice);
        break;
    case P::EClass:
        set(C::ECLASS, t.EClass);
        break;
    case P::MemoClass:
        set(C::ECLASS, t.Memo);
        break;
    case P::Round:
        set(C::ROUND_NUM, t.Round);
        break;
    case P::Horse:
        set(C::HORSE, t.Horse);
        break;
    case P::Loc:
        set(C::RLOC, t.Loc);
        break;
    // LEADER and HEADER start with the same name. DGROUP is the text "0", while RDRAW is the
    // number 0.
    case P::Entry:
        for (P p : {P::EClass, P::Round, P::Person, P::Horse, P::Loc})
            Put(r, p, t, c);
        set(C::LEADER, EntryName(t, c));
        set(C::HEADER, EntryName(t, c));
        set(C::TEAMID, t.TeamID);
        set(C::TNAME, c.TeamName);
        set(C::CARRY, t.Carry);
        set(C::DGROUP, QStringLiteral("0"));
        set(C::RDRAW, 0);
        break;
    case P::NoDunmeral:
        set(C::DUNMERAL, false);
        break;
    case P::Dunmeral:
        set(C::DUNMERAL, t.Dunmeral);
        break;
    case P::Ach:
        set(C::ACH, true);
        break;
    case P::Refund:
        set(C::REFUNDED, t.Refund);
        break;
    case P::Refunded:
        set(C::REFUNDED, true);
        break;
    case P::TFBatch:
        set(C::TFBATCH, t.TFBatch);
        break;
    case P::Ad:
        set(C::AD, t.Ad);
        break;
    case P::AdLine:
        set(C::FNAME, t.FName);
        set(C::ADREC, t.Rec);
        break;
    }
}

} // namespace

QList<TLocalRow> JournalRows(const TWebTrans &t, TTransKind kind, const TPostContext &c)
{
    // The columns every row of the line shares. A line without a valid date sets JDATE to null
    // explicitly.
    const TLocalRow line{{C::ASSOCIATION, t.Association},
                         {C::EVENT, t.Event},
                         {C::WEB, true},
                         {C::JDATE, t.JDate.isValid() ? QVariant(t.JDate) : QVariant()},
                         {C::RMEMO, t.Memo},
                         {C::WREC, t.Rec}};
    QList<TLocalRow> rows;
    // A kind may match more than one rule: a PPayments line with Credit 50 gives a debit of 50 on
    // DRACCOUNT and a credit of 50 on ARACCOUNT. None matches no rule, so the list stays empty.
    for (const TRowRule &rule : Rules) {
        if (rule.Kind != kind)
            continue;
        // Each rule starts from a fresh copy, so the pieces of one row do not leak into the next.
        TLocalRow r = line;
        for (TPiece piece : rule.Pieces)
            Put(r, piece, t, c);
        if (rule.Account) {
            // The seven sales kinds post to the account named after their
            // class when there is one.
            const int account = rule.ClassAccount && c.ClassAccount > 0 ? c.ClassAccount : Default(c, rule.Account);
            r.Set(C::ACCOUNT, account);
            r.Set(rule.AmountColumn, Money(t.*rule.Amount));
        }
        rows << r;
    }
    // first() relies on Rules holding a row for Cash; removing that rule would leave the list
    // empty here.
    if (kind == TTransKind::Cash) {
        TLocalRow &r = rows.first();
        r.Set(C::ACCOUNT, Default(c, t.Refunded ? "REFACCOUNT" : "DRACCOUNT"));
        // A cash line's debit is a credit here, and its credit a debit.
        const bool debit = t.Debit > Currency();
        // Debit 30 becomes CREDIT 30 and DEBIT 0; Debit 0 with Credit 45 becomes DEBIT 45 and
        // CREDIT 0. When both are above zero, the debit decides and the line's credit is not
        // posted.
        r.Set(C::DEBIT, Money(debit ? Currency() : t.Credit));
        r.Set(C::CREDIT, Money(debit ? t.Debit : Currency()));
    }
    return rows;
}

TPostedSides PostedSides(const QList<std::pair<TWebTrans, TTransKind>> &lines)
{
    TPostedSides sides;
    // An empty context is enough, because it affects names and accounts but not amounts. A Cash
    // line with Debit 100 adds 100 to Credits and a Payouts line with Debit 100 adds 100 to
    // Debits, so the two balance. Lines of kind None add nothing.
    for (const auto &[t, kind] : lines)
        for (const TLocalRow &row : JournalRows(t, kind, TPostContext())) {
            // Rows other than Cash set one side, so the other arrives as a null variant, and the
            // sum relies on that converting to zero.
            sides.Debits += CurrencyFromVariant(row.Value(TCol::DEBIT));
            sides.Credits += CurrencyFromVariant(row.Value(TCol::CREDIT));
        }
    return sides;
}
