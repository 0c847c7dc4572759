/*
 * Shows how one bracket game ended and, once confirmed, passes the side that goes on to GamesObj.
 * FormShow loads the game into Loaded and offers only what its outcome allows; AdvanceButtonClick
 * works from that same record, so the two must agree on which outcomes may proceed. The side's
 * details stay in the public Advance members after closing for the caller to read. FrmResult is
 * set to 1 by an advance and to -1 by Cancel.
 */
#include "AdvanceTournamentFrmU.h"
#include "ui_AdvanceTournamentFrmU.h"

#include "core/Globals.h"
#include "platform/DialogsU.h"

using namespace GamesCalc;

TAdvanceTournamentFrm::TAdvanceTournamentFrm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TAdvanceTournamentFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AdvanceTournamentFrm"));
    AdvanceTeam_Label = ui->AdvanceTeam_Label;
    VisitorRb = ui->VisitorRb;
    HomeRb = ui->HomeRb;
    AdvanceButton = ui->AdvanceButton;
    CancelButton = ui->CancelButton;
    connect(AdvanceButton, &QPushButton::clicked, this, &TAdvanceTournamentFrm::AdvanceButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TAdvanceTournamentFrm::CancelButtonClick);
}

TAdvanceTournamentFrm::~TAdvanceTournamentFrm() = default;

void TAdvanceTournamentFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Called on show for a decided game, but only on confirmation for a level one, since no side is
// known before the pick.
void TAdvanceTournamentFrm::Take(const TSide &side)
{
    AdvanceTeamName = side.Name;
    AdvanceTeamID = side.TeamID;
    AdvanceNickName = side.NickName;
    AdvanceSeed = side.Seed;
}

void TAdvanceTournamentFrm::FormShow()
{
    Loaded = GamesObj ? GamesObj->LoadAdvance(AdvanceFlight, AdvanceGame) : TGamesObj::TAdvance();
    // A pick of an earlier level game never carries over.
    for (QRadioButton *b : {VisitorRb, HomeRb}) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted while the pick is cleared.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
        b->hide();
    }
    // The early returns below, for a missing game or one without scores, rely on the button
    // already being off.
    AdvanceButton->setEnabled(false);
    if (!Loaded.Found) {
        AdvanceTeam_Label->setText(QStringLiteral("There is no game %1 in flight %2.").arg(AdvanceGame).arg(AdvanceFlight));
        return;
    }
    AdvanceNextGame = Loaded.NextGame;
    switch (Loaded.Outcome) {
    case TOutcome::None:
        AdvanceTeam_Label->setText(QStringLiteral("Game %1 has no final score yet: enter both scores first.").arg(AdvanceGame));
        return;
    case TOutcome::Level:
        AdvanceTeam_Label->setText(QStringLiteral("Game %1 is level: which side goes on?").arg(AdvanceGame));
        VisitorRb->setText(Loaded.Visitor.Name);
        HomeRb->setText(Loaded.Home.Name);
        VisitorRb->show();
        HomeRb->show();
        AdvanceButton->setEnabled(true);
        VisitorRb->setFocus();
        break;
    case TOutcome::Visitor:
    case TOutcome::Home:
        Take(Loaded.Outcome == TOutcome::Home ? Loaded.Home : Loaded.Visitor);
        AdvanceTeam_Label->setText(QStringLiteral("Advance ") + AdvanceTeamName + QStringLiteral(" ?"));
        // Enabled before the focus: a disabled button takes none, and Enter
        // then advances the winner every time the window opens.
        AdvanceButton->setEnabled(true);
        AdvanceButton->setFocus();
        break;
    }
}

void TAdvanceTournamentFrm::AdvanceButtonClick()
{
    if (!Loaded.Found || Loaded.Outcome == TOutcome::None)
        return;
    // For a level game this is only a starting value; the radio buttons replace it below.
    TSideOf side = Loaded.Outcome == TOutcome::Home ? TSideOf::Home : TSideOf::Visitor;
    if (Loaded.Outcome == TOutcome::Level) {
        if (!VisitorRb->isChecked() && !HomeRb->isChecked()) {
            Dialogs::MessageBox(QStringLiteral("Choose the side that goes on."), Dialogs::Title());
            return;
        }
        side = HomeRb->isChecked() ? TSideOf::Home : TSideOf::Visitor;
        // Fills the Advance members before the dialog closes, as the bracket view reads the
        // winner's name and seed from them.
        Take(side == TSideOf::Home ? Loaded.Home : Loaded.Visitor);
    }
    GamesObj->Advance(Loaded, side);
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TAdvanceTournamentFrm::CancelButtonClick()
{
    GlobalObj->FrmResult = -1;
    done(mrCancel);
}
