#pragma once
// "Send SMS": a text message to the selected contestant's phone, queued on
// the online service for it to send. ToNumber carries the number in and,
// digits only, out.

#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TSendSMSFrm;
}

class TSendSMSFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSendSMSFrm(QWidget *parent = nullptr);
    ~TSendSMSFrm() override;

    QLineEdit *ToNumberEdit;
    QPlainTextEdit *MessageEdit;
    QPushButton *SendButton, *CancelButton;
    QString ToNumber;
    static constexpr int MaxText = 140;

    void FormShow();
    void SendButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TSendSMSFrm> ui;
};
