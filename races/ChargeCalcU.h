#pragma once
// The lines a charge posts, as plain functions over plain rows: the price
// and account of a class charge and how a quantity becomes lines. TRaceObj
// reads the class, round and item rows, calls these and writes the lines.

#include <QString>
#include <QVariant>
#include <vector>

#include "platform/CurrencyU.h"

namespace ChargeCalc {

struct TClassRow {
    bool Found = false;
    QString EClass, Description, EType;
    bool Use = false, Race = false, Dunmeral = false;
    Currency Fee;
};

struct TRoundRow {
    bool Found = false;
    QString EClass, RName, EType, Rank;
    int Round = 0;
    Currency Fee;
};

struct TItemRow {
    bool Found = false;
    QString Description, EType;
    Currency Credit;
    int Account = 0;
    bool Dunmeral = false;
};

// A charge line of the current contestant.
struct TLine {
    QString EClass, RMemo, RClass, Horse, TName;
    QVariant Round; // null: the line has no round
    int Gos = 1;
    Currency Price, Credit;
    int Account = 0;
    bool Draw = false; // entered, not drawn
    int TeamID = 0;
    bool Dunmeral = false;
    int CustID = 0;
};

// The price and account of a class charge.
struct TPricing {
    Currency Price;
    int Account = 0;  // the matching account or the default sales account
    int Matching = 0; // the matching account, 0 when none
    QString PayKind;  // the round's type, the class's when priced from the class
};
// A class that is used on its own is priced by the class, else by the round.
TPricing Price(const TClassRow &cls, const TRoundRow &rnd, int matchingAccount, int salesAccount);

// `qty` lines of one go each, or one line of `qty` goes; each line's credit
// is its price times its goes.
std::vector<TLine> Lines(TLine line, int qty, bool quantityLines);

// The line of a sold item: `gos` of it on one line.
TLine ItemLine(const TItemRow &item, const QVariant &round, int gos);

} // namespace ChargeCalc
