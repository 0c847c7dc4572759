#pragma once
// The file-transfer client: an FTP connection over libcurl with the calls
// the file-server code makes (connect, change folder, list, make a folder,
// upload, download, disconnect) in passive or active mode, and a progress
// callback per block. Every failure returns false and leaves curl's message
// in LastError().

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TFtpItem {
    QString Name;
    bool IsDir = false;
    qint64 Size = -1; // -1 when the listing gives none
};

class TFtpClient {
public:
    TFtpClient();
    ~TFtpClient();
    TFtpClient(const TFtpClient &) = delete;
    TFtpClient &operator=(const TFtpClient &) = delete;

    // Settings; a change takes effect at the next Connect.
    QString Host;
    int Port = 21;
    QString Username;
    QString Password;
    bool Passive = true;        // false: active mode, the server connects back to us
    int ConnectTimeoutMs = 0;   // 0: the library's default

    // Called while a transfer runs, after each block: bytes moved so far and
    // the whole size (0 when unknown).
    std::function<void(qint64 position, qint64 total)> OnWork;

    // Logs on; true when the server accepted the account.
    bool Connect();
    // Ends the session (QUIT); the client may connect again.
    void Disconnect();
    bool Connected() const { return FConnected; }

    // Folders are relative to the account's login folder; "\" and "/" both
    // separate names, ".." goes up, a leading separator starts at the login
    // folder. True when the server could change into it.
    bool ChangeDir(const QString &dir);
    QString CurrentDir() const; // "" for the login folder, else "a/b"

    // The entries of the current folder (without "." and "..").
    bool List(QList<TFtpItem> &items);
    bool List(QStringList &names); // the names only
    bool MakeDir(const QString &name);

    // Transfers, in binary; names are relative to the current folder.
    bool Put(const QString &localPath, const QString &remoteName);
    bool Get(const QString &remoteName, const QString &localPath);

    QString LastError() const { return FError; }

    // The two listing forms the client reads: MLSD (RFC 3659) and the usual
    // Unix "ls -l" lines of a plain LIST.
    static QList<TFtpItem> ParseMlsd(const QByteArray &listing);
    static QList<TFtpItem> ParseUnixList(const QByteArray &listing);

private:
    struct TImpl;
    TImpl *D;
    bool FConnected = false;
    QString FError;
    QStringList FDir; // current folder, as segments below the login folder

    QStringList Resolve(const QString &path) const;
    QByteArray Url(const QStringList &segments, bool isDir) const;
    bool Perform(int code);
    bool Fail(const QString &message);
    void Prepare();
};
