#pragma once

#include <QObject>

class TCLWebMod : public QObject {
public:
    explicit TCLWebMod(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("CLWebMod")); }
};
