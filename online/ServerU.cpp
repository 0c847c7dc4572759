/*
 * Links the program to the online service's database: it opens the connection, loads the account,
 * producer and file-server settings into the object, and writes producer and message rows back.
 * Logon or isCLConnected sets the shared CLConnected flag, and the methods that read or write
 * service tables return early while it is false. Loading runs as a chain: LoadAccount needs CustID
 * and calls LoadProducer, which settles ProducerID and Block and then calls GetBlockInfo to set up
 * the FTP client. Writes end in Commit, which leaves the commit to an enclosing unit of work when
 * there is one. The queue methods only insert wMessages rows; the sending is left to the service.
 */
#include "ServerU.h"

#include <QDateTime>
#include <tuple>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/IOModU.h"
#include "platform/FtpClientU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"

namespace {

// Reads a column of the current row as text. A column the result does not have gives an empty
// string, so a caller cannot tell it from a blank value.
QString S(TQuery &q, const char *name)
{
    TField *f = q.FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

// Same lookup for whole numbers; a missing column reads as 0, which the callers here also take as
// "no number".
int I(TQuery &q, const char *name)
{
    TField *f = q.FindField(QLatin1String(name));
    return f ? f->AsInteger() : 0;
}

// Same lookup for flags; a missing column reads as false.
bool B(TQuery &q, const char *name)
{
    TField *f = q.FindField(QLatin1String(name));
    return f ? f->AsBoolean() : false;
}

// Only reads the flag that the connection code keeps. It does not contact the service, so a
// statement can still fail after this returns true.
bool Online() { return ServerMod->CLConnected; }

} // namespace

std::unique_ptr<TDataSet> TServerObj::Query(const QString &sql) { return ServiceQuery(sql); }

// The service takes each statement on its own; one retained commit after a
// write does that over our single transaction. Inside a unit of work (a
// posting or an upload) the work's own commit does it, all or nothing.
void TServerObj::Commit()
{
    // With no active transaction there is nothing to commit. At a work depth above 0 this does
    // nothing, so a row queued during a posting becomes permanent, or is dropped, together with
    // that posting.
    if (ServerMod->CLTransaction->Active() && ServerMod->CLTransaction->WorkDepth() == 0)
        ServerMod->CLTransaction->CommitRetaining();
}

// ---------------------------------------------------------------- the link

bool TServerObj::Logon()
{
    // Stays false without internet access, and InitCaldrith is then not tried at all.
    bool result = false;
    if (SysObj->InternetAccess) {
        ServerMod->Internet = ServerMod->InitCaldrith();
        result = ServerMod->Internet;
    }
    // The text follows CLConnected rather than the result, so the two are read from separate
    // flags.
    SysObj->InternetMsg = ServerMod->CLConnected ? QStringLiteral("Online") : QStringLiteral("Offline");
    return result;
}

// Opens the connection if it is not up yet and refreshes CLConnected, the flag the other methods
// test. May show a message box, so it is not a silent check.
bool TServerObj::isCLConnected()
{
    try {
        if (!ServerMod->Caldrith->Connected())
            ServerMod->Caldrith->Open();
        ServerMod->CLConnected = ServerMod->Caldrith->Connected();
        return ServerMod->CLConnected;
    } catch (const EDatabaseError &) {
        // Only database errors end up here; another kind of exception passes on to the caller.
        Dialogs::ShowMessage(QStringLiteral("Unable to connect to Caldrith!"));
        return false;
    }
}

// Shows the message on each call, so calling it as a quiet test would bother the user.
bool TServerObj::isTSConnected()
{
    // The program keeps no tasks-server connection, so it is never up.
    Dialogs::ShowMessage(QStringLiteral("Unable to connect to the Tasks Server!"));
    return false;
}

void TServerObj::NoServerMsg()
{
    Dialogs::ShowMessage(QStringLiteral("Unable to process, you are not connected to Stadivo."));
}

// ---------------------------------------------------------------- service settings

void TServerObj::GetDefaults()
{
    // Returning here, or at the row count check below, leaves the earlier values as they were.
    if (!Online())
        return;
    // Only the names this program uses: the row also holds the service's own
    // logins.
    auto q = Query(QStringLiteral("SELECT Cash, CPayments, PPayments, VPayments, Receivables, Sales, TSales, CSales, "
                                  "FSales, AdSales, PSales, DNSales, Commissions, \"RETURNS\", Payouts, BankFees, "
                                  "EPayments, EReturns, Escrow, ACHCharges, Bill_Min FROM wDefaults WHERE Company = "
                                  ":Company"));
    q->ParamByName(QStringLiteral("Company")) = QStringLiteral("stadivo");
    q->Open();
    if (q->RecordCount() != 1)
        return;
    // The column names are asked for in capitals, though the SELECT writes most of them in mixed
    // case.
    Cash = S(*q, "CASH");
    CPayments = S(*q, "CPAYMENTS");
    PPayments = S(*q, "PPAYMENTS");
    VPayments = S(*q, "VPAYMENTS");
    Receivables = S(*q, "RECEIVABLES");
    Sales = S(*q, "SALES");
    TSales = S(*q, "TSALES");
    CSales = S(*q, "CSALES");
    FSales = S(*q, "FSALES");
    AdSales = S(*q, "ADSALES");
    PSales = S(*q, "PSALES");
    DNSales = S(*q, "DNSALES");
    Commissions = S(*q, "COMMISSIONS");
    Returns = S(*q, "RETURNS");
    Payouts = S(*q, "PAYOUTS");
    BankFees = S(*q, "BANKFEES");
    EPayments = S(*q, "EPAYMENTS");
    EReturns = S(*q, "ERETURNS");
    Escrow = S(*q, "ESCROW");
    ACHCharges = S(*q, "ACHCHARGES");
    // Read directly because the helpers above cover text, whole numbers and flags but not
    // fractions. A missing column gives 0.
    TField *fee = q->FindField(QStringLiteral("BILL_MIN"));
    Bill_Min = fee ? fee->AsFloat() : 0;
}

// Loads the file-server settings of the current Block and hands them to the shared FTP client.
// Block and ProducerID must be set before the call, as LoadProducer does; false means the FTP
// fields and the client were left untouched.
bool TServerObj::GetBlockInfo()
{
    if (!Online())
        return false;
    auto q = Query(QStringLiteral("SELECT FTP_Enabled, FTP_Port, FTP_Host, FTP_Username, FTP_Password, "
                                  "FTP_BroadcastsDir, FTP_ChannelsDir, FTP_ImagesDir, FTP_UpdatesDir, FTP_UploadsDir, "
                                  "FTP_BannersDir, URL_Banner FROM wBlocks WHERE Block = :Block"));
    q->ParamByName(QStringLiteral("Block")) = Block;
    q->Open();
    if (q->RecordCount() != 1)
        return false;
    FTP_Enabled = B(*q, "FTP_ENABLED");
    FTP_Port = I(*q, "FTP_PORT");
    FTP_Host = S(*q, "FTP_HOST");
    FTP_Username = S(*q, "FTP_USERNAME");
    FTP_Password = S(*q, "FTP_PASSWORD");
    FTP_BroadcastsDir = S(*q, "FTP_BROADCASTSDIR");
    FTP_ChannelsDir = S(*q, "FTP_CHANNELSDIR");
    FTP_ImagesDir = S(*q, "FTP_IMAGESDIR");
    FTP_UpdatesDir = S(*q, "FTP_UPDATESDIR");
    FTP_UploadsDir = S(*q, "FTP_UPLOADSDIR");
    FTP_BannersDir = S(*q, "FTP_BANNERSDIR");
    URL_Banner = S(*q, "URL_BANNER");
    // The producer's own folder name, used under both base directories. With ProducerID 42 it is
    // PID_42, and BroadcastsPath becomes the broadcasts directory followed by \PID_42. The paths
    // are built once here, so a later change of ProducerID needs another call.
    PubPoint = QStringLiteral("PID_") + QString::number(ProducerID);
    BroadcastsPath = FTP_BroadcastsDir + u'\\' + PubPoint;
    FTP_ChannelsPubDir = FTP_ChannelsDir + u'\\' + PubPoint;
    TFtpClient &ftp = *IOMod->FTPdata;
    // Ends a session that may still be open with the previous settings before the new ones are put
    // in. No connection is opened here.
    ftp.Disconnect();
    ftp.Port = FTP_Port;
    ftp.Host = FTP_Host;
    ftp.Username = FTP_Username;
    ftp.Password = FTP_Password;
    return true;
}

// ---------------------------------------------------------------- account and producer

void TServerObj::ProducerFollowsAccount() const
{
    // Only what the account holds: an account without an address keeps the
    // producer's own.
    const auto take = [](QString &local, const QString &held) {
        // Trimming is only for the test: a value of blanks counts as empty, while a real value is
        // copied with its spaces.
        if (!held.trimmed().isEmpty())
            local = held;
    };
    // Changes only the values held in SysObj; nothing is written to a table here.
    take(SysObj->PName, RName);
    take(SysObj->PAddress, Address);
    take(SysObj->PAddress2, Address2);
    take(SysObj->PCity, City);
    take(SysObj->PState, State);
    take(SysObj->PZip, Zip);
    take(SysObj->PCountry, Country);
    take(SysObj->PPhone, Phone);
    take(SysObj->PMail, EMail);
}

// Loads the account row for CustID and then its producer. The result tells whether the account was
// found, not whether the producer or its block could be loaded.
bool TServerObj::LoadAccount()
{
    // Cleared first, so being offline or finding no single matching row ends in false even after
    // an earlier successful load.
    GotWebAccount = false;
    if (Online()) {
        auto q = Query(QStringLiteral("SELECT Question, Answer, RName, Contact, Address, Address2, City, State, Zip, "
                                      "Country, Phone, EMail, Bank_Name, Bank_Route, Account_Name, "
                                      "Account_Number, Savings, Restricted FROM wNames WHERE CustID = :CustID"));
        q->ParamByName(QStringLiteral("CustID")) = CustID;
        q->Open();
        if (q->RecordCount() == 1) {
            Question = S(*q, "QUESTION");
            Answer = S(*q, "ANSWER");
            RName = S(*q, "RNAME");
            Contact = S(*q, "CONTACT");
            Address = S(*q, "ADDRESS");
            Address2 = S(*q, "ADDRESS2");
            City = S(*q, "CITY");
            State = S(*q, "STATE");
            Zip = S(*q, "ZIP");
            Country = S(*q, "COUNTRY");
            Phone = S(*q, "PHONE");
            EMail = S(*q, "EMAIL");
            Bank_Name = S(*q, "BANK_NAME");
            Bank_Route = S(*q, "BANK_ROUTE");
            Account_Name = S(*q, "ACCOUNT_NAME");
            Account_Number = S(*q, "ACCOUNT_NUMBER");
            Savings = B(*q, "SAVINGS");
            // This flag lives in SysObj rather than in this object. RestrictSetup runs only when
            // it is true; a later load with false resets the flag but calls nothing to undo that
            // setup.
            SysObj->Restricted = B(*q, "RESTRICTED");
            if (SysObj->Restricted)
                SysObj->RestrictSetup();
            GotWebAccount = true;
        }
    }
    // The producer is looked up by CustID, and its result is deliberately not passed on in the
    // return value.
    if (GotWebAccount)
        LoadProducer();
    return GotWebAccount;
}

// Settles which producer row this workstation uses, then loads that row's block. A ProducerID that
// is already set is kept without a search; 0 starts the search and, if that finds nothing, an
// insert.
bool TServerObj::LoadProducer()
{
    if (!Online() || CustID <= 0)
        return false;
    if (ProducerID == 0) {
        // A workstation that lost its number takes the account's row again
        // instead of adding one at each start.
        auto q = Query(QStringLiteral("SELECT FIRST 1 ProducerID FROM wProducers WHERE CustID = :CustID AND "
                                      "Association = :Association AND (Player IS NULL OR Player = FALSE) "
                                      "ORDER BY ProducerID DESC"));
        q->ParamByName(QStringLiteral("CustID")) = CustID;
        q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        q->Open();
        // The query sorts downwards and takes one row, so with rows 12 and 30 the result is 30.
        // Rows marked as players are left out; they belong to GetPlayerID.
        ProducerID = q->IsEmpty() ? 0 : I(*q, "PRODUCERID");
    }
    // NewProducer can also return 0, in which case the block lookup below finds no such producer.
    if (ProducerID == 0)
        ProducerID = NewProducer();
    {
        auto q = Query(QStringLiteral("SELECT Block_Num FROM wProducers WHERE ProducerID = :ProducerID"));
        q->ParamByName(QStringLiteral("ProducerID")) = ProducerID;
        q->Open();
        // A missing row or an empty number gives Block 0, and GetBlockInfo then succeeds only if a
        // block with that number exists.
        Block = q->IsEmpty() ? 0 : I(*q, "BLOCK_NUM");
    }
    return GetBlockInfo();
}

// Adds a producer row for the account and association, then reads its number back, since the
// insert itself does not return it. Sets ProducerID as well as returning it; when refused, it
// returns 0 and leaves ProducerID alone.
int TServerObj::NewProducer()
{
    if (CustID <= 0 || !Online())
        return 0;
    {
        auto q = Query(QStringLiteral(
            "INSERT INTO wProducers (Association, CustID, Block_Num) VALUES (:Association, :CustID, :Block_Num)"));
        q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        q->ParamByName(QStringLiteral("CustID")) = CustID;
        // A new producer starts in block 1, which LoadProducer then reads back from the row.
        q->ParamByName(QStringLiteral("Block_Num")) = 1;
        q->ExecSQL();
        Commit();
    }
    // The highest number is the row just made, even when older ones exist.
    auto q = Query(QStringLiteral("SELECT FIRST 1 ProducerID FROM wProducers WHERE CustID = :CustID AND "
                                        "Association = :Association ORDER BY ProducerID DESC"));
    q->ParamByName(QStringLiteral("CustID")) = CustID;
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->Open();
    ProducerID = q->IsEmpty() ? 0 : I(*q, "PRODUCERID");
    return ProducerID;
}

// Finds the account's player row, adding one when there is none, and keeps its number in PlayerID.
// Offline it returns 0 without changing PlayerID.
int TServerObj::GetPlayerID()
{
    if (!Online())
        return 0;
    // Returns the number of matching rows with the lowest ProducerID, or 0 for none. It is a
    // lambda because the same search runs again after an insert.
    const auto find = [this] {
        auto q = Query(QStringLiteral("SELECT ProducerID FROM wProducers WHERE CustID = :CustID AND Player = :Player "
                                      "ORDER BY ProducerID ASC"));
        q->ParamByName(QStringLiteral("CustID")) = CustID;
        q->ParamByName(QStringLiteral("Player")) = true;
        q->Open();
        return std::make_pair(q->RecordCount(), q->IsEmpty() ? 0 : I(*q, "PRODUCERID"));
    };
    // Existing duplicates are accepted: with player rows 12 and 30, rows is 2 and id is 12, and no
    // row is added.
    auto [rows, id] = find();
    if (rows == 0) {
        auto q = Query(QStringLiteral("INSERT INTO wProducers (CustID, Player) VALUES (:CustID, :Player)"));
        q->ParamByName(QStringLiteral("CustID")) = CustID;
        q->ParamByName(QStringLiteral("Player")) = true;
        q->ExecSQL();
        Commit();
        std::tie(rows, id) = find();
        // After an insert exactly one row is expected; any other count gives 0 instead of a guess.
        if (rows != 1)
            id = 0;
    }
    PlayerID = id;
    return PlayerID;
}

// Copies one association's local setup and its bank account to the service's producer row,
// updating the row if it exists and inserting it otherwise. False means nothing was written:
// offline, no single setup row, or no producer number yet.
bool TServerObj::UpdAssociation(const QString &AssocStr)
{
    if (!Online())
        return false;
    auto setup = LocalQuery(QStringLiteral("SELECT * FROM SetupDet WHERE Association = :Association"));
    setup->ParamByName(QStringLiteral("Association")) = AssocStr;
    setup->Open();
    if (setup->RecordCount() != 1 || I(*setup, "PRODUCERID") <= 0)
        return false;
    const int producer = I(*setup, "PRODUCERID");
    const QString association = S(*setup, "ASSOCIATION");

    // DRACCOUNT in the setup row picks which of the association's accounts is sent.
    auto bank = LocalQuery(QStringLiteral("SELECT * FROM Accounts WHERE Association = :Association AND Account = :Account"));
    bank->ParamByName(QStringLiteral("Association")) = association;
    bank->ParamByName(QStringLiteral("Account")) = I(*setup, "DRACCOUNT");
    bank->Open();
    // Without a matching account the text columns go out empty and the flags false, so an update
    // clears bank details the service held before.
    const bool hasBank = !bank->IsEmpty();

    bool exists = false;
    {
        // Matches on all three keys, the same ones the UPDATE uses, so a number that belongs to
        // another account or association does not count as existing.
        auto q = Query(QStringLiteral("SELECT ProducerID FROM wProducers WHERE ProducerID = :ProducerID AND "
                                            "Association = :Association AND CustID = :CustID"));
        q->ParamByName(QStringLiteral("ProducerID")) = producer;
        q->ParamByName(QStringLiteral("Association")) = association;
        q->ParamByName(QStringLiteral("CustID")) = CustID;
        q->Open();
        exists = !q->IsEmpty();
    }
    auto q = Query(
        exists ? QStringLiteral("UPDATE wProducers Set RName = :RName, Address = :Address, Address2 = :Address2, "
                                "City = :City, State = :State, Zip = :Zip, EMail = :EMail, Website = :Website, "
                                "Phone = :Phone, Bank_Online = :Bank_Online, Bank_Name = :Bank_Name, "
                                "Bank_Route = :Bank_Route, Account_Name = :Account_Name, "
                                "Account_Number = :Account_Number, Savings = :Savings WHERE ProducerID = "
                                ":ProducerID AND Association = :Association AND CustID = :CustID")
               : QStringLiteral("INSERT INTO wProducers (Association, CustID, RName, Address, Address2, City, State, "
                                "Zip, EMail, Website, Phone, Bank_Online, Bank_Name, Bank_Route, Account_Name, "
                                "Account_Number, Savings) VALUES (:Association, :CustID, :RName, :Address, "
                                ":Address2, :City, :State, :Zip, :EMail, :Website, :Phone, :Bank_Online, "
                                ":Bank_Name, :Bank_Route, :Account_Name, :Account_Number, :Savings)"));
    // Only the UPDATE text has this parameter; the INSERT leaves ProducerID out.
    if (exists)
        q->ParamByName(QStringLiteral("ProducerID")) = producer;
    q->ParamByName(QStringLiteral("Association")) = association;
    q->ParamByName(QStringLiteral("CustID")) = CustID;
    q->ParamByName(QStringLiteral("RName")) = S(*setup, "PNAME");
    q->ParamByName(QStringLiteral("Address")) = S(*setup, "ADDRESS");
    q->ParamByName(QStringLiteral("Address2")) = S(*setup, "ADDRESS2");
    q->ParamByName(QStringLiteral("City")) = S(*setup, "CITY");
    q->ParamByName(QStringLiteral("State")) = S(*setup, "STATE");
    q->ParamByName(QStringLiteral("Zip")) = S(*setup, "ZIP");
    q->ParamByName(QStringLiteral("EMail")) = S(*setup, "EMAIL");
    q->ParamByName(QStringLiteral("Website")) = S(*setup, "WEBSITE");
    q->ParamByName(QStringLiteral("Phone")) = S(*setup, "PHONE");
    // The test on hasBank comes first so that no field is read from an empty result.
    q->ParamByName(QStringLiteral("Bank_Online")) = hasBank && B(*bank, "BANK_ONLINE");
    q->ParamByName(QStringLiteral("Bank_Name")) = hasBank ? S(*bank, "BANK_NAME") : QString();
    // The service's ACH reads them whole; here they are kept sealed.
    q->ParamByName(QStringLiteral("Bank_Route")) = hasBank ? SecretBox::Reveal(S(*bank, "BANK_ROUTE")) : QString();
    q->ParamByName(QStringLiteral("Account_Name")) = hasBank ? S(*bank, "ACCOUNT_NAME") : QString();
    q->ParamByName(QStringLiteral("Account_Number")) = hasBank ? SecretBox::Reveal(S(*bank, "ACCOUNT_NUMBER")) : QString();
    q->ParamByName(QStringLiteral("Savings")) = hasBank && B(*bank, "SAVINGS");
    q->ExecSQL();
    Commit();
    return true;
}

// ---------------------------------------------------------------- messages

QString TServerObj::TextPhone(const QString &phone)
{
    // Keeps only the digits and puts the country code 1 before a ten-digit number: "(212)
    // 555-0100" becomes 12125550100. Other lengths pass unchanged, so a number that already has
    // its leading 1 is not given a second one, and text without digits gives an empty string.
    QString digits;
    for (const QChar c : phone)
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    return digits.size() == 10 ? u'1' + digits : digits;
}

// Queues one text message under the current ProducerID. Offline it is dropped without notice, so
// the caller cannot learn that nothing was queued.
void TServerObj::TextMessage(const QString &ToPhone, const QString &Reason, const QString &Body)
{
    if (!Online())
        return;
    // The queue's body column holds 140 characters; a longer text is cut
    // rather than failing the posting that sends it.
    constexpr int BodyLength = 140;
    auto q = Query(QStringLiteral(
        "INSERT INTO wMessages (Date_Created, SMS_Msg, ProducerID, To_Phone, TextBody, Reason) "
        "VALUES (:Date_Created, :SMS_Msg, :ProducerID, :To_Phone, :TextBody, :Reason)"));
    q->ParamByName(QStringLiteral("Date_Created")) = QDateTime::currentDateTime();
    q->ParamByName(QStringLiteral("SMS_Msg")) = true;
    q->ParamByName(QStringLiteral("ProducerID")) = ProducerID;
    q->ParamByName(QStringLiteral("To_Phone")) = TextPhone(ToPhone);
    // A text of 150 characters loses its last 10; a shorter one is stored whole.
    q->ParamByName(QStringLiteral("TextBody")) = Body.left(BodyLength);
    q->ParamByName(QStringLiteral("Reason")) = Reason;
    q->ExecSQL();
    Commit();
}

// Queues a password reminder only when the address belongs to exactly one account. An unknown or
// shared address ends quietly, with no sign to the caller.
void TServerObj::EmailPassword(const QString &Email)
{
    if (!Online())
        return;
    {
        auto q = Query(QStringLiteral("SELECT CustID FROM wNames WHERE Email = :Email"));
        q->ParamByName(QStringLiteral("Email")) = Email;
        q->Open();
        if (q->RecordCount() != 1)
            return;
    }
    // No password in the queue: the service, which holds the account, sends
    // the reminder to the address on file.
    auto q = Query(QStringLiteral(
        "INSERT INTO wMessages (Date_Created, EMail_Msg, To_Email, Email_PassWord, Reason) "
        "VALUES (:Date_Created, :EMail_Msg, :To_Email, :EMail_PassWord, :Reason)"));
    q->ParamByName(QStringLiteral("Date_Created")) = QDateTime::currentDateTime();
    q->ParamByName(QStringLiteral("EMail_Msg")) = true;
    q->ParamByName(QStringLiteral("To_Email")) = Email;
    // A flag that marks the row as a reminder request, not a password value.
    q->ParamByName(QStringLiteral("EMail_PassWord")) = true;
    q->ParamByName(QStringLiteral("Reason")) = QStringLiteral("Forgot Password");
    q->ExecSQL();
    Commit();
}

// Queues one e-mail whose content is named by number: EmailRec is stored in Mail_Rec, and the row
// itself carries no subject or body. Like TextMessage, it does nothing offline and reports nothing
// back.
void TServerObj::EmailMessage(const QString &ToEmail, const QString &Reason, int EmailRec)
{
    if (!Online())
        return;
    auto q = Query(QStringLiteral(
        "INSERT INTO wMessages (Date_Created, EMail_Msg, ProducerID, To_Email, Mail_Rec, Reason) "
        "VALUES (:Date_Created, :EMail_Msg, :ProducerID, :To_Email, :Mail_Rec, :Reason)"));
    q->ParamByName(QStringLiteral("Date_Created")) = QDateTime::currentDateTime();
    q->ParamByName(QStringLiteral("EMail_Msg")) = true;
    q->ParamByName(QStringLiteral("ProducerID")) = ProducerID;
    q->ParamByName(QStringLiteral("To_Email")) = ToEmail;
    q->ParamByName(QStringLiteral("Mail_Rec")) = EmailRec;
    q->ParamByName(QStringLiteral("Reason")) = Reason;
    q->ExecSQL();
    Commit();
}
