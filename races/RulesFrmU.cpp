/*
 * Edits payout and points rules stored in Rules, with two grids for a rule's RulePoints rows and
 * an association's Rankings rows. The description in RulesCombo is the key to everything shown:
 * ShowRule looks it up, fills the controls and sets Rule and RuleDesc, and ShowPoints then loads
 * the points by Rule. User changes enable SaveBtn, which doubles as the mark for unsaved settings;
 * StoreRule writes them and reloads. Grid rows take another path: they get their keys on insert
 * and go to StoreDataSet as soon as they are posted or deleted. Code that refills the combo blocks
 * its signals, since a text change reloads the rule.
 */
#include "RulesFrmU.h"

#include "ui_RulesFrmU.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"
#include "races/DescFrmU.h"

namespace {

// Returns the button chosen. The icon follows from the buttons: a lone OK is a warning, anything
// else is a question.
int Stadivo(const QString &text, TMsgButtons buttons)
{
    return Dialogs::MessageBox(text, Dialogs::Title(), buttons,
                               buttons == TMsgButtons::OK ? TMsgKind::Warning : TMsgKind::Confirmation);
}

// A description as a statement value: an empty text is a text, not NULL,
// so that a rule named "" can be found again.
QVariant DescValue(const QString &text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

// REC and RULE must stay first, because the constructor drops the first two names to get the
// columns of the grid.
QStringList PointColumns()
{
    QStringList l{QStringLiteral("REC"),    QStringLiteral("RULE"),   QStringLiteral("ENTRIES"),
                  QStringLiteral("ADDED"),  QStringLiteral("POINTS"), QStringLiteral("PLACES")};
    // Adds P1 to P40, the same range that ShowPoints labels.
    for (int i = 1; i <= 40; ++i)
        l << QStringLiteral("P%1").arg(i);
    return l;
}

QStringList RankingColumns()
{
    return {QStringLiteral("REC"), QStringLiteral("ASSOCIATION"), QStringLiteral("RORDER"), QStringLiteral("RANK")};
}

// The name must end in a three-letter suffix, which is cut off to name the partners: "PointsQry"
// gives "PointsUpd" and "PointsSrc". REC is the key of both tables used here.
TQuery *MakeQuery(const QString &name, const QString &table, const QStringList &columns, QObject *owner,
                  TUpdateSql **upd, TDataSource **src)
{
    TDataSetSpec spec;
    spec.Name = name;
    spec.Table = table;
    spec.Keys = {QStringLiteral("REC")};
    spec.Columns = columns;
    spec.UpdateName = name.chopped(3) + QStringLiteral("Upd");
    spec.SourceName = name.chopped(3) + QStringLiteral("Src");
    return MakeDataSet(owner, spec, upd, src);
}

// Closes the query before its statement and parameter change, then opens it on the first row.
// Database errors are left to the callers, which catch EDatabaseError.
void Reopen(TQuery *q, const QString &sql, const QString &param, const QVariant &value)
{
    q->Close();
    q->Database = ServerMod->BKDatabase;
    q->Transaction = ServerMod->BKTransaction;
    q->SetSQL(sql);
    q->ParamByName(param) = value;
    q->Open();
    q->First();
}

// A field that the result does not have is skipped.
void Label(TDataSet *ds, const QString &field, const QString &title)
{
    if (TField *f = ds->FindField(field))
        f->DisplayLabel = title;
}

// An option button of a one-choice group set either way; unsetting the
// chosen one leaves the group with no choice.
void SetChoice(QRadioButton *b, bool on)
{
    // Nothing to do when the state already fits; this also keeps the exclusive switch below to the
    // one case that needs it.
    if (b->isChecked() == on)
        return;
    if (on) {
        b->setChecked(true);
        return;
    }
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusiveness is
    // lifted for the moment of the change.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}

// NULL becomes an empty field rather than "0", so a value that was never set looks different from
// a stored zero.
QString NumberText(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toInt());
}

// The integer typed in a field, 0 for an empty field.
bool IntOf(const QLineEdit *e, int *value)
{
    // Surrounding blanks are ignored: " 12 " gives 12, while "12a" shows the message and returns
    // false.
    const QString t = e->text().trimmed();
    bool ok = true;
    *value = t.isEmpty() ? 0 : t.toInt(&ok);
    if (!ok)
        Dialogs::ShowMessage(QStringLiteral("'%1' is not a valid integer value").arg(e->text()));
    return ok;
}

// Reads the number in the user's locale, the way ShowRule writes it, so a decimal comma shown in
// the field is accepted again. An empty field counts as 0.
bool FloatOf(const QLineEdit *e, double *value)
{
    const QString t = e->text().trimmed();
    bool ok = true;
    *value = t.isEmpty() ? 0 : QLocale().toDouble(t, &ok);
    if (!ok)
        Dialogs::ShowMessage(QStringLiteral("'%1' is not a valid floating point value").arg(e->text()));
    return ok;
}

} // namespace

TRulesFrm::TRulesFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TRulesFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("RulesFrm"));
    RulesCombo = ui->RulesCombo;
    NewBtn = ui->NewBtn;
    DelBtn = ui->DelBtn;
    SaveBtn = ui->SaveBtn;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    PageControl = ui->PageControl;
    PayoutsTab = ui->PayoutsTab;
    PointsTab = ui->PointsTab;
    RankingsTab = ui->RankingsTab;
    TimingTab = ui->TimingTab;
    ByEntriesBtn = ui->ByEntriesBtn;
    ByMoneyBtn = ui->ByMoneyBtn;
    CoverFeesBtn = ui->CoverFeesBtn;
    UnPaid1Btn = ui->UnPaid1Btn;
    UnPaid2Btn = ui->UnPaid2Btn;
    UnPaid3Btn = ui->UnPaid3Btn;
    UnPaid4Btn = ui->UnPaid4Btn;
    UnPaid5Btn = ui->UnPaid5Btn;
    Empty1Btn = ui->Empty1Btn;
    Empty2Btn = ui->Empty2Btn;
    Empty3Btn = ui->Empty3Btn;
    BasePntsCk = ui->BasePntsCk;
    BasePntsFld = ui->BasePntsFld;
    BonusPntsCk = ui->BonusPntsCk;
    DollarsWonCk = ui->DollarsWonCk;
    AddedMoneyCk = ui->AddedMoneyCk;
    DivPlacingCk = ui->DivPlacingCk;
    TimeLimitedCk = ui->TimeLimitedCk;
    TimeLimitFld = ui->TimeLimitFld;
    PointsPanel = ui->PointsPanel;
    PlacesNav = ui->PlacesNav;
    RefreshPlacesBtn = ui->RefreshPlacesBtn;
    DelPlacesBtn = ui->DelPlacesBtn;
    PlacesGrid = ui->PlacesGrid;
    RankingsNav = ui->RankingsNav;
    RefreshBtn = ui->RefreshBtn;
    RankingsGrid = ui->RankingsGrid;
    ThousandsCk = ui->ThousandsCk;
    HundredsCk = ui->HundredsCk;
    TensCk = ui->TensCk;
    NoDecimalsCk = ui->NoDecimalsCk;
    DragNum = ui->DragNum;
    Penalty = ui->Penalty;

    // The queries must exist before the handlers, grids and navigators below are attached to them.
    PointsQry = MakeQuery(QStringLiteral("PointsQry"), QStringLiteral("RulePoints"), PointColumns(), this, &PointsUpd,
                          &PointsSrc);
    RankingsQry = MakeQuery(QStringLiteral("RankingsQry"), QStringLiteral("Rankings"), RankingColumns(), this,
                            &RankingsUpd, &RankingsSrc);
    // Both grids follow the same pattern: an insert fills in the key fields the user does not see,
    // and each post or delete is passed on for storing.
    PointsQry->AfterInsert = [this](TDataSet &d) { PointsQryAfterInsert(d); };
    PointsQry->AfterPost = [this](TDataSet &d) { QryAfterPost(d); };
    PointsQry->AfterDelete = [this](TDataSet &d) { QryAfterDelete(d); };
    RankingsQry->AfterInsert = [this](TDataSet &d) { RankingsQryAfterInsert(d); };
    RankingsQry->AfterPost = [this](TDataSet &d) { QryAfterPost(d); };
    RankingsQry->AfterDelete = [this](TDataSet &d) { QryAfterDelete(d); };
    PlacesGrid->SetDataSource(PointsSrc);
    RankingsGrid->SetDataSource(RankingsSrc);
    // mid(2) leaves ENTRIES, ADDED, POINTS, PLACES and P1 to P40, which is 44 columns; REC and
    // RULE stay out of the user's sight.
    PlacesGrid->SetColumns(PointColumns().mid(2));
    RankingsGrid->SetColumns({QStringLiteral("RORDER"), QStringLiteral("RANK")});
    PlacesNav->SetDataSet(PointsQry);
    RankingsNav->SetDataSet(RankingsQry);

    connect(RulesCombo, &TDropCombo::DropDown, this, &TRulesFrm::RulesComboDropDown);
    // Fires for typed text as well as for a picked item, and also when code changes the text. Code
    // that wants no reload has to block the combo's signals.
    connect(RulesCombo, &QComboBox::currentTextChanged, this, &TRulesFrm::RulesComboChange);
    connect(NewBtn, &QPushButton::clicked, this, [this] { NewRule(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelRule(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveRule(); });
    connect(OkBtn, &QPushButton::clicked, this, &TRulesFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TRulesFrm::CancelBtnClick);
    // clicked comes from the user and not from setChecked, so ShowRule can fill these buttons
    // without marking the rule as changed.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             ByEntriesBtn, ByMoneyBtn, CoverFeesBtn, UnPaid1Btn, UnPaid2Btn, UnPaid3Btn, UnPaid4Btn, UnPaid5Btn,
             Empty1Btn, Empty2Btn, Empty3Btn, DollarsWonCk, AddedMoneyCk, DivPlacingCk, BasePntsCk, ThousandsCk,
             HundredsCk, TensCk, NoDecimalsCk})
        connect(b, &QAbstractButton::clicked, this, &TRulesFrm::SettingChange);
    // Both boxes share a handler that refreshes the points part and then marks the rule as
    // changed.
    connect(BonusPntsCk, &QAbstractButton::clicked, this, &TRulesFrm::BonusPntsCkClick);
    connect(TimeLimitedCk, &QAbstractButton::clicked, this, &TRulesFrm::BonusPntsCkClick);
    // Unlike clicked, textChanged also fires on setText. ShowRule therefore switches SaveBtn off
    // again after it has filled the fields.
    connect(TimeLimitFld, &QLineEdit::textChanged, this, &TRulesFrm::SettingChange);
    connect(BasePntsFld, &QLineEdit::textChanged, this, &TRulesFrm::SettingChange);
    // Leaving a field that was typed in is a change; passing through is not.
    for (QLineEdit *e : {DragNum, Penalty})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // setText clears the modified flag, so a value filled in by ShowRule does not count as
            // typed.
            if (e->isModified())
                SettingChange();
        });
    connect(RefreshPlacesBtn, &QPushButton::clicked, this, [this] {
        // Caught inside the slot, because Qt does not support exceptions that pass from a slot
        // into its event loop.
        try {
            ShowPoints();
        } catch (const EDatabaseError &e) {
            Dialogs::ShowMessage(e.Message);
        }
    });
    connect(RefreshBtn, &QPushButton::clicked, this, [this] {
        try {
            RefreshRankings();
        } catch (const EDatabaseError &e) {
            Dialogs::ShowMessage(e.Message);
        }
    });
    // "Delete Places" does nothing.
    SaveBtn->setEnabled(false);
}

TRulesFrm::~TRulesFrm() = default;

// Loads the data at each showing, since the caller sets Association and RuleDesc after
// construction.
void TRulesFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TRulesFrm::FormShow()
{
    setWindowTitle(Association + QStringLiteral(" Payout Rules"));
    {
        // With signals on, setting the text would already start ShowRule through RulesComboChange,
        // ahead of the explicit call below.
        QSignalBlocker block(RulesCombo);
        RulesCombo->setEditText(RuleDesc);
    }
    try {
        // Looks the rule up by the text just set, so the Rule number handed in is replaced by the
        // one found for RuleDesc.
        ShowRule();
        ShowPoints();
        RefreshRankings();
    } catch (const EDatabaseError &e) {
        Dialogs::ShowMessage(e.Message);
    }
}

// Loads the rule whose description matches the combo text and fills every setting from it. With no
// match, Rule becomes 0 and RuleDesc empty, text fields are cleared, and the Method, UnPaid and
// Empty buttons keep their last choice.
void TRulesFrm::ShowRule()
{
    auto q = LocalQuery(QStringLiteral("SELECT * FROM Rules WHERE Description = :Description"));
    q->ParamByName(QStringLiteral("Description")) = DescValue(RulesCombo->currentText());
    q->Open();
    const bool found = !q->IsEmpty();
    // Without a matching rule every value reads as empty.
    auto value = [&](const char *name) { return found ? q->FieldByName(QLatin1String(name))->Value() : QVariant(); };
    // A NULL or a missing rule gives 0, which the code below must treat as "no value" where 0 is
    // not a code.
    auto number = [&](const char *name) { return value(name).toInt(); };

    Rule = number("RULE");
    RuleDesc = found ? q->FieldByName(QStringLiteral("DESCRIPTION"))->AsString() : QString();

    // StoreRule writes the same codes, 1, 2 and 4; change both together. Other values leave the
    // buttons alone.
    switch (number("METHOD")) {
    case 1: ByEntriesBtn->setChecked(true); break;
    case 2: CoverFeesBtn->setChecked(true); break;
    case 4: ByMoneyBtn->setChecked(true); break;
    default: break;
    }
    // Codes start at 1 and list positions at 0: UNPAID 3 checks unpaid[2], which is UnPaid3Btn.
    // The range test keeps 0 and unknown codes from indexing outside the list.
    const QList<QRadioButton *> unpaid{UnPaid1Btn, UnPaid2Btn, UnPaid3Btn, UnPaid4Btn, UnPaid5Btn};
    if (const int u = number("UNPAID"); u >= 1 && u <= 5)
        unpaid[u - 1]->setChecked(true);
    const QList<QRadioButton *> empty{Empty1Btn, Empty2Btn, Empty3Btn};
    if (const int e = number("EMPTY"); e >= 1 && e <= 3)
        empty[e - 1]->setChecked(true);
    // Here 0 is a real code, so a NULL or a missing rule also ends at NoDecimalsCk. Values other
    // than 0, 1 and 2 fall to ThousandsCk.
    switch (number("TFORMAT")) {
    case 0: NoDecimalsCk->setChecked(true); break;
    case 1: TensCk->setChecked(true); break;
    case 2: HundredsCk->setChecked(true); break;
    default: ThousandsCk->setChecked(true); break;
    }
    DragNum->setText(NumberText(value("DRAGNUM")));
    Penalty->setText(NumberText(value("PENALTY")));
    BasePntsCk->setChecked(value("BASEBOOL").toBool());
    BasePntsFld->setText(NumberText(value("BASEPOINTS")));
    BonusPntsCk->setChecked(value("BONUSBOOL").toBool());
    // These three may all be off, which a plain setChecked(false) could not reach in an exclusive
    // group.
    SetChoice(DollarsWonCk, value("DOLLARSWON").toBool());
    SetChoice(AddedMoneyCk, value("ADDEDMONEY").toBool());
    SetChoice(DivPlacingCk, value("DIVPLACE").toBool());
    TimeLimitedCk->setChecked(value("TIMELIMITED").toBool());
    const QVariant limit = value("TIMELIMIT");
    TimeLimitFld->setText(limit.isNull() ? QString() : QLocale().toString(limit.toDouble()));

    // Has to come after Rule and BonusPntsCk are set, because ShowPoints reads both.
    ShowPoints();
    // Filling the controls is no change of the rule.
    SaveBtn->setEnabled(false);
}

// Brings the points part in line with BonusPntsCk: ticked, it enables the three options and loads
// the rows of Rule; unticked, it disables them, hides the panel and closes the query.
void TRulesFrm::ShowPoints()
{
    const bool on = BonusPntsCk->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(DollarsWonCk), static_cast<QWidget *>(AddedMoneyCk),
                       static_cast<QWidget *>(DivPlacingCk)})
        w->setEnabled(on);
    PointsPanel->setVisible(on);
    if (on) {
        // Sorted by entries, then added, then places, so rows for the same number of entries stand
        // together.
        Reopen(PointsQry,
               QStringLiteral("SELECT * FROM RulePoints WHERE Rule = :Rule "
                              "ORDER BY Entries ASC, Added ASC, Places ASC"),
               QStringLiteral("Rule"), Rule);
        Label(PointsQry, QStringLiteral("ENTRIES"), QStringLiteral("Entries"));
        Label(PointsQry, QStringLiteral("ADDED"), QStringLiteral("Added"));
        Label(PointsQry, QStringLiteral("POINTS"), QStringLiteral("Points"));
        Label(PointsQry, QStringLiteral("PLACES"), QStringLiteral("Places"));
        // P1 to P40 are headed "1" to "40" in the grid.
        for (int i = 1; i <= 40; ++i)
            Label(PointsQry, QStringLiteral("P%1").arg(i), QString::number(i));
    } else {
        PointsQry->Close();
    }
    // Pending events are handled here, so other handlers of this form can run before ShowPoints
    // returns.
    QCoreApplication::processEvents();
}

// Depends on Association alone, so switching to another rule does not require reloading the
// rankings.
void TRulesFrm::RefreshRankings()
{
    Reopen(RankingsQry, QStringLiteral("SELECT * FROM Rankings WHERE Association = :Association ORDER BY ROrder ASC"),
           QStringLiteral("Association"), Association);
    Label(RankingsQry, QStringLiteral("RORDER"), QStringLiteral("ORDER"));
    Label(RankingsQry, QStringLiteral("RANK"), QStringLiteral("RANK"));
}

void TRulesFrm::SaveRule()
{
    StoreRule();
}

// Returns true also when the user answers No or the description is empty: nothing is written, and
// ShowRule puts the stored values back. False means that a number did not convert or the database
// failed; SaveBtn then stays enabled and the typed values stay in place.
bool TRulesFrm::StoreRule()
{
    const QString desc = RulesCombo->currentText();
    if (!desc.isEmpty() && Stadivo(QStringLiteral("Save changes made to this Rule?"), TMsgButtons::YesNo) == mrYes) {
        int dragNum = 0, penalty = 0, basePoints = 0;
        double timeLimit = 0;
        // A setting that does not convert stops the save; Save stays on.
        if (!IntOf(DragNum, &dragNum) || !IntOf(Penalty, &penalty) || !IntOf(BasePntsFld, &basePoints) ||
            !FloatOf(TimeLimitFld, &timeLimit))
            return false;
        // One set of values serves both the UPDATE and the INSERT. The codes mirror those ShowRule
        // reads; with no button checked in a group, the last alternative applies, so Method,
        // UnPaid and Empty become 1 and TFormat becomes 3.
        const QVariantHash settings{
            {QStringLiteral("Method"), ByMoneyBtn->isChecked() ? 4 : CoverFeesBtn->isChecked() ? 2 : 1},
            {QStringLiteral("UnPaid"), UnPaid5Btn->isChecked()   ? 5
                                       : UnPaid4Btn->isChecked() ? 4
                                       : UnPaid3Btn->isChecked() ? 3
                                       : UnPaid2Btn->isChecked() ? 2
                                                                 : 1},
            {QStringLiteral("Empty"), Empty3Btn->isChecked() ? 3 : Empty2Btn->isChecked() ? 2 : 1},
            {QStringLiteral("TFormat"), NoDecimalsCk->isChecked() ? 0
                                        : TensCk->isChecked()     ? 1
                                        : HundredsCk->isChecked() ? 2
                                                                  : 3},
            {QStringLiteral("DragNum"), dragNum},
            {QStringLiteral("Penalty"), penalty},
            {QStringLiteral("BaseBool"), BasePntsCk->isChecked()},
            {QStringLiteral("BasePoints"), basePoints},
            {QStringLiteral("BonusBool"), BonusPntsCk->isChecked()},
            {QStringLiteral("DollarsWon"), DollarsWonCk->isChecked()},
            {QStringLiteral("AddedMoney"), AddedMoneyCk->isChecked()},
            {QStringLiteral("DivPlace"), DivPlacingCk->isChecked()},
            {QStringLiteral("TimeLimited"), TimeLimitedCk->isChecked()},
            {QStringLiteral("TimeLimit"), timeLimit}};
        // Each name after a colon must match a key in settings; a new setting needs an entry in
        // both, in the INSERT below and in ShowRule.
        const QString columns = QStringLiteral("Method = :Method, UnPaid = :UnPaid, Empty = :Empty, "
                                               "TFormat = :TFormat, DragNum = :DragNum, Penalty = :Penalty, "
                                               "BaseBool = :BaseBool, BasePoints = :BasePoints, "
                                               "BonusBool = :BonusBool, DollarsWon = :DollarsWon, "
                                               "AddedMoney = :AddedMoney, DivPlace = :DivPlace, "
                                               "TimeLimited = :TimeLimited, TimeLimit = :TimeLimit");
        try {
            // Lookup and write form one unit of work. Commit is reached only when both went
            // through without an exception.
            TLocalWork work;
            auto q = LocalQuery(QStringLiteral("SELECT Rule, Description FROM Rules WHERE Description = :Description"));
            q->ParamByName(QStringLiteral("Description")) = DescValue(desc);
            q->Open();
            QVariantHash params = settings;
            // The description decides between update and insert. The row's own number is taken
            // from the result, so the UPDATE hits the rule named in the combo.
            if (!q->IsEmpty()) {
                Rule = q->FieldByName(QStringLiteral("RULE"))->AsInteger();
                RuleDesc = q->FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
                params[QStringLiteral("Rule")] = Rule;
                ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE Rules SET ") + columns +
                                                   QStringLiteral(" WHERE Rule = :Rule"),
                                               params);
            } else {
                // An unknown description creates a new rule under the next free key. The Rule
                // member is not set here; the ShowRule call below finds the new row and sets it.
                RuleDesc = desc;
                params[QStringLiteral("Rule")] = NextMod->NextKey(QStringLiteral("Rules"), QStringLiteral("RULE"));
                params[QStringLiteral("Description")] = DescValue(desc);
                ServerMod->BKDatabase->ExecSQL(
                    QStringLiteral("INSERT INTO Rules (Rule, Description, Method, UnPaid, Empty, TFormat, DragNum, "
                                   "Penalty, BaseBool, BasePoints, BonusBool, DollarsWon, AddedMoney, DivPlace, "
                                   "TimeLimited, TimeLimit) VALUES (:Rule, :Description, :Method, :UnPaid, :Empty, "
                                   ":TFormat, :DragNum, :Penalty, :BaseBool, :BasePoints, :BonusBool, :DollarsWon, "
                                   ":AddedMoney, :DivPlace, :TimeLimited, :TimeLimit)"),
                    params);
            }
            work.Commit();
        } catch (const EDatabaseError &e) {
            Dialogs::ShowMessage(e.Message);
            return false;
        }
    }
    // Reached after a save and also after No, so in both cases no unsaved change remains marked.
    SaveBtn->setEnabled(false);
    try {
        ShowRule();
    } catch (const EDatabaseError &e) {
        Dialogs::ShowMessage(e.Message);
    }
    return true;
}

void TRulesFrm::NewRule()
{
    // Title and label are set on each call before the shared dialog is shown.
    DescFrm->setWindowTitle(QStringLiteral("New Rule"));
    DescFrm->Label1->setText(QStringLiteral("Description:"));
    DescFrm->resize(DescFrm->width(), 125);
    try {
        if (Dialogs::ShowModal(DescFrm) == mrOk) {
            const QString desc = DescFrm->RName;
            auto q = LocalQuery(QStringLiteral("SELECT Rule FROM Rules WHERE Description = :Description"));
            q->ParamByName(QStringLiteral("Description")) = DescValue(desc);
            q->Open();
            // Descriptions act as keys throughout this form, so a second rule with the same text
            // is refused.
            if (!q->IsEmpty()) {
                Stadivo(QStringLiteral("Unable to create, Rule already exists."), TMsgButtons::OK);
            } else {
                TLocalWork work;
                const int rule = NextMod->NextKey(QStringLiteral("Rules"), QStringLiteral("RULE"));
                // Starts the rule with Method 1, UnPaid 1, Empty 1, TFormat 3, and 5 for both
                // DragNum and Penalty. ShowRule then checks ByEntriesBtn, UnPaid1Btn, Empty1Btn
                // and ThousandsCk. Columns not listed are left to the table's defaults.
                ServerMod->BKDatabase->ExecSQL(
                    QStringLiteral("INSERT INTO Rules (Rule, Description, Method, UnPaid, Empty, TFormat, DragNum, "
                                   "Penalty) VALUES (:Rule, :Description, 1, 1, 1, 3, 5, 5)"),
                    {{QStringLiteral("Rule"), rule}, {QStringLiteral("Description"), DescValue(desc)}});
                // Reads the description back by key, so the combo gets the text as the database
                // holds it and the lookup in ShowRule matches.
                auto back = LocalQuery(QStringLiteral("SELECT Description FROM Rules WHERE Rule = :Rule"));
                back->ParamByName(QStringLiteral("Rule")) = rule;
                back->Open();
                work.Commit();
                const QString made = back->FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
                // Blocked so that the rule is loaded once, by the ShowRule call below, and not
                // also by each change of the combo.
                QSignalBlocker block(RulesCombo);
                RulesCombo->addItem(made);
                RulesCombo->setEditText(made);
            }
        }
        ShowRule();
    } catch (const EDatabaseError &e) {
        Dialogs::ShowMessage(e.Message);
    }
}

// Deletes by the description in the combo, then rebuilds the list and shows the first remaining
// rule by name.
void TRulesFrm::DelRule()
{
    if (Stadivo(QStringLiteral("Delete this Rule?"), TMsgButtons::YesNo) != mrYes)
        return;
    try {
        {
            // The inner block ends this unit of work before the remaining rules are read.
            TLocalWork work;
            ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM Rules WHERE Description = :Description"),
                                           {{QStringLiteral("Description"), DescValue(RulesCombo->currentText())}});
            work.Commit();
        }
        auto q = LocalQuery(QStringLiteral("SELECT Description FROM Rules ORDER BY Description ASC"));
        q->Open();
        QStringList names;
        for (q->First(); !q->Eof(); q->Next())
            names << q->FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
        {
            // clear, addItems and setEditText can each change the text; unblocked, they would load
            // rules halfway through the refill.
            QSignalBlocker block(RulesCombo);
            RulesCombo->clear();
            RulesCombo->addItems(names);
            // value(0) gives an empty text when no rule is left, where indexing an empty list
            // would be invalid.
            RulesCombo->setEditText(names.value(0));
        }
        ShowRule();
    } catch (const EDatabaseError &e) {
        Dialogs::ShowMessage(e.Message);
    }
}

// An enabled SaveBtn means unsaved settings, so the question about saving appears only then.
// Answering No there still closes with OK, because StoreRule returns true.
void TRulesFrm::OkBtnClick()
{
    // A save that was refused keeps the editor open with the user's changes.
    if (SaveBtn->isEnabled() && !StoreRule())
        return;
    done(mrOk);
}

// Drops unsaved settings without asking. Grid rows are not held back for OK; they were passed on
// when posted.
void TRulesFrm::CancelBtnClick()
{
    done(mrCancel);
}

// Refreshes the list at each opening, here in order of rule number, so rules added meanwhile
// appear.
void TRulesFrm::RulesComboDropDown()
{
    try {
        auto q = LocalQuery(QStringLiteral("SELECT Description FROM Rules ORDER BY Rule ASC"));
        q->Open();
        // clear() wipes the edit text as well, so it is kept and put back. Signals are blocked, as
        // the rule shown does not change.
        const QString text = RulesCombo->currentText();
        QSignalBlocker block(RulesCombo);
        RulesCombo->clear();
        for (q->First(); !q->Eof(); q->Next())
            RulesCombo->addItem(q->FieldByName(QStringLiteral("DESCRIPTION"))->AsString());
        RulesCombo->setEditText(text);
    } catch (const EDatabaseError &e) {
        Dialogs::ShowMessage(e.Message);
    }
}

// Runs at each change of the text, so while a name is being typed the form shows "no rule" until
// the text matches a description.
void TRulesFrm::RulesComboChange()
{
    try {
        ShowRule();
    } catch (const EDatabaseError &e) {
        Dialogs::ShowMessage(e.Message);
    }
}

void TRulesFrm::SettingChange()
{
    SaveBtn->setEnabled(true);
}

void TRulesFrm::BonusPntsCkClick()
{
    try {
        ShowPoints();
    } catch (const EDatabaseError &e) {
        Dialogs::ShowMessage(e.Message);
    }
    // Stands after the catch, so the click counts as a change even when the points could not be
    // loaded.
    SettingChange();
}

// Gives the new row its key and ties it to the rule on display; without RULE the row would not
// come back from the query in ShowPoints.
void TRulesFrm::PointsQryAfterInsert(TDataSet &DataSet)
{
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("RulePoints")));
    DataSet.FieldByName(QStringLiteral("RULE"))->SetAsInteger(Rule);
}

// Gives the new row its key and association, and the lowest order in use as its starting value:
// with orders 2, 3 and 5 it starts at 2. The user can change it in the grid.
void TRulesFrm::RankingsQryAfterInsert(TDataSet &DataSet)
{
    auto q = LocalQuery(QStringLiteral("SELECT MIN(ROrder) FROM Rankings WHERE Association = :Association"));
    q->ParamByName(QStringLiteral("Association")) = Association;
    q->Open();
    DataSet.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextKey(QStringLiteral("Rankings")));
    DataSet.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(Association);
    DataSet.FieldByName(QStringLiteral("RORDER"))->SetAsInteger(q->Fields().at(0)->AsInteger());
}

// Shared by both grids; the argument tells which data set has rows to store.
void TRulesFrm::QryAfterPost(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}

// A deletion is handed on like a post, so it does not wait for SaveBtn or OK.
void TRulesFrm::QryAfterDelete(TDataSet &DataSet)
{
    StoreDataSet(DataSet);
}
