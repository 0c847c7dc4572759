#pragma once
// Association-level routines: free routines that act on the current
// association and event through SysObj, the shared datasets and the main
// window.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

#include "platform/CurrencyU.h"

class QWidget;
class TDataSet;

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
// A contestant's money in the association. Without History the other
// events' net is carried in as Beginning; with it Beginning is 0 and every
// event counts as current. Balance is always over every event; below zero
// the contestant owes. Lines counts every line of the contestant.
struct TLedgerTotals {
    Currency Beginning, Payments, Charges, Balance;
    int Lines = 0;
};
TLedgerTotals LedgerTotals(const QString &Association, int RiderID, int Event, bool History);
// An amount as a money box shows it: the user's currency form with two
// decimals, at least 8 characters wide.
QString MoneyFieldText(Currency Value);
// Writes the amount into the line edit, red below zero and black otherwise.
void ShowMoney(QWidget *Box, Currency Value);
// A ledger line's class, price and fee from its memo as typed: a round of
// the event, a class (its single fee, or the fee of the line's round), or a
// sale item; a memo that names none leaves the line as it is.
void FillLineFromMemo(TDataSet &Line);
// First and last name from RNAME, or RNAME from them when the list is by
// last name; quotes go, as names travel into statements of other programs.
void SplitContestantName(TDataSet &Names, bool ByLast);
// Whether the run-list entries made from ledger line GJRec may go: at once
// when none carries a time, money or a payment mark, else when the user says so.
bool MayDropLinkedRuns(const QVariant &GJRec);

// Reopens the main contestant list for the current association, sorted by
// last name when the main window's ByLastCk is checked (SysObj.ByLast
// while there is no main window), and moves to the current contestant.
void RefreshContestants();
// The contestant highlighted in the DATABASE page's list becomes the
// selection that its panes and commands act on, whatever another page (a
// run list's saved round, a look-up) left there.
void TakeShownContestant();
// False, after saying so and showing the stored list, when the selected
// contestant was deleted on another workstation since this one read him:
// an entry for him is refused whole (the one being inserted into Entry is
// cancelled first).
bool ContestantStillStored(TDataSet *Entry = nullptr);
void RefreshNamesLookup();
// The association's contestants, from its count rows when the database
// keeps them; inside a unit of work too (its own rows counted).
int ContestantCount(const QString &Association);
// Contestants stored in bulk count once: while one is held, storing a
// contestant in its transaction adds no count row, and Add adds the lot
// (before the transaction's commit). Made and dropped inside one unit of
// work.
class TContestantCountHold {
public:
    TContestantCountHold();
    ~TContestantCountHold();
    TContestantCountHold(const TContestantCountHold &) = delete;
    TContestantCountHold &operator=(const TContestantCountHold &) = delete;
    void Add(const QString &Association, int Stored);
};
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

// The SS number as it may be shown or printed: every digit but the last
// four hidden, the hyphens kept.
QString MaskedSS(const QString &SS);

void PrintContestantInfo(bool Detail, const TContestantPick &Pick);
void PrintContestantColumns();
void PrintContestantBalances();
void PrintBalanceColumns();
void PrintLabels(const TContestantPick &Pick);

// ------------------------------------------------- start-up and selection

// Switches every screen to the association in the main window's
// association box and to its current event.
void RefreshAssociation();
// The main window's caption: version, database, user and online state.
QString MainCaption();
// Brings the screens to SysObj.Event.
void ShowCurrentEvent();
// Reopens EventsQry on the current event; IsEvent tells whether it exists.
void LoadEvent();
// Reopens Associations on the current association and takes its owner,
// description and run settings when exactly one row is found.
void LoadAssociation();
// Which pages, menus and buttons the user's interface and access allow.
void SetMainInterface();
// Log-on with the keypad's pass key.
void KeypadLogon(const QString &Key);
// True when some user has a pass key for the keypad.
bool AnyPassKey();
// The ordinary name-and-password log-on from the keypad page, for whoever
// has no key: the user's screens as after a key.
void PasswordLogon();
// Closes the shared datasets of the main screens.
void CloseMainDataSets();
// An item of the event boxes: the number padded to four places, the start
// date and the name; EventOfItem reads the number back (0 when none).
QString EventItemText(int Event, const QDate &BDate, const QString &EName);
int EventOfItem(const QString &Item);
// The event name of an item: what follows the number, the date and a blank.
QString EventNameOfItem(const QString &Item);
