#pragma once
// The notes of the point-of-sale account that is current in
// QryMod->rNamesQry, typed or entered on the on-screen keyboard. OK stores
// them; Cancel leaves the account as it was.

#include <QDialog>
#include <memory>

class QTextEdit;
class TKeyboardFrm;

namespace Ui {
class TNotesFrm;
}

class TNotesFrm : public QDialog {
    Q_OBJECT
public:
    TNotesFrm(TKeyboardFrm *Keyboard, QWidget *parent = nullptr);
    ~TNotesFrm() override;

    QTextEdit *rNotes;

    void FormShow();
    void rClearNotesBtnClick();
    void EditNotesBtnClick();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    // The account's notes set to Text and stored.
    void StoreNotes(const QString &Text);
    TKeyboardFrm *Keyboard;
    std::unique_ptr<Ui::TNotesFrm> ui;
};
