// The start-up sequence from the end of the main window's 3000 ms timer to
// the window ready on its event, offscreen, on a local database with 10,000
// contestants and 50 events (the user's event with classes, entries and
// ledger lines), then on one with ten times the contestants. Each run makes
// the program's objects and window afresh, as a new start of the program
// does. Goals: under 0.4 s at 10,000, at most 1.5 times that at 100,000,
// and a peak resident memory under 250 MB at 100,000. Prints the best of
// three and the peak memory at each size, and what switching from a second
// association back to the user's takes beside the raw select of its
// contestant list (goal: at most 1.5 times it, growth at most 1.5); --stages
// also prints what each routine of the sequence takes.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <sys/resource.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchU.h"
#include "assembly/AssemblyU.h"
#include "core/AppObjU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/SetupU.h"
#include "core/LogonFrmU.h"
#include "core/NextModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/RegistryU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"

using namespace RaceFixture;

namespace {

int Contestants = 10000;
const int Events = 50;
const QString PassWord = QStringLiteral("arena-7");
const QString Other = QStringLiteral("OTHER");

void Run(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("insert failed: %s", qPrintable(q.lastQuery()));
}

// An association and its contestants, "First<i> Family<i mod families>".
void FillAssociation(QSqlQuery &q, const QString &assoc, int contestants, const QString &first, int families)
{
    Put(QStringLiteral("Associations"), {{QStringLiteral("REC"), NextMod->NextAssocRec()},
                                         {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                         {QStringLiteral("ASSOCIATION"), assoc},
                                         {QStringLiteral("APPTYPE"), QStringLiteral("race")},
                                         {QStringLiteral("ACTIVE_NOW"), true}});
    q.prepare(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, LAST_NAME, "
                             "FIRST_NAME, PHONE) VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, '555-0100')"));
    for (int i = 0; i < contestants; ++i) {
        q.bindValue(0, NextMod->NextNameRec());
        q.bindValue(1, assoc);
        q.bindValue(2, NextMod->NextRiderID());
        q.bindValue(3, first + QStringLiteral("%1 Family%2").arg(i).arg(i % families));
        q.bindValue(4, QStringLiteral("Family%1").arg(i % families));
        q.bindValue(5, first + QString::number(i));
        Run(q);
    }
}

void Fill()
{
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    FillAssociation(q, Assoc, Contestants, QStringLiteral("Rider"), 997);
    // A second, smaller association to switch to and back from.
    FillAssociation(q, Other, Contestants / 10, QStringLiteral("Other"), 97);
    q.prepare(QStringLiteral("INSERT INTO Events (REC, USERNAME, ASSOCIATION, EVENT, ENAME, BDATE, PLAYERS) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?, 'Competitors')"));
    for (int e = 1; e <= Events; ++e) {
        q.bindValue(0, NextMod->NextEventRec());
        q.bindValue(1, Assoc);
        q.bindValue(2, e);
        q.bindValue(3, QStringLiteral("Barrel Race %1").arg(e));
        q.bindValue(4, QDate(2026, 1, 1).addDays(7 * e));
        Run(q);
    }
    q.bindValue(0, NextMod->NextEventRec());
    q.bindValue(1, Other);
    q.bindValue(2, Events + 1);
    q.bindValue(3, QStringLiteral("Other Race"));
    q.bindValue(4, QDate(2026, 6, 1));
    Run(q);
    ServerMod->BKTransaction->CommitRetaining();
    // The user's event, the latest, with a day's classes and entries.
    SysObj->UserName = QStringLiteral("ADMIN");
    for (int c = 1; c <= 5; ++c) {
        const QString cls = QStringLiteral("Open %1D").arg(c);
        MakeClass(cls, c);
        MakeRound(cls, 1);
    }
    q.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, "
                             "RIDERID, DGROUP, RDRAW, RTIME) VALUES (?, 'ADMIN', ?, ?, ?, 1, ?, ?, '1', ?, ?)"));
    for (int i = 0; i < 500; ++i) {
        q.bindValue(0, NextMod->NextRiderRec());
        q.bindValue(1, Assoc);
        q.bindValue(2, Event);
        q.bindValue(3, QStringLiteral("Open %1D").arg(i % 5 + 1));
        q.bindValue(4, QStringLiteral("Rider%1 Family%2").arg(i).arg(i % 997));
        q.bindValue(5, i + 1);
        q.bindValue(6, i / 5 + 1);
        q.bindValue(7, 15.0 + (i * 7919 % 3000) / 1000.0);
        Run(q);
    }
    q.prepare(QStringLiteral("INSERT INTO Journal (REC, USERNAME, ASSOCIATION, EVENT, RIDERID, RNAME, DEBIT) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, ?, 25)"));
    for (int i = 0; i < 500; ++i) {
        q.bindValue(0, NextMod->NextGJRec());
        q.bindValue(1, Assoc);
        q.bindValue(2, Event);
        q.bindValue(3, i + 1);
        q.bindValue(4, QStringLiteral("Rider%1 Family%2").arg(i).arg(i % 997));
        Run(q);
    }
    q.prepare(QStringLiteral("INSERT INTO BKUsers (UserID, UName, UPass, UserCode, Association, Event, Access, "
                             "Online, UInterface) VALUES (1, 'Brennick', ?, 'Mgr', ?, ?, 'Admin', FALSE, 'Brennick')"));
    q.bindValue(0, HashPassWord(PassWord));
    q.bindValue(1, Assoc);
    q.bindValue(2, Event);
    Run(q);
    ServerMod->BKTransaction->CommitRetaining();
}

void NoInternet()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(DatabaseKey + QStringLiteral("\\Brennick"), true))
        qFatal("no registry key");
    reg.WriteBool(QStringLiteral("InternetAccess"), false);
}

// With --stages: where the time goes, each routine of the sequence run
// once more on the started program.
bool Stages = false;

void Time(const char *what, const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    std::printf("  %-36s %.3f s\n", what, t.nsecsElapsed() / 1e9);
}

void TimeStages()
{
    Time("database connection", [] {
        ServerMod->BKDatabase->Close();
        ServerMod->InitDatabase();
    });
    Time("version (GetAppVersion)", [] { AppObj->GetAppVersion(); });
    Time("registry (ReadProgram_REG)", [] { SysObj->ReadProgram_REG(); });
    Time("password check", [] { PassWordMatches(HashPassWord(PassWord), PassWord); });
    Time("logon (LogonUser)", [] { SysObj->LogonUser(); });
    Time("machine row (InitWS)", [] { SysObj->InitWS(); });
    Time("setup (LoadSetup)", [] { SetupObj->LoadSetup(); });
    Time("association (LoadAssociation)", LoadAssociation);
    Time("setup detail (LoadSetupDet)", [] { SetupObj->LoadSetupDet(); });
    Time("contestants (RefreshContestants)", RefreshContestants);
    Time("names lookup (RefreshNamesLookup)", RefreshNamesLookup);
    Time("display (SetMainInterface)", SetMainInterface);
    Time("event (ShowCurrentEvent)", ShowCurrentEvent);
    Time("whole association (RefreshAssociation)", RefreshAssociation);
}

// Switching from the small association back to the user's, as the
// association box does, beside the raw select of the contestant list it
// reads; the median of five turns.
bool Switching = false;
struct TSwitch {
    double Seconds = 0, Raw = 0;
};
TSwitch Switched;

void Choose(const QString &assoc)
{
    QComboBox *box = MainFrm->AssociationCombo;
    if (box->findText(assoc) < 0)
        box->addItem(assoc);
    box->setCurrentText(assoc);
    RefreshAssociation();
    if (SysObj->Association != assoc)
        qFatal("the association was not switched");
}

double RawList()
{
    return Bench::RawSelect(QStringLiteral("SELECT * FROM AllNames WHERE Association = ? ORDER BY RName ASC"), {Assoc});
}

void TimeSwitching()
{
    std::vector<double> took, raw;
    for (int turn = 0; turn < 5; ++turn) {
        Choose(Other);
        took.push_back(Bench::Seconds([] { Choose(Assoc); }));
        raw.push_back(RawList());
    }
    Switched = {Testing::Median(took), Testing::Median(raw)};
}

double OneStart(Testing::TDialogRecorder &rec)
{
    CreateDataModules();
    MainFrm = new TMainFrm();
    CreateForms();
    MainFrm->show();
    MainFrm->Timer1->stop();
    QCoreApplication::processEvents();

    rec.OnForm = [](const TDialogRequest &r) {
        auto *form = qobject_cast<QDialog *>(r.form);
        form->setResult(mrNone);
        form->show();
        if (form == LogonFrm) {
            LogonFrm->UserNameFld->setText(QStringLiteral("Brennick"));
            LogonFrm->PassWordFld->setText(PassWord);
            LogonFrm->OkBtn->click();
        }
        TDialogAnswer a;
        a.result = form->isVisible() ? int(mrCancel) : form->result();
        form->hide();
        return a;
    };
    QElapsedTimer t;
    t.start();
    MainFrm->Timer1Timer();
    const double s = t.nsecsElapsed() / 1e9;
    if (ApplicationTerminated())
        qFatal("the start failed");
    if (SysObj->Event != Event || MainFrm->MainControl->currentWidget() != MainFrm->EventsTab)
        qFatal("the window is not on the user's event");

    if (Stages)
        TimeStages();
    if (Switching)
        TimeSwitching();

    MainFrm->close();
    DestroyForms();
    delete MainFrm;
    MainFrm = nullptr;
    DestroyDataModules();
    return s;
}

// The process's peak resident memory so far, in MB; sizes are measured
// smallest first, so it is the peak of the size just measured.
double PeakMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

struct TSize {
    double Best = 1e9;
    double Peak = 0;
    TSwitch Switch;
};

TSize Measure(int contestants, bool stages)
{
    Contestants = contestants;
    Testing::TTestHome home;
    Testing::PointAtFile(Testing::FreshDatabase(home.StadivoDir()));
    NoInternet();
    {
        Testing::TProgram program;
        if (!ServerMod->InitDatabase())
            qFatal("cannot open the database");
        QElapsedTimer t;
        t.start();
        Fill();
        std::printf("database of %d contestants filled in %.1f s\n", Contestants, t.nsecsElapsed() / 1e9);
    }

    Testing::TDialogRecorder rec;
    TSize size;
    for (int i = 0; i < 3; ++i)
        size.Best = std::min(size.Best, OneStart(rec));
    Stages = stages;
    if (Stages)
        std::printf("stages at %d contestants, once more on a started program:\n", Contestants);
    Switching = true;
    OneStart(rec);
    Stages = Switching = false;
    size.Switch = Switched;
    size.Peak = PeakMB();
    QStringList asked;
    for (const TDialogRequest &r : rec.Shown)
        if (r.kind != TDialogRequest::ModalForm)
            asked << r.text;
    if (!asked.isEmpty())
        std::printf("messages shown: %s\n", qPrintable(asked.join(QStringLiteral(" | "))));
    std::printf("StartUp to the window ready, %d contestants, %d events: %.3f s; peak memory %.0f MB\n", Contestants,
                Events, size.Best, size.Peak);
    std::printf(
        "switching back to the association of %d contestants: %.3f s; its list's raw select %.3f s (ratio %.2f)\n",
        Contestants, size.Switch.Seconds, size.Switch.Raw, size.Switch.Seconds / size.Switch.Raw);
    return size;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const bool stages = argc > 1 && QByteArray(argv[1]) == "--stages";
    const TSize small = Measure(10000, stages);
    const TSize large = Measure(100000, stages);
    const double growth = large.Best / small.Best;
    const double switchGrowth = large.Switch.Seconds / small.Switch.Seconds;
    std::printf("10,000 contestants: %.3f s (goal < 0.4 s); 100,000: %.3f s, growth %.2f (goal <= 1.5); peak memory "
                "%.0f MB / %.0f MB (goal < 250 MB at 100,000)\n",
                small.Best, large.Best, growth, small.Peak, large.Peak);
    std::printf("switching association: %.3f s / %.3f s, growth %.2f (goal <= 1.5), at most 1.5 times its raw select\n",
                small.Switch.Seconds, large.Switch.Seconds, switchGrowth);
    return small.Best < 0.4 && growth <= 1.5 && large.Peak < 250 && switchGrowth <= 1.5
                   && large.Switch.Seconds <= 1.5 * large.Switch.Raw
               ? 0
               : 1;
}
