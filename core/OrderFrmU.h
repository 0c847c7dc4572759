#pragma once
// What to do with the clicked column of a grid: sort it either way, number
// it 1, 2, 3 …, clear it, or compute average times. Callers preset the
// options, read the result of showing it (1 go on, -1 not; FrmResult the
// same) and the option.

#include <QDialog>
#include <memory>

class QPushButton;
class QRadioButton;

namespace Ui {
class TOrderFrm;
}

class TOrderFrm : public QDialog {
    Q_OBJECT
public:
    explicit TOrderFrm(QWidget *parent = nullptr);
    ~TOrderFrm() override;

    QRadioButton *AscendingCk;
    QRadioButton *DescendingCk;
    QRadioButton *SequentialCk;
    QRadioButton *ClearCk;
    QRadioButton *ComputeAvgCk;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

public slots:
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void reject() override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TOrderFrm> ui;
};

