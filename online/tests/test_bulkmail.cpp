// Bulk mail: the page the service sends (links, captions, the message as
// table rows, everything escaped), the names and links of stored files,
// how the picked addresses are sorted out, and the window's send against
// the service's stand-in and the FTP peer: one mail row, one queue row per
// accepted recipient from the account's own address, the files in the
// producer's bulk-mail folder.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextEdit>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/MailU.h"
#include "online/SMTPFormU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>

#include "platform/RegistryU.h"

using namespace Testing;

namespace {

// Tests bulk mail at two levels: plain functions that build the page, name the files and sort the
// addresses, and the SMTPForm window driven from showing to sending. The service is opened once
// for the run; init resets it and builds a fresh window and dialog recorder for each window test.
// Such a test fills the local contestant table where it needs one, calls Open, picks recipients
// and sends. It then reads the outcome from the recorded dialogs, the service's tables and the FTP
// folder. Tests listed in Plain get none of this setup and so must not touch the window, the
// recorder or the server objects.
const QString S(const char *s) { return QString::fromUtf8(s); }

} // namespace

class TestBulkMail : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;
    // Lives for one test, while Online lives for the whole run. Members are destroyed in reverse
    // order, so a window still left at the end goes before the service it talks to.
    std::unique_ptr<TConnectedWindow> Window;
    // Holds the texts of the dialogs shown and gives the answers queued with Answer.
    std::unique_ptr<TDialogRecorder> Rec;
    // The number also stands as a literal in expected rows and paths ("5201|...", "PID_5201"), so
    // a change here has to be made there too.
    const int Producer = 5201;

    // The service's database, where wMail and wMessages are read. The contestants are in the local
    // one, reached through Exec and LocalRows.
    QSqlDatabase Db() const { return Online->Db(); }
    bool Plain() const
    {
        // Matched by exact name: a new or renamed test gets the full window setup until its name
        // is listed here.
        const QByteArray f(QTest::currentTestFunction());
        return f == "body" || f == "fileNames" || f == "sortRecipients" || f == "sortRecipients_data"
               || f == "mendedRecipients";
    }

    // Contestants by name; an address of "" is left empty.
    void Contestants(const QStringList &emails)
    {
        // Serves as both REC and RIDERID and starts at 1 on each call, so the address at list
        // index i belongs to contestant i + 1. A second call in the same test would repeat the
        // numbers.
        int rec = 1;
        for (const QString &e : emails) {
            // An empty address is bound as NULL, not as an empty string. The number in the name is
            // padded to two digits so that name order is also number order up to 99: "Rider 02"
            // sorts before "Rider 10", while "Rider 2" would sort after it. The tests that pick
            // grid rows by index depend on this.
            Exec(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, EMAIL, CSZ) VALUES "
                                "(:Rec, 'ADMIN', 'NBHA', :Rec, :RName, :EMail, 'Ocala, FL')"),
                 {{QStringLiteral("Rec"), rec},
                  {QStringLiteral("RName"), QStringLiteral("Rider %1").arg(rec, 2, 10, QLatin1Char('0'))},
                  {QStringLiteral("EMail"), e.isEmpty() ? QVariant() : QVariant(e)}});
            ++rec;
        }
        ServerMod->BKTransaction->CommitRetaining();
    }

    // The names query has to be active as soon as show returns. The subject and message set here
    // are the ones sendToSelected later expects in the mail row.
    void Open()
    {
        SMTPForm->show();
        QVERIFY(SMTPForm->NamesQry->Active());
        SMTPForm->editSubject->setText(QStringLiteral("Spring series"));
        SMTPForm->memoMsg->setPlainText(QStringLiteral("See you Saturday."));
    }

private slots:
    void initTestCase()
    {
        // Checked in initTestCase, so it gates the whole class, including the tests that need no
        // window.
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho() && Peers().HasFtp(),
                     "online service stand-in, echo and FTP");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init()
    {
        if (Plain())
            return;
        QVERIFY(Online->Reset());
        Window = std::make_unique<TConnectedWindow>();
        Rec = std::make_unique<TDialogRecorder>();
        // The service address, the user and the internet flag have to be in place before Logon.
        PointAtService(Peers().EchoPort);
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->InternetAccess = true;
        QVERIFY(ServerObj->Logon());
        const TPeers p = Peers();
        // Set after Logon, so these values stand whatever the logon filled in.
        ServerObj->ProducerID = Producer;
        ServerObj->PubPoint = QStringLiteral("PID_") + QString::number(Producer);
        // Expected as From_Email in each queue row. PMail, set below, is instead what the window
        // shows in its From field.
        ServerObj->EMail = QStringLiteral("office@barw.com");
        ServerObj->FTP_Enabled = true;
        ServerObj->FTP_Host = p.FtpHost;
        ServerObj->FTP_Port = p.FtpPort;
        ServerObj->FTP_Username = p.FtpUser;
        ServerObj->FTP_Password = p.FtpPassword;
        SysObj->PMail = QStringLiteral("Bar W Productions");
        // Clears what an earlier test or run stored, so a file found later was put there by this
        // test. Only the parent folder is made again; the producer's own folder is left for the
        // send to create.
        QDir(p.FtpRoot + QStringLiteral("/bulk_email/") + ServerObj->PubPoint).removeRecursively();
        QVERIFY(QDir().mkpath(p.FtpRoot + QStringLiteral("/bulk_email")));
    }

    void cleanup()
    {
        if (Plain())
            return;
        // The null checks cover an init that stopped before the window was built, since cleanup
        // runs then as well.
        if (SMTPForm)
            SMTPForm->hide();
        if (ServerMod)
            ServerMod->Caldrith->Close();
        // Taken down in the reverse of the order in which init built them.
        Rec.reset();
        Window.reset();
    }

    void body()
    {
        // VideoCaption is left unset, so the video link must fall back to its standard text, while
        // the PDF link shows the caption given here.
        TBulkBody b;
        b.VideoLink = QStringLiteral("https://www.stadivo.com/bulk_email/PID_7/Big%20Show.mp4");
        b.PdfLink = QStringLiteral("https://www.stadivo.com/bulk_email/PID_7/entry.pdf");
        b.PdfCaption = S("Entry form <2026> & rules");
        b.Message = S("Dear riders,\nBring \"both\" horses & tack.\n<b>Thanks</b>");
        // Compared as a whole, line ends and indentation included. The message is split at each
        // line feed into one table row per line, and markup typed into it comes out as text: "<b>"
        // becomes "&lt;b&gt;".
        QCOMPARE(BulkMailBody(b),
                 S("<html>\r\n<body>\r\n"
                   "<br>\r\n<div align=\"left\">\r\n"
                   "   <a href=\"https://www.stadivo.com/bulk_email/PID_7/Big%20Show.mp4\">Click here to open the video!</a>\r\n"
                   "</div>\r\n"
                   "<br>\r\n<div align=\"left\">\r\n"
                   "   <a href=\"https://www.stadivo.com/bulk_email/PID_7/entry.pdf\">Entry form &lt;2026&gt; &amp; rules</a>\r\n"
                   "</div>\r\n"
                   "<br>\r\n<table>\r\n"
                   " <tr>\r\n    <td>Dear riders,</td>\r\n </tr>\r\n"
                   " <tr>\r\n    <td>Bring &quot;both&quot; horses &amp; tack.</td>\r\n </tr>\r\n"
                   " <tr>\r\n    <td>&lt;b&gt;Thanks&lt;/b&gt;</td>\r\n </tr>\r\n"
                   "</table>\r\n</body>\r\n</html>\r\n"));
        // No files and no text: the bare page.
        QCOMPARE(BulkMailBody({}), S("<html>\r\n<body>\r\n</body>\r\n</html>\r\n"));
    }

    void fileNames()
    {
        QCOMPARE(BulkFileName(S("/home/office/clips/Big Show.mp4")), S("Big Show.mp4"));
        // A backslash counts as a folder separator on every platform, so a Windows path also gives
        // just its last part.
        QCOMPARE(BulkFileName(S("C:\\clips\\draw.pdf")), S("draw.pdf"));
        // Each refused character becomes one underscore, with no merging: ">|" gives two.
        QCOMPARE(BulkFileName(S("/tmp/a\"b<c>|d*?.pdf")), S("a_b_c__d__.pdf"));
        // Leading dots are dropped. In the next case nothing remains after that, and the name
        // falls back to "file".
        QCOMPARE(BulkFileName(S("/tmp/..hidden.mp4")), S("hidden.mp4"));
        QCOMPARE(BulkFileName(S("/tmp/...")), S("file"));
        // 304 characters come down to 255 by shortening the stem and not the extension: 251
        // characters and ".mp4".
        QCOMPARE(BulkFileName(QStringLiteral("/tmp/") + QString(300, u'x') + QStringLiteral(".mp4")).size(), 255);
        QVERIFY(BulkFileName(QStringLiteral("/tmp/") + QString(300, u'x') + QStringLiteral(".mp4")).endsWith(S(".mp4")));
        // "#" has to be encoded as %23, because a browser would otherwise take the rest of the
        // name as a fragment.
        QCOMPARE(BulkLink(S("https://www.stadivo.com/"), 7, S("Big Show #2.mp4")),
                 S("https://www.stadivo.com/bulk_email/PID_7/Big%20Show%20%232.mp4"));
        // Only the host of the configured address is kept: the port 8443 and the path /site/ do
        // not reach the link.
        QCOMPARE(BulkLink(S("https://media.example.test:8443/site/"), 12, S("r&d.pdf")),
                 S("https://media.example.test/bulk_email/PID_12/r%26d.pdf"));
    }

    void sortRecipients_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("kind"); // 0 empty, 1 accepted, 2 rejected
        // Accepted rows must need no mending, because sortRecipients compares the accepted entry
        // with the address as typed.
        QTest::newRow("plain") << "wes@barw.com" << 1;
        QTest::newRow(".edu") << "k.lee@state.edu" << 1;
        QTest::newRow(".ca") << "rider@ranch.ca" << 1;
        QTest::newRow("com inside a word") << "ann@comfort-farms.us" << 1;
        // Only one space is removed, so "wes @barw.com" remains and is refused.
        QTest::newRow("two spaces") << "w es @barw.com" << 2;
        QTest::newRow("two commas") << "wes@barw,co,uk" << 2;
        QTest::newRow("two addresses") << "a@b.com, c@d.com" << 2;
        QTest::newRow("no domain") << "wes@" << 2;
        QTest::newRow("empty") << "" << 0;
        // Spaces alone count as no address, not as a bad one.
        QTest::newRow("blank") << "   " << 0;
    }

    // The first space goes and the first comma becomes the period.
    void mendedRecipients()
    {
        // One object collects all three calls. The first two mend to the same address and both
        // stay, so duplicates are kept, in the order they came.
        TBulkRecipients r;
        for (const char *typed : {"wes @barw.com", "wes@barw,com", " ann@ranch.org"})
            SortRecipient(r, QString::fromLatin1(typed));
        QCOMPARE(r.Accepted, (QStringList{"wes@barw.com", "wes@barw.com", "ann@ranch.org"}));
        QVERIFY(r.Rejected.isEmpty());
    }

    void sortRecipients()
    {
        QFETCH(QString, address);
        QFETCH(int, kind);
        TBulkRecipients r;
        SortRecipient(r, address);
        // Each address lands in exactly one of the three places, so the other two are checked to
        // be untouched.
        QCOMPARE(r.Empty, kind == 0 ? 1 : 0);
        QCOMPARE(r.Accepted, kind == 1 ? QStringList{address} : QStringList());
        // A refused address is kept as typed, not half mended, so that the user can recognise it
        // in the message.
        QCOMPARE(r.Rejected, kind == 2 ? QStringList{address} : QStringList());
    }

    // Ten picked, two without an address and one refused: seven queued from
    // the account's address, and the refused one named.
    void sendToSelected()
    {
        QStringList emails;
        for (int i = 1; i <= 12; ++i)
            emails << QStringLiteral("rider%1@ranch.com").arg(i);
        // Indexes count from 0: 2 and 5 are riders 3 and 6, and 7 and 8 below are riders 8 and 9.
        emails[2].clear();
        emails[5].clear();
        // Of the two spaces only the first is removed; "rider8@ranch .com" is still refused.
        emails[7] = QStringLiteral("rider8 @ranch .com");
        emails[8] = QStringLiteral("rider9@ranch,com"); // queued with its period
        Contestants(emails);
        Open();
        QCOMPARE(SMTPForm->NamesQry->RecordCount(), 12);
        QCOMPARE(SMTPForm->EditFrom->text(), QStringLiteral("Bar W Productions"));
        // The rows are in name order, so the first ten are riders 01 to 10, while 11 and 12 stay
        // unpicked and must not be queued.
        auto *sel = SMTPForm->NamesGrid->selectionModel();
        for (int row = 0; row < 10; ++row)
            sel->select(SMTPForm->NamesGrid->model()->index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        SMTPForm->SendMailBtnClick();
        QVERIFY2(Rec->Saw(QStringLiteral("7 Emails sent!")), qPrintable(Rec->Texts().join(u'|')));
        QVERIFY(Rec->Texts().last().contains(QStringLiteral("rider8 @ranch .com")));
        QCOMPARE(SMTPForm->LastRecipients.Empty, 2);
        QCOMPARE(SMTPForm->LastRecipients.Rejected, QStringList{QStringLiteral("rider8 @ranch .com")});

        const QStringList mail = ServiceRows(Db(), QStringLiteral("SELECT Rec, ProducerID, mSubject, mFrom FROM wMail"));
        QCOMPARE(mail.size(), 1);
        // The mail's key is given out by the service, so it is read back here and used in the
        // expected queue rows.
        const QString rec = mail[0].section(u'|', 0, 0);
        QCOMPARE(mail[0].section(u'|', 1), QStringLiteral("5201|Spring series|Bar W Productions"));
        // The queue rows carry the account's address, whereas the mail row above keeps the text of
        // the From field.
        const QStringList queued = ServiceRows(
            Db(), QStringLiteral("SELECT To_Email, From_Email, Mail_Rec, ProducerID, EMail_Msg, Msg_Sent, Reason FROM "
                                 "wMessages ORDER BY To_Email"));
        QStringList expected;
        // Ten picked, less 3 and 6 without an address and 8 refused, leaves these seven.
        for (int i : {1, 10, 2, 4, 5, 7, 9})
            expected << QStringLiteral("rider%1@ranch.com|office@barw.com|%2|5201|true|false|Producer Email").arg(i).arg(rec);
        // Text order is not number order: "rider10@" comes before "rider1@" because "0" sorts
        // before "@".
        expected.sort();
        QCOMPARE(queued, expected);
        const QString body = ServiceRows(Db(), QStringLiteral("SELECT mMessage FROM wMail")).value(0);
        // The message is the fifth member of the aggregate, after the empty links and captions, so
        // a member added before it would shift this initialiser.
        QCOMPARE(body, BulkMailBody({QString(), QString(), QString(), QString(), QStringLiteral("See you Saturday.")}));

        // One picked, then the list reopened as the caller left it.
        Rec->Clear();
        SMTPForm->NamesGrid->clearSelection();
        sel->select(SMTPForm->NamesGrid->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        SMTPForm->SendMailBtnClick();
        QVERIFY2(Rec->Saw(QStringLiteral("1 Email sent!")), qPrintable(Rec->Texts().join(u'|')));
    }

    // Each showing lists all contestants again, whatever list the caller
    // or "Query List" left.
    void everyShowingListsAllContestants()
    {
        Contestants({QStringLiteral("a@ranch.com"), QStringLiteral("b@ranch.com")});
        // A rider of another association, whom the NBHA filter set below would leave out. The
        // count of 3 therefore shows that the filter was not used.
        Exec(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME) VALUES (9, 'ADMIN', "
                            "'WPRA', 9, 'Other Rider')"),
             {});
        ServerMod->BKTransaction->CommitRetaining();
        for (int showing = 0; showing < 2; ++showing) {
            // Set again before each showing, so the second pass also starts from a caller's
            // narrowed list.
            SMTPForm->NamesSQL = {QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association"),
                                  {{QStringLiteral("Association"), QStringLiteral("NBHA")}}};
            Open();
            QCOMPARE(SMTPForm->NamesQry->RecordCount(), 3);
            // Inserted last and with the highest number, yet first in the list, because the list
            // is ordered by name.
            SMTPForm->NamesQry->First();
            QCOMPARE(SMTPForm->NamesQry->FieldByName(QStringLiteral("RNAME"))->AsString(),
                     QStringLiteral("Other Rider"));
            SMTPForm->hide();
        }
    }

    // A mail that reaches no one leaves nothing on the service.
    // The list is the contestants: a typed address is stored, Insert adds
    // a contestant with the next numbers, Ctrl+Delete removes one after a
    // question.
    void theListEditsTheContestants()
    {
        Contestants({QStringLiteral("a@ranch.com"), QStringLiteral("b@ranch.com")});
        // The association and name that the row added with Insert is expected to take.
        SysObj->Association = QStringLiteral("NBHA");
        SysObj->InsertName = QStringLiteral("New Rider");
        Open();
        // Without an active window there is no focus widget, and the editor could not be found
        // below.
        QApplication::setActiveWindow(SMTPForm);
        QVERIFY(QTest::qWaitForWindowActive(SMTPForm));
        TDBGrid *g = SMTPForm->NamesGrid;
        // Looked up by field name, so the test does not depend on the column order.
        int email = -1;
        for (int c = 0; c < g->DataModel()->columnCount(); ++c)
            if (g->DataModel()->FieldOfColumn(c)->FieldName == u"EMAIL")
                email = c;
        QVERIFY(email >= 0);
        const QModelIndex ix = g->model()->index(0, email);
        g->setFocus();
        g->setCurrentIndex(ix);
        g->edit(ix);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && g->isAncestorOf(editor));
        // Selects the old address so that typing replaces it instead of adding to it.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
        QTest::keyClicks(editor, QStringLiteral("ann@ranch.com"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Return alone stores the edit; no separate Post is needed. Row 0 is contestant 1, first
        // by name.
        QCOMPARE(LocalRows(QStringLiteral("SELECT EMail FROM AllNames WHERE Rec = 1")), QStringList{"ann@ranch.com"});

        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        // The key only begins a new row; it reaches the table with the Post below.
        QCOMPARE(SMTPForm->NamesQry->State(), TDataSetState::Insert);
        SMTPForm->NamesQry->Post();
        // Contestants 1 and 2 exist already, so both new numbers have to be above 2.
        QCOMPARE(LocalRows(QStringLiteral("SELECT UserName, Association, RName FROM AllNames WHERE Rec > 2 AND RiderID > 2")),
                 QStringList{"ADMIN|NBHA|New Rider"});
        QCOMPARE(SysObj->RName, QStringLiteral("New Rider"));

        Rec->Clear();
        // Queued before the key press, because the question is asked and answered while the key is
        // being handled.
        Rec->Answer(mrNo);
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        // Two contestants and the inserted one: "No" removes nothing. The "Yes" that follows
        // brings the count to 2.
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM AllNames")), QStringList{"3"});
        Rec->Answer(mrYes);
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(Rec->Texts(), (QStringList{"Delete record?", "Delete record?"}));
        QCOMPARE(LocalRows(QStringLiteral("SELECT COUNT(*) FROM AllNames")), QStringList{"2"});
    }

    void noRecipient()
    {
        // One contestant without an address, and one whose second space survives the mending.
        Contestants({QString(), QStringLiteral("bad address@x .com")});
        Open();
        SMTPForm->NamesGrid->selectAll();
        SMTPForm->SendMailBtnClick();
        // Only the refused address is counted and named; the contestant with no address is not
        // reported as invalid.
        QVERIFY2(Rec->Saw(S("No Emails Sent!\n\n1 address(es) not valid, not sent:\nbad address@x .com")),
                 qPrintable(Rec->Texts().join(u'|')));
        // With no accepted recipient not even the mail row may be written, as it would have no
        // queue rows.
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT COUNT(*) FROM wMail")), QStringList{QStringLiteral("0")});
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT COUNT(*) FROM wMessages")), QStringList{QStringLiteral("0")});

        Rec->Clear();
        SMTPForm->NamesGrid->clearSelection();
        SMTPForm->SendMailBtnClick();
        QVERIFY(Rec->Saw(QStringLiteral("Please select the names to email!")));
        QVERIFY(Rec->Saw(QStringLiteral("No Emails Sent!")));

        Rec->Clear();
        // Nothing is selected at this point either, yet only the From message appears: that check
        // comes first and ends the send.
        SMTPForm->EditFrom->clear();
        SMTPForm->SendMailBtnClick();
        QCOMPARE(Rec->Texts(), QStringList{QStringLiteral("Please enter the From address.")});
        // A send that stops early must leave the button usable for another try.
        QVERIFY(SMTPForm->SendMailBtn->isEnabled());
    }

    // The picked clip and PDF land in the producer's bulk-mail folder under
    // safe names; the single To address gets the linked page.
    void filesToFtpPeer()
    {
        // No contestants are inserted here: the single recipient comes from the To field alone.
        const QString dir = Window->Home.Root() + QStringLiteral("/clips");
        Write(dir + QStringLiteral("/Big Show #2.mp4"), QByteArray("clip bytes", 10));
        Write(dir + QStringLiteral("/entry<form>.pdf"), QByteArray("%PDF-1.4 form"));
        Open();
        SMTPForm->ToCk->setChecked(true);
        // The handler is called directly after the box is ticked, so the window acts on the new
        // state before the address is entered.
        SMTPForm->ToCkClick();
        SMTPForm->editTo->setText(QStringLiteral("judge@state.edu"));
        SMTPForm->VideoFileName->setText(dir + QStringLiteral("/Big Show #2.mp4"));
        SMTPForm->VideoCaptionFld->setText(QStringLiteral("Saturday's draw"));
        SMTPForm->PDFFileName->setText(dir + QStringLiteral("/entry<form>.pdf"));
        SMTPForm->SendMailBtnClick();
        QVERIFY2(Rec->Saw(QStringLiteral("1 Email sent!")), qPrintable(Rec->Texts().join(u'|')));
        const QString folder = Peers().FtpRoot + QStringLiteral("/bulk_email/PID_5201/");
        // "#" is kept in the stored name and encoded only in the link, while "<" and ">" are
        // replaced in the name itself, so the link below shows "entry_form_.pdf".
        QCOMPARE(ReadAll(folder + QStringLiteral("Big Show #2.mp4")), QByteArray("clip bytes"));
        QCOMPARE(ReadAll(folder + QStringLiteral("entry_form_.pdf")), QByteArray("%PDF-1.4 form"));
        const QString body = ServiceRows(Db(), QStringLiteral("SELECT mMessage FROM wMail")).value(0);
        QVERIFY2(body.contains(S("<a href=\"https://www.stadivo.com/bulk_email/PID_5201/Big%20Show%20%232.mp4\">"
                                 "Saturday's draw</a>")),
                 qPrintable(body));
        // No PDF caption was entered, so the standard text is used.
        QVERIFY2(body.contains(S("/PID_5201/entry_form_.pdf\">Click here to open the PDF!</a>")), qPrintable(body));
        QCOMPARE(ServiceRows(Db(), QStringLiteral("SELECT To_Email FROM wMessages")),
                 QStringList{QStringLiteral("judge@state.edu")});
    }

    // The window records a clip of the test pattern where the workstation
    // is set up for it; without any source it says so and records nothing.
    void recordClip()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        // Kept so that it can be put back once the second showing has filled the source list; both
        // showings run without a display.
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        Open();
        // Device nodes are listed only with the System filter. On a machine that has a camera
        // these two checks do not apply and are passed over.
        if (QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty()) {
            QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("No camera found on this workstation."));
            QVERIFY(!SMTPForm->RecordBtn->isEnabled());
        }
        // The setting is written while the window is hidden, and the next Open is a new showing
        // that lists the test pattern.
        SMTPForm->hide();
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            QVERIFY(reg.OpenKey(SysObj->ProgramKey(), true));
            reg.WriteString(QStringLiteral("VideoTestPattern"), QStringLiteral("1"));
        }
        // Puts the recording under the test's own home folder.
        ServerMod->MediaDir = Window->Home.Root() + QStringLiteral("/Media/");
        Open();
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
        // The test pattern is the last entry, after any cameras, so it is addressed from the end
        // of the list.
        QCOMPARE(SMTPForm->VideoDevices->itemText(SMTPForm->VideoDevices->count() - 1), QStringLiteral("Test pattern"));
        SMTPForm->VideoDevices->setCurrentIndex(SMTPForm->VideoDevices->count() - 1);
        SMTPForm->RecordBtn->click();
        QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Recording"));
        QVERIFY(!SMTPForm->RecordBtn->isEnabled());
        // Gives the recorder a second and a half of picture, so that the file has content.
        QTest::qWait(1500);
        SMTPForm->StopRecordingBtn->click();
        QCOMPARE(SMTPForm->StatusLbl->text(), QStringLiteral("Recording Finished"));
        // The finished clip is entered as the video file, ready to go with the next mail.
        const QString file = SMTPForm->VideoFileName->text();
        QVERIFY2(file.startsWith(ServerMod->MediaDir + QStringLiteral("vMail_")) && QFileInfo(file).size() > 0,
                 qPrintable(file));
        QVERIFY(SMTPForm->RecordBtn->isEnabled());
        QVERIFY(Rec->Texts().isEmpty());
    }
};

// Supplies main with a QApplication and runs the private slots. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBulkMail)
#include "test_bulkmail.moc"
