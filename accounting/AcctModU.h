#pragma once

#include <QObject>

class TAcctMod : public QObject {
public:
    explicit TAcctMod(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("AcctMod")); }
};
