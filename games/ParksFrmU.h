#pragma once
// "Parks": the office's parks, where the pool games are played and whose
// fields the online games grid offers. Each post and delete is stored at
// once; a change that cannot be stored is refused with its reason and the
// grid shows what is stored.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QPushButton;
class TDBGrid;
class TDBNavigator;
class TDataSource;

namespace Ui {
class TParksFrm;
}

class TParksFrm : public QDialog {
    Q_OBJECT
public:
    explicit TParksFrm(QWidget *parent = nullptr);
    ~TParksFrm() override;

    TDBNavigator *ParksNav;
    TDBGrid *ParksGrid;
    QPushButton *OkBtn;
    TQuery *ParksQry = nullptr;
    TDataSource *ParksSrc = nullptr;

    void FormShow();
    void FormClose();
    void ParksGridExit();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TParksFrm> ui;
};
