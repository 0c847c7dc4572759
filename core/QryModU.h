#pragma once
// The long-lived datasets that the main window's pages, the contestant
// window and the domain objects share, each with its update statements
// (...Upd) and the data source that controls bind to (...Src). Every post
// and delete of an editable dataset is stored and committed at once; a new
// row gets its record number, user and scope keys before any control shows
// it. Nothing opens when the module is made.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/RoundTimeU.h"
#include "platform/DataSetU.h"

// Statements that store a dataset's rows of Table: an insert of every
// column, a modify of every column and a delete found by the stored values
// of the key, and a refresh by the key.
void BuildUpdateSql(TUpdateSql &Upd, const QString &Table, const QStringList &Columns, const QStringList &Keys);

// What the one dataset factory makes.
struct TDataSetSpec {
    QString Name;
    QString Sql;           // the statement, when known at creation
    QString Table;         // where the update statements store the rows
    QStringList Keys;      // empty: no update statements
    QStringList Columns;   // empty: every column of the open statement
    QString UpdateName;
    QString SourceName;    // empty: no data source
    bool Cached = true;
};

// The one way to make a dataset on the local connection, owned by owner:
// with Keys it stores its rows through update statements built by
// BuildUpdateSql (again whenever the open statement's columns change, when
// no Columns are given); with SourceName a data source is bound to it.
TQuery *MakeDataSet(QObject *owner, const TDataSetSpec &Spec, TUpdateSql **Upd = nullptr, TDataSource **Src = nullptr);

// For a routine that runs its own statements on the local connection: they
// are committed (retaining) by Commit(); leaving the scope without it rolls
// them back, so no half-done routine stays pending. Guards nest: an inner
// one joins the outer work, only the outermost commits, and a failed inner
// one rolls the whole work back. Datasets stored under it wait for its
// commit and are pending again when it rolls back.
class TLocalWork {
public:
    TLocalWork();
    void Commit() { Work.Commit(); }
    // Rolled back, this (outermost) unit leaves the rows of DataSet it
    // stored pending, for the caller to store them again; the other datasets
    // show what is stored.
    void KeepPending(const TDataSet *DataSet);

private:
    TWork Work;
};

// True for the engine's text of a change refused because another
// workstation changed or held the same rows at that moment.
bool IsConflictOrLock(const QString &engineMessage);

// Runs Work as one unit of work on a fresh snapshot, so that its conditions
// read what the other workstations stored: money moves by conditional
// changes of rows read there. Again when another workstation changed or held
// the same rows at that moment (the engine's update conflict or lock, or
// EUpdateConflict thrown by Work when a conditional change found fewer rows
// than it read); the last conflict goes to the caller. Work holds local
// statements only: nothing in it goes to a peer (the service, the card
// gateway), so doing it again after its rollback moves no money twice.
void FreshWork(const std::function<void()> &Work);

// Stores DataSet's pending rows and runs More (what they set off) in one
// unit of work: all of it is stored, or none. A unit that fails (another
// workstation held or changed a row it touches at that moment) is rolled
// back whole and done once more on a fresh snapshot; failing again, the user
// reads why in plain words (a typed value stays marked in its cell), and the
// datasets show what is stored. What the user is told during the work
// comes once, after it. Inside another unit it joins that one, whose end
// decides; after statements of its own that wait in the transaction it is
// not done again, as a rollback loses them. Without More it is the plain
// store. More holds local statements only, as for FreshWork. True when
// stored.
bool StoreTogether(TDataSet &DataSet, const std::function<void()> &More = {});


// One earlier round of the class as the running total sees it.
struct TEarlierRound {
    bool Counts = false;  // a "Long" or "Short" round
    bool Found = false;   // the contestant has an entry in it
    bool HasTime = false; // that entry has a time
    double Time = 0;
    int Cows = 0;
};

struct TRunningTotal {
    double Time = 999.999;
    int Cows = 0;
};

// The total over the earlier long and short rounds plus this run (already
// rounded time t with c cattle); 999.999 and 0 when a counted round gave no
// valid time or the earlier total reached 900.
TRunningTotal RunningTotal(double t, int c, const std::vector<TEarlierRound> &earlier, int decimals);

class TQryMod : public QObject {
public:
    explicit TQryMod(QObject *parent = nullptr);
    ~TQryMod() override;

    // Contestants, animals, teams, ledger.
    TQuery *NamesQry, *NamesLuQry, *HorsesQry, *HorsesLuQry, *TeamsQry, *TeamsLuQry, *JournalQry, *MemoVal,
        *MemoLuVal, *MembersQry, *MembersDetQry, *Charges, *Comments;
    TUpdateSql *NamesUpd, *HorsesUpd, *TeamsUpd, *JournalUpd, *MemoUpd, *MembersUpd, *MembersDetUpd, *ChargesUpd;
    TDataSource *NamesSrc, *NamesLuSrc, *HorsesSrc, *HorsesLuSrc, *TeamsSrc, *TeamsLuSrc, *JournalSrc, *MemoSrc,
        *MemoLuSrc, *MembersSrc, *MembersDetSrc, *ChargesSrc, *CommentsSrc;

    // Run lists.
    TQuery *RidersQry, *RidesQry, *ScoresQry, *EClasses, *EClassesDet;
    TUpdateSql *RidersUpd, *RidesUpd, *ScoresUpd, *EClassesUpd;
    TDataSource *RidersSrc, *RidesSrc, *ScoresSrc, *EClassesSrc, *EClassesDetSrc;

    // Member points results.
    TQuery *MbrResultsQry, *MbrResultsTimeQry, *MbrResultsDetQry;
    TUpdateSql *MbrResultsUpd, *MbrResultsTimeUpd, *MbrResultsDetUpd;
    TDataSource *MbrResultsSrc, *MbrResultsTimeSrc, *MbrResultsDetSrc;

    // Event and association.
    TQuery *EventsQry, *Associations;
    TDataSource *EventsSrc;

    // Games.
    TQuery *PlayersQry, *PoolQry, *TourneyQry, *GamesQry, *RostersQry, *ParksQry, *FieldsQry;
    TUpdateSql *PlayersUpd, *PoolUpd, *TourneyUpd, *GamesUpd, *RostersUpd, *ParksUpd, *FieldsUpd;
    TDataSource *PlayersSrc, *PoolSrc, *TourneySrc, *GamesSr, *RostersSrc, *ParksSrc, *FieldsSrc;

    // Point of sale.
    TQuery *rNamesQry, *rJournalQry, *SectionsQry;
    TUpdateSql *rNamesUpd, *rJournalUpd, *SectionsUpd;
    TDataSource *rNamesSrc, *rJournalSrc, *SectionsSrc;

    // Video and web.
    TQuery *AdsList, *AdsListLu, *PlayList, *PlayListDet, *PlayType, *HiLites, *MediaQry, *WireQry, *JournalLuQry;
    TUpdateSql *AdsListUpd, *PlayListUpd, *PlayListDetUpd, *PlayTypeUpd, *HiLitesUpd, *MediaUpd, *WireUpd;
    TDataSource *AdsListSrc, *AdsListLuSrc, *PlayListSrc, *PlayListDetSrc, *PlayTypeSrc, *HiLitesSrc, *MediaSrc,
        *WireSrc;

    void DataModuleCreate() {}

    // Stores what is still pending in the shared datasets and commits the
    // transaction; the user is told of every dataset whose changes could
    // not be saved.
    void CommitDB();
    // Closes the shared datasets under the progress panel.
    void CloseQrys();

    // Every dataset of the module, and the table each one reads.
    const std::vector<TQuery *> &DataSets() const { return FAll; }
    QString TableOf(const TDataSet &DataSet) const;

    // The run list's classes refuse new rows.
    void EClassesAfterInsert(TDataSet &DataSet);
    void EClassesDetAfterInsert(TDataSet &DataSet);

    // The new-row fill: REC (next record number of the table), USERNAME
    // where the table has it, and ASSOCIATION and EVENT when scoped.
    void FillNewRow(TDataSet &DataSet, bool scoped);

private:
    struct TEntry {
        TQuery *DataSet;
        QString Table;
    };
    TQuery *Make(TUpdateSql **upd, TDataSource **src, const QString &name, const QString &updName,
                 const QString &srcName, const QString &table, const QString &order, const QString &keys,
                 bool cached = true);
    void Wire(TQuery *ds);

    std::vector<TEntry> FEntries;
    std::vector<TQuery *> FAll;
};
