#pragma once
// "Next Round": which entries of the current round go on to the next one,
// or how many of each division qualify. The one instance keeps the last
// choice, value and captions.

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class TQualifyingFrm;
}

class TQualifyingFrm : public QDialog {
    Q_OBJECT
public:
    explicit TQualifyingFrm(QWidget *parent = nullptr);
    ~TQualifyingFrm() override;

    QRadioButton *AllCk;
    QRadioButton *MarkedCk;
    QRadioButton *NumberCk;
    QRadioButton *PercentCk;
    QCheckBox *AllRoundsCk;
    QLineEdit *NumberVal;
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
    std::unique_ptr<Ui::TQualifyingFrm> ui;
};
