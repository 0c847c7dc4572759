#pragma once
// The workstation's link to the online service: signing on, the link's
// state, the one refusal of an online operation while offline, and what the
// rest of the program needs to know about the producer on the service (the
// account, the producer row, its server block with the file-server settings
// and the service's ledger account names).
//
// The operations of the object itself end silently while offline; every
// value reaches the service as a bound parameter.

#include <QString>
#include <QStringList>
#include <memory>

class TDataSet;

class TServerObj {
public:
    // A query of one call on the service's connection, and the commit that
    // makes a write of such a call stand on its own.
    static std::unique_ptr<TDataSet> Query(const QString &sql);
    static void Commit();

    // Identity on the service.
    int CustID = 0;
    int ProducerID = 0;
    int PlayerID = 0;
    int Block = 0;
    int Channel = 0;
    QString Assoc;
    int Event = 0;

    // The account (the wNames row of CustID).
    QString RName;
    QString Contact;
    QString Address;
    QString Address2;
    QString City;
    QString State;
    QString Zip;
    QString Country;
    QString Phone;
    QString EMail;
    // Never read from the service: a new password typed in the account
    // settings waits here until it is saved, and is cleared then.
    QString PassWord;
    QString Question;
    QString Answer;
    QString Bank_Name;
    QString Bank_Route;
    QString Account_Name;
    QString Account_Number;
    bool Savings = false;
    bool GotWebAccount = false;
    QString CSZ;
    // The producer's details of the program follow the account loaded or saved.
    void ProducerFollowsAccount() const;

    // The file-server settings of the producer's block.
    bool FTP_Enabled = false;
    int FTP_Port = 0;
    QString FTP_Host;
    QString FTP_Username;
    QString FTP_Password;
    QString FTP_BroadcastsDir;
    QString FTP_ChannelsDir;
    QString FTP_ImagesDir;
    QString FTP_UpdatesDir;
    QString FTP_UploadsDir;
    QString FTP_BannersDir;
    QString PubPoint;
    QString BroadcastsPath;
    QString FTP_ChannelsPubDir;
    QString URL_Banner;

    // The service's own ledger account names and its ACH fee.
    QString Cash;
    QString CPayments;
    QString PPayments;
    QString VPayments;
    QString Receivables;
    QString Sales;
    QString TSales;
    QString CSales;
    QString FSales;
    QString AdSales;
    QString PSales;
    QString DNSales;
    QString Commissions;
    QString Returns;
    QString Payouts;
    QString BankFees;
    QString EPayments;
    QString EReturns;
    QString Escrow;
    QString ACHCharges;
    double Bill_Min = 0;

    bool UpdatesPending = false;

    // Declared for the service's other settings; nothing here fills them.
    int Invoice = 0;
    bool FireBird = false;
    bool NewReg = false;
    bool Bank_Online = false;
    int Media_Port = 0;
    QString Media_Host;
    QString PP_Def;
    QString PP_Temp;
    QString PP_User;
    QString PP_Username;
    QString PP_Password;
    QString URL_Broadcasts;
    QString URL_Streams;
    QString URL_Channels;
    QString URL_Uploads;
    QString BroadcastsStream;
    QString ChannelPath;
    QString FTP_RootDir;
    QString FTP_ACHDir;
    QString FTP_VideoAdsDir;
    QString FTP_BroadcastsPubDir;
    double Bill_Rate = 0;
    double CC_Bill_Rate = 0;
    double CH_Bill_Rate = 0;
    double Ad_Rate = 0;
    double Comm_Rate = 0;
    double Mobile_Rate = 0;
    QString CC_Login;
    QString CC_Tran_Key;

    // Signs on when internet access is allowed: the echo test, then the
    // connection. Sets SysObj->InternetMsg either way.
    bool Logon();
    // Reopens the connection when it was closed; "Unable to connect to
    // Caldrith!" when that fails.
    bool isCLConnected();
    // There is no tasks server: "Unable to connect to the Tasks Server!".
    bool isTSConnected();
    // "Unable to process, you are not connected to Stadivo."
    void NoServerMsg();
    // The service-wide ledger names (wDefaults of "stadivo").
    void GetDefaults();
    // The block's file-server settings; points the shared file-transfer
    // settings at that server. False offline or without exactly one row.
    bool GetBlockInfo();
    // The account of CustID, then the producer; false offline or without
    // exactly one account row.
    bool LoadAccount();
    // Makes sure the producer row exists (the account's row for the
    // association when there is one, else a new one), takes its block and
    // loads the block's settings.
    bool LoadProducer();
    // A producer row for the current association and customer on the
    // service; its number, 0 without a customer number.
    int NewProducer();
    // The customer's player row, made when missing; its producer number.
    int GetPlayerID();

    // File-server transfers through IOMod's FTPdata. Names from outside
    // (folders, files) must be valid names (ValidFileName/ValidFolder) or the
    // transfer is refused.
    // Fetches HostDir\fSrce into the local path fDest (inflated when the name
    // holds "zip"); true when fDest exists afterwards.
    bool FTPdownload(const QString &HostDir, const QString &fSrce, const QString &fDest);
    // Stores the local file fSrce as fDest in wDir\PubPoint.
    bool FTPupload(const QString &wDir, const QString &fSrce, const QString &fDest);
    // Stores the local file fSrce as fDest in wDir, asking before it
    // replaces a file.
    bool FTPBCupload(const QString &wDir, const QString &fSrce, const QString &fDest);
    bool FTPfeature(const QString &wDir, const QString &fSrce, const QString &fDest);
    // The local path of the association's logo, fetched when missing.
    QString GetLogo();
    // The folders of the producer and of the current event.
    bool CheckEventDir();
    // A round folder, archive row and node row per product class of the event.
    bool CheckProductDirs();
    bool CheckChannelDir();
    // The producer, event and round folders of a round's video.
    bool CheckVideoDir(const QString &RName);
    // The clips of an archive on the file server, as the service plays
    // them, in listing order; empty when the folder cannot be read.
    QStringList ArchiveClips(const QString &PID, const QString &Event, const QString &Archive);
    // The archive rows of every round folder on the file server.
    void FixArchives();

    // The reference data of the service into the local tables.
    // Each replaces the local rows by the service's; a service that holds
    // none leaves them as they are (false then).
    bool DownloadApps();
    bool DownloadCameras();
    void DownloadImages(int Ver, int OverWright);
    // The channel page's playlist, read again from the service.
    void RefreshPlaylist();
    void UpdAllAssociations();
    // Records that version Ver of the data set FName is held here.
    void UpdVersion(const QString &FName, int Ver);

    // True when this program version may use the service; otherwise the
    // "Incompatible version!" letter is shown.
    bool CheckAppVersion(const QString &App);
    // Lists the available updates and their features on the updates page.
    void CheckUpdate();
    // Fetches the downloadable installer of this application. It is started
    // (and the program ends) only when it arrived whole at the published
    // size and its SHA-256 is the checksum the version row lists; without a
    // checksum the user is told where the file is to open it.
    void DownloadUpdate();
    // Sends the association's producer data and bank account to its
    // producer row; true when the row was written.
    bool UpdAssociation(const QString &AssocStr);

    // "Change Database": on OK with a database that opens, closes the
    // current one and stores the new settings; true then, and the caller
    // runs the start-up again. A database that cannot be opened is refused
    // with the reason and the current one stays in use.
    bool ChangeDatabase();

    // A telephone number as the service sends texts to it: its digits, a
    // ten-digit number with the country code 1 in front.
    static QString TextPhone(const QString &phone);
    // Queues a text message for the service to send, to TextPhone(ToPhone),
    // the body cut to the queue's 140 characters; nothing offline.
    void TextMessage(const QString &ToPhone, const QString &Reason, const QString &Body);
    // Asks the service to remind the one account of that address of its
    // password; the password itself never leaves this workstation.
    void EmailPassword(const QString &Email);
    // Queues the e-mail whose subject and body are the wMail row EmailRec.
    void EmailMessage(const QString &ToEmail, const QString &Reason, int EmailRec);
};
