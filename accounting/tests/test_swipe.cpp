// The reader's byte stream made into swipes and card fields, without a port.

#include <QTest>

#include "accounting/SwipeU.h"

using TChunks = QList<std::pair<qint64, QByteArray>>;

namespace {

const QString Card = QStringLiteral("4111111111111111");
const QString T1 = QStringLiteral("B") + Card + QStringLiteral("^DOE/JOHN                  ^2612101000000000000");
const QString T2 = Card + QStringLiteral("=26121010000000000000");

QByteArray Swipe(const QString &t1, const QString &t2)
{
    QByteArray b;
    if (!t1.isNull())
        b += "%" + t1.toLatin1() + "?" + "\x1c"; // a check character after the sentinel
    if (!t2.isNull())
        b += ";" + t2.toLatin1() + "?" + "\x1d";
    return b + "\r";
}

// Feeds the chunks at the given times; a poll (Quiet) after each.
QList<TSwipe> Read(const TChunks &chunks, qint64 end)
{
    TSwipeReader r;
    for (const auto &[at, bytes] : chunks) {
        for (char c : bytes)
            r.Feed(static_cast<unsigned char>(c), at);
        r.Quiet(at);
    }
    r.Quiet(end);
    QList<TSwipe> out;
    TSwipe s;
    while (r.Take(s))
        out << s;
    return out;
}

} // namespace

class TestSwipe : public QObject {
    Q_OBJECT
private slots:
    void testTrack1Fields()
    {
        TCardFields f;
        QVERIFY(ParseTrack1(T1, f));
        QCOMPARE(f.CCNum, Card);
        QCOMPARE(f.LName, QStringLiteral("DOE"));
        QCOMPARE(f.FName, QStringLiteral("JOHN"));
        QCOMPARE(f.CCExp, QStringLiteral("12/26"));
        // A name without "/" leaves both names empty, the card stays good.
        QVERIFY(ParseTrack1(QStringLiteral("B") + Card + QStringLiteral("^ACME CORP^2612"), f));
        QCOMPARE(f.LName, QString());
        QCOMPARE(f.FName, QString());
    }

    void testGarbledTrack1IsRefused_data()
    {
        QTest::addColumn<QString>("track");
        QTest::newRow("no format code") << QStringLiteral("4111111111111111^DOE/JOHN^2612");
        QTest::newRow("one caret") << QStringLiteral("B4111111111111111^DOE/JOHN 2612");
        QTest::newRow("check digit") << QStringLiteral("B4111111111111112^DOE/JOHN^2612");
        QTest::newRow("short number") << QStringLiteral("B41111111^DOE/JOHN^2612");
        QTest::newRow("letters in number") << QStringLiteral("B41111111111A1111^DOE/JOHN^2612");
        QTest::newRow("month 13") << QStringLiteral("B4111111111111111^DOE/JOHN^2613");
        QTest::newRow("expiry cut") << QStringLiteral("B4111111111111111^DOE/JOHN^26");
    }
    void testGarbledTrack1IsRefused()
    {
        QFETCH(QString, track);
        TCardFields f;
        QVERIFY(!ParseTrack1(track, f));
        QVERIFY(f.CCNum.isEmpty());
    }

    void testStreams_data()
    {
        QTest::addColumn<TChunks>("chunks");
        QTest::addColumn<int>("swipes");
        QTest::addColumn<QList<bool>>("usable");
        const QByteArray both = Swipe(T1, T2);
        QTest::newRow("both tracks at once") << TChunks{{0, both}} << 1
                                             << QList<bool>{true};
        // Three bursts with pauses shorter than the silence that ends a swipe.
        QTest::newRow("split in three") << TChunks{
            {0, both.left(10)}, {300, both.mid(10, 40)}, {700, both.mid(50)}} << 1 << QList<bool>{true};
        QTest::newRow("track 1 only, line end")
            << TChunks{{0, Swipe(T1, QString())}} << 1 << QList<bool>{true};
        // No line end: the silence ends it.
        QTest::newRow("track 1 only, silence")
            << TChunks{{0, "%" + T1.toLatin1() + "?"}} << 1 << QList<bool>{true};
        QTest::newRow("track 2 only") << TChunks{{0, Swipe(QString(), T2)}} << 1
                                      << QList<bool>{false};
        QTest::newRow("track 1 cut short") << TChunks{{0, "%" + T1.toLatin1().left(20)}}
                                           << 1 << QList<bool>{false};
        // Whole track 1, track 2 without its end sentinel: not used.
        QTest::newRow("track 2 cut short")
            << TChunks{{0, "%" + T1.toLatin1() + "?;" + T2.toLatin1().left(8)}} << 1
            << QList<bool>{false};
        QTest::newRow("two swipes back to back")
            << TChunks{{0, both + both}} << 2 << QList<bool>{true, true};
        // The first swipe stops inside track 1, the next one starts: two
        // swipes, the first refused, never one made of both.
        QTest::newRow("cut short then whole")
            << TChunks{{0, "%" + T1.toLatin1().left(12)}, {200, both}} << 2
            << QList<bool>{false, true};
        QTest::newRow("overlong track") << TChunks{{0, "%B" + QByteArray(200, '1') + "?\r"}}
                                        << 1 << QList<bool>{false};
        QTest::newRow("tracks of two cards")
            << TChunks{{0, Swipe(T1, QStringLiteral("5555555555554444=2612101"))}} << 1
            << QList<bool>{false};
        QTest::newRow("noise") << TChunks{{0, "\r\n\x1c abc"}} << 0 << QList<bool>{};
    }
    void testStreams()
    {
        QFETCH(TChunks, chunks);
        QFETCH(int, swipes);
        QFETCH(QList<bool>, usable);
        const QList<TSwipe> got = Read(chunks, chunks.last().first + TSwipeReader::QuietMs + 1);
        QCOMPARE(got.size(), swipes);
        for (int i = 0; i < swipes; ++i) {
            TCardFields f;
            QCOMPARE(SwipeCard(got[i], f), usable[i]);
            if (usable[i]) {
                QCOMPARE(f.CCNum, Card);
                QCOMPARE(f.CCExp, QStringLiteral("12/26"));
            } else {
                QVERIFY(f.CCNum.isEmpty());
            }
        }
    }

    void testSwipeWaitsForItsLastBytes()
    {
        // Mid-swipe a poll finds nothing finished; the rest completes it.
        TSwipeReader r;
        const QByteArray both = Swipe(T1, T2);
        for (char c : both.left(30))
            r.Feed(static_cast<unsigned char>(c), 0);
        r.Quiet(400);
        TSwipe s;
        QVERIFY(!r.Take(s));
        QVERIFY(r.Reading());
        for (char c : both.mid(30))
            r.Feed(static_cast<unsigned char>(c), 800);
        QVERIFY(r.Take(s));
        QCOMPARE(s.Track1, T1);
        QCOMPARE(s.Track2, T2);
        QVERIFY(!s.CutShort);
    }

    void testMasks()
    {
        QVERIFY(!MaskedTrack(T1).contains(QStringLiteral("4111")));
        QVERIFY(MaskedTrack(T1).contains(QStringLiteral("^DOE/JOHN")));
    }
};

QTEST_GUILESS_MAIN(TestSwipe)
#include "test_swipe.moc"
