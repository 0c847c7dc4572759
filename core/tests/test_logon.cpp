// Users and log-on as the person at the keyboard meets them: the first
// start, "User Logon" and its tries, the "already Online" question,
// "Restricted Access" against local users and the back office, how
// passwords are kept, and the mirrored users of the database server.

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "core/AdminFrmU.h"
#include "core/LogonFrmU.h"
#include "core/SysModU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

// Drives the program's log-on and access dialogs with typed input and simulated clicks, then
// checks results, messages and stored rows. A test puts its users into BKUsers, hands a filler to
// a TDialogRecorder, and only then calls SysObj->LogonUser() or shows AdminFrm; the filler runs
// while the form is open. What was shown is read back from the recorder in the order it appeared.
// The fixture C is rebuilt around each test, and the two server tests replace it with one they
// connect themselves. The tries test has to stay last, because it ends with the program marked as
// terminated.
struct TTry {
    QString Name;
    QString PassWord;
};
// Lets QList<TTry> be a QtTest data column in userLogonTries. The macro has to stand outside any
// namespace, so TTry is declared out here too and not among the helpers below.
Q_DECLARE_METATYPE(TTry)

namespace {

// Types each try into "User Logon" and presses OK, while the form is open.
void TypeTries(TDialogRecorder &rec, const QList<TTry> &tries)
{
    // The list is captured by copy, because the filler runs later, inside LogonUser(), when the
    // caller's temporary list is already gone.
    rec.FillForms([tries](QDialog *) {
        for (const TTry &t : tries) {
            // An accepted try, or the one that ends the program, closes the form; the remaining
            // tries must not be typed into a closed one.
            if (!LogonFrm->isVisible())
                break;
            LogonFrm->UserNameFld->setText(t.Name);
            LogonFrm->PassWordFld->setText(t.PassWord);
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
        }
    });
}

// The stored value goes into UPass exactly as given, so a caller can set up a digest from
// HashPassWord, an older plain password or none at all. The defaults make an offline Admin of
// NBHA.
void AddUser(int id, const QString &name, const QString &stored, const QString &access = QStringLiteral("Admin"),
             bool online = false, const QString &association = QStringLiteral("NBHA"))
{
    auto q = LocalQuery(QStringLiteral("INSERT INTO BKUsers (UserID, UName, UPass, Access, Online, Association) "
                                       "VALUES (:UserID, :UName, :UPass, :Access, :Online, :Association)"));
    q->ParamByName(QStringLiteral("UserID")) = id;
    q->ParamByName(QStringLiteral("UName")) = name;
    q->ParamByName(QStringLiteral("UPass")) = stored;
    q->ParamByName(QStringLiteral("Access")) = access;
    q->ParamByName(QStringLiteral("Online")) = online;
    q->ParamByName(QStringLiteral("Association")) = association;
    q->ExecSQL();
    // Committed at once, so the user outlasts a later rollback and other transactions can see the
    // row.
    ServerMod->BKTransaction->CommitRetaining();
}

// Returns an empty string both for an unknown user and for a user with an empty UPass, so a test
// that must tell them apart needs UserCount() as well.
QString Stored(const QString &name)
{
    auto q = LocalQuery(QStringLiteral("SELECT UPass FROM BKUsers WHERE UName = :UName"));
    q->ParamByName(QStringLiteral("UName")) = name;
    q->Open();
    return q->IsEmpty() ? QString() : q->FieldByName(QStringLiteral("UPASS"))->AsString();
}

int UserCount()
{
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM BKUsers"));
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

// Leaves out the modal forms, so only questions, messages and inputs remain, in the order shown.
// After one refused try rec.Shown holds the form and the message, two entries, while this list has
// one.
QStringList Messages(const TDialogRecorder &rec)
{
    QStringList l;
    for (const TDialogRequest &r : rec.Shown)
        if (r.kind != TDialogRequest::ModalForm)
            l << r.text;
    return l;
}

// Can the user open the database on the server with this password?
bool ServerLogonWorks(const QString &user, const QString &password)
{
    try {
        // A connection of its own, so the answer depends on the given user and password and not on
        // the log-on the program already holds.
        TDatabase db(QStringLiteral("LogonProbe"));
        db.DatabaseName = ServerMod->DBServer;
        db.UserName = user;
        db.Password = password;
        db.Role = QStringLiteral("BRENNICK_DB");
        db.Open();
        // Declared after db and therefore destroyed before it, so the query never outlives its
        // connection.
        TQuery q;
        q.Database = &db;
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM Version"));
        q.Open();
        // Reading a row proves more than the connection: the user also has to reach the table
        // through the role set above.
        return q.Fields().at(0)->AsInteger() == 1;
    } catch (const EDatabaseError &) {
        // Every database error counts as no, an unreachable server included. A check that a
        // password fails therefore means something only next to one where another password works.
        return false;
    }
}

} // namespace

// QtTest calls init() and cleanup() around each test function and each data row, so no row
// inherits the fixture of the one before. The slots run in the order they are declared.
class TestLogon : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> C;

private slots:
    // The fixture has to exist before SysObj is filled in. App is the name the first user gets,
    // and MachineName is the value the first-start test later finds in the MACHINENAME column.
    void init()
    {
        C = std::make_unique<TConnected>();
        SysObj->App = QStringLiteral("Brennick");
        SysObj->UInterface = QStringLiteral("Brennick");
        SysObj->MachineName = QStringLiteral("ARENA-PC");
    }
    // Releases the fixture before the next init(). Assigning a new one over it would build the
    // second while the first still lives.
    void cleanup() { C.reset(); }

    void passwordsAreKeptAsSaltedDigests()
    {
        const QString a = HashPassWord(QStringLiteral("barrel"));
        // The same password hashed a second time: the salt makes the text differ, yet both must
        // match "barrel" below. Two digests can therefore not be compared with each other, only
        // through PassWordMatches.
        const QString b = HashPassWord(QStringLiteral("barrel"));
        QVERIFY(IsPassWordHash(a));
        QVERIFY(!a.contains(QStringLiteral("barrel")));
        QVERIFY(a != b);
        QVERIFY(PassWordMatches(a, QStringLiteral("barrel")));
        QVERIFY(PassWordMatches(b, QStringLiteral("barrel")));
        QVERIFY(!PassWordMatches(a, QStringLiteral("Barrel")));
        QVERIFY(!PassWordMatches(a, QString()));
        // A stored value that is not a digest is compared as plain text, and exactly: one trailing
        // space is enough to refuse it. This is what lets older databases still log on.
        QVERIFY(PassWordMatches(QStringLiteral("plain"), QStringLiteral("plain")));
        QVERIFY(!PassWordMatches(QStringLiteral("plain"), QStringLiteral("plain ")));
        QVERIFY(a.size() <= 255);
        // Standard PBKDF2-HMAC-SHA256: digests stored by any build stay valid.
        QVERIFY(PassWordMatches(QStringLiteral("pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw="),
                                QStringLiteral("passwd")));
        // The iteration count comes from the stored text, 1 in the digest above and 100000 here,
        // so digests made with different counts can stand side by side.
        QVERIFY(PassWordMatches(QStringLiteral("pbkdf2-sha256$100000$MDEyMzQ1Njc4OWFiY2RlZg==$"
                                               "3LfoLB05j0d3zBsaCQ4C8IGS7a8mV0RfMZOGQuk3loI="),
                                QStringLiteral("barrel")));
    }

    // A tampered, huge iteration count is a wrong password, not a log-on
    // that never ends.
    void tamperedIterationCountIsAWrongPassword()
    {
        // The digest's fields are separated by '$' and field 1 is the iteration count. Salt and
        // digest stay as they were, so the count is the only reason the right password fails.
        QStringList parts = HashPassWord(QStringLiteral("admin-pw")).split(u'$');
        parts[1] = QStringLiteral("2000000000");
        const QString tampered = parts.join(u'$');
        QVERIFY(!PassWordMatches(tampered, QStringLiteral("admin-pw")));

        // The same value once more, now through the form, where it has to end in the ordinary
        // message for a wrong password.
        AddUser(1, QStringLiteral("Ada"), tampered);
        TDialogRecorder rec;
        rec.FillForms([](QDialog *) {
            LogonFrm->UserNameFld->setText(QStringLiteral("Ada"));
            LogonFrm->PassWordFld->setText(QStringLiteral("admin-pw"));
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
            // A refused try leaves the form open, and LogonUser() returns only once the form is
            // closed, so the filler cancels it.
            if (LogonFrm->isVisible())
                QTest::mouseClick(LogonFrm->CancelBtn, Qt::LeftButton);
        });
        QVERIFY(!SysObj->LogonUser());
        QCOMPARE(Messages(rec), QStringList{QStringLiteral("Password is incorrect!")});
    }

    // The first start makes "Brennick" only after a password was chosen.
    void firstStartMakesBrennickWithTheChosenPassword()
    {
        TDialogRecorder rec;
        rec.FillForms([](QDialog *) {
            // No user was added, so the form comes up in its new-user state. A failing check in
            // here leaves only the filler, not the test around it.
            QVERIFY(LogonFrm->NewUser);
            QCOMPARE(LogonFrm->UserNameFld->text(), QStringLiteral("Brennick"));
            QVERIFY(LogonFrm->UserNameFld->isReadOnly());
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton); // empty
            LogonFrm->PassWordFld->setText(QStringLiteral("arena-7"));
            LogonFrm->ConfirmFld->setText(QStringLiteral("arena-8"));
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
            // The password field still holds "arena-7" from the refused click, so correcting the
            // confirmation alone is enough for the third OK.
            LogonFrm->ConfirmFld->setText(QStringLiteral("arena-7"));
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
        });
        QVERIFY(SysObj->LogonUser());
        // Three clicks on OK but two messages: the empty password, then "arena-7" against
        // "arena-8". The third click matches and closes the form.
        QCOMPARE(Messages(rec),
                 (QStringList{QStringLiteral("You must enter a password."), QStringLiteral("Passwords do not match!")}));
        QCOMPARE(SysObj->UserName, QStringLiteral("Brennick"));
        QCOMPARE(SysObj->UserAccess, QStringLiteral("Admin"));
        QCOMPARE(SysObj->UserCode, QStringLiteral("Mgr"));
        QCOMPARE(SysObj->Association, QStringLiteral("DEMO"));
        QCOMPARE(SysObj->UserID, 1);
        const QString stored = Stored(QStringLiteral("Brennick"));
        QVERIFY(IsPassWordHash(stored));
        QVERIFY(PassWordMatches(stored, QStringLiteral("arena-7")));
        // Exactly one row, so the two refused clicks left nothing behind in the table.
        auto q = LocalQuery(QStringLiteral("SELECT * FROM BKUsers"));
        q->Open();
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("MACHINENAME"))->AsString(), QStringLiteral("ARENA-PC"));
        QCOMPARE(q->FieldByName(QStringLiteral("LOGDATE"))->AsDate(), QDate::currentDate());
        QVERIFY(!q->FieldByName(QStringLiteral("ONLINE"))->AsBoolean());

        // The next start asks for it.
        rec.Clear();
        TypeTries(rec, {{QStringLiteral("Brennick"), QStringLiteral("arena-7")}});
        QVERIFY(SysObj->LogonUser());
        // The user row now exists, so the form asks for a name and password and no longer offers
        // to make a user.
        QVERIFY(!LogonFrm->NewUser);
    }

    // Cancel on the first start must both refuse the log-on and leave BKUsers empty, so that the
    // next start offers the choice of a password again.
    void firstStartCancelledMakesNoUser()
    {
        TDialogRecorder rec;
        rec.FillForms([](QDialog *) { QTest::mouseClick(LogonFrm->CancelBtn, Qt::LeftButton); });
        QVERIFY(!SysObj->LogonUser());
        QCOMPARE(UserCount(), 0);
    }

    // A user named like the program without a password no longer logs on
    // unseen: the dialog asks.
    void emptyPasswordStillAsks()
    {
        AddUser(1, QStringLiteral("Brennick"), QString());
        TDialogRecorder rec;
        rec.FillForms([](QDialog *) { QTest::mouseClick(LogonFrm->CancelBtn, Qt::LeftButton); });
        QVERIFY(!SysObj->LogonUser());
        // One entry, the form itself: no message came before or after it, and cancelling it was
        // enough to refuse the log-on.
        QCOMPARE(rec.Shown.size(), 1);
        QCOMPARE(rec.Shown[0].title, QStringLiteral("User Logon"));
    }

    // The answers are cast to int because the column is declared as int and QtTest checks the type
    // of each value against its column.
    void alreadyOnline_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("loggedOn");
        QTest::newRow("Yes") << int(mrYes) << true;
        QTest::newRow("No") << int(mrNo) << false;
    }
    void alreadyOnline()
    {
        QFETCH(int, answer);
        QFETCH(bool, loggedOn);
        // The last argument but the default association marks the row as online, and that is what
        // brings up the question after a correct password.
        AddUser(7, QStringLiteral("Marta"), HashPassWord(QStringLiteral("gate")), QStringLiteral("Power"), true);
        TDialogRecorder rec;
        // Capturing by reference is fine here, because the filler runs inside LogonUser() below,
        // while answer and rec are still in scope.
        rec.FillForms([&](QDialog *) {
            LogonFrm->UserNameFld->setText(QStringLiteral("Marta"));
            LogonFrm->PassWordFld->setText(QStringLiteral("gate"));
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
            rec.Answer(answer); // to the question that follows the form
        });
        QCOMPARE(SysObj->LogonUser(), loggedOn);
        QCOMPARE(Messages(rec), QStringList{QStringLiteral("Marta is already Online. Logon anyway?")});
        QCOMPARE(rec.Shown.last().title, QStringLiteral("Stadivo"));
        if (loggedOn) {
            QCOMPARE(SysObj->UserName, QStringLiteral("Marta"));
            QVERIFY(SysObj->Online); // read and written back unchanged
        }
    }

    // An older database's plain password is accepted once and rehashed.
    void plainPasswordIsRehashed()
    {
        // Stored as typed, without HashPassWord, the way an older database holds it.
        AddUser(3, QStringLiteral("Cody"), QStringLiteral("rope"));
        TDialogRecorder rec;
        TypeTries(rec, {{QStringLiteral("Cody"), QStringLiteral("rope")}});
        QVERIFY(SysObj->LogonUser());
        const QString stored = Stored(QStringLiteral("Cody"));
        QVERIFY(IsPassWordHash(stored));
        QVERIFY(PassWordMatches(stored, QStringLiteral("rope")));
        // The second log-on goes through the same filler, but now "rope" is checked against the
        // digest the first one wrote. A bad rewrite would lock the user out here.
        QVERIFY(SysObj->LogonUser());
        QVERIFY(!Messages(rec).contains(QStringLiteral("Password is incorrect!")));
    }

    void changedPasswordLogsOn()
    {
        AddUser(3, QStringLiteral("Cody"), HashPassWord(QStringLiteral("rope")));
        AddUser(4, QStringLiteral("Dana"), HashPassWord(QStringLiteral("rope")));
        // Two users with the same password still get different stored values, so equal passwords
        // can't be seen in the table.
        QVERIFY(Stored(QStringLiteral("Cody")) != Stored(QStringLiteral("Dana")));
        auto q = LocalQuery(QStringLiteral("UPDATE BKUsers SET UPass = :UPass WHERE UName = 'Cody'"));
        q->ParamByName(QStringLiteral("UPass")) = HashPassWord(QStringLiteral("lasso"));
        q->ExecSQL();
        TDialogRecorder rec;
        // The old password comes first and must be refused, then the new one is accepted in the
        // same form. That gives exactly one message.
        TypeTries(rec, {{QStringLiteral("Cody"), QStringLiteral("rope")}, {QStringLiteral("Cody"), QStringLiteral("lasso")}});
        QVERIFY(SysObj->LogonUser());
        QCOMPARE(Messages(rec), QStringList{QStringLiteral("Password is incorrect!")});
    }

    // The result column is what GlobalObj->FrmResult must hold: 1 when access is given and -1 when
    // it is refused. Against the local users only Admin passes; Power is known but refused.
    void restrictedAccess_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("Admin") << "Ada" << "admin-pw" << 1 << QString();
        QTest::newRow("Power") << "Pete" << "power-pw" << -1 << "User does not have Admin access rights!";
        QTest::newRow("wrong password") << "Ada" << "nope" << -1 << "Incorrect Password!";
        QTest::newRow("unknown") << "Nobody" << "x" << -1 << "UserName does not exist!";
    }
    void restrictedAccess()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, result);
        QFETCH(QString, message);
        // Both users are added for each row, so "unknown" is refused for its name and not because
        // the table is empty.
        AddUser(1, QStringLiteral("Ada"), HashPassWord(QStringLiteral("admin-pw")), QStringLiteral("Admin"));
        AddUser(2, QStringLiteral("Pete"), HashPassWord(QStringLiteral("power-pw")), QStringLiteral("Power"));
        TDialogRecorder rec;
        rec.FillForms([&](QDialog *) {
            AdminFrm->UserNameFld->setText(name);
            AdminFrm->PasswordFld->setText(password);
            QTest::mouseClick(AdminFrm->OkBtn, Qt::LeftButton);
        });
        // Refused, the dialog stays open for another try.
        QCOMPARE(Dialogs::ShowModal(AdminFrm), result == 1 ? int(mrOk) : int(mrNone));
        // Set to -1 by the refusal itself; nobody pressed Cancel in this test.
        QCOMPARE(GlobalObj->FrmResult, result);
        QCOMPARE(Messages(rec), message.isEmpty() ? QStringList() : QStringList{message});
        // The form is entry 0 and a refusal adds its message as entry 1. An accepted log-on has no
        // entry 1, hence the condition on the title check below.
        QCOMPARE(rec.Shown[0].title, QStringLiteral("Restricted Access"));
        if (!message.isEmpty())
            QCOMPARE(rec.Shown[1].title, QStringLiteral("Stadivo"));
    }

    void backOfficeWhileOffline()
    {
        // Set by hand, so the form takes the server as unreachable whatever the fixture did.
        ServerMod->CLConnected = false;
        TDialogRecorder rec;
        rec.FillForms([](QDialog *) {
            AdminFrm->UserNameFld->setText(QStringLiteral("office"));
            AdminFrm->PasswordFld->setText(QStringLiteral("pw"));
            // The click brings up the message and the tick is taken back, so the box can't be set
            // by the user while offline.
            QTest::mouseClick(AdminFrm->BackOfficeCk, Qt::LeftButton);
            QVERIFY(!AdminFrm->BackOfficeCk->isChecked());
            // Ticked anyway (the connection dropped after): OK does nothing.
            AdminFrm->BackOfficeCk->setChecked(true);
            // This OK adds no second message, as the single entry checked below shows, and the
            // form is still open afterwards.
            QTest::mouseClick(AdminFrm->OkBtn, Qt::LeftButton);
            QVERIFY(AdminFrm->isVisible());
            QTest::mouseClick(AdminFrm->CancelBtn, Qt::LeftButton);
        });
        // Cancel ends the form with -1, whereas a refused form that is simply left open gives
        // mrNone in restrictedAccess.
        QCOMPARE(Dialogs::ShowModal(AdminFrm), -1);
        QCOMPARE(GlobalObj->FrmResult, -1);
        QCOMPARE(Messages(rec), QStringList{QStringLiteral("You must be connected to the server.")});
        QCOMPARE(rec.Shown[1].kind, TDialogRequest::ShowMessage);
        // Takes back the tick set from code above, so it does not stay on the form after this
        // test.
        AdminFrm->BackOfficeCk->setChecked(false);
    }

    // Here Power is enough, unlike for the local users, and any other access such as Guest gets
    // its own message. "B-pw" against "b-pw" shows that letter case counts in the password.
    void backOfficeOnline_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("Admin") << "boss" << "b-pw" << 1 << QString();
        QTest::newRow("Power") << "clerk" << "c-pw" << 1 << QString();
        QTest::newRow("other access") << "guest" << "g-pw" << -1
                                      << "User does not have proper credentials to gain access!";
        QTest::newRow("wrong password") << "boss" << "B-pw" << -1 << "Incorrect Password!";
        QTest::newRow("unknown") << "nobody" << "x" << -1 << "UserName does not exist!";
    }
    void backOfficeOnline()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, result);
        QFETCH(QString, message);
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in");
        TOnlineService service;
        // Open must come before Reset, and the && skips Reset when the service could not be
        // opened; the service's own error text is then reported.
        QVERIFY2(service.Open() && service.Reset(), qPrintable(service.Error()));
        {
            QSqlQuery q(service.Db());
            for (const auto &row : {QStringList{"boss", "b-pw", "Admin"}, QStringList{"clerk", "c-pw", "Power"},
                                    QStringList{"guest", "g-pw", "Guest"}}) {
                QVERIFY(q.prepare(QStringLiteral("INSERT INTO wLogin (UserName, UPassword, UAccess) VALUES (?, ?, ?)")));
                // The values are bound by position, so each list has to keep the column order:
                // name, password, access.
                for (const QString &v : row)
                    q.addBindValue(v);
                QVERIFY(q.exec());
            }
            // The program reads wLogin through its own connection, which can't see these rows
            // until they are committed.
            service.Db().commit();
        }
        const TPeers peers = Peers();
        // The CL settings must be written before InitCaldrith(), which makes the connection from
        // them. Only with that connection does the click on the back office box below stay ticked.
        WriteDatabaseValue(QStringLiteral("CLHost"), peers.FbHost);
        WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(peers.FbPort));
        WriteDatabaseValue(QStringLiteral("CLName"), peers.ClDatabase);
        WriteDatabaseValue(QStringLiteral("CLUser"), peers.FbUser);
        WriteDatabaseValue(QStringLiteral("CLPassword"), peers.FbPassword);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(peers.EchoPort));
        QVERIFY(ServerMod->InitCaldrith());

        TDialogRecorder rec;
        rec.FillForms([&](QDialog *) {
            AdminFrm->UserNameFld->setText(name);
            AdminFrm->PasswordFld->setText(password);
            QTest::mouseClick(AdminFrm->BackOfficeCk, Qt::LeftButton);
            QVERIFY(AdminFrm->BackOfficeCk->isChecked());
            QTest::mouseClick(AdminFrm->OkBtn, Qt::LeftButton);
            // As in the log-on tests, a refusal leaves the form open and the filler cancels it. An
            // accepted log-on has already closed it.
            if (AdminFrm->isVisible())
                QTest::mouseClick(AdminFrm->CancelBtn, Qt::LeftButton);
        });
        QCOMPARE(Dialogs::ShowModal(AdminFrm), result); // Cancel after a refusal: -1
        AdminFrm->BackOfficeCk->setChecked(false);
        QCOMPARE(GlobalObj->FrmResult, result);
        QCOMPARE(Messages(rec), message.isEmpty() ? QStringList() : QStringList{message});
        if (name == QStringLiteral("nobody"))
            QCOMPARE(rec.Shown[1].kind, TDialogRequest::ShowMessage);
        // Ends the back office connection and clears the flag, so the tests after this one start
        // offline.
        ServerMod->Caldrith->Close();
        ServerMod->CLConnected = false;
    }

    // Every program user is a user of the database server, with the
    // password as typed; names that differ in case alone are refused.
    void mirroredOnTheServer()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        // Reset first, so the old fixture is gone before the new one is built. The plain
        // assignment would have both alive for a moment.
        C.reset();
        C = std::make_unique<TConnected>(false);
        SysObj->App = QStringLiteral("Brennick");
        // The order matters: choose the database, write the administrator password, then open with
        // InitDatabase().
        PointAtServer(ServerDatabase(QStringLiteral("core_logon.fdb")));
        WriteDatabaseValue(QStringLiteral("SecPassword"), peers.FbPassword);
        QVERIFY(ServerMod->InitDatabase());
        QVERIFY(ServerMod->BKSecure->OnServer());
        {
            // Starts from no program users, so only those added below can clash by name or be
            // mirrored.
            auto q = LocalQuery(QStringLiteral("DELETE FROM BKUsers"));
            q->ExecSQL();
            ServerMod->BKTransaction->CommitRetaining();
        }
        // The process id keeps this name apart from those of other runs on the same server. With
        // id 4321 the program user is Wrangler4321 and the server user WRANGLER4321.
        const QString name = QStringLiteral("Wrangler%1").arg(QCoreApplication::applicationPid());
        const QString upper = name.toUpper();
        // Removes the server user when the test function is left, also when a failed check returns
        // early. It runs before cleanup() resets C, so the connection is still there. Exceptions
        // are swallowed because one leaving a destructor would end the whole test program.
        struct TDrop {
            QString User;
            ~TDrop()
            {
                try {
                    if (ServerMod && ServerMod->BKSecure->DisplayUsers().contains(User))
                        ServerMod->BKSecure->DeleteUser(User);
                } catch (...) {
                }
            }
        } drop{upper};

        AddUser(5, name, HashPassWord(QStringLiteral("first-pw")));
        TDialogRecorder rec;
        TypeTries(rec, {{name, QStringLiteral("first-pw")}});
        QVERIFY(SysObj->LogonUser());
        // Nothing but the log-on has touched the server's users so far, so it was LogonUser() that
        // created this one, under the upper-case name.
        QVERIFY(ServerMod->BKSecure->DisplayUsers().contains(upper));
        QVERIFY(ServerLogonWorks(upper, QStringLiteral("first-pw")));

        // A new password follows the program user to the server.
        {
            auto q = LocalQuery(QStringLiteral("UPDATE BKUsers SET UPass = :UPass WHERE UserID = 5"));
            q->ParamByName(QStringLiteral("UPass")) = HashPassWord(QStringLiteral("second-pw"));
            q->ExecSQL();
        }
        // The log-on carries the change over: the table holds only a digest, so the server can get
        // the new password only when it is typed.
        TypeTries(rec, {{name, QStringLiteral("second-pw")}});
        QVERIFY(SysObj->LogonUser());
        QVERIFY(ServerLogonWorks(upper, QStringLiteral("second-pw")));
        // Means something because the check before it succeeded: the server can be reached and the
        // old password alone is refused.
        QVERIFY(!ServerLogonWorks(upper, QStringLiteral("first-pw")));

        // Never an empty password on the server.
        QVERIFY(SysObj->UpdDBUsers(name, QString()));
        QVERIFY(ServerLogonWorks(upper, QStringLiteral("second-pw")));
        const QString nobody = QStringLiteral("Empty%1").arg(QCoreApplication::applicationPid());
        AddUser(6, nobody, QString());
        QVERIFY(SysObj->UpdDBUsers(nobody, QString()));
        // For a user who is not on the server yet, the same rule means that none is created.
        QVERIFY(!ServerMod->BKSecure->DisplayUsers().contains(nobody.toUpper()));

        // Another program user of the same name in other letters.
        rec.Clear();
        // Wrangler4321 and wrangler4321 are two rows in BKUsers but would share the one server
        // user WRANGLER4321. The second is refused with a message, and the first keeps his
        // password, as the last check shows.
        AddUser(8, name.toLower(), HashPassWord(QStringLiteral("x")));
        QVERIFY(!SysObj->UpdDBUsers(name.toLower(), QStringLiteral("x")));
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(rec.Shown[0].text.contains(QStringLiteral("letter case")));
        QVERIFY(ServerLogonWorks(upper, QStringLiteral("second-pw")));
    }

    // The first user, named like the program, on a database that
    // scripts/makedb made: mirrored once, then he logs on like anyone
    // else, with no administrator asked for (the server refuses a login
    // named like a role).
    void brennickOnAMadeDatabase()
    {
        const TPeers peers = Peers();
        REQUIRE_PEER(peers.HasFirebird(), "Firebird server");
        C.reset();
        C = std::make_unique<TConnected>(false);
        SysObj->App = QStringLiteral("Brennick");
        PointAtServer(ServerDatabase(QStringLiteral("core_logon_brennick.fdb")));
        WriteDatabaseValue(QStringLiteral("SecPassword"), peers.FbPassword);
        QVERIFY(ServerMod->InitDatabase());
        LocalQuery(QStringLiteral("DELETE FROM BKUsers"))->ExecSQL();
        ServerMod->BKTransaction->CommitRetaining();
        AddUser(1, QStringLiteral("Brennick"), HashPassWord(QStringLiteral("office-pw")));
        TDialogRecorder rec;
        TypeTries(rec, {{QStringLiteral("Brennick"), QStringLiteral("office-pw")}});
        // On failure the collected messages are printed, joined by '|', which tells why the log-on
        // was refused.
        QVERIFY2(SysObj->LogonUser(), qPrintable(Messages(rec).join(u'|')));
        // This first log-on creates the server user while the administrator password in the
        // settings still works. The loop below depends on it.
        QVERIFY(ServerLogonWorks(QStringLiteral("BRENNICK"), QStringLiteral("office-pw")));

        // The settings' administrator login no longer works: not needed.
        WriteDatabaseValue(QStringLiteral("SecPassword"), QStringLiteral("not-the-password"));
        // Two rounds, so that a log-on which follows another under the broken setting is covered
        // too.
        for (int logon = 0; logon < 2; ++logon) {
            rec.Clear();
            TypeTries(rec, {{QStringLiteral("Brennick"), QStringLiteral("office-pw")}});
            QVERIFY2(SysObj->LogonUser(), qPrintable(Messages(rec).join(u'|')));
            // Looks at all dialogs of this round: neither the administrator form nor any input
            // question may have come up.
            for (const TDialogRequest &r : rec.Shown)
                QVERIFY2(r.title != u"Database Server Administrator" && r.kind != TDialogRequest::Input, qPrintable(r.text));
        }
    }

    // Each post and delete of the users dataset is stored and committed;
    // a refused row is undone and the user told.
    void usersDatasetCommitsEachChange()
    {
        TQuery *q = SysMod->UsersQry;
        q->Open();
        q->Insert();
        q->FieldByName(QStringLiteral("USERID"))->SetAsInteger(9);
        q->FieldByName(QStringLiteral("UNAME"))->SetAsString(QStringLiteral("Judge Roy"));
        q->FieldByName(QStringLiteral("JUDGE"))->SetAsBoolean(true);
        q->Post();
        // The rollback would take back an uncommitted row, so a count of 1 afterwards proves that
        // Post committed it. The edit and the delete below are checked the same way.
        ServerMod->BKTransaction->RollbackRetaining();
        QCOMPARE(UserCount(), 1);

        q->Edit();
        q->FieldByName(QStringLiteral("UNAME"))->SetAsString(QStringLiteral("Judge Ray"));
        q->Post();
        ServerMod->BKTransaction->RollbackRetaining();
        {
            // Read through a fresh query, because the dataset itself would show its edited row
            // whether or not it was stored.
            auto r = LocalQuery(QStringLiteral("SELECT UName FROM BKUsers WHERE UserID = 9"));
            r->Open();
            QCOMPARE(r->FieldByName(QStringLiteral("UNAME"))->AsString(), QStringLiteral("Judge Ray"));
        }

        TDialogRecorder rec;
        q->Append();
        q->FieldByName(QStringLiteral("USERID"))->SetAsInteger(9); // taken
        // Post does not throw for the taken id 9. It shows the message, and no pending update is
        // left that a later Post would trip over.
        q->Post();
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(rec.Shown[0].text.startsWith(QStringLiteral("Your change was not saved.")));
        QVERIFY(!q->UpdatesPending());

        // Opened again, so the count comes from the stored rows: the refused one is gone and only
        // id 9 is left to delete.
        q->Close();
        q->Open();
        QCOMPARE(q->RecordCount(), 1);
        q->Delete();
        ServerMod->BKTransaction->RollbackRetaining();
        QCOMPARE(UserCount(), 0);
        q->Close();
    }

    // The keypad's key finds the one user who has it; a key two users
    // share finds no one; wrong keys count like wrong passwords.
    void passKeys()
    {
        AddUser(1, QStringLiteral("Ada"), QString());
        AddUser(2, QStringLiteral("Bo"), QString());
        AddUser(3, QStringLiteral("Cy"), QString());
        Exec(QStringLiteral("UPDATE BKUsers SET UKey = '0527' WHERE UserID = 1"));
        Exec(QStringLiteral("UPDATE BKUsers SET UKey = '11' WHERE UserID IN (2, 3)"));
        TDialogRecorder rec;
        QCOMPARE(SysObj->FindPassKeyUser(QStringLiteral("0527")), QStringLiteral("Ada"));
        // Keys are compared as text, so "527" is not "0527" and the leading zero counts.
        QCOMPARE(SysObj->FindPassKeyUser(QStringLiteral("527")), QString());
        QCOMPARE(SysObj->FindPassKeyUser(QStringLiteral("11")), QString());
        QCOMPARE(SysObj->FindPassKeyUser(QString()), QString());
        // The wrong key, the shared key and the empty key make three failed tries; the successful
        // first call added none.
        QCOMPARE(SysObj->PassKeyTries, 3);
        QCOMPARE(SysObj->FindPassKeyUser(QStringLiteral("0527")), QStringLiteral("Ada"));
        // A key that finds its user sets the count back to 0, so failures before it don't add up
        // with later ones.
        QCOMPARE(SysObj->PassKeyTries, 0);
        // Three failures stay silent here: no message was shown and the program keeps running.
        QVERIFY(rec.Shown.isEmpty());
        QVERIFY(!ApplicationTerminated());
    }

    // Keep last: the fourth failed try ends the program for this process.
    void userLogonTries_data()
    {
        QTest::addColumn<QList<TTry>>("tries");
        QTest::addColumn<bool>("loggedOn");
        QTest::addColumn<QStringList>("messages");
        const QString unknown = QStringLiteral("UserName does not exist!");
        const QString wrong = QStringLiteral("Password is incorrect!");
        const TTry bad{QStringLiteral("Ada"), QStringLiteral("nope")};
        const TTry good{QStringLiteral("Ada"), QStringLiteral("admin-pw")};
        QTest::newRow("right password") << QList<TTry>{good} << true << QStringList();
        QTest::newRow("unknown name, then right")
            << QList<TTry>{{QStringLiteral("Zed"), QStringLiteral("x")}, good} << true << QStringList{unknown};
        QTest::newRow("wrong password, then right") << QList<TTry>{bad, good} << true << QStringList{wrong};
        QTest::newRow("right on the third try") << QList<TTry>{bad, bad, good} << true << QStringList{wrong, wrong};
        // The user is stored as "Ada", so "ADA" is unknown although the password is right. The
        // form is still open afterwards and gets cancelled.
        QTest::newRow("name typed in other case") << QList<TTry>{{QStringLiteral("ADA"), QStringLiteral("admin-pw")}}
                                                  << false << QStringList{unknown};
        // The fourth try is lost even with the right password: three refusals, then the closing
        // message. With four wrong ones the fourth is still reported as wrong first, which gives
        // five messages.
        QTest::newRow("right on the fourth try")
            << QList<TTry>{bad, bad, bad, good} << false
            << QStringList{wrong, wrong, wrong, QStringLiteral("Too many tries, App will terminate!")};
        QTest::newRow("four wrong tries")
            << QList<TTry>{bad, bad, bad, bad} << false
            << QStringList{wrong, wrong, wrong, wrong, QStringLiteral("Too many tries, App will terminate!")};
    }
    void userLogonTries()
    {
        QFETCH(QList<TTry>, tries);
        QFETCH(bool, loggedOn);
        QFETCH(QStringList, messages);
        // IPRA differs from the default of AddUser, so the check at the end shows that the
        // association was read from this row.
        AddUser(1, QStringLiteral("Ada"), HashPassWord(QStringLiteral("admin-pw")), QStringLiteral("Admin"), false,
                QStringLiteral("IPRA"));
        TDialogRecorder rec;
        // A form left open after the tries is cancelled.
        rec.FillForms([tries](QDialog *) {
            // The loop of TypeTries, written out here because some rows end with the form still
            // open and need the Cancel after it.
            for (const TTry &t : tries) {
                if (!LogonFrm->isVisible())
                    break;
                LogonFrm->UserNameFld->setText(t.Name);
                LogonFrm->PassWordFld->setText(t.PassWord);
                QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
            }
            if (LogonFrm->isVisible())
                QTest::mouseClick(LogonFrm->CancelBtn, Qt::LeftButton);
        });
        QCOMPARE(SysObj->LogonUser(), loggedOn);
        QCOMPARE(Messages(rec), messages);
        QCOMPARE(rec.Shown[0].title, QStringLiteral("User Logon"));
        // Taken from the expected messages, so the data needs no column of its own for it. The
        // rows that end the program stand after those that expect it to be running.
        const bool terminated = messages.contains(QStringLiteral("Too many tries, App will terminate!"));
        QCOMPARE(ApplicationTerminated(), terminated);
        if (terminated)
            QCOMPARE(rec.Shown.last().kind, TDialogRequest::ShowMessage);
        if (loggedOn) {
            QCOMPARE(SysObj->UserName, QStringLiteral("Ada"));
            QCOMPARE(SysObj->Association, QStringLiteral("IPRA"));
            QCOMPARE(LogonFrm->Label1->text(), QStringLiteral("User Name: "));
        }
    }
};

// Supplies main() and runs the slots in declaration order, which keeps the tries test last. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestLogon)
#include "test_logon.moc"
