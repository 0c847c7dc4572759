// The point-of-sale screen of the Retail page: its fixed buttons, the
// account list, the account sheet's lines, and the account commands
// (scroll, view, notes, receipt, delete) with their keyboard and Yes/No
// windows. The screen's run-time buttons are the retail routines'.

#include "MainFrmU.h"

#include "ui_MainFrmU.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

#include "KeyboardFrmU.h"
#include "NotesFrmU.h"
#include "YesNoFrmU.h"
#include "accounting/RetailPmtFrmU.h"
#include "accounting/RetailU.h"
#include "core/AssocU.h"
#include "core/CtrlsU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

namespace {

// The account list's query. Commands on an account work on this query's current row, which is the
// row selected in rNamesGrid.
TQuery &Accounts() { return *QryMod->rNamesQry; }
// The lines of the account sheet, shown in rLedgerGrid.
TQuery &Lines() { return *QryMod->rJournalQry; }

// True when there is a current row to act on; the commands below ask this before they read, move,
// edit or delete.
bool HasRows(TQuery &q) { return q.Active() && !q.IsEmpty(); }

// Stores a row still being edited or inserted, so that a following Edit or Delete starts from a
// settled row. In other states there is nothing to store.
void PostPending(TQuery &q)
{
    if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert)
        q.Post();
}

// The "Open" cell of an account reads True or False, large enough for a
// finger; a tap on it toggles the account (the grid's click handler).
class TDueCells : public TDBGridDelegate {
public:
    using TDBGridDelegate::TDBGridDelegate;

protected:
    // The base class fills in the option first; changes made before that call would be
    // overwritten. Cells without a check state keep their normal look.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        TDBGridDelegate::initStyleOption(option, index);
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid())
            return;
        // Takes away the small check box and puts a centred word in its place.
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
        option->features |= QStyleOptionViewItem::HasDisplay;
        option->text = state.toInt() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
        option->displayAlignment = Qt::AlignCenter;
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Keeps the base class from toggling the check state itself. The grid's click handler
        // already does that, and with both at work a tap would turn False to True and straight
        // back.
        if (index.data(Qt::CheckStateRole).isValid())
            return false;
        return TDBGridDelegate::editorEvent(event, model, option, index);
    }
};

// Ties a key to an action on one widget. The shortcut is a child of the widget and goes with it;
// the connection ends when ctx is destroyed.
void OnKey(QWidget *w, QKeySequence key, QObject *ctx, std::function<void()> act)
{
    auto *s = new QShortcut(key, w);
    // The key works only while this widget itself has the focus, so Enter, Space and Delete keep
    // their usual meaning in other fields.
    s->setContext(Qt::WidgetShortcut);
    QObject::connect(s, &QShortcut::activated, ctx, std::move(act));
}

} // namespace

void TMainFrm::ConnectRetail()
{
    // Shorthand for the connections below. Several buttons share a handler, such as sNotesBtn and
    // rNotesBtn, because the notes and receipt commands are offered on two sheets.
    const auto click = [this](QPushButton *b, void (TMainFrm::*h)()) { connect(b, &QPushButton::clicked, this, h); };
    click(ui->sMainBtn, &TMainFrm::sMainBtnClick);
    click(ui->fcShapeBtn3, &TMainFrm::fcShapeBtn3Click);
    click(ui->sNotesBtn, &TMainFrm::rNotesBtnClick);
    click(ui->sPrintBtn, &TMainFrm::rPrintBtnClick);
    click(ui->NewAcctBtn, &TMainFrm::NewAcctBtnClick);
    click(ui->SectionsBtn, &TMainFrm::SectionsBtnClick);
    click(ui->rDownBtn, &TMainFrm::rDownBtnClick);
    click(ui->rUpBtn, &TMainFrm::rUpBtnClick);
    click(ui->rViewAcctsBtn, &TMainFrm::rViewAcctsBtnClick);
    click(ui->CashSaleBtn, &TMainFrm::CashSaleBtnClick);
    click(ui->rDelLineBtn, &TMainFrm::rDelLineBtnClick);
    click(ui->rNextLineBtn, &TMainFrm::rNextLineBtnClick);
    click(ui->rPriorLineBtn, &TMainFrm::rPriorLineBtnClick);
    click(ui->rMainBtn, &TMainFrm::rMainBtnClick);
    click(ui->rPaymentBtn, &TMainFrm::rPaymentBtnClick);
    click(ui->rNotesBtn, &TMainFrm::rNotesBtnClick);
    click(ui->rPrintBtn, &TMainFrm::rPrintBtnClick);
    click(ui->rDeleteBtn, &TMainFrm::rDeleteBtnClick);

    // The account list as large cells for a finger: "Open" toggles what is
    // due, "Name" (and "Notes") opens the account; Enter and Space do the
    // same from the keyboard.
    QFont big = rNamesGrid->font();
    big.setPointSize(14);
    big.setBold(true);
    rNamesGrid->setFont(big);
    rNamesGrid->verticalHeader()->setDefaultSectionSize(48);
    for (TDBGrid *g : {rNamesGrid, rLedgerGrid}) {
        // A tap must not open a cell editor: changes go through the handlers, which post them to
        // the query.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // A view does not own its delegate, so the grid is made its parent to have it freed with the
    // grid.
    rNamesGrid->setItemDelegate(new TDueCells(rNamesGrid));
    rLedgerGrid->setFont(big);
    rLedgerGrid->verticalHeader()->setDefaultSectionSize(36);
    connect(rNamesGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex &ix) {
        // The index is used for its column alone; the row comes from the query's current record. A
        // column without a field opens the account, like the name column.
        TField *f = rNamesGrid->DataModel()->FieldOfColumn(ix.column());
        if (f && f->FieldName == u"DUE")
            rmDueBtnClick();
        else
            rmNameBtnClick();
    });
    // Qt has separate codes for the main Enter key and the one on the number pad, so both are
    // tied.
    for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        OnKey(rNamesGrid, key, this, [this] { rmNameBtnClick(); });
    OnKey(rNamesGrid, QKeySequence(Qt::Key_Space), this, [this] { rmDueBtnClick(); });
    OnKey(rLedgerGrid, QKeySequence(Qt::Key_Delete), this, [this] { rDelLineBtnClick(); });
    // The grids can be bound only when the data module exists; the rest of the page is connected
    // either way.
    if (QryMod) {
        rNamesGrid->SetDataSource(QryMod->rNamesSrc);
        LayOutGrid(rNamesGrid, {{"DUE", 6, "Open"}, {"RNAME", 30, "Name"}, {"NOTES", 30, "Notes"}});
        rLedgerGrid->SetDataSource(QryMod->rJournalSrc);
        LayOutGrid(rLedgerGrid, {{"RMEMO", 30, "Memo"}, {"GOS", 5, "Qty"}, {"PRICE", 9, "Price"},
                                 {"DEBIT", 9, "Pmt"}, {"CREDIT", 9, "Charges"}});
    }
}

void TMainFrm::sMainBtnClick()
{
    // Two nested page controls: the outer one must show the sales page for the inner sheet to be
    // seen.
    RetailControl->setCurrentWidget(SalesTab);
    SalesControl->setCurrentWidget(rMainSheet);
}

void TMainFrm::SectionsBtnClick() { RetailControl->setCurrentWidget(SectionTab); }

void TMainFrm::rMainBtnClick() { SalesControl->setCurrentWidget(rMainSheet); }

void TMainFrm::CashSaleBtnClick()
{
    if (!SysObj->IsEvent)
        return;
    // ShowRiderAccount takes no account, so the sale's account has to be set up first.
    AddRetailName(QStringLiteral("Cash Sale"));
    // A cash sale has no account to delete or annotate, so both buttons are hidden;
    // NewAcctBtnClick and rmNameBtnClick show them again.
    ui->rDeleteBtn->hide();
    ui->rNotesBtn->hide();
    ShowRiderAccount();
}

void TMainFrm::NewAcctBtnClick()
{
    if (!SysObj->IsEvent) {
        Dialogs::MessageBox(QStringLiteral("Choose an event before adding an account."), Dialogs::Title());
        return;
    }
    if (!KeyboardFrm)
        KeyboardFrm = new TKeyboardFrm(this);
    // The keyboard form is kept between uses, so the last text is removed before it opens.
    KeyboardFrm->KeyedText->clear();
    if (Dialogs::ShowModal(KeyboardFrm) != mrOk)
        return;
    // The typed name comes back through SysObj and not from the form. Spaces alone count as no
    // name.
    const QString name = SysObj->KeyedText.trimmed();
    if (name.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("Type the account's name on the keyboard, then Enter."), Dialogs::Title());
        return;
    }
    AddRetailName(name);
    ui->rDeleteBtn->show();
    ui->rNotesBtn->show();
    ShowRiderAccount();
}

// Toggles the "Open" mark of the current account and stores it at once.
void TMainFrm::rmDueBtnClick()
{
    TQuery &a = Accounts();
    if (!HasRows(a))
        return;
    // An edit still pending on the row is stored first, so the toggle is posted as a change of its
    // own.
    PostPending(a);
    a.Edit();
    TField *due = a.FieldByName(QStringLiteral("DUE"));
    due->SetAsBoolean(!due->AsBoolean());
    a.Post();
}

void TMainFrm::rmNameBtnClick()
{
    TQuery &a = Accounts();
    if (!HasRows(a))
        return;
    // Makes the selected row the open account. Receipt, payment and delete take the account from
    // these SysObj fields, so they must be set before its sheet is shown.
    SysObj->RiderID = a.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
    SysObj->RName = a.FieldByName(QStringLiteral("RNAME"))->AsString();
    ui->rDeleteBtn->show();
    ui->rNotesBtn->show();
    ShowRiderAccount();
}

void TMainFrm::rDelLineBtnClick()
{
    TQuery &l = Lines();
    if (!HasRows(l))
        return;
    // A card charge the gateway took stays in the books: the card was paid.
    if (TField *trans = l.FindField(QStringLiteral("TRANSID")); trans && !trans->AsString().trimmed().isEmpty()) {
        Dialogs::MessageBox(
            QStringLiteral("This card payment was charged through the card gateway (transaction %1) and "
                           "cannot be deleted.")
                .arg(trans->AsString().trimmed()),
            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        return;
    }
    // Any answer but Yes keeps the line.
    if (Dialogs::MessageBox(QStringLiteral("Delete ") + l.FieldByName(QStringLiteral("RMEMO"))->AsString()
                                + QStringLiteral("?"),
                            Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
        != mrYes)
        return;
    PostPending(l);
    l.Delete();
    // The balance shown included the deleted line, so it is worked out again.
    ShowRiderBalance();
}

void TMainFrm::rNextLineBtnClick()
{
    if (HasRows(Lines()))
        Lines().Next();
}

void TMainFrm::rPriorLineBtnClick()
{
    if (HasRows(Lines()))
        Lines().Prior();
}

// Up and Down serve two layouts: outside "Tiled" they move one account in the list, with tiles
// they scroll the page by up to 100 pixels.
void TMainFrm::rUpBtnClick()
{
    if (SysObj->SectionButtons != u"Tiled") {
        if (HasRows(Accounts()))
            Accounts().Prior();
        return;
    }
    QWidget *page = TiledControl->currentWidget();
    const QList<QWidget *> tiles = page ? page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly) : QList<QWidget *>();
    if (tiles.isEmpty())
        return;
    // Tiles scrolled out above have a negative y, so the smallest y tells how far the page has
    // been moved.
    int top = tiles.first()->y();
    for (QWidget *t : tiles)
        top = std::min(top, t->y());
    // Never past the first row.
    const int dy = std::min(100, 8 - top);
    // QWidget::scroll moves the child widgets too, so their y values are right for the next press.
    if (dy > 0)
        page->scroll(0, dy);
}

void TMainFrm::rDownBtnClick()
{
    if (SysObj->SectionButtons != u"Tiled") {
        if (HasRows(Accounts()))
            Accounts().Next();
        return;
    }
    QWidget *page = TiledControl->currentWidget();
    const QList<QWidget *> tiles = page ? page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly) : QList<QWidget *>();
    if (tiles.isEmpty())
        return;
    // The lowest tile edge, measured in the page's present scroll position.
    int bottom = 0;
    for (QWidget *t : tiles)
        bottom = std::max(bottom, t->y() + t->height());
    // Never past the last row.
    const int dy = std::min(100, bottom + 8 - page->height());
    if (dy > 0)
        page->scroll(0, -dy);
}

// The button's caption is itself the stored state. It goes from Open to Closed to All and back to
// Open, so the new captions must keep these words for the next press to find.
void TMainFrm::rViewAcctsBtnClick()
{
    QPushButton *view = ui->rViewAcctsBtn;
    const QString caption = view->text();
    if (caption.contains(QStringLiteral("Open")))
        view->setText(QStringLiteral("Viewing Closed"));
    else if (caption.contains(QStringLiteral("Closed")))
        view->setText(QStringLiteral("Viewing All"));
    else if (caption.contains(QStringLiteral("All")))
        view->setText(QStringLiteral("Viewing Open"));
    RefreshSectionNames();
    // In the tiled layout the accounts are buttons on the page, so they have to be loaded again
    // besides the list.
    if (SysObj->SectionButtons == u"Tiled" && TiledControl->currentWidget())
        EventObj->LoadTiledSection(TiledControl->currentWidget(), SysObj->Section, SysObj->SectionName);
}

void TMainFrm::rNotesBtnClick()
{
    if (!HasRows(Accounts()))
        return;
    // The notes form is given the keyboard form when it is made, so the keyboard must exist first.
    if (!KeyboardFrm)
        KeyboardFrm = new TKeyboardFrm(this);
    if (!NotesFrm)
        NotesFrm = new TNotesFrm(KeyboardFrm, this);
    Dialogs::ShowModal(NotesFrm);
}

void TMainFrm::rPrintBtnClick()
{
    // Without an event or an open account the button does nothing.
    if (!SysObj->IsEvent || SysObj->RiderID <= 0)
        return;
    PrintThrough(QStringLiteral("Cash Receipt"), [] { EventObj->PrintSmReceipt(QString()); }, false);
}

void TMainFrm::rDeleteBtnClick()
{
    TQuery &a = Accounts();
    if (!HasRows(a))
        return;
    if (!YesNoFrm)
        YesNoFrm = new TYesNoFrm(this);
    // Kept in locals because they are needed after the row is gone, when the open account in
    // SysObj may have changed.
    const int rider = SysObj->RiderID;
    const QString name = SysObj->RName;
    // An account with money on it stays: its lines are the books'.
    const TLedgerTotals money = LedgerTotals(SysObj->Association, rider, SysObj->Event, true);
    // The test is on the number of lines, not the balance: an account whose charges and payments
    // cancel out to zero still has lines and stays.
    if (money.Lines > 0) {
        Dialogs::MessageBox(name + QStringLiteral(" has ") + QString::number(money.Lines)
                                + (money.Lines == 1 ? QStringLiteral(" ledger line") : QStringLiteral(" ledger lines"))
                                + QStringLiteral(" (balance ") + MoneyFieldText(money.Balance).trimmed()
                                + QStringLiteral("), so the account cannot be deleted."),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        return;
    }
    if (!YesNoFrm->Ask(QStringLiteral("Delete ") + name + QStringLiteral("?")))
        return;
    PostPending(a);
    // The list may stand on another row than the open account, so it moves to that account before
    // deleting. If it is not in the list, nothing is deleted.
    if (!a.Locate(QStringLiteral("RIDERID"), rider))
        return;
    a.Delete();
    if (a.UpdatesPending())
        return; // not stored; the user was told why
    if (SysObj->SectionButtons == u"Tiled") {
        if (QWidget *page = TiledControl->currentWidget()) {
            // findChildren returns a list of its own, so deleting a button does not disturb the
            // loop.
            for (TNamesBtn *b : page->findChildren<TNamesBtn *>(Qt::FindDirectChildrenOnly))
                if (b->RiderID == rider)
                    delete b;
            RefreshSectionNames();
            EventObj->LoadTiledSection(page, SysObj->Section, SysObj->SectionName);
        }
    }
    // The account sheet would show an account that no longer exists, so the main sheet comes back.
    SalesControl->setCurrentWidget(rMainSheet);
}

void TMainFrm::fcShapeBtn3Click() { rPaymentBtnClick(); }

void TMainFrm::rPaymentBtnClick()
{
    QString card;
    if (ShowRetailPayment(card))
        PrintThrough(SmReceiptTitle(CardLastFour(card)), [card] { EventObj->PrintSmReceipt(CardLastFour(card)); }, false);
    // Refreshed whatever the answer: false also covers a payment taken without a receipt, which
    // has changed the lines and the balance all the same.
    ShowRiderJournal();
    ShowAccountDue();
}

// True means that the payment window ended with OK and a receipt is wanted, so false does not mean
// that no payment was made.
bool TMainFrm::ShowRetailPayment(QString &CardNum)
{
    // Cleared first, so that every false return leaves it empty.
    CardNum.clear();
    if (!SysObj->IsEvent || SysObj->RiderID <= 0) {
        Dialogs::MessageBox(QStringLiteral("Open an account before taking a payment."), Dialogs::Title());
        return false;
    }
    if (Dialogs::ShowModal(RetailPmtFrm) != mrOk || !RetailPmtFrm->ReceiptCk->isChecked())
        return false;
    CardNum = RetailPmtFrm->LastFour;
    return true;
}
