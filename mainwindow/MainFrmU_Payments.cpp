// The run list's way into the event's winner payments.

#include "MainFrmU.h"

#include <QPushButton>

#include "accounting/ClassChecksFrmU.h"
#include "core/Globals.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

void TMainFrm::ConnectPayments()
{
    EditPaymentsBtn->setToolTip(QStringLiteral("Edit Checks for this Class"));
    connect(EditPaymentsBtn, &QPushButton::clicked, this, &TMainFrm::EditPaymentsBtnClick);
}

void TMainFrm::EditPaymentsBtnClick()
{
    if (!PowerOnly())
        return;
    SysObj->UpDating = false;
    if (!ClassChecksFrm)
        return;
    Dialogs::ShowModal(ClassChecksFrm);
    // Deleted payments make winnings payable again: the list shows it.
    RaceObj->ChangeRound();
}
