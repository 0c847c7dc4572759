// The "POINTS" page driven through the window: generating for the open
// event, refusing a second generation, deleting and printing the selected
// records, and the messages when nothing is selected.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/AssocU.h"
#include "core/QryModU.h"
#include "events/AssocFrmU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/DBGridU.h"
#include "platform/PrinterU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

const QString Exists = S("Points already exist for this event, association and district!");
const QString NoneSelected = S("No points record has been selected.");

void ShowWindow()
{
    MainFrm->show();
    MainFrm->Timer1->stop();
    MainFrm->MainControl->setCurrentWidget(MainFrm->EventsTab);
    MainFrm->MainPage->setCurrentWidget(MainFrm->CompetitionTab);
    QVERIFY(ServerMod->InitDatabase());
    SysObj->UserID = 1;
    Select(QString(), 0);
    SysObj->UInterface = S("Brennick");
    MainFrm->ShowUserInterface();
}

// An event with points on, one class of the association's rule, two
// members of the member association in district 4 of TX, one in 5.
void OpenEvent()
{
    Put(S("Associations"), {{S("REC"), 1}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc}, {S("RULE"), 1},
                            {S("ACTIVE_NOW"), true}});
    Put(S("Rules"), {{S("RULE"), 1}, {S("BASEBOOL"), true}, {S("BASEPOINTS"), 2}});
    Put(S("Events"), With(Scope(), {{S("REC"), NextMod->NextEventRec()}, {S("USERNAME"), S("ADMIN")},
                                    {S("ENAME"), S("Spring Fling")}, {S("BDATE"), QDate(2026, 5, 2)},
                                    {S("TIMED"), true}, {S("RUNLISTS"), true}, {S("POINTS"), true}, {S("MEMBERS"), true}, {S("CLASSES"), true}}));
    MakeClass(S("Open"), 1, {{S("PAYRULES"), Assoc}});
    MakeRound(S("Open"), 1);
    const char *districts[] = {"4", "4", "5"};
    for (int r = 1; r <= 3; ++r) {
        Put(S("Members"), {{S("REC"), NextMod->NextMemberRec()}, {S("ASSOCIATION"), Assoc}, {S("RIDERID"), r},
                           {S("ASSOC"), S("NBHA")}, {S("STATE"), S("TX")}, {S("DISTRICT"), S(districts[r - 1])},
                           {S("MEMBER"), QString::number(r)}});
        AddEntry(S("Open"), 1, S("Rider %1").arg(r),
                 {{S("RIDERID"), r}, {S("DIV"), S("1D")}, {S("PLACE"), r}, {S("RTIME"), 15.0 + r}});
    }
    ShowCurrentEvent();
}

// The picker answered with a district, as the user picks it.
void Pick(TDialogRecorder &dialogs, const QString &district)
{
    dialogs.FillForms([district](QDialog *form) {
        auto *f = static_cast<TAssocFrm *>(form);
        QCOMPARE(f->AssocCombo->currentText(), S("NBHA"));
        QCOMPARE(f->StateCombo->currentText(), S("TX"));
        f->DistrictCombo->setCurrentText(district);
        f->accept();
    });
}

void Trigger(const char *name) { MainFrm->MenuItem(S(name))->trigger(); }

void Click(const char *name)
{
    auto *b = MainFrm->findChild<QAbstractButton *>(S(name));
    QVERIFY2(b, name);
    b->click();
}

int Headers() { return Column(S("MbrResults"), S("REC")).size(); }

} // namespace

class TestPoints : public QObject {
    Q_OBJECT

private slots:
    void generatingTwiceIsRefused()
    {
        TConnectedWindow w;
        ShowWindow();
        OpenEvent();
        MainFrm->RaceControl->setCurrentWidget(MainFrm->PointsTab);
        TDialogRecorder dialogs;
        Pick(dialogs, S("4"));
        Trigger("GenPointsMnu");
        QVERIFY(!dialogs.Saw(Exists));
        QCOMPARE(Headers(), 1);
        QCOMPARE(Column(S("MbrResultsDet"), S("RNAME")), (QVariantList{S("Rider 1"), S("Rider 2")}));
        // The page shows the new record, filtered as picked.
        QCOMPARE(QryMod->MbrResultsQry->RecordCount(), 1);
        QCOMPARE(MainFrm->findChild<QComboBox *>(S("DistrictCombo"))->currentText(), S("4"));

        dialogs.Clear();
        Trigger("GenPointsMnu");
        QCOMPARE(dialogs.Titles(), (QStringList{S("Select Association"), S("Stadivo")}));
        QCOMPARE(dialogs.Texts().last(), Exists);
        QCOMPARE(Headers(), 1);

        // Another district is another record.
        dialogs.Clear();
        Pick(dialogs, S("5"));
        Trigger("GenPointsMnu");
        QVERIFY(!dialogs.Saw(Exists));
        QCOMPARE(Headers(), 2);
    }

    // The picker offers the member associations the contestants belong
    // to; without any membership the command says what to set up.
    void memberAssociations()
    {
        TConnectedWindow w;
        ShowWindow();
        OpenEvent();
        Exec(S("UPDATE Members SET ASSOC = 'IBRA' WHERE RIDERID = 3"));
        TDialogRecorder dialogs;
        QStringList offered;
        dialogs.FillForms([&offered](QDialog *form) {
            auto *f = static_cast<TAssocFrm *>(form);
            for (int i = 0; i < f->AssocCombo->count(); ++i)
                offered << f->AssocCombo->itemText(i);
            f->reject();
        });
        Trigger("GenPointsMnu");
        QCOMPARE(offered, (QStringList{S("IBRA"), S("NBHA")}));

        Exec(S("DELETE FROM Members"));
        dialogs.Clear();
        Trigger("GenPointsMnu");
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY2(dialogs.Texts().value(0).contains(S("\"Member Info\"")), qPrintable(dialogs.Texts().join(u'|')));
    }

    void nothingSelected()
    {
        TConnectedWindow w;
        ShowWindow();
        OpenEvent();
        TDialogRecorder dialogs;
        Trigger("PrnPointsMnu");
        QVERIFY(dialogs.Saw(S("Please go to Member Points tab and select events to print")));
        MainFrm->RaceControl->setCurrentWidget(MainFrm->PointsTab);
        dialogs.Clear();
        Click("PrintPointsBtn");
        Trigger("PrnPointsMnu");
        Click("DelMbrsBtn");
        QCOMPARE(dialogs.Texts(), (QStringList{NoneSelected, NoneSelected, S("You must select an event to delete.")}));
    }

    // The selected record is deleted with its placings, its points taken
    // out of the totals, which stay at nothing; Clear takes the rest.
    void deleteAndClear()
    {
        TConnectedWindow w;
        ShowWindow();
        OpenEvent();
        MainFrm->RaceControl->setCurrentWidget(MainFrm->PointsTab);
        TDialogRecorder dialogs;
        Pick(dialogs, QString());
        Trigger("GenPointsMnu");
        QCOMPARE(Headers(), 1);
        // The association's five-place scheme scored them.
        QCOMPARE(Column(S("MembersDet"), S("POINTS"), QString(), {}, S("RIDERID")), (QVariantList{5, 4, 3}));

        auto *grid = MainFrm->findChild<TDBGrid *>(S("MbrResultsGrid"));
        grid->selectRow(0);
        dialogs.Clear();
        dialogs.Answer(mrYes);
        Click("DelMbrsBtn");
        QCOMPARE(dialogs.Texts(), QStringList{S("Delete selected points?")});
        QCOMPARE(Headers(), 0);
        QCOMPARE(Column(S("MembersDet"), S("POINTS"), QString(), {}, S("RIDERID")), (QVariantList{0, 0, 0}));
        QVERIFY(Column(S("MbrResultsDet"), S("REC")).isEmpty());

        Pick(dialogs, QString());
        Trigger("GenPointsMnu");
        dialogs.Clear();
        dialogs.Answer(mrYes);
        Click("ClearMbrsBtn");
        QCOMPARE(dialogs.Texts(), (QStringList{S("Clear points and member statistics for this association?"),
                                               S("Member points and statistics have been cleared.")}));
        QCOMPARE(Headers(), 0);
        QVERIFY(Column(S("MembersDet"), S("REC")).isEmpty());
    }
};

QTEST_MAIN(TestPoints)
#include "test_points.moc"
