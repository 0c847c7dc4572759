// The online commands' enabled state and the plain helpers of the online
// pages.

#include "WebU.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>
#include <cmath>

#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"

// ------------------------------------------------------------ plain data

QString SafeUploadName(const QString &Prefix, const QString &LocalPath)
{
    // Either separator ends a folder, whichever system named the file.
    QString name = LocalPath;
    // lastIndexOf answers -1 when a separator is absent, so a bare name starts at 0 and is kept
    // whole; "C:\pics\my cat.png" becomes "my cat.png".
    name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    name.replace(u' ', u'_');
    // Blanks must already be "_" here, or the filter below would drop them and run the words
    // together. Letters and digits outside ASCII are dropped too.
    QString kept;
    for (const QChar c : name)
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' || c == u'_')
            kept += c;
    // This runs after the filter, because dropping a character can bring two dots together. It
    // repeats because one pass over "...." still leaves "..".
    while (kept.contains(QStringLiteral("..")))
        kept.replace(QStringLiteral(".."), QStringLiteral("."));
    while (kept.startsWith(u'.'))
        kept.remove(0, 1);
    // The prefix is added to a non-empty name only, so a caller can tell by an empty result that
    // nothing was usable.
    if (kept.isEmpty())
        return {};
    return Prefix + kept;
}

QString ShareLink(const QString &Base, const std::vector<std::pair<QString, QString>> &Values)
{
    QStringList pairs;
    // Only the values are encoded, so "a&b" goes out as "a%26b" and cannot start another pair.
    // Names and Base are joined as given.
    for (const auto &[name, value] : Values)
        pairs << name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return Base + u'?' + pairs.join(u'&');
}

bool PlayListValues(const QString &Duration, const QString &PID, const QString &Event, TPlayListValues &Out,
                    QString &Why)
{
    // The values are gathered in a local, so Out stays as it was when any of the three texts is
    // refused.
    TPlayListValues v;
    const QString d = Duration.trimmed();
    if (!d.isEmpty()) {
        bool ok = false;
        // The user's locale is tried first, then the plain form with a decimal point, so "12.5" is
        // still read where the locale writes "12,5".
        const double secs = QLocale().toDouble(d, &ok);
        const double plain = ok ? secs : d.toDouble(&ok);
        // Accepted are 0 to 604800 seconds, which is seven days.
        if (!ok || plain < 0 || plain > 86400.0 * 7) {
            Why = QStringLiteral("The duration \"") + d + QStringLiteral("\" is not a number of seconds.");
            return false;
        }
        // Halves round up here: 12.5 is stored as 13.
        v.Duration = int(std::lround(plain));
    }
    // Each tuple pairs a trimmed text with the field of v it fills and the word used in the
    // message.
    for (const auto &[text, out, what] : {std::tuple{PID.trimmed(), &v.ProducerID, "producer"},
                                          std::tuple{Event.trimmed(), &v.Event, "event"}}) {
        if (text.isEmpty())
            continue;
        bool ok = false;
        *out = text.toInt(&ok);
        if (!ok || *out < 0) {
            Why = QStringLiteral("The ") + QLatin1String(what) + QStringLiteral(" number \"") + text +
                  QStringLiteral("\" is not a number.");
            return false;
        }
    }
    Out = v;
    return true;
}

// ------------------------------------------------------------ enabled state

void TWebObj::WebControls(bool TakeRegs)
{
    if (!MainView)
        return;
    const bool on = ServerMod->CLConnected;
    // A QMenu is also a QWidget, so it is tested first and switched through its menu action. A
    // null object fails all three casts and is skipped.
    const auto enable = [](QObject *o, bool state) {
        if (auto *m = qobject_cast<QMenu *>(o))
            m->menuAction()->setEnabled(state);
        else if (auto *a = qobject_cast<QAction *>(o))
            a->setEnabled(state);
        else if (auto *w = qobject_cast<QWidget *>(o))
            w->setEnabled(state);
    };
    // A name is looked up among the menu actions first, then among the controls, so one list can
    // mix both.
    const auto item = [](const char *name) -> QObject * {
        const QString n = QLatin1String(name);
        if (QAction *a = MainView->Menu(n))
            return a;
        return MainView->Control(n);
    };
    for (const char *name : {"EmailNamesBtn", "DialogBtn", "PostEventBtn", "WebMnu", "PostEventsMnu",
                             "DownloadTransMnu", "DownloadAppClassesMnu", "DownloadGraphicsMnu"})
        enable(item(name), on);
    enable(item("WebEPmtsMnu"), SysObj->EPayments);
    // Posting points and statistics needs both the connection and an event that takes
    // registrations.
    const bool regs = on && TakeRegs;
    enable(item("PostPointsMnu"), regs);
    enable(item("PostStatsMnu"), regs);
    enable(item("PostFieldCameras1"), on);
    enable(item("StadivoMnu"), ServerMod->Internet);
    enable(item("SpeedTestMnu"), ServerMod->Internet);
}
