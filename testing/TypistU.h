#pragma once
// Keys as a typist presses them, one after the other: each goes to whatever
// has the focus at that moment, and nothing waits for the window between
// them beyond what the event loop does by itself.

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <QTest>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

namespace Testing {

// A stroke of a stream: a named key (Tab, Enter, Insert, Escape ...) or a
// text typed letter by letter.
struct TStroke {
    TStroke(Qt::Key key) : Key(key) {}
    TStroke(const char *text) : Text(QString::fromUtf8(text)) {}
    TStroke(const QString &text) : Text(text) {}
    Qt::Key Key = Qt::Key_unknown;
    QString Text;
};

// Settle: let the event loop run between keys, as it does between the keys
// of a typist at 15 ms a key; without it every key arrives before anything
// queued by the one before has run.
inline void TypeKeys(std::initializer_list<TStroke> strokes, bool settle = true)
{
    const auto press = [settle](auto key) {
        QWidget *to = QApplication::focusWidget();
        if (!to)
            to = QApplication::activeWindow();
        QVERIFY2(to, "no widget has the focus");
        QTest::keyClick(to, key);
        if (settle)
            QCoreApplication::processEvents();
    };
    for (const TStroke &s : strokes) {
        if (s.Key != Qt::Key_unknown) {
            press(s.Key);
            continue;
        }
        for (QChar c : s.Text)
            press(c.toLatin1());
    }
}

// The same from one text: \t is Tab, \n Enter, \x1b Escape and Ins (\x01)
// the Insert key; every other character is typed as it is.
inline const QString Ins = QStringLiteral("\x01");
inline void TypeText(const QString &keys, bool settle = true)
{
    for (QChar c : keys) {
        switch (c.unicode()) {
        case '\t': TypeKeys({Qt::Key_Tab}, settle); break;
        case '\n': TypeKeys({Qt::Key_Return}, settle); break;
        case 0x1b: TypeKeys({Qt::Key_Escape}, settle); break;
        case 0x01: TypeKeys({Qt::Key_Insert}, settle); break;
        default: TypeKeys({QString(c)}, settle); break;
        }
    }
}

// The same at a typist's pace, msPerKey apart: each key is sent by its own
// timer, set before the key before it is pressed, so the keys keep coming
// in their order while a modal window or box runs its own loop, and those
// due while the program is busy arrive once it is free, as a window system
// delivers them. Returns once every key was pressed, false when that took
// longer than timeoutMs.
inline bool TypeAtPace(const QString &keys, int msPerKey, int timeoutMs = 30000)
{
    struct TState {
        QString Keys;
        int Ms = 0;
        qsizetype Next = 0;
        // The windows keys went to, latest last: when a modal window closes
        // and none is active, the latest still shown gets the keyboard
        // back, as a window manager gives it back.
        QList<QPointer<QWidget>> Windows;
    };
    auto st = std::make_shared<TState>();
    st->Keys = keys;
    st->Ms = msPerKey;
    auto press = std::make_shared<std::function<void()>>();
    *press = [st, weak = std::weak_ptr<std::function<void()>>(press)] {
        if (st->Next >= st->Keys.size())
            return;
        const QChar c = st->Keys.at(st->Next++);
        if (auto again = weak.lock(); again && st->Next < st->Keys.size())
            QTimer::singleShot(st->Ms, qApp, [again] { (*again)(); });
        QWidget *to = QApplication::focusWidget();
        // A modal window just shown takes the keys at once, as it does on a
        // screen once it is mapped, also before this platform made it active.
        QWidget *modal = QApplication::activePopupWidget() ? nullptr : QApplication::activeModalWidget();
        if (modal && !(to && (to == modal || modal->isAncestorOf(to)))) {
            QApplication::setActiveWindow(modal);
            to = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
        }
        if (!to)
            to = QApplication::activeWindow();
        while (!to && !st->Windows.isEmpty()) {
            QPointer<QWidget> w = st->Windows.takeLast();
            if (w && w->isVisible()) {
                QApplication::setActiveWindow(w);
                to = w->focusWidget() ? w->focusWidget() : w.data();
            }
        }
        if (!to)
            return;
        if (st->Windows.isEmpty() || st->Windows.last() != to->window())
            st->Windows.append(to->window());
        switch (c.unicode()) {
        case '\t': QTest::keyClick(to, Qt::Key_Tab); break;
        case '\n': QTest::keyClick(to, Qt::Key_Return); break;
        case 0x1b: QTest::keyClick(to, Qt::Key_Escape); break;
        case 0x01: QTest::keyClick(to, Qt::Key_Insert); break;
        default: QTest::keyClick(to, c.toLatin1()); break;
        }
    };
    QTimer::singleShot(msPerKey, qApp, [press] { (*press)(); });
    QElapsedTimer waited;
    waited.start();
    while (st->Next < keys.size() && waited.elapsed() < timeoutMs)
        QTest::qWait(5);
    // The timers hold the keys' state; the last one may still be due.
    QTest::qWait(msPerKey);
    return st->Next == keys.size();
}

} // namespace Testing
