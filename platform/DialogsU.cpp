/*
 * Shows messages, forms and standard dialogs, or hands them to an installed answerer. Message
 * boxes meet in box(), where an OK-only text goes first to the notice sink, else to the answerer,
 * else to a real Qt box; questions skip the sink, and forms, pickers and inputs test the answerer
 * themselves. The answerer, the sink, the set title and the list of open forms are shared state
 * kept in function statics without a lock. Notices go to the status bar instead of a box. Routes
 * nest, so they must end in the reverse order of their making.
 */
#include "DialogsU.h"
#include "NoticeU.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <algorithm>
#include <optional>
#include <utility>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QScopeGuard>
#include <QWindow>

namespace {

// Kept inside a function, so it is constructed on first use, even when another file's static
// initialiser asks for it. An empty function means real dialogs.
TDialogAnswerer &answerer()
{
    static TDialogAnswerer a;
    return a;
}

QMessageBox::StandardButtons toQt(TMsgButtons b)
{
    switch (b) {
    case TMsgButtons::OK: return QMessageBox::Ok;
    case TMsgButtons::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case TMsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case TMsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(TMsgKind k)
{
    switch (k) {
    case TMsgKind::Information: return QMessageBox::Information;
    case TMsgKind::Warning: return QMessageBox::Warning;
    case TMsgKind::Error: return QMessageBox::Critical;
    case TMsgKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Any other code counts as cancel, so an unexpected result is never read as consent.
int fromQt(int button)
{
    switch (button) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
    }
}

// Keys already on their way when a box appears were typed for the cells
// behind it: they go nowhere, and only a key pressed once the box could be
// read answers it; but a question the typist expects (one asked at each
// step) is answered by the Enter typed for it, however soon it comes.
class TTypeAhead : public QObject {
public:
    // The clock starts here, which in realBox is just before exec, so the reading time runs from
    // the opening of the box.
    TTypeAhead(QObject *parent, bool expected) : QObject(parent), Expected(expected) { Shown.start(); }
    // Returning true drops the event. A key 250 ms after the start is lost and one at 600 ms gets
    // through; with Expected set, Enter at 250 ms passes while Space is still dropped. Mouse
    // events are never held back.
    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto t = event->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        // The cast holds only because the test above lets through just the three types that are
        // carried by a QKeyEvent.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (Expected && (key == Qt::Key_Return || key == Qt::Key_Enter))
            return false;
        return Shown.elapsed() < ReadingMs;
    }
    static constexpr qint64 ReadingMs = 600;

private:
    QElapsedTimer Shown;
    bool Expected;
};

// The guard is a child of the box and dies with it. Keys are delivered to the focused widget,
// usually a button, so the filter goes on the children as well as the box; it is installed after
// the informative text is set, so that a label made for it is covered too.
int realBox(const QString &text, const QString &title, TMsgButtons buttons, TMsgKind kind,
            const QString &detail = QString(), bool expected = false)
{
    QMessageBox box(toIcon(kind), title, text, toQt(buttons), QApplication::activeWindow());
    box.setInformativeText(detail);
    auto *guard = new TTypeAhead(&box, expected);
    box.installEventFilter(guard);
    for (QWidget *w : box.findChildren<QWidget *>())
        w->installEventFilter(guard);
    return fromQt(box.exec());
}

Dialogs::TNoticeSink &route()
{
    static Dialogs::TNoticeSink r;
    return r;
}

// What marks a notice among the answerer's requests.
const QString NoticeMark = QStringLiteral("\x01notice");

// Hands out the stored title by reference, for reading and for assigning; empty means none is set.
QString &setTitle()
{
    static QString title;
    return title;
}

// Worked out on each call, so a title set later shows in the next message, and setting an empty
// one brings back the application's name.
QString programTitle()
{
    if (!setTitle().isEmpty())
        return setTitle();
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QApplication::applicationName() : t;
}

// A message of any kind: to the answerer when one is installed, else on screen.
int box(TDialogRequest::Kind what, const QString &text, const QString &title, TMsgButtons buttons, TMsgKind kind,
        const QString &detail = QString(), bool expected = false)
{
    // Only a text with a lone OK button can be diverted, since its answer is known beforehand.
    // Title and kind are dropped, and the detail follows after a space: "Not saved" with "Disk
    // full" becomes "Not saved Disk full".
    if (buttons == TMsgButtons::OK && route()) {
        route()(detail.isEmpty() ? text : text + u' ' + detail);
        return mrOk;
    }
    if (answerer()) {
        TDialogRequest r;
        r.kind = what;
        r.title = title;
        r.text = text;
        r.detail = detail;
        r.buttons = buttons;
        r.msgKind = kind;
        // The result is passed on as it comes. A default answer is mrOk (1) even to a Yes/No
        // question, and Ask, which compares with mrYes (6), then returns false.
        return answerer()(r).result;
    }
    return realBox(text, title, buttons, kind, detail, expected);
}

} // namespace

namespace Dialogs {

void SetAnswerer(TDialogAnswerer a) { answerer() = std::move(a); }
bool HasAnswerer() { return bool(answerer()); }

int MessageBox(const QString &text, const QString &title, TMsgButtons buttons, TMsgKind kind)
{
    return box(TDialogRequest::Message, text, title, buttons, kind);
}

// For questions that recur in the flow of typing: an Enter within the first 600 ms counts as the
// answer. The answerer sees an ordinary Message request.
int AskEachTime(const QString &text, const QString &title)
{
    return box(TDialogRequest::Message, text, title, TMsgButtons::YesNo, TMsgKind::Confirmation, QString(), true);
}

void SetProgramTitle(const QString &title) { setTitle() = title; }
QString ProgramTitle() { return programTitle(); }

void ShowMessage(const QString &text)
{
    box(TDialogRequest::ShowMessage, text, programTitle(), TMsgButtons::OK, TMsgKind::Information);
}

void ShowMessage(const QString &text, const QString &detail)
{
    box(TDialogRequest::ShowMessage, text, programTitle(), TMsgButtons::OK, TMsgKind::Information, detail);
}

QString Title() { return QStringLiteral("Stadivo"); }

bool Ask(const QString &text) { return MessageBox(text, Title(), TMsgButtons::YesNo, TMsgKind::Confirmation) == mrYes; }

void Say(const QString &text) { MessageBox(text, Title()); }

// The title follows the kind of message, not the program's title.
int MessageDlg(const QString &text, TMsgKind kind, TMsgButtons buttons)
{
    QString title;
    switch (kind) {
    case TMsgKind::Information: title = QStringLiteral("Information"); break;
    case TMsgKind::Warning: title = QStringLiteral("Warning"); break;
    case TMsgKind::Error: title = QStringLiteral("Error"); break;
    case TMsgKind::Confirmation: title = QStringLiteral("Confirm"); break;
    }
    return box(TDialogRequest::MessageDlg, text, title, buttons, kind);
}

// The modal forms open now, innermost last.
static QList<QPointer<QDialog>> &openForms()
{
    // A form destroyed while still listed leaves a null pointer here, so readers must test each
    // entry.
    static QList<QPointer<QDialog>> forms;
    return forms;
}

// A form opened from another window stays in front of it: the window
// system keeps a transient window above the one it belongs to.
static void inFrontOf(QDialog *form)
{
    // The innermost visible form wins and hidden ones are passed over: with A shown and B hidden,
    // a new form goes in front of A. The active window serves when no listed form is visible.
    QWidget *over = nullptr;
    for (qsizetype i = openForms().size() - 1; i >= 0 && !over; --i)
        if (QDialog *f = openForms().at(i); f && f != form && f->isVisible())
            over = f;
    if (!over)
        over = QApplication::activeWindow();
    // A form with a parent widget is left alone, as Qt already ties its window to the parent's.
    if (!over || over == form || form->parentWidget())
        return;
    // Asking for winId makes Qt create the native window; before that windowHandle may be null and
    // there would be nothing to link.
    form->winId();
    over->winId();
    if (form->windowHandle() && over->windowHandle())
        form->windowHandle()->setTransientParent(over->windowHandle());
}

// Reads the link back from the window itself, not from the list of open forms. The find yields
// null when the native window belongs to no widget of this program.
QWidget *InFrontOf(const QDialog *form)
{
    return form && form->windowHandle() && form->windowHandle()->transientParent()
               ? QWidget::find(form->windowHandle()->transientParent()->winId())
               : nullptr;
}

// The form must not be null and stays the caller's: it is hidden at the end, not deleted here. The
// guard takes the last entry off the list however the function is left, which fits because a form
// opened from within this one returns first.
int ShowModal(QDialog *form)
{
    inFrontOf(form);
    openForms().append(form);
    const auto done = qScopeGuard([] { openForms().removeLast(); });
    if (answerer()) {
        TDialogRequest r;
        r.kind = TDialogRequest::ModalForm;
        r.title = form->windowTitle();
        r.form = form;
        // Shown as on screen, so the form's show handler runs before it is answered.
        form->show();
        // A form the answer closed (a button pressed, Escape) hands back
        // the result it closed with, as on screen.
        std::optional<int> closedWith;
        // The handler writes to a local variable by reference, so it is disconnected as soon as
        // the answerer returns.
        const QMetaObject::Connection closing =
            QObject::connect(form, &QDialog::finished, form, [&closedWith](int result) { closedWith = result; });
        const int answered = answerer()(r).result;
        QObject::disconnect(closing);
        // How the form closed outranks the answer: if the answerer pressed Cancel (2) but returned
        // the default mrOk (1), the result is 2. If the form stayed open, the answer counts.
        const int result = closedWith.value_or(answered);
        // Keeps form->result() equal to the returned value, as it is after exec, for callers that
        // read it from the form.
        form->setResult(result);
        form->hide();
        return result;
    }
    return form->exec();
}

// The caller's printer is passed on by pointer. An empty title becomes "Print" only in the
// request; the real dialog keeps Qt's own.
bool PrintDialog(QPrinter *printer, const QString &title)
{
    if (answerer()) {
        TDialogRequest r;
        r.kind = TDialogRequest::PrintDialog;
        r.title = title.isEmpty() ? QStringLiteral("Print") : title;
        r.printer = printer;
        return answerer()(r).result == mrOk;
    }
    QPrintDialog dlg(printer, QApplication::activeWindow());
    if (!title.isEmpty())
        dlg.setWindowTitle(title);
    return dlg.exec() == QDialog::Accepted;
}

// In the request the start path travels in value and the filter in text. An accepted but empty
// choice looks the same as a cancel to the caller.
static QString pick(TDialogRequest::Kind kind, const QString &title, const QString &start,
                    const QString &filter)
{
    if (answerer()) {
        TDialogRequest r;
        r.kind = kind;
        r.title = title;
        r.value = start;
        r.text = filter;
        const TDialogAnswer a = answerer()(r);
        return a.result == mrOk ? a.value : QString();
    }
    QWidget *parent = QApplication::activeWindow();
    switch (kind) {
    case TDialogRequest::Directory: return QFileDialog::getExistingDirectory(parent, title, start);
    case TDialogRequest::OpenFile: return QFileDialog::getOpenFileName(parent, title, start, filter);
    // Whoever saves asks about a file that exists, once, in its own words.
    case TDialogRequest::SaveFile:
        return QFileDialog::getSaveFileName(parent, title, start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    default: return QString();
    }
}

QString SelectDirectory(const QString &title, const QString &start)
{
    return pick(TDialogRequest::Directory, title, start, QString());
}

QString OpenFileName(const QString &title, const QString &start, const QString &filter)
{
    return pick(TDialogRequest::OpenFile, title, start, filter);
}

QString SaveFileName(const QString &title, const QString &start, const QString &filter)
{
    return pick(TDialogRequest::SaveFile, title, start, filter);
}

namespace {

// A long prompt wraps, so the box and its buttons fit on the screen.
QString askText(const QString &title, const QString &prompt, QLineEdit::EchoMode mode, const QString &value, bool *ok)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextEchoMode(mode);
    box.setTextValue(value);
    // The width limit is 640 pixels or three quarters of the screen, whichever is less: 600 on a
    // screen 800 wide, 640 on one 1920 wide, with the box allowed 60 more. The label already
    // exists here because setLabelText made it.
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int widest = std::min(640, screen ? screen->availableGeometry().width() * 3 / 4 : 640);
    for (QLabel *label : box.findChildren<QLabel *>()) {
        label->setWordWrap(true);
        label->setMaximumWidth(widest);
    }
    box.setMaximumWidth(widest + 60);
    const bool taken = box.exec() == QDialog::Accepted;
    if (ok)
        *ok = taken;
    return taken ? box.textValue() : QString();
}

} // namespace

// Callers should go by ok, not by the text, to detect a cancel, since an empty text can also be
// accepted. ok may be null.
QString InputText(const QString &title, const QString &prompt, const QString &value, bool *ok)
{
    if (answerer()) {
        TDialogRequest r;
        r.kind = TDialogRequest::Input;
        r.title = title;
        r.text = prompt;
        r.value = value;
        const TDialogAnswer a = answerer()(r);
        if (ok)
            *ok = a.result == mrOk;
        return a.result == mrOk ? a.value : value;
    }
    return askText(title, prompt, QLineEdit::Normal, value, ok);
}

// The request has the same kind as a plain text question and an empty start value, so an answerer
// can tell them apart only by title or prompt.
QString InputPassword(const QString &title, const QString &prompt, bool *ok)
{
    if (answerer()) {
        TDialogRequest r;
        r.kind = TDialogRequest::Input;
        r.title = title;
        r.text = prompt;
        const TDialogAnswer a = answerer()(r);
        if (ok)
            *ok = a.result == mrOk;
        return a.result == mrOk ? a.value : QString();
    }
    return askText(title, prompt, QLineEdit::Password, QString(), ok);
}

// Does not wait for the user. The text goes to the main window that holds near, else to the first
// visible main window found, with line breaks turned into spaces for the single line of the status
// bar; without a main window there is only the beep. An answerer gets the request marked, and its
// answer is ignored.
void Notice(const QString &text, QWidget *near)
{
    if (answerer()) {
        TDialogRequest r;
        r.kind = TDialogRequest::Message;
        r.title = programTitle();
        r.text = text;
        r.msgKind = TMsgKind::Error;
        r.value = NoticeMark;
        answerer()(r);
        return;
    }
    auto *main = near ? qobject_cast<QMainWindow *>(near->window()) : nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!main && w->isVisible())
            main = qobject_cast<QMainWindow *>(w);
    if (main)
        main->statusBar()->showMessage(QString(text).replace(u'\n', u' '));
    QApplication::beep();
}

// Clears the bar only while it still shows this very text, so a newer message survives. The window
// search and the replacing of line breaks must stay the same as in Notice, or the text would not
// be found again.
void NoticeWithdrawn(const QString &text, QWidget *near)
{
    if (answerer())
        return;
    auto *main = near ? qobject_cast<QMainWindow *>(near->window()) : nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!main && w->isVisible())
            main = qobject_cast<QMainWindow *>(w);
    if (main && main->statusBar()->currentMessage() == QString(text).replace(u'\n', u' '))
        main->statusBar()->clearMessage();
}

namespace {
// A count, not a flag, so the end of an inner route does not end the outer one.
int TypingRoutes = 0;
}

// Installs the new sink and keeps the one it replaces in a single step.
TNoticeRoute::TNoticeRoute(TNoticeSink sink, bool typing) : Was(std::exchange(route(), std::move(sink))), Typing(typing)
{
    if (Typing)
        ++TypingRoutes;
}

// Puts back the sink found at construction. With A made before B, B holds A's sink; were A
// destroyed first, B would later bring back the sink of a route that is gone.
TNoticeRoute::~TNoticeRoute()
{
    route() = std::move(Was);
    if (Typing)
        --TypingRoutes;
}

// Tells only of routes made with typing set; others divert messages without being counted.
bool NoticeRouted() { return TypingRoutes > 0; }

// Both tests are needed: an ordinary message box sends the same kind but leaves value empty.
bool IsNotice(const TDialogRequest &request)
{
    return request.kind == TDialogRequest::Message && request.value == NoticeMark;
}

} // namespace Dialogs
