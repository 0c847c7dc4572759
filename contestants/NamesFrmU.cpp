/*
 * Runs the dialog in which one contestant and the lists and ledger that hang from him are edited.
 * FormShow starts with RefreshNames, which settles the current person in SysObj; the other queries
 * then select by that RiderID. ShowPerson copies the person's row into the boxes and PutPerson
 * copies user edits back into it, with the Loading flag keeping the first from triggering the
 * second. Edits wait in the datasets until a post: a grid posts when focus leaves it, and done,
 * through FormClose, posts what is still pending and commits. SysObj is shared state, read for the
 * association, event and person and written with the person and balance.
 */
#include "NamesFrmU.h"

#include "ui_NamesFrmU.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "contestants/CommentsDlgU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"
#include "platform/PrinterU.h"
#include "platform/SecretBoxU.h"
#include "core/PrnObjects.h"

namespace {

// Active is asked first, so a closed dataset counts as not being edited whatever its State says.
bool Editing(const TDataSet &ds)
{
    return ds.Active() && (ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert);
}

// Posts only if an edit or insert is open, so it can be called on closed or browsing datasets. An
// EAbort from a refused post is swallowed here and gives the caller no sign; OkBtnClick therefore
// tests Editing afterwards to learn whether the row was taken. Other exceptions pass through.
void PostPending(TDataSet &ds)
{
    try {
        if (Editing(ds))
            ds.Post();
    } catch (const EAbort &) {
    }
}

// Hooks the RMEMO field's OnChange just for the moment in which the cell editor hands over its
// text, so FillLineFromMemo runs inside that assignment. Other columns take the inherited path
// untouched. The cast to TDataSetModel means the delegate may only be set on a grid that uses that
// model.
class TMemoDelegate : public TDBGridDelegate {
public:
    using TDBGridDelegate::TDBGridDelegate;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        TField *f = static_cast<TDataSetModel *>(model)->FieldOfColumn(index.column());
        if (!f || f->FieldName != u"RMEMO") {
            TDBGridDelegate::setModelData(editor, model, index);
            return;
        }
        // Only what the user types looks up; code that sets a memo does not.
        f->OnChange = [](TField &memo) {
            // A line in Browse state is not open for changes, so the lookup must not write to it.
            if (TDataSet *line = memo.DataSet(); line && line->State() != TDataSetState::Browse)
                FillLineFromMemo(*line);
        };
        TDBGridDelegate::setModelData(editor, model, index);
        // The handler has to go once the typed text is in; left in place it would also answer
        // memos set by code.
        f->OnChange = nullptr;
    }
};

// Each entry gives the field, its width and the heading, and the headings need not match the
// fields: HORSE is headed ANIMAL. Code that sets pick lists or visibility goes by the field name.
const QList<TGridColumn> MembersColumns{{"AORDER", 5, "ORDER"},     {"ASSOC", 11, "ASSOC"}, {"STATE", 6, "ST"},
                                        {"DISTRICT", 8, "DISTRICT"}, {"MEMBER", 8, "MEMBER"}, {"EXPDATE", 10, "EXPIRES"},
                                        {"HORSE", 19, "ANIMAL"},    {"RANK", 9, "RANK"}};
const QList<TGridColumn> HorsesColumns{
    {"HORDER", 5, "ORDER"}, {"HORSE", 23, "ANIMAL"}, {"AQHA", 11, "REG #"}, {"GORIGHT", 8, "GORIGHT"}};
const QList<TGridColumn> TeamsColumns{{"TEAMID", 7, "TEAMID"},  {"TNAME", 20, "NAME"},   {"NICKNAME", 10, "NICKNAME"},
                                      {"TCLASS", 8, "AGE"},     {"RANK", 9, "RANK"},     {"MANAGER", 10, "MANAGER"},
                                      {"COACH", 10, "COACH"},   {"BUSMGR", 10, "BUSMGR"}, {"EMAIL", 25, "EMAIL"}};
const QList<TGridColumn> ChildrenColumns{{"RNAME", 18, "NAME"}, {"TNAME", 15, "TEAM NAME"}, {"CLUBNAME", 16, "CLUB NAME"}};
// DEBIT is headed PMTS and CREDIT is headed FEES, so payments stand in the debit field and charges
// in the credit field. DisplayJournal hides some of these columns according to the event.
const QList<TGridColumn> LedgerColumns{
    {"WEB", 5, "WEB"},     {"ACH", 5, "ACH"},     {"REFUNDED", 5, "REF"},  {"DEPOSIT", 5, "DEP"},
    {"AD", 5, "AD"},       {"USERCODE", 5, "USER"}, {"JDATE", 11, "DATE"}, {"RNAME", 19, "NAME"},
    {"HORSE", 16, "ANIMAL"}, {"RMEMO", 16, "Memo"}, {"RLOC", 5, "LOC"},    {"DGROUP", 6, "GROUP"},
    {"RDRAW", 6, "DRAW"},  {"GOS", 5, "GOS"},     {"PRICE", 8, "PRICE"},   {"DEBIT", 8, "PMTS"},
    {"CREDIT", 8, "FEES"}, {"ROUND_NUM", 0, "Round"}, {"CARRY", 0, "CARRY"}};

// The larger editor of a rich-text box: true with the text changed on OK.
bool EditRichText(QWidget *parent, QString &text)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Edit Rich Text"));
    d.resize(520, 360);
    auto *edit = new QTextEdit(&d);
    edit->setObjectName(QStringLiteral("RichTextEdit"));
    // The text travels as plain text both ways, so pasted formatting is dropped at once instead of
    // being lost later in toPlainText.
    edit->setAcceptRichText(false);
    edit->setPlainText(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    // The buttons end the dialog with mrOk and mrCancel, the codes the ShowModal result is
    // compared with, and not through accept and reject.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, [&d] { d.done(mrOk); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, [&d] { d.done(mrCancel); });
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    edit->setFocus();
    if (Dialogs::ShowModal(&d) != mrOk)
        return false;
    // Reached only after OK, so on Cancel the caller's text is left as it was.
    text = edit->toPlainText();
    return true;
}

} // namespace

// A view does not take ownership of its delegate, so the grid is made the delegate's parent and
// frees it.
void FillLinesFromTypedMemo(TDBGrid *Grid) { Grid->setItemDelegate(new TMemoDelegate(Grid)); }

// Blanks around the text are dropped before the test, but the hyphens are required: " 123-45-6789
// " gives "123-45-6789", while "123456789" gives an empty string. The caller must tell an empty
// box from a refused one itself.
QString TypedSS(const QString &Text)
{
    static const QRegularExpression ss(QStringLiteral("^\\d{2,3}-\\d{1,2}-\\d{3,4}$"));
    const QString t = Text.trimmed();
    return ss.match(t).hasMatch() ? t : QString();
}

// The text is not trimmed, because a leading space is one of the accepted beginnings: " 555-1234"
// passes and "555-1234" does not. An extension needs a space, an x and one to four digits, so
// "555-555-1234 x12" passes and "555-555-1234 x12345" fails. Empty text fails too; the caller
// allows it separately.
bool ValidPhone(const QString &Text)
{
    static const QRegularExpression phone(QStringLiteral("^(\\(\\d{3}\\) |\\d{3}-| )\\d{3}-\\d{4}( x\\d{1,4})?$"));
    return phone.match(Text).hasMatch();
}

// Four-digit years are tried first and taken as typed. Qt reads a two-digit year as 19yy, so years
// that come out before 1950 are moved up a century: "3/5/49" is read as 1949 and becomes 2049,
// while "3/5/50" stays 1950. Text that fits no format gives an invalid QDate, which callers test
// with isValid.
QDate TypedDate(const QString &Text)
{
    const QString t = Text.trimmed();
    for (const char *f : {"M/d/yyyy", "MM/dd/yyyy"})
        if (QDate d = QDate::fromString(t, QString::fromLatin1(f)); d.isValid())
            return d;
    for (const char *f : {"M/d/yy", "MM/dd/yy"})
        if (QDate d = QDate::fromString(t, QString::fromLatin1(f)); d.isValid())
            return d.year() < 1950 ? d.addYears(100) : d;
    return QDate();
}

// Shared by the check on leaving the box and the one in OkBtnClick, so both give the same wording.
static QString NotADateOfBirth(const QString &Text)
{
    return QStringLiteral("%1 is not a date, so the date of birth was not stored. Type it as month/day/year, "
                          "for example 03/15/1990.")
        .arg(Text.trimmed());
}

// ---------------------------------------------------------------- window

TNamesFrm::TNamesFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNamesFrm>())
{
    // The widgets exist only after setupUi, so the pointers below must be copied after it. They
    // are plain aliases; the form owns the widgets.
    ui->setupUi(this);
    setObjectName(QStringLiteral("NamesFrm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    PageControl = ui->PageControl;
    RNameFld = ui->RNameFld;
    NickNameFld = ui->NickNameFld;
    AddressFld = ui->AddressFld;
    CSZFld = ui->CSZFld;
    PhoneFld = ui->PhoneFld;
    EMailFld = ui->EMailFld;
    DOBFld = ui->DOBFld;
    SSFld = ui->SSFld;
    NotesFld = ui->NotesFld;
    BioFld = ui->BioFld;
    ParentCk = ui->ParentCk;
    StudentCk = ui->StudentCk;
    TeacherCk = ui->TeacherCk;
    AlumnCk = ui->AlumnCk;
    PaySponsorCk = ui->PaySponsorCk;
    eSponsor = ui->eSponsor;
    MembersGrid = ui->MembersGrid;
    HorsesGrid = ui->HorsesGrid;
    TeamsGrid = ui->TeamsGrid;
    ChildrenGrid = ui->ChildrenGrid;
    ReceiptsGrid = ui->ReceiptsGrid;
    BegBalance = ui->BegBalance;
    Balance = ui->Balance;
    ViewHistCk = ui->ViewHistCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;

    // Builds a query with its update object and data source, named from one stem: "NamesQry" also
    // gives "NamesQryUpd" and "NamesQrySrc". The source comes back through src.
    auto make = [this](const char *name, const char *table, QStringList keys, TDataSource **src) {
        TDataSetSpec spec;
        spec.Name = QString::fromLatin1(name);
        spec.Table = QString::fromLatin1(table);
        spec.Keys = keys;
        spec.UpdateName = spec.Name + QStringLiteral("Upd");
        spec.SourceName = spec.Name + QStringLiteral("Src");
        return MakeDataSet(this, spec, nullptr, src);
    };
    // The key lists tell which columns identify a row. AllNames, Horses, Children and Journal need
    // REC together with USERNAME; Members and Teams are keyed by REC alone.
    const QStringList recUser{QStringLiteral("REC"), QStringLiteral("USERNAME")}, rec{QStringLiteral("REC")};
    NamesQry = make("NamesQry", "AllNames", recUser, &NamesSrc);
    MembersQry = make("MembersQry", "Members", rec, &MembersSrc);
    HorsesQry = make("HorsesQry", "Horses", recUser, &HorsesSrc);
    TeamsQry = make("TeamsQry", "Teams", rec, &TeamsSrc);
    ChildrenQry = make("ChildrenQry", "Children", recUser, &ChildrenSrc);
    JournalQry = make("JournalQry", "Journal", recUser, &JournalSrc);

    // The rows of the person, his lists and his ledger keep the rules of
    // their tables, which the composition root fastens; the children are
    // this window's own.
    ChildrenQry->AfterDelete = [](TDataSet &d) { StoreDataSet(d); };
    ChildrenQry->AfterPost = [](TDataSet &d) { StoreDataSet(d); };
    // Any move to another row refreshes the boxes, so they follow the cursor without the caller
    // asking.
    NamesQry->AfterScroll = [this](TDataSet &) { ShowPerson(); };
    // A new child gets its key, REC and USERNAME, and the ASSOCIATION and RIDERID that
    // RefreshChildren selects by. Without the last two the row would be missing from the list
    // after the next refresh.
    ChildrenQry->AfterInsert = [](TDataSet &d) {
        d.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextChildRec());
        d.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
        d.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
        d.FieldByName(QStringLiteral("RIDERID"))->SetAsInteger(SysObj->RiderID);
    };

    MembersGrid->SetDataSource(MembersSrc);
    HorsesGrid->SetDataSource(HorsesSrc);
    TeamsGrid->SetDataSource(TeamsSrc);
    ChildrenGrid->SetDataSource(ChildrenSrc);
    ReceiptsGrid->SetDataSource(JournalSrc);
    LayOutGrid(MembersGrid, MembersColumns);
    LayOutGrid(HorsesGrid, HorsesColumns);
    LayOutGrid(TeamsGrid, TeamsColumns);
    LayOutGrid(ChildrenGrid, ChildrenColumns);
    LayOutGrid(ReceiptsGrid, LedgerColumns);
    FillLinesFromTypedMemo(ReceiptsGrid);
    // The memberships offer the active associations and the contestant's
    // animals, each asked afresh; a team's age and rank come from lists.
    MembersGrid->SetPickList(QStringLiteral("ASSOC"), TDBGrid::TPickList([] {
                                 return LocalColumn(QStringLiteral("SELECT Association FROM Associations WHERE "
                                                                   "Active_Now = TRUE ORDER BY Association ASC"));
                             }));
    MembersGrid->SetPickList(
        QStringLiteral("HORSE"), TDBGrid::TPickList([] {
            return LocalColumn(
                QStringLiteral("SELECT Horse FROM Horses WHERE Association = "
                               ":Association AND RiderID = :RiderID ORDER BY HOrder"),
                {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("RiderID"), SysObj->RiderID}});
        }));
    TeamsGrid->SetPickList(
        QStringLiteral("TCLASS"),
        TDBGrid::TPickList::Fixed(QStringLiteral("5U 6U 7U 8U 9U 10U 11U 12U 13U 14U 15U 16U 17U 18U").split(u' ')));
    TeamsGrid->SetPickList(
        QStringLiteral("RANK"),
        TDBGrid::TPickList::Fixed({QStringLiteral("All-Star"), QStringLiteral("Major"), QStringLiteral("Minor"),
                                   QStringLiteral("AAA"), QStringLiteral("AA"), QStringLiteral("A")}));
    // NamesQry has no navigator in this table, so the person's row is edited through the boxes and
    // not through insert and delete buttons.
    const std::pair<TDBNavigator *, TDataSet *> navs[] = {{ui->MembersNav, MembersQry},
                                                          {ui->HorsesNav, HorsesQry},
                                                          {ui->TeamsNav, TeamsQry},
                                                          {ui->ChildrenNav, ChildrenQry},
                                                          {ui->JournalNav, JournalQry}};
    for (const auto &[nav, ds] : navs) {
        nav->SetButtons({TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit, TDBNavigator::Post,
                         TDBNavigator::Cancel},
                        TDBNavigator::Glyphs);
        nav->Appends = true;
        nav->SetDataSet(ds);
    }
    // Focus leaving one of these grids reaches eventFilter, which posts the open row.
    for (TDBGrid *g : {MembersGrid, HorsesGrid, TeamsGrid, ChildrenGrid, ReceiptsGrid})
        g->installEventFilter(this);

    // textEdited fires for typing but not for setText, so filling the boxes in ShowPerson does not
    // come back here. The lambda keeps the field name as a bare pointer, so pass string literals.
    auto text = [this](QLineEdit *e, const char *field) {
        connect(e, &QLineEdit::textEdited, this, [this, field](const QString &t) { PutPerson(field, t); });
    };
    text(RNameFld, "RNAME");
    text(NickNameFld, "NICKNAME");
    text(AddressFld, "ADDRESS");
    text(CSZFld, "CSZ");
    text(EMailFld, "EMAIL");
    text(NotesFld, "NOTES");
    // Checked only when the entry is finished, since a half-typed number would fail the pattern.
    // An empty box is valid and clears the number.
    connect(PhoneFld, &QLineEdit::editingFinished, this, [this] {
        const QString t = PhoneFld->text();
        if (t.isEmpty() || ValidPhone(t)) {
            PutPerson("PHONE", t);
            return;
        }
        // A refused number is replaced by the stored one before the message opens. The message
        // still quotes the typed text because t was copied beforehand.
        ShowPerson();
        Dialogs::MessageBox(QStringLiteral("The phone number ") + t
                                + QStringLiteral(" was not stored. Type it in one of these forms: (555) 555-1234, "
                                                 "555-555-1234 or \" 555-1234\" (a space first), with \" x\" and "
                                                 "up to four digits for an extension: 555-555-1234 x12."),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Information);
    });
    // The number is never shown whole: a new one is typed over the mask.
    connect(SSFld, &QLineEdit::editingFinished, this, [this] {
        // There are three outcomes: an empty box stores null, an accepted number is sealed and
        // stored, and other text stores nothing. ShowPerson then writes the masked form of
        // whatever the row holds, so neither the full number nor a refused one stays in the box.
        const QString typed = TypedSS(SSFld->text());
        if (SSFld->text().isEmpty())
            PutPerson("SS", QVariant());
        else if (!typed.isEmpty())
            PutPerson("SS", SecretBox::Seal(typed)); // kept sealed, like card numbers
        ShowPerson();
    });
    // A valid entry is shown again in the full form: "3/15/90" is stored as a date and comes back
    // as 03/15/1990. A bad date returns before ShowPerson, which would overwrite the text, and
    // OkBtnClick tests the box again.
    connect(DOBFld, &QLineEdit::editingFinished, this, [this] {
        const QDate d = TypedDate(DOBFld->text());
        if (DOBFld->text().trimmed().isEmpty())
            PutPerson("DOB", QVariant());
        else if (d.isValid())
            PutPerson("DOB", d);
        else {
            // The typed text stays to be corrected; nothing is stored.
            Dialogs::Notice(NotADateOfBirth(DOBFld->text()), this);
            return;
        }
        ShowPerson();
    });
    // textChanged also fires for setPlainText. That is how text from the larger editor reaches the
    // row, and why ShowPerson needs the Loading flag. Only the first 255 characters go to the
    // field; the box itself is not shortened.
    connect(BioFld, &QTextEdit::textChanged, this, [this] { PutPerson("BIO", BioFld->toPlainText().left(255)); });
    BioFld->setToolTip(QStringLiteral("Double-click to edit in a larger window"));
    // A text edit receives its mouse events on the viewport, so a filter on BioFld itself would
    // miss the double-click.
    BioFld->viewport()->installEventFilter(this);
    // clicked answers the user only; setChecked in ShowPerson does not raise it.
    auto flag = [this](QCheckBox *b, const char *field) {
        connect(b, &QCheckBox::clicked, this, [this, field](bool on) { PutPerson(field, on); });
    };
    flag(ParentCk, "PARENT");
    flag(StudentCk, "STUDENT");
    flag(TeacherCk, "TEACHER");
    flag(AlumnCk, "ALUMN");
    flag(PaySponsorCk, "PAYSPONSOR");
    connect(eSponsor, &TDropCombo::DropDown, this, &TNamesFrm::eSponsorBeforeDropDown);
    // Combo indexes start at 0 and record numbers at 1, so item 0 is record 1. This holds because
    // eSponsorBeforeDropDown adds the items in the order of NamesLuQry. Moving the cursor here
    // matters to eSponsorExit, which reads the sponsor's RIDERID from the current record; keep
    // item order and query order the same.
    connect(eSponsor, &QComboBox::activated, this, [this](int i) {
        if (QryMod->NamesLuQry->Active() && i >= 0 && i < QryMod->NamesLuQry->RecordCount())
            QryMod->NamesLuQry->SetRecNo(i + 1);
        PutPerson("SPONSOR", eSponsor->currentText());
    });
    connect(eSponsor, &TDropCombo::Exit, this, &TNamesFrm::eSponsorExit);

    connect(ViewHistCk, &QCheckBox::clicked, this, &TNamesFrm::ShowLedger);
    connect(ui->PrnStmtBtn, &QToolButton::clicked, this, &TNamesFrm::PrnStmtBtnClick);
    connect(ui->ClearLedgerBtn, &QToolButton::clicked, this, &TNamesFrm::ClearLedgerBtnClick);
    connect(ui->CommentsBtn, &QToolButton::clicked, this, &TNamesFrm::CommentsBtnClick);
    // The ledger's pop-up deletes as the toolbar button does.
    ReceiptsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *ledgerMenu = new QMenu(ReceiptsGrid);
    ledgerMenu->setObjectName(QStringLiteral("LedgerPopUpMnu"));
    QAction *del = ledgerMenu->addAction(QStringLiteral("Delete Records"));
    del->setObjectName(QStringLiteral("DeleteRecordsMnu"));
    connect(del, &QAction::triggered, this, &TNamesFrm::ClearLedgerBtnClick);
    connect(ReceiptsGrid, &QWidget::customContextMenuRequested, this,
            [this, ledgerMenu](const QPoint &p) { ledgerMenu->popup(ReceiptsGrid->viewport()->mapToGlobal(p)); });
    connect(OkBtn, &QPushButton::clicked, this, &TNamesFrm::OkBtnClick);
    // Cancel differs from OK only in its result and in skipping OK's checks: done still runs
    // FormClose, so pending edits are posted and not discarded.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Defined here because the unique_ptr members need the complete Ui::TNamesFrm and TCommentsDlg
// types to delete them, and the header only declares those.
TNamesFrm::~TNamesFrm() = default;

bool TNamesFrm::eventFilter(QObject *watched, QEvent *event)
{
    // setPlainText raises textChanged, which stores the new text through PutPerson. Returning true
    // keeps the box from also selecting a word on the double-click.
    if (watched == BioFld->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        QString text = BioFld->toPlainText();
        if (EditRichText(this, text) && text != BioFld->toPlainText())
            BioFld->setPlainText(text);
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // By the time FocusOut arrives, focusWidget already names the new holder. If it is null,
        // because focus left the application, isAncestorOf is false and the row is posted.
        auto *grid = qobject_cast<TDBGrid *>(watched);
        // Leaving for a cell's own editor keeps the row in editing.
        if (grid && !grid->isAncestorOf(QApplication::focusWidget()))
            PostPending(*grid->DataSource()->DataSet());
    }
    return QDialog::eventFilter(watched, event);
}

void TNamesFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// RefreshNames must come before the lists: it may change SysObj->RiderID when the person is found
// by name, and the queries after it bind that value.
void TNamesFrm::FormShow()
{
    ui->BegBalanceLbl->setFixedWidth(80);
    ui->BalanceLbl->setFixedWidth(80);
    PageControl->setCurrentIndex(0);
    RefreshNames();
    RefreshChildren();
    RefreshMembers();
    RefreshHorses();
    RefreshTeams();
    ShowLedger();
}

void TNamesFrm::RefreshNames()
{
    TFlagGuard updating(SysObj->UpDating);
    TFlagGuard scrolling(SysObj->Scrolling);
    NamesQry->Close();
    NamesQry->SetSQL(QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association ORDER BY RName ASC"));
    NamesQry->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    NamesQry->Open();
    NamesQry->Last();
    NamesQry->First();
    // The contestant picked in the list; a name alone finds the first that
    // begins with it.
    if (!NamesQry->Locate(QStringLiteral("RIDERID"), SysObj->RiderID))
        NamesQry->Locate(QStringLiteral("RNAME"), SysObj->RName, true, true);
    // SysObj takes over the row the cursor rests on, even when neither search matched, so the
    // lists and ledger belong to the person shown in the boxes. With no rows at all SysObj keeps
    // its old values.
    if (!NamesQry->IsEmpty()) {
        SysObj->RiderID = NamesQry->FieldByName(QStringLiteral("RIDERID"))->AsInteger();
        SysObj->RName = NamesQry->FieldByName(QStringLiteral("RNAME"))->AsString();
    }
    ShowPerson();
    ShowLedger();
}

// byAssociation must agree with the SQL: pass true only if the text has an :Association parameter.
// :RiderID is always bound, so each statement given here needs it.
void TNamesFrm::Reopen(TQuery &q, const QString &sql, bool byAssociation)
{
    q.Close();
    q.SetSQL(sql);
    if (byAssociation)
        q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
    q.Open();
    q.First();
}

void TNamesFrm::RefreshChildren()
{
    Reopen(*ChildrenQry,
           QStringLiteral("SELECT * FROM Children WHERE Association = :Association AND RiderID = :RiderID ORDER BY "
                          "RName ASC"),
           true);
}

// The format is set after Reopen, when the query's fields can be looked up, and again on each
// refresh.
void TNamesFrm::RefreshMembers()
{
    Reopen(*MembersQry,
           QStringLiteral("SELECT * FROM Members WHERE Association = :Association AND RiderID = :RiderID ORDER BY "
                          "AOrder ASC"),
           true);
    // An expiry shows with its whole year.
    if (TField *f = MembersQry->FindField(QStringLiteral("EXPDATE")))
        f->DisplayFormat = QStringLiteral("MM/dd/yyyy");
}

void TNamesFrm::RefreshHorses()
{
    Reopen(*HorsesQry,
           QStringLiteral("SELECT * FROM Horses WHERE Association = :Association AND RiderID = :RiderID ORDER BY "
                          "HOrder ASC"),
           true);
}

void TNamesFrm::RefreshTeams()
{
    // A contestant's teams of every association.
    Reopen(*TeamsQry, QStringLiteral("SELECT * FROM Teams WHERE RiderID = :RiderID ORDER BY TName ASC"), false);
}

void TNamesFrm::ShowPerson()
{
    if (!NamesQry->Active())
        return;
    // Setting BioFld raises textChanged; without this flag PutPerson would put the row into
    // editing merely because it was shown.
    TFlagGuard loading(Loading);
    // With no row the helpers below return empty text and false, so the boxes are blanked instead
    // of keeping the previous person.
    const bool row = !NamesQry->IsEmpty();
    auto str = [this, row](const char *f) { return row ? NamesQry->FieldByName(QString::fromLatin1(f))->AsString() : QString(); };
    auto on = [this, row](const char *f) { return row && NamesQry->FieldByName(QString::fromLatin1(f))->AsBoolean(); };
    RNameFld->setText(str("RNAME"));
    NickNameFld->setText(str("NICKNAME"));
    AddressFld->setText(str("ADDRESS"));
    CSZFld->setText(str("CSZ"));
    PhoneFld->setText(str("PHONE"));
    EMailFld->setText(str("EMAIL"));
    const QDate dob = row ? NamesQry->FieldByName(QStringLiteral("DOB"))->AsDate() : QDate();
    DOBFld->setText(dob.isValid() ? dob.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    // The stored value is unsealed only to build the mask; the full number never goes into the
    // box.
    SSFld->setText(MaskedSS(SecretBox::Reveal(str("SS"))));
    NotesFld->setText(str("NOTES"));
    // setPlainText sends the caret to the start and clears the undo history, so the box is left
    // alone when the text already matches.
    if (BioFld->toPlainText() != str("BIO"))
        BioFld->setPlainText(str("BIO"));
    ParentCk->setChecked(on("PARENT"));
    StudentCk->setChecked(on("STUDENT"));
    TeacherCk->setChecked(on("TEACHER"));
    AlumnCk->setChecked(on("ALUMN"));
    PaySponsorCk->setChecked(on("PAYSPONSOR"));
    eSponsor->setEditText(str("SPONSOR"));
}

// Moves one value from a box into the current row without posting it. Nothing happens while
// ShowPerson is filling the boxes or when there is no row.
void TNamesFrm::PutPerson(const char *field, const QVariant &value)
{
    if (Loading || !NamesQry->Active() || NamesQry->IsEmpty())
        return;
    // Edit is called only from Browse; a row already in editing or being inserted keeps its
    // earlier pending changes.
    if (NamesQry->State() == TDataSetState::Browse)
        NamesQry->Edit();
    try {
        NamesQry->FieldByName(QString::fromLatin1(field))->SetValue(value);
    } catch (const EDatabaseError &e) {
        // Too long or too large for its column: told, not taken; the box
        // keeps what was typed to be corrected.
        Dialogs::Notice(e.Message, this);
    }
}

void TNamesFrm::eSponsorBeforeDropDown()
{
    // The list is read afresh at each drop-down and leaves NamesLuQry open, since the activated
    // handler and eSponsorExit still use its cursor.
    TQuery &lu = *QryMod->NamesLuQry;
    lu.Close();
    lu.SetSQL(QStringLiteral("SELECT * FROM AllNames WHERE Association = :Association ORDER BY RName ASC"));
    lu.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    lu.Open();
    // Clearing and refilling the combo would lose what was typed, so the text is saved first and
    // put back last.
    const QString typed = eSponsor->currentText();
    eSponsor->clear();
    for (lu.First(); !lu.Eof(); lu.Next())
        eSponsor->addItem(lu.FieldByName(QStringLiteral("RNAME"))->AsString());
    lu.First();
    eSponsor->setEditText(typed);
}

// Stores the RIDERID of the current NamesLuQry record as SPONSORID, beside the name the combo has
// put in SPONSOR. It writes only if the person's row is already in editing and does not open an
// edit itself.
void TNamesFrm::eSponsorExit()
{
    TQuery &lu = *QryMod->NamesLuQry;
    if (SysObj->TabResult == 5 && Editing(*NamesQry) && lu.Active() && !lu.IsEmpty())
        NamesQry->FieldByName(QStringLiteral("SPONSORID"))->SetValue(lu.FieldByName(QStringLiteral("RIDERID"))->Value());
}

void TNamesFrm::OkBtnClick()
{
    // A date of birth that is no date keeps the window open to correct it.
    if (!DOBFld->text().trimmed().isEmpty() && !TypedDate(DOBFld->text()).isValid()) {
        Dialogs::MessageBox(NotADateOfBirth(DOBFld->text()), Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        DOBFld->setFocus();
        DOBFld->selectAll();
        return;
    }
    // A person his table's rules refuse (no name) keeps the window open to
    // correct it, with everything else typed.
    PostPending(*NamesQry);
    // Still editing after PostPending means that the post was refused. The return comes before the
    // loop, so no query has been closed yet and the typed values survive.
    if (Editing(*NamesQry)) {
        RNameFld->setFocus();
        return;
    }
    // ChildrenQry is not in this list; its pending row is posted by FormClose, which done calls.
    // There the queries closed here count as not editing and are passed over.
    for (TQuery *q : {NamesQry, HorsesQry, MembersQry, JournalQry, TeamsQry}) {
        PostPending(*q);
        q->Close();
    }
    if (ServerMod->BKTransaction->Active())
        ServerMod->BKTransaction->CommitRetaining();
    done(mrOk);
}

// accept, reject and the window's close box all end in this virtual method, so FormClose runs
// whichever way the dialog is left. It runs before QDialog::done hides the window.
void TNamesFrm::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TNamesFrm::FormClose()
{
    // Whatever closes the window, what was typed is kept.
    for (TQuery *q : {NamesQry, HorsesQry, MembersQry, JournalQry, TeamsQry, ChildrenQry})
        PostPending(*q);
    // CommitRetaining makes the changes permanent but keeps the transaction context open, so the
    // rest of the program can go on using it.
    if (ServerMod->BKTransaction->Active())
        ServerMod->BKTransaction->CommitRetaining();
}

// ---------------------------------------------------------------- ledger tab

void TNamesFrm::ShowLedger()
{
    if (SysObj->Event <= 0)
        return;
    JournalQry->Close();
    JournalQry->SetSQL(ViewHistCk->isChecked()
                           ? QStringLiteral("SELECT * FROM Journal WHERE Association = :Association AND RiderID = "
                                            ":RiderID ORDER BY Rec ASC")
                           : QStringLiteral("SELECT * FROM Journal WHERE Association = :Association AND RiderID = "
                                            ":RiderID AND Event = :Event ORDER BY Rec ASC"));
    JournalQry->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    JournalQry->ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
    // Tested as in the choice of SQL above, because only the shorter selection has an :Event
    // parameter.
    if (!ViewHistCk->isChecked())
        JournalQry->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    JournalQry->Open();
    DisplayJournal();
    JournalBal();
}

void TNamesFrm::DisplayJournal()
{
    // With no EventObj all four switches are false, so the columns that depend on the event are
    // hidden.
    const bool ads = EventObj && EventObj->SellAds, names = EventObj && EventObj->Names,
               horses = EventObj && EventObj->Horses, regs = EventObj && EventObj->TakeRegs;
    // Everything is made visible first, so the result depends on the current event alone and not
    // on columns hidden before.
    for (TField *f : JournalQry->Fields())
        f->Visible = true;
    auto show = [this](const char *field, bool on) {
        if (TField *f = JournalQry->FindField(QString::fromLatin1(field)))
            f->Visible = on;
    };
    show("AD", ads);
    show("RNAME", names);
    show("HORSE", horses);
    for (const char *f : {"RLOC", "DGROUP", "RDRAW", "CARRY"})
        show(f, regs);
    LayOutGrid(ReceiptsGrid, LedgerColumns);
}

// The totals come from LedgerTotals, not from adding up the grid, and follow the same history
// choice as the rows. The balance is also left in SysObj for other users. With no lines, both the
// statement button and the history box are disabled.
void TNamesFrm::JournalBal()
{
    const TLedgerTotals t = LedgerTotals(SysObj->Association, SysObj->RiderID, SysObj->Event, ViewHistCk->isChecked());
    SysObj->Balance = t.Balance;
    ShowMoney(BegBalance, t.Beginning);
    ShowMoney(Balance, t.Balance);
    ui->PrnStmtBtn->setEnabled(t.Lines > 0);
    ViewHistCk->setEnabled(t.Lines > 0);
}

// The receipt is given the history choice of the grid, and is printed only if the printer dialog
// was accepted.
void TNamesFrm::PrnStmtBtnClick()
{
    if (ChooseReportPrinter(SysObj->RName + QStringLiteral(" Receipt")))
        EventObj->PrintReceipt(ViewHistCk->isChecked());
}

void TNamesFrm::CommentsBtnClick()
{
    // The window is made once and then loaded anew on each click, so it follows the current person
    // and event. It is also given this form as parent; the unique_ptr member is destroyed before
    // the base class deletes its children, so it is freed just once.
    if (!CommentsDlg)
        CommentsDlg = std::make_unique<TCommentsDlg>(this);
    CommentsDlg->Load(SysObj->Association, SysObj->Event, SysObj->RiderID, SysObj->RName);
    Dialogs::ShowModal(CommentsDlg.get());
}

// Deletes just the line the cursor is on, after a question, despite the plural in the menu text. A
// delete stopped with EAbort is passed over quietly.
void TNamesFrm::ClearLedgerBtnClick()
{
    if (!JournalQry->Active() || JournalQry->IsEmpty())
        return;
    if (Dialogs::MessageBox(QStringLiteral("Delete this ledger line?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    try {
        JournalQry->Delete();
    } catch (const EAbort &) {
    }
    // Runs whether or not the delete went through, so rows, balance and buttons are read again
    // together.
    ShowLedger();
}
