#pragma once
// The rules of a table's rows: what a row checks and sets before it is
// stored and what storing it sets off. Each table whose rows a folder above
// core owns has one set, kept in that folder; the composition root fastens
// it onto every dataset of the table, the shared ones and every form's own,
// so that a row is stored one way whichever dataset writes it.

#include <QString>
#include <functional>

#include "platform/DataSetU.h"

struct TTableRules {
    using TEvent = TDataSet::TDataSetEvent;
    TEvent BeforeInsert = {}, AfterInsert = {}, BeforeEdit = {}, BeforePost = {}, AfterPost = {}, BeforeDelete = {},
           AfterDelete = {}, AfterScroll = {};
};

// Each event that Rules or Then names becomes Rules' handler followed by
// Then's (what the dataset's own screen adds); the other events keep the
// handler they have.
void FastenRules(TDataSet &DataSet, const TTableRules &Rules, const TTableRules &Then = {});

// The rules of a table whose rows only need filling when new: AfterInsert,
// and the row stored when posted or deleted.
TTableRules StoredRules(TTableRules::TEvent AfterInsert);
// Stores the dataset's change (the after-post and after-delete of most rows).
void StoreRow(TDataSet &DataSet);

// What a contestant's row keeps however it is written, by a dataset or by
// a writer's own statements (the download from the online service): a name
// of blanks only is never stored, and a rename reaches his entries and
// ledger lines in the writer's unit of work.
bool ContestantNameStorable(const QString &Name);
// The contestant ledger's rename, set by the composition root; unset, a
// writer refuses a rename rather than store it alone.
extern std::function<void(const QString &Association, int RiderID, const QString &Name, const QString &Before)>
    CarryContestantRename;
