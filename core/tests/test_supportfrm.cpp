// "Support Contacts": the stored contact offline, the agent refreshed and
// chosen from the online service, and only an administrator's choice kept.

#include <QComboBox>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/Globals.h"
#include "core/SetupFrmU.h"
#include "core/SetupU.h"
#include "core/SupportFrmU.h"
#include "core/SupportU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

void StoreContact(int id, const QString &name, const QString &email, const QString &phone)
{
    SysObj->AgentID = id;
    SysObj->AgentName = name;
    SysObj->AgentEmail = email;
    SysObj->AgentPhone = phone;
    SetupObj->SaveSetup();
}

QString StoredContact()
{
    auto q = Select(QStringLiteral("SELECT AgentID, AgentName, AgentEmail, AgentPhone FROM Setup WHERE Rec = 1"));
    QStringList cells;
    for (TField *f : q->Fields())
        cells << f->AsString();
    return cells.join(u'|');
}

QString Shown(const TSupportFrm &f)
{
    return f.LookupCombo->currentText() + u'|' + f.Agent_Email->text() + u'|' + f.Agent_Phone->text();
}

void Agent(const QSqlDatabase &db, int id, const QString &name, bool agent)
{
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO wNames (CustID, RName, EMail, Phone, Agent) VALUES (?, ?, ?, ?, ?)")));
    for (const QVariant &v : QVariantList{id, name, name.section(u' ', 0, 0).toLower() + QStringLiteral("@agents.test"),
                                          QStringLiteral("555-01%1").arg(id), agent})
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

} // namespace

class TestSupportFrm : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> Program;
    std::unique_ptr<TDialogRecorder> Rec;

    void Connect()
    {
        const TPeers p = Peers();
        WriteDatabaseValue(QStringLiteral("CLHost"), p.FbHost);
        WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(p.FbPort));
        WriteDatabaseValue(QStringLiteral("CLName"), p.ClDatabase);
        WriteDatabaseValue(QStringLiteral("CLUser"), p.FbUser);
        WriteDatabaseValue(QStringLiteral("CLPassword"), p.FbPassword);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(p.EchoPort));
        QVERIFY(ServerMod->InitCaldrith());
    }

private slots:
    void init()
    {
        Program = std::make_unique<TConnected>();
        Rec = std::make_unique<TDialogRecorder>();
        QVERIFY(SetupObj->LoadSetup() || SetupObj->LoadSetup());
        StoreContact(12, QStringLiteral("Dana Reyes"), QStringLiteral("dana@agents.test"), QStringLiteral("555-0112"));
    }
    void cleanup()
    {
        if (ServerMod)
            ServerMod->Caldrith->Close();
        Rec.reset();
        Program.reset();
    }

    // Offline: the stored contact; a non-administrator's pick is refused
    // and OK stores nothing; an administrator's OK stores what was shown.
    void offline()
    {
        TSupportFrm &f = *SupportFrm;
        SysObj->UserAccess = QStringLiteral("Power");
        f.FormShow();
        QCOMPARE(Shown(f), QStringLiteral("12 Dana Reyes|dana@agents.test|555-0112"));
        QCOMPARE(f.STV_Email->text(), SupportEmailAddress());
        f.LookupComboDropDown();
        QCOMPARE(f.LookupCombo->count(), 0);

        f.LookupCombo->setEditText(QStringLiteral("40 Someone Else"));
        f.LookupComboChange();
        QCOMPARE(Rec->Texts(), QStringList{QStringLiteral("You must be the Administrator to make this change!")});
        QCOMPARE(Shown(f), QStringLiteral("12 Dana Reyes|dana@agents.test|555-0112"));
        SysObj->AgentName = QStringLiteral("changed in memory only");
        f.OkBtnClick();
        QCOMPARE(StoredContact(), QStringLiteral("12|Dana Reyes|dana@agents.test|555-0112"));

        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->AgentName = QStringLiteral("Dana Reyes");
        f.FormShow();
        SysObj->AgentID = 0; // what OK stores is what the window showed
        f.OkBtnClick();
        QCOMPARE(StoredContact(), QStringLiteral("12|Dana Reyes|dana@agents.test|555-0112"));
    }

    void online()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        TOnlineService service;
        QVERIFY2(service.Open(), qPrintable(service.Error()));
        QVERIFY(service.Reset());
        Agent(service.Db(), 12, QStringLiteral("Dana Reyes-Moore"), true);
        Agent(service.Db(), 30, QStringLiteral("Abe Lind"), true);
        Agent(service.Db(), 31, QStringLiteral("Carl Nagy"), false);
        Connect();
        TSupportFrm &f = *SupportFrm;
        SysObj->UserAccess = QStringLiteral("Admin");

        // The stored agent is refreshed from the service.
        f.FormShow();
        QCOMPARE(Shown(f), QStringLiteral("12 Dana Reyes-Moore|dana@agents.test|555-0112"));
        QCOMPARE(SysObj->AgentName, QStringLiteral("Dana Reyes-Moore"));

        f.LookupComboDropDown();
        f.LookupComboDropDown();
        QStringList items;
        for (int i = 0; i < f.LookupCombo->count(); ++i)
            items << f.LookupCombo->itemText(i);
        QCOMPARE(items, (QStringList{QStringLiteral("30 Abe Lind"), QStringLiteral("12 Dana Reyes-Moore")}));

        f.LookupCombo->setEditText(QStringLiteral("30 Abe Lind"));
        f.LookupComboChange();
        QCOMPARE(Shown(f), QStringLiteral("30 Abe Lind|abe@agents.test|555-0130"));
        f.OkBtnClick();
        QCOMPARE(StoredContact(), QStringLiteral("30|Abe Lind|abe@agents.test|555-0130"));

        // A number no customer has; a text without one changes nothing.
        f.LookupCombo->setEditText(QStringLiteral("999 Nobody"));
        f.LookupComboChange();
        QCOMPARE(f.AgentID, 0);
        QCOMPARE(Shown(f), QStringLiteral("||"));
        Rec->Clear();
        f.LookupCombo->setEditText(QStringLiteral("Abe"));
        f.LookupComboChange();
        QCOMPARE(Rec->Shown.size(), 1);
        QCOMPARE(f.AgentID, 0);

        // Stored agent no longer an agent: shown as stored.
        StoreContact(31, QStringLiteral("Carl N."), QStringLiteral("carl@old.test"), QStringLiteral("1"));
        f.FormShow();
        QCOMPARE(Shown(f), QStringLiteral("31 Carl N.|carl@old.test|1"));
    }
};

QTEST_MAIN(TestSupportFrm)
#include "test_supportfrm.moc"
