#pragma once
// "New Rule" and the other one-line prompts: a description typed and
// handed back. The caller sets the caption (and the label and height when
// it asks for something else) and reads Description or RName afterwards.

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TDescFrm;
}

class TDescFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDescFrm(QWidget *parent = nullptr);
    ~TDescFrm() override;

    QLabel *Label1;
    QLineEdit *Description;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    // The description accepted the last time the dialog closed with OK.
    QString RName;

public slots:
    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TDescFrm> ui;
};
