// The direct mail path against the SMTP peer (STARTTLS and a log-in
// required, a certificate for 127.0.0.1 only) and the service's stand-in:
// the address check, the default account, what arrives, what is recorded,
// and the refusals.

#include <QDir>
#include <QFile>
#include <QTest>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/IOModU.h"
#include "online/MailU.h"
#include "online/ServerU.h"
#include "platform/RegistryU.h"
#include "platform/SmtpClientU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

// Reads the directory afresh on each call, so a count taken after a send includes what that send
// delivered. One message is one .eml file, however many recipients it has.
QStringList Spool()
{
    return QDir(Peers().SmtpSpool).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}

// The raw bytes as the peer stored them, envelope lines first. A file that cannot be opened gives
// an empty array, so the tests check the size of Spool() before they read a file.
QByteArray SpoolFile(const QString &name)
{
    QFile f(Peers().SmtpSpool + u'/' + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The message as a mail reader sees it, through python's own parser.
QString Parsed(const QString &name)
{
    // Prints one line for each item in a fixed order, so a test can compare the whole message as a
    // list. Names starting with X- are left out of the header list because the envelope lines are
    // printed on their own. A multipart container has no content itself and is passed over; an
    // attachment is printed as its name and decoded length.
    const QString script = QStringLiteral(
        "import email, email.policy, sys\n"
        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
        "print('env-from', m['X-Envelope-From'])\n"
        "print('env-to', m['X-Envelope-To'])\n"
        "print('from', m['From'])\n"
        "print('reply-to', m['Reply-To'])\n"
        "print('subject', m['Subject'])\n"
        "print('headers', ','.join(k for k in m.keys() if not k.startswith('X-')))\n"
        "for p in m.walk():\n"
        "    if p.is_multipart(): continue\n"
        "    if p.get_filename(): print('file', p.get_filename(), len(p.get_content()))\n"
        "    else: print('html', p.get_content().strip())\n");
    QString out;
    // With -c, python sets sys.argv[0] to "-c", so the message's path arrives as sys.argv[1].
    RunProgram(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), script, Peers().SmtpSpool + u'/' + name}, &out);
    // Without the trim the last newline would add an empty entry when the caller splits the text
    // into lines.
    return out.trimmed();
}

} // namespace

// One service connection serves the whole run, while the window and the dialog recorder are made
// new for each test. init() resets the service tables, signs on, names the peer's CA file in the
// registry and empties the spool, so a test can count rows and files from zero. A test then adds
// its account with Account(), loads it through LoadDefHeader(), fills in the message and sends.
// The outcome is read from three places: the spool for what arrived, the service tables for what
// was recorded, and the recorder for what the user was shown.
class TestMail : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    // Made in init() before the recorder and released after it; the declaration order gives the
    // same sequence when the object is destroyed.
    std::unique_ptr<TConnectedWindow> Window;
    std::unique_ptr<TDialogRecorder> Rec;

    // QSqlDatabase is a handle, so the returned copy works on the same connection. Valid only once
    // initTestCase() has made Online.
    QSqlDatabase Db() const { return Online->Db(); }

    // Adds a row on each call and replaces none, which is how twoDefaultAccountsLoadNothing() gets
    // its two defaults. The host and password are parameters because they are what the refusal
    // rows vary; the sender's names and addresses are fixed and appear again in the expected
    // headers.
    void Account(const QString &host, const QString &password, bool def = true)
    {
        const TPeers p = Peers();
        // FROM and USER are reserved words in SQL and must stay quoted as column names. The five
        // placeholders are filled in the order Def, Host, Port, Username, Password.
        Service(Db(),
                QStringLiteral("INSERT INTO EmailAccts (Def, Host, Port, Username, Password, \"FROM\", EMail, "
                               "ReplyTo, \"USER\") VALUES (?, ?, ?, ?, ?, 'Bar W Productions', 'office@barw.com', "
                               "'entries@barw.com', 'office')"),
                {def, host, p.SmtpPort, p.SmtpUser, password});
    }

private slots:
    void initTestCase()
    {
        // Stands before the service is opened, since without these peers there is nothing to open
        // or send to.
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho() && Peers().HasSmtp(),
                     "online service stand-in, echo and SMTP");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init()
    {
        // QtTest runs init() before each data row too, so the address rows would otherwise build a
        // window and sign on twelve times.
        if (QByteArray(QTest::currentTestFunction()) == "validEmail")
            return; // plain data, no window
        // The tests compare whole tables such as wMail, so rows from the test before would break
        // them.
        QVERIFY(Online->Reset());
        Window = std::make_unique<TConnectedWindow>();
        Rec = std::make_unique<TDialogRecorder>();
        // Logon() below needs the echo port, the user name and internet access in place first.
        PointAtService(Peers().EchoPort);
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->InternetAccess = true;
        QVERIFY(ServerObj->Logon());
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        QVERIFY(reg.OpenKey(QStringLiteral("SOFTWARE\\Stadivo"), true));
        // The peer's certificate is signed by its own CA, so the STARTTLS handshake can succeed
        // only when that CA's file is named here.
        reg.WriteString(MailCAFileSetting, Peers().SmtpCa);
        // The loop runs over a list taken beforehand, so removing files does not disturb it.
        for (const QString &f : Spool())
            QFile::remove(Peers().SmtpSpool + u'/' + f);
        // A send leaves its session open. The refusal rows need a fresh connection, or their host
        // and password would not be tried at all.
        IOMod->SendMail->Disconnect();
    }

    void cleanup()
    {
        // ServerMod is null after validEmail, which builds no window. Otherwise the connection is
        // closed while the window's modules still exist.
        if (ServerMod)
            ServerMod->Caldrith->Close();
        Rec.reset();
        Window.reset();
    }

    // Each refused row breaks one rule, so a failing row names the rule that changed.
    void validEmail_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "wes@barw.com" << true;
        QTest::newRow("school") << "k.lee@state.edu" << true;
        QTest::newRow("other country") << "rider@ranch.ca" << true;
        QTest::newRow("subdomain, any top level") << "a_b+c@mail.ranch.de" << true;
        QTest::newRow("a space") << "wes @barw.com" << false;
        QTest::newRow("a comma for a dot") << "wes@barw,com" << false;
        QTest::newRow("two @") << "wes@barw@com.com" << false;
        QTest::newRow("no dot in the domain") << "wes@barw" << false;
        QTest::newRow("empty label") << "wes@barw..com" << false;
        QTest::newRow("no name") << "@barw.com" << false;
        QTest::newRow("empty") << "" << false;
        // The text before the break is a valid address by itself, so this row passes only if the
        // whole string is checked and not just its first line.
        QTest::newRow("a line break") << "wes@barw.com\nBcc: x@y.com" << false;
    }

    void validEmail()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(ValidEmail(address), valid);
    }

    // The default account's message through STARTTLS, as a reader parses it,
    // and its record on the service under the account found by address.
    void sendsFromTheDefaultAccountAndRecords()
    {
        Account(QStringLiteral("127.0.0.1"), Peers().SmtpPassword);
        Service(Db(), QStringLiteral("INSERT INTO wNames (CustID, RName, EMail) VALUES (42, 'Wes', 'wes@barw.com')"));
        IOMod->Subject = QStringLiteral("Draw for Saturday\r\nBcc: all@else.com");
        IOMod->LoadDefHeader();
        IOMod->Mail_Message.Body = QStringLiteral("<p>Your draw is <b>4</b> &amp; up.</p>");
        // The length 13 is given explicitly and comes back in the "file draw.pdf 13" line: 8 for
        // "%PDF-1.4", 1 for the blank, 4 for "test".
        IOMod->Mail_Message.Attachments = {{QStringLiteral("draw.pdf"), QStringLiteral("application/pdf"),
                                            QByteArray("%PDF-1.4 test", 13)}};
        // Account 0 is passed, so the 42 in the wMail row further down can only come from the
        // wNames row with this address.
        QVERIFY2(IOMod->Send_Mail(0, QStringLiteral("wes@barw.com")), qPrintable(IOMod->MailError));
        QVERIFY(Rec->Texts().isEmpty());
        QCOMPARE(Spool().size(), 1);
        const QString parsed = Parsed(Spool().first());
        const QStringList expected{
            "env-from office@barw.com",
            "env-to wes@barw.com",
            "from Bar W Productions <office@barw.com>",
            "reply-to entries@barw.com",
            "subject Draw for Saturday Bcc: all@else.com",
            "headers Date,From,Reply-To,To,Organization,Subject,MIME-Version,Content-Type",
            "html <p>Your draw is <b>4</b> &amp; up.</p>",
            "file draw.pdf 13"};
        // The subject's line break has become a blank and the header list holds no Bcc, so the
        // text after the break stayed part of the subject.
        QCOMPARE(parsed.split(u'\n'), expected);
        // Looks at the raw file, because the parsed form leaves out headers it does not print.
        QVERIFY(!SpoolFile(Spool().first()).contains(Peers().SmtpPassword.toUtf8()));
        // The record keeps the subject as it was set, line break included, unlike the header that
        // was sent.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT CustID, mFrom, SendTo, mSubject FROM wMail")),
                 QStringList{"42|Bar W Productions|wes@barw.com|Draw for Saturday\r\nBcc: all@else.com"});
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT UserName, Email FROM wMailSent")),
                 QStringList{"ADMIN|wes@barw.com"});

        // The session stays open: a second send goes on it.
        QVERIFY(IOMod->SendMail->Connected());
        // A stray space and a comma for the period are mended before it goes.
        QVERIFY(IOMod->Send_Mail(7, QStringLiteral("k.lee @state,edu")));
        QCOMPARE(Spool().size(), 2);
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT SendTo FROM wMail WHERE CustID = 7")),
                 QStringList{"k.lee@state.edu"});
    }

    // "shown" parts two kinds of refusal: a failure while talking to the server is put before the
    // user, while an address refused beforehand only sets MailError.
    void refusals_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("goodPassword");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        QTest::newRow("certificate for another name") << "localhost" << true << "wes@barw.com" << true;
        QTest::newRow("wrong password") << "127.0.0.1" << false << "wes@barw.com" << true;
        QTest::newRow("address not valid") << "127.0.0.1" << true << "wes@barw" << false;
        // One stray blank is mended, as the test above shows; two are not.
        QTest::newRow("two spaces") << "127.0.0.1" << true << "wes @barw .com" << false;
    }

    // Nothing arrives, nothing is recorded, and the reason is kept.
    void refusals()
    {
        QFETCH(QString, host);
        QFETCH(bool, goodPassword);
        QFETCH(QString, address);
        QFETCH(bool, shown);
        Account(host, goodPassword ? Peers().SmtpPassword : QStringLiteral("not-it"));
        IOMod->Subject = QStringLiteral("Results");
        IOMod->LoadDefHeader();
        IOMod->Mail_Message.Body = QStringLiteral("<p>x</p>");
        QVERIFY(!IOMod->Send_Mail(42, address));
        QVERIFY(!IOMod->MailError.isEmpty());
        // Compares with "shown" instead of just verifying, so a message that appears when it
        // should not fails as well.
        QCOMPARE(Rec->Saw(QStringLiteral("Error sending email to custid=42 email=") + address), shown);
        // Whatever the error text quotes, it must not carry the account's password to the screen.
        for (const QString &t : Rec->Texts())
            QVERIFY(!t.contains(Peers().SmtpPassword));
        QVERIFY(Spool().isEmpty());
        QVERIFY(ServiceRows(Db(), QStringLiteral("SELECT * FROM wMail")).isEmpty());
    }

    // Two accounts marked default: neither is taken.
    void twoDefaultAccountsLoadNothing()
    {
        // Host is emptied and the sender given a marker value, so either one changing shows that
        // an account was loaded.
        IOMod->Host.clear();
        IOMod->FromAddress = QStringLiteral("before@barw.com");
        Account(QStringLiteral("127.0.0.1"), Peers().SmtpPassword);
        Account(QStringLiteral("127.0.0.1"), Peers().SmtpPassword);
        IOMod->LoadDefHeader();
        QVERIFY(IOMod->Host.isEmpty());
        QCOMPARE(IOMod->Mail_Message.From.Address, QStringLiteral("before@barw.com"));
    }

    // A bulk send goes to the valid addresses and lists the others.
    void bulkSendListsTheRefused()
    {
        Account(QStringLiteral("127.0.0.1"), Peers().SmtpPassword);
        IOMod->Subject = QStringLiteral("Points");
        IOMod->LoadDefHeader();
        IOMod->Mail_Message.Body = QStringLiteral("<p>Points</p>");
        // The middle address has a blank in its name part. The two valid ones around it must still
        // go out.
        IOMod->Mail_Message.Recipients = {QStringLiteral("a@ranch.com"), QStringLiteral("bad address@x.com"),
                                          QStringLiteral("b@ranch.org")};
        QVERIFY(IOMod->SendBulk());
        QCOMPARE(Spool().size(), 1);
        // Both recipients travel in one envelope, joined by a comma, so the spool holds one file
        // and not two.
        QVERIFY(SpoolFile(Spool().first()).startsWith("X-Envelope-From: office@barw.com\r\n"
                                                      "X-Envelope-To: a@ranch.com,b@ranch.org\r\n"));
        QVERIFY(IOMod->MailError.contains(QStringLiteral("bad address@x.com")));

        // With no valid address left the send fails as a whole: false is returned, a message is
        // shown, and the spool stays at the one earlier file.
        IOMod->Mail_Message.Recipients = {QStringLiteral("nobody")};
        QVERIFY(!IOMod->SendBulk());
        QVERIFY(Rec->Saw(QStringLiteral("Error sending bulk email!")));
        QCOMPARE(Spool().size(), 1);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT to
// link.
QTEST_MAIN(TestMail)
#include "test_mail.moc"
