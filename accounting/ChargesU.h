#pragma once
// The "CHARGES" page: for one charge class and round of the current event,
// every charge line of the ledger (stalls, camping ...) with its note and
// location, their total, and the printed list.

#include <QString>

#include "core/PrnObjects.h"
#include "platform/CurrencyU.h"

class TChargesObj {
public:
    // The class list and the print menu enabled, and the page's tab shown,
    // only with TurnOn and an association.
    void ChargesControls(bool TurnOn);
    // The lines of SysObj's charge class and round, and their total.
    void ChangeCharges();
    void PrintCharges();
    void PrintChargesHeader(bool NewPage, const QString &Title);
    void PrintChargesColumns();
};

// The page's total as "#,##0.00;(#,##0.00)" writes it.
QString ChargesBalText(Currency Total);

// The name cells of a printed charge line. With Last/First the contestant's
// own line prints last and first name; a line in a family member's name
// (it differs from first + " " + last) prints indented under that name when
// exactly one family member has it, else the line's name.
struct TChargeName {
    QString RName;            // the line's
    bool Known = false;       // the contestant's row was found
    QString First, Last;      // the contestant's
    int FamilyMatches = 0;    // family members of the contestant with the line's name
    QString FamilyName;       // the one found
};
TPrnItems ChargeNameCells(const TChargeName &Name, bool LastFirst);
