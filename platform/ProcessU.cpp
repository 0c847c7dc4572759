/*
 * Hands a program with its argument list to QProcess, and a strictly parsed address to the
 * desktop.
 */
#include "ProcessU.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

bool StartProcess(const QString &program, const QStringList &args)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, args);
}

bool OpenUrl(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    // An address without a scheme counts as relative and is refused.
    if (!u.isValid() || u.isRelative())
        return false;
    return QDesktopServices::openUrl(u);
}
