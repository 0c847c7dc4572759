#pragma once
// Starting other programs and the web browser. A program gets its arguments
// as a list and is started directly, never through a shell, so no argument
// is ever read as a command.

#include <QString>
#include <QStringList>

// Starts `program` with `args`, detached from this process; true when it
// started.
bool StartProcess(const QString &program, const QStringList &args = QStringList());

// Opens a web address in the desktop's browser; false when the address is
// not valid or no browser took it.
bool OpenUrl(const QString &url);
