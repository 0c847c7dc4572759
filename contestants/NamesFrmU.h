#pragma once
// "Edit Contestant Record": one contestant of the current association (the
// one SysObj holds as current) with memberships, animals, teams, children
// and, on the second tab, the ledger lines. Every post and delete is stored
// at once; however the window closes, a pending edit is stored too.

#include <QDate>
#include <QDialog>
#include <QList>
#include <memory>

#include "platform/DBGridU.h"
#include "platform/DataSetU.h"

class QCheckBox;
class TCommentsDlg;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TDBGrid;
class TDropCombo;

namespace Ui {
class TNamesFrm;
}

// A memo typed into the grid's RMEMO cell fills the ledger line from the
// event's rounds, classes and items (FillLineFromMemo) before it posts.
void FillLinesFromTypedMemo(TDBGrid *Grid);

// A typed SS number in the stored form (two or three digits, one or two,
// three or four, with hyphens), or empty when it is not one.
QString TypedSS(const QString &Text);
// Whether a typed phone number has the stored form.
bool ValidPhone(const QString &Text);
// A typed date; two-digit years fall in 1950 to 2049.
QDate TypedDate(const QString &Text);

class TNamesFrm : public QDialog {
    Q_OBJECT
public:
    explicit TNamesFrm(QWidget *parent = nullptr);
    ~TNamesFrm() override;

    TQuery *NamesQry, *MembersQry, *HorsesQry, *TeamsQry, *ChildrenQry, *JournalQry;
    TDataSource *NamesSrc, *MembersSrc, *HorsesSrc, *TeamsSrc, *ChildrenSrc, *JournalSrc;

    QTabWidget *PageControl;
    QLineEdit *RNameFld, *NickNameFld, *AddressFld, *CSZFld, *PhoneFld, *EMailFld, *DOBFld, *SSFld, *NotesFld;
    QTextEdit *BioFld;
    QCheckBox *ParentCk, *StudentCk, *TeacherCk, *AlumnCk, *PaySponsorCk;
    TDropCombo *eSponsor;
    TDBGrid *MembersGrid, *HorsesGrid, *TeamsGrid, *ChildrenGrid, *ReceiptsGrid;
    QLineEdit *BegBalance, *Balance;
    QCheckBox *ViewHistCk;
    QPushButton *OkBtn, *CancelBtn;

    void FormShow();
    void FormClose();
    void OkBtnClick();
    void RefreshNames();
    void RefreshChildren();
    void RefreshMembers();
    void RefreshHorses();
    void RefreshTeams();
    void eSponsorBeforeDropDown();
    void eSponsorExit();

    // The "Ledger" tab.
    void ShowLedger();
    void DisplayJournal();
    void JournalBal();
    void PrnStmtBtnClick();
    void ClearLedgerBtnClick();
    void CommentsBtnClick();
    // The comments window of the ledger tab, made on its first use.
    std::unique_ptr<TCommentsDlg> CommentsDlg;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPerson();
    void PutPerson(const char *field, const QVariant &value);
    void Reopen(TQuery &q, const QString &sql, bool byAssociation);
    bool Loading = false;
    std::unique_ptr<Ui::TNamesFrm> ui;
};

// The one instance, made with the other forms at start-up.
extern TNamesFrm *NamesFrm;
