#pragma once
// What the exports compute from the rows they read, apart from the
// database and the file: a round's sheet of the results export.

#include <QString>
#include <QVariant>
#include <vector>

#include "platform/WorkbookU.h"

namespace ExportCalc {

// A run of a round joined with one of the contestant's memberships in the
// chosen association (all Member* null: none), as read.
struct TResultRow {
    QVariant Rec, Div, Place, Name, Horse, Time, Money;
    QVariant MemberRec, Member, MemberHorse, District;
};

// Puts the rows in the order the export lists them: by division, place,
// time and run, a run's memberships by district and record; nulls first,
// texts compared as the database does (by character, trailing blanks not
// counting).
void SortResults(std::vector<TResultRow> &rows);

// The cells of a round's sheet: the title and the headings (the last one
// assocHeading), then the runs with a time by division, a blank row
// between divisions, and below a blank row the runs without one (NT). The
// member number of a run is that of its one membership unless it names
// another animal, or with several, the one of the run's animal. Rows are
// taken as they come: sort them first.
// animalHeading heads the column of the runs' HORSE ("Horse", or what it
// holds where the contestants are teams).
TReadyCells ResultsSheet(const std::vector<TResultRow> &rows, const QString &title, const QString &assocHeading,
                         const QString &animalHeading = QStringLiteral("Horse"));

} // namespace ExportCalc
