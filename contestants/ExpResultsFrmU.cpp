/*
 * Lets the user pick an association from a read-only grid, with the pick being the current row of
 * the query behind it. Each showing runs the query anew through showEvent and FormShow. OK, or
 * activating a row, ends the dialog with the query still open, so Picked has to be called before
 * the query is closed or run again.
 */
#include "ExpResultsFrmU.h"

#include "ui_ExpResultsFrmU.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "core/QryModU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

TExpResultsFrm::TExpResultsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TExpResultsFrm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    AssocGrid = ui->AssocGrid;
    District = ui->District;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;
    TDataSetSpec spec;
    spec.Name = QStringLiteral("Assoc");
    spec.SourceName = QStringLiteral("AssocSrc");
    spec.Cached = false;
    Assoc = MakeDataSet(this, spec, nullptr, &AssocSrc);
    Assoc->ReadOnly = true;
    AssocGrid->SetDataSource(AssocSrc);
    AssocGrid->SetColumns({QStringLiteral("ASSOCIATION"), QStringLiteral("DESCRIPTION")});
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    AssocGrid->setFont(bold);
    // The labels are set at each reset of the grid's model, on the fields the query has at that
    // moment; a field that is not found is skipped.
    connect(AssocGrid->DataModel(), &QAbstractItemModel::modelReset, this, [this] {
        if (TField *f = Assoc->FindField(QStringLiteral("ASSOCIATION")))
            f->DisplayLabel = QStringLiteral("Association");
        if (TField *f = Assoc->FindField(QStringLiteral("DESCRIPTION")))
            f->DisplayLabel = QStringLiteral("Description");
        AssocGrid->horizontalHeader()->setStretchLastSection(true);
    });
    connect(AssocGrid, &QAbstractItemView::activated, this, [this] { done(mrOk); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, &TExpResultsFrm::CancelBtnClick);
}

TExpResultsFrm::~TExpResultsFrm() = default;

void TExpResultsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TExpResultsFrm::FormShow()
{
    Assoc->Close();
    Assoc->SetSQL(QStringLiteral("SELECT * FROM Associations ORDER BY Association ASC"));
    Assoc->Prepare();
    Assoc->Open();
    AssocGrid->setFocus();
}

void TExpResultsFrm::CancelBtnClick()
{
    // With the query closed, Picked gives an empty string after a cancel.
    Assoc->Close();
    done(mrCancel);
}

QString TExpResultsFrm::Picked() const
{
    // OK can also be pressed on an empty list, so the caller has to expect an empty string here as
    // well.
    if (!Assoc->Active() || Assoc->IsEmpty())
        return QString();
    return Assoc->FieldByName(QStringLiteral("ASSOCIATION"))->AsString();
}
