// What the installer does for a workstation on a first start: the database
// key of the registry, naming the local database and the folders beside it.
// Used by scripts/run; the main program itself reads no command line.

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "platform/RegistryU.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: BrennickInstall STADIVO-FOLDER\n");
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(QStringLiteral("SOFTWARE\\Stadivo"), true)) {
            fprintf(stderr, "cannot open the registry key SOFTWARE\\Stadivo\n");
            return 1;
        }
        if (reg.ValueExists(QStringLiteral("DBName")))
            return 0; // installed already: the office's own settings stay
        reg.WriteString(QStringLiteral("DBHost"), QString());
        reg.WriteString(QStringLiteral("DBPort"), QString());
        reg.WriteString(QStringLiteral("DBPath"), dir);
        reg.WriteString(QStringLiteral("DBName"), QStringLiteral("BKDATABASE.IB"));
        reg.WriteString(QStringLiteral("DBProtocol"), QStringLiteral("Local"));
        reg.WriteString(QStringLiteral("DBServerType"), QStringLiteral("IBServer"));
        reg.WriteString(QStringLiteral("GraphDir"), dir + QStringLiteral("Graphics/"));
        reg.WriteString(QStringLiteral("MediaDir"), dir + QStringLiteral("Media/"));
        reg.WriteString(QStringLiteral("TempDir"), dir + QStringLiteral("Temp/"));
        reg.WriteString(QStringLiteral("TimerDir"), dir + QStringLiteral("Timer/"));
    } catch (const ERegistryException &e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
