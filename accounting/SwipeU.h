#pragma once
// The card reader's bytes made into swipes, and a swipe made into card
// fields: plain routines over plain data, apart from the port and windows.
//
// A reader sends each swipe as "%" track 1 "?" then ";" track 2 "?", with
// check characters and a line end around them, often in several bursts.
// A track is used only once its end sentinel has come; a swipe whose track
// stops short (no more bytes for a while, too long, or a new swipe starting
// inside it) is handed on marked cut short, so it can be refused, never
// glued to the next one.

#include <QString>
#include <QtGlobal>
#include <deque>

struct TSwipe {
    QString Track1; // between "%" and "?", the format code included
    QString Track2; // between ";" and "?"
    bool CutShort = false;
    void Wipe();
};

class TSwipeReader {
public:
    static constexpr int MaxTrack = 128;
    // Silence inside a swipe that ends it.
    static constexpr qint64 QuietMs = 1000;

    ~TSwipeReader() { Clear(); }
    // One byte, received at Now (milliseconds on any steady clock).
    void Feed(int Byte, qint64 Now);
    // Called at Now whether or not bytes came: ends a swipe left open for
    // QuietMs (whole when track 1 had ended and track 2 never began).
    void Quiet(qint64 Now);
    // The oldest finished swipe; false when there is none.
    bool Take(TSwipe &Swipe);
    // A swipe is being read.
    bool Reading() const { return FState != Idle; }
    // Forgets (and wipes) everything read.
    void Clear();

private:
    enum State { Idle, Track1, AfterTrack1, Track2, Skip };
    void Start(State S, qint64 Now);
    void Finish(bool CutShort);

    State FState = Idle;
    TSwipe FCur;
    qint64 FLast = 0;
    std::deque<TSwipe> FDone;
};

struct TCardFields {
    QString CCNum;
    QString LName;
    QString FName;
    QString CCExp; // MM/YY
    void Wipe();
};

// Track 1, format B: "B" number "^" last name "/" first name "^" YYMM and
// the rest. False when it is not such a track (a garbled read): no format
// code B, a number that is not 12 to 19 digits or fails its check digit,
// a missing "^", or an expiry that is not a month.
bool ParseTrack1(const QString &Track1, TCardFields &Fields);
// Track 2: number "=" YYMM and the rest; false when it is not one.
bool ParseTrack2(const QString &Track2, QString &CCNum, QString &CCExp);
// The fields of a swipe to use: false for a cut-short swipe, one without
// track 1, a garbled track, or a track 2 of another card than track 1.
bool SwipeCard(const TSwipe &Swipe, TCardFields &Fields);

// The mod-10 check digit of card numbers.
bool LuhnValid(const QString &Digits);
// A track with every digit masked, for the reader test.
QString MaskedTrack(const QString &Track);
