/*
 * Appends a contestant's name cells; both branches add 20 units, so the columns that follow stay
 * aligned.
 */
#include "ReportNamesU.h"

#include "core/Globals.h"
#include "core/SysObjU.h"

void AddNameCells(TPrnItems &items, const QString &rowName, bool known, const QString &last, const QString &first)
{
    if (SysObj->LastFirst && known)
        items << TPrnItem{last, 10} << TPrnItem{first, 10};
    else
        items << TPrnItem{rowName, 20};
}
