#pragma once

#include <QObject>

class TPayMod : public QObject {
public:
    explicit TPayMod(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("PayMod")); }
};
