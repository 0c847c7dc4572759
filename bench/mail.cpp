// A bulk mail to 5,000 contestants, all picked in the mail window and sent
// to the online service's stand-in (the Firebird peer of scripts/services),
// then to 50,000, beside the raw cost of the same service rows in the same
// run: plain prepared inserts of the mail and its queue rows in one
// transaction. Goal: at most 1.5 times the raw inserts, and ten times the
// contestants at most 11 times the time. Three turns of each size, the
// ratio the median of the turns' own.

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextEdit>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/MailU.h"
#include "online/SMTPFormU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"
#include "testing/WindowU.h"

namespace {

const int Producer = 5202;

// The second argument is the last contestant number, not how many to add: Contestants(5001, 50000)
// adds 45,000 rows to the 5,000 already there. A first above count adds nothing.
void Contestants(int first, int count)
{
    QSqlQuery names(ServerMod->BKDatabase->Connection());
    names.prepare(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, EMAIL) VALUES "
                                 "(?, 'ADMIN', 'NBHA', ?, ?, ?)"));
    for (int i = first; i <= count; ++i) {
        // The same number serves as REC and RIDERID, so ranges of separate calls must not overlap.
        // Values bind by position, in the order of the question marks.
        names.addBindValue(i);
        names.addBindValue(i);
        // Padded to five digits, so 7 becomes "Contestant 00007" and names sort as text in number
        // order up to 99999.
        names.addBindValue(QStringLiteral("Contestant %1").arg(i, 5, 10, QLatin1Char('0')));
        names.addBindValue(QStringLiteral("rider%1@ranch.com").arg(i));
        if (!names.exec())
            qFatal("name insert failed");
    }
    ServerMod->BKTransaction->CommitRetaining();
}

void ClearService(const QSqlDatabase &service)
{
    // Queue rows go before the mails, since each carries its mail's number in Mail_Rec.
    for (const char *t : {"wMessages", "wMail"})
        Testing::Service(service, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
}

// Counts the whole queue, so it equals one mail's recipients only if ClearService ran before the
// send.
int Queued(const QSqlDatabase &service)
{
    return Testing::ServiceRows(service, QStringLiteral("SELECT COUNT(*) FROM wMessages")).value(0).toInt();
}

// Times the click handler alone; opening the window, filling it and selecting the rows stay
// outside the clock. The count must equal the number of contestants stored, because every grid row
// is selected.
double Send(const QSqlDatabase &service, Testing::TDialogRecorder &dialogs, int count)
{
    SMTPForm->show();
    SMTPForm->editSubject->setText(QStringLiteral("Spring series"));
    SMTPForm->memoMsg->setPlainText(QStringLiteral("See you Saturday.\nBring both horses."));
    SMTPForm->NamesGrid->selectAll();
    // Drops texts of earlier turns, so a failure below reports only what this send showed.
    dialogs.Clear();
    QElapsedTimer clock;
    clock.start();
    SMTPForm->SendMailBtnClick();
    const double t = clock.nsecsElapsed() / 1e9;
    SMTPForm->hide();
    if (Queued(service) != count)
        qFatal("the mail was not queued: %s", qPrintable(dialogs.Texts().join(u'|')));
    return t;
}

double Raw(QSqlDatabase db, int count)
{
    // Same text as Send types, built before the clock starts, so composing it does not count as
    // insert time.
    const QString body = BulkMailBody({QString(), QString(), QString(), QString(),
                                       QStringLiteral("See you Saturday.\nBring both horses.")});
    QElapsedTimer clock;
    clock.start();
    // One transaction spans the mail and its queue rows, so the time holds a single commit instead
    // of one per row.
    if (!db.transaction())
        qFatal("no raw transaction");
    QSqlQuery mail(db), msg(db);
    mail.prepare(QStringLiteral("INSERT INTO wMail (mSubject, mMessage, mFrom, ProducerID, Is_HTML) VALUES (?, ?, ?, ?, "
                                "TRUE) RETURNING Rec"));
    for (const QVariant &v : {QVariant(QStringLiteral("Spring series")), QVariant(body),
                              QVariant(QStringLiteral("Bar W Productions")), QVariant(Producer)})
        mail.addBindValue(v);
    // The insert returns its new Rec as a result row, which next() must step onto before value(0)
    // can be read.
    if (!mail.exec() || !mail.next())
        qFatal("raw mail failed");
    const int rec = mail.value(0).toInt();
    // Ends the returned result set once rec is copied out, before the queue rows use the same
    // connection.
    mail.finish();
    msg.prepare(QStringLiteral("INSERT INTO wMessages (Date_Created, EMail_Msg, Msg_Sent, ProducerID, From_Email, "
                               "To_Email, Mail_Rec, Reason) VALUES (?, TRUE, FALSE, ?, ?, ?, ?, 'Producer Email')"));
    for (int i = 1; i <= count; ++i) {
        for (const QVariant &v : {QVariant(QDateTime::currentDateTime()), QVariant(Producer),
                                  QVariant(QStringLiteral("office@barw.com")),
                                  QVariant(QStringLiteral("rider%1@ranch.com").arg(i)), QVariant(rec)})
            msg.addBindValue(v);
        if (!msg.exec())
            qFatal("raw queue row failed");
    }
    // Inside the clock, as the commit is part of the cost of storing the rows.
    if (!db.commit())
        qFatal("raw commit failed");
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

// Returns 0 when both goals are met, 1 when either is missed and 2 when the service could not be
// opened.
int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    const auto online = Bench::OpenService();
    if (!online)
        return 2;
    Testing::TConnectedWindow window;
    Testing::TDialogRecorder dialogs;
    Bench::SignOn();
    // Same producer number, sender address and sender name that Raw binds by hand.
    ServerObj->ProducerID = Producer;
    ServerObj->EMail = QStringLiteral("office@barw.com");
    SysObj->PMail = QStringLiteral("Bar W Productions");

    struct TFigures {
        double Sent, Raw, Ratio;
    };
    const auto measure = [&](int count) {
        std::vector<double> sent, raw, ratio;
        for (int turn = 0; turn < 3; ++turn) {
            // Both sides start from empty tables; leftover rows would also break the count check
            // in Send.
            ClearService(online->Db());
            sent.push_back(Send(online->Db(), dialogs, count));
            ClearService(online->Db());
            raw.push_back(Raw(online->Db(), count));
            // Paired within the turn: sent 3, 4, 8 over raw 2, 4, 4 gives 1.5, 1 and 2, median
            // 1.5, where dividing the medians would give 1.
            ratio.push_back(sent.back() / raw.back());
        }
        return TFigures{Testing::Median(sent), Testing::Median(raw), Testing::Median(ratio)};
    };
    const int small = 5000, large = 50000;
    Contestants(1, small);
    // Must run before the remaining contestants are added, or selecting all rows would queue more
    // than 5,000.
    const TFigures a = measure(small);
    // The window reads all contestants each time it opens.
    Contestants(small + 1, large);
    const TFigures b = measure(large);
    for (const auto &[count, f] : {std::pair{small, a}, std::pair{large, b}})
        std::printf("bulk mail to %d contestants: sent %.3f s, raw inserts %.3f s, ratio %.2f\n", count, f.Sent, f.Raw,
                    f.Ratio);
    const double growth = b.Sent / a.Sent;
    std::printf("growth for 10x the contestants: %.1f (limit 11)\n", growth);
    // The worse of the two sizes counts, so 1.2 and 1.6 miss the limit although their mean is
    // within it.
    const double ratio = std::max(a.Ratio, b.Ratio);
    std::printf("ratio: %.2f (limit 1.5)\n", ratio);
    return ratio <= 1.5 && growth <= 11 ? 0 : 1;
}
