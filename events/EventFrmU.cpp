/*
 * Edits one event: its own row through field links, and its classes, charges, products, fees and
 * schedule through grids on the datasets of EventMod. Opening loads the event row, hands its flags
 * to EventObj and lays out the tabs from them; the tabs with grids load their rows when they are
 * shown. Boxes wired to SetDB or SetPDB store the flags and load the event again, so the layout
 * follows the database. SysObj->UpDating silences handlers while code changes data: the row
 * refreshes return at once when it is set, so call them after a guard's scope has ended. Closing
 * through done() posts pending rows and clears that flag.
 */
#include "EventFrmU.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>
#include <utility>
#include <vector>

#include "accounting/AcctPickU.h"
#include "accounting/AcctU.h"
#include "core/CtrlsU.h"
#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "events/DefClassesFrmU.h"
#include "events/EventModU.h"
#include "events/EventsU.h"
#include "platform/DBCtrlsU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"
#include "ui_EventFrmU.h"

namespace {

// Reads the literal as Latin-1, one byte per character, so text outside Latin-1 must not be passed
// through here.
QString S(const char *t) { return QString::fromLatin1(t); }

// A new row that was not posted yet counts as editing too, so code that posts pending work catches
// inserts as well as changes.
bool Editing(const TDataSet &d) { return d.State() == TDataSetState::Edit || d.State() == TDataSetState::Insert; }

// Runs a dataset operation of a button; a refused one ends quietly, a
// database error is shown.
void Guarded(const std::function<void()> &op)
{
    // The clear loops depend on the exception leaving op: a refused Delete ends the loop by
    // throwing. Caught inside the loop instead, it would leave the set non-empty and the loop
    // would not end.
    try {
        op();
    } catch (const EAbort &) {
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
}

const QStringList &Colors() { return ColorNames(); }

QString CurrentClassRules()
{
    // PAYRULES holds an association's name, picked in the classes grid. The rank and format lists
    // of the rounds grid are filtered by it, so they follow the current class and get an empty
    // name when there is none.
    TDataSet &c = *EventMod->EClasses;
    return c.Active() && !c.IsEmpty() ? c.FieldByName(S("PAYRULES"))->AsString() : QString();
}

// One column of a column set: field, width in characters, title ("" keeps
// the field's own).
struct TCol {
    const char *Field;
    // Zero keeps the width the field already has.
    int Width = 0;
    const char *Title = "";
};

// Lays out a grid through the fields of its dataset. The hide list is applied first and the listed
// columns are shown after it, so a field in both ends up visible. The order of cols is the order
// on screen, and a column whose field the set lacks is skipped.
void ShowColumns(TDBGrid *grid, TDataSet &d, const QStringList &hide, const std::vector<TCol> &cols)
{
    for (const QString &h : hide)
        if (TField *f = d.FindField(h.toUpper()))
            f->Visible = false;
    // Holds only the fields that were found, so position i here is grid column i in the width loop
    // below. Counting through cols instead would shift the widths after a missing field.
    QStringList names;
    for (const TCol &c : cols) {
        TField *f = d.FindField(S(c.Field).toUpper());
        if (!f)
            continue;
        f->Visible = true;
        if (c.Width > 0)
            f->DisplayWidth = c.Width;
        if (*c.Title)
            f->DisplayLabel = S(c.Title);
        names << f->FieldName;
    }
    grid->SetColumns(names);
    // Eight pixels a character and eight more for the cell: a DisplayWidth of 5 gives 48 pixels,
    // one of 31 gives 256.
    for (int i = 0; i < names.size(); ++i)
        if (TField *f = d.FindField(names.at(i)); f && f->DisplayWidth > 0)
            grid->setColumnWidth(i, f->DisplayWidth * 8 + 8);
}

} // namespace

// The widgets must exist before Bind and Wire use them, and both work on EventMod, so the data
// module has to be there before this window is created.
TEventFrm::TEventFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TEventFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("EventFrm"));
    const QStringList zones = S("EST CST MST PST AKST HST").split(u' ');
    const std::vector<int> values{0, 1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13,
                                  -14, -15, -16, -17, -18};
    // Numbers the entries by position: entry 6 gets 6, entry 7 gets -1 and entry 24 gets -18. The
    // loop stops at the shorter of the two lists, so a combo whose entries are reordered needs the
    // values reordered with it.
    for (int i = 0; i < ui->TimeZoneCombo->count() && i < int(values.size()); ++i)
        ui->TimeZoneCombo->setItemData(i, values[size_t(i)]);
    // An empty date shows empty.
    for (QDateEdit *d : {ui->bDatePicker, ui->eDatePicker, ui->cDatePicker}) {
        // QDateEdit shows its special text only while the date equals the minimum, so 1 January
        // 1900 is what an empty date looks like here. The text is one blank because an empty
        // special text turns the feature off.
        d->setMinimumDate(QDate(1900, 1, 1));
        d->setSpecialValueText(S(" "));
    }
    Bind();
    Wire();
    WireOnline();
}

TEventFrm::~TEventFrm()
{
    // The hooks set in Wire capture this window. If EventMod kept them, its next call would reach
    // a destroyed object. The test covers a module that is already gone.
    if (EventMod) {
        TEventMod &m = *EventMod;
        m.ClassesStored = m.ChargesStored = m.PClassesStored = m.PClassesScrolled = m.FocusSchedule = nullptr;
        m.PostToWeb = nullptr;
    }
}

void TEventFrm::Bind()
{
    TDataSource *src = EventMod->EventSrc;
    // Pairs each control with its column of the event row. Some columns serve two controls on
    // different pages: PayDownAmtFld and pDownloadAmt both edit PAYDOWNAMT, so they share one
    // stored value. A new column needs an entry here to be shown and saved.
    const std::vector<std::pair<QWidget *, const char *>> links{
        {ui->EName, "ENAME"},
        {ui->DBMemo, "MEMO"},
        {ui->EventTypeCombo, "ETYPE"},
        {ui->ECategoryCombo, "ECATEGORY"},
        {ui->PlayersCombo, "PLAYERS"},
        {ui->isProductCk, "ISPRODUCT"},
        {ui->PostToWebCk, "WEB"},
        {ui->ScheduleCk, "SCHEDULE"},
        {ui->TestModeCk, "TESTMODE"},
        {ui->AutoUploadCk, "AUTOUPLOAD"},
        {ui->TimedCk, "TIMED"},
        {ui->JudgedCk, "JUDGED"},
        {ui->wwCheckBox1, "POINTS"},
        {ui->DatabaseCk, "CONTESTANTS"},
        {ui->LedgerCk, "LEDGER"},
        {ui->ChargesCk, "CHARGES"},
        {ui->FixedFeesCk, "FIXEDFEES"},
        {ui->MembersCk, "MEMBERS"},
        {ui->PointsCk, "POINTS"},
        {ui->AnimalsCk, "HORSESON"},
        {ui->TeamsCk, "TEAMS"},
        {ui->ClassesCk, "CLASSES"},
        {ui->RunListsCk, "RUNLISTS"},
        {ui->RankingsCk, "RANKINGS"},
        {ui->BracketsCk, "BRACKETS"},
        {ui->PoolPlayCk, "POOLPLAY"},
        {ui->DrawsCk, "DRAWS"},
        {ui->DragsCk, "DRAGS"},
        {ui->StandingsCk, "STANDINGS"},
        {ui->PayoutsCk, "PAYOUTS"},
        {ui->FacilityCombo, "FACILITY"},
        {ui->TourneyCk, "TOURNAMENT"},
        {ui->AllowJoinCk, "ALLOWJOIN"},
        {ui->BroadcastCk, "BROADCAST"},
        {ui->DunmeralCk, "DUNMERAL"},
        {ui->PayAllAmtFld, "PAYALLAMT"},
        {ui->PayLiveCk, "PAYLIVE"},
        {ui->PayDownCk, "PAYDOWN"},
        {ui->PayDownAmtFld, "PAYDOWNAMT"},
        {ui->ShowScoringCk, "SHOWSCORING"},
        {ui->TimeMgrCk, "TIMEMGR"},
        {ui->ScoreMgrCk, "SCOREMGR"},
        {ui->RunMgrCk, "RUNMGR"},
        {ui->GameMgrCk, "GAMEMGR"},
        {ui->ScoringCk, "SCORING"},
        {ui->OmitHighLowCk, "OMITHILO"},
        {ui->AvgScoresCk, "AVGSCORES"},
        {ui->bDatePicker, "BDATE"},
        {ui->bTimePicker, "BTIME"},
        {ui->eDatePicker, "EDATE"},
        {ui->eTimePicker, "ETIME"},
        {ui->TimeZoneCombo, "ETIMEZONE"},
        {ui->TakeRegsCk, "TAKEREGS"},
        {ui->cDatePicker, "CDATE"},
        {ui->cTimePicker, "CTIME"},
        {ui->UseClassBtnsCk, "USEBTNS"},
        {ui->PickBtn, "PICK"},
        {ui->useIMGck, "USEIMG"},
        {ui->Arena, "ARENA"},
        {ui->Address, "ADDRESS"},
        {ui->City, "CITY"},
        {ui->State, "STATE"},
        {ui->Website, "WEBSITE"},
        {ui->Approved, "APPROVED"},
        {ui->Eligibility, "ELIGIBILITY"},
        {ui->Dress, "DRESS"},
        {ui->Rules, "RULES"},
        {ui->MemberDues, "MEMBERDUES"},
        {ui->Contact, "CONTACT"},
        {ui->Comments, "COMMENTS"},
        {ui->PostDisclaimerCk, "POSTDISCLAIMER"},
        {ui->DisclaimerMemo, "DISCLAIMER"},
        {ui->pPayAllCk, "PAYALL"},
        {ui->pPayAllAmt, "PAYALLAMT"},
        {ui->ProductLicenses, "PAYLICENSES"},
        {ui->pDownloadCk, "PAYDOWN"},
        {ui->pDownloadAmt, "PAYDOWNAMT"},
        {ui->pDunmeralCk, "DUNMERAL"},
        {ui->pShareCk, "REMARKET"},
        {ui->pPayRateFld, "PAYRATE"},
    };
    for (const auto &[w, field] : links)
        TFieldLink::Bind(w, src, S(field));

    TEventMod &m = *EventMod;
    ui->EClassesGrid->SetDataSource(m.EClassesSrc);
    ui->EClassesDetGrid->SetDataSource(m.EClassesDetSrc);
    ui->ChargesGrid->SetDataSource(m.ChargesSrc);
    ui->ChargesDetGrid->SetDataSource(m.ChargesDetSrc);
    ui->EItemsGrid->SetDataSource(m.EItemsSrc);
    ui->ScheduleGrid->SetDataSource(m.ScheduleSrc);
    ui->PClassesGrid->SetDataSource(m.PClassesSrc);
    ui->PClassesDetGrid->SetDataSource(m.PClassesDetSrc);
    // Only the starting columns: RefreshCharges sets them again and leaves out FLOW and ECOLOR
    // without class buttons, and WEB when the event is not posted to the web. RefreshItems does
    // the same for the fees grid.
    ui->ChargesGrid->SetColumns(S("EORDER ECLASS DESCRIPTION COMMENTS ETYPE USE FEE ELIMIT POS FLOW ECOLOR WEB").split(u' '));
    ui->EItemsGrid->SetColumns(S("ACCOUNT DESCRIPTION CREDIT REP ECOLOR WEB").split(u' '));
    ui->ScheduleGrid->SetColumns({S("EORDER"), S("COMMENTS")});
    ui->PClassesGrid->SetColumns(S("EORDER ECLASS DESCRIPTION ETYPE FEE USE").split(u' '));

    // The stored form of a colour is its name with cl in front, so a name Red would give clRed.
    // The classes grid pairs names with stored forms, while the charges and fees grids list the
    // stored form itself.
    QStringList stored;
    for (const QString &c : Colors())
        stored << S("cl") + c;
    // Runs after a pick from the type and segment lists. Posting at once makes the choice count
    // before the user leaves the row, and the round columns are laid out again because they depend
    // on the class's ETYPE.
    const auto after = [this] {
        if (SysObj->UpDating)
            return;
        for (TDataSet *d : {EventMod->EventQry, EventMod->EClasses})
            if (Editing(*d))
                d->Post();
        ShowClassDetFields();
    };
    using TPickList = TDBGrid::TPickList;
    TPickList type = TPickList::Fixed({S("Timed"), S("Judged"), S("Brackets"), S("Venue")});
    type.Taken = after;
    TPickList seg = TPickList::Fixed({S("Race"), S("Heat"), S("Match"), S("Game")});
    seg.Taken = after;
    TDBGrid *classes = ui->EClassesGrid;
    classes->SetPickList(S("ETYPE"), type);
    classes->SetPickList(S("SEG"), seg);
    classes->SetPickList(S("CARRYS"), TPickList::Fixed({S("Default"), S("NoCarry"), S("NoTime"), S("Penalty")}));
    classes->SetPickList(S("ECOLOR"), TPickList::Fixed(Colors(), stored));
    // Queries the active associations again on each call. RefreshAssocs does nothing while
    // UpDating is set and may leave the set closed, hence the Active test before the rows are
    // read.
    classes->SetPickList(S("PAYRULES"), TPickList::Only([this] {
                             RefreshAssocs();
                             QStringList out;
                             TDataSet &a = *EventMod->AssocQry;
                             if (a.Active())
                                 for (a.First(); !a.Eof(); a.Next())
                                     out << a.FieldByName(S("ASSOCIATION"))->AsString();
                             return out;
                         }));
    classes->SetPickList(S("DESCRIPTION"), TPickList::Only(AccountDescriptions));
    TDBGrid *rounds = ui->EClassesDetGrid;
    rounds->SetPickList(
        S("ETYPE"),
        TPickList::Fixed(S("Long Short Avg HiMan HiLoAvg HiScore LoScore Two_Lo Two_Hi Three_Lo Three_Hi").split(u' ')));
    rounds->SetPickList(S("ADDRULE"), TPickList::Fixed({S("By %"), S("Evenly")}));
    // Ranks belong to an association, so the list is read for the current class's PAYRULES and
    // differs from class to class.
    rounds->SetPickList(S("RANK"), TPickList::Only([] {
                            return LocalColumn(
                                S("SELECT Rank FROM Rankings WHERE Association = :Association ORDER BY ROrder"),
                                {{S("Association"), CurrentClassRules()}});
                        }));
    // Reopens the shared FormatsQry for the current class's PAYRULES on each call. It is closed
    // first because its SQL and parameter are replaced.
    rounds->SetPickList(S("EFORMAT"), TPickList::Only([] {
                            TDataSet &f = *EventMod->FormatsQry;
                            f.Close();
                            f.SetSQL(S("SELECT * FROM Formats WHERE Association = :Association ORDER BY EFormat"));
                            f.ParamByName(S("Association")) = CurrentClassRules();
                            f.Open();
                            QStringList out;
                            for (f.First(); !f.Eof(); f.Next())
                                out << f.FieldByName(S("EFORMAT"))->AsString();
                            return out;
                        }));
    TPickList chargeType = TPickList::Fixed({S("Product"), S("Charge")});
    chargeType.Taken = after;
    ui->ChargesGrid->SetPickList(S("ETYPE"), chargeType);
    ui->ChargesGrid->SetPickList(S("ECOLOR"), TPickList::Fixed(stored));
    ui->ChargesGrid->SetPickList(S("DESCRIPTION"), TPickList::Only(AccountDescriptions));
    ui->EItemsGrid->SetPickList(S("ECOLOR"), TPickList::Fixed(stored));
    ui->PClassesGrid->SetPickList(
        S("ETYPE"), TPickList::Fixed(S("<none>|Fee|Service|Product|Promotion|Dunmeral|CPIAd|Ads").split(u'|')));
    ui->PClassesGrid->SetPickList(S("DESCRIPTION"), TPickList::Only(AccountDescriptions));

    const std::pair<TDBNavigator *, TDataSet *> navs[] = {
        {ui->EClassesNav, m.EClasses}, {ui->EClassesDetNav, m.EClassesDet}, {ui->ChargesNav, m.Charges},
        {ui->ChargesDetNav, m.ChargesDet}, {ui->EItemsNav, m.EItems}, {ui->ScheduleNav, m.ScheduleQry},
        {ui->PClassesNav, m.PClasses}, {ui->PClassesDetNav, m.PClassesDet}};
    // The two product navigators get a fixed set of buttons including Refresh, so they need the
    // OnRefresh handlers below, which run the full refresh with its detail rows and columns.
    for (TDBNavigator *product : {ui->PClassesNav, ui->PClassesDetNav})
        product->SetButtons({TDBNavigator::Insert, TDBNavigator::Delete, TDBNavigator::Edit, TDBNavigator::Post,
                             TDBNavigator::Cancel, TDBNavigator::Refresh});
    ui->PClassesNav->OnRefresh = [this] { RefreshPClasses(); };
    ui->PClassesDetNav->OnRefresh = [this] { RefreshPClassesDet(); };
    for (const auto &[nav, ds] : navs) {
        nav->Appends = true;
        nav->SetDataSet(ds);
        // The init capture copies the dataset pointer, since a structured binding cannot be
        // captured by name before C++20. The Editing test skips the focus move when the insert or
        // edit did not take effect.
        connect(nav, &TDBNavigator::Clicked, this, [this, ds = ds](TDBNavigator::TButton b) {
            if ((b == TDBNavigator::Insert || b == TDBNavigator::Edit) && Editing(*ds))
                TypeInto(ds);
        });
    }
}

// The navigator's buttons take no focus, so what the user types next would
// land in whatever field had it: hand the keyboard to the row's grid.
void TEventFrm::TypeInto(TDataSet *ds)
{
    // Finds the grid by its dataset, so a navigator needs no link to its grid. Hidden grids are
    // passed over, as focus on a page that is not shown would be useless.
    for (TDBGrid *grid : findChildren<TDBGrid *>()) {
        if (!grid->isVisible() || !grid->DataSource() || grid->DataSource()->DataSet() != ds)
            continue;
        grid->setFocus();
        QModelIndex at = grid->currentIndex();
        // Without a current cell the search starts in the first row.
        const int row = at.isValid() ? at.row() : 0;
        // A new row starts at its first empty cell (its number is already
        // given); an edited one where the cursor stands, if it can be typed in.
        const bool inserting = ds->State() == TDataSetState::Insert;
        // Editing keeps the cursor where it is when that cell can be typed in. Otherwise the loop
        // below looks for the first visible editable cell of the row.
        if (!inserting && at.isValid() && (at.flags() & Qt::ItemIsEditable))
            return;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QModelIndex i = grid->model()->index(row, c);
            if (grid->isColumnHidden(c) || !(i.flags() & Qt::ItemIsEditable))
                continue;
            // For a new row with EORDER already filled and ECLASS empty, this skips EORDER and
            // stops at ECLASS. If no cell qualifies, the current cell stays as it is.
            if (inserting && !i.data(Qt::EditRole).toString().isEmpty())
                continue;
            grid->setCurrentIndex(i);
            break;
        }
        return;
    }
}

void TEventFrm::Wire()
{
    TEventMod &m = *EventMod;
    // EventMod calls back through these hooks without knowing the window. They hold a raw pointer
    // to it, so a hook added here must also be cleared in the destructor.
    m.ClassesStored = [this] { RefreshClassesDet(); };
    m.ChargesStored = [this] { RefreshChargesDet(); };
    m.PClassesStored = [this] { RefreshPClassesDet(); };
    m.PClassesScrolled = [this] { RefreshPClassesDet(); };
    m.PostToWeb = [this] { return ui->PostToWebCk->isChecked(); };
    // Focus goes to the schedule only when its page can take it; the module may call this while
    // another tab is open.
    m.FocusSchedule = [this] {
        if (ui->ScheduleGrid->isVisible() && ui->ScheduleGrid->isEnabled())
            ui->ScheduleGrid->setFocus();
    };

    connect(ui->ProfileControl, &QTabWidget::currentChanged, this, &TEventFrm::ProfileControlChange);
    connect(ui->OKBtn, &QPushButton::clicked, this, &TEventFrm::OKBtnClick);
    connect(ui->ClassesRefreshBtn, &QPushButton::clicked, this, [this] { RefreshClasses(S("EOrder")); });
    connect(ui->ClassesDetRefreshBtn, &QPushButton::clicked, this, &TEventFrm::RefreshClassesDet);
    connect(ui->ChargesRefreshBtn, &QPushButton::clicked, this, [this] { RefreshCharges(S("EOrder")); });
    connect(ui->ChargesDetRefreshBtn, &QPushButton::clicked, this, &TEventFrm::RefreshChargesDet);
    connect(ui->ItemsRefreshBtn, &QPushButton::clicked, this, &TEventFrm::RefreshItems);
    connect(ui->ScheduleRefreshBtn, &QPushButton::clicked, this, &TEventFrm::RefreshSchedule);
    connect(ui->PClassesRefreshBtn, &QPushButton::clicked, this, &TEventFrm::RefreshPClasses);
    connect(ui->PClassesDetRefreshBtn, &QPushButton::clicked, this, &TEventFrm::RefreshPClassesDet);
    connect(ui->ClearChargesBtn, &QPushButton::clicked, this, &TEventFrm::ClearChargesBtnClick);
    connect(ui->ClearScheduleBtn, &QPushButton::clicked, this, &TEventFrm::ClearScheduleBtnClick);
    // On the classes page the clear button clears the classes, each with
    // what it names (the delete asks when entries would go).
    connect(ui->ClearClassesBtn, &QPushButton::clicked, this, [] {
        if (SysObj->UpDating)
            return;
        TDataSet &c = *EventMod->EClasses;
        if (!c.Active() || c.IsEmpty()) {
            Dialogs::Say(S("There are no records to erase!"));
            return;
        }
        if (!Dialogs::Ask(S("Clear Classes?")))
            return;
        Guarded([&c] {
            for (c.First(); !c.IsEmpty();)
                c.Delete();
        });
    });
    connect(ui->DefaultsBtn, &QPushButton::clicked, this, &TEventFrm::DefaultsBtnClick);
    connect(ui->DefClassesBtn, &QPushButton::clicked, this, &TEventFrm::DefClassesBtnClick);
    connect(ui->EName, &QLineEdit::textChanged, this, &TEventFrm::ENameChange);
    connect(ui->AssocCombo, &QComboBox::currentTextChanged, this, &TEventFrm::AssocComboChange);
    connect(ui->ECategoryCombo, &TDropCombo::DropDown, this, &TEventFrm::ECategoryComboDropDown);
    connect(ui->EventTypeCombo, &TDropCombo::DropDown, this, &TEventFrm::EventTypeComboDropDown);
    connect(ui->AssocCombo, &TDropCombo::DropDown, this, &TEventFrm::AssocComboDropDown);
    connect(ui->FeesAcctLuCombo, &QComboBox::activated, this, &TEventFrm::FeesAcctLuComboChange);
    // These three need key or focus events that their signals do not give, so eventFilter handles
    // them.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->EName, ui->bDatePicker, ui->TimeZoneCombo})
        w->installEventFilter(this);

    // Moving to another class reloads its rounds. Under UpDating the reload is skipped, as the
    // code that moves the cursor then does its own refresh. processEvents lets the window repaint
    // while the user scrolls, but it can also run other handlers before this one returns.
    connect(m.EClassesSrc, &TDataSource::Scrolled, this, [this] {
        if (!SysObj->UpDating)
            RefreshClassesDet();
        QCoreApplication::processEvents();
    });
    connect(m.ChargesSrc, &TDataSource::Scrolled, this, [this] {
        if (!SysObj->UpDating)
            RefreshChargesDet();
        QCoreApplication::processEvents();
    });
    // Leaving a grid posts what was typed in it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Every editable grid of the window must be in this list, or a row typed in it stays
        // unposted when the focus moves on.
        for (TDBGrid *g : {ui->EClassesGrid, ui->EClassesDetGrid, ui->ChargesGrid, ui->ChargesDetGrid, ui->EItemsGrid,
                           ui->ScheduleGrid, ui->PClassesGrid, ui->PClassesDetGrid}) {
            // A cell editor is a child of its grid, so moving between the editor and the grid is
            // not leaving. When the whole application loses focus, now is null and the row is
            // posted as well.
            const bool was = old && (old == g || g->isAncestorOf(old));
            const bool is = now && (now == g || g->isAncestorOf(now));
            TDataSet *d = g->DataSource() ? g->DataSource()->DataSet() : nullptr;
            if (was && !is && d && d->Active() && Editing(*d))
                Guarded([d] { d->Post(); });
        }
    });

    // The feature boxes store the flags through the rules.
    const auto click = [this](QCheckBox *box, std::function<void()> op) {
        // clicked fires for the user's clicks and not for setChecked, so loading the event into
        // the boxes does not store it again.
        connect(box, &QCheckBox::clicked, this, [op = std::move(op)] {
            if (!SysObj->UpDating)
                op();
        });
    };
    // The product box decides which set of rules a click goes through: SetPDB for a product, SetDB
    // for any other event.
    const auto either = [this] { ui->isProductCk->isChecked() ? SetPDB() : SetDB(); };
    click(ui->isProductCk, [this] { SetPDB(); });
    click(ui->PostToWebCk, [this, either] {
        // Must come first: it stores the flags and reloads the event, so EventObj->Web below
        // already holds the new value. That value is then written to all classes and items of the
        // event, overwriting what single rows had.
        either();
        TLocalWork work;
        for (const char *table : {"EClasses", "EItems"})
            LocalQuery(QStringLiteral("UPDATE %1 SET Web = :Web WHERE Association = :Association AND Event = :Event")
                           .arg(S(table)),
                       {{S("Web"), EventObj->Web}, {S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}})
                ->ExecSQL();
        // Both tables are updated in one unit of work, so the classes and the items change
        // together.
        work.Commit();
    });
    // These boxes also matter for a product event, so their clicks choose between the two rule
    // sets. The boxes in the list below go through SetDB whatever the product box says.
    for (QCheckBox *b : {ui->DatabaseCk, ui->LedgerCk, ui->ChargesCk, ui->FixedFeesCk, ui->ClassesCk, ui->RunListsCk,
                         ui->DunmeralCk, ui->PayLiveCk, ui->PayDownCk})
        click(b, either);
    for (QCheckBox *b : {ui->TimedCk, ui->JudgedCk, ui->MembersCk, ui->PointsCk, ui->wwCheckBox1, ui->AnimalsCk,
                         ui->RankingsCk, ui->BracketsCk, ui->PoolPlayCk, ui->TeamsCk, ui->DrawsCk, ui->DragsCk,
                         ui->StandingsCk, ui->PayoutsCk, ui->TourneyCk, ui->AllowJoinCk, ui->BroadcastCk,
                         ui->ShowScoringCk, ui->TimeMgrCk, ui->ScoreMgrCk, ui->RunMgrCk, ui->GameMgrCk, ui->ScoringCk,
                         ui->TakeRegsCk})
        click(b, [this] { SetDB(); });
    click(ui->pDunmeralCk, [this] {
        // Only the flag in memory changes here, which is enough for SetInterface to enable or
        // disable the controls that depend on it.
        EventObj->Dunmeral = ui->pDunmeralCk->isChecked();
        SetInterface();
    });
    click(ui->useIMGck, [this] { SetInterface(); });
    // Both boxes decide which columns the classes grid shows. The refresh reads them through
    // ShowClassFields, so no other call is needed.
    for (QCheckBox *b : {ui->UseClassBtnsCk, ui->PickBtn})
        click(b, [this] { RefreshClasses(S("EOrder")); });
}

bool TEventFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events are only watched, not consumed: they go on to the base class, so the controls
    // still handle them.
    if (watched == ui->EName && event->type() == QEvent::FocusIn)
        ui->EName->setStyleSheet(S("background-color: yellow;"));
    else if (watched == ui->EName && event->type() == QEvent::FocusOut)
        ENameExit();
    else if (watched == ui->bDatePicker && event->type() == QEvent::FocusOut)
        bDatePickerExit();
    else if (watched == ui->TimeZoneCombo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes Enter. Otherwise it could travel on to the dialog, where Enter
        // presses the default button and would close the window.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui->eDatePicker->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- open and close

void TEventFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TEventFrm::FormShow()
{
    // The result stays -1 unless OKBtnClick changes it, so a caller sees a cancelled window
    // however it was closed.
    GlobalObj->FrmResult = -1;
    Accepted = false;
    Closing = false;
    {
        // Closes what an earlier event left open, so no grid shows old rows before its tab is
        // loaded. The flag keeps the closing from triggering refreshes.
        TFlagGuard updating(SysObj->UpDating);
        QryMod->CloseQrys();
        for (TDataSet *d : {EventMod->EClasses, EventMod->EClassesDet, EventMod->Charges, EventMod->ChargesDet,
                            EventMod->PClasses, EventMod->PClassesDet, EventMod->EItems, EventMod->ScheduleQry})
            d->Close();
    }
    // Runs before the guard below because it sets its own, and it does not test UpDating the way
    // the row refreshes do.
    RefreshEvent();
    TFlagGuard updating(SysObj->UpDating);
    // Exactly one row must match the association and event. With none, the controls would have no
    // row to edit.
    if (!EventMod->EventQry->Active() || EventMod->EventQry->RecordCount() != 1) {
        Dialogs::MessageBox(S("ERROR in EventFrm.Show: Unable to load event!"), Dialogs::Title(), TMsgButtons::OK,
                            TMsgKind::Error);
        // Queued because this runs inside showEvent: the dialog finishes showing first and is then
        // closed from the event loop. CloseFrm then finds no event row to post.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    RefreshAcctsLuQry();
    AcctObj->RefreshDrAcct();
    {
        // SetDB runs only while nothing else refreshes the window.
        SysObj->UpDating = false;
        // So opening an event also stores its features once through the rules and loads its row a
        // second time.
        SetDB();
        SysObj->UpDating = true;
    }
    // The picture is a file on this machine. A missing file is passed over, and one that exists is
    // scaled to 60 pixels high with its proportions kept.
    const QString img = EventMod->EventQry->FieldByName(S("IMG_FILENAME"))->AsString();
    if (!img.isEmpty() && QFileInfo::exists(img))
        ui->IMG->setPixmap(QPixmap(img).scaledToHeight(60));
    ShowBanner();
    // setChecked does not fire clicked, so this cannot start SetPDB.
    ui->isProductCk->setChecked(EventObj->isProduct);
    if (ui->EName->isVisible() && ui->EName->isEnabled())
        ui->EName->setFocus();
}

void TEventFrm::OKBtnClick()
{
    // Must be set before accept(), which calls done(): there a window without this flag is turned
    // into a cancelled one, even if it was closed by accept().
    Accepted = true;
    GlobalObj->FrmResult = 1;
    accept();
}

void TEventFrm::done(int result)
{
    // Leaving by any way: the name box losing its text or focus on the way
    // out is no missing name (Escape closes with the focus in it).
    Closing = true;
    // The caller gets -1, which is neither Accepted (1) nor Rejected (0). It tells only how the
    // window was left; CloseFrm stores the edits in both cases, so Cancel does not undo anything.
    if (!Accepted) {
        GlobalObj->FrmResult = -1;
        result = -1;
    }
    CloseFrm();
    QDialog::done(result);
}

// However the window is left, what was typed is stored, the name made fit
// to be a file name, and the event is marked for the next upload. The
// other texts keep their quotes and apostrophes: they are the user's words.
static QString FileSafeEventName(const QString &Name)
{
    // Slashes become dashes, the other forbidden characters blanks, and double quotes go:
    // Fall/Spring: "A"|B becomes Fall-Spring  A B, with two blanks where the colon stood before a
    // space.
    QString out = Name;
    for (QChar &c : out) {
        if (c == u'\\' || c == u'/')
            c = u'-';
        else if (c == u':' || c == u'?' || c == u'<' || c == u'>' || c == u'|')
            c = u' ';
    }
    out.remove(u'"');
    return out;
}

void TEventFrm::CloseFrm()
{
    TEventMod &m = *EventMod;
    TDataSet &e = *m.EventQry;
    {
        TFlagGuard updating(SysObj->UpDating);
        // Grid rows are posted before the event row, each in its own Guarded call, so one that is
        // refused does not keep the others from being stored.
        for (TDataSet *d : {m.EClasses, m.EClassesDet, m.Charges, m.ChargesDet, m.PClasses, m.PClassesDet, m.EItems,
                            m.ScheduleQry})
            if (d->Active() && Editing(*d))
                Guarded([d] { d->Post(); });
        if (e.Active() && !e.IsEmpty()) {
            // The post marks the event for the upload (the data module).
            Guarded([&e] {
                // Edit mode is entered even if nothing was typed, since Post needs it and the post
                // is what marks the event for upload.
                if (e.State() == TDataSetState::Browse)
                    e.Edit();
                TField *name = e.FieldByName(S("ENAME"));
                // The field is written only when the name really changes.
                if (const QString safe = FileSafeEventName(name->AsString()); safe != name->AsString())
                    name->SetAsString(safe);
                e.Post();
            });
            // Read back from the field, so the rest of the program sees the cleaned name and not
            // the typed one.
            SysObj->EName = e.FieldByName(S("ENAME"))->AsString();
        }
        // Closed only after the posts above, and still under the guard, so closing does not start
        // a refresh.
        for (TDataSet *d : {m.EventQry, m.EClasses, m.EClassesDet, m.EItems, m.FormatsQry, m.AssocQry})
            d->Close();
    }
    // Cleared outright and not put back to an earlier value: the rest of the program must not stay
    // silenced once this window is gone.
    SysObj->UpDating = false;
}

// ---------------------------------------------------------------- refreshes

void TEventFrm::RefreshEvent()
{
    // Loads the event row again and rebuilds the layout from it. SetDB, SetPDB and bDatePickerExit
    // store their changes first, because the row is closed and read anew here.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        TFlagGuard updating(SysObj->UpDating);
        TDataSet &e = *EventMod->EventQry;
        e.Close();
        e.SetSQL(S("SELECT * FROM Events WHERE Association = :Association AND Event = :Event"));
        e.ParamByName(S("Association")) = SysObj->Association;
        e.ParamByName(S("Event")) = SysObj->Event;
        e.Open();
        // Fills EventObj from the row just opened. It must come before SetInterface, which takes
        // its decisions from EventObj's flags.
        SetEventParms();
        SetInterface();
    }
    QApplication::restoreOverrideCursor();
}

namespace {

// The class views' order column is a name of the program's own.
QString OrderBy(const QString &field)
{
    // A column name cannot be a bound parameter and goes into the SQL text, so only letters,
    // digits and underscores pass. EOrder DESC contains a blank and falls back to plain EOrder.
    for (QChar c : field)
        if (!c.isLetterOrNumber() && c != u'_')
            return S("EOrder");
    return field.isEmpty() ? S("EOrder") : field;
}

void OpenRows(TDataSet &d, const QString &sql, const QVariantHash &params)
{
    // The set is closed before its SQL is replaced. Parameters are matched by name, so the
    // unordered hash does no harm, but each key must occur in the SQL under the same name.
    d.Close();
    d.SetSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        d.ParamByName(it.key()) = it.value();
    d.Open();
}

int EditedEvent()
{
    // Prefers the row being edited and falls back to the program's current event while no row is
    // open, for instance after a failed load.
    TDataSet &e = *EventMod->EventQry;
    return e.Active() && !e.IsEmpty() ? e.FieldByName(S("EVENT"))->AsInteger() : SysObj->Event;
}

QString EditedAssociation()
{
    TDataSet &e = *EventMod->EventQry;
    return e.Active() && !e.IsEmpty() ? e.FieldByName(S("ASSOCIATION"))->AsString() : SysObj->Association;
}

QString CurrentName(TDataSet &d)
{
    // The detail refreshes use this as their key. A closed or empty master gives an empty name, so
    // they still open, but not on the rounds of a class shown earlier.
    return d.Active() && !d.IsEmpty() ? d.FieldByName(S("ECLASS"))->AsString() : QString();
}

} // namespace

// Loads the rows of EClasses with Race set; charges and products are rows of the same table with
// Race false. Edits in the grid go straight to these rows.
void TEventFrm::RefreshClasses(const QString &AFieldName)
{
    if (SysObj->UpDating)
        return;
    TEventMod &m = *EventMod;
    {
        TFlagGuard updating(SysObj->UpDating);
        // PClasses reads the same table and is closed with the rest; its tab opens it again when
        // it is shown.
        for (TDataSet *d : {m.PClasses, m.ScheduleQry, m.EClasses})
            d->Close();
        OpenRows(*m.EClasses,
                 S("SELECT * FROM EClasses WHERE Association = :Association AND Event = :Event AND Race = :Race "
                   "ORDER BY ")
                     + OrderBy(AFieldName),
                 {{S("Association"), EditedAssociation()}, {S("Event"), EditedEvent()}, {S("Race"), true}});
    }
    // These two run after the guard's block because both return at once while UpDating is set.
    // Moved inside it, they would leave the old columns and no rounds.
    ShowClassFields();
    RefreshClassesDet();
}

// Loads the rounds of the current class, in order of their number. It runs after a class refresh,
// after the cursor moves and after a class is stored, so the rounds follow the selected class.
void TEventFrm::RefreshClassesDet()
{
    if (SysObj->UpDating)
        return;
    TEventMod &m = *EventMod;
    {
        TFlagGuard updating(SysObj->UpDating);
        for (TDataSet *d : {m.PClassesDet, m.EClassesDet})
            d->Close();
        OpenRows(*m.EClassesDet,
                 S("SELECT * FROM EClassesDet WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
                   "ORDER BY Round_Num"),
                 {{S("Association"), EditedAssociation()}, {S("Event"), EditedEvent()}, {S("EClass"), CurrentName(*m.EClasses)}});
        // Starts at the first round, as the position from the class shown before means nothing
        // here.
        m.EClassesDet->First();
    }
    ShowClassDetFields();
}

// Same table and pattern as RefreshClasses, but for the rows with Race false. It closes EClasses,
// so the classes must be loaded again before code can read them.
void TEventFrm::RefreshCharges(const QString &AFieldName)
{
    if (SysObj->UpDating)
        return;
    TEventMod &m = *EventMod;
    {
        TFlagGuard updating(SysObj->UpDating);
        for (TDataSet *d : {m.PClasses, m.ScheduleQry, m.EClasses, m.Charges})
            d->Close();
        OpenRows(*m.Charges,
                 S("SELECT * FROM EClasses WHERE Association = :Association AND Event = :Event AND Race = :Race "
                   "ORDER BY ")
                     + OrderBy(AFieldName),
                 {{S("Association"), SysObj->Association}, {S("Event"), EditedEvent()}, {S("Race"), false}});
        m.Charges->First();
    }
    // The columns depend on the event: colour and flow appear only with class buttons, the web
    // flag only for an event that is posted to the web.
    QStringList cols = S("EORDER ECLASS DESCRIPTION COMMENTS ETYPE USE FEE ELIMIT POS").split(u' ');
    if (ui->UseClassBtnsCk->isChecked())
        cols << S("FLOW") << S("ECOLOR");
    if (EventObj->Web)
        cols << S("WEB");
    ui->ChargesGrid->SetColumns(cols);
    // Called outside the guard, since it does nothing while UpDating is set.
    RefreshChargesDet();
}

// Charges keep their items in the same table as the rounds of classes, tied by the name in EClass,
// so the query differs from RefreshClassesDet only in its master.
void TEventFrm::RefreshChargesDet()
{
    if (SysObj->UpDating)
        return;
    TEventMod &m = *EventMod;
    {
        TFlagGuard updating(SysObj->UpDating);
        for (TDataSet *d : {m.PClassesDet, m.EClassesDet, m.ChargesDet})
            d->Close();
        OpenRows(*m.ChargesDet,
                 S("SELECT * FROM EClassesDet WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
                   "ORDER BY Round_Num"),
                 {{S("Association"), SysObj->Association}, {S("Event"), EditedEvent()}, {S("EClass"), CurrentName(*m.Charges)}});
        m.ChargesDet->First();
    }
    ShowChargesDetFields();
}

// Products are the same rows as charges, shown through a dataset of their own. The set on the
// other tab is not refreshed by this.
void TEventFrm::RefreshPClasses()
{
    if (SysObj->UpDating)
        return;
    TEventMod &m = *EventMod;
    {
        TFlagGuard updating(SysObj->UpDating);
        for (TDataSet *d : {m.EClasses, m.ScheduleQry, m.PClasses})
            d->Close();
        OpenRows(*m.PClasses,
                 S("SELECT * FROM EClasses WHERE Association = :Association AND Event = :Event AND Race = :Race "
                   "ORDER BY EOrder"),
                 {{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}, {S("Race"), false}});
    }
    RefreshPClassesDet();
}

// Runs when a product is stored or the cursor moves to another one. The columns are chosen last,
// because they depend on the type of the rows just loaded.
void TEventFrm::RefreshPClassesDet()
{
    if (SysObj->UpDating)
        return;
    TEventMod &m = *EventMod;
    {
        TFlagGuard updating(SysObj->UpDating);
        for (TDataSet *d : {m.EClassesDet, m.PClassesDet})
            d->Close();
        OpenRows(*m.PClassesDet,
                 S("SELECT * FROM EClassesDet WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
                   "ORDER BY Round_Num"),
                 {{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}, {S("EClass"), CurrentName(*m.PClasses)}});
        m.PClassesDet->First();
    }
    ShowProductDetFields();
}

// Loads the fixed fees and fills the account box with them. Unlike the class refreshes it closes
// no other set, as EItems is a table of its own.
void TEventFrm::RefreshItems()
{
    if (SysObj->UpDating)
        return;
    {
        TFlagGuard updating(SysObj->UpDating);
        OpenRows(*EventMod->EItems,
                 S("SELECT * FROM EItems WHERE Association = :Association AND Event = :Event ORDER BY Account"),
                 {{S("Association"), SysObj->Association}, {S("Event"), EditedEvent()}});
        EventMod->EItems->First();
    }
    QStringList cols = S("ACCOUNT DESCRIPTION CREDIT REP").split(u' ');
    if (ui->UseClassBtnsCk->isChecked())
        cols << S("ECOLOR");
    if (EventObj->Web)
        cols << S("WEB");
    ui->EItemsGrid->SetColumns(cols);
    RefreshAcctsLuQry();
    ui->FeesAcctLuCombo->clear();
    TDataSet &a = *AccountsLuQry();
    // Each entry shows number and description, such as 4000 and its text after two blanks, and
    // carries the number as its data. FeesAcctLuComboChange reads that data, not the text.
    for (a.First(); !a.Eof(); a.Next())
        ui->FeesAcctLuCombo->addItem(a.FieldByName(S("ACCOUNT"))->AsString() + S("  ")
                                         + a.FieldByName(S("DESCRIPTION"))->AsString(),
                                     a.FieldByName(S("ACCOUNT"))->AsInteger());
    // Nothing is selected, so the box does not seem to name an account for the current row. The
    // handler is tied to activated, which fires only when the user picks.
    ui->FeesAcctLuCombo->setCurrentIndex(-1);
}

void TEventFrm::RefreshSchedule()
{
    if (SysObj->UpDating)
        return;
    // The guard may cover the rest of the method here because no other refresh follows.
    TFlagGuard updating(SysObj->UpDating);
    OpenRows(*EventMod->ScheduleQry,
             S("SELECT * FROM Schedule WHERE Association = :Association AND Event = :Event ORDER BY EOrder"),
             {{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}});
}

// Only associations in use are listed. While UpDating is set nothing is opened, so callers must
// test Active before reading.
void TEventFrm::RefreshAssocs()
{
    if (SysObj->UpDating)
        return;
    OpenRows(*EventMod->AssocQry,
             S("SELECT * FROM Associations WHERE Active_Now = :Active_Now ORDER BY Association"),
             {{S("Active_Now"), true}});
}

void TEventFrm::ProfileControlChange()
{
    // Rows are loaded when a tab is shown, so changes made on another tab are picked up on return.
    // SetInterface also switches tabs, but with UpDating set, and then these refreshes do nothing.
    QWidget *page = ui->ProfileControl->currentWidget();
    if (page == ui->ClassesTab)
        RefreshClasses(S("EOrder"));
    else if (page == ui->ChargesTab)
        RefreshCharges(S("EOrder"));
    else if (page == ui->FixedFeesTab)
        RefreshItems();
    else if (page == ui->ScheduleTab)
        RefreshSchedule();
    else if (page == ui->ProductsTab)
        RefreshPClasses();
}

// ---------------------------------------------------------------- layout and rules

void TEventFrm::SetEventParms() { EventObj->SetEditorParms(*EventMod->EventQry); }

// Shows, hides and enables controls from EventObj's flags and the interface name. It stores
// nothing and may run as often as needed. For an interface name that no branch handles, the tabs
// stay as they are.
void TEventFrm::SetInterface()
{
    const TEventObj &ev = *EventObj;
    Ui::TEventFrm &f = *ui;
    QTabWidget *pc = f.ProfileControl;
    // Pages are hidden, not removed, so indexOf still finds them and their order stays fixed.
    const auto tab = [pc](QWidget *page, bool shown) { pc->setTabVisible(pc->indexOf(page), shown); };
    for (QWidget *w : std::initializer_list<QWidget *>{f.ScheduleCk, f.AutoUploadCk, f.TestModeCk})
        w->setEnabled(ev.Web);
    // Compared in lower case, so the spelling of the setting does not matter.
    const QString face = SysObj->UInterface.toLower();
    if (face == u"merisand") {
        for (QWidget *w : std::initializer_list<QWidget *>{f.isProductCk, f.BroadcastCk, f.DatabaseCk, f.LedgerCk,
                                                           f.AnimalsCk, f.AutoUploadCk})
            w->setVisible(false);
        tab(f.FixedFeesTab, false);
        tab(f.ClassesTab, false);
        tab(f.ChargesTab, true);
        pc->setCurrentWidget(f.ChargesTab);
    } else if (face == u"brennick" && f.isProductCk->isChecked()) {
        f.AnimalsCk->setVisible(false);
        for (QWidget *page : {f.LocationTab, f.PoliciesTab, f.ClassesTab, f.OptionsTab, f.SpecificsTab, f.FixedFeesTab})
            tab(page, false);
        for (QWidget *w : std::initializer_list<QWidget *>{f.pPayAllCk, f.pPayAllAmt, f.pDownloadCk, f.pDownloadAmt,
                                                           f.pShareCk, f.pPayRateFld, f.pEmbedCodeBtn})
            w->setEnabled(ev.Dunmeral);
        tab(f.ProductsTab, true);
        pc->setCurrentWidget(f.ProductsTab);
        // This runs under RefreshEvent's guard, where RefreshPClasses would return at once and the
        // tab change does not load the rows either. The flag is dropped for the one call and then
        // put back to what it was.
        const bool updating = SysObj->UpDating;
        SysObj->UpDating = false;
        RefreshPClasses();
        SysObj->UpDating = updating;
    } else if (face == u"brennick") {
        for (QWidget *page : {f.LocationTab, f.PoliciesTab, f.SpecificsTab})
            tab(page, true);
        tab(f.ProductsTab, false);
        tab(f.OptionsTab, false);
        tab(f.ClassesTab, ev.Classes);
        tab(f.ChargesTab, ev.Charges);
        tab(f.FixedFeesTab, ev.FixedFees);
        pc->setCurrentWidget(f.SpecificsTab);
        // Each line ties a group of controls to the one condition that makes them usable. With
        // TakeRegs off, for example, the close date, its time and its label are all disabled.
        // PoolPlayCk and DragsCk follow another box's tick instead of an event flag.
        const std::vector<std::pair<std::vector<QWidget *>, bool>> enabled{
            {{f.CloseDateLbl, f.cDatePicker, f.cTimePicker}, ev.TakeRegs},
            {{f.LedgerCk, f.MembersCk, f.AnimalsCk, f.TeamsCk}, ev.Contestants},
            {{f.RunListsCk, f.BracketsCk, f.RankingsCk}, ev.Classes},
            {{f.PoolPlayCk}, f.BracketsCk->isChecked()},
            {{f.DragsCk}, f.DrawsCk->isChecked()},
            {{f.FacilityCombo}, ev.Facilities},
            {{f.TourneyCk, f.AllowJoinCk, f.DunmeralCk, f.PayAllAmtFld, f.PayDownCk}, ev.Broadcast},
            {{f.DNmsgBtn, f.PayLiveCk}, ev.Dunmeral},
            {{f.PayDownAmtFld, f.PDmsgBtn}, ev.PayDown},
            {{f.GameMgrCk, f.ScoreMgrCk, f.RunMgrCk}, ev.ShowScoring},
            {{f.OmitHighLowCk, f.AvgScoresCk}, ev.Scoring}};
        for (const auto &[widgets, on] : enabled)
            for (QWidget *w : widgets)
                w->setEnabled(on);
    }
    // Applies to every interface: the picture controls follow the box itself, so SetInterface has
    // to run when it is clicked.
    for (QWidget *w : std::initializer_list<QWidget *>{f.IMG, f.IMG_URL, f.BrowseIMGBtn})
        w->setEnabled(f.useIMGck->isChecked());
    repaint();
}

void TEventFrm::SetDB()
{
    // FormShow has to clear the flag for its own call because of this test.
    if (SysObj->UpDating)
        return;
    {
        // Released on every way out, an error's included.
        TFlagGuard updating(SysObj->UpDating);
        try {
            // The module applies the feature rules and writes the flags. If that fails, the
            // message is shown and the reload below puts the boxes back to what is stored.
            EventMod->StoreFeatures();
        } catch (const EDatabaseError &e) {
            ShowNotSaved(e.Message);
        }
    }
    RefreshEvent();
}

void TEventFrm::SetPDB()
{
    {
        TFlagGuard updating(SysObj->UpDating);
        try {
            // Hands over the state of the web box; the rest of the product rules lies in the
            // module. As in SetDB, the reload afterwards shows what was really stored, even after
            // an error.
            EventMod->StorePostingFlags(ui->PostToWebCk->isChecked());
        } catch (const EDatabaseError &e) {
            ShowNotSaved(e.Message);
        }
    }
    RefreshEvent();
    // Read after the reload, so it reflects the stored flag. An event that is no longer a product
    // goes back to the general page.
    if (!ui->isProductCk->isChecked())
        ui->ProfileControl->setCurrentWidget(ui->SpecificsTab);
}

void TEventFrm::SetAppDef()
{
    // Saves this event's flags as the defaults for its category and type in Apps. It updates the
    // one matching row or inserts a first one, and does nothing without an open event.
    TDataSet &e = *EventMod->EventQry;
    if (!e.Active() || e.IsEmpty())
        return;
    const QStringList flags = S("ISPRODUCT WEB CONTESTANTS LEDGER HORSESON MEMBERS POINTS TAKEREGS BROADCAST ALLOWJOIN "
                                "TIMED JUDGED BRACKETS POOLPLAY CLASSES CHARGES FIXEDFEES RANKINGS SCOREMGR TIMEMGR "
                                "RUNMGR GAMEMGR SCHEDULE AUTOUPLOAD OMITHILO AVGSCORES SHOWSCORING SCORING TOURNAMENT "
                                "THEADER TMULTI DUNMERAL PAYALL PAYLIVE")
                                  .split(u' ');
    const QVariantHash keys{{S("ECategory"), e.FieldByName(S("ECATEGORY"))->AsString()},
                            {S("EType"), e.FieldByName(S("ETYPE"))->AsString()}};
    auto rows = LocalQuery(S("SELECT COUNT(*) FROM Apps WHERE ECategory = :ECategory AND EType = :EType"), keys);
    rows->Open();
    // The count has no column name, so it is read by position.
    const int count = rows->Fields().at(0)->AsInteger();
    // With several matching rows it is not clear which one holds the defaults, so none is changed.
    if (count > 1)
        return;
    // The keys stay in the same hash as the values, as both statements below use :ECategory and
    // :EType.
    QVariantHash params = keys;
    params[S("Players")] = e.FieldByName(S("PLAYERS"))->AsString();
    for (const QString &c : flags)
        params[c] = e.FieldByName(c)->AsBoolean();
    QStringList sets, cols, values;
    // Builds the pieces of both statements from one list: WEB gives WEB = :WEB for the update, and
    // WEB with :WEB for the insert. Columns and values grow together, so their order matches, and
    // a new flag only has to be added to the list above.
    for (const QString &c : QStringList{S("Players")} + flags) {
        sets << c + S(" = :") + c;
        cols << c;
        values << S(":") + c;
    }
    Guarded([&] {
        TLocalWork work;
        if (count == 1)
            LocalQuery(S("UPDATE Apps SET ") + sets.join(S(", ")) + S(" WHERE ECategory = :ECategory AND EType = :EType"),
                       params)
                ->ExecSQL();
        else {
            // Only the insert needs a new key and the user's name; an update leaves both as they
            // were.
            params[S("Rec")] = NextMod->NextKey(S("Apps"));
            params[S("UserName")] = SysObj->UserName;
            LocalQuery(S("INSERT INTO Apps (Rec, UserName, ECategory, EType, ") + cols.join(S(", "))
                           + S(") VALUES (:Rec, :UserName, :ECategory, :EType, ") + values.join(S(", ")) + S(")"),
                       params)
                ->ExecSQL();
        }
        work.Commit();
    });
}

void TEventFrm::ShowClassFields()
{
    if (SysObj->UpDating)
        return;
    const TEventObj &ev = *EventObj;
    // Names every column that may appear, so those left from another event's layout are hidden
    // before the chosen ones are shown. A new column belongs here as well as in the list below.
    const QStringList hide = S("Rec Username Association Event EOrder EClass Description Comments EType Scoring FldType "
                               "Seg Riders Points Carrys PayRules Pick Use Fee Rounds Stake Web Exempt Flow EColor")
                                 .split(u' ');
    std::vector<TCol> cols;
    const bool brennick = SysObj->UInterface.toLower() == u"brennick";
    // These controls lie outside the grid but depend on the same interface name.
    ui->ApprovedLbl->setVisible(brennick);
    ui->Approved->setVisible(brennick);
    ui->EligibilityLbl->setVisible(brennick);
    ui->Eligibility->setVisible(brennick);
    if (brennick) {
        cols = {{"EOrder", 5, "Order"}, {"EClass"}, {"Description", 0, "Account"}, {"Comments"}};
        // Columns are added in screen order, each only when the event uses its feature, so moving
        // these blocks moves the columns.
        if (ev.Timed)
            cols.push_back({"Carrys"});
        if (ev.Scoring)
            cols.push_back({"Scoring"});
        if (ev.Points)
            cols.push_back({"Points"});
        cols.push_back({"EType"});
        cols.push_back({"Seg"});
        if (ev.Payouts) {
            cols.push_back({"PayRules"});
            cols.push_back({"Exempt"});
        }
    } else
        cols = {{"EOrder", 5, "Order"}, {"EClass", 20}, {"Description", 15, "Account"}, {"Comments", 20}, {"EType", 10}};
    // The columns from here on are common to both interfaces and follow the ones chosen above.
    cols.push_back({"Use", 8, "UseFee"});
    cols.push_back({"Fee", 10});
    if (ev.Web)
        cols.push_back({"Web", 5});
    if (ui->UseClassBtnsCk->isChecked()) {
        cols.push_back({"Flow"});
        cols.push_back({"EColor"});
    }
    if (ui->PickBtn->isChecked())
        cols.push_back({"Pick"});
    ShowColumns(ui->EClassesGrid, *EventMod->EClasses, hide, cols);
}

// Lays out the rounds grid for the current class. It runs after each load of the rounds and after
// a type is picked, because the class's type changes the set of columns.
void TEventFrm::ShowClassDetFields()
{
    if (SysObj->UpDating)
        return;
    const TEventObj &ev = *EventObj;
    const QStringList hide = S("Rec Username Association Event EClass Entries Round_Num RDate RTime Rank RName FName Video "
                               "NoPay Riders DSplit AllRiders RDraw Ship Weight Fee PayPercent Added AddRule EFormat EType")
                                 .split(u' ');
    std::vector<TCol> cols;
    if (SysObj->UInterface.toLower() == u"brennick") {
        cols = {{"Round_Num", 6, "Round"}, {"RDate", 10, "Date"}, {"RTime", 10, "Time"}, {"RName", 31, "Name"}};
        TDataSet &c = *EventMod->EClasses;
        // Such a class shows only number, date, time and name; the columns for riders, fees and
        // payouts are left out.
        const bool userDefined = c.Active() && !c.IsEmpty() && c.FieldByName(S("ETYPE"))->AsString() == u"User-Defined";
        if (!userDefined) {
            if (ev.Rankings)
                cols.push_back({"Rank"});
            cols.push_back({"NoPay", 5});
            cols.push_back({"Riders"});
            cols.push_back({"DSplit", 4, "Split"});
            cols.push_back({"AllRiders", 5, "All"});
            cols.push_back({"Fee", 12});
            cols.push_back({"PayPercent", 6, "%"});
            if (ev.Payouts) {
                cols.push_back({"Added", 11});
                cols.push_back({"AddRule", 12});
            }
            cols.push_back({"EFormat", 6, "Format"});
            cols.push_back({"EType", 12, "Type"});
        }
    } else
        cols = {{"Round_Num", 4, "Item"}, {"RDate", 10, "Date"}, {"RTime", 10, "Time"}, {"RName", 31}, {"NoPay"},
                {"Fee", 12, "Charge"}};
    ShowColumns(ui->EClassesDetGrid, *EventMod->EClassesDet, hide, cols);
}

void TEventFrm::ShowChargesDetFields()
{
    if (SysObj->UpDating)
        return;
    // The hide list is empty, as these three columns do not vary with the event. The same fields
    // that serve as round columns elsewhere get titles that suit a charge.
    ShowColumns(ui->ChargesDetGrid, *EventMod->ChargesDet, {},
                {{"Round_Num", 6, "Item"}, {"RName", 35, "Description"}, {"Fee", 10, "Charge"}});
}

void TEventFrm::ShowProductDetFields()
{
    if (SysObj->UpDating)
        return;
    // Chooses the columns from the type of the product and of its detail row. One table serves all
    // types, so a field changes meaning with its title: AllRiders appears as Archive for ads, and
    // RName as Service or Ad Name.
    TDataSet &d = *EventMod->PClassesDet;
    TDataSet &c = *EventMod->PClasses;
    const QStringList hide = S("Rec Username Association Event EClass Entries Round_Num RDate RTime RName FName Video NoPay "
                               "DSplit AllRiders RDraw Fee PayPercent Ship Weight Added AddRule EFormat EType HCaption "
                               "HScore VCaption VScore")
                                 .split(u' ');
    // The detail row's own type is tested first and the class's type only if that gives no match.
    // A detail of type Fee thus shows RName titled Fee and Fee titled Price, whatever its class
    // is.
    const QString detail = d.Active() && !d.IsEmpty() ? d.FieldByName(S("ETYPE"))->AsString() : QString();
    const QString cls = c.Active() && !c.IsEmpty() ? c.FieldByName(S("ETYPE"))->AsString() : QString();
    std::vector<TCol> cols;
    if (detail == u"Fee")
        cols = {{"RName", 31, "Fee"}, {"Fee", 12, "Price"}};
    else if (detail == u"Service")
        cols = {{"RName", 31, "Service"}, {"Fee", 12, "Price"}};
    else if (detail == u"Product")
        cols = {{"RName", 31, "Product"}, {"Fee", 12, "Price"}};
    else if (cls == u"Promotion")
        cols = {{"RName", 30, "Promotion"}, {"FName", 40, "File Name"}, {"NoPay", 5, "NoChg"}, {"Fee", 12, "Price"},
                {"RDraw", 5, "Draw"}};
    else if (cls == u"Ads")
        cols = {{"RDate", 10, "Date"}, {"RTime", 10, "Time"}, {"RName", 31, "Ad Name"}, {"AllRiders", 5, "Archive"},
                {"Fee", 8, "Charge"}};
    else if (cls == u"CpiAD")
        cols = {{"RName", 31, "Ad Name"}, {"AllRiders", 5, "Archive"}, {"PayPercent", 6, "Rate"}};
    else if (cls == u"Dunmeral")
        cols = {{"RName", 31, "Description"}, {"EType", 6, "Pay Type"}, {"Fee", 8, "Charge"}};
    ShowColumns(ui->PClassesDetGrid, d, hide, cols);
}

// ---------------------------------------------------------------- fields

void TEventFrm::ENameChange()
{
    if (SysObj->UpDating)
        return;
    // The bar is named but let through: closing makes it a blank. An
    // apostrophe, which the message does not name, is a name's own.
    QString text = ui->EName->text();
    // Handles one character and leaves the rest to the call that setText triggers. For a/b? the
    // slash goes first, giving ab?, and the second pass removes the question mark, with a message
    // each time.
    for (QChar c : {u'\\', u'/', u':', u'?', u'"', u'<', u'>'}) {
        const qsizetype i = text.indexOf(c);
        if (i < 0)
            continue;
        Dialogs::MessageBox(S("Control \\/:?\"<>| characters are forbidden"), Dialogs::Title(), TMsgButtons::OK,
                            TMsgKind::Warning);
        text.remove(i, 1);
        ui->EName->setText(text); // checks again
        return;
    }
}

void TEventFrm::ENameExit()
{
    ui->EName->setStyleSheet(S("background-color: white;"));
    // The visibility and Closing tests keep the reminder away while the window is being closed. It
    // is only a reminder: the empty name is not changed back.
    if (ui->EName->text().isEmpty() && isVisible() && !Closing)
        Dialogs::Say(S("Please enter an Event name."));
}

// A new begin date carries the end and entry-close dates along and moves
// every round of the event dated before it.
void TEventFrm::bDatePickerExit()
{
    if (SysObj->UpDating)
        return;
    TDataSet &e = *EventMod->EventQry;
    if (!e.Active() || e.IsEmpty())
        return;
    QDate begin;
    {
        // Writing the dates updates the bound controls, whose handlers must not act on a
        // half-changed row.
        TFlagGuard updating(SysObj->UpDating);
        if (e.State() == TDataSetState::Browse)
            e.Edit();
        // Read from the field, not from the picker, so the other dates follow the value that will
        // be stored.
        begin = e.FieldByName(S("BDATE"))->AsDate();
        TField *end = e.FieldByName(S("EDATE"));
        TField *close = e.FieldByName(S("CDATE"));
        // With a begin of 10 June, an end of 8 June or no end at all becomes 10 June, while an end
        // of 12 June stays.
        if (begin.isValid() && (end->IsNull() || end->AsDate() < begin))
            end->SetAsDate(begin);
        // Entries must close by the begin date: with a begin of 10 June, a close of 12 June
        // becomes 10 June. An event without a close date keeps none.
        if (begin.isValid() && !close->IsNull() && close->AsDate() > begin)
            close->SetAsDate(begin);
        Guarded([&e] { e.Post(); });
    }
    RefreshEvent();
    // A cleared date is stored like any other, but there is nothing to move the rounds to.
    if (!begin.isValid())
        return;
    Guarded([&] {
        TLocalWork work;
        // Moves only rounds dated before the new begin: 9 June becomes 10 June, 11 June stays.
        // Rounds without a date stay too, since a comparison with NULL is not true in SQL. Charges
        // and products keep their items in this table and move as well.
        LocalQuery(S("UPDATE EClassesDet SET RDate = :BDate WHERE Association = :Association AND Event = :Event AND "
                     "RDate < :Before"),
                   {{S("BDate"), begin}, {S("Before"), begin}, {S("Association"), SysObj->Association},
                    {S("Event"), SysObj->Event}})
            ->ExecSQL();
        work.Commit();
    });
    for (TDataSet *d : {EventMod->EClassesDet, EventMod->ChargesDet, EventMod->PClassesDet})
        if (d->Active()) {
            TFlagGuard updating(SysObj->UpDating);
            // The update went past the open sets, so they are read again to show it. The cursor
            // returns to its row number, or to the last row if there are fewer now: 5 of 3 becomes
            // 3.
            const int at = d->RecNo();
            d->Close();
            d->Open();
            if (at > 0)
                d->SetRecNo(std::min(at, d->RecordCount()));
        }
}

// Copies the chosen association's disclaimer into the event, replacing the text that was there. If
// the association has no row, the disclaimer becomes empty.
void TEventFrm::AssocComboChange()
{
    const QString name = ui->AssocCombo->currentText();
    if (SysObj->UpDating || name.isEmpty())
        return;
    auto q = LocalQuery(S("SELECT Disclaimer FROM Associations WHERE Association = :Association"),
                        {{S("Association"), name}});
    q->Open();
    const QVariant v = q->IsEmpty() ? QVariant() : q->Fields().at(0)->Value();
    // The column may arrive as raw bytes or as text, depending on how the value is stored; bytes
    // are read as UTF-8.
    const QString text = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    TDataSet &e = *EventMod->EventQry;
    {
        TFlagGuard updating(SysObj->UpDating);
        if (e.Active() && !e.IsEmpty()) {
            // A row already being edited is used as it is, and its other pending changes are
            // posted along with the disclaimer.
            if (e.State() == TDataSetState::Browse)
                e.Edit();
            e.FieldByName(S("DISCLAIMER"))->SetAsString(text);
            Guarded([&e] { e.Post(); });
        }
    }
}

void TEventFrm::ECategoryComboDropDown()
{
    if (SysObj->UpDating)
        return;
    const QString text = ui->ECategoryCombo->currentText();
    // Clearing the list would empty the text and report a change. The signals are blocked and the
    // text is put back afterwards, so opening the list changes nothing in the event.
    const QSignalBlocker block(ui->ECategoryCombo);
    ui->ECategoryCombo->clear();
    ui->ECategoryCombo->addItems(LocalColumn(S("SELECT DISTINCT ECategory FROM Apps ORDER BY ECategory"), {}));
    ui->ECategoryCombo->setEditText(text);
}

void TEventFrm::EventTypeComboDropDown()
{
    if (SysObj->UpDating)
        return;
    const QString text = ui->EventTypeCombo->currentText();
    const QSignalBlocker block(ui->EventTypeCombo);
    ui->EventTypeCombo->clear();
    // The types offered depend on the category chosen in the other box, so the list is read again
    // each time it opens. The text stays even if it is not in the new list.
    ui->EventTypeCombo->addItems(LocalColumn(S("SELECT App FROM Apps WHERE ECategory = :ECategory ORDER BY App"),
                                             {{S("ECategory"), ui->ECategoryCombo->currentText()}}));
    ui->EventTypeCombo->setEditText(text);
}

void TEventFrm::AssocComboDropDown()
{
    const QSignalBlocker block(ui->AssocCombo);
    ui->AssocCombo->clear();
    ui->AssocCombo->addItems(
        LocalColumn(S("SELECT Association FROM Associations WHERE Active_Now = :On ORDER BY Association"), {{S("On"), true}}));
    // No association stays selected after the list is filled, so picking the same one again counts
    // as a change and loads its disclaimer once more.
    ui->AssocCombo->setCurrentIndex(-1);
}

void TEventFrm::FeesAcctLuComboChange()
{
    if (SysObj->UpDating)
        return;
    TDataSet &items = *EventMod->EItems;
    // The account number lies in the entry's data. It is invalid when nothing is selected, and
    // then no row may be touched.
    const QVariant account = ui->FeesAcctLuCombo->currentData();
    if (!items.Active() || !account.isValid())
        return;
    TDataSet &a = *AccountsLuQry();
    // Also moves the account set to the row whose description is copied below.
    if (!a.Locate(S("ACCOUNT"), account))
        return;
    Guarded([&] {
        // An empty grid gets a new row; otherwise the current row is changed, so picking an
        // account replaces the one it had. Nothing is posted here: that happens when the focus
        // leaves the grid or the window closes.
        if (items.IsEmpty())
            items.Append();
        else if (items.State() == TDataSetState::Browse)
            items.Edit();
        items.FieldByName(S("ACCOUNT"))->SetValue(account);
        items.FieldByName(S("DESCRIPTION"))->SetAsString(a.FieldByName(S("DESCRIPTION"))->AsString());
    });
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------- buttons

void TEventFrm::ClearChargesBtnClick()
{
    if (SysObj->UpDating)
        return;
    TDataSet &c = *EventMod->Charges;
    if (!c.Active() || c.IsEmpty()) {
        Dialogs::Say(S("There are no Charges to erase!"));
        return;
    }
    if (!Dialogs::Ask(S("Clear Charges?")))
        return;
    // Deletes one row at a time through the dataset, so the module's handling of each delete
    // applies. Delete moves to the next row by itself; the loop ends when the set is empty or a
    // delete throws.
    Guarded([&c] {
        for (c.First(); !c.IsEmpty();)
            c.Delete();
    });
}

void TEventFrm::ClearScheduleBtnClick()
{
    if (SysObj->UpDating)
        return;
    TDataSet &s = *EventMod->ScheduleQry;
    if (!s.Active() || s.IsEmpty()) {
        Dialogs::Say(S("There are no records to erase!"));
        return;
    }
    if (!Dialogs::Ask(S("Clear Schedule?")))
        return;
    // Works like the clearing of charges: row by row, and a refused delete stops the rest while
    // the rows already deleted stay gone.
    Guarded([&s] {
        for (s.First(); !s.IsEmpty();)
            s.Delete();
    });
}

void TEventFrm::DefaultsBtnClick()
{
    if (!SysObj->UpDating)
        SetAppDef();
    Dialogs::Say(S("Default parameters have been set!"));
}

// Works in up to three steps: on request the event's classes are stored as the defaults, the
// defaults window is shown, and after OK and a second question the event's own classes are loaded
// from them. Declining the first step does not stop the others.
void TEventFrm::DefClassesBtnClick()
{
    if (SysObj->UpDating)
        return;
    TEventMod &m = *EventMod;
    TDataSet &e = *m.EventQry;
    const QString category = e.FieldByName(S("ECATEGORY"))->AsString();
    const QString type = e.FieldByName(S("ETYPE"))->AsString();
    // Tells whether there are classes to copy from or to replace, and decides the wording of the
    // last question. It needs EClasses to be open.
    const bool hasRaces = m.EClasses->Active() && !m.EClasses->IsEmpty();
    // Defaults are kept per association, category and type. The count and both deletes use this
    // one key, so they cover the same rows.
    const QVariantHash key{{S("Association"), SysObj->Association}, {S("ECategory"), category}, {S("App"), type}};

    if (hasRaces) {
        auto count = LocalQuery(S("SELECT COUNT(*) FROM Classes WHERE Association = :Association AND ECategory = "
                                  ":ECategory AND App = :App"),
                                key);
        count->Open();
        const bool none = count->Fields().at(0)->AsInteger() == 0;
        if (Dialogs::Ask(none ? S("Load default classes with existing classes?")
                              : S("Replace existing default classes?"))) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            TProgress gauge(TProgress::Gauge);
            try {
                TLocalWork work;
                // The old defaults go first, in the same unit of work as the inserts, so the new
                // ones replace them and are not added to them.
                for (const char *table : {"Classes", "ClassesDet"})
                    LocalQuery(S("DELETE FROM ") + S(table)
                                   + S(" WHERE Association = :Association AND ECategory = :ECategory AND App = :App"),
                               key)
                        ->ExecSQL();
                // There is no test on Race, so charges are copied along with the races; the order
                // keeps the two groups apart.
                auto classes = LocalQuery(S("SELECT * FROM EClasses WHERE Association = :Association AND Event = "
                                            ":Event ORDER BY Race ASC, EOrder ASC"),
                                          {{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}});
                classes->Open();
                // Prepared once and given new parameters for each class in the loop.
                auto rounds = LocalQuery(S("SELECT * FROM EClassesDet WHERE Association = :Association AND Event = "
                                           ":Event AND EClass = :EClass ORDER BY Round_Num"));
                auto classIns = LocalQuery(
                    S("INSERT INTO Classes (Rec, UserName, Association, ECategory, App, EOrder, EClass, PayRules, "
                      "Carrys, Scoring, EType, FldType, Seg, Race, Riders, Points, Pick, Use, Fee, Flow, Exempt, "
                      "EColor) VALUES (:Rec, :UserName, :Association, :ECategory, :App, :EOrder, :EClass, :PayRules, "
                      ":Carrys, :Scoring, :EType, :FldType, :Seg, :Race, :Riders, :Points, :Pick, :Use, :Fee, :Flow, "
                      ":Exempt, :EColor)"));
                auto roundIns = LocalQuery(
                    S("INSERT INTO ClassesDet (Rec, UserName, Association, ECategory, App, EClass, Round_Num, RName, "
                      "Rank, Fee, NoPay, Riders, DSplit, AllRiders, PayPercent, AddRule, EFormat, EType, EColor) "
                      "VALUES (:Rec, :UserName, :Association, :ECategory, :App, :EClass, :Round_Num, :RName, :Rank, "
                      ":Fee, :NoPay, :Riders, :DSplit, :AllRiders, :PayPercent, :AddRule, :EFormat, :EType, "
                      ":EColor)"));
                gauge.Caption(S("Updating Default Classes"));
                gauge.SecondShown(true);
                gauge.Range(classes->RecordCount(), 0);
                gauge.Shown(true);
                // Requires a parameter and a field of the same name; columns whose value comes
                // from elsewhere are set by hand before or after it.
                const auto copy = [](TQuery &to, TDataSet &from, std::initializer_list<const char *> cols) {
                    for (const char *c : cols)
                        to.ParamByName(S(c)) = from.FieldByName(S(c))->Value();
                };
                for (classes->First(); !classes->Eof(); classes->Next()) {
                    TDataSet &c = *classes;
                    classIns->ParamByName(S("Rec")) = NextMod->NextDefClassRec();
                    classIns->ParamByName(S("UserName")) = SysObj->UserName;
                    classIns->ParamByName(S("Association")) = c.FieldByName(S("ASSOCIATION"))->Value();
                    classIns->ParamByName(S("ECategory")) = category;
                    classIns->ParamByName(S("App")) = type;
                    copy(*classIns, c,
                         {"EOrder", "EClass", "PayRules", "Carrys", "Scoring", "EType", "FldType", "Seg", "Race",
                          "Riders", "Points", "Pick", "Use", "Flow", "Exempt", "EColor"});
                    TField *fee = c.FieldByName(S("FEE"));
                    // The fee is turned from currency into a plain number, but an absent fee stays
                    // NULL and does not become 0.
                    classIns->ParamByName(S("Fee")) = fee->IsNull() ? QVariant() : QVariant(fee->AsCurrency().ToDouble());
                    classIns->ExecSQL();

                    // Closed before the parameters change, then opened on the rounds of the class
                    // just copied.
                    rounds->Close();
                    rounds->ParamByName(S("Association")) = SysObj->Association;
                    rounds->ParamByName(S("Event")) = SysObj->Event;
                    rounds->ParamByName(S("EClass")) = c.FieldByName(S("ECLASS"))->Value();
                    rounds->Open();
                    // The second bar starts over for each class with its number of rounds, while
                    // the first one counts classes.
                    gauge.Range(rounds->RecordCount(), 1);
                    for (rounds->First(); !rounds->Eof(); rounds->Next()) {
                        TDataSet &r = *rounds;
                        roundIns->ParamByName(S("Rec")) = NextMod->NextDefClassDetRec();
                        roundIns->ParamByName(S("UserName")) = SysObj->UserName;
                        roundIns->ParamByName(S("Association")) = SysObj->Association;
                        roundIns->ParamByName(S("ECategory")) = category;
                        roundIns->ParamByName(S("App")) = type;
                        copy(*roundIns, r,
                             {"EClass", "Round_Num", "RName", "Rank", "NoPay", "Riders", "DSplit", "AllRiders",
                              "PayPercent", "AddRule", "EFormat", "EType", "EColor"});
                        TField *rfee = r.FieldByName(S("FEE"));
                        roundIns->ParamByName(S("Fee")) =
                            rfee->IsNull() ? QVariant() : QVariant(rfee->AsCurrency().ToDouble());
                        roundIns->ExecSQL();
                        gauge.Step(1);
                    }
                    gauge.Step(0);
                }
                // Reached only when every class and round went in. An error on the way jumps past
                // it, so the deletes and the partial copy are not committed.
                work.Commit();
            } catch (const EDatabaseError &err) {
                ShowNotSaved(err.Message);
            }
            // Placed after the catch, so the gauge and the wait cursor are also put away when the
            // copy failed with a database error.
            gauge.Fill(0);
            gauge.SecondShown(false);
            gauge.Shown(false);
            QApplication::restoreOverrideCursor();
        }
    }

    // The window filters by these two, so they must be set before it is shown.
    DefClassesFrm->ECategory = EventObj->ECategory;
    DefClassesFrm->App = EventObj->EType;
    // Leaving the defaults window other than by OK ends here and keeps the event's classes.
    // Defaults stored in the first step remain.
    if (Dialogs::ShowModal(DefClassesFrm) != mrOk)
        return;
    if (!Dialogs::Ask(hasRaces ? S("Replace existing classes with default classes?") : S("Load default classes?")))
        return;
    // Puts the category and type of the event row into EventObj just before the load, so both
    // agree on which defaults are meant.
    EventObj->ECategory = category;
    EventObj->EType = type;
    {
        TFlagGuard updating(SysObj->UpDating);
        // Closed before the load changes the rows underneath them; RefreshClasses below opens both
        // again.
        m.EClasses->Close();
        m.EClassesDet->Close();
        try {
            EventObj->LoadDefEClasses();
        } catch (const EDatabaseError &err) {
            ShowNotSaved(err.Message);
        }
    }
    // Called after the guard's scope, since it would return at once inside it. It also runs after
    // a failed load, so the grids show what is really stored.
    RefreshClasses(S("EOrder"));
}
