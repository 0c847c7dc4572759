#pragma once
// The online service's stand-in as the ACH tests need it: the service's
// defaults, the producer signed on with a bank account, and payees here
// and on the service.

#include <QSqlDatabase>
#include <QTest>

#include "online/ServerU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OnlineServiceU.h"

namespace ACHFixture {

using namespace RaceFixture;
using Testing::Service;

inline const int Producer = 41;
inline const int ProducerCust = 500;

// The service's defaults, the producer's account with its bank and the
// program signed on to it.
inline void SignOn(const QSqlDatabase &db, double fee)
{
    Service(db, QStringLiteral("INSERT INTO wDefaults (Company, Cash, PPayments, VPayments, Payouts, \"RETURNS\", "
                               "ACHCharges, Bill_Min) VALUES ('stadivo', 'Cash', 'PPayments', 'VPayments', 'Payouts', "
                               "'Returns', 'ACHCharges', ?)"),
            {fee});
    Service(db, QStringLiteral("INSERT INTO wNames (CustID, RName, Bank_Name, Bank_Route, Account_Name, Account_Number) "
                               "VALUES (?, 'Rocking R Productions', 'First Bank', '111000025', 'Rocking R', '99887766')"),
            {ProducerCust});
    Testing::PointAtService(Testing::Peers().EchoPort);
    QVERIFY(ServerMod->InitCaldrith());
    ServerObj->ProducerID = Producer;
    ServerObj->CustID = ProducerCust;
    ServerObj->RName = QStringLiteral("Rocking R Productions");
    ServerObj->Address = QStringLiteral("1 Arena Rd");
    ServerObj->CSZ = QStringLiteral("Ocala, FL 34470");
    ServerObj->GetDefaults();
    QCOMPARE(ServerObj->ACHCharges, QStringLiteral("ACHCharges"));
    MakeEvent();
    Select(QStringLiteral("Open"), 1);
}

// A contestant here and on the service, with the route given.
inline void Payee(const QSqlDatabase &db, int riderId, const QString &name, const QString &route,
                  const QString &phone = QString(), const QVariantHash &more = {})
{
    Put(QStringLiteral("AllNames"), With({{QStringLiteral("REC"), NextMod->NextNameRec()}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                     {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), riderId},
                                     {QStringLiteral("CUSTID"), 900 + riderId}, {QStringLiteral("RNAME"), name},
                                     {QStringLiteral("PHONE"), phone}}, more));
    Service(db, QStringLiteral("INSERT INTO wNames (CustID, RName, Bank_Name, Bank_Route, Account_Name, Account_Number) "
                               "VALUES (?, ?, 'Farm Credit', ?, ?, ?)"),
            {900 + riderId, name, route, name, QStringLiteral("1234%1").arg(riderId)});
}

// A money column as the service holds it, to two decimals.
inline QString Money2(const QString &col)
{
    return QStringLiteral("CAST(CAST(%1 AS NUMERIC(18,2)) AS VARCHAR(20))").arg(col);
}

} // namespace ACHFixture
