#pragma once
// What the benchmarks share: the online service's stand-in opened for a
// run and the program signed on to it, and the timing of a benchmark that
// keeps the best of its runs.

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/ServerModU.h"
#include "testing/FixtureU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

namespace Bench {

// Offscreen unless QT_QPA_PLATFORM says otherwise, set before the
// application reads it.
struct TOffscreenPlatform {
    TOffscreenPlatform()
    {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

// A benchmark's application, on that platform.
class TApplication : private TOffscreenPlatform, public QApplication {
public:
    TApplication(int &argc, char **argv) : QApplication(argc, argv) {}
};

// The stand-in opened and emptied, before the program starts (it gives the
// run a copy of its own); null, with how to start it printed, when its
// peers are not running (the benchmark then ends with 2).
inline std::unique_ptr<Testing::TOnlineService> OpenService()
{
    if (!Testing::TOnlineService::Available()) {
        std::printf("the online service stand-in is not running: start the peers with scripts/services start FILE "
                    "and source FILE\n");
        return nullptr;
    }
    auto online = std::make_unique<Testing::TOnlineService>();
    if (!online->Open() || !online->Reset())
        qFatal("cannot open the stand-in: %s", qPrintable(online->Error()));
    return online;
}

// The program signed on to the stand-in as a workstation signs on, through
// the echo peer; the run ends when it cannot.
inline void SignOn()
{
    Testing::PointAtService(Testing::Peers().EchoPort);
    if (!ServerMod->InitCaldrith())
        qFatal("cannot sign on to the stand-in");
}

// The stand-in's tables emptied, and the deleted rows' versions collected
// by reading them: between a bench's sides, so that neither pays for the
// last turn's garbage.
inline void EmptyService(const QSqlDatabase &db, std::initializer_list<const char *> tables)
{
    for (const char *t : tables) {
        const QString table = QString::fromLatin1(t);
        Testing::Service(db, QStringLiteral("DELETE FROM %1").arg(table));
        if (Testing::ServiceRows(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))
            != QStringList{QStringLiteral("0")})
            qFatal("the stand-in's %s was not emptied", t);
    }
}

// The seconds one call of Work takes.
template <typename F> double Seconds(F &&Work)
{
    QElapsedTimer t;
    t.start();
    Work();
    return t.nsecsElapsed() / 1e9;
}

// The seconds a select takes, every value of every row read to the end, as
// a dataset reads it: the raw cost a path is measured beside.
inline double RawSelect(const QString &sql, const QVariantList &binds = {})
{
    return Seconds([&] {
        QSqlQuery q(ServerMod->BKDatabase->Connection());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("raw select failed: %s", qPrintable(sql));
        const int columns = q.record().count();
        qint64 n = 0;
        while (q.next())
            for (int c = 0; c < columns; ++c)
                n += q.value(c).isValid();
        (void)n;
    });
}

// The best of three calls of Work, in seconds.
template <typename F> double BestOfThree(F &&Work)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run)
        best = std::min(best, Seconds(Work));
    return best;
}

// The machine's load over the last minute, printed beside the figures.
inline double Load()
{
    double l = 0;
    if (std::FILE *p = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(p, "%lf", &l) != 1)
            l = 0;
        std::fclose(p);
    }
    return l;
}

// The median of one figure over a list of turns.
template <typename T>
double MedianOf(const std::vector<T> &turns, double T::*figure)
{
    std::vector<double> v;
    v.reserve(turns.size());
    for (const T &t : turns)
        v.push_back(t.*figure);
    return Testing::Median(v);
}

// One turn of two sides, the side that goes first changing each turn: the
// second was found favoured.
template <typename A, typename B>
void InTurn(int turn, A &&first, B &&second)
{
    if (turn % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

// A path and its raw statements over a number of turns, the side that goes
// first changing each turn: the medians of each side's seconds and of the
// turns' own ratios, so that a slow spell of the machine falls within a
// turn rather than on one side. Each side sets up its own state and
// returns the seconds of its timed work alone.
struct TTurns {
    double Path = 0, Raw = 0, Ratio = 0;
};

template <typename A, typename B>
TTurns Turns(int turns, A &&path, B &&raw)
{
    std::vector<double> p, r, ratio;
    for (int turn = 0; turn < turns; ++turn) {
        double a = 0, b = 0;
        InTurn(
            turn, [&] { a = path(); }, [&] { b = raw(); });
        p.push_back(a);
        r.push_back(b);
        ratio.push_back(a / b);
    }
    return {Testing::Median(p), Testing::Median(r), Testing::Median(ratio)};
}

// A path and its raw statements at two sizes, the sizes taking turns as
// well as the sides, so that a slow spell falls within one turn of both:
// each size's medians as Turns gives them, and the growth of the path the
// median of the turns' own.
struct TSizes {
    TTurns Small, Large;
    double Growth = 0;
};

template <typename A, typename B, typename C, typename D>
TSizes SizesInTurn(int turns, A &&smallPath, B &&smallRaw, C &&largePath, D &&largeRaw)
{
    std::vector<TTurns> small, large;
    std::vector<double> growth;
    for (int turn = 0; turn < turns; ++turn) {
        // The first side of each size changes each turn, as in Turns.
        const auto one = [turn](auto &path, auto &raw) {
            TTurns t;
            InTurn(
                turn, [&] { t.Path = path(); }, [&] { t.Raw = raw(); });
            t.Ratio = t.Path / t.Raw;
            return t;
        };
        small.push_back(one(smallPath, smallRaw));
        large.push_back(one(largePath, largeRaw));
        growth.push_back(large.back().Path / small.back().Path);
    }
    const auto medians = [](const std::vector<TTurns> &all) {
        return TTurns{MedianOf(all, &TTurns::Path), MedianOf(all, &TTurns::Raw), MedianOf(all, &TTurns::Ratio)};
    };
    return {medians(small), medians(large), Testing::Median(growth)};
}

} // namespace Bench
