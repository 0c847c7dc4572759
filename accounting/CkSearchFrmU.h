#pragma once
// "Search Checks": the checks of one bank account, to pick one. A click on
// a column title sorts by it, the other way on the next click.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QPushButton;
class TDBGrid;

namespace Ui {
class TCkSearchFrm;
}

class TCkSearchFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCkSearchFrm(QWidget *parent = nullptr);
    ~TCkSearchFrm() override;

    int Account = 0;
    int CKey = -1; // in: the check to show first; out: the check picked, -1 after Cancel

    TDBGrid *CksGrid;
    QPushButton *OkBtn, *CancelBtn;
    TQuery *ChecksQry;
    TDataSource *ChecksSrc;

    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();
    void CksGridTitleButtonClick(int column);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Open(const QString &order);
    QString Order;
    std::unique_ptr<Ui::TCkSearchFrm> ui;
};
