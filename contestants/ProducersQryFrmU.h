#pragma once
// "Query Producers": the criteria of a list of producers for the mail
// window, which reads the four fields after OK.

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TProducersQryFrm;
}

class TProducersQryFrm : public QDialog {
    Q_OBJECT
public:
    explicit TProducersQryFrm(QWidget *parent = nullptr);
    ~TProducersQryFrm() override;

    QLineEdit *Name_Fld, *City_Fld, *State_Fld, *Zip_Fld;
    QPushButton *OkBtn, *CancelBtn;

private:
    std::unique_ptr<Ui::TProducersQryFrm> ui;
};

// The one instance, made with the other forms at start-up.
extern TProducersQryFrm *ProducersQryFrm;
