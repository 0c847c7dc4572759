// The rules of the point of sale's rows (accounts, their lines, sections,
// the charges sheet); the composition root fastens them onto every dataset
// of those tables.

#include "SaleRulesU.h"

#include <QDate>

#include "accounting/RetailU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/LedgerRulesU.h"

namespace {

// Ties a new account to the association, event and section current in SysObj at the moment of the
// insert, so those must be set before a row is added.
void AccountsAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, false);
    // The account belongs to the association whose list shows it.
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
    DataSet.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(NextMod->NextRiderID());
    DataSet.FieldByName(QStringLiteral("EVENT"))->SetAsInteger(SysObj->Event);
    DataSet.FieldByName(QStringLiteral("SECTION"))->SetAsInteger(SysObj->Section);
}

// Runs in place of the post handler StoredRules supplies, so it has to store the row itself.
void AccountsAfterPost(TDataSet &DataSet)
{
    if (!StoreDataSet(DataSet))
        return;
    // Reached only once the row is stored: the new or edited account becomes the current one, and
    // lines inserted next take its RIDERID. After a failed store the previous account stays
    // current.
    SysObj->RiderID = DataSet.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
    SysObj->RName = DataSet.FieldByName(QStringLiteral("RNAME"))->AsString();
}

// Needs the current account in SysObj->RiderID before the insert; the line is dated today and
// carries the current user's code.
void LinesAfterInsert(TDataSet &DataSet)
{
    QryMod->FillNewRow(DataSet, true);
    DataSet.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(SysObj->RiderID);
    DataSet.FieldByName(QStringLiteral("JDATE"))->SetAsDate(QDate::currentDate());
    DataSet.FieldByName(QStringLiteral("USERCODE"))->SetAsString(SysObj->UserCode);
}

void ChargesAfterInsert(TDataSet &DataSet) { QryMod->FillNewRow(DataSet, true); }

} // namespace

namespace SaleRules {

TTableRules Accounts()
{
    TTableRules r = StoredRules(AccountsAfterInsert);
    r.AfterPost = AccountsAfterPost;
    return r;
}

TTableRules Lines()
{
    // The ledger's rules are the base; only the insert and post handlers are replaced below, and
    // the callback refreshes the balance shown on the account sheet.
    TTableRules r = LedgerRules::LineDeletes([] { ShowRiderBalance(); });
    r.AfterInsert = LinesAfterInsert;
    r.AfterPost = StoreRow;
    return r;
}

TTableRules Sections(const std::function<QString()> &Association)
{
    // Association is called at each insert, not when the rules are fastened, and its one result
    // serves both the order query and the row.
    return StoredRules([Association](TDataSet &DataSet) {
        const QString assoc = Association();
        auto q = LocalQuery(QStringLiteral("SELECT MAX(SOrder) FROM Sections WHERE Association = :Association"),
                            {{QStringLiteral("Association"), assoc}});
        q->Open();
        // With 7 as the association's highest SOrder the new section gets 8; an empty result
        // counts as 0 and gives 1.
        const int order = (q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger()) + 1;
        DataSet.FieldByName(QStringLiteral("SECTION"))
            ->SetAsInteger(NextMod->NextKey(QStringLiteral("Sections"), QStringLiteral("SECTION")));
        DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
        DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(assoc);
        // A dataset without the SORDER field is left without an order.
        if (TField *f = DataSet.FindField(QStringLiteral("SORDER")); f && f->Index >= 0)
            f->SetAsInteger(order);
    });
}

TTableRules Charges() { return StoredRules(ChargesAfterInsert); }

void FastenShared(TQryMod &Mod)
{
    FastenRules(*Mod.rNamesQry, Accounts());
    FastenRules(*Mod.rJournalQry, Lines());
    FastenRules(*Mod.SectionsQry, Sections([] { return SysObj->Association; }));
    FastenRules(*Mod.Charges, Charges());
}

} // namespace SaleRules
