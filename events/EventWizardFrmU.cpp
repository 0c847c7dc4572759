/*
 * Walks the user through up to three stacked pages and leaves the answers in the controls until
 * Answers() collects them. Showing the dialog presets the dates, the first page and a result of
 * -1. Next and Back move the page index and then refresh the buttons, and only the last page
 * enables Finished, which sets the result to 1 and closes with mrOk.
 */
#include "EventWizardFrmU.h"

#include "ui_EventWizardFrmU.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>

#include "core/Globals.h"
#include "platform/DialogsU.h"

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

} // namespace

TEventWizardFrm::TEventWizardFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TEventWizardFrm>())
{
    ui->setupUi(this);
    setObjectName(S("EventWizardFrm"));
    EName = ui->EName;
    BackBtn = ui->BackBtn;
    NextBtn = ui->NextBtn;
    FinishedBtn = ui->FinishedBtn;
    connect(EName, &QLineEdit::textChanged, this, &TEventWizardFrm::ENameChange);
    connect(NextBtn, &QPushButton::clicked, this, &TEventWizardFrm::NextBtnClick);
    connect(BackBtn, &QPushButton::clicked, this, &TEventWizardFrm::BackBtnClick);
    connect(FinishedBtn, &QPushButton::clicked, this, &TEventWizardFrm::FinishedBtnClick);
    connect(ui->BroadcastCk, &QCheckBox::clicked, this, &TEventWizardFrm::UpdateWizardButtons);
    ui->bDatePicker->installEventFilter(this);
}

TEventWizardFrm::~TEventWizardFrm() = default;

void TEventWizardFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TEventWizardFrm::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it still goes on to the base class, so the date picker handles
    // its own loss of focus.
    if (watched == ui->bDatePicker && event->type() == QEvent::FocusOut)
        bDatePickerExit();
    return QDialog::eventFilter(watched, event);
}

int TEventWizardFrm::Page() const { return ui->Pages->currentIndex() + 1; }

void TEventWizardFrm::FormShow()
{
    GlobalObj->FrmResult = -1;
    const QDate today = QDate::currentDate();
    ui->bDatePicker->setDate(today);
    ui->eDatePicker->setDate(today);
    ui->CDatePicker->setDate(today);
    ui->TakeRegsCk->setChecked(TakeRegs);
    ui->Pages->setCurrentIndex(0);
    UpdateWizardButtons();
    EName->setFocus();
}

void TEventWizardFrm::ENameChange() { NextBtn->setEnabled(!EName->text().isEmpty()); }

// A one-day event needs only its start date. Each time the start date loses focus it replaces the
// end date, so a longer event's end is entered afterwards.
void TEventWizardFrm::bDatePickerExit() { ui->eDatePicker->setDate(ui->bDatePicker->date()); }

void TEventWizardFrm::NextBtnClick()
{
    // Checked again here because UpdateWizardButtons enables Next by page alone, so the button can
    // be live with an empty name.
    if (EName->text().isEmpty()) {
        Dialogs::MessageBox(S("An event name is required!"), S("Stadivo"));
        EName->setFocus();
        return;
    }
    const int page = ui->Pages->currentIndex();
    // Without registrations index 0 jumps to 0 + 2 = 2; with them the path is 0, 1, 2.
    // BackBtnClick mirrors this.
    ui->Pages->setCurrentIndex(qMin(2, page + (page == 0 && !TakeRegs ? 2 : 1)));
    UpdateWizardButtons();
}

void TEventWizardFrm::BackBtnClick()
{
    const int page = ui->Pages->currentIndex();
    ui->Pages->setCurrentIndex(qMax(0, page - (page == 2 && !TakeRegs ? 2 : 1)));
    UpdateWizardButtons();
}

void TEventWizardFrm::FinishedBtnClick()
{
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TEventWizardFrm::reject() { done(-1); }

void TEventWizardFrm::UpdateWizardButtons()
{
    const int page = Page();
    BackBtn->setEnabled(page > 1);
    NextBtn->setEnabled(page < 3);
    FinishedBtn->setEnabled(page == 3);
}

TWizardAnswers TEventWizardFrm::Answers() const
{
    TWizardAnswers a;
    a.EName = EName->text();
    a.BDate = ui->bDatePicker->date();
    a.EDate = ui->eDatePicker->date();
    a.BTime = ui->bTimePicker->time();
    a.ETime = ui->eTimePicker->time();
    a.TakeRegs = TakeRegs;
    // The registration page was skipped when this is off, so CDate stays an invalid date and the
    // four flags stay false.
    if (TakeRegs) {
        a.CDate = ui->CDatePicker->date();
        a.RequireSS = ui->RequireSSCk->isChecked();
        a.Teams = ui->TeamsCk->isChecked();
        a.Members = ui->MembersCk->isChecked();
        a.Points = ui->PointsCk->isChecked();
    }
    a.Broadcast = ui->BroadcastCk->isChecked();
    return a;
}
