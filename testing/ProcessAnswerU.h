#pragma once
// The line protocol of a second program process in a test: a command line
// out, one answer line back.

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace Testing {

// Sends the command (when given) and reads one answer line; a process that
// says nothing for two minutes answers with what it wrote on its error
// channel.
inline QString ProcessAnswer(QProcess &p, const QByteArray &command = QByteArray())
{
    if (!command.isEmpty())
        p.write(command + '\n');
    QByteArray line;
    while (!line.endsWith('\n')) {
        if (!p.canReadLine() && !p.waitForReadyRead(120000))
            return QStringLiteral("<no answer: ") + QString::fromLocal8Bit(p.readAllStandardError()) + u'>';
        line = p.readLine();
    }
    return QString::fromUtf8(line).trimmed();
}

} // namespace Testing
