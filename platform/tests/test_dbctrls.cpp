// A date box bound to a field: an empty field shows an empty box, a date its
// date; a date typed into the empty box is the one stored.

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>

#include "platform/DBCtrlsU.h"
#include "platform/DataSetU.h"
#include "testing/FixtureU.h"

namespace {

// One table D of dated rows, a dataset over it and a box bound to its date.
struct TDated {
    TDatabase Db{QStringLiteral("BKDatabase")};
    TTransaction Tx{&Db};
    TQuery Qry{QStringLiteral("DQry")};
    TUpdateSql Upd{QStringLiteral("DUpd")};
    TDataSource Src{QStringLiteral("DSrc")};
    QDateEdit Box;

    explicit TDated(const QString &name, const QList<QDate> &rows)
    {
        Db.DatabaseName = name;
        Db.UserName = QStringLiteral("SYSDBA");
        Db.Open();
        Db.ExecSQL(QStringLiteral("CREATE TABLE D (REC INTEGER NOT NULL PRIMARY KEY, JDATE DATE)"));
        for (int i = 0; i < rows.size(); ++i)
            Db.ExecSQL(QStringLiteral("INSERT INTO D (REC, JDATE) VALUES (:REC, :JDATE)"),
                       {{QStringLiteral("REC"), i + 1},
                        {QStringLiteral("JDATE"), rows[i].isValid() ? QVariant(rows[i]) : QVariant()}});
        Tx.StartTransaction();
        Qry.Database = &Db;
        Qry.Transaction = &Tx;
        Qry.UpdateObject = &Upd;
        Qry.SetSQL(QStringLiteral("SELECT * FROM D ORDER BY REC"));
        Upd.ModifySQL = QStringLiteral("UPDATE D SET JDATE = :JDATE WHERE REC = :OLD_REC");
        Upd.RefreshSQL = QStringLiteral("SELECT * FROM D WHERE REC = :REC");
        Qry.AfterPost = [](TDataSet &ds) { StoreDataSet(ds); };
        Qry.Open();
        Src.SetDataSet(&Qry);
        Box.setDisplayFormat(QStringLiteral("MM/dd/yy"));
        Box.setCalendarPopup(true);
        TFieldLink::Bind(&Box, &Src, QStringLiteral("JDATE"));
    }
    TField *Date() { return Qry.FieldByName(QStringLiteral("JDATE")); }
    // The date row rec keeps in the database, as a second workstation reads
    // it; none when NULL.
    QDate Stored(int rec)
    {
        TQuery q;
        q.Database = &Db;
        q.SetSQL(QStringLiteral("SELECT JDATE FROM D WHERE REC = :REC"));
        q.SetParam(QStringLiteral("REC"), rec);
        q.Open();
        TField *f = q.FieldByName(QStringLiteral("JDATE"));
        return f->IsNull() ? QDate() : f->AsDate();
    }
    QString Shown() const { return Box.text().trimmed(); }
};

} // namespace

class TestDbCtrls : public QObject {
    Q_OBJECT

    Testing::TTestHome Home;
    int Counter = 0;

    QString NewDatabase()
    {
        const QString path = Home.Root() + QStringLiteral("/d%1.fdb").arg(++Counter);
        Testing::CreateEmptyDatabase(path);
        return path;
    }

private slots:
    // Typed at the box of a row with no date: the typed date is stored, an
    // impossible one is refused and the box stays empty; typed over a date,
    // as before.
    void dateTypedIntoTheBox_data()
    {
        QTest::addColumn<QDate>("had");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("stored");
        QTest::newRow("empty, with separators") << QDate() << "04/30/26"
                                                << ""
                                                << "04/30/26" << QDate(2026, 4, 30);
        QTest::newRow("empty, two digits each") << QDate() << "043026"
                                                << ""
                                                << "04/30/26" << QDate(2026, 4, 30);
        QTest::newRow("empty, one-digit month and day") << QDate() << "4/3/26"
                                                        << ""
                                                        << "04/03/26" << QDate(2026, 4, 3);
        QTest::newRow("empty, today's month")
            << QDate() << QDate::currentDate().toString(QStringLiteral("MM/dd/yy")) << ""
            << QDate::currentDate().toString(QStringLiteral("MM/dd/yy")) << QDate::currentDate();
        QTest::newRow("empty, impossible date") << QDate() << "02/31/26"
                                                << "02/31/26 is not a date, so it was not taken; the date stays empty."
                                                << "" << QDate();
        QTest::newRow("over a date") << QDate(2026, 5, 5) << "12/19/26"
                                     << ""
                                     << "12/19/26" << QDate(2026, 12, 19);
        QTest::newRow("over a date, impossible")
            << QDate(2026, 5, 5) << "04/31/26"
            << "04/31/26 is not a date, so it was not taken; the date stays 05/05/26."
            << "05/05/26" << QDate(2026, 5, 5);
    }
    void dateTypedIntoTheBox()
    {
        QFETCH(QDate, had);
        QFETCH(QString, typed);
        QFETCH(QString, said);
        QFETCH(QString, shown);
        QFETCH(QDate, stored);
        Testing::TDialogRecorder dialogs;
        TDated d(NewDatabase(), {had});
        QCOMPARE(d.Shown(), had.isValid() ? had.toString(QStringLiteral("MM/dd/yy")) : QString());
        d.Box.show();
        d.Box.setFocus();
        // Over a date the typist starts at its month; an empty box starts
        // there itself.
        if (had.isValid())
            d.Box.setCurrentSection(QDateTimeEdit::MonthSection);
        else
            d.Box.setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(&d.Box, typed);
        QTest::keyClick(&d.Box, Qt::Key_Tab);
        QCOMPARE(dialogs.Texts(), said.isEmpty() ? QStringList() : QStringList{said});
        QCOMPARE(d.Shown(), shown);
        if (d.Qry.State() != TDataSetState::Browse)
            d.Qry.Post();
        QCOMPARE(d.Stored(1), stored);
    }

    // The box follows the rows: empty on a row with no date and on no row at
    // all, the date on a row with one; a date cleared by the program shows
    // empty and is stored as none.
    void boxFollowsTheRows()
    {
        Testing::TDialogRecorder dialogs;
        TDated d(NewDatabase(), {QDate(2026, 5, 5), QDate(), QDate(1950, 1, 2)});
        const QStringList expected{"05/05/26", "", "01/02/50", "", "05/05/26"};
        QStringList seen{d.Shown()};
        d.Qry.Next();
        seen << d.Shown();
        d.Qry.Next();
        seen << d.Shown();
        d.Qry.Prior();
        seen << d.Shown();
        d.Qry.First();
        seen << d.Shown();
        QCOMPARE(seen, expected);

        d.Qry.Edit();
        d.Date()->Clear();
        QCOMPARE(d.Shown(), QString());
        d.Qry.Post();
        QCOMPARE(d.Stored(1), QDate());
        QCOMPARE(d.Shown(), QString());

        d.Qry.Close();
        d.Qry.SetSQL(QStringLiteral("SELECT * FROM D WHERE REC = 0"));
        d.Qry.Open();
        QCOMPARE(d.Shown(), QString());
        QCOMPARE(dialogs.Texts(), QStringList());
    }

    // The calendar opened on an empty box shows this month.
    void calendarOfAnEmptyBoxShowsThisMonth()
    {
        TDated d(NewDatabase(), {QDate()});
        d.Box.resize(120, 24);
        d.Box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d.Box));
        QTest::mouseClick(&d.Box, Qt::LeftButton, {}, QPoint(d.Box.width() - 6, d.Box.height() / 2));
        QCalendarWidget *c = d.Box.calendarWidget();
        QTRY_VERIFY(c->isVisible());
        QCOMPARE(c->yearShown(), QDate::currentDate().year());
        QCOMPARE(c->monthShown(), QDate::currentDate().month());
        QVERIFY(d.Date()->IsNull());
    }
};

QTEST_MAIN(TestDbCtrls)
#include "test_dbctrls.moc"
