#include "ParksFrmU.h"

#include "ui_ParksFrmU.h"

#include <QEvent>
#include <QPushButton>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"

namespace {
QString S(const char *text) { return QString::fromLatin1(text); }
} // namespace

TParksFrm::TParksFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TParksFrm>())
{
    ui->setupUi(this);
    setObjectName(S("ParksFrm"));
    ParksNav = ui->ParksNav;
    ParksGrid = ui->ParksGrid;
    OkBtn = ui->OkBtn;
    TDataSetSpec spec;
    spec.Name = S("ParksQry");
    spec.Table = S("Parks");
    spec.Keys = {S("REC"), S("USERNAME")};
    spec.SourceName = S("ParksSrc");
    ParksQry = MakeDataSet(this, spec, nullptr, &ParksSrc);
    ParksQry->AfterInsert = [this](TDataSet &d) { ParksQryAfterInsert(d); };
    const auto store = [](TDataSet &d) { StoreDataSet(d); };
    ParksQry->AfterPost = store;
    ParksQry->AfterDelete = store;
    ParksNav->SetButtons({TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit, TDBNavigator::Post,
                          TDBNavigator::Cancel});
    ParksNav->SetDataSet(ParksQry);
    ParksNav->SetGrid(ParksGrid);
    ParksNav->Appends = true;
    ParksNav->ConfirmDelete = S("Delete this park?");
    ParksGrid->SetDataSource(ParksSrc);
    ParksGrid->SetColumns({S("DEF"), S("PARK")});
    ParksGrid->installEventFilter(this);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TParksFrm::~TParksFrm() = default;

void TParksFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TParksFrm::done(int result)
{
    ParksGridExit();
    FormClose();
    QDialog::done(result);
}

bool TParksFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ParksGrid && event->type() == QEvent::FocusOut)
        ParksGridExit();
    return QDialog::eventFilter(watched, event);
}

void TParksFrm::FormShow()
{
    if (!ServerMod || !ServerMod->DBConnected)
        return;
    ParksQry->Close();
    ParksQry->Database = ServerMod->BKDatabase;
    ParksQry->Transaction = ServerMod->BKTransaction;
    ParksQry->SetSQL(S("SELECT * FROM Parks ORDER BY Park ASC"));
    ParksQry->Open();
    if (TField *f = ParksQry->FindField(S("DEF")))
        f->DisplayLabel = S("DEFAULT");
}

void TParksFrm::FormClose() { ParksQry->Close(); }

void TParksFrm::ParksGridExit()
{
    if (ParksQry->State() == TDataSetState::Edit || ParksQry->State() == TDataSetState::Insert)
        ParksQry->Post();
}

void TParksFrm::ParksQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(S("REC"))->SetAsInteger(NextMod->NextKey(S("Parks")));
    DataSet.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
}
