/*
 * Lists the check rows of one bank account in a read-only grid and hands back the record of the
 * one picked. The caller sets Account, and CKey for the row to start on, before showing the
 * dialog, because showEvent runs FormShow, which reads both. Open builds every listing anew, for
 * the first showing and for each sort by column title. The result comes back in CKey, along with
 * the accept or reject of the dialog.
 */
#include "CkSearchFrmU.h"

#include "ui_CkSearchFrmU.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>

#include "core/Globals.h"
#include "core/OrderFrmU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

TCkSearchFrm::TCkSearchFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCkSearchFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CkSearchFrm"));
    CksGrid = ui->CksGrid;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    TDataSetSpec spec;
    spec.Name = QStringLiteral("ChecksQry");
    spec.SourceName = QStringLiteral("ChecksSrc");
    ChecksQry = MakeDataSet(this, spec, nullptr, &ChecksSrc);
    ChecksQry->ReadOnly = true;
    // Set in AfterOpen because Open closes the query and replaces its statement for each new
    // order, so the formats are applied again every time.
    ChecksQry->AfterOpen = [](TDataSet &d) {
        d.FieldByName(QStringLiteral("CREDIT"))->DisplayFormat = QStringLiteral("0.00");
        d.FieldByName(QStringLiteral("JDATE"))->DisplayFormat = QStringLiteral("MM/dd/yy");
    };
    CksGrid->SetDataSource(ChecksSrc);
    LayOutGrid(CksGrid, {{"JDATE", 10, "DATE"}, {"RCHECK", 8, "Check"}, {"RNAME", 20, "Name"}, {"RMEMO", 40, "Memo"},
                         {"CREDIT", 10, "CREDIT"}, {"VOID", 5, "Void"}, {"PRINT", 5, "Print"}, {"STATUS", 7, "Status"}});
    CksGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CksGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CksGrid->horizontalHeader()->setSectionsClickable(true);
    connect(CksGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TCkSearchFrm::CksGridTitleButtonClick);
    connect(CksGrid, &QAbstractItemView::doubleClicked, this, &TCkSearchFrm::OkBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TCkSearchFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TCkSearchFrm::CancelBtnClick);
}

TCkSearchFrm::~TCkSearchFrm() = default;

void TCkSearchFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The order text is joined into the statement, as a sort clause cannot be a parameter; callers
// pass only the fixed clauses built in this form.
void TCkSearchFrm::Open(const QString &order)
{
    TQuery &q = *ChecksQry;
    q.Close();
    q.Database = ServerMod->BKDatabase;
    q.Transaction = ServerMod->BKTransaction;
    q.SetSQL(QStringLiteral("SELECT * FROM Journal WHERE Association = :Association AND CCheck = :CCheck AND Account = :Account ")
             + order);
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("CCheck")) = true;
    q.ParamByName(QStringLiteral("Account")) = Account;
    q.Open();
    Order = order;
}

void TCkSearchFrm::FormShow()
{
    Open(QStringLiteral("ORDER BY RCheck ASC"));
    if (!ChecksQry->Locate(QStringLiteral("REC"), CKey))
        ChecksQry->First();
    CksGrid->setFocus();
}

void TCkSearchFrm::OkBtnClick()
{
    // An empty list still closes with OK and gives 0, which differs from the -1 of Cancel.
    CKey = ChecksQry->IsEmpty() ? 0 : ChecksQry->FieldByName(QStringLiteral("REC"))->AsInteger();
    accept();
}

void TCkSearchFrm::CancelBtnClick()
{
    CKey = -1;
    reject();
}

void TCkSearchFrm::CksGridTitleButtonClick(int column)
{
    const TField *f = CksGrid->DataModel()->FieldOfColumn(column);
    if (!f)
        return;
    const QString name = f->FieldName.toUpper();
    QString by;
    // Both places of %1 take the chosen direction, so DESC gives "JDate DESC, RCheck DESC" and
    // checks of one day stay in number order. The Void, Print and Status columns do not sort.
    if (name == u"JDATE")
        by = QStringLiteral("JDate %1, RCheck %1");
    else if (name == u"RCHECK")
        by = QStringLiteral("RCheck %1");
    else if (name == u"RNAME")
        by = QStringLiteral("RName %1");
    else if (name == u"RMEMO")
        by = QStringLiteral("RMemo %1");
    else if (name == u"CREDIT")
        by = QStringLiteral("Credit %1");
    else
        return;
    // The direction is asked; the dialog's other choices mean nothing here.
    OrderFrm->AscendingCk->setChecked(true);
    // OrderFrm is a global form, so these are enabled again after either answer.
    const std::initializer_list<QWidget *> unused{OrderFrm->SequentialCk, OrderFrm->ClearCk, OrderFrm->ComputeAvgCk};
    for (QWidget *w : unused)
        w->setEnabled(false);
    // With only the direction to choose, OK asks nothing and closes with OK.
    const bool ok = Dialogs::ShowModal(OrderFrm) == mrOk;
    for (QWidget *w : unused)
        w->setEnabled(true);
    if (!ok)
        return;
    // The record is remembered before Open closes the query, so the same check is current again in
    // the new order.
    const int rec = ChecksQry->IsEmpty() ? 0 : ChecksQry->FieldByName(QStringLiteral("REC"))->AsInteger();
    Open(QStringLiteral("ORDER BY ") + by.arg(OrderFrm->AscendingCk->isChecked() ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    ChecksQry->Locate(QStringLiteral("REC"), rec);
}
