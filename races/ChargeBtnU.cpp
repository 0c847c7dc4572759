/*
 * Builds buttons that carry their own charge data and, when clicked, hand themselves to RaceObj
 * for posting and then move the focus to the receipts grid.
 */
#include "ChargeBtnU.h"

#include <QLayout>

#include "core/Globals.h"
#include "core/MainViewU.h"
#include "platform/DBGridU.h"
#include "races/RacesU.h"

TChargeBtn::TChargeBtn(QWidget *parent) : QPushButton(parent) { setObjectName(QStringLiteral("ChargeBtn")); }

TChargeBtn *NewRaceChargeBtn(QWidget *Sheet, const QString &Caption, const QString &Color, const QString &EClassName,
                             const QString &EClassMemo, int EClassRnd, int EClassQty)
{
    auto *b = new TChargeBtn(Sheet);
    b->setText(Caption);
    if (!Color.isEmpty())
        b->setStyleSheet(QStringLiteral("background-color: %1").arg(Color));
    b->EClassName = EClassName;
    b->EClassMemo = EClassMemo;
    b->EClassRnd = EClassRnd;
    b->EClassQty = EClassQty;
    // Without a layout the button is still a child of Sheet but is not placed.
    if (Sheet && Sheet->layout())
        Sheet->layout()->addWidget(b);
    // With b as the context, the connection ends with the button.
    QObject::connect(b, &QPushButton::clicked, b, [b] { ExRaceChargeBtn(b); });
    return b;
}

void ExRaceChargeBtn(TChargeBtn *Sender)
{
    if (!RaceObj || !Sender)
        return;
    RaceObj->PostBtnCharges(Sender);
    if (MainView && MainView->FocusGrid(TMainView::TGrid::Receipts))
        MainView->FocusColumn(TMainView::TGrid::Receipts, QStringLiteral("GOS"));
}
