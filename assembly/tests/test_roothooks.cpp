// What the composition root sets for the folders below it: the mail
// window's contestant filter opens the contestant criteria dialog and lists
// only the contestants it names (a cancel leaves the list as it was), and
// the service link's objects exist only once the root's makers are set.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "assembly/AssemblyU.h"
#include "contestants/PrnNamesFrmU.h"
#include "core/AppObjU.h"
#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/SMTPFormU.h"
#include "platform/DialogsU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

using namespace Testing;

// The first two tests drive the mail window inside a full TConnectedWindow. The last makes bare
// TAppObj instances instead, because it has to control which makers are set when the objects are
// created.
class TestRootHooks : public QObject {
    Q_OBJECT

    QStringList ListedNames() const
    {
        // Reads the rows the mail window currently holds, in the query's own order, and leaves the
        // cursor at the end. Comparing the whole list also catches a surplus or missing name.
        QStringList names;
        TQuery &q = *SMTPForm->NamesQry;
        for (q.First(); !q.Eof(); q.Next())
            names << q.FieldByName(QStringLiteral("RNAME"))->AsString();
        return names;
    }

private slots:
    void theMailFilterAsksThroughTheContestantDialog()
    {
        TConnectedWindow window;
        TDialogRecorder rec;
        int rec1 = 1;
        // One number serves as REC, RIDERID and the name's suffix: the second turn stores 2,
        // "Rider 2" and "Aiken, SC", the one row the filter should keep.
        for (const char *csz : {"Ocala, FL", "Aiken, SC"}) {
            Exec(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, CSZ) VALUES "
                                "(:Rec, 'ADMIN', 'NBHA', :Rec, :RName, :CSZ)"),
                 {{QStringLiteral("Rec"), rec1},
                  {QStringLiteral("RName"), QStringLiteral("Rider %1").arg(rec1)},
                  {QStringLiteral("CSZ"), QString::fromLatin1(csz)}});
            ++rec1;
        }
        ServerMod->BKTransaction->CommitRetaining();
        SysObj->Association = QStringLiteral("NBHA");

        bool cancel = false;
        // The handler captures cancel by reference, so this one registration serves both clicks
        // below: it accepts the dialog while the flag is false and cancels once it is true.
        rec.FillForms([&cancel](QDialog *form) {
            auto *f = qobject_cast<TPrnNamesFrm *>(form);
            // Inside a lambda a failed check returns from the lambda only; the test is marked
            // failed but its body goes on.
            QVERIFY(f);
            QCOMPARE(f->windowTitle(), QStringLiteral("Email Contestants"));
            if (cancel) {
                f->CancelBtn->click();
                return;
            }
            // Index -1 leaves the combo without a current item, so the town is what separates the
            // two riders. Part of the stored text is enough: "Aiken" has to find "Aiken, SC".
            f->AssocCombo->setCurrentIndex(-1);
            f->CSZ->setText(QStringLiteral("Aiken"));
            f->OkBtn->click();
        });
        SMTPForm->BuildNamesQryBtn->click();
        QCOMPARE(ListedNames(), QStringList{QStringLiteral("Rider 2")});

        cancel = true;
        SMTPForm->BuildNamesQryBtn->click();
        // Fails if the cancel emptied the list or brought Rider 1 back.
        QCOMPARE(ListedNames(), QStringList{QStringLiteral("Rider 2")});
    }

    // The mail window's own windows (the contestant criteria, the video
    // and PDF folders) come in front of it: it is not kept above them.
    void theMailWindowsOwnWindowsOpenInFront()
    {
        TConnectedWindow window;
        TDialogRecorder rec;
        SysObj->Association = QStringLiteral("NBHA");
        QVERIFY(!SMTPForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QStringList opened;
        rec.FillForms([&opened](QDialog *form) {
            // The handler is entered first for the mail window itself, then again, nested within
            // each click, for the window that click opens. Rejecting the inner window lets the
            // click return and the next one run; rejecting SMTPForm at the end lets ShowModal
            // return.
            if (form == SMTPForm) {
                SMTPForm->BuildNamesQryBtn->click();
                SMTPForm->VideoBrowseBtn->click();
                SMTPForm->PDFBrowseBtn->click();
                SMTPForm->reject();
                return;
            }
            opened << form->windowTitle();
            QCOMPARE(Dialogs::InFrontOf(form), static_cast<QWidget *>(SMTPForm));
            form->reject();
        });
        Dialogs::ShowModal(SMTPForm);
        // The check in the handler runs only for windows that do appear, so the count catches a
        // button that opened nothing. It also keeps first() from being called on an empty list.
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.first(), QStringLiteral("Email Contestants"));
    }

    void theServiceObjectsComeFromTheRootsMakers()
    {
        TTestHome home;
        // The makers are globals, so they are kept here and put back at the end of the test.
        const TObjectMaker server = ServerObjMaker;
        const TObjectMaker web = WebObjMaker;
        ServerObjMaker = {};
        WebObjMaker = {};
        TDialogRecorder rec;
        {
            TAppObj app;
            QVERIFY(!app.CreateObjects());
            QVERIFY(!ServerObj);
            // Called after the failed creation too, so whatever was made before the failure is
            // released before the next TAppObj starts.
            app.DestroyObjects();
        }
        // The only change between the two blocks, so the different outcome comes from the hooks.
        SetRootHooks();
        {
            TAppObj app;
            QVERIFY(app.CreateObjects());
            QVERIFY(ServerObj && WebObj);
            app.DestroyObjects();
            // DestroyObjects has to null the global pointers as well as end the objects.
            QVERIFY(!ServerObj && !WebObj);
        }
        ServerObjMaker = server;
        WebObjMaker = web;
    }
};

QTEST_MAIN(TestRootHooks)
#include "test_roothooks.moc"
