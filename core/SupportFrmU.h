#pragma once
// "Support Contacts": the office's local support agent, refreshed from the
// online service when connected, and the maker's support address. Only an
// administrator may choose another agent; OK stores the one shown.

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QPushButton;
class TDropCombo;

namespace Ui {
class TSupportFrm;
}

class TSupportFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSupportFrm(QWidget *parent = nullptr);
    ~TSupportFrm() override;

    TDropCombo *LookupCombo;
    QLabel *Agent_Email;
    QLabel *Agent_Phone;
    QLabel *STV_Email;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    // The agent chosen in the window.
    int AgentID = 0;
    QString RName;
    QString Email;
    QString Phone;

    void FormShow();
    void LookupComboDropDown();
    void LookupComboChange();
    void OkBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowAgent(int id, const QString &name, const QString &email, const QString &phone);
    std::unique_ptr<Ui::TSupportFrm> ui;
};
