#pragma once
// The long-lived datasets on the online service's database and the one way
// their changes reach it: a transaction begun before each change, applied
// and committed after each post or delete, or rolled back and discarded with
// the not-saved message.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/DataSetU.h"

// One dataset of the module as designed: its statement, the table it writes
// (empty: read-only), the columns that identify a row, whether the server
// fills the first of them, whether changes wait for the apply handler, and
// which handlers it carries (Begin: I E D P, "owner" for the owner checks;
// After: i e p d s).
struct TCLDataSetDef {
    QString Name;
    QString Sql;
    QString Table;
    QString Key; // "A;B"; empty: the table's primary key
    bool Generated;
    bool Cached;
    QString Begin;
    QString After;
    bool Opened;
};

const std::vector<TCLDataSetDef> &CLDataSets();

class TCLWebMod : public QObject {
public:
    explicit TCLWebMod(QObject *parent = nullptr);
    ~TCLWebMod() override;

    // Every dataset by its name; nullptr for an unknown name.
    TQuery *DataSet(const QString &name) const;
    TDataSource *Source(const QString &name) const;

    // The channel page's playlist rows on the service.
    std::unique_ptr<TQuery> wPlayList;

    // The datasets that other code opens or that the handlers read.
    TQuery *wChannels = nullptr, *wChannelsDet = nullptr, *wCharges = nullptr, *wComments = nullptr,
           *wEvents = nullptr, *wFacilities = nullptr, *wFields = nullptr, *wGames = nullptr,
           *wMembers = nullptr, *wPoints = nullptr, *wRiders = nullptr, *AdoptedEvents = nullptr;
    TQuery *wClasses = nullptr, *wApps = nullptr, *wAppCLasses = nullptr, *wCameras = nullptr, *wBugs = nullptr,
           *wVersion = nullptr, *verFeatures = nullptr, *wUpdates = nullptr, *wMessages = nullptr,
           *wMail = nullptr;

    // Reloads wMail with the mail body of the current wMessages row.
    void RefreshMail();

    // The handlers, each taking the dataset that raised the event.
    void BeginHandler(TDataSet &DataSet);
    void ApplyHandler(TDataSet &DataSet);
    void InsertDefaults(TDataSet &DataSet);
    void wFacilitiesBeforeEdit(TDataSet &DataSet);
    void wFacilitiesBeforeDelete(TDataSet &DataSet);
    void wFieldsBeforeEdit(TDataSet &DataSet);
    void wFieldsBeforeDelete(TDataSet &DataSet);
    void wFieldsBeforeInsert(TDataSet &DataSet);
    void wGamesBeforeInsert(TDataSet &DataSet);
    void wMessagesAfterScroll(TDataSet &DataSet);

private:
    void Wire(TQuery &q, const TCLDataSetDef &def);
    void MakeUpdateSql(TQuery &q, const TCLDataSetDef &def);
    QStringList TableColumns(const QString &table);
    QStringList PrimaryKey(const QString &table);
    bool Owned(int custID) const;
    struct TNumbering
    {
        QString Field;
        int Next;
    };
    std::optional<TNumbering> NextNumber(TDataSet &DataSet);
    std::vector<std::unique_ptr<TQuery>> Owned_;
    QHash<QString, TQuery *> ByName;
    QHash<QString, TDataSource *> Sources;
    QHash<QString, QStringList> ColumnCache, KeyCache;
    bool Renumbering = false;
};
