/*
 * Runs the accounting window: chart of accounts, journal, checks, default accounts and the bank
 * account's setup. The constructor binds the widgets to AcctMod's queries and connects the
 * signals; FormShow then rereads the data at each opening, and FormClose posts what is still being
 * edited. Most buttons check the user's rights or the chosen period, ask, and hand the work to
 * AcctObj. The period and the default accounts are shared with other code through SysObj, so a
 * choice made here is copied there at once. The lookup query must be refreshed before the combos
 * are filled from it.
 */
#include "AccountingFrmU.h"

#include "ui_AccountingFrmU.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QLabel>
#include <QPixmap>
#include <QImage>
#include <QHeaderView>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

#include "accounting/AcctModU.h"
#include "accounting/AcctPickU.h"
#include "accounting/AcctU.h"
#include "accounting/CheckLayoutsU.h"
#include "core/AssocU.h"
#include "core/PrnObjects.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SetupU.h"
#include "core/SupportU.h"
#include "core/SysObjU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/ModifyBankFrmU.h"
#include "online/ServerU.h"
#include "platform/DBCtrlsU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/PrinterU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"

namespace {

// This entry is recognised by its text, in FiscalYear and in EventsComboChange, and the same text
// is put in SysObj->aEName, so it must not look like an event's entry.
const QString FiscalItem = QStringLiteral("<Fiscal Year>");

// The posting kinds of the default accounts page, top to bottom, with the
// working fields a choice updates at once.
struct TDefKind {
    // Number and Description are column names of the setup record. Number with "Fld" added is also
    // the object name of the edit field, as DrAccount gives DrAccountFld, and Picker is the object
    // name of the combo.
    const char *Label, *Number, *Description, *Picker;
    // Both pointers are null for a kind without working fields, such as Charges. DefPickerChosen
    // tests Account alone before it writes through both, so they must be set or null together.
    int TSysObj::*Account;
    QString TSysObj::*Text;
};
// DefRows is built in this order and the same index is used for both, so the row number of a pick
// finds its entry here. The bank account must stay first: DefPickerChosen reloads the bank data
// for row 0.
const TDefKind DefKinds[] = {
    {"Bank Account:", "DrAccount", "DrDescription", "CashLuCombo", &TSysObj::DrAccount, &TSysObj::DrDescription},
    {"Petty Cash:", "PcAccount", "PcDescription", "PettyLuCombo", &TSysObj::PcAccount, &TSysObj::PcDescription},
    {"Receivables:", "ArAccount", "ArDescription", "ArLuCombo", &TSysObj::ArAccount, &TSysObj::ArDescription},
    {"Payables:", "ApAccount", "ApDescription", "ApLuCombo", &TSysObj::ApAccount, &TSysObj::ApDescription},
    {"Registrations:", "SALESACCOUNT", "SALESDESCRIPTION", "SalesLuCombo", &TSysObj::SalesAccount, &TSysObj::SalesDescription},
    {"Charges:", "CSALESACCOUNT", "CSALESDESCRIPTION", "ChargesLookupCombo", nullptr, nullptr},
    {"Fixed Fees:", "FSALESACCOUNT", "FSALESDESCRIPTION", "FixedFeesLUCombo", nullptr, nullptr},
    {"Dunmeral:", "DNSalesAccount", "DNSalesDescription", "DNSalesLUCombo", &TSysObj::DNSalesAccount, &TSysObj::DNSalesDescription},
    {"Product Sales:", "PSalesAccount", "PSalesDescription", "PSalesLuCombo", &TSysObj::PSalesAccount, &TSysObj::PSalesDescription},
    {"Ad Revenue:", "ADACCOUNT", "ADDESCRIPTION", "AdRevCombo", &TSysObj::AdAccount, &TSysObj::AdDescription},
    {"Commissions:", "ComAccount", "ComDescription", "ComLuCombo", &TSysObj::ComAccount, &TSysObj::ComDescription},
    {"Refunds:", "REFACCOUNT", "REFDESCRIPTION", "RefundsCombo", nullptr, nullptr},
    {"Payouts:", "PoAccount", "PoDescription", "PayoutCombo", &TSysObj::PoAccount, &TSysObj::PoDescription},
    {"Merchant Fees:", "FEEACCOUNT", "FeeDescription", "MerchFeesCombo", &TSysObj::FeeAccount, &TSysObj::FeeDescription},
    {"Ret. Earnings:", "ReAccount", "ReDescription", "RetEarningsCombo", &TSysObj::ReAccount, &TSysObj::ReDescription},
    {"YTD Earnings:", "YtdAccount", "YtdDescription", "YtdEarningsCombo", &TSysObj::YtdAccount, &TSysObj::YtdDescription},
};

// A closed or empty dataset and an unknown column all give an empty text, so the callers need no
// checks of their own.
QString Text(TDataSet &d, const char *f)
{
    TField *x = d.Active() && !d.IsEmpty() ? d.FindField(QString::fromLatin1(f)) : nullptr;
    return x ? x->AsString() : QString();
}

// Decodes the picture bytes of a column and fits them into the box without distorting them: a 400
// by 100 picture in a box of 196 by 46 becomes 184 by 46. A null column or bytes that are no
// picture give an empty pixmap, which clears the label it is set on.
QPixmap Picture(TDataSet &d, const char *f, const QSize &box)
{
    TField *x = d.Active() && !d.IsEmpty() ? d.FindField(QString::fromLatin1(f)) : nullptr;
    const QImage img = x && !x->IsNull() ? QImage::fromData(x->Value().toByteArray()) : QImage();
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// Keeps the length of the trimmed number and replaces all but its last four characters:
// "123456789" becomes "XXXXX6789". A text of four characters or fewer comes back as it is.
QString MaskLastFour(const QString &Number)
{
    const QString t = Number.trimmed();
    if (t.size() <= 4)
        return t;
    return QString(t.size() - 4, u'X') + t.right(4);
}

// The widget pointers are taken from the form first, because everything after them works through
// these members. AcctMod may be null here: the bindings are then skipped and the grids get no data
// source. The methods that run later use AcctMod and AcctObj directly, so both must exist before
// the window is shown.
TAccountingFrm::TAccountingFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAccountingFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AccountingFrm"));
    PageControl = ui->PageControl;
    AccountsTab = ui->AccountsTab;
    JournalTab = ui->JournalTab;
    ChecksTab = ui->ChecksTab;
    DefaultsTab = ui->DefaultsTab;
    OnlineBankingTab = ui->OnlineBankingTab;
    VendorsTab = ui->VendorsTab;
    InventoryTab = ui->InventoryTab;
    EventBtn = ui->EventBtn;
    DateBtn = ui->DateBtn;
    EventsCombo = ui->EventsCombo;
    GJAcctCombo = ui->GJAcctCombo;
    AcctLuCombo = ui->AcctLuCombo;
    DetailAcctCombo = ui->DetailAcctCombo;
    DetailAcctCk = ui->DetailAcctCk;
    CksGrid = ui->CksGrid;
    AccountsNav = ui->AccountsNav;
    AcctPrintBtn = ui->AcctPrintBtn;
    GJPrintBtn = ui->GJPrintBtn;
    ChkRefreshBtn = ui->ChkRefreshBtn;
    ChkPrintBtn = ui->ChkPrintBtn;
    ChkDeleteBtn = ui->ChkDeleteBtn;
    ModifyBtn = ui->ModifyBtn;
    BankStartNum = ui->BankStartNum;
    BankForm = ui->BankForm;
    BankNameFld = ui->BankNameFld;
    BankRouteFld = ui->BankRouteFld;
    AccountNameFld = ui->AccountNameFld;
    AccountNumberFld = ui->AccountNumberFld;
    BankSignature1 = ui->BankSignature1;
    BankSignature2 = ui->BankSignature2;
    BankOnlineCk = ui->BankOnlineCk;
    SavingsBankCk = ui->SavingsBankCk;
    BeginDate = ui->BeginDate;
    EndDate = ui->EndDate;
    ReceivingDate = ui->ReceivingDate;
    AccountCk = ui->AccountCk;
    WebCk = ui->WebCk;
    DepositCk = ui->DepositCk;
    RefundedCk = ui->RefundedCk;
    ChargesCk = ui->ChargesCk;
    APBalancesCk = ui->APBalancesCk;
    Inv = ui->Inv;
    TF = ui->TF;
    DebitsFld = ui->DebitsFld;
    CreditsFld = ui->CreditsFld;
    DiffFld = ui->DiffFld;
    AccountsGrid = ui->AccountsGrid;
    GJGrid = ui->GJGrid;
    AcctRefreshBtn = ui->AcctRefreshBtn;
    ComputeBtn = ui->ComputeBtn;
    GJRefreshBtn = ui->GJRefreshBtn;
    OkBtn = ui->OkBtn;
    ClearAccountsMnu = ui->ClearAccountsMnu;
    ReLoadDefAcctsMnu = ui->ReLoadDefAcctsMnu;
    GJRefreshMnu = ui->GJRefreshMnu;
    ClearJournalMnu = ui->ClearJournalMnu;
    ExpJournalMnu = ui->ExpJournalMnu;
    CloseYearMnu = ui->CloseYearMnu;

    // Makes a menu entry owned by the window. One created with enabled false still appears in its
    // menu, greyed.
    auto item = [this](const QString &name, const QString &text, bool enabled = true) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        a->setEnabled(enabled);
        return a;
    };
    SpecifyDefAcctsMnu = item(QStringLiteral("SpecifyDefAcctsMnu"), QStringLiteral("Specify Default Accounts"));
    OnlineBankingMnu = item(QStringLiteral("OnlineBankingMnu"), QStringLiteral("Online Banking"));
    JournalEntriesMnu = item(QStringLiteral("JournalEntriesMnu"), QStringLiteral("Journal Entries"));
    ChecksRefreshMnu = item(QStringLiteral("ChecksRefreshMnu"), QStringLiteral("Refresh"));
    EditChecksMnu = item(QStringLiteral("EditChecksMnu"), QStringLiteral("Edit Checks"));
    ClassChecksMnu = item(QStringLiteral("ClassChecksMnu"), QStringLiteral("Class Checks"));
    HelpMnu = item(QStringLiteral("HelpMnu"), QStringLiteral("&Help"));
    // The financial, vendor and 1099 reports come with their own work.
    IncomeStatementMnu = item(QStringLiteral("IncomeStatementMnu"), QStringLiteral("Income Statement"), false);
    BalanceSheetMnu = item(QStringLiteral("BalanceSheetMnu"), QStringLiteral("Balance Sheet"), false);
    PrnGJMnu = item(QStringLiteral("PrnGJMnu"), QStringLiteral("General Journal"), false);
    PrnAcctsMnu = item(QStringLiteral("PrnAcctsMnu"), QStringLiteral("Chart of Accounts"), false);
    DefAcctInfoMnu = item(QStringLiteral("DefAcctInfoMnu"), QStringLiteral("Default Account Info"));
    CkRegisterMnu = item(QStringLiteral("CkRegisterMnu"), QStringLiteral("Check Register"));
    VendorListingMnu = item(QStringLiteral("VendorListingMnu"), QStringLiteral("Vendor Listing"), false);
    PurchaseOrdersMnu = item(QStringLiteral("PurchaseOrdersMnu"), QStringLiteral("Purchase Orders"), false);
    InventoryListingMnu = item(QStringLiteral("InventoryListingMnu"), QStringLiteral("Inventory Listing"), false);
    Form1099Mnu = item(QStringLiteral("Form1099Mnu"), QStringLiteral("1099 Forms"), false);
    // The chart and journal prints are reports of the same kind.
    AcctPrintBtn->setEnabled(false);
    GJPrintBtn->setEnabled(false);
    ExpJournalMnu->setEnabled(false);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *accounts = MainMenu1->addMenu(QStringLiteral("Accounts"));
    accounts->addActions({SpecifyDefAcctsMnu, OnlineBankingMnu, ClearAccountsMnu, ReLoadDefAcctsMnu});
    QMenu *journal = MainMenu1->addMenu(QStringLiteral("General Journal"));
    journal->addActions({GJRefreshMnu, JournalEntriesMnu, ClearJournalMnu, ExpJournalMnu});
    QMenu *checks = MainMenu1->addMenu(QStringLiteral("Checks"));
    checks->addActions({ChecksRefreshMnu, EditChecksMnu, ClassChecksMnu});
    QMenu *reports = MainMenu1->addMenu(QStringLiteral("&Reports"));
    reports->setObjectName(QStringLiteral("ReportsMnu"));
    reports->addActions({IncomeStatementMnu, BalanceSheetMnu, PrnGJMnu, PrnAcctsMnu, DefAcctInfoMnu, CkRegisterMnu,
                         VendorListingMnu, PurchaseOrdersMnu, InventoryListingMnu, Form1099Mnu});
    MainMenu1->addAction(CloseYearMnu);
    MainMenu1->addAction(HelpMnu);
    // A QDialog has no menu bar of its own; its layout places the bar above the content, so the
    // form must already have a layout here.
    layout()->setMenuBar(MainMenu1);

    AccountsNav->setObjectName(QStringLiteral("AccountsNav"));
    AccountsNav->SetButtons({TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit, TDBNavigator::Post,
                             TDBNavigator::Cancel});
    // The navigator and AccountsGrid work on the same AccountsQry, so its buttons act on the row
    // the grid shows as current.
    AccountsNav->SetDataSet(AcctMod ? AcctMod->AccountsQry : nullptr);
    AccountsNav->SetGrid(AccountsGrid);

    for (QWidget *b : std::initializer_list<QWidget *>{BankStartNum, BankForm, BankNameFld, BankRouteFld, AccountNameFld,
                                                       AccountNumberFld, BankSignature1, BankSignature2, ModifyBtn})
        b->setMaximumWidth(360);
    // The bank account's plain specifics are edited here; leaving a field
    // posts what was changed.
    BankForm->addItems(CheckForms());
    if (AcctMod) {
        // Each of these widgets edits its column directly, and the event filter posts the change
        // when focus leaves. The route and the account number are not in the list: their columns
        // hold text that must go through SecretBox::Reveal and be masked, which ShowBank does.
        for (auto [w, f] : std::initializer_list<std::pair<QWidget *, const char *>>{
                 {BankStartNum, "START_NUM"}, {BankForm, "FORM"}, {BankNameFld, "BANK_NAME"},
                 {AccountNameFld, "ACCOUNT_NAME"}, {BankOnlineCk, "BANK_ONLINE"}, {SavingsBankCk, "SAVINGS"}}) {
            TFieldLink::Bind(w, AcctMod->AcctsSrc, QString::fromLatin1(f));
            w->installEventFilter(this);
        }
    }
    // A signature is pasted onto its place, by its pop-up menu or Ctrl+V.
    for (int n : {1, 2}) {
        QLabel *sig = n == 1 ? BankSignature1 : BankSignature2;
        // A label takes no focus by default, and the paste shortcut below works only in the widget
        // that has it. The user clicks a signature first, and Ctrl+V then goes to that one, though
        // both labels use the same keys.
        sig->setFocusPolicy(Qt::ClickFocus);
        sig->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *paste = new QAction(QStringLiteral("Paste"), sig);
        paste->setShortcut(QKeySequence::Paste);
        paste->setShortcutContext(Qt::WidgetShortcut);
        sig->addAction(paste);
        connect(paste, &QAction::triggered, this, [this, n] { PasteSignature(n); });
    }
    resize(1250, 760);
    CksGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CksGrid->verticalHeader()->setVisible(false);

    // The default accounts page.
    for (int i = 0; i < int(std::size(DefKinds)); ++i) {
        const TDefKind &k = DefKinds[i];
        // The field and the picker are looked up by name and used without a test, so each name in
        // DefKinds must match an object of the form, and the picker must be a TDropCombo for the
        // cast below.
        TDefRow row{QString::fromLatin1(k.Number), QString::fromLatin1(k.Description),
                    findChild<QLineEdit *>(QString::fromLatin1(k.Number) + QStringLiteral("Fld")),
                    findChild<QComboBox *>(QString::fromLatin1(k.Picker))};
        if (AcctMod)
            TFieldLink::Bind(row.Number, AcctMod->SetupDetSrc, row.NumberCol);
        row.Number->setReadOnly(true); // the picker sets it, with its description
        // The chart is read again each time a list is opened, so an account just added on the
        // accounts page can be picked.
        connect(static_cast<TDropCombo *>(row.Picker), &TDropCombo::DropDown, this, [this] {
            AcctObj->RefreshAcctsLuQry();
            FillPickers();
        });
        // activated fires when the user picks an entry, not when code sets the index, so
        // FillPickers can refill the combos without writing to the setup.
        connect(row.Picker, qOverload<int>(&QComboBox::activated), this, [this, i](int index) { DefPickerChosen(i, index); });
        DefRows << row;
    }

    EventsQry = new TQuery(QStringLiteral("EventsQry"), this);
    EventsQry->ReadOnly = true;
    AccountsGrid->SetDataSource(AcctMod ? AcctMod->AccountsSrc : nullptr);
    // The statements and closings select accounts by these words exactly.
    AccountsGrid->SetPickList(QStringLiteral("CATEGORY"),
                              TDBGrid::TPickList::Fixed({QStringLiteral("Current Asset"), QStringLiteral("Fixed Asset"),
                                                         QStringLiteral("Current Liability"),
                                                         QStringLiteral("Long-Term Liability"), QStringLiteral("Equity"),
                                                         QStringLiteral("Income"), QStringLiteral("COGS"),
                                                         QStringLiteral("Expense")}));
    GJGrid->SetDataSource(AcctMod ? AcctMod->JournalSrc : nullptr);
    GJGrid->SetColumns({QStringLiteral("WEB"), QStringLiteral("USERCODE"), QStringLiteral("JDATE"), QStringLiteral("RCHECK"),
                        QStringLiteral("INVOICE"), QStringLiteral("RNAME"), QStringLiteral("ACCOUNT"), QStringLiteral("RMEMO"),
                        QStringLiteral("DEBIT"), QStringLiteral("CREDIT"), QStringLiteral("FOLIO"), QStringLiteral("TFBATCH"),
                        QStringLiteral("CHBATCH"), QStringLiteral("ACH"), QStringLiteral("REFUNDED"), QStringLiteral("CHARGE"),
                        QStringLiteral("AD"), QStringLiteral("DEPOSIT")});
    // A journal line's name is picked among the contestants, which ties the
    // line to the one picked; its account among the chart's, whose
    // description becomes the line's memo.
    {
        // The query is handed over as a function and so looked up when it is needed; AcctMod may
        // still be null while the window is built.
        GJGrid->SetPickList(QStringLiteral("RNAME"), ContestantPick([] { return AcctMod->JournalQry; }));
        // The functions of this pick list share one list of accounts: the first fills it, the
        // others look into it by position. The shared pointer keeps it alive for as long as any of
        // them exists.
        auto accounts = std::make_shared<QList<std::pair<QString, QString>>>();
        TDBGrid::TPickList acct(
            [accounts] {
                QStringList items;
                // Emptied before each reading, so that position n in this list and in the items
                // returned stays the same account.
                accounts->clear();
                auto a = LocalQuery(QStringLiteral("SELECT ACCOUNT, DESCRIPTION FROM Accounts WHERE Association = :Association "
                                                   "ORDER BY Account ASC"),
                                    {{QStringLiteral("Association"), SysObj->Association}});
                a->Open();
                for (; !a->Eof(); a->Next()) {
                    accounts->append({a->FieldByName(QStringLiteral("ACCOUNT"))->AsString(),
                                      a->FieldByName(QStringLiteral("DESCRIPTION"))->AsString()});
                    // Shown as number and description, such as "1010  Checking"; the number alone
                    // comes from Keys below.
                    items << accounts->last().first + QStringLiteral("  ") + accounts->last().second;
                }
                return items;
            },
            [accounts](int at) {
                // A position outside the list, such as -1 for no choice, leaves the memo as it is.
                if (at >= 0 && at < accounts->size())
                    AcctMod->JournalQry->FieldByName(QStringLiteral("RMEMO"))->SetAsString(accounts->at(at).second);
            });
        // Returns the account numbers in the order of the items, so an entry and its key are
        // matched by position. It reads what the last filling left, and is empty before the first
        // one.
        acct.Keys = [accounts] {
            QStringList keys;
            for (const auto &a : *accounts)
                keys << a.first;
            return keys;
        };
        acct.ListOnly = true;
        GJGrid->SetPickList(QStringLiteral("ACCOUNT"), std::move(acct));
    }
    for (QTabWidget *t : {PageControl})
        for (QWidget *hidden : {InventoryTab, DefaultsTab, OnlineBankingTab})
            t->setTabVisible(t->indexOf(hidden), false);

    // Connected only after the tabs above were hidden, since hiding the current tab changes the
    // page and would already start a refresh.
    connect(PageControl, &QTabWidget::currentChanged, this, &TAccountingFrm::PageControlChange);
    // toggled fires when the button is set and when it is cleared, so one connection switches the
    // event and date fields both ways.
    connect(EventBtn, &QRadioButton::toggled, this, &TAccountingFrm::EventBtnClick);
    connect(ui->EventsCombo, &TDropCombo::DropDown, this, &TAccountingFrm::FillEvents);
    connect(EventsCombo, qOverload<int>(&QComboBox::activated), this, &TAccountingFrm::EventsComboChange);
    connect(ui->GJAcctCombo, &TDropCombo::DropDown, this, [this] {
        if (AcctObj)
            AcctObj->RefreshAcctsLuQry();
        FillAccounts();
    });
    connect(BeginDate, &QDateEdit::dateChanged, this, &TAccountingFrm::BeginDateChange);
    connect(EndDate, &QDateEdit::dateChanged, this, &TAccountingFrm::EndDateChange);
    connect(AccountCk, &QCheckBox::toggled, this, &TAccountingFrm::AccountCkClick);
    connect(AcctRefreshBtn, &QPushButton::clicked, this, &TAccountingFrm::AcctRefreshBtnClick);
    connect(ComputeBtn, &QPushButton::clicked, this, &TAccountingFrm::ComputeBtnClick);
    connect(GJRefreshBtn, &QPushButton::clicked, this, &TAccountingFrm::GJRefreshBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(GJRefreshMnu, &QAction::triggered, this, &TAccountingFrm::GJRefreshMnuClick);
    connect(ClearJournalMnu, &QAction::triggered, this, &TAccountingFrm::ClearJournalMnuClick);
    connect(ClearAccountsMnu, &QAction::triggered, this, &TAccountingFrm::ClearAccountsMnuClick);
    connect(ReLoadDefAcctsMnu, &QAction::triggered, this, &TAccountingFrm::ReLoadDefAcctsMnuClick);
    connect(CloseYearMnu, &QAction::triggered, this, &TAccountingFrm::CloseYearMnuClick);
    connect(HelpMnu, &QAction::triggered, this, &TAccountingFrm::HelpMnuClick);
    // The page's tab is hidden at this point. Making it current fires PageControlChange, which
    // fills the page and shows the tab until another page is chosen.
    connect(SpecifyDefAcctsMnu, &QAction::triggered, this, [this] { PageControl->setCurrentWidget(DefaultsTab); });
    connect(OnlineBankingMnu, &QAction::triggered, this, [this] { PageControl->setCurrentWidget(OnlineBankingTab); });
    connect(JournalEntriesMnu, &QAction::triggered, this, &TAccountingFrm::JournalEntriesMnuClick);
    connect(ChecksRefreshMnu, &QAction::triggered, this, &TAccountingFrm::ChkRefreshBtnClick);
    connect(EditChecksMnu, &QAction::triggered, this, &TAccountingFrm::EditChecksMnuClick);
    connect(ClassChecksMnu, &QAction::triggered, this, &TAccountingFrm::ClassChecksMnuClick);
    connect(CkRegisterMnu, &QAction::triggered, this, &TAccountingFrm::ChkPrintBtnClick);
    connect(DefAcctInfoMnu, &QAction::triggered, this, &TAccountingFrm::DefAcctInfoMnuClick);
    connect(ChkRefreshBtn, &QPushButton::clicked, this, &TAccountingFrm::ChkRefreshBtnClick);
    connect(ChkPrintBtn, &QPushButton::clicked, this, &TAccountingFrm::ChkPrintBtnClick);
    connect(ChkDeleteBtn, &QPushButton::clicked, this, &TAccountingFrm::ChkDeleteBtnClick);
    connect(ModifyBtn, &QPushButton::clicked, this, &TAccountingFrm::ModifyBtnClick);
    connect(DetailAcctCk, &QCheckBox::toggled, DetailAcctCombo, &QWidget::setEnabled);
    // Both combos list the same accounts as GJAcctCombo, so opening one refreshes the lookup and
    // refills all three.
    for (QComboBox *c : {AcctLuCombo, DetailAcctCombo})
        connect(static_cast<TDropCombo *>(c), &TDropCombo::DropDown, this, [this] {
            AcctObj->RefreshAcctsLuQry();
            FillAccounts();
        });
    connect(ExpJournalMnu, &QAction::triggered, this, &TAccountingFrm::ExpJournalMnuClick);
    ConnectReports();
    SetUpVendorPages();
}

TAccountingFrm::~TAccountingFrm() = default;

// The data is read when the window is shown, not when it is built, so a window opened again starts
// from the present state of the tables.
void TAccountingFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// OK, Escape and the window's close button all end in done, so this is the one place where open
// edits are posted before the dialog goes.
void TAccountingFrm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

bool TAccountingFrm::FiscalYear() const { return EventsCombo->currentText() == FiscalItem; }

// Rebuilds the list and puts the former choice back by its text, which must be read before clear
// empties it. When that event is gone, or nothing was chosen, the first entry, the fiscal year, is
// selected. Setting the index does not fire activated, so SysObj keeps its event until
// EventsComboChange runs.
void TAccountingFrm::FillEvents()
{
    const QString shown = EventsCombo->currentText();
    EventsCombo->clear();
    EventsCombo->addItem(FiscalItem);
    auto q = LocalQuery(QStringLiteral("SELECT Event, BDate, EName FROM Events WHERE Association = :Association ORDER BY BDate DESC"),
                        {{QStringLiteral("Association"), SysObj->Association}});
    q->Open();
    for (; !q->Eof(); q->Next())
        EventsCombo->addItem(EventItemText(q->FieldByName(QStringLiteral("EVENT"))->AsInteger(),
                                           q->FieldByName(QStringLiteral("BDATE"))->AsDate(),
                                           q->FieldByName(QStringLiteral("ENAME"))->AsString()));
    const int at = EventsCombo->findText(shown);
    EventsCombo->setCurrentIndex(at >= 0 ? at : 0);
}

// Fills the three account combos with the descriptions in the lookup query, which the caller
// refreshes first. A closed query empties the lists. A description that is no longer found gives
// index -1, so that combo shows nothing chosen.
void TAccountingFrm::FillAccounts()
{
    QStringList names;
    TQuery *lu = AcctMod->AccountsLuQry;
    if (lu->Active()) {
        const int d = lu->FieldByName(QStringLiteral("DESCRIPTION"))->Index;
        for (int r = 0; r < lu->RecordCount(); ++r)
            names << lu->RowValue(r, d).toString();
    }
    for (QComboBox *c : {GJAcctCombo, AcctLuCombo, DetailAcctCombo}) {
        const QString shown = c->currentText();
        c->clear();
        c->addItems(names);
        c->setCurrentIndex(c->findText(shown));
    }
}

// Fills each picker with the chart's descriptions as text and the account numbers as item data,
// which DefPickerChosen reads back.
void TAccountingFrm::FillPickers()
{
    TQuery *lu = AcctMod->AccountsLuQry;
    for (const TDefRow &row : DefRows) {
        // The text to show is taken from the stored setup and not from the combo, so calling this
        // after a failed or refused choice puts the old one back.
        const QString shown = Text(*AcctMod->SetupDet, row.DescriptionCol.toLatin1().constData());
        row.Picker->clear();
        if (lu->Active()) {
            const int d = lu->FieldByName(QStringLiteral("DESCRIPTION"))->Index,
                      a = lu->FieldByName(QStringLiteral("ACCOUNT"))->Index;
            for (int r = 0; r < lu->RecordCount(); ++r)
                row.Picker->addItem(lu->RowValue(r, d).toString(), lu->RowValue(r, a));
        }
        int at = row.Picker->findText(shown);
        if (at < 0 && !shown.isEmpty()) {
            // This entry carries no account number, so picking it again changes nothing:
            // DefPickerChosen returns when the item data is not valid.
            row.Picker->addItem(shown); // kept as stored, though no longer in the chart
            at = row.Picker->count() - 1;
        }
        row.Picker->setCurrentIndex(at);
    }
}

// Stores a picked account in the setup record and then in SysObj, in that order, so a pick that
// could not be posted leaves the working fields as they were.
void TAccountingFrm::DefPickerChosen(int row, int index)
{
    const TDefRow &r = DefRows.at(row);
    TQuery *setup = AcctMod->SetupDet;
    const QVariant account = r.Picker->itemData(index);
    if (!account.isValid())
        return;
    // Without a setup record there is no row to edit; the pickers are refilled to take the pick
    // back off the screen.
    if (!setup->Active() || setup->IsEmpty()) {
        Dialogs::Say(QStringLiteral("The association has no setup yet: choose it in the main window first."));
        FillPickers();
        return;
    }
    const QString description = r.Picker->itemText(index);
    try {
        setup->Edit();
        // Number and description are posted together, since the page finds the picker's entry by
        // the description while the number field shows the account.
        setup->FieldByName(r.NumberCol)->SetAsInteger(account.toInt());
        setup->FieldByName(r.DescriptionCol)->SetAsString(description);
        setup->Post();
    } catch (const EAbort &) {
        FillPickers(); // told already: the page shows what is stored
        return;
    }
    // The postings use the new account from now on.
    const TDefKind &k = DefKinds[row];
    if (k.Account) {
        SysObj->*k.Account = account.toInt();
        SysObj->*k.Text = description;
    }
    // Row 0 is the bank account: another one brings its own bank name, check form and signatures,
    // so its record is read and shown again.
    if (row == 0) {
        AcctObj->RefreshDrAcct();
        ShowBank();
    }
}

// Posts a changed bank field as soon as the focus leaves it. The event is passed on and not
// swallowed, because the widget still has to handle losing the focus itself.
bool TAccountingFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && AcctMod && AcctMod->AcctsQry->Active()) {
        try {
            AcctMod->AcctsQry->CheckBrowseMode();
        } catch (const EAbort &) {
            // told already
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the bank fields that are not bound to the query. It must be called after AcctsQry was read
// again or a signature was stored, since nothing else updates them.
void TAccountingFrm::ShowBank()
{
    TQuery &b = *AcctMod->AcctsQry;
    BankRouteFld->setText(MaskLastFour(SecretBox::Reveal(Text(b, "BANK_ROUTE"))));
    AccountNumberFld->setText(MaskLastFour(SecretBox::Reveal(Text(b, "ACCOUNT_NUMBER"))));
    // The picture is kept four pixels smaller than the label each way: a label of 200 by 50 gets
    // one of at most 196 by 46.
    BankSignature1->setPixmap(Picture(b, "SIGNATURE1", BankSignature1->size() - QSize(4, 4)));
    BankSignature2->setPixmap(Picture(b, "SIGNATURE2", BankSignature2->size() - QSize(4, 4)));
    // A stock recognised when stored but not offered still shows.
    BankForm->setPlaceholderText(Text(b, "FORM"));
    // This comes last because it replaces the placeholder set above: with no record there is no
    // stock to name, and the missing account is named instead.
    if (!b.Active() || b.IsEmpty())
        BankForm->setPlaceholderText(QStringLiteral("No bank account %1 in the chart").arg(SysObj->DrAccount));
}

// Stores the clipboard's picture in the first or second signature column of the bank account.
// Rights, record and picture are checked before the row is touched, so a refusal leaves nothing
// half edited.
void TAccountingFrm::PasteSignature(int n)
{
    if (!PowerUser())
        return;
    TQuery &b = *AcctMod->AcctsQry;
    if (!b.Active() || b.IsEmpty()) {
        Dialogs::Say(QStringLiteral("No bank account %1 in the chart holds the signatures.").arg(SysObj->DrAccount));
        return;
    }
    const QImage img = QGuiApplication::clipboard()->image();
    if (img.isNull()) {
        Dialogs::Say(QStringLiteral("The clipboard holds no picture to paste."));
        return;
    }
    // The picture is turned into PNG bytes in memory, whatever format the clipboard had; Picture
    // decodes them again for showing.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    try {
        // When a bank field is already being edited, the row is in Edit state and the signature
        // joins that edit; the Post below then stores both.
        if (b.State() == TDataSetState::Browse)
            b.Edit();
        b.FieldByName(n == 1 ? QStringLiteral("SIGNATURE1") : QStringLiteral("SIGNATURE2"))->SetValue(png);
        b.Post();
    } catch (const EAbort &) {
        // told already
    }
    // Runs after a failed Post as well, so the labels are drawn again from the query in either
    // case.
    ShowBank();
}

// Compares the access level with the exact words, capitals included. It tells the user itself when
// he is refused, so callers just return on false.
bool TAccountingFrm::PowerUser()
{
    const QString access = SysObj->UserAccess;
    if (access == QStringLiteral("Admin") || access == QStringLiteral("Power"))
        return true;
    Dialogs::Say(QStringLiteral("Only an Admin or Power user can do this."));
    return false;
}

// Brings the window to its starting state at each opening. The queries are refreshed first because
// the combos and bank fields below are filled from them.
void TAccountingFrm::FormShow()
{
    AcctObj->RefreshAccts();
    AcctObj->RefreshAcctsLuQry();
    AcctObj->RefreshSetupDet();
    // With both flags cleared, the journal and the checks are read when their page is first
    // entered, not at the opening, which spares the reading when neither page is visited.
    AcctObj->ChecksHaveRun = false;
    AcctObj->JournalHasRun = false;
    BeginDate->setDate(QDate::currentDate());
    EndDate->setDate(QDate::currentDate());
    // The events are listed at the first opening only; later ones keep the choice made before. The
    // call after it copies that choice into SysObj again, so the two agree even if SysObj was
    // given another event meanwhile.
    if (EventsCombo->currentText().isEmpty())
        FillEvents();
    EventsComboChange(EventsCombo->currentIndex());
    FillAccounts();
    EventBtnClick();
    // Interfaces other than point of sale see the vendor list alone.
    ShowVendorPages(SysObj->UInterface.toLower() == QStringLiteral("merisand"));
    for (QWidget *hidden : {DefaultsTab, OnlineBankingTab})
        PageControl->setTabVisible(PageControl->indexOf(hidden), false);
    // Must follow FillAccounts, which empties this combo. A default bank account that is missing
    // from the chart is added by its description, so the line below finds it and selects it.
    if (AcctLuCombo->findText(SysObj->DrDescription) < 0 && !SysObj->DrDescription.isEmpty())
        AcctLuCombo->addItem(SysObj->DrDescription);
    AcctLuCombo->setCurrentIndex(AcctLuCombo->findText(SysObj->DrDescription));
    ShowBank();
    PageControl->setCurrentWidget(AccountsTab);
    // A page asked for by the opener wins over the accounts page. OpenPage is cleared afterwards,
    // so it counts for one opening only.
    if (OpenPage)
        PageControl->setCurrentWidget(OpenPage);
    OpenPage = nullptr;
}

void TAccountingFrm::FormClose()
{
    // Each query has its own try, so a row that cannot be posted does not keep the rows of the
    // other queries from being stored.
    for (TQuery *q : {AcctMod->AccountsQry, AcctMod->JournalQry, AcctMod->InventoryQry, AcctMod->VendorsQry, AcctMod->SetupDet,
                      AcctMod->AcctsQry})
        if (q->State() == TDataSetState::Edit) {
            try {
                q->Post();
            } catch (const EAbort &) {
                // told already
            }
        }
}

// Reads what the newly chosen page needs. The journal and the checks are read only while their
// flag says they have not been, so going back and forth does not repeat a long reading; the bank
// and default accounts are read at each visit.
void TAccountingFrm::PageControlChange(int)
{
    QWidget *page = PageControl->currentWidget();
    if (page == AccountsTab)
        AcctObj->RefreshDrAcct();
    else if (page == JournalTab && !AcctObj->JournalHasRun)
        AcctObj->RefreshGJ();
    else if (page == ChecksTab && !AcctObj->ChecksHaveRun)
        AcctObj->RefreshChecks();
    else if (page == DefaultsTab) {
        AcctObj->RefreshSetupDet();
        AcctObj->RefreshAcctsLuQry();
        // Comes after both refreshes: the pickers take their entries from the lookup query and
        // their selection from the setup record.
        FillPickers();
    } else if (page == OnlineBankingTab)
        ShowBank();
    else if (page == VendorsTab || page == InventoryTab)
        VendorsPageChange();
    // The two menu pages show their tab only while they are shown.
    for (QWidget *menuPage : {DefaultsTab, OnlineBankingTab})
        PageControl->setTabVisible(PageControl->indexOf(menuPage), page == menuPage);
}

// A period is given either by an event or by two dates; the fields of the way not chosen are
// disabled but keep their values.
void TAccountingFrm::EventBtnClick()
{
    const bool byEvent = EventBtn->isChecked();
    EventsCombo->setEnabled(byEvent);
    BeginDate->setEnabled(!byEvent);
    EndDate->setEnabled(!byEvent);
}

// Works from the text of the combo and ignores the index, so FormShow can call it directly. An
// empty combo leaves SysObj as it is.
void TAccountingFrm::EventsComboChange(int)
{
    const QString item = EventsCombo->currentText();
    if (item.isEmpty())
        return;
    if (item == FiscalItem) {
        // Only the name is set and aEvent keeps its earlier number, so for the fiscal year the
        // name is what counts.
        SysObj->aEName = FiscalItem;
        return;
    }
    SysObj->aEvent = EventOfItem(item);
    SysObj->aEName = EventNameOfItem(item);
}

// Keeps the period from running backwards: with an end of 5 March, a begin set to 10 March moves
// the end to 10 March. That fires EndDateChange, which finds the dates equal and stops, so the two
// handlers do not chase each other.
void TAccountingFrm::BeginDateChange()
{
    if (BeginDate->date() > EndDate->date())
        EndDate->setDate(BeginDate->date());
}

void TAccountingFrm::EndDateChange()
{
    if (EndDate->date() < BeginDate->date())
        BeginDate->setDate(EndDate->date());
}

void TAccountingFrm::AccountCkClick() { GJAcctCombo->setEnabled(AccountCk->isChecked()); }

// Guards the work that needs a period. In date mode it passes without a test, since the date
// fields always hold a date; in event mode an empty combo stops the caller after telling the user.
bool TAccountingFrm::EventChosen()
{
    if (EventBtn->isChecked() && EventsCombo->currentText().isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("You must select an event to process."), Dialogs::Title());
        return false;
    }
    return true;
}

void TAccountingFrm::AcctRefreshBtnClick() { AcctObj->RefreshAccts(); }

void TAccountingFrm::ComputeBtnClick()
{
    if (!Dialogs::Ask(QStringLiteral("This process could take a while, continue?")) || !EventChosen())
        return;
    // A row still being typed is stored first; one that cannot be stays.
    try {
        if (AcctMod->AccountsQry->Active())
            AcctMod->AccountsQry->CheckBrowseMode();
    } catch (const EAbort &) {
        return;
    }
    // A row may still be open even though no exception came; the balances are then not computed,
    // so the typing is not lost to a refresh.
    const TDataSetState st = AcctMod->AccountsQry->State();
    if (st == TDataSetState::Edit || st == TDataSetState::Insert)
        return;
    // Cleared before the computation; the change also disables GJAcctCombo through AccountCkClick.
    AccountCk->setChecked(false);
    AcctObj->ShowAccts();
}

void TAccountingFrm::GJRefreshBtnClick()
{
    if (EventChosen())
        AcctObj->RefreshGJ();
}

void TAccountingFrm::GJRefreshMnuClick()
{
    // Entering the page for the first time reads the view already: once is
    // enough for a year of lines.
    const bool readOnEntering = PageControl->currentWidget() != JournalTab && !AcctObj->JournalHasRun;
    // The page change runs PageControlChange before this call returns, so JournalHasRun already
    // tells below whether the journal was read.
    PageControl->setCurrentWidget(JournalTab);
    // On the journal page, or after an earlier reading, the button's refresh runs. On a first
    // entry it runs only if the reading did not take place, so the lines are not read twice.
    if (!readOnEntering || !AcctObj->JournalHasRun)
        GJRefreshBtnClick();
}

// What is deleted is the current view, so the period and filters on the page decide how much goes.
// Two questions must be answered with yes, and the view is read again afterwards.
void TAccountingFrm::ClearJournalMnuClick()
{
    if (!PowerUser())
        return;
    if (!Dialogs::Ask(
            QStringLiteral("Warning! This function will clear the journal entries in the current view, Continue?"))
        || !Dialogs::Ask(QStringLiteral("Clear curent view of the General Journal entries?")))
        return;
    AcctObj->ClearGJ();
    AcctObj->RefreshGJ();
}

// Unlike clearing the journal, this is not limited to a view: the whole chart of the association
// goes, which is why the second question follows.
void TAccountingFrm::ClearAccountsMnuClick()
{
    if (!PowerUser())
        return;
    if (!Dialogs::Ask(QStringLiteral("Warning: This function will delete all accounts for this association! Continue?"))
        || !Dialogs::Ask(QStringLiteral("Are you sure you want to clear the account list?")))
        return;
    AcctObj->ClearAccts();
    AcctObj->RefreshAccts();
}

// Replaces the association's chart by the default one and carries the bank and check setup over.
// The steps depend on their order: check the rights and the default chart, list what will be lost,
// ask, copy the setup into memory, then delete, load, restore and commit.
void TAccountingFrm::ReLoadDefAcctsMnuClick()
{
    // Only the administrator's chart comes back, so nobody else empties one.
    if (SysObj->UserAccess != QStringLiteral("Admin")) {
        Dialogs::Say(QStringLiteral("Only the Administrator can load the default accounts!"));
        return;
    }
    // An empty default chart would leave the association with none at all.
    auto defaults = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM DefAccounts WHERE Account > 0"));
    defaults->Open();
    if (defaults->Fields().at(0)->AsInteger() == 0) {
        Dialogs::Say(QStringLiteral("There are no default accounts to load; the chart of accounts was left as it is."));
        return;
    }
    if (!Dialogs::Ask(QStringLiteral("Load Default Accounts?")))
        return;
    // What the reload takes is said before anything goes: the accounts the
    // default chart lacks are gone; the bank and check setup of the others
    // comes back with them.
    const QVariantHash assoc{{QStringLiteral("Association"), SysObj->Association}};
    // Finds the accounts of this association whose number the default chart does not have; with
    // 1010 and 1999 in the chart and only 1010 among the defaults, 1999 is named in the question.
    auto gone = LocalQuery(QStringLiteral("SELECT Account, Description FROM Accounts WHERE Association = :Association "
                                          "AND Account NOT IN (SELECT Account FROM DefAccounts) ORDER BY Account"),
                           assoc);
    QStringList lost;
    for (gone->Open(); !gone->Eof(); gone->Next())
        lost << gone->Fields().at(0)->AsString() + u' ' + gone->Fields().at(1)->AsString();
    QString question = QStringLiteral("The chart of accounts of %1 is deleted and the %2 default accounts are loaded in "
                                      "its place; their descriptions and categories are the default ones.")
                           .arg(SysObj->Association)
                           .arg(defaults->Fields().at(0)->AsInteger());
    if (!lost.isEmpty())
        question += QStringLiteral(" These accounts are not in the default chart and will be gone: %1.")
                        .arg(lost.join(QStringLiteral(", ")));
    question += QStringLiteral(" The bank and check setup of the accounts that come back (online banking, bank, route "
                               "and account number, starting check, check form, signatures) is kept. Continue?");
    if (!Dialogs::Ask(question))
        return;
    // This list makes the columns of the SELECT, the keys of the saved rows and the parameters of
    // the UPDATE. A column to be kept over a reload needs adding here only, and must exist in
    // Accounts under this name.
    static const QStringList setup{
        QStringLiteral("BANK_ONLINE"), QStringLiteral("BANK_NAME"),      QStringLiteral("BANK_ROUTE"),
        QStringLiteral("B_ADDRESS"),   QStringLiteral("B_CSZ"),          QStringLiteral("ACCOUNT_NAME"),
        QStringLiteral("ACCOUNT_NUMBER"), QStringLiteral("SAVINGS"),     QStringLiteral("N_ADDRESS"),
        QStringLiteral("N_CSZ"),       QStringLiteral("N_PHONE"),        QStringLiteral("N_DL"),
        QStringLiteral("START_NUM"),   QStringLiteral("SIGNATURE1"),     QStringLiteral("SIGNATURE2"),
        QStringLiteral("FORM")};
    // Read before anything is deleted, and only for accounts that will come back; for the others
    // there would be no row to restore into.
    auto kept = LocalQuery(QStringLiteral("SELECT Account, ") + setup.join(QStringLiteral(", "))
                               + QStringLiteral(" FROM Accounts WHERE Association = :Association AND Account IN "
                                                "(SELECT Account FROM DefAccounts)"),
                           assoc);
    QList<QVariantHash> banks;
    for (kept->Open(); !kept->Eof(); kept->Next()) {
        // Each row is copied by value, with the account under the key "Account", which is also the
        // parameter that finds the row in the UPDATE.
        QVariantHash row{{QStringLiteral("Account"), kept->Fields().at(0)->Value()}};
        // Field 0 is the account number, so column i of the list is field i + 1 of the query.
        for (int i = 0; i < setup.size(); ++i)
            row.insert(setup.at(i), kept->Fields().at(i + 1)->Value());
        banks << row;
    }
    {
        // Deleting, loading and restoring form one unit of work with a single Commit at the end,
        // so the emptied chart is not committed on its own. The braces end it before the chart is
        // read again.
        TLocalWork work;
        AcctObj->ClearAccts();
        // Comes between the delete and the restore: the UPDATE below changes existing rows only,
        // so the default accounts must be in the chart by then.
        SetupObj->CheckDefaults();
        QStringList sets;
        // Each column gets a parameter of its own name, such as "FORM = :FORM", so the saved keys
        // can be used as parameter names unchanged.
        for (const QString &c : setup)
            sets << c + QStringLiteral(" = :") + c;
        // One statement serves all saved accounts; only its parameters change from row to row.
        auto restore = LocalQuery(QStringLiteral("UPDATE Accounts SET ") + sets.join(QStringLiteral(", "))
                                  + QStringLiteral(" WHERE Association = :Association AND Account = :Account"));
        for (const QVariantHash &row : banks) {
            // Sets every column and the account number in one pass. Null values are written too,
            // so a column that was empty before does not keep a default.
            for (auto it = row.begin(); it != row.end(); ++it)
                restore->ParamByName(it.key()) = it.value();
            restore->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            restore->ExecSQL();
        }
        work.Commit();
    }
    AcctObj->RefreshAccts();
    // The journal still names the accounts: their balances are computed
    // again as Compute does, when the period can be read.
    if (!EventBtn->isChecked() || !EventsCombo->currentText().isEmpty()) {
        AccountCk->setChecked(false);
        AcctObj->ShowAccts();
    }
    // The count comes from the query refreshed above, so it tells what is in the chart now and not
    // what was expected.
    Dialogs::Say(
        QStringLiteral("The default accounts were loaded: %1 accounts.").arg(AcctMod->AccountsQry->RecordCount()));
}

// The program's help is its manual on the service's site, opened as the
// main window's Help menu opens it.
void TAccountingFrm::HelpMnuClick() { Browse(ManualAddress()); }

// PowerUser has already told a refused user why, so nothing more is said here.
void TAccountingFrm::CloseYearMnuClick()
{
    if (PowerUser())
        AcctObj->CloseYear();
}

void TAccountingFrm::ChkRefreshBtnClick() { AcctObj->RefreshChecks(); }

void TAccountingFrm::ChkPrintBtnClick() { AcctObj->PrnCkRegister(); }

void TAccountingFrm::ChkDeleteBtnClick()
{
    if (!PowerUser())
        return;
    // The grid can have a row without any item in it, so the row count alone does not show that
    // there are checks; the first cell is tested too.
    if (CksGrid->rowCount() < 1 || CksGrid->item(0, 0) == nullptr) {
        Dialogs::Say(QStringLiteral("There are no checks to delete!"));
        return;
    }
    if (!Dialogs::Ask(QStringLiteral("Delete checks in current view?")))
        return;
    AcctObj->ClearChecks();
}

void TAccountingFrm::EditChecksMnuClick() { AcctObj->UpdChecks(); }

// The checks are read again however the dialog was closed, since work done in it may have changed
// them before it was cancelled.
void TAccountingFrm::ClassChecksMnuClick()
{
    Dialogs::ShowModal(ClassChecksFrm);
    AcctObj->RefreshChecks();
}

// The journal is read again afterwards so that the page shows the entries made.
void TAccountingFrm::JournalEntriesMnuClick()
{
    AcctObj->JournalEntries();
    AcctObj->RefreshGJ();
}

// Lets a permitted user change the bank details and then brings both the service and this page up
// to date. Cancelling the dialog ends it before any of that.
void TAccountingFrm::ModifyBtnClick()
{
    if (!PowerUser())
        return;
    // A number of 0 or less means that no bank account was chosen, so there is no account whose
    // details could be changed.
    if (SysObj->DrAccount <= 0) {
        Dialogs::Say(
            QStringLiteral("Choose the bank account first: Accounts, Specify Default Accounts, \"Bank Account:\"."));
        return;
    }
    if (Dialogs::ShowModal(ModifyBankFrm) != QDialog::Accepted)
        return;
    // The flag is set before UpdAssociation is called, so it is in place during that call. It is
    // set without a ServerObj as well, in which case nothing is sent here.
    SysObj->UpdBank = true;
    if (ServerObj)
        ServerObj->UpdAssociation(SysObj->Association);
    // The record is read first and shown second; in the other order the page would still show the
    // old route and account number.
    AcctObj->RefreshDrAcct();
    ShowBank();
}

void TAccountingFrm::DefAcctInfoMnuClick()
{
    // Without a printer chosen nothing is printed, and the counter below keeps its value.
    if (!ChooseReportPrinter(QStringLiteral("Default Accounts")))
        return;
    // Set back before printing, so the report does not start from what an earlier one left in this
    // shared counter.
    GlobalObj->AmountPrinted = 0;
    SetupObj->PrnDefAcctInfo(true);
}
