// The association rules editor and the copy of division percentages: what
// they store, what they refuse, and the setup dialog's buttons that open
// them.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/SetupFrmU.h"
#include "platform/DBGridU.h"
#include "races/CopyPercentsFrmU.h"
#include "races/DescFrmU.h"
#include "races/RulesFrmU.h"
#include "races/tests/RaceFixtureU.h"

using namespace Testing;
using RaceFixture::Column;
using RaceFixture::Put;

namespace {

// The tests compare this with the recorded dialog texts character for character, so a change to
// the editor's wording has to be made here too.
const QString SaveAsk = QStringLiteral("Save changes made to this Rule?");

// Reads one row straight from the database, so a test sees what was stored and not what the editor
// holds in memory. Table and key column are spliced into the SQL because names cannot be bound,
// while the value goes in as a parameter. With several matches, the row the query stands on first
// is returned.
QVariantHash RuleRow(const QString &table, const QString &key, const QVariant &value)
{
    auto q = Select(QStringLiteral("SELECT * FROM %1 WHERE %2 = :V").arg(table, key), {{QStringLiteral("V"), value}});
    QVariantHash h;
    // No matching row gives an empty hash. Lookups on it yield an invalid QVariant, whose toInt()
    // is 0, so a test that expects 0 must compare the QVariant itself to notice a missing row.
    if (q->IsEmpty())
        return h;
    // The hash is keyed by the field name as the query reports it, and QVariantHash lookups are
    // case sensitive. The tests look columns up in upper case.
    for (TField *f : q->Fields())
        h[f->FieldName] = f->Value();
    return h;
}

QVariantHash RuleNamed(const QString &desc)
{
    return RuleRow(QStringLiteral("Rules"), QStringLiteral("Description"), desc);
}

void AddRule(int rule, const QString &desc, const QVariantHash &more = {})
{
    Put(QStringLiteral("Rules"), RaceFixture::With({{QStringLiteral("RULE"), rule}, {QStringLiteral("DESCRIPTION"), desc}},
                                                   more));
}

void AddAssociation(int rec, const QString &name, const QVariantHash &more = {})
{
    Put(QStringLiteral("Associations"),
        RaceFixture::With({{QStringLiteral("REC"), rec},
                           {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                           {QStringLiteral("ASSOCIATION"), name},
                           {QStringLiteral("DESCRIPTION"), name + QStringLiteral(" riders")},
                           {QStringLiteral("APPTYPE"), QStringLiteral("race")}},
                          more));
}

// The condition is pasted into the SQL as it stands, so it must be a complete expression. A test
// that wants the size of the whole table passes 1 = 1.
int Count(const QString &table, const QString &where, const QVariantHash &params = {})
{
    return Select(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params)
        ->Fields()
        .at(0)
        ->AsInteger();
}

// The editor opened on an association and its rule, as the setup dialog does.
void OpenEditor(const QString &assoc, int rule, const QString &desc)
{
    // The association and rule are handed over before show(), so they are in place when the form
    // appears. Because show() is not modal, it returns at once and the test can go on to inspect
    // and click the open editor.
    RulesFrm->Association = assoc;
    RulesFrm->Rule = rule;
    RulesFrm->RuleDesc = desc;
    RulesFrm->show();
}

// Replaces the text of a field the way a user would. Selecting everything first makes the
// keystrokes overwrite the old value: typing 9 over 4 leaves 9, not 49.
void Type(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    // An empty string produces no key clicks, so the old text would stay in place without the
    // explicit clear().
    if (text.isEmpty())
        e->clear();
    // Qt sends editingFinished on Return or when the field loses focus, and neither happens here.
    // The flag and the signal are therefore set off by hand, so that handlers waiting for the end
    // of an edit run.
    e->setModified(true);
    emit e->editingFinished();
}

// A snapshot of the formats and places of an association, without keys.
QStringList Schedules(const QString &assoc)
{
    QStringList out;
    // Rows are sorted by format here, and by format and entries below, so two associations can be
    // compared as lists even when their rows were inserted in a different order. REC and UserName
    // are left out because a copy is meant to differ in both.
    auto f = Select(QStringLiteral("SELECT * FROM Formats WHERE Association = :A ORDER BY EFormat"),
                    {{QStringLiteral("A"), assoc}});
    for (; !f->Eof(); f->Next()) {
        QStringList v{f->FieldByName(QStringLiteral("EFORMAT"))->AsString()};
        // The six divisions are written as pairs, D1 and D1T up to D6 and D6T. An empty field
        // still adds its separator, so a value keeps its position in the joined text.
        for (int i = 1; i <= 6; ++i)
            v << f->FieldByName(QStringLiteral("D%1").arg(i))->AsString()
              << f->FieldByName(QStringLiteral("D%1T").arg(i))->AsString();
        // The F and P prefixes keep formats and places apart within the one list. An association
        // with one format and one places row therefore gives a list of size 2.
        out << QStringLiteral("F ") + v.join(u',');
    }
    auto p = Select(QStringLiteral("SELECT * FROM Places WHERE Association = :A ORDER BY EFormat, Entries"),
                    {{QStringLiteral("A"), assoc}});
    for (; !p->Eof(); p->Next()) {
        QStringList v{p->FieldByName(QStringLiteral("EFORMAT"))->AsString(),
                      p->FieldByName(QStringLiteral("ENTRIES"))->AsString(),
                      p->FieldByName(QStringLiteral("RMONEY"))->AsString(),
                      p->FieldByName(QStringLiteral("RPLACES"))->AsString()};
        // This goes up to P30, although the copy carries places only to the 20th, so that anything
        // written beyond that limit shows up in the comparison.
        for (int i = 1; i <= 30; ++i)
            v << p->FieldByName(QStringLiteral("P%1").arg(i))->AsString();
        out << QStringLiteral("P ") + v.join(u',');
    }
    return out;
}

void AddFormat(const QString &assoc, const QString &format, const QVariantHash &values)
{
    // The key comes from NextMod, not from the test, so rows added for several associations do not
    // need hand-picked numbers. The rows belong to ADMIN, which lets the copy test tell them from
    // rows written under the user set in init().
    Put(QStringLiteral("Formats"), RaceFixture::With({{QStringLiteral("REC"), NextMod->NextKey(QStringLiteral("Formats"))},
                                                      {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                      {QStringLiteral("ASSOCIATION"), assoc},
                                                      {QStringLiteral("EFORMAT"), format}},
                                                     values));
}

// One format may have several places rows that differ in the number of entries. The copy test adds
// 2D once for 20 entries and once for 10.
void AddPlaces(const QString &assoc, const QString &format, int entries, const QVariantHash &values)
{
    Put(QStringLiteral("Places"), RaceFixture::With({{QStringLiteral("REC"), NextMod->NextKey(QStringLiteral("Places"))},
                                                     {QStringLiteral("USERNAME"), QStringLiteral("ADMIN")},
                                                     {QStringLiteral("ASSOCIATION"), assoc},
                                                     {QStringLiteral("EFORMAT"), format},
                                                     {QStringLiteral("ENTRIES"), entries}},
                                                    values));
}

// Answers the copy dialog: picks the two associations and presses OK.
void CopyWith(TDialogRecorder &rec, const QString &from, const QString &to, int answer = mrYes)
{
    // The handler has to be registered before ShowModal() at the end, since that call does not
    // return until the dialog closes. Form and strings are captured by value or outlive the call,
    // so the handler can run at any time while the dialog is open.
    rec.FillForms([&rec, from, to, answer](QDialog *form) {
        // The reply is queued before OK is clicked, because the confirmation is asked while
        // click() is still running.
        rec.Answer(answer);
        QCOMPARE(form, static_cast<QDialog *>(CopyPercentsFrm));
        // The dialog takes its source and target from the current records of these two queries, so
        // moving them stands in for picking rows in the grids.
        QVERIFY(CopyPercentsFrm->FromAssocQry->Locate(QStringLiteral("ASSOCIATION"), from));
        QVERIFY(CopyPercentsFrm->ToAssocQry->Locate(QStringLiteral("ASSOCIATION"), to));
        CopyPercentsFrm->OkBtn->click();
    });
    Dialogs::ShowModal(CopyPercentsFrm);
}

} // namespace

// Drives the real forms through their global pointers and then checks the tables with separate
// queries. Prompts never wait for a person: a TDialogRecorder hands out queued answers, runs
// handlers on modal forms and keeps a list of what was shown. Replies and handlers must be queued
// before the click that opens the dialog.
class TestRulesFrm : public QObject {
    Q_OBJECT

    std::unique_ptr<TConnected> C;

private slots:
    // Qt Test calls this before each test function and again for each data row, so every case
    // starts with a fresh fixture and its own setup rows.
    void init()
    {
        C = std::make_unique<TConnected>();
        // This name differs from the ADMIN of the inserted rows on purpose of the checks: the copy
        // test expects copied rows to carry it.
        SysObj->UserName = QStringLiteral("Brennick");
        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->Association = QStringLiteral("APRA");
    }
    // This also runs after a failed check, which returns from the test early and may leave an
    // editor open.
    void cleanup()
    {
        // The forms are hidden while the fixture still exists, and only then is it released. A
        // form pointer may be null here, hence the test before hide().
        for (QDialog *d : std::initializer_list<QDialog *>{RulesFrm, CopyPercentsFrm, SetupFrm, DescFrm})
            if (d)
                d->hide();
        C.reset();
    }

    // Each stored code shows as its button, and saving stores it back.
    void codesShowAndStoreBothWays_data()
    {
        // Each row names a column of Rules, a code for it, and the object name of the button that
        // should stand for that code.
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("button");
        QTest::newRow("method 1") << "METHOD" << 1 << "ByEntriesBtn";
        QTest::newRow("method 2") << "METHOD" << 2 << "CoverFeesBtn";
        // Method 3 has no row because no button shows it; typedNewDescriptionSavesANewRule covers
        // what the editor does with such a rule.
        QTest::newRow("method 4") << "METHOD" << 4 << "ByMoneyBtn";
        // For i = 3 the row reads UNPAID, 3, UnPaid3Btn, so the button names must keep this
        // numbering.
        for (int i = 1; i <= 5; ++i)
            QTest::addRow("unpaid %d", i) << "UNPAID" << i << QStringLiteral("UnPaid%1Btn").arg(i);
        for (int i = 1; i <= 3; ++i)
            QTest::addRow("empty %d", i) << "EMPTY" << i << QStringLiteral("Empty%1Btn").arg(i);
        QTest::newRow("tformat 0") << "TFORMAT" << 0 << "NoDecimalsCk";
        QTest::newRow("tformat 1") << "TFORMAT" << 1 << "TensCk";
        QTest::newRow("tformat 2") << "TFORMAT" << 2 << "HundredsCk";
        QTest::newRow("tformat 3") << "TFORMAT" << 3 << "ThousandsCk";
    }
    void codesShowAndStoreBothWays()
    {
        QFETCH(QString, column);
        QFETCH(int, value);
        QFETCH(QString, button);
        // Starts from a code in each of the four groups and replaces just the one under test. For
        // the row "method 2" the rule gets METHOD 2, UNPAID 1, EMPTY 1 and TFORMAT 3.
        QVariantHash codes{{QStringLiteral("METHOD"), 1},
                           {QStringLiteral("UNPAID"), 1},
                           {QStringLiteral("EMPTY"), 1},
                           {QStringLiteral("TFORMAT"), 3}};
        codes[column] = value;
        AddRule(1, QStringLiteral("Open"), codes);
        TDialogRecorder rec;
        rec.Answer(mrYes);
        OpenEditor(QStringLiteral("APRA"), 1, QStringLiteral("Open"));
        // findChild matches the object name, so the button needs that name set on the form. A
        // missing one gives null, which the next check catches before isChecked() is called.
        auto *b = RulesFrm->findChild<QRadioButton *>(button);
        QVERIFY(b && b->isChecked());
        // Filling the form from the stored rule must not count as an edit.
        QVERIFY(!RulesFrm->SaveBtn->isEnabled());
        // The stored code goes back as a different one and returns by the button.
        Exec(QStringLiteral("UPDATE Rules SET %1 = 99").arg(column));
        // The row now holds 99, which is none of the codes in the data rows. Reading the expected
        // value afterwards therefore proves that the save wrote it, and not that the old value was
        // still there.
        ServerMod->BKTransaction->CommitRetaining();
        // The button is already checked, so this click changes no checked state. Save must react
        // to the click itself.
        b->click();
        QVERIFY(RulesFrm->SaveBtn->isEnabled());
        RulesFrm->SaveBtn->click();
        QCOMPARE(rec.Texts(), QStringList{SaveAsk});
        QCOMPARE(RuleNamed(QStringLiteral("Open")).value(column).toInt(), value);
        QVERIFY(!RulesFrm->SaveBtn->isEnabled());
    }

    // Every setting of a rule is shown and stored by OK; the rule shown goes
    // back to the setup dialog's association row.
    void okStoresTheEditedRuleIntoTheAssociation()
    {
        // APRA is the association set in init(), while the rule is linked to BBRA. The title and
        // rule seen in the editor can thus only be right if they come from the row selected in the
        // setup dialog.
        AddAssociation(1, QStringLiteral("APRA"));
        AddAssociation(2, QStringLiteral("BBRA"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("RULEDESCRIPTION"), QStringLiteral("Open")}});
        AddRule(1, QStringLiteral("Open"),
                {{QStringLiteral("METHOD"), 4}, {QStringLiteral("UNPAID"), 3}, {QStringLiteral("EMPTY"), 2},
                 {QStringLiteral("TFORMAT"), 1}, {QStringLiteral("DRAGNUM"), 7}, {QStringLiteral("PENALTY"), 2},
                 {QStringLiteral("BASEBOOL"), true}, {QStringLiteral("BASEPOINTS"), 3},
                 {QStringLiteral("TIMELIMITED"), true}, {QStringLiteral("TIMELIMIT"), 2.5}});
        AddRule(2, QStringLiteral("Youth"), {{QStringLiteral("METHOD"), 1}, {QStringLiteral("DRAGNUM"), 4}});
        TDialogRecorder rec;
        SetupFrm->show();
        SetupFrm->PageControl->setCurrentWidget(SetupFrm->SchedulesTab);
        QVERIFY(SetupFrm->Associations->Locate(QStringLiteral("ASSOCIATION"), QStringLiteral("BBRA")));

        // A Yes/No question is answered Yes.
        rec.FillForms([](QDialog *form) {
            QCOMPARE(form, static_cast<QDialog *>(RulesFrm));
            QCOMPARE(RulesFrm->windowTitle(), QStringLiteral("BBRA Payout Rules"));
            QCOMPARE(RulesFrm->RulesCombo->currentText(), QStringLiteral("Open"));
            QVERIFY(RulesFrm->ByMoneyBtn->isChecked());
            QVERIFY(RulesFrm->UnPaid3Btn->isChecked());
            QVERIFY(RulesFrm->Empty2Btn->isChecked());
            QVERIFY(RulesFrm->TensCk->isChecked());
            QCOMPARE(RulesFrm->DragNum->text(), QStringLiteral("7"));
            QCOMPARE(RulesFrm->Penalty->text(), QStringLiteral("2"));
            QVERIFY(RulesFrm->BasePntsCk->isChecked());
            QCOMPARE(RulesFrm->BasePntsFld->text(), QStringLiteral("3"));
            QVERIFY(!RulesFrm->BonusPntsCk->isChecked());
            // Dollars won and added money depend on bonus points: with bonus points off the first
            // is disabled here, and the second becomes available below once bonus points are
            // clicked.
            QVERIFY(!RulesFrm->DollarsWonCk->isEnabled());
            QVERIFY(RulesFrm->TimeLimitedCk->isChecked());
            // The expected text is built with the locale, so the check holds where 2.5 is shown as
            // 2,5. The new value is entered the same way further down.
            QCOMPARE(RulesFrm->TimeLimitFld->text(), QLocale().toString(2.5));
            QVERIFY(!RulesFrm->SaveBtn->isEnabled());

            // Another rule picked, then changed.
            RulesFrm->RulesCombo->setEditText(QStringLiteral("Youth"));
            // Changing the combo's text is enough to switch rules. The number follows the text,
            // and the empty base points show that the 3 of the previous rule is not carried over.
            QCOMPARE(RulesFrm->Rule, 2);
            QCOMPARE(RulesFrm->DragNum->text(), QStringLiteral("4"));
            QVERIFY(RulesFrm->BasePntsFld->text().isEmpty());
            RulesFrm->CoverFeesBtn->click();
            RulesFrm->UnPaid5Btn->click();
            RulesFrm->Empty3Btn->click();
            RulesFrm->HundredsCk->click();
            Type(RulesFrm->DragNum, QStringLiteral("9"));
            // Emptying the field is valid input, unlike text that does not convert: the save
            // stores it as 0, as checked below.
            Type(RulesFrm->Penalty, QString());
            RulesFrm->BonusPntsCk->click();
            QVERIFY(RulesFrm->AddedMoneyCk->isEnabled());
            RulesFrm->AddedMoneyCk->click();
            // setText() does not send editingFinished, so here the value has to reach the save
            // without the field having been left.
            RulesFrm->TimeLimitFld->setText(QLocale().toString(1.25));
            QVERIFY(RulesFrm->SaveBtn->isEnabled());
            RulesFrm->OkBtn->click();
        });
        // This returns only after the editor has closed, so the handler must be queued above and
        // the checks below see the finished result.
        SetupFrm->RulesBtnClick();

        // The recorder also lists modal forms, and the editor appears as an empty text. The
        // question about saving comes second, asked by OK because Save was still enabled.
        QCOMPARE(rec.Texts(), (QStringList{QString(), SaveAsk}));
        const QVariantHash youth = RuleNamed(QStringLiteral("Youth"));
        QCOMPARE(youth.value(QStringLiteral("METHOD")).toInt(), 2);
        QCOMPARE(youth.value(QStringLiteral("UNPAID")).toInt(), 5);
        QCOMPARE(youth.value(QStringLiteral("EMPTY")).toInt(), 3);
        QCOMPARE(youth.value(QStringLiteral("TFORMAT")).toInt(), 2);
        QCOMPARE(youth.value(QStringLiteral("DRAGNUM")).toInt(), 9);
        // Compared as a QVariant because toInt() would also give 0 for an invalid value, and the
        // point is that an emptied field is stored as a real zero.
        QCOMPARE(youth.value(QStringLiteral("PENALTY")), QVariant(0));
        QCOMPARE(youth.value(QStringLiteral("BASEPOINTS")), QVariant(0));
        QCOMPARE(youth.value(QStringLiteral("BONUSBOOL")).toBool(), true);
        QCOMPARE(youth.value(QStringLiteral("ADDEDMONEY")).toBool(), true);
        QCOMPARE(youth.value(QStringLiteral("DOLLARSWON")).toBool(), false);
        QCOMPARE(youth.value(QStringLiteral("TIMELIMIT")).toDouble(), 1.25);
        // The rule that was not saved is as it was.
        QCOMPARE(RuleNamed(QStringLiteral("Open")).value(QStringLiteral("DRAGNUM")).toInt(), 7);

        const QVariantHash bbra = RuleRow(QStringLiteral("Associations"), QStringLiteral("Association"), QStringLiteral("BBRA"));
        QCOMPARE(bbra.value(QStringLiteral("RULE")).toInt(), 2);
        QCOMPARE(bbra.value(QStringLiteral("RULEDESCRIPTION")).toString(), QStringLiteral("Youth"));
        // The setup dialog has to post the change to its association row, not leave it in edit
        // mode.
        QCOMPARE(SetupFrm->Associations->State(), TDataSetState::Browse);
    }

    // Cancel stores nothing in the rule or the association; an association
    // without a rule shows an empty one and OK hands back rule 0.
    void cancelChangesNothingAndAnEmptyRuleGoesBackAsZero()
    {
        AddAssociation(1, QStringLiteral("APRA"), {{QStringLiteral("RULE"), 1}, {QStringLiteral("RULEDESCRIPTION"), QStringLiteral("Open")}});
        AddAssociation(2, QStringLiteral("BBRA"));
        AddRule(1, QStringLiteral("Open"), {{QStringLiteral("METHOD"), 1}, {QStringLiteral("DRAGNUM"), 7}});
        TDialogRecorder rec;
        SetupFrm->show();
        SetupFrm->PageControl->setCurrentWidget(SetupFrm->SchedulesTab);
        QVERIFY(SetupFrm->Associations->Locate(QStringLiteral("ASSOCIATION"), QStringLiteral("APRA")));
        // A text field and a radio button are both changed before Cancel, so the two checks on the
        // rule cover both kinds of edit.
        rec.FillForms([](QDialog *) {
            Type(RulesFrm->DragNum, QStringLiteral("12"));
            RulesFrm->ByMoneyBtn->click();
            RulesFrm->CancelBtn->click();
        });
        SetupFrm->RulesBtnClick();
        QCOMPARE(RuleNamed(QStringLiteral("Open")).value(QStringLiteral("DRAGNUM")).toInt(), 7);
        QCOMPARE(RuleNamed(QStringLiteral("Open")).value(QStringLiteral("METHOD")).toInt(), 1);
        QCOMPARE(RuleRow(QStringLiteral("Associations"), QStringLiteral("Association"), QStringLiteral("APRA"))
                     .value(QStringLiteral("RULEDESCRIPTION"))
                     .toString(),
                 QStringLiteral("Open"));
        // The single empty entry is the editor itself: Cancel asks nothing even though there were
        // changes.
        QCOMPARE(rec.Texts(), QStringList{QString()});

        QVERIFY(SetupFrm->Associations->Locate(QStringLiteral("ASSOCIATION"), QStringLiteral("BBRA")));
        rec.FillForms([](QDialog *) {
            QVERIFY(RulesFrm->RulesCombo->currentText().isEmpty());
            QVERIFY(RulesFrm->DragNum->text().isEmpty());
            QVERIFY(RulesFrm->Penalty->text().isEmpty());
            QVERIFY(!RulesFrm->BasePntsCk->isChecked());
            QVERIFY(!RulesFrm->DollarsWonCk->isChecked());
            // With no rule loaded, the decimals choice falls to the button for code 0.
            QVERIFY(RulesFrm->NoDecimalsCk->isChecked());
            QVERIFY(!RulesFrm->SaveBtn->isEnabled());
            RulesFrm->OkBtn->click();
        });
        SetupFrm->RulesBtnClick();
        const QVariantHash bbra = RuleRow(QStringLiteral("Associations"), QStringLiteral("Association"), QStringLiteral("BBRA"));
        // The association is given an actual 0, not left without a value, which the comparison as
        // QVariant would tell apart.
        QCOMPARE(bbra.value(QStringLiteral("RULE")), QVariant(0));
        QCOMPARE(bbra.value(QStringLiteral("RULEDESCRIPTION")).toString(), QString());
        // OK on an untouched empty rule must not insert one, so Open is still the only row.
        QCOMPARE(Count(QStringLiteral("Rules"), QStringLiteral("1 = 1")), 1);
    }

    // A setting that does not convert stops the save with the conversion
    // message: nothing is written, Save stays on and OK keeps the editor open.
    void badInputRefusesTheSave_data()
    {
        // The message is compared in full. The first three fields take whole numbers, so even 1.5
        // is refused for the penalty, while the time limit takes a fraction and reports a floating
        // point error.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("drag number") << "DragNum" << "5x" << "'5x' is not a valid integer value";
        QTest::newRow("penalty") << "Penalty" << "1.5" << "'1.5' is not a valid integer value";
        QTest::newRow("base points") << "BasePntsFld" << "ten" << "'ten' is not a valid integer value";
        QTest::newRow("time limit") << "TimeLimitFld" << "2s" << "'2s' is not a valid floating point value";
    }
    void badInputRefusesTheSave()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        AddRule(1, QStringLiteral("Open"), {{QStringLiteral("METHOD"), 1}, {QStringLiteral("DRAGNUM"), 7}});
        TDialogRecorder rec;
        // Two replies are needed, one for the question about saving and one for the conversion
        // message that follows it.
        rec.Answer(mrYes);
        rec.Answer(mrYes);
        OpenEditor(QStringLiteral("APRA"), 1, QStringLiteral("Open"));
        // This change is valid by itself. It is made so that the check on METHOD below shows the
        // save is all or nothing: one bad field keeps the good ones from being written too.
        RulesFrm->ByMoneyBtn->click();
        Type(RulesFrm->findChild<QLineEdit *>(field), text);
        RulesFrm->OkBtn->click();
        QCOMPARE(rec.Texts(), (QStringList{SaveAsk, message}));
        QVERIFY(RulesFrm->isVisible());
        QVERIFY(RulesFrm->SaveBtn->isEnabled());
        QCOMPARE(RuleNamed(QStringLiteral("Open")).value(QStringLiteral("METHOD")).toInt(), 1);
        QCOMPARE(RuleNamed(QStringLiteral("Open")).value(QStringLiteral("DRAGNUM")).toInt(), 7);

        // Declining to save closes with OK and writes nothing.
        rec.Clear();
        // Assigning the list replaces whatever replies were left, so the next question is certain
        // to get No.
        rec.Answers = {{mrNo, QString()}};
        RulesFrm->OkBtn->click();
        QVERIFY(!RulesFrm->isVisible());
        // Declining the save is not a cancel: the editor still reports mrOk, so its caller treats
        // the rule shown as chosen.
        QCOMPARE(RulesFrm->result(), int(mrOk));
        QCOMPARE(RuleNamed(QStringLiteral("Open")).value(QStringLiteral("METHOD")).toInt(), 1);
    }

    // A typed description that names no rule shows an empty rule keeping
    // the groups' last choice; a save inserts it with the next number.
    void typedNewDescriptionSavesANewRule()
    {
        AddRule(4, QStringLiteral("Open"), {{QStringLiteral("METHOD"), 4}, {QStringLiteral("UNPAID"), 2},
                                            {QStringLiteral("TFORMAT"), 2}, {QStringLiteral("DRAGNUM"), 7}});
        // Having 5 as the highest number in use makes the expected number of the new rule 6.
        AddRule(5, QStringLiteral("Odd"), {{QStringLiteral("METHOD"), 3}});
        TDialogRecorder rec;
        rec.Answer(mrYes);
        OpenEditor(QStringLiteral("APRA"), 4, QStringLiteral("Open"));
        QVERIFY(RulesFrm->ByMoneyBtn->isChecked());
        // Method 3 has no button: the choice before it stays.
        RulesFrm->RulesCombo->setEditText(QStringLiteral("Odd"));
        QVERIFY(RulesFrm->ByMoneyBtn->isChecked());
        QCOMPARE(RulesFrm->Rule, 5);

        RulesFrm->RulesCombo->setEditText(QStringLiteral("Senior"));
        // Rule 0 stands for a description that is not stored yet. The method and unpaid groups
        // still show 4 and 2 from Open, but the decimals fall back to code 0 and the text fields
        // are emptied.
        QCOMPARE(RulesFrm->Rule, 0);
        QVERIFY(RulesFrm->ByMoneyBtn->isChecked());
        QVERIFY(RulesFrm->UnPaid2Btn->isChecked());
        QVERIFY(RulesFrm->NoDecimalsCk->isChecked());
        QVERIFY(RulesFrm->DragNum->text().isEmpty());
        QVERIFY(!RulesFrm->SaveBtn->isEnabled());
        // Choosing a format is the edit that turns Save on, since typing the new description alone
        // left it off. It is stored as TFORMAT 1.
        RulesFrm->TensCk->click();
        RulesFrm->SaveBtn->click();
        const QVariantHash senior = RuleNamed(QStringLiteral("Senior"));
        QCOMPARE(senior.value(QStringLiteral("RULE")).toInt(), 6);
        QCOMPARE(senior.value(QStringLiteral("METHOD")).toInt(), 4);
        QCOMPARE(senior.value(QStringLiteral("UNPAID")).toInt(), 2);
        QCOMPARE(senior.value(QStringLiteral("TFORMAT")).toInt(), 1);
        // Fields left empty are stored as zeros when a new rule is saved, not as NULL.
        for (const char *c : {"DRAGNUM", "PENALTY", "BASEPOINTS"})
            QCOMPARE(senior.value(QLatin1String(c)), QVariant(0));
        QCOMPARE(senior.value(QStringLiteral("TIMELIMIT")).toDouble(), 0.0);
        // After the insert the editor moves from rule 0 to the new number, so closing with OK
        // would hand back the saved rule.
        QCOMPARE(RulesFrm->Rule, 6);
        QCOMPARE(RulesFrm->RuleDesc, QStringLiteral("Senior"));
        QCOMPARE(rec.Texts(), QStringList{SaveAsk});
    }

    // New makes a rule with the starting values unless the name is taken;
    // Delete removes the rule shown and moves to the first by name.
    void newAndDeleteRules()
    {
        AddRule(3, QStringLiteral("Open"), {{QStringLiteral("DRAGNUM"), 7}});
        TDialogRecorder rec;
        OpenEditor(QStringLiteral("APRA"), 3, QStringLiteral("Open"));
        // Queues the handling of one name prompt. It has to be called before each click on New,
        // because that click opens DescFrm modally and does not return until it is closed.
        auto answerNew = [&rec](const QString &name, bool ok) {
            rec.FillForms([name, ok](QDialog *form) {
                QCOMPARE(form, static_cast<QDialog *>(DescFrm));
                QCOMPARE(DescFrm->windowTitle(), QStringLiteral("New Rule"));
                DescFrm->Description->setText(name);
                (ok ? DescFrm->OkBtn : DescFrm->CancelBtn)->click();
            });
        };

        answerNew(QStringLiteral("Youth"), true);
        RulesFrm->NewBtn->click();
        const QVariantHash youth = RuleNamed(QStringLiteral("Youth"));
        // The highest number so far is 3, so the new rule gets 4.
        QCOMPARE(youth.value(QStringLiteral("RULE")).toInt(), 4);
        for (const auto &[c, v] : std::initializer_list<std::pair<const char *, int>>{
                 {"METHOD", 1}, {"UNPAID", 1}, {"EMPTY", 1}, {"TFORMAT", 3}, {"DRAGNUM", 5}, {"PENALTY", 5}})
            QCOMPARE(youth.value(QLatin1String(c)).toInt(), v);
        // New writes its starting values directly and leaves base points NULL, whereas saving from
        // the form turns an empty field into 0.
        QVERIFY(youth.value(QStringLiteral("BASEPOINTS")).isNull());
        QCOMPARE(RulesFrm->RulesCombo->currentText(), QStringLiteral("Youth"));
        QCOMPARE(RulesFrm->Rule, 4);
        QCOMPARE(RulesFrm->DragNum->text(), QStringLiteral("5"));

        // Taken, cancelled, and the empty name once only.
        answerNew(QStringLiteral("Open"), true);
        // A taken name is refused with a message, and the editor stays on Youth.
        RulesFrm->NewBtn->click();
        answerNew(QStringLiteral("Other"), false);
        RulesFrm->NewBtn->click();
        QCOMPARE(RulesFrm->RulesCombo->currentText(), QStringLiteral("Youth"));
        answerNew(QString(), true);
        RulesFrm->NewBtn->click();
        QCOMPARE(RulesFrm->RulesCombo->currentText(), QString());
        // The empty name is accepted as a rule like any other and gets 4 + 1 = 5. The combo then
        // looks the same as with no rule, and only the number tells the two apart.
        QCOMPARE(RulesFrm->Rule, 5);
        answerNew(QString(), true);
        RulesFrm->NewBtn->click();
        QStringList msgs;
        // The five name prompts are recorded as well, so they are filtered out to leave the
        // messages alone. Two remain: one for Open and one for the second empty name.
        for (const TDialogRequest &r : rec.Shown)
            if (r.kind != TDialogRequest::ModalForm)
                msgs << r.text;
        const QString exists = QStringLiteral("Unable to create, Rule already exists.");
        QCOMPARE(msgs, (QStringList{exists, exists}));
        QCOMPARE(Count(QStringLiteral("Rules"), QStringLiteral("1 = 1")), 3);

        // Delete: declined, then the empty one, then every rule.
        rec.Clear();
        // The first deletion is declined and leaves all three rules; the second removes the rule
        // with the empty name, which is the one on display.
        rec.Answers = {{mrNo, QString()}, {mrYes, QString()}};
        RulesFrm->DelBtn->click();
        QCOMPARE(Count(QStringLiteral("Rules"), QStringLiteral("1 = 1")), 3);
        RulesFrm->DelBtn->click();
        QCOMPARE(Count(QStringLiteral("Rules"), QStringLiteral("1 = 1")), 2);
        QCOMPARE(RulesFrm->RulesCombo->currentText(), QStringLiteral("Open"));
        QCOMPARE(RulesFrm->Rule, 3);
        // The combo's list has to be refilled after a deletion, so that it offers just the two
        // rules left.
        QCOMPARE(RulesFrm->RulesCombo->count(), 2);
        rec.Answers = {{mrYes, QString()}, {mrYes, QString()}};
        RulesFrm->DelBtn->click();
        RulesFrm->DelBtn->click();
        QCOMPARE(Count(QStringLiteral("Rules"), QStringLiteral("1 = 1")), 0);
        QCOMPARE(RulesFrm->RulesCombo->currentText(), QString());
        QCOMPARE(RulesFrm->Rule, 0);
        // The record was cleared once before the first deletion and not between, so it holds four
        // questions: one declined and three accepted.
        QCOMPARE(rec.Texts(), QStringList(4, QStringLiteral("Delete this Rule?")));
    }

    // The points grid belongs to the rule shown and only shows with bonus
    // points; rankings belong to the association and start at the lowest
    // order.
    void pointsAndRankingsGrids()
    {
        AddRule(1, QStringLiteral("Open"), {{QStringLiteral("BONUSBOOL"), true}});
        AddRule(2, QStringLiteral("Youth"));
        // Each rule gets one points row with a different number of entries, 10 and 5, so the
        // grid's contents show which rule it is filtered on. The ranking belongs to BBRA and must
        // stay out of sight while APRA is edited.
        Put(QStringLiteral("RulePoints"), {{QStringLiteral("REC"), 1}, {QStringLiteral("RULE"), 1}, {QStringLiteral("ENTRIES"), 10}});
        Put(QStringLiteral("RulePoints"), {{QStringLiteral("REC"), 2}, {QStringLiteral("RULE"), 2}, {QStringLiteral("ENTRIES"), 5}});
        Put(QStringLiteral("Rankings"), {{QStringLiteral("REC"), 1}, {QStringLiteral("ASSOCIATION"), QStringLiteral("BBRA")}, {QStringLiteral("RORDER"), 1}});
        TDialogRecorder rec;
        OpenEditor(QStringLiteral("APRA"), 1, QStringLiteral("Open"));
        // isHidden() asks about the panel itself, independent of whether its parents are on
        // screen.
        QVERIFY(!RulesFrm->PointsPanel->isHidden());
        QCOMPARE(RulesFrm->PointsQry->RecordCount(), 1);
        RulesFrm->PointsQry->Append();
        RulesFrm->PointsQry->FieldByName(QStringLiteral("ENTRIES"))->SetAsInteger(20);
        RulesFrm->PointsQry->FieldByName(QStringLiteral("P40"))->SetAsInteger(1);
        RulesFrm->PointsQry->Post();
        // The test never sets RULE or REC on the new row. The editor has to supply the rule on
        // display and the next key, 3 after the existing 1 and 2.
        QCOMPARE(Column(QStringLiteral("RulePoints"), QStringLiteral("RULE"), QStringLiteral("WHERE Entries = 20")),
                 QVariantList{1});
        QCOMPARE(Column(QStringLiteral("RulePoints"), QStringLiteral("REC"), QStringLiteral("WHERE Entries = 20")),
                 QVariantList{3});

        RulesFrm->RulesCombo->setEditText(QStringLiteral("Youth"));
        QVERIFY(RulesFrm->PointsPanel->isHidden());
        // Without bonus points the query is closed as well as hidden, and ticking the box opens it
        // again for the rule now shown.
        QVERIFY(!RulesFrm->PointsQry->Active());
        RulesFrm->BonusPntsCk->click();
        QVERIFY(!RulesFrm->PointsPanel->isHidden());
        QCOMPARE(RulesFrm->PointsQry->RecordCount(), 1);
        QCOMPARE(RulesFrm->PointsQry->FieldByName(QStringLiteral("ENTRIES"))->AsInteger(), 5);

        QVERIFY(RulesFrm->RankingsQry->IsEmpty());
        RulesFrm->RankingsQry->Append();
        // With no rankings for this association, a new row starts at order 0. Once a row with
        // order 4 is stored, the next one starts at 4.
        QCOMPARE(RulesFrm->RankingsQry->FieldByName(QStringLiteral("RORDER"))->AsInteger(), 0);
        RulesFrm->RankingsQry->FieldByName(QStringLiteral("RORDER"))->SetAsInteger(4);
        RulesFrm->RankingsQry->FieldByName(QStringLiteral("RANK"))->SetAsString(QStringLiteral("Novice"));
        RulesFrm->RankingsQry->Post();
        RulesFrm->RankingsQry->Append();
        QCOMPARE(RulesFrm->RankingsQry->FieldByName(QStringLiteral("RORDER"))->AsInteger(), 4);
        RulesFrm->RankingsQry->FieldByName(QStringLiteral("RANK"))->SetAsString(QStringLiteral("Open"));
        RulesFrm->RankingsQry->Post();
        QCOMPARE(Column(QStringLiteral("Rankings"), QStringLiteral("RANK"), QStringLiteral("WHERE Association = 'APRA'")),
                 (QVariantList{QStringLiteral("Novice"), QStringLiteral("Open")}));
        // Keys are counted over the whole table: BBRA's ranking already holds 1, so APRA's two
        // rows get 2 and 3.
        QCOMPARE(Column(QStringLiteral("Rankings"), QStringLiteral("REC"), QStringLiteral("WHERE Association = 'APRA'")),
                 (QVariantList{2, 3}));
        RulesFrm->RefreshBtn->click();
        QCOMPARE(RulesFrm->RankingsQry->RecordCount(), 2);
        QVERIFY(rec.Shown.isEmpty());
    }

    // The copy replaces the target's formats and places with the source's
    // (places up to the 20th) and touches no other association.
    void copyReplacesTheTargetsSchedules()
    {
        // The three associations play fixed parts: APRA is the source, BBRA has schedules of its
        // own to be replaced, and CCRA is a bystander that must come through unchanged.
        for (const QString &a : {QStringLiteral("APRA"), QStringLiteral("BBRA"), QStringLiteral("CCRA")})
            AddAssociation(NextMod->NextAssocRec(), a);
        AddFormat(QStringLiteral("APRA"), QStringLiteral("2D"),
                  {{QStringLiteral("D1"), 60}, {QStringLiteral("D1T"), 0}, {QStringLiteral("D2"), 40}, {QStringLiteral("D2T"), 0.5}});
        AddFormat(QStringLiteral("APRA"), QStringLiteral("1D"), {{QStringLiteral("D1"), 100}});
        QVariantHash shares{{QStringLiteral("RMONEY"), QStringLiteral("250.50")}, {QStringLiteral("RPLACES"), 21}};
        // Gives every place its own value, 1.25 for P1 up to 21.25 for P21, so a shifted column
        // would be noticed. The 21st lies one past the limit of the copy.
        for (int i = 1; i <= 21; ++i)
            shares[QStringLiteral("P%1").arg(i)] = QStringLiteral("%1.25").arg(i);
        AddPlaces(QStringLiteral("APRA"), QStringLiteral("2D"), 20, shares);
        AddPlaces(QStringLiteral("APRA"), QStringLiteral("2D"), 10, {{QStringLiteral("RPLACES"), 2}, {QStringLiteral("P1"), 60}, {QStringLiteral("P2"), 40}});
        AddFormat(QStringLiteral("BBRA"), QStringLiteral("3D"), {{QStringLiteral("D1"), 50}});
        AddPlaces(QStringLiteral("BBRA"), QStringLiteral("3D"), 5, {{QStringLiteral("P1"), 100}});
        AddFormat(QStringLiteral("CCRA"), QStringLiteral("2D"), {{QStringLiteral("D1"), 70}});
        AddPlaces(QStringLiteral("CCRA"), QStringLiteral("2D"), 5, {{QStringLiteral("P1"), 100}});
        const QStringList apra = Schedules(QStringLiteral("APRA"));
        const QStringList ccra = Schedules(QStringLiteral("CCRA"));
        const QVariantList before = Column(QStringLiteral("Formats"), QStringLiteral("REC"));
        // Takes the last key as the highest, which relies on Column() returning them in rising
        // order.
        const int highest = before.last().toInt();

        TDialogRecorder rec;
        CopyWith(rec, QStringLiteral("APRA"), QStringLiteral("BBRA"), mrNo);
        // The two spaces before BBRA are part of the text being compared.
        QCOMPARE(rec.Texts(), (QStringList{QString(), QStringLiteral("Copy APRA percentages to  BBRA?")}));
        QCOMPARE(rec.Titles().at(1), QStringLiteral("Stadivo"));
        // After No the target still has its one format and one places row.
        QCOMPARE(Schedules(QStringLiteral("BBRA")).size(), 2);
        QVERIFY(!CopyPercentsFrm->FromAssocQry->Active());

        rec.Clear();
        CopyWith(rec, QStringLiteral("APRA"), QStringLiteral("BBRA"));
        // The expectation is the source's snapshot with the value of P21 removed. Its comma stays,
        // so ",21.25" becomes "," and the later columns keep their position.
        QStringList expected = apra;
        QStringList got = Schedules(QStringLiteral("BBRA"));
        // Places past the 20th stay empty in the copy.
        expected.replaceInStrings(QStringLiteral(",21.25"), QStringLiteral(","));
        QCOMPARE(got, expected);
        QCOMPARE(Schedules(QStringLiteral("APRA")), apra);
        QCOMPARE(Schedules(QStringLiteral("CCRA")), ccra);
        for (const QString &t : {QStringLiteral("Formats"), QStringLiteral("Places")}) {
            // DISTINCT reduces the user names to one per value, so a single result means that all
            // copied rows carry the current user and none kept ADMIN from the source.
            const QVariantList users = Column(t, QStringLiteral("DISTINCT UserName"), QStringLiteral("WHERE Association = 'BBRA'"), {},
                                              QStringLiteral("1"));
            QCOMPARE(users, QVariantList{QStringLiteral("Brennick")});
        }
        // Copied rows need new keys above all those that existed before, since the source's rows
        // are still in the table.
        for (const QVariant &r : Column(QStringLiteral("Formats"), QStringLiteral("REC"), QStringLiteral("WHERE Association = 'BBRA'")))
            QVERIFY(r.toInt() > highest);

        // Onto itself: the association keeps its schedules.
        CopyWith(rec, QStringLiteral("APRA"), QStringLiteral("APRA"));
        QCOMPARE(Schedules(QStringLiteral("APRA")), apra);
        // The count also guards against rows being doubled when source and target are the same.
        QCOMPARE(Count(QStringLiteral("Formats"), QStringLiteral("Association = 'APRA'")), 2);

        // From an association with none: the target has none after.
        CopyWith(rec, QStringLiteral("CCRA"), QStringLiteral("BBRA"));
        // The copy just before gave BBRA a schedule again, so finding it empty at the end shows
        // the last copy removed it. CCRA's own rows are deleted and committed in between to make
        // it an empty source.
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM Places WHERE Association = 'CCRA'"));
        ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM Formats WHERE Association = 'CCRA'"));
        ServerMod->BKTransaction->CommitRetaining();
        CopyWith(rec, QStringLiteral("CCRA"), QStringLiteral("BBRA"));
        QVERIFY(Schedules(QStringLiteral("BBRA")).isEmpty());
        QCOMPARE(Schedules(QStringLiteral("APRA")), apra);
    }

    // The setup dialog's copy button opens the copy on its current
    // association; Cancel closes it with nothing copied.
    void setupCopyButtonStartsOnTheCurrentAssociation()
    {
        for (const QString &a : {QStringLiteral("APRA"), QStringLiteral("BBRA"), QStringLiteral("CCRA")})
            AddAssociation(NextMod->NextAssocRec(), a);
        // Only BBRA has a format, so if Cancel did copy, the row would turn up under APRA.
        AddFormat(QStringLiteral("BBRA"), QStringLiteral("1D"), {{QStringLiteral("D1"), 100}});
        TDialogRecorder rec;
        SetupFrm->show();
        SetupFrm->PageControl->setCurrentWidget(SetupFrm->SchedulesTab);
        QVERIFY(SetupFrm->Associations->Locate(QStringLiteral("ASSOCIATION"), QStringLiteral("BBRA")));
        // Set by the handler, because its checks would be skipped silently if the button never
        // opened the dialog.
        bool seen = false;
        rec.FillForms([&seen](QDialog *form) {
            QCOMPARE(form, static_cast<QDialog *>(CopyPercentsFrm));
            QCOMPARE(CopyPercentsFrm->windowTitle(), QStringLiteral("Copy Division Percentages"));
            QCOMPARE(CopyPercentsFrm->FromAssocQry->FieldByName(QStringLiteral("ASSOCIATION"))->AsString(), QStringLiteral("BBRA"));
            // The target starts on APRA, not on the setup dialog's current association as the
            // source does.
            QCOMPARE(CopyPercentsFrm->ToAssocQry->FieldByName(QStringLiteral("ASSOCIATION"))->AsString(), QStringLiteral("APRA"));
            QCOMPARE(CopyPercentsFrm->FromGrid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Description"));
            seen = true;
            CopyPercentsFrm->CancelBtn->click();
        });
        SetupFrm->CopyAssocBtnClick();
        QVERIFY(seen);
        QVERIFY(Schedules(QStringLiteral("APRA")).isEmpty());
        // The one entry is the dialog itself, so Cancel brought up no confirmation.
        QCOMPARE(rec.Shown.size(), 1);
        QVERIFY(!CopyPercentsFrm->ToAssocQry->Active());
    }
};

// Provides main() with an application object, which the widgets need. The moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestRulesFrm)
#include "test_rulesfrm.moc"
