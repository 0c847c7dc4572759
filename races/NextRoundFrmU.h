#pragma once
// "Generate Next Round": made with the other forms; nothing shows it yet.

#include <QDialog>
#include <memory>

class QPushButton;

namespace Ui {
class TNextRoundFrm;
}

class TNextRoundFrm : public QDialog {
    Q_OBJECT
public:
    explicit TNextRoundFrm(QWidget *parent = nullptr);
    ~TNextRoundFrm() override;

    QPushButton *OkBtn;
    QPushButton *CancelBtn;

private:
    std::unique_ptr<Ui::TNextRoundFrm> ui;
};
