#pragma once
// "New Event Wizard": the name, dates and times, registration options and
// broadcast of a new event, asked page by page. It writes nothing: after
// Finished (result 1, FrmResult 1) Answers() goes to TEventObj::NewEvent,
// which still asks for the profile.

#include <QDialog>
#include <memory>

#include "events/EventsU.h"

class QPushButton;
class QLineEdit;

namespace Ui {
class TEventWizardFrm;
}

class TEventWizardFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEventWizardFrm(QWidget *parent = nullptr);
    ~TEventWizardFrm() override;

    // Registrations are asked for while this is set; nothing sets it, so
    // Next goes from the welcome page straight to the broadcast page.
    bool TakeRegs = false;
    bool BankOnline = false;

    QLineEdit *EName;
    QPushButton *BackBtn, *NextBtn, *FinishedBtn;

    TWizardAnswers Answers() const;
    int Page() const; // 1 to 3

    void FormShow();
    void ENameChange();
    void bDatePickerExit();
    void NextBtnClick();
    void BackBtnClick();
    void FinishedBtnClick();
    void UpdateWizardButtons();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape and the close box: -1, as FrmResult has been since it showed.
    void reject() override;

private:
    std::unique_ptr<Ui::TEventWizardFrm> ui;
};
