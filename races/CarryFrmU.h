#pragma once
// "Carryovers": mark or unmark the carry field of every entry of the round.

#include <QDialog>
#include <memory>

class QPushButton;
class QRadioButton;

namespace Ui {
class TCarryFrm;
}

class TCarryFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCarryFrm(QWidget *parent = nullptr);
    ~TCarryFrm() override;

    QRadioButton *CheckCarryOvers;
    QRadioButton *UnCheckCarryovers;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

private:
    std::unique_ptr<Ui::TCarryFrm> ui;
};
