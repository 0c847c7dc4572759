/*
 * Offers the associations in a one-column grid and keeps the choice as the current row of the
 * query, not in a field of its own. Showing the dialog reopens the query, accepting leaves it open
 * for Picked, and the Cancel button closes it.
 */
#include "ImpContestantsFrmU.h"

#include "ui_ImpContestantsFrmU.h"

#include <QHeaderView>
#include <QPushButton>

#include "core/QryModU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

TImpContestantsFrm::TImpContestantsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TImpContestantsFrm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    AssocGrid = ui->AssocGrid;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;
    TDataSetSpec spec;
    spec.Name = QStringLiteral("Associations");
    spec.SourceName = QStringLiteral("AssocSrc");
    spec.Cached = false;
    Associations = MakeDataSet(this, spec, nullptr, &AssocSrc);
    Associations->ReadOnly = true;
    AssocGrid->SetDataSource(AssocSrc);
    AssocGrid->SetColumns({QStringLiteral("ASSOCIATION")});
    // A reset of the model is the point where the heading is given its readable label and the only
    // column is stretched over the grid's width.
    connect(AssocGrid->DataModel(), &QAbstractItemModel::modelReset, this, [this] {
        if (TField *f = Associations->FindField(QStringLiteral("ASSOCIATION")))
            f->DisplayLabel = QStringLiteral("Association");
        AssocGrid->horizontalHeader()->setStretchLastSection(true);
    });
    connect(AssocGrid, &QAbstractItemView::activated, this, [this] { done(mrOk); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, &TImpContestantsFrm::CancelBtnClick);
}

TImpContestantsFrm::~TImpContestantsFrm() = default;

void TImpContestantsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TImpContestantsFrm::FormShow()
{
    // Closed before the statement is set, since the query may still be open from an earlier OK.
    // Reopening also picks up associations added since then.
    Associations->Close();
    Associations->SetSQL(QStringLiteral("SELECT * FROM Associations ORDER BY Association ASC"));
    Associations->Prepare();
    Associations->Open();
    AssocGrid->setFocus();
}

void TImpContestantsFrm::CancelBtnClick()
{
    Associations->Close();
    done(mrCancel);
}

QString TImpContestantsFrm::Picked() const
{
    // Guards the field access below: there is no row to read after a cancel or when the table is
    // empty.
    if (!Associations->Active() || Associations->IsEmpty())
        return QString();
    return Associations->FieldByName(QStringLiteral("ASSOCIATION"))->AsString();
}
