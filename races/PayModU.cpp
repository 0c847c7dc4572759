#include "PayModU.h"

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"

TQuery *TPayMod::Make(TUpdateSql *&upd, TDataSource **src, const QString &name, const QString &updName,
                      const QString &srcName, const QString &table, const QString &keys)
{
    auto *q = new TQuery(name, this);
    q->Database = ServerMod ? ServerMod->BKDatabase : nullptr;
    q->Transaction = ServerMod ? ServerMod->BKTransaction : nullptr;
    // Every change is kept until its handler stores it, so that a failure
    // reaches the one rule below whichever dataset it came from.
    q->CachedUpdates = true;
    q->SetSQL(QStringLiteral("Select * From ") + table);
    upd = new TUpdateSql(updName, this);
    q->UpdateObject = upd;
    if (src) {
        *src = new TDataSource(srcName, this);
        (*src)->SetDataSet(q);
    }
    FEntries.push_back({q, table, keys.split(u';'), {}});
    const size_t at = FEntries.size() - 1;
    q->AfterOpen = [this, at](TDataSet &d) {
        TEntry &e = FEntries[at];
        QStringList cols;
        for (TField *f : d.Fields())
            cols << f->FieldName;
        if (cols != e.Columns) {
            e.Columns = cols;
            BuildUpdateSql(*d.UpdateObject, e.Table, cols, e.Keys);
        }
    };
    q->AfterPost = [this](TDataSet &d) { StoreAndCommit(d); };
    q->AfterDelete = [this](TDataSet &d) { StoreAndCommit(d); };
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
    RulesQry = Make(RulesUpd, &RulesQrySrc, QStringLiteral("RulesQry"), QStringLiteral("RulesUpd"),
                    QStringLiteral("RulesQrySrc"), QStringLiteral("Rules"), QStringLiteral("RULE"));
}

void TPayMod::StoreAndCommit(TDataSet &DataSet)
{
    TTransaction *tx = ServerMod->BKTransaction;
    try {
        if (DataSet.UpdatesPending())
            DataSet.ApplyUpdates();
        if (tx->Active())
            tx->CommitRetaining();
    } catch (const EDatabaseError &e) {
        try {
            if (tx->Active())
                tx->Rollback();
            tx->StartTransaction();
        } catch (const EDatabaseError &) {
            // the first error is the one the user needs
        }
        DataSet.CancelUpdates();
        ShowNotSaved(e.Message);
        Abort();
    }
}
