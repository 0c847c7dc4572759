#include "SupportU.h"

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "platform/ProcessU.h"
#include "platform/RegistryU.h"

namespace {

QString Setting(const QString &name, const QString &fallback)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (SysObj && reg.OpenKeyReadOnly(SysObj->ProgramKey())) {
        const QString value = reg.ReadString(name);
        if (!value.isEmpty())
            return value;
    }
    return fallback;
}

} // namespace

QString SupportEmailAddress() { return Setting(QStringLiteral("SupportEmail"), QStringLiteral("support@stadivo.com")); }

QString SupportPhoneNumber() { return Setting(QStringLiteral("SupportPhone"), QStringLiteral("(555) 010-0148")); }

QString SiteAddress()
{
    QString site = Setting(QStringLiteral("SiteAddress"), QStringLiteral("https://www.stadivo.com/"));
    if (!site.endsWith(u'/'))
        site += u'/';
    return site;
}

QString ManualAddress() { return SiteAddress() + QStringLiteral("manuals/BK_Help.pdf"); }

QString CastManualAddress() { return SiteAddress() + QStringLiteral("manuals/KC_Help.pdf"); }

QString SpeedTestAddress() { return Setting(QStringLiteral("SpeedTestAddress"), QStringLiteral("https://www.speedtest.net/")); }

void Browse(const QString &address)
{
    if (!OpenUrl(address))
        Dialogs::ShowMessage(QStringLiteral("Unable to run ") + address);
}
