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
    // Held for the account settings dialog only; never shown or written out.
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

    // Signs on when internet access is allowed: the echo test, then the
    // connection. Sets SysObj->InternetMsg either way.
    bool Logon();
    // Reopens the connection when it was closed; "Unable to connect to
    // Caldrith!" when that fails.
    bool isCLConnected();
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
    // Makes sure the producer row exists, takes its block and loads the
    // block's settings.
    bool LoadProducer();
    // A producer row for the current association and customer on the
    // service; its number, 0 without a customer number.
    int NewProducer();

    // True when this program version may use the service; otherwise the
    // "Incompatible version!" letter is shown.
    bool CheckAppVersion(const QString &App);
    // Lists the available updates and their features on the updates page.
    void CheckUpdate();
    // Fetches the downloadable installer of this application and, when it
    // arrived whole at the size the service publishes, starts it and ends
    // the program.
    void DownloadUpdate();
    // Sends the association's producer data and bank account to its
    // producer row; true when the row was written.
    bool UpdAssociation(const QString &AssocStr);

    // "Change Database": on OK with a database that opens, closes the
    // current one and stores the new settings; true then, and the caller
    // runs the start-up again. A database that cannot be opened is refused
    // with the reason and the current one stays in use.
    bool ChangeDatabase();

    // Queues a text message for the service to send; nothing offline.
    void TextMessage(const QString &ToPhone, const QString &Reason, const QString &Body);
    // Asks the service to remind the one account of that address of its
    // password; the password itself never leaves this workstation.
    void EmailPassword(const QString &Email);
};
