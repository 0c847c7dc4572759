#include "ParksFrmU.h"

#include "ui_ParksFrmU.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"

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
    // The root fastens the parks' rules; the window asks for a name first.
    ParksQry->BeforePost = [](TDataSet &d) {
        if (d.FieldByName(S("PARK"))->AsString().trimmed().isEmpty()) {
            Dialogs::MessageBox(S("Type the park's name."), S("Stadivo"));
            Abort();
        }
    };
    ParksNav->SetButtons({TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit, TDBNavigator::Post,
                          TDBNavigator::Cancel});
    ParksNav->SetDataSet(ParksQry);
    ParksNav->SetGrid(ParksGrid);
    ParksNav->Appends = true;
    ParksNav->ConfirmDelete = S("Delete this park?");
    ParksGrid->SetDataSource(ParksSrc);
    // The name first: a new row is typed into it.
    ParksGrid->SetColumns({S("PARK"), S("DEF")});
    ParksGrid->installEventFilter(this);
    // Enter stores the cell typed in, it does not close the window.
    OkBtn->setAutoDefault(false);
    OkBtn->setDefault(false);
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
    // Leaving the grid posts its row; its own cell editor taking the
    // keyboard is no leaving.
    if (watched == ParksGrid && event->type() == QEvent::FocusOut) {
        QWidget *to = QApplication::focusWidget();
        if (!to || !ParksGrid->isAncestorOf(to))
            ParksGridExit();
    }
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
    // A new row left without a name is no park.
    if (ParksQry->State() == TDataSetState::Insert && ParksQry->FieldByName(S("PARK"))->AsString().trimmed().isEmpty())
        ParksQry->Cancel();
    else if (ParksQry->State() == TDataSetState::Edit || ParksQry->State() == TDataSetState::Insert)
        try {
            ParksQry->Post();
        } catch (const EAbort &) {
        }
}
