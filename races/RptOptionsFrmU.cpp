#include "RptOptionsFrmU.h"

#include "ui_RptOptionsFrmU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"

namespace {

// One box of a preset: enabled or not, and a state to set (or left alone).
enum TTick { Keep, Off, On };

void Set(QCheckBox *box, bool enabled, TTick tick = Keep)
{
    box->setEnabled(enabled);
    if (tick != Keep)
        box->setChecked(tick == On);
}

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
    bool range = false;
    switch (Preset) {
    case TRptPreset::ByName:
        Set(LastCk, true, Off);
        Set(ByLastCk, true, Off);
        Set(HorsesCk, true);
        Set(MemberCk, true);
        Set(QualifiersCk, true);
        Set(CarryoversCk, true);
        Set(TimesCk, true, On);
        Set(DragCk, false);
        Set(DescendingCk, false);
        Set(TimersCk, true, Off);
        break;
    case TRptPreset::ByTime:
        Set(LastCk, false, Off);
        Set(ByLastCk, false, Off);
        Set(HorsesCk, true);
        Set(MemberCk, true);
        Set(QualifiersCk, true);
        Set(CarryoversCk, true);
        Set(TimesCk, true, On);
        Set(DragCk, false);
        Set(DescendingCk, false);
        Set(TimersCk, true, Off);
        break;
    case TRptPreset::ByDraw:
        Set(LastCk, false, Off);
        Set(ByLastCk, false, Off);
        Set(HorsesCk, true);
        Set(MemberCk, true);
        Set(QualifiersCk, false);
        Set(CarryoversCk, true);
        Set(TimesCk, true, On);
        Set(DragCk, true);
        Set(DescendingCk, true);
        Set(TimersCk, true, Off);
        range = true;
        break;
    case TRptPreset::ByRun:
        Set(LastCk, false, Off);
        Set(ByLastCk, false, Off);
        Set(HorsesCk, true);
        Set(MemberCk, true);
        Set(QualifiersCk, true);
        Set(CarryoversCk, true);
        Set(TimesCk, true, On);
        Set(DragCk, false);
        Set(DescendingCk, true);
        Set(TimersCk, true, Off);
        range = true;
        break;
    case TRptPreset::Scorekeeper:
        Set(LastCk, true);
        Set(ByLastCk, false);
        Set(HorsesCk, true);
        Set(MemberCk, false);
        Set(QualifiersCk, false);
        Set(CarryoversCk, true);
        Set(TimesCk, false, Off);
        Set(DragCk, true);
        Set(DescendingCk, true);
        Set(TimersCk, true, Off);
        range = true;
        break;
    case TRptPreset::Carryovers:
        Set(LastCk, true);
        Set(ByLastCk, true, Off);
        Set(HorsesCk, true);
        Set(MemberCk, false);
        Set(QualifiersCk, false);
        Set(CarryoversCk, true);
        Set(TimesCk, true);
        Set(DragCk, false);
        Set(DescendingCk, false);
        Set(TimersCk, true, Off);
        break;
    case TRptPreset::Standings:
        Set(LastCk, false, Off);
        Set(ByLastCk, false, Off);
        Set(HorsesCk, true);
        Set(MemberCk, true);
        Set(QualifiersCk, true);
        Set(CarryoversCk, false);
        Set(TimesCk, true, On);
        Set(DragCk, false);
        Set(DescendingCk, false);
        Set(TimersCk, true, Off);
        break;
    case TRptPreset::Payouts:
        Set(LastCk, false, Off);
        Set(ByLastCk, false, Off);
        Set(HorsesCk, true);
        Set(MemberCk, true);
        Set(QualifiersCk, false);
        Set(CarryoversCk, false);
        Set(TimesCk, true);
        Set(DragCk, false);
        Set(DescendingCk, false);
        break;
    case TRptPreset::Charges:
        Set(LastCk, true);
        Set(ByLastCk, false, Off);
        for (QCheckBox *box : {HorsesCk, MemberCk, QualifiersCk, CarryoversCk, TimesCk, DragCk, DescendingCk})
            Set(box, false);
        Set(TimersCk, true, Off);
        break;
    }
    for (QWidget *w : {static_cast<QWidget *>(Start), static_cast<QWidget *>(Finish),
                       static_cast<QWidget *>(StartLbl), static_cast<QWidget *>(FinishLbl)})
        w->setVisible(range);
}

void TRptOptionsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TRptOptionsFrm::FormShow()
{
    ByLastCk->setEnabled(LastCk->isChecked());
    if (EventObj && EventObj->Players == u"Teams")
        HorsesCk->setText(QStringLiteral("Member Names"));
    else if (EventObj && EventObj->Judged)
        HorsesCk->setText(QStringLiteral("Animals"));
    else
        HorsesCk->setText(QStringLiteral("Animal Names"));
    if (hFont->currentText().isEmpty())
        hFont->setCurrentText(QStringLiteral("10"));
    if (tFont->currentText().isEmpty())
        tFont->setCurrentText(QStringLiteral("8"));
}

void TRptOptionsFrm::LastCkClick() { ByLastCk->setEnabled(LastCk->isChecked()); }

void TRptOptionsFrm::OkBtnClick()
{
    if (!Start->isHidden() && Start->text().trimmed().isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("Start is undefined."), QStringLiteral("Stadivo"));
        if (Start->isEnabled())
            Start->setFocus();
        return;
    }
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
    if (const int lines = LinesPerPage->text().trimmed().toInt(&ok); ok)
        s.LinesPerPage = lines;
    s.Qualifiers = QualifiersCk->isChecked();
    if (s.PrintDrag) {
        if (const int v = Start->text().trimmed().toInt(&ok); ok)
            s.Start = v;
        if (const int v = Finish->text().trimmed().toInt(&ok); ok)
            s.Finish = v;
    }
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
