// The File, Reports and Help commands through the window: setup for
// administrators only, the setup report, the SQL window behind the
// administrator log-in, the browser and support commands, and the keypad
// page that never locks a user without a key out.

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "core/AdminFrmU.h"
#include "core/LogonFrmU.h"
#include "core/SQLqueryFrmU.h"
#include "core/SetupFrmU.h"
#include "core/SetupU.h"
#include "core/SupportFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/PrinterU.h"
#include "platform/RegistryU.h"
#include "testing/ProgramU.h"
#include "testing/UrlCatcherU.h"
#include "testing/WindowU.h"

using namespace Testing;

namespace {

// Stores only hashes: the password always, the key only when one is given. An empty key is written
// as NULL, which is how a test gets a user without a key. The insert is not committed here, so
// callers follow it with CommitRetaining.
void AddUser(int id, const QString &name, const QString &password, const QString &access,
             const QString &key = QString())
{
    Exec(QStringLiteral("INSERT INTO BKUsers (UserID, UName, UPass, UKey, Access, Association) "
                        "VALUES (:ID, :Name, :Pass, :UKey, :Access, 'DEMO')"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("Name"), name},
          {QStringLiteral("Pass"), HashPassWord(password)},
          {QStringLiteral("UKey"), key.isEmpty() ? QVariant() : QVariant(HashPassWord(key))},
          {QStringLiteral("Access"), access}});
}

// Gives the first field of the first row as text, so the query must return at least one row and
// its first column is the one that counts.
QString Scalar(const QString &sql)
{
    auto q = Select(sql);
    return q->Fields().at(0)->AsString();
}

// Writes under the program's key in HKEY_LOCAL_MACHINE, asking OpenKey to create it if absent. A
// failed QVERIFY returns from this helper only: the value is then not written, and the calling
// test runs on with the failure recorded.
void ProgramSetting(const QString &name, const QString &value)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(SysObj->ProgramKey(), true));
    reg.WriteString(name, value);
}

// True only when the File menu is enabled and the top panel is not hidden, so a check for
// !MenusOn() already passes when one of the two is off. isHidden() looks at the panel's own state
// and does not depend on its parents being on screen.
bool MenusOn() { return MainFrm->FileMnu->menuAction()->isEnabled() && !MainFrm->TopPanel->isHidden(); }

} // namespace

// Every test builds its own TConnectedWindow first and the TDialogRecorder after it, so the
// recorder is destroyed before the window it listens to. The forms are reached through their
// global pointers, which makes the window a precondition for everything else in a test.
class TestFileCmds : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot first and then calls setupIsForAdministrators once for each row.
    void setupIsForAdministrators_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Admin") << "Admin" << true;
        QTest::newRow("Power") << "Power" << false;
        QTest::newRow("Guest") << "Guest" << false;
    }
    void setupIsForAdministrators()
    {
        QFETCH(QString, access);
        QFETCH(bool, opens);
        TConnectedWindow w;
        TDialogRecorder rec;
        // The access level is set directly, without a log-in, so only the check made by the menu
        // command is tested.
        SysObj->UserAccess = access;
        MainFrm->SetupMnu->trigger();
        QCOMPARE(rec.Shown.size(), 1);
        if (opens) {
            QCOMPARE(rec.Shown[0].kind, TDialogRequest::ModalForm);
            QCOMPARE(rec.Shown[0].form, static_cast<QWidget *>(SetupFrm));
        } else {
            QCOMPARE(rec.Shown[0].kind, TDialogRequest::ShowMessage);
            QCOMPARE(rec.Texts(), QStringList{QStringLiteral("Only the Administrator can access Setup!")});
        }
    }

    void setupReportPrintsToPdf()
    {
        TConnectedWindow w;
        TDialogRecorder rec;
        // A first load that returns false gets one more try; only two failures in a row fail the
        // test.
        QVERIFY(SetupObj->LoadSetup() || SetupObj->LoadSetup());
        SetupObj->LoadSetupDet();
        // Set after the loads, so that these values stand when the report runs; the text checks
        // below look for both.
        SysObj->Association = QStringLiteral("DEMO");
        SysObj->PName = QStringLiteral("Bar W Productions");
        const QString pdf = w.Home.Documents() + QStringLiteral("/setup.pdf");
        Printer()->SetOutputFileName(pdf);
        MainFrm->findChild<QAction *>(QStringLiteral("PrnSetupMnu"))->trigger();
        // value(0) yields a default request if nothing was shown, where an index would run out of
        // range.
        QCOMPARE(rec.Shown.value(0).kind, TDialogRequest::PrintDialog);
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("DEMO Setup Information")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Bar W Productions")));

        // A cancelled printer dialog prints nothing.
        QVERIFY(QFile::remove(pdf));
        // The first run's PDF has been removed, so a file found below could only come from this
        // second run.
        rec.Answer(mrCancel);
        MainFrm->findChild<QAction *>(QStringLiteral("PrnSetupMnu"))->trigger();
        QVERIFY(!QFile::exists(pdf));
    }

    // Opened by any user once an administrator has logged in; whatever ran
    // there is undone by Cancel.
    void sqlWindowBehindTheAdministratorLogon()
    {
        TConnectedWindow w;
        AddUser(1, QStringLiteral("Boss"), QStringLiteral("pw-1"), QStringLiteral("Admin"));
        AddUser(2, QStringLiteral("Pat"), QStringLiteral("pw-2"), QStringLiteral("Power"));
        // Committed before the SQL window opens, so that undoing its work leaves both users in
        // place; the last check still has to find Pat.
        ServerMod->BKTransaction->CommitRetaining();
        SysObj->UserName = QStringLiteral("Pat");
        SysObj->UserAccess = QStringLiteral("Power");
        TDialogRecorder rec;

        // A log-in cancelled, or one that is no administrator's, opens nothing.
        for (const QString &name : {QString(), QStringLiteral("Pat")}) {
            rec.Clear();
            rec.FillForms([&name](QDialog *form) {
                if (name.isEmpty()) {
                    QTest::mouseClick(AdminFrm->CancelBtn, Qt::LeftButton);
                    return;
                }
                // Pat's password is the right one, so it is the Power access that has to keep the
                // SQL window shut.
                AdminFrm->UserNameFld->setText(name);
                AdminFrm->PasswordFld->setText(QStringLiteral("pw-2"));
                QTest::mouseClick(AdminFrm->OkBtn, Qt::LeftButton);
                // Ends the dialog even if the refused log-in has left it open.
                form->reject();
            });
            QTest::mouseClick(MainFrm->SQLqueryBtn, Qt::LeftButton);
            for (const TDialogRequest &r : rec.Shown)
                QVERIFY(r.form != SQLqueryFrm);
        }

        rec.Clear();
        // No record count can be -1, so the comparison below fails if the query step is never
        // reached.
        int selected = -1;
        QString during;
        // One callback serves both dialogs, first the log-in and then the SQL window, and tells
        // them apart by pointer.
        rec.FillForms([&](QDialog *form) {
            if (form == AdminFrm) {
                AdminFrm->UserNameFld->setText(QStringLiteral("Boss"));
                AdminFrm->PasswordFld->setText(QStringLiteral("pw-1"));
                QTest::mouseClick(AdminFrm->OkBtn, Qt::LeftButton);
                return;
            }
            // A failed QCOMPARE leaves this lambda only, not the test function.
            QCOMPARE(form, static_cast<QDialog *>(SQLqueryFrm));
            SQLqueryFrm->QryMemo->setPlainText(QStringLiteral("SELECT * FROM BKUsers ORDER BY UserID"));
            QTest::mouseClick(SQLqueryFrm->SQLqueryBtn, Qt::LeftButton);
            selected = SQLqueryFrm->TableQry->RecordCount();
            SQLqueryFrm->QryMemo->setPlainText(QStringLiteral("UPDATE BKUsers SET Access = 'Guest' WHERE UserID = 2"));
            QTest::mouseClick(SQLqueryFrm->SQLqueryBtn, Qt::LeftButton);
            // Read before Cancel: finding Guest here proves that the update ran, so Power at the
            // end can only come from the undo.
            during = Scalar(QStringLiteral("SELECT Access FROM BKUsers WHERE UserID = 2"));
            QTest::mouseClick(SQLqueryFrm->CancelBtn, Qt::LeftButton);
        });
        QTest::mouseClick(MainFrm->SQLqueryBtn, Qt::LeftButton);
        QCOMPARE(rec.Shown.size(), 2);
        QCOMPARE(rec.Shown[1].form, static_cast<QWidget *>(SQLqueryFrm));
        QCOMPARE(selected, 2);
        QCOMPARE(during, QStringLiteral("Guest"));
        QCOMPARE(Scalar(QStringLiteral("SELECT Access FROM BKUsers WHERE UserID = 2")), QStringLiteral("Power"));
    }

    void browserAndSupportCommands()
    {
        TConnectedWindow w;
        TDialogRecorder rec;
        TUrlCatcher catcher;
        // Returns the address only if the command opened exactly one; none or several give an
        // empty string. Clearing first keeps an earlier command's address out of the count.
        const auto open = [&catcher](const char *entry) {
            catcher.Urls.clear();
            MainFrm->findChild<QAction *>(QString::fromLatin1(entry))->trigger();
            return catcher.Urls.size() == 1 ? catcher.Urls[0].toString() : QString();
        };
        QCOMPARE(open("BK_HelpMnu"), QStringLiteral("https://www.stadivo.com/manuals/BK_Help.pdf"));
        QCOMPARE(open("KC_HelpMnu"), QStringLiteral("https://www.stadivo.com/manuals/KC_Help.pdf"));
        QCOMPARE(open("StadivoMnu"), QStringLiteral("https://www.stadivo.com/"));
        QCOMPARE(open("SpeedTestMnu"), QStringLiteral("https://www.speedtest.net/"));
        // The setting replaces only the site part, and the manual's path is still appended. It
        // takes effect at the next trigger, with the same window open.
        ProgramSetting(QStringLiteral("SiteAddress"), QStringLiteral("https://help.example.org/bk"));
        QCOMPARE(open("BK_HelpMnu"), QStringLiteral("https://help.example.org/bk/manuals/BK_Help.pdf"));
        QVERIFY(rec.Shown.isEmpty());

        ProgramSetting(QStringLiteral("SpeedTestAddress"), QStringLiteral("not an address"));
        QCOMPARE(open("SpeedTestMnu"), QString());
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("Unable to run not an address")});

        // Drops the message about the bad address, which would otherwise make the count below 2.
        rec.Clear();
        MainFrm->findChild<QAction *>(QStringLiteral("BrennickHelpMnu"))->trigger();
        QCOMPARE(rec.Shown.size(), 1);
        QCOMPARE(rec.Shown[0].form, static_cast<QWidget *>(SupportFrm));
    }

    void logoffThenLogOnWithThePassword()
    {
        TConnectedWindow w;
        AddUser(1, QStringLiteral("Marta"), QStringLiteral("barrel-9"), QStringLiteral("Admin"));
        ServerMod->BKTransaction->CommitRetaining();
        TMainFrm &f = *MainFrm;
        TDialogRecorder rec;
        f.LogoffBtnClick();
        QCOMPARE(f.MainPage->currentWidget(), f.LogonTab);
        QVERIFY(!MenusOn());
        QVERIFY(!f.PasswordLogonBtn->isHidden()); // nobody has a key

        // The callback has to be in place before the click that brings up the log-on form.
        rec.FillForms([](QDialog *) {
            LogonFrm->UserNameFld->setText(QStringLiteral("Marta"));
            LogonFrm->PassWordFld->setText(QStringLiteral("barrel-9"));
            QTest::mouseClick(LogonFrm->OkBtn, Qt::LeftButton);
        });
        QTest::mouseClick(f.PasswordLogonBtn, Qt::LeftButton);
        QCOMPARE(SysObj->UserName, QStringLiteral("Marta"));
        QVERIFY(f.MainPage->currentWidget() != f.LogonTab);
        QVERIFY(MenusOn());
        QVERIFY(f.PasswordLogonBtn->isHidden());
    }

    void keyHoldersSeeThePasswordLogonOnlyAfterARefusedKey()
    {
        TConnectedWindow w;
        // One user with a key is enough to hide the password button after logoff, unlike in the
        // test above.
        AddUser(1, QStringLiteral("Marta"), QStringLiteral("barrel-9"), QStringLiteral("Admin"), QStringLiteral("1234"));
        ServerMod->BKTransaction->CommitRetaining();
        TMainFrm &f = *MainFrm;
        TDialogRecorder rec;
        f.LogoffBtnClick();
        QVERIFY(f.PasswordLogonBtn->isHidden());
        // Matches no stored key, as the only one is 1234.
        f.UserKey->setText(QStringLiteral("999"));
        f.LogonEntBtnClick();
        QCOMPARE(rec.Texts(), QStringList{QStringLiteral("Invalid Passkey!")});
        QVERIFY(!f.PasswordLogonBtn->isHidden());
        // A log-on cancelled there leaves the page as it was.
        rec.FillForms([](QDialog *) { QTest::mouseClick(LogonFrm->CancelBtn, Qt::LeftButton); });
        QTest::mouseClick(f.PasswordLogonBtn, Qt::LeftButton);
        QCOMPARE(f.MainPage->currentWidget(), f.LogonTab);
        QVERIFY(!f.PasswordLogonBtn->isHidden());
    }
};

// Supplies main() with an application object for the widgets. The .moc include after it is needed
// because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFileCmds)
#include "test_filecmds.moc"
