// The main window online: the start-up sequence signs on to the service's
// stand-in, loads the account and the service's settings, lists the updates
// and ends with "| Online" in the title; a service that does not answer
// passes the online stages over; the internet status prompt connects and
// disconnects.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "core/AssocU.h"
#include "core/LogonFrmU.h"
#include "core/SetupU.h"
#include "mainwindow/MainFrmU.h"
#include "online/InetPromptFrmU.h"
#include "online/ServerU.h"
#include "platform/RegistryU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {


bool ProgramBool(const QString &name)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    return reg.OpenKeyReadOnly(DatabaseKey + QStringLiteral("\\Brennick")) && reg.ReadBool(name);
}

void SetInternetAccess(bool on)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(DatabaseKey + QStringLiteral("\\Brennick"), true));
    reg.WriteBool(QStringLiteral("InternetAccess"), on);
}

// The first-start password form, then No to the new-event question; the
// stage the panel showed while "Logging onto Stadivo" ran is kept.
void FirstPassword(TDialogRecorder &rec)
{
    rec.OnForm = [&rec](const TDialogRequest &r) {
        auto *form = qobject_cast<QDialog *>(r.form);
        TDialogAnswer a;
        if (form != LogonFrm) {
            a.result = mrOk;
            return a;
        }
        form->setResult(mrNone);
        form->show();
        LogonFrm->PassWordFld->setText(QStringLiteral("arena-7"));
        LogonFrm->ConfirmFld->setText(QStringLiteral("arena-7"));
        QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
        a.result = form->isVisible() ? int(mrNone) : form->result();
        form->hide();
        rec.Answer(mrNo);
        return a;
    };
}

// The update list of the updates page.
QTextEdit *UpdatesControls() { return MainFrm->findChild<QTextEdit *>(QStringLiteral("Features")); }

} // namespace

class TestOnline : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }

    void init() { QVERIFY(Online->Reset()); }

    void startUpOnline()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        PointAtService(Peers().EchoPort);
        SetInternetAccess(true);
        Service(Online->Db(), QStringLiteral("INSERT INTO wDefaults (Company, Cash, Sales) VALUES ('stadivo', "
                                             "'Cash', 'Sales')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wBlocks (Block, FTP_Enabled, FTP_Host) VALUES (1, TRUE, "
                                             "'files.stadivo')"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wNames (CustID, RName, EMail) VALUES (42, 'Bar W', "
                                             "'wes@barw.com')"));
        TDialogRecorder rec;
        FirstPassword(rec);
        TWindow w;
        TMainFrm &f = *MainFrm;
        QTextEdit *features = UpdatesControls();
        // The workstation's account number, as the setup row keeps it.
        QVERIFY(ServerMod->InitDatabase());
        SetupObj->LoadSetup();
        Exec(QStringLiteral("UPDATE Setup SET CustID = 42"));
        ServerMod->BKTransaction->Commit();
        ServerMod->BKDatabase->Close();
        f.show();
        const QString app = SysObj->App.isEmpty() ? QStringLiteral("Brennick") : SysObj->App;
        Service(Online->Db(), QStringLiteral("INSERT INTO wVersion (App, Version, BaseVersion, Download) VALUES ('")
                                  + app + QStringLiteral("', 2000000000, 0, TRUE)"));
        Service(Online->Db(), QStringLiteral("INSERT INTO wFeatures (Rec, App, FVersion, FDate, FTime, Feature) "
                                             "VALUES (1, '") + app
                                  + QStringLiteral("', 2000000000, '2026-12-01', '10:00:00', 'Faster draws')"));

        f.Timer1Timer();
        QVERIFY(!ApplicationTerminated());
        QVERIFY(ServerMod->CLConnected && ServerMod->Internet);
        QCOMPARE(SysObj->InternetMsg, QStringLiteral("Online"));
        QVERIFY(f.windowTitle().endsWith(QStringLiteral(" | Online")));
        QCOMPARE(ServerObj->CustID, 42);
        QVERIFY(SysObj->GotWebAccount);
        QCOMPARE(ServerObj->RName, QStringLiteral("Bar W"));
        QCOMPARE(ServerObj->Cash, QStringLiteral("Cash"));
        QVERIFY(ServerObj->ProducerID > 0);
        QCOMPARE(ServerObj->FTP_Host, QStringLiteral("files.stadivo"));
        QCOMPARE(ServerObj->PubPoint, QStringLiteral("PID_") + QString::number(ServerObj->ProducerID));
        QVERIFY(features->toPlainText().contains(QStringLiteral("A new update v2000000000 is available with these "
                                                                "features!")));
        QVERIFY(features->toPlainText().contains(QStringLiteral("Faster draws")));
        QVERIFY(ServerObj->UpdatesPending);
        QVERIFY(!rec.Saw(QStringLiteral("Incompatible version!")));
        QCOMPARE(f.ProgressBar1->value(), 9);
        ServerMod->Caldrith->Close();
    }

    // The service does not answer: the online stages are passed over and the
    // start still ends well.
    void startUpWithTheServiceDown()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        PointAtService(ClosedPort());
        SetInternetAccess(true);
        TDialogRecorder rec;
        FirstPassword(rec);
        TWindow w;
        TMainFrm &f = *MainFrm;
        QTextEdit *features = UpdatesControls();
        f.show();
        f.Timer1Timer();
        QVERIFY(!ApplicationTerminated());
        QVERIFY(!ServerMod->CLConnected && !ServerMod->Internet);
        QVERIFY(f.windowTitle().endsWith(QStringLiteral(" | Offline")));
        QVERIFY(!SysObj->GotWebAccount);
        QCOMPARE(ServerObj->ProducerID, 0);
        QCOMPARE(features->toPlainText(), QStringLiteral(" \nNot connected to Stadivo: no updates can be listed."));
        QCOMPARE(f.MainControl->currentWidget(), f.EventsTab);
    }

    // The updates page: the newer downloadable versions, a "Version: " line
    // as each newer version starts, or the whole history when asked.
    void updateList()
    {
        TTestHome home;
        PointAtService(Peers().EchoPort);
        TDialogRecorder rec;
        TWindow w;
        QTextEdit *features = UpdatesControls();
        auto *history = MainFrm->findChild<QCheckBox *>(QStringLiteral("ViewFeaturesHistoryCk"));
        SysObj->App = QStringLiteral("Brennick");
        SysObj->AppVersion = QStringLiteral("10");
        // Offline the box says so, and the click on View History too.
        history->click();
        QCOMPARE(features->toPlainText(), QStringLiteral(" \nNot connected to Stadivo: no updates can be listed."));
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("Unable to process, you are not connected to Stadivo.")});
        history->setChecked(false);
        SysObj->InternetAccess = true;
        QVERIFY(ServerObj->Logon());
        ServerObj->CheckUpdate();
        QCOMPARE(features->toPlainText(), QStringLiteral(" \nNo updates are available!"));
        QVERIFY(!ServerObj->UpdatesPending);

        for (const char *v : {"('Brennick', 9, FALSE)", "('Brennick', 11, TRUE)", "('Brennick', 12, TRUE)",
                              "('Brennick', 13, FALSE)", "('Tolvarin', 50, TRUE)"})
            Service(Online->Db(), QStringLiteral("INSERT INTO wVersion (App, Version, Download) VALUES ")
                                      + QLatin1String(v));
        int key = 0;
        for (const char *f : {"9, '2026-01-05', 'Old fix'", "11, '2026-02-01', 'Pool play'",
                              "11, '2026-02-03', 'Brackets'", "12, '2026-03-01', 'Faster draws'",
                              "11, '2026-03-02', 'Late note'"})
            Service(Online->Db(), QStringLiteral("INSERT INTO wFeatures (Rec, App, FVersion, FDate, FTime, Feature) "
                                                 "VALUES (%1, 'Brennick', ")
                                      .arg(++key)
                                      + QString::fromLatin1(f).replace(QStringLiteral("', '"),
                                                                       QStringLiteral("', '10:00:00', '"))
                                      + u')');
        ServerObj->CheckUpdate();
        QStringList lines = features->toPlainText().split(u'\n');
        QCOMPARE(lines.mid(0, 4), (QStringList{" ", "A new update v11 is available with these features!", " ",
                                               "Version: 11"}));
        QCOMPARE(lines.size(), 9);
        QVERIFY(lines[4].startsWith(QStringLiteral("  ")) && lines[4].endsWith(QStringLiteral(" - Pool play")));
        QVERIFY(lines[4].contains(QStringLiteral(" | ")));
        QVERIFY(lines[5].endsWith(QStringLiteral(" - Brackets")));
        QCOMPARE(lines[6], QStringLiteral("Version: 12"));
        QVERIFY(lines[7].endsWith(QStringLiteral(" - Faster draws")));
        QVERIFY(lines[8].endsWith(QStringLiteral(" - Late note"))); // no line of its own
        QVERIFY(ServerObj->UpdatesPending);

        history->setChecked(true);
        ServerObj->CheckUpdate();
        lines = features->toPlainText().split(u'\n');
        QCOMPARE(lines.mid(0, 4),
                 (QStringList{" ", "Here is the history of updates for this app.", " ", "Version: 9"}));
        QCOMPARE(lines.size(), 11);
        QVERIFY(ServerObj->UpdatesPending); // the history says nothing about it
        ServerMod->Caldrith->Close();
    }

    void internetPrompt()
    {
        TTestHome home;
        PointAtFile(FreshDatabase(home.StadivoDir()));
        PointAtService(Peers().EchoPort);
        TDialogRecorder rec;
        TWindow w;
        TMainFrm &f = *MainFrm;
        SysObj->App = QStringLiteral("Brennick");
        ServerMod->Internet = false;

        // Cancel: nothing changes, nothing is written.
        bool preselected = false;
        rec.FillForms([&preselected](QDialog *) {
            preselected = InetPromptFrm->DisconnectCk->isChecked();
            InetPromptFrm->ConnectCk->setChecked(true);
            InetPromptFrm->CancelBtn->click();
        });
        f.InternetBtn->click();
        QVERIFY(preselected);
        QVERIFY(!SysObj->InternetAccess && !ServerMod->CLConnected);
        QCOMPARE(rec.Shown.size(), 1);

        // Connect, and do not ask again.
        rec.Clear();
        rec.FillForms([](QDialog *) {
            InetPromptFrm->ConnectCk->setChecked(true);
            InetPromptFrm->PromptCk->setChecked(true);
            InetPromptFrm->OkBtn->click();
        });
        QVERIFY2(MainCaption().endsWith(QStringLiteral(" | Offline")), qPrintable(MainCaption()));
        f.InternetBtn->click();
        QCOMPARE(rec.Titles(), (QStringList{"Brennick9", "Stadivo"}));
        QCOMPARE(rec.Texts().last(), QStringLiteral("Connected to Stadivo Server"));
        QVERIFY2(f.windowTitle().endsWith(QStringLiteral(" | Online")), qPrintable(f.windowTitle()));
        QVERIFY(ServerMod->Internet && ServerMod->CLConnected);
        QVERIFY(SysObj->InternetAccess && SysObj->InternetPrompt);
        QVERIFY(ProgramBool(QStringLiteral("InternetAccess")));
        QVERIFY(ProgramBool(QStringLiteral("InternetPrompt")));

        // Disconnect: the flags go off and the setting with them.
        rec.Clear();
        preselected = false;
        rec.FillForms([&preselected](QDialog *) {
            preselected = InetPromptFrm->ConnectCk->isChecked() && InetPromptFrm->PromptCk->isChecked();
            InetPromptFrm->DisconnectCk->setChecked(true);
            InetPromptFrm->OkBtn->click();
        });
        f.InternetBtn->click();
        QVERIFY(preselected);
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(!ServerMod->Internet && !ServerMod->CLConnected && !SysObj->Online);
        QVERIFY(!ProgramBool(QStringLiteral("InternetAccess")));
        QVERIFY2(f.windowTitle().endsWith(QStringLiteral(" | Offline")), qPrintable(f.windowTitle()));

        // Connect while the service does not answer.
        PointAtService(ClosedPort());
        rec.Clear();
        rec.FillForms([](QDialog *) {
            InetPromptFrm->ConnectCk->setChecked(true);
            InetPromptFrm->OkBtn->click();
        });
        f.InternetBtn->click();
        QCOMPARE(rec.Texts().last(), QStringLiteral("Unable to Connect to Internet"));
        QCOMPARE(SysObj->InternetMsg, QStringLiteral("Offline"));
        ServerMod->Caldrith->Close();
    }
};

QTEST_MAIN(TestOnline)
#include "test_online.moc"
