#pragma once
// "Create PaySeries": a series of paid viewing over several events, its
// name, workstations, amount and association, read by its opener on OK.

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;

namespace Ui {
class TCreateSeriesFrm;
}

class TCreateSeriesFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCreateSeriesFrm(QWidget *parent = nullptr);
    ~TCreateSeriesFrm() override;

    QComboBox *AssocCombo;
    QLineEdit *SName_Fld, *Qty_Fld, *Amount_Fld;

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TCreateSeriesFrm> ui;
};
