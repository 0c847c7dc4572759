#pragma once
// One file fetched from, or sent to, an FTP server; the caller fills in the
// settings before each call. Each transfer has its own connection, in
// active mode.
//
// Names that come from the server are never paths here: the local files
// are written in the temporary folder under their base name, and a name
// that climbs out of a folder ("..") is refused.

#include <QString>
#include <functional>
#include <stdexcept>

class TFtpClient;

class TFtpObj {
public:
    QString Host;
    int Port = 0;
    QString UserName;
    QString PassWord;
    QString Directory; // the folder on the server
    QString sFile;     // download: the server's file; upload: the local file
    // Download: the local file; on success it names the file written, in
    // the temporary folder. Upload: the name on the server.
    QString fName;
    // The temporary folder; empty means the program's (ServerMod's TempDir).
    QString TempDir;
    // Why the last transfer failed.
    QString LastError;

    // True when fName was written by this download, whole: the size the
    // server gives for sFile (inflated when its name contains "zip").
    bool DownloadFile();
    // True when the server took the whole file.
    bool UploadFile();
};

// Called with each transfer's client once it is set up, before it
// connects; tests watch or disturb a transfer through it.
extern std::function<void(TFtpClient &client)> OnFtpClient;

// The base name of a name from the server; empty when it is no file name
// (empty, ".", or a path with "..").
QString ServerBaseName(const QString &name);

// A name of one file or folder that may be put into a path: letters,
// digits and a few marks, never "." or "..", no separator.
bool ValidFileName(const QString &name);

// What becomes a file or folder name from a name that was typed (an
// event's, an association's, a class's, a product's) loses what could steer
// the path or hide the file: slashes turn into hyphens, the other
// characters no file name may hold (and control characters) into blanks,
// and leading dots and blanks go, so "../x" is "-x" and never a hidden
// file. Apostrophes stay.
QString FileSafeName(const QString &Name);
// The characters that FileSafeName replaces, as the name boxes refuse them.
bool IsForbiddenNameChar(QChar c);
// A folder path ("\" or "/" between its names) of valid names only; empty
// is the login folder.
bool ValidFolder(const QString &path);

// Fetches `source` from the client's current folder into the local path
// `local`: under a temporary name beside it, renamed to `local` only once
// the whole file (the size the listing gives) arrived. A source name
// holding "zip" is inflated on the way; its compressed bytes are kept at
// compressedCopy when one is given. False with the reason in error.
bool FetchFile(TFtpClient &client, const QString &source, const QString &local, QString &error,
               const QString &compressedCopy = QString());

// A file-server operation that failed part-way (a refused folder, a failed
// transfer): the client's own text. The operation ends; the application's
// error handler shows it.
class EFtpError : public std::runtime_error {
public:
    explicit EFtpError(const QString &message) : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};
