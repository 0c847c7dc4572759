#pragma once
// "Disclaimer": edits the disclaimer of the setup dialog's current
// association; read by its modal result.

#include <QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TDisclaimerFrm;
}

class TDisclaimerFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDisclaimerFrm(QWidget *parent = nullptr);
    ~TDisclaimerFrm() override;

    QPlainTextEdit *DisclaimerMemo;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TDisclaimerFrm> ui;
};
