// The main window's link to the online service: the internet status prompt
// and the reference downloads.

#include "MainFrmU.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "core/AssocU.h"
#include "online/InetPromptFrmU.h"
#include "online/wJournalFrmU.h"
#include "online/ServerU.h"
#include "online/WebU.h"
#include "events/EventsU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

// Ties the online commands to their handlers. Menu items are looked up by object name through
// MenuItem, so renaming one in the form means changing the string here.
void TMainFrm::ConnectOnline()
{
    // The frame greys the commands that are not built; this one is.
    InternetBtn->setEnabled(true);
    connect(InternetBtn, &QToolButton::clicked, this, &TMainFrm::InternetBtnClick);
    // Both handlers need the same signature, because the elements of one braced list must share a
    // type.
    for (const auto &[name, handler] : {std::pair{"DownloadAppClassesMnu", &TMainFrm::DownloadAppClassesMnuClick},
                                        std::pair{"DownloadGraphicsMnu", &TMainFrm::DownloadGraphicsMnuClick}}) {
        QAction *a = MenuItem(QLatin1String(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    }
    // This item and the next are connected but not enabled here; their state is left as it was.
    connect(MenuItem(QStringLiteral("DownloadTransMnu")), &QAction::triggered, this, &TMainFrm::DownloadTransMnuClick);
    connect(RebuildwArchivesMnu, &QAction::triggered, this, &TMainFrm::RebuildwArchivesMnuClick);
    // findChild gives null when the window has no such widget, and the connection is then skipped.
    if (auto *b = findChild<QPushButton *>(QStringLiteral("DownloadUpdateBtn")))
        connect(b, &QPushButton::clicked, this, &TMainFrm::DownloadUpdateBtnClick);
    if (auto *b = findChild<QCheckBox *>(QStringLiteral("ViewFeaturesHistoryCk")))
        connect(b, &QCheckBox::clicked, this, &TMainFrm::ViewFeaturesHistoryCkClick);
    if (UpdateSTVCk)
        connect(UpdateSTVCk, &QCheckBox::clicked, this, &TMainFrm::UpdateSTVCkClick);
}

void TMainFrm::UpdateSTVCkClick(bool Checked)
{
    // Ticking the box warns when either the online state or the service connection is missing;
    // clearing it passes without a word.
    if (Checked && (!SysObj->Online || !ServerMod->CLConnected))
        Dialogs::ShowMessage(QStringLiteral("Unable to update. Stadivo is not connected."));
}

void TMainFrm::DownloadTransMnuClick()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    // The page and the pool play state are set before ShowModal, which does not return until the
    // dialog closes. Without an event object PoolPlay is false.
    wJournalFrm->PageControl->setCurrentWidget(wJournalFrm->TransactionsTab);
    wJournalFrm->PoolPlay = EventObj && EventObj->PoolPlay;
    Dialogs::ShowModal(wJournalFrm);
    // Runs however the dialog was closed, since the download may have changed contestants.
    RefreshContestants();
}

void TMainFrm::RebuildwArchivesMnuClick()
{
    // While UpDating is set the command does nothing and says nothing.
    if (!SysObj->UpDating)
        ServerObj->FixArchives();
}

void TMainFrm::DownloadUpdateBtnClick()
{
    if (SysObj->UpDating)
        return;
    // Tested before the question, so the user is not asked about an update that cannot be fetched.
    if (!ServerObj->FTP_Enabled) {
        Dialogs::ShowMessage(QStringLiteral("Updates are disabled at this time!"));
        return;
    }
    if (Dialogs::MessageBox(QStringLiteral("Download update?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        == mrYes)
        ServerObj->DownloadUpdate();
}

void TMainFrm::ViewFeaturesHistoryCkClick()
{
    // The connection is tested after CheckUpdate, so the message goes by the state that call
    // leaves behind.
    ServerObj->CheckUpdate();
    if (!ServerMod->CLConnected)
        ServerObj->NoServerMsg();
}

void TMainFrm::DownloadAppClassesMnuClick()
{
    // These two ask first, then test the connection.
    if (Dialogs::MessageBox(QStringLiteral("Download AppClasses & IPCamera List?"), Dialogs::Title(),
                            TMsgButtons::YesNo, TMsgKind::Confirmation)
        != mrYes)
        return;
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    // One progress object serves both downloads; the second Start gives it a new caption and step
    // count.
    TProgress progress;
    progress.Start(QStringLiteral("Downloading Apps"), 3);
    const bool apps = ServerObj->DownloadApps();
    progress.Start(QStringLiteral("Downloading Cameras"), 1);
    const bool cameras = ServerObj->DownloadCameras();
    progress.Finish();
    // Counts what the local tables hold after the downloads, not what was transferred, so the same
    // figures fit both the "Downloaded" and the "kept" wording. The table name is joined into the
    // SQL, since it cannot be a parameter; the callers pass literals.
    const auto rows = [](const char *table) {
        auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        q->Open();
        return q->Fields().at(0)->AsInteger();
    };
    const int a = rows("Apps"), c = rows("AppClasses"), k = rows("Cameras");
    QString said;
    // With both downloads done one sentence covers all. Otherwise two sentences are joined, each
    // picked by its own flag: no apps received, 12 apps with 90 classes here and 4 cameras
    // received reads "Stadivo holds no apps, so the 12 apps with 90 classes of this workstation
    // were kept. Downloaded 4 cameras."
    if (apps && cameras)
        said = QStringLiteral("Downloaded %1 apps with %2 classes and %3 cameras.").arg(a).arg(c).arg(k);
    else
        said = (apps ? QStringLiteral("Downloaded %1 apps with %2 classes.")
                     : QStringLiteral("Stadivo holds no apps, so the %1 apps with %2 classes of this workstation were "
                                      "kept."))
                   .arg(a)
                   .arg(c)
               + u' '
               + (cameras ? QStringLiteral("Downloaded %1 cameras.")
                          : QStringLiteral("Stadivo holds no cameras, so the %1 cameras of this workstation were kept."))
                     .arg(k);
    Dialogs::MessageBox(said, Dialogs::Title());
}

void TMainFrm::DownloadGraphicsMnuClick()
{
    if (Dialogs::MessageBox(QStringLiteral("Download Graphics?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    // These defaults stand when wVersion has no row for the images, so a missing row counts as
    // downloading switched off.
    bool download = false;
    int version = 0;
    {
        auto q = TServerObj::Query(QStringLiteral("SELECT Download, Version FROM wVersion WHERE App = :App"));
        q->ParamByName(QStringLiteral("App")) = QStringLiteral("wImages");
        q->Open();
        if (!q->IsEmpty()) {
            download = q->FieldByName(QStringLiteral("DOWNLOAD"))->AsBoolean();
            version = q->FieldByName(QStringLiteral("VERSION"))->AsInteger();
        }
    }
    if (!download) {
        Dialogs::MessageBox(QStringLiteral("Classes cannot be downloaded at this time, check back later."),
                            Dialogs::Title());
        return;
    }
    TProgress progress;
    progress.Start(QStringLiteral("Downloading Images"), 1);
    // "No" does not cancel the command: the download still runs, with 0 instead of 1 as its second
    // argument.
    const bool replace = Dialogs::MessageBox(QStringLiteral("Overwright existing graphics files?"), Dialogs::Title(),
                                             TMsgButtons::YesNo, TMsgKind::Confirmation)
                         == mrYes;
    ServerObj->DownloadImages(version, replace ? 1 : 0);
    progress.Finish();
}

void TMainFrm::InternetBtnClick()
{
    // The dialog is filled from the present state before it shows: the connection picks the radio
    // button, the stored setting the prompt box.
    TInetPromptFrm *f = InetPromptFrm;
    (ServerMod->Internet ? f->ConnectCk : f->DisconnectCk)->setChecked(true);
    f->PromptCk->setChecked(SysObj->InternetPrompt);
    if (Dialogs::ShowModal(f) != mrOk)
        return;
    // Reached after OK alone, so cancelling leaves both settings as they were.
    SysObj->InternetPrompt = f->PromptCk->isChecked();
    SysObj->InternetAccess = f->ConnectCk->isChecked();
    if (SysObj->InternetAccess) {
        // The service's account names and its ACH fee, as a start online
        // reads them: the ACH payments and the download write and read them.
        if (ServerObj->Logon() && ServerMod->CLConnected)
            ServerObj->GetDefaults();
        // Read after the logon attempt, so the text tells its result. The cases run from worst to
        // best: no internet, then the service, then internet without the service.
        const QString text = !ServerMod->Internet   ? QStringLiteral("Unable to Connect to Internet")
                             : ServerMod->CLConnected ? QStringLiteral("Connected to Stadivo Server")
                                                      : QStringLiteral("Connected to Internet");
        Dialogs::MessageBox(text, Dialogs::Title());
    } else {
        // The flags are cleared together, because other commands test just one of them, some
        // Internet and some CLConnected.
        SysObj->Online = false;
        ServerMod->Internet = false;
        ServerMod->CLConnected = false;
        SysObj->InternetMsg = QStringLiteral("Offline");
    }
    // The title says the new state at once.
    ShowTitle(MainCaption());
    // Done for both choices, after the flags above have settled.
    SysObj->WriteProgram_REG();
    // The online commands, the Stadivo menu among them, follow the new state.
    WebObj->WebControls(EventObj && EventObj->TakeRegs);
    EventObj->EventControls(true);
}
