#pragma once
// "Channel": a channel's description and season pass. The caller sets the
// caption and the values, shows it and reads them after OK.

#include <QDialog>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace Ui {
class TChannelFrm;
}

class TChannelFrm : public QDialog {
    Q_OBJECT
public:
    explicit TChannelFrm(QWidget *parent = nullptr);
    ~TChannelFrm() override;

    QLineEdit *Description;
    QCheckBox *PaySeason;
    QLineEdit *SeasonAmt;
    QDateEdit *SeasonEndDt;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

private:
    std::unique_ptr<Ui::TChannelFrm> ui;
};

extern TChannelFrm *ChannelFrm;
