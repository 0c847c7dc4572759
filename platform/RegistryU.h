#pragma once
// The system's settings store, in place of the Windows registry: keys and
// values kept in one INI file, $XDG_CONFIG_HOME/Stadivo/Registry.ini
// (~/.config/Stadivo/Registry.ini when XDG_CONFIG_HOME is unset), through
// QSettings. Each root key is a section; a key path is written with
// backslashes, exactly as the callers spell it ("SOFTWARE\\Stadivo\\Brennick").
//
// Behaviour follows the registry the callers were written for:
// - OpenKey with a key that starts with a backslash, or with no key open,
//   is taken from the root key; otherwise from the key that is open.
//   OpenKey(key, true) creates the key (an empty key is kept, so that a key
//   created and then opened without creating is found); OpenKey gives false
//   when the key is missing and may not be created, or cannot be created.
// - ReadString of a missing value gives an empty string; ReadInteger and
//   ReadBool of a missing value throw ERegistryException
//   ("Failed to get data for 'X'"); any read of a value of another type throws
//   ERegistryException ("Invalid data type for 'X'").
// - Every write goes to the file at once; a write that cannot be stored
//   (the folder or the file cannot be written, or the key was opened
//   read-only) throws ERegistryException ("Failed to set data for 'X'") and
//   leaves the value as it was. A file that does not parse is never written
//   (every write to it fails), so nothing of it is lost by a write.
// - Names are case-sensitive, unlike the Windows registry.
//
// Types in the file: a string is written as its text; an integer (and a
// Boolean, which is the integer 1 or 0) as "dword:" and eight hexadecimal
// digits, as a .reg file shows it. A string that itself starts with "dword:"
// or "str:" is written with "str:" in front. A hand-written value with a comma
// must be quoted, as QSettings reads "a, b" as a list.
//
// The computer's name is there as under Windows: HKEY_LOCAL_MACHINE
// "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName", value
// "ComputerName", read only, the host name of this machine.

#include <QString>
#include <cstdint>
#include <stdexcept>

enum HKEY : uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000,
    HKEY_CURRENT_USER = 0x80000001,
    HKEY_LOCAL_MACHINE = 0x80000002,
    HKEY_USERS = 0x80000003,
    HKEY_CURRENT_CONFIG = 0x80000005,
};

class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegistry {
public:
    TRegistry(); // root key HKEY_CURRENT_USER, no key open
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    HKEY RootKey() const { return Root; }
    void SetRootKey(HKEY root); // closes the open key
    QString CurrentPath() const { return Path; }

    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    void CloseKey();

    bool KeyExists(const QString &key) const;
    bool ValueExists(const QString &name) const;

    QString ReadString(const QString &name) const;
    int ReadInteger(const QString &name) const;
    bool ReadBool(const QString &name) const;

    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    void WriteBool(const QString &name, bool value);
    // False when the value did not exist or could not be deleted.
    bool DeleteValue(const QString &name);

    // The INI file, from the environment at the time of the call.
    static QString StoreFileName();
    // Makes the store file readable and writable by its owner only (it
    // holds passwords); every write does it.
    static void KeepStorePrivate();
    // A store file that does not parse is renamed to
    // "Registry-broken-<yyyyMMdd-HHmmss>.ini" beside it, so the settings
    // start again from none; gives that name, or an empty string when the
    // file parses or is missing. Throws ERegistryException when it cannot
    // be renamed.
    static QString SetAsideUnreadableStore();

private:
    HKEY Root = HKEY_CURRENT_USER;
    QString Path; // open key below the root, parts joined with '\'; empty: the root
    bool Open = false;
    bool ReadOnly = false;

    QString resolve(const QString &key) const;
    bool keyExistsAt(const QString &path) const;
    bool createKey(const QString &path);
    void writeRaw(const QString &name, const QString &stored);
    QString readRaw(const QString &name, bool *found) const;
};
