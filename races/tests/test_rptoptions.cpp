// "Report Options": the presets of each report, what OK stores, the
// refusals; and the report commands of the run-list page that use it,
// driven through the main window.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/PrinterU.h"
#include "races/RacesU.h"
#include "races/RptOptionsFrmU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

using namespace Testing;
using namespace RaceFixture;

// Checks the report options dialog at two levels. The first tests make a TProgram, call Prepare or
// ShowModal on the dialog and compare its controls with SysObj and GlobalObj; the later ones make
// a TWindowed, fill its database and fire the window's own commands, then look at the recorded
// dialogs, the printer's job title and the saved PDF. The form, SysObj, EventObj and the printer
// are shared globals, so each test body makes its own fixture object before touching them. A
// TDialogRecorder callback has to be set before the modal call, because ShowModal returns only
// after the dialog has closed. Declaring the metatype lets a preset travel as a test data column.
Q_DECLARE_METATYPE(TRptPreset)

namespace {

// Serves both as the class key in the database and as the first word of expected job titles such
// as "Open Round 1 Run List", so changing it breaks those literals.
const QString Open = QStringLiteral("Open");

// The order here is a contract: States() joins the boxes in this order and the strings in
// presets_data are read by position, so a box added or moved means editing every row.
// RptOptionsFrm must already exist when this is called. OmitLinesCk and ShadowCk are not in the
// list, so the preset rows say nothing about them.
QList<QCheckBox *> PresetBoxes()
{
    TRptOptionsFrm &f = *RptOptionsFrm;
    return {f.LastCk, f.ByLastCk, f.HorsesCk, f.MemberCk, f.QualifiersCk, f.CarryoversCk,
            f.TimesCk, f.DragCk, f.DescendingCk, f.TimersCk};
}

// Each box as "E+"/"E-"/"D+"/"D-": enabled or not, ticked or not.
QString States()
{
    // Ten marks come out, parted by single spaces. A form whose first two boxes are enabled and
    // unticked, and whose third is enabled and ticked, starts "E- E- E+".
    QStringList out;
    for (QCheckBox *b : PresetBoxes())
        out << QString(b->isEnabled() ? u'E' : u'D') + (b->isChecked() ? u'+' : u'-');
    return out.join(u' ');
}

// The main window as the main block makes it, on a fresh database.
using TWindowed = TConnectedWindow;

// A round of four drawn and timed entries, runs 3..6.
void Round(const QVariantHash &classCols = {})
{
    // Parents come before children: the event, then the class, then the round, and only then the
    // entries that name the class and round.
    MakeEvent();
    MakeClass(Open, 1, classCols);
    MakeRound(Open, 1);
    // Rider 1 gets draw 1, run 3 and time 16.0; rider 4 gets draw 4, run 6 and time 19.0. Draws
    // 1-4 and runs 3-6 differ on purpose, so a range shown in the dialog tells which of the two it
    // was taken from.
    for (int i = 1; i <= 4; ++i)
        AddEntry(Open, 1, QStringLiteral("Rider %1").arg(i),
                 {{QStringLiteral("RDRAW"), i}, {QStringLiteral("RUN"), i + 2}, {QStringLiteral("RTIME"), 15.0 + i},
                  {QStringLiteral("VTIME"), 15.0 + i}, {QStringLiteral("DGROUP"), QStringLiteral("1")}});
    // The class and round are selected before the change handlers run, class first and then round,
    // so the objects the reports read match the rows just added.
    Select(Open, 1);
    RaceObj->ChangeClass();
    RaceObj->ChangeRound();
    EventObj->Names = true;
    EventObj->NamesCaption = QStringLiteral("NAME");
    // This name comes back in the checks: in the text of the printed PDF and in file names such as
    // "Spring Fling - Draw Positions.pdf".
    SysObj->EName = QStringLiteral("Spring Fling");
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is no test
// itself: it fills the rows for the slot of the same name without the suffix, which then runs once
// per row.
class TestRptOptions : public QObject {
    Q_OBJECT

private slots:
    // The third column tells whether the Start and Finish fields are on show for the preset.
    void presets_data()
    {
        QTest::addColumn<TRptPreset>("preset");
        QTest::addColumn<QString>("states");
        QTest::addColumn<bool>("range");
        // Every box starts ticked and disabled, so a box the preset leaves
        // alone stays "D+" and one it only enables reads "E+".
        //                                           Last ByL Anim Memb Qual Carr Time Drag Desc Font
        QTest::newRow("by name") << TRptPreset::ByName << "E- E- E+ E+ E+ E+ E+ D+ D+ E-" << false;
        QTest::newRow("by time") << TRptPreset::ByTime << "D- D- E+ E+ E+ E+ E+ D+ D+ E-" << false;
        // Read by position: the two name-order boxes are unticked but stay disabled, the
        // qualifiers box is left alone, the drag and descending boxes become available and keep
        // their tick, and the font box is enabled but unticked.
        QTest::newRow("by draw") << TRptPreset::ByDraw << "D- D- E+ E+ D+ E+ E+ E+ E+ E-" << true;
        QTest::newRow("by run") << TRptPreset::ByRun << "D- D- E+ E+ E+ E+ E+ D+ E+ E-" << true;
        // The only preset that unticks the times box, and it leaves that box disabled, so the user
        // cannot turn times back on.
        QTest::newRow("scorekeeper") << TRptPreset::Scorekeeper << "E+ D+ E+ D+ D+ E+ D- E+ E+ E-" << true;
        QTest::newRow("carryovers") << TRptPreset::Carryovers << "E+ E- E+ D+ D+ E+ E+ D+ D+ E-" << false;
        QTest::newRow("standings") << TRptPreset::Standings << "D- D- E+ E+ E+ D+ E+ D+ D+ E-" << false;
        // The only preset that does not touch the font box, hence the closing "D+" where the other
        // rows end in "E-".
        QTest::newRow("results") << TRptPreset::Payouts << "D- D- E+ E+ D+ D+ E+ D+ D+ D+" << false;
    }

    void presets()
    {
        QFETCH(TRptPreset, preset);
        TProgram p;
        // Without this priming a box the preset ignores could not be told from one it set, since
        // the result would depend on the form's own defaults.
        for (QCheckBox *b : PresetBoxes()) {
            b->setChecked(true);
            b->setEnabled(false);
        }
        RptOptionsFrm->Prepare(preset);
        QTEST(States(), "states");
        // The form is never shown in this test, so isVisible() would be false for its fields
        // whatever the preset did. isHidden() reports only whether the field itself was hidden.
        QTEST(!RptOptionsFrm->Start->isHidden(), "range");
        QTEST(!RptOptionsFrm->Finish->isHidden(), "range");
    }

    void showingSetsCaptionsAndFonts()
    {
        TProgram p;
        TDialogRecorder rec;
        TRptOptionsFrm &f = *RptOptionsFrm;
        QStringList captions;
        // The caption is read while the dialog is open, once per ShowModal, so the list gathers
        // one entry per kind in the order tried.
        rec.FillForms([&](QDialog *) { captions << f.HorsesCk->text(); });
        // "Teams" gives "Member Names"; otherwise a judged event gives "Animals" and one that is
        // not judged gives "Animal Names". The event fields are set before ShowModal because the
        // caption is worked out on showing.
        const QList<std::pair<QString, bool>> kinds{{"Teams", true}, {"Competitors", true}, {"Competitors", false}};
        for (const auto &[players, judged] : kinds) {
            EventObj->Players = players;
            EventObj->Judged = judged;
            Dialogs::ShowModal(&f);
        }
        QCOMPARE(captions, (QStringList{"Member Names", "Animals", "Animal Names"}));
        // Nothing has been typed or prepared here, so these are the values a fresh program offers:
        // heading font 10, report font 8, 50 lines.
        QCOMPARE(f.hFont->currentText(), QStringLiteral("10"));
        QCOMPARE(f.tFont->currentText(), QStringLiteral("8"));
        QCOMPARE(f.LinesPerPage->text(), QStringLiteral("50"));

        // Sets up a mismatch, the second box enabled while the first is unticked, which showing
        // the form has to put right.
        f.LastCk->setChecked(false);
        f.ByLastCk->setEnabled(true);
        Dialogs::ShowModal(&f);
        QVERIFY(!f.ByLastCk->isEnabled());
        // A real click is used rather than setChecked() because it also emits clicked(), so it
        // works like the user's own action.
        QTest::mouseClick(f.LastCk, Qt::LeftButton);
        QVERIFY(f.ByLastCk->isEnabled());
    }

    void okStoresTheChoices()
    {
        TProgram p;
        TDialogRecorder rec;
        TRptOptionsFrm &f = *RptOptionsFrm;
        // ByDraw unticks LastCk and ByLastCk and shows the range, which gives the unticked values
        // and the Start and Finish fields needed below.
        f.Prepare(TRptPreset::ByDraw);
        rec.FillForms([&](QDialog *) {
            // LastCk, ByLastCk and QualifiersCk are left out, so the check after OK covers flags
            // stored as false as well as flags stored as true.
            for (QCheckBox *b : {f.HorsesCk, f.MemberCk, f.CarryoversCk, f.TimesCk, f.OmitLinesCk, f.ShadowCk,
                                 f.TimersCk, f.DragCk, f.DescendingCk})
                b->setChecked(true);
            f.hFont->setCurrentText(QStringLiteral("14"));
            f.tFont->setCurrentText(QStringLiteral("12"));
            f.LinesPerPage->setText(QStringLiteral("40"));
            f.Start->setText(QStringLiteral("3"));
            f.Finish->setText(QStringLiteral("18"));
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        });
        QCOMPARE(Dialogs::ShowModal(&f), int(mrOk));
        // FrmResult carries the outcome apart from the modal result: 1 after OK here, -1 after
        // Cancel at the end.
        QCOMPARE(GlobalObj->FrmResult, 1);
        // A reference, not a copy, so the later checks through it see what the second OK stores.
        const TSysObj &s = *SysObj;
        QVERIFY(s.ShowHorses && s.Member && s.Carryover && s.Times && s.OmitLines && s.Shadow && s.PrintDrag
                && s.ByDesc && !s.LastFirst && !s.ByLast && !s.Qualifiers);
        QVERIFY(s.Timer);
        QCOMPARE(s.hFont, 14);
        QCOMPARE(s.tFont, 12);
        QCOMPARE(s.LinesPerPage, 40);
        QCOMPARE(s.Start, 3);
        QCOMPARE(s.Finish, 18);

        // Without "Drag by Draw" the range is not stored; an empty line count
        // keeps the last one; "Set Font" without a report font is cleared.
        rec.FillForms([&](QDialog *) {
            // The 7 typed below differs from the stored 3, so the check on Start would catch the
            // range being stored with this box off.
            f.DragCk->setChecked(false);
            f.Start->setText(QStringLiteral("7"));
            f.LinesPerPage->clear();
            // Index -1 selects no entry. Timer then becomes false while tFont keeps its earlier
            // 12.
            f.tFont->setCurrentIndex(-1);
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
        });
        QCOMPARE(Dialogs::ShowModal(&f), int(mrOk));
        QCOMPARE(s.Start, 3);
        QCOMPARE(s.LinesPerPage, 40);
        QVERIFY(!s.Timer);
        QCOMPARE(s.tFont, 12);

        rec.FillForms([&](QDialog *) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); });
        QCOMPARE(Dialogs::ShowModal(&f), int(mrCancel));
        QCOMPARE(GlobalObj->FrmResult, -1);
    }

    void emptyStartKeepsTheDialogOpen()
    {
        TProgram p;
        TDialogRecorder rec;
        TRptOptionsFrm &f = *RptOptionsFrm;
        // The scorekeeper preset shows the range fields, and the empty start is refused only while
        // they are shown.
        f.Prepare(TRptPreset::Scorekeeper);
        // Has to be captured inside the callback, between the two clicks: once ShowModal returns
        // the form is closed either way.
        bool stillOpen = false;
        rec.FillForms([&](QDialog *) {
            f.Start->clear();
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
            stillOpen = f.isVisible();
            // The refused OK leaves the modal loop running, so this click is what lets ShowModal
            // return.
            QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
        });
        Dialogs::ShowModal(&f);
        QVERIFY(stillOpen);
        QVERIFY(rec.Saw(QStringLiteral("Start is undefined.")));
        // Entry 0 is the options form and entry 1 the refusal. value() gives an empty string if no
        // second dialog came, so the check fails instead of reading past the end.
        QCOMPARE(rec.Titles().value(1), QStringLiteral("Stadivo"));

        // Hidden, an empty start is no reason to refuse.
        f.Prepare(TRptPreset::ByName);
        rec.FillForms([&](QDialog *) { QTest::mouseClick(f.OkBtn, Qt::LeftButton); });
        QCOMPARE(Dialogs::ShowModal(&f), int(mrOk));
    }

    void badDrawStartKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("said");
        QTest::newRow("letters") << "abc"
                                 << "9"
                                 << "Start must be a draw number of 1 or more; \"abc\" is not.";
        QTest::newRow("negative") << "-5"
                                  << "9"
                                  << "Start must be a draw number of 1 or more; \"-5\" is not.";
        // The start of 2 is valid here, so the check gets past it and the refusal names the
        // finish.
        QTest::newRow("finish") << "2"
                                << "x9"
                                << "Finish must be a draw number of 1 or more; \"x9\" is not.";
    }
    void badDrawStartKeepsTheDialogOpen()
    {
        QFETCH(QString, start);
        QFETCH(QString, finish);
        QFETCH(QString, said);
        TProgram p;
        TDialogRecorder rec;
        TRptOptionsFrm &f = *RptOptionsFrm;
        f.Prepare(TRptPreset::Scorekeeper);
        // A marker that no row types. In the "finish" row the valid start of 2 must not be stored
        // either, as the dialog was refused as a whole.
        SysObj->Start = 4;
        bool stillOpen = false;
        rec.FillForms([&](QDialog *) {
            f.Start->setText(start);
            f.Finish->setText(finish);
            QTest::mouseClick(f.OkBtn, Qt::LeftButton);
            stillOpen = f.isVisible();
            QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
        });
        Dialogs::ShowModal(&f);
        QVERIFY(stillOpen);
        QVERIFY2(rec.Saw(said), qPrintable(rec.Texts().join(u'\n')));
        QCOMPARE(SysObj->Start, 4);
    }

    // The first true flag wins, in the order payouts, standings, drawn. The "paid" row has all
    // three set and still expects "Results"; with none set the plain run list is printed.
    void printRunListButtonRoutes_data()
    {
        QTest::addColumn<bool>("payouts");
        QTest::addColumn<bool>("standings");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QString>("job");
        QTest::newRow("paid") << true << true << true << "Results";
        QTest::newRow("standings") << false << true << true << "Standings";
        QTest::newRow("drawn") << false << false << true << "Open Riders By Draw Order";
        QTest::newRow("new") << false << false << false << "Open Round 1 Run List";
    }

    void printRunListButtonRoutes()
    {
        QFETCH(bool, payouts);
        QFETCH(bool, standings);
        QFETCH(bool, drawn);
        TWindowed w;
        Round();
        // The round's state as the database holds it decides, whatever this
        // window last read (another workstation may have changed it).
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("UPDATE EClassesDet SET Paid = :P, Standings = :S, RDraw = :D "
                                                      "WHERE EClass = :C AND Round_Num = 1"),
                                       {{QStringLiteral("P"), payouts}, {QStringLiteral("S"), standings},
                                        {QStringLiteral("D"), drawn}, {QStringLiteral("C"), Open}});
        // Makes the update permanent while keeping the transaction's context open for the reads
        // that follow.
        ServerMod->BKTransaction->CommitRetaining();
        // Memory is set to the opposite of the table, so a route chosen from it would go wrong in
        // every row. In the "standings" row it holds payouts true, which would lead to "Results";
        // in the "paid" row it holds three false flags, which would lead to the plain run list.
        SysObj->Payouts = !payouts;
        SysObj->Standings = !standings;
        SysObj->RDraw = !drawn;
        QTemporaryDir dir;
        Printer()->SetOutputFileName(dir.filePath(QStringLiteral("run.pdf")));
        TDialogRecorder rec;
        // The callback is handed other forms too, so it must check which one it has before
        // clicking OK.
        rec.FillForms([](QDialog *form) {
            if (form == RptOptionsFrm)
                QTest::mouseClick(RptOptionsFrm->OkBtn, Qt::LeftButton);
        });
        MainFrm->PrnRunListBtn->click();
        QTEST(Printer()->Title, "job");
        // The order matters: the options come first, and the printer is asked for only after they
        // are accepted.
        QCOMPARE(rec.Shown.value(0).kind, TDialogRequest::ModalForm);
        QCOMPARE(rec.Shown.value(1).kind, TDialogRequest::PrintDialog);
        QVERIFY(rec.Saw(QStringLiteral("The report was saved to ") + dir.filePath(QStringLiteral("run.pdf"))));
        QVERIFY(PdfText(dir.filePath(QStringLiteral("run.pdf"))).contains(QStringLiteral("Spring Fling")));
    }

    void commandsOfTheReportsMenu()
    {
        TWindowed w;
        Round();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("menu.pdf"));
        Printer()->SetOutputFileName(pdf);
        TDialogRecorder rec;
        QString start, finish;
        rec.FillForms([&](QDialog *form) {
            if (form != RptOptionsFrm)
                return;
            // Read before OK is clicked, so these are the values the command itself put in the
            // fields. They keep the last report's values until the options form is shown again.
            start = RptOptionsFrm->Start->text();
            finish = RptOptionsFrm->Finish->text();
            QTest::mouseClick(RptOptionsFrm->OkBtn, Qt::LeftButton);
        });

        // The run order fills the range with the first and last runs, and
        // prints it even with "Drag by Draw" off.
        SysObj->Start = SysObj->Finish = 0;
        MainFrm->MenuItem(QStringLiteral("PrnByRunMnu"))->trigger();
        // The command also brings the races page to the front.
        QCOMPARE(MainFrm->RaceControl->currentWidget(), MainFrm->RacesTab);
        QCOMPARE(start + u'-' + finish, QStringLiteral("3-6"));
        QVERIFY(PdfText(pdf).contains(QStringLiteral("Rider 4")));

        MainFrm->MenuItem(QStringLiteral("ScoreKeeperSheetMnu"))->trigger();
        // The draws 1 to 4, not the runs 3 to 6 that the report before left behind.
        QCOMPARE(start + u'-' + finish, QStringLiteral("1-4"));
        QCOMPARE(Printer()->Title, QStringLiteral("Open Round 1 ScoreKeeper Sheet"));

        // A heat class prints the heat list without the options.
        rec.Clear();
        // Changed on the object in memory only; the class row in the database stays as it was.
        EClassObj->Seg = QStringLiteral("Heat");
        MainFrm->MenuItem(QStringLiteral("PrnByDrawMnu"))->trigger();
        QCOMPARE(rec.Shown.value(0).kind, TDialogRequest::PrintDialog);
        QCOMPARE(Printer()->Title, QStringLiteral("Open Round 1 Heat List"));

        // Cancelling the printer dialog prints nothing.
        rec.Clear();
        // The reports above wrote to the same path, so the old file has to go before its absence
        // can prove anything.
        QFile::remove(pdf);
        rec.Answer(mrCancel);
        MainFrm->MenuItem(QStringLiteral("DrawPosMnu"))->trigger();
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(!QFile::exists(pdf));
        // Drops the cancel answer set above, so the same command now goes through to printing.
        rec.Answers.clear();
        MainFrm->MenuItem(QStringLiteral("DrawPosMnu"))->trigger();
        QCOMPARE(Printer()->Title, QStringLiteral("Draw Positions"));

        // With no printer set up the report becomes a PDF file, and the
        // user is told where it went.
        if (!Printer()->Printers().isEmpty())
            return;
        // With an empty name the program has to choose the file itself.
        Printer()->SetOutputFileName(QString());
        rec.Clear();
        MainFrm->MenuItem(QStringLiteral("DrawPosMnu"))->trigger();
        // Entry 0 is the printer dialog and entry 1 the closing message.
        const QString said = rec.Texts().value(1);
        QVERIFY2(said.startsWith(QStringLiteral("The report was saved to ")), qPrintable(said));
        // The prefix "The report was saved to " is 24 characters long, its last space included, so
        // what remains is the path.
        const QString file = said.mid(24);
        QVERIFY(file.endsWith(QStringLiteral("Draw Positions.pdf")));
        // The file must land below the home folder that belongs to this test's window.
        QVERIFY(file.startsWith(w.Home.Root()));
        QVERIFY(PdfText(file).contains(QStringLiteral("Contestant Draw Positions")));
    }

    void eachReportSuggestsItsOwnFile()
    {
        if (!Printer()->Printers().isEmpty())
            QSKIP("a printer is set up");
        TWindowed w;
        Round();
        Printer()->SetOutputFileName(QString());
        TDialogRecorder rec;
        // Empty means the callback leaves the fields as the command filled them. It is captured by
        // reference, so setting it to "4-1" later makes the same callback type 4 and 1.
        QString range;
        rec.FillForms([&](QDialog *form) {
            if (form != RptOptionsFrm)
                return;
            if (!range.isEmpty()) {
                RptOptionsFrm->Start->setText(range.section(u'-', 0, 0));
                RptOptionsFrm->Finish->setText(range.section(u'-', 1, 1));
            }
            QTest::mouseClick(RptOptionsFrm->OkBtn, Qt::LeftButton);
        });
        const QString docs = w.Home.Documents() + u'/';
        // Returns the first saved path among the recorded texts, or an empty string if none was
        // saved. The recorder must therefore be cleared between reports, or the path of an earlier
        // one would be found again.
        const auto savedTo = [&] {
            for (const QString &t : rec.Texts())
                if (t.startsWith(QStringLiteral("The report was saved to ")))
                    return t.mid(24);
            return QString();
        };
        MainFrm->MenuItem(QStringLiteral("PrnByDrawMnu"))->trigger();
        QCOMPARE(savedTo(), docs + QStringLiteral("RunList By - Open - Round 1.pdf"));
        rec.Clear();
        MainFrm->MenuItem(QStringLiteral("PrnByRunMnu"))->trigger();
        QCOMPARE(savedTo(), docs + QStringLiteral("RunList By Run Order - Open - Round 1.pdf"));
        rec.Clear();
        MainFrm->MenuItem(QStringLiteral("DrawPosMnu"))->trigger();
        QCOMPARE(savedTo(), docs + QStringLiteral("Spring Fling - Draw Positions.pdf"));
        // A print dialog away from the reports menu (a register of Event
        // Payments) suggests its own file too, and the next report its own.
        QVERIFY(ChooseReportPrinter(QStringLiteral("Check Register")));
        // Only the printer was chosen and no report ran, so the suggested name is read from the
        // printer rather than from a message.
        QCOMPARE(Printer()->OutputFileName(), docs + QStringLiteral("Spring Fling - Check Register.pdf"));
        rec.Clear();
        MainFrm->MenuItem(QStringLiteral("PrnByDrawMnu"))->trigger();
        // The same path as the first print of this report, although that file already exists: the
        // name depends on the report and round, not on what is in the folder.
        QCOMPARE(savedTo(), docs + QStringLiteral("RunList By - Open - Round 1.pdf"));

        // A scorekeeper sheet from 4 to 1 is refused, not saved blank.
        rec.Clear();
        range = QStringLiteral("4-1");
        MainFrm->MenuItem(QStringLiteral("ScoreKeeperSheetMnu"))->trigger();
        // An empty result means no message about a saved file appeared; the next check looks for
        // the file itself.
        QCOMPARE(savedTo(), QString());
        QVERIFY(!QFile::exists(docs + QStringLiteral("ScoreKeeper Sheet - Open - Round 1.pdf")));
        QVERIFY2(rec.Texts().join(u'|').contains(QStringLiteral("The start (4) is after the finish (1)")),
                 qPrintable(rec.Texts().join(u'|')));
    }

    void runOrderWithoutRunNumbersSaysHow()
    {
        TWindowed w;
        MakeEvent();
        MakeClass(Open, 1);
        MakeRound(Open, 1);
        // The entry has a draw but no run number, so there is a rider to print but no run order to
        // print by.
        AddEntry(Open, 1, QStringLiteral("Rider 1"), {{QStringLiteral("RDRAW"), 1}});
        Select(Open, 1);
        RaceObj->ChangeClass();
        RaceObj->ChangeRound();
        TDialogRecorder rec;
        MainFrm->MenuItem(QStringLiteral("PrnByRunMnu"))->trigger();
        // One dialog means the message came instead of the options form, not after it.
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(rec.Texts().value(0).contains(QStringLiteral("RUN column")));
    }

    void nothingToPrint()
    {
        TWindowed w;
        SysObj->UserAccess = QStringLiteral("Admin"); // the payouts' print is not a Guest's
        MakeEvent();
        MakeClass(Open, 1);
        // The round exists but gets no entries, so each command below finds its class and round
        // and fails only for want of data.
        MakeRound(Open, 1);
        Select(Open, 1);
        RaceObj->ChangeClass();
        RaceObj->ChangeRound();
        TDialogRecorder rec;
        const QList<std::pair<const char *, QString>> refusals{
            {"PrnByNameMnu", "There are no riders to process!"},
            {"PrnByTimeMnu", "There are no riders to process!"},
            {"PrnByDrawMnu", "There is nothing to print!"},
            {"PrnByRunMnu", "There are no riders to process!"},
            {"ScoreKeeperSheetMnu", "There are no riders to process!"},
            {"CarryoversMnu", "Please refresh the run list."},
            {"PrnStandingsMnu", "There are no riders to process!"},
            {"PrnPayoutsMnu", "There are no payouts to print!"},
        };
        QStringList seen;
        for (const auto &[item, text] : refusals) {
            rec.Clear();
            MainFrm->MenuItem(QString::fromLatin1(item))->trigger();
            // Exactly one dialog: the refusal comes before the options form or the printer dialog
            // opens. As QCOMPARE leaves the test on failure, it also guards the index on the next
            // line.
            QCOMPARE(rec.Shown.size(), 1);
            seen << rec.Shown[0].text;
        }
        // Built from the same table, so the expected texts stand in the order the commands were
        // fired.
        QStringList expected;
        for (const auto &r : refusals)
            expected << r.second;
        QCOMPARE(seen, expected);
    }
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestRptOptions)
#include "test_rptoptions.moc"
