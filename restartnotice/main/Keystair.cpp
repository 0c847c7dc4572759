// Keystair: shown by the setup program once it has made its changes, to tell
// the user that the computer must be restarted. Reads no arguments.

#include "PromptFrmU.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Not even the toolkit's own options ("-platform", "-style") are read.
    int noArgc = argc > 0 ? 1 : 0;
    char *noArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    QApplication app(noArgc, noArgv);
    return RunKeystair(app);
}
