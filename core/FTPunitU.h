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
