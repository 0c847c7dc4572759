#pragma once
// Checks and vouchers on the supported check stocks. The bank account's FORM
// names the stock; each layout prints one check header of Journal (with its
// lines by CKEY) into a print job that the caller has opened, at the print
// position GlobalObj->AmountPrinted. The check layouts start where the
// caller left the position and leave it below the check; the voucher
// layouts fill a page from its top and leave the position at 0.
//
// The signatures come from the current row of AcctMod->AcctsQry; a stock
// without them (or without that row open) prints none.

#include <QList>
#include <QString>
#include <QStringList>

// The amount of a check in words, rounded to the cent first: "One Hundred
// Five & 25/100" padded with dashes to 101 characters. Below zero it gives
// the words of the amount's size; amounts of a billion or more have no
// words.
QString AmountStr(double Amount);
QString OnesStr(int Value);
QString TensStr(int Value);
QString HundredsStr(int Value);
QString ThousandsStr(int Value);
QString MillionsStr(int Value);

using TCheckLayout = void (*)(int Rec, int CheckNo);

// The checks of a print run read at once, a few statements for the run in
// place of three for every check; the layouts take them from here while
// the object lives. A check outside the run is read by itself.
class TCheckRun {
public:
    explicit TCheckRun(const QList<int> &Recs);
    // Open winner checks of an event (Event Payments' run): two statements
    // over the event's open checks, whatever the run's size.
    TCheckRun(const QList<int> &Recs, const QString &Association, int Event);
    ~TCheckRun();
    TCheckRun(const TCheckRun &) = delete;
    TCheckRun &operator=(const TCheckRun &) = delete;
};

// The layout of a stock, or null for a FORM value that names none.
TCheckLayout CheckLayout(const QString &Form);
// Stocks of three checks to a page; the others known print one voucher a page.
bool ThreePerPageStock(const QString &Form);
bool VoucherStock(const QString &Form);
// The stocks offered in the bank account's Form lists, in their order.
QStringList CheckForms();

void PrintQBVoucher(int Rec, int CheckNo);
void PrintSFMS00053(int Rec, int CheckNo);
void PrintSFSL2GS(int Rec, int CheckNo);
void PrintVersaCheck(int Rec, int CheckNo);
void PrintSingleCheck(int Rec, int CheckNo);
void PrintLA104Check(int Rec, int CheckNo);
void PrintLM108Voucher(int Rec, int CheckNo);
void PrintLM140Voucher(int Rec, int CheckNo);
void PrintLM145Voucher(int Rec, int CheckNo);
void PrintBuzPostCheck(int Rec, int CheckNo);
