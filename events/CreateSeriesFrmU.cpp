/*
 * Asks for the details of a series and leaves them in the widgets, where the opener reads them
 * after OK. Each showing reloads the active associations and resets the other entries, but carries
 * the association's text over.
 */
#include "CreateSeriesFrmU.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>

#include "core/ServerModU.h"
#include "ui_CreateSeriesFrmU.h"
#include "platform/DataSetU.h"

TCreateSeriesFrm::TCreateSeriesFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCreateSeriesFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CreateSeriesFrm"));
    AssocCombo = ui->AssocCombo;
    SName_Fld = ui->SName_Fld;
    Qty_Fld = ui->Qty_Fld;
    Amount_Fld = ui->Amount_Fld;
    // setEditText has no effect on a combo that isn't editable, so FormShow depends on this. It
    // also allows a text that isn't among the items.
    AssocCombo->setEditable(true);
    connect(ui->Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TCreateSeriesFrm::~TCreateSeriesFrm() = default;

void TCreateSeriesFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The association's text stays as it was: a series is often made for the
// same association again.
void TCreateSeriesFrm::FormShow()
{
    const QString kept = AssocCombo->currentText();
    AssocCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT Association FROM Associations WHERE Active_Now = TRUE "
                                       "ORDER BY Association ASC"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        AssocCombo->addItem(q->Fields().at(0)->AsString());
    // Has to follow the loop: clear empties the text, and the first item added becomes the current
    // one. A kept text is put back even if its association is no longer in the list.
    AssocCombo->setEditText(kept);
    SName_Fld->clear();
    // The quantity starts at 3 on each showing, while name and amount start empty and have to be
    // typed.
    Qty_Fld->setText(QStringLiteral("3"));
    Amount_Fld->clear();
}
