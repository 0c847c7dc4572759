#pragma once
// "Journal Names Query": finds the contestant behind a name on a ledger
// line (a child entered under a parent's online account). The caller reads
// SysObj->RiderID after the dialog closes.

#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QLineEdit;
class QPushButton;
class TDBGrid;

namespace Ui {
class TJournalQryFrm;
}

class TJournalQryFrm : public QDialog {
    Q_OBJECT
public:
    explicit TJournalQryFrm(QWidget *parent = nullptr);
    ~TJournalQryFrm() override;

    TQuery *JournalQry;
    TDataSource *JournalSrc;
    TDBGrid *JournalGrid;
    QLineEdit *LookupEdit;
    QPushButton *OkBtn;

    void FormShow();
    void LookupEditChange(const QString &Text);
    void OkBtnClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    std::unique_ptr<Ui::TJournalQryFrm> ui;
};

// The one instance, made with the other forms at start-up.
extern TJournalQryFrm *JournalQryFrm;
