// The server data module against the service's stand-in: its catalogue of
// statements, the store-or-discard after a post, the facility and field
// numbering and owner checks, and the refusal of new games.

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "core/ServerModU.h"
#include "online/CLWebModU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;
using namespace Dialogs;

namespace {

// The SQL texts below write this account out as 7, so the constant and those texts must change
// together.
const int Me = 7;
const int Other = 9;

// Used as the beginning of a message, so text that follows it does not matter to Saw().
const QString NotSaved = QStringLiteral("Your change was not saved.");

} // namespace

class TestCLWebMod : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    std::unique_ptr<TConnected> Program;
    std::unique_ptr<TDialogRecorder> Rec;

    // Usable once initTestCase() has created the service. Copies of a QSqlDatabase share one
    // connection, so returning it by value opens nothing new.
    QSqlDatabase Db() const { return Online->Db(); }

    // Opens a dataset of the module on the service as its opener would.
    TQuery &Open(const QString &name)
    {
        // The close makes Open() read again, so rows that the test has just inserted through
        // Service() are in the view. The name must be one the module knows, as the result is used
        // without a check.
        TQuery &q = *CLWebMod->DataSet(name);
        q.Close();
        q.Open();
        return q;
    }

    // Looks through the messages recorded so far in this test, not just the last one, and compares
    // their beginnings.
    bool Saw(const QString &start) const
    {
        for (const QString &t : Rec->Texts())
            if (t.startsWith(start))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available(), "online service stand-in");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init()
    {
        // The service is emptied before the program connects, so no test sees rows of the one
        // before. The recorder is in place before ConnectProgram(), and CustID then makes account
        // 7 the user whom the owner checks compare with.
        QVERIFY(Online->Reset());
        Program = std::make_unique<TConnected>();
        Rec = std::make_unique<TDialogRecorder>();
        Online->ConnectProgram();
        ServerObj->CustID = Me;
    }

    void cleanup()
    {
        // Undoes init() in reverse: the connection is closed while ServerMod still exists, then
        // the recorder goes, then the program.
        if (ServerMod)
            ServerMod->Caldrith->Close();
        Rec.reset();
        Program.reset();
    }

    // A wrong column or table name in any statement fails here; and no
    // dataset shows another account's password, bank or tax numbers.
    void everyStatementPrepares_data()
    {
        QTest::addColumn<QString>("sql");
        // The rows come from the catalogue itself, so a dataset added there is tested without a
        // change here. The row's tag is the dataset's name, which the test reads back to find it
        // in the module.
        for (const TCLDataSetDef &d : CLDataSets())
            QTest::newRow(qPrintable(d.Name)) << d.Sql;
    }
    void everyStatementPrepares()
    {
        QFETCH(QString, sql);
        QSqlQuery q(Db());
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        // Preparing checks the names and executing gives the result's columns. Those are known
        // even when no row comes back, so the empty tables are enough for the check below.
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        const QSqlRecord rec = q.record();
        // indexOf() compares whole column names without regard to case. That is why ROUTE and
        // BANK_ROUTE are listed separately: neither finds the other.
        for (const char *secret : {"UPASSWORD", "ANSWER", "BANK_ROUTE", "ACCOUNT_NUMBER", "SS", "TAXID",
                                   "ROUTE", "BPASSWORD", "TO_PASSWORD"})
            QVERIFY2(rec.indexOf(QString::fromLatin1(secret)) < 0, secret);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(CLWebMod->DataSet(name));
        // The statement ran on the test's own query, so the module's dataset must still be closed:
        // connecting the program does not open it.
        QVERIFY(!CLWebMod->DataSet(name)->Active());
    }

    // The server refuses the row: nothing stays pending, the user is told,
    // and the dataset shows what the server holds.
    void aRejectedPostIsDiscardedWithTheNotSavedMessage()
    {
        // Takes TeamID 1 in advance, so the service refuses the second team with the same number.
        Service(Db(), "INSERT INTO wTeams (TeamID, TName) VALUES (1, 'Ropers')");
        TQuery &t = Open("wTeams");
        t.Append();
        t.FieldByName("TeamID")->SetAsInteger(1);
        t.FieldByName("TName")->SetAsString("Doubled");
        t.Post();
        QVERIFY(Saw(NotSaved));
        QVERIFY(!t.UpdatesPending());
        // One row is left and it carries the service's name: the refused row has gone from the
        // view as well as from the pending changes.
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(t.FieldByName("TName")->AsString(), QString("Ropers"));
        QCOMPARE(ServiceRows(Db(), "SELECT TeamID, TName FROM wTeams"), QStringList{"1|Ropers"});
    }

    void facilitiesAndFields()
    {
        // Both datasets are opened first because a new field takes its facility and owner from the
        // current row of wFacilities.
        TQuery &fac = Open("wFacilities");
        TQuery &fld = Open("wFields");
        // Empty table: facility 1; "No" leaves it without owner, so it gets no fields.
        Rec->Answer(mrNo);
        // Append() itself asks the ownership question, so the answer has to be queued before the
        // call.
        fac.Append();
        QCOMPARE(fac.FieldByName("FacilityID")->AsInteger(), 1);
        QVERIFY(fac.FieldByName("CustID")->IsNull());
        fac.FieldByName("Facility")->SetAsString("Open Arena");
        fac.Post();
        QCOMPARE(Rec->Texts().first(), QString("Do you own this Facility?"));
        // no owner: empty, or 0 where the driver binds an empty integer as 0
        QCOMPARE(ServiceRows(Db(), "SELECT FacilityID, COALESCE(CustID, 0) FROM wFacilities"), QStringList{"1|0"});
        // The current facility has no owner. The refusal comes as an EAbort out of Append(), and
        // the dataset stays in Browse with no half-made row.
        QVERIFY_THROWS_EXCEPTION(EAbort, fld.Append());
        QVERIFY(Rec->Saw("Update cancelled, you must be the owner of this facility to add new fields."));
        QCOMPARE(fld.State(), TDataSetState::Browse);

        // An owned facility: its next field is the highest number + 1, not the count.
        Rec->Answer(mrYes);
        // The number is again the highest plus one, 1 + 1 = 2, and this time "Yes" puts account 7
        // in as the owner.
        fac.Append();
        QCOMPARE(fac.FieldByName("FacilityID")->AsInteger(), 2);
        QCOMPARE(fac.FieldByName("CustID")->AsInteger(), Me);
        fac.Post();
        // Inserted past the open dataset, so the new number has to come from the service. One row
        // numbered 3 tells the two rules apart: highest plus one gives 4, count plus one would
        // give 2.
        Service(Db(), "INSERT INTO wFields (FldNum, CustID, FacilityID, FldName) VALUES (3, 7, 2, 'North')");
        fld.Append();
        QCOMPARE(fld.FieldByName("FldNum")->AsInteger(), 4);
        QCOMPARE(fld.FieldByName("FacilityID")->AsInteger(), 2);
        QCOMPARE(fld.FieldByName("CustID")->AsInteger(), Me);
        fld.Post();
        // Field 3 was inserted without Schedule and FOpen and shows null; field 4 was made by
        // Append(), which sets both to FALSE. The casts turn the flags into text that can be
        // compared.
        QCOMPARE(ServiceRows(Db(), "SELECT FldNum, CustID, COALESCE(CAST(Schedule AS VARCHAR(5)), 'null'), "
                                      "COALESCE(CAST(FOpen AS VARCHAR(5)), 'null') FROM wFields ORDER BY FldNum"),
                 (QStringList{"3|7|null|null", "4|7|FALSE|FALSE"}));
    }

    void anotherAccountsFacilityIsRefused()
    {
        Service(Db(), "INSERT INTO wFacilities (FacilityID, CustID, Facility) VALUES (1, 9, 'Theirs')");
        Service(Db(), "INSERT INTO wFields (FldNum, CustID, FacilityID, FldName) VALUES (1, 9, 1, 'Pen')");
        TQuery &fac = Open("wFacilities");
        TQuery &fld = Open("wFields");
        // Account 9 owns the current row, so all four calls abort before anything changes. The
        // messages are compared as a list, so their order must follow the order of these calls.
        QVERIFY_THROWS_EXCEPTION(EAbort, fac.Edit());
        QVERIFY_THROWS_EXCEPTION(EAbort, fac.Delete());
        QVERIFY_THROWS_EXCEPTION(EAbort, fld.Edit());
        QVERIFY_THROWS_EXCEPTION(EAbort, fld.Delete());
        QCOMPARE(Rec->Texts(), (QStringList{"Unable to modify, you are not the owner of this Facility.",
                                            "Deletion is cancelled, you are not the owner of this Facility.",
                                            "Unable to modify the field, you are not the owner of this Facility.",
                                            "Unable to delete this field, you are not the owner of this Facility."}));
        QCOMPARE(fac.State(), TDataSetState::Browse);
        QCOMPARE(ServiceRows(Db(), "SELECT FacilityID, CustID, Facility FROM wFacilities"),
                 QStringList{"1|9|Theirs"});
        QCOMPARE(ServiceRows(Db(), "SELECT FldName FROM wFields"), QStringList{"Pen"});
    }

    // The facility changed hands on another workstation after it was read:
    // the statement's own owner check refuses the write.
    void theUpdateItselfChecksTheOwner()
    {
        Service(Db(), "INSERT INTO wFacilities (FacilityID, CustID, Facility) VALUES (1, 7, 'Mine')");
        TQuery &fac = Open("wFacilities");
        // Changes the owner after the dataset has read the row. The local copy still says 7, so
        // Edit() is let through and the refusal can come only when the row is posted.
        Service(Db(), "UPDATE wFacilities SET CustID = 9");
        fac.Edit();
        fac.FieldByName("Facility")->SetAsString("Taken over");
        fac.Post();
        QVERIFY(Saw(NotSaved));
        QVERIFY(!fac.UpdatesPending());
        // The owner is the other workstation's 9 and the name is still the old one, so no part of
        // the edit got through.
        QCOMPARE(ServiceRows(Db(), "SELECT FacilityID, CustID, Facility FROM wFacilities"),
                 QStringList{"1|9|Mine"});
    }

    // Two workstations add a facility at once: the later one takes the next number.
    void aFacilityNumberTakenMeanwhileIsRenumbered()
    {
        TQuery &fac = Open("wFacilities");
        Rec->Answer(mrYes);
        fac.Append();
        QCOMPARE(fac.FieldByName("FacilityID")->AsInteger(), 1);
        // Placed between Append(), which has already picked number 1, and Post(), which finds it
        // taken. The post then stores the row as 2 and the user sees no "not saved" message.
        Service(Db(), "INSERT INTO wFacilities (FacilityID, Facility) VALUES (1, 'Elsewhere')");
        fac.FieldByName("Facility")->SetAsString("Here");
        fac.Post();
        QVERIFY(!Saw(NotSaved));
        QCOMPARE(ServiceRows(Db(), "SELECT FacilityID, Facility FROM wFacilities ORDER BY FacilityID"),
                 (QStringList{"1|Elsewhere", "2|Here"}));
    }

    // The same for a facility's fields: the service's unique key refuses the
    // second number 1, and the row is stored as field 2.
    void aFieldNumberTakenMeanwhileIsRenumbered()
    {
        Service(Db(), "INSERT INTO wFacilities (FacilityID, CustID, Facility) VALUES (1, 7, 'Mine')");
        // The returned dataset is not needed, but the table must be open: the new field takes its
        // facility and owner from the current row there.
        Open("wFacilities");
        TQuery &fld = Open("wFields");
        fld.Append();
        QCOMPARE(fld.FieldByName("FldNum")->AsInteger(), 1);
        Service(Db(), "INSERT INTO wFields (FldNum, CustID, FacilityID, FldName) VALUES (1, 7, 1, 'Elsewhere')");
        fld.FieldByName("FldName")->SetAsString("Here");
        fld.Post();
        QVERIFY(!Saw(NotSaved));
        QCOMPARE(ServiceRows(Db(), "SELECT FldNum, FldName FROM wFields ORDER BY FldNum"),
                 (QStringList{"1|Elsewhere", "2|Here"}));
    }

    // A new row takes its defaults from its master's current row; with no
    // master open it takes none.
    void newRowsTakeTheirMastersValues()
    {
        Service(Db(), "INSERT INTO wAppClasses (Rec, ECategory, App, EClass) VALUES (1, 'Speed', 'BR', 'Open 4D')");
        Open("wAppCLasses");
        TQuery &rounds = Open("wAppClassesDet");
        rounds.Append();
        QCOMPARE(rounds.FieldByName("Round")->AsInteger(), 1);
        QCOMPARE(rounds.FieldByName("EClass")->AsString(), QString("Open 4D"));
        // Drops the unsaved row, so the next number depends on the round inserted below and not on
        // this one.
        rounds.Cancel();
        Service(Db(), "INSERT INTO wAppClassesDet (Rec, Round, ECategory, App, EClass) VALUES (1, 3, 'Speed', 'BR', "
                      "'Open 4D')");
        rounds.Append();
        // The service holds one round, numbered 3, so the next is 3 + 1 = 4.
        QCOMPARE(rounds.FieldByName("Round")->AsInteger(), 4);
        rounds.Cancel();

        // With wVersion closed there is no master row to copy from. Append() must still work and
        // leave these four fields null.
        CLWebMod->wVersion->Close();
        TQuery &features = Open("verFeatures");
        features.Append();
        for (const char *f : {"App", "FVersion", "FDate", "FTime"})
            QVERIFY2(features.FieldByName(f)->IsNull(), f);
        features.Cancel();
    }

    // Each message shows its own mail body; offline the body stays.
    void scrollingTheQueueShowsEachMailBody()
    {
        Service(Db(), "INSERT INTO wNames (CustID, EMail, RName) VALUES (5, 'a@example.com', 'Ann')");
        Service(Db(), "INSERT INTO wMail (Rec, MSubject) VALUES (11, 'Draw')");
        Service(Db(), "INSERT INTO wMail (Rec, MSubject) VALUES (12, 'Results')");
        Service(Db(), "INSERT INTO wMessages (Rec, Mail_Rec, To_EMail) VALUES (1, 11, 'a@example.com')");
        Service(Db(), "INSERT INTO wMessages (Rec, Mail_Rec, To_EMail) VALUES (2, 12, 'a@example.com')");
        TQuery &msgs = *CLWebMod->wMessages;
        msgs.Close();
        // Without an order the service may return the two messages either way round, and the
        // checks below need message 1 first. The changed statement lasts for this test, as init()
        // builds the program again.
        msgs.SetSQL(CLWebMod->wMessages->SQL() + " ORDER BY wMessages.Rec");
        msgs.Open();
        QCOMPARE(CLWebMod->wMail->FieldByName("MSubject")->AsString(), QString("Draw"));
        msgs.Next();
        QCOMPARE(CLWebMod->wMail->FieldByName("MSubject")->AsString(), QString("Results"));
        // Offline, moving back to message 1 does not fetch its mail: wMail keeps "Results", the
        // body of message 2, where a connected program would show "Draw".
        ServerMod->CLConnected = false;
        msgs.First();
        QCOMPARE(CLWebMod->wMail->FieldByName("MSubject")->AsString(), QString("Results"));
    }

    void gamesAreNotCreatedThroughTheDataset()
    {
        TQuery &g = Open("wGames");
        // The refusal comes out of Append() itself, so no row is begun. The checks below look for
        // one in three places: the pending changes, the view and the service.
        QVERIFY_THROWS_EXCEPTION(EAbort, g.Append());
        QCOMPARE(Rec->Texts(), QStringList{"Unable to create game on server. You must first create the game rec "
                                           "locally and upload."});
        QVERIFY(!g.UpdatesPending());
        QCOMPARE(g.RecordCount(), 0);
        QCOMPARE(ServiceRows(Db(), "SELECT COUNT(*) FROM wGames"), QStringList{"0"});
    }
};

QTEST_MAIN(TestCLWebMod)
#include "test_clwebmod.moc"
