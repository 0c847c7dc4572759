#pragma once
// "Exporting Results": the association whose member numbers the results
// export shows, and a district to narrow them to. OK leaves the query open
// on the picked row for the caller to read; the district stays typed.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QLineEdit;
class QPushButton;
class TDBGrid;

namespace Ui {
class TExpResultsFrm;
}

class TExpResultsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TExpResultsFrm(QWidget *parent = nullptr);
    ~TExpResultsFrm() override;

    TQuery *Assoc;
    TDataSource *AssocSrc;
    TDBGrid *AssocGrid;
    QLineEdit *District;
    QPushButton *OKBtn, *CancelBtn;

    // The picked association, empty when there is none.
    QString Picked() const;

    void FormShow();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TExpResultsFrm> ui;
};

extern TExpResultsFrm *ExpResultsFrm;
