#pragma once
// Catches the web addresses the program hands to the desktop's browser
// while it lives, so a test reads them instead of a browser opening.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace Testing {

class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
    TUrlCatcher()
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~TUrlCatcher() override
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    TUrlCatcher(const TUrlCatcher &) = delete;
    TUrlCatcher &operator=(const TUrlCatcher &) = delete;
public slots:
    void Open(const QUrl &url) { Urls << url; }
};

} // namespace Testing
