#include "AccountingFrmU.h"

#include "ui_AccountingFrmU.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SetupU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

namespace {

const QString Title = QStringLiteral("Stadivo");
const QString FiscalItem = QStringLiteral("<Fiscal Year>");

bool Ask(const QString &text)
{
    return Dialogs::MessageBox(text, Title, TMsgButtons::YesNo, TMsgKind::Confirmation) == mrYes;
}

} // namespace

TAccountingFrm::TAccountingFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAccountingFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("AccountingFrm"));
    PageControl = ui->PageControl;
    AccountsTab = ui->AccountsTab;
    JournalTab = ui->JournalTab;
    VendorsTab = ui->VendorsTab;
    InventoryTab = ui->InventoryTab;
    EventBtn = ui->EventBtn;
    DateBtn = ui->DateBtn;
    EventsCombo = ui->EventsCombo;
    GJAcctCombo = ui->GJAcctCombo;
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

    // The commands whose work is built; the export, checks, vendors and
    // reports join their menus when they are.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *accounts = MainMenu1->addMenu(QStringLiteral("Accounts"));
    accounts->addAction(ClearAccountsMnu);
    accounts->addAction(ReLoadDefAcctsMnu);
    QMenu *journal = MainMenu1->addMenu(QStringLiteral("General Journal"));
    journal->addAction(GJRefreshMnu);
    journal->addAction(ClearJournalMnu);
    MainMenu1->addAction(CloseYearMnu);
    layout()->setMenuBar(MainMenu1);

    EventsQry = new TQuery(QStringLiteral("EventsQry"), this);
    EventsQry->ReadOnly = true;
    AccountsGrid->SetDataSource(AcctMod ? AcctMod->AccountsSrc : nullptr);
    GJGrid->SetDataSource(AcctMod ? AcctMod->JournalSrc : nullptr);
    GJGrid->SetColumns({QStringLiteral("WEB"), QStringLiteral("USERCODE"), QStringLiteral("JDATE"), QStringLiteral("RCHECK"),
                        QStringLiteral("INVOICE"), QStringLiteral("RNAME"), QStringLiteral("ACCOUNT"), QStringLiteral("RMEMO"),
                        QStringLiteral("DEBIT"), QStringLiteral("CREDIT"), QStringLiteral("FOLIO"), QStringLiteral("TFBATCH"),
                        QStringLiteral("CHBATCH"), QStringLiteral("ACH"), QStringLiteral("REFUNDED"), QStringLiteral("CHARGE"),
                        QStringLiteral("AD"), QStringLiteral("DEPOSIT")});
    for (QTabWidget *t : {PageControl})
        for (QWidget *hidden : {VendorsTab, InventoryTab})
            t->setTabVisible(t->indexOf(hidden), false);

    connect(PageControl, &QTabWidget::currentChanged, this, &TAccountingFrm::PageControlChange);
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
}

TAccountingFrm::~TAccountingFrm() = default;

void TAccountingFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TAccountingFrm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

bool TAccountingFrm::FiscalYear() const { return EventsCombo->currentText() == FiscalItem; }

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

void TAccountingFrm::FillAccounts()
{
    const QString shown = GJAcctCombo->currentText();
    GJAcctCombo->clear();
    TQuery *lu = AcctMod->AccountsLuQry;
    if (lu->Active()) {
        const int d = lu->FieldByName(QStringLiteral("DESCRIPTION"))->Index;
        for (int r = 0; r < lu->RecordCount(); ++r)
            GJAcctCombo->addItem(lu->RowValue(r, d).toString());
    }
    GJAcctCombo->setCurrentIndex(GJAcctCombo->findText(shown));
}

void TAccountingFrm::FormShow()
{
    AcctObj->RefreshAccts();
    AcctObj->RefreshAcctsLuQry();
    AcctObj->RefreshSetupDet();
    AcctObj->ChecksHaveRun = false;
    AcctObj->JournalHasRun = false;
    BeginDate->setDate(QDate::currentDate());
    EndDate->setDate(QDate::currentDate());
    if (EventsCombo->currentText().isEmpty())
        FillEvents();
    EventsComboChange(EventsCombo->currentIndex());
    FillAccounts();
    EventBtnClick();
    PageControl->setCurrentWidget(AccountsTab);
    if (OpenPage)
        PageControl->setCurrentWidget(OpenPage);
    OpenPage = nullptr;
}

void TAccountingFrm::FormClose()
{
    for (TQuery *q : {AcctMod->AccountsQry, AcctMod->JournalQry, AcctMod->InventoryQry, AcctMod->VendorsQry, AcctMod->SetupDet})
        if (q->State() == TDataSetState::Edit) {
            try {
                q->Post();
            } catch (const EAbort &) {
                // told already
            }
        }
}

void TAccountingFrm::PageControlChange(int)
{
    QWidget *page = PageControl->currentWidget();
    if (page == AccountsTab)
        AcctObj->RefreshDrAcct();
    else if (page == JournalTab && !AcctObj->JournalHasRun)
        AcctObj->RefreshGJ();
}

void TAccountingFrm::EventBtnClick()
{
    const bool byEvent = EventBtn->isChecked();
    EventsCombo->setEnabled(byEvent);
    BeginDate->setEnabled(!byEvent);
    EndDate->setEnabled(!byEvent);
}

void TAccountingFrm::EventsComboChange(int)
{
    const QString item = EventsCombo->currentText();
    if (item.isEmpty())
        return;
    if (item == FiscalItem) {
        SysObj->aEName = FiscalItem;
        return;
    }
    SysObj->aEvent = EventOfItem(item);
    SysObj->aEName = EventNameOfItem(item);
}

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

bool TAccountingFrm::EventChosen()
{
    if (EventBtn->isChecked() && EventsCombo->currentText().isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("You must select an event to process."), Title);
        return false;
    }
    return true;
}

void TAccountingFrm::AcctRefreshBtnClick() { AcctObj->RefreshAccts(); }

void TAccountingFrm::ComputeBtnClick()
{
    if (!Ask(QStringLiteral("This process could take a while, continue?")) || !EventChosen())
        return;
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
    PageControl->setCurrentWidget(JournalTab);
    GJRefreshBtnClick();
}

void TAccountingFrm::ClearJournalMnuClick()
{
    if (!Ask(QStringLiteral("Warning! This function will clear the journal entries in the current view, Continue?"))
        || !Ask(QStringLiteral("Clear curent view of the General Journal entries?")))
        return;
    AcctObj->ClearGJ();
    AcctObj->RefreshGJ();
}

void TAccountingFrm::ClearAccountsMnuClick()
{
    if (!Ask(QStringLiteral("Warning: This function will delete all accounts for this association! Continue?"))
        || !Ask(QStringLiteral("Are you sure you want to clear the account list?")))
        return;
    AcctObj->ClearAccts();
    AcctObj->RefreshAccts();
}

void TAccountingFrm::ReLoadDefAcctsMnuClick()
{
    if (!Ask(QStringLiteral("Load Default Accounts?")))
        return;
    AcctObj->ClearAccts();
    SetupObj->CheckDefaults();
    AcctObj->RefreshAccts();
}

void TAccountingFrm::CloseYearMnuClick() { AcctObj->CloseYear(); }
