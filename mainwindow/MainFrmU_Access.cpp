#include "MainFrmU.h"

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"

bool PowerAccess(const QString &Access) { return Access == u"Admin" || Access == u"Power"; }

// A hidden button or greyed item is not enough: a twin on another menu, a
// key or a pop-up reaches the same command, so each command asks here.
bool TMainFrm::PowerOnly()
{
    if (PowerAccess(SysObj->UserAccess))
        return true;
    Dialogs::MessageBox(QStringLiteral("Only an Admin or Power user can do this."), Dialogs::Title());
    return false;
}
