#pragma once
// "Delete Records": which entries of the round (or lines of the ledger) go.
// The callers set the second choice and the third caption each time.

#include <QDialog>
#include <memory>

class QPushButton;
class QRadioButton;

namespace Ui {
class TClearListFrm;
}

class TClearListFrm : public QDialog {
    Q_OBJECT
public:
    explicit TClearListFrm(QWidget *parent = nullptr);
    ~TClearListFrm() override;

    QRadioButton *SelectedCk;
    QRadioButton *NoTimesCk;
    QRadioButton *ClearListCk;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

private:
    std::unique_ptr<Ui::TClearListFrm> ui;
};
