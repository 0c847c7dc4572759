#pragma once
// "Clear Option": clear the header or the healer of the current team, or
// every team of the list as shown.

#include <QDialog>
#include <memory>

class QPushButton;
class QRadioButton;

namespace Ui {
class TClearTeamsFrm;
}

class TClearTeamsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TClearTeamsFrm(QWidget *parent = nullptr);
    ~TClearTeamsFrm() override;

    QRadioButton *HeaderCk;
    QRadioButton *HealerCk;
    QRadioButton *CurrentListCk;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

private:
    std::unique_ptr<Ui::TClearTeamsFrm> ui;
};
