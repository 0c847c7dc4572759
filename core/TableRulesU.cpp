/*
 * Attaches a table's handlers to a dataset's event slots, joining two handlers into one where both
 * are given. StoredRules builds such a set with StoreRow, which passes the dataset on to
 * StoreDataSet, in its post and delete slots.
 */
#include "TableRulesU.h"

#include "QryModU.h"

void FastenRules(TDataSet &DataSet, const TTableRules &Rules, const TTableRules &Then)
{
    // The slot is a pointer to member, so one lambda serves all eight events. Assigning replaces
    // the handler a slot had, so fastening again does not chain onto it.
    auto fasten = [&DataSet](TDataSet::TDataSetEvent TDataSet::*slot, const TDataSet::TDataSetEvent &rule,
                             const TDataSet::TDataSetEvent &then) {
        if (!rule && !then)
            return;
        if (!then) {
            DataSet.*slot = rule;
            return;
        }
        if (!rule) {
            DataSet.*slot = then;
            return;
        }
        // Captured by copy, because the slot outlives the references passed in. If rule throws,
        // then does not run.
        DataSet.*slot = [rule, then](TDataSet &d) {
            rule(d);
            then(d);
        };
    };
    fasten(&TDataSet::BeforeInsert, Rules.BeforeInsert, Then.BeforeInsert);
    fasten(&TDataSet::AfterInsert, Rules.AfterInsert, Then.AfterInsert);
    fasten(&TDataSet::BeforeEdit, Rules.BeforeEdit, Then.BeforeEdit);
    fasten(&TDataSet::BeforePost, Rules.BeforePost, Then.BeforePost);
    fasten(&TDataSet::AfterPost, Rules.AfterPost, Then.AfterPost);
    fasten(&TDataSet::BeforeDelete, Rules.BeforeDelete, Then.BeforeDelete);
    fasten(&TDataSet::AfterDelete, Rules.AfterDelete, Then.AfterDelete);
    fasten(&TDataSet::AfterScroll, Rules.AfterScroll, Then.AfterScroll);
}

bool ContestantNameStorable(const QString &Name) { return !Name.trimmed().isEmpty(); }

std::function<void(const QString &Association, int RiderID, const QString &Name, const QString &Before)>
    CarryContestantRename;

void StoreRow(TDataSet &DataSet) { StoreDataSet(DataSet); }

TTableRules StoredRules(TTableRules::TEvent AfterInsert)
{
    TTableRules r;
    r.AfterInsert = std::move(AfterInsert);
    r.AfterPost = StoreRow;
    r.AfterDelete = StoreRow;
    return r;
}
