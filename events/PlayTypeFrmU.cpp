/*
 * Shows the play types of one category and application in a grid where they can be edited, added
 * and deleted. Category and App must be set before the dialog is shown, since showing it runs the
 * query with them. Each stored change reads the rows again, and closing the dialog posts a row
 * still being edited.
 */
#include "PlayTypeFrmU.h"

#include "ui_PlayTypeFrmU.h"

#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

bool Editing(const TDataSet &d) { return d.State() == TDataSetState::Edit || d.State() == TDataSetState::Insert; }

} // namespace

TPlayTypeFrm::TPlayTypeFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPlayTypeFrm>())
{
    ui->setupUi(this);
    setObjectName(S("PlayTypeFrm"));
    PlayTypeGrid = ui->PlayTypeGrid;
    OkBtn = ui->OkBtn;
    TDataSetSpec spec;
    spec.Name = S("PlayType");
    spec.Table = S("PlayType");
    spec.Keys = {S("REC"), S("USERNAME")};
    spec.SourceName = S("PlayTypeSrc");
    PlayType = MakeDataSet(this, spec, nullptr, &PlayTypeSrc);
    PlayTypeGrid->SetDataSource(PlayTypeSrc);

    LayOutGrid(PlayTypeGrid, {{"VTYPE", 31, "Type"}, {"QTY", 5, "Qty"}, {"DURATION", 5, "Dur"}});
    // A new row is filled by the play types' rules, fastened by the
    // composition root.
    const auto store = [this](TDataSet &d) {
        // The reread waits for the event loop because it closes the dataset whose own handler is
        // running here. By then the user may have started another row, which a reread would drop,
        // or the dialog may have closed the dataset; in both cases it is skipped.
        if (StoreDataSet(d))
            QTimer::singleShot(0, this, [this] {
                if (PlayType->Active() && !Editing(*PlayType))
                    RefreshPlayTypes();
            });
    };
    PlayType->AfterPost = store;
    PlayType->AfterDelete = store;

    ui->PlayTypeNav->Appends = true;
    ui->PlayTypeNav->SetDataSet(PlayType);
    ui->PlayTypeNav->SetGrid(PlayTypeGrid);
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
}

TPlayTypeFrm::~TPlayTypeFrm() = default;

void TPlayTypeFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RefreshPlayTypes();
}

void TPlayTypeFrm::done(int result)
{
    // OK, Escape and the window's close button all end in done, so an unfinished row is posted on
    // each of these ways out, not only on OK.
    FormClose();
    QDialog::done(result);
}

void TPlayTypeFrm::RefreshPlayTypes()
{
    TDataSet &q = *PlayType;
    q.Close();
    q.SetSQL(S("SELECT * FROM PlayType WHERE Category = :Category and App = :App ORDER BY VType ASC"));
    q.ParamByName(S("Category")) = Category;
    q.ParamByName(S("App")) = App;
    q.Open();
}

void TPlayTypeFrm::FormClose()
{
    if (PlayType->Active() && Editing(*PlayType))
        PlayType->Post();
    PlayType->Close();
}
