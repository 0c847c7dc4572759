// The team windows reached as a roping office reaches them: "Pick Teams" on
// RUN LISTS opens "Build Teams" on the current round, and a double click on
// a ledger line's team number opens the team entries of its class.

#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "core/QryModU.h"
#include "events/EventsU.h"
#include "games/AddTeamsFrmU.h"
#include "games/TeamsFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Cls = QStringLiteral("Open Roping");
QString S(const char *text) { return QString::fromLatin1(text); }

} // namespace

class TestTeamsWindows : public QObject {
    Q_OBJECT

private slots:
    void pickTeamsAndTheLedgersTeamNumber()
    {
        TConnectedWindow w;
        TDialogRecorder answers;
        MakeEvent(S("HeaderHealer"));
        // As a starter profile makes it: the class names no team mode.
        MakeClass(Cls, 1, {{S("RIDERS"), 2}});
        MakeRound(Cls, 1);
        Put(S("AllNames"), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), 1},
                            {S("RNAME"), S("Ann")}});
        const int line = AddLine({{S("ECLASS"), Cls}, {S("ROUND_NUM"), 1}, {S("RIDERID"), 1}, {S("RNAME"), S("Ann")},
                                  {S("RMEMO"), Cls}, {S("CREDIT"), 40}, {S("PRICE"), 40}, {S("GOS"), 1}});
        AddEntry(Cls, 1, QString(), {{S("TEAMID"), 1}, {S("HEADER"), S("Ann")}, {S("RIDERS"), S("1,")}});
        SysObj->UserID = 1;
        SysObj->UInterface = S("Brennick");
        Select(Cls, 1);
        SysObj->IsEvent = true;
        EventObj->Players = S("HeaderHealer");
        EventObj->EType = S("Team Roping");
        MainFrm->show();
        MainFrm->Timer1->stop();
        ServerMod->DBConnected = true;
        RaceObj->RaceControls(true);
        QVERIFY(!MainFrm->PickTeamBtn->isHidden());
        QVERIFY(MainFrm->PickTeamBtn->isEnabled());

        int shownTeams = -1;
        answers.FillForms([&](QDialog *d) {
            if (d == TeamsFrm) {
                shownTeams = TeamsFrm->RidersQry->RecordCount();
                TeamsFrm->OkBtn->click();
            } else if (d == AddTeamsFrm) {
                shownTeams = AddTeamsFrm->TeamsQry->Active() ? AddTeamsFrm->TeamsQry->RecordCount() : -2;
                AddTeamsFrm->OkBtn->click();
            }
        });
        MainFrm->PickTeamBtn->click();
        QCOMPARE(shownTeams, 1);
        QCOMPARE(TeamsFrm->Round().EClass, Cls);

        // The ledger line's team number: the team entries of its class.
        TQuery &j = *QryMod->JournalQry;
        j.Close();
        j.SetSQL(S("SELECT * FROM Journal WHERE Rec = :Rec"));
        j.ParamByName(S("Rec")) = line;
        j.Open();
        SysObj->RiderID = 1;
        SysObj->RName = S("Ann");
        TDBGrid *g = MainFrm->ReceiptsGrid;
        int col = -1;
        for (int c = 0; c < g->DataModel()->columnCount(); ++c)
            if (g->DataModel()->FieldOfColumn(c)->FieldName == u"TEAMID")
                col = c;
        QVERIFY(col >= 0);
        g->setCurrentIndex(g->DataModel()->index(0, col));
        shownTeams = -1;
        MainFrm->ReceiptsGridDblClick();
        QCOMPARE(shownTeams, 0);
        QCOMPARE(AddTeamsFrm->Round().EClass, Cls);

        // A class of single contestants has no teams to enter.
        ServerMod->BKDatabase->ExecSQL(S("UPDATE EClasses SET Players = 'Competitors'"));
        ServerMod->BKTransaction->CommitRetaining();
        j.Close();
        j.Open();
        // The ledger shows a header and healer event's teams by their members.
        col = -1;
        for (int c = 0; c < g->DataModel()->columnCount(); ++c)
            if (g->DataModel()->FieldOfColumn(c)->FieldName == u"HEADER")
                col = c;
        QVERIFY(col >= 0);
        g->setCurrentIndex(g->DataModel()->index(0, col));
        shownTeams = -1;
        MainFrm->ReceiptsGridDblClick();
        QCOMPARE(shownTeams, -1);
        QVERIFY(answers.Saw(S("This class is not a team class.")));
    }
};

QTEST_MAIN(TestTeamsWindows)
#include "test_teams.moc"
