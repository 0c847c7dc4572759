#pragma once
// "Event Payments": the winner payments of the current event, one page per
// kind (ACH, check, cash), each with the lines of its current payment. Here
// checks are numbered, printed, voided and deleted, ACH payments are sent
// and deleted, cash payments are marked and deleted, and the three
// registers print. Deleting a payment makes its winnings payable again;
// printed checks and paid ACH payments are kept (they can be voided).

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

#include "platform/DataSetU.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class TDBGrid;

namespace Ui {
class TClassChecksFrm;
}

class TClassChecksFrm : public QDialog {
    Q_OBJECT
public:
    explicit TClassChecksFrm(QWidget *parent = nullptr);
    ~TClassChecksFrm() override;

    QTabWidget *PageControl1;
    QWidget *ACHTab, *ChecksTab, *CashTab;
    TDBGrid *ACHGrid, *ACHDetailGrid, *ChecksGrid, *ChecksDetGrid, *CashGrid, *CashDetailGrid;
    QPushButton *DelACHBtn, *PrintACHBtn, *ProcessAchBtn, *DelChecksBtn, *PrnChecksListBtn, *PrintChecksBtn,
        *DelCashBtn, *PrintCashBtn, *OkBtn, *CancelBtn, *HelpBtn;
    QCheckBox *SelectAllACHck, *UseCk;
    QLineEdit *StartCheck;
    QMenuBar *CheckMenu;
    QMenu *ACHMnu, *CheckPaymentsMnu, *CashPaymentsMnu, *NumberChecksMnu;
    QAction *ClearACHRegistryMnu, *PrintACHRegistryMnu, *ProcessACHMnu, *SequentiallyMnu, *ClearNumbersMnu,
        *ClearCheckRegistryMnu, *PrintCheckRegistryMnu, *PrintChecksMnu, *ClearCashRegistryMnu, *PrintCashRegistryMnu;
    TQuery *AchQry, *ACHDetailQry, *ChecksQry, *CkDetailQry, *CashQry, *CashDetailQry, *NamesQry;
    TDataSource *AchSrc, *ACHDetailSrc, *ChecksSrc, *CkDetailSrc, *CashSrc, *CashDetailSrc, *NamesSrc;

    void FormShow();
    void CheckPage();
    void RefreshACH();
    void RefreshChecks();
    void RefreshCash();
    void RefreshACHDetail();
    void RefreshCkDetail();
    void RefreshCashDetail();
    // Deletes payments of one kind (ACH; checks; both false: cash).
    void DeletePayouts(bool ACH, bool Checks);
    void ProcessChecks();
    void NumberChecks();
    void ClearNumbers();
    void ProcessACH();

    // Printing.
    void PrintChecks();
    // Says why there is nothing to print (no checks, no check stock, none
    // open); true when there is.
    bool ChecksToPrint();
    void PrintACH();
    void PrintCash();
    void PrnCkRegister();

    // Check numbers from the bank account's START_NUM, taken at the
    // database so two workstations never hand out the same ones: the first
    // of Count numbers, START_NUM moved past them. 0 when none were taken.
    static int TakeCheckNumbers(int Count);
    // Gives numbers back while nobody took any after them.
    static void ReturnCheckNumbers(int First, int Count);
    // START_NUM at least Next.
    static void KeepCheckNumbersAbove(int Next);
    // The bank account's next check number as stored (1 when unset).
    static int StoredStartNum();

    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The open payment headers to print, in list order, and what they get.
    struct TRun {
        int Rec = 0;
        int CheckNo = 0;
    };
    void PrnPayChecks(const QList<TRun> &Run, void (*Layout)(int, int));
    void PrnPayVouchers(const QList<TRun> &Run, void (*Layout)(int, int));
    void ACHColNames();
    void CashColNames();
    void CheckColNames();
    // One register: a heading, each payment with its lines, the total.
    void PrintRegister(TQuery &Heads, const QString &Title, int Kind);

    TQuery *MakeList(const QString &name, TDataSource **src, TDBGrid *grid);
    void ReopenHeads(TQuery &q, bool ach, bool check);
    void ReopenLines(TQuery &lines, TQuery &heads);
    TQuery *Heads(bool ACH, bool Checks) const;
    TDBGrid *HeadGrid(bool ACH, bool Checks) const;
    QList<int> SelectedRecs(bool ACH, bool Checks) const;

    void HeadBeforePost(TDataSet &d);
    // A payment voided here, by its VOID tick or by hand, pays nothing.
    void StatusBeforePost(TDataSet &d);
    void HeadBeforeDelete(TDataSet &d);
    void LineBeforeDelete(TDataSet &d);
    void CkLineAfterPost(TDataSet &d);
    bool Printing = false;

    std::unique_ptr<Ui::TClassChecksFrm> ui;
};

// A payment that stays: a printed check, a paid ACH payment.
bool KeptPayment(bool Check, bool ACH, const QString &Status);
// Removes one payment: its lines, with the run-list marks of the places
// they pay, its rows of the older check-line table, then the header. The
// statements wait for the caller's commit.
void DeletePaymentGroup(int Rec);

// One check-number counter a bank account, whichever window writes the
// check: the account's START_NUM, kept above every number stored on the
// account. The next number as the counter and the stored checks say.
int NextCheckNumber(const QString &Association, int Account);
// The first of Count numbers, the counter moved past them. Runs inside the
// caller's unit of work, which holds the bank row until its commit: a
// workstation claiming at the same time gets the engine's update conflict
// and claims again on a fresh snapshot.
int ClaimCheckNumbers(const QString &Association, int Account, int Count);
// The counter past No (a number typed or kept), in the caller's unit.
void KeepCheckNumbersPast(const QString &Association, int Account, int No);
// Numbers cleared from checks, given back in the caller's unit: the counter
// returns below them while nobody was given a number after them.
void GiveBackCheckNumbers(const QString &Association, int Account, const QList<int> &Numbers);
// True when No is stored on another check of the account than Rec.
bool CheckNumberUsed(const QString &Association, int Account, int No, int Rec);
