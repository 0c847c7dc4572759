#pragma once
// "Reset Password": a new password for the online account with its secret
// question and answer. The password box always starts empty: the stored
// password is never read back to this workstation.

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TPasswordFrm;
}

class TPasswordFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordFrm(QWidget *parent = nullptr);
    ~TPasswordFrm() override;

    QLineEdit *PasswordFld;
    QComboBox *QuestionCombo;
    QLineEdit *AnswerFld;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<Ui::TPasswordFrm> ui;
};

extern TPasswordFrm *PasswordFrm;
