/*
 * Runs the setup dialog: producer data, users, associations with their formats, places and
 * handicaps, sections, card reader and payment gateway. Showing it fills the boxes from SysObj and
 * ServerObj and puts the dialog's own handlers on the shared users query; hiding it closes the
 * queries, saves the reader's port and gives the handlers back. The boxes are copied back to the
 * shared objects and saved on OK, while a grid row goes to StoreDataSet as soon as it is posted,
 * so Cancel does not undo it. The detail grids follow their master row by association and format
 * name, through the scroll handlers. While code fills controls it sets SysObj->UpDating, which
 * many of the change handlers test before they act.
 */
#include "SetupFrmU.h"

#include "ui_SetupFrmU.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <tuple>

#include "accounting/CardU.h"
#include "core/CtrlsU.h"
#include "core/DisclaimerFrmU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupU.h"
#include "core/SysModU.h"
#include "core/SysObjU.h"
#include "online/CLAcctsFrmU.h"
#include "online/CLLogonFrmU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"
#include "races/CopyPercentsFrmU.h"
#include "races/RulesFrmU.h"

namespace {

// Shows a message under the program's title. The buttons choose the look: OK alone gives a
// warning, any other set a question, whose answer callers compare with mrYes.
int Stadivo(const QString &text, TMsgButtons buttons = TMsgButtons::OK)
{
    return Dialogs::MessageBox(text, Dialogs::Title(), buttons,
                               buttons == TMsgButtons::OK ? TMsgKind::Warning : TMsgKind::Confirmation);
}

// Both ends are included: Numbered("P", 1, 30) gives P1 to P30, and an empty stem with the suffix
// "D" from 1 to 6 gives 1D to 6D. When from is above to, the list is empty.
QStringList Numbered(const QString &stem, int from, int to, const QString &suffix = QString())
{
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << stem + QString::number(i) + suffix;
    return l;
}

QStringList FormatColumns()
{
    QStringList l{QStringLiteral("REC"), QStringLiteral("USERNAME"), QStringLiteral("ASSOCIATION"),
                  QStringLiteral("EFORMAT")};
    // Six pairs follow the four fixed columns, D1, D1T up to D6, D6T, so the list has 16 names.
    // ViewFormats builds its grid columns from the same pairs.
    for (int i = 1; i <= 6; ++i)
        l << QStringLiteral("D%1").arg(i) << QStringLiteral("D%1T").arg(i);
    return l;
}

// Creates one of the dialog's datasets with its update object and data source, whose names are
// derived from its own: "Formats" gives "FormatsUpd" and "FormatsSrc". The data source comes back
// through src.
TQuery *MakeQuery(const QString &name, const QString &table, const QStringList &columns, const QStringList &keys,
                  QObject *owner, TDataSource **src)
{
    TDataSetSpec spec;
    spec.Name = name;
    spec.Table = table;
    spec.Keys = keys;
    spec.Columns = columns;
    spec.UpdateName = name + QStringLiteral("Upd");
    spec.SourceName = name + QStringLiteral("Src");
    return MakeDataSet(owner, spec, nullptr, src);
}

// True while the row holds input that is not posted yet. A newly inserted row counts as well as a
// changed one.
bool Editing(const TDataSet &ds)
{
    return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
}

// One grid column. Its position in the list given to ShowColumns becomes the column's number in
// the grid, and Width counts characters, not pixels.
struct TColumn {
    QString Field;
    QString Title;
    int Width;
};

// Shows the columns with their titles and widths in characters.
void ShowColumns(TDBGrid *grid, TDataSet *ds, const QList<TColumn> &cols)
{
    QStringList names;
    for (const TColumn &c : cols) {
        names << c.Field;
        // A name the dataset does not have is passed over here, so it gets no title, but it stays
        // in the list handed to the grid and the numbers of the columns after it do not shift.
        if (TField *f = ds->FindField(c.Field)) {
            f->DisplayLabel = c.Title;
            f->DisplayWidth = c.Width;
        }
    }
    grid->SetColumns(names);
    // Characters become pixels through the font's average width, with 12 pixels to spare: a column
    // of 20 characters in a font of 7 pixels is 20 * 7 + 12 = 152 wide.
    const int ch = grid->fontMetrics().averageCharWidth();
    for (int i = 0; i < cols.size(); ++i)
        grid->setColumnWidth(i, cols[i].Width * ch + 12);
}

// Masked text: the stored digest is never shown; an empty edit keeps it.
// The grid's own delegate underneath, so Tab, Enter and leaving the cell
// store what was typed as in every other cell of the row.
class TMaskDelegate : public TDBGridDelegate {
public:
    using TDBGridDelegate::TDBGridDelegate;
    // Eight stars whatever the value's length, so the cell gives away nothing but whether a value
    // is set. An empty value stays blank.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return value.toString().isEmpty() ? QString() : QStringLiteral("********");
    }
    // The base class makes the editor, so the grid's key and focus handling stays attached to it.
    // Just the echo mode is changed, and only when the editor is a line edit.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = TDBGridDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setEchoMode(QLineEdit::Password);
        return editor;
    }
    // Left empty on purpose. The inherited version would load the stored digest into the editor,
    // and setModelData could then no longer take an empty editor to mean "unchanged".
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    // An empty editor writes nothing, so entering and leaving the cell keeps the stored digest; it
    // also means that a value cannot be cleared this way. Typed text goes into the row as it is
    // and becomes a digest in UsersQryBeforePost.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (line && !line->text().isEmpty())
            model->setData(index, line->text(), Qt::EditRole);
    }
};

// A user's access and interface: only a listed word is stored.
const QStringList AccessWords{QStringLiteral("Admin"), QStringLiteral("Power"), QStringLiteral("Guest")};
// The spelling here is what gets stored: UsersQryBeforePost finds the typed word without regard to
// case and writes the listed form back.
const QStringList InterfaceWords{QStringLiteral("Brennick"), QStringLiteral("Tolvarin"), QStringLiteral("Merisand"),
                                 QStringLiteral("Kestrelcast")};

} // namespace

// ---------------------------------------------------------------- TDropCombo

void TDropCombo::showPopup()
{
    // Sent before the list opens, so that the connected slot can refill the items and the user
    // sees the fresh ones.
    emit DropDown();
    QComboBox::showPopup();
}

// Opening the combo's own list also takes the focus away, with the popup reason. Sending Exit then
// would check the text, and perhaps clear it, while the user is still choosing.
void TDropCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        emit Exit();
}

// ----------------------------------------------------------------- TSetupFrm

TSetupFrm::TSetupFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSetupFrm>())
{
    // Creates the widgets. The members assigned below are plain pointers to them and are not valid
    // before this call.
    ui->setupUi(this);
    setObjectName(QStringLiteral("SetupFrm"));
    PageControl = ui->PageControl;
    ProducerTab = ui->ProducerTab;
    UserNameTab = ui->UserNameTab;
    SchedulesTab = ui->SchedulesTab;
    SectionsTab = ui->SectionsTab;
    CardTab = ui->CardTab;
    WorkstationsTab = ui->WorkstationsTab;
    SerialTab = ui->SerialTab;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    EventCatCombo = ui->EventCatCombo;
    EventTypeCombo = ui->EventTypeCombo;
    TimeZoneCombo = ui->TimeZoneCombo;
    BackupCk = ui->BackupCk;
    CustID = ui->CustID;
    UpdateCustIDBtn = ui->UpdateCustIDBtn;
    ProducerID = ui->ProducerID;
    sName = ui->sName;
    sAddress = ui->sAddress;
    sAddress2 = ui->sAddress2;
    sCity = ui->sCity;
    sState = ui->sState;
    sZip = ui->sZip;
    sCountry = ui->sCountry;
    sPhone = ui->sPhone;
    sEmail = ui->sEmail;
    sAssociation = ui->sAssociation;
    NotificationsCk = ui->NotificationsCk;
    UsersGrid = ui->UsersGrid;
    UsersNav = ui->UsersNav;
    GrantRoleBtn = ui->GrantRoleBtn;
    CopyAssocBtn = ui->CopyAssocBtn;
    PrintAssocBtn = ui->PrintAssocBtn;
    AssocNav = ui->AssocNav;
    RefreshAssocBtn = ui->RefreshAssocBtn;
    PasteLogoBtn = ui->PasteLogoBtn;
    RulesBtn = ui->RulesBtn;
    DisclaimerBtn = ui->DisclaimerBtn;
    AssocGrid = ui->AssocGrid;
    DBImage1 = ui->DBImage1;
    FormatsControl = ui->FormatsControl;
    FormatsTab = ui->FormatsTab;
    HandicapsTab = ui->HandicapsTab;
    DelFormatBtn = ui->DelFormatBtn;
    FormatsNav = ui->FormatsNav;
    RefreshFormatsBtn = ui->RefreshFormatsBtn;
    FormatGrid = ui->FormatGrid;
    ClearPlacesBtn = ui->ClearPlacesBtn;
    RefreshPlacesBtn = ui->RefreshPlacesBtn;
    PlacesNav = ui->PlacesNav;
    PlacesGrid = ui->PlacesGrid;
    HandicapNav = ui->HandicapNav;
    RefreshHCapBtn = ui->RefreshHCapBtn;
    HandicapGrid = ui->HandicapGrid;
    sAssocCombo = ui->sAssocCombo;
    RefreshSectionsBtn = ui->RefreshSectionsBtn;
    SectionsNav = ui->SectionsNav;
    SectionsGrid = ui->SectionsGrid;
    ComPortCombo = ui->ComPortCombo;
    BaudCombo = ui->BaudCombo;
    DataBitsCombo = ui->DataBitsCombo;
    ParityCombo = ui->ParityCombo;
    StopBitsCombo = ui->StopBitsCombo;
    ConnectReader();
    EPaymentsTab = ui->EPaymentsTab;
    EPaymentsCk = ui->EPaymentsCk;
    CC_LoginFld = ui->CC_LoginFld;
    CC_Tran_KeyFld = ui->CC_Tran_KeyFld;
    CC_TestmodeCk = ui->CC_TestmodeCk;
    CC_TimeoutFld = ui->CC_TimeoutFld;
    CC_HostFld = ui->CC_HostFld;
    CC_CaFileFld = ui->CC_CaFileFld;

    // The hidden pages and controls take no part.
    PageControl->setTabVisible(PageControl->indexOf(WorkstationsTab), false);
    PageControl->setTabVisible(PageControl->indexOf(SerialTab), false);
    GrantRoleBtn->hide();

    // Datasets.
    Associations = MakeQuery(QStringLiteral("Associations"), QStringLiteral("Associations"),
                             {QStringLiteral("REC"), QStringLiteral("USERNAME"), QStringLiteral("OWNERID"),
                              QStringLiteral("ASSOCIATION"), QStringLiteral("ACTIVE_NOW"),
                              QStringLiteral("DESCRIPTION"), QStringLiteral("RULE"), QStringLiteral("RULEDESCRIPTION"),
                              QStringLiteral("APPTYPE"), QStringLiteral("REGDIR"), QStringLiteral("STDIR"),
                              QStringLiteral("LOGO"), QStringLiteral("DISCLAIMER")},
                             {QStringLiteral("REC"), QStringLiteral("USERNAME")}, this, &AssociationsSrc);
    // The key is REC together with USERNAME, so the AfterInsert handler has to fill both before a
    // new row can be posted. The same holds for Associations, Places and Handicap.
    Formats = MakeQuery(QStringLiteral("Formats"), QStringLiteral("Formats"), FormatColumns(),
                        {QStringLiteral("REC"), QStringLiteral("USERNAME")}, this, &FormatsSrc);
    Places = MakeQuery(QStringLiteral("Places"), QStringLiteral("Places"),
                       QStringList{QStringLiteral("REC"), QStringLiteral("USERNAME"), QStringLiteral("ASSOCIATION"),
                                   QStringLiteral("EFORMAT"), QStringLiteral("ENTRIES"), QStringLiteral("RMONEY"),
                                   QStringLiteral("RPLACES")} +
                           Numbered(QStringLiteral("P"), 1, 30),
                       {QStringLiteral("REC"), QStringLiteral("USERNAME")}, this, &PlacesSrc);
    Handicap = MakeQuery(QStringLiteral("Handicap"), QStringLiteral("Handicap"),
                         {QStringLiteral("REC"), QStringLiteral("USERNAME"), QStringLiteral("ASSOCIATION"),
                          QStringLiteral("POINTS"), QStringLiteral("RTIME")},
                         {QStringLiteral("REC"), QStringLiteral("USERNAME")}, this, &HandicapSrc);
    SectionsQry = MakeQuery(QStringLiteral("SectionsQry"), QStringLiteral("Sections"),
                            {QStringLiteral("SECTION"), QStringLiteral("USERNAME"), QStringLiteral("ASSOCIATION"),
                             QStringLiteral("SORDER"), QStringLiteral("SNAME"), QStringLiteral("SCOLOR"),
                             QStringLiteral("BUTTONS")},
                            {QStringLiteral("SECTION"), QStringLiteral("USERNAME")}, this, &SectionsSrc);

    // The handlers form a chain. Scrolling Associations reloads Formats and Handicap, and
    // scrolling Formats reloads Places. The Before handlers remove dependent rows or refuse a
    // post, the AfterInsert handlers fill keys and links, and the other After handlers store the
    // change.
    Associations->AfterScroll = [this](TDataSet &d) { AssociationsAfterScroll(d); };
    Associations->AfterInsert = [this](TDataSet &d) { AssociationsAfterInsert(d); };
    Associations->BeforeDelete = [this](TDataSet &d) { AssociationsBeforeDelete(d); };
    Associations->BeforePost = [this](TDataSet &d) { AssociationsBeforePost(d); };
    Associations->AfterPost = [this](TDataSet &d) { AssociationsAfterPost(d); };
    Associations->AfterDelete = [this](TDataSet &d) { AssociationsAfterDelete(d); };
    Formats->AfterScroll = [this](TDataSet &d) { FormatsAfterScroll(d); };
    Formats->AfterInsert = [this](TDataSet &d) { FormatsAfterInsert(d); };
    Formats->BeforeDelete = [this](TDataSet &d) { FormatsBeforeDelete(d); };
    Formats->AfterPost = [this](TDataSet &d) { FormatsAfterPost(d); };
    Formats->AfterDelete = [this](TDataSet &d) { FormatsAfterDelete(d); };
    Places->AfterInsert = [this](TDataSet &d) { PlacesAfterInsert(d); };
    Places->AfterPost = [this](TDataSet &d) { PlacesAfterPost(d); };
    Places->AfterDelete = [this](TDataSet &d) { PlacesAfterDelete(d); };
    Handicap->AfterInsert = [this](TDataSet &d) { HandicapAfterInsert(d); };
    Handicap->AfterPost = [this](TDataSet &d) { HandicapAfterPost(d); };
    Handicap->AfterDelete = [this](TDataSet &d) { HandicapAfterDelete(d); };

    // The users query belongs to SysMod and is not one of the dialog's own datasets, so it is
    // bound here only when SysMod exists.
    if (SysMod)
        UsersGrid->SetDataSource(SysMod->UsersSrc);
    AssocGrid->SetDataSource(AssociationsSrc);
    FormatGrid->SetDataSource(FormatsSrc);
    PlacesGrid->SetDataSource(PlacesSrc);
    HandicapGrid->SetDataSource(HandicapSrc);
    SectionsGrid->SetDataSource(SectionsSrc);
    if (SysMod)
        UsersNav->SetDataSet(SysMod->UsersQry);
    AssocNav->SetDataSet(Associations);
    FormatsNav->SetDataSet(Formats);
    PlacesNav->SetDataSet(Places);
    HandicapNav->SetDataSet(Handicap);
    SectionsNav->SetDataSet(SectionsQry);
    // Ties each navigator to the grid that shows the same dataset. The pairs must match the
    // SetDataSource and SetDataSet calls above.
    for (const auto &[nav, grid] : {std::pair{UsersNav, UsersGrid}, std::pair{AssocNav, AssocGrid},
                                    std::pair{FormatsNav, FormatGrid}, std::pair{PlacesNav, PlacesGrid},
                                    std::pair{HandicapNav, HandicapGrid}, std::pair{SectionsNav, SectionsGrid}}) {
        nav->SetGrid(grid);
        // A deletion here takes setup rows (an association its formats and
        // places too): it asks first, as the main window's lists do.
        nav->ConfirmDelete = QStringLiteral("Delete record?");
    }
    // Focus changes of these grids go through eventFilter, which posts a row left half edited by
    // way of GridExit.
    for (TDBGrid *g : {UsersGrid, AssocGrid, FormatGrid, PlacesGrid, SectionsGrid})
        g->installEventFilter(this);

    // Editors of the grids' columns (UNAME, USERCODE, UPASS, UKEY, ACCESS,
    // JUDGE, UINTERFACE ...).
    UsersGrid->setItemDelegateForColumn(2, new TMaskDelegate(UsersGrid));
    // Column numbers count from zero in the list that PageControlChange gives ShowColumns: 0 is
    // UNAME, 1 USERCODE, 2 UPASS and 3 UKEY. If that list is reordered, these numbers must follow,
    // or the digests show unmasked.
    UsersGrid->setItemDelegateForColumn(3, new TMaskDelegate(UsersGrid));
    using TPick = TDBGrid::TPickList;
    UsersGrid->SetPickList(QStringLiteral("ACCESS"), TPick::Fixed(AccessWords));
    UsersGrid->SetPickList(QStringLiteral("UINTERFACE"), TPick::Fixed(InterfaceWords));
    const QStringList formats = Numbered(QString(), 1, 6, QStringLiteral("D"));
    // The lambda takes its own copy of the list, because the local variable is gone by the time
    // the grid asks for the choices.
    FormatGrid->SetPickList(QStringLiteral("EFORMAT"), TPick([formats] { return formats; }));
    SectionsGrid->SetPickList(QStringLiteral("SCOLOR"), TPick::Fixed(ColorNames()));
    SectionsGrid->SetPickList(QStringLiteral("BUTTONS"),
                              TPick([] { return QStringList{QStringLiteral("Listed"), QStringLiteral("Tiled")}; }));

    connect(OkBtn, &QPushButton::clicked, this, &TSetupFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TSetupFrm::CancelBtnClick);
    connect(PageControl, &QTabWidget::currentChanged, this, &TSetupFrm::PageControlChange);
    connect(UpdateCustIDBtn, &QPushButton::clicked, this, &TSetupFrm::UpdateCustIDBtnClick);
    for (QLineEdit *e : {sName, sAddress, sAddress2, sCity, sState, sZip, sCountry, sPhone, sEmail, sAssociation})
        connect(e, &QLineEdit::textChanged, this, &TSetupFrm::ProducerFieldChange);
    connect(EventCatCombo, &TDropCombo::DropDown, this, &TSetupFrm::EventCatComboDropDown);
    // This signal also comes when code changes the text, not just the user. That is why the code
    // that refills the combo holds SysObj->UpDating meanwhile.
    connect(EventCatCombo, &QComboBox::currentTextChanged, this, &TSetupFrm::EventCatComboChange);
    connect(EventCatCombo, &TDropCombo::Exit, this, &TSetupFrm::EventCatComboExit);
    connect(EventTypeCombo, &TDropCombo::DropDown, this, &TSetupFrm::EventTypeComboDropDown);
    connect(EventTypeCombo, &TDropCombo::Exit, this, &TSetupFrm::EventTypeComboExit);
    connect(TimeZoneCombo, &QComboBox::currentIndexChanged, this, &TSetupFrm::TimeZoneComboChange);
    connect(GrantRoleBtn, &QPushButton::clicked, this, &TSetupFrm::GrantRoleBtnClick);
    connect(RefreshAssocBtn, &QPushButton::clicked, this, &TSetupFrm::RefreshAssocBtnClick);
    connect(RefreshFormatsBtn, &QPushButton::clicked, this, &TSetupFrm::RefreshFormatsBtnClick);
    connect(RefreshPlacesBtn, &QPushButton::clicked, this, &TSetupFrm::RefreshPlacesBtnClick);
    connect(RefreshHCapBtn, &QPushButton::clicked, this, &TSetupFrm::RefreshHCapBtnClick);
    connect(RefreshSectionsBtn, &QPushButton::clicked, this, &TSetupFrm::RefreshSectionsBtnClick);
    connect(DelFormatBtn, &QPushButton::clicked, this, &TSetupFrm::DelFormatBtnClick);
    connect(ClearPlacesBtn, &QPushButton::clicked, this, &TSetupFrm::ClearPlacesBtnClick);
    connect(CopyAssocBtn, &QPushButton::clicked, this, &TSetupFrm::CopyAssocBtnClick);
    connect(PrintAssocBtn, &QPushButton::clicked, this, &TSetupFrm::PrintAssocBtnClick);
    connect(PasteLogoBtn, &QPushButton::clicked, this, &TSetupFrm::PasteLogoBtnClick);
    connect(RulesBtn, &QPushButton::clicked, this, &TSetupFrm::RulesBtnClick);
    connect(DisclaimerBtn, &QPushButton::clicked, this, &TSetupFrm::DisclaimerBtnClick);
    // The payout rule and disclaimer cells are buttons: a click or Enter on
    // one opens its window, and no key types into them.
    AssocGrid->SetNotTyped({QStringLiteral("RULEDESCRIPTION"), QStringLiteral("DISCLAIMER")});
    // Finds the column by its field name and not by its number, so moving the columns of the
    // associations grid does not break the two buttons. Clicks in other columns do nothing.
    const auto cellButton = [this](const QModelIndex &index) {
        const TField *f = AssocGrid->DataModel()->FieldOfColumn(index.column());
        if (f && f->FieldName.compare(QStringLiteral("RULEDESCRIPTION"), Qt::CaseInsensitive) == 0)
            RulesBtnClick();
        else if (f && f->FieldName.compare(QStringLiteral("DISCLAIMER"), Qt::CaseInsensitive) == 0)
            DisclaimerBtnClick();
    };
    connect(AssocGrid, &QAbstractItemView::clicked, this, cellButton);
    connect(AssocGrid, &QAbstractItemView::activated, this, cellButton);
    connect(sAssocCombo, &TDropCombo::DropDown, this, &TSetupFrm::sAssocComboDropDown);
    connect(sAssocCombo, &QComboBox::currentTextChanged, this, &TSetupFrm::sAssocComboChange);
    // The logo follows the current association.
    connect(AssociationsSrc, &TDataSource::Scrolled, this, [this](int) {
        // The picture starts out empty and stays so when there is no row, no logo or bytes that
        // are not an image. Setting it regardless clears the previous association's logo.
        QPixmap pm;
        if (Associations->Active() && !Associations->IsEmpty())
            pm.loadFromData(Associations->FieldByName(QStringLiteral("LOGO"))->Value().toByteArray());
        DBImage1->setPixmap(pm);
    });
}

TSetupFrm::~TSetupFrm()
{
    // The handlers on the shared users query capture this dialog. Left in place, a later post
    // there would call into a destroyed object. When FormClose has already given them back, this
    // does nothing.
    RestoreUserHandlers();
}

// Runs one user action and keeps its exceptions out of Qt's event loop. An EAbort ends the action
// without a word, since the code that aborts has said what was needed; a database error is shown.
// What remains of the action after the throw is skipped, and other exceptions pass through.
void TSetupFrm::Guarded(const std::function<void()> &op)
{
    try {
        op();
    } catch (const EAbort &) {
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(e.Message, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
    }
}

void TSetupFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog by taking its own half size from the middle of the free screen area. On
    // 1920 by 1080, an 800 by 600 dialog gets (959, 539) - (399, 299) = (560, 240) as its corner.
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

// A spontaneous hide comes from the window system, for example on minimising. The dialog is still
// in use then, so its queries stay open and its handlers stay installed.
void TSetupFrm::hideEvent(QHideEvent *event)
{
    // Every way of closing hides the dialog.
    if (!event->spontaneous())
        FormClose();
    QDialog::hideEvent(event);
}

// Only watches: the event goes on to the base class, so the grid still handles its own loss of
// focus.
bool TSetupFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto *g = qobject_cast<TDBGrid *>(watched)) {
            // The grid's own cell editor taking the focus is no exit; look
            // once the focus has landed.
            QPointer<TDBGrid> grid(g);
            // The zero timer runs after the current event is finished, when the new focus widget
            // is known. The grid is held by a QPointer because it may be gone by then, and with
            // this dialog as context the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, this, [this, grid] {
                QWidget *f = QApplication::focusWidget();
                if (grid && !(f && (f == grid || grid->isAncestorOf(f))))
                    GridExit(grid);
            });
        }
    return QDialog::eventFilter(watched, event);
}

// UsersGridExit, AssocGridExit, FormatGridExit, PlacesGridExit,
// SectionsGridExit.
void TSetupFrm::GridExit(TDBGrid *grid)
{
    // Posting runs the dataset's BeforePost and AfterPost handlers, so leaving the grid checks and
    // stores the row just as the navigator's post does. A refused row ends quietly in Guarded.
    TDataSet *ds = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (ds && Editing(*ds))
        Guarded([ds] { ds->Post(); });
}

// ------------------------------------------------------------ frame, producer

void TSetupFrm::FormShow()
{
    // Comes first, so that any insert, post or delete on the users page already runs through this
    // dialog's handlers.
    InstallUserHandlers();
    LoadSetupInfo();
}

void TSetupFrm::LoadSetupInfo()
{
    // While the flag is up, filling the combos does not empty the event type or query the
    // sections, and the switch to the first page at the end does not make PageControlChange open
    // data.
    TFlagGuard guard(SysObj->UpDating);
    SysObj->TabResult = 3;
    // The loads must come before the boxes are filled: ShowProducer and the lines below only copy
    // what SysObj and ServerObj hold by then.
    SetupObj->LoadSetup();
    SetupObj->LoadSetupDet();
    ServerObj->LoadAccount();
    ShowProducer();
    NotificationsCk->setChecked(SysObj->Notifications);
    EventCatCombo->setEditText(SysObj->ECategory);
    EventTypeCombo->setEditText(SysObj->EType);
    // A stored number outside the list is ignored and the combo keeps its selection.
    if (SysObj->TimeZone >= 0 && SysObj->TimeZone < TimeZoneCombo->count())
        TimeZoneCombo->setCurrentIndex(SysObj->TimeZone);
    BackupCk->setChecked(SysObj->BackUp);
    sAssociation->setText(SysObj->Association);
    sAssocCombo->setEditText(SysObj->Association);
    SetPortChoices();
    LoadGatewayInfo();
    // Users, sections and the card reader are for administrators. The comparison minds upper and
    // lower case; UsersQryBeforePost stores the access words in exactly this spelling.
    const bool admin = SysObj->UserAccess == QStringLiteral("Admin");
    PageControl->setTabVisible(PageControl->indexOf(UserNameTab), admin);
    PageControl->setTabVisible(PageControl->indexOf(SectionsTab), admin);
    PageControl->setTabVisible(PageControl->indexOf(CardTab), admin);
    PageControl->setTabVisible(PageControl->indexOf(ProducerTab), true);
    PageControl->setTabVisible(PageControl->indexOf(SchedulesTab), true);
    PageControl->setCurrentWidget(ProducerTab);
}

void TSetupFrm::ShowProducer()
{
    // Takes the flag itself, since UpdateCustIDBtnClick also calls this method, outside
    // LoadSetupInfo.
    TFlagGuard guard(SysObj->UpDating);
    CustID->setText(QString::number(ServerObj->CustID));
    ProducerID->setText(QString::number(ServerObj->ProducerID));
    sName->setText(SysObj->PName);
    sAddress->setText(SysObj->PAddress);
    sAddress2->setText(SysObj->PAddress2);
    sCity->setText(SysObj->PCity);
    sState->setText(SysObj->PState);
    sZip->setText(SysObj->PZip);
    sCountry->setText(SysObj->PCountry);
    sPhone->setText(SysObj->PPhone);
    sEmail->setText(SysObj->PMail);
}

void TSetupFrm::SetPortChoices()
{
    // Selects an entry only when it exists, so a stored value that does not fit the list leaves
    // the combo as it is.
    auto pick = [](QComboBox *c, int index) {
        if (index >= 0 && index < c->count())
            c->setCurrentIndex(index);
    };
    pick(ComPortCombo, SysObj->CardPort);
    // The stored baud value starts at 2 for the first entry and the data bits at 5, so 8 data bits
    // select entry 8 - 5 = 3. SavePortSettings adds the same offsets back; the two methods must be
    // changed together.
    pick(BaudCombo, SysObj->CardBaud - 2);
    pick(DataBitsCombo, SysObj->CardBits - 5);
    pick(ParityCombo, SysObj->CardParity);
    pick(StopBitsCombo, SysObj->CardStop);
    // Taken from the combo and not from SysObj->CardPort, so the device shown belongs to the port
    // shown even when the stored number was out of range.
    CardDeviceEdit->setText(CardPortDevice(ComPortCombo->currentIndex()));
}

void TSetupFrm::SavePortSettings()
{
    SysObj->CardPort = ComPortCombo->currentIndex();
    // With nothing selected the index is -1, which stores 1 here and 4 for the data bits. On
    // loading, SetPortChoices turns both back into -1 and skips them.
    SysObj->CardBaud = BaudCombo->currentIndex() + 2;
    SysObj->CardBits = DataBitsCombo->currentIndex() + 5;
    SysObj->CardParity = ParityCombo->currentIndex();
    SysObj->CardStop = StopBitsCombo->currentIndex();
    SaveReaderSettings();
}

void TSetupFrm::SaveSetupInfo()
{
    // Copies the boxes to SysObj and has SetupObj write them. It does not commit; OkBtnClick does
    // that, so a failure on the way leaves the commit undone.
    SysObj->PName = sName->text();
    SysObj->PAddress = sAddress->text();
    SysObj->PAddress2 = sAddress2->text();
    SysObj->PCity = sCity->text();
    SysObj->PState = sState->text();
    SysObj->PZip = sZip->text();
    SysObj->PCountry = sCountry->text();
    SysObj->PPhone = sPhone->text();
    SysObj->PMail = sEmail->text();
    SysObj->Notifications = NotificationsCk->isChecked();
    SysObj->ECategory = EventCatCombo->currentText();
    SysObj->EType = EventTypeCombo->currentText();
    SysObj->TimeZone = TimeZoneCombo->currentIndex();
    SysObj->BackUp = BackupCk->isChecked();
    SetupObj->SaveSetup();
    SetupObj->SaveSetupDet();
}

void TSetupFrm::OkBtnClick()
{
    // The gateway page goes first because it can refuse its input. The dialog then stays open on
    // that page and nothing else has been saved yet.
    if (!SaveGatewayInfo())
        return;
    try {
        // Committed at once, as every other setting.
        TLocalWork work;
        SaveSetupInfo();
        // Reached only when the whole of SaveSetupInfo succeeded. An error skips it, the user is
        // told, and the dialog stays open with the typed values.
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        return;
    }
    try {
        ServerObj->UpdAssociation(SysObj->Association);
    } catch (const EDatabaseError &e) {
        // Saved here all the same; only the service's copy is behind.
        Dialogs::MessageBox(e.Message, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
    }
    // Hides the dialog, and hideEvent then runs FormClose.
    accept();
}

void TSetupFrm::CancelBtnClick()
{
    // This hides the dialog too, so FormClose runs as it does after OK: the reader's port settings
    // are saved, and rows already posted in the grids remain.
    reject();
}

void TSetupFrm::FormClose()
{
    // Closes the shared users query along with the dialog's own datasets. PageControlChange reads
    // each again when its page is next opened.
    for (TDataSet *ds : {Associations, SectionsQry, SysMod->UsersQry, Formats, Places, Handicap})
        ds->Close();
    if (ReaderTimer->isActive())
        StopReaderTest();
    SavePortSettings();
    // Comes after the closing above, so that the dialog's handlers are on the users query until it
    // is shut.
    RestoreUserHandlers();
}

void TSetupFrm::PageControlChange(int)
{
    // LoadSetupInfo changes pages itself while it fills the dialog; that must not open any data.
    if (SysObj->UpDating)
        return;
    QWidget *page = PageControl->currentWidget();
    try {
        // Data is read on arriving at a page, so coming back to one runs its queries again and
        // shows what others have changed meanwhile.
        if (page == UserNameTab) {
            TDataSet *u = SysMod->UsersQry;
            u->Close();
            u->SetSQL(QStringLiteral("SELECT * FROM BKUsers ORDER BY UName ASC"));
            u->Open();
            // UPASS and UKEY must stay at positions 2 and 3, counted from zero: the constructor
            // puts the masking delegates on those column numbers.
            ShowColumns(UsersGrid, u,
                        {{QStringLiteral("UNAME"), QStringLiteral("USER NAME"), 20},
                         {QStringLiteral("USERCODE"), QStringLiteral("USER CODE"), 10},
                         {QStringLiteral("UPASS"), QStringLiteral("PASSWORD"), 15},
                         {QStringLiteral("UKEY"), QStringLiteral("PASS KEY"), 12},
                         {QStringLiteral("ACCESS"), QStringLiteral("ACCESS"), 11},
                         {QStringLiteral("JUDGE"), QStringLiteral("JUDGE"), 8},
                         {QStringLiteral("UINTERFACE"), QStringLiteral("INTERFACE"), 13},
                         {QStringLiteral("ONLINE"), QStringLiteral("ONLINE"), 6},
                         {QStringLiteral("LOGDATE"), QStringLiteral("LOGDATE"), 13},
                         {QStringLiteral("LOGTIME"), QStringLiteral("LOGTIME"), 13}});
        } else if (page == SchedulesTab) {
            ViewAssociations();
            ViewFormats();
            ViewHandicap();
        } else if (page == SectionsTab) {
            // With no association chosen, the first active one is taken. When there is no active
            // one either, the text stays empty and no sections are queried.
            if (sAssocCombo->currentText().isEmpty()) {
                sAssocComboDropDown();
                if (sAssocCombo->count() > 0)
                    sAssocCombo->setCurrentIndex(0);
            }
            if (!sAssocCombo->currentText().isEmpty())
                ViewSections(sAssocCombo->currentText());
        }
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(e.Message, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
    }
}

void TSetupFrm::ProducerFieldChange()
{
    SysObj->UpdBank = true;
}

void TSetupFrm::EventCatComboDropDown()
{
    if (SysObj->UpDating)
        return;
    // Clearing the combo also wipes its text, so the text is kept and put back after the refill.
    // The flag stops EventCatComboChange from taking this for a new category and emptying the
    // event type.
    const QString text = EventCatCombo->currentText();
    TFlagGuard guard(SysObj->UpDating);
    EventCatCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT DISTINCT ECategory FROM Apps ORDER BY ECategory ASC"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        EventCatCombo->addItem(q->Fields().at(0)->AsString());
    EventCatCombo->setEditText(text);
}

void TSetupFrm::EventCatComboChange()
{
    if (SysObj->UpDating)
        return;
    // An event type belongs to one category, so the old one no longer counts once the category
    // changes.
    EventTypeCombo->setEditText(QString());
}

namespace {

// A name counts only when it is one of the listed names, whole.
bool Listed(const QComboBox *c, const QString &text)
{
    // Upper and lower case matter here: a name that differs from the list in case alone does not
    // count.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i) == text)
            return true;
    return false;
}

} // namespace

void TSetupFrm::EventCatComboExit()
{
    const QString text = EventCatCombo->currentText();
    if (text.isEmpty())
        return;
    // The text may have come from the settings without the list ever having been opened. Without
    // this load, a valid name would fail the test below and be erased.
    if (EventCatCombo->count() == 0)
        EventCatComboDropDown();
    if (!Listed(EventCatCombo, text)) {
        // The flag keeps this clearing from counting as a change of category, so the event type
        // stays.
        TFlagGuard guard(SysObj->UpDating);
        EventCatCombo->setEditText(QString());
    }
}

void TSetupFrm::EventTypeComboDropDown()
{
    // Types are listed per category, so without a category there is nothing to ask for and the
    // list stays as it was.
    if (SysObj->UpDating || EventCatCombo->currentText().isEmpty())
        return;
    // The typed text survives the refill, so that EventTypeComboExit can test it against the new
    // list.
    const QString text = EventTypeCombo->currentText();
    TFlagGuard guard(SysObj->UpDating);
    EventTypeCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT * FROM Apps WHERE ECategory = :ECategory ORDER BY App ASC"));
    q->ParamByName(QStringLiteral("ECategory")) = EventCatCombo->currentText();
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        EventTypeCombo->addItem(q->FieldByName(QStringLiteral("APP"))->AsString());
    EventTypeCombo->setEditText(text);
}

void TSetupFrm::EventTypeComboExit()
{
    const QString text = EventTypeCombo->currentText();
    if (text.isEmpty())
        return;
    // The list of the category now chosen, not one left from another.
    EventTypeComboDropDown();
    if (!Listed(EventTypeCombo, text)) {
        Stadivo(QStringLiteral("The event type must be selected from one of the names listed."));
        {
            TFlagGuard guard(SysObj->UpDating);
            EventTypeCombo->setEditText(QString());
        }
        // The user is taken back to the field, but not held there: its text is now empty, so
        // leaving it again passes the first test and raises no second message.
        EventTypeCombo->setFocus();
    }
}

void TSetupFrm::TimeZoneComboChange(int index)
{
    if (SysObj->UpDating)
        return;
    SysObj->TimeZone = index;
}

void TSetupFrm::UpdateCustIDBtnClick()
{
    // A log-on is tried only when there is no connection, and the service's defaults and account
    // are then read for the new session. With a connection already open, the whole block is
    // skipped.
    if (!ServerMod->CLConnected && ServerObj->Logon()) {
        ServerObj->GetDefaults();
        ServerObj->GetBlockInfo();
        SysObj->GotWebAccount = ServerObj->LoadAccount();
        ServerObj->LoadProducer();
    }
    // Tests the connection again rather than the log-on's result, so one test covers both ways of
    // getting here.
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(QStringLiteral("You are not connected to the server!"));
        return;
    }
    // The two windows are shared objects used again and again, so marks left from an earlier visit
    // are cleared before they open.
    CLAcctsFrm->UpdateAcct = false;
    CLAcctsFrm->ChangedPassWord = false;
    CLLogonFrm->SigninOnly = ServerObj->CustID != 0;
    if (Dialogs::ShowModal(CLLogonFrm) != mrOk)
        return;
    // Must lie between the two windows: the sign-in may have changed the account, and the account
    // is loaded before its window opens. Cancelling either window ends here, before anything is
    // shown or saved.
    ServerObj->LoadAccount();
    if (Dialogs::ShowModal(CLAcctsFrm) != mrOk)
        return;
    // The sign-in copied the account's name and address to the producer:
    // show them, or OK would save the boxes' old text over them.
    ShowProducer();
    // Its numbers are kept at once: another workstation sees them, and a
    // crash before OK does not lose them.
    try {
        SetupObj->SaveAccountNumbers();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
}

void TSetupFrm::GrantRoleBtnClick()
{
    // The program's role, never PUBLIC: the server's other accounts must not
    // reach the producer's data.
    Guarded([] {
        // Names from the database's own catalogue, quoted as identifiers.
        auto grantAll = [](const QString &sql, const QString &grant) {
            // The names are collected first, in a scope of their own, so the catalogue query is
            // gone before the first GRANT runs. The catalogue pads its names with blanks, which
            // would count inside quotes; hence the trimming.
            QStringList names;
            {
                auto q = LocalQuery(sql);
                q->Open();
                for (q->First(); !q->Eof(); q->Next())
                    names << q->Fields().at(0)->AsString().trimmed();
            }
            // A quote inside a name is doubled, as SQL requires for a quoted identifier: A"B
            // becomes "A""B". Quoting also keeps names in mixed case valid.
            for (const QString &n : names)
                ServerMod->BKDatabase->ExecSQL(
                    grant.arg(u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"'));
        };
        grantAll(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                "COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                 QStringLiteral("GRANT ALL ON %1 TO ROLE BRENNICK"));
        grantAll(QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
                 QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO ROLE BRENNICK"));
        // Grants take effect with the commit. The retaining form keeps the transaction's context
        // alive for the queries that are open on it.
        ServerMod->BKTransaction->CommitRetaining();
    });
}

// ---------------------------------------------------------------------- users

void TSetupFrm::InstallUserHandlers()
{
    // A second run would save this dialog's own handlers as the former ones, and the originals
    // could not be given back. The flag makes repeated calls harmless.
    if (UserHandlersOn)
        return;
    TDataSet *u = SysMod->UsersQry;
    // The order of the five places is a contract with RestoreUserHandlers, which reads them back
    // by the same numbers.
    SavedUsers[0] = u->AfterInsert;
    SavedUsers[1] = u->BeforePost;
    SavedUsers[2] = u->BeforeDelete;
    SavedUsers[3] = u->AfterPost;
    SavedUsers[4] = u->AfterDelete;
    u->AfterInsert = [this](TDataSet &d) { UsersQryAfterInsert(d); };
    u->BeforePost = [this](TDataSet &d) { UsersQryBeforePost(d); };
    u->BeforeDelete = [this](TDataSet &d) { UsersQryBeforeDelete(d); };
    u->AfterPost = [this](TDataSet &d) { UsersQryAfterPost(d); };
    u->AfterDelete = [this](TDataSet &d) { UsersQryAfterDelete(d); };
    UserHandlersOn = true;
}

void TSetupFrm::RestoreUserHandlers()
{
    // Called both on closing and from the destructor; the flag lets the first call do the work.
    if (!UserHandlersOn || !SysMod)
        return;
    TDataSet *u = SysMod->UsersQry;
    u->AfterInsert = SavedUsers[0];
    u->BeforePost = SavedUsers[1];
    u->BeforeDelete = SavedUsers[2];
    u->AfterPost = SavedUsers[3];
    u->AfterDelete = SavedUsers[4];
    UserHandlersOn = false;
}

void TSetupFrm::UsersQryAfterInsert(TDataSet &DataSet)
{
    // The number is drawn when the row is opened, not when it is posted, so an abandoned insert
    // may leave a gap.
    DataSet.FieldByName(QStringLiteral("USERID"))
        ->SetAsInteger(NextMod->NextKey(QStringLiteral("BKUsers"), QStringLiteral("USERID")));
    // A new user starts with the least rights; an administrator raises them.
    DataSet.FieldByName(QStringLiteral("ACCESS"))->SetAsString(QStringLiteral("Guest"));
    // The remaining fields start from the present session: its interface, association, event and
    // machine.
    DataSet.FieldByName(QStringLiteral("UINTERFACE"))->SetAsString(SysObj->UInterface);
    DataSet.FieldByName(QStringLiteral("ONLINE"))->SetAsBoolean(false);
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
    DataSet.FieldByName(QStringLiteral("EVENT"))->SetAsInteger(SysObj->Event);
    DataSet.FieldByName(QStringLiteral("MACHINENAME"))->SetAsString(SysObj->MachineName);
}

void TSetupFrm::UsersQryBeforePost(TDataSet &DataSet)
{
    // Checks both fields the same way. An empty one passes, and for a missing access right
    // UsersQryAfterPost warns later. Otherwise the typed word is trimmed and looked up without
    // regard to case, and an unknown word stops the post with a list of the valid ones.
    for (const auto &[name, words, what] : {std::tuple{"ACCESS", &AccessWords, "Access"},
                                            std::tuple{"UINTERFACE", &InterfaceWords, "Interface"}}) {
        TField *f = DataSet.FieldByName(QString::fromLatin1(name));
        const QString typed = f->AsString().trimmed();
        if (typed.isEmpty())
            continue;
        qsizetype at = -1;
        for (qsizetype i = 0; i < words->size() && at < 0; ++i)
            if (words->at(i).compare(typed, Qt::CaseInsensitive) == 0)
                at = i;
        if (at < 0) {
            Stadivo(QStringLiteral("%1 must be one of: %2.").arg(QString::fromLatin1(what), words->join(QStringLiteral(", "))));
            Abort();
        }
        // Compared with the untrimmed text, so "admin" as well as "Admin " is replaced by "Admin".
        // A field that is already right is not written to.
        if (words->at(at) != f->AsString())
            f->SetAsString(words->at(at));
    }
    // Passwords and pass keys are stored as digests only; the typed
    // password goes on to the server login after the row is stored.
    TypedPassWord.clear();
    TField *pass = DataSet.FieldByName(QStringLiteral("UPASS"));
    const QString typed = pass->AsString();
    // An untouched row still holds its digest. Without the second test each post of the row would
    // hash that digest again and the user's password would stop matching. For the same reason
    // TypedPassWord stays empty unless a new password was typed.
    if (!typed.isEmpty() && !IsPassWordHash(typed)) {
        TypedPassWord = typed;
        pass->SetAsString(HashPassWord(typed));
    }
    // Handled like the password, except that the typed text is not kept: nothing after the post
    // needs it.
    TField *key = DataSet.FieldByName(QStringLiteral("UKEY"));
    if (!key->AsString().isEmpty() && !IsPassWordHash(key->AsString()))
        key->SetAsString(HashPassWord(key->AsString()));
    // Noted before the post, while the field still knows its former value. UsersQryAfterPost
    // compares it with the new name to detect a rename; a new row has no former name, so it drops
    // no login.
    PostedOldName = DataSet.State() == TDataSetState::Insert
                        ? QString()
                        : DataSet.FieldByName(QStringLiteral("UNAME"))->OldValue().toString();
}

void TSetupFrm::UsersQryBeforeDelete(TDataSet &DataSet)
{
    // Once the row is deleted its fields show another row or none, so the name that
    // UsersQryAfterDelete needs is read here.
    OldUsername = DataSet.FieldByName(QStringLiteral("UNAME"))->AsString();
    OldPassword = DataSet.FieldByName(QStringLiteral("UPASS"))->AsString();
}

namespace {

// Drops a server login. A login the server keeps still logs on, so the
// user is told.
void DropServerLogin(const QString &name)
{
    try {
        // The order of the tests matters: OnServer comes before DisplayUsers, so the embedded
        // engine makes no administrator connection. DisplayUsers gives names in upper case, hence
        // the conversion. An error is shown and not passed on, because the change to the user's
        // row is already stored by now.
        TSecurityService *sec = ServerMod->BKSecure;
        if (!name.isEmpty() && sec->OnServer() && sec->DisplayUsers().contains(name.toUpper()))
            sec->DeleteUser(name.toUpper());
    } catch (const EDatabaseError &e) {
        Dialogs::MessageBox(QStringLiteral("The server login %1 was not removed: %2").arg(name.toUpper(), e.Message),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
    }
}

} // namespace

void TSetupFrm::UsersQryAfterPost(TDataSet &DataSet)
{
    const QString name = DataSet.FieldByName(QStringLiteral("UNAME"))->AsString();
    // Logins are touched only after the row is stored; if storing fails they stay as they were.
    // Names are compared in upper case, so changing "Anna" to "ANNA" is no rename and keeps the
    // login.
    if (StoreDataSet(DataSet)) {
        // A rename moves the login: the old name loses it; the new one gets
        // it now with a typed password, else at its next log-on.
        if (!PostedOldName.isEmpty() && PostedOldName.toUpper() != name.toUpper())
            DropServerLogin(PostedOldName);
        try {
            // The typed password is passed in the clear, since the server login cannot be set from
            // the digest. It is empty when the password was not changed.
            SysObj->UpdDBUsers(name, TypedPassWord);
        } catch (const EDatabaseError &e) {
            Dialogs::MessageBox(e.Message, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        }
    }
    // Cleared whether or not storing worked, so the plain password does not linger and the old
    // name cannot be mistaken for part of the next post.
    TypedPassWord.clear();
    PostedOldName.clear();
    if (DataSet.IsEmpty())
        return;
    // These are warnings only; the row is already stored without the missing values.
    const bool noAccess = DataSet.FieldByName(QStringLiteral("ACCESS"))->AsString().isEmpty();
    const bool noAssoc = DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->AsString().isEmpty();
    if (noAccess && noAssoc)
        Stadivo(QStringLiteral("Warning: You need to specify Access Rights and an Association."));
    else if (noAccess)
        Stadivo(QStringLiteral("Warning: You need to specify Access Rights."));
    else if (noAssoc)
        Stadivo(QStringLiteral("Warning: You need to specify an Association."));
}

void TSetupFrm::UsersQryAfterDelete(TDataSet &DataSet)
{
    // The login goes only with the row: a failed delete keeps both.
    if (StoreDataSet(DataSet))
        DropServerLogin(OldUsername);
    OldPassword.clear();
}

// ------------------------------------------------------- associations and co.

namespace {

// Closes the dataset before its statement changes, and sets the parameters after the statement
// that names them. The view then starts on its first row.
void Reopen(TDataSet *ds, const QString &sql, const QVariantHash &params)
{
    ds->Close();
    ds->SetSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        ds->ParamByName(it.key()) = it.value();
    ds->Open();
    ds->First();
}

// The current row's field as text, or an empty text when the dataset is closed or has no rows. A
// detail view can therefore be opened without a master row: it asks for an empty name.
QString Cur(TDataSet *ds, const QString &field)
{
    if (!ds->Active() || ds->IsEmpty())
        return QString();
    return ds->FieldByName(field)->AsString();
}

// Runs a statement on the local connection without committing. The caller decides whether it is
// kept, and errors reach the caller.
void ExecLocal(const QString &sql, const QVariantHash &params)
{
    auto q = LocalQuery(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->ExecSQL();
}

} // namespace

void TSetupFrm::ViewAssociations()
{
    Reopen(Associations, QStringLiteral("SELECT * FROM Associations ORDER BY Association ASC"), {});
    ShowColumns(AssocGrid, Associations,
                {{QStringLiteral("ACTIVE_NOW"), QStringLiteral("Active"), 5},
                 {QStringLiteral("ASSOCIATION"), QStringLiteral("Association"), 14},
                 {QStringLiteral("DESCRIPTION"), QStringLiteral("Description"), 37},
                 {QStringLiteral("RULEDESCRIPTION"), QStringLiteral("Payout Rule"), 29},
                 {QStringLiteral("DISCLAIMER"), QStringLiteral("Disclaimer"), 11}});
    // Loads the details of the first association by the same path that a scroll takes.
    AssociationsAfterScroll(*Associations);
}

void TSetupFrm::ViewFormats()
{
    // Undoes the hiding that AssociationsAfterScroll does for a retail association.
    FormatsControl->show();
    Reopen(Formats,
           QStringLiteral("SELECT * FROM Formats WHERE Association = "
                          ":Association ORDER BY EFormat ASC"),
           {{QStringLiteral("Association"), Cur(Associations, QStringLiteral("ASSOCIATION"))}});
    // Thirteen columns: the format's name and six pairs, where D1 is titled "1D%" and D1T "1Dt".
    // The field names must match those of FormatColumns.
    QList<TColumn> cols{{QStringLiteral("EFORMAT"), QStringLiteral("Format"), 9}};
    for (int i = 1; i <= 6; ++i) {
        cols.append({QStringLiteral("D%1").arg(i), QStringLiteral("%1D%").arg(i), 6});
        cols.append({QStringLiteral("D%1T").arg(i), QStringLiteral("%1Dt").arg(i), 6});
    }
    ShowColumns(FormatGrid, Formats, cols);
    RefreshPlacesBtn->setEnabled(true);
    // The places depend on the current format as well, which may have changed with this reload.
    ViewPlaces();
}

void TSetupFrm::ViewPlaces()
{
    Reopen(Places,
           QStringLiteral("SELECT * FROM Places WHERE Association = :Association "
                          "AND EFormat = :EFormat "
                          "ORDER BY Entries ASC, RPlaces ASC"),
           {{QStringLiteral("Association"), Cur(Associations, QStringLiteral("ASSOCIATION"))},
            {QStringLiteral("EFormat"), Cur(Formats, QStringLiteral("EFORMAT"))}});
    // Three fixed columns and P1 to P30, 33 in all; the same range is declared for the dataset in
    // the constructor. Rows are chosen by association and format together, since two associations
    // may use the same format name.
    QList<TColumn> cols{{QStringLiteral("ENTRIES"), QStringLiteral("ENTRIES"), 10},
                        {QStringLiteral("RMONEY"), QStringLiteral("MONEY"), 7},
                        {QStringLiteral("RPLACES"), QStringLiteral("PLACES"), 10}};
    for (const QString &p : Numbered(QStringLiteral("P"), 1, 30))
        cols.append({p, p, 10});
    ShowColumns(PlacesGrid, Places, cols);
}

void TSetupFrm::ViewHandicap()
{
    Reopen(Handicap,
           QStringLiteral("SELECT * FROM Handicap WHERE Association = "
                          ":Association ORDER BY Points ASC"),
           {{QStringLiteral("Association"), Cur(Associations, QStringLiteral("ASSOCIATION"))}});
    ShowColumns(HandicapGrid, Handicap,
                {{QStringLiteral("POINTS"), QStringLiteral("Points"), 10},
                 {QStringLiteral("RTIME"), QStringLiteral("Time"), 10}});
}

// The name comes from the caller and not from the associations grid, because the sections page has
// its own combo for the choice.
void TSetupFrm::ViewSections(const QString &Association)
{
    Reopen(SectionsQry,
           QStringLiteral("SELECT * FROM Sections WHERE Association = "
                          ":Association ORDER BY SOrder ASC"),
           {{QStringLiteral("Association"), Association}});
    ShowColumns(SectionsGrid, SectionsQry,
                {{QStringLiteral("SORDER"), QStringLiteral("Order"), 6},
                 {QStringLiteral("SNAME"), QStringLiteral("Section Name"), 41},
                 {QStringLiteral("SCOLOR"), QStringLiteral("Color"), 12},
                 {QStringLiteral("BUTTONS"), QStringLiteral("Buttons"), 12}});
}

void TSetupFrm::AssociationsAfterScroll(TDataSet &DataSet)
{
    // While a row is being inserted or edited its name may be missing or half typed, so the
    // details are left alone until the row is back in browse state.
    if (DataSet.State() != TDataSetState::Browse)
        return;
    // A retail association has no formats, so their pages are hidden and no detail query runs. The
    // comparison ignores case.
    if (Cur(&DataSet, QStringLiteral("APPTYPE")).toLower() == QStringLiteral("retail")) {
        FormatsControl->hide();
        return;
    }
    ViewFormats();
    ViewHandicap();
}

void TSetupFrm::AssociationsAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextAssocRec());
    DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
    // Any type but "retail" keeps the formats visible, so a new association can be given formats
    // at once.
    DataSet.FieldByName(QStringLiteral("APPTYPE"))->SetAsString(QStringLiteral("race"));
}

void TSetupFrm::AssociationsBeforeDelete(TDataSet &DataSet)
{
    // The dependent rows are linked by the association's name, not by a key the database enforces
    // here, so they are deleted by hand before the row itself. These deletions are not committed
    // yet; they are kept or undone together with the association's own.
    const QVariantHash p{
        {QStringLiteral("Association"), DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->AsString()}};
    try {
        ExecLocal(QStringLiteral("DELETE FROM Formats WHERE Association = :Association"), p);
        ExecLocal(QStringLiteral("DELETE FROM Places WHERE Association = :Association"), p);
        ExecLocal(QStringLiteral("DELETE FROM Handicap WHERE Association = :Association"), p);
    } catch (const EDatabaseError &) {
        // None of the three is kept when the association stays.
        ServerMod->BKTransaction->RollbackRetaining();
        // Passing the error on stops the deletion of the association; swallowing it would delete
        // the row while its details came back.
        throw;
    }
}

// Every row of the association's data carries its name: a row without one
// stays open to be named (a name too long for the column was refused); a
// new row left as it opened waits without a word.
void TSetupFrm::AssociationsBeforePost(TDataSet &DataSet)
{
    if (!DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->AsString().trimmed().isEmpty())
        return;
    if (DataSet.State() == TDataSetState::Insert) {
        // Looks for input by the user in a new row. REC, USERNAME and APPTYPE are filled by
        // AssociationsAfterInsert and so prove nothing, and ticking a Boolean such as Active does
        // not count as typing either.
        bool typed = false;
        for (const TField *f : DataSet.Fields())
            if (f->DataType != TFieldType::Boolean && !f->IsNull() && !f->AsString().isEmpty()
                && !QStringList{QStringLiteral("REC"), QStringLiteral("USERNAME"), QStringLiteral("APPTYPE")}.contains(
                    f->FieldName, Qt::CaseInsensitive))
                typed = true;
        if (!typed)
            Abort();
    }
    // Reached by a changed row that lost its name and by a new one with other fields filled in.
    // The Abort after it keeps the row from being posted.
    Stadivo(QStringLiteral("An association needs a name of at most 30 characters."));
    Abort();
}

void TSetupFrm::AssociationsAfterPost(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}

void TSetupFrm::AssociationsAfterDelete(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}

void TSetupFrm::FormatsAfterScroll(TDataSet &DataSet)
{
    // The same rule as for associations: places are reloaded only for a row that is not being
    // edited.
    if (DataSet.State() == TDataSetState::Browse)
        ViewPlaces();
}

void TSetupFrm::FormatsAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Formats")));
    DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
    // Links the format to the association by name. ViewFormats selects on this field, so a row
    // without it would disappear at the next reload.
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(Cur(Associations, QStringLiteral("ASSOCIATION")));
}

void TSetupFrm::FormatsBeforeDelete(TDataSet &DataSet)
{
    // The places of a format go first. An error is not caught here: it leaves the handler and
    // stops the deletion of the format, and with a single statement there is no half-done work to
    // roll back.
    ExecLocal(QStringLiteral("DELETE FROM Places WHERE Association = "
                             ":Association AND EFormat = :EFormat"),
              {{QStringLiteral("Association"), DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->AsString()},
               {QStringLiteral("EFormat"), DataSet.FieldByName(QStringLiteral("EFORMAT"))->AsString()}});
}

void TSetupFrm::FormatsAfterPost(TDataSet &DataSet)
{
    if (DataSet.FieldByName(QStringLiteral("EFORMAT"))->AsString().isEmpty()) {
        // A format without a name is never stored.
        ServerMod->BKTransaction->RollbackRetaining();
        // The rollback undoes the transaction but not the dataset's own copy of the change, so the
        // nameless row is also taken out of memory. Both are needed.
        DataSet.CancelUpdates();
        return;
    }
    StoreDataSet(DataSet);
}

void TSetupFrm::FormatsAfterDelete(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}

void TSetupFrm::PlacesAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Places")));
    DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
    // Both links are required, because ViewPlaces selects on association and format together. They
    // are read from the rows that are current in the other two grids.
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(Cur(Associations, QStringLiteral("ASSOCIATION")));
    DataSet.FieldByName(QStringLiteral("EFORMAT"))->SetAsString(Cur(Formats, QStringLiteral("EFORMAT")));
}

void TSetupFrm::PlacesAfterPost(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}

void TSetupFrm::PlacesAfterDelete(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}

void TSetupFrm::HandicapAfterInsert(TDataSet &DataSet)
{
    // REC and USERNAME form the key, and the association name below is what ViewHandicap selects
    // on.
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Handicap")));
    DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(Cur(Associations, QStringLiteral("ASSOCIATION")));
}

void TSetupFrm::HandicapAfterPost(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}

void TSetupFrm::HandicapAfterDelete(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}

void TSetupFrm::RefreshAssocBtnClick()
{
    Guarded([this] { ViewAssociations(); });
}

void TSetupFrm::RefreshFormatsBtnClick()
{
    Guarded([this] { ViewFormats(); });
}

void TSetupFrm::RefreshPlacesBtnClick()
{
    Guarded([this] { ViewPlaces(); });
}

void TSetupFrm::RefreshHCapBtnClick()
{
    Guarded([this] { ViewHandicap(); });
}

void TSetupFrm::RefreshSectionsBtnClick()
{
    // Unlike a change in the combo, which passes over an empty text silently, a press of the
    // button gets an answer.
    if (sAssocCombo->currentText().isEmpty()) {
        Stadivo(QStringLiteral("You must specify an association in the drop down combo."));
        return;
    }
    Guarded([this] { ViewSections(sAssocCombo->currentText()); });
}

void TSetupFrm::DelFormatBtnClick()
{
    if (Stadivo(QStringLiteral("Clear this Format as well as its place percentages?"), TMsgButtons::YesNo) != mrYes)
        return;
    // Places are emptied first and the format last. Deleting the format moves to another one,
    // whose places FormatsAfterScroll may then load; the loop would delete those if it ran
    // afterwards.
    Guarded([this] {
        if (Places->Active())
            while (!Places->IsEmpty()) {
                Places->First();
                Places->Delete();
            }
        if (Formats->Active() && !Formats->IsEmpty())
            Formats->Delete();
    });
}

void TSetupFrm::ClearPlacesBtnClick()
{
    if (Stadivo(QStringLiteral("Clear all place percentages in this format?"), TMsgButtons::YesNo) != mrYes)
        return;
    Guarded([this] {
        // Rows go one by one through the dataset, so PlacesAfterDelete runs for each. A failing
        // Delete throws out of the loop into Guarded. The places shown belong to the current
        // format, which itself is kept.
        if (Places->Active())
            while (!Places->IsEmpty()) {
                Places->First();
                Places->Delete();
            }
    });
}

void TSetupFrm::CopyAssocBtnClick()
{
    Dialogs::ShowModal(CopyPercentsFrm);
}

void TSetupFrm::PrintAssocBtnClick()
{
    if (!Associations->Active() || Associations->IsEmpty())
        return;
    // Cancelling the choice of printer prints nothing. The report covers just the current
    // association.
    if (ChooseReportPrinter(QStringLiteral("Associations")))
        SetupObj->PrintAssoc(Cur(Associations, QStringLiteral("ASSOCIATION")));
}

void TSetupFrm::PasteLogoBtnClick()
{
    if (!Associations->Active() || Associations->IsEmpty())
        return;
    const QImage img = QApplication::clipboard()->image();
    // A clipboard without a picture gives a null image; the present logo then stays.
    if (img.isNull())
        return;
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // Whatever form the clipboard had, the logo is stored as PNG bytes, which the constructor's
    // Scrolled slot reads back with loadFromData.
    img.save(&buf, "PNG");
    Guarded([this, &bytes] {
        // The row is put in edit state and left there: the logo is stored with the row's next
        // post.
        Associations->Edit();
        Associations->FieldByName(QStringLiteral("LOGO"))->SetValue(bytes);
    });
    // Shown directly, because the picture is otherwise refreshed only on a scroll, and no scroll
    // happens here.
    DBImage1->setPixmap(QPixmap::fromImage(img));
}

void TSetupFrm::RulesBtnClick()
{
    if (!Associations->Active() || Associations->IsEmpty())
        return;
    // The rules window takes its input from these fields and leaves the chosen rule in the same
    // ones, which are read back after OK.
    RulesFrm->Association = Cur(Associations, QStringLiteral("ASSOCIATION"));
    RulesFrm->Rule = Associations->FieldByName(QStringLiteral("RULE"))->AsInteger();
    RulesFrm->RuleDesc = Cur(Associations, QStringLiteral("RULEDESCRIPTION"));
    if (Dialogs::ShowModal(RulesFrm) != mrOk)
        return;
    Guarded([this] {
        // The row may already be in edit with other cells changed. That edit is then continued,
        // and the Post below stores those cells together with the rule.
        if (Associations->State() == TDataSetState::Browse)
            Associations->Edit();
        if (Editing(*Associations)) {
            Associations->FieldByName(QStringLiteral("RULE"))->SetAsInteger(RulesFrm->Rule);
            Associations->FieldByName(QStringLiteral("RULEDESCRIPTION"))->SetAsString(RulesFrm->RuleDesc);
            Associations->Post();
        }
    });
}

void TSetupFrm::DisclaimerBtnClick()
{
    if (!Associations->Active() || Associations->IsEmpty())
        return;
    // The disclaimer is held as UTF-8 bytes, so it is decoded for the memo and again for the
    // comparison below.
    DisclaimerFrm->DisclaimerMemo->setPlainText(
        QString::fromUtf8(Associations->FieldByName(QStringLiteral("DISCLAIMER"))->Value().toByteArray()));
    if (Dialogs::ShowModal(DisclaimerFrm) != mrOk)
        return;
    const QString text = DisclaimerFrm->DisclaimerMemo->toPlainText();
    Guarded([this, &text] {
        // An unchanged text does not start an edit. A row that was already being edited is still
        // posted by the lines below.
        if (text != QString::fromUtf8(Associations->FieldByName(QStringLiteral("DISCLAIMER"))->Value().toByteArray())) {
            Associations->Edit();
            Associations->FieldByName(QStringLiteral("DISCLAIMER"))->SetAsString(text);
        }
        if (Editing(*Associations))
            Associations->Post();
    });
}

void TSetupFrm::sAssocComboDropDown()
{
    const QString text = sAssocCombo->currentText();
    // Blocks the combo's signals during the refill; otherwise clearing it and adding the first
    // name would run sAssocComboChange and query the sections. The typed text is put back while
    // they are still blocked.
    QSignalBlocker block(sAssocCombo);
    sAssocCombo->clear();
    auto q = LocalQuery(QStringLiteral("SELECT * FROM Associations WHERE Active_Now = "
                                       ":Active_Now ORDER BY Association ASC"));
    // Inactive associations are not offered. One already in the combo's text remains there, though
    // it is not in the list.
    q->ParamByName(QStringLiteral("Active_Now")) = true;
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        sAssocCombo->addItem(q->FieldByName(QStringLiteral("ASSOCIATION"))->AsString());
    sAssocCombo->setEditText(text);
}

void TSetupFrm::sAssocComboChange()
{
    // The flag is up when LoadSetupInfo sets the text, so opening the dialog runs no sections
    // query. While the user types, each change of the text runs one, and a name still incomplete
    // finds no rows unless it is itself an association.
    if (SysObj->UpDating || sAssocCombo->currentText().isEmpty())
        return;
    Guarded([this] { ViewSections(sAssocCombo->currentText()); });
}

// ------------------------------------------------------------ card gateway

void TSetupFrm::LoadGatewayInfo()
{
    // Reads the stored values anew each time the dialog loads, so the boxes do not show leftovers
    // of an earlier visit.
    SysObj->ReadGateway_REG();
    EPaymentsCk->setChecked(SysObj->EPayments);
    CC_LoginFld->setText(SysObj->CC_Login);
    CC_Tran_KeyFld->setText(SysObj->CC_Tran_Key);
    CC_TestmodeCk->setChecked(SysObj->CC_Testmode);
    CC_TimeoutFld->setValue(SysObj->CC_Timeout);
    CC_HostFld->setText(SysObj->CC_Host);
    CC_CaFileFld->setText(SysObj->CC_CaFile);
}

bool TSetupFrm::SaveGatewayInfo()
{
    // Both checks come before the first assignment, so a refused value leaves the gateway settings
    // in SysObj as they were. The test of the address ignores case and lets an empty box pass.
    const QString host = CC_HostFld->text().trimmed();
    // Card data goes out only over a checked TLS connection.
    if (!host.isEmpty() && !host.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
        // OK can be pressed from any page, so the page with the wrong value is brought forward
        // before the message appears.
        PageControl->setCurrentWidget(EPaymentsTab);
        CC_HostFld->setFocus();
        Dialogs::MessageBox(QStringLiteral("The gateway address must start with https://"), Dialogs::Title());
        return false;
    }
    const QString ca = CC_CaFileFld->text().trimmed();
    // An empty path is allowed and stored as empty; a path that is given must lead to a readable
    // file.
    if (!ca.isEmpty() && !QFileInfo(ca).isReadable()) {
        PageControl->setCurrentWidget(EPaymentsTab);
        CC_CaFileFld->setFocus();
        Dialogs::MessageBox(QStringLiteral("The certificate file %1 cannot be read.").arg(ca), Dialogs::Title());
        return false;
    }
    SysObj->CC_Login = CC_LoginFld->text().trimmed();
    SysObj->CC_Tran_Key = CC_Tran_KeyFld->text().trimmed();
    SysObj->CC_Testmode = CC_TestmodeCk->isChecked();
    SysObj->CC_Timeout = CC_TimeoutFld->value();
    // An empty address box keeps the former address instead of erasing it, unlike the certificate
    // path below, which may be cleared.
    if (!host.isEmpty())
        SysObj->CC_Host = host;
    SysObj->CC_CaFile = ca;
    // False makes OkBtnClick stop, so the dialog stays open.
    if (!SysObj->WriteGateway_REG())
        return false;
    // The switch for card payments is stored separately from the gateway values, through
    // SaveConfig, and only when it was changed.
    if (SysObj->EPayments != EPaymentsCk->isChecked()) {
        SysObj->EPayments = EPaymentsCk->isChecked();
        try {
            SysObj->SaveConfig();
        } catch (const EDatabaseError &e) {
            ShowNotSaved(e.Message);
            return false;
        }
    }
    return true;
}
