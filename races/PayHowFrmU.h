#pragma once
// "Payout Method": whether standings use the round's own times or the
// accumulated ones; OK sets the race object's UseTime.

#include <QDialog>
#include <memory>

class QPushButton;
class QRadioButton;

namespace Ui {
class TPayHowFrm;
}

class TPayHowFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPayHowFrm(QWidget *parent = nullptr);
    ~TPayHowFrm() override;

    QRadioButton *TimeCk;
    QRadioButton *AverageCk;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    void OkBtnClick();

private:
    std::unique_ptr<Ui::TPayHowFrm> ui;
};
