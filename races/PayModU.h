#pragma once
// The datasets that the payout and standings routines share: the classes
// and rounds, the payout formats and schedules, the round's riders in
// standing order and the payout rules. No form binds to them; the routines
// open, read and edit them in code. Every post and delete is stored and
// committed at once; a failure rolls the shared transaction back, tells the
// user and ends the routine that posted.

#include <QObject>
#include <QStringList>
#include <vector>

#include "platform/DataSetU.h"

class TPayMod : public QObject {
public:
    explicit TPayMod(QObject *parent = nullptr);

    TQuery *EClasses, *EClassesDet, *FormatsQry, *PlacesQry, *StandingsQry, *RulesQry;
    TUpdateSql *EClassesUpd, *EClassesDetUpd, *FormatsUpd, *PlacesUpd, *StandingsUpd, *RulesUpd;
    TDataSource *EClassesSrc, *EClassesDetSrc, *FormatsQrySrc, *PlacesQrySrc, *RulesQrySrc;

    void EClassesAfterPost(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void EClassesAfterDelete(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void EClassesDetAfterPost(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void EClassesDetAfterDelete(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void FormatsQryAfterPost(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void FormatsQryAfterDelete(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void PlacesQryAfterPost(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void PlacesQryAfterDelete(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void StandingsQryAfterPost(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void StandingsQryAfterDelete(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void RulesQryAfterPost(TDataSet &DataSet) { StoreAndCommit(DataSet); }
    void RulesQryAfterDelete(TDataSet &DataSet) { StoreAndCommit(DataSet); }

    // Stores the change and commits retaining. On failure: the transaction
    // is rolled back and started again (so the next statement still has one),
    // the change is cancelled, the user sees the database's reason, and
    // EAbort ends the routine that posted.
    void StoreAndCommit(TDataSet &DataSet);

private:
    struct TEntry {
        TQuery *DataSet;
        QString Table;
        QStringList Keys;
        QStringList Columns;
    };
    TQuery *Make(TUpdateSql *&upd, TDataSource **src, const QString &name, const QString &updName,
                 const QString &srcName, const QString &table, const QString &keys);
    std::vector<TEntry> FEntries;
};
