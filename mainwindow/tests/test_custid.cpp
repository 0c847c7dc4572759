// The customer-number button of the contestants grid against the online
// service's stand-in: an account that does business with this producer is
// shown and linked, another customer's account with the same e-mail is not
// shown, and a missing one is made only when the user says so.

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/QryModU.h"
#include "mainwindow/MainFrmU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/OnlineServiceU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

QVariantList ServiceColumn(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    QVariantList out;
    // A statement that fails and one that finds no rows both give an empty list.
    if (q.exec(sql))
        while (q.next())
            out << q.value(0);
    return out;
}

// Rows count from 0 in the grid's order, so the four contestants added below are rows 0 to 3.
// Making the cell current is what moves the contestant the button works on.
void PickContestant(int row)
{
    TDBGrid *g = MainFrm->NamesGrid;
    g->setCurrentIndex(g->model()->index(row, 3));
}

} // namespace

// The service is held by the test object, not by a local, so it outlives the window and the
// connection made inside the test function.
class TestCustID : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

private slots:
    void splitCSZ_data()
    {
        QTest::addColumn<QString>("csz");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("city, state zip") << "Fort Worth, TX 76102" << QStringList{"Fort Worth", "TX", "76102"};
        QTest::newRow("no zip") << "Tulsa, OK" << QStringList{"Tulsa", "OK", ""};
        // Without a comma nothing is split: all three parts stay empty and the text is not taken
        // for a city.
        QTest::newRow("no comma") << "Austin TX 78701" << QStringList{"", "", ""};
    }
    void splitCSZ()
    {
        QFETCH(QString, csz);
        QFETCH(QStringList, parts);
        const TMainFrm::TCityStateZip s = TMainFrm::SplitCSZ(csz);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QStringList{s.City, s.State, s.Zip}), parts);
    }

    void onlyThisProducersAccounts()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
        QVERIFY(Online->Reset());
        const QSqlDatabase db = Online->Db();
        Service(db, QStringLiteral("INSERT INTO wNames (CustID, RName, EMail, Address, City, State, Zip) VALUES (42, "
                                   "'Ann Able', 'ann@x.test', '1 Elm', 'Waco', 'TX', '76701')"));
        Service(db, QStringLiteral("INSERT INTO wNames (CustID, RName, EMail, Address, City, State, Zip) VALUES (43, "
                                   "'Someone Else', 'bo@x.test', '9 Secret Rd', 'Elsewhere', 'OK', '74101')"));
        // The journal row ties a customer to a producer: 42 to producer 7 and 43 to producer 8.
        // With ProducerID set to 7 below, only 42 counts as this producer's own.
        Service(db, QStringLiteral("INSERT INTO wJournal (UserName, ProducerID, CustID, Memo) VALUES ('ADMIN', 7, 42, 'Entry')"));
        Service(db, QStringLiteral("INSERT INTO wJournal (UserName, ProducerID, CustID, Memo) VALUES ('ADMIN', 8, 43, 'Entry')"));

        TConnectedWindow w;
        const TPeers p = Peers();
        WriteDatabaseValue(QStringLiteral("CLHost"), p.FbHost);
        WriteDatabaseValue(QStringLiteral("CLPort"), QString::number(p.FbPort));
        WriteDatabaseValue(QStringLiteral("CLName"), p.ClDatabase);
        WriteDatabaseValue(QStringLiteral("CLUser"), p.FbUser);
        WriteDatabaseValue(QStringLiteral("CLPassword"), p.FbPassword);
        WriteDatabaseValue(QStringLiteral("CLEchoPort"), QString::number(p.EchoPort));
        QVERIFY(ServerMod->InitCaldrith());
        ServerObj->ProducerID = 7;
        Select(QString(), 0);
        MakeEvent();
        // The id serves as both REC and RIDERID, which lets the later checks find a contestant
        // with WHERE RIDERID = id.
        auto add = [](int id, const QString &name, const QString &email, const QString &csz) {
            Put(QStringLiteral("AllNames"), {{QStringLiteral("REC"), id}, {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                             {QStringLiteral("ASSOCIATION"), Assoc}, {QStringLiteral("RIDERID"), id},
                                             {QStringLiteral("RNAME"), name}, {QStringLiteral("EMAIL"), email},
                                             {QStringLiteral("ADDRESS"), QStringLiteral("5 Oak")}, {QStringLiteral("CSZ"), csz}});
        };
        add(1, QStringLiteral("Ann Able"), QStringLiteral("ann@x.test"), QString());
        add(2, QStringLiteral("Bo Baker"), QStringLiteral("bo@x.test"), QString());
        add(3, QStringLiteral("Cy Carr"), QStringLiteral("cy@x.test"), QStringLiteral("Fort Worth, TX 76102"));
        add(4, QStringLiteral("Dee Dunn"), QString(), QString());
        // The rows were put straight into the table, so the grid has to be refreshed before any
        // can be picked.
        RefreshContestants();
        TDialogRecorder rec;

        // This producer's customer: shown at once and linked.
        PickContestant(0);
        MainFrm->CustIDBtnClick();
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(rec.Texts().first().contains(QStringLiteral("CustID: 42")));
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("CUSTID"), QStringLiteral("WHERE RIDERID = 1")), QVariantList{42});

        // Another producer's customer with the same e-mail: nothing of theirs shows.
        rec.Clear();
        PickContestant(1);
        MainFrm->CustIDBtnClick();
        QCOMPARE(rec.Shown.size(), 1);
        // "Secret" comes from the other customer's address and 43 is their number; either one in
        // the dialog would mean their data leaked.
        QVERIFY(!rec.Texts().first().contains(QStringLiteral("Secret")));
        QVERIFY(!rec.Texts().first().contains(QStringLiteral("43")));
        // toInt gives 0 for a null as well as for a stored 0, so either counts as not linked.
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("CUSTID"), QStringLiteral("WHERE RIDERID = 2")).value(0).toInt(), 0);

        // No account: made only after Yes, from the split address.
        rec.Clear();
        PickContestant(2);
        // The answer is queued before the click because the question is asked while the click is
        // being handled.
        rec.Answer(mrNo);
        MainFrm->CustIDBtnClick();
        QCOMPARE(ServiceColumn(db, QStringLiteral("SELECT CustID FROM wNames WHERE EMail = 'cy@x.test'")), QVariantList{});
        rec.Answer(mrYes);
        MainFrm->CustIDBtnClick();
        // Joining the columns checks the whole split in one comparison: "Fort Worth, TX 76102"
        // must arrive as Fort Worth, TX and 76102.
        QCOMPARE(ServiceColumn(db, QStringLiteral("SELECT City || '|' || State || '|' || Zip FROM wNames WHERE EMail = 'cy@x.test'")),
                 QVariantList{"Fort Worth|TX|76102"});
        // The new account's number is not known beforehand, so it is read from the service and
        // compared with the one stored locally.
        const QVariant made = ServiceColumn(db, QStringLiteral("SELECT CustID FROM wNames WHERE EMail = 'cy@x.test'")).value(0);
        QCOMPARE(Column(QStringLiteral("AllNames"), QStringLiteral("CUSTID"), QStringLiteral("WHERE RIDERID = 3")).value(0).toInt(),
                 made.toInt());

        // No e-mail: the hint says what is missing and nothing is asked.
        rec.Clear();
        PickContestant(3);
        QWidget *strip = MainFrm->HintPanel->parentWidget();
        // Measured before the click, while the hint has not yet been set by it; a width of 300
        // here would allow up to 312 afterwards.
        const int narrowest = strip->minimumSizeHint().width();
        MainFrm->CustIDBtnClick();
        QVERIFY(rec.Shown.isEmpty());
        // The hint takes the room there is (a spacing more, never its
        // text's width); the window gets no wider.
        QVERIFY2(strip->minimumSizeHint().width() <= narrowest + 12,
                 qPrintable(QStringLiteral("%1 > %2").arg(strip->minimumSizeHint().width()).arg(narrowest)));
        QVERIFY(!MainFrm->HintPanel->isHidden());
        QVERIFY(MainFrm->HintPanel->text().startsWith(QStringLiteral("Missing the email")));
        // ServerMod is reached globally, so the connection is closed and its flag cleared
        // together, leaving no state that claims a live connection.
        ServerMod->Caldrith->Close();
        ServerMod->CLConnected = false;
    }
};

QTEST_MAIN(TestCustID)
#include "test_custid.moc"
