/*
 * Turns hashes of column values into INSERT statements. Scope supplies the key columns, With lays
 * further columns over them, and the Make and Add functions hand the result to Put, so a test's
 * own columns win over the defaults. Select points the shared SysObj at a round, while Column and
 * Value read rows back for checking. The shared objects ServerMod, NextMod and SysObj must exist
 * before the functions that use them are called.
 */
#pragma once
// A few-line builder of events, classes, rounds, entries and ledger lines
// for the race tests; every row goes in through the local connection and is
// committed, as if another session had made it.

#include <QVariant>
#include <QVariantHash>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "testing/ProgramU.h"

namespace RaceFixture {

// Scope and Select both use this pair, which keeps the rows put in and the selected event in
// agreement.
inline const QString Assoc = QStringLiteral("NBHA");
inline const int Event = 7;

// Inserts a row of table with the given columns and commits it.
inline void Put(const QString &table, const QVariantHash &cols)
{
    // Names and placeholders are collected in one pass over the hash, so they match whatever its
    // order: REC and EVENT give "(REC,EVENT) VALUES (:REC,:EVENT)" or both the other way round.
    // Table and column names become part of the SQL text; only the values are bound.
    QStringList names, params;
    for (auto it = cols.begin(); it != cols.end(); ++it) {
        names << it.key();
        params << u':' + it.key();
    }
    ServerMod->BKDatabase->ExecSQL(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), params.join(u',')), cols);
    ServerMod->BKTransaction->CommitRetaining();
}

// An empty class and a round of 0 or less are left out rather than stored, which lets one helper
// serve events, classes, rounds and ledger lines.
inline QVariantHash Scope(const QString &cls = QString(), int round = 0)
{
    QVariantHash h{{QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("EVENT"), Event}};
    if (!cls.isEmpty())
        h[QStringLiteral("ECLASS")] = cls;
    if (round > 0)
        h[QStringLiteral("ROUND_NUM")] = round;
    return h;
}

// Works on a copy of h, and a key present in both takes the value from more. Keys are compared
// exactly as written, so an override needs the same upper-case spelling; otherwise the column
// would be listed twice in the INSERT.
inline QVariantHash With(QVariantHash h, const QVariantHash &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        h[it.key()] = it.value();
    return h;
}

// Only the row is written; EventObj keeps what it holds, so a test that depends on it has to set
// it as well.
inline void MakeEvent(const QString &players = QStringLiteral("Competitors"))
{
    Put(QStringLiteral("Events"), With(Scope(), {{QStringLiteral("REC"), NextMod->NextEventRec()},
                                                 {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                 {QStringLiteral("ENAME"), QStringLiteral("Spring Fling")},
                                                 {QStringLiteral("PLAYERS"), players}}));
}

// The defaults describe a timed race class, and more can replace each of them.
inline void MakeClass(const QString &cls, int eorder, const QVariantHash &more = {})
{
    Put(QStringLiteral("EClasses"), With(With(Scope(cls), {{QStringLiteral("REC"), NextMod->NextEClassRec()},
                                                           {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                           {QStringLiteral("EORDER"), eorder},
                                                           {QStringLiteral("RACE"), true},
                                                           {QStringLiteral("ETYPE"), QStringLiteral("Timed")}}),
                                         more));
}

// The default type Long is one of the two that the run list's rules count among the earlier
// rounds.
inline void MakeRound(const QString &cls, int round, const QVariantHash &more = {})
{
    Put(QStringLiteral("EClassesDet"), With(With(Scope(cls, round), {{QStringLiteral("REC"), NextMod->NextEClassDetRec()},
                                                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                                     {QStringLiteral("RNAME"), QStringLiteral("Go %1").arg(round)},
                                                                     {QStringLiteral("ETYPE"), QStringLiteral("Long")}}),
                                            more));
}

// An entry of the round; its REC.
inline int AddEntry(const QString &cls, int round, const QString &name, const QVariantHash &more = {})
{
    // Taken before the insert so that it can be returned. A REC passed in more would replace it in
    // the row but not in the return value.
    const int rec = NextMod->NextRiderRec();
    Put(QStringLiteral("Riders"), With(With(Scope(cls, round), {{QStringLiteral("REC"), rec},
                                                                {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                                {QStringLiteral("RNAME"), name},
                                                                {QStringLiteral("DGROUP"), QStringLiteral("0")}}),
                                       more));
    return rec;
}

// Starts from the event's keys alone, so a line that belongs to a class or round must bring those
// columns in cols.
inline int AddLine(const QVariantHash &cols)
{
    const int rec = NextMod->NextGJRec();
    Put(QStringLiteral("Journal"), With(With(Scope(), {{QStringLiteral("REC"), rec},
                                                       {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")}}),
                                        cols));
    return rec;
}

// Sets the user and the selection only; no row is read and RaceObj is not told.
inline void Select(const QString &cls, int round)
{
    SysObj->UserName = QStringLiteral("ADMIN");
    SysObj->UserAccess = QStringLiteral("Admin");
    SysObj->Association = Assoc;
    SysObj->Event = Event;
    SysObj->RClass = cls;
    SysObj->RRound = round;
}

// One column of the rows of a table matching a condition, in REC order.
inline QVariantList Column(const QString &table, const QString &column, const QString &where = QString(),
                           const QVariantHash &params = {}, const QString &order = QStringLiteral("REC"))
{
    // The condition is inserted as it stands, so where must include the word WHERE, as Value does
    // below. When no row matches, the list comes back empty.
    auto q = LocalQuery(QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY %4").arg(column, table, where, order));
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->Open();
    QVariantList out;
    for (; !q->Eof(); q->Next())
        out << q->Fields().at(0)->Value();
    return out;
}

// A missing row gives an invalid QVariant instead of failing.
inline QVariant Value(const QString &table, const QString &column, int rec)
{
    const QVariantList v = Column(table, column, QStringLiteral("WHERE REC = :R"), {{QStringLiteral("R"), rec}});
    return v.isEmpty() ? QVariant() : v.first();
}

// Payout rules for association Assoc: its row naming rule 1, the rule
// (description), one format and one places row; rows keyed from 1 upward.
inline void PayoutRules(const QString &description, const QVariantHash &format, const QVariantHash &places)
{
    // Captured by reference, so each keyed row takes the next number: the association gets 1, the
    // format 2 and the places 3. The count starts again with each call, so a second call on the
    // same database would repeat these keys.
    int key = 0;
    const auto keyed = [&key](const QVariantHash &cols) {
        return With({{QStringLiteral("REC"), ++key}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                     {QStringLiteral("ASSOCIATION"), Assoc}},
                    cols);
    };
    // The description is written here and in the Rules row alike, which is how the association
    // names its rule.
    Put(QStringLiteral("Associations"), keyed({{QStringLiteral("RULEDESCRIPTION"), description}}));
    Put(QStringLiteral("Rules"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("DESCRIPTION"), description},
                                  {QStringLiteral("METHOD"), 1}, {QStringLiteral("UNPAID"), 2},
                                  {QStringLiteral("EMPTY"), 1}, {QStringLiteral("TFORMAT"), 3}});
    Put(QStringLiteral("Formats"), keyed(format));
    Put(QStringLiteral("Places"), keyed(places));
}

// Six divisions paying ten places each ("6D").
inline void SixDivisionRules(const QString &description)
{
    QVariantHash f{{QStringLiteral("EFORMAT"), QStringLiteral("6D")}};
    const double pct[] = {30, 25, 15, 12, 10, 8};
    // Each division gets its share and a step of half a unit: for d = 3, D3 is 15 and D3T is 1.5.
    // The six shares add up to 100.
    for (int d = 1; d <= 6; ++d) {
        f[QStringLiteral("D%1").arg(d)] = pct[d - 1];
        f[QStringLiteral("D%1T").arg(d)] = 0.5 * d;
    }
    QVariantHash p{{QStringLiteral("EFORMAT"), QStringLiteral("6D")}, {QStringLiteral("ENTRIES"), 100000},
                   {QStringLiteral("RPLACES"), 10}};
    // The ten places also add up to 100, so a changed figure needs another to balance it.
    const double place[] = {20, 17, 14, 12, 10, 8, 7, 5, 4, 3};
    for (int i = 1; i <= 10; ++i)
        p[QStringLiteral("P%1").arg(i)] = place[i - 1];
    PayoutRules(description, f, p);
}

// One division ("1D") paying three places 50 / 30 / 20 %.
inline void OneDivisionRules(const QString &description)
{
    // EFORMAT has to be the same in both hashes, as the format and its places have only that name
    // in common.
    PayoutRules(description,
                {{QStringLiteral("EFORMAT"), QStringLiteral("1D")}, {QStringLiteral("D1"), 100}, {QStringLiteral("D1T"), 0}},
                {{QStringLiteral("EFORMAT"), QStringLiteral("1D")}, {QStringLiteral("ENTRIES"), 100},
                 {QStringLiteral("RPLACES"), 3}, {QStringLiteral("P1"), 50}, {QStringLiteral("P2"), 30},
                 {QStringLiteral("P3"), 20}});
}

} // namespace RaceFixture
