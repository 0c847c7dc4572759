/*
 * Creates the payout datasets, one call of Make for each, and gives them a single rule for storing
 * changes. Make describes a dataset, has MakeDataSet build it with its update object and optional
 * source, and then hooks StoreDataSet to both posts and deletes. Callers must therefore expect
 * control to leave them at any Post or Delete whose store fails.
 */
#include "PayModU.h"

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"

TQuery *TPayMod::Make(TUpdateSql *&upd, TDataSource **src, const QString &name, const QString &updName,
                      const QString &srcName, const QString &table, const QString &keys)
{
    TDataSetSpec spec;
    spec.Name = name;
    spec.Sql = QStringLiteral("Select * From ") + table;
    spec.Table = table;
    // Keys arrive as one string parted by semicolons: REC;USERNAME becomes the two fields REC and
    // USERNAME.
    spec.Keys = keys.split(u';');
    spec.UpdateName = updName;
    // src may be null for a dataset without a data source, as for StandingsQry; no source name is
    // passed then.
    spec.SourceName = src ? srcName : QString();
    // Every change is kept until its handler stores it, so that a failure
    // reaches the one rule below whichever dataset it came from.
    TQuery *q = MakeDataSet(this, spec, &upd, src);
    // A refused change also ends the routine that posted it.
    q->AfterPost = q->AfterDelete = [](TDataSet &d) {
        if (!StoreDataSet(d))
            Abort();
    };
    return q;
}

TPayMod::TPayMod(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("PayMod"));
    const QString RU = QStringLiteral("REC;USERNAME");
    EClasses = Make(EClassesUpd, &EClassesSrc, QStringLiteral("EClasses"), QStringLiteral("EClassesUpd"),
                    QStringLiteral("EClassesSrc"), QStringLiteral("EClasses"), RU);
    EClassesDet = Make(EClassesDetUpd, &EClassesDetSrc, QStringLiteral("EClassesDet"), QStringLiteral("EClassesDetUpd"),
                       QStringLiteral("EClassesDetSrc"), QStringLiteral("EClassesDet"), RU);
    FormatsQry = Make(FormatsUpd, &FormatsQrySrc, QStringLiteral("FormatsQry"), QStringLiteral("FormatsUpd"),
                      QStringLiteral("FormatsQrySrc"), QStringLiteral("Formats"), RU);
    PlacesQry = Make(PlacesUpd, &PlacesQrySrc, QStringLiteral("PlacesQry"), QStringLiteral("PlacesUpd"),
                     QStringLiteral("PlacesQrySrc"), QStringLiteral("Places"), RU);
    StandingsQry = Make(StandingsUpd, nullptr, QStringLiteral("StandingsQry"), QStringLiteral("StandingsUpd"), QString(),
                        QStringLiteral("Riders"), RU);
    StandingsQry->SetSQL(QStringLiteral("SELECT * FROM Riders"));
    // Rules are keyed by RULE alone, while the other tables here need REC and USERNAME together.
    RulesQry = Make(RulesUpd, &RulesQrySrc, QStringLiteral("RulesQry"), QStringLiteral("RulesUpd"),
                    QStringLiteral("RulesQrySrc"), QStringLiteral("Rules"), QStringLiteral("RULE"));
}
