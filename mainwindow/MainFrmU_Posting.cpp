// The commands that post the open event, its run lists and results to the
// online service, bring a run list's results back, and delete the event.
// The games page's posting commands are in MainFrmU_GamesWeb.cpp.

#include "MainFrmU.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "mainwindow/PostRunListFrmU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

namespace {

// Gate used by the commands below that go to the service. When there is no connection it leaves
// the telling to NoServerMsg, so a caller that gets false just returns without a message of its
// own.
bool Online()
{
    if (ServerMod->CLConnected)
        return true;
    ServerObj->NoServerMsg();
    return false;
}

} // namespace

void TMainFrm::ConnectPosting()
{
    // All handlers in this braced list need the same signature, a member without arguments: the
    // pairs must share one type or the list does not compile.
    for (const auto &[name, handler] : {std::pair{"PostRunListMnu", &TMainFrm::PostRunListMnuClick},
                                        std::pair{"PostResultsMnu", &TMainFrm::PostResultsMnuClick},
                                        std::pair{"DownloadRunlistsMnu", &TMainFrm::DownloadRunlistsMnuClick},
                                        std::pair{"PostEventsMnu", &TMainFrm::PostEventsMnuClick}}) {
        // The result is used at once, so a name in the list has to be that of an existing menu
        // item.
        QAction *a = MenuItem(QLatin1String(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    }
    PostRunlistBtn->setEnabled(true);
    // The button triggers the menu action instead of calling the handler, so both ways of posting
    // run through one connection.
    connect(PostRunlistBtn, &QToolButton::clicked, this, [this] { MenuItem(QStringLiteral("PostRunListMnu"))->trigger(); });
    connect(PostEventBtn, &QPushButton::clicked, this, &TMainFrm::PostEventBtnClick);
    // Its enabled state follows the open event (ShowEventControls).
    connect(DeleteEventMnu, &QAction::triggered, this, &TMainFrm::DeleteEventMnuClick);
    // The connection state is read again whenever the menu opens, as nothing here is told when it
    // changes.
    connect(WebMnu, &QMenu::aboutToShow, this, &TMainFrm::ShowPostingControls);
    // Has to come after the loop, which enabled PostEventsMnu with the others; this turns it off
    // again when there is no connection.
    ShowPostingControls();
}

// Sets the two event-posting controls from the connection state. The other posting commands stay
// enabled and find out through Online() when they are used.
void TMainFrm::ShowPostingControls()
{
    // A ServerMod that is not there yet counts as offline.
    const bool on = ServerMod && ServerMod->CLConnected;
    PostEventBtn->setEnabled(on);
    MenuItem(QStringLiteral("PostEventsMnu"))->setEnabled(on);
}

// Runs its checks from the cheapest to the final question; whichever fails ends the command before
// the progress display starts or UpdEvent is called.
void TMainFrm::PostEventBtnClick()
{
    if (SysObj->Association.isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("You cannot post a DEMO event to Stadivo!"));
        return;
    }
    if (!Online())
        return;
    // Without an event nothing would be sent, and nothing said.
    if (SysObj->Event <= 0) {
        Dialogs::ShowMessage(QStringLiteral("Choose the event to post first."));
        return;
    }
    if (!Dialogs::Ask(QStringLiteral("Post event to Stadivo?")))
        return;
    TProgress progress;
    progress.Start(QStringLiteral("Posting Event ") + SysObj->EName, 1);
    progress.Fill();
    const bool posted = EventObj->UpdEvent(ServerObj->ProducerID, SysObj->Association, SysObj->Event);
    // The progress display ends before the message opens, and also when the post failed. A false
    // result adds no message here.
    progress.Finish();
    if (posted)
        Dialogs::Say(QStringLiteral("Event has been posted."));
}

void TMainFrm::PostEventsMnuClick()
{
    if (SysObj->Association == u"DEMO") {
        Dialogs::ShowMessage(QStringLiteral("You cannot post DEMO events to Stadivo!"));
        return;
    }
    // The question is asked only when online, because || stops at the first true part.
    if (!Online() || !Dialogs::Ask(QStringLiteral("Post modified events to Stadivo?")))
        return;
    // The association goes up before its events, which are posted under its name.
    ServerObj->UpdAssociation(SysObj->Association);
    EventObj->PostEvents(ServerObj->ProducerID, SysObj->Association);
    Dialogs::Say(QStringLiteral("Modified Events have been posted."));
}

// PostRunList takes no arguments, so the user's choices reach it through SysObj and must be stored
// there before the call.
void TMainFrm::PostRunListMnuClick()
{
    if (!Online())
        return;
    if (SysObj->Event <= 0 || SysObj->RClass.isEmpty()) {
        Dialogs::Say(QStringLiteral("Choose the class and round to post first."));
        return;
    }
    // The form is made on first use and kept, with the main window as its parent. Its choices are
    // filled in again at each opening, so a cancelled change does not linger.
    if (!PostRunListFrm)
        PostRunListFrm = new TPostRunListFrm(this);
    TPostRunListFrm &f = *PostRunListFrm;
    // AskPostChoices handles the choices of TPostChoicesFrm; AllRounds belongs to this form, so it
    // is carried in here and back out after OK.
    f.AllRounds = SysObj->AllRounds;
    if (!AskPostChoices(f))
        return;
    SysObj->AllRounds = f.AllRounds;
    // Answering No stops the posting, but the choices made in the form stay in SysObj.
    if (!Dialogs::Ask(QStringLiteral("Post run list?")))
        return;
    // Worded before posting, from the class and round the user was asked about.
    const QString scope = SysObj->AllRounds ? QStringLiteral("all rounds of ") + SysObj->RClass
                                            : QStringLiteral("%1 round %2").arg(SysObj->RClass).arg(SysObj->RRound);
    const TRaceObj::TRunListPosting posted = RaceObj->PostRunList();
    // A negative count ends the command without a message of its own.
    if (posted.Runs < 0)
        return;
    // The order of the tests matters: without Upload the run count says nothing, so that case
    // comes first. With 12 runs of round 2 the text ends in "12 runs of" the class and "round 2";
    // with 0 runs, AddNew decides whether they count as already posted or as absent.
    QString text = !SysObj->Upload ? QStringLiteral("The draw and standings settings of the run list were posted.")
                   : posted.Runs > 0
                       ? QStringLiteral("Run list posted: %1 runs of %2.").arg(posted.Runs).arg(scope)
                   : SysObj->AddNew ? QStringLiteral("No new runs to add: every run of %1 is on Stadivo already.").arg(scope)
                                    : QStringLiteral("There are no runs in %1 to post.").arg(scope);
    // The run list shows online under its event; without it nobody sees it.
    if (!posted.EventOnline)
        text += QStringLiteral("\n\nThe event is not on Stadivo yet: post it with Post Event so the public sees its run list.");
    Dialogs::Say(text);
}

// Fills the form from SysObj, shows it, and copies the answers back after OK; any other ending
// returns false with SysObj unchanged.
bool TMainFrm::AskPostChoices(TPostChoicesFrm &Form)
{
    Form.RDraw = SysObj->RDraw;
    Form.Standings = SysObj->Standings;
    Form.Upload = SysObj->Upload;
    Form.AddNew = SysObj->AddNew;
    Form.OverWrite = SysObj->OverWrite;
    if (Dialogs::ShowModal(&Form) != mrOk)
        return false;
    SysObj->RDraw = Form.RDraw;
    SysObj->Standings = Form.Standings;
    SysObj->Upload = Form.Upload;
    SysObj->AddNew = Form.AddNew;
    SysObj->OverWrite = Form.OverWrite;
    // An upload needs a mode. With Upload on and both AddNew and OverWrite off, OverWrite is
    // turned on; with Upload off the two stay as chosen.
    if (SysObj->Upload && !SysObj->OverWrite && !SysObj->AddNew)
        SysObj->OverWrite = true;
    return true;
}

void TMainFrm::PostResultsMnuClick()
{
    if (!Online() || !Dialogs::Ask(QStringLiteral("Post results?")))
        return;
    const QString round = QStringLiteral("%1 round %2").arg(SysObj->RClass).arg(SysObj->RRound);
    // A positive count is reported, zero means there was nothing to post, and a negative one
    // passes without a message here.
    const int posted = RaceObj->PostResults();
    if (posted > 0)
        Dialogs::Say(QStringLiteral("Results posted: %1 runs of %2.").arg(posted).arg(round));
    else if (posted == 0)
        Dialogs::Say(QStringLiteral("There are no results in %1 to post.").arg(round));
}

void TMainFrm::DownloadRunlistsMnuClick()
{
    if (!Online() || !Dialogs::Ask(QStringLiteral("Download Current Runlist?")))
        return;
    // The round is read again also when the download failed half way.
    try {
        if (RaceObj->DownloadRunlist())
            Dialogs::Say(QStringLiteral("Scores Downloaded!"));
    } catch (...) {
        // Reads the round again before the same exception goes on to the caller, since part of the
        // download may already be stored.
        RaceObj->ChangeRound();
        throw;
    }
    // Reached also when DownloadRunlist returned false, so the screen is refreshed after every
    // attempt that got past the question.
    RaceObj->ChangeRound();
}

// Does nothing while UpDating is set; everything else about the deletion is left to DelEvent.
void TMainFrm::DeleteEventMnuClick()
{
    if (!SysObj->UpDating)
        EventObj->DelEvent();
}
