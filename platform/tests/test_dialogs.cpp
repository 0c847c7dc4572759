// The text prompts of the dialog seam as the user sees them: a long prompt
// wraps, so the box and its buttons fit on a 1600-pixel screen.

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/DialogsU.h"

// Puts one long prompt through the plain and the password input in turn. The call does not return
// until its box closes, so a zero-delay timer queued beforehand does the user's part from inside
// the modal loop: it measures the box and its buttons, types an answer and accepts. The checks run
// after the call is back, on the values the lambda left in the captured locals.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void longPromptFitsTheScreen_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("text") << false;
        QTest::newRow("password") << true;
    }
    void longPromptFitsTheScreen()
    {
        QFETCH(bool, password);
        const QString prompt = QString(QStringLiteral("Making him a user of the database server takes the server "
                                                      "administrator's login, which this workstation's settings do "
                                                      "not hold. "))
                                   .repeated(3);
        // Stays -1 when the lambda finds no input dialog, so the width check fails then too.
        int width = -1;
        bool buttonsInside = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            const QRect inside = box->rect();
            buttonsInside = true;
            // A button's position is relative to its parent, so mapTo brings its corner into the
            // box's coordinates first; one button outside turns the flag false for good.
            for (QPushButton *b : box->findChildren<QPushButton *>())
                buttonsInside = buttonsInside && inside.contains(QRect(b->mapTo(box, QPoint(0, 0)), b->size()));
            box->findChild<QLineEdit *>()->setText(QStringLiteral("SYSDBA"));
            box->accept();
        });
        bool ok = false;
        const QString got = password ? Dialogs::InputPassword(QStringLiteral("Administrator"), prompt, &ok)
                                     : Dialogs::InputText(QStringLiteral("Administrator"), prompt, QString(), &ok);
        QVERIFY(ok);
        QCOMPARE(got, QStringLiteral("SYSDBA"));
        QVERIFY2(width > 0 && width <= 800, qPrintable(QString::number(width)));
        QVERIFY(buttonsInside);
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
