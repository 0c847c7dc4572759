#pragma once
// The datasets through which the event editor shows and edits the open
// event: its row, its race classes and rounds, its charges and their items,
// its product classes and products, its fixed fees, its schedule and
// topics, and the look-ups of payout rules and formats. Nothing opens when
// the module is made. Every post and delete is stored at once; a new row
// gets its number, owner, scope and defaults before any control shows it.

#include <QObject>
#include <QString>
#include <QVariantHash>
#include <functional>

#include "platform/DataSetU.h"

// The dependencies between an event's feature flags, applied to the row's
// values (upper-case column names). Turning a feature off turns off what
// only makes sense with it; grouping broadcast events names the group.
struct TFeatureContext {
    int ProducerID = 0;
    int Event = 0;
    QString EName;
};
void ApplyFeatureRules(QVariantHash &Row, const TFeatureContext &Context);
// The posting and product flags: a product keeps a contestant list and a
// ledger; without contestants there is nothing to charge; an event not
// posted online is neither listed nor in test mode there.
void ApplyPostingRules(QVariantHash &Row, bool PostToWeb);

// FileSafeName and IsForbiddenNameChar, for the names that become file or
// folder names, are in core/FTPunitU.h.

// A class, charge, product or item name without the characters that file
// names and quoted texts cannot hold; class and charge names lose their
// hyphens too (lists join class names with hyphens).
QString CleanName(const QString &Name, bool Hyphens);

// The tables whose rows name a class of an event, and the one step that
// moves them all from OldName to NewName (no commit: the caller's unit of
// work holds it). The per-user state and the open selection follow too.
void RenameClass(const QString &Association, int Event, const QString &OldName, const QString &NewName);
// Another class, charge or product of the event has this name.
bool ClassNameTaken(const QString &Association, int Event, const QString &Name, int Rec, const QString &UserName);
// Removes every row that names the class in the event, its rounds included.
void DeleteClassRows(const QString &Association, int Event, const QString &Name);

class TEventMod : public QObject {
public:
    explicit TEventMod(QObject *parent = nullptr);

    TQuery *EventQry, *EClasses, *EClassesDet, *Charges, *ChargesDet, *PClasses, *PClassesDet, *EItems,
        *ScheduleQry, *Topics, *AssocQry, *FormatsQry;
    TDataSource *EventSrc, *EClassesSrc, *EClassesDetSrc, *ChargesSrc, *ChargesDetSrc, *PClassesSrc,
        *PClassesDetSrc, *EItemsSrc, *ScheduleSrc, *TopicsSrc, *AssocSrc, *FormatsQrySrc;
    TUpdateSql *EventUpd, *EClassesUpd, *EClassesDetUpd, *ChargesUpd, *ChargesDetUpd, *PClassesUpd,
        *PClassesDetUpd, *EItemsUpd, *ScheduleUpd, *TopicsUpd;

    // The class's (or product class's) and the charge's name before the
    // edit under way; empty while a new one is entered.
    QString OldClass;
    QString OldCharge;

    // What the editor does after a class view's row is stored (its rounds
    // list again), whether new products go online, and the schedule's focus.
    std::function<void()> ClassesStored, ChargesStored, PClassesStored, PClassesScrolled;
    std::function<bool()> PostToWeb;
    std::function<void()> FocusSchedule;

    // SetDB's and SetPDB's storing: the edited row's flags after the rules,
    // written to the event's row. A database error reaches the caller.
    void StoreFeatures();
    void StorePostingFlags(bool PostToWeb);

private:
    void Wire();
    void NewClassRow(TDataSet &d, bool race, const QString &type);
    void NewRoundRow(TDataSet &d, TDataSet &owner, bool classRules);
    bool CheckName(TDataSet &d, const QString &oldName, bool hyphens);
    bool StoreRow(TDataSet &d, const std::function<void()> &more);
    void StoreClassRow(TDataSet &d, QString &oldName);
    void DeleteClass(TDataSet &d);
};
