#pragma once

// Dates as the office reads and types them.

#include <QDate>
#include <QString>
#include <QVariant>

class TField;

// The program's one short date format: grids and bound edits.
inline const QString ShortDateFormat = QStringLiteral("MM/dd/yy");

// A date typed month first ("12/19/26", "12/19/2026", "2026-12-19"); a
// two-digit year is read from 1950 on ("12/31/26" is 2026, "1/5/50" 1950).
// Invalid when it is no date.
QDate DateFromText(const QString &text);

// The text an editor opens with: a date with its whole year, so that a date
// of another century is never taken for one of this; else the shown text.
QString EditTextOf(const TField &field, const QVariant &v);
