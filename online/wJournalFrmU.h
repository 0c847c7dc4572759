#pragma once
// "Download Transactions": the producer's lines of the online ledger, where
// the office picks what to bring into its books, posts it, checks that what
// was posted arrived, marks lines open or downloaded again and prints the
// list. Only reachable while the service is connected.
//
// A line is posted once, also with two workstations and a crash between
// the two databases: the service row is claimed first (its Posted mark,
// uncommitted, which a second workstation cannot take at the same time),
// then the local rows are committed, then the claim. A line found already in
// the local books (a crash after the local commit) is only marked.

#include <QDialog>
#include <QStringList>
#include <memory>

#include "online/JournalPostU.h"
#include "platform/DataSetU.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDBGrid;

namespace Ui {
class TwJournalFrm;
}

class TwJournalFrm : public QDialog {
    Q_OBJECT
public:
    explicit TwJournalFrm(QWidget *parent = nullptr);
    ~TwJournalFrm() override;

    TQuery *wJournal;
    TDataSource *wJournalSrc;
    TDBGrid *wJournalgrid;
    QTabWidget *PageControl;
    QWidget *TransactionsTab;
    QCheckBox *AssocCk;
    QComboBox *AssocCombo;
    QCheckBox *EventCk;
    QComboBox *EventCombo;
    QRadioButton *ShowAllRb;
    QRadioButton *ShowDownloadedRb;
    QRadioButton *ShowOpenRb;
    QCheckBox *PaidCk;
    QCheckBox *UnPaidCk;
    QCheckBox *DateRangeCk;
    QDateEdit *BeginDate;
    QDateEdit *EndDate;
    QCheckBox *CapitalizeCk;
    QPushButton *RefreshBtn;
    QPushButton *DownloadBtn;
    QPushButton *ValidateBtn;
    QPushButton *MarkOpenBtn;
    QPushButton *MarkPostedBtn;
    QPushButton *PrintBtn;
    QCheckBox *SelectAllCk;
    QPushButton *CloseBtn;

    // Rebuilds the view; an empty order is the default one.
    void RefreshTransactions(const QString &OrderBy = QString());
    // Selects the listed lines that have no local ledger line; their count.
    int ValidatePosted();
    void PrintTransactions();
    void PrintTransColumns();
    // Posts the selected open lines; true when at least one was posted.
    bool DownloadTransactions();
    // Marks one service line downloaded.
    void MarkPosted(int Rec);

    // The account's person, children, animals and teams into the local
    // contestant tables (the account is the one of the line being posted).
    int DownloadName(int CustID);
    void DownloadChildren(int CustID, int RiderID);
    void DownloadHorses(int CustID, int RiderID);
    void DownloadTeams(int CustID, int RiderID);

    // The view's rows that are selected, in view order (0-based).
    QList<int> SelectedRows() const;
    void SelectRow(int row, bool on);

    void FormShow();
    void DownloadBtnClick();
    void ValidateBtnClick();
    void MarkPostedBtnClick();
    void MarkOpenBtnClick();
    void PrintBtnClick();
    void SelectAllCkClick();
    void TitleClick(int column);

protected:
    void showEvent(QShowEvent *e) override;

private:
    enum class TPostResult { Posted, AlreadyPosted, Failed };
    TPostResult PostTransaction(const TWebTrans &t, TTransKind kind);
    TWebTrans CurrentTrans();
    void FillAssociations();
    void FillEvents();
    QString AssocText() const;
    QString EventText() const;
    // The line being posted: its association keys the children, animals
    // and teams; an account not found is listed once at the end.
    TWebTrans Posting;
    QStringList Unknown;
    QStringList Failures;
    std::unique_ptr<Ui::TwJournalFrm> ui;
};

extern TwJournalFrm *wJournalFrm;
