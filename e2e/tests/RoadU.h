#pragma once
// What the end-to-end roads share: the menus, buttons, pages and grid cells
// of the real window used as a person uses them, and the person who answers
// the forms and questions the program puts through the dialog seam.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include "accounting/CheckLayoutsU.h"
#include "core/SysObjU.h"
#include "mainwindow/MainFrmU.h"
#include "platform/CurrencyU.h"
#include "platform/DBGridU.h"
#include "platform/DBNavigatorU.h"
#include "platform/DialogsU.h"
#include "platform/RegistryU.h"
#include "testing/FixtureU.h"
#include "testing/ProgramU.h"

namespace Road {

using namespace Testing;

inline QString S(const char *t) { return QString::fromUtf8(t); }

// Where a person looks at what the road printed and showed.
inline QString OutputDir(const QString &road)
{
    const QString dir = BinaryDir() + S("/e2e/") + road;
    QDir().mkpath(dir);
    return dir;
}

inline void NoInternet()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QVERIFY(reg.OpenKey(DatabaseKey + S("\\Brennick"), true));
    reg.WriteBool(S("InternetAccess"), false);
}

// The window a person works in has the keyboard.
inline void Activate(QWidget *w)
{
    if (!w)
        return;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
}

inline QString Plain(QString caption) { return caption.remove(u'&'); }

// A menu entry of the window by the captions it shows ("File", "Import
// Data", "Registrations"), each submenu opened on the way, triggered.
inline void Menu(const QStringList &path, QMenuBar *bar = nullptr)
{
    QList<QAction *> actions = (bar ? bar : MainFrm->menuBar())->actions();
    for (qsizetype level = 0; level < path.size(); ++level) {
        QAction *found = nullptr;
        for (QAction *a : actions)
            if (Plain(a->text()) == path[level] && (level == path.size() - 1 || a->menu()))
                found = a;
        QVERIFY2(found, qPrintable(S("no menu entry ") + path.join(u'>')));
        QVERIFY2(found->isEnabled() && found->isVisible(), qPrintable(path.join(u'>')));
        if (level == path.size() - 1) {
            found->trigger();
            QCoreApplication::processEvents();
            return;
        }
        actions = found->menu()->actions();
    }
}
inline void Menu(const QString &menu, const QString &entry) { Menu(QStringList{menu, entry}); }

// A button under parent by the caption it shows, clicked.
inline void Click(QWidget *parent, const QString &caption)
{
    for (QAbstractButton *b : parent->findChildren<QAbstractButton *>())
        if (Plain(b->text()) == caption && b->isVisible()) {
            QVERIFY2(b->isEnabled(), qPrintable(caption));
            // A check box takes the click on its box, not anywhere on its width.
            const bool box = qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b);
            QTest::mouseClick(b, Qt::LeftButton, {}, box ? QPoint(8, b->height() / 2) : QPoint());
            QCoreApplication::processEvents();
            return;
        }
    QFAIL(qPrintable(S("no button ") + caption));
}

inline void ShowTab(QTabWidget *tabs, const QString &caption)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (Plain(tabs->tabText(i)) == caption) {
            QVERIFY2(tabs->isTabVisible(i) && tabs->isTabEnabled(i), qPrintable(caption));
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            return;
        }
    QFAIL(qPrintable(S("no page ") + caption));
}

inline int ColumnOf(TDBGrid *g, const QString &field)
{
    for (int c = 0; c < g->DataModel()->columnCount(); ++c)
        if (g->DataModel()->FieldOfColumn(c)->FieldName == field)
            return c;
    return -1;
}

// Types text into the current row's cell of field and leaves it with Tab,
// or with Enter where a Tab would move on to the next row.
inline void TypeCell(TDBGrid *g, const QString &field, const QString &text, Qt::Key leave = Qt::Key_Tab)
{
    const int col = ColumnOf(g, field);
    QVERIFY2(col >= 0, qPrintable(g->objectName() + u'.' + field));
    TDataSet *ds = g->DataSource()->DataSet();
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != g->window())
        Activate(g->window()); // a list dropped down elsewhere took the keyboard
    const QModelIndex ix = g->DataModel()->index(std::max(0, ds->RecNo() - 1), col);
    g->setFocus();
    g->setCurrentIndex(ix);
    g->edit(ix);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY2(editor && g->isAncestorOf(editor),
             qPrintable(g->objectName() + u'.' + field + u' ' + QString::number(ds->RecNo()) + u'/'
                        + QString::number(g->DataModel()->rowCount()) + u' ' + QString::number(int(ds->State()))
                        + u' ' + (editor ? editor->objectName() + QString::fromLatin1(editor->metaObject()->className()) : QString())));
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, leave);
    QCoreApplication::processEvents();
}

// A tick in the current row's check box cell of field.
inline void Tick(TDBGrid *g, const QString &field)
{
    const int col = ColumnOf(g, field);
    QVERIFY2(col >= 0, qPrintable(g->objectName() + u'.' + field));
    TDataSet *ds = g->DataSource()->DataSet();
    g->setFocus();
    g->setCurrentIndex(g->DataModel()->index(std::max(0, ds->RecNo() - 1), col));
    QTest::keyClick(g, Qt::Key_Space);
    QCoreApplication::processEvents();
}

// A new row through the grid's navigator, its cells typed, posted.
// The navigator's Post, when the row still waits for it: a grid that
// stores its row as the last cell is left has nothing more to post.
inline void PostRow(QWidget *nav)
{
    for (QAbstractButton *b : nav->findChildren<QAbstractButton *>())
        if (Plain(b->text()) == S("Post") && b->isVisible() && !b->isEnabled())
            return;
    Click(nav, S("Post"));
}

inline void TypeRow(QWidget *nav, TDBGrid *g, const QList<QPair<QString, QString>> &cells)
{
    Click(nav, S("Insert"));
    for (const auto &[field, text] : cells)
        TypeCell(g, field, text);
    PostRow(nav);
}

// Forms are answered by what the user does in them, found by name; a
// printer dialog prints to the file the person names next; a question is
// answered Yes unless an answer is queued.
struct TPerson {
    TDialogRecorder Rec;
    QHash<QString, std::function<void(QDialog *)>> Acts;
    QStringList Forms; // every form shown, in order
    QString PrintTo;
    QString File; // the next open or save dialog's answer; else the name it proposes
    QList<QWidget *> Back; // the forms open, the last on top
    TPerson()
    {
        Dialogs::SetAnswerer([this](const TDialogRequest &r) {
            Rec.Shown.append(r);
            TDialogAnswer a{mrOk, r.value};
            if (r.kind == TDialogRequest::ModalForm)
                return Fill(r);
            if ((r.kind == TDialogRequest::OpenFile || r.kind == TDialogRequest::SaveFile) && !File.isEmpty()) {
                a.value = File;
                File.clear();
            } else if (r.kind == TDialogRequest::PrintDialog && r.printer && !PrintTo.isEmpty()) {
                r.printer->setOutputFileName(PrintTo);
                PrintTo.clear();
            } else if (!Rec.Answers.isEmpty()) {
                a = Rec.Answers.takeFirst();
            } else if ((r.kind == TDialogRequest::Message || r.kind == TDialogRequest::MessageDlg)
                       && (r.buttons == TMsgButtons::YesNo || r.buttons == TMsgButtons::YesNoCancel)) {
                a.result = mrYes;
            }
            return a;
        });
    }
    TDialogAnswer Fill(const TDialogRequest &r)
    {
        auto *form = qobject_cast<QDialog *>(r.form);
        Forms << form->objectName();
        Back << form;
        const auto back = qScopeGuard([this] { Back.removeLast(); });
        form->setResult(mrNone);
        form->show();
        Activate(form);
        if (const auto act = Acts.value(form->objectName()))
            act(form);
        TDialogAnswer a;
        a.result = form->isVisible() ? int(mrNone) : form->result();
        form->hide();
        Activate(Back.value(Back.indexOf(form) - 1, MainFrm));
        return a;
    }
    void On(const char *form, std::function<void(QDialog *)> act) { Acts[S(form)] = std::move(act); }
    // The messages shown since mark, forms left out.
    QStringList Said(qsizetype mark = 0) const
    {
        QStringList out;
        for (qsizetype i = mark; i < Rec.Shown.size(); ++i)
            if (Rec.Shown[i].kind != TDialogRequest::ModalForm && Rec.Shown[i].kind != TDialogRequest::PrintDialog)
                out << Rec.Shown[i].text;
        return out;
    }
};

// A user's pick from a combo box's list, dropped down first.
inline void Choose(QComboBox *c, const QString &text)
{
    c->showPopup();
    const int i = c->findText(text);
    c->hidePopup();
    Activate(c->window()); // the list took the keyboard while it was down
    QVERIFY2(i >= 0, qPrintable(c->objectName() + S(": no ") + text));
    c->setCurrentIndex(i);
    emit c->activated(i);
    QCoreApplication::processEvents();
}

// The amount in words as a check spells it, without the dashes after it.
inline QString Words(Currency amount)
{
    QString w = AmountStr(amount.ToDouble());
    while (w.endsWith(u'-'))
        w.chop(1);
    return w;
}

// Keys as a typist presses them: each to whatever has the focus then.
inline void Type(const QString &text, Qt::Key key = Qt::Key_unknown)
{
    for (QChar c : text) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, c.toLatin1());
    }
    if (key != Qt::Key_unknown) {
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    QCoreApplication::processEvents();
}

inline QString Money(const QVariant &v) { return CurrencyFromVariant(v).Format(2); }

inline QStringList Lines(const QString &pdf, int page = 0)
{
    QStringList out;
    for (const QString &l : PdfText(pdf, page).split(u'\n'))
        if (!l.simplified().isEmpty())
            out << l.simplified();
    return out;
}

} // namespace Road
