#pragma once

#include <QObject>

class TQryMod : public QObject {
public:
    explicit TQryMod(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("QryMod")); }
};
