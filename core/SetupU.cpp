/*
 * Moves the program's settings between the database and the shared SysObj and ServerObj, and
 * prints them with the payout schedules. LoadSetup reads the one Setup row, then LoadSetupDet
 * reads the row of the current association, with CheckDefaults creating a missing one from the
 * DEMO row or the built-in defaults. SysObj->Association picks that row, so it must be set before
 * the association's data is loaded or saved. The reports draw on the shared PrnObj, and a
 * TReportGuard in each report method cleans up when one ends early.
 */
#include "SetupU.h"

#include <QCoreApplication>
#include <QDate>
#include <QPair>
#include <QVariant>
#include <exception>
#include <memory>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"

namespace {

using TValues = QList<QPair<QString, QVariant>>;

QPair<QString, QVariant> V(const char *name, const QVariant &v) { return qMakePair(QString::fromLatin1(name), v); }

// Binds the values by name, so their order is free, but each name must be a parameter of the sql.
// With open set the caller gets an open query to read from; otherwise the statement is executed
// and its result dropped, which is why SaveSetupDet, needing that result, builds its query itself.
std::unique_ptr<TQuery> Run(const QString &sql, const TValues &values, bool open)
{
    auto q = LocalQuery(sql);
    for (const auto &[name, value] : values)
        q->ParamByName(name) = value;
    if (open)
        q->Open();
    else
        q->ExecSQL();
    return q;
}

// Builds the column list and the parameter list from the same values, so they cannot drift apart:
// Rec and CustID for table Setup give "INSERT INTO Setup (Rec, CustID) VALUES (:Rec, :CustID)".
// Table and column names go into the text as they are and must come from the code; the values
// travel as parameters when the same list is passed to Run.
QString Insert(const QString &table, const TValues &values)
{
    QStringList cols, params;
    for (const auto &v : values) {
        cols << v.first;
        params << u':' + v.first;
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + u')';
}

// These three readers need an open query standing on a row.
int I(TQuery &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsInteger(); }
QString S(TQuery &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsString(); }
bool B(TQuery &q, const char *f) { return q.FieldByName(QString::fromLatin1(f))->AsBoolean(); }

// The fourteen default accounts: column stem, the SysObj fields, and the
// account of the default chart.
struct TDefAcct {
    // Start of the two SetupDet column names: "Dr" gives DrAccount and DrDescription.
    const char *Stem;
    // Pointers to members let one loop reach every account's own SysObj fields through
    // s.*a.Account.
    int TSysObj::*Account;
    QString TSysObj::*Description;
    // Number and Name go into a new SetupDet row when there is no model row to copy from.
    int Number;
    const char *Name;
};
// Loading, first insert and copying all loop over this table, so a new entry needs its two SysObj
// fields and also both columns in SetupDet, or reading the row by column name has nothing to find.
const TDefAcct DefAccts[] = {
    {"Dr", &TSysObj::DrAccount, &TSysObj::DrDescription, 1000, "Checking"},
    {"Pc", &TSysObj::PcAccount, &TSysObj::PcDescription, 1100, "Petty Cash"},
    {"Ar", &TSysObj::ArAccount, &TSysObj::ArDescription, 1200, "Accounts Receivable"},
    {"Ap", &TSysObj::ApAccount, &TSysObj::ApDescription, 2000, "Accounts Payable"},
    {"DNSales", &TSysObj::DNSalesAccount, &TSysObj::DNSalesDescription, 4010, "Dunmeral Sales"},
    {"Sales", &TSysObj::SalesAccount, &TSysObj::SalesDescription, 4020, "Registrations"},
    {"Ad", &TSysObj::AdAccount, &TSysObj::AdDescription, 4030, "Ad Revenue"},
    {"PSales", &TSysObj::PSalesAccount, &TSysObj::PSalesDescription, 4040, "Product Sales"},
    {"Com", &TSysObj::ComAccount, &TSysObj::ComDescription, 4200, "Commissions"},
    {"Add", &TSysObj::AddAccount, &TSysObj::AddDescription, 4300, "Added Money"},
    {"Po", &TSysObj::PoAccount, &TSysObj::PoDescription, 5000, "Payouts"},
    {"Fee", &TSysObj::FeeAccount, &TSysObj::FeeDescription, 5050, "Merchant Fees"},
    {"Re", &TSysObj::ReAccount, &TSysObj::ReDescription, 3100, "Retained Earnings"},
    {"Ytd", &TSysObj::YtdAccount, &TSysObj::YtdDescription, 3200, "YTD Earnings"},
};

QString AccountCol(const TDefAcct &a) { return QString::fromLatin1(a.Stem) + QStringLiteral("Account"); }
QString DescriptionCol(const TDefAcct &a) { return QString::fromLatin1(a.Stem) + QStringLiteral("Description"); }

// A report that fails part way leaves no job open and no panel showing.
struct TReportGuard {
    // True only between Start and Finish of the progress panel, so the panel is not finished a
    // second time on the normal path.
    bool Panel = false;
    // PrintAssoc sets this and never resets it: the abort window is closed by the destructor on
    // the normal path as well.
    bool Abort = false;
    ~TReportGuard()
    {
        if (Panel)
            TProgress().Finish();
        if (Abort)
            TProgress(TProgress::Abort).Finish();
        TPrinter *p = Printer();
        // The exception count tells a failure from a normal return. PrnDefAcctInfo(false) returns
        // while PrnSetup's job is still open, and without this test its guard would abort that
        // job.
        if (p->Printing() && std::uncaught_exceptions() > 0)
            p->Abort();
    }
};

// Sets all four attributes each time, so no bold, underline or italic is left over from the line
// before.
void Font(int size, bool bold, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
}

void Line(const TPrnItems &items, bool paint = false)
{
    PrnObj->PrintLine(items, paint);
}

// Text of a report cell. NULL gives an empty cell instead of a 0, and a float loses its trailing
// zeros: 12.50 prints as 12.5 and 40.0 as 40, with at most six significant digits.
QString Number(TQuery &q, const QString &field)
{
    TField *f = q.FieldByName(field);
    if (f->IsNull())
        return QString();
    if (f->DataType == TFieldType::Float)
        return QString::number(f->AsFloat());
    return f->AsString();
}

} // namespace

// Returns true whether the row was found or had to be created. What LoadSetupDet returns only
// decides whether LoadProducer is called.
bool TSetupObj::LoadSetup()
{
    TSysObj &s = *SysObj;
    bool found = false;
    {
        // The inner block ends the query before the INSERT below writes to the same table.
        auto q = Run(QStringLiteral("SELECT * FROM Setup WHERE Rec = :Rec"), {V("Rec", 1)}, true);
        found = !q->IsEmpty();
        if (found) {
            ServerObj->CustID = I(*q, "CUSTID");
            // Holds only until LoadSetupDet reads the association's own TIMEZONE over it.
            s.TimeZone = I(*q, "TIMEZONE");
            s.mHost = S(*q, "MHOST");
            s.mUsername = S(*q, "MUSERNAME");
            // The mail password lives in memory for the run, as the server
            // login does; a row written before that rule still hands its
            // value over once, and the next save clears it.
            if (const QString stored = S(*q, "MPASSWORD"); !stored.isEmpty())
                s.mPassword = stored;
            s.AgentID = I(*q, "AGENTID");
            s.AgentName = S(*q, "AGENTNAME");
            s.AgentEmail = S(*q, "AGENTEMAIL");
            s.AgentPhone = S(*q, "AGENTPHONE");
            s.UseLogo = B(*q, "USELOGO");
            s.BackUp = B(*q, "BACKUP");
            s.Restricted = B(*q, "RESTRICTED");
        }
    }
    // With no row, the working fields are reset as well, so nothing from an earlier state stays
    // beside the new row. Writing Rec 1 here lets the next start find it.
    if (!found) {
        ServerObj->CustID = 0;
        s.TimeZone = 0;
        s.mHost.clear();
        s.mUsername.clear();
        s.mPassword.clear();
        s.AgentID = 0;
        s.AgentName.clear();
        s.AgentEmail.clear();
        s.AgentPhone.clear();
        s.UseLogo = true;
        s.BackUp = false;
        s.Restricted = false;
        Run(QStringLiteral("INSERT INTO Setup (Rec, CustID, UseLogo, Backup, Restricted) "
                           "VALUES (:Rec, :CustID, :UseLogo, :Backup, :Restricted)"),
            {V("Rec", 1), V("CustID", 0), V("UseLogo", true), V("Backup", false), V("Restricted", false)}, false);
    }
    // The very first start goes on with the defaults just written.
    if (LoadSetupDet())
        ServerObj->LoadProducer();
    return true;
}

// Updates row 1 or inserts it if it is missing. TimeZone is not among the columns; SaveSetupDet
// stores it for each association.
void TSetupObj::SaveSetup()
{
    TSysObj &s = *SysObj;
    bool found = false;
    {
        auto q = Run(QStringLiteral("SELECT * FROM Setup WHERE Rec = :Rec"), {V("Rec", 1)}, true);
        found = !q->IsEmpty();
    }
    if (found) {
        Run(QStringLiteral("UPDATE Setup SET CustID = :CustID, MHost = :MHost, MUsername = :MUsername, "
                           "MPassword = :MPassword, AgentID = :AgentID, AgentName = :AgentName, "
                           "AgentEmail = :AgentEmail, AgentPhone = :AgentPhone, Backup = :Backup, "
                           "Restricted = :Restricted, UpdBank = :UpdBank, UseLogo = :UseLogo WHERE Rec = :Rec"),
            {V("CustID", ServerObj->CustID), V("MHost", s.mHost), V("MUsername", s.mUsername),
             V("MPassword", QString()), V("AgentID", s.AgentID), V("AgentName", s.AgentName),
             V("AgentEmail", s.AgentEmail), V("AgentPhone", s.AgentPhone), V("Backup", s.BackUp),
             V("Restricted", s.Restricted), V("UpdBank", s.UpdBank), V("UseLogo", s.UseLogo), V("Rec", 1)},
            false);
        return;
    }
    // Reached only when there was no row. The new row takes CustID from the running program and
    // fixed defaults for everything else.
    s.Audio = true;
    s.AudioVolume = 32767;
    const TValues row{V("Rec", 1),           V("CustID", ServerObj->CustID), V("MHost", QString()),
                      V("MUsername", QString()), V("MPassword", QString()),   V("AgentID", 0),
                      V("AgentName", QString()), V("AgentEmail", QString()),  V("AgentPhone", QString()),
                      V("Backup", false),      V("Restricted", false),       V("UpdBank", false),
                      V("UseLogo", true)};
    Run(Insert(QStringLiteral("Setup"), row), row, false);
}

// False means that no single row was found, and SysObj and ServerObj then keep their values. This
// happens for DEMO before its first save, because CheckDefaults inserts no SetupDet row for it.
bool TSetupObj::LoadSetupDet()
{
    TSysObj &s = *SysObj;
    const QString sql = QStringLiteral("SELECT * FROM SetupDet WHERE Association = :Association");
    auto q = Run(sql, {V("Association", s.Association)}, true);
    if (q->IsEmpty()) {
        CheckDefaults();
        // The first query ran before CheckDefaults could insert the row, so it has to be run again
        // to see it.
        q = Run(sql, {V("Association", s.Association)}, true);
    }
    // Anything but one row leaves the working state alone, so another
    // association's data is never written back under this one.
    if (q->RecordCount() != 1)
        return false;
    q->First();
    ServerObj->ProducerID = I(*q, "PRODUCERID");
    ServerObj->Channel = I(*q, "CHANNEL");
    s.PName = S(*q, "PNAME");
    s.PContact = S(*q, "CONTACT");
    s.PAddress = S(*q, "ADDRESS");
    s.PAddress2 = S(*q, "ADDRESS2");
    s.PCity = S(*q, "CITY");
    s.PState = S(*q, "STATE");
    s.PZip = S(*q, "ZIP");
    s.PCountry = S(*q, "COUNTRY");
    s.PPhone = S(*q, "PHONE");
    s.PMail = S(*q, "EMAIL");
    // City Austin, state TX and zip 78701 give "Austin, TX 78701". The comma and blanks stay even
    // when the parts are empty.
    s.PCSZ = s.PCity + QStringLiteral(", ") + s.PState + u' ' + s.PZip;
    s.Notifications = B(*q, "NOTIFICATIONS");
    s.SingleSource = B(*q, "SINGLESOURCE");
    s.ECategory = S(*q, "ECATEGORY");
    s.EType = S(*q, "ETYPE");
    s.TimeZone = I(*q, "TIMEZONE");
    for (const TDefAcct &a : DefAccts) {
        s.*a.Account = q->FieldByName(AccountCol(a))->AsInteger();
        s.*a.Description = q->FieldByName(DescriptionCol(a))->AsString();
    }
    // Releases the row before SaveSetupDet updates the same table.
    q.reset();
    // 0 means the association has no producer number yet. The result is stored at once; if it is 0
    // again, the next load asks once more.
    if (ServerObj->ProducerID == 0) {
        ServerObj->ProducerID = ServerObj->NewProducer();
        SaveSetupDet();
    }
    return true;
}

// Tries the UPDATE first and inserts only when it changed no row. The UPDATE leaves the default
// account columns alone, so account fields altered in SysObj are not stored by it.
void TSetupObj::SaveSetupDet()
{
    const TSysObj &s = *SysObj;
    const TValues values{V("ProducerID", ServerObj->ProducerID), V("Channel", ServerObj->Channel), V("PName", s.PName),
                         V("Address", s.PAddress), V("Address2", s.PAddress2), V("City", s.PCity),
                         V("State", s.PState), V("Zip", s.PZip), V("Country", s.PCountry), V("Phone", s.PPhone),
                         V("Notifications", s.Notifications), V("EMail", s.PMail), V("SingleSource", s.SingleSource),
                         V("ECategory", s.ECategory), V("EType", s.EType), V("TimeZone", s.TimeZone),
                         V("Association", s.Association)};
    auto q = LocalQuery(QStringLiteral("UPDATE SetupDet SET ProducerID = :ProducerID, Channel = :Channel, PName = :PName, "
                                       "Address = :Address, Address2 = :Address2, City = :City, State = :State, Zip = :Zip, "
                                       "Country = :Country, Phone = :Phone, Notifications = :Notifications, EMail = :EMail, "
                                       "SingleSource = :SingleSource, ECategory = :ECategory, EType = :EType, "
                                       "TimeZone = :TimeZone WHERE Association = :Association"));
    for (const auto &[name, value] : values)
        q->ParamByName(name) = value;
    // A result other than 0 means the row was there and is now saved. An empty association name
    // stops here too, so no row is created without a name.
    if (q->ExecSQL() != 0 || s.Association.isEmpty())
        return;
    // The model association gets no row of its own at first use; what the
    // producer types for it must still be there after a restart. The row it
    // gets then is the model new associations copy, so it carries the
    // default chart as theirs would.
    TValues row = values;
    // The values above already include Association, so only the accounts are missing: 17 values
    // plus 14 accounts with two columns each make 45 columns.
    for (const TDefAcct &a : DefAccts)
        row << qMakePair(AccountCol(a), QVariant(a.Number))
            << qMakePair(DescriptionCol(a), QVariant(QString::fromLatin1(a.Name)));
    Run(Insert(QStringLiteral("SetupDet"), row), row, false);
}

// Stores the customer and producer numbers, not the ledger accounts of DefAccts. Both are plain
// updates, so a missing row stays missing and its number is not stored.
void TSetupObj::SaveAccountNumbers()
{
    TLocalWork work;
    Run(QStringLiteral("UPDATE Setup SET CustID = :CustID WHERE Rec = :Rec"), {V("CustID", ServerObj->CustID), V("Rec", 1)},
        false);
    Run(QStringLiteral("UPDATE SetupDet SET ProducerID = :ProducerID WHERE Association = :Association"),
        {V("ProducerID", ServerObj->ProducerID), V("Association", SysObj->Association)}, false);
    // Commit comes last, so an exception in either update skips it and the two numbers are not
    // committed as half a pair.
    work.Commit();
}

// Makes sure the current association has a SetupDet row, then a chart of accounts. DEMO is the
// model the others copy and gets no row here, but its chart is still checked.
void TSetupObj::CheckDefaults()
{
    const TSysObj &s = *SysObj;
    const QString demo = QStringLiteral("DEMO");
    if (s.Association != demo) {
        const QString sql = QStringLiteral("SELECT * FROM SetupDet WHERE Association = :Association");
        const bool exists = !Run(sql, {V("Association", s.Association)}, true)->IsEmpty();
        if (!exists) {
            // Offline or without an account there is no producer number:
            // the previous association's number must not be carried over.
            ServerObj->ProducerID = ServerObj->NewProducer();
            TValues row{V("Association", s.Association), V("ProducerID", ServerObj->ProducerID), V("Channel", 0)};
            auto model = Run(sql, {V("Association", demo)}, true);
            // The model counts only if there is exactly one DEMO row; otherwise the built-in
            // defaults below are used.
            if (model->RecordCount() == 1) {
                model->First();
                for (const char *c : {"PName", "Address", "City", "State", "Zip", "Phone", "EMail", "SingleSource",
                                      "ECategory", "EType", "TimeZone"})
                    row << V(c, model->FieldByName(QString::fromLatin1(c))->Value());
                // Copies number and description from the model, so accounts changed there pass to
                // new associations instead of those in DefAccts.
                for (const TDefAcct &a : DefAccts)
                    row << qMakePair(AccountCol(a), model->FieldByName(AccountCol(a))->Value())
                        << qMakePair(DescriptionCol(a), model->FieldByName(DescriptionCol(a))->Value());
            } else {
                // Without a model the producer's data is whatever SysObj holds at this moment.
                // LoadSetupDet has not yet filled it for the new association, so these are the
                // values loaded or typed before.
                row << V("PName", s.PName) << V("Address", s.PAddress) << V("City", s.PCity) << V("State", s.PState)
                    << V("Zip", s.PZip) << V("Phone", s.PPhone) << V("EMail", s.PMail)
                    << V("SingleSource", s.SingleSource) << V("ECategory", s.ECategory) << V("EType", s.EType)
                    << V("TimeZone", s.TimeZone);
                for (const TDefAcct &a : DefAccts)
                    row << qMakePair(AccountCol(a), QVariant(a.Number))
                        << qMakePair(DescriptionCol(a), QVariant(QString::fromLatin1(a.Name)));
            }
            // Closes the read of SetupDet before the insert into the same table.
            model.reset();
            Run(Insert(QStringLiteral("SetupDet"), row), row, false);
        }
    }
    CheckDefAccts();
}

// Copies the default chart into Accounts for the current association. It does so only for an Admin
// and only when the association has no account at all: a single existing account is enough to stop
// it, so a partial chart is never topped up.
void TSetupObj::CheckDefAccts()
{
    const TSysObj &s = *SysObj;
    if (s.UserAccess != QStringLiteral("Admin"))
        return;
    if (!Run(QStringLiteral("SELECT * From Accounts Where Association = :Association"),
             {V("Association", s.Association)}, true)
             ->IsEmpty())
        return;
    auto chart = Run(QStringLiteral("SELECT * FROM DefAccounts ORDER BY Account ASC"), {}, true);
    // One statement serves all rows; its nine parameters are all set again on each pass, so no
    // value of the previous account carries over.
    auto insert = LocalQuery(QStringLiteral(
        "Insert Into Accounts (Rec, UserName, Association, Account, Description, Category, Bank_Online, Savings, "
        "Form) values (:Rec, :UserName, :Association, :Account, :Description, :Category, :Bank_Online, :Savings, "
        ":Form)"));
    for (chart->First(); !chart->Eof(); chart->Next()) {
        const int account = I(*chart, "ACCOUNT");
        // Rows without a positive account number are skipped before NextAcctRec is called, so they
        // use up no record number.
        if (account <= 0)
            continue;
        insert->ParamByName(QStringLiteral("Rec")) = NextMod->NextAcctRec();
        insert->ParamByName(QStringLiteral("UserName")) = s.UserName;
        insert->ParamByName(QStringLiteral("Association")) = s.Association;
        insert->ParamByName(QStringLiteral("Account")) = account;
        insert->ParamByName(QStringLiteral("Description")) = S(*chart, "DESCRIPTION");
        insert->ParamByName(QStringLiteral("Category")) = S(*chart, "CATEGORY");
        insert->ParamByName(QStringLiteral("Bank_Online")) = false;
        insert->ParamByName(QStringLiteral("Savings")) = false;
        insert->ParamByName(QStringLiteral("Form")) = QStringLiteral("NebsLT103C");
        insert->ExecSQL();
    }
}

// Copies the producer's address data to ServerObj in memory only; nothing is stored or sent here.
// ProducerID and Channel are left out because LoadSetupDet puts them straight into ServerObj.
void TSetupObj::UpdateProducer()
{
    const TSysObj &s = *SysObj;
    ServerObj->RName = s.PName;
    ServerObj->Address = s.PAddress;
    ServerObj->Address2 = s.PAddress2;
    ServerObj->City = s.PCity;
    ServerObj->State = s.PState;
    ServerObj->Zip = s.PZip;
    ServerObj->Country = s.PCountry;
    ServerObj->Phone = s.PPhone;
    ServerObj->EMail = s.PMail;
}

// ---------------------------------------------------------------- prints

void TSetupObj::PrnSetup()
{
    const TSysObj &s = *SysObj;
    TReportGuard guard;
    TProgress().Start(QStringLiteral("Setup!"), 16);
    // Set only after Start, so the guard never finishes a panel that did not open.
    guard.Panel = true;
    PrnObj->BeginReport(QStringLiteral("Setup"), poLandscape);
    PrnObj->Skip(1);
    Font(12, true, true);
    PrnObj->PrintHeader(s.Association + QStringLiteral(" Setup Information"));
    Font(10, false);
    PrnObj->Skip(1);
    PrnObj->FramePage();

    Line({{QStringLiteral("Producer: "), 15}, {s.PName, 30}});
    PrnObj->DrawLine();
    const QPair<QString, QString> lines[] = {
        {QStringLiteral("Address: "), s.PAddress}, {QStringLiteral("Address2: "), s.PAddress2},
        {QStringLiteral("City: "), s.PCity},       {QStringLiteral("State: "), s.PState},
        {QStringLiteral("Zip: "), s.PZip},         {QStringLiteral("Phone: "), s.PPhone},
        {QStringLiteral("Email: "), s.PMail},
    };
    for (const auto &[label, value] : lines) {
        Line({{label, 15}, {value, 30}});
        PrnObj->DrawLine();
        TProgress().Step();
    }

    Font(10, true, true);
    Line({{QStringLiteral("Payout Schedule"), 20}}, true);
    // Draws into the report already open here; neither this call nor PrnDefAcctInfo(false) begins
    // or ends a job of its own.
    PrintPayoutSchedule(s.Association);
    TProgress().Step();

    PrnDefAcctInfo(false);
    TProgress().Finish();
    // Cleared before EndReport, so a failure there aborts the job without finishing the panel
    // again.
    guard.Panel = false;
    PrnObj->EndReport();
}

// With Header set this is a complete portrait report with its own begin and end. Without it, it is
// a section inside a report the caller has open and must end itself.
void TSetupObj::PrnDefAcctInfo(bool Header)
{
    const TSysObj &s = *SysObj;
    TReportGuard guard;
    if (Header) {
        PrnObj->BeginReport(QStringLiteral("Default Accounts"), poPortrait);
        Font(9, true);
        PrnObj->PrintHeader(QStringLiteral("Default Accounts"));
        Font(8, false);
        PrnObj->PrintHeader(QStringLiteral("Association: ") + s.Association);
        PrnObj->Skip(1);
        PrnObj->FramePage();
    } else {
        PrnObj->Skip(1);
        // Keeps the size the previous section left and only adds bold and underline.
        Font(Printer()->Canvas().Font.Size, true, true);
        Line({{QStringLiteral("Default Accounts"), 20}}, true);
        PrnObj->DrawLine();
    }
    Line({{QStringLiteral(" "), 20}, {QStringLiteral("Account"), 7}, {QStringLiteral("Description "), 10}});
    PrnObj->DrawLine();
    Font(8, false);
    // Prints eight of the fourteen default accounts under the report's own labels: SalesAccount
    // appears as "Entry Fees", although its built-in name is "Registrations".
    const struct {
        const char *Label;
        int Account;
        QString Description;
    } accounts[] = {
        {"Bank Account ", s.DrAccount, s.DrDescription},
        {"Petty Cash ", s.PcAccount, s.PcDescription},
        {"Accounts Receivable ", s.ArAccount, s.ArDescription},
        {"Entry Fees ", s.SalesAccount, s.SalesDescription},
        {"Added Money ", s.AddAccount, s.AddDescription},
        {"Payouts ", s.PoAccount, s.PoDescription},
        {"Retained Earnings ", s.ReAccount, s.ReDescription},
        {"Year To Date Earnings ", s.YtdAccount, s.YtdDescription},
    };
    // The widths 21 and 6 add up to the same 27 as the heading's 20 and 7, so the descriptions
    // start under their heading.
    for (const auto &a : accounts) {
        Line({{QString::fromLatin1(a.Label), 21}, {QString::number(a.Account), 6}, {a.Description, 20}});
        PrnObj->DrawLine();
    }
    if (Header)
        PrnObj->EndReport();
}

void TSetupObj::PrintAssoc(const QString &Association)
{
    TReportGuard guard;
    const QString title = Association + QStringLiteral(" Payout Schedule");
    // Counted beforehand because the abort window needs its range at the start. COUNT(*) gives one
    // row even for an association without formats, so field 0 can be read without a check for an
    // empty result.
    int formats = 0;
    {
        auto q = Run(QStringLiteral("SELECT COUNT(*) FROM Formats WHERE Association = :Association"),
                     {V("Association", Association)}, true);
        formats = q->Fields().at(0)->AsInteger();
    }
    PrnObj->BeginReport(title, poPortrait);
    // PrintPayoutSchedule steps once per format, so five formats make five steps in a range of six
    // and the window is not full before the report ends.
    TProgress(TProgress::Abort).Start(title, formats + 1);
    guard.Abort = true;
    Font(10, true, true);
    PrnObj->PrintHeader(title);
    Font(9, false);
    PrnObj->Skip(1);
    PrnObj->FramePage();
    PrintPayoutSchedule(Association);
    PrnObj->EndReport();
}

// Prints the association's line, then for each format its day columns and its table of places. It
// needs an open report and leaves the font changed, so callers set their own font afterwards.
void TSetupObj::PrintPayoutSchedule(const QString &Association)
{
    // Starts a new page when the current one is nearly full. Only the title, three blank lines and
    // the frame are drawn, not the column headings, so a long table of places goes on without
    // them.
    auto pageBreak = [&] {
        if (!PrnObj->PageFull(3))
            return;
        PrnObj->PrintNewPage(Association + QStringLiteral(" Association Payout Schedule"), QDate::currentDate());
        for (int i = 0; i < 3; ++i)
            PrnObj->PrintSubHeader(QStringLiteral(" "));
        PrnObj->FramePage();
    };
    // The abort window, when a report shows it, moves per format.
    auto step = [] {
        TProgress abort(TProgress::Abort);
        if (abort.Showing())
            abort.Step();
        else
            QCoreApplication::processEvents();
    };

    PrnObj->DrawLine();
    Font(9, true);
    Line({{QStringLiteral("Association"), 10}, {QStringLiteral("Description"), 30}, {QStringLiteral("Payout Rule"), 15}},
         true);
    PrnObj->DrawLine();
    Font(9, false);
    {
        auto q = Run(QStringLiteral("SELECT * FROM Associations WHERE Association = :Association"),
                     {V("Association", Association)}, true);
        // An association missing from the table still gets a line with its name, and the report
        // goes on.
        if (!q->IsEmpty())
            Line({{S(*q, "ASSOCIATION"), 10}, {S(*q, "DESCRIPTION"), 30}, {S(*q, "RULEDESCRIPTION"), 15}});
        else
            Line({{Association, 10}});
    }
    PrnObj->DrawLine();
    PrnObj->Skip(1);

    auto formats = Run(QStringLiteral("SELECT * FROM Formats WHERE Association = :Association ORDER BY EFormat ASC"),
                       {V("Association", Association)}, true);
    // Opened again for each format with new parameters. Sorting by entries and then places keeps
    // the rows for one entry count together.
    auto places = LocalQuery(QStringLiteral("SELECT * FROM Places WHERE Association = :Association and "
                                            "EFormat = :EFormat ORDER BY Entries ASC, RPlaces ASC"));
    // Both loops check for an abort, so printing stops after the row in progress. The closing
    // lines of the current format are still drawn.
    for (formats->First(); !formats->Eof() && !PrnObj->Aborted(); formats->Next()) {
        Font(9, true);
        TPrnItems heads{{QStringLiteral("Format"), 7}};
        // Day 1 gives the headings "1D%" and "1Dt"; the last % has no digit after it, so arg
        // leaves it in place. The row below reads D1 and D1T in the same order, which keeps the
        // values under their headings.
        for (int d = 1; d <= 6; ++d)
            heads << TPrnItem{QStringLiteral("%1D%").arg(d), 6} << TPrnItem{QStringLiteral("%1Dt").arg(d), 6};
        Line(heads, true);
        PrnObj->DrawLine();
        Font(9, false);
        TPrnItems row{{S(*formats, "EFORMAT"), 7}};
        for (int d = 1; d <= 6; ++d)
            row << TPrnItem{Number(*formats, QStringLiteral("D%1").arg(d)), 6}
                << TPrnItem{Number(*formats, QStringLiteral("D%1T").arg(d)), 6};
        Line(row);
        PrnObj->DrawLine();

        Font(8, true);
        TPrnItems placeHeads{{QStringLiteral("Entries"), 5}, {QStringLiteral("Places"), 5}};
        for (int p = 1; p <= 20; ++p)
            placeHeads << TPrnItem{QString::number(p), 3};
        Line(placeHeads, true);
        PrnObj->DrawLine();

        // Closed before the parameters change, because the query still holds the previous format's
        // rows.
        places->Close();
        places->ParamByName(QStringLiteral("Association")) = S(*formats, "ASSOCIATION");
        places->ParamByName(QStringLiteral("EFormat")) = S(*formats, "EFORMAT");
        places->Open();
        for (places->First(); !places->Eof() && !PrnObj->Aborted(); places->Next()) {
            Font(8, false);
            // The widths 6 and 4 take the same 10 as the heading's 5 and 5, so the twenty place
            // columns line up.
            TPrnItems cells{{Number(*places, QStringLiteral("ENTRIES")), 6},
                            {Number(*places, QStringLiteral("RPLACES")), 4}};
            for (int p = 1; p <= 20; ++p)
                cells << TPrnItem{Number(*places, QStringLiteral("P%1").arg(p)), 3};
            Line(cells);
            PrnObj->DrawLine();
            pageBreak();
        }
        // Checked again after the rows, so a format without any places still gets a page check
        // before the next one begins.
        pageBreak();
        PrnObj->Skip(1);
        PrnObj->DrawLine();
        step();
    }
}
