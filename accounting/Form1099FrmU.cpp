/*
 * Lists the payees whose checks in a year reach a threshold, and prints their 1099 forms.
 * RefreshJournal sums the journal in SQL, lets Payees1099 merge and filter the sums, stores the
 * result in Journal1099 and opens the grid on that table. Print1099 works from the grid's rows,
 * not from the journal, and fetches address and tax number again through FindPayee. A change of
 * threshold, kind or year rebuilds the list and drops the selection, so rows must be selected
 * after the last change.
 */
#include "Form1099FrmU.h"

#include "ui_Form1099FrmU.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/IOModU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "platform/SecretBoxU.h"

// Merges in one pass, keyed by {VendID, 0} or {0, RiderID}, so vendor 5 and contestant 5 stay
// apart. With a threshold of 600, checks {5, 9, 400} and {5, 0, 200} both go to vendor 5, whose
// 600 is kept because the limit itself counts. Filtering waits for the end, since a total is not
// known before the last check.
QList<T1099Payee> Payees1099(const QList<T1099Check> &Checks, Currency Threshold)
{
    QList<T1099Payee> payees;
    // Holds positions in payees, not pointers, since the list may move its elements as it grows.
    QHash<std::pair<int, int>, qsizetype> at;
    for (const T1099Check &c : Checks) {
        const std::pair<int, int> key = c.VendID > 0 ? std::pair{c.VendID, 0} : std::pair{0, c.RiderID};
        auto it = at.find(key);
        if (it == at.end()) {
            it = at.insert(key, payees.size());
            payees << T1099Payee{key.first, key.second, {}};
        }
        payees[*it].Total += c.Amount;
    }
    QList<T1099Payee> kept;
    for (const T1099Payee &p : payees)
        if (p.Total >= Threshold)
            kept << p;
    return kept;
}

namespace {

// A payee's name, address and tax number: a vendor from the vendors, a
// contestant from the contestants; found only when exactly one row has it.
struct TPayee {
    QString Name, Address, CSZ, TaxNumber;
};

// Looks in Vendors when VendID is above zero, else in AllNames. It returns false and leaves p
// untouched when the ID matches no row or several. The fields are read by position, so both
// SELECTs must keep the same column order.
bool FindPayee(int VendID, int RiderID, TPayee &p)
{
    auto q = VendID > 0 ? LocalQuery(QStringLiteral("SELECT RName, Address, CSZ, SS FROM Vendors WHERE VendID = :ID"),
                                     {{QStringLiteral("ID"), VendID}})
                        : LocalQuery(QStringLiteral("SELECT RName, Address, CSZ, SS FROM AllNames WHERE RiderID = :ID"),
                                     {{QStringLiteral("ID"), RiderID}});
    q->Open();
    if (q->RecordCount() != 1)
        return false;
    const QList<TField *> &f = q->Fields();
    // The form carries the whole number; a contestant's is kept sealed.
    p = {f.at(0)->AsString(), f.at(1)->AsString(), f.at(2)->AsString(), SecretBox::Reveal(f.at(3)->AsString())};
    return true;
}

// "%7.2n": the amount with the workstation's separators, at least seven wide.
QString Amount(Currency c) { return QLocale().toString(c.RoundTo(2).ToDouble(), 'f', 2).rightJustified(7); }

// An empty item n wide that pushes what follows to the right; the printing code places its text by
// column with it.
TPrnItem Blank(int n) { return {QString(), n}; }

} // namespace

TForm1099Frm::TForm1099Frm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TForm1099Frm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form1099Frm"));
    AmountFld = ui->AmountFld;
    YearFld = ui->YearFld;
    PayoutsCk = ui->PayoutsCk;
    SelectAllCk = ui->SelectAllCk;
    RefreshBtn = ui->RefreshBtn;
    PrintBtn = ui->PrintBtn;
    OkBtn = ui->OkBtn;
    StatusLbl = ui->StatusLbl;
    JournalGrid = ui->JournalGrid;
    JournalQry = new TQuery(QStringLiteral("JournalQry"), this);
    JournalQry->ReadOnly = true;
    JournalSrc = new TDataSource(QStringLiteral("JournalSrc"), this);
    JournalSrc->SetDataSet(JournalQry);
    JournalGrid->SetDataSource(JournalSrc);
    LayOutGrid(JournalGrid, {{"RIDERID", 7, "RID"}, {"VENDID", 7, "VID"}, {"RNAME", 30, "NAME"}, {"CREDITS", 12, "CREDITS"}});
    JournalGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JournalGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    JournalGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The forms of the year just ended are the ones to file.
    YearFld->setValue(QDate::currentDate().year() - 1);
    // Connected after the year is set, so that setting it doesn't rebuild the list before the
    // window is shown. Only the button passes true: a half-typed threshold is told in StatusLbl,
    // without a message box at each key.
    connect(RefreshBtn, &QPushButton::clicked, this, [this] { RefreshJournal(true); });
    connect(AmountFld, &QLineEdit::textEdited, this, [this] { RefreshJournal(); });
    connect(PayoutsCk, &QCheckBox::clicked, this, [this] { RefreshJournal(); });
    connect(YearFld, &QSpinBox::valueChanged, this, [this] { RefreshJournal(); });
    connect(SelectAllCk, &QCheckBox::toggled, this, &TForm1099Frm::SelectAllCkClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TForm1099Frm::PrintBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TForm1099Frm::~TForm1099Frm() = default;

void TForm1099Frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm1099Frm::FormShow()
{
    // Unchecking clears the selection through toggled, but that signal doesn't come when the box
    // was already off, hence the explicit clearSelection.
    SelectAllCk->setChecked(false);
    JournalGrid->clearSelection();
    RefreshJournal();
}

void TForm1099Frm::RefreshJournal(bool Tell)
{
    const std::optional<Currency> threshold = Currency::Parse(AmountFld->text().trimmed());
    if (!threshold) {
        // the list stays as it was until the threshold is an amount again
        StatusLbl->setText(QStringLiteral("The threshold \"%1\" is not an amount.").arg(AmountFld->text()));
        if (Tell)
            Dialogs::MessageBox(StatusLbl->text(), Dialogs::Title());
        return;
    }
    StatusLbl->clear();
    const int year = YearFld->value();
    // The year's checks of the kind, by payee; voided checks pay nobody.
    auto q = LocalQuery(QStringLiteral("SELECT COALESCE(VendID, 0) AS VendID, COALESCE(RiderID, 0) AS RiderID, SUM(Credit) AS Total FROM Journal WHERE "
                                       "Association = :Association AND CCheck = TRUE AND COALESCE(Payout, FALSE) = :Payout "
                                       "AND JDate >= :BegDate AND JDate <= :EndDate AND (Status IS NULL OR Status <> :Voided) "
                                       "AND COALESCE(Void, FALSE) = FALSE GROUP BY 1, 2"),
                        {{QStringLiteral("Association"), SysObj->Association},
                         {QStringLiteral("Payout"), PayoutsCk->isChecked()},
                         {QStringLiteral("BegDate"), QDate(year, 1, 1)},
                         {QStringLiteral("EndDate"), QDate(year, 12, 31)},
                         {QStringLiteral("Voided"), QStringLiteral("Voided")}});
    q->Open();
    // The sums come grouped by vendor and contestant together, so one vendor can fill several
    // rows, which Payees1099 adds up. COALESCE turns a missing ID into 0, which the key test there
    // reads as none. Status needs its IS NULL test because a comparison with NULL is not true in
    // SQL, and checks without a status would drop out.
    QList<T1099Check> checks;
    for (; !q->Eof(); q->Next()) {
        const QList<TField *> &f = q->Fields();
        checks << T1099Check{f.at(0)->AsInteger(), f.at(1)->AsInteger(), f.at(2)->AsCurrency()};
    }
    const QList<T1099Payee> payees = Payees1099(checks, *threshold);
    try {
        // The delete and the inserts belong to one unit of work, so that the old list gives way to
        // the new one as a whole. Commit comes after the last insert, and an exception skips it.
        TLocalWork work;
        LocalQuery(QStringLiteral("DELETE FROM Journal1099 WHERE Association = :Association"),
                   {{QStringLiteral("Association"), SysObj->Association}})
            ->ExecSQL();
        TProgress progress(TProgress::Gauge);
        progress.Start(QStringLiteral("Computing 1099s"), int(payees.size()) + 1);
        progress.SecondShown(false);
        int rec = NextMod->NextKey(QStringLiteral("Journal1099"));
        auto ins = LocalQuery(QStringLiteral("INSERT INTO Journal1099 (Rec, Association, RiderID, VendID, RName, Credits) "
                                             "VALUES (:Rec, :Association, :RiderID, :VendID, :RName, :Credits)"));
        for (const T1099Payee &p : payees) {
            TPayee who;
            // A payee not found exactly once gets no row and so can't be printed, but still counts
            // as a step of the gauge.
            if (FindPayee(p.VendID, p.RiderID, who)) {
                ins->ParamByName(QStringLiteral("Rec")) = rec++;
                ins->ParamByName(QStringLiteral("Association")) = SysObj->Association;
                // The unused ID is stored as a null integer, not as 0. Print1099 reads it back
                // with toInt, which gives 0 for null, so FindPayee turns to the same table again.
                ins->ParamByName(QStringLiteral("RiderID")) = p.VendID > 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(p.RiderID);
                ins->ParamByName(QStringLiteral("VendID")) = p.VendID > 0 ? QVariant(p.VendID) : QVariant(QMetaType::fromType<int>());
                ins->ParamByName(QStringLiteral("RName")) = who.Name;
                ins->ParamByName(QStringLiteral("Credits")) = p.Total.ToDouble();
                ins->ExecSQL();
            }
            progress.Step();
        }
        work.Commit();
        progress.Finish();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    // This runs after a failed rebuild too, so that the grid shows what the table holds.
    JournalQry->Close();
    JournalQry->Database = ServerMod->BKDatabase;
    JournalQry->Transaction = ServerMod->BKTransaction;
    JournalQry->SetSQL(QStringLiteral("SELECT * FROM Journal1099 WHERE Association = :Association ORDER BY RName"));
    JournalQry->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    JournalQry->Open();
    if (TField *f = JournalQry->FindField(QStringLiteral("CREDITS")))
        f->DisplayFormat = QStringLiteral("0.00");
    // The rows were read anew, so an old row position may now stand for another payee.
    JournalGrid->clearSelection();
    SelectAllCk->setChecked(false);
}

void TForm1099Frm::SelectAllCkClick()
{
    if (SelectAllCk->isChecked())
        JournalGrid->selectAll();
    else
        JournalGrid->clearSelection();
}

void TForm1099Frm::PrintBtnClick()
{
    if (!JournalGrid->selectionModel()->hasSelection()) {
        Dialogs::ShowMessage(QStringLiteral("Please select record(s) to print."));
        return;
    }
    if (IOMod->PrintDlg(QStringLiteral("Form 1099")))
        Print1099();
}

void TForm1099Frm::Print1099()
{
    // These two are shared through GlobalObj, so they are set afresh in case an earlier report
    // left them otherwise.
    GlobalObj->AmountPrinted = 0;
    GlobalObj->NewPage = true;
    auto s = LocalQuery(QStringLiteral("SELECT PName, Address, City, State, Zip, SS, Contact, Phone, Email FROM SetupDet "
                                       "WHERE Association = :Association"),
                        {{QStringLiteral("Association"), SysObj->Association}});
    s->Open();
    // The index is the column's place in the SELECT, from 0 for PName to 8 for Email. Without a
    // setup row each value is empty and the forms still print.
    const auto payer = [&s](int i) { return s->IsEmpty() ? QString() : s->Fields().at(i)->AsString(); };
    const QString name = payer(0), address = payer(1), csz = payer(2) + QStringLiteral(", ") + payer(3) + u' ' + payer(4),
                  tax = payer(5);
    const int rows = JournalQry->Active() ? JournalQry->RecordCount() : 0;
    QList<int> selected;
    for (const QModelIndex &i : JournalGrid->selectionModel()->selectedRows())
        selected << i.row();
    std::sort(selected.begin(), selected.end());

    TProgress progress(TProgress::Abort);
    progress.Start(QStringLiteral("Printing 1099s"), rows + 1);
    PrnObj->SetFont(10);
    PrnObj->BeginReport(QStringLiteral("Form 1099"), poPortrait);
    int count = 0, onPage = 0;
    Currency total;
    // A full page is left only when something follows it.
    const auto newPageIfFull = [&onPage](int full) {
        // onPage counts the forms on the current page. With three payees, the third call finds 2
        // and starts page two, which then holds 1; the 1096 form, asking with 1, therefore starts
        // page three.
        if (onPage < full)
            return;
        Printer()->NewPage();
        GlobalObj->AmountPrinted = 0;
        GlobalObj->NewPage = true;
        onPage = 0;
    };
    const int vend = JournalQry->FieldByName(QStringLiteral("VENDID"))->Index,
              rider = JournalQry->FieldByName(QStringLiteral("RIDERID"))->Index,
              credits = JournalQry->FieldByName(QStringLiteral("CREDITS"))->Index;
    for (int r = 0; r < rows && !PrnObj->Aborted(); ++r) {
        TPayee who;
        // Rows are walked in grid order, so the forms come out by name whatever the order of
        // selection. A payee who no longer matches exactly one row is passed over and enters
        // neither count nor total.
        if (selected.contains(r) && FindPayee(JournalQry->RowValue(r, vend).toInt(), JournalQry->RowValue(r, rider).toInt(), who)) {
            const Currency amount = Currency::FromDouble(JournalQry->RowValue(r, credits).toDouble());
            newPageIfFull(2);
            PrnObj->SetFont(10);
            if (GlobalObj->NewPage) {
                // The top margin goes before a page's first form only; the second is placed by the
                // skip of 15 after the first.
                PrnObj->Skip(6);
                GlobalObj->NewPage = false;
            }
            // The skips and blanks fit the text to the pre-printed form, so a line added or
            // removed here shifts all that follows on the page, the second form included.
            PrnObj->PrintLine({Blank(10), {name, 50}}, false);
            PrnObj->PrintLine({Blank(10), {address, 50}}, false);
            PrnObj->PrintLine({Blank(10), {csz, 50}}, false);
            PrnObj->Skip(1);
            // Amount pads to seven characters, so 600 prints as 600.00 with one space before it. A
            // longer amount is not cut.
            PrnObj->PrintLine({Blank(42), {Amount(amount), 25}}, false);
            PrnObj->Skip(2);
            PrnObj->PrintLine({Blank(10), {tax, 10}, Blank(5), {who.TaxNumber, 10}}, false);
            PrnObj->Skip(2);
            PrnObj->PrintLine({Blank(10), {who.Name, 50}}, false);
            PrnObj->Skip(2);
            PrnObj->PrintLine({Blank(10), {who.Address, 50}}, false);
            PrnObj->Skip(2);
            PrnObj->PrintLine({Blank(10), {who.CSZ, 50}}, false);
            if (++onPage == 1)
                PrnObj->Skip(15); // the page's second form follows
            ++count;
            total += amount;
        }
        progress.Step();
        // Pending events are handled between rows; without this the window would not react until
        // the loop ends.
        QCoreApplication::processEvents();
    }
    progress.Fill();
    progress.Shown(false);
    if (Dialogs::MessageBox(QStringLiteral("Print 1096 Form?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        == mrYes) {
        newPageIfFull(1);
        PrnObj->SetFont(10);
        PrnObj->Skip(9);
        PrnObj->PrintLine({Blank(7), {name, 50}}, false);
        PrnObj->Skip(2);
        PrnObj->PrintLine({Blank(7), {address, 50}}, false);
        PrnObj->Skip(1);
        PrnObj->PrintLine({Blank(7), {csz, 50}}, false);
        PrnObj->Skip(1);
        PrnObj->PrintLine({Blank(7), {payer(6), 30}, {payer(7), 25}}, false);
        PrnObj->Skip(1);
        PrnObj->PrintLine({Blank(7), {payer(8), 25}}, false);
        PrnObj->Skip(1);
        // an employer number (12-3456789) has its own box, left of a social security number's
        TPrnItems line = tax.indexOf(u'-') == 2 ? TPrnItems{Blank(7), {tax, 30}} : TPrnItems{Blank(22), {tax, 15}};
        // Both layouts end at column 37 (7 + 30 or 22 + 15), so the count and the total start in
        // the same place. The first dash of 12-3456789 is at index 2, that of 123-45-6789 at index
        // 3.
        line << TPrnItem{QString::number(count), 25} << TPrnItem{Amount(total), 10};
        PrnObj->PrintLine(line, false);
        PrnObj->Skip(8);
        // The mark stands 12 columns in for payouts and 16 otherwise, following the check box that
        // also chose the listed checks.
        PrnObj->PrintLine({Blank(PayoutsCk->isChecked() ? 12 : 16), {QStringLiteral("X"), 5}}, false);
    }
    PrnObj->EndReport();
}
