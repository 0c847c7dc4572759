#pragma once
// "IP Camera Settings": frame rate and time-outs of a network camera.

#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace Ui {
class TIPSettingsFrm;
}

class TIPSettingsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TIPSettingsFrm(QWidget *parent = nullptr);
    ~TIPSettingsFrm() override;

    QSpinBox *FrameRate_Fld;
    QLineEdit *ConnectTimeOut_Fld, *ReceiveTimeOut_Fld;
    QPushButton *BitBtn1, *BitBtn2;

private:
    std::unique_ptr<Ui::TIPSettingsFrm> ui;
};

extern TIPSettingsFrm *IPSettingsFrm;
