#pragma once

#include <QObject>
#include <memory>

#include "platform/DataSetU.h"

class TCLWebMod : public QObject {
public:
    explicit TCLWebMod(QObject *parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("CLWebMod")); }

    // The channel page's playlist rows on the service; made when first read.
    std::unique_ptr<TQuery> wPlayList;
};
