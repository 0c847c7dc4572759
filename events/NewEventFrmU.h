#pragma once
// "New Event": the category and type that name an application profile,
// and the event's name. TEventObj::NewEvent reads the three texts after
// the dialog closed with OK (result 1, FrmResult 1).

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class TDropCombo;

namespace Ui {
class TNewEventFrm;
}

class TNewEventFrm : public QDialog {
    Q_OBJECT
public:
    explicit TNewEventFrm(QWidget *parent = nullptr);
    ~TNewEventFrm() override;

    TDropCombo *EventCatCombo;
    TDropCombo *EventTypeCombo;
    QLineEdit *EName;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;
    // The name the dialog starts with (the wizard's), empty otherwise.
    QString PresetName;

    void FormShow();
    void EventCatComboDropDown();
    void EventCatComboChange();
    void EventCatComboExit();
    void EventTypeComboDropDown();
    void EventTypeComboChange();
    void EventTypeComboExit();
    void ENameEnter();
    void ENameExit();
    void OkBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TNewEventFrm> ui;
    bool Filling = false;
};
