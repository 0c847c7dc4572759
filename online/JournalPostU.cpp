#include "JournalPostU.h"

#include <utility>

TTransKind TransKind(const QString &account, const TWebAccountNames &n)
{
    if (account.isEmpty())
        return TTransKind::None;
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
    return classRaces && (kind == TTransKind::Sales || kind == TTransKind::TSales);
}

QString EntryName(const TWebTrans &t, const TPostContext &c)
{
    Q_UNUSED(t);
    return c.Teams ? c.TeamName : c.Name;
}

TNameParts SplitAccountName(const QString &name)
{
    const int space = name.indexOf(u' ');
    if (space < 0)
        return {QString(), name};
    return {name.left(space), name.mid(space + 1)};
}

namespace {

QVariant Money(Currency c) { return CurrencyToVariant(c); }

int Default(const TPostContext &c, const char *column) { return c.Defaults.value(QString::fromLatin1(column)); }

// The seven sales kinds post to the account named after their class when
// there is one.
int SalesAccount(const TPostContext &c, const char *fallback)
{
    return c.ClassAccount > 0 ? c.ClassAccount : Default(c, fallback);
}

} // namespace

QList<QVariantHash> JournalRows(const TWebTrans &t, TTransKind kind, const TPostContext &c)
{
    if (kind == TTransKind::None)
        return {};
    QVariantHash r{{QStringLiteral("ASSOCIATION"), t.Association},
                   {QStringLiteral("EVENT"), t.Event},
                   {QStringLiteral("WEB"), true},
                   {QStringLiteral("JDATE"), t.JDate.isValid() ? QVariant(t.JDate) : QVariant()},
                   {QStringLiteral("RMEMO"), t.Memo},
                   {QStringLiteral("WREC"), t.Rec}};
    auto set = [&r](const char *col, const QVariant &v) { r.insert(QString::fromLatin1(col), v); };
    auto person = [&] {
        set("RIDERID", c.Person);
        set("CUSTID", t.CustID);
        set("RNAME", c.Name);
    };
    auto goods = [&] {
        set("GOS", t.Qty);
        set("PRICE", Money(t.Price));
        set("INVOICE", t.Invoice);
    };
    auto entry = [&](bool seller, bool dunmeral) {
        set("ECLASS", t.EClass);
        set("ROUND_NUM", t.Round);
        person();
        set("HORSE", t.Horse);
        set("LEADER", EntryName(t, c));
        set("HEADER", EntryName(t, c));
        set("TEAMID", t.TeamID);
        set("TNAME", c.TeamName);
        set("RLOC", t.Loc);
        if (dunmeral)
            set("DUNMERAL", false);
        set("CARRY", t.Carry);
        set("DGROUP", QStringLiteral("0"));
        set("RDRAW", 0);
        goods();
        if (seller)
            set("SELLERID", t.SellerID);
        set("ACCOUNT", SalesAccount(c, "SALESACCOUNT"));
        set("CREDIT", Money(t.Credit));
    };

    switch (kind) {
    case TTransKind::None:
        break;
    case TTransKind::Cash:
        set("SELLERID", t.SellerID);
        set("CUSTID", t.CustID);
        set("RIDERID", c.Person);
        set("ACH", true);
        set("REFUNDED", t.Refund);
        set("INVOICE", t.Invoice);
        set("ACCOUNT", Default(c, t.Refunded ? "REFACCOUNT" : "DRACCOUNT"));
        if (t.Debit > Currency()) {
            set("DEBIT", Money(Currency()));
            set("CREDIT", Money(t.Debit));
        } else {
            set("DEBIT", Money(t.Credit));
            set("CREDIT", Money(Currency()));
        }
        break;
    case TTransKind::CPayments:
        set("SELLERID", t.SellerID);
        set("INVOICE", t.Invoice);
        person();
        set("ACH", true);
        set("ACCOUNT", Default(c, "ARACCOUNT"));
        set("DEBIT", Money(t.pDebit));
        break;
    case TTransKind::PPayments: {
        set("SELLERID", t.SellerID);
        set("INVOICE", t.Invoice);
        set("CUSTID", t.CustID);
        set("RNAME", c.Name);
        QVariantHash second = r;
        set("TFBATCH", t.TFBatch);
        set("ACH", true);
        set("ACCOUNT", Default(c, "DRACCOUNT"));
        set("DEBIT", Money(t.Credit));
        second.insert(QStringLiteral("ACCOUNT"), Default(c, "ARACCOUNT"));
        second.insert(QStringLiteral("CREDIT"), Money(t.Credit));
        return {r, second};
    }
    case TTransKind::Sales:
        entry(false, true);
        break;
    case TTransKind::TSales:
        entry(true, false);
        break;
    case TTransKind::CSales:
        set("ECLASS", t.EClass);
        set("ROUND_NUM", t.Round);
        person();
        set("HORSE", t.Horse);
        set("RLOC", t.Loc);
        goods();
        set("ACCOUNT", SalesAccount(c, "CSALESACCOUNT"));
        set("CREDIT", Money(t.Credit));
        break;
    case TTransKind::FSales:
        set("ECLASS", t.EClass);
        person();
        goods();
        set("ACCOUNT", SalesAccount(c, "FSALESACCOUNT"));
        set("CREDIT", Money(t.Credit));
        break;
    case TTransKind::DNSales:
        set("ECLASS", t.Memo);
        set("SELLERID", t.SellerID);
        person();
        set("DUNMERAL", t.Dunmeral);
        goods();
        set("ACCOUNT", SalesAccount(c, "DNSALESACCOUNT"));
        set("CREDIT", Money(t.Credit));
        break;
    case TTransKind::PSales:
    case TTransKind::AdSales:
        set("ECLASS", t.EClass);
        set("SELLERID", t.SellerID);
        person();
        goods();
        set("ACCOUNT", SalesAccount(c, kind == TTransKind::PSales ? "PSALESACCOUNT" : "ADACCOUNT"));
        set("CREDIT", Money(t.Credit));
        break;
    case TTransKind::Commissions:
        set("SELLERID", t.SellerID);
        set("CUSTID", t.CustID);
        set("RNAME", c.Name);
        set("INVOICE", t.Invoice);
        set("ACCOUNT", Default(c, "COMACCOUNT"));
        set("CREDIT", Money(t.Credit));
        break;
    case TTransKind::Returns:
        set("ECLASS", t.Memo);
        set("SELLERID", t.SellerID);
        person();
        set("ACH", true);
        set("DUNMERAL", t.Dunmeral);
        goods();
        set("REFUNDED", t.Refund);
        set("ACCOUNT", Default(c, "DRACCOUNT"));
        set("CREDIT", Money(t.Credit));
        break;
    case TTransKind::Payouts:
        set("ECLASS", t.EClass);
        set("ROUND_NUM", t.Round);
        set("RIDERID", c.Person);
        set("CUSTID", t.CustID);
        set("RNAME", t.RName);
        set("ACCOUNT", Default(c, "POACCOUNT"));
        set("DEBIT", Money(t.Debit));
        break;
    case TTransKind::BankFees:
        set("ECLASS", t.EClass);
        set("ROUND_NUM", t.Round);
        set("RNAME", t.RName);
        set("ACCOUNT", Default(c, "FEEACCOUNT"));
        set("DEBIT", Money(t.Debit));
        break;
    case TTransKind::EPayments:
        set("SELLERID", t.SellerID);
        set("INVOICE", t.Invoice);
        set("RNAME", c.Name);
        set("TFBATCH", t.TFBatch);
        set("ACCOUNT", Default(c, "DRACCOUNT"));
        set("DEBIT", Money(t.Credit));
        break;
    case TTransKind::Escrow:
        set("SELLERID", t.SellerID);
        person();
        set("AD", t.Ad);
        goods();
        set("FNAME", t.FName);
        set("ADREC", t.Rec);
        set("ACCOUNT", Default(c, "ADACCOUNT"));
        set("CREDIT", Money(t.Credit));
        break;
    case TTransKind::EReturns:
        set("SELLERID", t.SellerID);
        set("REFUNDED", true);
        set("RIDERID", c.Person);
        set("RNAME", c.Name);
        set("INVOICE", t.Invoice);
        set("AD", t.Ad);
        set("ACCOUNT", Default(c, "SALESACCOUNT"));
        set("DEBIT", Money(t.Debit));
        break;
    }
    return {r};
}
