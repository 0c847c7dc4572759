// What the installer does for a workstation on a first start: the database
// key of the registry, naming the local database and the folders beside it.
// Used by scripts/run; the main program itself reads no command line.

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "core/ServerModU.h"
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
        if (reg.OpenKeyReadOnly(DatabaseKey) && reg.ValueExists(QStringLiteral("DBName")))
            return 0; // installed already: the office's own settings stay
        TServerMod::InstallDatabase_REG(dir);
    } catch (const ERegistryException &e) {
        fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
