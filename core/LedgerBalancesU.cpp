#include "LedgerBalancesU.h"

#include <QHash>
#include <QSet>
#include <memory>

#include "core/ServerModU.h"
#include "platform/CurrencyU.h"
#include "platform/DataSetU.h"

void StoreLedgerBalances(const QString &Association, int Event, const QList<int> &Riders)
{
    const QVariantHash assoc{{QStringLiteral("Association"), Association}};
    struct TSums {
        Currency Beginning, Balance;
    };
    QHash<int, TSums> sums;
    {
        auto q = LocalQuery(QStringLiteral("SELECT RiderID, SUM(COALESCE(Debit, 0) - COALESCE(Credit, 0)), "
                                           "SUM(CASE WHEN Event = CAST(:Event AS INTEGER) THEN 0 ELSE COALESCE(Debit, 0) - "
                                           "COALESCE(Credit, 0) END) FROM Journal WHERE Association = :Association AND "
                                           "RiderID IS NOT NULL GROUP BY RiderID"),
                            {{QStringLiteral("Association"), Association}, {QStringLiteral("Event"), Event}});
        q->Open();
        for (; !q->Eof(); q->Next())
            sums.insert(q->Fields().at(0)->AsInteger(),
                        {q->Fields().at(2)->AsCurrency().RoundTo(2), q->Fields().at(1)->AsCurrency().RoundTo(2)});
    }
    const QSet<int> only(Riders.begin(), Riders.end());
    auto names = LocalQuery(QStringLiteral("SELECT RIDERID, BEGINNING, BALANCE, DUE, PAYMENT FROM AllNames WHERE "
                                           "Association = :Association"),
                            assoc);
    names->Open();
    std::unique_ptr<TQuery> upd;
    for (; !names->Eof(); names->Next()) {
        const QList<TField *> &f = names->Fields();
        const int rider = f.at(0)->AsInteger();
        if (!only.isEmpty() && !only.contains(rider))
            continue;
        const TSums s = sums.value(rider);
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
