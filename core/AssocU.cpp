#include "AssocU.h"

#include "accounting/AcctU.h"
#include "accounting/CardU.h"
#include "accounting/ChargesU.h"
#include "core/AppObjU.h"
#include "core/CtrlsU.h"
#include "core/Globals.h"
#include "events/EventsU.h"
#include "games/GamesU.h"
#include "races/RacesU.h"

bool CreateDomainObjects()
{
    try {
        MakeObject(EventObj, "EventObj");
        MakeObject(EClassObj, "EClassObj");
        MakeObject(RaceObj, "RaceObj");
        MakeObject(GamesObj, "GamesObj");
        MakeObject(ChargesObj, "ChargesObj");
        MakeObject(CardObj, "CardObj");
        MakeObject(CtrlsObj, "CtrlsObj");
        MakeObject(AcctObj, "AcctObj");
    } catch (...) {
        ObjectCreationFailed();
        return false;
    }
    return true;
}

void DestroyDomainObjects()
{
    FreeObject(AcctObj);
    FreeObject(CtrlsObj);
    FreeObject(CardObj);
    FreeObject(ChargesObj);
    FreeObject(GamesObj);
    FreeObject(RaceObj);
    FreeObject(EClassObj);
    FreeObject(EventObj);
}
