#pragma once
// Where the user reaches support: settings of the program's key, with the
// maker's own when they are not set.

#include <QString>

QString SupportEmailAddress();
QString SupportPhoneNumber();

// The web addresses the Help menu opens: the online service's site (ends
// in "/"), the two manuals below it, and an outside speed test.
QString SiteAddress();
QString ManualAddress();
QString CastManualAddress();
QString SpeedTestAddress();

// Opens an address in the desktop's browser; when none takes it the user
// reads "Unable to run " and the address.
void Browse(const QString &address);
