#pragma once
// The second server data module: the contestant ledger's online comments.

#include <QObject>
#include <memory>

#include "platform/DataSetU.h"

class TWebMod : public QObject {
public:
    explicit TWebMod(QObject *parent = nullptr) : QObject(parent)
    {
        setObjectName(QStringLiteral("WebMod"));
        wComments = std::make_unique<TQuery>(QStringLiteral("wComments"));
        wComments->ReadOnly = true;
        wCommentsSrc = new TDataSource(QStringLiteral("wCommentsSrc"), this);
        wCommentsSrc->SetDataSet(wComments.get());
    }
    // Read only: the service's comments are written by the service.
    std::unique_ptr<TQuery> wComments;
    TDataSource *wCommentsSrc;
};
