#pragma once

#include <QString>

class TDBObj {
public:
    QString DBName;
    QString PrgmDir;
    QString SysDir;
};
