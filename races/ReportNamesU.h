#pragma once
// The name cells of a contestant's row in the race reports.

#include <QString>

#include "core/PrnObjects.h"

// Last and first name (10 units each) when the reports print names that way
// and the contestant is known, else the row's own name (20 units).
void AddNameCells(TPrnItems &items, const QString &rowName, bool known, const QString &last, const QString &first);
