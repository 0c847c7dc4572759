// The setup dialog: users and their server logins, associations with their
// formats, places and handicaps, point-of-sale sections, the producer page's
// category and type checks, and what closing keeps.

#include <QApplication>
#include <QColor>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "core/CtrlsU.h"
#include "core/DisclaimerFrmU.h"
#include "core/SetupFrmU.h"
#include "core/SysModU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/NoticeU.h"
#include "testing/ProgramU.h"
#include "testing/TypistU.h"

using namespace Testing;

namespace {

// Test rows are committed at once, as another workstation would see them.
void ExecCommitted(const QString &sql, const QVariantHash &params = {})
{
    Testing::Exec(sql, params);
    // A retaining commit makes the rows permanent but keeps the transaction going, so datasets the
    // dialog already has open can carry on after it.
    ServerMod->BKTransaction->CommitRetaining();
}


// Returns one number from a count over the table, or over the rows that meet the condition. Table
// and condition are pasted into the statement as they stand, and only values travel as parameters:
// Count("Formats", "Association = :A", a) runs "SELECT COUNT(*) FROM Formats WHERE Association =
// :A". An empty condition counts the whole table.
int Count(const QString &table, const QString &where = QString(), const QVariantHash &params = {})
{
    auto q = Select(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                    params);
    return q->Fields().at(0)->AsInteger();
}

// The row belongs to 'Brennick', the same name Become puts into SysObj as the user. Callers that
// add two associations give them different record numbers.
void AddAssociation(int rec, const QString &name, const QString &appType, bool active)
{
    ExecCommitted(QStringLiteral("INSERT INTO Associations (Rec, UserName, Association, "
                        "AppType, Active_Now) "
                        "VALUES (:R, 'Brennick', :A, :T, :Act)"),
         {{QStringLiteral("R"), rec},
          {QStringLiteral("A"), name},
          {QStringLiteral("T"), appType},
          {QStringLiteral("Act"), active}});
}

// A format with one places row, a handicap row and a section.
void AddRules(int base, const QString &assoc, const QString &format)
{
    // One number serves as the record number in Formats, Places and Handicap and as the section
    // number in Sections, so two calls within a test need different bases. The limits are fixed:
    // one format with D1 of 40, and a places row for 10 entries that pays 2 places with 60 for the
    // first.
    const QVariantHash p{{QStringLiteral("R"), base}, {QStringLiteral("A"), assoc}, {QStringLiteral("F"), format}};
    ExecCommitted(QStringLiteral("INSERT INTO Formats (Rec, UserName, Association, "
                        "EFormat, D1) VALUES (:R, 'Brennick', :A, :F, 40)"),
         p);
    ExecCommitted(QStringLiteral("INSERT INTO Places (Rec, UserName, Association, "
                        "EFormat, Entries, RPlaces, P1) "
                        "VALUES (:R, 'Brennick', :A, :F, 10, 2, 60)"),
         p);
    // Handicaps and sections hang on the association alone, not on a format. Their statements have
    // no :F, so they get a parameter list of their own without it.
    ExecCommitted(QStringLiteral("INSERT INTO Handicap (Rec, UserName, Association, "
                        "Points, RTime) VALUES (:R, 'Brennick', :A, 5, 0.5)"),
         {{QStringLiteral("R"), base}, {QStringLiteral("A"), assoc}});
    ExecCommitted(QStringLiteral("INSERT INTO Sections (Section, UserName, Association, "
                        "SOrder, SName) VALUES (:R, 'Brennick', :A, 1, 'Snacks')"),
         {{QStringLiteral("R"), base}, {QStringLiteral("A"), assoc}});
}

// Collects the texts of the messages and questions shown since the recorder was last cleared.
// Modal forms are left out, so a test that opens a window of the program can still expect an empty
// list.
QStringList Messages(const TDialogRecorder &rec)
{
    QStringList l;
    for (const TDialogRequest &r : rec.Shown)
        if (r.kind != TDialogRequest::ModalForm)
            l << r.text;
    return l;
}

// A user row typed in and posted through the users dataset.
void PostUser(const QString &name, const QString &password, const QString &association = QStringLiteral("DEMO"))
{
    // The row goes through the dataset and not through plain SQL, because the defaults, the
    // digest, the warnings and the server login all come from what runs when this dataset posts.
    // An insert by ExecCommitted would pass all of that by.
    TDataSet *u = SysMod->UsersQry;
    u->Append();
    u->FieldByName(QStringLiteral("UNAME"))->SetAsString(name);
    // Without a password the field is left untouched instead of being set to an empty text. The
    // association is set even when it is empty, which is how a test provokes the warning about it.
    if (!password.isEmpty())
        u->FieldByName(QStringLiteral("UPASS"))->SetAsString(password);
    u->FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(association);
    u->Post();
}

// Tries a real logon with the given name and password and tells whether the server accepts it. The
// attempt uses a connection with a name of its own, so the program's connection is not disturbed.
bool ServerLogonWorks(const QString &user, const QString &password)
{
    const QString conn = QStringLiteral("setupfrm-probe");
    bool ok = false;
    {
        // The handle lives in an inner block because Qt wants no QSqlDatabase object left for a
        // connection when removeDatabase is called. Without the block, Qt would warn that the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conn);
        db.setDatabaseName(ServerMod->BKDatabase->DatabaseName);
        db.setUserName(user);
        db.setPassword(password);
        ok = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

// Statements run as the server's administrator on the test database.
bool AsAdministrator(const TPeers &peers, const QStringList &statements)
{
    // Runs the statements in order on a separate connection and stops at the first that fails, or
    // before the first if the logon fails. The result is true only if the connection opened and
    // every statement ran. A failed statement's error goes to the test log, since the caller only
    // sees false.
    const QString conn = QStringLiteral("setupfrm-admin");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conn);
        db.setDatabaseName(ServerMod->BKDatabase->DatabaseName);
        db.setUserName(peers.FbUser);
        db.setPassword(peers.FbPassword);
        ok = db.open();
        for (const QString &sql : statements) {
            if (!ok)
                break;
            // The query is made anew for each statement and ends with the loop's pass, so it too
            // is gone before the connection is removed below.
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                qWarning("%s", qPrintable(q.lastError().text()));
            db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

} // namespace

// Drives the real setup dialog through its widgets, datasets and handlers, and checks the result
// with fresh SELECTs. A test usually seeds its rows first, then makes a recorder to catch the
// dialogs, then opens a page, because the pages read their data when they are shown. The
// connection in C is made anew for each test, so rows do not carry over.
class TestSetupFrm : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> C;

    // Sets the identity the dialog works under. "Admin" matters, since the users and sections
    // pages are hidden from a "Power" user. The interface, machine name and event number turn up
    // again in the row of a newly added user, where the first test checks them.
    void Become()
    {
        SysObj->UserName = QStringLiteral("Brennick");
        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->UInterface = QStringLiteral("Brennick");
        SysObj->MachineName = QStringLiteral("ARENA-PC");
        SysObj->Association = QStringLiteral("DEMO");
        SysObj->Event = 7;
    }
    // Shows the dialog before choosing the page, so the page is picked after the showing has
    // settled which tabs are visible. If the wanted page is already the current one,
    // setCurrentWidget changes nothing and the fresh read comes from the showing itself. Rows must
    // therefore be in the database before this call.
    void Open(QWidget *page)
    {
        SetupFrm->show();
        SetupFrm->PageControl->setCurrentWidget(page);
    }

private slots:
    void init()
    {
        // The connection comes first and the identity after it, so that the values from Become are
        // the ones the test starts with. A test that replaces C has to call Become again.
        C = std::make_unique<TConnected>();
        Become();
    }
    void cleanup()
    {
        // The dialog is hidden while the connection still stands, because closing it writes
        // settings back. Resetting C first would leave that step without what it writes to. QtTest
        // calls this after a failed test too, so an open dialog does not reach the next one.
        if (SetupFrm)
            SetupFrm->hide();
        C.reset();
    }

    // The first user gets USERID 1 and the least rights; its password is
    // kept as a digest; missing rights are warned about after the save.
    void newUsersAreNumberedGuestsWithHashedPasswords()
    {
        // The numbering can only be checked as exactly 1 if the table starts empty.
        ExecCommitted(QStringLiteral("DELETE FROM BKUsers"));
        TDialogRecorder rec;
        Open(SetupFrm->UserNameTab);
        QVERIFY(SysMod->UsersQry->Active());
        PostUser(QStringLiteral("Rider"), QStringLiteral("arena-7"));
        QVERIFY(Messages(rec).isEmpty());
        auto q = Select(QStringLiteral("SELECT * FROM BKUsers"));
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("USERID"))->AsInteger(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("ACCESS"))->AsString(), QStringLiteral("Guest"));
        QCOMPARE(q->FieldByName(QStringLiteral("UINTERFACE"))->AsString(), QStringLiteral("Brennick"));
        QCOMPARE(q->FieldByName(QStringLiteral("MACHINENAME"))->AsString(), QStringLiteral("ARENA-PC"));
        QCOMPARE(q->FieldByName(QStringLiteral("EVENT"))->AsInteger(), 7);
        // The stored text is first checked to have the form of a digest, then to match the typed
        // password. It is kept in a variable because the edit below must leave precisely this text
        // in place.
        const QString stored = q->FieldByName(QStringLiteral("UPASS"))->AsString();
        QVERIFY(IsPassWordHash(stored));
        QVERIFY(PassWordMatches(stored, QStringLiteral("arena-7")));

        // An edit that leaves the password alone keeps the digest.
        TDataSet *u = SysMod->UsersQry;
        // The row is posted again with its digest still in the password field. If the post took
        // that digest for a newly typed password and hashed it again, the stored text would change
        // and "arena-7" would no longer match.
        u->Edit();
        u->FieldByName(QStringLiteral("USERCODE"))->SetAsString(QStringLiteral("R1"));
        u->Post();
        QCOMPARE(Select(QStringLiteral("SELECT UPass FROM BKUsers"))->Fields().at(0)->AsString(), stored);

        // The second user has neither password nor association. Only the association is named in
        // the warning, since the access rights were filled in as "Guest" for the new row, and the
        // count shows that the row was stored in spite of the warning.
        PostUser(QStringLiteral("Gate"), QString(), QString());
        QCOMPARE(Messages(rec), QStringList{QStringLiteral("Warning: You need to specify an Association.")});
        QCOMPARE(Count(QStringLiteral("BKUsers"), QStringLiteral("UName = 'Gate'")), 1);
        rec.Clear();
        // With the rights cleared as well, both gaps are joined in a single message. The dataset
        // still stands on the user just added, so no search is needed before the edit.
        u->Edit();
        u->FieldByName(QStringLiteral("ACCESS"))->Clear();
        u->Post();
        QCOMPARE(Messages(rec),
                 QStringList{QStringLiteral("Warning: You need to specify Access Rights and an Association.")});
    }

    // Server logins follow the users: a rename moves it, a delete drops it.
    void serverLoginsFollowTheUsers()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        // The old connection is destroyed before the new one is built. The assignment alone would
        // construct the second TConnected while the first still existed.
        C.reset();
        C = std::make_unique<TConnected>(false);
        // The server's database and the security password are set before InitDatabase is called,
        // which then works with them. The check on OnServer makes sure the rest of the test talks
        // to a real server's logins.
        PointAtServer(ServerDatabase(QStringLiteral("core_setupfrm.fdb")));
        WriteDatabaseValue(QStringLiteral("SecPassword"), peers.FbPassword);
        QVERIFY(ServerMod->InitDatabase());
        QVERIFY(ServerMod->BKSecure->OnServer());
        Become();
        ExecCommitted(QStringLiteral("DELETE FROM BKUsers"));
        // Logins belong to the server and not to the test database, so they outlast the database
        // and are shared with other runs. The process number in each name keeps two runs at the
        // same time from meeting.
        const QString first = QStringLiteral("Roper%1").arg(QCoreApplication::applicationPid());
        const QString second = QStringLiteral("Header%1").arg(QCoreApplication::applicationPid());
        const QString third = QStringLiteral("Heeler%1").arg(QCoreApplication::applicationPid());
        // Removes whatever logins the test leaves behind. QVERIFY and QCOMPARE leave the function
        // at a failure, so the work sits in a destructor, which runs on that way out as well. It
        // runs before cleanup() takes the connection away.
        struct TDrop {
            QStringList Users;
            ~TDrop()
            {
                for (const QString &u : Users)
                    try {
                        // The server lists the names in capitals, so the list was built with
                        // toUpper(). An exception here is swallowed, because one that left a
                        // destructor would end the program, and the next name still gets its turn.
                        if (ServerMod && ServerMod->BKSecure->DisplayUsers().contains(u))
                            ServerMod->BKSecure->DeleteUser(u);
                    } catch (...) {
                    }
            }
        } drop{{first.toUpper(), second.toUpper(), third.toUpper()}};

        TDialogRecorder rec;
        Open(SetupFrm->UserNameTab);
        PostUser(first, QStringLiteral("loop-1"));
        QVERIFY(ServerMod->BKSecure->DisplayUsers().contains(first.toUpper()));
        // The logon uses the typed password, while the users table holds only a digest. It works
        // only if the login was made from the plain text before that was replaced.
        QVERIFY(ServerLogonWorks(first.toUpper(), QStringLiteral("loop-1")));

        TDataSet *u = SysMod->UsersQry;
        QVERIFY(u->Locate(QStringLiteral("UNAME"), first));
        u->Edit();
        // Name and password change in one post. Afterwards the old login must be gone and the new
        // one must accept "loop-2", so the rename has to carry the new password along and not just
        // move the old one.
        u->FieldByName(QStringLiteral("UNAME"))->SetAsString(second);
        u->FieldByName(QStringLiteral("UPASS"))->SetAsString(QStringLiteral("loop-2"));
        u->Post();
        QStringList users = ServerMod->BKSecure->DisplayUsers();
        QVERIFY(!users.contains(first.toUpper()));
        QVERIFY(users.contains(second.toUpper()));
        QVERIFY(ServerLogonWorks(second.toUpper(), QStringLiteral("loop-2")));

        // A delete the database refuses keeps the row and the login.
        QVERIFY(AsAdministrator(peers, {QStringLiteral("CREATE EXCEPTION E_KEEP_USER 'kept'"),
                                        QStringLiteral("CREATE TRIGGER BKUSERS_KEEP FOR BKUsers BEFORE DELETE AS "
                                                       "BEGIN EXCEPTION E_KEEP_USER; END")}));
        ServerMod->BKTransaction->CommitRetaining();
        QVERIFY(u->Locate(QStringLiteral("UNAME"), second));
        // The trigger raises its exception before the row is removed, so the delete fails in the
        // database. The login may only be dropped once the row is really gone; dropping it first
        // would leave a user in the table who can no longer log on.
        u->Delete();
        QCOMPARE(Count(QStringLiteral("BKUsers")), 1);
        QVERIFY(ServerMod->BKSecure->DisplayUsers().contains(second.toUpper()));
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(rec.Shown[0].text.startsWith(QStringLiteral("Your change was not saved.")));
        rec.Clear();
        QVERIFY(AsAdministrator(peers, {QStringLiteral("DROP TRIGGER BKUSERS_KEEP")}));
        ServerMod->BKTransaction->CommitRetaining();

        // The users page is already the current one, so choosing it again would signal no change.
        // The handler is called directly to make the dataset read the table again after the
        // refused delete.
        SetupFrm->PageControlChange(0); // the users page again, read fresh
        QVERIFY(u->Locate(QStringLiteral("UNAME"), second));
        u->Delete();
        QCOMPARE(Count(QStringLiteral("BKUsers")), 0);
        QVERIFY(!ServerMod->BKSecure->DisplayUsers().contains(second.toUpper()));
        QVERIFY(Messages(rec).isEmpty());

        // A login the server will not drop is reported: it still logs on.
        PostUser(third, QStringLiteral("loop-3"));
        QVERIFY(AsAdministrator(peers, {QStringLiteral("CREATE EXCEPTION E_KEEP_LOGIN 'kept'"),
                                        QStringLiteral("CREATE TRIGGER KEEP_LOGIN BEFORE DROP USER AS "
                                                       "BEGIN EXCEPTION E_KEEP_LOGIN; END")}));
        ServerMod->BKTransaction->CommitRetaining();
        // This is the reverse of the refused row: the row goes and the login stays. The message is
        // the only sign of it, as the user is no longer in the list, so it has to name the login.
        rec.Clear();
        QVERIFY(u->Locate(QStringLiteral("UNAME"), third));
        u->Delete();
        QCOMPARE(Count(QStringLiteral("BKUsers")), 0);
        QVERIFY(ServerMod->BKSecure->DisplayUsers().contains(third.toUpper()));
        const QStringList said = Messages(rec);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(QStringLiteral("The server login %1 was not removed: ").arg(third.toUpper())),
                 qPrintable(said[0]));
        // The trigger has to go before the function ends, because the clean-up object then drops
        // the third login and would be refused in the same way.
        QVERIFY(AsAdministrator(peers, {QStringLiteral("DROP TRIGGER KEEP_LOGIN")}));
    }

    // Deleting an association through its navigator asks first ("No" keeps
    // it all), then takes its formats, places and handicaps, and nothing of
    // another association; its sections stay.
    void deletingAnAssociationTakesItsRules()
    {
        AddAssociation(1, QStringLiteral("APRA"), QStringLiteral("race"), true);
        AddAssociation(2, QStringLiteral("BBRA"), QStringLiteral("race"), true);
        AddRules(1, QStringLiteral("APRA"), QStringLiteral("2D"));
        AddRules(2, QStringLiteral("BBRA"), QStringLiteral("2D"));
        TDialogRecorder rec;
        Open(SetupFrm->SchedulesTab);
        // The table holds two formats, but the dialog shows one: formats, places and handicaps are
        // limited to the association the list stands on. RecordCount on these datasets therefore
        // counts one association's rows, while Count looks at the whole table.
        QCOMPARE(SetupFrm->Associations->RecordCount(), 2);
        QCOMPARE(SetupFrm->Formats->RecordCount(), 1);
        QCOMPARE(SetupFrm->Places->RecordCount(), 1);
        QCOMPARE(SetupFrm->Handicap->RecordCount(), 1);
        QVERIFY(SetupFrm->Associations->Locate(QStringLiteral("ASSOCIATION"), QStringLiteral("APRA")));
        QToolButton *del = SetupFrm->AssocNav->Button(TDBNavigator::Delete);
        QVERIFY(del);
        // The answer is laid down before the click, since the question is asked and answered
        // inside click() and the test gets control back only afterwards.
        rec.Answer(mrNo);
        del->click();
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("Delete record?")});
        QCOMPARE(Count(QStringLiteral("Associations")), 2);
        QCOMPARE(Count(QStringLiteral("Formats")), 2);
        rec.Clear();
        rec.Answer(mrYes);
        del->click();
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("Delete record?")});
        rec.Clear();
        const QVariantHash a{{QStringLiteral("A"), QStringLiteral("APRA")}};
        const QVariantHash b{{QStringLiteral("A"), QStringLiteral("BBRA")}};
        QCOMPARE(Count(QStringLiteral("Associations"), QStringLiteral("Association = :A"), a), 0);
        // Both associations have a format named "2D". A delete that went by the format's name
        // alone would take BBRA's rows too, and the count of 1 for BBRA would catch it.
        for (const QString &t : {QStringLiteral("Formats"), QStringLiteral("Places"), QStringLiteral("Handicap")}) {
            QCOMPARE(Count(t, QStringLiteral("Association = :A"), a), 0);
            QCOMPARE(Count(t, QStringLiteral("Association = :A"), b), 1);
        }
        QCOMPARE(Count(QStringLiteral("Sections"), QStringLiteral("Association = :A"), a), 1);
        QVERIFY(Messages(rec).isEmpty());
    }

    // Typed into a new row of the associations grid as an office does: the
    // code, Tab, the description; each lands in its own column.
    void associationTypedWithTab()
    {
        TDialogRecorder rec;
        Open(SetupFrm->SchedulesTab);
        // QApplication::focusWidget() gives a widget only while a window of the program is active.
        // The keys below are sent to that widget, so the test waits for the window first.
        QApplication::setActiveWindow(SetupFrm);
        QVERIFY(QTest::qWaitForWindowActive(SetupFrm));
        TDBGrid *grid = SetupFrm->AssocGrid;
        // The column is found by its field name, so the test does not depend on a fixed position.
        // The check below fails both when the field is missing, as the value stays -1, and when it
        // stands in the first column.
        int code = -1;
        for (int c = 0; c < grid->DataModel()->columnCount(); ++c)
            if (grid->DataModel()->FieldOfColumn(c)->FieldName == u"ASSOCIATION")
                code = c;
        QVERIFY(code > 0); // after the Active check box
        // Insert opens the row's first typed cell, the code.
        QToolButton *insert = nullptr;
        for (QToolButton *b : SetupFrm->AssocNav->findChildren<QToolButton *>())
            if (b->text() == u"Insert")
                insert = b;
        QVERIFY(insert);
        insert->click();
        // The cell change may come through the event loop, so the test polls for it. Asking for
        // the focus widget at once could give the button or the grid instead of the cell's editor.
        QTRY_COMPARE(grid->currentIndex().column(), code);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("NBHA"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_COMPARE(grid->currentIndex().column(), code + 1);
        // A focus on something other than the grid itself shows that the description's editor is
        // open. Waiting for the column alone would not prove that.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != grid);
        editor = QApplication::focusWidget();
        QTest::keyClicks(editor, QStringLiteral("National Barrels"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(Count(QStringLiteral("Associations"), QStringLiteral("Association = 'NBHA' AND Description = "
                                                                      "'National Barrels'")),
                 1);
        // Catches the mix-up in which the keys typed after Tab go into the code column.
        QCOMPARE(Count(QStringLiteral("Associations"), QStringLiteral("Association = 'National Barrels'")), 0);
        QVERIFY2(Messages(rec).isEmpty(), qPrintable(Messages(rec).join(u'\n')));

        // A name longer than the column is refused where it is typed; the
        // row is not stored without a name but stays open to be named.
        const int before = Count(QStringLiteral("Associations"));
        insert->click();
        QTRY_COMPARE(grid->currentIndex().column(), code);
        editor = QApplication::focusWidget();
        // The name typed here has 36 characters and the limit is 30. Tab still moves on to the
        // description, so the refusal does not hold the typist in the cell.
        QTest::keyClicks(editor, QStringLiteral("North Valley Barrel Racing Associati"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_COMPARE(grid->currentIndex().column(), code + 1);
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != grid);
        editor = QApplication::focusWidget();
        QTest::keyClicks(editor, QStringLiteral("North Valley"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(Count(QStringLiteral("Associations")), before);
        QVERIFY(rec.Saw(QStringLiteral("An association needs a name of at most 30 characters.")));
        TDataSet *a = SetupFrm->Associations;
        QCOMPARE(a->State(), TDataSetState::Insert);
        // The row is still the one that was typed: only the code is supplied here, and the stored
        // row also has the description "North Valley" that was entered before the refusal.
        a->FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(QStringLiteral("NVBRA"));
        a->Post();
        QCOMPARE(Count(QStringLiteral("Associations"), QStringLiteral("Association = 'NVBRA' AND Description = "
                                                                      "'North Valley'")),
                 1);
        QCOMPARE(Count(QStringLiteral("Associations"), QStringLiteral("Association IS NULL")), 0);

        // A new row left as it opened waits, without a word, to be named.
        rec.Clear();
        a->Append();
        // EAbort is the silent exception: it stops the post without a message. An untouched row
        // gets only that, whereas the row with the overlong name above also got a text. The count
        // is one more than before because of the row named 'NVBRA'.
        QVERIFY_THROWS_EXCEPTION(EAbort, a->Post());
        QCOMPARE(a->State(), TDataSetState::Insert);
        QCOMPARE(Count(QStringLiteral("Associations")), before + 1);
        QVERIFY2(Messages(rec).isEmpty(), qPrintable(Messages(rec).join(u'\n')));
        // The open row is given up here, so no unnamed insert is pending when cleanup hides the
        // dialog.
        a->Cancel();
    }

    // A new user typed along the row as a typist does: Insert, then each
    // cell and Tab. The password and pass key are kept, as digests.
    void userRowTypedWithTab()
    {
        ExecCommitted(QStringLiteral("DELETE FROM BKUsers"));
        TDialogRecorder rec;
        Open(SetupFrm->UserNameTab);
        QApplication::setActiveWindow(SetupFrm);
        QVERIFY(QTest::qWaitForWindowActive(SetupFrm));
        TDBGrid *grid = SetupFrm->UsersGrid;
        QToolButton *insert = nullptr;
        for (QToolButton *b : SetupFrm->UsersNav->findChildren<QToolButton *>())
            if (b->text() == u"Insert")
                insert = b;
        QVERIFY(insert);
        insert->click();
        QTRY_COMPARE(grid->currentIndex().column(), 0);
        // Gives the field name of the current cell, or an empty text while no cell is current. The
        // waits below can thus poll it at a moment when the grid has no valid cell.
        const auto at = [grid] {
            TField *f = grid->currentIndex().isValid() ? grid->DataModel()->FieldOfColumn(grid->currentIndex().column()) : nullptr;
            return f ? f->FieldName : QString();
        };
        // The pairs stand in the order in which Tab visits the cells. The loop checks the field
        // before it types, so a changed column order fails there and does not put a password into
        // another column.
        const QList<std::pair<QString, QString>> cells{{QStringLiteral("UNAME"), QStringLiteral("Desk")},
                                                       {QStringLiteral("USERCODE"), QStringLiteral("DK")},
                                                       {QStringLiteral("UPASS"), QStringLiteral("desk-pw")},
                                                       {QStringLiteral("UKEY"), QStringLiteral("5150")}};
        for (const auto &[field, text] : cells) {
            QTRY_COMPARE(at(), field);
            QWidget *editor = QApplication::focusWidget();
            QVERIFY(editor);
            QTest::keyClicks(editor, text);
            // The focus widget is asked for again, since typing may have put the focus on another
            // widget than the one the letters started in.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The letters typed into Access and the interface pick their listed
        // words; Tab passes the judge's box, which takes no typing; Enter in
        // the interface ends the row.
        QTRY_COMPARE(at(), QStringLiteral("ACCESS"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pow"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(at(), QStringLiteral("UINTERFACE"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("mer"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter in the last cell may already have stored the row. Only a row that is still being
        // edited is posted here.
        if (SysMod->UsersQry->State() != TDataSetState::Browse)
            SysMod->UsersQry->Post();
        auto q = Select(QStringLiteral("SELECT UKEY, UPASS, ACCESS, UINTERFACE FROM BKUsers WHERE UNAME = 'Desk'"));
        QCOMPARE(q->RecordCount(), 1);
        QVERIFY2(PassWordMatches(q->Fields().at(0)->AsString(), QStringLiteral("5150")), qPrintable(q->Fields().at(0)->AsString()));
        QVERIFY(PassWordMatches(q->Fields().at(1)->AsString(), QStringLiteral("desk-pw")));
        QCOMPARE(q->Fields().at(2)->AsString(), QStringLiteral("Power"));
        QCOMPARE(q->Fields().at(3)->AsString(), QStringLiteral("Merisand"));
        // The pass key is stored as a digest and yet finds its user from the plain digits, which
        // is how the key is used.
        QCOMPARE(SysObj->FindPassKeyUser(QStringLiteral("5150")), QStringLiteral("Desk"));

        // A word not listed, typed into the stored row, is refused in its
        // cell with no box, and the next cell takes the keys after it.
        int access = 0;
        while (grid->DataModel()->FieldOfColumn(access)->FieldName != u"ACCESS")
            ++access;
        grid->setFocus();
        grid->setCurrentIndex(grid->DataModel()->index(0, access));
        // The cell is only selected at this point and not yet in editing. The focus is looked up
        // for each letter, because the first one may open an editor that must receive the others.
        for (const char c : {'b', 'o', 's', 's'})
            QTest::keyClick(QApplication::focusWidget(), c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(at(), QStringLiteral("UINTERFACE"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("tol"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const QModelIndex refused = grid->DataModel()->index(0, access);
        QVERIFY(grid->DataModel()->IsMarked(refused));
        // The refused word stays visible in its cell, with the reason attached as a mark, while
        // the table keeps the old value. The model's data and the stored data differ here on
        // purpose.
        QCOMPARE(refused.data().toString(), QStringLiteral("boss"));
        QCOMPARE(grid->DataModel()->MarkOf(refused), QStringLiteral("Access must be one of: Admin, Power, Guest."));
        QVERIFY(rec.Saw(QStringLiteral("Access must be one of: Admin, Power, Guest.")));
        for (const TDialogRequest &r : rec.Shown)
            QVERIFY2(Dialogs::IsNotice(r), qPrintable(r.text));
        auto after = Select(QStringLiteral("SELECT ACCESS, UINTERFACE FROM BKUsers WHERE UNAME = 'Desk'"));
        // The refusal covers one cell and not the row: the access stays "Power", but the interface
        // typed after it, "tol", is stored as "Tolvarin".
        QCOMPARE(after->Fields().at(0)->AsString(), QStringLiteral("Power"));
        QCOMPARE(after->Fields().at(1)->AsString(), QStringLiteral("Tolvarin"));
        // Read again with a user sorted before it, the list keeps the mark
        // on Desk's row, not on the row now in its place.
        ExecCommitted(QStringLiteral("INSERT INTO BKUsers (USERID, UNAME, ACCESS) VALUES (90, 'Arch', 'Guest')"));
        // Going to another page and back makes the users page read its table again. 'Arch' sorts
        // before 'Desk', so Desk moves from row 0 to row 1. A mark remembered by row number would
        // then sit on Arch.
        SetupFrm->PageControl->setCurrentWidget(SetupFrm->SchedulesTab);
        SetupFrm->PageControl->setCurrentWidget(SetupFrm->UserNameTab);
        QCOMPARE(SysMod->UsersQry->FieldByName(QStringLiteral("UNAME"))->AsString(), QStringLiteral("Arch"));
        QVERIFY(!grid->DataModel()->IsMarked(grid->DataModel()->index(0, access)));
        QVERIFY(grid->DataModel()->IsMarked(grid->DataModel()->index(1, access)));
        QVERIFY(SysMod->UsersQry->Locate(QStringLiteral("UNAME"), QStringLiteral("Desk")));
        rec.Clear();

        // A typed access is stored as listed; one not listed is refused.
        TDataSet *u = SysMod->UsersQry;
        u->Edit();
        // Set through the dataset, the value does not pass the grid's cell, so this shows that the
        // post itself checks it. "guest" differs from the listed word only in its case and is
        // stored as "Guest".
        u->FieldByName(QStringLiteral("ACCESS"))->SetAsString(QStringLiteral("guest"));
        u->Post();
        QCOMPARE(Select(QStringLiteral("SELECT ACCESS FROM BKUsers WHERE UNAME = 'Desk'"))->Fields().at(0)->AsString(),
                 QStringLiteral("Guest"));
        rec.Clear();
        u->Edit();
        u->FieldByName(QStringLiteral("ACCESS"))->SetAsString(QStringLiteral("Boss"));
        QVERIFY_EXCEPTION_THROWN(u->Post(), EAbort);
        // The failed post leaves the row in editing with "Boss" in it. Cancel discards that, and
        // the SELECT confirms that nothing of it reached the table.
        u->Cancel();
        QVERIFY(rec.Saw(QStringLiteral("Access must be one of: Admin, Power, Guest.")));
        QCOMPARE(Select(QStringLiteral("SELECT ACCESS FROM BKUsers WHERE UNAME = 'Desk'"))->Fields().at(0)->AsString(),
                 QStringLiteral("Guest"));
    }

    // Users typed one after the other with Insert, across each row and
    // without a pause: every value lands in its own user's cell, the
    // stored administrator keeps his, and no box opens.
    void usersTypedOneAfterTheOther_data()
    {
        QTest::addColumn<bool>("settle");
        QTest::newRow("the loop runs between keys") << true;
        QTest::newRow("keys before anything queued runs") << false;
    }
    void usersTypedOneAfterTheOther()
    {
        QFETCH(bool, settle);
        ExecCommitted(QStringLiteral("DELETE FROM BKUsers"));
        // Plain SQL bypasses the hashing done by the users dataset, so the digests are made here
        // with HashPassWord. This row is the neighbour that stray keys would damage.
        ExecCommitted(QStringLiteral("INSERT INTO BKUsers (USERID, UNAME, USERCODE, UPASS, UKEY, ACCESS, UINTERFACE, "
                                     "ASSOCIATION) VALUES (1, 'Boss', 'BB', :P, :K, 'Admin', 'Brennick', 'DEMO')"),
                      {{QStringLiteral("P"), HashPassWord(QStringLiteral("boss-pw"))},
                       {QStringLiteral("K"), HashPassWord(QStringLiteral("9999"))}});
        TDialogRecorder rec;
        Open(SetupFrm->UserNameTab);
        QApplication::setActiveWindow(SetupFrm);
        QVERIFY(QTest::qWaitForWindowActive(SetupFrm));
        TDBGrid *grid = SetupFrm->UsersGrid;
        grid->setFocus();
        grid->setCurrentIndex(grid->DataModel()->index(0, 0));
        // The names are not in alphabetical order, so the order of typing differs from the order
        // in which the rows are read back.
        const QStringList names{QStringLiteral("Dee"), QStringLiteral("Al"), QStringLiteral("Cy"), QStringLiteral("Eve")};
        for (int i = 0; i < names.size(); ++i) {
            const QString n = QString::number(i + 1);
            // For the first name n is "1": the keys are Dee, Tab, 11, Tab, Tab, 1111, Tab, pow,
            // Tab, mer, Enter. The two Tabs in a row pass over the password, so its part stays
            // empty and the row reads "Dee|11||1111|Power|Merisand". The digits differ for each
            // user, which shows whose value has landed in a wrong row.
            TypeKeys({Qt::Key_Insert, names[i], Qt::Key_Tab, n + n, Qt::Key_Tab, Qt::Key_Tab, n + n + n + n, Qt::Key_Tab,
                      "pow", Qt::Key_Tab, "mer", Qt::Key_Return},
                     settle);
        }
        // When the keys were sent without letting the loop run, work may still be queued. It is
        // carried out here, before the state and the table are looked at.
        QCoreApplication::processEvents();
        QCOMPARE(SysMod->UsersQry->State(), TDataSetState::Browse);
        // Reads the users back as one text per row, sorted by name. The password and pass key are
        // digests, so each is tried against the words this test uses and replaced by the one it
        // matches. A digest that matches none stays as it is and fails the comparison; an empty
        // cell stays empty.
        const auto rows = [] {
            QStringList out;
            auto q = Select(QStringLiteral("SELECT UNAME, USERCODE, UPASS, UKEY, ACCESS, UINTERFACE FROM BKUsers ORDER BY UNAME"));
            for (q->First(); !q->Eof(); q->Next()) {
                QStringList cells;
                for (int c = 0; c < 6; ++c)
                    cells << q->Fields().at(c)->AsString();
                // The digests, by what they stand for.
                for (int c : {2, 3})
                    for (const char *word : {"boss-pw", "9999", "1111", "2222", "3333", "4444"})
                        if (!cells[c].isEmpty() && PassWordMatches(cells[c], QString::fromLatin1(word)))
                            cells[c] = QString::fromLatin1(word);
                out << cells.join(u'|');
            }
            return out;
        };
        // Boss must come back with his own code, password, key and rights, although the grid stood
        // on his row when the first Insert was pressed.
        QCOMPARE(rows(), (QStringList{QStringLiteral("Al|22||2222|Power|Merisand"), QStringLiteral("Boss|BB|boss-pw|9999|Admin|Brennick"),
                                      QStringLiteral("Cy|33||3333|Power|Merisand"), QStringLiteral("Dee|11||1111|Power|Merisand"),
                                      QStringLiteral("Eve|44||4444|Power|Merisand")}));
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(rec.Texts().join(u'|')));
    }

    // Rows typed across the association's grids with Insert, one after the
    // other without a pause: each value in its own row and column, the
    // stored row beside them untouched, no box.
    void rowsTypedAcrossTheRulesGrids_data()
    {
        // A data row names the grid's object, the keys to type, the query to read back with and
        // the rows expected from it. In the keys, a tab moves to the next cell and a line end
        // finishes the row. The first row of each result that the keys did not type comes from
        // AddRules.
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("rows");
        // "2D", 60, 0.5 and 40 fill EFormat, D1, D1T and D2. The row ends there, so D2T and D3
        // stay empty and the result is "2D|60|0.5|40||". The untouched "1D|40||||" is the seeded
        // format.
        QTest::newRow("racing formats")
            << "FormatGrid" << Ins + "2D\t60\t0.5\t40\n" + Ins + "3D\t50\t1\t30\t2\t20\n"
            << "SELECT EFormat, D1, D1T, D2, D2T, D3 FROM Formats WHERE Association = 'DEMO' ORDER BY EFormat"
            << QStringList{"1D|40||||", "2D|60|0.5|40||", "3D|50|1|30|2|20"};
        // The two tabs after the entries pass over a column that the query does not read. So 20,
        // 3, 50, 30 and 20 arrive as entries, places and the first three shares. The second row is
        // typed with fewer entries than the seeded 10 and therefore reads back first.
        QTest::newRow("places paid")
            << "PlacesGrid" << Ins + "20\t\t3\t50\t30\t20\n" + Ins + "5\t\t1\t100\n"
            << "SELECT Entries, RPlaces, P1, P2, P3 FROM Places WHERE Association = 'DEMO' ORDER BY Entries"
            << QStringList{"5|1|100||", "10|2|60||", "20|3|50|30|20"};
        // The order number is not typed. The seeded section has 1, so Drinks becomes 2 and Tack 3.
        // The colour typed as "red" is stored as the listed "Red".
        QTest::newRow("sections")
            << "SectionsGrid" << Ins + "Drinks\tred\tListed\n" + Ins + "Tack\tblue\tTiled\n"
            << "SELECT SOrder, SName, SColor, Buttons FROM Sections WHERE Association = 'DEMO' ORDER BY SOrder"
            << QStringList{"1|Snacks||", "2|Drinks|Red|Listed", "3|Tack|Blue|Tiled"};
    }
    void rowsTypedAcrossTheRulesGrids()
    {
        QFETCH(QString, grid);
        QFETCH(QString, keys);
        QFETCH(QString, sql);
        QFETCH(QStringList, rows);
        // The code matches the current association set by Become, and the three queries read only
        // rows of 'DEMO'. Rows stored under another association would be missing from the result.
        AddAssociation(1, QStringLiteral("DEMO"), QStringLiteral("race"), true);
        AddRules(1, QStringLiteral("DEMO"), QStringLiteral("1D"));
        TDialogRecorder rec;
        // The grid is looked up by its object name, so the names in the data rows must be those
        // the form gives its grids.
        auto *g = SetupFrm->findChild<TDBGrid *>(grid);
        QVERIFY(g);
        Open(grid == u"SectionsGrid" ? SetupFrm->SectionsTab : SetupFrm->SchedulesTab);
        QApplication::setActiveWindow(SetupFrm);
        QVERIFY(QTest::qWaitForWindowActive(SetupFrm));
        // The grid must be on the page just opened; a hidden one could not take the focus and the
        // keys would go elsewhere.
        QVERIFY(g->isVisible());
        g->setFocus();
        g->setCurrentIndex(g->DataModel()->index(0, 0));
        TypeText(keys);
        QCoreApplication::processEvents();
        QStringList stored;
        auto q = Select(sql);
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList cells;
            for (TField *f : q->Fields())
                cells << f->AsString();
            stored << cells.join(u'|');
        }
        QCOMPARE(stored, rows);
        QVERIFY2(rec.Shown.isEmpty(), qPrintable(rec.Texts().join(u'|')));
    }

    // A format without a name is never stored; deleting a format takes only
    // its own association's places.
    void formatsNeedANameAndKeepTheirPlaces()
    {
        AddAssociation(1, QStringLiteral("APRA"), QStringLiteral("race"), true);
        AddAssociation(2, QStringLiteral("BBRA"), QStringLiteral("race"), true);
        AddRules(1, QStringLiteral("APRA"), QStringLiteral("2D"));
        AddRules(2, QStringLiteral("BBRA"), QStringLiteral("2D"));
        TDialogRecorder rec;
        Open(SetupFrm->SchedulesTab);
        TDataSet *f = SetupFrm->Formats;
        // This differs from an association without a name, whose row stays open. Here Post returns
        // without an exception, and the row is simply gone: the table still has two formats and
        // the dialog shows one.
        f->Append();
        f->FieldByName(QStringLiteral("D1"))->SetAsFloat(50);
        f->Post();
        QCOMPARE(Count(QStringLiteral("Formats")), 2);
        QCOMPARE(f->RecordCount(), 1);

        // Only the name is set. The check finds the row under 'APRA', so the dialog has filled in
        // the association the list stands on.
        f->Append();
        f->FieldByName(QStringLiteral("EFORMAT"))->SetAsString(QStringLiteral("3D"));
        f->Post();
        QCOMPARE(Count(QStringLiteral("Formats"), QStringLiteral("Association = 'APRA' AND EFormat = '3D'")), 1);

        QVERIFY(f->Locate(QStringLiteral("EFORMAT"), QStringLiteral("2D")));
        SetupFrm->Places->First();
        // The handler is called directly and asks its question through the recorder. No answer was
        // queued, and the counts below show that the deletion went ahead. Both associations have
        // places for "2D", so the last count proves that the deletion looked at the association
        // too.
        SetupFrm->DelFormatBtnClick();
        QVERIFY(rec.Saw(QStringLiteral("Clear this Format as well as its place percentages?")));
        QCOMPARE(Count(QStringLiteral("Formats"), QStringLiteral("Association = 'APRA' AND EFormat = '2D'")), 0);
        QCOMPARE(Count(QStringLiteral("Places"), QStringLiteral("Association = 'APRA'")), 0);
        QCOMPARE(Count(QStringLiteral("Places"), QStringLiteral("Association = 'BBRA' AND EFormat = '2D'")), 1);
    }

    // A retail association hides the formats; a race one shows its own.
    void retailHidesTheFormats()
    {
        AddAssociation(1, QStringLiteral("APRA"), QStringLiteral("race"), true);
        AddAssociation(2, QStringLiteral("SHOP"), QStringLiteral("Retail"), true);
        AddRules(1, QStringLiteral("APRA"), QStringLiteral("4D"));
        Open(SetupFrm->SchedulesTab);
        // isHidden() asks about the control's own state, whereas isVisible() would also depend on
        // the windows and pages around it.
        QVERIFY(!SetupFrm->FormatsControl->isHidden());
        SetupFrm->Associations->Last();
        QVERIFY(SetupFrm->FormatsControl->isHidden());
        SetupFrm->Associations->First();
        QVERIFY(!SetupFrm->FormatsControl->isHidden());
        // Coming back to the race association must do more than show the control: its formats,
        // places and handicaps have to be read again after the move to SHOP, which has none.
        QCOMPARE(SetupFrm->Formats->FieldByName(QStringLiteral("EFORMAT"))->AsString(), QStringLiteral("4D"));
        QCOMPARE(SetupFrm->Places->RecordCount(), 1);
        QCOMPARE(SetupFrm->Handicap->RecordCount(), 1);
    }

    // Sections are ordered within their association and numbered over the
    // table; the drop-down lists only active associations.
    void sectionsOrderAndActiveAssociations()
    {
        AddAssociation(1, QStringLiteral("APRA"), QStringLiteral("race"), true);
        AddAssociation(2, QStringLiteral("OLD"), QStringLiteral("race"), false);
        // The base of 40 gives the inactive association a section numbered 40 with order 1. New
        // sections of APRA must then be numbered above 40, because the number is unique over the
        // table, but their order starts at 1, because OLD's section does not count for them.
        AddRules(40, QStringLiteral("OLD"), QStringLiteral("2D"));
        TDialogRecorder rec;
        // With no current association, the page has to choose one itself. The only active one,
        // APRA, is what the combo must show.
        SysObj->Association = QString();
        Open(SetupFrm->SectionsTab);
        QCOMPARE(SetupFrm->sAssocCombo->currentText(), QStringLiteral("APRA"));
        QCOMPARE(SetupFrm->sAssocCombo->count(), 1);
        TDataSet *s = SetupFrm->SectionsQry;
        for (const QString &name : {QStringLiteral("Drinks"), QStringLiteral("Tack")}) {
            s->Append();
            s->FieldByName(QStringLiteral("SNAME"))->SetAsString(name);
            s->Post();
        }
        // Drinks was added first and gets order 1, Tack follows with 2. Neither order nor number
        // was set by the test.
        auto q = Select(QStringLiteral("SELECT Section, SOrder FROM Sections WHERE "
                                       "Association = 'APRA' ORDER BY SOrder"));
        QCOMPARE(q->RecordCount(), 2);
        QCOMPARE(q->FieldByName(QStringLiteral("SORDER"))->AsInteger(), 1);
        QVERIFY(q->FieldByName(QStringLiteral("SECTION"))->AsInteger() > 40);
        q->Next();
        QCOMPARE(q->FieldByName(QStringLiteral("SORDER"))->AsInteger(), 2);

        // Every colour offered is one the point of sale paints ("cl" + the
        // stored name), never the plain button face.
        const TDBGrid::TPickList *pick = SetupFrm->SectionsGrid->PickListOf(s->FieldByName(QStringLiteral("SCOLOR")));
        // The list is a function that is called for its items, so both the pointer and the
        // function are checked before the call.
        QVERIFY(pick && pick->Items);
        const QStringList colours = pick->Items();
        QVERIFY(colours.contains(QStringLiteral("Red")));
        for (const QString &c : colours)
            QVERIFY2(ColorOfName(QStringLiteral("cl") + c) != ColorOfName(QStringLiteral("clBtnFace")), qPrintable(c));

        SetupFrm->sAssocCombo->setEditText(QString());
        SetupFrm->RefreshSectionsBtnClick();
        // The comparison is with the whole list, so it also shows that adding the two sections
        // above produced no message.
        QCOMPARE(Messages(rec), QStringList{QStringLiteral("You must specify an association in the drop down combo.")});
    }

    // Category and type names must be listed names, whole.
    void categoryAndTypeMustBeListed()
    {
        ExecCommitted(QStringLiteral("DELETE FROM Apps"));
        // With a single entry in the table, "Rod" and "Barr" each have just one name they could be
        // completed to. The test shows that even then a partial name is cleared and not completed.
        ExecCommitted(QStringLiteral("INSERT INTO Apps (Rec, UserName, ECategory, App) "
                            "VALUES (1, 'Brennick', 'Rodeo', 'Barrels')"));
        TDialogRecorder rec;
        Open(SetupFrm->ProducerTab);
        SetupFrm->EventCatCombo->setEditText(QStringLiteral("Rod"));
        // The exit handler is called directly, in place of moving the focus away from the combo.
        SetupFrm->EventCatComboExit();
        QCOMPARE(SetupFrm->EventCatCombo->currentText(), QString());
        SetupFrm->EventCatCombo->setEditText(QStringLiteral("Rodeo"));
        SetupFrm->EventCatComboExit();
        QCOMPARE(SetupFrm->EventCatCombo->currentText(), QStringLiteral("Rodeo"));
        SetupFrm->EventTypeCombo->setEditText(QStringLiteral("Barr"));
        SetupFrm->EventTypeComboExit();
        QCOMPARE(SetupFrm->EventTypeCombo->currentText(), QString());
        // An unlisted category is cleared without a word, while an unlisted type is cleared with a
        // message. That is why two refusals leave only one text here.
        QCOMPARE(Messages(rec),
                 QStringList{QStringLiteral("The event type must be selected from one of the names listed.")});
        SetupFrm->EventTypeCombo->setEditText(QStringLiteral("Barrels"));
        SetupFrm->EventTypeComboExit();
        QCOMPARE(SetupFrm->EventTypeCombo->currentText(), QStringLiteral("Barrels"));
        QCOMPARE(rec.Shown.size(), 1);
    }

    // OK stores the producer page; Cancel keeps only what the handlers
    // stored; every closing writes the card reader's choices back.
    void okStoresCancelKeepsTheTimeZoneOnly()
    {
        SysObj->Association = QStringLiteral("APRA");
        TDialogRecorder rec;
        Open(SetupFrm->ProducerTab);
        QVERIFY(SysObj->UpdBank || SysObj->PName.isEmpty());
        SetupFrm->sName->setText(QStringLiteral("Loop Arena"));
        // The choice reaches SysObj at once through the combo's handler, before any button is
        // pressed. That is why it outlasts Cancel, while the name typed above, which is taken over
        // only on OK, does not.
        SetupFrm->TimeZoneCombo->setCurrentIndex(4);
        QCOMPARE(SysObj->TimeZone, 4);
        QVERIFY(SysObj->UpdBank);
        QTest::mouseClick(SetupFrm->CancelBtn, Qt::LeftButton);
        QCOMPARE(SysObj->TimeZone, 4);
        QVERIFY(SysObj->PName != QStringLiteral("Loop Arena"));
        // Five zeros select Com1, no parity, one stop bit; the design keeps
        // 9600 baud and 8 bits.
        QCOMPARE(SysObj->CardPort, 0);
        QCOMPARE(SysObj->CardBaud, 5);
        QCOMPARE(SysObj->CardBits, 8);
        QCOMPARE(SysObj->CardParity, 0);
        QCOMPARE(SysObj->CardStop, 0);

        Open(SetupFrm->ProducerTab);
        // Opening the page again must fill it from the stored settings. The text left in the edit
        // box from the cancelled visit may not come back.
        QVERIFY(SetupFrm->sName->text() != QStringLiteral("Loop Arena"));
        SetupFrm->sName->setText(QStringLiteral("Loop Arena"));
        SetupFrm->TimeZoneCombo->setCurrentIndex(4);
        QTest::mouseClick(SetupFrm->OkBtn, Qt::LeftButton);
        QCOMPARE(SysObj->PName, QStringLiteral("Loop Arena"));
        // The name in memory is wiped, so the reopened page can show "Loop Arena" only if OK wrote
        // it to storage and the page reads it from there.
        SysObj->PName.clear();
        Open(SetupFrm->ProducerTab);
        QCOMPARE(SetupFrm->sName->text(), QStringLiteral("Loop Arena"));
        QCOMPARE(SetupFrm->TimeZoneCombo->currentIndex(), 4);
        QVERIFY(Messages(rec).isEmpty());
    }

    // "Grant Role" grants to the program's role, never to PUBLIC; the
    // program's own login holds no grant option, so the refusal is told.
    void grantRoleNeverGrantsPublic()
    {
        TDialogRecorder rec;
        Open(SetupFrm->ProducerTab);
        // The button is hidden in this session and could not be clicked, so the handler is called
        // directly.
        QVERIFY(SetupFrm->GrantRoleBtn->isHidden());
        SetupFrm->GrantRoleBtnClick();
        // Looks in Firebird's own privilege table for rights given to PUBLIC on tables that are
        // not system tables. The system flag can be null for ordinary tables, and COALESCE counts
        // those as 0; without it they would drop out of the check.
        QCOMPARE(
            Count(QStringLiteral("RDB$USER_PRIVILEGES"), QStringLiteral("RDB$USER = 'PUBLIC' AND RDB$RELATION_NAME IN "
                                                                        "(SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                                                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0)")),
            0);
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(rec.Shown[0].text.contains(QStringLiteral("GRANT failed")));
    }

    // The disclaimer window edits the current association's text, stored
    // on OK; a pasted logo is stored with the row's post.
    void disclaimerAndLogoAreStored()
    {
        AddAssociation(1, QStringLiteral("APRA"), QStringLiteral("race"), true);
        TDialogRecorder rec;
        Open(SetupFrm->SchedulesTab);
        // Stands in for the user at modal windows. It runs in place of the window's own loop, so
        // the text must be entered here, before the answer is returned. Any window other than the
        // disclaimer's is cancelled.
        rec.OnForm = [](const TDialogRequest &r) {
            TDialogAnswer a;
            a.result = mrCancel;
            if (r.form == DisclaimerFrm) {
                DisclaimerFrm->DisclaimerMemo->setPlainText(QStringLiteral("Ride at your own risk."));
                a.result = mrOk;
            }
            return a;
        };
        // the disclaimer cell is its button
        TDBGrid *grid = SetupFrm->AssocGrid;
        int column = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->DataModel()->FieldOfColumn(c)->FieldName == u"DISCLAIMER")
                column = c;
        QVERIFY(column >= 0);
        // Item views take mouse events on their viewport, so the click goes there, at the centre
        // of the cell in the first row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, column)).center());
        QCOMPARE(rec.Shown.size(), 1);
        QCOMPARE(rec.Shown[0].form, static_cast<QObject *>(DisclaimerFrm));
        QCOMPARE(
            QString::fromUtf8(
                Select(QStringLiteral("SELECT Disclaimer FROM Associations"))->Fields().at(0)->Value().toByteArray()),
            QStringLiteral("Ride at your own risk."));

        // A small picture with a known size is enough, since the check reads the stored bytes back
        // as an image and compares only the size.
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QApplication::clipboard()->setImage(img);
        SetupFrm->PasteLogoBtnClick();
        // Pasting only puts the row into editing with the new logo. Nothing is in the table until
        // the post that follows.
        QCOMPARE(SetupFrm->Associations->State(), TDataSetState::Edit);
        SetupFrm->Associations->Post();
        QImage stored;
        QVERIFY(stored.loadFromData(
            Select(QStringLiteral("SELECT Logo FROM Associations"))->Fields().at(0)->Value().toByteArray()));
        QCOMPARE(stored.size(), QSize(8, 8));
        // The disclaimer window was recorded, but Messages leaves modal forms out, so the empty
        // list means that no message or question appeared.
        QCOMPARE(Messages(rec), QStringList());
    }

    // Only an Admin sees the users and the sections.
    void pagesByAccess()
    {
        // The access has to be lowered before the dialog is shown, because the showing decides
        // which tabs are visible.
        SysObj->UserAccess = QStringLiteral("Power");
        Open(SetupFrm->ProducerTab);
        QTabWidget *pc = SetupFrm->PageControl;
        QVERIFY(!pc->isTabVisible(pc->indexOf(SetupFrm->UserNameTab)));
        QVERIFY(!pc->isTabVisible(pc->indexOf(SetupFrm->SectionsTab)));
        QVERIFY(pc->isTabVisible(pc->indexOf(SetupFrm->SchedulesTab)));
        QVERIFY(!pc->isTabVisible(pc->indexOf(SetupFrm->CardTab)));
        QCOMPARE(pc->currentWidget(), SetupFrm->ProducerTab);
        QCOMPARE(SetupFrm->windowTitle(), QStringLiteral("Setup"));
        TDialogRecorder rec;
        SetupFrm->UpdateCustIDBtnClick();
        QCOMPARE(Messages(rec), QStringList{QStringLiteral("You are not connected to the server!")});
    }
};

// Supplies a main that creates the QApplication the widgets need and runs the private slots, with
// init and cleanup around each. The class has Q_OBJECT inside a source file, so the generated moc
// file must be included after the class.
QTEST_MAIN(TestSetupFrm)
#include "test_setupfrm.moc"
