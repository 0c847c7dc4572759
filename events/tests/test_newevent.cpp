// New events from the starter profiles of a fresh database: numbering,
// the profile's switches, the defaults the association keeps and edits,
// the dialog's checks, defaults saved from and loaded into an event, the
// printed defaults, the profiles editor and the wizard.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/SetupFrmU.h"
#include "events/AppFrmU.h"
#include "events/DefClassesFrmU.h"
#include "events/EventFrmU.h"
#include "events/EventModU.h"
#include "events/EventWizardFrmU.h"
#include "events/EventsU.h"
#include "events/NewEventFrmU.h"
#include "platform/DBGridU.h"
#include "platform/PrinterU.h"
#include "races/DescFrmU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

// Wraps Latin-1 literals in a QString, so it suits only the plain ASCII names, SQL and messages
// used below.
QString S(const char *t) { return QString::fromLatin1(t); }

const QString Barrels = QStringLiteral("Barrel Racing");
const QString BarrelRace = QStringLiteral("Barrel Race");

// The user's answers to "New Event" (and, when given, the wizard); the
// editor that follows is closed with OK.
void Answer(TDialogRecorder &rec, const QString &category, const QString &type, const QString &name)
{
    // The handler runs after Answer has returned, when the dialogs come up, so it copies the three
    // strings; references to the caller's temporaries would dangle by then. Which dialog is up is
    // told by comparing it with the global form pointers, so a dialog not listed here gets no
    // click.
    rec.FillForms([=](QDialog *d) {
        if (d == NewEventFrm) {
            NewEventFrm->EventCatCombo->setEditText(category);
            NewEventFrm->EventTypeCombo->setEditText(type);
            NewEventFrm->EName->setText(name);
            NewEventFrm->OkBtn->click();
        } else if (d == EventFrm) {
            EventFrm->findChild<QPushButton *>(S("OKBtn"))->click();
        } else if (d == DefClassesFrm) {
            DefClassesFrm->OkBtn->click();
        }
    });
}

// "Defaults" of the editor: the answer to saving the event's classes, OK
// in the defaults window, then the answer to loading them.
void Defaults(bool save, bool load, TDialogRecorder &rec)
{
    // The reply to the save question has to be in place before the click below, because
    // DefClassesBtnClick runs its dialogs before it returns.
    rec.Answer(save ? mrYes : mrNo);
    // The reply to the load question is given only once the defaults window has been confirmed, so
    // it cannot be used up by the save question. The recorder is held by reference and must
    // outlive the click; the callers keep it on their own stack.
    rec.FillForms([&rec, load](QDialog *d) {
        if (d == DefClassesFrm) {
            DefClassesFrm->OkBtn->click();
            rec.Answer(load ? mrYes : mrNo);
        }
    });
    EventFrm->DefClassesBtnClick();
}

// Runs the whole New Event dialogue with its own recorder and returns the number left in
// SysObj->Event. The caller must be connected first; the tests also call Select with an empty
// class and 0 beforehand, so that no event is open.
int NewBarrelRace(const QString &name = S("Spring Fling"))
{
    TDialogRecorder rec;
    Answer(rec, Barrels, BarrelRace, name);
    EventObj->NewEvent();
    return SysObj->Event;
}

// Reads one column of an event's rows under the fixture's association only. Rows come in REC order
// unless another column is passed, which matters wherever the result is compared with a list.
QVariantList EventColumn(const char *table, const char *column, int event, const char *order = "REC")
{
    return Column(S(table), S(column), S("WHERE Association = :A AND Event = :E"), {{S("A"), Assoc}, {S("E"), event}},
                  S(order));
}

// Default classes belong to an association, a category and a type, not to an event, so this filter
// has no event number.
QVariantList DefaultColumn(const char *table, const char *column)
{
    return Column(S(table), S(column), S("WHERE Association = :A AND ECategory = :C AND App = :T"),
                  {{S("A"), Assoc}, {S("C"), Barrels}, {S("T"), BarrelRace}});
}

// REC is given the same value as EVENT, so one list of existing events sets the highest value of
// both counters at once.
void PutEvent(const QString &assoc, int event)
{
    Put(S("Events"), {{S("REC"), event},
                      {S("USERNAME"), S("ADMIN")},
                      {S("ASSOCIATION"), assoc},
                      {S("EVENT"), event},
                      {S("ENAME"), S("Old")}});
}

} // namespace

// Each test opens its own TConnected and builds its events from nothing, so the tests do not
// depend on one another's order. The forms are global objects, though, and a test that shows one
// should also close it.
class TestNewEvent : public QObject {
    Q_OBJECT

private slots:
    // Numbers over all associations, never one given before; the profile's
    // switches and the flags of a new event.
    void numbersAndSwitches_data()
    {
        QTest::addColumn<QString>("association");
        QTest::addColumn<QStringList>("existing"); // association:event
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("web");
        QTest::newRow("empty table") << Assoc << QStringList{} << 1 << true;
        // The highest number, 9, belongs to ABRA, so the next is 10. Going by NBHA alone would
        // give 6, and counting the six rows would give 7.
        QTest::newRow("over associations")
            << Assoc << S("NBHA:1 NBHA:2 NBHA:3 NBHA:4 NBHA:5 ABRA:9").split(u' ') << 10 << true;
        // The number is still 1 as in any empty table; only the WEB switch differs for this
        // association.
        QTest::newRow("DEMO posts nothing") << S("DEMO") << QStringList{} << 1 << false;
    }
    void numbersAndSwitches()
    {
        QFETCH(QString, association);
        QFETCH(QStringList, existing);
        QFETCH(int, event);
        QFETCH(bool, web);
        TConnected c;
        // Each entry splits at the colon: "ABRA:9" becomes association ABRA and event 9.
        for (const QString &e : existing)
            PutEvent(e.section(u':', 0, 0), e.section(u':', 1).toInt());
        Select(QString(), 0);
        // Set before the event is made, because the new row is looked up under this association
        // below.
        SysObj->Association = association;
        SysObj->UInterface = S("Brennick");
        QCOMPARE(NewBarrelRace(), event);

        // EventColumn would not do here: it filters on the fixture's association, while this one
        // varies by row.
        auto q = Select(S("SELECT * FROM Events WHERE Association = :A AND Event = :E"),
                        {{S("A"), association}, {S("E"), event}});
        QCOMPARE(q->RecordCount(), 1);
        const auto b = [&q](const char *f) { return q->FieldByName(S(f))->AsBoolean(); };
        // The record number follows the same rule as the event number: one past the highest REC,
        // so 9 gives 10 and an empty table gives 1.
        QCOMPARE(q->FieldByName(S("REC"))->AsInteger(), existing.isEmpty() ? 1 : 10);
        QCOMPARE(q->FieldByName(S("ENAME"))->AsString(), S("Spring Fling"));
        QCOMPARE(q->FieldByName(S("ECATEGORY"))->AsString(), Barrels);
        QCOMPARE(q->FieldByName(S("ETYPE"))->AsString(), BarrelRace);
        QCOMPARE(q->FieldByName(S("PLAYERS"))->AsString(), S("RiderHorse"));
        QCOMPARE(q->FieldByName(S("BDATE"))->AsDate(), QDate::currentDate());
        QCOMPARE(b("WEB"), web);
        // WEB is left out of both lists since it depends on the association. The column name
        // serves as the failure message, so a wrong switch is named in the log.
        for (const char *on : {"TIMED", "CLASSES", "RUNLISTS", "PAYOUTS", "CONTESTANTS", "LEDGER", "WEBUPD", "DRAWS",
                               "STANDINGS", "DRAGS"})
            QVERIFY2(b(on), on);
        for (const char *off : {"TEAMS", "BRACKETS", "JUDGED", "AUTOUPLOAD", "ISPRODUCT"})
            QVERIFY2(!b(off), off);
        QCOMPARE(SysObj->Event, event);
        QVERIFY(SysObj->IsEvent); // the window is on the new event
        QCOMPARE(SysObj->AudioInputLevel, 50000);
    }

    // The first event of a kind copies the profile into the association's
    // defaults; the second takes the defaults as edited since, dated today.
    void theSecondEventTakesTheEditedDefaults()
    {
        TConnected c;
        Select(QString(), 0);
        // Making this event fills the association's defaults as well as the event's own classes,
        // so the next two checks must show the same names in the same order.
        const int first = NewBarrelRace();
        QCOMPARE(DefaultColumn("Classes", "ECLASS"), (QVariantList{"Open 4D", "Youth 3D"}));
        QCOMPARE(EventColumn("EClasses", "ECLASS", first, "EORDER"), (QVariantList{"Open 4D", "Youth 3D"}));
        // Sorted by class name, so the formats line up as Open 4D with "4D" and Youth 3D with
        // "3D".
        QCOMPARE(EventColumn("EClassesDet", "EFORMAT", first, "ECLASS"), (QVariantList{"4D", "3D"}));

        // The producer renames a default class and gives it a second go.
        TDialogRecorder quiet;
        // The form is used without being shown. Category and type say whose default classes are
        // meant, so both must be set before RefreshClasses reads them.
        DefClassesFrm->ECategory = Barrels;
        DefClassesFrm->App = BarrelRace;
        DefClassesFrm->RefreshClasses();
        TDataSet &cls = *DefClassesFrm->Classes;
        const auto titles = [](QAbstractItemView *g) {
            // Reads the headings from the model by position, so the comparisons pin the order and
            // number of the columns as well as their wording.
            QStringList out;
            for (int i = 0; i < g->model()->columnCount(); ++i)
                out << g->model()->headerData(i, Qt::Horizontal).toString();
            return out;
        };
        QCOMPARE(titles(DefClassesFrm->ClassesGrid),
                 (QStringList{"ORDER", "CLASS", "ACCOUNT", "RACE", "SCORING", "TYPE", "SEG", "FLDTYPE", "CARRYS",
                              "PAYRULES", "RIDERS", "POINTS", "USE FEE", "FEE", "PICK", "FLOW", "COLOR", "EXEMPT"}));
        QCOMPARE(titles(DefClassesFrm->ClassDetGrid),
                 (QStringList{"ROUND", "ROUND NAME", "NOPAY", "SPLIT", "ALL", "RANK", "RIDERS", "%", "FEE", "ADDRULE",
                              "FORMAT", "TYPE"}));
        // Edit works on the current row, so the test must stand on the youth class before changing
        // it.
        QVERIFY(cls.Locate(S("ECLASS"), S("Youth 3D")));
        cls.Edit();
        cls.FieldByName(S("ECLASS"))->SetAsString(S("Youth/Junior 3D"));
        cls.Post();
        // The slash is dropped on saving: "Youth/Junior 3D" is stored as "YouthJunior 3D". Looking
        // for the name as typed would find nothing, and every later check uses the shortened form.
        QVERIFY(cls.Locate(S("ECLASS"), S("YouthJunior 3D")));
        TDataSet &det = *DefClassesFrm->ClassesDet;
        QCOMPARE(det.RecordCount(), 1); // its go followed the new name
        // The new go is filled in on Append, before anything is typed: one go exists, so the round
        // is 2, and split, type and riders get their starting values. Only the name is entered by
        // hand.
        det.Append();
        QCOMPARE(det.FieldByName(S("ROUND_NUM"))->AsInteger(), 2);
        QCOMPARE(det.FieldByName(S("DSPLIT"))->AsInteger(), 15);
        QCOMPARE(det.FieldByName(S("ETYPE"))->AsString(), S("Long"));
        QCOMPARE(det.FieldByName(S("RIDERS"))->AsInteger(), 1);
        det.FieldByName(S("RNAME"))->SetAsString(S("Go 2"));
        det.Post();
        DefClassesFrm->FormClose();
        // None of the edits may raise a message. If one did, the texts and the detail of the first
        // are printed to show which.
        QVERIFY2(quiet.Shown.isEmpty(), qPrintable(quiet.Texts().join(u'|') + (quiet.Shown.isEmpty() ? QString() : quiet.Shown.first().detail)));

        const int second = NewBarrelRace(S("Summer Slam"));
        QCOMPARE(second, first + 1);
        // Copying the profile again would bring "Youth 3D" back beside the renamed class and raise
        // the count above two.
        QCOMPARE(DefaultColumn("Classes", "ECLASS").size(), 2); // the profile is not copied again
        QCOMPARE(EventColumn("EClasses", "ECLASS", second, "EORDER"), (QVariantList{"Open 4D", "YouthJunior 3D"}));
        // Both goes must arrive under the new class name, the added one after the one from the
        // profile.
        QCOMPARE(Column(S("EClassesDet"), S("RNAME"), S("WHERE Event = :E AND EClass = :C"),
                        {{S("E"), second}, {S("C"), S("YouthJunior 3D")}}, S("ROUND_NUM")),
                 (QVariantList{"Go 1", "Go 2"}));
        // A loop over no rows would pass unnoticed; the comparison above has already shown that
        // this event has goes.
        for (const QVariant &d : EventColumn("EClassesDet", "RDATE", second))
            QCOMPARE(d.toDate(), QDate::currentDate());
    }

    // Only listed names pass, and OK names the first empty field alone.
    void theDialogTakesOnlyListedNames()
    {
        TConnected c;
        Select(QString(), 0);
        TDialogRecorder rec;
        NewEventFrm->show();
        NewEventFrm->OkBtn->click();
        QCOMPARE(rec.Texts(), QStringList{S("Category is undefined.")});
        // The refused OK leaves the dialog open for correction.
        QVERIFY(NewEventFrm->isVisible());

        rec.Clear();
        // "Barr" is the start of a listed category, so this shows that a partial match is refused
        // and the field emptied. Setting the text in code does not leave the field, so the exit
        // handler is called directly.
        NewEventFrm->EventCatCombo->setEditText(S("Barr"));
        NewEventFrm->EventCatComboExit();
        QCOMPARE(rec.Texts(), QStringList{S("Category must be selected from one of the names listed.")});
        QCOMPARE(NewEventFrm->EventCatCombo->currentText(), QString());

        rec.Clear();
        // The category has to be accepted first, because the types allowed depend on it: "Team
        // Roping" is then refused and "Poles" accepted.
        NewEventFrm->EventCatCombo->setEditText(Barrels);
        NewEventFrm->EventCatComboExit();
        NewEventFrm->EventTypeCombo->setEditText(S("Team Roping")); // another category's type
        NewEventFrm->EventTypeComboExit();
        QCOMPARE(rec.Texts(), QStringList{S("The event type must be selected from one of the names listed.")});
        QCOMPARE(NewEventFrm->EventTypeCombo->currentText(), QString());
        NewEventFrm->EventTypeCombo->setEditText(S("Poles"));
        NewEventFrm->EventTypeComboExit();
        NewEventFrm->OkBtn->click();
        // The recorder still holds the message about the type, so only the last text is compared.
        // Category and type are both valid now, which leaves the name as the first empty field.
        QCOMPARE(rec.Texts().last(), S("Event name is undefined."));
        NewEventFrm->CancelBtn->click();

        // Cancelled after an earlier OK: nothing is made.
        rec.Clear();
        rec.FillForms([](QDialog *d) { static_cast<TNewEventFrm *>(d)->CancelBtn->click(); });
        EventObj->NewEvent();
        QVERIFY(Column(S("Events"), S("REC")).isEmpty());
        // Escape must close the dialog just as Cancel does. A failing QVERIFY inside the lambda is
        // recorded but leaves only the lambda, so the check on the table below still runs.
        rec.FillForms([](QDialog *d) {
            QTest::keyClick(d, Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        });
        EventObj->NewEvent();
        QVERIFY(Column(S("Events"), S("REC")).isEmpty());
    }

    // Saving twice keeps one copy; loading keeps what entries name, says
    // so, and replaces the rest.
    void defaultsFromAndIntoTheEvent()
    {
        TConnected c;
        Select(QString(), 0);
        const int event = NewBarrelRace();
        // In EORDER the youth class is second, hence index 1. Its record number is kept to tell
        // later whether the row survived or was made anew.
        const int youth = EventColumn("EClasses", "REC", event, "EORDER").at(1).toInt();
        // This class is written without any go, so the defaults saved from the event hold three
        // classes but only two rows of detail.
        Put(S("EClasses"), {{S("REC"), NextMod->NextEClassRec()}, {S("USERNAME"), S("ADMIN")},
                            {S("ASSOCIATION"), Assoc}, {S("EVENT"), event}, {S("ECLASS"), S("Extra")},
                            {S("EORDER"), 3}, {S("RACE"), true}, {S("ETYPE"), S("Timed")}});
        // The row was written straight to the table, behind the editor's back; the refresh makes
        // the editor see it before its classes are saved.
        EventFrm->RefreshEvent();
        EventFrm->RefreshClasses(S("EOrder"));
        // Each round has its own recorder, so first() is that round's question. If saving added
        // without replacing, the second round would leave six default classes instead of three.
        for (int i = 0; i < 2; ++i) {
            TDialogRecorder rec;
            Defaults(true, false, rec);
            QCOMPARE(rec.Texts().first(), S("Replace existing default classes?"));
        }
        QCOMPARE(DefaultColumn("Classes", "ECLASS"), (QVariantList{"Open 4D", "Youth 3D", "Extra"}));
        QCOMPARE(DefaultColumn("ClassesDet", "ECLASS").size(), 2);

        // An entry in the youth class; the defaults lose "Extra".
        Put(S("Riders"), {{S("REC"), NextMod->NextRiderRec()}, {S("USERNAME"), S("ADMIN")}, {S("ASSOCIATION"), Assoc},
                          {S("EVENT"), event}, {S("ECLASS"), S("Youth 3D")}, {S("ROUND_NUM"), 1}, {S("RNAME"), S("Ann")}});
        // The two deletions make the effect of loading visible: "Extra" is now missing from the
        // defaults and should leave the event, while the event's "Open 4D" has lost its go and
        // should get it back from the defaults.
        Exec(S("DELETE FROM Classes WHERE EClass = 'Extra'"));
        Exec(S("DELETE FROM EClassesDet WHERE EClass = 'Open 4D'"));
        ServerMod->BKTransaction->CommitRetaining();
        TDialogRecorder rec;
        // Saving is declined because it would overwrite the defaults just trimmed with the event's
        // own classes; only the loading is accepted.
        Defaults(false, true, rec);
        QVERIFY2(rec.Saw(S("Replace existing classes with default classes?")), qPrintable(rec.Texts().join(u'|')));
        QVERIFY(rec.Saw(S("These classes have entries or ledger lines and are kept as they are: Youth 3D")));
        // "Extra" has no entries and no default, so it goes; "Open 4D" is replaced; "Youth 3D"
        // stays because Ann is entered in it.
        QCOMPARE(EventColumn("EClasses", "ECLASS", event, "EORDER"), (QVariantList{"Open 4D", "Youth 3D"}));
        QVERIFY(EventColumn("EClasses", "REC", event).contains(youth)); // the same row, not a copy
        QCOMPARE(EventColumn("EClassesDet", "ECLASS", event, "ECLASS"), (QVariantList{"Open 4D", "Youth 3D"}));
        QCOMPARE(EventColumn("Riders", "RNAME", event), QVariantList{"Ann"});
        // Read from the editor's own dataset with no refresh by the test, so loading itself must
        // have brought it up to date.
        QCOMPARE(EventMod->EClasses->RecordCount(), 2); // the editor shows them
        EventFrm->reject();
    }

    // Prints to a PDF in a temporary directory and compares the text drawn from it. The directory
    // is removed when dir goes out of scope, so the file must be read before then.
    void theDefaultsPrintWithTheirHeadings()
    {
        TConnected c;
        Select(QString(), 0);
        NewBarrelRace();
        // Youth 3D normally follows Open 4D. Marking it as no race is what should turn the order
        // round in the last check.
        Exec(S("UPDATE Classes SET Race = FALSE WHERE EClass = 'Youth 3D'"));
        ServerMod->BKTransaction->CommitRetaining();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("classes.pdf"));
        Printer()->SetOutputFileName(pdf);
        DefClassesFrm->ECategory = Barrels;
        DefClassesFrm->App = BarrelRace;
        DefClassesFrm->PrintClasses();
        // simplified() turns each run of spaces and line breaks into one space, so the phrases
        // below match whatever the column gaps. In "Go 1 False 15" the rank is blank, NoPay is
        // False and the split is 15.
        const QString text = PdfText(pdf).simplified();
        for (const char *t : {"Default Classes", "NBHA", "Barrel Race", "Order", "Class Account Race Scoring Type",
                              "Rnd Name Rank NoPay Split All % Fee AddRule Format Type Color", "Go 1 False 15"})
            QVERIFY2(text.contains(S(t)), qPrintable(S(t) + S("\n---\n") + text));
        // Classes that are no race come first.
        QVERIFY(text.indexOf(S("Youth 3D")) < text.indexOf(S("Open 4D")));
    }

    // A category made in the profiles editor is a profile at once, and its
    // default classes are its own, whatever event is open.
    void theProfilesEditorMakesAndErasesProfiles()
    {
        TConnected c;
        Select(QString(), 0);
        NewBarrelRace();
        TDialogRecorder rec;
        // A new category asks for two descriptions, first the category and then its first type,
        // and each dialog takes the next name. The list is captured by reference so names can be
        // added later; takeFirst needs one to be waiting whenever the dialog opens.
        QStringList names{S("Gymkhana"), S("Keyhole")};
        rec.FillForms([&names](QDialog *d) {
            if (d == DescFrm) {
                DescFrm->Description->setText(names.takeFirst());
                DescFrm->OkBtn->click();
            } else if (d == DefClassesFrm) {
                // The open event has two classes and its own profile has defaults, yet the new
                // profile must show none.
                QCOMPARE(DefClassesFrm->Classes->RecordCount(), 0);
                DefClassesFrm->OkBtn->click();
            }
        });
        // Set before show, which is expected to load this profile: the button is enabled and TIMED
        // is ticked right after.
        AppFrm->ECategory = Barrels;
        AppFrm->EType = BarrelRace;
        AppFrm->show();
        QVERIFY(AppFrm->ClassesBtn->isEnabled());
        QVERIFY(AppFrm->findChild<QCheckBox *>(S("TIMEDCk"))->isChecked());
        AppFrm->NewCatBtnClick();
        // The first type's name is stored in both ETYPE and APP.
        QCOMPARE(Column(S("Apps"), S("ETYPE"), S("WHERE ECategory = 'Gymkhana'")), QVariantList{"Keyhole"});
        QCOMPARE(Column(S("Apps"), S("APP"), S("WHERE ECategory = 'Gymkhana'")), QVariantList{"Keyhole"});
        QVERIFY(AppFrm->ClassesBtn->isEnabled());
        auto *judged = AppFrm->findChild<QCheckBox *>(S("JUDGEDCk"));
        QVERIFY(!judged->isChecked());
        judged->click();
        // The run-list switches a new event takes over; the space bar ticks too.
        auto *draws = AppFrm->findChild<QCheckBox *>(S("DRAWSCk"));
        draws->setFocus();
        QTest::keyClick(draws, Qt::Key_Space);
        AppFrm->findChild<QCheckBox *>(S("STANDINGSCk"))->click();
        // DRAGS is left alone on purpose, so the check after OK also shows that an unticked switch
        // is stored as false.
        QVERIFY(!AppFrm->findChild<QCheckBox *>(S("DRAGSCk"))->isChecked());
        // Opens the defaults window, where the handler above checks for zero classes, before the
        // profile itself is saved.
        AppFrm->ClassesBtnClick();
        AppFrm->OkBtnClick();
        QCOMPARE(Column(S("Apps"), S("JUDGED"), S("WHERE ECategory = 'Gymkhana'")), QVariantList{true});
        for (const auto &[flag, on] : {std::pair{"DRAWS", true}, std::pair{"DRAGS", false}, std::pair{"STANDINGS", true}})
            QCOMPARE(Column(S("Apps"), S(flag), S("WHERE ECategory = 'Gymkhana'")), QVariantList{on});

        // A new type of the category, as the description dialog names it.
        names << S("Pole Bending");
        AppFrm->NewBtnClick();
        QCOMPARE(DescFrm->windowTitle(), S("New Application Type"));
        QCOMPARE(Column(S("Apps"), S("APP"), S("WHERE ECategory = 'Gymkhana'"), {}, S("APP")),
                 (QVariantList{"Keyhole", "Pole Bending"}));

        AppFrm->ECategory = S("Gymkhana");
        AppFrm->EType = S("Keyhole");
        // Shown again so the form stands on the Gymkhana profile. Erasing works on the whole
        // category, so Keyhole and Pole Bending must both go, and with no profile left the classes
        // button is disabled.
        AppFrm->show();
        AppFrm->EraseCatBtnClick();
        QVERIFY(Column(S("Apps"), S("REC"), S("WHERE ECategory = 'Gymkhana'")).isEmpty());
        QVERIFY(!AppFrm->ClassesBtn->isEnabled());
        AppFrm->CancelBtnClick();
    }

    // The wizard's pages and buttons, and what it asked for lands on the
    // event: Next refuses an empty name; with nothing asking for
    // registrations, Next and Back pass their page by.
    void theWizardsAnswersMakeTheEvent()
    {
        TConnected c;
        Select(QString(), 0);
        TDialogRecorder rec;
        TEventWizardFrm &w = *EventWizardFrm;
        w.show();
        QCOMPARE(w.Page(), 1);
        QVERIFY(w.NextBtn->isEnabled() && !w.BackBtn->isEnabled() && !w.FinishedBtn->isEnabled());
        QVERIFY(!w.findChild<QLabel *>(S("BroadcastPicture"))->pixmap().isNull());
        // Next is enabled even with an empty name; the refusal comes as a message on the click,
        // and the page stays at 1.
        w.NextBtn->click();
        QCOMPARE(rec.Texts(), QStringList{S("An event name is required!")});
        QCOMPARE(w.Page(), 1);
        w.EName->setText(S("Fall Classic"));
        QVERIFY(w.NextBtn->isEnabled());
        auto *begin = w.findChild<QDateEdit *>(S("bDatePicker"));
        begin->setDate(QDate(2027, 3, 6));
        // Setting the date in code does not leave the field, so the handler is called by hand. It
        // carries the begin date over to the end date.
        w.bDatePickerExit();
        QCOMPARE(w.findChild<QDateEdit *>(S("eDatePicker"))->date(), QDate(2027, 3, 6));
        w.NextBtn->click();
        // Page 2 is the one passed by: Next goes from 1 to 3, and Back returns from 3 to 1.
        QCOMPARE(w.Page(), 3);
        QVERIFY(w.FinishedBtn->isEnabled() && !w.NextBtn->isEnabled() && w.BackBtn->isEnabled());
        w.BackBtn->click();
        QCOMPARE(w.Page(), 1);
        QVERIFY(!w.FinishedBtn->isEnabled());
        w.NextBtn->click();
        w.FinishedBtn->click();
        QCOMPARE(GlobalObj->FrmResult, 1);

        // NewEvent is given a pointer to this copy, so it must live until that call returns.
        const TWizardAnswers answers = w.Answers();
        rec.FillForms([](QDialog *d) {
            if (d == NewEventFrm) {
                // The wizard's name is already in the dialog, so only category and type are filled
                // in here.
                QCOMPARE(NewEventFrm->EName->text(), S("Fall Classic"));
                NewEventFrm->EventCatCombo->setEditText(Barrels);
                NewEventFrm->EventTypeCombo->setEditText(BarrelRace);
                NewEventFrm->OkBtn->click();
            } else if (d == EventFrm) {
                // The editor is left without OK, and the event must exist all the same, as the
                // query below shows.
                EventFrm->reject();
            }
        });
        EventObj->NewEvent(&answers);
        auto q = Select(S("SELECT * FROM Events WHERE Event = :E"), {{S("E"), SysObj->Event}});
        QCOMPARE(q->FieldByName(S("ENAME"))->AsString(), S("Fall Classic"));
        QCOMPARE(q->FieldByName(S("BDATE"))->AsDate(), QDate(2027, 3, 6));
        // The test never sets the times; 9:00 and 17:00 are what the wizard starts with.
        QCOMPARE(q->FieldByName(S("BTIME"))->AsTime(), QTime(9, 0));
        QCOMPARE(q->FieldByName(S("ETIME"))->AsTime(), QTime(17, 0));
        for (const char *on : {"BROADCAST", "TIMED"})
            QVERIFY2(q->FieldByName(S(on))->AsBoolean(), on);
        // The goes take the event's begin date from the wizard, not today's date as in an event
        // made without it.
        for (const QVariant &d : EventColumn("EClassesDet", "RDATE", SysObj->Event))
            QCOMPARE(d.toDate(), QDate(2027, 3, 6));
    }
};

// QTEST_MAIN starts a QApplication, which the widgets need. The .moc file is included because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestNewEvent)
#include "test_newevent.moc"
