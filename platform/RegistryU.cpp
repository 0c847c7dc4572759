/*
 * Keeps registry-style keys and values in one INI file, each key being a group below the name of
 * its root. Calls resolve a key name against the open key, and values pass through readRaw and
 * writeRaw in a stored text form that tells numbers from strings. A change is made only after the
 * file is found to parse, is synced at once and is taken back if the sync fails. The computer
 * name's key is answered from the host name and cannot be written. The root comes before OpenKey,
 * since setting it closes the open key.
 */
#include "RegistryU.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryFile>

namespace {

// Kept in a key that was created empty, so that the key is still there
// when read back; never shown as a value.
const QString KeyMarker = QStringLiteral(".");

const QString ComputerNameKey = QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName");
const QString ComputerNameValue = QStringLiteral("ComputerName");

// A stored text with this prefix is a number. The other prefix shields a string that itself begins
// with either one; all other strings are stored bare.
const QString DwordPrefix = QStringLiteral("dword:");
const QString StrPrefix = QStringLiteral("str:");

QString rootName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG: return QStringLiteral("HKEY_CURRENT_CONFIG");
    }
    // Any other root gets a group of its own from its value in eight hex digits: 26 gives
    // HKEY_0000001a.
    return QStringLiteral("HKEY_%1").arg(uint32_t(root), 8, 16, QLatin1Char('0'));
}

// Empty parts are dropped, so a leading, trailing or doubled backslash makes no difference: \A\\B
// and A\B are the same key.
QStringList keyParts(const QString &key)
{
    return key.split(u'\\', Qt::SkipEmptyParts);
}

// The system's own key: the key itself and every key above it exist.
bool isSystemKey(HKEY root, const QString &path, bool *exact = nullptr)
{
    if (exact)
        *exact = false;
    if (root != HKEY_LOCAL_MACHINE || path.isEmpty())
        return false;
    if (path == ComputerNameKey) {
        if (exact)
            *exact = true;
        return true;
    }
    // The added backslash lets only whole key names match: SYSTEM is a key above, SYS is not.
    return ComputerNameKey.startsWith(path + u'\\');
}

// A slash separates groups in QSettings, so a name with one would land in another key. The
// marker's name is reserved, and a value without a name is not supported.
bool validValueName(const QString &name)
{
    return !name.isEmpty() && name != KeyMarker && !name.contains(u'/') && !name.contains(u'\\');
}

struct TStoredValue {
    bool IsInteger = false;
    uint32_t Dword = 0;
    QString Text;
};

TStoredValue decode(const QString &raw)
{
    TStoredValue v;
    if (raw.startsWith(DwordPrefix)) {
        const QString hex = raw.mid(DwordPrefix.size());
        bool ok = false;
        const uint n = hex.toUInt(&ok, 16);
        // Only one to eight hex digits make a number: dword:0000001f is 31, while dword:xyz, or
        // nine digits, stays text with its prefix.
        if (ok && !hex.isEmpty() && hex.size() <= 8) {
            v.IsInteger = true;
            v.Dword = n;
            return v;
        }
    }
    v.Text = raw.startsWith(StrPrefix) ? raw.mid(StrPrefix.size()) : raw;
    return v;
}

// The text dword:5 is stored as str:dword:5 and str:a as str:str:a; decode takes off one prefix,
// which gives back exactly what was written.
QString encodeString(const QString &s)
{
    return (s.startsWith(DwordPrefix) || s.startsWith(StrPrefix)) ? StrPrefix + s : s;
}

// Negative numbers go through their 32-bit pattern: -1 is stored as dword:ffffffff, and the cast
// in ReadInteger makes it -1 again.
QString encodeInteger(int n)
{
    return DwordPrefix + QStringLiteral("%1").arg(uint32_t(n), 8, 16, QLatin1Char('0'));
}

// QSettings writes back whatever it made of a file it could not parse, and
// remembers a parse per file name, so a second look at an unchanged file
// reports no error: the file is parsed afresh under a name of its own.
bool storeParses(const QString &file)
{
    QFile in(file);
    // A missing file counts as good, so that the first write can create it; one that cannot be
    // opened counts as bad, which blocks writes.
    if (!in.exists())
        return true;
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/RegistryCheck-XXXXXX.ini"));
    if (!copy.open() || copy.write(in.readAll()) < 0 || !copy.flush())
        return false;
    // Closing keeps the file on disk; it is removed when copy goes out of scope, after s, which is
    // declared later and so destroyed first.
    copy.close();
    QSettings s(copy.fileName(), QSettings::IniFormat);
    // QSettings can put off parsing until a key is asked for, so one lookup comes before the
    // status; its answer does not matter.
    s.contains(QStringLiteral("x"));
    return s.status() == QSettings::NoError;
}

[[noreturn]] void fail(const char *what, const QString &name)
{
    throw ERegistryException(QStringLiteral("%1 '%2'").arg(QLatin1String(what), name).toStdString());
}

} // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

QString TRegistry::StoreFileName()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path counts as unset, so the store's place does not depend on the working
    // directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Stadivo/Registry.ini");
}

// Returns an empty string when the store parses or does not exist, otherwise the name the file was
// moved to. With the bad file out of the way, writes start a fresh store.
QString TRegistry::SetAsideUnreadableStore()
{
    const QString file = StoreFileName();
    if (storeParses(file))
        return QString();
    const QFileInfo fi(file);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = fi.absolutePath() + QStringLiteral("/Registry-broken-") + stamp + QStringLiteral(".ini");
    // A second file set aside within the same second gets -2 after the stamp, then -3, so no
    // earlier one is in the way of the rename.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = fi.absolutePath() + QStringLiteral("/Registry-broken-%1-%2.ini").arg(stamp).arg(n);
    if (!QFile::rename(file, kept))
        throw ERegistryException(QStringLiteral("Cannot move %1 aside").arg(file).toStdString());
    return kept;
}

// HKEY_CURRENT_USER with A\B gives HKEY_CURRENT_USER/A/B; an empty path gives the root's group
// alone.
static QString groupOf(HKEY root, const QString &path)
{
    QStringList parts = keyParts(path);
    parts.prepend(rootName(root));
    return parts.join(u'/');
}

void TRegistry::SetRootKey(HKEY root)
{
    // The open path belongs to the old root and would mean another key under the new one.
    CloseKey();
    Root = root;
}

// With A\B open, C gives A\B\C, while \C starts at the root and gives C. An empty name gives the
// open key itself.
QString TRegistry::resolve(const QString &key) const
{
    QStringList parts;
    if (!key.startsWith(u'\\') && Open)
        parts = keyParts(Path);
    parts += keyParts(key);
    return parts.join(u'\\');
}

bool TRegistry::keyExistsAt(const QString &path) const
{
    if (path.isEmpty() || isSystemKey(Root, path))
        return true;
    QSettings s(StoreFileName(), QSettings::IniFormat);
    s.beginGroup(groupOf(Root, path));
    // An INI file has no empty groups, so a key exists only by what it holds: a value, the marker
    // or a key below it.
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

bool TRegistry::createKey(const QString &path)
{
    // An existing key needs no write, so this succeeds even when the store cannot be written.
    if (keyExistsAt(path))
        return true;
    if (!storeParses(StoreFileName()))
        return false;
    QSettings s(StoreFileName(), QSettings::IniFormat);
    const QString marker = groupOf(Root, path) + u'/' + KeyMarker;
    if (!s.isWritable())
        return false;
    s.setValue(marker, QString());
    s.sync();
    KeepStorePrivate();
    if (s.status() != QSettings::NoError) {
        // Without this the key would look created to later calls in this process.
        s.remove(marker);
        return false;
    }
    return true;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QString path = resolve(key);
    // On failure the key opened before stays open, since Path changes only after this.
    if (!(canCreate ? createKey(path) : keyExistsAt(path)))
        return false;
    Path = path;
    Open = true;
    ReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    const QString path = resolve(key);
    if (!keyExistsAt(path))
        return false;
    Path = path;
    Open = true;
    // While this is set, writeRaw throws and DeleteValue returns false.
    ReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    // An empty path is the root itself, and value calls made with no key open work there.
    Path.clear();
    Open = false;
    ReadOnly = false;
}

bool TRegistry::KeyExists(const QString &key) const
{
    return keyExistsAt(resolve(key));
}

// Returns the stored form, which the caller decodes; found tells a missing value from an empty
// one.
QString TRegistry::readRaw(const QString &name, bool *found) const
{
    *found = false;
    bool exact = false;
    if (isSystemKey(Root, Path, &exact)) {
        if (exact && name == ComputerNameValue) {
            *found = true;
            // Encoded like a stored string because the callers decode it, so a host name starting
            // with a prefix comes back whole.
            return encodeString(QSysInfo::machineHostName());
        }
        return QString();
    }
    if (!validValueName(name))
        return QString();
    QSettings s(StoreFileName(), QSettings::IniFormat);
    const QString key = groupOf(Root, Path) + u'/' + name;
    if (!s.contains(key))
        return QString();
    *found = true;
    const QVariant v = s.value(key);
    // An unquoted hand-written "a, b" comes back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void TRegistry::KeepStorePrivate()
{
    // The file holds the service's password: its owner's alone, whatever
    // the umask made of it (QSettings writes a new file on each change).
    const QString name = StoreFileName();
    const auto mine = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFile::exists(name) && QFile::permissions(name) != mine)
        QFile::setPermissions(name, mine);
}

bool TRegistry::ValueExists(const QString &name) const
{
    bool found = false;
    readRaw(name, &found);
    return found;
}

QString TRegistry::ReadString(const QString &name) const
{
    bool found = false;
    const TStoredValue v = decode(readRaw(name, &found));
    if (!found)
        return QString();
    // A number is not turned into text; the caller has to ask for the type that was written.
    if (v.IsInteger)
        fail("Invalid data type for", name);
    return v.Text;
}

// A missing value throws here, where ReadString gives an empty string, so a caller for whom
// absence is normal must ask ValueExists first.
int TRegistry::ReadInteger(const QString &name) const
{
    bool found = false;
    const TStoredValue v = decode(readRaw(name, &found));
    if (!found)
        fail("Failed to get data for", name);
    if (!v.IsInteger)
        fail("Invalid data type for", name);
    return int(v.Dword);
}

bool TRegistry::ReadBool(const QString &name) const
{
    return ReadInteger(name) != 0;
}

void TRegistry::writeRaw(const QString &name, const QString &stored)
{
    if (ReadOnly || !validValueName(name) || isSystemKey(Root, Path) || !storeParses(StoreFileName()))
        fail("Failed to set data for", name);
    QSettings s(StoreFileName(), QSettings::IniFormat);
    if (!s.isWritable())
        fail("Failed to set data for", name);
    const QString key = groupOf(Root, Path) + u'/' + name;
    const bool had = s.contains(key);
    const QVariant old = had ? s.value(key) : QVariant();
    s.setValue(key, stored);
    // Written at once so that status() tells how the file write went; left to the destructor, a
    // failure would go unseen.
    s.sync();
    KeepStorePrivate();
    if (s.status() != QSettings::NoError) {
        // Take the unstored change back, so this process keeps seeing what
        // the file holds.
        if (had)
            s.setValue(key, old);
        else
            s.remove(key);
        fail("Failed to set data for", name);
    }
}

void TRegistry::WriteString(const QString &name, const QString &value)
{
    writeRaw(name, encodeString(value));
}

void TRegistry::WriteInteger(const QString &name, int value)
{
    writeRaw(name, encodeInteger(value));
}

void TRegistry::WriteBool(const QString &name, bool value)
{
    writeRaw(name, encodeInteger(value ? 1 : 0));
}

// Refusals, a missing value and a failed write all give false; unlike the write calls, this does
// not throw for them.
bool TRegistry::DeleteValue(const QString &name)
{
    if (ReadOnly || !validValueName(name) || isSystemKey(Root, Path) || !storeParses(StoreFileName()))
        return false;
    QSettings s(StoreFileName(), QSettings::IniFormat);
    const QString group = groupOf(Root, Path);
    const QString key = group + u'/' + name;
    if (!s.contains(key) || !s.isWritable())
        return false;
    const QVariant old = s.value(key);
    // The key itself stays when its last value goes.
    const QString marker = group + u'/' + KeyMarker;
    // The root exists without a marker, so it needs none.
    const bool hadMarker = Path.isEmpty() || s.contains(marker);
    if (!hadMarker)
        s.setValue(marker, QString());
    // Removing a key's only value leaves the marker just set, so keyExistsAt still finds the key.
    s.remove(key);
    s.sync();
    KeepStorePrivate();
    if (s.status() != QSettings::NoError) {
        s.setValue(key, old);
        // Only a marker added by this call is taken back; one that was there before stays.
        if (!hadMarker)
            s.remove(marker);
        return false;
    }
    return true;
}
