#pragma once

#include <QObject>

class TEventMod : public QObject {
public:
    explicit TEventMod(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("EventMod")); }
};
