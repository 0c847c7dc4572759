/*
 * Lets the user narrow the rows of Members down from association to state to district, with each
 * list offering just the values that occur under the choice above it. Showing the form fills the
 * first list and runs down the chain: FormShow calls LoadStates, which calls LoadDistricts.
 * Picking an item restarts the chain one level below, and the accessors read the combo texts,
 * which stay in place after the dialog closes.
 */
#include "AssocFrmU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "ui_AssocFrmU.h"
#include "platform/DataSetU.h"

namespace {

// The list from the first column of the rows, the text at its first item.
void Fill(QComboBox *combo, TQuery &q)
{
    combo->clear();
    for (q.First(); !q.Eof(); q.Next())
        combo->addItem(q.Fields().at(0)->AsString());
    // With no rows the index is -1 and the text empty, so the lists further down are queried with
    // an empty value. These calls don't emit activated, so the loaders have to call the next one
    // themselves.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    combo->setEditText(combo->count() > 0 ? combo->itemText(0) : QString());
}

} // namespace

TAssocFrm::TAssocFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAssocFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AssocFrm"));
    AssocCombo = ui->AssocCombo;
    StateCombo = ui->StateCombo;
    DistrictCombo = ui->DistrictCombo;
    StatusCombo = ui->StatusCombo;
    NoTimesCk = ui->NoTimesCk;
    // Accepting leaves the widgets as they are, so the choices can be read until the next showing
    // refills the lists.
    connect(ui->Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A picked item refills what depends on it; typed text is read as typed.
    connect(AssocCombo, &QComboBox::activated, this, [this] { LoadStates(); });
    // The signal comes from a user's pick only, not from Fill, so a refill doesn't set off a
    // second load of the districts.
    connect(StateCombo, &QComboBox::activated, this, [this] { LoadDistricts(); });
}

TAssocFrm::~TAssocFrm() = default;

void TAssocFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Starts the whole chain anew, putting the first three combos back to their first items.
// StatusCombo and NoTimesCk aren't touched and keep what they had at the last showing.
void TAssocFrm::FormShow()
{
    // The member associations the association's contestants belong to.
    auto q = LocalQuery(QStringLiteral("SELECT DISTINCT Assoc FROM Members WHERE Association = :Association "
                                       "AND Assoc IS NOT NULL ORDER BY Assoc ASC"),
                        {{QStringLiteral("Association"), SysObj->Association}});
    q->Open();
    Fill(AssocCombo, *q);
    LoadStates();
}

void TAssocFrm::LoadStates()
{
    // Reads Assoc() from the combo, so AssocCombo must be filled before this runs.
    auto q = LocalQuery(QStringLiteral("SELECT DISTINCT State FROM Members WHERE Association = :Association AND "
                                       "Assoc = :Assoc ORDER BY State ASC"),
                        {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Assoc"), Assoc()}});
    q->Open();
    Fill(StateCombo, *q);
    // Fill has just changed the state, so districts of the former state would otherwise stay in
    // the list.
    LoadDistricts();
}

void TAssocFrm::LoadDistricts()
{
    auto q = LocalQuery(QStringLiteral("SELECT DISTINCT District FROM Members WHERE Association = :Association AND "
                                       "Assoc = :Assoc AND State = :State ORDER BY District ASC"),
                        {{QStringLiteral("Association"), SysObj->Association},
                         {QStringLiteral("Assoc"), Assoc()},
                         {QStringLiteral("State"), State()}});
    q->Open();
    Fill(DistrictCombo, *q);
}

QString TAssocFrm::Assoc() const { return AssocCombo->currentText(); }
QString TAssocFrm::State() const { return StateCombo->currentText(); }
QString TAssocFrm::District() const { return DistrictCombo->currentText(); }
QString TAssocFrm::Status() const { return StatusCombo->currentText(); }
bool TAssocFrm::NoTimes() const { return NoTimesCk->isChecked(); }
