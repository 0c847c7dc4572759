/*
 * Holds the datasets behind the event editor and keeps the event's tables in step with them. The
 * constructor builds the datasets and Wire attaches the handlers: insert fills keys and defaults,
 * BeforePost checks names, and AfterPost and AfterDelete store the row together with the event's
 * upload mark. For classes and charges the old name is kept from BeforeEdit to AfterPost, where a
 * rename is carried to the other tables. The flag rules work on plain value maps, which
 * StoreFeatures and StorePostingFlags read from the event row and write back. SysObj supplies the
 * current event and user.
 */
#include "EventModU.h"

#include <QStringList>
#include <utility>
#include <vector>

#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"

namespace {

QString S(const char *text) { return QString::fromLatin1(text); }

bool Editing(const TDataSet &d) { return d.State() == TDataSetState::Edit || d.State() == TDataSetState::Insert; }

// A column the dataset does not have is passed over, so a caller can name columns without knowing
// that they exist.
void SetIf(TDataSet &d, const char *field, const QVariant &v)
{
    if (TField *f = d.FindField(S(field)))
        f->SetValue(v);
}

// The highest value of a column among the event's rows, + 1 (1 for none).
int NextInEvent(const QString &sql, const QVariantHash &more = {})
{
    // Association and Event are bound for every statement passed in; an entry of the same name in
    // more would replace them.
    QVariantHash params{{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}};
    for (auto it = more.begin(); it != more.end(); ++it)
        params.insert(it.key(), it.value());
    auto q = LocalQuery(sql, params);
    q->Open();
    // MAX over no rows still returns one row, holding null, which counts as 0. Gaps are not
    // filled: with 1, 2 and 4 present the next number is 5.
    return (q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger()) + 1;
}

// Titles of the shown fields, in order; every other field is hidden.
using TShown = std::vector<std::pair<const char *, const char *>>;

void ShowFields(TDataSet &d, const TShown &shown)
{
    // Hiding everything first keeps columns such as REC and USERNAME out of the grids without
    // naming them.
    for (TField *f : d.Fields())
        f->Visible = false;
    for (const auto &[name, title] : shown)
        if (TField *f = d.FindField(S(name))) {
            f->Visible = true;
            // A null title leaves the label the field already has.
            if (title)
                f->DisplayLabel = S(title);
        }
    // Applies to these fields whether they are shown or not; 12.5 appears as 12.50.
    for (const char *money : {"FEE", "ADDED", "CREDIT"})
        if (TField *f = d.FindField(S(money)))
            f->DisplayFormat = S("0.00");
}

// The display settings once the dataset's fields exist, after whatever
// the factory does on opening.
void OnOpenShow(TQuery *q, TShown shown)
{
    // Assigning AfterOpen replaces the handler that is there, so the earlier one is captured and
    // called first. The fields are looked up when the dataset opens, not when this is set up.
    auto before = q->AfterOpen;
    q->AfterOpen = [before, shown = std::move(shown)](TDataSet &d) {
        if (before)
            before(d);
        ShowFields(d, shown);
    };
}

// Tables that name a class of an event in a column, and the column.
const std::vector<std::pair<const char *, const char *>> &ClassColumns()
{
    // RenameClass and DeleteClassRows both work from this list, so a further table that names a
    // class has to be added here, or its rows keep the old name after a rename. UserEvents appears
    // three times because three of its columns hold a class name. EClasses is absent because its
    // own row is posted or deleted through the dataset.
    static const std::vector<std::pair<const char *, const char *>> cols{
        {"EClassesDet", "ECLASS"}, {"Riders", "ECLASS"},     {"Journal", "ECLASS"},    {"Rides", "ECLASS"},
        {"Scores", "ECLASS"},      {"Headers", "ECLASS"},    {"Healers", "ECLASS"},    {"Ctrls", "ECLASS"},
        {"Teams", "ECLASS"},       {"MemoVal", "ECLASS"},    {"Payouts", "ECLASS"},    {"Games", "ECLASS"},
        {"HiLites", "ECLASS"},     {"UserClasses", "ECLASS"}, {"UserRounds", "ECLASS"}, {"UserEvents", "ECLASS"},
        {"UserEvents", "CCLASS"},  {"UserEvents", "GCLASS"}, {"Events", "ECLASS"}};
    return cols;
}

} // namespace

// ---------------------------------------------------------------- rules

void ApplyFeatureRules(QVariantHash &Row, const TFeatureContext &Context)
{
    // A flag missing from Row counts as off, since an invalid QVariant converts to false. Turning
    // a main flag off clears the flags that depend on it; turning it on again does not bring them
    // back.
    const auto on = [&Row](const char *c) { return Row.value(S(c)).toBool(); };
    const auto off = [&Row](std::initializer_list<const char *> cols) {
        for (const char *c : cols)
            Row[S(c)] = false;
    };
    if (!on("WEB"))
        off({"SCHEDULE", "TESTMODE", "AUTOUPLOAD"});
    if (!on("CONTESTANTS"))
        off({"LEDGER", "MEMBERS", "HORSESON", "TEAMS"});
    if (!on("CLASSES"))
        off({"RUNLISTS", "BRACKETS", "POOLPLAY", "RANKINGS"});
    if (!on("DRAWS"))
        off({"DRAGS"});
    if (on("BROADCAST")) {
        // The row is pointed at its own event: with ProducerID 12 and Event 340, TPID becomes 12
        // and TEVENT 340, whatever they held before. ALLOWJOIN is left as the user set it.
        if (on("TOURNAMENT")) {
            Row[S("THEADER")] = true;
            Row[S("TMULTI")] = true;
            Row[S("TPID")] = Context.ProducerID;
            Row[S("TEVENT")] = Context.Event;
            Row[S("TNAME")] = Context.EName;
        } else {
            // A broadcast that is no tournament loses the link again, so TPID and TEVENT return to
            // 0 and the name to empty.
            off({"THEADER", "TMULTI", "ALLOWJOIN"});
            Row[S("TPID")] = 0;
            Row[S("TEVENT")] = 0;
            Row[S("TNAME")] = QString();
        }
        if (!on("DUNMERAL"))
            off({"PAYLIVE"});
    } else {
        off({"TOURNAMENT", "THEADER", "TMULTI", "ALLOWJOIN", "DUNMERAL", "PAYLIVE", "PAYDOWN"});
        Row[S("TNAME")] = QString();
    }
    if (!on("SHOWSCORING"))
        off({"GAMEMGR", "SCOREMGR", "RUNMGR"});
    if (!on("SCORING"))
        off({"OMITHILO", "AVGSCORES"});
}

void ApplyPostingRules(QVariantHash &Row, bool PostToWeb)
{
    // The product test comes first: such an event gets CONTESTANTS and LEDGER switched on, and its
    // CHARGES and FIXEDFEES stay as they are. Only other events lose the three fee flags when
    // CONTESTANTS is off.
    if (Row.value(S("ISPRODUCT")).toBool()) {
        Row[S("CONTESTANTS")] = true;
        Row[S("LEDGER")] = true;
    } else if (!Row.value(S("CONTESTANTS")).toBool()) {
        for (const char *c : {"LEDGER", "CHARGES", "FIXEDFEES"})
            Row[S(c)] = false;
    }
    // Stands apart from the tests above, so it applies to product events too.
    if (!PostToWeb) {
        Row[S("SCHEDULE")] = false;
        Row[S("TESTMODE")] = false;
    }
}

// Characters are removed, not replaced: "Open 1/2: A" becomes "Open 12 A". Hyphens set to true
// strips hyphens as well, so "Non-Pro" becomes "NonPro". Blanks stay, and the result can be empty,
// which callers have to test.
QString CleanName(const QString &Name, bool Hyphens)
{
    QString out = Name;
    for (QChar c : {u'\\', u'/', u':', u'?', u'"', u'<', u'>', u'\''})
        out.remove(c);
    if (Hyphens)
        out.remove(u'-');
    return out;
}

// Opens no transaction of its own; StoreClassRow calls it inside the one that stores the class
// row. NewName must not be in use in the event, or the rows of two classes would fall together and
// could not be told apart again. CheckName sees to that before the post.
void RenameClass(const QString &Association, int Event, const QString &OldName, const QString &NewName)
{
    const QVariantHash params{
        {S("Association"), Association}, {S("Event"), Event}, {S("OldClass"), OldName}, {S("EClass"), NewName}};
    // Table and column names are put into the text because SQL parameters can stand for values
    // only; the class names themselves are bound.
    for (const auto &[table, column] : ClassColumns())
        LocalQuery(QStringLiteral("UPDATE %1 SET %2 = :EClass WHERE Association = :Association AND Event = :Event "
                                  "AND %2 = :OldClass")
                       .arg(S(table), S(column)),
                   params)
            ->ExecSQL();
    // Member results name the event through their header.
    for (const char *table : {"MbrResultsTime", "MbrResultsDet"})
        LocalQuery(QStringLiteral("UPDATE %1 SET EClass = :EClass WHERE EClass = :OldClass AND PKey IN "
                                  "(SELECT Rec FROM MbrResults WHERE Association = :Association AND Event = :Event)")
                       .arg(S(table)),
                   params)
            ->ExecSQL();
    // SysObj keeps class names of the current event. They have to follow the rename, or they would
    // name a class that no longer exists; for another event they are left alone.
    if (SysObj->Association == Association && SysObj->Event == Event)
        for (QString *current : {&SysObj->RClass, &SysObj->CClass, &SysObj->GClass})
            if (*current == OldName)
                *current = NewName;
}

// The row being checked is left out by Rec and UserName together, because the two form the key: a
// row with the same Rec under another user is a different row. EClasses also holds charges and
// products, so a charge cannot take the name of a race class.
bool ClassNameTaken(const QString &Association, int Event, const QString &Name, int Rec, const QString &UserName)
{
    auto q = LocalQuery(S("SELECT COUNT(*) FROM EClasses WHERE Association = :Association AND Event = :Event AND "
                          "EClass = :EClass AND NOT (Rec = :Rec AND UserName = :UserName)"),
                        {{S("Association"), Association},
                         {S("Event"), Event},
                         {S("EClass"), Name},
                         {S("Rec"), Rec},
                         {S("UserName"), UserName}});
    q->Open();
    return q->Fields().at(0)->AsInteger() > 0;
}

// Leaves the EClasses row itself to the dataset's own delete, and does not commit.
void DeleteClassRows(const QString &Association, int Event, const QString &Name)
{
    const QVariantHash params{{S("Association"), Association}, {S("Event"), Event}, {S("EClass"), Name}};
    for (const auto &[table, column] : ClassColumns()) {
        // The event's row and the per-user state only point at the class.
        if (S(table) == u"Events" || S(table) == u"UserEvents")
            continue;
        LocalQuery(QStringLiteral("DELETE FROM %1 WHERE Association = :Association AND Event = :Event AND %2 = :EClass")
                       .arg(S(table), S(column)),
                   params)
            ->ExecSQL();
    }
}

// ---------------------------------------------------------------- the module

TEventMod::TEventMod(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("EventMod"));
    // Builds one dataset with its update object and data source, and hands them back through the
    // references. A null upd means that the dataset gets no update object.
    const auto make = [this](TQuery *&q, TUpdateSql **upd, TDataSource *&src, const char *name, const char *table,
                             const char *order, const char *keys, const char *updName, const char *srcName) {
        TDataSetSpec spec;
        spec.Name = S(name);
        // An empty order leaves the ORDER BY out; Charges, for example, gives "SELECT * FROM
        // EClasses ORDER BY Rec".
        spec.Sql = S("SELECT * FROM ") + S(table) + (*order ? S(" ORDER BY ") + S(order) : QString());
        spec.Table = S(table);
        spec.Keys = *keys ? S(keys).split(u';') : QStringList();
        spec.UpdateName = S(updName);
        spec.SourceName = S(srcName);
        // Updates are cached only for datasets with key columns, which an update needs to find its
        // row. AssocQry and FormatsQry have neither keys nor an update object.
        spec.Cached = *keys != 0;
        q = MakeDataSet(this, spec, upd, &src);
    };
    const char *RU = "REC;USERNAME";
    make(EventQry, &EventUpd, EventSrc, "EventQry", "Events", "", RU, "EventUpd", "EventSrc");
    make(EClasses, &EClassesUpd, EClassesSrc, "EClasses", "EClasses", "", RU, "EClassesUpd", "EClassesSrc");
    make(EClassesDet, &EClassesDetUpd, EClassesDetSrc, "EClassesDet", "EClassesDet", "", RU, "EClassesDetUpd",
         "EClassesDetSrc");
    // Charges and products are rows of the same two tables as the race classes and their rounds.
    // Names and round numbers are therefore checked by SQL over the table, not within one dataset.
    make(Charges, &ChargesUpd, ChargesSrc, "Charges", "EClasses", "Rec", RU, "ChargesUpd", "ChargesSrc");
    make(ChargesDet, &ChargesDetUpd, ChargesDetSrc, "ChargesDet", "EClassesDet", "", RU, "ChargesDetUpd",
         "ChargesDetSrc");
    make(PClasses, &PClassesUpd, PClassesSrc, "PClasses", "EClasses", "Rec", RU, "PClassesUpd", "PClassesSrc");
    make(PClassesDet, &PClassesDetUpd, PClassesDetSrc, "PClassesDet", "EClassesDet", "", RU, "PClassesDetUpd",
         "PClassesDetSrc");
    make(EItems, &EItemsUpd, EItemsSrc, "EItems", "EItems", "", RU, "EItemsUpd", "EItemsSrc");
    make(ScheduleQry, &ScheduleUpd, ScheduleSrc, "ScheduleQry", "Schedule", "EOrder", RU, "ScheduleUpd",
         "ScheduleSrc");
    make(Topics, &TopicsUpd, TopicsSrc, "Topics", "Topics", "Topic", "TOPIC", "TopicsUpd", "TopicsSrc");
    make(AssocQry, nullptr, AssocSrc, "AssocQry", "Associations", "Association", "", "", "AssocSrc");
    make(FormatsQry, nullptr, FormatsQrySrc, "FormatsQry", "Formats", "", "", "", "FormatsQrySrc");

    // Has to follow the make calls, because it wraps the AfterOpen handler of a dataset that
    // already exists.
    OnOpenShow(EClasses, {{"EORDER", "ORDER"}, {"ECLASS", "CLASS"}, {"DESCRIPTION", "ACCOUNT"}, {"COMMENTS", nullptr},
                          {"PAYRULES", nullptr}, {"SCORING", nullptr}, {"ETYPE", "TYPE"}, {"SEG", nullptr},
                          {"CARRYS", nullptr}, {"POINTS", nullptr}, {"PICK", nullptr}, {"USE", "USE FEE"},
                          {"FEE", nullptr}, {"ELIMIT", "LIMIT"}, {"FLOW", nullptr}, {"ECOLOR", "COLOR"},
                          {"EXEMPT", "EX"}, {"WEB", nullptr}});
    OnOpenShow(EClassesDet, {{"ROUND_NUM", "RND"}, {"RDATE", "DATE"}, {"RTIME", "TIME"}, {"RNAME", "NAME"},
                             {"RANK", nullptr}, {"NOPAY", nullptr}, {"RIDERS", nullptr}, {"DSPLIT", "SPLIT"},
                             {"ELIMIT", "LIMIT"}, {"ALLRIDERS", "ALL"}, {"FEE", nullptr}, {"PAYPERCENT", "%"},
                             {"ADDED", nullptr}, {"ADDRULE", nullptr}, {"EFORMAT", "FORMAT"}, {"ETYPE", "TYPE"}});
    OnOpenShow(Charges, {{"EORDER", "ORDER"}, {"ECLASS", "CHARGE"}, {"DESCRIPTION", "ACCOUNT"}, {"COMMENTS", nullptr},
                         {"ETYPE", "TYPE"}, {"USE", "USE FEE"}, {"FEE", nullptr}, {"ELIMIT", "LIMIT"}, {"POS", nullptr},
                         {"FLOW", nullptr}, {"ECOLOR", "COLOR"}, {"WEB", nullptr}});
    OnOpenShow(ChargesDet, {{"ROUND_NUM", "ITEM"}, {"RNAME", "DESCRIPTION"}, {"ELIMIT", "LIMIT"}, {"FEE", nullptr}});
    OnOpenShow(PClasses, {{"EORDER", "Order"}, {"ECLASS", "Product Class"}, {"DESCRIPTION", "Account"},
                          {"ETYPE", nullptr}, {"FEE", "Price"}, {"USE", "Use"}});
    OnOpenShow(PClassesDet, {{"ROUND_NUM", "Item"}, {"RNAME", "Product Name"}, {"VIDEO", "Video"},
                             {"FNAME", "PreRoll File"}, {"SHIP", "Ship"}, {"WEIGHT", "Weight"}, {"PAYPERCENT", "%"},
                             {"FEE", "Charge"}});
    OnOpenShow(EItems, {{"ACCOUNT", nullptr}, {"DESCRIPTION", nullptr}, {"CREDIT", "FEE"}, {"REP", "REPEAT"},
                        {"ECOLOR", "COLOR"}, {"WEB", nullptr}});
    OnOpenShow(ScheduleQry, {{"EORDER", "Order"}, {"COMMENTS", "Comments"}});
    Wire();
}

void TEventMod::Wire()
{
    const auto store = [this](TDataSet &d) { StoreRow(d, {}); };
    // This loop must come first: EClasses, Charges and PClasses get an AfterPost of their own
    // further down, which replaces this one and also handles renames. Their AfterDelete stays the
    // plain store.
    for (TQuery *q : {EventQry, EClasses, EClassesDet, Charges, ChargesDet, PClasses, PClassesDet, EItems,
                      ScheduleQry, Topics}) {
        q->AfterPost = store;
        q->AfterDelete = store;
    }

    // The name is taken before editing starts, because by the time of the post the field holds the
    // new one. An insert clears it, so a new row is not mistaken for a rename of the row edited
    // before. EClasses and PClasses share OldClass, while charges have OldCharge.
    EClasses->BeforeEdit = [this](TDataSet &d) { OldClass = d.FieldByName(S("ECLASS"))->AsString(); };
    EClasses->BeforeInsert = [this](TDataSet &) { OldClass.clear(); };
    PClasses->BeforeEdit = EClasses->BeforeEdit;
    PClasses->BeforeInsert = EClasses->BeforeInsert;
    Charges->BeforeEdit = [this](TDataSet &d) { OldCharge = d.FieldByName(S("ECLASS"))->AsString(); };
    Charges->BeforeInsert = [this](TDataSet &) { OldCharge.clear(); };

    // While UpDating is set, rows written by the program pass without the name check.
    EClasses->BeforePost = [this](TDataSet &d) {
        if (SysObj->UpDating)
            return;
        // After a refusal the row has been cancelled, so POS may be written only when the check
        // returns true.
        if (CheckName(d, OldClass, true))
            d.FieldByName(S("POS"))->SetAsBoolean(false);
    };
    Charges->BeforePost = [this](TDataSet &d) {
        if (!SysObj->UpDating)
            CheckName(d, OldCharge, true);
    };
    // Product names keep their hyphens, and they are checked even while UpDating is set.
    PClasses->BeforePost = [this](TDataSet &d) { CheckName(d, OldClass, false); };
    // Charge items and products need a description: a name that is blank after cleaning cancels
    // the row and drops its cached change. Duplicate names are allowed here.
    const auto itemName = [](TDataSet &d) {
        TField *f = d.FieldByName(S("RNAME"));
        f->SetAsString(CleanName(f->AsString(), false));
        if (f->AsString().trimmed().isEmpty()) {
            d.Cancel();
            d.CancelUpdates();
        }
    };
    ChargesDet->BeforePost = itemName;
    PClassesDet->BeforePost = itemName;

    // The callback comes after the store, so its receiver finds the row and a possible rename
    // already written. OldClass is cleared last because StoreClassRow still needs it.
    EClasses->AfterPost = [this](TDataSet &d) {
        StoreClassRow(d, OldClass);
        if (ClassesStored)
            ClassesStored();
        OldClass.clear();
    };
    Charges->AfterPost = [this](TDataSet &d) {
        StoreClassRow(d, OldCharge);
        if (ChargesStored)
            ChargesStored();
    };
    PClasses->AfterPost = [this](TDataSet &d) {
        StoreClassRow(d, OldClass);
        if (PClassesStored)
            PClassesStored();
    };
    PClasses->AfterScroll = [this](TDataSet &) {
        if (PClassesScrolled)
            PClassesScrolled();
    };
    // The question to the user belongs before the delete, where Abort can still stop it.
    for (TQuery *q : {EClasses, Charges, PClasses})
        q->BeforeDelete = [this](TDataSet &d) { DeleteClass(d); };

    EClasses->AfterInsert = [this](TDataSet &d) {
        const TEventObj &ev = *EventObj;
        // The first flag that is set decides: an event both Timed and Judged gives "Timed", and
        // one with none of the three gives "Function".
        NewClassRow(d, true,
                    ev.Timed      ? S("Timed")
                    : ev.Judged   ? S("Judged")
                    : ev.Brackets ? S("Brackets")
                                  : S("Function"));
    };
    Charges->AfterInsert = [this](TDataSet &d) { NewClassRow(d, false, S("Charge")); };
    PClasses->AfterInsert = [this](TDataSet &d) { NewClassRow(d, false, S("Product")); };
    // The second argument is the dataset whose current row owns the new one and gives it the class
    // name. Passing false for products leaves out the defaults that apply to rounds and charge
    // items.
    EClassesDet->AfterInsert = [this](TDataSet &d) { NewRoundRow(d, *EClasses, true); };
    ChargesDet->AfterInsert = [this](TDataSet &d) { NewRoundRow(d, *Charges, true); };
    PClassesDet->AfterInsert = [this](TDataSet &d) { NewRoundRow(d, *PClasses, false); };

    EItems->AfterInsert = [](TDataSet &d) {
        d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextKey(S("EItems")));
        d.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
        d.FieldByName(S("ASSOCIATION"))->SetAsString(SysObj->Association);
        d.FieldByName(S("EVENT"))->SetAsInteger(SysObj->Event);
    };
    // Works like the items above, but also puts the new line at the end of the event's schedule.
    // FocusSchedule is called last, when the row is filled.
    ScheduleQry->AfterInsert = [this](TDataSet &d) {
        d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextKey(S("Schedule")));
        d.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
        d.FieldByName(S("ASSOCIATION"))->SetAsString(SysObj->Association);
        d.FieldByName(S("EVENT"))->SetAsInteger(SysObj->Event);
        d.FieldByName(S("EORDER"))->SetAsInteger(
            NextInEvent(S("SELECT MAX(EOrder) FROM Schedule WHERE Association = :Association AND Event = :Event")));
        if (FocusSchedule)
            FocusSchedule();
    };
}

// Fills the key and defaults of a new EClasses row; race separates race classes from charges and
// products, which all share the table.
void TEventMod::NewClassRow(TDataSet &d, bool race, const QString &type)
{
    d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextEClassRec());
    d.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
    d.FieldByName(S("ASSOCIATION"))->SetAsString(SysObj->Association);
    d.FieldByName(S("EVENT"))->SetAsInteger(SysObj->Event);
    const bool product = type == u"Product";
    // Products count among every row of the event, the others among their kind.
    d.FieldByName(S("EORDER"))->SetAsInteger(
        product ? NextInEvent(S("SELECT MAX(EOrder) FROM EClasses WHERE Association = :Association AND Event = :Event"))
                : NextInEvent(S("SELECT MAX(EOrder) FROM EClasses WHERE Association = :Association AND Event = :Event "
                                "AND Race = :Race"),
                              {{S("Race"), race}}));
    d.FieldByName(S("RIDERS"))->SetAsInteger(1);
    d.FieldByName(S("ROUNDS"))->SetAsInteger(1);
    d.FieldByName(S("RACE"))->SetAsBoolean(race);
    d.FieldByName(S("ETYPE"))->SetAsString(type);
    // Products take WEB from the PostToWeb callback, or false when none is set, and skip the class
    // flags below.
    if (product) {
        d.FieldByName(S("WEB"))->SetAsBoolean(PostToWeb && PostToWeb());
        return;
    }
    // A closed or empty EventQry counts as WEB off, because there is no row to read the flag from.
    const bool web = EventQry->Active() && !EventQry->IsEmpty() && EventQry->FieldByName(S("WEB"))->AsBoolean();
    d.FieldByName(S("WEB"))->SetAsBoolean(web);
    // Written out so that the new row holds false in these columns and not null.
    for (const char *f : {"USE", "FIXED", "PICK", "FLOW", "REP", "BROADCAST", "DUNMERAL", "SCHEDULE", "EXEMPT", "POS"})
        d.FieldByName(S(f))->SetAsBoolean(false);
    if (race) {
        d.FieldByName(S("CARRYS"))->SetAsString(S("NoCarry"));
        d.FieldByName(S("PAYRULES"))->SetAsString(SysObj->Association);
    }
}

// Fills a new EClassesDet row for the class, charge or product class that is current in owner. If
// owner is closed or empty, the row gets an empty class name.
void TEventMod::NewRoundRow(TDataSet &d, TDataSet &owner, bool classRules)
{
    const bool hasClass = owner.Active() && !owner.IsEmpty();
    const QString cls = hasClass ? owner.FieldByName(S("ECLASS"))->AsString() : QString();
    d.FieldByName(S("REC"))->SetAsInteger(NextMod->NextEClassDetRec());
    d.FieldByName(S("USERNAME"))->SetAsString(SysObj->UserName);
    d.FieldByName(S("ASSOCIATION"))->SetAsString(SysObj->Association);
    d.FieldByName(S("EVENT"))->SetAsInteger(SysObj->Event);
    d.FieldByName(S("ECLASS"))->SetAsString(cls);
    // Numbers run per class name, so a class with rounds 1 to 3 gets 4 next. Charges and products
    // use the same table without mixing, since CheckName keeps names unique within the event.
    d.FieldByName(S("ROUND_NUM"))->SetAsInteger(
        NextInEvent(S("SELECT MAX(Round_Num) FROM EClassesDet WHERE Association = :Association AND Event = :Event "
                      "AND EClass = :EClass"),
                    {{S("EClass"), cls}}));
    // The new row starts with the event's own date and time; without an event row both are left
    // unset.
    if (EventQry->Active() && !EventQry->IsEmpty()) {
        d.FieldByName(S("RDATE"))->SetValue(EventQry->FieldByName(S("BDATE"))->Value());
        d.FieldByName(S("RTIME"))->SetValue(EventQry->FieldByName(S("BTIME"))->Value());
    }
    d.FieldByName(S("ETYPE"))->SetAsString(S("Long"));
    if (!classRules)
        return;
    for (const char *f : {"VIDEO", "NOPAY", "TEAM", "STANDINGS", "PAID", "RDRAW", "MAINTAIN"})
        SetIf(d, f, false);
    // This is the owner's type, not the ETYPE of the new row, which has just been set to "Long".
    // Any type other than the two below leaves ALLRIDERS, PAYPERCENT and FEE untouched.
    const QString type = hasClass ? owner.FieldByName(S("ETYPE"))->AsString() : QString();
    if (type == u"CpiAD") {
        d.FieldByName(S("ALLRIDERS"))->SetAsBoolean(true);
        d.FieldByName(S("PAYPERCENT"))->SetAsFloat(0.1);
    } else if (type == u"FlatAD") {
        d.FieldByName(S("ALLRIDERS"))->SetAsBoolean(true);
        d.FieldByName(S("FEE"))->SetAsCurrency(Currency::FromScaled(500000));
    }
}

// An empty name stores nothing; a name that another class of the event
// already has would merge two classes into one, so it is refused.
bool TEventMod::CheckName(TDataSet &d, const QString &oldName, bool hyphens)
{
    // False means that the row has been cancelled and its fields must not be written. The name is
    // cleaned before the tests, so they see it as it will be stored: "A/B" is refused when the
    // event already has "AB".
    TField *f = d.FieldByName(S("ECLASS"));
    f->SetAsString(CleanName(f->AsString(), hyphens));
    if (f->AsString().trimmed().isEmpty()) {
        d.Cancel();
        d.CancelUpdates();
        return false;
    }
    const QString name = f->AsString();
    // An edit that keeps the name needs no query. The comparison uses the cleaned name, so an old
    // name containing a removed character counts as changed.
    if (name == oldName && d.State() == TDataSetState::Edit)
        return true;
    if (ClassNameTaken(SysObj->Association, SysObj->Event, name, d.FieldByName(S("REC"))->AsInteger(),
                       d.FieldByName(S("USERNAME"))->AsString())) {
        Dialogs::MessageBox(QStringLiteral("This event already has a class or charge named \"%1\". "
                                           "Choose another name.")
                                .arg(name),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        d.Cancel();
        return false;
    }
    return true;
}

// A stored row marks the event for the next upload, and a renamed class
// moves through the event's tables with it: all of it is stored, or none.
bool TEventMod::StoreRow(TDataSet &d, const std::function<void()> &more)
{
    // The extra work and the upload mark go into the same unit as the row. An empty more is
    // allowed, as the plain store handler passes one.
    return StoreTogether(d, [&] {
        if (more)
            more();
        // By a statement of its own, never through the event's row: a
        // stored grid row would leave that row stale for its next post.
        LocalQuery(S("UPDATE Events SET WebUpd = :On WHERE Association = :Association AND Event = :Event"),
                   {{S("On"), true}, {S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}})
            ->ExecSQL();
    });
}

void TEventMod::StoreClassRow(TDataSet &d, QString &oldName)
{
    const QString newName = d.FieldByName(S("ECLASS"))->AsString();
    // Decided before StoreRow, while the cached change is still pending. From "Open" to "Open 1"
    // is a rename; a new row with an empty old name is not, nor is a post without a pending change
    // or one made while UpDating is set.
    const bool renamed = !SysObj->UpDating && !oldName.isEmpty() && oldName != newName && d.UpdatesPending();
    StoreRow(d, [&] {
        if (renamed)
            RenameClass(SysObj->Association, SysObj->Event, oldName, newName);
    });
}

// A class goes with everything that names it; entries and ledger lines are
// the user's work, so they go only when the user says so.
void TEventMod::DeleteClass(TDataSet &d)
{
    // Serves race classes, charges and products alike, since all three datasets call it from
    // BeforeDelete while the row can still be read.
    const QString name = d.FieldByName(S("ECLASS"))->AsString();
    const QVariantHash params{{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}, {S("EClass"), name}};
    const auto count = [&params](const char *table) {
        auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Association = :Association AND "
                                           "Event = :Event AND EClass = :EClass")
                                .arg(S(table)),
                            params);
        q->Open();
        return q->Fields().at(0)->AsInteger();
    };
    const int entries = count("Riders");
    const int lines = count("Journal");
    // Without entries or ledger lines no question is asked.
    if (entries + lines > 0) {
        const QString text = QStringLiteral("\"%1\" has %2 run-list entries and %3 ledger lines. "
                                            "Delete them together with it?")
                                 .arg(name)
                                 .arg(entries)
                                 .arg(lines);
        // Any answer but Yes ends in Abort, before a single row has been deleted.
        if (Dialogs::MessageBox(text, Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation) != mrYes)
            Abort();
    }
    // Runs in the shared transaction: the delete's store commits it with
    // the class's row, or rolls it back with it.
    DeleteClassRows(SysObj->Association, SysObj->Event, name);
}

namespace {

// The list is used for reading as well as for writing, so a column that ApplyFeatureRules changes
// has to be in it, or the change would not reach the table.
const QStringList &FeatureColumns()
{
    static const QStringList cols = QStringLiteral(
        "WEB SCHEDULE TESTMODE AUTOUPLOAD TAKEREGS CONTESTANTS LEDGER MEMBERS HORSESON TEAMS CLASSES RUNLISTS "
        "BRACKETS POOLPLAY RANKINGS DRAWS DRAGS STANDINGS PAYOUTS CHARGES FIXEDFEES FACILITYID FACILITIES POINTS "
        "TIMED JUDGED SCORING OMITHILO AVGSCORES BROADCAST TOURNAMENT TPID TEVENT ALLOWJOIN TIMEMGR SHOWSCORING "
        "GAMEMGR SCOREMGR RUNMGR DUNMERAL PAYALL PAYLIVE PAYDOWN THEADER TMULTI TNAME")
                                        .split(u' ');
    return cols;
}

QVariantHash ReadRow(TDataSet &d, const QStringList &cols)
{
    QVariantHash row;
    for (const QString &c : cols) {
        TField *f = d.FieldByName(c);
        // Booleans are converted so that a null flag reads as false; other types keep their value,
        // null included.
        row[c] = f->DataType == TFieldType::Boolean ? QVariant(f->AsBoolean()) : f->Value();
    }
    return row;
}

// Null and empty, or null and false, are the same to the rules.
bool SameRow(const QVariantHash &a, const QVariantHash &b)
{
    // Only the keys of a are walked. That is enough here, because the second map starts as a copy
    // of the first and the rules set columns already in it. Values are compared as text, so a null
    // TPID that the rules set to 0 counts as a change: "" against "0".
    for (auto it = a.begin(); it != a.end(); ++it)
        if (it.value().toString() != b.value(it.key()).toString())
            return false;
    return true;
}

void WriteEventRow(const QVariantHash &row, const QStringList &cols)
{
    QStringList sets;
    QVariantHash params{{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}};
    for (const QString &c : cols) {
        // Each column gives a pair such as "WEB = :WEB", with its value bound under the same name.
        // The upload mark joins the same statement, so the flags are not stored without it.
        sets << c + S(" = :") + c;
        params[c] = row.value(c);
    }
    sets << S("WEBUPD = :WebUpd");
    params[S("WebUpd")] = true;
    TLocalWork work;
    LocalQuery(S("UPDATE Events SET ") + sets.join(S(", ")) + S(" WHERE Association = :Association AND Event = :Event"),
               params)
        ->ExecSQL();
    // If the statement throws, Commit is not reached.
    work.Commit();
}

} // namespace

// Brings the event's flags in line with the feature rules. EventQry is closed when this returns,
// unless there was no row to work on, so the caller has to open it again before using the row.
void TEventMod::StoreFeatures()
{
    // Posting first puts what the user has just typed into the row that is read below.
    if (Editing(*EventQry))
        EventQry->Post();
    if (!EventQry->Active() || EventQry->IsEmpty())
        return;
    QVariantHash row = ReadRow(*EventQry, FeatureColumns());
    const QVariantHash before = row;
    // The values are already copied into row. The UPDATE goes past the dataset, so an open
    // EventQry would keep showing the old flags.
    EventQry->Close();
    // Before ServerObj exists the producer counts as 0.
    ApplyFeatureRules(row, {ServerObj ? ServerObj->ProducerID : 0, SysObj->Event, SysObj->EName});
    if (!SameRow(before, row))
        WriteEventRow(row, FeatureColumns());
}

// Follows the same steps as StoreFeatures, including the close, with the posting rules and a
// shorter list of columns.
void TEventMod::StorePostingFlags(bool PostToWebOn)
{
    if (Editing(*EventQry))
        EventQry->Post();
    if (!EventQry->Active() || EventQry->IsEmpty())
        return;
    // ISPRODUCT is read because the rules depend on it, but it is missing from the list written
    // below because they do not change it.
    const QStringList read = S("SCHEDULE TESTMODE CONTESTANTS LEDGER CHARGES FIXEDFEES ISPRODUCT").split(u' ');
    QVariantHash row = ReadRow(*EventQry, read);
    const QVariantHash before = row;
    EventQry->Close();
    ApplyPostingRules(row, PostToWebOn);
    if (!SameRow(before, row))
        WriteEventRow(row, S("SCHEDULE TESTMODE CONTESTANTS LEDGER CHARGES FIXEDFEES").split(u' '));
}
