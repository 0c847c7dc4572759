#pragma once
// Where the user reaches support: settings of the program's key, with the
// maker's own when they are not set.

#include <QString>

QString SupportEmailAddress();
QString SupportPhoneNumber();
