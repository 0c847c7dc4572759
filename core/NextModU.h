#pragma once
// Record numbers of new rows: a new key is greater than every key of its
// table, also while several workstations insert at once.
//
// Each numbered column has a database sequence named <TABLE>_<COLUMN>
// (RIDERS_REC, ALLNAMES_RIDERID ...). One statement takes the sequence's
// next value and probes the column's index for keys at or above it; when
// the table already holds that value or more (rows made before the
// sequence, or by other means), the sequence is moved past its highest
// key. Sequence values are never given twice, so two workstations never get
// the same number, and a number is taken when it is asked for, before the
// caller inserts. Numbers of rows that were deleted, or never inserted, are
// not given again.

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class QSqlQuery;

class TNextMod : public QObject {
public:
    explicit TNextMod(QObject *parent = nullptr);
    ~TNextMod() override;

    int NextAcctRec();
    int NextAssocRec();
    int NextChildRec();
    int NextDefClassRec();
    int NextDefClassDetRec();
    int NextDrawRec();
    int NextEClassRec();
    int NextEClassDetRec();
    int NextEventRec();
    int NextGameRec();
    int NextGJRec();
    int NextHorseRec();
    int NextMailRec();
    int NextMediaRec();
    int NextMemberRec();
    int NextNameRec();
    int NextPayoutRec();
    int NextRiderRec();
    int NextRiderID();
    int NextRideRec();
    int NextScoreRec();
    int NextTeamRec();

    // The next value of any numbered key column (Events.EVENT, Teams.TEAMID,
    // the per-user tables' REC ...). Table and column are names from the
    // program, never typed text. A database error reaches the caller.
    int NextKey(const QString &table, const QString &column = QStringLiteral("REC"));

    // The first of count consecutive new keys of a column, for a routine
    // that writes many rows at once (one statement instead of one a row);
    // a failure is handled as by the Next... operations.
    int NextKeys(const QString &table, const QString &column, int count);

    // The sequence that numbers a column.
    static QString GeneratorName(const QString &table, const QString &column);

    // The notice that no key could be made for a table; the program ends
    // after it.
    void ErrorMsg(const QString &table);

    // Drops the prepared statements (before the connection goes).
    void Unprepare();

private:
    // NextKey for the Next... operations: a failure is tried again; when
    // the last try fails too, the current transaction is rolled back before
    // ErrorMsg, so that nothing half done is left, and the error goes on.
    int NewKey(const QString &table, const QString &column = QStringLiteral("REC"), int count = 1);
    int NextKeyBlock(const QString &table, const QString &column, int count);
    struct TStatement;
    struct TStatementKey {
        QString Table, Column;
        bool Block = false;
        bool operator==(const TStatementKey &) const = default;
        friend size_t qHash(const TStatementKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.Table, k.Column, k.Block);
        }
    };
    QHash<TStatementKey, std::shared_ptr<TStatement>> Statements;
};
