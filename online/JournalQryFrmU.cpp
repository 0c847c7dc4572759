/*
 * Shows the ledger rows of the current association and event, and leaves the person of the current
 * row in SysObj->RiderID as the dialog's result. Each show runs the query again through FormShow;
 * typing in LookupEdit moves the cursor, and the scroll handler then updates RiderID. Closing goes
 * through done, which also closes the query. SysObj must exist before the dialog is shown.
 */
#include "JournalQryFrmU.h"

#include "ui_JournalQryFrmU.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

namespace {

// Only the columns the grid shows: the contestant's row also holds what no
// look-up needs (SS numbers, bank details).
const QString Sql = QStringLiteral(
    "SELECT Journal.Rec, Journal.UserName, Journal.JDate, AllNames.CustID, Journal.RiderID, "
    "AllNames.RName AS RName1, Journal.RName, Journal.Horse, Journal.RMemo, Journal.Price, Journal.Debit, "
    "Journal.Credit FROM Journal, AllNames WHERE Journal.Association = :Association AND "
    "Journal.Event = :Event AND "
    "AllNames.RiderID = Journal.RiderID ORDER BY Journal.RName ASC");

// RNAME1 is the query's alias for the name in AllNames, while RNAME is the name on the ledger row
// itself, so the two columns can differ.
const QList<TGridColumn> Columns{{"JDATE", 10, "DATE"},  {"CUSTID", 7, "CID"},    {"RIDERID", 9, "RID"},
                                 {"RNAME1", 21, "PARENT"}, {"RNAME", 18, "CHILD"}, {"HORSE", 18, "HORSE"},
                                 {"RMEMO", 18, "MEMO"},   {"PRICE", 10, "PRICE"},  {"DEBIT", 10, "DEBIT"},
                                 {"CREDIT", 10, "CREDIT"}};

} // namespace

TJournalQryFrm::TJournalQryFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TJournalQryFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("JournalQryFrm"));
    JournalGrid = ui->JournalGrid;
    LookupEdit = ui->LookupEdit;
    OkBtn = ui->OkBtn;
    TDataSetSpec spec;
    spec.Name = QStringLiteral("JournalQry");
    spec.Sql = Sql;
    spec.SourceName = QStringLiteral("JournalSrc");
    spec.Cached = false;
    JournalQry = MakeDataSet(this, spec, nullptr, &JournalSrc);
    JournalQry->ReadOnly = true;
    // The formats are set on each open, when the result's fields are there; a column that is not
    // found is skipped.
    JournalQry->AfterOpen = [](TDataSet &ds) {
        for (const char *money : {"PRICE", "DEBIT", "CREDIT"})
            if (TField *f = ds.FindField(QString::fromLatin1(money)))
                f->DisplayFormat = QStringLiteral("0.00");
    };
    JournalQry->AfterScroll = [](TDataSet &ds) {
        SysObj->RiderID = ds.IsEmpty() ? 0 : ds.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
    };
    JournalGrid->SetDataSource(JournalSrc);
    connect(LookupEdit, &QLineEdit::textEdited, this, &TJournalQryFrm::LookupEditChange);
    connect(OkBtn, &QPushButton::clicked, this, &TJournalQryFrm::OkBtnClick);
}

TJournalQryFrm::~TJournalQryFrm() = default;

void TJournalQryFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TJournalQryFrm::FormShow()
{
    // The query is closed before its text and parameters change, so a second show picks up the
    // association and event of that moment.
    JournalQry->Close();
    JournalQry->SetSQL(Sql);
    JournalQry->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    JournalQry->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    try {
        JournalQry->Open();
    } catch (const EDatabaseError &e) {
        // Zero keeps the person of an earlier look-up from passing as this one's choice. The
        // dialog stays open without rows.
        SysObj->RiderID = 0;
        Dialogs::ShowMessage(e.Message);
        return;
    }
    LayOutGrid(JournalGrid, Columns);
    JournalQry->First();
    // Set directly as well, so the result is right even if First() does not move the cursor and no
    // scroll is reported.
    SysObj->RiderID = JournalQry->IsEmpty() ? 0 : JournalQry->FieldByName(QStringLiteral("RIDERID"))->AsInteger();
    // clear() does not emit textEdited, so this does not start a search.
    LookupEdit->clear();
    LookupEdit->setFocus();
}

void TJournalQryFrm::LookupEditChange(const QString &Text)
{
    // Emptying the box leaves the cursor where it is; the second test covers typing after a failed
    // open.
    if (Text.isEmpty() || !JournalQry->Active())
        return;
    JournalQry->Locate(QStringLiteral("RNAME"), Text, true, true);
}

void TJournalQryFrm::OkBtnClick() { done(mrOk); }

// OK, Esc and the window's close button all end here, so the query is closed whichever way the
// dialog is left.
void TJournalQryFrm::done(int r)
{
    JournalQry->Close();
    QDialog::done(r);
}
