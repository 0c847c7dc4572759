#pragma once
// "Set Drag": where the drag starts, every how many runs it comes, and
// whether the runs count in draw order or in run order.

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class TDragFrm;
}

class TDragFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDragFrm(QWidget *parent = nullptr);
    ~TDragFrm() override;

    QLineEdit *StartNum;
    QLineEdit *DragVal;
    QRadioButton *DrawCk;
    QRadioButton *RunCk;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

public slots:
    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TDragFrm> ui;
};
