#pragma once
// The users dataset: every row of BKUsers, with cached updates stored and
// committed after each post and delete.

#include <QObject>

#include "platform/DataSetU.h"

class TSysMod : public QObject {
public:
    explicit TSysMod(QObject *parent = nullptr);

    TQuery *UsersQry;
    TDataSource *UsersSrc;
    TUpdateSql *UsersUpd;

    void UsersQryAfterPost(TDataSet &DataSet);
    void UsersQryAfterDelete(TDataSet &DataSet);
};
