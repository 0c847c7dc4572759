#include "LedgerBalancesU.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/AssocU.h"
#include "core/ServerModU.h"
#include "platform/CurrencyU.h"
#include "platform/DataSetU.h"

void StoreLedgerBalances(const QString &Association, int Event, const QList<int> &Riders)
{
    QList<int> keys(Riders.begin(), Riders.end());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // A few contestants of a larger association are read one by one through
    // their index; many of them in one read of the whole association, which
    // costs less than a read by key for each. A list of keys after the
    // association would read all its lines: the engine then uses only the
    // association's part of the index.
    const bool byKey = keys.size() == 1 || (!keys.isEmpty() && keys.size() * 4 < ContestantCount(Association));
    const QString whose = byKey ? QStringLiteral(" AND RiderID = :RiderID") : QString();
    const QSet<int> only(keys.cbegin(), keys.cend());
    // Runs q once, or for each contestant given, calling row on each row read.
    const auto each = [&](TQuery &q, const std::function<void(const QList<TField *> &)> &row) {
        for (qsizetype k = 0; k == 0 || (byKey && k < keys.size()); ++k) {
            q.Close();
            q.ParamByName(QStringLiteral("Association")) = Association;
            if (byKey)
                q.ParamByName(QStringLiteral("RiderID")) = keys.at(k);
            q.Open();
            for (; !q.Eof(); q.Next())
                row(q.Fields());
        }
        q.Close();
    };
    struct TSums {
        Currency Beginning, Balance;
    };
    QHash<int, TSums> sums;
    // By contestant and event; each sum named, as the fields are found by
    // name.
    each(*LocalQuery(QStringLiteral("SELECT RiderID, Event, SUM(Debit) AS Debits, SUM(Credit) AS Credits FROM Journal "
                                    "WHERE Association = :Association AND RiderID IS NOT NULL")
                     + whose + QStringLiteral(" GROUP BY RiderID, Event")),
         [&](const QList<TField *> &f) {
             const Currency net = f.at(2)->AsCurrency() - f.at(3)->AsCurrency();
             TSums &s = sums[f.at(0)->AsInteger()];
             s.Balance += net;
             if (f.at(1)->IsNull() || f.at(1)->AsInteger() != Event)
                 s.Beginning += net;
         });
    std::unique_ptr<TQuery> upd;
    each(*LocalQuery(
             QStringLiteral(
                 "SELECT RIDERID, BEGINNING, BALANCE, DUE, PAYMENT FROM AllNames WHERE Association = :Association")
             + whose),
         [&](const QList<TField *> &f) {
             const int rider = f.at(0)->AsInteger();
             if (!only.isEmpty() && !only.contains(rider))
                 return;
             TSums s = sums.value(rider);
             s.Beginning = s.Beginning.RoundTo(2);
             s.Balance = s.Balance.RoundTo(2);
             const bool owes = s.Balance < Currency();
             if (!f.at(1)->IsNull() && f.at(1)->AsCurrency() == s.Beginning && !f.at(2)->IsNull()
                 && f.at(2)->AsCurrency() == s.Balance && !f.at(3)->IsNull() && f.at(3)->AsBoolean() == owes
                 && f.at(4)->IsNull())
                 return;
             if (!upd)
                 upd =
                     LocalQuery(QStringLiteral("UPDATE AllNames SET BEGINNING = :Beginning, BALANCE = :Balance, DUE = "
                                               ":Due, PAYMENT = NULL WHERE Association = :Association AND RIDERID = "
                                               ":RiderID"));
             upd->ParamByName(QStringLiteral("Beginning")).SetAsCurrency(s.Beginning);
             upd->ParamByName(QStringLiteral("Balance")).SetAsCurrency(s.Balance);
             upd->ParamByName(QStringLiteral("Due")) = owes;
             upd->ParamByName(QStringLiteral("Association")) = Association;
             upd->ParamByName(QStringLiteral("RiderID")) = rider;
             upd->ExecSQL();
         });
}
