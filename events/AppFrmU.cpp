/*
 * Keeps the editor for event profiles, one row of Apps per category and type, with the widgets
 * bound straight to the fields of AppsQry. ECategory and EType say which profile is wanted: the
 * combo and button handlers set them, then RefreshApp or RefreshCategory reopens AppsQry by them,
 * and Shown brings the widgets in line with what was found. An edit still open is posted through
 * PostPending before either of these reopens the set, and AfterPost hands the row to StoreDataSet.
 * OK and Cancel settle the open edit themselves and close through QDialog::done, while other ways
 * of closing pass through FormClose.
 */
#include "AppFrmU.h"

#include "ui_AppFrmU.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "events/DefClassesFrmU.h"
#include "events/PlayTypeFrmU.h"
#include "platform/DBCtrlsU.h"
#include "platform/DialogsU.h"
#include "races/DescFrmU.h"

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

bool Editing(const TDataSet &d) { return d.State() == TDataSetState::Edit || d.State() == TDataSetState::Insert; }

// A name typed in the description dialog; empty when cancelled.
QString AskName(const QString &caption, const QString &label)
{
    // DescFrm is a shared form, so title, label and text are set anew for each question; without
    // the clear, the name from an earlier question would still be there.
    DescFrm->setWindowTitle(caption);
    DescFrm->Label1->setText(label);
    DescFrm->RName.clear();
    if (Dialogs::ShowModal(DescFrm) != mrOk)
        return QString();
    // Blanks at the ends are cut, so "  Roping " gives "Roping", and a name of blanks alone gives
    // an empty string, which the callers treat like a cancelled dialog.
    return DescFrm->RName.trimmed();
}

// Each entry is both a field of Apps and, with "Ck" added, the object name of its check box. A new
// flag therefore needs a column and a check box that follow this naming.
const char *const Flags[] = {"ISPRODUCT", "WEB",        "CONTESTANTS", "LEDGER",    "NAMESON",  "HORSESON",
                             "HORSESTABLE", "MEMBERS",  "POINTS",      "TAKEREGS",  "BROADCAST", "TIMED",
                             "JUDGED",    "BRACKETS",   "POOLPLAY",    "CLASSES",   "CHARGES",  "FIXEDFEES",
                             "RANKINGS",  "USESCORES",  "SCOREMGR",    "TIMEMGR",   "RUNMGR",   "GAMEMGR",
                             "DRAWS",     "DRAGS",      "STANDINGS"};

} // namespace

TAppFrm::TAppFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAppFrm>())
{
    // Creates the widgets, so it has to run before the pointers are copied and before findChild
    // looks for the check boxes.
    ui->setupUi(this);
    setObjectName(S("AppFrm"));
    EventCategoryCombo = ui->EventCategoryCombo;
    EventTypeCombo = ui->EventTypeCombo;
    PlayerCombo = ui->PlayerCombo;
    NewCatBtn = ui->NewCatBtn;
    NewTypeBtn = ui->NewTypeBtn;
    EraseCatBtn = ui->EraseCatBtn;
    EraseTypeBtn = ui->EraseTypeBtn;
    ClassesBtn = ui->ClassesBtn;
    PlayTypeBtn = ui->PlayTypeBtn;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    // Without a completer a typed text isn't completed to an existing item, and with NoInsert the
    // Enter key doesn't add it to the list. The lists come from Apps alone, read at each
    // drop-down.
    EventCategoryCombo->setCompleter(nullptr);
    EventTypeCombo->setCompleter(nullptr);
    EventCategoryCombo->setInsertPolicy(QComboBox::NoInsert);
    EventTypeCombo->setInsertPolicy(QComboBox::NoInsert);

    TDataSetSpec spec;
    spec.Name = S("AppsQry");
    spec.Table = S("Apps");
    spec.Keys = {S("REC"), S("USERNAME")};
    spec.SourceName = S("AppsSrc");
    AppsQry = MakeDataSet(this, spec, nullptr, &AppsSrc);
    // For "WEB" this looks for a check box named "WEBCk" and binds it to the field WEB. A flag
    // without such a check box is passed over silently, so a misspelt object name shows up only as
    // a box that doesn't follow the data.
    for (const char *f : Flags)
        if (auto *ck = findChild<QCheckBox *>(S(f) + S("Ck")))
            TFieldLink::Bind(ck, AppsSrc, S(f));
    TFieldLink::Bind(ui->NAMESCAPTIONEdit, AppsSrc, S("NAMESCAPTION"));
    TFieldLink::Bind(ui->HORSESCAPTIONEdit, AppsSrc, S("HORSESCAPTION"));
    TFieldLink::Bind(PlayerCombo, AppsSrc, S("PLAYERS"));

    // Fills the key of a row inserted through the data set. ECategory and EType are read at the
    // moment of the insert, not when the handler is set up.
    AppsQry->AfterInsert = [this](TDataSet &d) {
        d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextKey(S("Apps")));
        d.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
        d.FieldByName(S("ECATEGORY"))->SetAsString(ECategory);
        d.FieldByName(S("APP"))->SetAsString(EType);
    };
    // Readers key profiles by App, the event editor's save by ETYPE.
    AppsQry->BeforePost = [](TDataSet &d) { d.FieldByName(S("ETYPE"))->SetValue(d.FieldByName(S("APP"))->Value()); };
    // Posts and deletes are both handed to StoreDataSet at once, so changes don't pile up until
    // the form closes.
    const auto store = [](TDataSet &d) { StoreDataSet(d); };
    AppsQry->AfterPost = store;
    AppsQry->AfterDelete = store;

    connect(EventCategoryCombo, &TDropCombo::DropDown, this, &TAppFrm::EventCategoryComboDropDown);
    connect(EventCategoryCombo, &QComboBox::textActivated, this, &TAppFrm::EventCategoryComboChange);
    connect(EventTypeCombo, &TDropCombo::DropDown, this, &TAppFrm::EventTypeComboDropDown);
    connect(EventTypeCombo, &QComboBox::textActivated, this, &TAppFrm::EventTypeComboChange);
    connect(NewCatBtn, &QToolButton::clicked, this, &TAppFrm::NewCatBtnClick);
    connect(NewTypeBtn, &QToolButton::clicked, this, &TAppFrm::NewTypeBtnClick);
    connect(EraseCatBtn, &QToolButton::clicked, this, &TAppFrm::EraseCatBtnClick);
    connect(EraseTypeBtn, &QToolButton::clicked, this, &TAppFrm::EraseTypeBtnClick);
    connect(ClassesBtn, &QPushButton::clicked, this, &TAppFrm::ClassesBtnClick);
    connect(PlayTypeBtn, &QPushButton::clicked, this, &TAppFrm::PlayTypeBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TAppFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TAppFrm::CancelBtnClick);
}

TAppFrm::~TAppFrm() = default;

void TAppFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TAppFrm::done(int result)
{
    // QDialog's accept and reject both end in this virtual method, so closing with Escape also
    // posts an open edit. It has to happen before the dialog reports its result, so that the
    // opener finds the profile stored.
    FormClose();
    QDialog::done(result);
}

void TAppFrm::FormShow()
{
    {
        // EventCategoryComboChange and EventTypeComboChange return while this flag is set, so
        // filling in the texts can't start a refresh of its own. The inner block ends the guard
        // before RefreshApp runs.
        TFlagGuard updating(SysObj->UpDating);
        EventCategoryCombo->setEditText(ECategory);
        EventTypeCombo->setEditText(EType);
    }
    RefreshApp();
}

void TAppFrm::FormClose()
{
    PostPending();
    AppsQry->Close();
}

void TAppFrm::PostPending()
{
    // Post is called only on an open set in Edit or Insert state; in the other cases there is
    // nothing to save. This makes the method harmless to call before any refresh or child dialog.
    if (AppsQry->Active() && Editing(*AppsQry))
        AppsQry->Post();
}

// Sets the widgets after a query. With no profile found, the groups and their buttons are disabled
// and both texts emptied, but ECategory and EType are left alone; a caller that wants them cleared
// does it first, as RefreshCategory does.
void TAppFrm::Shown(bool found)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->BasicGroup, ui->CompetitionGroup, ui->KestrelcastGroup,
                                                        ClassesBtn, PlayTypeBtn, PlayerCombo})
        w->setEnabled(found);
    if (!found) {
        EventCategoryCombo->setEditText(QString());
        EventTypeCombo->setEditText(QString());
    } else {
        EventCategoryCombo->setEditText(AppsQry->FieldByName(S("ECATEGORY"))->AsString());
        EventTypeCombo->setEditText(AppsQry->FieldByName(S("APP"))->AsString());
    }
    EventTypeCombo->setFocus();
}

// Loads the one profile named by ECategory and EType. The open edit has to be posted before Close,
// since it belongs to the row that is about to be left.
void TAppFrm::RefreshApp()
{
    PostPending();
    TDataSet &q = *AppsQry;
    q.Close();
    q.SetSQL(S("SELECT * FROM Apps WHERE ECategory = :ECategory AND App = :App"));
    q.ParamByName(S("ECategory")) = ECategory;
    q.ParamByName(S("App")) = EType;
    q.Open();
    Shown(!q.IsEmpty());
}

void TAppFrm::RefreshCategory()
{
    PostPending();
    TDataSet &q = *AppsQry;
    q.Close();
    // Opens all profiles of the category and stands on the first by name. With "Barrels" and
    // "Roping" stored, EType becomes "Barrels", whatever type was shown before.
    q.SetSQL(S("SELECT * FROM Apps WHERE ECategory = :ECategory ORDER BY App"));
    q.ParamByName(S("ECategory")) = ECategory;
    q.Open();
    if (q.IsEmpty()) {
        // The last profile of a category takes the category with it, so both members are emptied
        // and no longer name something that isn't stored.
        ECategory.clear();
        EType.clear();
    } else {
        q.First();
        EType = q.FieldByName(S("APP"))->AsString();
    }
    Shown(!q.IsEmpty());
}

// Stores a bare profile for ECategory and EType, leaving the switches unset. The row is written
// past AppsQry, so callers run RefreshApp afterwards to show it.
void TAppFrm::NewApp()
{
    auto have = LocalQuery(S("SELECT COUNT(*) FROM Apps WHERE ECategory = :ECategory AND App = :App"),
                           {{S("ECategory"), ECategory}, {S("App"), EType}});
    have->Open();
    // An existing profile is left as it is, and the RefreshApp that follows simply opens it.
    if (have->Fields().at(0)->AsInteger() > 0)
        return;
    try {
        TLocalWork work;
        // AppsQry's handlers don't run for this statement, so it fills the key columns itself and
        // writes :App into both App and EType, as BeforePost does for rows of the data set. If
        // ExecSQL throws, Commit isn't reached and the message is shown.
        LocalQuery(S("INSERT INTO Apps (Rec, UserName, ECategory, App, EType) VALUES (:Rec, :UserName, :ECategory, "
                     ":App, :App)"),
                   {{S("Rec"), NextMod->NextKey(S("Apps"))},
                    {S("UserName"), SysObj->UserName},
                    {S("ECategory"), ECategory},
                    {S("App"), EType}})
            ->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
}

void TAppFrm::EventCategoryComboDropDown()
{
    // Clearing an editable combo empties its text, and the first item added to an empty one
    // becomes current, so the text is kept aside and put back last.
    const QString text = EventCategoryCombo->currentText();
    EventCategoryCombo->clear();
    EventCategoryCombo->addItems(LocalColumn(S("SELECT DISTINCT ECategory FROM Apps ORDER BY ECategory ASC")));
    EventCategoryCombo->setEditText(text);
}

void TAppFrm::EventCategoryComboChange()
{
    if (SysObj->UpDating)
        return;
    ECategory = EventCategoryCombo->currentText();
    RefreshCategory();
}

void TAppFrm::EventTypeComboDropDown()
{
    const QString text = EventTypeCombo->currentText();
    EventTypeCombo->clear();
    EventTypeCombo->addItems(LocalColumn(S("SELECT App FROM Apps WHERE ECategory = :ECategory ORDER BY App ASC"),
                                         {{S("ECategory"), ECategory}}));
    EventTypeCombo->setEditText(text);
}

void TAppFrm::EventTypeComboChange()
{
    if (SysObj->UpDating)
        return;
    EType = EventTypeCombo->currentText();
    RefreshApp();
}

void TAppFrm::NewCatBtnClick()
{
    const QString category = AskName(S("New Category"), S("Category"));
    if (category.isEmpty())
        return;
    // A category that already has a profile ends the dialogue here without a message, and the
    // profile on screen stays.
    if (!LocalColumn(S("SELECT FIRST 1 ECategory FROM Apps WHERE ECategory = :ECategory"), {{S("ECategory"), category}})
             .isEmpty())
        return;
    const QString type = AskName(S("New Event Type"), S("Type"));
    if (type.isEmpty())
        return;
    // The members change only once both names are given, so cancelling the second question leaves
    // the current profile selected.
    ECategory = category;
    EType = type;
    // A category exists only through a profile of it.
    NewApp();
    RefreshApp();
}

void TAppFrm::NewBtnClick()
{
    DescFrm->resize(DescFrm->width(), 125);
    const QString type = AskName(S("New Application Type"), S("Type"));
    if (type.isEmpty())
        return;
    EType = type;
    NewApp();
}

void TAppFrm::NewTypeBtnClick()
{
    if (ECategory.isEmpty())
        return;
    const QString type = AskName(S("New Event Type"), S("Type"));
    if (type.isEmpty())
        return;
    EType = type;
    NewApp();
    RefreshApp();
}

void TAppFrm::EraseCatBtnClick()
{
    // Closing first means that the PostPending inside RefreshCategory finds an inactive set and
    // can't write back a row of the deleted category.
    AppsQry->Close();
    try {
        TLocalWork work;
        LocalQuery(S("DELETE FROM Apps WHERE ECategory = :ECategory"), {{S("ECategory"), ECategory}})->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    RefreshCategory();
}

void TAppFrm::EraseTypeBtnClick()
{
    AppsQry->Close();
    try {
        TLocalWork work;
        LocalQuery(S("DELETE FROM Apps WHERE ECategory = :ECategory AND App = :App"),
                   {{S("ECategory"), ECategory}, {S("App"), EType}})
            ->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    // Reloads by category, as the erased type can't be shown again: the first remaining type comes
    // up, or an empty form if none is left. After a failed delete the first type of the unchanged
    // category is shown.
    RefreshCategory();
}

void TAppFrm::ClassesBtnClick()
{
    // Saves the profile before another form opens over it; the child form is told category and
    // type before ShowModal, because it loads its rows when shown.
    PostPending();
    DefClassesFrm->ECategory = EventCategoryCombo->currentText();
    DefClassesFrm->App = EventTypeCombo->currentText();
    Dialogs::ShowModal(DefClassesFrm);
}

void TAppFrm::PlayTypeBtnClick()
{
    PostPending();
    PlayTypeFrm->Category = ECategory;
    PlayTypeFrm->App = EType;
    Dialogs::ShowModal(PlayTypeFrm);
}

void TAppFrm::OkBtnClick()
{
    PostPending();
    if (AppsQry->Active() && !AppsQry->IsEmpty()) {
        // The names are taken from the row itself, so the opener reads those of the stored
        // profile. With no row open, the members keep what they held.
        ECategory = AppsQry->FieldByName(S("ECATEGORY"))->AsString();
        EType = AppsQry->FieldByName(S("APP"))->AsString();
    }
    AppsQry->Close();
    // Calls the base method, not the override, since the edit is already posted and the set closed
    // here.
    QDialog::done(mrOk);
}

void TAppFrm::CancelBtnClick()
{
    // Drops just the edit that is still open. Edits posted earlier, by a change of type or by
    // opening one of the child forms, are already stored and stay.
    if (AppsQry->Active() && Editing(*AppsQry))
        AppsQry->Cancel();
    AppsQry->Close();
    QDialog::done(mrCancel);
}
