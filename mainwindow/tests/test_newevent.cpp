// A first start on a fresh install makes its first event from a starter
// profile through the window, and the field picker keeps the columns its
// callers read.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AssocU.h"
#include "core/LogonFrmU.h"
#include "core/SetupFrmU.h"
#include "events/EventFrmU.h"
#include "events/EventWizardFrmU.h"
#include "events/ImportDataFrmU.h"
#include "events/NewEventFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/RegistryU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// Has to run before the window is created, so that the setting is there when the program starts.
// The true lets OpenKey create the key, which a fresh install may lack.
void NoInternet()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(DatabaseKey + S("\\Brennick"), true));
    reg.WriteBool(S("InternetAccess"), false);
}

// Keeps the order of the list, so comparing the result checks the order as well as the entries.
QStringList Items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

QStringList Items(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

// Each test builds its own window. The first starts from an empty database and goes on using the
// event it has made; the second needs only a connected window and the field picker.
class TestNewEventWindow : public QObject {
    Q_OBJECT

private slots:
    // Yes to the first start's question, a starter profile and a name: the
    // event is made, edited and current, and its run lists are there.
    void aFreshInstallMakesItsFirstEvent()
    {
        TTestHome home;
        // The home, the database and the registry setting are prepared before TWindow is built,
        // and the recorder is in place before any dialog can open.
        PointAtFile(FreshDatabase(home.StadivoDir()));
        NoInternet();
        TDialogRecorder rec;
        QStringList categories, types;
        // Does the user's part in each form: shows it, fills it, clicks, and hands the result back
        // to the code that opened it. Which branch runs depends on the form, so the order in which
        // they open is left to the program.
        rec.OnForm = [&](const TDialogRequest &r) {
            auto *form = qobject_cast<QDialog *>(r.form);
            // Clears a result left from an earlier showing, which could otherwise pass for this
            // one's answer.
            form->setResult(mrNone);
            form->show();
            if (form == LogonFrm) {
                LogonFrm->PassWordFld->setText(S("arena-7"));
                LogonFrm->ConfirmFld->setText(S("arena-7"));
                QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
                // Queued here because the question comes after the logon closes, when the test has
                // no other chance to step in.
                rec.Answer(mrYes); // "... has no Events. Create a new event?"
            } else if (form == NewEventFrm) {
                // The popup is opened before the items are read, so that a list filled on
                // drop-down is there.
                NewEventFrm->EventCatCombo->showPopup();
                categories = Items(NewEventFrm->EventCatCombo);
                NewEventFrm->EventCatCombo->hidePopup();
                // The category is set before the types are opened, because the types offered go
                // with it: "Barrel Racing" gives "Barrel Race" and "Poles".
                NewEventFrm->EventCatCombo->setEditText(S("Barrel Racing"));
                NewEventFrm->EventTypeCombo->showPopup();
                types = Items(NewEventFrm->EventTypeCombo);
                NewEventFrm->EventTypeCombo->hidePopup();
                NewEventFrm->EventTypeCombo->setEditText(S("Barrel Race"));
                QTest::keyClicks(NewEventFrm->EName, S("Spring Fling"));
                QTest::mouseClick(NewEventFrm->OkBtn, Qt::LeftButton);
            } else if (form == EventFrm) {
                QTest::mouseClick(EventFrm->findChild<QPushButton *>(S("OKBtn")), Qt::LeftButton);
            }
            TDialogAnswer a;
            // A form still visible has refused its button, so mrNone is returned for it and not a
            // result it never set.
            a.result = form->isVisible() ? int(mrNone) : form->result();
            form->hide();
            return a;
        };
        TWindow w;
        TMainFrm &f = *MainFrm;
        f.show();
        // Called directly instead of waiting for a tick. The handler above answers each form as it
        // opens, so the whole first start is over when this returns.
        f.Timer1Timer();
        QVERIFY(rec.Saw(S("The DEMO Association has no Events. Create a new event?")));
        QCOMPARE(categories, (QStringList{"Barrel Racing", "Cattle Events", "Roping", "Team Sports"}));
        QCOMPARE(types, (QStringList{"Barrel Race", "Poles"}));

        QCOMPARE(SysObj->Event, 1);
        QVERIFY(SysObj->IsEvent);
        QCOMPARE(f.EventsCombo->currentText(),
                 EventItemText(1, QDate::currentDate(), S("Spring Fling")));
        QVERIFY(f.NewEventBtn->isEnabled());
        QVERIFY(f.RaceControl->isTabVisible(f.RaceControl->indexOf(f.RacesTab)));

        f.RaceControl->setCurrentWidget(f.RacesTab);
        // The drop-down and change handlers are called by hand because setting the index in code
        // is not a user's choice. The class comes first, since the rounds are listed for it: index
        // 1 is "Youth 3D", with the single round "1 Go 1".
        f.RaceClassComboDropDown();
        QCOMPARE(Items(f.RaceClassCombo), (QStringList{"Open 4D", "Youth 3D"}));
        f.RaceClassCombo->setCurrentIndex(1);
        f.RaceClassComboChange();
        f.RaceRoundComboDropDown();
        QCOMPARE(Items(f.RaceRoundCombo), QStringList{"1 Go 1"});

        // "New" asks first; No makes nothing.
        rec.Clear();
        // The answer must be queued before the click, which does not return until the question is
        // answered.
        rec.Answer(mrNo);
        QTest::mouseClick(f.NewEventBtn, Qt::LeftButton);
        QCOMPARE(rec.Texts(), QStringList{"Create a New Event?"});
        QCOMPARE(SysObj->Event, 1);

        // The wizard makes an event only when finished; Escape makes none.
        const auto wizard = [&](bool finish) {
            rec.Clear();
            rec.FillForms([finish](QDialog *d) {
                if (d == EventWizardFrm && !finish) {
                    QTest::keyClick(d, Qt::Key_Escape);
                    QVERIFY(!d->isVisible());
                } else if (d == EventWizardFrm) {
                    EventWizardFrm->EName->setText(S("Fall Classic"));
                    EventWizardFrm->NextBtn->click();
                    EventWizardFrm->FinishedBtn->click();
                } else if (d == NewEventFrm) {
                    NewEventFrm->EventCatCombo->setEditText(S("Barrel Racing"));
                    NewEventFrm->EventTypeCombo->setEditText(S("Barrel Race"));
                    NewEventFrm->OkBtn->click();
                } else if (d == EventFrm) {
                    // Leaving the event's own form by reject does not undo the event; the checks
                    // below still find it.
                    EventFrm->reject();
                }
            });
            f.NewEventWizardMnu->trigger();
        };
        wizard(false);
        QCOMPARE(rec.Titles(), QStringList{EventWizardFrm->windowTitle()});
        QCOMPARE(SysObj->Event, 1);
        wizard(true);
        // The number is 2, so neither the refused "New" nor the escaped wizard used one up.
        QCOMPARE(SysObj->Event, 2);
        QCOMPARE(SysObj->EName, S("Fall Classic"));
    }

    // The picker's list is the callers' column order: doubles kept, moves
    // at the ends refused, and the same list offered on the next use.
    void theFieldPickerKeepsTheColumnsInOrder()
    {
        TConnectedWindow w;
        TImportDataFrm &d = *ImportDataFrm;
        TDialogRecorder rec;
        QStringList seen;
        rec.FillForms([&](QDialog *) {
            d.ListBox1->clearSelection();
            // The file's field names, as the list offers them.
            const auto item = [&d](const char *field) {
                // Compares the field name behind each entry. A name that is not in the list gives
                // null, which the callers do not check.
                for (int i = 0; i < d.ListBox1->count(); ++i)
                    if (TImportDataFrm::FieldOf(d.ListBox1->item(i)) == S(field))
                        return d.ListBox1->item(i);
                return static_cast<QListWidgetItem *>(nullptr);
            };
            QCOMPARE(Items(d.ListBox1), (QStringList{"EClass", "RClass", "GDate", "GTime", "Pool", "Game", "VTeam", "Visitor",
                                                     "VScore", "HTeam", "Home", "HScore", "Park", "Loc", "Price"}));
            // The picks are added in list order, not in the order selected: EClass, VTeam, VScore.
            // The second VTeam added below makes it EClass, VTeam, VScore, VTeam.
            for (const char *f : {"VScore", "EClass", "VTeam"}) // picked out of list order
                item(f)->setSelected(true);
            d.AddFldBtn->click();
            d.ListBox1->clearSelection();
            item("VTeam")->setSelected(true);
            d.AddFldBtn->click();
            d.ListBox2->setCurrentRow(-1);
            for (QToolButton *b : {d.RemoveFldBtn, d.MoveUp, d.MoveDown})
                b->click(); // nothing current: nothing moves
            // The first row cannot go up, nor the last row 3 down, so the order is unchanged until
            // row 2, VScore, moves above the first VTeam.
            d.ListBox2->setCurrentRow(0);
            d.MoveUp->click();
            d.ListBox2->setCurrentRow(3);
            d.MoveDown->click();
            d.ListBox2->setCurrentRow(2);
            d.MoveUp->click(); // VScore before the first VTeam
            // Copied while the form is open, to show afterwards that closing it with OK leaves the
            // list as it was.
            seen = d.Fields();
            QCOMPARE(Items(d.ListBox2), (QStringList{"EClass", "VScore", "VTeam", "VTeam"}));
            QCOMPARE(d.findChild<QLabel *>(S("Label2"))->text(), S("Fields To Import"));
            d.OKBtn->click();
        });
        d.setWindowTitle(S("Export Games"));
        QCOMPARE(Dialogs::ShowModal(&d), int(mrOk));
        QCOMPARE(seen, (QStringList{"EClass", "VScore", "VTeam", "VTeam"}));
        QCOMPARE(d.Fields(), seen);

        // Next use: the choice is offered again, the vocabulary rebuilt.
        d.ListBox1->clear();
        rec.FillForms([&](QDialog *) {
            QCOMPARE(d.ListBox1->count(), 15);
            d.CancelBtn->click();
        });
        QCOMPARE(Dialogs::ShowModal(&d), int(mrCancel));
        // Cancel keeps the earlier choice too.
        QCOMPARE(d.Fields(), seen);

        rec.Answer(mrYes);
        // Clearing asks first, so the Yes is queued before the call.
        d.ClearListBox2BtnClick();
        QCOMPARE(rec.Texts().last(), S("Clear Fields List?"));
        QVERIFY(d.Fields().isEmpty());
    }
};

QTEST_MAIN(TestNewEventWindow)
#include "test_newevent.moc"
