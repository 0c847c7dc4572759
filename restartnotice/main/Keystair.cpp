// Keystair: shown by the setup program once it has made its changes, to tell
// the user that the computer must be restarted. Reads no arguments.

#include "PromptFrmU.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return RunKeystair(app);
}
