// A run list of 1,000 entries printed to PDF: by name, and in draw order
// with the drag breaks and gaps of "Drag by Draw". Goal: under 2 s each.
// Prints the best of three.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/BenchU.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "platform/PrinterU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

using namespace RaceFixture;

// Creates class `cls` with one round, then inserts its entries through one prepared statement; the
// SQL text fixes the round at 1, so it must match the round made here.
static void Fill(const QString &cls, int entries)
{
    MakeClass(cls, 1);
    MakeRound(cls, 1, {{QStringLiteral("RDRAW"), true}});
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, HORSE, "
                             "DGROUP, RDRAW, RDRAG, RTIME, VTIME, CARRYOVER) "
                             "VALUES (?, 'ADMIN', ?, ?, ?, 1, ?, ?, '1', ?, ?, ?, ?, ?)"));
    for (int i = 0; i < entries; ++i) {
        // The draw skips each multiple of 98: i = 96 gives 97, but i = 97 gives 98 + 1 = 99.
        const int draw = i + 1 + i / 97; // a scratched draw now and then
        // Scatters times between 14.000 and 17.999 the same way in every run; i = 1 gives 7919 %
        // 4000 = 3919, so 17.919.
        const double t = 14.0 + (i * 7919 % 4000) / 1000.0;
        q.bindValue(0, NextMod->NextRiderRec());
        q.bindValue(1, Assoc);
        q.bindValue(2, Event);
        q.bindValue(3, cls);
        // Padding to four digits makes text order match number order for up to 10,000 entries.
        q.bindValue(4, QStringLiteral("Rider %1").arg(i, 4, 10, QChar(u'0')));
        q.bindValue(5, QStringLiteral("Horse %1").arg(i));
        q.bindValue(6, draw);
        // Flags draws 11, 21, 31 and so on, but not the first. Skipped draws are even, so no
        // flagged one is lost.
        q.bindValue(7, draw % 10 == 1 && draw > 1);
        q.bindValue(8, t);
        q.bindValue(9, t);
        q.bindValue(10, i % 7 == 0);
        if (!q.exec())
            qFatal("insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

// Keeps the smallest of three wall-clock times, so a single slow run does not count; 1e9 only has
// to exceed the first.
static double BestOfThree(const std::function<void()> &print)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        print();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int entries = argc > 1 ? atoi(argv[1]) : 1000;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    MakeEvent();
    Fill(QStringLiteral("Open"), entries);
    Select(QStringLiteral("Open"), 1);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
    SysObj->EName = QStringLiteral("Bench");
    EventObj->Names = EventObj->Horses = true;
    EventObj->NamesCaption = QStringLiteral("NAME");
    EventObj->HorsesCaption = QStringLiteral("ANIMAL");
    SysObj->ShowHorses = SysObj->Times = SysObj->Carryover = true;
    SysObj->LinesPerPage = 50;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("runlist.pdf"));
    Printer()->SetOutputFileName(pdf);
    const double byName = BestOfThree([] { RaceObj->PrintRiders(true); });
    // Counted before the draw is printed, because the later count reads the same path.
    const int pages = Testing::PdfPageCount(pdf);
    // Set only after the list by name has been timed, so these options apply to the draw alone.
    SysObj->PrintDrag = SysObj->Shadow = true;
    SysObj->Drag = 10;
    SysObj->Start = 1;
    const double byDraw = BestOfThree([] {
        // Reset inside the timed call so that each of the three runs starts from the same value.
        SysObj->Finish = 0;
        RaceObj->PrintDraw();
    });
    std::printf("Run list by name, %d entries, %d pages: %.3f s (goal < 2 s)\n", entries, pages, byName);
    std::printf("Draw with drag breaks, %d entries, %d pages: %.3f s (goal < 2 s)\n", entries,
                Testing::PdfPageCount(pdf), byDraw);
    // The 2 s limit stays fixed even when the command line gives another number of entries.
    return byName < 2.0 && byDraw < 2.0 ? 0 : 1;
}
