// The team windows on a fresh database: the draws of "Build Teams" and the
// teams they write, building a team by hand with its questions, the team
// entries window with its run-list row and ledger names, and the printed
// team lists.

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "games/AddTeamsFrmU.h"
#include "games/DrawTeamsFrmU.h"
#include "games/MarkTeamsFrmU.h"
#include "games/TeamDrawOrderFrmU.h"
#include "games/TeamAssignFrmU.h"
#include "games/TeamsFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

const QString Cls = QStringLiteral("Open Roping");
QString S(const char *text) { return QString::fromLatin1(text); }

// A team roping round: teams of two, at most `points` points a team.
void RopingRound(int points = 0)
{
    MakeEvent(S("HeaderHealer"));
    MakeClass(Cls, 1, {{S("RIDERS"), 2}, {S("POINTS"), points}, {S("PAYRULES"), S("USTRC")}, {S("PLAYERS"), S("Teams")}});
    MakeRound(Cls, 1);
    Select(Cls, 1);
    SysObj->RDesc = S("Go 1");
    SysObj->EName = S("Spring Fling");
    EventObj->Players = S("HeaderHealer");
    EventObj->EType = S("Team Roping");
}

// Contestant id with a name and, unless rank < 0, a membership rank.
void Contestant(int id, const QString &name, int rank = -1)
{
    Put(S("AllNames"), {{S("REC"), id}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), id},
                        {S("RNAME"), name}});
    if (rank >= 0)
        Put(S("Members"), {{S("REC"), id}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), id}, {S("ASSOC"), S("USTRC")},
                           {S("RANK"), rank}});
}

// An entry line of the round for a contestant: a charge of 40.
int Entry(int id, const QString &name)
{
    return AddLine({{S("ECLASS"), Cls}, {S("ROUND_NUM"), 1}, {S("RIDERID"), id}, {S("RNAME"), name},
                    {S("RMEMO"), Cls}, {S("CREDIT"), 40}, {S("PRICE"), 40}, {S("GOS"), 1}});
}

// A team row of the round in the run list.
void Team(int team, int header, int healer, const QVariantHash &more = {})
{
    AddEntry(Cls, 1, QString(),
             With({{S("TEAMID"), team}, {S("HEADER"), S("H%1").arg(header)}, {S("HEALER"), S("L%1").arg(healer)},
                   {S("RIDERS"), S("%1,%2,").arg(header).arg(healer)}},
                  more));
}

QStringList Rows(const QString &sql) { return LocalRows(sql); }

// The draw dialog answered with a source and a follow-up.
enum class TSource { Ledger, Teams, Headers };
void Draw(TDialogRecorder &answers, TSource source, bool roundRobin, int count = 1, bool duplicates = false)
{
    answers.FillForms([=](QDialog *d) {
        auto *f = qobject_cast<TDrawTeamsFrm *>(d);
        if (!f)
            return;
        (source == TSource::Ledger ? f->DrawFromLedgerCk : source == TSource::Teams ? f->DrawFromTeamsCk
                                                                                     : f->DrawFromHeadersCk)
            ->setChecked(true);
        (roundRobin ? f->RoundRobinCk : f->DefineDrawCk)->setChecked(true);
        f->DrawSpin->setValue(count);
        f->DuplicatesCk->setChecked(duplicates);
        f->DrawBtn->click();
    });
    TeamsFrm->DrawBtnClick();
}

void ShowTeams()
{
    TeamsFrm->PageControl1->setCurrentWidget(TeamsFrm->TeamsTab);
    TeamsFrm->FormShow();
}

// The ledger list of the window on the contestant's line.
void Focus(const QString &name) { QVERIFY(TeamsFrm->JournalQry->Locate(S("RNAME"), name)); }

// The shared ledger on one line, as the ledger grid has it.
void OnLine(int rec, int rider, const QString &name)
{
    TQuery &j = *QryMod->JournalQry;
    j.Close();
    j.SetSQL(S("SELECT * FROM Journal WHERE Rec = :Rec"));
    j.ParamByName(S("Rec")) = rec;
    j.Open();
    SysObj->RiderID = rider;
    SysObj->RName = name;
}

} // namespace

class TestTeams : public QObject {
    Q_OBJECT

private slots:
    // Seven entries, teams of two, one contestant unknown: the found six make
    // three teams numbered after the round's team 4, their lines renamed.
    void ledgerDraw()
    {
        TConnected c;
        TDialogRecorder answers;
        RopingRound();
        QList<int> lines;
        for (int i = 1; i <= 7; ++i) {
            if (i != 3)
                Contestant(100 + i, S("Roper %1").arg(i), i);
            lines << Entry(100 + i, S("Roper %1").arg(i));
            // The entry's own run as the desk or an import makes it.
            AddEntry(Cls, 1, S("Roper %1").arg(i), {{S("RIDERID"), 100 + i}, {S("GJREC"), lines.last()}});
        }
        // A team entry of the round already holds number 4.
        Put(S("Teams"), With(Scope(Cls, 1), {{S("REC"), 1}, {S("TEAMID"), 4}, {S("HEADER"), S("Other")}}));
        ShowTeams();
        Draw(answers, TSource::Ledger, false, 1);
        // The teams replace the runs of their members; the unknown
        // contestant's run stays.
        // Each team's run stands on its header's account, where its checks go.
        QCOMPARE(Rows(S("SELECT TeamID, Header, Healer, Riders, Points, Ledger, Drawn, RiderID FROM Riders WHERE TeamID > 0 "
                        "ORDER BY TeamID")),
                 (QStringList{"5|Roper 1|Roper 5|101,105,|6|True|True|101", "6|Roper 2|Roper 6|102,106,|8|True|True|102",
                              "7|Roper 4|Roper 7|104,107,|11|True|True|104"}));
        QCOMPARE(Rows(S("SELECT RName FROM Riders WHERE TeamID IS NULL")), QStringList{S("Roper 3")});
        // The teams wait in draw group 0 for the run list's Draw, as an
        // entry's run does.
        QCOMPARE(Rows(S("SELECT DGroup, RDraw FROM Riders WHERE TeamID > 4 ORDER BY TeamID")),
                 (QStringList{"0|0", "0|0", "0|0"}));
        QCOMPARE(Rows(S("SELECT TeamID, RName, Horse, Credit FROM Journal ORDER BY Rec")),
                 (QStringList{"5|Roper 1|Roper 5|40", "6|Roper 2|Roper 6|40", "|Roper 3||40",
                              "7|Roper 4|Roper 7|40", "5|Roper 5|Roper 1|40", "6|Roper 6|Roper 2|40",
                              "7|Roper 7|Roper 4|40"}));
        QCOMPARE(TeamsFrm->RidersQry->RecordCount(), 4); // the three teams and the one still alone
        // A ledger team edited in the list: each line keeps its partner beside it.
        QVERIFY(TeamsFrm->RidersQry->Locate(S("TEAMID"), 5));
        TeamsFrm->RidersQry->Edit();
        TeamsFrm->RidersQry->FieldByName(S("POINTS"))->SetAsInteger(7);
        TeamsFrm->RidersQry->Post();
        QCOMPARE(Rows(S("SELECT RName, Horse FROM Journal WHERE TeamID = 5 ORDER BY Rec")),
                 (QStringList{"Roper 1|Roper 5", "Roper 5|Roper 1"}));

        // "Select # to Draw" 3 after the ledger draw adds two rotated teams.
        ServerMod->BKDatabase->ExecSQL(S("DELETE FROM Riders"));
        ServerMod->BKTransaction->CommitRetaining();
        Draw(answers, TSource::Ledger, false, 3);
        QCOMPARE(Rows(S("SELECT TeamID, Riders, Ledger, RiderID FROM Riders ORDER BY TeamID")),
                 (QStringList{"5|101,105,|True|101", "6|102,106,|True|102", "7|104,107,|True|104", "8|101,106,|False|101",
                              "9|102,107,|False|102"}));
    }

    // Five hand-made teams, header round robin: twenty new teams, every
    // header with every healer once; again, nothing new unless duplicates
    // are allowed.
    void roundRobin()
    {
        TConnected c;
        TDialogRecorder answers;
        RopingRound();
        for (int i = 1; i <= 10; ++i)
            Contestant(i, S("P%1").arg(i), i <= 5 ? 1 : 2);
        for (int t = 1; t <= 5; ++t)
            Team(t, t, 5 + t);
        ShowTeams();
        Draw(answers, TSource::Teams, true);
        const QStringList all = Rows(S("SELECT Riders FROM Riders ORDER BY TeamID"));
        QCOMPARE(all.size(), 25);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 25);
        // Hand-made teams carry no ranks: the drawn ones count the memberships.
        QCOMPARE(Rows(S("SELECT TeamID, Header, Healer, Points, Drawn FROM Riders WHERE TeamID = 6")),
                 QStringList{"6|P1|P7|3|True"});
        Draw(answers, TSource::Teams, true);
        QCOMPARE(Rows(S("SELECT COUNT(*) FROM Riders")), QStringList{"25"});
        Draw(answers, TSource::Teams, false, 3, true);
        QCOMPARE(Rows(S("SELECT COUNT(*), MAX(TeamID) FROM Riders")), QStringList{"28|28"});
    }

    // Two teams of two, "True Round Robin": each of the four ropers with
    // each of the two of the other team; then the run order of every team
    // ("Build Draw Order") and the GO mark of the chosen teams ("Mark
    // Teams"), each from its button of the window.
    void trueRoundRobinDrawOrderAndMarks()
    {
        TConnected c;
        TDialogRecorder answers;
        RopingRound();
        for (int i = 1; i <= 4; ++i)
            Contestant(i, S("P%1").arg(i), i);
        Team(1, 1, 2, {{S("RANKS"), S("1,2,")}});
        Team(2, 3, 4, {{S("RANKS"), S("3,4,")}});
        ShowTeams();
        answers.FillForms([](QDialog *d) {
            auto *f = qobject_cast<TDrawTeamsFrm *>(d);
            QVERIFY(f && f->TrueRoundRobinCk->isEnabled());
            f->DrawFromTeamsCk->setChecked(true);
            f->TrueRoundRobinCk->setChecked(true);
            f->DuplicatesCk->setChecked(false);
            f->DrawBtn->click();
        });
        TeamsFrm->DrawBtn->click();
        QCOMPARE(Rows(S("SELECT TeamID, Header, Healer, Riders, Ranks, Points, Ledger, Drawn FROM Riders WHERE TeamID > 2 "
                        "ORDER BY TeamID")),
                 (QStringList{"3|P1|P3|1,3,|1,3,|4|False|True", "4|P1|P4|1,4,|1,4,|5|False|True",
                              "5|P2|P3|2,3,|2,3,|5|False|True", "6|P2|P4|2,4,|2,4,|6|False|True"}));
        // Again: every pair is a team now.
        TeamsFrm->DrawBtn->click();
        QCOMPARE(Rows(S("SELECT COUNT(*) FROM Riders")), QStringList{"6"});

        // A new run order for all six teams; Cancel draws nothing.
        answers.FillForms([](QDialog *d) {
            QCOMPARE(d, static_cast<QDialog *>(TeamDrawOrderFrm));
            TeamDrawOrderFrm->CancelBtn->click();
        });
        TeamsFrm->DrawOrderBtn->click();
        QCOMPARE(GlobalObj->FrmResult, -1);
        QCOMPARE(Rows(S("SELECT COUNT(*) FROM Riders WHERE RDraw > 0")), QStringList{"0"});
        answers.FillForms([](QDialog *) {
            TeamDrawOrderFrm->NewDrawCk->setChecked(true);
            TeamDrawOrderFrm->OkBtn->click();
        });
        TeamsFrm->DrawOrderBtn->click();
        QCOMPARE(Rows(S("SELECT RDraw FROM Riders ORDER BY RDraw")), (QStringList{"1", "2", "3", "4", "5", "6"}));

        // Two teams chosen in the list are marked to go, then one unmarked.
        TeamsFrm->RidersGrid->clearSelection();
        for (int row : {1, 3})
            TeamsFrm->RidersGrid->selectionModel()->select(TeamsFrm->RidersGrid->model()->index(row, 0),
                                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const auto recOf = [](int row) {
            return TeamsFrm->RidersQry->RowValue(row, TeamsFrm->RidersQry->FieldByName(S("REC"))->Index).toString();
        };
        const QString second = recOf(1), fourth = recOf(3);
        answers.FillForms([](QDialog *) {
            MarkTeamsFrm->MarkCk->setChecked(true);
            MarkTeamsFrm->OkBtn->click();
        });
        TeamsFrm->MarkBtn->click();
        QStringList marked{second, fourth};
        std::sort(marked.begin(), marked.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(Rows(S("SELECT Rec FROM Riders WHERE Go = TRUE ORDER BY Rec")), marked);
        TeamsFrm->RidersGrid->clearSelection();
        TeamsFrm->RidersQry->Locate(S("REC"), second.toInt());
        answers.FillForms([](QDialog *) {
            MarkTeamsFrm->UnMarkCk->setChecked(true);
            MarkTeamsFrm->OkBtn->click();
        });
        TeamsFrm->MarkBtn->click();
        QCOMPARE(Rows(S("SELECT Rec FROM Riders WHERE Go = TRUE")), QStringList{fourth});
    }

    // The headers and healers lists: the contestants added from the ledger
    // with their ranks, paired in list order.
    void headersAndHealers()
    {
        TConnected c;
        TDialogRecorder answers;
        RopingRound();
        Contestant(1, S("Ann"), 3);
        Contestant(2, S("Bea"));
        Contestant(3, S("Cy"), 1);
        for (int i = 1; i <= 3; ++i)
            Entry(i, i == 1 ? S("Ann") : i == 2 ? S("Bea") : S("Cy"));
        ShowTeams();
        TeamsFrm->PageControl1->setCurrentWidget(TeamsFrm->HeadersTab);
        Focus(S("Ann"));
        TeamsFrm->AddBtnClick();
        TeamsFrm->PageControl1->setCurrentWidget(TeamsFrm->HealersTab);
        Focus(S("Bea"));
        TeamsFrm->AddBtnClick();
        Focus(S("Cy"));
        TeamsFrm->AddBtnClick();
        QCOMPARE(Rows(S("SELECT Healer, Rank FROM Healers ORDER BY Rec")), (QStringList{"Bea|0", "Cy|1"}));
        TeamsFrm->PageControl1->setCurrentWidget(TeamsFrm->TeamsTab);
        Draw(answers, TSource::Headers, false, 1);
        QCOMPARE(Rows(S("SELECT TeamID, Header, Healer, Riders, Ranks, Points FROM Riders ORDER BY TeamID")),
                 (QStringList{"1|Ann|Bea|1,2,|3,0,|3", "2||Cy|3,|1,|1"}));
        TeamsFrm->PageControl1->setCurrentWidget(TeamsFrm->HealersTab);
        answers.Answer(mrYes);
        TeamsFrm->ClearBtnClick();
        QVERIFY(answers.Saw(S("Clear Healers Listing?")));
        QCOMPARE(Rows(S("SELECT COUNT(*) FROM Healers")), QStringList{"0"});
    }

    // New and Add by hand: points from the memberships (0 without one),
    // the class's limit, a short name beside a longer one, the same person
    // twice, a copy of a team, Delete and team numbers unique in the round.
    void buildByHand()
    {
        TConnected c;
        TDialogRecorder answers;
        RopingRound(5);
        Contestant(1, S("Bobby Smith"));
        Contestant(2, S("Bob"), 4);
        Contestant(3, S("Cal"), 2);
        Contestant(4, S("Dee"), 1);
        for (int i = 1; i <= 4; ++i)
            Entry(i, i == 1 ? S("Bobby Smith") : i == 2 ? S("Bob") : i == 3 ? S("Cal") : S("Dee"));
        // A team entry of the round holds 9: New goes on from there.
        Put(S("Teams"), With(Scope(Cls, 1), {{S("REC"), 1}, {S("TEAMID"), 9}}));
        ShowTeams();
        const auto role = [&answers](int r) {
            answers.FillForms([r](QDialog *d) {
                if (auto *f = qobject_cast<TTeamAssignFrm *>(d))
                    (r == 1 ? f->HeaderBtn : f->HealerBtn)->click();
            });
        };
        Focus(S("Bobby Smith"));
        role(1);
        TeamsFrm->NewBtnClick();
        // Undrawn, for the run list's Draw to number.
        QCOMPARE(Rows(S("SELECT TeamID, Header, Riders, Points, DGroup, RDraw FROM Riders")),
                 QStringList{"10|Bobby Smith|1,|0|0|0"});
        // Bob is inside "Bobby Smith" but another person: added, with his rank.
        Focus(S("Bob"));
        TeamsFrm->AddBtnClick();
        QVERIFY(!answers.Saw(S("Contestant already exists on Team.")));
        QCOMPARE(Rows(S("SELECT Header, Healer, Riders, Points FROM Riders")), QStringList{"Bobby Smith|Bob|1,2,|4"});
        QVERIFY(!answers.Saw(S("Points for TeamID exceed points for class!")));
        // Full: a third is refused.
        TeamsFrm->AddBtnClick();
        QVERIFY(answers.Saw(S("Header and Healer are already defined.")));

        // A new team of Cal; Dee as healer would pass 5 points only with Bob.
        Focus(S("Cal"));
        role(1);
        TeamsFrm->NewBtnClick();
        QCOMPARE(TeamsFrm->RidersQry->RecordCount(), 2);
        QCOMPARE(TeamsFrm->TeamSpin->value(), 11);
        Focus(S("Cal"));
        answers.Clear();
        TeamsFrm->RidersQry->Last();
        TeamsFrm->AddBtnClick(); // Cal again, as healer of his own team
        QVERIFY(answers.Saw(S("Contestant already exists on Team.")));
        Focus(S("Bob"));
        TeamsFrm->AddBtnClick();
        QVERIFY(answers.Saw(S("The addition of this contestant to the team exceeds the points for this class!")));
        QCOMPARE(Rows(S("SELECT Healer FROM Riders WHERE TeamID = 11")), QStringList{""});

        // Bobby Smith and Bob again, the other way round: the same team.
        Focus(S("Bob"));
        role(1);
        TeamsFrm->NewBtnClick();
        Focus(S("Bobby Smith"));
        answers.Clear();
        answers.Answer(mrYes);
        TeamsFrm->RidersQry->Last();
        TeamsFrm->AddBtnClick();
        QVERIFY(answers.Saw(S("Team already exists, Add anyway?")));
        // Its points are counted all the same.
        QCOMPARE(Rows(S("SELECT TeamID, Header, Healer, Points FROM Riders WHERE TeamID = 12")),
                 QStringList{"12|Bob|Bobby Smith|4"});

        // Cal heals a new team; Bob as its header passes the class's 5 points.
        Focus(S("Cal"));
        role(2);
        TeamsFrm->NewBtnClick();
        Focus(S("Bob"));
        TeamsFrm->RidersQry->Last();
        answers.Answer(mrNo);
        TeamsFrm->AddBtnClick();
        QVERIFY(answers.Saw(S("Points for this team exceed points defined for this class, continue?")));
        QCOMPARE(Rows(S("SELECT Header, Healer, Points FROM Riders WHERE TeamID = 13")), QStringList{"|Cal|2"});
        answers.Answer(mrYes);
        TeamsFrm->AddBtnClick();
        QVERIFY(answers.Saw(S("Points for TeamID exceed points for class!")));
        // A header put ahead of the healer takes the team's account over.
        // Its name hash is both names' letters (Bob 275, Cal 272).
        QCOMPARE(Rows(S("SELECT Header, Healer, Riders, Points, RiderID, Hash FROM Riders WHERE TeamID = 13")),
                 QStringList{"Bob|Cal|2,3,|6|2|547"});

        answers.Answer(mrYes);
        TeamsFrm->DeleteBtnClick();
        QVERIFY(answers.Saw(S("Delete team?")));
        QCOMPARE(Rows(S("SELECT TeamID FROM Riders ORDER BY TeamID")), (QStringList{"10", "11", "12"}));
        // The ledger keeps every line.
        QCOMPARE(Rows(S("SELECT COUNT(*) FROM Journal")), QStringList{"4"});
    }

    // A store the database refuses: said, and nothing of it stays.
    void failedStore()
    {
        TConnected c;
        TDialogRecorder answers;
        RopingRound();
        Contestant(1, S("Ann"));
        Contestant(2, S("Bea"));
        Entry(1, S("Ann"));
        Entry(2, S("Bea"));
        Team(1, 1, 2);
        ShowTeams();
        TeamsFrm->RidersQry->Edit();
        // Past what the column holds, with the field's own check off: the
        // database refuses the store.
        TeamsFrm->RidersQry->FieldByName(S("HEALER"))->Size = 0;
        TeamsFrm->RidersQry->FieldByName(S("HEALER"))->SetAsString(QString(150, u'x'));
        TeamsFrm->RidersQry->Post();
        QVERIFY(answers.Saw(S("Your change was not saved.")));
        QCOMPARE(Rows(S("SELECT Healer FROM Riders")), QStringList{"L2"});
    }

    // The team entries window: New with a healer gives one team, one
    // run-list row linked to the line and the line's names; a header joins;
    // deleting a drawn team leaves every money line.
    void teamEntries()
    {
        TConnected c;
        TDialogRecorder answers;
        RopingRound();
        Contestant(1, S("Ann"), 2);
        Contestant(2, S("Bea"));
        const int a = Entry(1, S("Ann"));
        const int b = Entry(2, S("Bea"));
        // A team of the Build Teams window holds 3 in this round.
        Team(3, 7, 8);
        OnLine(a, 1, S("Ann"));
        AddTeamsFrm->FormShow();
        AddTeamsFrm->NewEntryTeam(2);
        QCOMPARE(Rows(S("SELECT TeamID, Header, Healer, Riders, Points, Ledger, Drawn FROM Teams")),
                 QStringList{"4||Ann|1,|2|True|False"});
        QCOMPARE(Rows(S("SELECT TeamID, RName, Horse, GJRec, RiderID, Riders FROM Riders WHERE TeamID = 4")),
                 QStringList{QStringLiteral("4||Ann|%1|1|1,").arg(a)});
        QCOMPARE(Rows(S("SELECT TeamID, RName, Horse FROM Journal WHERE Rec = %1").arg(a)), QStringList{"4||Ann"});

        // Bea heads the team from her own line; both lines carry the names.
        OnLine(b, 2, S("Bea"));
        AddTeamsFrm->FormShow();
        AddTeamsFrm->AddBtnClick();
        QCOMPARE(Rows(S("SELECT Header, Healer, Riders, Points FROM Teams")), QStringList{"Bea|Ann|2,1,|2"});
        QCOMPARE(Rows(S("SELECT TeamID, RName, Horse, Credit FROM Journal ORDER BY Rec")),
                 (QStringList{"4|Bea|Ann|40", "4|Bea|Ann|40"}));
        // The run list shows the team by its members.
        QCOMPARE(Rows(S("SELECT RName, Horse, Header, Healer, Riders FROM Riders WHERE TeamID = 4")),
                 QStringList{"Bea|Ann|Bea|Ann|2,1,"});
        // Full in a team roping class.
        AddTeamsFrm->AddBtnClick();
        QVERIFY(answers.Saw(S("Header and Healer are already defined.")));

        // Delete a drawn team: the lines lose the team, keep their money.
        ServerMod->BKDatabase->ExecSQL(S("UPDATE Teams SET Drawn = TRUE"));
        ServerMod->BKTransaction->CommitRetaining();
        AddTeamsFrm->FormShow();
        answers.Answer(mrYes);
        AddTeamsFrm->DeleteBtnClick();
        QVERIFY(answers.Saw(S("Delete Team?")));
        QCOMPARE(Rows(S("SELECT COUNT(*) FROM Teams")), QStringList{"0"});
        QCOMPARE(Rows(S("SELECT TeamID, RName, Horse, Credit FROM Journal ORDER BY Rec")),
                 (QStringList{"0|Ann||40", "0|Bea||40"}));
        QCOMPARE(Rows(S("SELECT TeamID FROM Riders")), QStringList{"3"});
    }

    // A contestant without a membership starts a team with 0 points; a
    // healer whose team is a copy is still counted.
    void teamEntriesPoints()
    {
        TConnected c;
        TDialogRecorder answers;
        RopingRound();
        EventObj->EType = S("Roping"); // Add asks header or healer
        Contestant(1, S("Ann"));
        Contestant(2, S("Bea"), 3);
        const int a = Entry(1, S("Ann"));
        Entry(2, S("Bea"));
        Put(S("Teams"), With(Scope(Cls, 1), {{S("REC"), 50}, {S("TEAMID"), 8}, {S("HEADER"), S("Ann")},
                                             {S("HEALER"), S("Bea")}, {S("RIDERS"), S("1,2,")}}));
        OnLine(a, 1, S("Ann"));
        AddTeamsFrm->FormShow();
        AddTeamsFrm->NewEntryTeam(1);
        QCOMPARE(Rows(S("SELECT TeamID, Header, Points FROM Teams WHERE Rec <> 50")), QStringList{"9|Ann|0"});
        SysObj->RiderID = 2;
        SysObj->RName = S("Bea");
        answers.Answer(mrYes);
        AddTeamsFrm->AddBtnClick();
        QVERIFY(answers.Saw(S("Team already exists, Add anyway?")));
        QCOMPARE(Rows(S("SELECT Header, Healer, Points FROM Teams WHERE Rec <> 50")), QStringList{"Ann|Bea|3"});
    }

    // The role dialog hands back the button that closed it; closing it any
    // other way is no role, whatever an earlier showing chose.
    void assignRole_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("role");
        QTest::newRow("header") << S("HeaderBtn") << 1;
        QTest::newRow("healer") << S("HealerBtn") << 2;
        QTest::newRow("cancel") << S("CancelBtn") << 0;
        QTest::newRow("closed") << QString() << 0;
    }
    void assignRole()
    {
        QFETCH(QString, press);
        QFETCH(int, role);
        TConnected c;
        TDialogRecorder answers;
        answers.FillForms([](QDialog *) { TeamAssignFrm->HealerBtn->click(); });
        QCOMPARE(TTeamAssignFrm::Ask(S("Header"), S("Healer")), 2);
        QString captions;
        answers.FillForms([&](QDialog *d) {
            captions = TeamAssignFrm->HeaderBtn->text() + u'/' + TeamAssignFrm->HealerBtn->text();
            if (press.isEmpty())
                d->reject();
            else
                d->findChild<QPushButton *>(press)->click();
        });
        QCOMPARE(TTeamAssignFrm::Ask(S("Leaders"), S("Members")), role);
        QCOMPARE(captions, S("Leaders/Members"));
    }

    // The team list: 50 teams fit one page, the 51st starts a page with the
    // continuation heading and the column titles.
    void teamLists_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<int>("pages");
        QTest::newRow("50") << 50 << 1;
        QTest::newRow("51") << 51 << 2;
    }
    // Leader mode: the leaders list of a "Team Roping" event still titles
    // its names "Header"; the members list its own.
    void leaderLists()
    {
        TConnected c;
        TDialogRecorder answers;
        RopingRound();
        EventObj->Players = S("LeaderRiders");
        for (int i = 1; i <= 2; ++i) {
            Put(S("Headers"), With(Scope(Cls, 1), {{S("REC"), i}, {S("USERNAME"), S("ADMIN")}, {S("RIDERID"), i},
                                                   {S("HEADER"), S("Lead %1").arg(i)}, {S("RANK"), i}}));
            Put(S("Healers"), With(Scope(Cls, 1), {{S("REC"), i}, {S("USERNAME"), S("ADMIN")}, {S("RIDERID"), 10 + i},
                                                   {S("HEALER"), S("Member %1").arg(i)}, {S("RANK"), 3}}));
        }
        ShowTeams();
        QTemporaryDir out;
        for (QWidget *page : {TeamsFrm->HeadersTab, TeamsFrm->HealersTab}) {
            TeamsFrm->PageControl1->setCurrentWidget(page);
            QCOMPARE(TeamsFrm->PageControl1->tabText(TeamsFrm->PageControl1->currentIndex()),
                     page == TeamsFrm->HeadersTab ? S("Leader") : S("Members"));
            const QString pdf = out.path() + S("/list.pdf");
            Printer()->SetOutputFileName(pdf);
            page == TeamsFrm->HeadersTab ? TeamsFrm->PrintHeaders() : TeamsFrm->PrintHealers();
            const QString text = PdfText(pdf);
            if (page == TeamsFrm->HeadersTab) {
                QVERIFY(text.contains(S("Open Roping Rnd: Go 1 Leaders List")));
                QVERIFY(text.contains(S("Header")) && text.contains(S("Lead 2")));
            } else {
                QVERIFY(text.contains(S("Open Roping Rnd: Go 1 Members List")));
                QVERIFY(text.contains(S("Member")) && text.contains(S("Member 2")));
            }
        }
    }

    void teamLists()
    {
        QFETCH(int, teams);
        QFETCH(int, pages);
        TConnected c;
        TDialogRecorder answers;
        RopingRound();
        for (int t = 1; t <= teams; ++t)
            Team(t, 1000 + t, 2000 + t);
        ShowTeams();
        QTemporaryDir out;
        const QString pdf = out.path() + S("/teams.pdf");
        Printer()->SetOutputFileName(pdf);
        // A legal page has room for 50 teams: the count, not the height, breaks it.
        Printer()->SetPageSize(QPageSize(QPageSize::Legal));
        TeamsFrm->PrintTeams();
        Printer()->SetPageSize(QPageSize(QPageSize::Letter));
        QCOMPARE(PdfPageCount(pdf), pages);
        const QString text = PdfText(pdf);
        QCOMPARE(text.count(S("Open Roping Rnd: Go 1 Teams List")), pages);
        QCOMPARE(text.count(S("TeamID")), pages);
        QVERIFY(text.contains(S("Spring Fling")));
        QVERIFY(text.contains(S("H1001")) && text.contains(S("L%1").arg(2000 + teams)));
        if (pages == 2)
            QVERIFY(PdfText(pdf, 2).contains(S("L2051")) && !PdfText(pdf, 1).contains(S("L2051")));
    }
};

QTEST_MAIN(TestTeams)
#include "test_teams.moc"
