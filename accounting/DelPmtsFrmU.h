#pragma once
// "Delete Transactions": the selected payments of a list, or all of them.

#include <QDialog>
#include <memory>

class QPushButton;
class QRadioButton;

namespace Ui {
class TDelPmtsFrm;
}

class TDelPmtsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDelPmtsFrm(QWidget *parent = nullptr);
    ~TDelPmtsFrm() override;

    QRadioButton *DelSelectedBtn, *ClearAllBtn;
    QPushButton *OkBtn, *CancelBtn;

private:
    std::unique_ptr<Ui::TDelPmtsFrm> ui;
};
