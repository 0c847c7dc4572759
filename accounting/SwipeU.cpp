/*
 * Gathers the card reader's bytes into swipes and checks a swipe into card fields. Feed and Quiet
 * drive one state machine: text grows in FCur, Finish moves it to the queue FDone, and Take hands
 * swipes out oldest first. SwipeCard then reads a taken swipe through ParseTrack1 and ParseTrack2,
 * which share the number and expiry checks. Quiet has to be called from time to time, as a swipe
 * that simply stops is ended by nothing else until more bytes come.
 */
#include "SwipeU.h"
#include "platform/SecretBoxU.h"

void TSwipe::Wipe()
{
    SecretBox::Wipe(Track1);
    SecretBox::Wipe(Track2);
    CutShort = false;
}

void TCardFields::Wipe()
{
    SecretBox::Wipe(CCNum);
    SecretBox::Wipe(LName);
    SecretBox::Wipe(FName);
    SecretBox::Wipe(CCExp);
}

// ---------------------------------------------------------------- the byte stream

void TSwipeReader::Start(State S, qint64 Now)
{
    FCur.Wipe();
    FState = S;
    FLast = Now;
}

// Sets the state as well, so a caller that starts a new swipe or has already seen the line end
// must set FState after this call, not before.
void TSwipeReader::Finish(bool CutShort)
{
    FCur.CutShort = CutShort;
    FDone.push_back(FCur);
    FCur.Wipe();
    // After a cut-short track the rest of that swipe is passed over.
    FState = CutShort ? Skip : Idle;
}

void TSwipeReader::Feed(int Byte, qint64 Now)
{
    // A value outside one byte is dropped before FLast is touched, so it does not prolong an open
    // swipe.
    if (Byte < 0 || Byte > 255)
        return;
    const QChar c = QChar(char16_t(Byte));
    const bool lineEnd = c == u'\r' || c == u'\n';
    switch (FState) {
    case Skip:
        if (lineEnd) {
            FState = Idle;
            break;
        }
        if (c == u'%')
            Start(Track1, Now);
        break;
    case Idle:
        if (c == u'%')
            Start(Track1, Now);
        else if (c == u';')
            Start(Track2, Now);
        break;
    case Track1:
    case Track2: {
        // The end sentinel is tested before the length, so a track of exactly 128 characters still
        // ends whole; a 129th character cuts it short.
        QString &track = FState == Track1 ? FCur.Track1 : FCur.Track2;
        if (c == u'?') {
            if (FState == Track1)
                FState = AfterTrack1;
            else
                Finish(false);
        } else if (c == u'%') {
            // A new swipe inside a track: this one never ended.
            Finish(true);
            Start(Track1, Now);
        } else if (lineEnd || track.size() >= MaxTrack) {
            Finish(true);
            // The line end that cut the track is also the end of the swipe, so nothing is left to
            // skip.
            if (lineEnd)
                FState = Idle;
        } else {
            track += c;
        }
        break;
    }
    case AfterTrack1:
        if (c == u';') {
            FState = Track2;
        } else if (c == u'%') {
            Finish(false);
            Start(Track1, Now);
        } else if (lineEnd) {
            Finish(false);
        }
        // Anything else is track 1's check character.
        break;
    }
    // Skipped bytes and check characters count too: the silence runs from the last byte of any
    // kind.
    FLast = Now;
}

void TSwipeReader::Quiet(qint64 Now)
{
    // With the last byte at 5000, a call at 5999 does nothing and one at 6000 ends the swipe.
    if (FState == Idle || Now - FLast < QuietMs)
        return;
    if (FState == Skip)
        FState = Idle;
    else
        Finish(FState != AfterTrack1);
    // Finish(true) leaves Skip, but the silence has already passed over the rest; staying there
    // would lose a next swipe that begins with ";".
    if (FState == Skip)
        FState = Idle;
}

bool TSwipeReader::Take(TSwipe &Swipe)
{
    if (FDone.empty())
        return false;
    Swipe.Wipe();
    Swipe = FDone.front();
    FDone.front().Wipe();
    FDone.pop_front();
    return true;
}

void TSwipeReader::Clear()
{
    for (TSwipe &s : FDone)
        s.Wipe();
    FDone.clear();
    FCur.Wipe();
    FState = Idle;
}

// ---------------------------------------------------------------- card fields

bool LuhnValid(const QString &Digits)
{
    int sum = 0;
    bool twice = false;
    // Runs from the right and doubles every second digit, less 9 when over 9. For 4111111111111111
    // the plain digits give 8 and the doubled ones 14 + 8, in all 30, which passes.
    for (qsizetype i = Digits.size() - 1; i >= 0; --i) {
        if (!Digits.at(i).isDigit())
            return false;
        int d = Digits.at(i).digitValue();
        if (twice) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return !Digits.isEmpty() && sum % 10 == 0;
}

namespace {

bool CardNumber(const QString &Num)
{
    return Num.size() >= 12 && Num.size() <= 19 && LuhnValid(Num);
}

// YYMM as MM/YY; empty when it is not a month.
QString Expiry(const QString &Text)
{
    if (Text.size() < 4)
        return QString();
    for (int i = 0; i < 4; ++i)
        if (!Text.at(i).isDigit())
            return QString();
    // "2912" gives month 12 and comes back as "12/29"; "2913" comes back empty.
    const int month = Text.mid(2, 2).toInt();
    if (month < 1 || month > 12)
        return QString();
    return Text.mid(2, 2) + u'/' + Text.left(2);
}

} // namespace

bool ParseTrack1(const QString &Track1, TCardFields &Fields)
{
    // Emptied first, so a refused track leaves no fields of an earlier card.
    Fields.Wipe();
    if (!Track1.startsWith(u'B'))
        return false;
    const qsizetype caret1 = Track1.indexOf(u'^');
    const qsizetype caret2 = caret1 < 0 ? -1 : Track1.indexOf(u'^', caret1 + 1);
    if (caret2 < 0)
        return false;
    QString num = Track1.mid(1, caret1 - 1);
    num.remove(u' ');
    const QString exp = Expiry(Track1.mid(caret2 + 1, 4));
    if (!CardNumber(num) || exp.isEmpty()) {
        SecretBox::Wipe(num);
        return false;
    }
    Fields.CCNum = num;
    SecretBox::Wipe(num);
    Fields.CCExp = exp;
    // A name without its "/" leaves both names empty.
    const QString name = Track1.mid(caret1 + 1, caret2 - caret1 - 1);
    const qsizetype slash = name.indexOf(u'/');
    if (slash >= 0) {
        Fields.LName = name.left(slash).trimmed();
        Fields.FName = name.mid(slash + 1).trimmed();
    }
    return true;
}

bool ParseTrack2(const QString &Track2, QString &CCNum, QString &CCExp)
{
    SecretBox::Wipe(CCNum);
    SecretBox::Wipe(CCExp);
    const qsizetype eq = Track2.indexOf(u'=');
    if (eq < 0)
        return false;
    QString num = Track2.left(eq);
    const QString exp = Expiry(Track2.mid(eq + 1, 4));
    if (!CardNumber(num) || exp.isEmpty()) {
        SecretBox::Wipe(num);
        return false;
    }
    CCNum = num;
    SecretBox::Wipe(num);
    CCExp = exp;
    return true;
}

bool SwipeCard(const TSwipe &Swipe, TCardFields &Fields)
{
    Fields.Wipe();
    if (Swipe.CutShort || Swipe.Track1.isEmpty() || !ParseTrack1(Swipe.Track1, Fields))
        return false;
    if (Swipe.Track2.isEmpty())
        return true;
    QString num, exp;
    // Only the numbers are compared; the expiry of track 2 must be readable but may differ.
    const bool same = ParseTrack2(Swipe.Track2, num, exp) && num == Fields.CCNum;
    SecretBox::Wipe(num);
    SecretBox::Wipe(exp);
    // ParseTrack1 has already filled the fields, so a mismatch must empty them again.
    if (!same)
        Fields.Wipe();
    return same;
}

QString MaskedTrack(const QString &Track)
{
    QString out = Track;
    for (QChar &c : out)
        if (c.isDigit())
            c = u'X';
    return out;
}
