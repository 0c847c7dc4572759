// The team draws on inline rows: the ledger draw, the headers and healers
// pairing, the rotation and the header round robin, and when two teams are
// the same team.

#include <QTest>

#include "games/TeamsCalcU.h"

using namespace TeamsCalc;

namespace {

// Contestant n is "R<n>" with person number 100 + n and rank n.
TMember M(int n) { return {100 + n, QStringLiteral("R%1").arg(n), n}; }

std::vector<TLedgerEntry> Entries(int n, const std::set<int> &missing = {})
{
    std::vector<TLedgerEntry> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({M(i), !missing.count(i)});
    return out;
}

// "header/healer/riders/points/lines" of each team.
QStringList Describe(const std::vector<TTeam> &teams)
{
    QStringList out;
    for (const TTeam &t : teams) {
        QStringList lines;
        for (int l : t.Lines)
            lines << QString::number(l);
        out << QStringLiteral("%1/%2/%3/%4/%5").arg(t.Header, t.Healer, t.RidersText()).arg(t.Points).arg(lines.join(u' '));
    }
    return out;
}

// Teams of two: header h (1..n) with healer n + h.
std::vector<TSeat> Pairs(int n)
{
    std::vector<TSeat> out;
    for (int h = 1; h <= n; ++h)
        out.push_back({{h, n + h}, {1, 2}});
    return out;
}

} // namespace

class TestTeamsCalc : public QObject {
    Q_OBJECT

private slots:
    void piecesAndSets()
    {
        QCOMPARE(Pieces(QStringLiteral("12,7,")), (std::vector<int>{12, 7}));
        QCOMPARE(Pieces(QStringLiteral("12,x,3")), (std::vector<int>{12, 0}));
        QCOMPARE(Pieces(QString()), std::vector<int>{});
        QCOMPARE(ListText({5, 40}), QStringLiteral("5,40,"));
        // The same people in another order are the same team; names play no part.
        QVERIFY(MemberSet(QStringLiteral("5,40,")) == MemberSet(QStringLiteral("40,5,")));
        QVERIFY(MemberSet(QStringLiteral("5,40,")) != MemberSet(QStringLiteral("5,41,")));
        QVERIFY(MemberSet(QStringLiteral("0,5,")) == MemberSet(QStringLiteral("5,")));
        QCOMPARE(HashStr(QStringLiteral("Ab, c1")), 'A' + 'b' + 'c');
    }

    void ledgerDraw_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("missing");
        QTest::addColumn<QStringList>("teams");
        // Entries 1-4 head teams 1-4, entries 5-7 heal teams 1-3.
        QTest::newRow("7 of 2") << 7 << 2 << QList<int>{}
                                << QStringList{"R1/R5/101,105,/6/0 4", "R2/R6/102,106,/8/1 5",
                                               "R3/R7/103,107,/10/2 6", "R4//104,/4/3"};
        QTest::newRow("one entry") << 1 << 2 << QList<int>{} << QStringList{"R1//101,/1/0"};
        QTest::newRow("size 1") << 3 << 1 << QList<int>{}
                                << QStringList{"R1//101,/1/0", "R2//102,/2/1", "R3//103,/3/2"};
        // An unknown contestant's line joins no team and takes no place.
        QTest::newRow("missing") << 5 << 2 << QList<int>{2}
                                 << QStringList{"R1/R4/101,104,/5/0 3", "R3/R5/103,105,/8/2 4"};
        QTest::newRow("teams of 3") << 7 << 3 << QList<int>{}
                                    << QStringList{"R1/R4,R7/101,104,107,/12/0 3 6", "R2/R5/102,105,/7/1 4",
                                                   "R3/R6/103,106,/9/2 5"};
        QTest::newRow("no entries") << 0 << 2 << QList<int>{} << QStringList{};
        QTest::newRow("size 0") << 3 << 0 << QList<int>{} << QStringList{};
    }
    void ledgerDraw()
    {
        QFETCH(int, entries);
        QFETCH(int, size);
        QFETCH(QList<int>, missing);
        QFETCH(QStringList, teams);
        const std::vector<TTeam> made = LedgerDraw(Entries(entries, std::set<int>(missing.begin(), missing.end())), size);
        QCOMPARE(Describe(made), teams);
        for (const TTeam &t : made)
            QCOMPARE(t.Hash, HashStr(t.Header) + HashStr(t.Healer));
    }

    void headerDraw()
    {
        const std::vector<TMember> headers{M(1), M(2)};
        const std::vector<TMember> healers{M(5), M(6), M(7)};
        // More healers than headers with teams of two: the extra team has no header.
        QCOMPARE(Describe(HeaderDraw(headers, healers, 2)),
                 (QStringList{"R1/R5/101,105,/6/", "R2/R6/102,106,/8/", "/R7/107,/7/"}));
        // Teams of three take the healers two by two.
        QCOMPARE(Describe(HeaderDraw(headers, healers, 3)),
                 (QStringList{"R1/R5,R6/101,105,106,/12/", "R2/R7/102,107,/9/"}));
        // A rank of 0 is kept beside its member, so ranks and members stay in step.
        const std::vector<TTeam> zero = HeaderDraw({{101, QStringLiteral("A"), 0}}, {{102, QStringLiteral("B"), 4}}, 2);
        QCOMPARE(zero.at(0).RanksText(), QStringLiteral("0,4,"));
    }

    void rotation()
    {
        // Five teams of two, round robin: every header with every other healer once.
        const std::vector<TSeat> five = Pairs(5);
        std::set<TMemberSet> existing;
        for (const TSeat &s : five)
            existing.insert(MemberSet(s.Riders));
        QCOMPARE(RoundRobinCount(5, 2), 20LL);
        const std::vector<TTeam> made = Rotate(five, 2, 20, false, existing);
        QCOMPARE(int(made.size()), 20);
        std::set<TMemberSet> pairs = existing;
        for (const TTeam &t : made) {
            QCOMPARE(t.Riders.size(), size_t(2));
            QVERIFY(t.Riders[0] >= 1 && t.Riders[0] <= 5 && t.Riders[1] >= 6 && t.Riders[1] <= 10);
            QCOMPARE(t.Points, 3);
            QVERIFY2(pairs.insert(MemberSet(t.Riders)).second, "a header-healer pair came twice");
        }
        QCOMPARE(int(pairs.size()), 25);
        // The first pass gives header t the healer of team t + 1.
        QCOMPARE(made.at(0).RidersText(), QStringLiteral("1,7,"));
        QCOMPARE(made.at(4).RidersText(), QStringLiteral("5,6,"));

        // Drawn again over all 25: nothing new without duplicates ...
        std::vector<TSeat> all = five;
        for (const TTeam &t : made)
            all.push_back({t.Riders, t.Ranks});
        QVERIFY(Rotate(all, 2, int(RoundRobinCount(25, 2)), false, pairs).empty());
        // ... and every candidate with them.
        QCOMPARE(int(Rotate(five, 2, 20, true, existing).size()), 20);

        // Select # to draw stops at the number asked for.
        QCOMPARE(int(Rotate(five, 2, 2, false, existing).size()), 2);
    }

    void rotationEdges()
    {
        // One team has no one to swap with.
        QVERIFY(Rotate(Pairs(1), 2, 5, false, {MemberSet(Pairs(1)[0].Riders)}).empty());
        // Teams of three rotate the second seat, then the third.
        std::vector<TSeat> three{{{1, 2, 3}, {1, 1, 1}}, {{4, 5, 6}, {1, 1, 1}}};
        const std::vector<TTeam> made = Rotate(three, 3, 10, false, {});
        QStringList ids;
        for (const TTeam &t : made)
            ids << t.RidersText();
        QCOMPARE(ids, (QStringList{"1,5,3,", "4,2,6,", "1,2,6,", "4,5,3,"}));
        // A team of three loaded from a two-member row leaves its last seat empty.
        const TSeat seat = SeatOf(QStringLiteral("7,8,"), QString(), 3, [](int id) { return id; });
        QCOMPARE(seat.Riders, (std::vector<int>{7, 8, 0}));
        QCOMPARE(seat.Ranks, (std::vector<int>{7, 8, 0}));
    }

    // Two teams of two: each of the four leads a team with every other
    // member once; the teams there are and the same pair led the other way
    // round are not made again unless duplicates are allowed.
    void trueRoundRobin()
    {
        const std::vector<TMember> four{M(1), M(2), M(3), M(4)};
        const std::set<TMemberSet> existing{{101, 102}, {103, 104}};
        QCOMPARE(Describe(TrueRoundRobin(four, false, existing)),
                 (QStringList{"R1/R3/101,103,/4/", "R1/R4/101,104,/5/", "R2/R3/102,103,/5/", "R2/R4/102,104,/6/"}));
        const std::vector<TTeam> all = TrueRoundRobin(four, true, existing);
        QCOMPARE(int(all.size()), 12);
        QCOMPARE(all.front().RanksText(), QStringLiteral("1,2,"));
        QCOMPARE(all.front().Hash, HashStr(QStringLiteral("R1")) + HashStr(QStringLiteral("R2")));
        // A person on two teams never pairs with himself; empty seats join no team.
        QCOMPARE(Describe(TrueRoundRobin({M(1), M(2), M(1), {0, QString(), 0}}, true, {})),
                 (QStringList{"R1/R2/101,102,/3/", "R2/R1/102,101,/3/", "R2/R1/102,101,/3/", "R1/R2/101,102,/3/"}));
    }

    void roundRobinCount()
    {
        QCOMPARE(RoundRobinCount(0, 2), 0LL);
        QCOMPARE(RoundRobinCount(200, 2), 39800LL);
        QCOMPARE(RoundRobinCount(4, 3), 60LL);
    }
};

QTEST_GUILESS_MAIN(TestTeamsCalc)
#include "test_teamscalc.moc"
