#pragma once
// "Copy Division Percentages": replaces every payout format and place
// schedule of one association with copies of another association's.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QLabel;
class QPushButton;
class TDBGrid;

namespace Ui {
class TCopyPercentsFrm;
}

class TCopyPercentsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCopyPercentsFrm(QWidget *parent = nullptr);
    ~TCopyPercentsFrm() override;

    QLabel *Label1;
    QLabel *Label2;
    TDBGrid *FromGrid;
    TDBGrid *ToGrid;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    TQuery *FromAssocQry;
    TQuery *ToAssocQry;
    TDataSource *FromAssocQrySrc;
    TDataSource *ToAssocQrySrc;

public slots:
    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OpenAssociations(TQuery *qry, TDBGrid *grid);
    void CloseQueries();
    std::unique_ptr<Ui::TCopyPercentsFrm> ui;
};
