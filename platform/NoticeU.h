#pragma once
// Refusals shown without a box: in the window's status line, with a sound.
// A box that appears while a typist types takes the keys meant for the
// next cells; a notice takes none.

#include <QString>
#include <functional>

class QWidget;
struct TDialogRequest;

namespace Dialogs {

// A refusal that needs no answer, shown where it stops no one: in the status
// line of near's window (or of the program's main window), with a sound.
void Notice(const QString &text, QWidget *near = nullptr);
// The refusal mended: its text leaves the status line (another text shown
// since stays).
void NoticeWithdrawn(const QString &text, QWidget *near = nullptr);

// While a route is set (a typed value being stored), the dialog seam sends
// messages with only an OK button to it instead of showing a box; routes
// nest, the latest one hears.
using TNoticeSink = std::function<void(const QString &text)>;
// A route that only holds what a unit of work says until it ends (Typing
// false) is no typist's: questions asked under it are still asked.
class TNoticeRoute {
public:
    explicit TNoticeRoute(TNoticeSink sink, bool Typing = true);
    ~TNoticeRoute();
    TNoticeRoute(const TNoticeRoute &) = delete;
    TNoticeRoute &operator=(const TNoticeRoute &) = delete;

private:
    TNoticeSink Was;
    bool Typing;
};

// Whether a typed value is being stored: a question would then stop a
// typist, so callers refuse in a notice instead of asking.
bool NoticeRouted();

// A Yes/No question asked at each step of a routine (the save of every
// voucher line): a typist types its Enter with the step's own keys, so an
// Enter answers it however soon it comes; any other key typed as it
// appeared still goes nowhere.
int AskEachTime(const QString &text, const QString &title);

// With a dialog answerer installed (tests), notices go to it as OK messages
// that IsNotice tells apart from the boxes.
bool IsNotice(const TDialogRequest &request);

} // namespace Dialogs
