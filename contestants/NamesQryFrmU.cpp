#include "NamesQryFrmU.h"

#include "ui_NamesQryFrmU.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

TNamesQryFrm::TNamesQryFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNamesQryFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("NamesQryFrm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    NamesQryGrid = ui->NamesQryGrid;
    SelectAllCk = ui->SelectAllCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    TDataSetSpec spec;
    spec.Name = QStringLiteral("NamesQry");
    spec.Table = QStringLiteral("AllNames");
    spec.SourceName = QStringLiteral("NamesQrySrc");
    spec.Cached = false;
    NamesQry = MakeDataSet(this, spec, nullptr, &NamesQrySrc);
    NamesQry->ReadOnly = true;
    NamesQryGrid->SetDataSource(NamesQrySrc);
    NamesQryGrid->SetColumns({QStringLiteral("FIRST_NAME"), QStringLiteral("LAST_NAME"), QStringLiteral("CSZ"),
                              QStringLiteral("EMAIL")});
    connect(NamesQryGrid->DataModel(), &QAbstractItemModel::modelReset, this, [this] {
        const QList<std::pair<const char *, int>> cols{{"FIRST_NAME", 17}, {"LAST_NAME", 18}, {"CSZ", 22}, {"EMAIL", 30}};
        const int unit = NamesQryGrid->fontMetrics().averageCharWidth();
        for (int i = 0; i < cols.size(); ++i)
            if (TField *f = NamesQry->FindField(QString::fromLatin1(cols[i].first))) {
                if (f->DisplayLabel.isEmpty() && i < 2)
                    f->DisplayLabel = i == 0 ? QStringLiteral("FIRST NAME") : QStringLiteral("LAST NAME");
                NamesQryGrid->horizontalHeader()->resizeSection(i, cols[i].second * unit + 12);
            }
    });
    connect(SelectAllCk, &QCheckBox::clicked, this, &TNamesQryFrm::SelectAllCkClick);
    connect(OkBtn, &QPushButton::clicked, this, &TNamesQryFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TNamesQryFrm::~TNamesQryFrm() = default;

QList<int> TNamesQryFrm::Selected() const
{
    QList<int> rows;
    if (QItemSelectionModel *sel = NamesQryGrid->selectionModel())
        for (const QModelIndex &ix : sel->selectedRows())
            rows << ix.row();
    return rows;
}

void TNamesQryFrm::SelectAllCkClick()
{
    if (SelectAllCk->isChecked())
        NamesQryGrid->selectAll();
    else
        NamesQryGrid->clearSelection();
}

void TNamesQryFrm::OkBtnClick()
{
    GlobalObj->FrmResult = 1;
    done(mrOk);
}
