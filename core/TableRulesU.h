#pragma once
// The rules of a table's rows: what a row checks and sets before it is
// stored and what storing it sets off. Each table whose rows a folder above
// core owns has one set, kept in that folder; the composition root fastens
// it onto every dataset of the table, the shared ones and every form's own,
// so that a row is stored one way whichever dataset writes it.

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
