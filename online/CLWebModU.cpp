/*
 * Builds a query and a data source for each entry of a catalogue of the online service's tables,
 * and wires their events to shared handlers. A change runs through those events in order: a
 * transaction is started, a new row gets its defaults, and after the post or delete ApplyHandler
 * stores it. The statements that store it are made by MakeUpdateSql at each open, from the columns
 * shown and the service's own system tables. Facilities and their fields are guarded by owner,
 * both in the handlers and in the statements. Handlers tell datasets apart by object name, so
 * those names must match the catalogue.
 */
#include "online/CLWebModU.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"

using namespace Dialogs;

namespace {

// Accounts and producers are read by every workstation: the columns shown
// leave out passwords, security answers, bank and tax numbers.
const QStringList NamesCols = {
    "CUSTID", "AGENTID", "TESTMODE", "STARTTIME", "RNAME", "NOTES", "EMAIL", "PHONE", "ADDRESS", "CITY", "STATE",
    "ZIP", "COUNTRY", "PRIV", "DOB", "ADDRESS2", "USERNAME", "FIRSTNAME", "LASTNAME", "PROVINCE", "BIO",
    "USE_CATEGORY", "ECATEGORY", "ETYPE", "CTYPE", "USE_LOCATION", "ECITY", "ESTATE", "EASSOCIATION", "COMPANY",
    "LOGO", "CONTACT", "TERMS", "PPICTURE", "NICKNAME", "BIRTHCERTIFICATE", "COMMENTS", "CALL_BACK", "ADSEEN",
    "MAIL_COMMISSIONS", "ACH_COMMISSIONS", "BANK_ONLINE", "SAVINGS", "UNSUBSCRIBE", "RESTRICTED",
    "BRENNICKSUPPORT", "ISCONTRACT", "AGENT", "TEAMMOM", "PLAYER", "LOGIN", "USE_ASSOCIATION", "BACKOFFICE",
    "STAYLOGGEDON", "ONLINE", "PRODUCER", "IS_LOCKED", "IS_WEB", "VENDOR", "CREATED", "STARTDT", "ENDDT", "LASTDT",
    "PDEBIT_RATE", "CONTRACT"};
// Shares names such as CUSTID, CITY and EMAIL with NamesCols, so a statement that uses both lists
// needs them prefixed with their table (see Cols).
const QStringList ProducersCols = {"PRODUCERID", "CUSTID", "AGENTID", "BLOCK_NUM", "FACILITYID", "LOC",
                                   "ASSOCIATION", "RNAME", "ADDRESS", "ADDRESS2", "CITY", "STATE", "ZIP",
                                   "CONTACT", "PHONE", "EMAIL", "WEBSITE", "DISTRICT", "REGDIR", "STDIR", "NOTES",
                                   "PNAME", "CALL_BACK", "BANK_ONLINE", "SAVINGS", "PLAYER", "LOGO"};
// In the joins below this list comes before the columns of the other tables, as MakeUpdateSql
// expects of the table that is written.
const QStringList MessagesCols = {"REC",      "PRODUCERID", "EVENT",      "MAIL_REC", "DATE_CREATED",
                                  "REASON",   "TO_EMAIL",   "TO_PHONE",   "TEXTBODY", "FROM_EMAIL",
                                  "MSG_SENT", "SMS_MSG",    "EMAIL_MSG", "EMAIL_PASSWORD"};
// MakeUpdateSql writes just the columns a statement shows, so a name added to such a list becomes
// writable as well as visible. The key, here REC, must stay in the list, or the dataset turns
// read-only.
const QStringList ChecksCols = {"REC",   "INVOICE",  "CUSTID", "JREC", "PRODUCERID", "CDATE",
                                "RNAME", "USERNAME", "MEMO",   "AMOUNT", "SAVINGS"};
// REBUILD has to stay: InsertDefaults sets it on a new row and the AfterEdit handler from Wire
// sets it on an edited one.
const QStringList NachasCols = {"BATCH",    "BANKID",    "COMPID",     "CLASSCODE", "RECORDS",    "BANK",
                                "COMPANY",  "PMTTYPE",   "TDATE",      "TTIME",     "FNAME",      "SFILE",
                                "USERCODE", "BANK_EMAIL", "NOTES",     "REFUND",    "TRANSFERRED", "EMAILED",
                                "REBUILD",  "CALL_BACK", "DEBITS",     "CREDITS",   "JULIANDT"};
const QStringList CompanysCols = {"COMPID", "PRODUCERID", "COMPANY", "ADDRESS",  "CSZ",    "DBA",
                                  "EMAIL",  "FAX",        "SALES",   "SUPPORT",  "BILLING", "LICENSE",
                                  "CHOST",  "CHOSTDIR",   "CUSERNAME", "DEF"};
const QStringList BanksCols = {"BANKID",   "PORT",     "BANK_NAME", "BANK_EMAIL", "BHOST",
                               "BHOSTDIR", "BUSERNAME", "TRANSFERTYPE", "FILEEXT", "WEBSITE",
                               "NOTES",    "SEND",     "PASSIVE"};

// Joins column names for a SELECT. CITY and STATE give "CITY, STATE" without a table, and
// "wNames.CITY, wNames.STATE" with wNames, which keeps a join from being ambiguous.
QString Cols(const QStringList &cols, const QString &table = QString())
{
    if (table.isEmpty())
        return cols.join(QStringLiteral(", "));
    QStringList out;
    for (const QString &c : cols)
        out << table + u'.' + c;
    return out.join(QStringLiteral(", "));
}

// A marker for the key column of the catalogue and not a column name. MakeUpdateSql then asks the
// service for the primary key of the table written; with no table there is nothing to write.
const QString Joined = QStringLiteral("(read-only join)");

// Each entry steers Wire and MakeUpdateSql. An empty table makes the dataset read-only; a key of
// several columns is split at the semicolons. The begin letters I, E, D and P start a transaction
// before insert, edit, delete and post, while "owner" puts the facility checks there instead. The
// after letters mean: i fills defaults, e marks for rebuild, p and d store the change, s reloads
// the mail. So "ED" with "ipd" starts a transaction on edit or delete, fills new rows, and stores
// after post and delete.
std::vector<TCLDataSetDef> MakeCatalogue()
{
    // Shared by wNames and wProdNames, which read the same table but are separate datasets, each
    // with its own position and handlers.
    const QString names = Cols(NamesCols);
    // Name, statement, table written, key, generated, cached, begin, after, opened.
    return {
        // Accounts, producers and service settings.
        {"wNames", "SELECT " + names + " FROM wNames", "wNames", "CUSTID", true, true, "ED", "ipd", false},
        {"wProdNames", "Select " + names + " From wNames", "wNames", "CUSTID", true, true, "ED", "pd", false},
        {"wNamesProd", "SELECT " + Cols(ProducersCols) + " FROM wProducers ORDER BY ProducerID ASC", "wProducers",
         "PRODUCERID", true, true, "ED", "pd", false},
        {"wProducers",
         "SELECT " + Cols(NamesCols, "wNames") + ", " + Cols(ProducersCols, "wProducers") +
             " FROM wNames, wProducers WHERE wProducers.CustID = wNames.CustID ORDER BY wNames.RName ASC, "
             "wProducers.Association ASC",
         "", "CUSTID", false, false, "", "", false},
        {"wBlocks", "SELECT * FROM wBlocks", "wBlocks", "BLOCK", true, true, "E", "pd", false},
        {"wDefaults", "SELECT * FROM wDefaults", "wDefaults", "COMPANY", false, true, "ED", "pd", false},
        {"wCompanys", "SELECT " + Cols(CompanysCols) + " FROM wCompanys", "wCompanys", "COMPID", true, true, "ED", "pd", false},
        {"wNotes", "SELECT * FROM wNotes ORDER BY CustID ASC", "wNotes", "REC", true, true, "ED", "pd", false},
        {"wProducerLog",
         "SELECT wProducerLog.TStamp, wProducerLog.Category, wProducerLog.ProducerID, wProducerLog.CustID, "
         "wProducerLog.Status, wProducerLog.Description, wProducerLog.Notes, wNames.RName FROM wProducerLog, "
         "wNames WHERE wNames.CustID = wProducerLog.CustID ORDER BY wProducerLog.TStamp DESC",
         "wProducerLog", "", false, true, "ED", "pd", false},
        {"wPayStation", "SELECT * FROM wPayStation", "wPayStation", "REC", true, true, "ED", "pd", false},
        {"wZipCodes", "SELECT * FROM wZipcodes", "wZipcodes", "REC", true, true, "IED", "pd", false},
        // Events and their classes.
        {"wEvents",
         "SELECT " + Cols(ProducersCols, "wProducers") +
             ", wEvents.* FROM wProducers, wEvents WHERE wEvents.ProducerID = wProducers.ProducerID",
         "wProducers", "PRODUCERID", false, true, "ED", "pd", true},
        {"chEvents", "SELECT * FROM wEvents", "wEvents", "PRODUCERID;ASSOCIATION;EVENT", false, true, "ED", "pd",
         false},
        {"wProdEvents", "Select * From wEvents Order By wEvents.BDate Desc", "wEvents",
         "PRODUCERID;ASSOCIATION;EVENT", false, true, "ED", "pd", false},
        {"wShared", "SELECT * FROM wEvents ORDER BY BDate ASC", "wEvents", "PRODUCERID;ASSOCIATION;EVENT", false,
         true, "ED", "pd", false},
        {"wCDN", "Select * From wEvents Order By BDate Desc", "wEvents", "PRODUCERID;ASSOCIATION;EVENT", false,
         false, "", "pd", false},
        {"AdoptedEvents",
         "SELECT  DISTINCT wShared.CustID, wShared.ProducerID, wShared.SellerAssoc, wShared.Adopted, "
         "wShared.Status, wEvents.Association, wEvents.Event, wEvents.isProduct, wEvents.BDate, wEvents.EName, "
         "wEvents.City, wEvents.State, wEvents.PayRate FROM wShared, wEvents WHERE wEvents.ProducerID = "
         "wShared.ProducerID AND wEvents.Event = wShared.Event ORDER BY wEvents.BDate DESC",
         "", Joined, false, true, "ED", "pd", false},
        {"wClasses", "SELECT * FROM wClasses", "wClasses", "REC", true, true, "IED", "ipd", false},
        {"wClassesDet", "SELECT * FROM wClassesDet", "wClassesDet", "REC", true, true, "IEP", "ipd", false},
        {"wProductsLu", "SELECT * FROM wClassesDet", "", "REC", true, false, "", "", false},
        // Application profiles, versions and downloads.
        {"wApps", "SELECT * FROM wApps", "wApps", "REC", false, true, "ED", "pd", false},
        {"wAppCLasses", "SELECT * FROM wAppClasses", "wAppClasses", "REC", true, true, "IED", "ipd", false},
        {"wAppClassesDet", "SELECT * FROM wAppClassesDet", "wAppClassesDet", "REC", false, true, "IE", "ipd",
         false},
        {"wPlayType", "SELECT * FROM wPlayType", "wPlayType", "REC", true, true, "ED", "ipd", false},
        {"wVersion", "SELECT * FROM wVersion ORDER BY App ASC", "wVersion", "", false, true, "IED", "pd", false},
        {"wVersionDet", "SELECT * FROM wVersionDet", "wVersionDet", "REC", true, false, "IED", "ipd", false},
        {"verFeatures", "SELECT * FROM wFeatures", "wFeatures", "REC", true, true, "IED", "ipd", false},
        {"wUpdates", "SELECT * FROM wUpdates ORDER BY Rec ASC", "wUpdates", "REC", true, true, "IED", "ipd", false},
        {"wUpdatesDet", "SELECT * FROM wUpdatesDet ORDER BY Rec ASC", "wUpdatesDet", "REC", true, true, "IED",
         "ipd", false},
        {"wImages", "Select * From wImages Order By App ASC, Folder ASC, FName ASC", "wImages", "REC", true, true,
         "ED", "pd", false},
        {"wCameras", "SELECT * FROM wCameras", "wCameras", "REC", true, true, "E", "pd", false},
        {"wCameraURL", "SELECT * FROM wCameraURL", "wCameraURL", "REC", true, true, "IE", "ipd", false},
        // Online ledger.
        {"wJournal", "SELECT * FROM wJournal ORDER BY Rec ASC", "wJournal", "REC;USERNAME", true, true, "IED",
         "ipd", false},
        {"pTransactions", "SELECT * FROM wJournal ORDER BY Rec DESC", "wJournal", "REC;USERNAME", true, true, "IED",
         "pd", false},
        {"wCharges", "Select * From wJournal", "wJournal", "REC", true, true, "IED", "pd", true},
        {"wSales", "SELECT * FROM wJournal ORDER BY JDate ASC", "wJournal", "REC;USERNAME", true, true, "ED", "pd",
         false},
        {"wNamesDet", "Select * From wJournal Order By JDate Desc", "wJournal", "REC", true, true, "ED", "pd",
         false},
        {"wACHJournal", "Select * From wJournal Order By JDate Desc", "wJournal", "REC;USERNAME", true, true, "IED",
         "ipd", false},
        {"wACHTransfers", "Select * From wJournal", "wJournal", "REC;USERNAME", true, true, "IED", "ipd", false},
        {"wACHErrors", "Select * From wJournal Order By JDate Desc", "", "REC;USERNAME", false, false, "", "",
         false},
        {"wCommissions",
         "SELECT wJournal.ProducerID, wJournal.Association, wJournal.Event, wEvents.EName, wNames.ACH_Commissions, "
         "wNames.Mail_Commissions, wJournal.JDate, wJournal.Invoice, wJournal.SellerID, wJournal.RName, "
         "wJournal.Memo, wJournal.Credit, wJournal.Printed FROM wJournal, wEvents, wNames WHERE wNames.CustID = "
         "wJournal.SellerID AND wEvents.ProducerID = wJournal.ProducerID AND wEvents.Event = wJournal.Event ORDER "
         "BY wJournal.SellerID ASC, wJournal.ProducerID ASC, wJournal.Event ASC",
         "wJournal", Joined, false, true, "ED", "pd", false},
        {"wInvoices", "SELECT * FROM wInvoices", "wInvoices", "INVOICE", false, true, "ED", "pd", false},
        {"wChecks", "Select " + Cols(ChecksCols) + " From wChecks", "wChecks", "REC", true, true, "ED", "pd", false},
        {"wNachas", "Select " + Cols(NachasCols) + " From wNachas Order by TDate Asc", "wNachas", "BATCH", true,
         true, "ED", "iepd", false},
        {"wBanks", "SELECT " + Cols(BanksCols) + " FROM wBanks", "wBanks", "BANKID", true, true, "E", "pd", false},
        {"wAccountsLu", "SELECT * FROM wAccounts", "", "", false, false, "", "", false},
        // Messages, mail, dialogs and fault reports.
        {"wMessages",
         "Select " + Cols(MessagesCols, "wMessages") + ", wNames.CustID, wNames.RName, wNames.EMail" +
             " From wMessages, wNames WHERE wNames.EMail = wMessages.To_EMail",
         "wMessages", "REC", true, true, "ED", "pds", false},
        {"wMail", "Select * From wMail", "wMail", "REC", true, true, "ED", "pd", false},
        {"wNamesEmails", "SELECT " + Cols(MessagesCols, "wMessages") + ", wMail.* FROM wMessages, wMail",
         "wMessages", "REC", false, true, "ED", "pd", false},
        {"wProdEmails", "SELECT " + Cols(MessagesCols, "wMessages") + ", wMail.* FROM wMessages, wMail",
         "wMessages", "REC", false, true, "ED", "pd", false},
        {"wDialogs", "SELECT * FROM wDialogs ORDER BY Rec ASC", "wDialogs", "REC", true, true, "ED", "pd", false},
        {"wDialogsDet", "SELECT * FROM wDialogsDet ORDER BY Rec ASC", "wDialogsDet", "REC", true, true, "ED", "pd",
         false},
        {"wBugs", "SELECT * FROM wBugs", "wBugs", "REC", true, true, "IE", "ipd", false},
        {"wBugsDet", "SELECT * FROM wBugsDet", "wBugsDet", "REC", true, true, "IE", "ipd", false},
        // Broadcasting.
        {"wChannels", "SELECT * FROM wChannels", "wChannels", "CHANNEL", true, false, "ED", "pd", true},
        {"wChannelsDet",
         "SELECT wEvents.BDate, wEvents.ProducerID, wEvents.Association, wEvents.Event, wEvents.EName, "
         "wEvents.City, wEvents.State FROM wChannelsDet, wEvents WHERE wEvents.ProducerID = "
         "wChannelsDet.ProducerID AND wEvents.Event = wChannelsDet.Event ORDER BY wEvents.EDate DESC",
         "", "", false, true, "IE", "ipd", true},
        {"wPlayList", "SELECT * FROM wPlaylist", "wPlaylist", "REC", true, true, "ED", "pd", true},
        {"wPlayListDet", "SELECT * FROM wPlaylistDet", "wPlaylistDet", "REC", true, true, "ED", "pd", false},
        {"ChPlayList",
         "SELECT Rec, PlayRec, VSlot, VideoTitle, Memo, Duration, ItemType, ProducerID, Event, HighLightNumber, "
         "FImage, LocalFImage, LFImage, FName, LocalFName, LFName FROM wPlaylistDet ORDER BY VSlot ASC",
         "wPlaylistDet", "REC", true, true, "ED", "pd", false},
        {"wVideoAds", "SELECT * FROM wVideoAds ORDER BY CustID ASC", "wVideoAds", "REC", true, true, "IED", "pd",
         false},
        {"wVideoLogs",
         "SELECT wVideoLogs.*, " + Cols(NamesCols, "wNames") +
             " FROM wVideoLogs, wNames WHERE wNames.CustID = wVideoLogs.CustID ORDER BY wVideoLogs.JDate ASC, "
             "wVideoLogs.JTime ASC",
         "wVideoLogs", "REC", false, true, "IED", "pd", false},
        // Results, games, members and facilities.
        {"wRiders", "Select * From wRiders", "wRiders", "REC", true, true, "IED", "pd", true},
        {"wGames", "SELECT * FROM wGames", "wGames", "REC", true, true, "IED", "ipd", true},
        {"wTeams", "SELECT * FROM wTeams", "wTeams", "TEAMID", false, true, "ED", "pd", false},
        {"wRosters", "SELECT * FROM wRosters", "", "REC", false, false, "", "", false},
        {"wRanks", "Select * From wRanks", "wRanks", "REC", true, true, "ED", "pd", false},
        {"wMembers", "Select * From wMembers", "wMembers", "REC", true, true, "ED", "pd", true},
        {"wPoints", "Select * From wMbrResults", "wMbrResults", "", false, true, "IED", "pd", true},
        {"wComments", "SELECT * FROM wComments", "", "REC", false, false, "", "", true},
        {"wFacilities", "SELECT * FROM wFacilities", "wFacilities", "FACILITYID", false, true, "owner", "ipd", true},
        {"wFields", "SELECT * FROM wFields", "wFields", "REC", true, true, "owner", "ipd", true},
    };
}

const QString NotOwnerEdit = QStringLiteral("Unable to modify, you are not the owner of this Facility.");
const QString NotOwnerDelete = QStringLiteral("Deletion is cancelled, you are not the owner of this Facility.");
const QString NotOwnerFieldEdit = QStringLiteral("Unable to modify the field, you are not the owner of this Facility.");
const QString NotOwnerFieldDelete =
    QStringLiteral("Unable to delete this field, you are not the owner of this Facility.");
const QString NotOwnerNewField =
    QStringLiteral("Update cancelled, you must be the owner of this facility to add new fields.");
// Shown by wGamesBeforeInsert, which refuses each new row in wGames.
const QString NoGames =
    QStringLiteral("Unable to create game on server. You must first create the game rec locally and upload.");

// The highest value of a column on the service, 0 when there is none.
int Highest(const QString &sql, const QVariantHash &params = {})
{
    // Starts a transaction if none is active and leaves it open, so the number read and the row
    // that will use it can share one.
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    TQuery q;
    OnService(q);
    q.SetSQL(sql);
    // The keys of params are the parameter names in the statement, without the colon.
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key()) = it.value();
    q.Open();
    // MAX returns one row even when no rows match, with null in it; the empty test covers a
    // statement that returns no row at all.
    return q.IsEmpty() ? 0 : q.Fields().first()->AsInteger();
}

// The datasets whose new rows the workstation numbers (see NextNumber).
bool Numbered(const QString &name)
{
    // Must agree with NextNumber: ApplyHandler uses that method's result without testing it, so a
    // name added here needs a case there too.
    return name == QLatin1String("wFacilities") || name == QLatin1String("wFields") ||
           name == QLatin1String("wAppClassesDet");
}

// Tells ApplyHandler whether a new number can help. It goes by the wording of the message, in
// either case of letters; an error with other words is not tried again.
bool IsKeyViolation(const QString &message)
{
    // A key constraint and a unique index say it differently.
    return message.contains(QStringLiteral("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive) ||
           message.contains(QStringLiteral("duplicate value"), Qt::CaseInsensitive);
}

} // namespace

const std::vector<TCLDataSetDef> &CLDataSets()
{
    // Built once, on the first call. It uses the lists above, which are themselves built at
    // program start, so a static initialiser in another file could call this too early.
    static const std::vector<TCLDataSetDef> defs = MakeCatalogue();
    return defs;
}

// Makes the datasets in catalogue order without opening them. The statements for writing are not
// made here, because they depend on the columns an open query returns.
TCLWebMod::TCLWebMod(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("CLWebMod"));
    for (const TCLDataSetDef &def : CLDataSets()) {
        TQuery *q;
        // This query is held by a member of its own instead of by Owned_. Both ways the module
        // owns it, and the name map holds a plain pointer.
        if (def.Name == QLatin1String("wPlayList")) {
            wPlayList = std::make_unique<TQuery>(def.Name);
            q = wPlayList.get();
        } else {
            Owned_.push_back(std::make_unique<TQuery>(def.Name));
            q = Owned_.back().get();
        }
        // InsertDefaults, ApplyHandler and NextNumber choose their case by this name, so it must
        // be the catalogue name, letter for letter.
        q->setObjectName(def.Name);
        // With no server module yet the query is made but not put on the service connection.
        if (ServerMod) {
            OnService(*q);
        }
        q->SetSQL(def.Sql);
        // With cached updates a posted row waits in the dataset until ApplyHandler stores it,
        // which allows a refused row to be renumbered or dropped.
        q->CachedUpdates = def.Cached;
        q->ReadOnly = def.Table.isEmpty();
        ByName.insert(def.Name, q);
        // A source is named after its dataset, so wEvents gives wEventsSrc; wChannels and
        // AdoptedEvents are the two that differ from the rule.
        const QString src = def.Name == QLatin1String("wChannels")       ? QStringLiteral("ChannelsSrc")
                            : def.Name == QLatin1String("AdoptedEvents") ? QStringLiteral("AdoptedSrc")
                                                                         : def.Name + QStringLiteral("Src");
        // The module is the parent and deletes the source; the map Sources only refers to it.
        auto *s = new TDataSource(src, this);
        s->SetDataSet(q);
        Sources.insert(def.Name, s);
        Wire(*q, def);
    }
    // Shortcuts into the map, set once the loop has filled it. A name spelled differently from the
    // catalogue gives a null pointer here, and the odd capital in wAppCLasses is part of its name.
    // wPlayList is missing because the loop has already set it.
    wChannels = DataSet("wChannels");
    wChannelsDet = DataSet("wChannelsDet");
    wCharges = DataSet("wCharges");
    wComments = DataSet("wComments");
    wEvents = DataSet("wEvents");
    wFacilities = DataSet("wFacilities");
    wFields = DataSet("wFields");
    wGames = DataSet("wGames");
    wMembers = DataSet("wMembers");
    wPoints = DataSet("wPoints");
    wRiders = DataSet("wRiders");
    AdoptedEvents = DataSet("AdoptedEvents");
    wClasses = DataSet("wClasses");
    wApps = DataSet("wApps");
    wAppCLasses = DataSet("wAppCLasses");
    wCameras = DataSet("wCameras");
    wBugs = DataSet("wBugs");
    wVersion = DataSet("wVersion");
    verFeatures = DataSet("verFeatures");
    wUpdates = DataSet("wUpdates");
    wMessages = DataSet("wMessages");
    wMail = DataSet("wMail");
}

TCLWebMod::~TCLWebMod() = default;

// Returns null for a name that is not in the catalogue; the comparison heeds upper and lower case.
TQuery *TCLWebMod::DataSet(const QString &name) const { return ByName.value(name); }

TDataSource *TCLWebMod::Source(const QString &name) const { return Sources.value(name); }

void TCLWebMod::Wire(TQuery &q, const TCLDataSetDef &def)
{
    // Copied so that the AfterOpen handler can keep the entry by value and does not rely on the
    // reference still being valid later.
    const TCLDataSetDef d = def;
    // Every open is on the server connection, and the update statements
    // follow the columns the statement gave.
    q.AfterOpen = [this, d](TDataSet &ds) {
        // Made again at each open, since a caller may have given the query another statement with
        // other columns, as RefreshMail does.
        if (!d.Table.isEmpty())
            MakeUpdateSql(static_cast<TQuery &>(ds), d);
    };
    auto begin = [this](TDataSet &ds) { BeginHandler(ds); };
    // These two datasets get checks of ownership in place of the plain begin handler. For edits
    // and deletes no transaction is started beforehand; ApplyHandler starts one if it is needed.
    if (d.Begin == QLatin1String("owner")) {
        if (d.Name == QLatin1String("wFacilities")) {
            q.BeforeEdit = [this](TDataSet &ds) { wFacilitiesBeforeEdit(ds); };
            q.BeforeDelete = [this](TDataSet &ds) { wFacilitiesBeforeDelete(ds); };
        } else {
            q.BeforeEdit = [this](TDataSet &ds) { wFieldsBeforeEdit(ds); };
            q.BeforeDelete = [this](TDataSet &ds) { wFieldsBeforeDelete(ds); };
            q.BeforeInsert = [this](TDataSet &ds) { wFieldsBeforeInsert(ds); };
        }
    } else {
        if (d.Begin.contains(u'I'))
            q.BeforeInsert = begin;
        if (d.Begin.contains(u'E'))
            q.BeforeEdit = begin;
        if (d.Begin.contains(u'D'))
            q.BeforeDelete = begin;
        if (d.Begin.contains(u'P'))
            q.BeforePost = begin;
    }
    // Replaces the handler assigned for the letter I, so a new game is refused instead of getting
    // a transaction.
    if (d.Name == QLatin1String("wGames"))
        q.BeforeInsert = [this](TDataSet &ds) { wGamesBeforeInsert(ds); };
    // wGames has the letter i but is left out, because its insert is aborted before a row exists
    // to be filled.
    if (d.After.contains(u'i') && d.Name != QLatin1String("wGames"))
        q.AfterInsert = [this](TDataSet &ds) { InsertDefaults(ds); };
    // Only wNachas carries the letter e. An edited batch is marked so that its Rebuild flag is
    // stored with the change.
    if (d.After.contains(u'e'))
        q.AfterEdit = [](TDataSet &ds) { ds.FieldByName(QStringLiteral("Rebuild"))->SetAsBoolean(true); };
    if (d.After.contains(u'p'))
        q.AfterPost = [this](TDataSet &ds) { ApplyHandler(ds); };
    // A deletion is also held in the cache, so it needs the same storing step as a post.
    if (d.After.contains(u'd'))
        q.AfterDelete = [this](TDataSet &ds) { ApplyHandler(ds); };
    if (d.After.contains(u's'))
        q.AfterScroll = [this](TDataSet &ds) { wMessagesAfterScroll(ds); };
}

// Lists a table's columns in their order on the service, and asks only once per table. The name is
// put in upper case first, because Firebird keeps unquoted names so: wZipcodes is found as
// WZIPCODES.
QStringList TCLWebMod::TableColumns(const QString &table)
{
    const QString t = table.toUpper();
    if (ColumnCache.contains(t))
        return ColumnCache.value(t);
    QStringList cols;
    QSqlQuery q(ServerMod->Caldrith->Connection());
    // TRIM removes the blanks that pad names in the system tables; with them, no name would
    // compare equal to a field's.
    q.prepare(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                             "ORDER BY RDB$FIELD_POSITION"));
    q.addBindValue(t);
    if (q.exec())
        while (q.next())
            cols << q.value(0).toString();
    // Kept for the life of the module, so a column added to the table meanwhile is not seen until
    // the module is made again.
    ColumnCache.insert(t, cols);
    return cols;
}

// Finds the primary key through the index behind the constraint, since the constraint itself does
// not list its columns. A key of several columns comes back in key order; a table without one
// gives an empty list.
QStringList TCLWebMod::PrimaryKey(const QString &table)
{
    const QString t = table.toUpper();
    if (KeyCache.contains(t))
        return KeyCache.value(t);
    QStringList cols;
    QSqlQuery q(ServerMod->Caldrith->Connection());
    q.prepare(QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c JOIN "
                             "RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME WHERE "
                             "c.RDB$RELATION_NAME = ? AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY "
                             "s.RDB$FIELD_POSITION"));
    q.addBindValue(t);
    if (q.exec())
        while (q.next())
            cols << q.value(0).toString();
    KeyCache.insert(t, cols);
    return cols;
}

// Writes the INSERT, UPDATE and DELETE for the columns just opened. Take wJournal with the key
// REC;USERNAME, generated, and the columns REC, USERNAME and MEMO. The INSERT names USERNAME and
// MEMO; the UPDATE sets REC, USERNAME and MEMO where "REC" = :OLD_REC AND "USERNAME" =
// :OLD_USERNAME; the DELETE uses the same condition.
void TCLWebMod::MakeUpdateSql(TQuery &q, const TCLDataSetDef &def)
{
    const QStringList tableCols = TableColumns(def.Table);
    // An entry with the join marker or with no key, such as wVersion, takes the primary key from
    // the service. Otherwise the catalogue's key is used, which may hold more columns than the
    // primary one.
    QStringList key = def.Key == Joined || def.Key.isEmpty() ? PrimaryKey(def.Table) : def.Key.split(u';');
    // The columns written are those of the table that the statement shows;
    // a join's first table comes first, so its names are the plain ones.
    QStringList cols;
    // A name that occurs twice in a join is taken once. In wEvents, CITY comes from wProducers and
    // again from wEvents.*, and it is written once, to wProducers.
    for (TField *f : q.Fields())
        if (tableCols.contains(f->FieldName.toUpper()) && !cols.contains(f->FieldName.toUpper()))
            cols << f->FieldName.toUpper();
    // The comparison heeds case and cols is in upper case, so keys in the catalogue must be in
    // upper case too.
    for (const QString &k : key)
        if (!cols.contains(k)) {
            // without its key a row cannot be found again: read-only
            q.UpdateObject = nullptr;
            return;
        }
    // Quoting lets a column have the name of a reserved word. A quoted name is matched by exact
    // case, which is why the upper-case form is used throughout.
    auto quote = [](const QString &c) { return u'"' + c + u'"'; };
    QStringList insCols, insVals, sets, where;
    for (const QString &c : cols) {
        // Only the first key column is left to the server. With REC;USERNAME the INSERT still
        // sends USERNAME, which InsertDefaults or the user has filled.
        if (def.Generated && c == key.first())
            continue; // the server fills it
        insCols << quote(c);
        insVals << u':' + c;
    }
    // The key columns are set as well, so a key that was edited is stored.
    for (const QString &c : cols)
        sets << quote(c) + QStringLiteral(" = :") + c;
    // The row is looked for by the values it had when read. If a key changes from 7 to 8, the
    // statement sets 8 but searches for 7, and so still finds the row.
    for (const QString &k : key)
        where << quote(k) + QStringLiteral(" = :OLD_") + k;
    // Stays empty for other datasets. It is added to UPDATE and DELETE; the INSERT has no row yet
    // whose owner could be tested.
    QString owner;
    // The owner check is in the statement too, so a facility that changed
    // hands on another workstation is not written over.
    if (def.Name == QLatin1String("wFacilities"))
        owner = QStringLiteral(" AND (COALESCE(\"CUSTID\", 0) < 1 OR \"CUSTID\" = :SIGNED_IN_CUSTID)");
    else if (def.Name == QLatin1String("wFields"))
        owner = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM wFacilities f WHERE f.FACILITYID = "
                               "wFields.FACILITYID AND f.CUSTID >= 1 AND f.CUSTID <> :SIGNED_IN_CUSTID)");
    // The update object is a child of the query and is used again at the next open, so opening
    // repeatedly does not pile up objects.
    auto *u = q.findChild<TUpdateSql *>(QString(), Qt::FindDirectChildrenOnly);
    if (!u)
        u = new TUpdateSql(def.Name + QStringLiteral("Update"), &q);
    const QString table = def.Table;
    u->InsertSQL = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, insCols.join(QStringLiteral(", ")), insVals.join(QStringLiteral(", ")));
    u->ModifySQL = QStringLiteral("UPDATE %1 SET %2 WHERE %3%4")
                       .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")), owner);
    u->DeleteSQL = QStringLiteral("DELETE FROM %1 WHERE %2%3").arg(table, where.join(QStringLiteral(" AND ")), owner);
    // The customer number is that of the moment of opening; ApplyHandler renews it before storing.
    // The message belongs to the owner condition, under which a row that has changed hands is no
    // longer matched.
    if (!owner.isEmpty()) {
        u->Params.insert(QStringLiteral("SIGNED_IN_CUSTID"), ServerObj ? ServerObj->CustID : 0);
        u->NoRowMessage = QStringLiteral("You are not the owner of this Facility.");
    }
    q.UpdateObject = u;
}

// Runs before a change so that it has a transaction to belong to. One that is already active is
// used on, so several changes can share it, and offline nothing is started.
void TCLWebMod::BeginHandler(TDataSet &)
{
    if (ServerMod->CLConnected && !ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
}

// Stores what a post or delete left in the cache. Datasets numbered by the workstation get up to
// five tries here, with a new number between them; the others go to StoreDataSet.
void TCLWebMod::ApplyHandler(TDataSet &DataSet)
{
    // The Post in the retry below fires AfterPost and so comes back here. Without this test it
    // would start a second round of storing inside the first.
    if (Renumbering)
        return;
    // The user may have signed in to another account since the dataset was opened, and the owner
    // condition must test the present one.
    if (auto *u = DataSet.UpdateObject; u && u->Params.contains(QStringLiteral("SIGNED_IN_CUSTID")))
        u->Params.insert(QStringLiteral("SIGNED_IN_CUSTID"), ServerObj ? ServerObj->CustID : 0);
    if (!DataSet.UpdatesPending())
        return;
    // A number taken by another workstation meanwhile (the service's unique
    // key refuses it): number the new row again and store it once more.
    if (Numbered(DataSet.objectName()) && DataSet.State() == TDataSetState::Browse) {
        // Attempts 0 to 3 may each end in a new number; a failure at attempt 4 gives up. That
        // makes at most five stores and four renumberings.
        for (int attempt = 0; attempt < 5; ++attempt) {
            try {
                if (!ServerMod->CLTransaction->Active())
                    ServerMod->CLTransaction->StartTransaction();
                DataSet.ApplyUpdates();
                // CommitRetaining makes the change permanent but keeps the transaction's context,
                // so datasets that are open on it can stay open.
                ServerMod->CLTransaction->CommitRetaining();
                return;
            } catch (const EDatabaseError &e) {
                // The failed store is undone before the next number is read, so that nothing of it
                // is left in the transaction.
                if (ServerMod->CLTransaction->Active())
                    ServerMod->CLTransaction->RollbackRetaining();
                // A new number helps only against a key that is taken. After another error, or the
                // last attempt, the pending change is dropped and the reason shown.
                if (!IsKeyViolation(e.Message) || attempt == 4) {
                    DataSet.CancelUpdates();
                    ShowNotSaved(e.Message);
                    return;
                }
                // Set around both Edit and Post: it lets the row past the owner check in
                // wFacilitiesBeforeEdit and keeps ApplyHandler from running again.
                Renumbering = true;
                DataSet.Edit();
                // Reads the highest number afresh. If the row was refused with 42 and 42 is now
                // the highest on the service, it is posted again with 43. The result can be used
                // untested because Numbered has let through only datasets that NextNumber knows.
                const TNumbering n = *NextNumber(DataSet);
                DataSet.FieldByName(n.Field)->SetAsInteger(n.Next);
                DataSet.Post();
                Renumbering = false;
            }
        }
        return;
    }
    StoreDataSet(DataSet);
}

// A number below 1 means that nobody owns the facility, and then anyone may change it. With
// customer 57 signed in, 0 and 57 pass and 60 does not. MakeUpdateSql states the same rule in SQL,
// so the two must be changed together.
bool TCLWebMod::Owned(int custID) const { return custID < 1 || custID == ServerObj->CustID; }

// The numbered column of a dataset whose rows the workstation numbers, with
// the next free number for the current row; none for other datasets.
std::optional<TCLWebMod::TNumbering> TCLWebMod::NextNumber(TDataSet &DataSet)
{
    auto value = [&DataSet](const char *field) { return DataSet.FieldByName(QString::fromLatin1(field))->Value(); };
    const QString n = DataSet.objectName();
    // Facilities are numbered through the whole table: with a highest number of 41 the next is 42.
    // Gaps below the highest are not filled.
    if (n == QLatin1String("wFacilities"))
        return TNumbering{QStringLiteral("FacilityID"),
                          Highest(QStringLiteral("SELECT MAX(FacilityID) FROM wFacilities")) + 1};
    // Fields are numbered within their facility, so the row's FacilityID must be set before this
    // is asked. A facility with fields 1, 2 and 5 gets 6 next.
    if (n == QLatin1String("wFields"))
        return TNumbering{QStringLiteral("FldNum"),
                          Highest(QStringLiteral("SELECT MAX(FldNum) FROM wFields WHERE FacilityID = :FacilityID"),
                                  {{QStringLiteral("FacilityID"), value("FacilityID")}}) +
                              1};
    // Rounds are counted for each combination of ECategory, App and EClass, and those three must
    // already be in the row.
    if (n == QLatin1String("wAppClassesDet"))
        return TNumbering{QStringLiteral("Round"),
                          Highest(QStringLiteral("SELECT MAX(Round) FROM wAppClassesDet WHERE ECategory = :ECategory "
                                                 "AND App = :App AND EClass = :EClass"),
                                  {{QStringLiteral("ECategory"), value("ECategory")},
                                   {QStringLiteral("App"), value("App")},
                                   {QStringLiteral("EClass"), value("EClass")}}) +
                              1};
    return std::nullopt;
}

// Fills a new row by the name of its dataset, mostly with the keys of the master row it belongs
// to. It is reached only by datasets with the letter i, so a new case here also needs that letter
// in the catalogue. Steps that ask NextNumber come after the values it reads: a field gets its
// FacilityID before its FldNum.
void TCLWebMod::InsertDefaults(TDataSet &DataSet)
{
    const QString n = DataSet.objectName();
    auto set = [&DataSet](const char *field, const QVariant &v) {
        DataSet.FieldByName(QString::fromLatin1(field))->SetValue(v);
    };
    // Gives an empty value when the master is closed or has no row, so the new row simply starts
    // without that key.
    auto from = [](TQuery *master, const char *field) {
        return master && master->Active() && !master->IsEmpty()
                   ? master->FieldByName(QString::fromLatin1(field))->Value()
                   : QVariant();
    };
    if (n == QLatin1String("wJournal") || n == QLatin1String("wACHJournal") || n == QLatin1String("wACHTransfers")) {
        set("UserName", SysObj->UserName);
    } else if (n == QLatin1String("wNames")) {
        set("Priv", QStringLiteral("Guest"));
    } else if (n == QLatin1String("wChannelsDet") || n == QLatin1String("wClasses")) {
        set("ProducerID", ServerObj->ProducerID);
    } else if (n == QLatin1String("wClassesDet")) {
        set("ProducerID", from(wClasses, "ProducerID"));
        set("EClass", from(wClasses, "EClass"));
    } else if (n == QLatin1String("wAppCLasses")) {
        set("ECategory", from(wApps, "ECategory"));
        set("App", from(wApps, "App"));
    } else if (n == QLatin1String("wAppClassesDet")) {
        // The three values come from the class that is current in wAppCLasses. They are set ahead
        // of Round, because NextNumber reads them back from the new row.
        const QVariant cat = from(wAppCLasses, "ECategory"), app = from(wAppCLasses, "App"),
                       cls = from(wAppCLasses, "EClass");
        set("ECategory", cat);
        set("App", app);
        set("EClass", cls);
        set("Round", NextNumber(DataSet)->Next);
    } else if (n == QLatin1String("wPlayType")) {
        set("App", from(wAppCLasses, "App"));
    } else if (n == QLatin1String("wCameraURL")) {
        set("Camera", from(wCameras, "Camera"));
    } else if (n == QLatin1String("wBugs")) {
        set("BDate", QDate::currentDate());
        set("BTime", QTime::currentTime());
    } else if (n == QLatin1String("wBugsDet")) {
        set("BugRec", from(wBugs, "Rec"));
        set("BDate", QDate::currentDate());
        set("BTime", QTime::currentTime());
    } else if (n == QLatin1String("verFeatures")) {
        // The features belong to a version, so with wVersion closed the date and time are left
        // unset as well.
        if (wVersion->Active()) {
            set("App", from(wVersion, "App"));
            set("FVersion", from(wVersion, "Version"));
            set("FDate", QDate::currentDate());
            set("FTime", QTime::currentTime());
        }
    } else if (n == QLatin1String("wVersionDet")) {
        set("App", from(wVersion, "App"));
        set("Version", from(wVersion, "Version"));
    } else if (n == QLatin1String("wUpdates")) {
        set("KeyRec", from(verFeatures, "Rec"));
        set("App", from(verFeatures, "App"));
        set("FVersion", from(verFeatures, "FVersion"));
    } else if (n == QLatin1String("wUpdatesDet")) {
        set("KeyRec", from(wUpdates, "Rec"));
    } else if (n == QLatin1String("wNachas")) {
        set("Rebuild", true);
    } else if (n == QLatin1String("wFacilities")) {
        set("FacilityID", NextNumber(DataSet)->Next);
        // The answer decides who may change the facility later. After Yes the row carries the
        // signed-in customer; after No it has no owner, which Owned takes as open to everyone.
        if (MessageBox(QStringLiteral("Do you own this Facility?"), Dialogs::Title(), TMsgButtons::YesNo) == mrYes)
            set("CustID", ServerObj->CustID);
    } else if (n == QLatin1String("wFields")) {
        set("CustID", wFacilities->FieldByName(QStringLiteral("CustID"))->Value());
        set("FacilityID", wFacilities->FieldByName(QStringLiteral("FacilityID"))->Value());
        set("FldNum", NextNumber(DataSet)->Next);
        set("Schedule", false);
        set("FOpen", false);
    }
}

// Asks before the row goes into edit state, so the user is told before typing. The statement tests
// the owner again when the change is stored.
void TCLWebMod::wFacilitiesBeforeEdit(TDataSet &DataSet)
{
    // The retry in ApplyHandler edits the row itself to give it a new number; that is not a user's
    // change and needs no check.
    if (Renumbering)
        return;
    if (!Owned(DataSet.FieldByName(QStringLiteral("CustID"))->AsInteger())) {
        ShowMessage(NotOwnerEdit);
        Abort();
    }
}

void TCLWebMod::wFacilitiesBeforeDelete(TDataSet &DataSet)
{
    if (!Owned(DataSet.FieldByName(QStringLiteral("CustID"))->AsInteger())) {
        ShowMessage(NotOwnerDelete);
        Abort();
    }
}

// The owner is read from the current row of wFacilities and not from the field, so wFacilities
// must stand on the facility the field belongs to.
void TCLWebMod::wFieldsBeforeEdit(TDataSet &DataSet)
{
    if (!Owned(wFacilities->FieldByName(QStringLiteral("CustID"))->AsInteger())) {
        ShowMessage(NotOwnerFieldEdit);
        // Comes before Abort, since nothing after Abort would run; changes still pending in the
        // dataset are dropped.
        DataSet.CancelUpdates();
        Abort();
    }
}

// Follows the same rule as editing a field: the facility's owner decides, and a facility without
// an owner lets the deletion through.
void TCLWebMod::wFieldsBeforeDelete(TDataSet &DataSet)
{
    if (!Owned(wFacilities->FieldByName(QStringLiteral("CustID"))->AsInteger())) {
        ShowMessage(NotOwnerFieldDelete);
        DataSet.CancelUpdates();
        Abort();
    }
}

// Refused before the row exists, so no empty row shows in the grid.
void TCLWebMod::wFieldsBeforeInsert(TDataSet &DataSet)
{
    // A closed or empty wFacilities counts as owner 0 and is refused below. InsertDefaults can
    // therefore read the facility's values without testing for a row.
    const int owner = wFacilities->Active() && !wFacilities->IsEmpty()
                          ? wFacilities->FieldByName(QStringLiteral("CustID"))->AsInteger()
                          : 0;
    // Stricter than Owned: a facility without an owner may have its fields edited, but gets no new
    // ones. With customer 57 signed in, owner 57 passes, while 0 and 60 are refused.
    if (owner < 1 || owner != ServerObj->CustID) {
        ShowMessage(NotOwnerNewField);
        Abort();
    }
    // Wire gives this dataset no plain begin handler for inserts, so the transaction is started
    // here, once the insert is allowed.
    BeginHandler(DataSet);
}

// Refuses each insert, whoever is signed in. The user is told first, then pending work is dropped,
// and Abort keeps the row from being made.
void TCLWebMod::wGamesBeforeInsert(TDataSet &DataSet)
{
    ShowMessage(NoGames);
    // Undoes whatever has not been committed in the shared transaction, and not just changes to
    // games.
    if (ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->RollbackRetaining();
    DataSet.CancelUpdates();
    Abort();
}

// Keeps the mail in step with the messages: moving to another message loads the mail it refers to.
void TCLWebMod::wMessagesAfterScroll(TDataSet &) { RefreshMail(); }

// Loads the one mail row named by Mail_Rec of the current message. Offline it leaves wMail as it
// was.
void TCLWebMod::RefreshMail()
{
    if (!ServerMod->CLConnected)
        return;
    // Closed first, because the statement is about to be replaced.
    wMail->Close();
    OnService(*wMail);
    // Replaces the catalogue's statement, which has no condition and would read the whole table.
    // The parameter is bound afterwards, as it belongs to the new statement.
    wMail->SetSQL(QStringLiteral("SELECT * FROM wMail WHERE Rec = :Rec ORDER BY Rec ASC"));
    wMail->ParamByName(QStringLiteral("Rec")) = wMessages->FieldByName(QStringLiteral("Mail_Rec"))->AsInteger();
    wMail->Open();
    wMail->First();
}
