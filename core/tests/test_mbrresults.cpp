// Member points results: the three levels open top-down, a header's delete
// takes its classes and placings, and every placing's points and money are
// kept in the contestant's membership standings, once.

#include <QTest>

#include "core/QryModU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const int Kim = 501;

// Kim's memberships in the affiliated association, one per district.
void Memberships(const QStringList &districts)
{
    for (const QString &d : districts)
        Put(QStringLiteral("Members"), {{QStringLiteral("REC"), NextMod->NextMemberRec()},
                                        {QStringLiteral("ASSOCIATION"), Assoc},
                                        {QStringLiteral("RIDERID"), Kim},
                                        {QStringLiteral("ASSOC"), QStringLiteral("WPRA")},
                                        {QStringLiteral("DISTRICT"), d}});
}

// A header with its class rows; its REC.
int Header(const QStringList &classes)
{
    const int rec = NextMod->NextKey(QStringLiteral("MbrResults"));
    Put(QStringLiteral("MbrResults"), {{QStringLiteral("REC"), rec},
                                       {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                       {QStringLiteral("ASSOCIATION"), Assoc},
                                       {QStringLiteral("EVENT"), Event},
                                       {QStringLiteral("ASSOC"), QStringLiteral("WPRA")}});
    int order = 0;
    for (const QString &c : classes)
        Put(QStringLiteral("MbrResultsTime"), {{QStringLiteral("REC"), NextMod->NextKey(QStringLiteral("MbrResultsTime"))},
                                               {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                               {QStringLiteral("PKEY"), rec},
                                               {QStringLiteral("EORDER"), ++order},
                                               {QStringLiteral("ECLASS"), c},
                                               {QStringLiteral("DIV"), QStringLiteral("1D")}});
    return rec;
}

void OpenHeaders()
{
    TQuery &h = *QryMod->MbrResultsQry;
    h.Close();
    h.SetSQL(QStringLiteral("SELECT * FROM MbrResults WHERE Association = :A ORDER BY REC DESC"));
    h.ParamByName(QStringLiteral("A")) = Assoc;
    h.Open();
}

// Posts a placing of Kim into the current class row.
void Place(int place, int points, int money, const QString &district = QString())
{
    TQuery &t = *QryMod->MbrResultsTimeQry;
    TQuery &d = *QryMod->MbrResultsDetQry;
    d.Append();
    for (const char *k : {"PKEY", "EORDER", "ECLASS", "DIV"})
        d.FieldByName(QString::fromLatin1(k))->SetValue(t.FieldByName(QString::fromLatin1(k))->Value());
    d.FieldByName(QStringLiteral("PLACE"))->SetAsInteger(place);
    d.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(Kim);
    d.FieldByName(QStringLiteral("ASSOC"))->SetAsString(QStringLiteral("WPRA"));
    d.FieldByName(QStringLiteral("DISTRICT"))->SetAsString(district);
    d.FieldByName(QStringLiteral("POINTS"))->SetAsInteger(points);
    d.FieldByName(QStringLiteral("RMONEY"))->SetAsCurrency(Currency(money));
    d.Post();
}

// Every standing as "class/div: points money", by membership.
QStringList Standings()
{
    auto q = Testing::Select(QStringLiteral("SELECT M.DISTRICT, D.ECLASS, D.DIV, D.POINTS, D.RMONEY FROM MembersDet D "
                                            "JOIN Members M ON M.REC = D.MREC ORDER BY M.DISTRICT, D.ECLASS"));
    QStringList out;
    for (; !q->Eof(); q->Next())
        out << QStringLiteral("%1 %2/%3: %4 %5")
                   .arg(q->Fields().at(0)->AsString(), q->Fields().at(1)->AsString(), q->Fields().at(2)->AsString())
                   .arg(q->Fields().at(3)->AsInteger())
                   .arg(q->Fields().at(4)->AsCurrency().Format(2));
    return out;
}

int Count(const QString &table)
{
    return Testing::Select(QStringLiteral("SELECT COUNT(*) FROM ") + table)->Fields().at(0)->AsInteger();
}

} // namespace

class TestMbrResults : public QObject {
    Q_OBJECT

private slots:
    // Opening the headers shows the first header's classes and the first
    // class's placings.
    void openingSelectsTheFirstOfEachLevel()
    {
        TConnected c;
        Select(QStringLiteral("Open"), 1);
        Header({QStringLiteral("Other")});
        const int h = Header({QStringLiteral("Open"), QStringLiteral("Youth")});
        OpenHeaders();
        Place(1, 10, 50);
        OpenHeaders();
        QCOMPARE(QryMod->MbrResultsQry->FieldByName(QStringLiteral("REC"))->AsInteger(), h);
        QCOMPARE(QryMod->MbrResultsTimeQry->RecordCount(), 2);
        QCOMPARE(QryMod->MbrResultsTimeQry->FieldByName(QStringLiteral("ECLASS"))->AsString(), QStringLiteral("Open"));
        QCOMPARE(QryMod->MbrResultsDetQry->RecordCount(), 1);
        QCOMPARE(QryMod->MbrResultsDetQry->FieldByName(QStringLiteral("PKEY"))->AsInteger(), h);
    }

    // A placing reaches every membership in its association; an edit adds
    // only its change; a placing that brings a standing to nothing
    // removes it.
    void placingsIntoStandings()
    {
        TConnected c;
        Select(QStringLiteral("Open"), 1);
        Memberships({QStringLiteral("D1"), QStringLiteral("D2")});
        Header({QStringLiteral("Open")});
        OpenHeaders();
        Place(1, 10, 50);
        QCOMPARE(Standings(), (QStringList{"D1 Open/1D: 10 50.00", "D2 Open/1D: 10 50.00"}));

        TQuery &d = *QryMod->MbrResultsDetQry;
        d.Edit();
        d.FieldByName(QStringLiteral("POINTS"))->SetAsInteger(12);
        d.Post();
        QCOMPARE(Standings(), (QStringList{"D1 Open/1D: 12 50.00", "D2 Open/1D: 12 50.00"}));

        // A district on the placing reaches only that membership.
        Place(2, 3, 0, QStringLiteral("D2"));
        QCOMPARE(Standings(), (QStringList{"D1 Open/1D: 12 50.00", "D2 Open/1D: 15 50.00"}));

        Place(3, -12, -50, QStringLiteral("D1"));
        QCOMPARE(Standings(), (QStringList{"D2 Open/1D: 15 50.00"}));
    }

    // Deleting a header takes its classes and their placings, and the
    // placings' points and money leave the standings.
    void deletingAHeader()
    {
        TConnected c;
        Select(QStringLiteral("Open"), 1);
        Memberships({QStringLiteral("D1")});
        Header({QStringLiteral("Open")});
        const int gone = Header({QStringLiteral("Open"), QStringLiteral("Youth")});
        OpenHeaders(); // the newest header first: the one deleted below
        QCOMPARE(QryMod->MbrResultsQry->FieldByName(QStringLiteral("REC"))->AsInteger(), gone);
        for (int cls = 0; cls < 2; ++cls) {
            QryMod->MbrResultsTimeQry->SetRecNo(cls + 1);
            for (int p = 1; p <= 3; ++p)
                Place(p, 5, 10);
        }
        // the kept header's placing
        QryMod->MbrResultsQry->SetRecNo(2);
        Place(1, 1, 1);
        QCOMPARE(Standings(), (QStringList{"D1 Open/1D: 16 31.00", "D1 Youth/1D: 15 30.00"}));
        QCOMPARE(Count(QStringLiteral("MbrResultsDet")), 7);

        QryMod->MbrResultsQry->SetRecNo(1);
        QryMod->MbrResultsQry->Delete();
        QCOMPARE(Count(QStringLiteral("MbrResults")), 1);
        QCOMPARE(Count(QStringLiteral("MbrResultsTime")), 1);
        QCOMPARE(Count(QStringLiteral("MbrResultsDet")), 1);
        QCOMPARE(Standings(), QStringList{"D1 Open/1D: 1 1.00"});
    }

    // No membership in the placing's association: no standing, no message.
    void noMembership()
    {
        TConnected c;
        TDialogRecorder dialogs;
        Select(QStringLiteral("Open"), 1);
        Header({QStringLiteral("Open")});
        OpenHeaders();
        Place(1, 10, 50);
        QCOMPARE(Count(QStringLiteral("MembersDet")), 0);
        QCOMPARE(Count(QStringLiteral("MbrResultsDet")), 1);
        QCOMPARE(dialogs.Shown.size(), 0);
    }
};

QTEST_MAIN(TestMbrResults)
#include "test_mbrresults.moc"
