#pragma once

#include <QObject>

class TWebMod : public QObject {
public:
    explicit TWebMod(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("WebMod")); }
};
