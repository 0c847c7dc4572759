// A new event from an application profile, and the copies of class
// templates into the association's defaults and of the defaults into an
// event.

#include "EventsU.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QSet>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "events/EventFrmU.h"
#include "events/EventModU.h"
#include "events/NewEventFrmU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

// Converts as Latin-1, so pass only literals within that character set.
QString S(const char *t) { return QString::fromLatin1(t); }

// The profile's switches that a new event takes over, by column name.
const QStringList &ProfileFlags()
{
    // Each name serves twice in NewEvent: it reads the profile's column and names the Events
    // column that receives the value. A name added here therefore has to exist in both tables.
    static const QStringList flags =
        S("TakeRegs Payouts Contestants Ledger Members HorsesOn Teams Classes RunLists Brackets PoolPlay Rankings "
          "Charges FixedFees Facilities Points Timed Judged TimeMgr ShowScoring GameMgr ScoreMgr RunMgr Scoring "
          "OmitHiLo AvgScores")
            .split(u' ');
    return flags;
}

// One statement run once per row with fresh values.
class TInsert {
public:
    // Column names double as parameter names. Table T with columns A and B gives "INSERT INTO T
    // (A, B) VALUES (:A, :B)", which is why Run can bind by column name and the order of the list
    // does not matter.
    TInsert(const QString &table, const QStringList &columns)
    {
        QStringList params;
        for (const QString &c : columns)
            params << u':' + c;
        Q = LocalQuery(S("INSERT INTO ") + table + S(" (") + columns.join(S(", ")) + S(") VALUES (")
                       + params.join(S(", ")) + u')');
        Columns = columns;
    }
    void Run(const QVariantHash &values)
    {
        // Each parameter is bound anew on every run, so nothing of the previous row carries over.
        // A column without an entry in the hash gets an empty QVariant, as Stake and Rep do in
        // LoadDefEClasses; an entry that is no column of the statement is ignored. Hash keys are
        // case-sensitive, so spell them exactly like the column list.
        for (const QString &c : Columns)
            Q->ParamByName(c) = values.value(c);
        Q->ExecSQL();
    }

private:
    std::unique_ptr<TQuery> Q;
    QStringList Columns;
};

// A column the dataset lacks gives an empty QVariant instead of a null pointer access. Callers
// cannot tell a missing column from an empty one, so a misspelt name goes unnoticed here.
QVariant Val(TDataSet &d, const char *field)
{
    TField *f = d.FindField(S(field));
    return f ? f->Value() : QVariant();
}

// Lets the gauge repaint during a long copy. Other waiting events are delivered too, so handlers
// can run in the middle of the copy, while the caller's unit of work is still open.
void Pump() { QCoreApplication::processEvents(); }

} // namespace

// Asks for category, type and name, then writes the event row and its classes in one unit of work,
// and only then opens the event's own dialog. Wizard may be null; its answers override the profile
// where given.
void TEventObj::NewEvent(const TWizardAnswers *Wizard)
{
    if (MainView)
        MainView->StopDialogTimer();
    // The form outlives this call, so the preset is emptied when there is no wizard; otherwise the
    // name of an earlier wizard run would still be there.
    NewEventFrm->PresetName = Wizard ? Wizard->EName : QString();
    if (Dialogs::ShowModal(NewEventFrm) != mrOk)
        return;
    // These members are also the keys by which LoadAppClasses and LoadDefEClasses find their
    // templates, so they must be set before either runs.
    ECategory = NewEventFrm->EventCatCombo->currentText();
    EType = NewEventFrm->EventTypeCombo->currentText();
    SysObj->EName = NewEventFrm->EName->text();
    SysObj->AudioInputLevel = 50000;

    auto profile = LocalQuery(S("SELECT * FROM Apps WHERE ECategory = :ECategory and App = :App"),
                              {{S("ECategory"), ECategory}, {S("App"), EType}});
    const int oldEvent = SysObj->Event;
    try {
        profile->Open();
        // A missing profile does not stop the event: Players is then empty and the switches taken
        // from the profile are false. Testing found first also avoids reading fields of an empty
        // result.
        const bool found = !profile->IsEmpty();
        // Declared inside the try block, so an exception destroys it uncommitted before the
        // handler below runs.
        TLocalWork work;
        // Both numbers from the sequences: never given twice, also when two
        // workstations create an event at the same moment.
        const int rec = NextMod->NextEventRec();
        const int event = NextMod->NextKey(S("Events"), S("EVENT"));
        // Set before the classes are copied, because LoadDefEClasses takes the event number from
        // SysObj and not from an argument. The handler puts the old number back.
        SysObj->Event = event;
        const QDate today = QDate::currentDate();
        const QTime now = QTime::currentTime();
        // The keys become the column list of the INSERT. A key left out, such as Broadcast or
        // RequireSS without a wizard, leaves that column to the table's default.
        QVariantHash row{{S("Rec"), rec},
                         {S("UserName"), SysObj->UserName},
                         {S("Association"), SysObj->Association},
                         {S("Event"), event},
                         {S("ECategory"), ECategory},
                         {S("EType"), EType},
                         {S("Players"), found ? Val(*profile, "PLAYERS").toString() : QString()},
                         {S("EName"), SysObj->EName},
                         {S("isProduct"), false},
                         {S("Web"), SysObj->Association != u"DEMO"},
                         {S("CDate"), today},
                         {S("BDate"), today},
                         {S("EDate"), today},
                         {S("BTime"), now},
                         {S("ETime"), now},
                         {S("ETimeZone"), SysObj->TimeZone}};
        for (const QString &flag : ProfileFlags())
            row[flag] = found && profile->FieldByName(flag)->AsBoolean();
        // What a run list of this kind uses: drawn, placed, broken for drags
        // (a profile that does not say leaves them off).
        for (const char *flag : {"Draws", "Drags", "Standings"})
            row[S(flag)] = found && Val(*profile, flag).toBool();
        if (Wizard) {
            row[S("BDate")] = Wizard->BDate;
            // An end before the start is raised to the start: BDate 10 June with EDate 8 June
            // stores 10 June for both.
            row[S("EDate")] = qMax(Wizard->EDate, Wizard->BDate);
            row[S("BTime")] = Wizard->BTime;
            row[S("ETime")] = Wizard->ETime;
            // A wizard that asked nothing of registrations leaves them to
            // the profile.
            if (Wizard->TakeRegs) {
                row[S("TakeRegs")] = true;
                // CDate is capped at the first day: 12 June for an event that begins on 10 June
                // becomes 10 June.
                row[S("CDate")] = qMin(Wizard->CDate, Wizard->BDate);
                row[S("RequireSS")] = Wizard->RequireSS;
                // The wizard can switch Teams, Members and Points on but not off: a profile with
                // Teams set keeps it even if the wizard says no.
                row[S("Teams")] = row.value(S("Teams")).toBool() || Wizard->Teams;
                row[S("Members")] = row.value(S("Members")).toBool() || Wizard->Members;
                row[S("Points")] = row.value(S("Points")).toBool() || Wizard->Points;
            }
            row[S("Broadcast")] = Wizard->Broadcast;
        }
        TInsert(S("Events"), row.keys()).Run(row);
        LocalQuery(S("UPDATE Events SET AutoUpload = :AutoUpload, WebUpd = :WebUpd WHERE Association = :Association "
                     "and Event = :Event"),
                   {{S("AutoUpload"), false},
                    {S("WebUpd"), true},
                    {S("Association"), SysObj->Association},
                    {S("Event"), event}})
            ->ExecSQL();
        // Taken from the finished row, so a wizard's date counts. LoadDefEClasses stamps it on the
        // rounds, so it must be set before that call.
        BDate = row.value(S("BDate")).toDate();
        // The order matters: this fills the association's defaults, which the next call copies
        // into the event. The other way round, the first event of a type would find no defaults
        // and get no classes.
        LoadAppClasses();
        LoadDefEClasses();
        work.Commit();
    } catch (const EDatabaseError &e) {
        // Nothing of the event stays: the unit of work rolled it back.
        SysObj->Event = oldEvent;
        // An exception in one of the loaders skips the lines that hide its gauge, so it is hidden
        // here.
        TProgress(TProgress::Gauge).Shown(false);
        ShowNotSaved(e.Message);
        return;
    }

    // The event is committed by now. Cancelling the dialog below does not remove it, and
    // ShowCurrentEvent runs either way because SysObj already points to it.
    EventFrm->RefreshEvent();
    if (EventMod->EventQry->Active() && EventMod->EventQry->RecordCount() == 1) {
        if (Dialogs::ShowModal(EventFrm) == mrOk && MainView)
            MainView->ShowEvent(EventItemText(SysObj->Event, BDate, SysObj->EName));
    }
    ShowCurrentEvent();
}

// Copies the templates of one category and type into the association's defaults, once. A single
// existing class for that key ends the call, so defaults the association has changed are not
// overwritten, and templates added later are not picked up either. It opens no unit of work
// itself; in NewEvent the caller's covers the inserts.
void TEventObj::LoadAppClasses()
{
    const QVariantHash key{{S("Association"), SysObj->Association}, {S("ECategory"), ECategory}, {S("App"), EType}};
    auto have = LocalQuery(S("SELECT FIRST 1 Rec FROM Classes WHERE Association = :Association AND ECategory = "
                             ":ECategory AND App = :App"),
                           key);
    have->Open();
    if (!have->IsEmpty())
        return;

    auto classes = LocalQuery(S("SELECT * FROM AppClasses WHERE ECategory = :ECategory AND App = :App ORDER BY EOrder ASC"),
                              {{S("ECategory"), ECategory}, {S("App"), EType}});
    classes->Open();
    auto rounds = LocalQuery(S("SELECT * FROM AppClassesDet WHERE ECategory = :ECategory AND App = :App AND EClass = "
                               ":EClass ORDER BY Round_Num ASC"));
    // These lists and the copy loops below belong together: a column named only here is written
    // empty, one named only in a loop is never written.
    TInsert classIns(S("Classes"), S("Rec UserName Association ECategory App EOrder EClass Carrys Scoring EType FldType "
                                     "Seg Race Riders Points Pick Flow EColor")
                                       .split(u' '));
    TInsert roundIns(S("ClassesDet"), S("Rec UserName Association ECategory App EClass Round_Num RName Rank NoPay "
                                        "Riders AllRiders DSplit PayPercent AddRule EFormat EType EColor")
                                          .split(u' '));
    TProgress gauge(TProgress::Gauge);
    // Bar 0 counts classes, bar 1 the rounds of the current class.
    gauge.Range(classes->RecordCount() + 1, 0);
    gauge.SecondShown(false);
    gauge.Shown(true);
    Pump();
    for (classes->First(); !classes->Eof(); classes->Next()) {
        TDataSet &c = *classes;
        QVariantHash row{{S("Rec"), NextMod->NextDefClassRec()}, {S("UserName"), SysObj->UserName},
                         {S("Association"), SysObj->Association}, {S("ECategory"), ECategory},
                         {S("App"), EType}};
        for (const char *col : {"EOrder", "EClass", "Carrys", "Scoring", "EType", "FldType", "Seg", "Race", "Riders",
                                "Points", "Pick", "Flow", "EColor"})
            row[S(col)] = Val(c, col);
        classIns.Run(row);

        // One query serves all classes: it is closed, given the next class name and opened again.
        rounds->Close();
        rounds->ParamByName(S("ECategory")) = ECategory;
        rounds->ParamByName(S("App")) = EType;
        rounds->ParamByName(S("EClass")) = Val(c, "ECLASS");
        rounds->Open();
        gauge.Range(rounds->RecordCount() + 1, 1);
        for (rounds->First(); !rounds->Eof(); rounds->Next()) {
            TDataSet &r = *rounds;
            QVariantHash det{{S("Rec"), NextMod->NextDefClassDetRec()}, {S("UserName"), SysObj->UserName},
                             {S("Association"), SysObj->Association}, {S("ECategory"), ECategory},
                             {S("App"), Val(r, "APP")}};
            for (const char *col : {"EClass", "Round_Num", "RName", "Rank", "NoPay", "Riders", "AllRiders", "DSplit",
                                    "PayPercent", "AddRule", "EFormat", "EType", "EColor"})
                det[S(col)] = Val(r, col);
            roundIns.Run(det);
            gauge.Step(1);
            Pump();
        }
        gauge.Step(0);
        Pump();
    }
    gauge.SecondShown(false);
    gauge.Fill(0);
    gauge.Shown(false);
    Pump();
}

// Replaces the event's classes and rounds with the association's defaults, except classes already
// in use. Needs ECategory, EType, BDate and SysObj->Event to be set. The names in use are
// collected first, since they decide what the copy loop skips.
void TEventObj::LoadDefEClasses()
{
    const QVariantHash scope{{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}};
    // Classes that entries or ledger lines name stay as they are.
    QStringList kept;
    for (const char *table : {"Riders", "Journal"}) {
        auto q = LocalQuery(S("SELECT DISTINCT EClass FROM ") + S(table)
                                + S(" WHERE Association = :Association AND Event = :Event AND EClass IS NOT NULL"),
                            scope);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            const QString cls = q->Fields().at(0)->AsString();
            if (!cls.isEmpty() && !kept.contains(cls))
                kept << cls;
        }
    }
    if (!kept.isEmpty())
        Dialogs::MessageBox(S("These classes have entries or ledger lines and are kept as they are: ")
                                + kept.join(S(", ")),
                            S("Stadivo"), TMsgButtons::OK, TMsgKind::Warning);

    TLocalWork work;
    // The table name replaces each %1, so for EClasses the test reads R.EClass = EClasses.EClass.
    // Rounds and classes pass through the same condition, so a class in use keeps its rounds as
    // well.
    const QString notKept = S(" WHERE Association = :Association AND Event = :Event"
                              " AND NOT EXISTS (SELECT 1 FROM Riders R WHERE R.Association = %1.Association"
                              " AND R.Event = %1.Event AND R.EClass = %1.EClass)"
                              " AND NOT EXISTS (SELECT 1 FROM Journal J WHERE J.Association = %1.Association"
                              " AND J.Event = %1.Event AND J.EClass = %1.EClass)");
    for (const char *table : {"EClassesDet", "EClasses"})
        LocalQuery(S("DELETE FROM ") + S(table) + notKept.arg(S(table)), scope)->ExecSQL();

    auto classes = LocalQuery(S("SELECT * FROM Classes WHERE Association = :Association AND ECategory = :ECategory AND "
                                "App = :App ORDER BY EOrder ASC"),
                              {{S("Association"), SysObj->Association}, {S("ECategory"), ECategory}, {S("App"), EType}});
    classes->Open();
    auto rounds = LocalQuery(S("SELECT * FROM ClassesDet WHERE Association = :Association AND ECategory = :ECategory "
                               "AND App = :App AND EClass = :EClass ORDER BY Round_Num ASC"));
    TInsert classIns(S("EClasses"), S("Rec UserName Association Event EOrder EClass Carrys Scoring EType FldType Seg "
                                      "Race Riders Points Pick Use Fee Flow Exempt EColor Stake Rep")
                                        .split(u' '));
    TInsert roundIns(S("EClassesDet"), S("Rec UserName Association Event EClass RDate Round_Num RName Rank Fee Seg "
                                         "NoPay Riders DSplit AllRiders PayPercent AddRule EFormat EType")
                                           .split(u' '));
    TProgress gauge(TProgress::Gauge);
    gauge.Range(classes->RecordCount() + 1, 0);
    gauge.SecondShown(false);
    gauge.Shown(true);
    // Guards against a class name that occurs twice in the defaults. Rounds are looked up by name
    // alone, so the first copy already brings them all and a second would double them. The one
    // with the lowest EOrder wins.
    QSet<QString> made;
    for (classes->First(); !classes->Eof(); classes->Next()) {
        TDataSet &c = *classes;
        const QString cls = Val(c, "ECLASS").toString();
        if (kept.contains(cls) || made.contains(cls)) {
            // A skipped class still counts, so the bar keeps pace with the class total.
            gauge.Step(0);
            continue;
        }
        made.insert(cls);
        QVariantHash row{{S("Rec"), NextMod->NextEClassRec()},
                         {S("UserName"), SysObj->UserName},
                         {S("Association"), SysObj->Association},
                         {S("Event"), SysObj->Event}};
        for (const char *col : {"EOrder", "EClass", "Carrys", "Scoring", "EType", "FldType", "Seg", "Race", "Riders",
                                "Points", "Pick", "Use", "Fee", "Flow", "Exempt", "EColor"})
            row[S(col)] = Val(c, col);
        // Replaces the value copied by the loop above with one bound as currency instead of a
        // floating-point number. An empty fee stays empty and does not become zero.
        const QVariant fee = Val(c, "FEE");
        if (!fee.isNull()) {
            TParam money;
            money.SetAsCurrency(Currency::FromDouble(fee.toDouble()));
            row[S("Fee")] = money.Value;
        }
        classIns.Run(row);

        rounds->Close();
        rounds->ParamByName(S("Association")) = SysObj->Association;
        rounds->ParamByName(S("ECategory")) = ECategory;
        rounds->ParamByName(S("App")) = EType;
        rounds->ParamByName(S("EClass")) = cls;
        rounds->Open();
        gauge.Range(rounds->RecordCount() + 1, 1);
        for (rounds->First(); !rounds->Eof(); rounds->Next()) {
            TDataSet &r = *rounds;
            // The defaults supply no date, so each round starts out on the event's first day: a
            // class of three rounds gets BDate three times.
            QVariantHash det{{S("Rec"), NextMod->NextEClassDetRec()},
                             {S("UserName"), SysObj->UserName},
                             {S("Association"), SysObj->Association},
                             {S("Event"), SysObj->Event},
                             {S("EClass"), cls},
                             {S("RDate"), BDate}};
            for (const char *col : {"Round_Num", "RName", "Rank", "Fee", "NoPay", "Riders", "DSplit", "AllRiders",
                                    "PayPercent", "AddRule", "EFormat", "EType"})
                det[S(col)] = Val(r, col);
            // Only a whole number is stored: "2" becomes 2, while an empty text or "A" leaves Seg
            // empty instead of turning into 0.
            const QString seg = Val(r, "SEG").toString();
            bool number = false;
            const int segNum = seg.toInt(&number);
            det[S("Seg")] = number ? QVariant(segNum) : QVariant();
            roundIns.Run(det);
            gauge.Step(1);
        }
        gauge.Fill(1);
        gauge.Step(0);
    }
    // Called from NewEvent, this unit lies inside the one opened there, and the event row is part
    // of that outer unit.
    work.Commit();
    gauge.SecondShown(false);
    gauge.Fill(0);
    gauge.Shown(false);
}
