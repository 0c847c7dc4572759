// The event editor's own rules: the name box, the begin date, the guard
// of the feature rules, and what closing stores.

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "core/QryModU.h"
#include "events/EventFrmU.h"
#include "events/EventModU.h"
#include "events/EventsU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using namespace RaceFixture;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

template <class T> T *Part(const char *name)
{
    T *w = EventFrm->findChild<T *>(S(name));
    if (!w)
        qFatal("no %s in the editor", name);
    return w;
}

void MakeEventRow(const QVariantHash &cols)
{
    Put(S("Events"), With(Scope(), With({{S("REC"), NextMod->NextEventRec()},
                                         {S("USERNAME"), S("ADMIN")},
                                         {S("ENAME"), S("Spring Fling")},
                                         {S("BDATE"), QDate(2026, 5, 2)},
                                         {S("EDATE"), QDate(2026, 5, 3)},
                                         {S("CDATE"), QDate(2026, 4, 25)}},
                                        cols)));
    Select(QString(), 0);
    SysObj->UInterface = S("Brennick");
}

QVariant EventValue(const char *column)
{
    return Column(S("Events"), S(column)).value(0);
}

} // namespace

class TestEventFrm : public QObject {
    Q_OBJECT

private slots:
    // A feature rule that cannot store tells why and leaves the window
    // free to act on the next click.
    void aFailedFeatureRuleReleasesTheGuard()
    {
        TConnected c;
        // The group takes the event's name, longer than a group name may be.
        MakeEventRow({{S("ENAME"), QString(150, u'n')}, {S("BROADCAST"), true}, {S("TOURNAMENT"), true}});
        SysObj->EName = QString(150, u'n');
        EventFrm->RefreshEvent();
        TDialogRecorder dialogs;
        EventFrm->SetDB();
        QCOMPARE(dialogs.Shown.size(), 1);
        QVERIFY(dialogs.Shown.first().text.startsWith(S("Your change was not saved.")));
        QVERIFY(!SysObj->UpDating);
        QVERIFY(!EventValue("THEADER").toBool());
        QVERIFY(EventMod->EventQry->Active()); // shown again as stored
    }

    // The end and close dates follow the begin date, and every round of
    // the event dated before it moves to it, whichever class list is open.
    void aNewBeginDateMovesTheEventsEarlierRounds()
    {
        TConnected c;
        MakeEventRow({});
        MakeClass(S("Open"), 1);
        MakeClass(S("Youth"), 2);
        MakeRound(S("Open"), 1, {{S("RDATE"), QDate(2026, 5, 2)}});
        MakeRound(S("Open"), 2, {{S("RDATE"), QDate(2026, 5, 20)}});
        MakeRound(S("Youth"), 1, {{S("RDATE"), QDate(2026, 5, 3)}});
        EventFrm->RefreshEvent();
        Part<QDateEdit>("bDatePicker")->setDate(QDate(2026, 5, 10));
        EventFrm->bDatePickerExit();
        QCOMPARE(EventValue("BDATE").toDate(), QDate(2026, 5, 10));
        QCOMPARE(EventValue("EDATE").toDate(), QDate(2026, 5, 10));
        QCOMPARE(EventValue("CDATE").toDate(), QDate(2026, 4, 25));
        QCOMPARE(Column(S("EClassesDet"), S("RDATE")),
                 (QVariantList{QDate(2026, 5, 10), QDate(2026, 5, 20), QDate(2026, 5, 10)}));

        // Back before the close date: the close date comes back with it.
        Part<QDateEdit>("bDatePicker")->setDate(QDate(2026, 4, 20));
        EventFrm->bDatePickerExit();
        QCOMPARE(EventValue("CDATE").toDate(), QDate(2026, 4, 20));
        QCOMPARE(EventValue("EDATE").toDate(), QDate(2026, 5, 10));
    }

    // Each refused character typed goes with one message; the bar is let
    // through for closing to make a blank, apostrophes are names' own.
    void theNameBoxRefusesFileNameCharacters()
    {
        TConnected c;
        MakeEventRow({});
        EventFrm->RefreshEvent();
        TDialogRecorder dialogs;
        auto *name = Part<QLineEdit>("EName");
        name->setText(S("O'Day's Open: 1D/2D|3D"));
        QCOMPARE(name->text(), S("O'Day's Open 1D2D|3D"));
        QCOMPARE(dialogs.Shown.size(), 2);
        QCOMPARE(dialogs.Shown.first().text, S("Control \\/:?\"<>| characters are forbidden"));
        QCOMPARE(EventMod->EventQry->FieldByName(S("ENAME"))->AsString(), S("O'Day's Open 1D2D|3D"));
    }

    // A name written elsewhere is made fit for a file on closing: its
    // file-name characters become a hyphen or a blank, its quotes go; the
    // other texts keep theirs.
    void closingMakesTheNameFitForAFile()
    {
        TConnected c;
        MakeEventRow({{S("ENAME"), S("Finals 1/2: who?|\"A\"")}, {S("CONTACT"), S("Jo O'Neil \"JJ\"")},
                      {S("MEMO"), S("Bring 'em")}, {S("WEBUPD"), false}});
        EventFrm->RefreshEvent();
        TDialogRecorder dialogs;
        dialogs.FillForms([](QDialog *form) {
            form->findChild<QAbstractButton *>(S("OKBtn"))->click();
        });
        QCOMPARE(Dialogs::ShowModal(EventFrm), int(mrOk));
        QCOMPARE(GlobalObj->FrmResult, 1);
        QCOMPARE(EventValue("ENAME").toString(), S("Finals 1-2  who  A"));
        QCOMPARE(SysObj->EName, S("Finals 1-2  who  A"));
        QCOMPARE(EventValue("CONTACT").toString(), S("Jo O'Neil \"JJ\""));
        QCOMPARE(EventValue("MEMO").toString(), S("Bring 'em"));
        QVERIFY(EventValue("WEBUPD").toBool());
        QVERIFY(!EventFrm->findChild<QObject *>(S("CancelBtn")));
    }

    // A class stored in the editor marks the event for the upload; what is
    // typed into the event's own fields afterwards is still stored.
    void theEventsFieldsStoreAfterAStoredClass()
    {
        TConnected c;
        MakeEventRow({{S("WEBUPD"), false}});
        TDialogRecorder dialogs;
        dialogs.FillForms([](QDialog *form) {
            auto *pages = form->findChild<QTabWidget *>(S("ProfileControl"));
            pages->setCurrentWidget(form->findChild<QWidget *>(S("ClassesTab")));
            TDataSet &cls = *EventMod->EClasses;
            cls.Append();
            cls.FieldByName(S("ECLASS"))->SetAsString(S("Open"));
            cls.Post();
            pages->setCurrentWidget(form->findChild<QWidget *>(S("SpecificsTab")));
            form->findChild<QLineEdit *>(S("EName"))->setText(S("Fall Fling"));
            form->findChild<QAbstractButton *>(S("OKBtn"))->click();
        });
        Dialogs::ShowModal(EventFrm);
        QStringList said;
        for (const TDialogRequest &r : dialogs.Shown)
            if (r.kind != TDialogRequest::ModalForm)
                said << r.text;
        QVERIFY2(said.isEmpty(), qPrintable(said.join(u'|')));
        QCOMPARE(EventValue("ENAME").toString(), S("Fall Fling"));
        QVERIFY(EventValue("WEBUPD").toBool());
        QCOMPARE(Column(S("EClasses"), S("ECLASS")), QVariantList{S("Open")});
    }

    // Escape leaves as the close box does: nothing asked, what was typed
    // stored, the event marked for the upload, no OK.
    void escapeStoresWhatWasTyped()
    {
        TConnected c;
        MakeEventRow({{S("WEBUPD"), false}});
        EventFrm->RefreshEvent();
        TDialogRecorder dialogs;
        dialogs.FillForms([](QDialog *form) {
            form->activateWindow();
            QApplication::setActiveWindow(form);
            auto *name = form->findChild<QLineEdit *>(S("EName"));
            name->setFocus();
            QCoreApplication::processEvents();
            QTest::keyClick(name, Qt::Key_End);
            QTest::keyClicks(name, S(" 2"));
            QTest::keyClick(name, Qt::Key_Escape);
        });
        QCOMPARE(Dialogs::ShowModal(EventFrm), -1);
        QStringList said;
        for (const TDialogRequest &r : dialogs.Shown)
            if (r.kind != TDialogRequest::ModalForm)
                said << r.text;
        QVERIFY2(said.isEmpty(), qPrintable(said.join(u'|')));
        QCOMPARE(GlobalObj->FrmResult, -1);
        QCOMPARE(EventValue("ENAME").toString(), S("Spring Fling 2"));
        QVERIFY(EventValue("WEBUPD").toBool());
    }
};

QTEST_MAIN(TestEventFrm)
#include "test_eventfrm.moc"
