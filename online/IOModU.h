#pragma once

#include <QObject>

class TIOMod : public QObject {
public:
    explicit TIOMod(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("IOMod")); }
};
