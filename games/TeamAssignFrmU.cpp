/*
 * Asks which of two roles a contestant takes. Ask captions the buttons of the shared TeamAssignFrm
 * and shows it; a role button stores 1 or 2 in Role and GlobalObj->FrmResult before it ends the
 * dialog with mrYes. Any other ending makes Ask return 0.
 */
#include "TeamAssignFrmU.h"

#include "ui_TeamAssignFrmU.h"

#include <QPushButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"

TTeamAssignFrm::TTeamAssignFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TTeamAssignFrm>())
{
    ui->setupUi(this);
    HeaderBtn = ui->HeaderBtn;
    HealerBtn = ui->HealerBtn;
    CancelBtn = ui->CancelBtn;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(HeaderBtn, &QPushButton::clicked, this, [this] {
        HeaderBtnClick();
        done(mrYes);
    });
    connect(HealerBtn, &QPushButton::clicked, this, [this] {
        HealerBtnClick();
        done(mrYes);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TTeamAssignFrm::~TTeamAssignFrm() = default;

void TTeamAssignFrm::HeaderBtnClick() { GlobalObj->FrmResult = Role = 1; }

void TTeamAssignFrm::HealerBtnClick() { GlobalObj->FrmResult = Role = 2; }

int TTeamAssignFrm::Ask(const QString &header, const QString &healer)
{
    if (!TeamAssignFrm)
        return 0;
    TeamAssignFrm->HeaderBtn->setText(header);
    TeamAssignFrm->HealerBtn->setText(healer);
    // The same form serves each call, so the role of an earlier showing is cleared first.
    TeamAssignFrm->Role = 0;
    if (Dialogs::ShowModal(TeamAssignFrm) != mrYes)
        return 0;
    return TeamAssignFrm->Role;
}
