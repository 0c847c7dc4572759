// File > Import Data: the column-order and association windows, the open
// dialog and the readers of subsystem 8.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QStandardPaths>

#include "MainFrmU.h"
#include "ui_MainFrmU.h"

#include "contestants/BKUtilsU.h"
#include "contestants/ImpContestantsFrmU.h"
#include "contestants/ImportRegFrmU.h"
#include "contestants/ImportSeqFrmU.h"
#include "core/AssocU.h"
#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

// Runs the import commands for contestants, registrations, the draw and the ledger. ConnectImport
// ties the menu items to handlers that collect what the import needs through a window, a file
// dialog or both, and then call the matching reader. After that they refresh the view the import
// affects, by the event, the association or the race class. The file imports share OpenDlg, where
// an empty result means that the user cancelled.
void TMainFrm::ConnectImport()
{
    connect(ui->Contestantsfromafile1, &QAction::triggered, this, &TMainFrm::Contestantsfromafile1Click);
    connect(ui->ContestantsfromanotherAssociation1, &QAction::triggered, this,
            &TMainFrm::ContestantsfromanotherAssociation1Click);
    connect(ui->ImportRegMnu, &QAction::triggered, this, &TMainFrm::ImportRegMnuClick);
    connect(ui->ImportDrawMnu, &QAction::triggered, this, &TMainFrm::ImportDrawMnuClick);
    connect(ui->ImpLedgerMnu, &QAction::triggered, this, &TMainFrm::ImpLedgerMnuClick);
}

// Opens in the documents folder with a suggested name, cleaned by FileSafeName before the folder
// is added so that the path's own separators are untouched. The first filter, Excel, is the one
// offered at the start.
QString TMainFrm::OpenDlg(const QString &title, const QString &fileName)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return Dialogs::OpenFileName(title, QDir(dir).filePath(FileSafeName(fileName)),
                                 QStringLiteral("Excel (*.xlsx);;Text File (*.txt);;Data File (*.dat);;All Files (*)"));
}

void TMainFrm::Contestantsfromafile1Click()
{
    ImportSeqFrm->setWindowTitle(QStringLiteral("Import Contestants"));
    // setChecked does not send the clicked signal, so the handler is called by hand to bring the
    // rest of the window in line with the cleared box. When the box is already clear, neither step
    // is needed.
    if (ImportSeqFrm->ImportContestant->isChecked()) {
        ImportSeqFrm->ImportContestant->setChecked(false);
        ImportSeqFrm->ImportContestantClick();
    }
    ImportSeqFrm->ImportContestant->setEnabled(true);
    if (Dialogs::ShowModal(ImportSeqFrm) != mrOk)
        return;
    // At least one name field must have been moved to the right before a file is asked for.
    if (ImportSeqFrm->NameList2->count() == 0) {
        Dialogs::MessageBox(QStringLiteral("You must select a name field to continue."), Dialogs::Title());
        return;
    }
    const QString file = OpenDlg(QStringLiteral("Import Contestants"), SysObj->Association + QStringLiteral(" Contestants.xlsx"));
    if (!file.isEmpty())
        ImportContestants(file);
    // Runs after a cancelled file dialog too, but not after the earlier returns.
    ShowCurrentEvent();
}

void TMainFrm::ContestantsfromanotherAssociation1Click()
{
    if (Dialogs::ShowModal(ImpContestantsFrm) != mrOk)
        return;
    const QString assoc = ImpContestantsFrm->Picked();
    if (assoc.isEmpty())
        return;
    // The comparison is exact, including upper and lower case. It stops the current association
    // from being used as its own source.
    if (assoc == SysObj->Association) {
        Dialogs::MessageBox(QStringLiteral("You cannot copy contestants to the same association."), Dialogs::Title());
        return;
    }
    CopyAssocContestants(assoc);
}

void TMainFrm::ImportRegMnuClick()
{
    if (Dialogs::ShowModal(ImportRegFrm) != mrOk)
        return;
    const QString file = OpenDlg(QStringLiteral("Import Registrations"), SysObj->EName + QStringLiteral(" registrations.xlsx"));
    if (!file.isEmpty())
        ImportRegistrations(file);
    // The association is read again even if no file was chosen; cancelling the first window skips
    // this.
    RefreshAssociation();
}

void TMainFrm::ImportDrawMnuClick()
{
    const QString file = OpenDlg(QStringLiteral("Import Draw"), SysObj->Association + QStringLiteral(" Draw.xlsx"));
    if (file.isEmpty())
        return;
    ImportDraw(file);
    // Must follow the import, so that the class on screen is read again with the new draw.
    RaceObj->ChangeClass();
}

void TMainFrm::ImpLedgerMnuClick()
{
    const QString file = OpenDlg(QStringLiteral("Import Ledger"), SysObj->Association + QStringLiteral(" Ledger.xlsx"));
    if (file.isEmpty())
        return;
    ImportLedger(file);
    RaceObj->ChangeClass();
}
