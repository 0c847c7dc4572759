#pragma once
// A charge button: one click posts its class round or charge item to the
// current contestant's ledger (TRaceObj::PostBtnCharges).

#include <QPushButton>
#include <QString>

class TChargeBtn : public QPushButton {
public:
    explicit TChargeBtn(QWidget *parent = nullptr);

    QString EClassName; // the class, or the description of a charge item
    QString EClassMemo; // memo written to the ledger line
    int EClassRnd = 0;  // the round
    int EClassQty = 1;  // goes charged per click
};

// Makes a charge button on Sheet (a page of the charges page control) with
// its caption and colour; its click posts it and then puts the focus on the
// ledger grid's Gos column.
TChargeBtn *NewRaceChargeBtn(QWidget *Sheet, const QString &Caption, const QString &Color, const QString &EClassName,
                             const QString &EClassMemo, int EClassRnd, int EClassQty);
// The charge buttons' click handler.
void ExRaceChargeBtn(TChargeBtn *Sender);
