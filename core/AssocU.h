#pragma once
// Association-level routines: free routines that act on the current
// association and event through SysObj, the shared datasets and the main
// window.

// EventObj, EClassObj, RaceObj, GamesObj, ChargesObj, CardObj, CtrlsObj,
// AcctObj, in this order; on a failure the creation message and the end of
// the application.
bool CreateDomainObjects();
// Frees them in reverse order.
void DestroyDomainObjects();
