/*
 * Runs the options dialog and carries its choices into the shared SysObj. A caller picks a preset
 * through Prepare before showing the form, and one table row then sets the boxes. Showing runs
 * FormShow, which adjusts what depends on the current event and on LastCk. OK checks the draw
 * range first and writes to SysObj only when it passes, while Cancel, Escape and the close box
 * leave SysObj alone. The outcome goes into GlobalObj->FrmResult before the dialog closes.
 */
#include "RptOptionsFrmU.h"

#include "ui_RptOptionsFrmU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"

namespace {

// One box of a preset: enabled or not, and a state to set (or left alone);
// Leave touches the box not at all.
enum TTick { Keep, Off, On };

// Enabled and Tick are independent: with Keep, the box shows whatever state an earlier use left,
// even while it is disabled.
struct TBoxRule {
    bool Enabled;
    TTick Tick = Keep;
    bool Touch = true;
};

// Short names that keep the table readable: EOff enables and unticks a box, while plain D disables
// it and keeps its tick.
constexpr TBoxRule E{true}, D{false}, EOn{true, On}, EOff{true, Off}, DOff{false, Off}, Leave{false, Keep, false};

// The boxes of a preset, in the order Last, ByLast, Horses, Member,
// Qualifiers, Carryovers, Times, Drag, Descending, Timers; Range shows the
// start and finish of a drag.
struct TPresetRule {
    TRptPreset Preset;
    TBoxRule Boxes[10];
    bool Range;
};

// Rows are found by their Preset value, so their order is free; the order inside Boxes is not.
const TPresetRule Presets[] = {
    {TRptPreset::ByName, {EOff, EOff, E, E, E, E, EOn, D, D, EOff}, false},
    {TRptPreset::ByTime, {DOff, DOff, E, E, E, E, EOn, D, D, EOff}, false},
    {TRptPreset::ByDraw, {DOff, DOff, E, E, D, E, EOn, E, E, EOff}, true},
    {TRptPreset::ByRun, {DOff, DOff, E, E, E, E, EOn, D, E, EOff}, true},
    {TRptPreset::Scorekeeper, {E, D, E, D, D, E, DOff, E, E, EOff}, true},
    {TRptPreset::Carryovers, {E, EOff, E, D, D, E, E, D, D, EOff}, false},
    {TRptPreset::Standings, {DOff, DOff, E, E, E, D, EOn, D, D, EOff}, false},
    {TRptPreset::Payouts, {DOff, DOff, E, E, D, D, E, D, D, Leave}, false},
    {TRptPreset::Charges, {E, DOff, D, D, D, D, D, D, D, EOff}, false},
};

} // namespace

TRptOptionsFrm::TRptOptionsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TRptOptionsFrm>())
{
    ui->setupUi(this);
    LastCk = ui->LastCk;
    ByLastCk = ui->ByLastCk;
    HorsesCk = ui->HorsesCk;
    MemberCk = ui->MemberCk;
    QualifiersCk = ui->QualifiersCk;
    CarryoversCk = ui->CarryoversCk;
    TimesCk = ui->TimesCk;
    OmitLinesCk = ui->OmitLinesCk;
    ShadowCk = ui->ShadowCk;
    TimersCk = ui->TimersCk;
    DragCk = ui->DragCk;
    DescendingCk = ui->DescendingCk;
    hFont = ui->hFont;
    tFont = ui->tFont;
    LinesPerPage = ui->LinesPerPage;
    Start = ui->Start;
    Finish = ui->Finish;
    StartLbl = ui->StartLbl;
    FinishLbl = ui->FinishLbl;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    // No size chosen until the user picks one; showing fills the defaults.
    hFont->setCurrentIndex(-1);
    tFont->setCurrentIndex(-1);
    connect(LastCk, &QCheckBox::clicked, this, &TRptOptionsFrm::LastCkClick);
    connect(OkBtn, &QPushButton::clicked, this, &TRptOptionsFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TRptOptionsFrm::CancelBtnClick);
}

TRptOptionsFrm::~TRptOptionsFrm() = default;

void TRptOptionsFrm::Prepare(TRptPreset Preset)
{
    // A preset without a table row leaves the dialog as it was.
    const auto rule = std::find_if(std::begin(Presets), std::end(Presets),
                                   [Preset](const TPresetRule &r) { return r.Preset == Preset; });
    if (rule == std::end(Presets))
        return;
    // Must match the order of Boxes, or rules land on the wrong boxes. For ByTime, entry 6 is EOn,
    // so TimesCk gets enabled and ticked.
    QCheckBox *const boxes[] = {LastCk,       ByLastCk, HorsesCk, MemberCk,     QualifiersCk,
                                CarryoversCk, TimesCk,  DragCk,   DescendingCk, TimersCk};
    for (int i = 0; i < 10; ++i) {
        const TBoxRule &b = rule->Boxes[i];
        if (!b.Touch)
            continue;
        boxes[i]->setEnabled(b.Enabled);
        // setChecked does not emit clicked, so LastCkClick does not run here; FormShow later
        // brings ByLastCk in line.
        if (b.Tick != Keep)
            boxes[i]->setChecked(b.Tick == On);
    }
    for (QWidget *w : {static_cast<QWidget *>(Start), static_cast<QWidget *>(Finish),
                       static_cast<QWidget *>(StartLbl), static_cast<QWidget *>(FinishLbl)})
        w->setVisible(rule->Range);
}

void TRptOptionsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TRptOptionsFrm::FormShow()
{
    // Overrides the preset: ByName enables ByLastCk but unticks LastCk, so ByLastCk comes up
    // disabled until LastCk is ticked.
    ByLastCk->setEnabled(LastCk->isChecked());
    if (EventObj && EventObj->Players == u"Teams")
        HorsesCk->setText(QStringLiteral("Member Names"));
    else if (EventObj && EventObj->Judged)
        HorsesCk->setText(QStringLiteral("Animals"));
    else
        HorsesCk->setText(QStringLiteral("Animal Names"));
    // Fills in a size only when none is chosen, so an earlier choice survives the next showing.
    if (hFont->currentText().isEmpty())
        hFont->setCurrentText(QStringLiteral("10"));
    if (tFont->currentText().isEmpty())
        tFont->setCurrentText(QStringLiteral("8"));
}

void TRptOptionsFrm::LastCkClick() { ByLastCk->setEnabled(LastCk->isChecked()); }

void TRptOptionsFrm::OkBtnClick()
{
    // Prepare hides the range fields for reports without a range, which then skip this check. Only
    // Start is required; Finish may stay empty.
    if (!Start->isHidden() && Start->text().trimmed().isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("Start is undefined."), Dialogs::Title());
        if (Start->isEnabled())
            Start->setFocus();
        return;
    }
    // A start or finish that is no draw number keeps the window open.
    for (QLineEdit *e : {Start, Finish}) {
        if (e->isHidden() || !e->isEnabled() || e->text().trimmed().isEmpty())
            continue;
        bool whole = false;
        // "12" passes; "3a" does not convert and "0" is below 1, so both are refused.
        const int v = e->text().trimmed().toInt(&whole);
        if (!whole || v < 1) {
            Dialogs::MessageBox(
                QStringLiteral("%1 must be a draw number of 1 or more; \"%2\" is not.")
                    .arg(e == Start ? QStringLiteral("Start") : QStringLiteral("Finish"), e->text().trimmed()),
                Dialogs::Title());
            e->setFocus();
            e->selectAll();
            return;
        }
    }
    // The checks that can refuse OK are all above this point, so a refused OK leaves SysObj
    // unchanged.
    TSysObj &s = *SysObj;
    s.LastFirst = LastCk->isChecked();
    s.ByLast = ByLastCk->isChecked();
    s.PrintDrag = DragCk->isChecked();
    s.ByDesc = DescendingCk->isChecked();
    s.ShowHorses = HorsesCk->isChecked();
    s.Times = TimesCk->isChecked();
    s.Carryover = CarryoversCk->isChecked();
    s.Member = MemberCk->isChecked();
    s.Timer = TimersCk->isChecked();
    // The two sizes are stored only with timers on, and timers need a size in tFont; without one
    // the option is switched off again.
    if (s.Timer) {
        if (tFont->currentText().isEmpty()) {
            s.Timer = false;
        } else {
            s.hFont = hFont->currentText().toInt();
            s.tFont = tFont->currentText().toInt();
        }
    }
    s.OmitLines = OmitLinesCk->isChecked();
    s.Shadow = ShadowCk->isChecked();
    bool ok = false;
    // Text that is no whole number leaves the earlier page length in place.
    if (const int lines = LinesPerPage->text().trimmed().toInt(&ok); ok)
        s.LinesPerPage = lines;
    s.Qualifiers = QualifiersCk->isChecked();
    if (s.PrintDrag) {
        if (const int v = Start->text().trimmed().toInt(&ok); ok)
            s.Start = v;
        if (const int v = Finish->text().trimmed().toInt(&ok); ok)
            s.Finish = v;
    }
    // done() does not go through reject(), so the 1 set here is kept.
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TRptOptionsFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(mrCancel);
}

void TRptOptionsFrm::reject()
{
    // Escape and the close box count as Cancel.
    GlobalObj->FrmResult = -1;
    QDialog::reject();
}
