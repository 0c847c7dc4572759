/*
 * Handles the current association: its downloads, contestant searches and lists, printed reports,
 * event selection, log-on and ledger arithmetic. The functions share their state through global
 * objects: SysObj holds the current user, association, event and contestant, QryMod the open
 * datasets and EventObj the event's settings. RefreshAssociation sets the order at a change of
 * association: the association and its setup, then the contestants, then the events, and last
 * ShowCurrentEvent, which loads the chosen event. SysObj->UpDating is raised by a guard while
 * lists are refilled. MainView may be null, so it is tested before use.
 */
#include "AssocU.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "accounting/AcctU.h"
#include "accounting/ChargesU.h"
#include "accounting/RetailU.h"
#include "core/AppObjU.h"
#include "core/BKMsgDlgU.h"
#include "core/CtrlsU.h"
#include "core/LogonFrmU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "online/ServerU.h"
#include "online/WebU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"
#include "platform/NoticeU.h"
#include "races/RacesU.h"

// ---------------------------------------------------------------- built queries

void TBuiltQuery::ApplyTo(TDataSet &Query) const
{
    // The text goes in before the values, because the parameters are looked up by the names that
    // stand in it.
    Query.Close();
    Query.SetSQL(SQL);
    for (const auto &[name, value] : Params)
        Query.ParamByName(name) = value;
}

namespace {

// Makes a LIKE pattern that matches anywhere in the column: "Smi" becomes "%Smi%". A percent sign
// or underscore in the value itself still acts as a wildcard.
QString Contains(const QString &value)
{
    return u'%' + value + u'%';
}

} // namespace

// ---------------------------------------------------------------- association downloads

bool DownloadAssociations()
{
    if (!ServerMod->CLConnected)
        return false;
    TProgress progress;
    progress.Start(QStringLiteral("Downloading Associations"), 0);
    progress.Zero(1);
    auto online = ServiceQuery(QStringLiteral("SELECT * FROM wAssociations ORDER BY Association ASC"));
    online->Open();
    // The gauge is started again now that the number of online rows is known; the first start
    // shows the caption while the query runs.
    progress.Start(QStringLiteral("Downloading Associations"), online->RecordCount() + 1);
    auto local = LocalQuery(QStringLiteral("SELECT * FROM Associations WHERE Association = :Association"));
    auto insert = LocalQuery(QStringLiteral(
        "INSERT INTO Associations (Rec, UserName, Association, Active_Now, Description) "
        "VALUES (:Rec, :UserName, :Association, :Active_Now, :Description)"));
    for (online->First(); !online->Eof(); online->Next()) {
        const QVariant association = online->FieldByName(QStringLiteral("ASSOCIATION"))->Value();
        local->Close();
        local->ParamByName(QStringLiteral("Association")) = association;
        local->Open();
        // Only associations missing locally are added, and they start inactive. A row that exists
        // is not touched, so a local description or an Active_Now already set survives a second
        // download.
        if (local->IsEmpty()) {
            insert->ParamByName(QStringLiteral("Rec")) = NextMod->NextAssocRec();
            insert->ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
            insert->ParamByName(QStringLiteral("Association")) = association;
            insert->ParamByName(QStringLiteral("Active_Now")) = false;
            insert->ParamByName(QStringLiteral("Description")) =
                online->FieldByName(QStringLiteral("DESCRIPTION"))->Value();
            insert->ExecSQL();
        }
        progress.Step();
    }
    progress.Finish();
    QCoreApplication::processEvents();
    return true;
}

// Walks the association's contestants, asks the service for the memberships of each one that has a
// positive CUSTID, and stores them in Members. The result is true as soon as one online membership
// was handled; false stands for no connection as well as for nothing found, so a caller who must
// tell the two apart tests the connection first.
bool DownloadMemberships()
{
    if (!ServerMod->CLConnected)
        return false;
    auto names = LocalQuery(QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association ORDER BY RName ASC"));
    names->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    names->Open();
    TProgress().Start(QStringLiteral("Downloading Memberships"), names->RecordCount());
    auto online = ServiceQuery(QStringLiteral("Select * From wMembers Where CustID = :CustID"));
    auto local = LocalQuery(QStringLiteral("SELECT * FROM Members WHERE RiderID = :RiderID and Assoc = :Assoc"));
    auto insert = LocalQuery(QStringLiteral(
        "INSERT INTO Members (Rec, Association, RiderID, Assoc, State, District, Member, Horse, Rank) "
        "Values (:Rec, :Association, :RiderID, :Assoc, :State, :District, :Member, :Horse, :Rank)"));
    auto update = LocalQuery(QStringLiteral("UPDATE Members SET State = :State, District = :District, Member = :Member, "
                                            "Horse = :Horse, Rank = :Rank WHERE Rec = :Rec"));
    bool result = false;
    for (names->First(); !names->Eof(); names->Next()) {
        const int custID = names->FieldByName(QStringLiteral("CUSTID"))->AsInteger();
        if (custID > 0) {
            online->Close();
            online->ParamByName(QStringLiteral("CustID")) = custID;
            online->Open();
            const QVariant riderID = names->FieldByName(QStringLiteral("RIDERID"))->Value();
            for (online->First(); !online->Eof(); online->Next()) {
                const QVariant assoc = online->FieldByName(QStringLiteral("ASSOCIATION"))->Value();
                local->Close();
                local->ParamByName(QStringLiteral("RiderID")) = riderID;
                local->ParamByName(QStringLiteral("Assoc")) = assoc;
                local->Open();
                // Both statements take the same five columns, so these are filled once through a
                // reference to the statement that will run. The insert then adds its key columns,
                // the update the number of the row. The online field is looked up in capitals:
                // parameter State takes its value from field STATE.
                TQuery &target = local->IsEmpty() ? *insert : *update;
                for (const char *column : {"State", "District", "Member", "Horse", "Rank"})
                    target.ParamByName(QString::fromLatin1(column)) =
                        online->FieldByName(QString::fromLatin1(column).toUpper())->Value();
                if (local->IsEmpty()) {
                    insert->ParamByName(QStringLiteral("Rec")) = NextMod->NextMemberRec();
                    insert->ParamByName(QStringLiteral("Association")) =
                        names->FieldByName(QStringLiteral("ASSOCIATION"))->Value();
                    insert->ParamByName(QStringLiteral("RiderID")) = riderID;
                    insert->ParamByName(QStringLiteral("Assoc")) = assoc;
                    insert->ExecSQL();
                } else {
                    // Several local rows may carry the same contestant and membership association;
                    // each of them gets the online values.
                    for (local->First(); !local->Eof(); local->Next()) {
                        update->ParamByName(QStringLiteral("Rec")) = local->FieldByName(QStringLiteral("REC"))->Value();
                        update->ExecSQL();
                    }
                }
                result = true;
            }
        }
        TProgress().Step();
    }
    TProgress().Finish();
    QCoreApplication::processEvents();
    return result;
}

void DownloadAssociationsCmd()
{
    if (!ServerMod->CLConnected)
        return;
    if (Dialogs::MessageBox(QStringLiteral("Download Associations?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    Dialogs::ShowMessage(DownloadAssociations() ? QStringLiteral("Associations Downloaded!")
                                                : QStringLiteral("Unable to download!"));
}

void DownloadMembershipsCmd()
{
    if (!ServerMod->CLConnected)
        return;
    if (Dialogs::MessageBox(QStringLiteral("Download Memberships?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    // Nothing copied is said too: the contestants have no memberships online.
    Dialogs::MessageBox(
        DownloadMemberships()
            ? QStringLiteral("Memberships Downloaded!")
            : QStringLiteral("No memberships found on Stadivo for the contestants of %1 with an account number.")
                  .arg(SysObj->Association),
        Dialogs::Title());
}

// Only filled criteria narrow the join; with none of them every producer is listed. City "Reno"
// adds " AND wNames.City LIKE :City" with the value "%Reno%". The values travel as parameters, and
// the column names put into the text come from the fixed table below, so what is typed never
// becomes SQL.
TBuiltQuery BuildProducerQuery(const QString &RName, const QString &City, const QString &State, const QString &Zip)
{
    TBuiltQuery q;
    q.SQL = QStringLiteral("SELECT DISTINCT wProducers.CustID, wNames.RName, wNames.Email, wNames.City, wNames.State, "
                           "wNames.Zip, wNames.Phone FROM wProducers, wNames WHERE wNames.CustID = wProducers.CustID");
    const std::pair<const char *, const QString *> criteria[] = {
        {"RName", &RName}, {"City", &City}, {"State", &State}, {"Zip", &Zip}};
    for (const auto &[column, value] : criteria) {
        if (value->isEmpty())
            continue;
        const QString name = QString::fromLatin1(column);
        q.SQL += QStringLiteral(" AND wNames.%1 LIKE :%1").arg(name);
        q.Params.append({name, Contains(*value)});
    }
    q.SQL += QStringLiteral(" ORDER BY wNames.RName ASC");
    return q;
}

// ---------------------------------------------------------------- contestant search and lists

namespace {

void ClearText(const char *name)
{
    if (MainView)
        MainView->SetControlText(QString::fromLatin1(name), QString());
}

// A column the dataset does not have is passed over, so the same list of names can be used on
// differing queries.
void ShowField(TDataSet &q, const char *name, bool visible)
{
    if (TField *f = q.FindField(QString::fromLatin1(name)))
        f->Visible = visible;
}

} // namespace

// The criteria are ranked. A CSZ comes first and is narrowed by last name and association; without
// it the last name leads; without both, association and district decide. A district narrows a CSZ
// or last-name search only together with an association. With no criterion at all the whole table
// is selected.
TBuiltQuery BuildContestantQuery(const QString &LastName, const QString &CSZ, const QString &Assoc,
                                 const QString &District, bool Parent, bool Student, bool Teacher, bool Alumni)
{
    TBuiltQuery q;
    QStringList conditions;
    // Adds one EXISTS condition on Members and the parameters it names. A join would list a
    // contestant once per matching membership; EXISTS lists him once. When both parts are asked
    // for, association and district must stand in the same membership row, so a district held
    // under another association does not match.
    auto membership = [&](bool withAssoc, bool withDistrict) {
        QString c = QStringLiteral("EXISTS (SELECT 1 FROM Members WHERE Members.RiderID = AllNames.RiderID");
        if (withAssoc) {
            c += QStringLiteral(" AND Members.Assoc = :Assoc");
            q.Params.append({QStringLiteral("Assoc"), Assoc});
        }
        if (withDistrict) {
            c += QStringLiteral(" AND Members.District = :District");
            q.Params.append({QStringLiteral("District"), District});
        }
        conditions << c + u')';
    };
    if (!CSZ.isEmpty()) {
        conditions << QStringLiteral("CSZ LIKE :CSZ");
        q.Params.append({QStringLiteral("CSZ"), Contains(CSZ)});
        if (!LastName.isEmpty()) {
            conditions << QStringLiteral("Last_Name LIKE :LastName");
            q.Params.append({QStringLiteral("LastName"), Contains(LastName)});
        }
        if (!Assoc.isEmpty())
            membership(true, !District.isEmpty());
    } else if (!LastName.isEmpty()) {
        // As typed: only the user's own wildcards act.
        conditions << QStringLiteral("Last_Name LIKE :LastName");
        q.Params.append({QStringLiteral("LastName"), LastName});
        if (!Assoc.isEmpty())
            membership(true, !District.isEmpty());
    } else if (!Assoc.isEmpty() && !District.isEmpty()) {
        membership(true, true);
    } else if (!Assoc.isEmpty()) {
        // An association given alone is matched on the contestant's own column; combined with
        // another search field it is looked up among the memberships instead.
        conditions << QStringLiteral("Association = :Assoc");
        q.Params.append({QStringLiteral("Assoc"), Assoc});
    } else if (!District.isEmpty()) {
        membership(false, true);
    }
    // The ticks are joined by AND like the rest: Parent and Student together find only those who
    // are both. They also apply when no search field is filled.
    if (Parent)
        conditions << QStringLiteral("Parent = TRUE");
    if (Student)
        conditions << QStringLiteral("Student = TRUE");
    if (Teacher)
        conditions << QStringLiteral("Teacher = TRUE");
    if (Alumni)
        conditions << QStringLiteral("Alumn = TRUE");
    q.SQL = conditions.isEmpty()
                ? QStringLiteral("SELECT * FROM AllNames ORDER BY Last_Name ASC, First_Name ASC")
                : QStringLiteral("SELECT * FROM AllNames WHERE ") + conditions.join(QStringLiteral(" AND ")) +
                      QStringLiteral(" Order By Last_Name Asc, First_Name Asc");
    return q;
}

namespace {

// An association's whole list would be read at every start and change of
// association: the list keeps the keys, the names and the numbers looked
// for, and reads the rows as they are shown.
// A database made before the count rows were kept has none.
bool KeepsContestantCount()
{
    // Firebird lists its tables in RDB$RELATIONS, so a row here means that NameCounts exists.
    // Selecting from a missing table would raise an error instead of giving an answer.
    auto kept = LocalQuery(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NAMECOUNTS'"));
    kept->Open();
    return !kept->Eof();
}

// The association's count rows past a few are folded into one, in a
// transaction of its own: each row summed is the row deleted, so a row
// another workstation adds meanwhile stays, and a second fold at once (a
// conflict) leaves this one undone. The conflict is caught outside that
// transaction, which it ends rolled back; caught inside, the rows deleted
// before it would stay deleted. The block's own variables need colons,
// which the dataset layer would take for parameters: it runs as it stands.
void FoldContestantCount()
{
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    // ROWS 33 stops the inner count as soon as the answer is known, however many rows there are.
    // With 32 rows nothing happens; with 33 rows that sum to 412, one row holding 412 takes their
    // place, so the total read before and after is the same.
    q.prepare(QStringLiteral(
        "EXECUTE BLOCK (A VARCHAR(30) = ?) AS DECLARE S INTEGER = 0; BEGIN "
        "IF ((SELECT COUNT(*) FROM (SELECT 1 AS ONE FROM NameCounts WHERE Association = :A ROWS 33)) > 32) THEN "
        "BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
        "FOR SELECT N FROM NameCounts WHERE Association = :A AS CURSOR C DO BEGIN "
        "S = S + C.N; DELETE FROM NameCounts WHERE CURRENT OF C; END "
        "INSERT INTO NameCounts (Association, N) VALUES (:A, :S); END "
        "WHEN ANY DO S = 0; END END"));
    q.addBindValue(SysObj->Association);
    // Unfolded, the rows still sum to the count: a fold that fails costs
    // only the next count's time, and the list's own reads say what failed.
    q.exec();
}

// Counting an association's contestants reads every one of them; its count
// rows are a few. A database made before they were kept counts the rows.
QString CountSql(bool kept)
{
    return kept ? QStringLiteral("SELECT COALESCE(SUM(N), 0) FROM NameCounts WHERE Association = :Association")
                : QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE Association = :Association");
}

// Folds first and then hands back the text, so that the count run with it afterwards has few rows
// to add up.
QString ContestantCountSql()
{
    const bool kept = KeepsContestantCount();
    if (kept)
        FoldContestantCount();
    return CountSql(kept);
}

void OpenContestantList(TQuery &q, bool byLast)
{
    q.Close();
    // The ordering field used below must be the first column of this sort: the :FIRST and :LAST
    // bounds cut the list by its value, and a bound on another column would cut it at the wrong
    // place. By last name that is LAST_NAME, otherwise RNAME; change the pairs together.
    const QString order =
        byLast ? QStringLiteral(" ORDER BY Last_Name ASC, First_Name ASC") : QStringLiteral(" ORDER BY RName ASC");
    q.SetSQL(QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association") + order);
    // The rows by their record number alone: the key list is the
    // association's, and the number's own index finds each row.
    const QString orderField = byLast ? QStringLiteral("LAST_NAME") : QStringLiteral("RNAME");
    // Not even the keys are read whole: the count, then the keys from a
    // name on, by the name's index, as the list is reached.
    const QString keys = QStringLiteral("SELECT REC, RIDERID, ") + orderField
                         + QStringLiteral(" FROM AllNames WHERE Association = :Association");
    // A page of neighbours by the name's index, as the keys are.
    q.SetFetchOnDemand(keys + order, QStringLiteral("SELECT * FROM AllNames WHERE REC") + KeyMarks(),
                       {QStringLiteral("REC")}, orderField, ContestantCountSql(),
                       keys + QStringLiteral(" AND ") + orderField + QStringLiteral(" >= :LAST") + order,
                       QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association AND ") + orderField
                           + QStringLiteral(" >= :FIRST AND ") + orderField + QStringLiteral(" <= :LAST") + order);
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.Open();
}

} // namespace

// Reads the count without folding, so asking for it writes nothing. Both statements are aggregates
// that give exactly one row, and COALESCE makes an association without count rows 0, so the first
// field can be read without a test for an empty result.
int ContestantCount(const QString &Association)
{
    auto q = LocalQuery(CountSql(KeepsContestantCount()), {{QStringLiteral("Association"), Association}});
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

// Reopens the contestant list in the chosen order, goes back to the contestant named in SysObj and
// makes the row it then stands on the current one. Pending work is committed only when no unit of
// work is open, since a commit in the middle of one would make half of it permanent.
void RefreshContestants()
{
    // The routines' own bookkeeping writes are committed first, so that the
    // reopen takes a fresh snapshot with what the other workstations stored.
    if (TTransaction *tx = ServerMod->BKTransaction; tx->Active() && tx->WorkDepth() == 0)
        tx->CommitRetaining();
    TFlagGuard updating(SysObj->UpDating);
    // The contestant list's scroll handler keeps to itself from here on.
    SysObj->Scrolling = true;
    // The tick box on the window decides the order when there is one; without a window or the box,
    // the setting kept in SysObj does.
    const bool byLast = MainView && MainView->Control(QStringLiteral("ByLastCk"))
                            ? MainView->Ticked(TMainView::TOption::ByLast)
                            : SysObj->ByLast;
    TQuery &q = *QryMod->NamesQry;
    OpenContestantList(q, byLast);
    if (MainView)
        MainView->SetControlText(QStringLiteral("NamesTot"), QString::number(q.RecordCount()) + QStringLiteral(" Contestants"));
    ClearText("BegBalance");
    ClearText("Payment");
    ClearText("Balance");
    // Either the full name or the two split names are shown, matching the column the list is
    // sorted by.
    ShowField(q, "RNAME", !byLast);
    ShowField(q, "LAST_NAME", byLast);
    ShowField(q, "FIRST_NAME", byLast);
    for (const char *name : {"DUE", "NOTES", "CUSTID", "PAYBYACH", "PAYBYCHECK", "PAYBYCASH", "PAYSPONSOR", "SPONSOR"})
        ShowField(q, name, true);
    q.First();
    if (!SysObj->RName.isEmpty())
        q.Locate(QStringLiteral("RNAME"), SysObj->RName, true, true);
    // Must follow the search above, because it copies the row under the cursor into SysObj. The
    // ledger is shown after it, when the contestant's numbers in SysObj have already changed.
    TakeShownContestant();
    EventObj->ShowLedger();
    QCoreApplication::processEvents();
}

void TakeShownContestant()
{
    TQuery &q = *QryMod->NamesQry;
    // A closed list says nothing about who is current, so SysObj keeps its contestant; an open but
    // empty list clears him below.
    if (!q.Active())
        return;
    if (q.IsEmpty()) {
        // An association without contestants: nobody is current, so no
        // charge or payment goes to a contestant of the one shown before.
        SysObj->CustID = 0;
        SysObj->RiderID = 0;
        SysObj->RName.clear();
        SysObj->NickName.clear();
        SysObj->EMail.clear();
        return;
    }
    SysObj->CustID = q.FieldByName(QStringLiteral("CUSTID"))->AsInteger();
    SysObj->RiderID = q.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
    SysObj->RName = q.FieldByName(QStringLiteral("RNAME"))->AsString();
    SysObj->NickName = q.FieldByName(QStringLiteral("NICKNAME"))->AsString();
    SysObj->EMail = q.FieldByName(QStringLiteral("EMAIL"))->AsString();
}

bool ContestantStillStored(TDataSet *Entry)
{
    // Only a contestant this workstation read can have gone meanwhile.
    TQuery &names = *QryMod->NamesQry;
    // The question is put to the database only when the list's own row is the current contestant.
    // With no contestant, a closed or empty list, or a row for somebody else, the answer is true
    // and the entry goes on.
    if (SysObj->RiderID <= 0 || !names.Active() || names.IsEmpty()
        || names.FieldByName(QStringLiteral("RIDERID"))->AsInteger() != SysObj->RiderID)
        return true;
    // A snapshot taken earlier would not show a deletion another workstation has committed since,
    // so a fresh one is taken. Within a unit of work the transaction is left alone, as what was
    // written in it belongs together.
    if (ServerMod->BKTransaction->WorkDepth() == 0)
        ServerMod->BKTransaction->Renew();
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM AllNames WHERE Association = :Association AND RiderID = :RiderID"),
                        {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("RiderID"), SysObj->RiderID}});
    q->Open();
    if (q->Fields().at(0)->AsInteger() > 0)
        return true;
    // The half-made entry is dropped before the message opens and before the list is read again,
    // so neither can meet it still pending.
    if (Entry)
        Entry->Cancel();
    // The message needs the deleted contestant's name, so it comes before the refresh, which puts
    // another contestant, or none, into SysObj.
    Dialogs::MessageBox(
        QStringLiteral("The contestant ") + SysObj->RName
            + QStringLiteral(" was deleted on another workstation, so nothing of this entry was stored."),
        Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
    RefreshContestants();
    return false;
}

// The look-up is always sorted by full name, whatever order the main list has.
void RefreshNamesLookup() { OpenContestantList(*QryMod->NamesLuQry, false); }

namespace {
// Sets the variable NAMECOUNTS in the context of the current Firebird transaction: '1' sets the
// hold and null removes it. RDB$DATABASE has exactly one row, so the function runs once per call.
// The variable belongs to the transaction, so other workstations do not see it.
void SetCountHeld(const QVariant &held)
{
    auto q = LocalQuery(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'NAMECOUNTS', CAST(:Held AS "
                                       "VARCHAR(1))) FROM RDB$DATABASE"),
                        {{QStringLiteral("Held"), held}});
    // The engine sets it as the row is read.
    q->ReturnsRow = true;
    q->ExecSQL();
}
} // namespace

TContestantCountHold::TContestantCountHold() { SetCountHeld(QStringLiteral("1")); }

TContestantCountHold::~TContestantCountHold()
{
    // A unit of work undone within a longer transaction would otherwise
    // leave the contestants stored after it uncounted; a lost connection
    // ends the transaction, and the hold with it.
    try {
        SetCountHeld(QVariant());
    } catch (const EDatabaseError &) {
    }
}

// Writes one count row for a whole batch: 250 contestants stored add a single row of 250. A
// negative number is written as well and lowers the sum; zero writes nothing. Without the
// NameCounts table nothing is needed, because the count then reads the contestants themselves.
void TContestantCountHold::Add(const QString &Association, int Stored)
{
    if (Stored != 0 && KeepsContestantCount())
        LocalQuery(QStringLiteral("INSERT INTO NameCounts (Association, N) VALUES (:Association, :N)"),
                   {{QStringLiteral("Association"), Association}, {QStringLiteral("N"), Stored}})
            ->ExecSQL();
}

void RefreshHorsesLookup()
{
    TQuery &q = *QryMod->HorsesLuQry;
    q.Close();
    q.SetSQL(QStringLiteral("Select * From Horses Where Association = :Association and RiderID = :RiderID"));
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
    q.Open();
}

// Takes the filter from the caption of the view button; without a window or that button the list
// stays as it is.
void RefreshSectionNames()
{
    if (MainView && MainView->Control(QStringLiteral("rViewAcctsBtn")))
        RefreshSectionNames(MainView->ButtonText(QStringLiteral("rViewAcctsBtn")));
}

// The caption picks the filter: one with "Open" lists accounts with Due true, "Closed" those with
// Due false, and "All" both. They are tested in that order, so the first word found wins. Any
// other caption returns before the query is touched, which leaves the accounts shown before.
void RefreshSectionNames(const QString &ViewCaption)
{
    QString sql = QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association and Event = :Event and "
                                 "Section = :Section");
    QVariant due;
    if (ViewCaption.contains(QStringLiteral("Open")))
        due = true;
    else if (ViewCaption.contains(QStringLiteral("Closed")))
        due = false;
    else if (!ViewCaption.contains(QStringLiteral("All")))
        return;
    // An invalid QVariant means no filter. The same test guards the parameter below, as :Due
    // exists only when this condition was added.
    if (due.isValid())
        sql += QStringLiteral(" and Due = :Due");
    TQuery &q = *QryMod->rNamesQry;
    q.Close();
    q.SetSQL(sql + QStringLiteral(" ORDER BY RName ASC"));
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q.ParamByName(QStringLiteral("Section")) = SysObj->Section;
    if (due.isValid())
        q.ParamByName(QStringLiteral("Due")) = due;
    q.Open();
}

void AddRetailName(const QString &Name)
{
    TQuery &q = *QryMod->rNamesQry;
    if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert)
        q.Post();
    else if (q.State() == TDataSetState::Browse)
        q.Insert();
    // From here on the row must be a new one: in any other state the name would overwrite the
    // account under the cursor.
    if (q.State() != TDataSetState::Insert)
        return;
    // New accounts start as due, so they appear in the "Open" view of the section.
    q.FieldByName(QStringLiteral("DUE"))->SetAsBoolean(true);
    try {
        q.FieldByName(QStringLiteral("RNAME"))->SetAsString(Name);
    } catch (const EDatabaseError &e) {
        // A name the column cannot hold: told, and no half-made account waits
        // for the next store.
        q.Cancel();
        Dialogs::MessageBox(e.Message, Dialogs::Title());
        return;
    }
    q.Post();
    if (q.State() != TDataSetState::Browse || q.UpdatesPending())
        return; // not stored: no tile for it
    // A new account of a tiled section gets its tile after the page's last
    // control.
    if (Name == u"Cash Sale" || SysObj->Section <= 0 || SysObj->SectionButtons != u"Tiled" || !EventObj || !MainView)
        return;
    auto *tiled = qobject_cast<QTabWidget *>(MainView->Control(QStringLiteral("TiledControl")));
    QWidget *sheet = tiled ? tiled->currentWidget() : nullptr;
    if (!sheet)
        return;
    // An empty page gets its first tile at 8, 8. Otherwise the tile goes on the last control's
    // line, 6 pixels to its right: a control at x 8 with width 100 puts the new one at 114.
    int bTop = 8, bLeft = 8;
    const QList<QWidget *> controls = sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (!controls.isEmpty()) {
        bTop = controls.last()->y();
        bLeft = controls.last()->x() + controls.last()->width() + 6;
    }
    EventObj->NewNamesBtn(sheet, SysObj->Section, SysObj->SectionName, Name, bTop, bLeft);
}

// ---------------------------------------------------------------- contestant reports

namespace {

// Sets every style and not just those asked for, so nothing carries over from the text printed
// before, such as the underline of the column headings.
void Font(int size, bool bold = false, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
    f.StrikeOut = false;
}

QString LongDate(const QDate &d)
{
    return d.toString(QStringLiteral("dddd, MMMM d, yyyy"));
}

QString Text(TDataSet &q, const char *field)
{
    return q.FieldByName(QString::fromLatin1(field))->AsString();
}

// An amount that was never entered prints as an empty cell, which keeps it apart from a real 0.00.
QString Money(TDataSet &q, const char *field)
{
    TField *f = q.FieldByName(QString::fromLatin1(field));
    return f->IsNull() ? QString() : f->AsCurrency().Format(2);
}

// The rows of the picker's list that are selected, as a set of positions.
std::vector<bool> SelectedRows(const TContestantPick &Pick)
{
    // Sized by the list, so a report can ask for each row by its position without searching the
    // selection. Positions outside the list are dropped and one picked twice counts once; without
    // a list the result is empty.
    std::vector<bool> out(size_t(Pick.List ? Pick.List->RecordCount() : 0), false);
    for (int i : Pick.Selected)
        if (i >= 0 && size_t(i) < out.size())
            out[size_t(i)] = true;
    return out;
}

// The most rows a contestant's table holds.
constexpr int MaxNamesRows = 100;

// Two unrelated lists share the rows to save paper: row i holds the i-th horse and, with Detail,
// the i-th points line. Two horses and five points lines make five rows, the last three without a
// horse. Each list stops at MaxNamesRows, and an empty result means the contestant has neither.
std::vector<TNamesRec> ContestantTable(bool Detail, TDataSet &names)
{
    std::vector<TNamesRec> rows;
    // Returns row i, adding rows up to it when needed. Growing the vector can move its rows, so
    // the reference is good only until the next call; both loops fetch a new one each time round.
    auto row = [&rows](size_t i) -> TNamesRec & {
        if (rows.size() <= i)
            rows.resize(i + 1);
        return rows[i];
    };
    const QVariant association = names.FieldByName(QStringLiteral("ASSOCIATION"))->Value();
    const QVariant riderID = names.FieldByName(QStringLiteral("RIDERID"))->Value();
    auto horses = LocalQuery(QStringLiteral("SELECT * FROM Horses WHERE Association = :Association and RiderID = :RiderID"));
    horses->ParamByName(QStringLiteral("Association")) = association;
    horses->ParamByName(QStringLiteral("RiderID")) = riderID;
    horses->Open();
    TProgress progress;
    progress.Range(horses->RecordCount(), 1);
    size_t h = 0;
    for (horses->First(); !horses->Eof() && h < MaxNamesRows; horses->Next(), ++h) {
        TNamesRec &r = row(h);
        r.hOrder = Text(*horses, "HORDER");
        r.hHorse = Text(*horses, "HORSE");
        r.AQHA = Text(*horses, "AQHA");
        progress.Step(1);
    }
    if (!Detail)
        return rows;
    auto members = LocalQuery(QStringLiteral(
        "Select * From Members Where Association = :Association and RiderID = :RiderID Order by AOrder Asc"));
    members->ParamByName(QStringLiteral("Association")) = association;
    members->ParamByName(QStringLiteral("RiderID")) = riderID;
    members->Open();
    auto points = LocalQuery(QStringLiteral("SELECT * FROM MembersDet WHERE Association = :Association and "
                                            "RiderID = :RiderID and MRec = :MRec ORDER BY Rec ASC, Div ASC"));
    size_t m = 0;
    for (members->First(); !members->Eof(); members->Next()) {
        points->Close();
        points->ParamByName(QStringLiteral("Association")) = association;
        points->ParamByName(QStringLiteral("RiderID")) = riderID;
        points->ParamByName(QStringLiteral("MRec")) = members->FieldByName(QStringLiteral("REC"))->Value();
        points->Open();
        // The membership's own cells are filled only on its first points line, so a membership
        // with three lines is named once. The line number m runs on across memberships, which puts
        // them below one another, and a membership without points lines takes no row.
        bool first = true;
        for (points->First(); !points->Eof() && m < MaxNamesRows; points->Next(), ++m) {
            TNamesRec &r = row(m);
            if (first) {
                r.Assoc = Text(*members, "ASSOC");
                r.Dist = Text(*members, "DISTRICT");
                r.Member = Text(*members, "MEMBER");
                r.mHorse = Text(*members, "HORSE");
                first = false;
            }
            r.EClass = Text(*points, "ECLASS");
            r.EDiv = Text(*points, "DIV");
            r.Points = Text(*points, "POINTS");
            r.RMoney = Money(*points, "RMONEY");
        }
    }
    return rows;
}

// Starts a further page with the same frame and column headings as the first. It leaves font size
// 8, so a caller who prints in another size must set it again.
void InfoNewPage()
{
    PrnObj->RptHeader(QStringLiteral("Contestant Information"), true);
    for (int i = 0; i < 3; ++i)
        PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->FramePage();
    PrintContestantColumns();
}

} // namespace

// The headings are bold and underlined; the last call goes back to plain size 8 so that the rows
// after them are not.
void PrintContestantColumns()
{
    Font(8, true, true);
    PrnObj->PrintLine({{QStringLiteral("Name"), 15}, {QStringLiteral("Address"), 15}, {QStringLiteral("CSZ"), 15},
                       {QStringLiteral("Phone"), 15}, {QStringLiteral("Email"), 30}, {QStringLiteral("SS"), 15}},
                      false);
    PrnObj->DrawLine();
    Font(8);
}

// Goes from the right and stars every digit after the fourth, leaving dashes and blanks alone:
// "123-45-6789" becomes "***-**-6789". The counter moves on digits only, so the separators do not
// use up the four that stay readable.
QString MaskedSS(const QString &SS)
{
    QString out = SS;
    int digits = 0;
    for (qsizetype i = out.size() - 1; i >= 0; --i)
        if (out[i].isDigit() && ++digits > 4)
            out[i] = u'*';
    return out;
}

// Prints one line per selected contestant, followed by the table of horses and, with Detail,
// memberships and points. Pick.List must be set, as it is used without a test. The report walks
// that dataset itself, so its cursor does not stay on the row it had.
void PrintContestantInfo(bool Detail, const TContestantPick &Pick)
{
    TDataSet &list = *Pick.List;
    const std::vector<bool> selected = SelectedRows(Pick);
    const QString date = LongDate(EventObj->EDate);
    int lines = 0;
    PrnObj->BeginReport(QStringLiteral("Contestant Information"), poLandscape);
    Font(12);
    PrnObj->PrintHeader(date + QStringLiteral("  ") + SysObj->EName);
    PrnObj->PrintHeader(QStringLiteral("Contestant Information"));
    Font(8);
    PrnObj->PrintHeader(QStringLiteral("Association: ") + SysObj->Association);
    PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
    PrnObj->Skip(1);
    Font(10);
    PrnObj->PrintLine({{QStringLiteral("Date: "), 6}, {date, 40}}, false);
    PrnObj->PrintSubHeader(QStringLiteral("  "));
    PrnObj->FramePage();
    PrintContestantColumns();
    Font(9);
    TProgress().Start(QStringLiteral("Printing Contestants!"), int(std::count(selected.begin(), selected.end(), true)) + 1);
    // Starts a new page after 50 counted lines or when the printer object reports the page full,
    // whichever is first. The caller names the font to go on with, since the page headings have
    // just changed it.
    auto pageTest = [&lines](int font) {
        if (lines >= 50 || PrnObj->PageFull()) {
            InfoNewPage();
            Font(font);
            lines = 0;
        }
    };
    int index = 0;
    // The index moves with the dataset, also over rows not selected, because the selection is kept
    // by position. Aborted() is asked before each row; the message loop run at the end of the body
    // is what lets the abort button set it.
    for (list.First(); !list.Eof() && !PrnObj->Aborted(); list.Next(), ++index) {
        if (selected[size_t(index)]) {
            // The stored SS goes through SecretBox::Reveal and is masked at once, so only its last
            // four digits reach the page.
            PrnObj->PrintLine({{Text(list, "RNAME"), 15}, {Text(list, "ADDRESS"), 15}, {Text(list, "CSZ"), 15},
                               {Text(list, "PHONE"), 15}, {Text(list, "EMAIL"), 30}, {MaskedSS(SecretBox::Reveal(Text(list, "SS"))), 15}},
                              false);
            const std::vector<TNamesRec> table = ContestantTable(Detail, list);
            if (!table.empty()) {
                Font(9, true);
                TPrnItems heads;
                if (Detail)
                    heads = {{QStringLiteral("Assoc"), 6}, {QStringLiteral("District"), 8}, {QStringLiteral("Member"), 8},
                             {QStringLiteral("Horse"), 15}, {QStringLiteral("Class"), 15}, {QStringLiteral("Div"), 5},
                             {QStringLiteral("Points"), 6}, {QStringLiteral("Money"), 7}};
                heads << TPrnItem{QStringLiteral("Order"), 5} << TPrnItem{QStringLiteral("Horses"), 20}
                      << TPrnItem{QStringLiteral("AQHA"), 6};
                PrnObj->PrintLine(heads, false);
                Font(9);
                for (const TNamesRec &r : table) {
                    TPrnItems cells;
                    if (Detail)
                        cells = {{r.Assoc, 6},  {r.Dist, 10}, {r.Member, 6}, {r.mHorse, 15},
                                 {r.EClass, 15}, {r.EDiv, 7},  {r.Points, 5}, {r.RMoney, 6}};
                    // Headings and cells use differing widths but the same sums: 70 for the detail
                    // part, and 31 for the horse part with the blank cell of 1 added here. That
                    // keeps the horse columns under their headings; a change to one width has to
                    // be made good within the same part.
                    cells << TPrnItem{QString(), 1} << TPrnItem{r.hOrder, 4} << TPrnItem{r.hHorse, 20}
                          << TPrnItem{r.AQHA, 6};
                    PrnObj->PrintLine(cells, false);
                    ++lines;
                    pageTest(9);
                }
            }
            PrnObj->DrawLine();
            pageTest(8);
        }
        TProgress().Step();
        ++lines;
        QCoreApplication::processEvents();
    }
    PrnObj->EndReport();
    TProgress().Finish();
}

// Leaves the bold, underlined font set, so the caller must choose the font for the rows
// afterwards.
void PrintBalanceColumns()
{
    Font(8, true, true);
    PrnObj->PrintLine({{QStringLiteral("Name"), 15}, {QStringLiteral("Phone"), 10}, {QStringLiteral("Email"), 20},
                       {QStringLiteral("Balance"), 8}},
                      false);
    PrnObj->DrawLine();
}

// Lists the association's contestants whose Due flag is set, sorted by full name. The flag decides
// and not the amount, which is only printed from BALANCE.
void PrintContestantBalances()
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association AND Due = :Due "
                                       "ORDER BY RName ASC"));
    q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q->ParamByName(QStringLiteral("Due")) = true;
    q->Open();
    const QString date = LongDate(EventObj->EDate);
    PrnObj->BeginReport(QStringLiteral("Contestant with Balances"), poPortrait);
    Font(12);
    PrnObj->PrintHeader(date + QStringLiteral("  ") + SysObj->EName);
    PrnObj->PrintHeader(QStringLiteral("Contestants with Balances"));
    Font(8);
    PrnObj->PrintHeader(SysObj->EName);
    PrnObj->Skip(1);
    Font(10);
    PrnObj->PrintLine({{QStringLiteral("Date: "), 6}, {date, 40}}, false);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->FramePage();
    Font(9);
    TProgress().Start(QStringLiteral("Contestants with Balances!"), q->RecordCount() + 1);
    PrintBalanceColumns();
    Font(9);
    int lines = 0;
    for (q->First(); !q->Eof() && !PrnObj->Aborted(); q->Next()) {
        PrnObj->PrintLine({{Text(*q, "RNAME"), 15}, {Text(*q, "PHONE"), 10}, {Text(*q, "EMAIL"), 20},
                           {MoneyStr(q->FieldByName(QStringLiteral("BALANCE"))->AsCurrency()), 8}},
                          false);
        PrnObj->DrawLine();
        ++lines;
        // The test comes after the row is printed, so a page ends with a finished row and its
        // line. The headings change the font, which is why it is set again before the next row.
        if (lines >= 50 || PrnObj->PageFull()) {
            PrnObj->RptHeader(QStringLiteral("Contestants with Balances"), true);
            PrnObj->PrintSubHeader(QStringLiteral(" "));
            PrnObj->PrintSubHeader(QStringLiteral(" "));
            PrnObj->FramePage();
            PrintBalanceColumns();
            Font(8);
            lines = 0;
        }
        TProgress().Step();
        QCoreApplication::processEvents();
    }
    PrnObj->EndReport();
    q.reset();
    TProgress().Finish();
}

// Prints the selected contestants as labels, three across and up to eleven rows to a page, so at
// most 33 labels each. Labels gather in a buffer of three and are printed when it is full.
// Pick.List must be set.
void PrintLabels(const TContestantPick &Pick)
{
    TDataSet &list = *Pick.List;
    const std::vector<bool> selected = SelectedRows(Pick);
    PrnObj->BeginReport(QStringLiteral("Labels"), poPortrait);
    Font(10);
    PrnObj->PrintHeader(SysObj->PName);
    PrnObj->PrintHeader(QStringLiteral("Brennick Labels"));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    TProgress().Start(QStringLiteral("Printing Labels"), list.RecordCount() + 1);

    TLabelRec labels[3];
    int filled = 0;
    int rowsOnPage = 0;
    auto printRow = [&]() {
        // A new page only when there is a row to put on it; also before a
        // row that would run past the bottom of the paper.
        if (rowsOnPage == 11 || (rowsOnPage > 0 && PrnObj->PageFull(6))) {
            PrnObj->RptHeader(QStringLiteral("Brennick Labels"), true);
            for (int i = 0; i < 3; ++i)
                PrnObj->PrintSubHeader(QStringLiteral(" "));
            Font(10);
            rowsOnPage = 0;
        }
        const int lh = GlobalObj->LineHeight;
        // Half a line's height, with an odd height rounded to the even neighbour: 12 gives 6, 13
        // gives 6 and 15 gives 8.
        const int half = lh / 2 + ((lh % 2) != 0 && (lh / 2) % 2 != 0 ? 1 : 0); // halves to even
        for (int line = 0; line < 3; ++line) {
            TPrnItems items;
            for (const TLabelRec &l : labels)
                items << TPrnItem{QString(), 1}
                      << TPrnItem{line == 0 ? l.Name : line == 1 ? l.Address : l.CSZ, 27};
            // One call prints the same line of all three labels side by side: the names, then the
            // addresses, then the CSZ lines. Each label takes a blank cell of 1 and a text cell of
            // 27.
            PrnObj->PrintLine(items, false);
            // Moves the print position down by another half line after the name and the address,
            // which spaces the three lines of a label.
            if (line < 2)
                GlobalObj->AmountPrinted += half;
        }
        // Emptied after every row, so a last row with one or two labels prints blanks in the other
        // places and not the labels of the row above.
        for (TLabelRec &l : labels)
            l = TLabelRec{};
        filled = 0;
        PrnObj->PrintSubHeader(QStringLiteral(" "));
        PrnObj->PrintSubHeader(QStringLiteral(" "));
        ++rowsOnPage;
    };
    int index = 0;
    for (list.First(); !list.Eof() && !PrnObj->Aborted(); list.Next(), ++index) {
        if (selected[size_t(index)]) {
            labels[filled++] = {Text(list, "RNAME"), Text(list, "ADDRESS"), Text(list, "CSZ")};
            if (filled == 3)
                printRow();
        }
        TProgress().Step();
        QCoreApplication::processEvents();
    }
    // One or two labels can be left when the list ends; they are printed here, unless the job was
    // aborted.
    if (filled > 0 && !PrnObj->Aborted())
        printRow();
    PrnObj->EndReport();
    TProgress().Finish();
}

// ------------------------------------------------- start-up and selection

namespace {

void Repaint() { QCoreApplication::processEvents(); }

void Stage(const QString &text) { TProgress().Caption(text); }

} // namespace

// Builds the text of one event in the list. The blanks after the number line up the dates: 7 is
// followed by three, 42 by two and 123 by one. The two functions below read this text back, so its
// order and separators must change together with them.
QString EventItemText(int Event, const QDate &BDate, const QString &EName)
{
    const int blanks = Event < 10 ? 3 : Event < 100 ? 2 : 1;
    return QString::number(Event) + QString(blanks, u' ') + BDate.toString(QStringLiteral("MM/dd/yy")) + u' '
           + EName;
}

// The number is the first word of the item. Leading blanks are skipped, and a text that does not
// begin with a number gives 0.
int EventOfItem(const QString &Item)
{
    return Item.section(u' ', 0, 0, QString::SectionSkipEmpty).toInt();
}

// Skips the number and the date and takes all that follows the single blank after the date, so
// blanks inside a name survive. A text of another shape gives an empty name. The expression is
// static and so is compiled once.
QString EventNameOfItem(const QString &Item)
{
    static const QRegularExpression item(QStringLiteral("^\\s*\\d+\\s+\\S+ (.*)$"));
    const QRegularExpressionMatch m = item.match(Item);
    return m.hasMatch() ? m.captured(1) : QString();
}

namespace {

// The window as it was stays in view while the association's pages are
// filled, and the filled pages are painted once.
class THeldPages {
public:
    THeldPages() { Hold(true); }
    ~THeldPages() { Release(); }
    THeldPages(const THeldPages &) = delete;
    THeldPages &operator=(const THeldPages &) = delete;
    // May be called early; the destructor then finds Held false and does nothing. If an exception
    // ends the refresh first, the destructor gives the pages back. Copying is forbidden because a
    // copy would release them a second time.
    void Release()
    {
        if (Held)
            Hold(false);
    }

private:
    bool Held = false;
    void Hold(bool on)
    {
        Held = on && MainView;
        if (MainView)
            MainView->HoldPages(on);
    }
};

} // namespace

void RefreshAssociation()
{
    THeldPages held;
    TProgress progress;
    progress.Range(7, 1);
    if (MainView)
        MainView->ShowEventsPage();
    // Runs while SysObj still names the association being left. The chosen one is put in place
    // only after it, and SetUserAssoc then works with the new name; swapping them would save under
    // the wrong association.
    SysObj->SaveUserAssoc();
    if (MainView)
        SysObj->Association = MainView->ChosenAssociation();
    SysObj->SetUserAssoc();

    // Runs one stage. The caption is set and the message loop run before the work starts, so the
    // user reads what is going on during a stage that blocks the window. A stage with an empty
    // text keeps the caption of the one before.
    const auto step = [&progress](const QString &text, const std::function<void()> &work) {
        if (!text.isEmpty())
            Stage(text);
        Repaint();
        work();
        progress.Step(1);
    };
    step(QStringLiteral("Refreshing association"), LoadAssociation);
    step(QStringLiteral("Loading setup detail"), [] { SetupObj->LoadSetupDet(); });
    step(QStringLiteral("Refreshing contestants"), RefreshContestants);
    // The names look-up fills when a pick list or the ledger opens it: here
    // it would copy the whole list a second time for nothing.
    step(QString(), [] { QryMod->NamesLuQry->Close(); });
    step(QStringLiteral("Setting display"), SetMainInterface);
    Repaint();

    bool userEvent = false;
    bool newEvent = false;
    {
        TFlagGuard updating(SysObj->UpDating);
        if (MainView)
            MainView->ListEvents({});
        auto del = LocalQuery(QStringLiteral("Delete From MemoVal Where UserID = :UserID"));
        del->ParamByName(QStringLiteral("UserID")) = SysObj->UserID;
        // The user's MemoVal rows are deleted in a unit of work of their own, committed before the
        // events are read and before a question can keep the user waiting.
        TLocalWork work;
        del->ExecSQL();
        work.Commit();

        auto q = LocalQuery(QStringLiteral("SELECT * FROM Events WHERE Association = :Association ORDER BY BDate DESC"));
        q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        q->Open();
        if (q->IsEmpty()) {
            const int answer =
                Dialogs::MessageBox(QStringLiteral("The ") + SysObj->Association
                                        + QStringLiteral(" Association has no Events. Create a new event?"),
                                    Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation);
            // The new event is made once the lists are no longer being
            // refreshed: its dialogs and editor react to what is typed.
            newEvent = answer == mrYes;
            if (answer != mrYes && SysObj->UInterface.toLower() == u"merisand") {
                SetReportMenus(false);
                RefreshSectionNames();
            } else if (answer != mrYes) {
                // Without an event the features that depend on one are switched off and only the
                // contestants stay, so the user can still work with the list.
                EventObj->SellAds = false;
                EventObj->Broadcast = false;
                EventObj->Brackets = false;
                EventObj->Timed = false;
                EventObj->TakeRegs = false;
                EventObj->Points = false;
                EventObj->Web = false;
                EventObj->Contestants = true;
                RefreshContestants();
            }
        } else {
            QStringList items;
            // The first event is the first the list shows: one without a
            // name is never listed, so never current unasked.
            int firstEvent = 0;
            QDate firstDate;
            QString firstName;
            // Collects the items to show and looks for the event in SysObj among them. The rows
            // come newest start date first, so the first named event is also the latest one.
            for (q->First(); !q->Eof(); q->Next()) {
                const QString name = q->FieldByName(QStringLiteral("ENAME"))->AsString();
                if (name.isEmpty())
                    continue;
                const int event = q->FieldByName(QStringLiteral("EVENT"))->AsInteger();
                const QDate bdate = q->FieldByName(QStringLiteral("BDATE"))->AsDate();
                if (items.isEmpty()) {
                    firstEvent = event;
                    firstDate = bdate;
                    firstName = name;
                }
                items << EventItemText(event, bdate, name);
                if (event == SysObj->Event) {
                    EventObj->BDate = bdate;
                    SysObj->EName = name;
                    userEvent = true;
                }
            }
            if (MainView)
                MainView->ListEvents(items);
            if (!items.isEmpty()) {
                // The user's event is not in this association, or has no name, so the first listed
                // event becomes the current one. The number, date and name are set together, as
                // all three describe the same event.
                if (!userEvent) {
                    SysObj->Event = firstEvent;
                    EventObj->BDate = firstDate;
                    SysObj->EName = firstName;
                }
                if (MainView)
                    MainView->ShowEvent(userEvent ? EventItemText(SysObj->Event, EventObj->BDate, SysObj->EName)
                                                  : QString());
            }
        }
    }
    if (newEvent)
        EventObj->NewEvent();
    // Runs after the block above has lowered UpDating and after a new event was made, so it loads
    // whichever event is current by then.
    ShowCurrentEvent();
    if (WebObj)
        WebObj->WebControls(EventObj && EventObj->TakeRegs);
    if (MainView)
        MainView->ShowTitle(MainCaption());
    // Released here and not at the closing brace, so that the message loop run next paints the
    // filled pages.
    held.Release();
    Repaint();
}

QString MainCaption()
{
    return QStringLiteral("Brennick9 v") + SysObj->AppVersion + QStringLiteral(" - ") + ServerMod->DBName
           + QStringLiteral(" Logged in as: ") + SysObj->UserName + QStringLiteral(" | ")
           // never "Online" over a link that is down
           + (ServerMod->CLConnected ? SysObj->InternetMsg : QStringLiteral("Offline"));
}

// Loads the event numbered in SysObj and brings the screens in line with it. With an event the
// retail or the race screen is refreshed and the user's settings are saved; without one the class
// buttons, the ledger and the event's controls are cleared and switched off.
void ShowCurrentEvent()
{
    {
        TFlagGuard updating(SysObj->UpDating);
        LoadEvent();
        if (SysObj->IsEvent && EventObj->Rebuild && EventObj->TakeRegs) {
            BKMsgDlg->MsgMemo->clear();
            for (const QString &line :
                 {SysObj->EName, QStringLiteral(" "),
                  QStringLiteral("This event has journal links that could be out of sink. This is "
                                 "the result of rebuilding table indexes."),
                  QStringLiteral("However, if you do not plan on changing anything in this event "
                                 "then it is not necessary to perform this operation."),
                  QStringLiteral("Also, this process could take several minutes to complete."), QStringLiteral(" "),
                  QStringLiteral("Press OK to fix links for this event.")})
                BKMsgDlg->MsgMemo->appendPlainText(line);
            BKMsgDlg->AbortBtn->setVisible(true);
            // The abort button is shown for this question alone and hidden straight after, so that
            // the next use of the same dialog does not find it there.
            const int answer = Dialogs::ShowModal(BKMsgDlg);
            BKMsgDlg->AbortBtn->setVisible(false);
            if (answer == mrOk) {
                EventObj->FixLinks();
                // The event is read again after the links were fixed, so its settings in memory
                // come from the row as it now stands.
                LoadEvent();
            }
        }
        if (SysObj->IsEvent) {
            if (SysObj->UInterface.toLower() == u"merisand")
                RefreshRetailScreen();
            else
                EventObj->ChangeRaceEvent();
            // A ledger closed while no event was current opens on this one.
            if (!QryMod->JournalQry->Active())
                EventObj->ShowLedger();
            SysObj->SaveUser();
        } else {
            // Without an event nothing of the event shown before stays: its
            // ledger lines and its class buttons.
            EventObj->UseBtns = false;
            if (MainView && CtrlsObj)
                if (auto *buttons = qobject_cast<QTabWidget *>(MainView->Control(QStringLiteral("ChargeBtnsControl"))))
                    CtrlsObj->ClearCtrl(buttons);
            if (TQuery &j = *QryMod->JournalQry; j.Active()) {
                // A line still being typed is stored before the ledger closes, otherwise it would
                // be lost.
                if (j.State() == TDataSetState::Edit || j.State() == TDataSetState::Insert)
                    j.Post();
                j.Close();
            }
            ChargesObj->ChargesControls(false);
            RaceObj->PointsControls(false);
            EventObj->EventControls(false);
        }
        if (MainView)
            MainView->StopDialogTimer();
    }
    // Takes off one wait cursor that a caller may have set; Qt ignores the call when there is
    // none.
    QApplication::restoreOverrideCursor();
}

void LoadEvent()
{
    TFlagGuard updating(SysObj->UpDating);
    TQuery &q = *QryMod->EventsQry;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT * FROM Events WHERE Association = :Association AND Event = :Event"));
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q.Open();
    // Only exactly one matching row counts as an event. Otherwise the settings in EventObj are not
    // renewed and still belong to the event before, so a caller has to look at IsEvent before
    // using them.
    SysObj->IsEvent = q.RecordCount() == 1;
    if (SysObj->IsEvent) {
        EventObj->SetEventParms();
        SysObj->SetUserEvent();
    }
}

void LoadAssociation()
{
    TQuery &q = *QryMod->Associations;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT * FROM Associations WHERE Association = :Association ORDER BY Association ASC"));
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.Open();
    if (q.RecordCount() != 1)
        return;
    SysObj->Owner = false;
    SysObj->OwnerID = q.FieldByName(QStringLiteral("OWNERID"))->AsInteger();
    // The customer number must be positive: without this test a 0 on both sides would make the
    // user the owner of an association that has none.
    if (ServerObj->CustID > 0 && ServerObj->CustID == SysObj->OwnerID)
        SysObj->Owner = true;
    SysObj->AssocDesc = q.FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
    // The defaults are set before the rule is looked up, so an association without a rule, or with
    // one that is not in Rules, gets them and not the values of the association shown before.
    SysObj->Drag = 5;
    SysObj->Penalty = 5;
    SysObj->TFormat = 3;
    const QString rule = q.FieldByName(QStringLiteral("RULEDESCRIPTION"))->AsString();
    if (rule.isEmpty())
        return;
    auto r = LocalQuery(QStringLiteral("SELECT * FROM Rules WHERE Description = :Description"));
    r->ParamByName(QStringLiteral("Description")) = rule;
    r->Open();
    if (r->IsEmpty())
        return;
    // Takes a rule's number only when it is above zero. A DRAGNUM of 8 gives Drag 8, while a
    // PENALTY of 0 leaves Penalty at 5.
    const auto positive = [&r](const char *field, int fallback) {
        const int v = r->FieldByName(QString::fromLatin1(field))->AsInteger();
        return v > 0 ? v : fallback;
    };
    SysObj->Drag = positive("DRAGNUM", 5);
    SysObj->Penalty = positive("PENALTY", 5);
    SysObj->TFormat = positive("TFORMAT", 3);
}

void SetMainInterface()
{
    if (MainView)
        MainView->ShowUserInterface();
}

// Logs a user on by key alone and reloads the association when his settings could be loaded. An
// empty key is refused before anything changes. After that the old name and key are cleared first,
// so a wrong key leaves both empty and does not keep the user before.
void KeypadLogon(const QString &Key)
{
    if (MainView)
        MainView->ClearLogonKey();
    if (Key.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("You must enter a value using the keypad to logon."), Dialogs::Title(),
                            TMsgButtons::OK, TMsgKind::Information);
        return;
    }
    SysObj->UserName.clear();
    SysObj->PassKey.clear();
    // Keys are kept as digests, so the match is made by the log-on routines.
    const QString user = SysObj->FindPassKeyUser(Key);
    if (user.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("Invalid Passkey!"), Dialogs::Title(), TMsgButtons::OK,
                            TMsgKind::Information);
        return;
    }
    SysObj->UserName = user;
    SysObj->PassKey = Key;
    if (SysObj->LoadUser(SysObj->UserName))
        RefreshAssociation();
}

bool AnyPassKey()
{
    auto q = LocalQuery(QStringLiteral("SELECT FIRST 1 UserID FROM BKUsers WHERE UKey IS NOT NULL AND UKey <> ''"));
    q->Open();
    return !q->IsEmpty();
}

// Asks for name and password in the log-on dialog. Cancelling leaves the present user as he is,
// because SysObj is written only after mrOk.
void PasswordLogon()
{
    if (MainView)
        MainView->ClearLogonKey();
    LogonFrm->NewUser = false;
    LogonFrm->Label1->setText(QStringLiteral("User Name: "));
    if (Dialogs::ShowModal(LogonFrm) != mrOk)
        return;
    SysObj->UserName = LogonFrm->UserName;
    // This user came in by password, so the key of a keypad log-on before him must not stay beside
    // his name.
    SysObj->PassKey.clear();
    if (SysObj->LoadUser(SysObj->UserName))
        RefreshAssociation();
}

void CloseMainDataSets()
{
    Repaint();
    // Raised for as long as the datasets close, as the refreshes do while they reopen them; the
    // guard lowers it on every way out.
    TFlagGuard updating(SysObj->UpDating);
    TQryMod &m = *QryMod;
    for (TQuery *q : {m.Associations, m.EventsQry, m.GamesQry, m.HorsesQry, m.JournalQry, m.MediaQry, m.MemoVal,
                      m.NamesQry, m.PlayersQry, m.PoolQry, m.RidesQry, m.RidersQry, m.ScoresQry, m.TeamsQry,
                      m.TourneyQry, m.WireQry})
        if (q->Active())
            q->Close();
}

// ---------------------------------------------------------------- ledger lines

namespace {

// The one row's value of the first column, or null unless exactly one row.
QVariant SingleValue(const QString &sql, const QVariantHash &params)
{
    auto q = LocalQuery(sql, params);
    q->Open();
    return q->RecordCount() == 1 ? q->Fields().at(0)->Value() : QVariant();
}

} // namespace

// Keeps the full name and its two parts in step: by last name, RNAME is built from the parts;
// otherwise the parts are cut from RNAME at its first blank. "Mary Ann Smith" gives First "Mary"
// and Last "Ann Smith", where SplitRiderName gives "Mary Ann" and "Smith". A single word becomes
// the last name here.
void SplitContestantName(TDataSet &Names, bool ByLast)
{
    TField *rname = Names.FieldByName(QStringLiteral("RNAME")), *first = Names.FieldByName(QStringLiteral("FIRST_NAME")),
           *last = Names.FieldByName(QStringLiteral("LAST_NAME"));
    if (ByLast) {
        rname->SetAsString(first->AsString() + u' ' + last->AsString());
    } else {
        const QString name = rname->AsString();
        const qsizetype blank = name.indexOf(u' ');
        first->SetAsString(blank < 0 ? QString() : name.left(blank));
        last->SetAsString(blank < 0 ? name : name.mid(blank + 1));
    }
    // Both kinds of quote are taken out of all three names after the split, so O'Brien is kept as
    // OBrien in each of them.
    for (TField *f : {rname, last, first})
        f->SetAsString(f->AsString().remove(u'\'').remove(u'"'));
}

// Adds up a contestant's journal lines, with debits as payments and credits as charges. Lines of
// other events go into the beginning balance: 50 paid and 80 charged there begin at -30, and 100
// paid and 60 charged in this event end at 10. A balance below zero is money owed. With History
// every line counts as current and the beginning stays zero.
TLedgerTotals LedgerTotals(const QString &Association, int RiderID, int Event, bool History)
{
    auto q = LocalQuery(QStringLiteral("SELECT EVENT, DEBIT, CREDIT FROM Journal WHERE Association = :Association AND "
                                       "RiderID = :RiderID"),
                        {{QStringLiteral("Association"), Association}, {QStringLiteral("RiderID"), RiderID}});
    q->Open();
    TLedgerTotals t;
    for (; !q->Eof(); q->Next()) {
        ++t.Lines;
        const Currency debit = q->Fields().at(1)->AsCurrency(), credit = q->Fields().at(2)->AsCurrency();
        if (History || q->Fields().at(0)->AsInteger() == Event) {
            t.Payments += debit;
            t.Charges += credit;
        } else {
            t.Beginning += debit - credit;
        }
    }
    // Rounded once after the summing and not line by line, so small fractions cannot add up to a
    // difference.
    t.Beginning = t.Beginning.RoundTo(2);
    t.Payments = t.Payments.RoundTo(2);
    t.Charges = t.Charges.RoundTo(2);
    t.Balance = (t.Beginning + t.Payments - t.Charges).RoundTo(2);
    return t;
}

// Writes the amount with the locale's currency sign and two decimals, padded on the left to eight
// characters. A longer text is not cut.
QString MoneyFieldText(Currency Value)
{
    const QLocale locale;
    return locale.toCurrencyString(Value.ToDouble(), locale.currencySymbol(), 2).rightJustified(8);
}

void ShowMoney(QWidget *Box, Currency Value)
{
    // A box that is null or no line edit is passed over without an error. Amounts below zero are
    // shown in red; black is set again for the others, as the box may still be red from the
    // contestant before.
    auto *edit = qobject_cast<QLineEdit *>(Box);
    if (!edit)
        return;
    edit->setText(MoneyFieldText(Value));
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, Value < Currency() ? Qt::red : Qt::black);
    edit->setPalette(pal);
}

// Answers whether the run-list entries of a ledger line may be deleted; it deletes nothing itself.
// An entry counts as marked when it has a time, a score, money other than zero or a payment tick,
// and with no marked entry the answer is yes without a question.
bool MayDropLinkedRuns(const QVariant &GJRec)
{
    const int marked = SingleValue(QStringLiteral("SELECT COUNT(*) FROM Riders WHERE GJRec = :GJRec AND (RTime IS NOT NULL "
                                             "OR Scores IS NOT NULL OR COALESCE(RMoney, 0) <> 0 OR RCheck = TRUE OR "
                                             "ACH = TRUE OR Cash = TRUE)"),
                              {{QStringLiteral("GJRec"), GJRec}})
                           .toInt();
    if (marked == 0)
        return true;
    // Typed into the ledger, no question stops the keys that follow: the
    // entry stays, and the typist reads why beside the cell.
    if (Dialogs::NoticeRouted()) {
        Dialogs::MessageBox(
            QStringLiteral("The run-list entry of this line has a time, money or a payment mark: it is kept."),
            Dialogs::Title());
        return false;
    }
    return Dialogs::MessageBox(
               QStringLiteral("The run-list entry of this line has a time, money or a payment mark. Delete the "
                              "entry anyway?"),
               Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
           == mrYes;
}

// Fills class, price and amounts of a ledger line from its memo. The memo is looked for as the
// name of a round, then as a class, then as an item, and the first table with exactly one match
// decides. Two matches count as none and the search goes on. When nothing fits, only the defaults
// for round and go are set.
void FillLineFromMemo(TDataSet &Line)
{
    const QString memo = Line.FieldByName(QStringLiteral("RMEMO"))->AsString();
    TField *round = Line.FieldByName(QStringLiteral("ROUND_NUM")), *gos = Line.FieldByName(QStringLiteral("GOS")),
           *price = Line.FieldByName(QStringLiteral("PRICE")), *credit = Line.FieldByName(QStringLiteral("CREDIT")),
           *eclass = Line.FieldByName(QStringLiteral("ECLASS"));
    // These defaults come first because the code below relies on them: the round picks the fee and
    // GOS multiplies it.
    if (round->IsNull())
        round->SetAsInteger(1);
    if (gos->IsNull())
        gos->SetAsInteger(1);
    const QVariantHash scope{{QStringLiteral("Association"), SysObj->Association},
                             {QStringLiteral("Event"), SysObj->Event},
                             {QStringLiteral("Memo"), memo}};
    // Puts the fee into the price and the fee times GOS into the credit: a fee of 25 with GOS 3
    // gives price 25 and credit 75. An empty fee clears both, so no amount of an earlier memo
    // stays on the line.
    auto setPrice = [&](TField *fee) {
        if (fee->IsNull()) {
            price->Clear();
            credit->Clear();
        } else {
            price->SetAsCurrency(fee->AsCurrency());
            credit->SetAsCurrency(fee->AsCurrency() * gos->AsInteger());
        }
    };
    auto rounds = LocalQuery(QStringLiteral("SELECT ECLASS, FEE FROM EClassesDet WHERE Association = :Association AND "
                                            "Event = :Event AND RName = :Memo"),
                             scope);
    rounds->Open();
    if (rounds->RecordCount() == 1) {
        eclass->SetAsString(rounds->Fields().at(0)->AsString());
        setPrice(rounds->Fields().at(1));
        return;
    }
    auto cls = LocalQuery(QStringLiteral("SELECT ECLASS, USE, FEE FROM EClasses WHERE Association = :Association AND "
                                         "Event = :Event AND EClass = :Memo"),
                          scope);
    cls->Open();
    if (cls->RecordCount() == 1) {
        eclass->SetAsString(cls->Fields().at(0)->AsString());
        // With USE set the class has one fee for all rounds and it is taken from the class row;
        // otherwise the fee belongs to the round and is read next.
        if (cls->Fields().at(1)->AsBoolean()) {
            setPrice(cls->Fields().at(2));
            return;
        }
        // The copied parameters get the round added, since the shared set has no :Round and the
        // other statements do not name one. Without exactly one row for that round, price and
        // credit stay as they were.
        QVariantHash byRound = scope;
        byRound[QStringLiteral("Round")] = round->AsInteger();
        auto fee = LocalQuery(QStringLiteral("SELECT FEE FROM EClassesDet WHERE Association = :Association AND Event = "
                                             ":Event AND EClass = :Memo AND Round_Num = :Round"),
                              byRound);
        fee->Open();
        if (fee->RecordCount() == 1)
            setPrice(fee->Fields().at(0));
        return;
    }
    auto item = LocalQuery(QStringLiteral("SELECT CREDIT, DEBIT FROM EItems WHERE Association = :Association AND "
                                          "Event = :Event AND Description = :Memo"),
                           scope);
    item->Open();
    if (item->RecordCount() != 1)
        return;
    eclass->SetAsString(memo);
    // An item's credit is looked at first, and its debit only when the credit is empty, so an item
    // holding both fills the price alone.
    if (!item->Fields().at(0)->IsNull())
        price->SetAsCurrency(item->Fields().at(0)->AsCurrency());
    else if (!item->Fields().at(1)->IsNull())
        Line.FieldByName(QStringLiteral("DEBIT"))->SetAsCurrency(item->Fields().at(1)->AsCurrency());
}

