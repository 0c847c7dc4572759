// A class's run list of 5,000 entries, and of ten times as many, opened as
// choosing its class and round does (ChangeClass, ChangeRound), then one
// time typed into it and stored through the run list's dataset, with what
// the store sets off. Beside the raw statements in the same run: the round's
// rows selected whole in draw order and read to the end, and one UPDATE of
// the row's time. Goals: opening at most 1.5 times its select at 5,000
// entries and at most 12 times that for 50,000; a typed time under 50 ms at
// both sizes. Prints the median of five turns.

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "bench/FillU.h"
#include "core/QryModU.h"
#include "races/RacesU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"

using namespace RaceFixture;

namespace {

double RawOpen(const QString &cls)
{
    return Bench::RawSelect(
        QStringLiteral("SELECT * FROM Riders WHERE Association = ? AND Event = ? AND EClass = ? AND "
                       "Round_Num = 1 ORDER BY DGroup, RDraw"),
        {Assoc, Event, cls});
}

double RawUpdate(int rec, double time)
{
    return Bench::Seconds([rec, time] {
        QSqlQuery q(ServerMod->BKDatabase->Connection());
        q.prepare(QStringLiteral("UPDATE Riders SET RTime = ? WHERE Rec = ?"));
        q.addBindValue(time);
        q.addBindValue(rec);
        if (!q.exec() || q.numRowsAffected() != 1)
            qFatal("raw update failed");
        ServerMod->BKTransaction->CommitRetaining();
    });
}

struct TSize {
    int Rows = 0;
    double Open = 0, RawOpen = 0, Typed = 0, RawTyped = 0;
};

TSize Measure(const QString &cls)
{
    std::vector<double> open, rawOpen, typed, rawTyped;
    TSize s;
    for (int turn = 0; turn < 5; ++turn) {
        Select(cls, 1);
        open.push_back(Bench::Seconds([] {
            RaceObj->ChangeClass();
            RaceObj->ChangeRound();
        }));
        rawOpen.push_back(RawOpen(cls));
        TQuery &r = *QryMod->RidersQry;
        s.Rows = r.RecordCount();
        // a row in the middle of the list, a new time each turn
        r.SetRecNo(s.Rows / 2);
        const int rec = r.FieldByName(QStringLiteral("REC"))->AsInteger();
        const double time = 15.0 + turn / 100.0;
        typed.push_back(Bench::Seconds([&r, time] {
            r.Edit();
            r.FieldByName(QStringLiteral("RTIME"))->SetAsString(QString::number(time, 'f', 3));
            r.Post();
        }));
        rawTyped.push_back(RawUpdate(rec, time + 0.5));
    }
    s.Open = Testing::Median(open);
    s.RawOpen = Testing::Median(rawOpen);
    s.Typed = Testing::Median(typed);
    s.RawTyped = Testing::Median(rawTyped);
    return s;
}

void Print(const TSize &s)
{
    std::printf(
        "%d entries: opened %.3f s (raw select %.3f s, ratio %.2f); a time typed %.1f ms (raw update %.1f ms)\n",
        s.Rows, s.Open, s.RawOpen, s.Open / s.RawOpen, s.Typed * 1000, s.RawTyped * 1000);
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const int small = argc > 1 ? atoi(argv[1]) : 5000;
    Testing::TConnected c;
    Testing::TDialogRecorder dialogs; // no window may wait for a click
    MakeEvent();
    Bench::FillRound(QStringLiteral("Small"), small, true);
    Bench::FillRound(QStringLiteral("Large"), small * 10, true);
    const TSize a = Measure(QStringLiteral("Small"));
    const TSize b = Measure(QStringLiteral("Large"));
    Print(a);
    Print(b);
    std::printf("growth of opening for 10x the entries: %.1f (limit 12); open ratio at %d: %.2f (limit 1.5); typed "
                "%.1f / %.1f ms (limit 50 ms)\n",
                b.Open / a.Open, a.Rows, a.Open / a.RawOpen, a.Typed * 1000, b.Typed * 1000);
    if (!dialogs.Shown.isEmpty())
        std::printf("messages shown: %s\n", qPrintable(dialogs.Texts().join(QStringLiteral(" | "))));
    return a.Open <= 1.5 * a.RawOpen && b.Open / a.Open <= 12 && a.Typed < 0.05 && b.Typed < 0.05 ? 0 : 1;
}
