#include "LedgerBalancesU.h"

#include <QHash>
#include <QSet>
#include <memory>

#include "core/ServerModU.h"
#include "platform/CurrencyU.h"
#include "platform/DataSetU.h"

void StoreLedgerBalances(const QString &Association, int Event, const QList<int> &Riders)
{
    // One contestant (a payment just taken) is read alone, not the whole
    // association's ledger.
    const bool one = Riders.size() == 1;
    QVariantHash assoc{{QStringLiteral("Association"), Association}};
    if (one)
        assoc.insert(QStringLiteral("RiderID"), Riders.first());
    const QString whose = one ? QStringLiteral(" AND RiderID = :RiderID") : QString();
    struct TSums {
        Currency Beginning, Balance;
    };
    QHash<int, TSums> sums;
    {
        // By contestant and event; each sum named, as the fields are found
        // by name.
        auto q = LocalQuery(QStringLiteral("SELECT RiderID, Event, SUM(Debit) AS Debits, SUM(Credit) AS Credits FROM Journal "
                                           "WHERE Association = :Association AND RiderID IS NOT NULL")
                                + whose + QStringLiteral(" GROUP BY RiderID, Event"),
                            assoc);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            const QList<TField *> &f = q->Fields();
            const Currency net = f.at(2)->AsCurrency() - f.at(3)->AsCurrency();
            TSums &s = sums[f.at(0)->AsInteger()];
            s.Balance += net;
            if (f.at(1)->IsNull() || f.at(1)->AsInteger() != Event)
                s.Beginning += net;
        }
    }
    const QSet<int> only(Riders.begin(), Riders.end());
    auto names = LocalQuery(QStringLiteral("SELECT RIDERID, BEGINNING, BALANCE, DUE, PAYMENT FROM AllNames WHERE "
                                           "Association = :Association")
                                + whose,
                            assoc);
    names->Open();
    std::unique_ptr<TQuery> upd;
    for (; !names->Eof(); names->Next()) {
        const QList<TField *> &f = names->Fields();
        const int rider = f.at(0)->AsInteger();
        if (!only.isEmpty() && !only.contains(rider))
            continue;
        TSums s = sums.value(rider);
        s.Beginning = s.Beginning.RoundTo(2);
        s.Balance = s.Balance.RoundTo(2);
        const bool owes = s.Balance < Currency();
        if (!f.at(1)->IsNull() && f.at(1)->AsCurrency() == s.Beginning && !f.at(2)->IsNull()
            && f.at(2)->AsCurrency() == s.Balance && !f.at(3)->IsNull() && f.at(3)->AsBoolean() == owes
            && f.at(4)->IsNull())
            continue;
        if (!upd)
            upd = LocalQuery(QStringLiteral("UPDATE AllNames SET BEGINNING = :Beginning, BALANCE = :Balance, DUE = :Due, "
                                            "PAYMENT = NULL WHERE Association = :Association AND RIDERID = :RiderID"));
        upd->ParamByName(QStringLiteral("Beginning")).SetAsCurrency(s.Beginning);
        upd->ParamByName(QStringLiteral("Balance")).SetAsCurrency(s.Balance);
        upd->ParamByName(QStringLiteral("Due")) = owes;
        upd->ParamByName(QStringLiteral("Association")) = Association;
        upd->ParamByName(QStringLiteral("RiderID")) = rider;
        upd->ExecSQL();
    }
}
