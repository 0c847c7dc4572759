#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "assembly/AssemblyU.h"
#include "core/AppObjU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "mainwindow/MainFrmU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/SignalsU.h"

namespace {

// The application's default error handler: an error that no routine
// handled shows its text, and the program goes on; EAbort is silent.
class TBrennickApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const EAbort &) {
        } catch (const EDatabaseError &e) {
            // A broken connection was told once, in the notice line.
            if (!IsConnectionLost(e.Message))
                Dialogs::ShowMessage(DatabaseErrorInWords(e.Message));
        } catch (const std::exception &e) {
            Dialogs::ShowMessage(QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
};

// Ends the program the way the user would: open dialogs are cancelled
// first, so no routine that waits on one goes on over closed objects. The
// request may arrive while a routine (the start-up, a long run) serves
// events in its middle: the window is closed only once the message loop has
// unwound it, never under it.
void EndOnRequest()
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dlg = qobject_cast<QDialog *>(modal))
            dlg->reject();
        else
            modal->close();
        QTimer::singleShot(50, EndOnRequest);
        return;
    }
    ApplicationTerminate();
}

} // namespace

int main(int argc, char *argv[])
{
    HoldQuitSignals();
    TBrennickApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brennick9"));
    QApplication::setOrganizationName(QStringLiteral("Stadivo, LLC"));

    QuitOnSignals(EndOnRequest);
    CreateDataModules();
    MainFrm = new TMainFrm();
    CreateForms();
    // A start that cannot open its database lets the user point at another.
    OfferOtherDatabase = [] { return ServerObj->ChangeDatabase(); };
    if (!ApplicationTerminated())
        MainFrm->show();
    const int rc = app.exec();

    // What an end request left open is stored and closed as on File > Exit.
    MainFrm->FormClose();
    DestroyForms();
    delete MainFrm;
    MainFrm = nullptr;
    DestroyDataModules();
    // A connection attempt given up on is still inside the database engine,
    // whose clean-up at exit would wait for it.
    if (TDatabase::AbandonedAttempts() > 0) {
        fflush(nullptr);
        _exit(rc);
    }
    return rc;
}
