#pragma once
// A request to end the program (SIGTERM, SIGINT, SIGHUP) closes the main
// window the ordinary way, so the user's state is saved and the database
// closed. The database engine installs its own handlers when it first
// attaches; ReclaimQuitSignals takes them back after every connection.

#include <functional>

// Catches the requests before the application object exists; they wait
// until QuitOnSignals gives them a receiver.
void HoldQuitSignals();
// Installs the handlers; onQuit runs in the event loop, not in the handler.
void QuitOnSignals(std::function<void()> onQuit);
// Re-installs the handlers when something replaced them; nothing before
// QuitOnSignals.
void ReclaimQuitSignals();
