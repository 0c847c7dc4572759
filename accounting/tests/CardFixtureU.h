#pragma once
// Card payments as the tests need them: the program pointed at the card
// gateway's stand-in (trusted through the certificate setting), a
// contestant who owes, and what the stand-in received.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTest>
#include <QUuid>

#include "accounting/CardU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

namespace CardFixture {

using namespace RaceFixture;

inline const int Rider = 12;
inline const int Receivables = 1200;
inline const QString TestCard = QStringLiteral("4111111111111111");
inline const QString TestCardLast4 = QStringLiteral("1111");

// The gateway settings at the stand-in, an event whose name tags this
// test's requests (the stand-in records every run's), an "Admin" user and
// the workstation online. Returns the tag.
inline QString AtStandIn()
{
    const Testing::TPeers p = Testing::Peers();
    SysObj->CC_Host = p.CardGwUrl;
    SysObj->CC_CaFile = p.CardGwCa;
    SysObj->CC_Login = p.CardGwLogin;
    SysObj->CC_Tran_Key = p.CardGwKey;
    SysObj->CC_Market_Type = QStringLiteral("2");
    SysObj->CC_Device_Type = QStringLiteral("5");
    SysObj->CC_Timeout = 30;
    SysObj->UserName = QStringLiteral("ADMIN");
    SysObj->UserCode = QStringLiteral("AD");
    SysObj->UserAccess = QStringLiteral("Admin");
    SysObj->Association = Assoc;
    SysObj->Event = Event;
    SysObj->RiderID = Rider;
    SysObj->ArAccount = Receivables;
    ServerMod->Internet = true;
    const QString tag = QStringLiteral("T") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    SysObj->EName = tag;
    return tag;
}

// A keyed card in the card object.
inline void KeyedCard(const QString &num = TestCard, const QString &exp = QStringLiteral("12/29"),
                      const QString &cid = QStringLiteral("123"))
{
    CardObj->ClearCard();
    CardObj->FName = QStringLiteral("Jo");
    CardObj->LName = QStringLiteral("Rider");
    CardObj->RName = QStringLiteral("Jo Rider");
    CardObj->PmtType = QStringLiteral("CC");
    CardObj->CCNum = num;
    CardObj->CCExp = exp;
    CardObj->CCCID = cid;
}

// The stand-in's records of this test's requests, in order.
inline QList<QJsonObject> Received(const QString &tag)
{
    QList<QJsonObject> out;
    QFile f(Testing::Peers().CardGwReceived);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.value(QStringLiteral("values")).toObject().value(QStringLiteral("x_description")).toString() == tag)
            out << o;
    }
    return out;
}

} // namespace CardFixture
