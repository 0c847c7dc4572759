#pragma once

#include <QObject>
#include <memory>

#include "platform/DataSetU.h"

class TCLWebMod : public QObject {
public:
    explicit TCLWebMod(QObject *parent = nullptr)
        : QObject(parent), wPlayList(std::make_unique<TQuery>())
    {
        setObjectName(QStringLiteral("CLWebMod"));
        wPlayList->setObjectName(QStringLiteral("wPlayList"));
    }

    // The channel page's playlist rows on the service.
    std::unique_ptr<TQuery> wPlayList;
};
