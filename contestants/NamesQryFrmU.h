#pragma once
// "Query": the contestants that match the criteria, for the user to pick
// the ones to print. The caller sets and opens NamesQry; the selection
// stays readable after the dialog closes, until the query reopens.

#include <QDialog>
#include <QList>
#include <memory>

#include "platform/DataSetU.h"

class QCheckBox;
class QPushButton;
class TDBGrid;

namespace Ui {
class TNamesQryFrm;
}

class TNamesQryFrm : public QDialog {
    Q_OBJECT
public:
    explicit TNamesQryFrm(QWidget *parent = nullptr);
    ~TNamesQryFrm() override;

    TQuery *NamesQry;
    TDataSource *NamesQrySrc;
    TDBGrid *NamesQryGrid;
    QCheckBox *SelectAllCk;
    QPushButton *OkBtn, *CancelBtn;

    // The rows picked in the grid, 0-based.
    QList<int> Selected() const;

    void SelectAllCkClick();
    void OkBtnClick();

private:
    std::unique_ptr<Ui::TNamesQryFrm> ui;
};

// The one instance, made with the other forms at start-up.
extern TNamesQryFrm *NamesQryFrm;
