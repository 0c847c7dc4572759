#pragma once
// "Build Draw Order": a new draw of every entry or a further group for the
// entries not yet drawn, and whether stock numbers are dealt after it. The
// one instance keeps the user's last choices.

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class TDrawOrderFrm;
}

class TDrawOrderFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDrawOrderFrm(QWidget *parent = nullptr);
    ~TDrawOrderFrm() override;

    QRadioButton *NewDrawCk;
    QRadioButton *AddDrawCk;
    QGroupBox *Stock;
    QCheckBox *StockCk;
    QLabel *Label1;
    QLineEdit *StockQty;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

public slots:
    void StockCkClick();
    void OkBtnClick();
    void CancelBtnClick();
    void reject() override;

private:
    std::unique_ptr<Ui::TDrawOrderFrm> ui;
};
