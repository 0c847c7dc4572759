// New events from the top panel and the File menu: "New", "&New Event",
// the new event wizard, and the application profiles for administrators.

#include "MainFrmU.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/AppFrmU.h"
#include "events/EventWizardFrmU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"

namespace {

bool AskNewEvent()
{
    return Dialogs::MessageBox(QStringLiteral("Create a New Event?"), Dialogs::Title(), TMsgButtons::YesNo,
                               TMsgKind::Confirmation)
           == mrYes;
}

} // namespace

void TMainFrm::ConnectNewEvent()
{
    NewEventWizardMnu = new QAction(QStringLiteral("New Event &Wizard"), this);
    NewEventWizardMnu->setObjectName(QStringLiteral("NewEventWizardMnu"));
    AppProfilesMnu = new QAction(QStringLiteral("Application &Profiles"), this);
    AppProfilesMnu->setObjectName(QStringLiteral("AppProfilesMnu"));
    FileMnu->insertAction(EditEventMnu, NewEventWizardMnu);
    // Beside the system setup: both change what every event starts from.
    const QList<QAction *> items = FileMnu->actions();
    const qsizetype setup = items.indexOf(SetupMnu);
    FileMnu->insertAction(setup >= 0 && setup + 1 < items.size() ? items.at(setup + 1) : nullptr, AppProfilesMnu);

    connect(NewEventBtn, &QPushButton::clicked, this, &TMainFrm::NewEventBtnClick);
    connect(NewEventMnu, &QAction::triggered, this, &TMainFrm::NewEventMnuClick);
    connect(NewEventWizardMnu, &QAction::triggered, this, &TMainFrm::NewEventWizardMnuClick);
    connect(AppProfilesMnu, &QAction::triggered, this, &TMainFrm::AppProfilesMnuClick);
    connect(FileMnu, &QMenu::aboutToShow, this, &TMainFrm::ShowNewEventControls);
}

void TMainFrm::ShowNewEventControls()
{
    // A new event belongs to the chosen association of an open database,
    // and to a user who logged on.
    const bool on = ServerMod->DBConnected && SysObj->UserID > 0 && !SysObj->LogonRefused;
    const bool can = on && !SysObj->Association.isEmpty();
    NewEventBtn->setEnabled(can);
    NewEventMnu->setEnabled(can);
    NewEventWizardMnu->setEnabled(can);
    NewEventWizardMnu->setVisible(NewEventMnu->isVisible());
    AppProfilesMnu->setVisible(NewEventMnu->isVisible() && SysObj->UserAccess == u"Admin");
    AppProfilesMnu->setEnabled(on);
}

void TMainFrm::NewEventBtnClick()
{
    if (PowerOnly() && AskNewEvent())
        EventObj->NewEvent();
}

void TMainFrm::NewEventMnuClick()
{
    if (PowerOnly() && AskNewEvent())
        EventObj->NewEvent();
}

void TMainFrm::NewEventWizardMnuClick()
{
    if (!PowerOnly())
        return;
    if (Dialogs::ShowModal(EventWizardFrm) != mrOk)
        return;
    const TWizardAnswers answers = EventWizardFrm->Answers();
    EventObj->NewEvent(&answers);
}

void TMainFrm::AppProfilesMnuClick()
{
    if (SysObj->UserAccess != u"Admin")
        return;
    // The open event's profile, else the association's default kind.
    AppFrm->ECategory = SysObj->IsEvent ? EventObj->ECategory : SysObj->ECategory;
    AppFrm->EType = SysObj->IsEvent ? EventObj->EType : SysObj->EType;
    Dialogs::ShowModal(AppFrm);
}
