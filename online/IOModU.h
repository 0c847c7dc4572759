#pragma once
// The network and printing parts that several windows share: the one
// file-server client FTPdata (passive mode; its progress moves the main
// window's progress bar), the HTTPS client HTTP, the printer dialog
// that every print command runs first, and the direct mail path (SMTP with
// STARTTLS) on the service's default mail account.

#include <QObject>
#include <QString>
#include <memory>

#include "online/MailU.h"

class TFtpClient;
class THttpClient;
class TSmtpClient;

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
    // The same for the broadcasts' transfers.
    void FTPbroadcastsWorkBegin() { FTPdataWorkBegin(); }
    void FTPbroadcastsWork(qint64 AWorkCount) { FTPdataWork(AWorkCount); }
    void FTPbroadcastsWorkEnd() { FTPdataWorkEnd(); }

    // Fetches fSrce of the file server's HostDir into the local path fDest
    // through FTPdata on the producer's file-server settings, replacing
    // fDest; a name holding "zip" is inflated into fDest, its compressed
    // copy kept beside it under its own name. True when fDest exists after.
    bool FTPdownload(const QString &HostDir, const QString &fSrce, const QString &fDest);
    // Stores the local file fSrce as fDest in HostDir, asking before it
    // replaces a file there; false when refused or not sent.
    bool FTPupload(const QString &HostDir, const QString &fSrce, const QString &fDest);

    // The printer dialog of the program's printer; print only on true.
    bool PrintDlg(const QString &title = QString());

    // The mail account and header, from the service's default account.
    QString Host;
    int Port = 587;
    QString Username;
    QString Password;
    QString Organization;
    QString FromName;
    QString FromAddress;
    QString FromUser;
    QString ReplyTo;
    QString SenderName;
    QString SenderAddress;
    QString SenderUser;
    QString Subject; // set by the caller before sending

    TMailMessage Mail_Message;
    std::unique_ptr<TSmtpClient> SendMail;
    // Why the last Send_Mail or SendBulk failed; empty after a success.
    QString MailError;

    // Reads the default mail account (exactly one row marked default) while
    // online, then sets up the client and header.
    void LoadDefHeader();
    void LoadHeader();
    // Sends Mail_Message to ATo alone, its first space and first comma
    // mended, and records it; an address that still fails ValidEmail is
    // refused (false, with the reason in MailError).
    bool Send_Mail(int CustID, const QString &Typed);
    // Sends Mail_Message to the recipients it holds.
    bool SendBulk();
    // The wMail and wMailSent rows of one mail sent; a CustID of 0 or less
    // is looked up by the address.
    void RecordMail(int CustID, const QString &ATo);
};

// The setting (HKEY_LOCAL_MACHINE "SOFTWARE\\Stadivo") naming a PEM file of
// certificates the mail path trusts besides the system's.
extern const QString MailCAFileSetting;
