#pragma once
// "Edit Payment Info": the payer and the card or bank details of the
// queued payment that is the current row of the electronic payments list.
// Stored numbers show only their last four; a card row is saved only with
// its number typed in full.

#include <QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace Ui {
class TEditEPmtFrm;
}

class TEditEPmtFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEditEPmtFrm(QWidget *parent = nullptr);
    ~TEditEPmtFrm() override;

    QPlainTextEdit *InfoMemo;
    QLineEdit *editFirstName, *editLastName, *editCCNumber, *editCCExp, *editRoute, *editCkNum, *editAcct;
    QTabWidget *PageControl;
    QWidget *CardTab, *CheckTab;
    QPushButton *OkBtn, *CancelBtn;

    void FormShow();
    void OkBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SpaceCheck(QLineEdit *Field);
    bool Filling = false;
    bool CardRow = false;
    QString ShownMask; // the stored card as shown, never saved back
    std::unique_ptr<Ui::TEditEPmtFrm> ui;
};
