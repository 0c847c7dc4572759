#pragma once

#include <QObject>

class TSysMod : public QObject {
public:
    explicit TSysMod(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("SysMod")); }
};
