#pragma once
// Rows the benchmarks fill their databases with, by plain statements: a
// chart of 40 accounts with its journal lines, and a drawn class round.

#include <QDate>
#include <QSqlQuery>
#include <QString>

#include "core/NextModU.h"
#include "core/ServerModU.h"
#include "races/tests/RaceFixtureU.h"

namespace Bench {

inline constexpr int ChartAccounts = 40;

// A chart of ChartAccounts accounts (1000, 1100, ...) in the five
// categories, and `lines` journal lines over it through 300 days of 2026,
// two in three debits.
inline void FillBooks(const QString &assoc, int lines)
{
    static int rec = 0;
    QSqlQuery a(ServerMod->BKDatabase->Connection());
    a.prepare(QStringLiteral("INSERT INTO Accounts (REC, USERNAME, ASSOCIATION, ACCOUNT, DESCRIPTION, CATEGORY) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?)"));
    const char *categories[] = {"Current Asset", "Current Liability", "Equity", "Income", "Expense"};
    for (int i = 0; i < ChartAccounts; ++i) {
        a.addBindValue(++rec);
        a.addBindValue(assoc);
        a.addBindValue(1000 + 100 * i);
        a.addBindValue(QStringLiteral("Account %1").arg(i));
        a.addBindValue(QString::fromLatin1(categories[i % 5]));
        if (!a.exec())
            qFatal("account insert failed");
    }
    QSqlQuery j(ServerMod->BKDatabase->Connection());
    j.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, ACCOUNT, JDATE, DEBIT, CREDIT) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?, ?)"));
    for (int i = 0; i < lines; ++i) {
        j.addBindValue(++rec);
        j.addBindValue(assoc);
        j.addBindValue(1000 + 100 * (i % ChartAccounts));
        j.addBindValue(QDate(2026, 1, 1).addDays(i % 300));
        const bool debit = i % 3 != 0;
        j.addBindValue(debit ? QVariant(QStringLiteral("%1.%2").arg(i % 997).arg(i % 100, 2, 10, QChar(u'0')))
                             : QVariant());
        j.addBindValue(debit ? QVariant() : QVariant(QStringLiteral("%1.25").arg(i % 1499)));
        if (!j.exec())
            qFatal("journal insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

// A class `cls` of the fixture's event with a drawn round 1 of `entries`
// entries in four draw groups; every third entry without a time when
// `someUntimed`.
inline void FillRound(const QString &cls, int entries, bool someUntimed = false)
{
    using namespace RaceFixture;
    MakeClass(cls, 1);
    MakeRound(cls, 1,
              {{QStringLiteral("FEE"), 25},
               {QStringLiteral("PAYPERCENT"), 80.0},
               {QStringLiteral("ADDED"), 100},
               {QStringLiteral("RDRAW"), true}});
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, HORSE, "
                             "DGROUP, RDRAW, RTIME) VALUES (?, 'ADMIN', ?, ?, ?, 1, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < entries; ++i) {
        q.bindValue(0, NextMod->NextRiderRec());
        q.bindValue(1, Assoc);
        q.bindValue(2, Event);
        q.bindValue(3, cls);
        q.bindValue(4, QStringLiteral("Rider %1").arg(entries - i));
        q.bindValue(5, QStringLiteral("Horse %1").arg(i % 97));
        q.bindValue(6, QString::number(1 + i % 4));
        q.bindValue(7, i / 4 + 1);
        q.bindValue(8, someUntimed && i % 3 == 0 ? QVariant() : QVariant(14.0 + (i % 1000) / 100.0));
        if (!q.exec())
            qFatal("insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

} // namespace Bench
