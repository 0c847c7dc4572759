/*
 * Lists the Payouts rows of one association, event and class in a grid where each can be ticked
 * for payment and for one kind of payment. Showing the dialog runs FormShow, which binds the query
 * to the class held in SysObj and installs the handlers that keep the kinds exclusive. Single
 * ticks are stored by the dataset's post hook, while the mark and clear buttons go through
 * MarkAll, one UPDATE for the class. OK reports 1 in GlobalObj->FrmResult once UnclearRows finds
 * nothing; Cancel reports -1.
 */
#include "PayoutsFrmU.h"

#include "ui_PayoutsFrmU.h"

#include <QHeaderView>
#include <algorithm>
#include <QPushButton>

#include "accounting/ClassChecksFrmU.h"
#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

namespace {

// Runs after each post and delete, so a tick in the grid is stored at once. When storing fails,
// Abort breaks off the operation instead of letting it go on as if saved.
void Store(TDataSet &d)
{
    if (!StoreDataSet(d))
        Abort();
}

} // namespace

TPayoutsFrm::TPayoutsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPayoutsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PayoutsFrm"));
    PayoutsGrid = ui->PayoutsGrid;
    PayChecksBtn = ui->PayChecksBtn;
    PayAchBtn = ui->PayAchBtn;
    PayCashBtn = ui->PayCashBtn;
    ClearPay = ui->ClearPay;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;

    TDataSetSpec spec;
    spec.Name = QStringLiteral("PayoutsQry");
    spec.Table = QStringLiteral("Payouts");
    spec.Keys = {QStringLiteral("REC"), QStringLiteral("USERNAME")};
    spec.UpdateName = QStringLiteral("PayoutsUpd");
    spec.SourceName = QStringLiteral("PayoutsSrc");
    // MakeDataSet also fills PayoutsUpd and PayoutsSrc through the pointers, so the grid can be
    // given its source only after this call.
    PayoutsQry = MakeDataSet(this, spec, &PayoutsUpd, &PayoutsSrc);
    PayoutsQry->AfterPost = PayoutsQry->AfterDelete = Store;
    PayoutsGrid->SetDataSource(PayoutsSrc);
    LayOutPayouts();

    connect(PayChecksBtn, &QPushButton::clicked, this, &TPayoutsFrm::PayChecksBtnClick);
    connect(PayAchBtn, &QPushButton::clicked, this, &TPayoutsFrm::PayAchBtnClick);
    connect(PayCashBtn, &QPushButton::clicked, this, &TPayoutsFrm::PayCashBtnClick);
    connect(ClearPay, &QPushButton::clicked, this, &TPayoutsFrm::ClearPayClick);
    connect(OkBtn, &QPushButton::clicked, this, &TPayoutsFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPayoutsFrm::CancelBtnClick);
}

TPayoutsFrm::~TPayoutsFrm() = default;

void TPayoutsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPayoutsFrm::FormShow()
{
    // These flags tell which mark-all buttons were used in this showing; ticks on single rows do
    // not set them.
    SysObj->ACH = SysObj->Checks = SysObj->Cash = false;
    TQuery &q = *PayoutsQry;
    q.Close();
    q.Database = ServerMod->BKDatabase;
    q.Transaction = ServerMod->BKTransaction;
    // The full select and the key list share this tail, so both cover the same rows in the same
    // order.
    const QString where = QStringLiteral(" From Payouts Where Association = :Association and Event = :Event and "
                                         "EClass = :EClass Order By Div ASC, Place ASC");
    q.SetSQL(QStringLiteral("Select *") + where);
    // A class of thousands of winners opens on their keys and the page
    // shown; the payee and marks that OK checks on every row are in the key
    // list.
    q.SetFetchOnDemand(QStringLiteral("Select REC, RNAME, PAY, ACH, RCHECK, CASH") + where,
                       QStringLiteral("Select * From Payouts Where REC") + KeyMarks(), {QStringLiteral("REC")});
    // MarkAll reads these three parameters back as its scope, so it marks the class that was
    // listed even if SysObj has moved on since.
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q.ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    q.Open();
    q.First();
    // One kind of payment a row: ticking one unticks the others.
    const QStringList kinds{QStringLiteral("ACH"), QStringLiteral("RCHECK"), QStringLiteral("CASH")};
    // The handlers outlive this method, so they hold copies of the kind names. Ticking ACH on a
    // row with RCHECK set unticks RCHECK; that change calls RCHECK's own handler, which returns at
    // its first test, so the calls do not go round.
    for (const QString &kind : kinds)
        q.FieldByName(kind)->OnChange = [&q, kinds, kind](TField &f) {
            if (!f.AsBoolean())
                return;
            for (const QString &other : kinds)
                if (other != kind && q.FieldByName(other)->AsBoolean())
                    q.FieldByName(other)->SetAsBoolean(false);
        };

    // The animal column only for an event that keeps animals.
    auto ev = LocalQuery(QStringLiteral("SELECT HORSESON FROM Events WHERE Association = :Association AND Event = :Event"),
                         {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}});
    ev->Open();
    // With no row for the event in Events, the column is hidden as well.
    q.FieldByName(QStringLiteral("HORSE"))->Visible = !ev->IsEmpty() && ev->Fields().at(0)->AsBoolean();
    q.FieldByName(QStringLiteral("AMOUNT"))->DisplayFormat = QStringLiteral("0.00");
    LayOutPayouts();
}

void TPayoutsFrm::LayOutPayouts()
{
    LayOutGrid(PayoutsGrid, {{"PAY", 4, "Pay"},
                             {"ACH", 4, "ACH"},
                             {"RCHECK", 5, "Check"},
                             {"CASH", 4, "Cash"},
                             {"RNAME", 30, "Payee"},
                             {"SPONSORED", 30, "Sponsored"},
                             {"HORSE", 20, "ANIMAL"},
                             {"DIV", 5, "Div"},
                             {"PLACE", 6, "Place"},
                             {"AMOUNT", 14, "Amount"}});
}

// Marks the whole class by one UPDATE, then compares the stored rows with the listed ones. If they
// match, the grid is given the new marks directly; otherwise, or after a database error, it is
// read again.
void TPayoutsFrm::MarkAll(const QString &caption, bool pay, bool ach, bool check, bool cash)
{
    TQuery &q = *PayoutsQry;
    // A row still being edited is settled first, so that its old marks are not posted over the new
    // ones afterwards.
    q.CheckBrowseMode();
    TProgress progress(TProgress::Gauge);
    progress.Start(caption, 2);
    // The rows the list shows, marked by one statement: all or none, as
    // stored now (another workstation may have paid and removed them).
    const QVariantHash scope{{QStringLiteral("Association"), q.ParamByName(QStringLiteral("Association")).Value},
                             {QStringLiteral("Event"), q.ParamByName(QStringLiteral("Event")).Value},
                             {QStringLiteral("EClass"), q.ParamByName(QStringLiteral("EClass")).Value}};
    const QString where = QStringLiteral(" WHERE Association = :Association AND Event = :Event AND EClass = :EClass");
    // Stays false when the work below throws, so a failed update leads to a reread and the grid
    // shows what is really stored.
    bool same = false;
    try {
        FreshWork([&] {
            QVariantHash marks = scope;
            marks.insert(QVariantHash{{QStringLiteral("Pay"), pay},
                                      {QStringLiteral("ACH"), ach},
                                      {QStringLiteral("RCheck"), check},
                                      {QStringLiteral("Cash"), cash}});
            LocalQuery(QStringLiteral("UPDATE Payouts SET Pay = :Pay, ACH = :ACH, RCheck = :RCheck, Cash = :Cash")
                           + where,
                       marks)
                ->ExecSQL();
            // New rows take greater keys than any before, so the same count
            // and sum of keys is the same rows.
            auto stored = LocalQuery(
                QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CAST(Rec AS BIGINT)), 0) FROM Payouts") + where, scope);
            // With keys 4, 7 and 9 listed, the count is 3 and the sum 20. If 7 has been removed
            // elsewhere, the table gives 2 and 13; if 12 has also come in, 3 and 25. Either way
            // the list is out of date. COALESCE turns the null sum of an empty class into 0, which
            // matches an empty list.
            stored->Open();
            const int recCol = q.FieldByName(QStringLiteral("REC"))->Index;
            qint64 sum = 0;
            for (int r = 0; r < q.RecordCount(); ++r)
                sum += q.RowValue(r, recCol).toLongLong();
            same = stored->Fields().at(0)->AsInteger() == q.RecordCount()
                   && stored->Fields().at(1)->Value().toLongLong() == sum;
        });
    } catch (const EDatabaseError &e) {
        ShowNotSaved(DatabaseErrorInWords(e.Message));
    }
    progress.Step();
    if (same) {
        // The list holds the rows marked: they show the marks without being
        // read again.
        for (auto [name, on] :
             {std::pair{"PAY", pay}, std::pair{"ACH", ach}, std::pair{"RCHECK", check}, std::pair{"CASH", cash}})
            q.SetStoredValues(q.FieldByName(QLatin1String(name))->Index, [on](int) { return QVariant(on); });
    } else {
        // Record numbers count from 1. A cursor on row 10 of a list that comes back with 8 rows
        // lands on row 8, and an empty list is left alone.
        const int row = q.RecNo();
        q.Close();
        q.Open();
        if (row > 0 && !q.IsEmpty())
            q.SetRecNo(std::min(row, q.RecordCount()));
    }
    progress.Finish();
}

void TPayoutsFrm::PayChecksBtnClick()
{
    // The flags are in the order pay, ACH, check, cash. Setting all four also clears a kind chosen
    // earlier, so each row is left with exactly one.
    MarkAll(QStringLiteral("Marking Check Payouts"), true, false, true, false);
    PayoutsQry->First();
    SysObj->Checks = true;
}

void TPayoutsFrm::PayAchBtnClick()
{
    MarkAll(QStringLiteral("Marking ACH Payouts"), true, true, false, false);
    PayoutsQry->First();
    SysObj->ACH = true;
}

void TPayoutsFrm::PayCashBtnClick()
{
    MarkAll(QStringLiteral("Marking Cash Payouts"), true, false, false, true);
    PayoutsQry->First();
    SysObj->Cash = true;
}

void TPayoutsFrm::ClearPayClick()
{
    // PAY is cleared along with the kinds, so no row marked here can hold up OK: UnclearRows looks
    // only at rows ticked to pay.
    MarkAll(QStringLiteral("Clearing Payouts"), false, false, false, false);
    PayoutsQry->Last();
}

QStringList TPayoutsFrm::UnclearRows()
{
    QStringList out;
    TQuery &q = *PayoutsQry;
    if (!q.Active())
        return out;
    // Reads the rows by index, so the grid's cursor does not move. A row with PAY, ACH and CASH
    // counts 2 kinds and one with PAY alone counts 0, so both are listed; a row with ACH but no
    // PAY is passed over. A payee with two such rows is named twice.
    for (int r = 0; r < q.RecordCount(); ++r) {
        const auto flag = [&](const char *name) { return q.RowValue(r, q.FieldByName(QString::fromLatin1(name))->Index).toBool(); };
        const int kinds = int(flag("ACH")) + int(flag("RCHECK")) + int(flag("CASH"));
        if (flag("PAY") && kinds != 1)
            out << q.RowValue(r, q.FieldByName(QStringLiteral("RNAME"))->Index).toString();
    }
    return out;
}

void TPayoutsFrm::OkBtnClick()
{
    // Settles a tick still being edited, so that the check below sees it.
    PayoutsQry->CheckBrowseMode();
    // A row paid without one clear way would leave no mark on the run list,
    // and its winnings would be offered again.
    const QStringList unclear = UnclearRows();
    if (!unclear.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("Mark one of ACH, Check or Cash for every row to pay: ")
                                + unclear.join(QStringLiteral(", ")),
                            Dialogs::Title());
        // The dialog stays open with FrmResult untouched, so the rows can be corrected.
        return;
    }
    GlobalObj->FrmResult = 1;
    accept();
}

void TPayoutsFrm::CancelBtnClick()
{
    // Cancel gives up the payment and not the marks: those already stored stay in the table for
    // the next showing.
    PayoutsQry->CheckBrowseMode();
    GlobalObj->FrmResult = -1;
    reject();
}
