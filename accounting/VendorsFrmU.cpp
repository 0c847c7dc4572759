/*
 * Lists accounts of the online service and lets the user pick one. Both searches go through Open,
 * which closes the old list, runs the query and sets the prompt. A typed name only moves the
 * cursor within the vendor list, while a typed e-mail runs its query again at each change. OK
 * closes the window only when a row is listed, and the caller then gets the current row from
 * Chosen.
 */
#include "VendorsFrmU.h"

#include "ui_VendorsFrmU.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

// The columns the look-up reads: never the tax number or the bank data.
const QString Columns = QStringLiteral("SELECT n.CustID, n.RName, n.Address, n.City, n.State, n.Zip, n.Phone, "
                                       "n.Email FROM wNames n WHERE ");
// Vendors of the service, or accounts with a line in this producer's ledger.
const QString Ours = QStringLiteral("(n.Vendor = TRUE OR EXISTS (SELECT 1 FROM wJournal j WHERE j.CustID = n.CustID AND "
                                    "j.ProducerID = :ProducerID))");

} // namespace

TVendorsFrm::TVendorsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TVendorsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("VendorsFrm"));
    // The public pointers are short names for widgets that setupUi made; they must be set before
    // the connections below use them.
    LookupName = ui->LookupName;
    LookupEmail = ui->LookupEmail;
    VendorsBtn = ui->VendorsBtn;
    EmailBtn = ui->EmailBtn;
    PromptLbl = ui->PromptLbl;
    NamesGrid = ui->NamesGrid;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    wNames = new TQuery(QStringLiteral("wNames"), this);
    wNames->ReadOnly = true;
    wNamesSrc = new TDataSource(QStringLiteral("wNamesSrc"), this);
    wNamesSrc->SetDataSet(wNames);
    NamesGrid->SetDataSource(wNamesSrc);
    LayOutGrid(NamesGrid, {{"CUSTID", 8, "CUSTID"},
                           {"RNAME", 24, "RNAME"},
                           {"ADDRESS", 20, "ADDRESS"},
                           {"CITY", 12, "CITY"},
                           {"STATE", 5, "STATE"},
                           {"ZIP", 8, "ZIP"},
                           {"PHONE", 12, "PHONE"},
                           {"EMAIL", 22, "EMAIL"}});
    NamesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NamesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(VendorsBtn, &QRadioButton::clicked, this, &TVendorsFrm::VendorSearch);
    connect(EmailBtn, &QRadioButton::clicked, this, &TVendorsFrm::EmailSearch);
    // setChecked does not emit clicked, so the search is called by hand. When the vendor list is
    // already showing, no query is run for a keystroke.
    connect(LookupName, &QLineEdit::textChanged, this, [this] {
        if (!VendorsBtn->isChecked()) {
            VendorsBtn->setChecked(true);
            VendorSearch();
        }
        MoveToName();
    });
    connect(LookupEmail, &QLineEdit::textChanged, this, [this] {
        EmailBtn->setChecked(true);
        EmailSearch();
    });
    connect(OkBtn, &QPushButton::clicked, this, &TVendorsFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(NamesGrid, &QAbstractItemView::doubleClicked, this, &TVendorsFrm::OkBtnClick);
}

// Defined here because the unique_ptr needs the complete Ui::TVendorsFrm, which the header only
// declares.
TVendorsFrm::~TVendorsFrm() = default;

void TVendorsFrm::showEvent(QShowEvent *event)
{
    // The search runs again at every show, so a reopened window does not keep its former list.
    QDialog::showEvent(event);
    FormShow();
}

void TVendorsFrm::FormShow()
{
    if (VendorsBtn->isChecked())
        VendorSearch();
    if (EmailBtn->isChecked())
        EmailSearch();
}

void TVendorsFrm::VendorSearch()
{
    if (Open(QStringLiteral("n.Vendor = TRUE ORDER BY n.RName"), {}))
        MoveToName();
}

// An empty edit lists every account that has an e-mail.
void TVendorsFrm::EmailSearch()
{
    Open(Ours + QStringLiteral(" AND n.Email CONTAINING :Term AND n.Email <> '' ORDER BY n.RName"),
         LookupEmail->text().trimmed());
}

bool TVendorsFrm::Open(const QString &Where, const QString &Term)
{
    // Closed before the connection is tested, so a refusal leaves no old rows that OK or Chosen
    // could take.
    wNames->Close();
    if (!ServerMod->CLConnected) {
        PromptLbl->setText(QStringLiteral("Unable to process, you are not connected to Stadivo."));
        return false;
    }
    // A transaction that is already active is used as it is; this method starts one only when
    // there is none and does not end it.
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    OnService(*wNames);
    wNames->SetSQL(Columns + Where);
    // Parameters are set only when the text names them: the vendor search has neither, the e-mail
    // search both. They follow SetSQL because they belong to the new text. Without a ServerObj the
    // producer is 0.
    if (Where.contains(QStringLiteral(":ProducerID")))
        wNames->ParamByName(QStringLiteral("ProducerID")) = ServerObj ? ServerObj->ProducerID : 0;
    if (Where.contains(QStringLiteral(":Term")))
        wNames->ParamByName(QStringLiteral("Term")) = Term;
    wNames->Open();
    PromptLbl->setText(wNames->IsEmpty() ? QStringLiteral("No vendor account is listed.") : QString());
    return true;
}

// The name typed moves to the first listed account that begins with it.
void TVendorsFrm::MoveToName()
{
    const QString term = LookupName->text().trimmed();
    if (term.isEmpty() || !wNames->Active())
        return;
    const int name = wNames->FieldByName(QStringLiteral("RNAME"))->Index;
    // The rows are ordered by name, so the first hit is the first in the list; without a hit the
    // cursor stays where it was.
    for (int r = 0; r < wNames->RecordCount(); ++r)
        if (wNames->RowValue(r, name).toString().startsWith(term, Qt::CaseInsensitive)) {
            // Rows count from 0 and record numbers from 1: a hit in row 0 is record 1.
            wNames->SetRecNo(r + 1);
            break;
        }
}

bool TVendorsFrm::Chosen(QVariantHash &Row) const
{
    // Row is left untouched when false is returned.
    if (!wNames->Active() || wNames->IsEmpty())
        return false;
    for (const char *c : {"CUSTID", "RNAME", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE", "EMAIL"})
        Row.insert(QString::fromLatin1(c), wNames->FieldValue(QString::fromLatin1(c)));
    return true;
}

void TVendorsFrm::OkBtnClick()
{
    if (!wNames->Active() || wNames->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("Choose the vendor from the list."), Dialogs::Title());
        return;
    }
    accept();
}
