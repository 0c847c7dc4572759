#pragma once
// The composition root: the one place that knows every data module, form
// and object of the domain, makes them in their fixed order, starts the
// program on them and frees them again. The pointers stay declared in
// core/Globals.h, where every part of the program reaches them.

#include <functional>

// The main block's first step: the ten data modules, in order. None opens
// a connection. Also sets the root's hooks (SetRootHooks).
void CreateDataModules();
// Frees them in reverse order, at exit.
void DestroyDataModules();

// The main block's step after the main window: one instance of every other
// form, in the order of the program's form list; freed in reverse at exit.
void CreateForms();
void DestroyForms();

// What the lower folders ask of the root: how TAppObj::CreateObjects makes
// ServerObj and WebObj, which core does not know, and the mail window's
// contestant filter. CreateDataModules sets them; whoever makes the objects
// without the data modules sets them first.
void SetRootHooks();

// EventObj, EClassObj, RaceObj, GamesObj, ChargesObj, CardObj, CtrlsObj,
// AcctObj, in this order; on a failure the creation message and the end of
// the application.
bool CreateDomainObjects();
// Frees them in reverse order.
void DestroyDomainObjects();

// Brings the program from the empty main window to a working screen under
// the progress panel. False when the database, configuration, log-on or
// setup stage failed (that stage has said why).
bool StartUp();
// Offered by StartUp when the local database cannot be opened (after the
// message that says why): lets the user point the settings at another
// database, true when that was done and the start should try again. While
// unset a failed start ends.
extern std::function<bool()> OfferOtherDatabase;
