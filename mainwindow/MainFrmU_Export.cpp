// File > Export Data: the save dialog and the writers of subsystem 8.

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "MainFrmU.h"
#include "ui_MainFrmU.h"

#include "contestants/BKUtilsU.h"
#include "contestants/ExpResultsFrmU.h"
#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"

namespace {

// Whether an export that holds personal numbers takes them: -1 cancelled,
// else 1 with them. Unticked unless the user ticks it, every time.
int AskSocialSecurity(QWidget *parent, const QString &title)
{
    // The dialog lives on the stack and owns the controls made below, so they are destroyed when
    // the function returns.
    QDialog d(parent);
    d.setObjectName(QStringLiteral("ExportSSFrm"));
    d.setWindowTitle(title);
    auto *lay = new QVBoxLayout(&d);
    auto *box = new QCheckBox(QStringLiteral("&Include Social Security numbers (the SS column)"), &d);
    box->setObjectName(QStringLiteral("IncludeSS"));
    lay->addWidget(box);
    auto *note = new QLabel(QStringLiteral("Without the tick the SS column of the workbook stays empty."), &d);
    lay->addWidget(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    // The buttons end the dialog with the mrOk and mrCancel codes, the ones compared after
    // ShowModal.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&d] { d.done(mrOk); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, [&d] { d.done(mrCancel); });
    lay->addWidget(buttons);
    // A result other than mrOk counts as cancelled, so callers must test for a negative answer
    // before reading it as yes or no: -1 used as a bool would be true.
    if (Dialogs::ShowModal(&d) != mrOk)
        return -1;
    return box->isChecked() ? 1 : 0;
}

} // namespace

void TMainFrm::ConnectExport()
{
    connect(ui->ExpDrawMnu, &QAction::triggered, this, &TMainFrm::ExpDrawMnuClick);
    connect(ui->ExpContestantsMnu, &QAction::triggered, this, &TMainFrm::ExpContestantsMnuClick);
    connect(ui->ExpResultsMnu, &QAction::triggered, this, &TMainFrm::ExpResultsMnuClick);
    connect(ui->ExpStallsMnu, &QAction::triggered, this, &TMainFrm::ExpStallsMnuClick);
    connect(ui->ExpPointsMnu, &QAction::triggered, this, &TMainFrm::ExpPointsMnuClick);
    connect(ui->ExpDBMnu, &QAction::triggered, this, &TMainFrm::ExpDBMnuClick);
    // The export commands become available here, once their handlers are connected.
    for (QAction *a : {ui->ExpDrawMnu, ui->ExpContestantsMnu, ui->ExpResultsMnu, ui->ExpStallsMnu, ui->ExpPointsMnu,
                       ui->ExpDBMnu})
        a->setEnabled(true);
}

// Proposes a name in the user's documents folder and returns the path chosen. The callers take an
// empty result as no file picked and then write nothing.
QString TMainFrm::SaveDlg(const QString &title, const QString &fileName)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The proposed name is built from typed names: it stays in the folder.
    return Dialogs::SaveFileName(title, QDir(dir).filePath(FileSafeName(fileName)),
                                 QStringLiteral("Excel spreadsheet (*.xlsx);;All Files (*)"));
}

void TMainFrm::ExpDrawMnuClick()
{
    // For an event named "Spring" the proposed name is "Spring Draw.xlsx".
    const QString file = SaveDlg(QStringLiteral("Export Draw"), SysObj->EName + QStringLiteral(" Draw.xlsx"));
    if (!file.isEmpty())
        ExportDrawXls(file);
}

void TMainFrm::ExpContestantsMnuClick()
{
    // Asked before the file name, so cancelling here ends the export without a save dialog.
    const int ss = AskSocialSecurity(this, QStringLiteral("Export Contestants"));
    if (ss < 0)
        return;
    const QString file =
        SaveDlg(QStringLiteral("Export Contestants"), SysObj->Association + QStringLiteral(" Contestants.xlsx"));
    // Only the answer 1 passes true; 0 exports with the column empty.
    if (!file.isEmpty())
        ExportContestantsXls(file, ss == 1);
}

void TMainFrm::ExpResultsMnuClick()
{
    if (Dialogs::ShowModal(ExpResultsFrm) != mrOk)
        return;
    // The association and district are read before Assoc is closed, so the pick does not depend on
    // a query that is no longer open.
    const QString assoc = ExpResultsFrm->Picked();
    const QString district = ExpResultsFrm->District->text().trimmed();
    ExpResultsFrm->Assoc->Close();
    // Without an association there is nothing to select the results by, so the save dialog is not
    // offered.
    if (assoc.isEmpty())
        return;
    const QString file = SaveDlg(QStringLiteral("Export Results"),
                                 assoc + u' ' + SysObj->EName + QStringLiteral(" Results.xlsx"));
    // The district has been trimmed and may be empty; it is passed on as it is, without a check
    // here.
    if (!file.isEmpty())
        ExportResultsXls(file, assoc, district);
}

// The command named for stalls exports the event's charges, as the dialog title and the writer
// show.
void TMainFrm::ExpStallsMnuClick()
{
    const QString file = SaveDlg(QStringLiteral("Export Charges"), SysObj->EName + QStringLiteral(" Charges.xlsx"));
    if (!file.isEmpty())
        ExportChargesXls(file);
}

void TMainFrm::ExpPointsMnuClick()
{
    const QString file = SaveDlg(QStringLiteral("Export Points"), SysObj->EName + QStringLiteral(" Points.xlsx"));
    if (!file.isEmpty())
        ExportPointsXls(file);
}

void TMainFrm::ExpDBMnuClick()
{
    // As with the contestants, the question about the SS column comes first and a cancel stops
    // everything. The proposed name uses the association and not the event.
    const int ss = AskSocialSecurity(this, QStringLiteral("Export DataBase"));
    if (ss < 0)
        return;
    const QString file = SaveDlg(QStringLiteral("Export DataBase"), SysObj->Association + QStringLiteral(" Database.xlsx"));
    if (!file.isEmpty())
        ExportDBXls(file, ss == 1);
}
