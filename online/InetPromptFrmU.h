#pragma once
// The internet status prompt of the main window: connect to the online
// service or work offline, and whether to ask again; read by its modal
// result.

#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace Ui {
class TInetPromptFrm;
}

class TInetPromptFrm : public QDialog {
    Q_OBJECT
public:
    explicit TInetPromptFrm(QWidget *parent = nullptr);
    ~TInetPromptFrm() override;

    QRadioButton *ConnectCk;
    QRadioButton *DisconnectCk;
    QCheckBox *PromptCk;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TInetPromptFrm> ui;
};
