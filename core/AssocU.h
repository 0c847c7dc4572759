#pragma once
// Association-level routines: free routines that act on the current
// association and event through SysObj, the shared datasets and the main
// window.

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class TDataSet;

// EventObj, EClassObj, RaceObj, GamesObj, ChargesObj, CardObj, CtrlsObj,
// AcctObj, in this order; on a failure the creation message and the end of
// the application.
bool CreateDomainObjects();
// Frees them in reverse order.
void DestroyDomainObjects();

// A statement built from typed criteria, with the values of its named
// parameters; whoever opens it binds them.
struct TBuiltQuery {
    QString SQL;
    QList<std::pair<QString, QVariant>> Params;
    // Sets the statement and its parameters on a query (closing it first).
    void ApplyTo(TDataSet &Query) const;
};

// Copies the online service's associations that this database lacks, as
// inactive ones. False at once when the server connection is down.
bool DownloadAssociations();
// Copies the online memberships of the current association's contestants
// into Members: inserts new ones, updates those there. True when a row was
// inserted or updated.
bool DownloadMemberships();
// The menu commands: ask, run, and tell the result.
void DownloadAssociationsCmd();
void DownloadMembershipsCmd();
// The service's producers for the mail window's recipient list.
TBuiltQuery BuildProducerQuery(const QString &RName, const QString &City, const QString &State, const QString &Zip);

// ---------------------------------------------------------------- contestants

// The contestants matching the criteria dialog's fields: a place or last
// name matched inside the column (a last name alone as typed), a
// membership in an association (and district), the group flags.
TBuiltQuery BuildContestantQuery(const QString &LastName, const QString &CSZ, const QString &Assoc,
                                 const QString &District, bool Parent, bool Student, bool Teacher, bool Alumni);
// Reopens the main contestant list for the current association, sorted by
// last name when the main window's ByLastCk is checked (SysObj.ByLast
// while there is no main window), and moves to the current contestant.
void RefreshContestants();
void RefreshNamesLookup();
void RefreshHorsesLookup();
// Reopens the point-of-sale names by the view button's caption ("Open",
// "Closed", "All"); with any other caption the list stays as it is.
void RefreshSectionNames();
void RefreshSectionNames(const QString &ViewCaption);
// Adds a sale's name to the point-of-sale list.
void AddRetailName(const QString &Name);

// The contestant picker's list and the rows selected in it (0-based, in
// any order); the reports print the selected rows in list order.
struct TContestantPick {
    TDataSet *List = nullptr;
    QList<int> Selected;
};

// A detail row of the contestant information report.
struct TNamesRec {
    QString Assoc, Dist, Member, mHorse, EClass, EDiv, Points, RMoney, hOrder, hHorse, AQHA;
};
struct TLabelRec {
    QString Name, Address, CSZ;
};

void PrintContestantInfo(bool Detail, const TContestantPick &Pick);
void PrintContestantColumns();
void PrintContestantBalances();
void PrintBalanceColumns();
void PrintLabels(const TContestantPick &Pick);
