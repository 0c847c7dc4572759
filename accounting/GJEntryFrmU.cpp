/*
 * Lets a user type general journal lines into the work table GJEntry and moves them to Journal on
 * posting. A line is stored in GJEntry once the grid posts it, so lines not yet moved outlast the
 * dialog and come back at its next showing, picked by UserID. RefreshBtnClick opens the data and
 * sets up the pick lists, the dataset's events keep the totals current, and PostEntries copies and
 * deletes the lines in one unit of work. Refresh, post and cancel first settle a line still being
 * edited, and stop if that fails.
 */
#include "GJEntryFrmU.h"

#include "ui_GJEntryFrmU.h"

#include <QLabel>
#include <QPushButton>

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"

namespace {

// The SQL is set before the parameters, since they are looked up by the names it holds, and the
// query opens last.
void Reopen(TQuery &q, const QString &sql, const QVariantHash &params)
{
    q.Close();
    q.Database = ServerMod->BKDatabase;
    q.Transaction = ServerMod->BKTransaction;
    q.SetSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key()) = it.value();
    q.Open();
}

// A look-up list's shown texts and stored keys, read from a dataset.
struct TLookup {
    QStringList Shown, Stored;
};

// Entry n of Shown and entry n of Stored belong together, and the pick lists depend on it. With
// keyInText, account 4010 named Office supplies shows as "4010 Office supplies"; without it the
// text stands alone. A closed query gives two empty lists.
TLookup Lookup(TQuery &q, const char *key, const char *text, bool keyInText)
{
    TLookup l;
    if (!q.Active())
        return l;
    const int k = q.FieldByName(QString::fromLatin1(key))->Index, t = q.FieldByName(QString::fromLatin1(text))->Index;
    for (int r = 0; r < q.RecordCount(); ++r) {
        const QString stored = q.RowValue(r, k).toString();
        l.Stored << stored;
        l.Shown << (keyInText ? stored + u' ' + q.RowValue(r, t).toString() : q.RowValue(r, t).toString());
    }
    return l;
}

} // namespace

TGJEntryFrm::TGJEntryFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TGJEntryFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("GJEntryFrm"));
    GJEntryNav = ui->GJEntryNav;
    EntryGrid = ui->EntryGrid;
    RefreshBtn = ui->RefreshBtn;
    PostBtn = ui->PostBtn;
    CancelBtn = ui->CancelBtn;
    TotalsLbl = ui->TotalsLbl;

    TDataSetSpec spec;
    spec.Name = QStringLiteral("GJEntryQry");
    spec.Table = QStringLiteral("GJEntry");
    spec.Keys = {QStringLiteral("REC"), QStringLiteral("USERID")};
    spec.UpdateName = QStringLiteral("GJEntryUpd");
    spec.SourceName = QStringLiteral("GJEntrySrc");
    GJEntryQry = MakeDataSet(this, spec, &GJEntryUpd, &GJEntrySrc);
    GJEntryQry->AfterInsert = [](TDataSet &d) {
        // REC and USERID are the keys named in the spec, so a new line needs both before it is
        // stored. USERID also decides in whose list it appears.
        d.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("GJEntry")));
        d.FieldByName(QStringLiteral("USERID"))->SetAsInteger(SysObj->UserID);
        d.FieldByName(QStringLiteral("JDATE"))->SetAsDate(QDate::currentDate());
    };
    GJEntryQry->AfterPost = GJEntryQry->AfterDelete = [this](TDataSet &d) {
        // Runs after a post and after a delete. When the change could not be stored, Abort leaves
        // before ShowTotals, and the code round CheckBrowseMode catches it as EAbort.
        if (!StoreDataSet(d))
            Abort();
        ShowTotals();
    };
    // After the statements are built for the open columns.
    GJEntryQry->AfterOpen = [built = GJEntryQry->AfterOpen](TDataSet &d) {
        // built is the handler that was set before, copied before this one replaces it. Without
        // the call its work would be lost.
        if (built)
            built(d);
        const char *titles[][2] = {{"JDATE", "DATE"}, {"RCHECK", "CHECK"}, {"RNAME", "NAME"}, {"RMEMO", "MEMO"}};
        for (auto &t : titles)
            d.FieldByName(QString::fromLatin1(t[0]))->DisplayLabel = QString::fromLatin1(t[1]);
        for (const char *m : {"DEBIT", "CREDIT"})
            d.FieldByName(QString::fromLatin1(m))->DisplayFormat = QStringLiteral("0.00");
        d.FieldByName(QStringLiteral("JDATE"))->DisplayFormat = QStringLiteral("MM/dd/yy");
    };
    for (TQuery **q : {&VendorsQry, &NamesQry}) {
        // The look-ups get no table or keys, as they are only read; the readers given to pick set
        // their SQL later.
        TDataSetSpec look;
        look.Name = q == &VendorsQry ? QStringLiteral("VendorsQry") : QStringLiteral("NamesQry");
        *q = MakeDataSet(this, look);
        (*q)->ReadOnly = true;
    }

    EntryGrid->SetDataSource(GJEntrySrc);
    // The vendor and contestant cells are look-ups by name.
    LayOutGrid(EntryGrid, {{"JDATE", 10, "DATE"},
                           {"RCHECK", 8, "CHECK"},
                           {"VENDID", 10, "VENDID"},
                           {"RIDERID", 12, "RIDERID"},
                           {"RNAME", 24, "NAME"},
                           {"ACCOUNT", 8, "ACCOUNT"},
                           {"RMEMO", 30, "MEMO"},
                           {"DEBIT", 10, "DEBIT"},
                           {"CREDIT", 10, "CREDIT"}});
    GJEntryNav->SetButtons({TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit, TDBNavigator::Post,
                            TDBNavigator::Cancel});
    GJEntryNav->SetDataSet(GJEntryQry);
    GJEntryNav->SetGrid(EntryGrid);

    connect(RefreshBtn, &QPushButton::clicked, this, &TGJEntryFrm::RefreshBtnClick);
    connect(PostBtn, &QPushButton::clicked, this, &TGJEntryFrm::PostBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TGJEntryFrm::CancelBtnClick);
}

TGJEntryFrm::~TGJEntryFrm() = default;

void TGJEntryFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TGJEntryFrm::FormShow() { RefreshBtnClick(); }

void TGJEntryFrm::RefreshBtnClick()
{
    // A line still being typed is settled before the query closes, or reopening would lose it.
    if (GJEntryQry->Active()) {
        try {
            GJEntryQry->CheckBrowseMode();
        } catch (const EAbort &) {
            return; // told already; the typed line stays
        }
    }
    Reopen(*GJEntryQry, QStringLiteral("SELECT * FROM GJEntry WHERE UserID = :UserID ORDER BY Rec ASC"),
           {{QStringLiteral("UserID"), SysObj->UserID}});
    GJEntryQry->First();
    // The pickers: vendors and contestants by name, accounts by number, each
    // read again as its list drops down.
    const auto pick = [this](const QString &field, std::function<TLookup()> read, const char *nameField) {
        // One TLookup is shared by the reader, the chooser and Keys, so a picked position is
        // looked up in the very list that was shown. It lives on the heap because the grid keeps
        // these functions after this method returns.
        auto shown = std::make_shared<TLookup>();
        TDBGrid::TPickList p(
            [shown, read] {
                *shown = read();
                return shown->Shown;
            },
            [this, shown, nameField](int at) {
                if (at < 0 || at >= shown->Shown.size())
                    return;
                TQuery &q = *GJEntryQry;
                // A line that is only being browsed is put into edit before its field is written;
                // one already being edited or inserted is left in its state.
                if (q.State() == TDataSetState::Browse)
                    q.Edit();
                // For accounts the number is dropped: "4010 Office supplies" puts "Office
                // supplies" in RMEMO, which relies on the number holding no space. Names go in
                // whole. The QByteArray makes this a comparison of text, not of addresses.
                q.FieldByName(QString::fromLatin1(nameField))
                    ->SetAsString(nameField == QByteArray("RMEMO") ? shown->Shown.at(at).section(u' ', 1)
                                                                   : shown->Shown.at(at));
            });
        p.Keys = [shown] { return shown->Stored; };
        EntryGrid->SetPickList(field, p);
    };
    // The readers take a copy, as they run later, when a list drops down.
    const QVariantHash assoc{{QStringLiteral("Association"), SysObj->Association}};
    pick(
        QStringLiteral("VENDID"),
        [this, assoc] {
            Reopen(*VendorsQry,
                   QStringLiteral("SELECT VendID, RName FROM Vendors WHERE Association = :Association ORDER BY RName"),
                   assoc);
            return Lookup(*VendorsQry, "VENDID", "RNAME", false);
        },
        "RNAME");
    pick(
        QStringLiteral("RIDERID"),
        [this, assoc] {
            Reopen(
                *NamesQry,
                QStringLiteral("SELECT RiderID, RName FROM AllNames WHERE Association = :Association ORDER BY RName"),
                assoc);
            return Lookup(*NamesQry, "RIDERID", "RNAME", false);
        },
        "RNAME");
    pick(
        QStringLiteral("ACCOUNT"),
        [] {
            AcctObj->RefreshAcctsLuQry();
            return Lookup(*AcctMod->AccountsLuQry, "ACCOUNT", "DESCRIPTION", true);
        },
        "RMEMO");
    ShowTotals();
}

// Adds up the rows that the dataset holds, without a query of its own. A closed dataset shows two
// zeros.
void TGJEntryFrm::ShowTotals()
{
    TQuery &q = *GJEntryQry;
    Currency debits, credits;
    if (q.Active()) {
        const int d = q.FieldByName(QStringLiteral("DEBIT"))->Index, c = q.FieldByName(QStringLiteral("CREDIT"))->Index;
        for (int r = 0; r < q.RecordCount(); ++r) {
            debits += CurrencyFromVariant(q.RowValue(r, d));
            credits += CurrencyFromVariant(q.RowValue(r, c));
        }
    }
    TotalsLbl->setText(QStringLiteral("Debits: %1   Credits: %2").arg(debits.Format(2), credits.Format(2)));
}

// True means that the dialog may close: the lines were posted or there were none. False means that
// they were not posted, after a failed store, an answer other than Yes or a database error.
bool TGJEntryFrm::PostEntries()
{
    TQuery &q = *GJEntryQry;
    if (!q.Active())
        return true;
    try {
        q.CheckBrowseMode(); // a pending edit is stored first
    } catch (const EAbort &) {
        return false;
    }
    if (!q.Active() || q.IsEmpty())
        return true;
    Currency debits, credits;
    const int d = q.FieldByName(QStringLiteral("DEBIT"))->Index, c = q.FieldByName(QStringLiteral("CREDIT"))->Index;
    for (int r = 0; r < q.RecordCount(); ++r) {
        debits += CurrencyFromVariant(q.RowValue(r, d));
        credits += CurrencyFromVariant(q.RowValue(r, c));
    }
    // The comparison is exact, with no tolerance. Debits of 100.00 against credits of 60.00 and
    // 40.00 post without a question; against 60.00 alone the user is asked.
    if (!(debits == credits)
        && Dialogs::MessageBox(QStringLiteral("The debits (%1) and credits (%2) of this entry differ. Post it anyway?")
                                   .arg(debits.Format(2), credits.Format(2)),
                               Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
               != mrYes)
        return false;
    try {
        TLocalWork work;
        auto post = LocalQuery(QStringLiteral(
            "INSERT INTO Journal (Rec, UserName, Association, UserCode, JDate, RiderID, VendID, RName, RMemo, Debit, Credit, "
            "Account) VALUES (:Rec, :UserName, :Association, :UserCode, :JDate, :RiderID, :VendID, :RName, :RMemo, :Debit, "
            ":Credit, :Account)"));
        // Here done is the delete query, not QDialog::done. Copy and delete are committed
        // together, so that a line doesn't end up in both tables.
        auto done = LocalQuery(QStringLiteral("DELETE FROM GJEntry WHERE Rec = :Rec AND UserID = :UserID"));
        for (int r = 0; r < q.RecordCount(); ++r) {
            // Reads the rows held by the dataset. The deletes go to the table through their own
            // query, so r keeps its meaning while lines are removed.
            const auto v = [&](const char *f) { return q.RowValue(r, q.FieldByName(QString::fromLatin1(f))->Index); };
            // The journal line gets a new number; the one from GJEntry serves only to delete the
            // line there.
            post->ParamByName(QStringLiteral("Rec")) = NextMod->NextGJRec();
            post->ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
            post->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            post->ParamByName(QStringLiteral("UserCode")) = SysObj->UserCode;
            for (const char *f : {"JDATE", "RIDERID", "VENDID", "RNAME", "RMEMO", "DEBIT", "CREDIT", "ACCOUNT"})
                post->ParamByName(QString::fromLatin1(f)) = v(f);
            post->ExecSQL();
            done->ParamByName(QStringLiteral("Rec")) = v("REC");
            done->ParamByName(QStringLiteral("UserID")) = v("USERID");
            done->ExecSQL();
        }
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        return false;
    }
    // Reached only after the commit; reading again takes the posted lines off the grid.
    RefreshBtnClick();
    return true;
}

void TGJEntryFrm::PostBtnClick()
{
    if (PostEntries())
        done(QDialog::Accepted);
}

void TGJEntryFrm::CancelBtnClick()
{
    // Cancel throws no stored line away: they stay in GJEntry for the next showing. A line still
    // being edited is settled first, and if that fails the dialog stays open, with FrmResult
    // already set.
    GlobalObj->FrmResult = -1;
    try {
        if (GJEntryQry->Active())
            GJEntryQry->CheckBrowseMode();
    } catch (const EAbort &) {
        return;
    }
    done(QDialog::Rejected);
}
