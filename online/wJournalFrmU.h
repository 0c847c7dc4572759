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
// the local books (a crash after the local commit, or a line of an ACH
// transfer whose payment the office booked itself) is only marked.

#include <QDialog>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

    // The current event plays pools, so the run-list rows posted from the
    // downloads are pool rows; whoever shows the form says so.
    bool PoolPlay = false;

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
    struct TCandidate {
        TWebTrans Trans;
        TTransKind Kind = TTransKind::None;
    };
    // Claims a batch on the service, writes the local rows of the lines it
    // got and commits both, the local books first; the lines posted. Waits
    // for another workstation that is copying one of the batch's accounts.
    int PostBatch(const QList<TCandidate> &batch);
    // One attempt; busy when another workstation holds one of its accounts.
    int PostBatchOnce(const QList<TCandidate> &batch, bool &busy);
    // Holds the batch's online accounts until the claim is committed, so
    // that an account is copied into the contestants by one workstation at
    // a time and the next one finds the copy; false while another holds one.
    bool LockAccounts(const QList<TCandidate> &batch);
    // The office's own ACH transfers: invoices with a transfer request on
    // the service. Those already in the local books (one of their lines is
    // carried by a local row that no download wrote: a check or winner paid
    // by ACH) are never posted again; the others are posted only whole and
    // balanced.
    QSet<int> TransferInvoices(const QList<int> &invoices);
    QSet<int> BookedTransfers(const QSet<int> &transfers);
    // The invoices of the producer's open lines that are transfers.
    QSet<int> OpenTransferInvoices();
    // Marks the open lines of the transfers already in the books as
    // downloaded, so that the list shows only what is still to be booked.
    void MarkBookedTransfers();
    // Marks the lines posted, a piece at a time with its count checked;
    // false when another workstation has marked or is marking one of them.
    // allOpen: the producer's open lines in the same snapshot, by number.
    bool Claim(const QList<int> &recs, const QList<int> &allOpen);
    // Marks each line by itself; the lines this workstation got.
    QSet<int> ClaimEach(const QList<int> &recs);
    void PostLocal(const TWebTrans &t, TTransKind kind);
    TWebTrans CurrentTrans();
    void FillAssociations();
    void FillEvents();
    QString AssocText() const;
    QString EventText() const;
    // A statement of the run, prepared once per transaction of its database.
    TQuery &Local(const QString &sql);
    TQuery &Remote(const QString &sql);
    void Insert(const QString &table, const QVariantHash &row);
    void Insert(const QString &table, const TLocalRow &row);
    // A table's insert of the columns named, in their order, made once a run.
    std::shared_ptr<TQuery> InsertStatement(const QString &table, const QStringList &columns);
    // What a run reads once: the association's accounts, a team's name, an
    // account copied in (its person and nickname), an event's players, a
    // class and its account.
    struct TPerson {
        int Person = 0;
        QString Nick;
    };
    struct TClassInfo {
        bool Races = false;
        int Account = 0;
    };
    void ClearRun();
    const TDefaultAccounts &Defaults(const QString &assoc);
    QString TeamName(int teamID);
    TPerson Account(const TWebTrans &t);
    bool TeamEvent(const QString &assoc, int event);
    TClassInfo ClassInfo(const TWebTrans &t);
    QHash<QString, TDefaultAccounts> RunDefaults;
    QHash<int, QString> RunTeams;
    QHash<QString, TPerson> RunPersons;
    QHash<QString, bool> RunEvents;
    QHash<QString, TClassInfo> RunClasses;
    QHash<QString, std::shared_ptr<TQuery>> Statements;
    struct TInsert {
        QString Table;
        QStringList Columns; // in the order of the statement's parameters
        QHash<QString, int> At; // each column's parameter
        std::shared_ptr<TQuery> Query;
    };
    std::vector<TInsert> Inserts;
    struct TRowInsert {
        QString Table;
        quint64 Columns;
        std::shared_ptr<TQuery> Query;
    };
    std::vector<TRowInsert> RowInserts;
    // The online accounts of a batch's lines and their local copies, read
    // ahead in a few statements for the batch in place of several an
    // account; the record numbers of its ledger and run-list rows.
    struct TAccountRow {
        QString RName, NickName, Address, City, State, Zip, Phone, EMail, SS, Bio;
    };
    struct TChildRow {
        QString RName;
        int ClubID = 0;
        QString ClubName;
        int TeamID = 0;
        QString TeamName;
    };
    struct THorseRow {
        int HOrder = 0;
        QString Horse, AQHA;
        bool GoRight = false;
    };
    struct TTeamRow {
        int TeamID = 0;
        QString TName, NickName, TClass, Rank, Manager, Coach, BusMgr, EMail;
    };
    struct TAccountsAhead {
        bool On = false;
        QSet<int> Read; // the accounts read ahead: what they lack, they have not
        QHash<int, QList<TAccountRow>> Names;
        QHash<int, QList<TChildRow>> Children;
        QHash<int, QList<THorseRow>> Horses;
        QHash<int, QList<TTeamRow>> Teams;
        QHash<QString, std::pair<int, int>> Copied; // association and account -> Rec, person
    } Ahead;
    void ReadAccountsAhead(const QList<TWebTrans> &lines);
    void EndAhead();
    QList<TAccountRow> AccountRows(int CustID);
    static TAccountRow AccountRow(TDataSet &q);
    static TChildRow ChildRow(TDataSet &q);
    static THorseRow HorseRow(TDataSet &q);
    static TTeamRow TeamRow(TDataSet &q);
    // Numbers taken a block at a time while a batch is written; those left
    // over are never given again, like those of rows never inserted.
    struct TKeys {
        QString Table;
        QString Column = QStringLiteral("REC");
        int Block = 500;
        int Cur = 0, Left = 0;
        int Next();
    };
    std::optional<TKeys> JournalKeys, RiderKeys, PersonKeys, NameKeys;
    int NextJournalRec();
    int NextRiderRec();
    int NextPerson();
    int NextNameRec();
    // The line being posted: its association keys the children, animals
    // and teams; an account not found is listed once at the end.
    TWebTrans Posting;
    QStringList Unknown;
    QStringList Failures;
    QStringList Refused; // transfers left open and accounts left out, in words
    std::unique_ptr<Ui::TwJournalFrm> ui;
};

extern TwJournalFrm *wJournalFrm;
