/*
 * Carries quit signals from the handler to the event loop through a pipe: the handler writes one
 * byte, and a socket notifier on the read end runs the callback in ordinary code. The pipe is made
 * before the handlers go in, so the handler has somewhere to write.
 */
#include "SignalsU.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int QuitPipe[2] = {-1, -1};
std::function<void()> OnQuit;
QSocketNotifier *Notifier = nullptr;
constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void Handler(int)
{
    // The write can change errno under the code that was interrupted.
    const int saved = errno;
    const char b = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] const auto n = ::write(QuitPipe[1], &b, 1);
    errno = saved;
}

void Install()
{
    for (int sig : QuitSignals) {
        struct sigaction cur {};
        if (sigaction(sig, nullptr, &cur) == 0 && cur.sa_handler == Handler)
            continue;
        struct sigaction sa {};
        sa.sa_handler = Handler;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
}

} // namespace

void HoldQuitSignals()
{
    if (QuitPipe[0] < 0 && ::pipe2(QuitPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    Install();
}

void QuitOnSignals(std::function<void()> onQuit)
{
    OnQuit = std::move(onQuit);
    HoldQuitSignals();
    if (QuitPipe[0] >= 0 && !Notifier) {
        // A request held since before the message loop existed is still in
        // the pipe, so the notifier serves it at once.
        Notifier = new QSocketNotifier(QuitPipe[0], QSocketNotifier::Read);
        QObject::connect(Notifier, &QSocketNotifier::activated, [] {
            char buf[16];
            // Emptying the pipe keeps the notifier from firing again, and several waiting signals
            // become one call of OnQuit.
            while (::read(QuitPipe[0], buf, sizeof buf) > 0) {
            }
            if (OnQuit)
                OnQuit();
        });
    }
}

void ReclaimQuitSignals()
{
    if (QuitPipe[0] >= 0)
        Install();
}
