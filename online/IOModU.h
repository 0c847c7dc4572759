#pragma once
// The network and printing parts that several windows share: the one
// file-server client FTPdata (passive mode; its progress moves the main
// window's progress bar), the HTTPS client HTTP, and the printer dialog
// that every print command runs first.

#include <QObject>
#include <QString>
#include <memory>

class TFtpClient;
class THttpClient;

// The bar's position for `count` bytes moved in this transfer: the share of
// GlobalObj's fSize, in percent, rounded half to even, counting the fPosition
// bytes moved before it; the raw byte count when the size is unknown.
int WorkPosition(qint64 count, qint64 position, qint64 size);

class TIOMod : public QObject {
public:
    explicit TIOMod(QObject *parent = nullptr);
    ~TIOMod() override;

    std::unique_ptr<TFtpClient> FTPdata;
    std::unique_ptr<THttpClient> HTTP;

    // The progress of a transfer on FTPdata, on the progress panel's first bar.
    void FTPdataWorkBegin();
    void FTPdataWork(qint64 AWorkCount);
    void FTPdataWorkEnd();

    // The printer dialog of the program's printer; print only on true.
    bool PrintDlg(const QString &title = QString());
};
