/*
 * Edits and prints the default classes of one event profile, with the rounds of each class in a
 * second grid. The opener sets ECategory and App, and showing the form loads Classes by them;
 * ClassesDet then follows the current class through RefreshClassesDet. The two tables are tied by
 * the class name, so a rename, a delete or a clear has to deal with the rounds as well. OldClass
 * carries the name from BeforeEdit to AfterPost, where CheckClasses moves the rounds to the new
 * one. The report runs on queries of its own and leaves the grids where they are.
 */
#include "DefClassesFrmU.h"

#include "ui_DefClassesFrmU.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <functional>

#include "accounting/AcctPickU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

bool Editing(const TDataSet &d) { return d.State() == TDataSetState::Edit || d.State() == TDataSetState::Insert; }

// The highest value of a column + 1 (1 for none).
int NextOf(const QString &sql, const QVariantHash &params)
{
    // Counts on from the maximum and doesn't fill gaps: with 1, 2 and 7 present the next number is
    // 8.
    auto q = LocalQuery(sql, params);
    q->Open();
    return (q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger()) + 1;
}

// The characters that no class name may hold: they break file names and
// the lists that join names with hyphens.
QString CleanClassName(QString name)
{
    // The characters are taken out, not replaced, so "Open-4D" becomes "Open4D", and two names
    // that differ only in these characters become the same.
    for (QChar c : {u'\\', u'/', u':', u'?', u'"', u'<', u'>', u'-', u'\''})
        name.remove(c);
    return name;
}

// A null value converts to false and is printed as "False".
QString Bool(const QVariant &v) { return v.toBool() ? S("True") : S("False"); }

} // namespace

TDefClassesFrm::TDefClassesFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDefClassesFrm>())
{
    ui->setupUi(this);
    setObjectName(S("DefClassesFrm"));
    ClassesGrid = ui->ClassesGrid;
    ClassDetGrid = ui->ClassDetGrid;
    RefreshClassesBtn = ui->RefreshClassesBtn;
    RefreshRoundsBtn = ui->RefreshRoundsBtn;
    PrintBtn = ui->PrintBtn;
    ClearClassesBtn = ui->ClearClassesBtn;
    OkBtn = ui->OkBtn;

    // Both sets are keyed by REC and USERNAME, and their insert handlers must fill both. The
    // source is returned through the reference, so ClassesSrc and ClassesDetSrc are set before the
    // grids take them.
    const auto make = [this](const char *name, const char *table, TDataSource *&src) {
        TDataSetSpec spec;
        spec.Name = S(name);
        spec.Table = S(table);
        spec.Keys = {S("REC"), S("USERNAME")};
        spec.SourceName = S(name) + S("Src");
        return MakeDataSet(this, spec, nullptr, &src);
    };
    Classes = make("Classes", "Classes", ClassesSrc);
    ClassesDet = make("ClassesDet", "ClassesDet", ClassesDetSrc);
    ClassesGrid->SetDataSource(ClassesSrc);
    ClassDetGrid->SetDataSource(ClassesDetSrc);
    // Comes last, as it hangs handlers on the data sets and asks the grids for their data sources.
    Wire();
}

TDefClassesFrm::~TDefClassesFrm() = default;

void TDefClassesFrm::Wire()
{
    LayOutGrid(ClassesGrid, {{"EORDER", 7, "ORDER"},      {"ECLASS", 20, "CLASS"},     {"DESCRIPTION", 19, "ACCOUNT"},
                             {"RACE", 5, "RACE"},         {"SCORING", 8, "SCORING"},   {"ETYPE", 9, "TYPE"},
                             {"SEG", 8, "SEG"},           {"FLDTYPE", 9, "FLDTYPE"},   {"CARRYS", 10, "CARRYS"},
                             {"PAYRULES", 10, "PAYRULES"}, {"RIDERS", 8, "RIDERS"},    {"POINTS", 8, "POINTS"},
                             {"USE", 7, "USE FEE"},       {"FEE", 9, "FEE"},           {"PICK", 5, "PICK"},
                             {"FLOW", 5, "FLOW"},         {"ECOLOR", 10, "COLOR"},     {"EXEMPT", 7, "EXEMPT"}});
    LayOutGrid(ClassDetGrid, {{"ROUND_NUM", 7, "ROUND"}, {"RNAME", 34, "ROUND NAME"}, {"NOPAY", 7, "NOPAY"},
                              {"DSPLIT", 8, "SPLIT"},    {"ALLRIDERS", 5, "ALL"},      {"RANK", 8, "RANK"},
                              {"RIDERS", 7, "RIDERS"},   {"PAYPERCENT", 5, "%"},       {"FEE", 10, "FEE"},
                              {"ADDRULE", 8, "ADDRULE"}, {"EFORMAT", 7, "FORMAT"},     {"ETYPE", 9, "TYPE"}});
    // After the factory's own step, which builds the update statements.
    ClassesDet->AfterOpen = [before = ClassesDet->AfterOpen](TDataSet &d) {
        before(d);
        // A fee of 12.5 is shown as 12.50. It is set on every open, as the rounds are opened again
        // for each class.
        if (TField *f = d.FindField(S("FEE")))
            f->DisplayFormat = S("0.00");
    };
    // Keeps the rounds on the class that is current: every move in the class grid runs their query
    // again.
    Classes->AfterScroll = [this](TDataSet &) { RefreshClassesDet(); };
    // An empty OldClass marks a new class, which has no rounds to move; CheckClasses relies on
    // this.
    Classes->BeforeInsert = [this](TDataSet &) { OldClass.clear(); };
    // The name has to be noted before the edit starts, because by the time of AfterPost the field
    // holds the new one.
    Classes->BeforeEdit = [this](TDataSet &d) { OldClass = d.FieldByName(S("ECLASS"))->AsString(); };
    Classes->AfterInsert = [this](TDataSet &d) {
        d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextDefClassRec());
        d.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
        d.FieldByName(S("ASSOCIATION"))->SetAsString(SysObj->Association);
        d.FieldByName(S("ECATEGORY"))->SetAsString(ECategory);
        d.FieldByName(S("APP"))->SetAsString(App);
        // A new class goes to the end of its profile: after a highest order of 4 it gets 5. The
        // numbering is separate for each association, category and App.
        d.FieldByName(S("EORDER"))->SetAsInteger(
            NextOf(S("SELECT MAX(EOrder) FROM Classes WHERE Association = :Association AND ECategory = :ECategory "
                     "AND App = :App"),
                   {{S("Association"), SysObj->Association}, {S("ECategory"), ECategory}, {S("App"), App}}));
        d.FieldByName(S("SCORING"))->SetAsBoolean(false);
        d.FieldByName(S("RACE"))->SetAsBoolean(true);
        d.FieldByName(S("RIDERS"))->SetAsInteger(1);
        d.FieldByName(S("PICK"))->SetAsBoolean(false);
    };
    Classes->BeforePost = [](TDataSet &d) {
        if (SysObj->UpDating)
            return;
        TField *f = d.FieldByName(S("ECLASS"));
        // A class needs a name, as its rounds are found by it. Without one the edit is cancelled
        // and the pending updates are dropped.
        if (f->AsString().isEmpty()) {
            d.Cancel();
            d.CancelUpdates();
            return;
        }
        // Cleaning happens before the row is stored, so CheckClasses later reads the cleaned name
        // and gives the rounds exactly the same one.
        f->SetAsString(CleanClassName(f->AsString()));
    };
    Classes->AfterPost = [this](TDataSet &d) {
        // The class and the rounds that follow its new name go together.
        {
            // The inner block ends this unit of work before RefreshClassesDet reads the rounds
            // again.
            TLocalWork work;
            // If the class can't be stored, the handler ends here: the rounds aren't renamed,
            // nothing is committed, and OldClass keeps the former name.
            if (!StoreDataSet(d))
                return;
            try {
                // Runs before the commit, so the class row and the renamed rounds are committed by
                // the same call.
                CheckClasses();
                work.Commit();
            } catch (const EDatabaseError &e) {
                ShowNotSaved(e.Message);
            }
        }
        // CheckClasses closes ClassesDet when the name has changed, so the rounds have to be
        // opened again here.
        RefreshClassesDet();
        // Cleared only after CheckClasses has used it, so that a later post can't move rounds by
        // an outdated name.
        OldClass.clear();
    };
    // The rounds go first, while the class row is still current and its key fields can be read.
    Classes->BeforeDelete = [](TDataSet &d) {
        LocalQuery(S("DELETE FROM ClassesDet WHERE Association = :Association AND ECategory = :ECategory AND App = "
                     ":App AND EClass = :EClass"),
                   {{S("Association"), SysObj->Association},
                    {S("ECategory"), d.FieldByName(S("ECATEGORY"))->Value()},
                    {S("App"), d.FieldByName(S("APP"))->Value()},
                    {S("EClass"), d.FieldByName(S("ECLASS"))->Value()}})
            ->ExecSQL();
    };
    Classes->AfterDelete = [this](TDataSet &d) {
        StoreDataSet(d);
        // After the delete another class is current, or none, and the rounds grid has to show that
        // state.
        RefreshClassesDet();
    };
    ClassesDet->AfterInsert = [this](TDataSet &d) {
        TDataSet &c = *Classes;
        d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextDefClassDetRec());
        d.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
        d.FieldByName(S("ASSOCIATION"))->SetAsString(SysObj->Association);
        // The key comes from the current class row if there is one. Otherwise the form's own
        // category and App are used and the class name stays null.
        const bool has = c.Active() && !c.IsEmpty();
        const QVariantHash key{{S("Association"), SysObj->Association},
                               {S("ECategory"), has ? c.FieldByName(S("ECATEGORY"))->Value() : QVariant(ECategory)},
                               {S("App"), has ? c.FieldByName(S("APP"))->Value() : QVariant(App)},
                               {S("EClass"), has ? c.FieldByName(S("ECLASS"))->Value() : QVariant()}};
        d.FieldByName(S("ECATEGORY"))->SetValue(key.value(S("ECategory")));
        d.FieldByName(S("APP"))->SetValue(key.value(S("App")));
        d.FieldByName(S("ECLASS"))->SetValue(key.value(S("EClass")));
        // Uses the same key as the columns above, so rounds are numbered within their class: after
        // rounds 1 and 2 the new one gets 3.
        d.FieldByName(S("ROUND_NUM"))->SetAsInteger(
            NextOf(S("SELECT MAX(Round_Num) FROM ClassesDet WHERE Association = :Association AND ECategory = "
                     ":ECategory AND App = :App AND EClass = :EClass"),
                   key));
        d.FieldByName(S("NOPAY"))->SetAsBoolean(false);
        d.FieldByName(S("RIDERS"))->SetAsInteger(1);
        d.FieldByName(S("DSPLIT"))->SetAsInteger(15);
        d.FieldByName(S("ETYPE"))->SetAsString(S("Long"));
        d.FieldByName(S("ALLRIDERS"))->SetAsBoolean(false);
    };
    // Rounds depend on no other rows, so storing them needs no more than this, unlike the class
    // handlers above.
    const auto store = [](TDataSet &d) { StoreDataSet(d); };
    ClassesDet->AfterPost = store;
    ClassesDet->AfterDelete = store;

    QStringList colors = S("Black Maroon Green Olive Navy Purple Teal Gray Silver Red Lime Yellow Blue Fuchsia Aqua "
                           "White MoneyGreen SkyBlue HotLight")
                             .split(u' ');
    // The stored values run parallel to the names shown: the user picks "Navy" and the field gets
    // "clNavy". Building one list from the other keeps their positions matched when a color is
    // added.
    QStringList stored;
    for (const QString &c : colors)
        stored << S("cl") + c;
    using TPickList = TDBGrid::TPickList;
    // Offers the names of the active associations, read by a query instead of a list written here.
    TPickList rules = TPickList::Only([] {
        auto q = LocalQuery(S("SELECT * FROM Associations WHERE Active_Now = :Active_Now ORDER BY Association ASC"),
                            {{S("Active_Now"), true}});
        q->Open();
        QStringList out;
        for (; !q->Eof(); q->Next())
            out << q->FieldByName(S("ASSOCIATION"))->AsString();
        return out;
    });
    ClassesGrid->SetPickList(S("ETYPE"), TPickList::Fixed({S("Timed"), S("Judged"), S("Brackets")}));
    ClassesGrid->SetPickList(S("SEG"), TPickList::Fixed({S("Race"), S("Heat"), S("Match"), S("Game")}));
    ClassesGrid->SetPickList(S("CARRYS"), TPickList::Fixed({S("Default"), S("NoTime"), S("Penalty")}));
    ClassesGrid->SetPickList(S("ECOLOR"), TPickList::Fixed(colors, stored));
    ClassesGrid->SetPickList(S("DESCRIPTION"), TPickList::Only(AccountDescriptions));
    ClassesGrid->SetPickList(S("PAYRULES"), rules);
    ClassDetGrid->SetPickList(S("ADDRULE"), TPickList::Fixed({S("By %"), S("Evenly")}));
    ClassDetGrid->SetPickList(
        S("ETYPE"),
        TPickList::Fixed(
            S("Long Short Avg Brackets HiMan HiLoAvg HiScore LoScore Two_Lo Two_Hi Three_Lo Three_Hi").split(u' ')));
    ClassDetGrid->SetPickList(S("EFORMAT"), TPickList::Fixed(S("1D 2D 3D 4D 5D 6D").split(u' ')));
    ClassDetGrid->SetPickList(S("RANK"), TPickList::Fixed({S("A"), S("AA"), S("AAA"), S("Minor"), S("Major"),
                                                           S("All-Star"), QString(), QString(), QString(), QString()}));

    // Each navigator is given the set behind its own grid, taken from the grid's data source. That
    // source was attached in the constructor, before Wire was called.
    const std::pair<TDBNavigator *, TDBGrid *> navs[] = {{ui->ClassesNav, ClassesGrid}, {ui->ClassDetNav, ClassDetGrid}};
    for (const auto &[nav, grid] : navs) {
        nav->Appends = true;
        nav->SetDataSet(grid->DataSource()->DataSet());
        nav->SetGrid(grid);
    }
    connect(RefreshClassesBtn, &QPushButton::clicked, this, &TDefClassesFrm::RefreshClasses);
    connect(RefreshRoundsBtn, &QPushButton::clicked, this, &TDefClassesFrm::RefreshClassesDet);
    connect(ClearClassesBtn, &QPushButton::clicked, this, &TDefClassesFrm::ClearClassesBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TDefClassesFrm::PrintBtnClick);
    // Goes through the override of done, so FormClose posts open edits on this path too.
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TDefClassesFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TDefClassesFrm::done(int result)
{
    // Posting and closing come before the base call, so the rows are dealt with by the time the
    // opener's ShowModal returns.
    FormClose();
    QDialog::done(result);
}

void TDefClassesFrm::FormShow() { RefreshClasses(); }

void TDefClassesFrm::FormClose()
{
    // A row still being edited when the form closes is posted, which runs the same checks and
    // handlers as a post from the grid.
    for (TDataSet *d : {Classes, ClassesDet})
        if (d->Active() && Editing(*d))
            d->Post();
    // Both sets are closed only after the loop, because posting a class reopens ClassesDet through
    // AfterPost.
    ClassesDet->Close();
    Classes->Close();
}

void TDefClassesFrm::RefreshClasses()
{
    TDataSet &c = *Classes;
    c.Close();
    // True sorts above false, so with DESC the race classes come first, each group in its own
    // EOrder: race classes 1 and 3 stand above a class 2 that isn't a race.
    c.SetSQL(S("SELECT * FROM Classes WHERE Association = :Association AND ECategory = :ECategory AND App = :App "
               "ORDER BY Race DESC, EOrder ASC"));
    c.ParamByName(S("Association")) = SysObj->Association;
    c.ParamByName(S("ECategory")) = ECategory;
    c.ParamByName(S("App")) = App;
    c.Open();
    c.First();
    // Called directly as well, so the rounds are brought up to date even when the class list is
    // empty.
    RefreshClassesDet();
}

void TDefClassesFrm::RefreshClassesDet()
{
    TDataSet &c = *Classes;
    TDataSet &d = *ClassesDet;
    d.Close();
    d.SetSQL(S("SELECT * FROM ClassesDet WHERE Association = :Association AND ECategory = :ECategory AND App = :App "
               "AND EClass = :EClass ORDER BY Round_Num ASC"));
    const bool has = c.Active() && !c.IsEmpty();
    d.ParamByName(S("Association")) = SysObj->Association;
    // Takes the key from the current class row when there is one, so the rounds shown are those of
    // the very row in the grid.
    d.ParamByName(S("ECategory")) = has ? c.FieldByName(S("ECATEGORY"))->Value() : QVariant(ECategory);
    d.ParamByName(S("App")) = has ? c.FieldByName(S("APP"))->Value() : QVariant(App);
    // In SQL an equality test against null matches no row, so without a class the rounds grid
    // comes up empty.
    d.ParamByName(S("EClass")) = has ? c.FieldByName(S("ECLASS"))->Value() : QVariant();
    d.Open();
    d.First();
}

// Moves the rounds to the new name of a class. It is called from AfterPost within that handler's
// unit of work, and so neither commits nor catches errors itself.
void TDefClassesFrm::CheckClasses()
{
    // A new class has an empty OldClass, and an edit that left the name alone is sorted out just
    // below; neither has rounds to move.
    if (SysObj->UpDating || OldClass.isEmpty())
        return;
    const QString name = Classes->FieldByName(S("ECLASS"))->AsString();
    if (name == OldClass)
        return;
    // The open rows still carry the old name, so the set is closed before the table changes
    // beneath it; AfterPost opens it again.
    ClassesDet->Close();
    // The new name goes in as :EClass and the old one as :OldClass. Renaming "Open" to "Open 4D"
    // gives every round stored under "Open" the new name.
    LocalQuery(S("UPDATE ClassesDet SET EClass = :EClass WHERE Association = :Association AND ECategory = :ECategory "
                 "AND App = :App AND EClass = :OldClass"),
               {{S("EClass"), name},
                {S("Association"), SysObj->Association},
                {S("ECategory"), ECategory},
                {S("App"), App},
                {S("OldClass"), OldClass}})
        ->ExecSQL();
}

void TDefClassesFrm::ClearClassesBtnClick()
{
    // Any answer but Yes leaves the classes alone.
    if (Dialogs::MessageBox(S("Clear default classes?"), S("Stadivo"), TMsgButtons::YesNo, TMsgKind::Confirmation)
        != mrYes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TLocalWork work;
        const QVariantHash key{{S("Association"), SysObj->Association}, {S("ECategory"), ECategory}, {S("App"), App}};
        // Rounds are deleted before the classes they belong to, both under one commit. The key
        // limits this to the current association, category and App.
        for (const char *table : {"ClassesDet", "Classes"})
            LocalQuery(S("DELETE FROM ") + S(table)
                           + S(" WHERE Association = :Association AND ECategory = :ECategory AND App = :App"),
                       key)
                ->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        // Override cursors stack, so each path has to restore exactly once. Here it is done before
        // the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        ShowNotSaved(e.Message);
        return;
    }
    RefreshClasses();
    QApplication::restoreOverrideCursor();
}

void TDefClassesFrm::PrintBtnClick()
{
    if (ChooseReportPrinter(S("Default Classes")))
        PrintClasses();
}

void TDefClassesFrm::PrintClasses()
{
    TPrnObj &p = *PrnObj;
    // A reference to the printer's own font, so each call of style changes how the following lines
    // are printed.
    TFont &font = Printer()->Canvas().Font;
    const auto style = [&font](int size, bool bold = false, bool underline = false) {
        font.Size = size;
        font.Bold = bold;
        font.Underline = underline;
    };
    // A separate query leaves the grid on its row. Race is sorted ascending here, so the classes
    // that aren't races are printed first, the reverse of the order on screen.
    auto classes = LocalQuery(S("SELECT * FROM Classes WHERE Association = :Association AND ECategory = :ECategory "
                                "AND App = :App ORDER BY Race ASC, EOrder ASC"),
                              {{S("Association"), SysObj->Association}, {S("ECategory"), ECategory}, {S("App"), App}});
    classes->Open();
    TProgress abort(TProgress::Abort);
    // The loop steps once per class, and one more is added for the end: 12 classes give a total of
    // 13.
    abort.Start(S("Default Classes"), classes->RecordCount() + 1);
    p.BeginReport(S("Default Classes"), poLandscape);
    // Lets the progress window appear and take input during the printing; the call in the class
    // loop serves the same end.
    QCoreApplication::processEvents();

    // Prints the page heading, going from size 10 to 8 to 9, so the code that prints rows sets its
    // own style afterwards.
    const auto header = [&] {
        style(10, true);
        p.PrintHeader(S("Default Classes"));
        style(8);
        p.PrintHeader(SysObj->Association);
        p.PrintHeader(App);
        p.Skip(1);
        p.FramePage();
        style(9, true, true);
        p.PrintLine({{S("Order"), 5},  {S("Class"), 15},  {S("Account"), 8}, {S("Race"), 5},   {S("Scoring"), 8},
                     {S("Type"), 8},   {S("FldType"), 8}, {S("Riders"), 7},  {S("Seg"), 6},    {S("iPnts"), 6},
                     {S("Carry"), 6},  {S("PayRule"), 10}, {S("UseFee"), 8}, {S("Fee"), 5},    {S("Exempt"), 7},
                     {S("Rep"), 4},    {S("Color"), 5}},
                    false);
        p.DrawLine();
    };
    header();
    // Has no values yet: the class loop closes it, sets the four parameters and opens it again for
    // each class.
    auto rounds = LocalQuery(S("SELECT * FROM ClassesDet WHERE Association = :Association AND ECategory = :ECategory "
                               "AND App = :App AND EClass = :EClass ORDER BY Round_Num"));
    const auto text = [](TDataSet &d, const char *f) {
        // A column the table doesn't have comes back as null and is printed as an empty cell, so
        // the report isn't stopped by it.
        TField *x = d.FindField(S(f));
        return x ? x->AsString() : QString();
    };
    for (classes->First(); !classes->Eof() && !p.Aborted(); classes->Next()) {
        QCoreApplication::processEvents();
        TDataSet &c = *classes;
        // Put back for each class, since the heading before the first one ends in bold, underlined
        // size 9.
        style(8);
        p.PrintLine({{u' ' + text(c, "EORDER") + u' ', 5},
                     {text(c, "ECLASS"), 15},
                     {text(c, "DESCRIPTION"), 8},
                     {Bool(c.FieldByName(S("RACE"))->Value()), 5},
                     {Bool(c.FieldByName(S("SCORING"))->Value()), 8},
                     {text(c, "ETYPE"), 8},
                     {text(c, "FLDTYPE"), 10},
                     {text(c, "RIDERS"), 7},
                     {text(c, "SEG"), 6},
                     {text(c, "POINTS"), 4},
                     {text(c, "CARRYS"), 6},
                     {text(c, "PAYRULES"), 10},
                     {Bool(c.FieldByName(S("USE"))->Value()), 8},
                     {text(c, "FEE"), 5},
                     {Bool(c.FieldByName(S("EXEMPT"))->Value()), 7},
                     {text(c, "REP"), 4},
                     {text(c, "ECOLOR"), 7}},
                    false);
        // The empty first cell, 20 wide, indents the rounds below their class. This heading is
        // printed for a class without rounds too.
        p.PrintLine({{QString(), 20}, {S("Rnd"), 4},  {S("Name"), 25},   {S("Rank"), 5},    {S("NoPay"), 6},
                     {S("Split"), 6}, {S("All"), 5},  {S("%"), 5},       {S("Fee"), 8},     {S("AddRule"), 8},
                     {S("Format"), 8}, {S("Type"), 6}, {S("Color"), 5}},
                    false);
        // Closed before the parameters change, so that Open runs the query for this class and
        // doesn't keep the rounds of the one before.
        rounds->Close();
        rounds->ParamByName(S("Association")) = c.FieldByName(S("ASSOCIATION"))->Value();
        rounds->ParamByName(S("ECategory")) = c.FieldByName(S("ECATEGORY"))->Value();
        rounds->ParamByName(S("App")) = c.FieldByName(S("APP"))->Value();
        rounds->ParamByName(S("EClass")) = c.FieldByName(S("ECLASS"))->Value();
        rounds->Open();
        for (rounds->First(); !rounds->Eof() && !p.Aborted(); rounds->Next()) {
            TDataSet &r = *rounds;
            TField *fee = r.FieldByName(S("FEE"));
            p.PrintLine({{QString(), 20},
                         {text(r, "ROUND_NUM"), 4},
                         {text(r, "RNAME"), 25},
                         {text(r, "RANK"), 5},
                         {Bool(r.FieldByName(S("NOPAY"))->Value()), 6},
                         {text(r, "DSPLIT"), 6},
                         {Bool(r.FieldByName(S("ALLRIDERS"))->Value()), 5},
                         {text(r, "PAYPERCENT"), 4},
                         {fee->IsNull() ? QString() : QString::asprintf("%7.2f", fee->AsCurrency().ToDouble()), 10},
                         {text(r, "ADDRULE"), 8},
                         {text(r, "EFORMAT"), 7},
                         {text(r, "ETYPE"), 6},
                         {text(r, "ECOLOR"), 7}},
                        false);
            // On a full page the report heading is printed again, and style(8) sets plain size 8
            // for the rounds that follow.
            if (p.PageFull(3)) {
                p.RptHeader(S("Default Classes"), true);
                style(8);
            }
        }
        p.DrawLine();
        abort.Step();
    }
    // Reached after an abort as well, since both loops just end when Aborted is true, so the
    // report and the progress window are finished either way.
    p.EndReport();
    abort.Finish();
}
