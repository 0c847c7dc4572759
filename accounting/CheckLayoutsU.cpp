/*
 * Turns a Journal check into printed output: a stock name picks a layout function, which reads the
 * check's header and voucher lines and draws them on the shared printer canvas. The layouts share
 * one vertical position, Y(): Line and Skip move it down, while Text and Stretch draw at given
 * pixels and leave it alone. Voucher layouts set it to 0 at both ends, but the three-per-page ones
 * start where the last check stopped. A TCheckRun held around a batch fills a shared cache first,
 * so the layouts need few queries of their own; without one they read each check as it is printed.
 */
#include "CheckLayoutsU.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QLocale>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "accounting/AcctModU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "platform/SecretBoxU.h"

// ---------------------------------------------------------------- words

QString OnesStr(int Value)
{
    static const char *const Ones[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
    // Zero gives an empty word and so does a value outside 0 to 9, which lets the callers join the
    // parts without testing for zero.
    return Value >= 0 && Value <= 9 ? QString::fromLatin1(Ones[Value]) : QString();
}

// Expects 0 to 99. Values below 10 go to OnesStr, so 0 comes back empty; 14 is "Fourteen", 40 is
// "Forty" and 42 is "Forty-Two".
QString TensStr(int Value)
{
    static const char *const Teens[] = {"Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                        "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
    // The first two entries are blank because values below 20 have returned before this table is
    // used; they only keep the index equal to the tens digit.
    static const char *const Tens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
    if (Value < 10)
        return OnesStr(Value);
    if (Value < 20)
        return QString::fromLatin1(Teens[Value - 10]);
    const QString ten = QString::fromLatin1(Tens[Value / 10]);
    return Value % 10 == 0 ? ten : ten + u'-' + OnesStr(Value % 10);
}

namespace {

// Puts a space between two parts only when both have text, so an empty part leaves no stray blank
// in the words.
QString Join(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    return b.isEmpty() ? a : a + u' ' + b;
}

} // namespace

// Expects 0 to 999, since the hundreds digit goes through OnesStr, which has no word above nine.
// 305 gives "Three Hundred Five" and 300 stops at "Three Hundred".
QString HundredsStr(int Value)
{
    if (Value < 100)
        return TensStr(Value);
    QString s = OnesStr(Value / 100) + QStringLiteral(" Hundred");
    if (Value % 100 != 0)
        s = Join(s, TensStr(Value % 100));
    return s;
}

// Expects 1000 to 999999. The thousands are themselves up to three digits, so HundredsStr words
// both halves: 12045 gives "Twelve Thousand" and then "Forty-Five".
QString ThousandsStr(int Value)
{
    QString s = Join(HundredsStr(Value / 1000), QStringLiteral("Thousand"));
    if (Value % 1000 != 0)
        s = Join(s, HundredsStr(Value % 1000));
    return s;
}

QString MillionsStr(int Value)
{
    QString s = Join(HundredsStr(Value / 1000000), QStringLiteral("Million"));
    const int rest = Value % 1000000;
    // A rest below 1000 must skip ThousandsStr, which writes "Thousand" whatever it is given.
    // 1000005 leaves 5 and reads "One Million Five".
    if (rest != 0)
        s = Join(s, rest >= 1000 ? ThousandsStr(rest) : HundredsStr(rest));
    return s;
}

// Writes an amount as the check's legal line. 1234.5 becomes 123450 cents, split into 1234 and 50,
// and reads "One Thousand Two Hundred Thirty-Four & 50/100" followed by dashes. The sign is
// dropped.
QString AmountStr(double Amount)
{
    // Whole cents first, so 10.996 is eleven dollars and never "100/100".
    const qint64 cents = std::llabs(Currency::FromDouble(Amount).RoundTo(2).Scaled() / 100);
    const qint64 whole = cents / 100;
    // The number of digits picks the word function, so each one gets a value inside the range it
    // expects.
    const int digits = int(QString::number(whole).size());
    QString words;
    if (digits == 1)
        words = OnesStr(int(whole));
    else if (digits == 2)
        words = TensStr(int(whole));
    else if (digits == 3)
        words = HundredsStr(int(whole));
    else if (digits <= 6)
        words = ThousandsStr(int(whole));
    else if (digits <= 9)
        words = MillionsStr(int(whole));
    // Cents keep two digits, so five cents print as "05/100".
    QString s = words + QStringLiteral(" & ") + QStringLiteral("%1").arg(cents % 100, 2, 10, QChar(u'0'))
                + QStringLiteral("/100");
    // Dashes fill the text up to 101 characters, leaving no empty space after the amount where
    // words could be added.
    if (s.size() < 101)
        s += QString(101 - s.size(), u'-');
    return s;
}

// ---------------------------------------------------------------- stocks

TCheckLayout CheckLayout(const QString &Form)
{
    // Several stock names share one layout. The names are matched exactly, including case and
    // spaces, and a name that is not here gives a null pointer, which a caller must test before
    // calling it.
    static const QHash<QString, TCheckLayout> Layouts{
        {QStringLiteral("NebsLT103C"), PrintQBVoucher},
        {QStringLiteral("NebsLT104C"), PrintQBVoucher},
        {QStringLiteral("QB Voucher"), PrintQBVoucher},
        {QStringLiteral("NebsLA104C"), PrintLA104Check},
        {QStringLiteral("NebsLA105C"), PrintLA104Check},
        {QStringLiteral("NebsLM108C"), PrintLM108Voucher},
        {QStringLiteral("NebsLM140C"), PrintLM140Voucher},
        {QStringLiteral("NebsLM145C"), PrintLM145Voucher},
        {QStringLiteral("SafeGuard SFMS00053"), PrintSFMS00053},
        {QStringLiteral("SafeGuard SFSL2GS"), PrintSFSL2GS},
        {QStringLiteral("SingleCheck"), PrintSingleCheck},
        {QStringLiteral("VersaCheck 3000"), PrintVersaCheck},
        {QStringLiteral("BuzPostChecks"), PrintBuzPostCheck},
    };
    return Layouts.value(Form, nullptr);
}

// The layouts named here neither set Y() to 0 at their start nor at their end, so checks printed
// one after another stack down the page. A new layout that stacks this way has to be added to this
// test, or VoucherStock will claim it.
bool ThreePerPageStock(const QString &Form)
{
    const TCheckLayout l = CheckLayout(Form);
    return l == PrintLA104Check || l == PrintSingleCheck || l == PrintVersaCheck;
}

// Any known stock that is not three to a page. An unknown name is neither kind, because
// CheckLayout returns null for it.
bool VoucherStock(const QString &Form) { return CheckLayout(Form) && !ThreePerPageStock(Form); }

// A shorter list than CheckLayout accepts: "QB Voucher", "VersaCheck 3000" and "BuzPostChecks" are
// not in it but still find their layouts.
QStringList CheckForms()
{
    return {QStringLiteral("NebsLT103C"),          QStringLiteral("NebsLT104C"),        QStringLiteral("NebsLA104C"),
            QStringLiteral("NebsLA105C"),          QStringLiteral("NebsLM108C"),        QStringLiteral("NebsLM140C"),
            QStringLiteral("NebsLM145C"),          QStringLiteral("SafeGuard SFMS00053"), QStringLiteral("SafeGuard SFSL2GS"),
            QStringLiteral("SingleCheck")};
}

// ---------------------------------------------------------------- layouts

namespace {

// One check as the layouts use it: Credit is the header's amount, and Lines holds the memo and
// debit of each voucher line in record order. A null RiderID means that no address is looked up.
struct TCheckData {
    QDate Date;
    QString Name, Memo;
    Currency Credit;
    QVariant RiderID;
    QList<std::pair<QString, Currency>> Lines;
};

// The page measures a layout works in, taken at its start in 10 points.
struct TSheet {
    // Gap is a small vertical nudge in pixels, Col is an eightieth of the page width, and Cpi is
    // the number of X widths that fit in an inch. They are measured once in Begin and do not
    // follow later font changes in the layout.
    int Gap = 0, Col = 0, Cpi = 0;
    QImage Sig1, Sig2;
};

TCanvas &C() { return Printer()->Canvas(); }
// Returns a reference, so layouts assign to it directly. It is the position shared by the printing
// helpers here and outlives a single check, which is how stacked checks know where to start.
int &Y() { return GlobalObj->AmountPrinted; }
int H() { return GlobalObj->LineHeight; }
// h / 2 to the nearest pixel, halves to even.
int H2()
{
    // A line height of 15 gives 7.5 and rounds to 8, while 13 gives 6.5 and rounds to 6. Only an
    // odd height with an odd quotient needs the extra pixel.
    const int k = H() / 2;
    return H() % 2 != 0 && k % 2 != 0 ? k + 1 : k;
}

void Font(int size, bool bold = false)
{
    C().Font.Size = size;
    C().Font.Bold = bold;
}

void Line(const TPrnItems &items) { PrnObj->PrintLine(items, false); }
// Blank lines move the position only: on a check nothing is drawn there,
// and a run prints thousands of them.
void Skip(int n)
{
    // A stub that runs past its count fills nothing; it never moves back up.
    if (n < 1)
        return;
    // The line height depends on the font, so it is measured again before the step; otherwise a
    // skip after a font change could use the old height.
    PrnObj->RefreshMetrics();
    Y() += n * (H() + PrnObj->Spacing());
}
// Leaves Y() alone, so several texts can be put on one line; the layout has to move down itself
// afterwards. Nothing is drawn once the job has been aborted.
void Text(int x, int y, const QString &s)
{
    if (!Printer()->Aborted())
        C().TextOut(x, y, s);
}

// Rounds before testing the sign, so a negative amount that rounds to zero gets no parentheses.
// 1234.5 prints as "1,234.50" and -5 as "(5.00)", whatever the workstation's own locale.
QString Amount(Currency c)
{
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    const Currency r = c.RoundTo(2);
    const QString s = us.toString(r < Currency() ? -r.ToDouble() : r.ToDouble(), 'f', 2);
    return r < Currency() ? u'(' + s + u')' : s;
}

QString DateText(const TCheckData &d) { return d.Date.toString(QStringLiteral("MM/dd/yyyy")); }
QString Words(const TCheckData &d) { return AmountStr(d.Credit.ToDouble()); }
QString DetailText(const std::pair<QString, Currency> &l) { return l.first + QStringLiteral(" - $ ") + Amount(l.second); }

// Reads the picture from the row on which the accounts query stands, so the right bank account
// must be current before printing. A closed or empty query, a missing field or a null value gives
// a null image, which Stretch then skips.
QImage Signature(const char *field)
{
    TQuery *a = AcctMod ? AcctMod->AcctsQry : nullptr;
    if (!a || !a->Active() || a->IsEmpty())
        return {};
    TField *f = a->FindField(QString::fromLatin1(field));
    if (!f || f->IsNull())
        return {};
    return QImage::fromData(f->Value().toByteArray());
}

QString BankText(const char *field)
{
    TQuery *a = AcctMod ? AcctMod->AcctsQry : nullptr;
    if (!a || !a->Active() || a->IsEmpty())
        return {};
    TField *f = a->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

void Stretch(const QImage &img, int x1, int y1, int x2, int y2)
{
    if (!img.isNull() && !Printer()->Aborted())
        C().StretchDraw(TRect{x1, y1, x2, y2}, img);
}

// The association's logo, read once for a print run.
QImage Logo();

// The logo as the statements draw it: 1000 pixels square, centred across
// the page with its top at the position, which does not move.
void StmtLogo()
{
    const QImage logo = Logo();
    if (logo.isNull() || !Printer()->Printing() || Printer()->Aborted())
        return;
    const int centre = Printer()->PageWidth() / 2, top = GlobalObj->AmountPrinted;
    C().StretchDraw(TRect{centre - 500, top, centre + 500, top + 1000}, logo);
}

// Both boxes are placed around the current position and overlap by one line: with Y() at 1000 and
// a line of 100, the first spans 800 to 1000 and the second 900 to 1100. Callers must therefore
// position Y() first.
void StandardSignatures(const TSheet &s)
{
    Stretch(s.Sig1, 50 * s.Col, Y() - 2 * H(), 75 * s.Col, Y());
    Stretch(s.Sig2, 50 * s.Col, Y() - H(), 75 * s.Col, Y() + H());
}

// What a print run read ahead: heads with their lines by record, payees'
// address lines by contestant.
struct TReadAhead {
    // Until this is set the lookups ignore the cache and query for themselves, so a half-filled
    // cache is not used.
    bool On = false;
    QHash<int, TCheckData> Checks;
    QHash<int, QStringList> Addresses;
    // Kept apart from the image because a null image is a valid answer: without the flag an
    // association that has no logo would be queried again for every drawing.
    bool LogoRead = false;
    QImage Logo;
    bool SignaturesRead = false;
    QImage Sig1, Sig2;
};

// There is one cache for the whole program. Each TCheckRun replaces it when built and clears it
// when destroyed, so only one run should be alive at a time.
TReadAhead &Ahead()
{
    static TReadAhead a;
    return a;
}

// "IN (:K0, :K1 ...)" over a slice of the keys, with its parameters.
QString InList(const QList<int> &keys, qsizetype from, qsizetype count, QVariantHash &params)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        marks << u':' + name;
        params.insert(name, keys.at(from + i));
    }
    return QStringLiteral(" IN (") + marks.join(u", ") + u')';
}

// Looks in the run's cache first and falls back to two queries, so a check that the run did not
// read ahead still prints. A record that does not exist throws; the layouts call this before
// drawing, so Guarded reports it and nothing of that check is printed.
TCheckData ReadCheck(int Rec)
{
    if (Ahead().On) {
        const auto found = Ahead().Checks.constFind(Rec);
        if (found != Ahead().Checks.constEnd())
            return found.value();
    }
    TCheckData d;
    auto head = LocalQuery(QStringLiteral("SELECT JDATE, RNAME, CREDIT, RMEMO, RIDERID FROM Journal WHERE Rec = :Rec"),
                           {{QStringLiteral("Rec"), Rec}});
    head->Open();
    if (head->IsEmpty())
        throw EDatabaseError(QStringLiteral("Check %1 not found.").arg(Rec));
    d.Date = head->FieldByName(QStringLiteral("JDATE"))->AsDate();
    d.Name = head->FieldByName(QStringLiteral("RNAME"))->AsString();
    d.Credit = head->FieldByName(QStringLiteral("CREDIT"))->AsCurrency();
    d.Memo = head->FieldByName(QStringLiteral("RMEMO"))->AsString();
    d.RiderID = head->FieldByName(QStringLiteral("RIDERID"))->Value();
    // Voucher lines point to their header through CKey; ordering by Rec keeps their print order
    // fixed and equal to that of the read-ahead queries.
    auto lines = LocalQuery(QStringLiteral("SELECT RMEMO, DEBIT FROM Journal WHERE CKey = :CKey ORDER BY Rec"),
                            {{QStringLiteral("CKey"), Rec}});
    lines->Open();
    for (; !lines->Eof(); lines->Next())
        d.Lines.append({lines->Fields().at(0)->AsString(), lines->Fields().at(1)->AsCurrency()});
    return d;
}

// The payee's address lines, empty when the payee has no contestant row.
QStringList Address(const TCheckData &d)
{
    if (d.RiderID.isNull())
        return {};
    if (Ahead().On) {
        const auto found = Ahead().Addresses.constFind(d.RiderID.toInt());
        if (found != Ahead().Addresses.constEnd())
            return found.value();
    }
    auto q = LocalQuery(QStringLiteral("SELECT ADDRESS, CSZ FROM AllNames WHERE Association = :Association AND RiderID = :RiderID"),
                        {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("RiderID"), d.RiderID}});
    q->Open();
    if (q->IsEmpty())
        return {};
    return {q->Fields().at(0)->AsString(), q->Fields().at(1)->AsString()};
}

QImage Logo()
{
    TReadAhead &a = Ahead();
    if (a.On && a.LogoRead)
        return a.Logo;
    auto q = LocalQuery(QStringLiteral("SELECT Logo FROM Associations WHERE Association = :Association"),
                        {{QStringLiteral("Association"), SysObj->Association}});
    q->Open();
    const QImage logo = q->IsEmpty() || q->Fields().at(0)->IsNull() ? QImage()
                                                                     : QImage::fromData(q->Fields().at(0)->Value().toByteArray());
    // Only a run keeps the picture. Outside one it is read again on each call, so a changed logo
    // shows at once.
    if (a.On) {
        a.LogoRead = true;
        a.Logo = logo;
    }
    return logo;
}

// Date of the current event, not of the check. Without an event row it is an invalid date, whose
// text is empty.
QDate EventDate()
{
    auto q = LocalQuery(QStringLiteral("SELECT EDATE FROM Events WHERE Association = :Association AND Event = :Event"),
                        {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}});
    q->Open();
    return q->IsEmpty() ? QDate() : q->Fields().at(0)->AsDate();
}

// Must run first in a layout: it resets the font that the last check may have left changed, and
// takes the measures from it. The metrics are refreshed after the font is set and before the line
// height is read.
TSheet Begin()
{
    TSheet s;
    C().Font.Name = QStringLiteral("Ariel");
    C().Font.Italic = C().Font.Underline = C().Font.StrikeOut = false;
    Font(10);
    PrnObj->RefreshMetrics();
    const int h = H();
    const int ppi = GlobalObj->PixelsPerInchY;
    // Spreads the part of an inch left over by whole lines among those lines. At 600 pixels an
    // inch and a line of 83, 7 lines leave 19 pixels, so the gap is 2. The test keeps both
    // divisors above zero.
    s.Gap = h > 0 && h <= ppi ? (ppi % h) / (ppi / h) : 0;
    s.Col = Printer()->PageWidth() / 80;
    const int x = C().TextWidth(QStringLiteral("X"));
    s.Cpi = x > 0 ? GlobalObj->PixelsPerInchX / x : 0;
    // A run decodes the bank account's signatures once, not once a check.
    TReadAhead &a = Ahead();
    // Within a run the signatures come from the account that was current at the first check;
    // moving the accounts query later in the run does not change them.
    if (a.On && a.SignaturesRead) {
        s.Sig1 = a.Sig1;
        s.Sig2 = a.Sig2;
    } else {
        s.Sig1 = Signature("SIGNATURE1");
        s.Sig2 = Signature("SIGNATURE2");
        if (a.On) {
            a.SignaturesRead = true;
            a.Sig1 = s.Sig1;
            a.Sig2 = s.Sig2;
        }
    }
    // Lets pending events run once per check, so windows can repaint during a long run. Event
    // handlers may therefore execute here, before the check is read.
    QCoreApplication::processEvents();
    return s;
}

// Runs a layout; an error ends it where it is, with its own text.
template <typename F>
void Guarded(F body)
{
    try {
        body();
    } catch (const EDatabaseError &e) {
        Dialogs::MessageDlg(e.Message, TMsgKind::Error, TMsgButtons::OK);
    } catch (const std::exception &e) {
        Dialogs::MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::OK);
    }
}

// A blank item of the given width, used to indent what follows it on the line.
TPrnItem B(int w) { return {QString(), w}; }

// A stub: payee, memo, the lines, filled up to `fill` lines with blanks
// (no filling when fill is 0).
void Stub(const TCheckData &d, int fill, bool withDate = false, int memoWidth = 60, bool logo = false)
{
    Line({B(2), {d.Name, 60}});
    if (withDate)
        Line({B(2), {DateText(d), 10}});
    Line({B(2), {d.Memo, memoWidth}});
    for (const auto &l : d.Lines)
        Line({B(2), {DetailText(l), 60}});
    if (logo)
        StmtLogo();
    // Counts voucher lines only, not the name, date or memo. With a fill of 19 and 4 lines, 15
    // blanks follow; with 19 or more lines none do, and whatever comes below moves down.
    for (int i = int(d.Lines.size()); i < fill; ++i)
        Line({B(2)});
}

void PayeeBlock(const TCheckData &d, int indent, int width)
{
    Line({B(indent), {d.Name, width}});
    const QStringList a = Address(d);
    if (a.isEmpty()) {
        // Stands in for the two address lines, so the block is three lines high with or without an
        // address and the signatures below stay in place.
        Skip(2);
        return;
    }
    Line({B(indent), {a.at(0), width}});
    Line({B(indent), {a.at(1), width}});
}

// The three "LM" vouchers differ in the first stub's length and the check.
enum class TLM { L108, L140, L145 };

// The order is fixed by the paper: first stub, check, second stub. Only the date, amount and words
// are placed differently by kind; the payee, signatures and memo below them are shared.
void PrintLM(int Rec, TLM kind)
{
    Guarded([&] {
        const TSheet s = Begin();
        const TCheckData d = ReadCheck(Rec);
        Y() = 0;
        Skip(3);
        const int count = kind == TLM::L108 ? 22 : 19;
        Stub(d, 0, true);
        // Voucher lines and blanks add up to 22 or 19, so the check starts at the same height
        // however many lines there are. With 4 lines on the L108, 18 are skipped.
        Skip(count - int(d.Lines.size()));
        switch (kind) {
        case TLM::L108:
            Line({B(55), {DateText(d), 15}, {QStringLiteral("$ ") + Amount(d.Credit), 10}});
            Skip(2);
            Line({B(3), {Words(d), 70}});
            Skip(1);
            break;
        case TLM::L140:
            Line({B(65), {DateText(d), 10}});
            Skip(2);
            Line({B(65), {Amount(d.Credit), 10}});
            Skip(1);
            Line({B(2), {Words(d), 70}});
            Skip(2);
            break;
        case TLM::L145:
            Line({B(65), {DateText(d), 10}});
            Skip(2);
            Line({B(2), {Words(d), 63}, {Amount(d.Credit), 10}});
            Skip(2);
            break;
        }
        PayeeBlock(d, 5, 40);
        StandardSignatures(s);
        if (kind == TLM::L145)
            Y() += 2 * H();
        Skip(1);
        Text(5 * s.Col, Y(), d.Memo);
        Skip(8);
        Stub(d, 0, true);
        Y() = 0;
    });
}

// The first part of both SafeGuard vouchers.
void SafeGuardStub(const TCheckData &d)
{
    Y() = 0;
    for (int i = 0; i < 3; ++i)
        Line({B(2)});
    Stub(d, 23);
}

} // namespace

// The second parameter is unused here but keeps the signature that CheckLayout's table needs; only
// the BuzPost and VersaCheck layouts print the check number.
void PrintQBVoucher(int Rec, int)
{
    Guarded([&] {
        const TSheet s = Begin();
        const TCheckData d = ReadCheck(Rec);
        Y() = 0;
        Skip(3);
        Font(12);
        Line({B(70)});
        Line({B(70), {DateText(d), 15}});
        Skip(2);
        Font(10);
        // Name and amount are drawn at the same height, lifted by five gaps, and Y() moves on only
        // after both.
        Text(60 * s.Cpi, Y() - 5 * s.Gap, d.Name);
        Text(70 * s.Col, Y() - 5 * s.Gap, Amount(d.Credit));
        Y() += 2 * H() + s.Gap;
        Text(5 * s.Col, Y() - 8 * s.Gap, Words(d));
        Skip(4);
        StandardSignatures(s);
        Y() += 2 * H();
        Text(8 * s.Col, Y() - H(), d.Memo);
        Skip(7);
        // The first stub is filled to 19 lines so that the second starts at a fixed place. The
        // second is the last thing on the page and needs no filling.
        Stub(d, 19, false, 30, true);
        Stub(d, 0, false, 60, true);
        Y() = 0;
    });
}

void PrintSFMS00053(int Rec, int)
{
    Guarded([&] {
        const TSheet s = Begin();
        const TCheckData d = ReadCheck(Rec);
        SafeGuardStub(d);
        Text(53 * s.Col, Y() + 6 * s.Gap, DateText(d));
        Text(68 * s.Col, Y() + 6 * s.Gap, QStringLiteral("$ ") + Amount(d.Credit));
        Y() += 3 * H();
        Text(6 * s.Col, Y() - 4 * s.Gap, Words(d));
        Y() += 4 * H();
        Font(12, true);
        Text(8 * s.Col, Y() - H(), d.Name);
        Font(10);
        Y() += 2 * H();
        StandardSignatures(s);
        // Goes back up half a line, so the memo sits between the full line steps that the
        // signatures use.
        Y() -= H2();
        Text(5 * s.Col, Y(), d.Memo);
        Skip(9);
        Stub(d, 0);
        Y() = 0;
    });
}

// Shares the upper stub with PrintSFMS00053, but puts the memo on the date line, steps one line
// less before the signatures and leaves a different space before the lower stub. A change to one
// of these positions does not carry over to the other layout.
void PrintSFSL2GS(int Rec, int)
{
    Guarded([&] {
        const TSheet s = Begin();
        const TCheckData d = ReadCheck(Rec);
        SafeGuardStub(d);
        Text(6 * s.Col, Y() + 6 * s.Gap, d.Memo);
        Text(53 * s.Col, Y() + 6 * s.Gap, DateText(d));
        Text(70 * s.Col, Y() + 6 * s.Gap, QStringLiteral("$ ") + Amount(d.Credit));
        Y() += 3 * H();
        Text(6 * s.Col, Y() - 4 * s.Gap, Words(d));
        Y() += 4 * H();
        Font(12, true);
        Text(8 * s.Col, Y() - H(), d.Name);
        Font(10);
        Y() += H();
        StandardSignatures(s);
        Y() += 2 * H();
        for (int i = 0; i < 7; ++i)
            Line({B(2)});
        Stub(d, 0);
        Y() = 0;
    });
}

void PrintLM108Voucher(int Rec, int) { PrintLM(Rec, TLM::L108); }
void PrintLM140Voucher(int Rec, int) { PrintLM(Rec, TLM::L140); }
void PrintLM145Voucher(int Rec, int) { PrintLM(Rec, TLM::L145); }

void PrintBuzPostCheck(int Rec, int CheckNo)
{
    Guarded([&] {
        const TSheet s = Begin();
        const TCheckData d = ReadCheck(Rec);
        Y() = 0;
        Font(12);
        Skip(5);
        Text(11 * s.Col, Y(), Words(d));
        Skip(3);
        Line({B(55), {DateText(d), 13}, {QStringLiteral("$ ") + Amount(d.Credit), 8}});
        Skip(1);
        PayeeBlock(d, 13, 30);
        // These boxes are three lines high, so this stock does not use StandardSignatures.
        Stretch(s.Sig1, 50 * s.Col, Y() - 3 * H(), 75 * s.Col, Y());
        Stretch(s.Sig2, 50 * s.Col, Y() - H(), 75 * s.Col, Y() + 2 * H());
        Skip(6);
        Line({B(11), {d.Name, 35}, {QString::number(CheckNo), 20}, {DateText(d), 15}});
        Skip(1);
        Line({B(10), {SysObj->EName + QStringLiteral(" - ") + d.Memo, 60}});
        for (const auto &l : d.Lines)
            Line({B(10), {DetailText(l), 60}});
        // The bottom slip is placed from the page's end rather than from the last line printed, so
        // the number of voucher lines does not move it.
        Y() = Printer()->PageHeight() - 4 * H();
        Line({B(45), {QString::number(CheckNo), 18}, {QStringLiteral("$ ") + Amount(d.Credit), 8}});
        StmtLogo();
        Y() = 0;
    });
}

// Starts at the position it finds and leaves Y() below the check for the next one. The caller has
// to reset Y() for a new page, and the skips here together set the distance between checks.
void PrintLA104Check(int Rec, int)
{
    Guarded([&] {
        const TSheet s = Begin();
        const TCheckData d = ReadCheck(Rec);
        Skip(4);
        Font(12);
        Line({B(68), {DateText(d), 15}});
        Font(10);
        Skip(2);
        Line({B(7), {d.Name, 62}, {Amount(d.Credit), 10}});
        Skip(1);
        Line({B(2), {Words(d), 70}});
        Skip(2);
        StandardSignatures(s);
        Y() += 2 * H();
        Skip(1);
        Line({B(5), {d.Memo, 40}});
        Skip(5);
    });
}

void PrintSingleCheck(int Rec, int)
{
    Guarded([&] {
        const TSheet s = Begin();
        const TCheckData d = ReadCheck(Rec);
        Skip(4);
        Font(12);
        Line({B(65), {DateText(d), 15}});
        Skip(2);
        Font(10);
        Text(70 * s.Cpi, Y(), d.Name);
        Text(70 * s.Col, Y(), Amount(d.Credit));
        Skip(2);
        Text(5 * s.Col, Y(), Words(d));
        Skip(3);
        // Both boxes end inside the page, at 78 columns.
        Stretch(s.Sig1, 60 * s.Col, Y() - 2 * H(), 78 * s.Col, Y());
        // The second signature starts half a line below the position, clear of the first, which
        // ends on it. Y() then moves four lines, past the end of this box.
        Stretch(s.Sig2, 60 * s.Col, Y() + H2(), 78 * s.Col, Y() + H2() + 2 * H());
        Y() += 4 * H();
        Text(5 * s.Col, Y() - 5 * s.Gap, SysObj->EName);
        Skip(5);
        // Takes half a line off the check's total height, which also decides where the next check
        // on the page begins.
        Y() -= H2();
    });
}

void PrintVersaCheck(int Rec, int CheckNo)
{
    Guarded([&] {
        // A check without the bank's numbers would be printed in vain.
        const QString route = SecretBox::Reveal(BankText("BANK_ROUTE")),
                      account = SecretBox::Reveal(BankText("ACCOUNT_NUMBER"));
        // An empty number alone is no error, as the field may never have been filled in. Only a
        // stored sealed value that reveals to nothing stops the check, and it does so before
        // anything is drawn.
        if ((route.isEmpty() && SecretBox::IsSealed(BankText("BANK_ROUTE")))
            || (account.isEmpty() && SecretBox::IsSealed(BankText("ACCOUNT_NUMBER"))))
            throw std::runtime_error("The bank account's numbers were stored on another workstation and cannot be read "
                                     "here: copy that workstation's card.key to this one, or type them again in "
                                     "Modify Bank Account Specifics.");
        const TSheet s = Begin();
        const TCheckData d = ReadCheck(Rec);
        const QString holder = BankText("ACCOUNT_NAME");
        const QString address = BankText("N_ADDRESS"), csz = BankText("N_CSZ"), phone = BankText("N_PHONE"),
                      dl = BankText("N_DL");
        // Half a difference of character counts, halves to even.
        const auto half = [](int diff) {
            // The quotient is rounded down first, also below zero, and then raised by one if it is
            // odd and a half was lost: 3 gives 2, -1 gives 0 and -3 gives -2.
            const int q = diff >= 0 ? diff / 2 : -((-diff + 1) / 2);
            return (diff % 2 != 0 && q % 2 != 0) ? q + 1 : q;
        };
        const auto n = [](const QString &t) { return int(t.size()); };
        // An address much longer than the holder's name makes the indent negative, so it is cut
        // off at 0. With 10 and 40 characters, half the difference is -15, and adding 11 gives -4.
        const auto pad = [](int w) { return B(w < 0 ? 0 : w); };
        Line({B(1)});
        Font(14);
        Text(4300, Y(), QString::number(CheckNo));
        Font(12, true);
        Line({B(1), B(10), {holder, 30}});
        Font(8);
        // Centres the address under the name, which starts at column 11. A name of 20 characters
        // over an address of 12 moves it in by 4, to column 15.
        Line({pad(half(n(holder) - n(address)) + 11), {address, 30}});
        Line({pad(half(n(holder) - n(csz)) + 13), {csz, 30}});
        TPrnItems contact{pad(half(n(holder) - n(phone) - n(dl)) + 12)};
        if (!phone.isEmpty())
            contact << TPrnItem{phone, 8};
        if (!dl.isEmpty())
            contact << TPrnItem{QStringLiteral(" / DL# ") + dl, 15};
        Line(contact);
        Font(12);
        Line({B(60), {QStringLiteral("Date: ") + EventDate().toString(QStringLiteral("MM/dd/yyyy")), 15}});
        Line({B(1)});
        Line({B(1), {QStringLiteral("Pay To The"), 15}});
        Text(200, Y(), QStringLiteral("Order Of:") + QString(56, u'_') + QStringLiteral("| $") + QString(16, u'_'));
        // Drawn over the underscores of the line above and lifted by two gaps, so that the text
        // stands on the rule. The payee and the amount share that height.
        Text(700, Y() - 2 * s.Gap, d.Name);
        Text(4300, Y() - 2 * s.Gap, Amount(d.Credit));
        Y() += 3 * H() + s.Gap;
        Text(50, Y(), QString(77, u'_') + QStringLiteral("Dollars"));
        Font(10);
        Text(150, Y() - s.Gap, Words(d));
        Font(12);
        Skip(1);
        Line({{QStringLiteral("Memo:") + QString(34, u'_'), 40}});
        // Y() has already passed the memo line, so one line height is taken off to write on it.
        const int m = Y() - H();
        Font(8);
        Text(500, m - 2 * s.Gap, SysObj->EName + QStringLiteral(" - ") + d.Memo);
        Font(12);
        Skip(2);
        // Writes a voucher line just above the current position without moving it, and leaves the
        // font at 12 points for the rules. The caller must check that index i exists; this stock
        // has room for the first two lines only.
        const auto detail = [&](int i) {
            const int top = Y() - H();
            Font(8);
            const QString money = MoneyFieldText(d.Lines.at(i).second);
            Text(200, top - 2 * s.Gap, d.Lines.at(i).first + QStringLiteral(" - ") + money);
            Font(12);
        };
        if (!d.Lines.isEmpty())
            detail(0);
        Line({B(2), {QString(39, u'_') + QString(13, u' ') + QString(33, u'_'), 76}});
        if (d.Lines.size() > 1)
            detail(1);
        Line({B(2)});
        // Not set back here: the next layout's Begin chooses the font name again.
        C().Font.Name = QStringLiteral("Helvetica");
        // The bank's line of the check carries the whole numbers.
        Text(500, Y(), u':' + route + u':' + account);
        Line({B(2)});
        Line({B(2)});
    });
}

// ---------------------------------------------------------------- print runs

TCheckRun::TCheckRun(const QList<int> &Recs)
{
    TReadAhead &a = Ahead();
    a = TReadAhead();
    // Slices keep each statement's list well inside the engine's limit.
    const qsizetype slice = 200;
    // Collected from the headers while reading, since the addresses can be queried only when the
    // payees are known.
    QList<int> riders;
    for (qsizetype from = 0; from < Recs.size(); from += slice) {
        // The last slice may be shorter: 450 records are read as 200, 200 and 50. An empty list
        // runs no query.
        const qsizetype count = std::min(slice, Recs.size() - from);
        QVariantHash params;
        const QString in = InList(Recs, from, count, params);
        auto heads = LocalQuery(QStringLiteral("SELECT REC, JDATE, RNAME, CREDIT, RMEMO, RIDERID FROM Journal WHERE Rec") + in, params);
        heads->Open();
        for (; !heads->Eof(); heads->Next()) {
            const auto &f = heads->Fields();
            const int rec = f.at(0)->AsInteger();
            if (a.Checks.contains(rec))
                continue; // as a check read by itself: its first row
            TCheckData d;
            d.Date = f.at(1)->AsDate();
            d.Name = f.at(2)->AsString();
            d.Credit = f.at(3)->AsCurrency();
            d.Memo = f.at(4)->AsString();
            d.RiderID = f.at(5)->Value();
            if (!d.RiderID.isNull())
                riders << d.RiderID.toInt();
            a.Checks.insert(rec, d);
        }
        auto lines = LocalQuery(QStringLiteral("SELECT CKEY, RMEMO, DEBIT FROM Journal WHERE CKey") + in
                                    + QStringLiteral(" ORDER BY CKey, Rec"),
                                params);
        lines->Open();
        for (; !lines->Eof(); lines->Next()) {
            const auto &f = lines->Fields();
            const auto check = a.Checks.find(f.at(0)->AsInteger());
            if (check != a.Checks.end())
                check->Lines.append({f.at(1)->AsString(), f.at(2)->AsCurrency()});
        }
    }
    std::sort(riders.begin(), riders.end());
    // One payee may have several checks. Removing repeats, which needs the sorted order, keeps the
    // address lists short.
    riders.erase(std::unique(riders.begin(), riders.end()), riders.end());
    for (qsizetype from = 0; from < riders.size(); from += slice) {
        QVariantHash params{{QStringLiteral("Association"), SysObj->Association}};
        const QString in = InList(riders, from, std::min(slice, riders.size() - from), params);
        auto q = LocalQuery(QStringLiteral("SELECT RIDERID, ADDRESS, CSZ FROM AllNames WHERE Association = :Association AND RiderID")
                                + in,
                            params);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            const auto &f = q->Fields();
            // Keeps the first row for a contestant, as Address does when it reads one by itself.
            if (!a.Addresses.contains(f.at(0)->AsInteger()))
                a.Addresses.insert(f.at(0)->AsInteger(), {f.at(1)->AsString(), f.at(2)->AsString()});
        }
    }
    // Payees without a contestant row print none, as read one by one.
    for (int r : riders)
        if (!a.Addresses.contains(r))
            a.Addresses.insert(r, {});
    // Set last, so an exception in a query above leaves the cache switched off and the layouts go
    // on reading for themselves.
    a.On = true;
}

// Reads an event's open payout checks by one condition instead of lists of keys, then keeps those
// in Recs. Records in Recs that do not meet the condition are not cached, and ReadCheck fetches
// them singly.
TCheckRun::TCheckRun(const QList<int> &Recs, const QString &Association, int Event)
{
    TReadAhead &a = Ahead();
    a = TReadAhead();
    const QSet<int> run(Recs.cbegin(), Recs.cend());
    // Shared by both queries, so the lines belong to the same set of headers. A null CKey marks a
    // header; the alias h must name the header's row in each query.
    const QString open = QStringLiteral(
        " WHERE h.Association = :Association AND h.Event = :Event AND h.Payout AND h.CCheck AND h.CKey IS NULL AND "
        "h.Status = 'Open'");
    const QVariantHash params{{QStringLiteral("Association"), Association}, {QStringLiteral("Event"), Event}};
    // The payee's address beside the head: a contestant number is one name.
    auto heads = LocalQuery(QStringLiteral("SELECT h.REC, h.JDATE, h.RNAME, h.CREDIT, h.RMEMO, h.RIDERID, n.RIDERID, "
                                           "n.ADDRESS, n.CSZ FROM Journal h LEFT JOIN AllNames n ON n.Association = "
                                           "h.Association AND n.RiderID = h.RiderID")
                                + open,
                            params);
    heads->Open();
    for (; !heads->Eof(); heads->Next()) {
        const auto &f = heads->Fields();
        const int rec = f.at(0)->AsInteger();
        // The join can repeat a header when several name rows match, so a record already stored is
        // passed over.
        if (!run.contains(rec) || a.Checks.contains(rec))
            continue;
        TCheckData d;
        d.Date = f.at(1)->AsDate();
        d.Name = f.at(2)->AsString();
        d.Credit = f.at(3)->AsCurrency();
        d.Memo = f.at(4)->AsString();
        d.RiderID = f.at(5)->Value();
        if (!d.RiderID.isNull() && !a.Addresses.contains(d.RiderID.toInt()))
            // a payee without a contestant row prints none, as read by itself
            a.Addresses.insert(d.RiderID.toInt(), f.at(6)->IsNull() ? QStringList()
                                                                     : QStringList{f.at(7)->AsString(), f.at(8)->AsString()});
        a.Checks.insert(rec, d);
    }
    // Joins back to the headers so that the same condition can choose the lines. Lines of headers
    // outside Recs come along too and are dropped when their check is not found.
    auto lines = LocalQuery(QStringLiteral("SELECT l.CKEY, l.RMEMO, l.DEBIT FROM Journal h JOIN Journal l ON l.CKey = h.Rec")
                                + open + QStringLiteral(" ORDER BY l.CKey, l.Rec"),
                            params);
    lines->Open();
    for (; !lines->Eof(); lines->Next()) {
        const auto &f = lines->Fields();
        const auto check = a.Checks.find(f.at(0)->AsInteger());
        if (check != a.Checks.end())
            check->Lines.append({f.at(1)->AsString(), f.at(2)->AsCurrency()});
    }
    a.On = true;
}

// Empties the cache, so checks printed after the run are read fresh and show later changes to the
// Journal, addresses, logo and signatures.
TCheckRun::~TCheckRun() { Ahead() = TReadAhead(); }
