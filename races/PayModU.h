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

private:
    TQuery *Make(TUpdateSql *&upd, TDataSource **src, const QString &name, const QString &updName,
                 const QString &srcName, const QString &table, const QString &keys);
};
