#include "DataSetU.h"
#include "DateTextU.h"

#include <bit>
#include "DialogsU.h"
#include "NoticeU.h"
#include "SignalsU.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlDriver>
#include <QMetaType>
#include <algorithm>
#include <cmath>
#include <limits>
#include <bit>
#include <stdexcept>
#include <utility>

void Abort() { throw EAbort(); }

namespace {

// A dataset's dynamic property, true while rows it shows were changed in the
// database since it read them (a refused store read one again, or a store
// brought back changed columns the user did not touch): the other rows may
// be stale too, and the grids say so. Closing the dataset clears it.
constexpr const char *ChangedElsewhere = "ChangedElsewhere";

// The engine's words for a value its column cannot hold, which no user
// should have to read.
QString valueTooLargeInWords(const QString &db)
{
    const auto has = [&db](const char *words) { return db.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (!has("numeric overflow, or string truncation") && !has("Integer overflow")
        && !has("numeric value is out of range") && !has("string right truncation"))
        return QString();
    static const QRegularExpression lengths(QStringLiteral("expected length (\\d+), actual (\\d+)"));
    const QRegularExpressionMatch m = lengths.match(db);
    if (m.hasMatch())
        return QStringLiteral("A text is longer than its field holds (at most %1 characters; this one has %2), so "
                              "nothing was stored.")
            .arg(m.captured(1), m.captured(2));
    if (db.contains(QLatin1String("truncation"), Qt::CaseInsensitive)
        && db.contains(QLatin1String("string"), Qt::CaseInsensitive)
        && !db.contains(QLatin1String("numeric value"), Qt::CaseInsensitive))
        return QStringLiteral("A text is longer than its field holds, so nothing was stored.");
    return QStringLiteral("A number is larger than its field holds, so nothing was stored.");
}

QString errorText(const QSqlError &e)
{
    QString db = e.databaseText().trimmed();
    QString drv = e.driverText().trimmed();
    if (db.isEmpty())
        return drv.isEmpty() ? QStringLiteral("Unknown database error") : drv;
    if (const QString words = valueTooLargeInWords(db); !words.isEmpty())
        return words;
    return db;
}

const QString LostText = QStringLiteral("The database server cannot be reached.");

// The engine's text; a broken connection is given up on at once.
QString errorText(const QSqlError &e, TDatabase *db)
{
    const QString text = errorText(e);
    if (db && db->ReconnectWhenLost && IsConnectionLost(text))
        db->MarkLost();
    return text;
}

// Statements on a broken connection fail without a try.
void refuseWhenLost(const TDatabase *db)
{
    if (db && db->Lost())
        throw EDatabaseError(LostText);
}

QString uniqueConnectionName(const QString &name)
{
    static QAtomicInt counter;
    return QStringLiteral("%1#%2").arg(name.isEmpty() ? QStringLiteral("db") : name).arg(counter.fetchAndAddRelaxed(1));
}

// The columns of a statement as the driver describes them, kept per
// connection and statement text: the driver reads every NUMERIC column's
// details from the catalogue on each record(), a dozen queries for opening
// a ledger row. A schema change or another database forgets them.
QHash<QString, QSqlRecord> &layouts()
{
    static QHash<QString, QSqlRecord> kept;
    return kept;
}

QString layoutKey(const QString &connection, const QString &sql) { return connection + u'\x1f' + sql; }

void forgetLayouts(const QString &connection)
{
    const QString prefix = connection + u'\x1f';
    layouts().removeIf([&prefix](const QHash<QString, QSqlRecord>::iterator it) { return it.key().startsWith(prefix); });
}

void forgetLayoutsOnSchemaChange(const QString &connection, const QString &sql)
{
    const QString t = sql.trimmed();
    for (const char *verb : {"CREATE", "ALTER", "DROP", "RECREATE"})
        if (t.startsWith(QLatin1String(verb), Qt::CaseInsensitive)) {
            forgetLayouts(connection);
            return;
        }
}

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

} // namespace

// ---------------------------------------------------------------- TParsedSql

TParsedSql TParsedSql::Parse(const QString &sql)
{
    TParsedSql out;
    out.Sql.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text and identifiers pass through whole, doubled quotes included.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.Sql += QStringView(sql).mid(i, std::min(j, n - 1) - i + 1);
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            int j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n - 1;
            out.Sql += QStringView(sql).mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out.Sql += QStringView(sql).mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')
            && (i == 0 || !isIdentChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            out.Names.append(sql.mid(i + 1, j - i - 1).toUpper());
            out.Sql += u'?';
            i = j - 1;
            continue;
        }
        out.Sql += c;
    }
    return out;
}

// ---------------------------------------------------------------- TDatabase

TDatabase::TDatabase(const QString &name, QObject *parent) : QObject(parent), ConnName(uniqueConnectionName(name))
{
    setObjectName(name);
}

TDatabase::~TDatabase()
{
    Close();
    QSqlDatabase::removeDatabase(ConnName);
}

QSqlDatabase TDatabase::Connection() const
{
    return QSqlDatabase::database(ConnName, false);
}

void TDatabase::Open()
{
    if (Connected())
        return;
    QSqlDatabase db = QSqlDatabase::contains(ConnName) ? QSqlDatabase::database(ConnName, false)
                                                        : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), ConnName);
    if (!db.isValid())
        throw EDatabaseError(QStringLiteral("The Firebird database driver (QIBASE) is not installed."));
    db.setDatabaseName(DatabaseName);
    db.setUserName(UserName);
    db.setPassword(Password);
    QStringList opts;
    if (!CharSet.isEmpty())
        opts << QStringLiteral("ISC_DPB_LC_CTYPE=%1").arg(CharSet);
    if (!Role.isEmpty())
        opts << QStringLiteral("ISC_DPB_SQL_ROLE_NAME=%1").arg(Role);
    db.setConnectOptions(opts.join(u';'));
    forgetLayouts(ConnName);
    const TAttemptResult r = Attempt(db);
    ReclaimQuitSignals();
    if (r == TAttemptResult::Failed)
        throw EDatabaseError(errorText(db.lastError()));
    if (r == TAttemptResult::Ending)
        Abort();
    if (r == TAttemptResult::TimedOut)
        throw EDatabaseError(QStringLiteral("The database server did not answer within %1 seconds.").arg(ConnectTimeout));
}

namespace {

// An attach runs on a thread of its own: the engine gives a server that
// accepts and never answers minutes, and nothing can interrupt it.
struct TAttempt {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    bool Ok = false;
    bool Abandoned = false;
};

QAtomicInt AbandonedCount;

} // namespace

int TDatabase::AbandonedAttempts()
{
    return AbandonedCount.loadAcquire();
}

TDatabase::TAttemptResult TDatabase::Attempt(QSqlDatabase &db)
{
    auto at = std::make_shared<TAttempt>();
    const QString name = ConnName;
    std::thread([at, db, name]() mutable {
        const bool ok = db.open();
        std::unique_lock lock(at->Lock);
        at->Finished = true;
        at->Ok = ok;
        if (at->Abandoned) {
            lock.unlock();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            AbandonedCount.fetchAndSubOrdered(1);
            return;
        }
        at->Done.notify_all();
    }).detach();

    QElapsedTimer clock;
    clock.start();
    const qint64 limit = ConnectTimeout > 0 ? qint64(ConnectTimeout) * 1000 : -1;
    std::unique_lock lock(at->Lock);
    // Most attaches end at once; only a slow one lets the window work.
    at->Done.wait_for(lock, std::chrono::milliseconds(limit < 0 ? 500 : std::min<qint64>(limit, 500)),
                      [&] { return at->Finished; });
    bool ending = false;
    if (!at->Finished && QCoreApplication::instance()) {
        lock.unlock();
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(20);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            // The engine may have taken the end-request signals for itself.
            ReclaimQuitSignals();
            std::lock_guard g(at->Lock);
            if (at->Finished)
                loop.exit(1);
            else if (limit >= 0 && clock.elapsed() >= limit)
                loop.exit(2);
        });
        tick.start();
        // A request to end the program ends this loop too (with 0, or -1
        // when it came before).
        ending = loop.exec() <= 0;
        lock.lock();
    } else if (!at->Finished) {
        at->Done.wait_for(lock, std::chrono::milliseconds(limit < 0 ? 1000L * 3600 * 24 : limit),
                          [&] { return at->Finished; });
    }
    if (at->Finished)
        return at->Ok ? (ending ? TAttemptResult::Ending : TAttemptResult::Opened)
                      : (ending ? TAttemptResult::Ending : TAttemptResult::Failed);
    // Given up: the thread keeps the connection until the engine lets go, and
    // this database takes a new name.
    at->Abandoned = true;
    AbandonedCount.fetchAndAddOrdered(1);
    ConnName = uniqueConnectionName(objectName());
    return ending ? TAttemptResult::Ending : TAttemptResult::TimedOut;
}

QString ConnectFailureReason(const QString &engineMessage)
{
    const QString m = engineMessage;
    auto has = [&m](const char *s) { return m.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (has("did not answer within"))
        return m.trimmed();
    if (has("No such file or directory"))
        return QStringLiteral("The database file was not found.");
    // A file shorter than the engine's first page reads as a failed read.
    if (has("not a valid database") || has("wrong page type") || has("unsupported on-disk structure")
        || has("File size is less than expected"))
        return QStringLiteral("The file is not a database.");
    if (has("read-only") || has("read-write access") || has("Permission denied") || has("Operation not permitted"))
        return QStringLiteral("The database file is read-only.");
    if (has("user name and password are not defined") || has("login") || has("password"))
        return QStringLiteral("The database server refused the login.");
    if (has("network request") || has("Failed to establish a connection") || has("Connection timed out"))
        return QStringLiteral("The database server could not be reached.");
    return m.section(u'\n', 0, 0).trimmed();
}

void TDatabase::Close()
{
    if (!QSqlDatabase::contains(ConnName))
        return;
    QSqlDatabase db = QSqlDatabase::database(ConnName, false);
    if (DefaultTransaction && DefaultTransaction->Active()) {
        if (db.commit())
            DefaultTransaction->Settle();
        else
            DefaultTransaction->Restore();
        DefaultTransaction->FActive = false;
    }
    if (db.isOpen())
        db.close();
    forgetLayouts(ConnName);
}

bool TDatabase::Connected() const
{
    return QSqlDatabase::contains(ConnName) && QSqlDatabase::database(ConnName, false).isOpen();
}

void TDatabase::ExecSQL(const QString &sql, const QVariantHash &params)
{
    refuseWhenLost(this);
    TParsedSql p = TParsedSql::Parse(sql);
    forgetLayoutsOnSchemaChange(ConnName, sql);
    QSqlQuery q(Connection());
    if (!q.prepare(p.Sql))
        throw EDatabaseError(errorText(q.lastError(), this));
    for (const QString &n : p.Names) {
        QVariant v;
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key().compare(n, Qt::CaseInsensitive) == 0)
                v = it.value();
        q.addBindValue(v);
    }
    if (DefaultTransaction && DefaultTransaction->Active())
        DefaultTransaction->MarkDirty();
    if (!q.exec())
        throw EDatabaseError(errorText(q.lastError(), this));
}

void TDatabase::MarkLost()
{
    if (FLost || !ReconnectWhenLost)
        return;
    FLost = true;
    if (!LostNotice.isEmpty())
        Dialogs::Notice(LostNotice);
    if (!FRetry) {
        FRetry = new QTimer(this);
        connect(FRetry, &QTimer::timeout, this, &TDatabase::RetryNow);
    }
    FRetry->start(std::max(1, RetrySeconds) * 1000);
}

void TDatabase::KeepWaiting(TDataSet *ds)
{
    for (const QPointer<TDataSet> &p : FWaiting)
        if (p == ds)
            return;
    FWaiting.append(ds);
}

bool TDatabase::Reconnect()
{
    if (DefaultTransaction)
        for (TDataSet *ds : DefaultTransaction->Abandon())
            KeepWaiting(ds);
    // The broken connection is left behind whole, with what was prepared on
    // it: the server has forgotten it, and the driver cannot attach it again.
    forgetLayouts(ConnName);
    {
        QSqlDatabase db = QSqlDatabase::database(ConnName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(ConnName);
    ConnName = uniqueConnectionName(objectName());
    ++FGeneration;
    FLost = false;
    try {
        Open();
        if (DefaultTransaction && !DefaultTransaction->Active())
            DefaultTransaction->StartTransaction();
    } catch (const EDatabaseError &) {
        FLost = true;
        return false;
    }
    return true;
}

void TDatabase::RetryNow()
{
    // Never under a unit of work or another try (a slow attach lets the
    // window work meanwhile).
    if (!FLost) {
        if (FRetry)
            FRetry->stop();
        return;
    }
    if (FReconnecting || (DefaultTransaction && DefaultTransaction->WorkDepth() > 0))
        return;
    FReconnecting = true;
    const bool back = Reconnect();
    FReconnecting = false;
    if (!back)
        return;
    FRetry->stop();
    // What was typed meanwhile is stored now, each dataset as its window
    // stores it (a row changed elsewhere meanwhile asks as usual).
    const QList<QPointer<TDataSet>> waiting = std::exchange(FWaiting, {});
    for (const QPointer<TDataSet> &p : waiting)
        if (p && p->Active() && p->UpdatesPending())
            StoreDataSet(*p);
    if (!BackNotice.isEmpty() && !FLost)
        Dialogs::Notice(BackNotice);
}

// ---------------------------------------------------------------- TTransaction

TTransaction::TTransaction(TDatabase *db, QObject *parent) : QObject(parent), DefaultDatabase(db)
{
    if (db && !db->DefaultTransaction)
        db->DefaultTransaction = this;
}

void TTransaction::SetActive(bool on)
{
    if (on == FActive)
        return;
    on ? StartTransaction() : Commit();
}

static QSqlDatabase txDb(TDatabase *db)
{
    if (!db || !db->Connected())
        throw EDatabaseError(QStringLiteral("Database not connected"));
    refuseWhenLost(db);
    return db->Connection();
}

void TTransaction::Begin(QSqlDatabase &db)
{
    if (!db.transaction())
        throw EDatabaseError(errorText(db.lastError(), DefaultDatabase));
    FActive = true;
    FDirty = false;
    ++DefaultDatabase->FGeneration;
}

void TTransaction::StartTransaction()
{
    QSqlDatabase db = txDb(DefaultDatabase);
    if (FActive)
        throw EDatabaseError(QStringLiteral("Transaction is active"));
    Begin(db);
}

void TTransaction::Commit()
{
    QSqlDatabase db = txDb(DefaultDatabase);
    if (!FActive)
        return;
    if (!db.commit())
        throw EDatabaseError(errorText(db.lastError(), DefaultDatabase));
    FActive = false;
    FDirty = false;
    Settle();
}

void TTransaction::Rollback()
{
    QSqlDatabase db = txDb(DefaultDatabase);
    if (!FActive)
        return;
    FActive = false;
    FDirty = false;
    Restore();
    if (!db.rollback())
        throw EDatabaseError(errorText(db.lastError(), DefaultDatabase));
}

void TTransaction::CommitRetaining()
{
    QSqlDatabase db = txDb(DefaultDatabase);
    if (!FActive)
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
    if (!db.commit())
        throw EDatabaseError(errorText(db.lastError(), DefaultDatabase));
    FActive = false;
    Settle();
    Begin(db);
}

void TTransaction::RollbackRetaining()
{
    QSqlDatabase db = txDb(DefaultDatabase);
    if (!FActive)
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
    FActive = false;
    Restore();
    if (!db.rollback())
        throw EDatabaseError(errorText(db.lastError(), DefaultDatabase));
    Begin(db);
}

QList<TDataSet *> TTransaction::Abandon()
{
    FActive = false;
    FDirty = false;
    QList<TDataSet *> kept;
    for (const QPointer<TDataSet> &p : std::exchange(FApplied, {}))
        if (p) {
            p->RestoreApplied();
            kept << p.data();
        }
    return kept;
}

namespace {
int SnapshotDepth = 0;
quint64 SnapshotScope = 0;
} // namespace

TOneSnapshot::TOneSnapshot()
{
    if (SnapshotDepth++ == 0)
        ++SnapshotScope;
}

TOneSnapshot::~TOneSnapshot() { --SnapshotDepth; }

void TTransaction::Renew()
{
    // A unit of work took its snapshot as it began: its reads share it.
    if (!FActive || FDirty || FWorkDepth > 0)
        return;
    if (SnapshotDepth > 0 && FRenewedIn == SnapshotScope)
        return;
    CommitRetaining();
    if (SnapshotDepth > 0)
        FRenewedIn = SnapshotScope;
}

void TTransaction::Remember(TDataSet *ds)
{
    for (const QPointer<TDataSet> &p : FApplied)
        if (p == ds)
            return;
    FApplied.append(ds);
}

void TTransaction::Settle()
{
    const QList<QPointer<TDataSet>> applied = std::exchange(FApplied, {});
    for (const QPointer<TDataSet> &p : applied)
        if (p) {
            p->Applied.clear();
            p->AppliedDeleted.clear();
        }
}

void TTransaction::Restore()
{
    const QList<QPointer<TDataSet>> applied = std::exchange(FApplied, {});
    for (const QPointer<TDataSet> &p : applied)
        if (p) {
            p->RestoreApplied();
            if (FWorkDepth > 0) {
                if (!FRestored.contains(p))
                    FRestored.append(p);
            } else {
                p->CancelUpdates();
            }
        }
}

// The outermost unit of work ended: what a rollback put back pending shows
// what is stored again, whichever way the unit ended.
void TTransaction::EndWork(bool rolledBack)
{
    const QList<QPointer<TDataSet>> restored = std::exchange(FRestored, {});
    // A caller that stores the work again names its dataset in this
    // property: its rows stay pending for that.
    const auto *keep = reinterpret_cast<const TDataSet *>(property("brennickKeepPending").value<quintptr>());
    setProperty("brennickKeepPending", QVariant());
    if (!rolledBack)
        return;
    for (const QPointer<TDataSet> &p : restored)
        if (p && p.data() != keep)
            p->CancelUpdates();
}

// ---------------------------------------------------------------- TWork

TWork::TWork(TTransaction *tx) : Tx(tx)
{
    if (!Tx)
        return;
    // A unit of work is one transaction: on a connection whose transaction
    // was ended its steps would each commit on their own.
    if (Tx->FWorkDepth == 0 && !Tx->Active() && Tx->DefaultDatabase && Tx->DefaultDatabase->Connected()) {
        try {
            Tx->StartTransaction();
            Began = true;
        } catch (const EDatabaseError &) {
            // the first statement of the work reports why
        }
    } else if (Tx->FWorkDepth == 0 && Tx->Active() && !Tx->Dirty()) {
        // Work begun in an old snapshot would be refused by the engine for
        // any row another workstation stored since.
        try {
            Tx->Renew();
        } catch (const EDatabaseError &) {
            // the first statement of the work reports why
        }
    }
    ++Tx->FWorkDepth;
}

// The outermost unit's end of the transaction's work.
void TWork::End(bool commit)
{
    if (!Tx->Active())
        return;
    if (commit)
        Began ? Tx->Commit() : Tx->CommitRetaining();
    else
        Began ? Tx->Rollback() : Tx->RollbackRetaining();
}

TWork::~TWork()
{
    if (Done || !Tx)
        return;
    // The depth goes down after the rollback: what it puts back pending
    // waits for EndWork, which may keep one dataset's rows pending.
    const bool outermost = Tx->FWorkDepth == 1;
    Tx->FDoomed = !outermost;
    try {
        if (outermost)
            End(false);
        else if (Tx->Active())
            Tx->RollbackRetaining();
    } catch (const EDatabaseError &) {
        // the error that brought us here is the one the caller reports
    }
    --Tx->FWorkDepth;
    if (outermost)
        Tx->EndWork(true);
}

void TWork::Commit()
{
    if (Done || !Tx)
        return;
    Done = true;
    if (Tx->FWorkDepth > 1) {
        --Tx->FWorkDepth;
        return;
    }
    // Every way out of here ends the transaction's work: committed, or rolled
    // back with the datasets showing what is stored.
    const auto rollBack = [this] {
        try {
            End(false);
        } catch (const EDatabaseError &) {
            // the first error is the one the caller reports
        }
        --Tx->FWorkDepth;
        Tx->EndWork(true);
    };
    if (std::exchange(Tx->FDoomed, false)) {
        rollBack();
        throw EDatabaseError(QStringLiteral("A step of this work failed, so none of it was saved."));
    }
    try {
        End(true);
    } catch (const EDatabaseError &) {
        rollBack();
        throw;
    }
    --Tx->FWorkDepth;
    Tx->EndWork(false);
}

// ---------------------------------------------------------------- TField

QVariant TField::Value() const { return Index < 0 ? QVariant() : Owner->CurrentValue(Index); }
QVariant TField::OldValue() const { return Index < 0 ? QVariant() : Owner->CurrentOldValue(Index); }
bool TField::IsNull() const { return Value().isNull(); }

// Digits grouped by thousands, as the office reads amounts.
static QString Grouped(const QString &digits)
{
    const qsizetype dot = digits.indexOf(u'.');
    QString whole = dot < 0 ? digits : digits.left(dot);
    const QString rest = dot < 0 ? QString() : digits.mid(dot);
    const bool negative = whole.startsWith(u'-');
    if (negative)
        whole.remove(0, 1);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

static QString PastRange(const TField &f, const QString &typed, bool tooLarge, const QString &bound)
{
    return tooLarge ? QStringLiteral("%1 is too large for \"%2\": it holds at most %3.").arg(typed, f.Title(), bound)
                    : QStringLiteral("%1 is too small for \"%2\": it holds at least %3.").arg(typed, f.Title(), bound);
}

// A whole number as the column stores it; refused in words past its range,
// which the driver would otherwise wrap into another number.
static QVariant WholeNumberOf(const TField &f, const QVariant &v)
{
    const int bytes = f.DataType == TFieldType::LargeInt ? 8 : (f.Size == 2 ? 2 : 4);
    const qint64 hi = bytes == 2 ? 32767 : bytes == 4 ? 2147483647LL : std::numeric_limits<qint64>::max();
    const qint64 lo = -hi - 1;
    bool ok = false;
    qint64 n = 0;
    bool large = false;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d >= double(hi) + 1 || d < double(lo))
            large = !(d < 0);
        else {
            n = qRound64(d);
            ok = true;
        }
    } else if (v.typeId() == QMetaType::ULongLong) {
        const quint64 u = v.toULongLong();
        ok = u <= quint64(hi);
        n = qint64(u);
        large = true;
    } else {
        n = v.toLongLong(&ok);
        if (!ok) {
            // Text past every whole number: its sign tells which end it passed.
            const QString t = v.toString().trimmed();
            bool isNumber = false;
            const double d = t.toDouble(&isNumber);
            // Not a whole number, or one inside the range: as the column's
            // own conversion reads it.
            if (!isNumber || (d >= double(lo) && d < double(hi) + 1))
                return bytes == 8 ? QVariant(v.toLongLong()) : QVariant(v.toInt());
            large = d > 0;
        }
    }
    if (ok && n >= lo && n <= hi)
        return bytes == 8 ? QVariant(n) : QVariant(int(n));
    if (ok)
        large = n > hi;
    const QString typed = v.typeId() == QMetaType::QString ? v.toString().trimmed() : v.toString();
    throw EDatabaseError(PastRange(f, typed, large, Grouped(QString::number(large ? hi : lo))));
}

// Money as the column stores it, rounded to its decimals; refused in words
// past the digits the column declares, so that nothing ever wraps.
static QVariant MoneyOf(const TField &f, const QVariant &v)
{
    const int scale = std::min(f.Scale > 0 ? f.Scale : 2, 4);
    Currency c;
    bool past = false;
    try {
        c = CurrencyFromVariant(v).RoundTo(scale);
    } catch (const ECurrencyError &) {
        bool isNumber = false;
        const double d = v.toString().trimmed().toDouble(&isNumber);
        if (!isNumber)
            throw EDatabaseError(
                QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), f.Title()));
        past = true;
        c = d < 0 ? -Currency::FromScaled(std::numeric_limits<int64_t>::max())
                  : Currency::FromScaled(std::numeric_limits<int64_t>::max());
    }
    // Unknown digits: as many as Currency holds.
    const Currency most = MostOfColumn(f.Precision > 0 ? f.Precision : 99, scale);
    if (past || c > most || c < -most) {
        const QString typed = v.typeId() == QMetaType::QString ? v.toString().trimmed() : c.Format(scale);
        throw EDatabaseError(PastRange(f, typed, c > Currency(), GroupedMoney(c > Currency() ? most : -most, scale)));
    }
    return CurrencyToVariant(c, scale, f.Precision > 0 ? f.Precision : 99);
}

void TField::SetValue(const QVariant &v)
{
    if (Index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' is not in the open dataset").arg(FieldName));
    QVariant stored = v;
    if (!v.isNull()) {
        // Keep the column's own type so that grids and comparisons agree.
        switch (DataType) {
        case TFieldType::Integer:
        case TFieldType::LargeInt:
            stored = WholeNumberOf(*this, v);
            break;
        case TFieldType::Float: stored = v.toDouble(); break;
        case TFieldType::Boolean: stored = v.toBool(); break;
        case TFieldType::String: stored = v.toString(); break;
        case TFieldType::Memo: stored = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString(); break;
        case TFieldType::BCD:
            stored = MoneyOf(*this, v);
            break;
        case TFieldType::Date: stored = v.toDate(); break;
        case TFieldType::Time: stored = v.toTime(); break;
        case TFieldType::DateTime: stored = v.toDateTime(); break;
        default: break;
        }
        // Characters, not bytes: a UTF-8 column of 60 takes 60 of any kind.
        if (DataType == TFieldType::String && Size > 0 && stored.toString().size() > Size) {
            const qsizetype typed = stored.toString().size();
            throw EDatabaseError(
                QStringLiteral("\"%1\" takes at most %2 characters; this has %3.").arg(Title()).arg(Size).arg(typed));
        }
    }
    Owner->SetFieldValue(Index, stored);
    if (OnChange)
        OnChange(*this);
}

void TField::Clear() { SetValue(QVariant()); }

QString TField::AsString() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int i = v.toString().trimmed().toInt(&ok);
        if (ok)
            return i;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return int(d);
    }
    return v.toInt();
}

qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    return v.isNull() ? 0 : v.toLongLong();
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    return v.toDouble();
}

Currency TField::AsCurrency() const
{
    const QVariant v = Value();
    return v.isNull() ? Currency() : CurrencyFromVariant(v);
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == u"TRUE" || s == u"T" || s == u"Y" || s == u"YES" || s == u"1";
    }
    return v.toBool();
}

QDate TField::AsDate() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QTime TField::AsTime() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

void TField::SetAsString(const QString &v)
{
    switch (DataType) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Float:
    case TFieldType::BCD: {
        const QString t = v.trimmed();
        if (t.isEmpty()) {
            Clear();
            return;
        }
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || (MinValue && d < *MinValue))
            throw EDatabaseError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v, Title()));
        if (DataType == TFieldType::BCD)
            SetValue(t);
        else if (DataType == TFieldType::Float)
            SetValue(d);
        else {
            const qint64 i = t.toLongLong(&ok);
            if (!ok)
                throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(v, Title()));
            SetValue(i);
        }
        return;
    }
    case TFieldType::Boolean: {
        const QString s = v.trimmed().toUpper();
        SetValue(s == u"TRUE" || s == u"T" || s == u"Y" || s == u"YES" || s == u"1");
        return;
    }
    case TFieldType::Date:
    case TFieldType::DateTime:
    case TFieldType::Time: {
        const QString t = v.trimmed();
        if (t.isEmpty()) {
            Clear();
            return;
        }
        // The text shown is the stored value: a two-digit year read back
        // never moves it to another century.
        if (!IsNull() && (t == DisplayText() || t == EditTextOf(*this, Value())))
            return;
        static const char *timeFormats[] = {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"};
        if (DataType == TFieldType::Time) {
            for (const char *f : timeFormats) {
                QTime tm = QTime::fromString(t, QString::fromLatin1(f));
                if (tm.isValid()) {
                    SetValue(tm);
                    return;
                }
            }
        } else {
            QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
            if (!dt.isValid()) {
                // A date, then perhaps a time after the first blank.
                const qsizetype blank = t.indexOf(u' ');
                const QDate d = DateFromText(blank < 0 ? t : t.left(blank));
                QTime tm(0, 0);
                if (d.isValid() && blank >= 0) {
                    tm = QTime();
                    for (const char *tf : timeFormats)
                        if (tm = QTime::fromString(t.mid(blank + 1).trimmed(), QString::fromLatin1(tf)); tm.isValid())
                            break;
                }
                if (d.isValid() && tm.isValid())
                    dt = QDateTime(d, tm);
            }
            if (dt.isValid()) {
                SetValue(DataType == TFieldType::Date ? QVariant(dt.date()) : QVariant(dt));
                return;
            }
        }
        throw EDatabaseError(QStringLiteral("'%1' is not a valid date or time").arg(v));
    }
    default: SetValue(v);
    }
}

void TField::SetAsInteger(int v) { SetValue(v); }
void TField::SetAsLargeInt(qint64 v) { SetValue(v); }
void TField::SetAsFloat(double v) { SetValue(v); }
void TField::SetAsCurrency(const Currency &v) { SetValue(v.ToText()); }
void TField::SetAsBoolean(bool v) { SetValue(v); }
void TField::SetAsDate(const QDate &v) { SetValue(v); }
void TField::SetAsTime(const QTime &v) { SetValue(v); }
void TField::SetAsDateTime(const QDateTime &v) { SetValue(v); }

QString TField::DisplayTextOf(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    if (Masked) {
        const QString t = v.toString().trimmed();
        return t.size() <= 4 ? QString(t.size(), u'*') : QString(t.size() - 4, u'*') + t.right(4);
    }
    switch (DataType) {
    case TFieldType::Float:
    case TFieldType::BCD: {
        const int dot = DisplayFormat.indexOf(u'.');
        if (dot >= 0)
            return QString::number(v.toDouble(), 'f', int(DisplayFormat.size()) - dot - 1);
        if (DataType == TFieldType::BCD)
            return CurrencyFromVariant(v).Format(Scale > 0 ? Scale : 2);
        return QString::number(v.toDouble(), 'g', 15);
    }
    case TFieldType::Date:
        return (v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate())
            .toString(DisplayFormat.isEmpty() ? ShortDateFormat : DisplayFormat);
    case TFieldType::Time:
        return (v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime()).toString(QStringLiteral("h:mm:ss AP"));
    case TFieldType::DateTime:
        return v.toDateTime().toString(ShortDateFormat + QStringLiteral(" h:mm:ss AP"));
    case TFieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    }
}

QDate DateFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (const QDate iso = QDate::fromString(t, Qt::ISODate); iso.isValid())
        return iso;
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = mdy.match(t);
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(3).toInt();
    // Two-digit years from 1950 on: "12/31/26" is 2026, "1/5/50" is 1950.
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    return QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
}

QString EditTextOf(const TField &field, const QVariant &v)
{
    if (v.isNull() || field.Masked)
        return field.DisplayTextOf(v);
    switch (field.DataType) {
    case TFieldType::Date:
        return (v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate())
            .toString(QStringLiteral("MM/dd/yyyy"));
    case TFieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("MM/dd/yyyy h:mm:ss AP"));
    default:
        return field.DisplayTextOf(v);
    }
}

void TParam::SetAsCurrency(const Currency &v) { Value = CurrencyToVariant(v); }

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

TDataSet::~TDataSet()
{
    for (TDataSource *s : Sources)
        s->FDataSet = nullptr;
}

void TDataSet::SetSQL(const QString &sql)
{
    if (Active())
        Close();
    FSql = sql;
    FDemand.reset();
    const TParsedSql p = TParsedSql::Parse(sql);
    QList<TParam> params;
    for (const QString &n : p.Names) {
        if (std::any_of(params.begin(), params.end(), [&](const TParam &x) { return x.Name == n; }))
            continue;
        TParam np;
        np.Name = n;
        // A value set before the statement changed is kept for the same name.
        for (const TParam &old : FParams)
            if (old.Name == n)
                np.Value = old.Value;
        params.append(np);
    }
    FParams = params;
}

void TDataSet::SQLAdd(const QString &line)
{
    SetSQL(FSql.isEmpty() ? line : FSql + u'\n' + line);
}

TParam &TDataSet::ParamByName(const QString &name)
{
    // Names are kept in capitals; a lookup per row and parameter allocates nothing.
    for (TParam &p : FParams)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

TTransaction *TDataSet::Tx() const
{
    if (Transaction)
        return Transaction;
    return Database ? Database->DefaultTransaction : nullptr;
}

QSqlDatabase TDataSet::Db() const
{
    if (!Database || !Database->Connected())
        throw EDatabaseError(QStringLiteral("Database not connected"));
    refuseWhenLost(Database);
    return Database->Connection();
}

QSqlQuery TDataSet::Run(const QString &sql, const QList<TParam> &params, bool select)
{
    const TParsedSql p = TParsedSql::Parse(sql);
    QSqlQuery q(Db());
    if (!select)
        forgetLayoutsOnSchemaChange(Database->ConnectionName(), sql);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(p.Sql))
        throw EDatabaseError(errorText(q.lastError(), Database));
    for (const QString &n : p.Names) {
        QVariant v;
        for (const TParam &x : params)
            if (x.Name == n)
                v = x.Value;
        q.addBindValue(v);
    }
    if (!q.exec())
        throw EDatabaseError(errorText(q.lastError(), Database));
    return q;
}

// The driver gives a text column's width in bytes of the connection's
// character set.
static int bytesPerCharacter(const QString &charSet)
{
    const QString c = charSet.toUpper();
    if (c == u"UTF8" || c == u"UTF-8")
        return 4;
    if (c == u"UNICODE_FSS")
        return 3;
    return 1;
}

static TFieldType fieldTypeOf(const QSqlField &f, int *scale)
{
    *scale = 0;
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TFieldType::Integer;
    case QMetaType::LongLong:
        if (f.precision() < 0) {
            *scale = -f.precision();
            return TFieldType::BCD;
        }
        return TFieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldType::Float;
    case QMetaType::Bool: return TFieldType::Boolean;
    case QMetaType::QDate: return TFieldType::Date;
    case QMetaType::QTime: return TFieldType::Time;
    case QMetaType::QDateTime: return TFieldType::DateTime;
    case QMetaType::QByteArray: return TFieldType::Blob;
    case QMetaType::QString: return TFieldType::String;
    default: return TFieldType::Unknown;
    }
}

void TDataSet::RebuildFields(const QSqlRecord &rec)
{
    for (TField *f : ActiveFields)
        f->Index = -1;
    ActiveFields.clear();
    ++FieldsVersion;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField sf = rec.field(i);
        const QString name = sf.name().toUpper();
        TField *f = FieldIndex.value(name);
        if (!f) {
            AllFields.emplace_back(new TField(this));
            f = AllFields.back().get();
            f->FieldName = name;
            FieldIndex.insert(name, f);
        }
        int scale = 0;
        f->DataType = fieldTypeOf(sf, &scale);
        f->Scale = scale;
        f->Precision = 0;
        if (f->DataType == TFieldType::String)
            f->Size = int(sf.length()) / bytesPerCharacter(Database ? Database->CharSet : QString());
        else if (f->DataType == TFieldType::Integer || f->DataType == TFieldType::LargeInt)
            f->Size = int(sf.length());
        else
            f->Size = 0;
        f->Index = i;
        ActiveFields.push_back(f);
    }
}

void TDataSet::TakeLayout(QSqlQuery &q, const QString &sql)
{
    const QString key = layoutKey(Database->ConnectionName(), sql);
    auto kept = layouts().constFind(key);
    if (kept == layouts().constEnd())
        kept = layouts().insert(key, q.record());
    const QSqlRecord rec = kept.value();
    RebuildFields(rec);
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField sf = rec.field(i);
        TField *f = ActiveFields[size_t(i)];
        // The driver reports a NUMERIC column as a double with its scale as precision.
        if (f->DataType == TFieldType::Float && sf.precision() > 0) {
            f->DataType = TFieldType::BCD;
            f->Scale = sf.precision();
            // A table's column reports its declared digits; a computed one
            // only the bytes it is held in.
            f->Precision = !sf.tableName().isEmpty() ? int(sf.length())
                           : sf.length() == 2        ? 4
                           : sf.length() == 4        ? 9
                                                     : 18;
        }
    }
}

void TDataSet::Open()
{
    if (Active())
        return;
    if (TTransaction *tx = Tx())
        tx->Renew();
    Rows.clear();
    DeletedRows.clear();
    Pending.clear();
    Applied.clear();
    AppliedDeleted.clear();
    if (FDemand) {
        OpenOnDemand();
    } else {
        const auto read = [this](QSqlQuery &q) {
            TakeLayout(q, FSql);
            const int n = int(ActiveFields.size());
            while (q.next()) {
                auto row = std::make_unique<TRow>();
                row->Values.resize(size_t(n));
                for (int i = 0; i < n; ++i)
                    row->Values[size_t(i)] = q.value(i);
                Rows.push_back(std::move(row));
            }
        };
        TTransaction *tx = Tx();
        if (tx && tx->Active()) {
            // Within one transaction a read made again, as a read of many
            // keys in pieces is, keeps its statement: preparing one of
            // hundreds of marks costs more than its rows.
            QSqlQuery &q = Prepared(FOpen);
            if (!q.exec()) {
                const QString err = errorText(q.lastError(), Database);
                FOpen.Query.reset();
                throw EDatabaseError(err);
            }
            read(q);
            q.finish();
        } else {
            // Outside one, the driver's own transaction would outlive the
            // read and keep its snapshot.
            FOpen.Query.reset();
            QSqlQuery q = Run(FSql, FParams, true);
            read(q);
        }
    }
    FState = TDataSetState::Browse;
    Cur = Rows.empty() ? -1 : 0;
    FBof = true;
    FEof = Rows.empty();
    Notify(TDataSource::Reset);
    if (AfterOpen)
        AfterOpen(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

// ---------------------------------------------------------------- reading on demand

namespace {
// Rows read at a time: some pages of a grid, and far fewer than the marks
// of a statement, whose spare marks repeat the last key.
constexpr int PageRows = 64;
// Rows read for a jump: a grid that scrolls to the row shows it at its
// bottom after a jump down, at its top after a jump up, so a grid's page
// on that side and a few on the other take one read. A step of one row
// reads a whole page on, as a walk through the list does.
constexpr int MoveRows = 40, MoveBeyond = 4;
} // namespace

struct TDataSet::TOnDemand {
    QString KeysSql, RowsSql;
    QStringList KeyFields;                      // upper-case
    QString OrderField;                         // upper-case
    QStringList Names;                          // the key list's columns, upper-case
    std::vector<std::vector<QVariant>> Columns; // [column][key]
    std::vector<int> KeyColumns;                // of KeyFields in Names
    int OrderColumn = -1;
    std::vector<QString> Order; // the order column as text
    // The order column ascends as texts compare and every row of the list
    // is there as read: a search may halve the list.
    bool Ordered = false;
    std::vector<int> ColumnOfField; // field index -> key list column, -1
    TParsedSql Parsed;
    std::vector<int> Marks; // each placeholder's key mark, -1 for a parameter
    std::unique_ptr<QSqlQuery> Page;
    QString Connection;
    quint64 Generation = 0;
    TParsedSql Range; // empty: pages by their keys only
    std::unique_ptr<QSqlQuery> RangePage;
    QString RangeConnection;
    quint64 RangeGeneration = 0;
    bool Laid = false;     // the fields are the rows statement's
    std::vector<int> Read; // the keys whose rows were read
    // Keys read as they are reached: the rows past the keys read stand with
    // no key (Key -1, not loaded), one stretch of them.
    QString CountSql, AfterSql;
    bool Complete = true;
    int Gap = 0;             // where that stretch begins, a hint
    int Chunk = 0;           // keys read at the next time, growing
    QSet<QString> KnownKeys; // first key fields read, as texts
};

void TDataSet::SetFetchOnDemand(const QString &keysSql, const QString &rowsSql, const QStringList &keyFields,
                                const QString &orderField, const QString &countSql, const QString &afterSql,
                                const QString &rangeSql)
{
    if (Active())
        Close();
    FDemand = std::make_unique<TOnDemand>();
    FDemand->KeysSql = keysSql;
    FDemand->RowsSql = rowsSql;
    for (const QString &k : keyFields)
        FDemand->KeyFields << k.toUpper();
    FDemand->OrderField = orderField.toUpper();
    if (!countSql.isEmpty() && !afterSql.isEmpty() && !orderField.isEmpty()) {
        FDemand->CountSql = countSql;
        FDemand->AfterSql = afterSql;
    }
    FDemand->Parsed = TParsedSql::Parse(rowsSql);
    if (!rangeSql.isEmpty() && !orderField.isEmpty())
        FDemand->Range = TParsedSql::Parse(rangeSql);
    static const QRegularExpression mark(QStringLiteral("^K(\\d+)$"));
    for (const QString &n : FDemand->Parsed.Names) {
        const QRegularExpressionMatch m = mark.match(n);
        FDemand->Marks.push_back(m.hasMatch() ? m.captured(1).toInt() : -1);
    }
}

bool TDataSet::RowLoaded(int row) const { return row >= 0 && row < int(Rows.size()) && Rows[size_t(row)]->Loaded; }

std::vector<int> TDataSet::LoadedRows() const
{
    std::vector<int> out;
    if (FDemand) {
        out = FDemand->Read;
        std::sort(out.begin(), out.end());
        bool inPlace = Rows.size() >= FDemand->Order.size() && Pending.empty() && DeletedRows.empty();
        for (int r : out)
            inPlace = inPlace && r < int(Rows.size()) && Rows[size_t(r)]->Key == r && Rows[size_t(r)]->Loaded;
        if (inPlace)
            return out;
        out.clear();
    }
    for (size_t r = 0; r < Rows.size(); ++r)
        if (Rows[r]->Loaded)
            out.push_back(int(r));
    return out;
}

void TDataSet::OpenOnDemand()
{
    TOnDemand &d = *FDemand;
    d.Laid = false;
    d.Read.clear();
    d.KnownKeys.clear();
    const bool byParts = !d.CountSql.isEmpty();
    int counted = 0;
    if (byParts) {
        QSqlQuery c = Run(d.CountSql, FParams, true);
        counted = c.next() ? c.value(0).toInt() : 0;
    }
    d.Chunk = PageRows;
    {
        QSqlQuery k = Run(byParts ? d.KeysSql + QStringLiteral(" ROWS %1").arg(d.Chunk) : d.KeysSql, FParams, true);
        const QString key = layoutKey(Database->ConnectionName(), d.KeysSql);
        auto kept = layouts().constFind(key);
        if (kept == layouts().constEnd())
            kept = layouts().insert(key, k.record());
        d.Names.clear();
        for (int i = 0; i < kept->count(); ++i)
            d.Names << kept->fieldName(i).toUpper();
        d.Columns.assign(size_t(d.Names.size()), {});
        const int n = int(d.Names.size());
        while (k.next())
            for (int c = 0; c < n; ++c)
                d.Columns[size_t(c)].push_back(k.value(c));
    }
    size_t count = d.Columns.empty() ? 0 : d.Columns.front().size();
    d.Complete = !byParts || int(count) < d.Chunk;
    d.KeyColumns.clear();
    if (d.KeyFields.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: reading on demand needs the key fields").arg(objectName()));
    for (const QString &f : d.KeyFields) {
        const int c = int(d.Names.indexOf(f));
        if (c < 0)
            throw EDatabaseError(QStringLiteral("%1: the key list has no column %2").arg(objectName(), f));
        d.KeyColumns.push_back(c);
    }
    d.OrderColumn = d.OrderField.isEmpty() ? -1 : int(d.Names.indexOf(d.OrderField));
    if (byParts && d.OrderColumn < 0)
        throw EDatabaseError(QStringLiteral("%1: the key list has no column %2").arg(objectName(), d.OrderField));
    d.Order.clear();
    d.Ordered = false;
    if (d.OrderColumn >= 0) {
        d.Order.reserve(count);
        for (const QVariant &v : d.Columns[size_t(d.OrderColumn)])
            d.Order.push_back(v.toString());
        d.Ordered = std::is_sorted(d.Order.begin(), d.Order.end());
    }
    const size_t rows = d.Complete ? count : std::max(count, size_t(std::max(counted, 0)));
    Rows.reserve(rows);
    for (size_t k = 0; k < rows; ++k) {
        auto row = std::make_unique<TRow>();
        row->Key = k < count ? int(k) : -1;
        row->Loaded = false;
        Rows.push_back(std::move(row));
    }
    d.Gap = int(count);
    if (!d.Complete) {
        const int first = d.KeyColumns.front();
        for (const QVariant &v : d.Columns[size_t(first)])
            d.KnownKeys.insert(v.toString());
        d.Chunk = 256;
    }
    // The first page gives the fields, also of an empty list.
    LoadPage(0);
}

// The next keys in the list's order after those read, deduplicated by the
// first key field: a row renamed or stored here since may come again. The
// rows past them take the keys in turn; at the end, the rows the count
// promised and the list does not have go, and rows it has beyond them come.
void TDataSet::ReadKeys(int want) const
{
    auto *self = const_cast<TDataSet *>(this);
    TOnDemand &d = *FDemand;
    if (d.Complete)
        return;
    const size_t known = d.Columns.front().size();
    QList<TParam> params = FParams;
    QString sql;
    int ask = want;
    const QVariant last = known > 0 ? d.Columns[size_t(d.OrderColumn)][known - 1] : QVariant();
    if (known == 0 || last.isNull()) {
        // Empty order values come first, and only they have been read.
        ask += int(known);
        sql = d.KeysSql;
    } else {
        // Those of the last value again, then the next ones.
        for (size_t k = known; k-- > 0 && d.Order[k] == d.Order[known - 1];)
            ++ask;
        TParam p;
        p.Name = QStringLiteral("LAST");
        p.Value = last;
        params << p;
        sql = d.AfterSql;
    }
    QSqlQuery q = self->Run(sql + QStringLiteral(" ROWS %1").arg(ask), params, true);
    // Rows made here since the open are in the database too.
    QSet<QString> local;
    const TField *kf = FieldIndex.value(d.KeyFields.front());
    if (kf && kf->Index >= 0)
        for (const auto &r : Rows)
            if (r->Loaded && r->Key < 0 && size_t(kf->Index) < r->Values.size())
                local.insert(r->Values[size_t(kf->Index)].toString());
    const int first = d.KeyColumns.front();
    const int n = int(d.Names.size());
    int got = 0;
    std::vector<int> added;
    while (q.next()) {
        ++got;
        const QString k0 = q.value(first).toString();
        if (d.KnownKeys.contains(k0) || local.contains(k0))
            continue;
        d.KnownKeys.insert(k0);
        for (int c = 0; c < n; ++c)
            d.Columns[size_t(c)].push_back(q.value(c));
        const int key = int(d.Columns.front().size()) - 1;
        QString order = d.Columns[size_t(d.OrderColumn)].back().toString();
        if (d.Ordered && !d.Order.empty() && order < d.Order.back())
            d.Ordered = false;
        d.Order.push_back(std::move(order));
        added.push_back(key);
    }
    q.finish();
    // The stretch of rows with no key: from the hint, else looked for.
    auto gapAt = [&]() {
        const int total = int(Rows.size());
        int g = std::clamp(d.Gap, 0, total);
        if (g < total && Rows[size_t(g)]->Unreached() && (g == 0 || !Rows[size_t(g - 1)]->Unreached()))
            return g;
        for (g = 0; g < total; ++g)
            if (Rows[size_t(g)]->Unreached())
                return g;
        return -1;
    };
    int g = gapAt();
    bool reshaped = false;
    int after = g >= 0 ? g : -1;
    for (int key : added) {
        if (g >= 0 && g < int(Rows.size()) && Rows[size_t(g)]->Unreached()) {
            Rows[size_t(g)]->Key = key;
            after = ++g;
            continue;
        }
        // More rows than counted: stored elsewhere since.
        int at = after >= 0 ? after : int(Rows.size());
        auto row = std::make_unique<TRow>();
        row->Key = key;
        row->Loaded = false;
        self->Rows.insert(self->Rows.begin() + at, std::move(row));
        if (self->Cur >= at)
            ++self->Cur;
        after = at + 1;
        g = -1;
        reshaped = true;
    }
    d.Gap = g >= 0 ? g : int(Rows.size());
    if (got < ask) {
        d.Complete = true;
        d.KnownKeys.clear();
        // Fewer rows than counted: gone elsewhere since.
        if (const int from = gapAt(); from >= 0) {
            int to = from;
            while (to < int(Rows.size()) && Rows[size_t(to)]->Unreached())
                ++to;
            self->Rows.erase(self->Rows.begin() + from, self->Rows.begin() + to);
            if (self->Cur >= to)
                self->Cur -= to - from;
            else if (self->Cur >= from)
                self->Cur = from - 1;
            if (self->Cur < 0 && !Rows.empty())
                self->Cur = 0;
            reshaped = true;
        }
    }
    // The views hear of it once the read that asked is done: this may run
    // while one of them draws.
    if (reshaped)
        QMetaObject::invokeMethod(
            self, [self] { self->Notify(TDataSource::Reset); }, Qt::QueuedConnection);
}

namespace {
// A typed character as a search takes it, in the order a list sorts them.
std::vector<QChar> casesOf(QChar c, bool caseInsensitive)
{
    std::vector<QChar> cases{c};
    if (caseInsensitive)
        for (QChar v : {c.toUpper(), c.toLower(), c.toTitleCase()})
            if (std::find(cases.begin(), cases.end(), v) == cases.end())
                cases.push_back(v);
    std::sort(cases.begin(), cases.end());
    return cases;
}
} // namespace

// The first stored order value, in the list's order, that begins with what
// was typed (each character in any of its cases), by one look into the
// index for each case tried; a null text when none does.
QString TDataSet::FirstStoredMatch(const QString &typed, bool caseInsensitive) const
{
    auto *self = const_cast<TDataSet *>(this);
    TOnDemand &d = *FDemand;
    auto firstFrom = [&](const QString &from) {
        QList<TParam> params = FParams;
        TParam p;
        p.Name = QStringLiteral("LAST");
        p.Value = from;
        params << p;
        QSqlQuery q = self->Run(d.AfterSql + QStringLiteral(" ROWS 1"), params, true);
        const QString v = q.next() ? q.value(d.OrderColumn).toString() : QString();
        return v.startsWith(from) ? v : QString();
    };
    std::function<QString(const QString &)> find = [&](const QString &prefix) -> QString {
        if (prefix.size() == typed.size())
            return firstFrom(prefix);
        const std::vector<QChar> cases = casesOf(typed.at(prefix.size()), caseInsensitive);
        for (QChar v : cases)
            if (const QString p = prefix + v; cases.size() == 1 || !firstFrom(p).isNull())
                if (QString found = find(p); !found.isNull())
                    return found;
        return QString();
    };
    return find(QString());
}

bool TDataSet::ReachKey(int row) const
{
    if (!FDemand || FDemand->Complete)
        return true;
    TOnDemand &d = *FDemand;
    try {
        while (!d.Complete && row >= 0 && row < int(Rows.size()) && Rows[size_t(row)]->Unreached()) {
            // Far rows are reached in few reads, near ones in small reads.
            const int before = int(d.Columns.front().size());
            ReadKeys(std::max(d.Chunk, row - d.Gap + PageRows));
            d.Chunk = std::min(d.Chunk * 2, 8192);
            if (int(d.Columns.front().size()) == before && !d.Complete)
                return false;
        }
    } catch (const EDatabaseError &) {
        return false;
    }
    return true;
}

void TDataSet::LoadPage(int at, int movedFrom) const
{
    auto *self = const_cast<TDataSet *>(this);
    TOnDemand &d = *FDemand;
    // The unread rows around the one asked for: a grid that scrolls to it
    // shows it at its top or its bottom.
    const bool moved = movedFrom >= 0 && std::abs(movedFrom - at) > 1;
    const int size = moved ? MoveRows : PageRows;
    const int ahead = !moved ? PageRows / 2 : movedFrom < at ? MoveBeyond : MoveRows - MoveBeyond;
    std::vector<TRow *> page;
    if (!d.Complete && !ReachKey(std::min(int(Rows.size()) - 1, at + ahead)))
        throw EDatabaseError(QStringLiteral("%1: the list's keys could not be read").arg(objectName()));
    const int total = int(Rows.size());
    at = std::min(at, total - 1);
    int from = std::max(0, at - (size - ahead));
    for (int r = from; r < total && int(page.size()) < size; ++r)
        if (TRow *row = Rows[size_t(r)].get(); !row->Loaded && row->Key >= 0)
            page.push_back(row);
    for (int r = from - 1; r >= 0 && int(page.size()) < size; --r)
        if (TRow *row = Rows[size_t(r)].get(); !row->Loaded && row->Key >= 0)
            page.push_back(row);
    if (page.empty() && d.Laid)
        return;

    QSqlDatabase db = self->Db();
    auto prepared = [&](std::unique_ptr<QSqlQuery> &q, QString &connection, quint64 &generation, const QString &sql) {
        if (q && connection == Database->ConnectionName() && generation == Database->Generation())
            return;
        q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q->prepare(sql)) {
            const QString why = errorText(q->lastError(), Database);
            q.reset();
            throw EDatabaseError(why);
        }
        connection = Database->ConnectionName();
        generation = Database->Generation();
    };
    auto run = [&](std::unique_ptr<QSqlQuery> &q) {
        if (!q->exec()) {
            const QString why = errorText(q->lastError(), Database);
            q.reset();
            throw EDatabaseError(why);
        }
    };
    auto keyText = [&d](int key, size_t k) { return d.Columns[size_t(d.KeyColumns[k])][size_t(key)].toString(); };
    // The page's rows that the statement read: the others stay unread.
    auto take = [&](QSqlQuery &q) {
        const size_t n = ActiveFields.size();
        QMultiHash<QString, TRow *> byFirst;
        byFirst.reserve(qsizetype(page.size()));
        for (TRow *row : page)
            byFirst.insert(keyText(row->Key, 0), row);
        std::vector<int> keyFieldIndex;
        for (const QString &f : d.KeyFields) {
            const TField *kf = FieldIndex.value(f);
            keyFieldIndex.push_back(kf ? kf->Index : -1);
        }
        const TField *of = d.OrderColumn >= 0 ? FieldIndex.value(d.OrderField) : nullptr;
        const int orderIndex = of ? of->Index : -1;
        while (q.next()) {
            const QString k0 = keyFieldIndex[0] >= 0 ? q.value(keyFieldIndex[0]).toString() : QString();
            for (auto it = byFirst.find(k0); it != byFirst.end() && it.key() == k0; ++it) {
                TRow *row = it.value();
                bool same = !row->Loaded;
                for (size_t k = 1; k < keyFieldIndex.size() && same; ++k)
                    same = keyFieldIndex[k] >= 0 && q.value(keyFieldIndex[k]).toString() == keyText(row->Key, k);
                if (!same)
                    continue;
                row->Values.resize(n);
                for (size_t i = 0; i < n; ++i)
                    row->Values[i] = q.value(int(i));
                row->Loaded = true;
                d.Read.push_back(row->Key);
                // Renamed since the keys were read: the list is no longer in order.
                if (orderIndex >= 0 && row->Values[size_t(orderIndex)].toString() != d.Order[size_t(row->Key)])
                    d.Ordered = false;
                break;
            }
        }
        q.finish();
        std::erase_if(page, [](const TRow *row) { return row->Loaded; });
    };

    // Neighbours in the list's order lie between the order values of its
    // first and last key: one cheap statement reads them, and a few rows
    // between that were read already come again. Keys were read in the
    // statement's order, so the range holds every row not renamed since.
    if (d.Laid && !d.Range.Sql.isEmpty() && d.Ordered && d.OrderColumn >= 0) {
        int lo = std::numeric_limits<int>::max(), hi = -1;
        for (const TRow *row : page) {
            lo = std::min(lo, row->Key);
            hi = std::max(hi, row->Key);
        }
        const QVariant first = d.Columns[size_t(d.OrderColumn)][size_t(lo)],
                       last = d.Columns[size_t(d.OrderColumn)][size_t(hi)];
        if (hi - lo < 2 * PageRows && !first.isNull() && !last.isNull()) {
            prepared(d.RangePage, d.RangeConnection, d.RangeGeneration,
                     d.Range.Sql + QStringLiteral(" ROWS %1").arg(4 * PageRows));
            for (int i = 0; i < int(d.Range.Names.size()); ++i) {
                const QString &name = d.Range.Names[i];
                QVariant v = name == u"FIRST" ? first : name == u"LAST" ? last : QVariant();
                if (name != u"FIRST" && name != u"LAST")
                    for (const TParam &x : FParams)
                        if (x.Name == name)
                            v = x.Value;
                d.RangePage->bindValue(i, v);
            }
            run(d.RangePage);
            take(*d.RangePage);
            if (page.empty())
                return;
        }
    }

    prepared(d.Page, d.Connection, d.Generation, d.Parsed.Sql);
    const int firstKey = d.KeyColumns.front();
    for (size_t i = 0; i < d.Marks.size(); ++i) {
        QVariant v;
        if (d.Marks[i] >= 0) {
            if (!page.empty())
                v = d.Columns[size_t(firstKey)][size_t(page[std::min(size_t(d.Marks[i]), page.size() - 1)]->Key)];
        } else {
            for (const TParam &x : FParams)
                if (x.Name == d.Parsed.Names[int(i)])
                    v = x.Value;
        }
        d.Page->bindValue(int(i), v);
    }
    run(d.Page);
    if (!d.Laid) {
        self->TakeLayout(*d.Page, d.RowsSql);
        d.ColumnOfField.assign(ActiveFields.size(), -1);
        for (size_t i = 0; i < ActiveFields.size(); ++i)
            d.ColumnOfField[i] = int(d.Names.indexOf(ActiveFields[i]->FieldName));
        d.Laid = true;
    }
    take(*d.Page);
    // Gone from the database since the keys were read: what the key list
    // knows of it shows until the list is read again.
    const size_t n = ActiveFields.size();
    for (TRow *row : page) {
        row->Values.assign(n, QVariant());
        for (size_t i = 0; i < n; ++i)
            if (const int c = d.ColumnOfField[i]; c >= 0)
                row->Values[i] = d.Columns[size_t(c)][size_t(row->Key)];
        row->Loaded = true;
        d.Read.push_back(row->Key);
    }
}

bool TDataSet::LoadRow(int row, bool mayThrow, int from) const
{
    if (!FDemand || row < 0 || row >= int(Rows.size()) || Rows[size_t(row)]->Loaded)
        return true;
    try {
        LoadPage(row, from);
    } catch (const EDatabaseError &) {
        if (mayThrow)
            throw;
        return false;
    }
    return row < int(Rows.size()) && Rows[size_t(row)]->Loaded;
}

QVariant TDataSet::SearchValue(int row, int fieldIndex, int keyColumn) const
{
    if (Rows[size_t(row)]->Unreached() && (!ReachKey(row) || row >= int(Rows.size())))
        return QVariant();
    const TRow &r = *Rows[size_t(row)];
    if (r.Loaded)
        return fieldIndex >= 0 && fieldIndex < int(r.Values.size()) ? r.Values[size_t(fieldIndex)] : QVariant();
    return keyColumn >= 0 && r.Key >= 0 ? FDemand->Columns[size_t(keyColumn)][size_t(r.Key)] : QVariant();
}

// The first key, in the list's order, whose order text starts with what
// was typed: each character's cases in turn narrow the rows by halving,
// the lower first, as the list orders them.
int TDataSet::FindSorted(const QString &typed, bool caseInsensitive, bool partialKey) const
{
    const std::vector<QString> &s = FDemand->Order;
    if (!partialKey || typed.isEmpty())
        return -2;
    std::function<int(size_t, size_t, const QString &)> find = [&](size_t lo, size_t hi, const QString &prefix) -> int {
        if (prefix.size() == typed.size())
            return lo < hi ? int(lo) : -1;
        const std::vector<QChar> cases = casesOf(typed.at(prefix.size()), caseInsensitive);
        for (QChar v : cases) {
            const QString p = prefix + v;
            const auto b = std::lower_bound(s.begin() + qsizetype(lo), s.begin() + qsizetype(hi), p);
            const auto e =
                std::partition_point(b, s.begin() + qsizetype(hi), [&p](const QString &t) { return t.startsWith(p); });
            if (b == e)
                continue;
            if (const int k = find(size_t(b - s.begin()), size_t(e - s.begin()), p); k >= 0)
                return k;
        }
        return -1;
    };
    return find(0, s.size(), QString());
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    FState = TDataSetState::Inactive;
    setProperty(ChangedElsewhere, QVariant());
    Rows.clear();
    DeletedRows.clear();
    Pending.clear();
    Applied.clear();
    AppliedDeleted.clear();
    Cur = -1;
    FBof = FEof = true;
    Notify(TDataSource::Reset);
    if (AfterClose)
        AfterClose(*this);
}

// The same value as the statement holds, of a kind compared exactly; any
// other kind is bound again.
static bool SameBound(const QVariant &held, const QVariant &v)
{
    if (held.metaType() != v.metaType())
        return false;
    switch (v.metaType().id()) {
    case QMetaType::UnknownType: return true;
    case QMetaType::Int: return held.toInt() == v.toInt();
    case QMetaType::LongLong: return held.toLongLong() == v.toLongLong();
    case QMetaType::Bool: return held.toBool() == v.toBool();
    case QMetaType::Double: return std::bit_cast<quint64>(held.toDouble()) == std::bit_cast<quint64>(v.toDouble());
    case QMetaType::QString: {
        const QString &a = *static_cast<const QString *>(held.constData());
        const QString &b = *static_cast<const QString *>(v.constData());
        return a.isNull() == b.isNull() && a == b;
    }
    default: return false;
    }
}

int TDataSet::ExecSQL()
{
    TTransaction *tx = Tx();
    const bool inWork = tx && tx->Active();
    if (inWork)
        tx->MarkDirty();
    // Outside a transaction every statement commits on its own: nothing to keep.
    FReturned.clear();
    // Only the first value: asking the driver for the row's layout costs the
    // engine a trip per column.
    const auto keepReturned = [this](QSqlQuery &q) {
        if (ReturnsRow && q.isSelect() && q.next())
            FReturned = q.value(0);
    };
    if (!inWork) {
        FExec.Query.reset();
        QSqlQuery q = Run(FSql, FParams, false);
        keepReturned(q);
        return q.numRowsAffected();
    }
    QSqlQuery &q = Prepared(FExec);
    if (!q.exec())
        throw EDatabaseError(errorText(q.lastError(), Database));
    const int n = CountRows ? q.numRowsAffected() : -1;
    keepReturned(q);
    // Only a cursor needs closing: the driver's close of a statement that
    // has none costs the engine a refused call per run.
    if (q.isSelect())
        q.finish();
    return n;
}

QSqlQuery &TDataSet::Prepared(TExecPrepared &p)
{
    QSqlDatabase db = Db();
    if (!p.Query || p.Sql != FSql || p.Connection != Database->ConnectionName() || p.Generation != Database->Generation()) {
        p.Sql = FSql;
        p.Parsed = TParsedSql::Parse(FSql);
        p.Connection = Database->ConnectionName();
        p.Generation = Database->Generation();
        p.Params.clear();
        for (const QString &n : p.Parsed.Names) {
            int at = -1;
            for (int k = 0; k < FParams.size(); ++k)
                if (FParams[k].Name == n)
                    at = k;
            p.Params.push_back(at);
        }
        p.Query = std::make_unique<QSqlQuery>(db);
        p.Query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        p.Query->setForwardOnly(true);
        p.BoundAll = false;
        if (!p.Query->prepare(p.Parsed.Sql)) {
            const QString err = errorText(p.Query->lastError(), Database);
            p.Query.reset();
            throw EDatabaseError(err);
        }
    }
    QSqlQuery &q = *p.Query;
    // The parameters stay those of the statement until it changes. A value
    // the statement holds from its last run is not bound again: the
    // driver names the placeholder of every value bound.
    if (!p.BoundAll)
        p.Bound.assign(p.Params.size(), QVariant());
    for (size_t i = 0; i < p.Params.size(); ++i) {
        const bool known = p.Params[i] >= 0 && p.Params[i] < FParams.size();
        const QVariant &v = known ? FParams[p.Params[i]].Value : p.Bound[i];
        if (p.BoundAll && (known ? SameBound(p.Bound[i], v) : true))
            continue;
        p.Bound[i] = known ? v : QVariant();
        q.bindValue(int(i), p.Bound[i]);
    }
    p.BoundAll = true;
    return q;
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckEditing() const
{
    if (FState != TDataSetState::Edit && FState != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState == TDataSetState::Edit || FState == TDataSetState::Insert)
        Post();
}

void TDataSet::DoScroll(int to)
{
    if (BeforeScroll)
        BeforeScroll(*this);
    const int from = Cur;
    Cur = to;
    LoadRow(Cur, false, from);
    Notify(TDataSource::Scroll, Cur);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::First()
{
    CheckBrowseMode();
    FBof = true;
    FEof = Rows.empty();
    DoScroll(Rows.empty() ? -1 : 0);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    FEof = true;
    FBof = Rows.empty();
    DoScroll(int(Rows.size()) - 1);
}

void TDataSet::Next()
{
    CheckBrowseMode();
    FBof = false;
    if (Cur + 1 < int(Rows.size()))
        DoScroll(Cur + 1);
    else
        FEof = true;
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    FEof = false;
    if (Cur > 0)
        DoScroll(Cur - 1);
    else
        FBof = true;
}

int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (Rows.empty())
        return 0;
    const int to = std::clamp(Cur + distance, 0, int(Rows.size()) - 1);
    const int moved = to - Cur;
    FBof = distance < 0 && Cur + distance < 0;
    FEof = distance > 0 && Cur + distance >= int(Rows.size());
    if (moved != 0)
        DoScroll(to);
    return moved;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    if (Rows.empty())
        return;
    const int to = std::clamp(recNo - 1, 0, int(Rows.size()) - 1);
    FBof = FEof = false;
    if (to != Cur)
        DoScroll(to);
}

bool TDataSet::Matches(const QVariant &a, const QVariant &b, bool caseInsensitive, bool partialKey)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const bool text = a.typeId() == QMetaType::QString || a.typeId() == QMetaType::QByteArray;
    if (text || partialKey || caseInsensitive) {
        const QString sa = a.typeId() == QMetaType::QByteArray ? QString::fromUtf8(a.toByteArray()) : a.toString();
        const QString sb = b.toString();
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (partialKey ? sa.startsWith(sb, cs) : sa.compare(sb, cs) == 0)
            return true;
        if (text)
            return false;
        // numbers stored as text compare by value
        bool okA = false, okB = false;
        const double da = sa.toDouble(&okA), db = sb.toDouble(&okB);
        return okA && okB && da == db;
    }
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent || a.toString() == b.toString();
}

int TDataSet::FindRow(const QString &keyFields, const QVariantList &values, bool caseInsensitive, bool partialKey)
{
    CheckActive();
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw EDatabaseError(QStringLiteral("Locate needs one value for each key field"));
    std::vector<int> idx, col;
    bool inKeys = FDemand != nullptr;
    for (const QString &n : names) {
        idx.push_back(FieldByName(n.trimmed())->Index);
        const int c = FDemand && idx.back() >= 0 ? FDemand->ColumnOfField[size_t(idx.back())] : -1;
        col.push_back(c);
        inKeys = inKeys && c >= 0;
    }
    auto matches = [&](int r) {
        for (size_t k = 0; k < idx.size(); ++k) {
            const QVariant a = inKeys ? SearchValue(r, idx[k], col[k]) : RowValue(r, idx[k]);
            if (!Matches(a, values[int(k)], caseInsensitive, partialKey))
                return false;
        }
        return true;
    };
    // A list whose keys are read as reached: a typed name is looked for in
    // the keys read, read on until no later key can match; any other search
    // reads every key first.
    if (FDemand && !FDemand->Complete) {
        TOnDemand &d = *FDemand;
        bool inPlace = inKeys && idx.size() == 1 && col[0] == d.OrderColumn && partialKey && Pending.empty()
                       && DeletedRows.empty();
        for (size_t r = 0; inPlace && r < Rows.size(); ++r)
            inPlace = Rows[r]->Key == int(r) || Rows[r]->Unreached();
        const QString typed = values[0].toString();
        // The greatest text a match may begin with: each character's
        // greatest case.
        QString highest = typed;
        if (caseInsensitive)
            for (QChar &c : highest)
                c = std::max({c, c.toUpper(), c.toLower(), c.toTitleCase()});
        if (inPlace && d.Ordered && !typed.isEmpty()) {
            if (const int k = FindSorted(typed, caseInsensitive, partialKey);
                k >= 0 && Rows[size_t(k)]->Key == k && matches(k))
                return k;
            if (!d.Order.empty() && d.Order.back() > highest && !d.Order.back().startsWith(highest))
                return -1;
            // Past the keys read: the first match as stored, by the index,
            // then the keys on to it.
            const QString first = FirstStoredMatch(typed, caseInsensitive);
            if (first.isNull())
                return -1;
            for (int chunk = d.Chunk; !d.Complete && (d.Order.empty() || d.Order.back() < first); chunk *= 2) {
                const size_t before = d.Columns.front().size();
                ReadKeys(std::min(chunk, 1 << 16));
                if (d.Columns.front().size() == before && !d.Complete)
                    break;
            }
            if (const int k = FindSorted(typed, caseInsensitive, partialKey);
                k >= 0 && k < int(Rows.size()) && Rows[size_t(k)]->Key == k && matches(k))
                return k;
        }
        ReachKey(int(Rows.size()) - 1);
    }
    // A search by the order of a list read on demand, while every row is
    // there as read: the rows are never read for it.
    if (inKeys && idx.size() == 1 && col[0] == FDemand->OrderColumn && FDemand->Ordered
        && Rows.size() == FDemand->Order.size() && Pending.empty() && DeletedRows.empty()) {
        const int k = FindSorted(values[0].toString(), caseInsensitive, partialKey);
        if (k == -1)
            return -1;
        if (k >= 0 && Rows[size_t(k)]->Key == k && matches(k))
            return k;
    }
    for (int r = 0; r < int(Rows.size()); ++r) {
        if (!inKeys && FDemand)
            LoadRow(r, true);
        if (matches(r))
            return r;
    }
    return -1;
}

bool TDataSet::Locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive, bool partialKey)
{
    CheckBrowseMode();
    const int r = FindRow(keyFields, values, caseInsensitive, partialKey);
    if (r < 0)
        return false;
    FBof = FEof = false;
    if (r != Cur)
        DoScroll(r);
    return true;
}

TDataSet::TBookmark TDataSet::GetBookmark() const
{
    return Cur >= 0 ? Rows[size_t(Cur)].get() : nullptr;
}

int TDataSet::RowIndex(const TRow *row) const
{
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].get() == row)
            return int(i);
    return -1;
}

bool TDataSet::BookmarkValid(TBookmark b) const
{
    return b && RowIndex(static_cast<const TRow *>(b)) >= 0;
}

void TDataSet::GotoBookmark(TBookmark b)
{
    CheckBrowseMode();
    const int i = RowIndex(static_cast<const TRow *>(b));
    if (i < 0)
        throw EDatabaseError(QStringLiteral("Bookmark not found"));
    FBof = FEof = false;
    if (i != Cur)
        DoScroll(i);
}

TField *TDataSet::FindField(const QString &name)
{
    return FieldIndex.value(name.toUpper());
}

TField *TDataSet::FieldByName(const QString &name)
{
    TField *f = FindField(name);
    if (!f)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return f;
}

QList<TField *> TDataSet::Fields() const
{
    return QList<TField *>(ActiveFields.begin(), ActiveFields.end());
}

QVariant TDataSet::CurrentValue(int index) const
{
    if (Cur < 0 || !Active())
        return QVariant();
    if (!LoadRow(Cur, false))
        return RowValue(Cur, index);
    const auto &vals = Rows[size_t(Cur)]->Values;
    return index < int(vals.size()) ? vals[size_t(index)] : QVariant();
}

QVariant TDataSet::CurrentOldValue(int index) const
{
    if (Cur < 0 || !Active())
        return QVariant();
    if (!LoadRow(Cur, false))
        return RowValue(Cur, index);
    const TRow &r = *Rows[size_t(Cur)];
    if (FState == TDataSetState::Edit && !EditBackup.empty() && r.Old.empty())
        return EditBackup[size_t(index)];
    if (r.St == TRow::Inserted)
        return QVariant();
    return r.Old.empty() ? r.Values[size_t(index)] : r.Old[size_t(index)];
}

QVariant TDataSet::RowValue(int row, int fieldIndex) const
{
    if (row < 0 || row >= int(Rows.size()))
        return QVariant();
    if (FDemand && !Rows[size_t(row)]->Loaded) {
        // What the key list holds shows without reading the row.
        const int c = fieldIndex >= 0 && fieldIndex < int(FDemand->ColumnOfField.size())
                          ? FDemand->ColumnOfField[size_t(fieldIndex)]
                          : -1;
        if (c >= 0)
            return SearchValue(row, fieldIndex, c);
        if (!LoadRow(row, false))
            return QVariant();
    }
    const auto &vals = Rows[size_t(row)]->Values;
    return fieldIndex >= 0 && fieldIndex < int(vals.size()) ? vals[size_t(fieldIndex)] : QVariant();
}

namespace {
bool sameValue(const QVariant &a, const QVariant &b);
} // namespace

void TDataSet::SetStoredValues(int fieldIndex, const std::function<QVariant(int row)> &value)
{
    if (fieldIndex < 0 || fieldIndex >= int(ActiveFields.size()))
        return;
    const size_t k = size_t(fieldIndex);
    // A few rows changed redraw alone: a reset lays a long list out again.
    constexpr size_t FewRows = 64;
    std::vector<int> changed;
    // A list read on demand whose rows stand where the keys put them: only
    // the rows read are looked at, not the whole list.
    std::vector<int> read;
    // A column the key list holds shows for the rows not read yet as well.
    const int keyColumn = KeyColumnOf(fieldIndex);
    bool inPlace = FDemand && Rows.size() == FDemand->Order.size() && FDemand->OrderColumn >= 0 && keyColumn < 0;
    if (inPlace) {
        read = FDemand->Read;
        std::sort(read.begin(), read.end());
        for (int r : read)
            inPlace = inPlace && Rows[size_t(r)]->Key == r;
    }
    const size_t rows = inPlace ? read.size() : Rows.size();
    for (size_t n = 0; n < rows; ++n) {
        const size_t i = inPlace ? size_t(read[n]) : n;
        TRow &row = *Rows[i];
        // A row not read yet reads what is stored.
        if (!row.Loaded && (keyColumn < 0 || row.Key < 0))
            continue;
        QVariant v = value(int(i));
        if (!row.Loaded) {
            if (StoreKeyValue(row, keyColumn, v) && changed.size() <= FewRows)
                changed.push_back(int(i));
            continue;
        }
        if (changed.size() <= FewRows && !sameValue(row.Values[k], v))
            changed.push_back(int(i));
        row.Values[k] = std::move(v);
        if (!row.Old.empty())
            row.Old[k] = row.Values[k];
    }
    if (changed.size() > FewRows) {
        Notify(TDataSource::Reset);
        return;
    }
    for (int i : changed)
        Notify(TDataSource::RowChanged, i);
}

int TDataSet::KeyColumnOf(int fieldIndex) const
{
    return FDemand && fieldIndex >= 0 && fieldIndex < int(FDemand->ColumnOfField.size())
               ? FDemand->ColumnOfField[size_t(fieldIndex)]
               : -1;
}

bool TDataSet::StoreKeyValue(const TRow &row, int keyColumn, const QVariant &value) const
{
    TOnDemand &d = *FDemand;
    QVariant &held = d.Columns[size_t(keyColumn)][size_t(row.Key)];
    if (sameValue(held, value))
        return false;
    held = value;
    if (keyColumn == d.OrderColumn && size_t(row.Key) < d.Order.size()) {
        // Sorted before, the list stays so when the new text keeps its place.
        const size_t at = size_t(row.Key);
        d.Order[at] = value.toString();
        d.Ordered = d.Ordered && (at == 0 || d.Order[at - 1] <= d.Order[at])
                    && (at + 1 >= d.Order.size() || d.Order[at] <= d.Order[at + 1]);
    }
    return true;
}

void TDataSet::SetStoredValue(int row, int fieldIndex, const QVariant &value)
{
    if (fieldIndex < 0 || fieldIndex >= int(ActiveFields.size()) || row < 0 || row >= int(Rows.size()))
        return;
    TRow &r = *Rows[size_t(row)];
    // A row not read yet reads what is stored; the key list shows it now.
    if (!r.Loaded) {
        if (const int c = KeyColumnOf(fieldIndex); c >= 0 && r.Key >= 0 && StoreKeyValue(r, c, value))
            Notify(TDataSource::RowChanged, row);
        return;
    }
    const size_t k = size_t(fieldIndex);
    const bool changed = !sameValue(r.Values[k], value);
    r.Values[k] = value;
    if (!r.Old.empty())
        r.Old[k] = value;
    if (changed)
        Notify(TDataSource::RowChanged, row);
}

void TDataSet::SetFieldValue(int index, const QVariant &v)
{
    CheckEditing();
    if (ReadOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    Rows[size_t(Cur)]->Values[size_t(index)] = v;
    Notify(TDataSource::RowChanged, Cur);
}

bool TDataSet::CanModify() const
{
    return Active() && !ReadOnly && UpdateObject;
}

void TDataSet::AddRow(bool append)
{
    CheckBrowseMode();
    if (ReadOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (BeforeInsert)
        BeforeInsert(*this);
    auto row = std::make_unique<TRow>();
    row->Values.resize(ActiveFields.size());
    row->St = TRow::Inserted;
    int at = append || Cur < 0 ? int(Rows.size()) : Cur;
    Rows.insert(Rows.begin() + at, std::move(row));
    Cur = at;
    FState = TDataSetState::Insert;
    FBof = FEof = false;
    Notify(TDataSource::Reset);
    Notify(TDataSource::State);
    if (!GenField.isEmpty()) {
        QSqlQuery q = Run(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(GenName), {}, true);
        if (q.next())
            FieldByName(GenField)->SetValue(q.value(0));
    }
    if (AfterInsert)
        AfterInsert(*this);
}

void TDataSet::Insert() { AddRow(false); }
void TDataSet::Append() { AddRow(true); }

void TDataSet::Edit()
{
    CheckActive();
    if (FState == TDataSetState::Edit || FState == TDataSetState::Insert)
        return;
    if (Rows.empty()) {
        Append();
        return;
    }
    if (ReadOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    LoadRow(Cur, true);
    if (BeforeEdit)
        BeforeEdit(*this);
    EditBackup = Rows[size_t(Cur)]->Values;
    EditBackupStatus = Rows[size_t(Cur)]->St;
    FState = TDataSetState::Edit;
    Notify(TDataSource::State);
    if (AfterEdit)
        AfterEdit(*this);
}

void TDataSet::MarkPending(TRow *row)
{
    if (!row->IsPending) {
        row->IsPending = true;
        Pending.push_back(row);
    }
}

void TDataSet::Post()
{
    CheckActive();
    if (FState != TDataSetState::Edit && FState != TDataSetState::Insert)
        return;
    if (BeforePost)
        BeforePost(*this);
    // A handler may have ended the edit itself (cancelled the updates).
    if (FState != TDataSetState::Edit && FState != TDataSetState::Insert)
        return;
    TRow *row = Rows[size_t(Cur)].get();
    // A row renamed here is out of the key list's order.
    if (FDemand && FDemand->Ordered && row->Key >= 0)
        if (const TField *of = FieldIndex.value(FDemand->OrderField); of && of->Index >= 0)
            FDemand->Ordered = row->Values[size_t(of->Index)].toString() == FDemand->Order[size_t(row->Key)];
    if (FState == TDataSetState::Edit) {
        if (row->St == TRow::Unmodified) {
            row->Old = EditBackup;
            row->St = TRow::Modified;
        }
    }
    MarkPending(row);
    EditBackup.clear();
    FState = TDataSetState::Browse;
    Notify(TDataSource::State);
    Notify(TDataSource::RowChanged, Cur);
    if (!CachedUpdates)
        ApplyUpdates();
    if (AfterPost)
        AfterPost(*this);
}

void TDataSet::Cancel()
{
    if (FState != TDataSetState::Edit && FState != TDataSetState::Insert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    if (FState == TDataSetState::Insert) {
        Rows.erase(Rows.begin() + Cur);
        if (Cur >= int(Rows.size()))
            Cur = int(Rows.size()) - 1;
        FEof = Rows.empty();
        FState = TDataSetState::Browse;
        Notify(TDataSource::Reset);
    } else {
        Rows[size_t(Cur)]->Values = EditBackup;
        EditBackup.clear();
        FState = TDataSetState::Browse;
        Notify(TDataSource::RowChanged, Cur);
    }
    Notify(TDataSource::State);
    if (AfterCancel)
        AfterCancel(*this);
}

void TDataSet::Delete()
{
    CheckActive();
    if (FState == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (Rows.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (ReadOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (FState == TDataSetState::Edit)
        Cancel();
    LoadRow(Cur, true);
    if (BeforeDelete)
        BeforeDelete(*this);
    std::unique_ptr<TRow> row = std::move(Rows[size_t(Cur)]);
    Rows.erase(Rows.begin() + Cur);
    if (row->St == TRow::Inserted) {
        // never stored: it simply goes
        if (row->IsPending)
            Pending.erase(std::find(Pending.begin(), Pending.end(), row.get()));
    } else {
        if (row->St == TRow::Modified) {
            // the stored values are what the delete must find
            row->Values = row->Old;
        }
        row->St = TRow::Deleted;
        row->DeletedAt = Cur;
        MarkPending(row.get());
        DeletedRows.push_back(std::move(row));
    }
    if (Cur >= int(Rows.size()))
        Cur = int(Rows.size()) - 1;
    FEof = Rows.empty();
    FBof = Rows.empty();
    Notify(TDataSource::Reset);
    if (!CachedUpdates)
        ApplyUpdates();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

QSqlQuery &TUpdateSql::Prepared(TPrepared &p, const QString &sql, TDatabase *db)
{
    // A prepared statement is bound to the transaction it was prepared in.
    if (!p.Query || p.Sql != sql || p.Connection != db->ConnectionName() || p.Generation != db->Generation()) {
        p.Sql = sql;
        p.Parsed = TParsedSql::Parse(sql);
        p.Connection = db->ConnectionName();
        p.Generation = db->Generation();
        p.Targets.clear();
        p.Bindings.clear();
        p.BindingsOf = nullptr;
        p.Query = std::make_unique<QSqlQuery>(db->Connection());
        p.Query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        // One row at most is read: a scrollable cache would be made and
        // thrown away, many rows wide, on every run.
        p.Query->setForwardOnly(true);
        if (!p.Query->prepare(p.Parsed.Sql)) {
            const QString err = errorText(p.Query->lastError(), db);
            p.Query.reset();
            throw EDatabaseError(err);
        }
    }
    return *p.Query;
}

namespace {

const QString SaveSql = QStringLiteral("SAVEPOINT BK_APPLY");
const QString ReleaseSql = QStringLiteral("RELEASE SAVEPOINT BK_APPLY");
const QString UndoSql = QStringLiteral("ROLLBACK TO SAVEPOINT BK_APPLY");

} // namespace

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto text = [](const QVariant &v) {
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    };
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return text(a) == text(b);
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return a == b || text(a) == text(b);
}

} // namespace

namespace {

// The same to a user: equal values, or a null and an empty text.
bool sameForUser(const QVariant &a, const QVariant &b)
{
    const auto empty = [](const QVariant &v) {
        return v.isNull() || ((v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
                              && v.toString().isEmpty());
    };
    return sameValue(a, b) || (empty(a) && empty(b));
}

} // namespace

bool IsConnectionLost(const QString &engineMessage)
{
    static const char *const said[] = {"Error reading data from the connection",
                                        "Error writing data to the connection",
                                        "connection lost to database",
                                        "connection shutdown",
                                        "Unable to complete network request",
                                        "The database server cannot be reached"};
    for (const char *s : said)
        if (engineMessage.contains(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}

bool IsUpdateConflict(const QString &engineMessage)
{
    return engineMessage.contains(QLatin1String("update conflicts with concurrent update"), Qt::CaseInsensitive)
           || engineMessage.startsWith(QLatin1String("deadlock"), Qt::CaseInsensitive);
}

QString DatabaseErrorInWords(const QString &engineMessage)
{
    if (IsUpdateConflict(engineMessage))
        return QStringLiteral("Another workstation was changing the same record at the same moment, so nothing of this "
                              "change was stored. Look at the record again and make the change once more if it is "
                              "still needed.");
    if (IsConnectionLost(engineMessage))
        return QStringLiteral("The database server cannot be reached, so this was not stored. What was typed stays on "
                              "this workstation; the program reconnects by itself when the server is back.");
    const auto has = [&engineMessage](const char *s) { return engineMessage.contains(QLatin1String(s), Qt::CaseInsensitive); };
    static const struct {
        const char *Engine[4];
        const char *Words;
    } known[] = {
        {{"lock conflict", "lock time-out"},
         "Another workstation was holding the same record, so nothing of this change was stored. Make the change "
         "again in a moment."},
        {{"PRIMARY or UNIQUE KEY"}, "Another record already has the same number or name, so this change was not stored."},
        {{"FOREIGN KEY"}, "Another record depends on this one, so this change was not stored."},
        {{"string truncation", "string right truncation", "numeric overflow", "arithmetic exception"},
         "A value is too long or too large for its column, so this change was not stored."},
        {{"validation error", "NOT NULL"}, "A value that must be filled in is empty, so this change was not stored."},
        {{"data to the connection", "data from the connection", "connection shutdown", "network request"},
         "The connection to the database was lost, so nothing of this change was stored."},
    };
    for (const auto &k : known)
        for (const char *e : k.Engine)
            if (e && has(e))
                return QString::fromLatin1(k.Words);
    // The engine writes its messages in lower case; this program's own
    // sentences are already the user's words.
    if (!engineMessage.isEmpty() && engineMessage.at(0).isLower()) {
        qWarning("database: %s", qPrintable(engineMessage));
        return QStringLiteral("The database refused the change, so it was not stored.");
    }
    return engineMessage;
}

std::vector<int> TDataSet::ChangedColumns(const TRow &row) const
{
    std::vector<int> out;
    for (size_t i = 0; i < row.Values.size() && i < row.Old.size(); ++i)
        if (!sameValue(row.Values[i], row.Old[i]))
            out.push_back(int(i));
    return out;
}

QString TDataSet::RecordName(const TRow &row) const
{
    QString kind = UpdateObject && !UpdateObject->RecordKind.isEmpty() ? UpdateObject->RecordKind
                                                                        : QStringLiteral("This record");
    if (UpdateObject && !UpdateObject->NameField.isEmpty()) {
        const TField *f = FieldIndex.value(UpdateObject->NameField.toUpper());
        if (f && f->Index >= 0) {
            const std::vector<QVariant> &v = row.Old.empty() ? row.Values : row.Old;
            const QString name = sameValue(v[size_t(f->Index)], QVariant()) ? QString()
                                 : v[size_t(f->Index)].typeId() == QMetaType::QByteArray
                                     ? QString::fromUtf8(v[size_t(f->Index)].toByteArray())
                                     : v[size_t(f->Index)].toString();
            if (!name.trimmed().isEmpty())
                kind += QStringLiteral(" \"") + name.trimmed() + u'"';
        }
    }
    return kind;
}

void TDataSet::ReadRowAgain(quint64 serial)
{
    if (!Active() || !UpdateObject || UpdateObject->RefreshSQL.trimmed().isEmpty())
        return;
    int at = -1;
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i]->Serial == serial)
            at = int(i);
    if (at < 0)
        return;
    TRow &row = *Rows[size_t(at)];
    const TParsedSql p = TParsedSql::Parse(UpdateObject->RefreshSQL);
    QSqlQuery q(Db());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(p.Sql))
        throw EDatabaseError(errorText(q.lastError(), Database));
    for (const QString &n : p.Names) {
        const TField *f = FieldIndex.value(n.startsWith(QStringLiteral("OLD_")) && !FieldIndex.contains(n) ? n.mid(4) : n);
        q.addBindValue(f && f->Index >= 0 ? row.Values[size_t(f->Index)] : UpdateObject->Params.value(n));
    }
    if (!q.exec())
        throw EDatabaseError(errorText(q.lastError(), Database));
    if (!property(ChangedElsewhere).toBool()) {
        setProperty(ChangedElsewhere, true);
        Notify(TDataSource::State);
    }
    if (!q.next()) {
        // removed on the other workstation
        Rows.erase(Rows.begin() + at);
        if (Cur >= int(Rows.size()))
            Cur = int(Rows.size()) - 1;
        FEof = Rows.empty();
        FBof = Rows.empty();
        Notify(TDataSource::Reset);
        return;
    }
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        if (const TField *f = FieldIndex.value(rec.fieldName(i).toUpper()); f && f->Index >= 0)
            row.Values[size_t(f->Index)] = q.value(i);
    Notify(TDataSource::RowChanged, at);
}

void TDataSet::ApplyUpdates()
{
    CheckActive();
    if (FState == TDataSetState::Edit || FState == TDataSetState::Insert)
        Post();
    if (Pending.empty())
        return;
    if (!UpdateObject)
        throw EDatabaseError(QStringLiteral("%1: no update statements to store the changes").arg(objectName()));
    QSqlDatabase conn = Db(); // connected
    TDatabase *db = Database;
    TTransaction *tx = Tx();
    // Runs a statement of the apply's own savepoint.
    auto savepoint = [&](TUpdateSql::TPrepared &p, const QString &sql) {
        QSqlQuery &q = UpdateObject->Prepared(p, sql, db);
        if (!q.exec())
            throw EDatabaseError(errorText(q.lastError(), Database));
    };
    // Without an open transaction each statement would commit on its own.
    const bool guarded = tx && tx->Active();
    // One row's statement is undone by the engine itself when it fails; a
    // failure after it (its refresh) fails the store, which rolls back.
    const bool saved = guarded && Pending.size() > 1;
    if (guarded)
        tx->MarkDirty();
    if (saved)
        savepoint(UpdateObject->Save, SaveSql);
    auto bindRow = [&](QSqlQuery &q, TUpdateSql::TPrepared &p, const TRow &row) {
        if (p.BindingsOf != this || p.BindingsVersion != FieldsVersion || p.Bindings.size() != size_t(p.Parsed.Names.size())) {
            p.Bindings.clear();
            for (const QString &n : p.Parsed.Names) {
                bool old = n.startsWith(QStringLiteral("OLD_"));
                TField *f = old ? FindField(n.mid(4)) : nullptr;
                if (!f) {
                    old = false;
                    f = FindField(n);
                }
                // A parameter of no field takes the statements' own value of that name.
                if ((!f || f->Index < 0) && UpdateObject->Params.contains(n)) {
                    p.Bindings.push_back({-1, false});
                    continue;
                }
                if (!f || f->Index < 0) {
                    p.Bindings.clear();
                    throw EDatabaseError(QStringLiteral("%1: no field for parameter '%2'").arg(objectName(), n));
                }
                p.Bindings.push_back({f->Index, old});
            }
            p.BindingsOf = this;
            p.BindingsVersion = FieldsVersion;
        }
        for (size_t i = 0; i < p.Bindings.size(); ++i) {
            if (p.Bindings[i].Index < 0) {
                q.bindValue(int(i), UpdateObject->Params.value(p.Parsed.Names[qsizetype(i)]));
                continue;
            }
            const size_t k = size_t(p.Bindings[i].Index);
            const QVariant &v = p.Bindings[i].Old && !row.Old.empty() ? row.Old[k] : row.Values[k];
            q.bindValue(int(i), v);
        }
    };
    // What a refresh read into a row goes when the apply fails.
    std::vector<std::pair<TRow *, std::vector<QVariant>>> refreshed;
    // Takes the stored row a statement returned into the dataset's row.
    auto takeRow = [&](QSqlQuery &r, TUpdateSql::TPrepared &p, TRow *row) {
        refreshed.emplace_back(row, row->Values);
        if (p.TargetsOf != this || p.TargetsVersion != FieldsVersion || p.Targets.empty()) {
            // The statement is prepared again in each transaction; its
            // columns are those of its text, kept as a select's are.
            const QString key = layoutKey(db->ConnectionName(), p.Sql);
            auto kept = layouts().constFind(key);
            if (kept == layouts().constEnd())
                kept = layouts().insert(key, r.record());
            const QSqlRecord rec = kept.value();
            p.Targets.clear();
            for (int i = 0; i < rec.count(); ++i) {
                TField *f = FindField(rec.fieldName(i));
                p.Targets.push_back(f && f->Index >= 0 ? f->Index : -1);
            }
            p.TargetsOf = this;
            p.TargetsVersion = FieldsVersion;
        }
        for (size_t i = 0; i < p.Targets.size(); ++i)
            if (p.Targets[i] >= 0)
                row->Values[size_t(p.Targets[i])] = r.value(int(i));
    };
    bool changedElsewhere = false;
    try {
        for (TRow *row : Pending) {
            const QString *sql = nullptr;
            TUpdateSql::TPrepared *prep = nullptr;
            switch (row->St) {
            case TRow::Inserted: sql = &UpdateObject->InsertSQL; prep = &UpdateObject->Ins; break;
            case TRow::Modified: sql = &UpdateObject->ModifySQL; prep = &UpdateObject->Mod; break;
            case TRow::Deleted: sql = &UpdateObject->DeleteSQL; prep = &UpdateObject->Del; break;
            case TRow::Unmodified: continue;
            }
            // Only the columns the user changed, checked against what is stored.
            const bool changedOnly = row->St == TRow::Modified && !UpdateObject->Table.isEmpty() && !row->Old.empty();
            if (changedOnly) {
                QString sig;
                for (int i : ChangedColumns(*row)) {
                    const QString &c = ActiveFields[size_t(i)]->FieldName;
                    if (UpdateObject->Columns.isEmpty() || UpdateObject->Columns.contains(c, Qt::CaseInsensitive))
                        sig += QString::number(i) + u',';
                    // else shown beside the table's columns, never stored
                }
                if (sig.isEmpty())
                    continue; // nothing to store
                prep = &UpdateObject->ModBy[sig];
                if (prep->Sql.isEmpty()) {
                    QStringList sets, checks, back;
                    for (const QString &k : UpdateObject->KeyFields)
                        checks << k + QStringLiteral(" = :OLD_") + k;
                    for (const QString &i : sig.split(u',', Qt::SkipEmptyParts)) {
                        const QString &c = ActiveFields[size_t(i.toInt())]->FieldName;
                        sets << c + QStringLiteral(" = :") + c;
                        if (!UpdateObject->KeyFields.contains(c, Qt::CaseInsensitive))
                            checks << c + QStringLiteral(" IS NOT DISTINCT FROM :OLD_") + c;
                    }
                    // The stored row comes back with the update, the key
                    // first: NULL there means no row was found.
                    back << UpdateObject->KeyFields.value(0);
                    for (const TField *f : ActiveFields)
                        if (UpdateObject->Columns.isEmpty() || UpdateObject->Columns.contains(f->FieldName, Qt::CaseInsensitive))
                            back << f->FieldName;
                    prep->Sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
                                    .arg(UpdateObject->Table, sets.join(u", "), checks.join(u" AND "), back.join(u", "));
                }
                sql = &prep->Sql;
            }
            if (sql->trimmed().isEmpty())
                throw EDatabaseError(QStringLiteral("%1: no statement for this kind of change").arg(objectName()));
            const QString text = *sql; // Prepared may replace what sql points at
            QSqlQuery &q = UpdateObject->Prepared(*prep, text, db);
            bindRow(q, *prep, *row);
            if (!q.exec()) {
                const QString err = errorText(q.lastError(), Database);
                if (row->St != TRow::Inserted && IsUpdateConflict(err))
                    throw EUpdateConflict(RecordName(*row), row->Serial);
                throw EDatabaseError(err);
            }
            if (changedOnly && q.isSelect()) {
                const bool found = q.next() && !q.value(0).isNull();
                if (!found) {
                    q.finish();
                    throw EUpdateConflict(RecordName(*row), row->Serial);
                }
                const std::vector<QVariant> shown = row->Values;
                const std::vector<int> touched = ChangedColumns(*row);
                takeRow(q, *prep, row);
                q.finish();
                // What comes back in the columns the user did not touch was
                // changed since the rows were read: the others may be stale.
                for (size_t i = 0; i < shown.size(); ++i)
                    if (!sameValue(shown[i], row->Values[i])
                        && std::find(touched.begin(), touched.end(), int(i)) == touched.end())
                        changedElsewhere = true;
                continue;
            }
            if (changedOnly && q.numRowsAffected() == 0)
                throw EUpdateConflict(RecordName(*row), row->Serial);
            if (row->St != TRow::Inserted && !UpdateObject->NoRowMessage.isEmpty() && q.numRowsAffected() == 0)
                throw EDatabaseError(UpdateObject->NoRowMessage);
            // A statement that returns the stored row (RETURNING) spares
            // the refresh its second trip to the engine.
            const bool returned = row->St != TRow::Deleted && q.isSelect() && q.next();
            if (returned)
                takeRow(q, *prep, row);
            if (q.isSelect())
                q.finish();
            if (!returned && row->St != TRow::Deleted && !UpdateObject->RefreshSQL.trimmed().isEmpty()) {
                QSqlQuery &r = UpdateObject->Prepared(UpdateObject->Ref, UpdateObject->RefreshSQL, db);
                bindRow(r, UpdateObject->Ref, *row);
                if (!r.exec())
                    throw EDatabaseError(errorText(r.lastError(), Database));
                if (r.next())
                    takeRow(r, UpdateObject->Ref, row);
                r.finish();
            }
        }
        if (saved)
            savepoint(UpdateObject->Release, ReleaseSql);
        if (changedElsewhere && !property(ChangedElsewhere).toBool()) {
            setProperty(ChangedElsewhere, true);
            Notify(TDataSource::State);
        }
    } catch (const EDatabaseError &) {
        if (saved) {
            try {
                savepoint(UpdateObject->Undo, UndoSql);
            } catch (const EDatabaseError &) {
                // the statement's own error is the one worth reporting
            }
        }
        for (auto it = refreshed.rbegin(); it != refreshed.rend(); ++it)
            it->first->Values = std::move(it->second);
        Notify(TDataSource::Reset);
        throw;
    }
    if (guarded) {
        for (TRow *row : Pending)
            if (row->St != TRow::Deleted)
                Applied.push_back({row->Serial, row->St, row->Old});
        for (auto &row : DeletedRows)
            if (row->IsPending)
                AppliedDeleted.push_back(std::move(row));
        DeletedRows.erase(std::remove(DeletedRows.begin(), DeletedRows.end(), nullptr), DeletedRows.end());
        tx->Remember(this);
    }
    CommitUpdates();
}

// The transaction that held this dataset's applied rows rolled back: they
// are pending again, ahead of any change made since.
void TDataSet::RestoreApplied()
{
    std::vector<TApplied> applied = std::exchange(Applied, {});
    std::vector<std::unique_ptr<TRow>> deleted = std::exchange(AppliedDeleted, {});
    if (!Active() || (applied.empty() && deleted.empty()))
        return;
    std::vector<TRow *> pending;
    auto rowOf = [&](quint64 serial) -> TRow * {
        for (auto &r : Rows)
            if (r->Serial == serial)
                return r.get();
        for (auto &r : DeletedRows)
            if (r->Serial == serial)
                return r.get();
        return nullptr;
    };
    for (const TApplied &a : applied) {
        TRow *row = rowOf(a.Serial);
        if (!row)
            continue;
        if (row->St == TRow::Deleted) {
            // deleted since: the delete must find the row as it is stored
            if (a.St == TRow::Modified)
                row->Values = a.Old;
            if (a.St == TRow::Inserted) {
                // never reached the database after all: it simply goes
                Pending.erase(std::remove(Pending.begin(), Pending.end(), row), Pending.end());
                DeletedRows.erase(std::remove_if(DeletedRows.begin(), DeletedRows.end(),
                                                 [&](const std::unique_ptr<TRow> &r) { return r.get() == row; }),
                                  DeletedRows.end());
            }
            continue;
        }
        row->St = a.St;
        if (a.St == TRow::Inserted)
            row->Old.clear();
        else
            row->Old = a.Old;
        if (!row->IsPending) {
            row->IsPending = true;
            pending.push_back(row);
        } else {
            Pending.erase(std::remove(Pending.begin(), Pending.end(), row), Pending.end());
            pending.push_back(row);
        }
    }
    for (auto &row : deleted) {
        row->St = TRow::Deleted;
        row->IsPending = true;
        pending.push_back(row.get());
        DeletedRows.push_back(std::move(row));
    }
    pending.insert(pending.end(), Pending.begin(), Pending.end());
    Pending = std::move(pending);
    Notify(TDataSource::Reset);
}

void TDataSet::CommitUpdates()
{
    // A few changed rows stored: the views redraw those rows alone, not the
    // whole list (a reset re-lays a grid over every row it holds).
    constexpr size_t FewRows = 64;
    bool fewChanged = DeletedRows.empty() && Pending.size() <= FewRows;
    for (const TRow *row : Pending)
        fewChanged = fewChanged && (row->St == TRow::Modified || row->St == TRow::Unmodified);
    std::vector<const TRow *> stored(Pending.begin(), Pending.end());
    for (TRow *row : Pending) {
        row->IsPending = false;
        row->Old.clear();
        row->St = TRow::Unmodified;
    }
    Pending.clear();
    DeletedRows.clear();
    if (!fewChanged) {
        Notify(TDataSource::Reset);
        return;
    }
    for (size_t i = 0; i < Rows.size() && !stored.empty(); ++i)
        if (const auto it = std::find(stored.begin(), stored.end(), Rows[i].get()); it != stored.end()) {
            stored.erase(it);
            Notify(TDataSource::RowChanged, int(i));
        }
    Notify(TDataSource::State);
}

void TDataSet::CancelUpdates()
{
    if (!Active())
        return;
    if (FState == TDataSetState::Edit || FState == TDataSetState::Insert)
        Cancel();
    // Deleted rows go back where they were, the latest deletion last.
    for (auto it = DeletedRows.rbegin(); it != DeletedRows.rend(); ++it) {
        TRow *row = it->get();
        row->St = row->Old.empty() ? TRow::Unmodified : TRow::Modified;
        const int at = std::clamp(row->DeletedAt, 0, int(Rows.size()));
        Rows.insert(Rows.begin() + at, std::move(*it));
    }
    DeletedRows.clear();
    for (TRow *row : Pending) {
        if (row->St == TRow::Modified && !row->Old.empty())
            row->Values = row->Old;
        row->Old.clear();
        row->IsPending = false;
    }
    Rows.erase(std::remove_if(Rows.begin(), Rows.end(),
                              [&](const std::unique_ptr<TRow> &r) { return r->St == TRow::Inserted; }),
               Rows.end());
    for (auto &r : Rows)
        r->St = TRow::Unmodified;
    Pending.clear();
    if (Cur >= int(Rows.size()))
        Cur = int(Rows.size()) - 1;
    if (Cur < 0 && !Rows.empty())
        Cur = 0;
    FEof = Rows.empty();
    FBof = Rows.empty();
    Notify(TDataSource::Reset);
}

void ShowNotSaved(const QString &reason)
{
    // The broken connection was told once; no box stops the typing.
    if (IsConnectionLost(reason)) {
        Dialogs::Notice(DatabaseErrorInWords(reason));
        return;
    }
    Dialogs::MessageBox(QStringLiteral("Your change was not saved.\n\n") + DatabaseErrorInWords(reason),
                        Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
}

QString KeyMarks(const QString &prefix)
{
    QStringList marks;
    for (qsizetype i = 0; i < KeyPiece; ++i)
        marks << u':' + prefix + QString::number(i);
    return QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')';
}

qsizetype BindKeys(TDataSet &q, const QList<int> &keys, qsizetype from, const QString &prefix)
{
    if (from >= keys.size())
        throw std::invalid_argument("BindKeys: no key from there on");
    for (qsizetype i = 0; i < KeyPiece; ++i)
        q.ParamByName(prefix + QString::number(i)) = keys.at(std::min(from + i, keys.size() - 1));
    return std::min(KeyPiece, keys.size() - from);
}

QString TRowBatch::RowsSql(const std::vector<TColumn> &columns, size_t rows)
{
    QStringList out;
    for (size_t k = 0; k < rows; ++k) {
        QStringList row;
        for (const TColumn &c : columns)
            row << QStringLiteral("CAST(:%1%2 AS %3) AS %1")
                       .arg(QLatin1String(c.Name))
                       .arg(k)
                       .arg(QLatin1String(c.Type));
        out << QStringLiteral("SELECT ") + row.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE");
    }
    return out.join(QStringLiteral(" UNION ALL "));
}

TRowBatch::TRowBatch(TDataSet &statement, const std::vector<TColumn> &columns, size_t rows)
    : FStatement(statement), FColumns(columns.size()), FRows(rows)
{
    // Nothing reads the count of rows changed: asking costs the engine a trip.
    FStatement.CountRows = false;
    for (size_t k = 0; k < rows; ++k)
        for (const TColumn &c : columns)
            FPlaces.push_back(&FStatement.ParamByName(QString::fromLatin1(c.Name) + QString::number(k)));
}

TParam *const *TRowBatch::Row()
{
    if (FFilled == FRows)
        Flush();
    return &FPlaces[FColumns * FFilled++];
}

void TRowBatch::Flush()
{
    if (FFilled == 0)
        return;
    for (size_t i = FColumns * FFilled; i < FPlaces.size(); ++i)
        *FPlaces[i] = QVariant();
    FStatement.ExecSQL();
    FFilled = 0;
}

namespace {

// The user's typing of a refused row: its changed columns as typed.
std::vector<std::pair<int, QVariant>> TypedColumns(const std::vector<int> &changed, const std::vector<QVariant> &values)
{
    std::vector<std::pair<int, QVariant>> typed;
    for (int i : changed)
        typed.emplace_back(i, values[size_t(i)]);
    return typed;
}

} // namespace

bool StoreDataSet(TDataSet &DataSet)
{
    TTransaction *tx = DataSet.Transaction ? DataSet.Transaction : DataSet.Database ? DataSet.Database->DefaultTransaction : nullptr;
    const bool inWork = tx && tx->WorkDepth() > 0;
    // With no work of its own in the transaction, nothing is lost by a fresh
    // snapshot, and only a fresh one lets a change through to a row the others
    // changed in other columns.
    const bool clean = tx && tx->Active() && !tx->Dirty();
    bool fresh = false;
    int quiet = 0; // typing put again over a stored row that only looked changed
    const auto rollBack = [&] {
        try {
            if (tx && tx->Active()) {
                tx->FDoomed = tx->FDoomed || inWork;
                tx->RollbackRetaining();
            }
        } catch (const EDatabaseError &) {
            // the first error is the one the user needs
        }
    };
    for (;;) {
        try {
            if (DataSet.UpdatesPending())
                DataSet.ApplyUpdates();
            if (!inWork && tx && tx->Active())
                tx->CommitRetaining();
            return true;
        } catch (const EUpdateConflict &e) {
            rollBack();
            if (!inWork && clean && !fresh && tx->Active()) {
                fresh = true;
                continue;
            }
            // Retrying can only undo the other workstation's work: the window
            // shows the row as it is stored now, in a fresh snapshot, and the
            // user's typing stays beside it for him to store over it.
            std::vector<std::pair<int, QVariant>> typed, read;
            for (const auto &r : DataSet.Rows)
                if (r->Serial == e.Row && r->St == TDataSet::TRow::Modified && !r->Old.empty()
                    && DataSet.Pending.size() == 1) {
                    typed = TypedColumns(DataSet.ChangedColumns(*r), r->Values);
                    read = TypedColumns(DataSet.ChangedColumns(*r), r->Old);
                }
            DataSet.CancelUpdates();
            if (!DataSet.UpdateObject || DataSet.UpdateObject->RefreshSQL.trimmed().isEmpty())
                typed.clear(); // the stored row cannot be shown beside the typing
            const QVariant hinted = DataSet.property(ChangedElsewhere);
            try {
                DataSet.ReadRowAgain(e.Row);
            } catch (const EDatabaseError &) {
                typed.clear(); // the row stays as it was read; the message says what happened
            }
            TDataSet::TRow *row = nullptr;
            for (const auto &r : DataSet.Rows)
                if (r->Serial == e.Row)
                    row = r.get();
            // A conflict is a column the other workstation changed to
            // something else than the user typed (an empty text that became
            // null is no change): without one the typing goes over the
            // stored row without a question.
            bool others = false;
            for (size_t k = 0; k < read.size() && row; ++k) {
                const QVariant &stored = row->Values[size_t(read[k].first)];
                others = others || (!sameForUser(read[k].second, stored) && !sameForUser(typed[k].second, stored));
            }
            QString beside;
            if (row && !inWork)
                for (const auto &[i, v] : typed)
                    if (!sameValue(v, row->Values[size_t(i)])
                        && EditTextOf(*DataSet.ActiveFields[size_t(i)], v)
                               != EditTextOf(*DataSet.ActiveFields[size_t(i)], row->Values[size_t(i)])) {
                        // (what shows the same to the user is no difference)
                        const TField *f = DataSet.ActiveFields[size_t(i)];
                        beside += QStringLiteral("\n%1: yours \"%2\", stored \"%3\"")
                                      .arg(f->Title(), EditTextOf(*f, v), EditTextOf(*f, row->Values[size_t(i)]));
                    }
            const QString told = e.Record + QStringLiteral(" was changed on another workstation since this window read it.");
            if (beside.isEmpty() && row && !typed.empty() && !inWork)
                return true; // the other workstation stored what was typed here
            // A value typed into a grid is refused in its cell, the typing
            // kept there: typing it again stores it, and no question stops
            // the keys that follow.
            if (beside.isEmpty() || Dialogs::NoticeRouted()) {
                ShowNotSaved(told + QStringLiteral(" The window now shows it as stored; make your change again if it is "
                                                   "still needed."));
                return false;
            }
            if ((others || quiet++ > 0)
                && Dialogs::MessageBox(
                       QStringLiteral("Your change was not saved yet. ") + told
                           + QStringLiteral(" The window now shows it as stored; your change is kept beside "
                                            "it:\n")
                           + beside
                           + QStringLiteral("\n\nStore your change over the stored values? No keeps the "
                                            "record as stored; make your change again later if it is "
                                            "still needed."),
                       Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
                       != mrYes)
                return false;
            if (!others) {
                DataSet.setProperty(ChangedElsewhere, hinted);
                DataSet.Notify(TDataSource::State);
            }
            // Checked against the values the user has now seen stored.
            row->Old = row->Values;
            for (const auto &[i, v] : typed)
                row->Values[size_t(i)] = v;
            row->St = TDataSet::TRow::Modified;
            DataSet.MarkPending(row);
            DataSet.Notify(TDataSource::RowChanged, DataSet.RowIndex(row));
            fresh = true; // just read again
        } catch (const EDatabaseError &e) {
            TDatabase *db = DataSet.Database;
            if (db && db->ReconnectWhenLost && (db->Lost() || IsConnectionLost(e.Message))) {
                // Kept as typed, pending, for the new connection to store;
                // the notice said so once.
                db->MarkLost();
                if (tx)
                    for (TDataSet *ds : tx->Abandon())
                        db->KeepWaiting(ds);
                db->KeepWaiting(&DataSet);
                return false;
            }
            rollBack();
            if (!inWork)
                DataSet.CancelUpdates();
            ShowNotSaved(e.Message);
            return false;
        }
    }
}

void TDataSet::SetGeneratorField(const QString &field, const QString &generator)
{
    GenField = field;
    GenName = generator;
}

void TDataSet::EnableControls()
{
    if (ControlsDisabled > 0 && --ControlsDisabled == 0) {
        Notify(TDataSource::Reset);
        Notify(TDataSource::Scroll, Cur);
    }
}

void TDataSet::Notify(int kind, int row)
{
    // Counted also while the views are held back: the count is of the rows.
    if (kind != TDataSource::Scroll)
        ++FChanges;
    if (ControlsDisabled > 0 || Sources.isEmpty())
        return;
    for (TDataSource *s : Sources) {
        if (!s->Enabled)
            continue;
        switch (kind) {
        case TDataSource::Reset: emit s->DataSetReset(); break;
        case TDataSource::RowChanged: emit s->RecordChanged(row); break;
        case TDataSource::Scroll: emit s->Scrolled(row); break;
        case TDataSource::State: emit s->StateChanged(); break;
        }
    }
}

static quint64 nextRowSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

TDataSet::TRow::TRow() : Serial(nextRowSerial()) {}

// ---------------------------------------------------------------- TUpdateSql, TDataSource

TUpdateSql::TUpdateSql(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

TDataSource::TDataSource(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

TDataSource::~TDataSource() { SetDataSet(nullptr); }

void TDataSource::SetDataSet(TDataSet *ds)
{
    if (ds == FDataSet)
        return;
    if (FDataSet)
        FDataSet->Sources.removeAll(this);
    FDataSet = ds;
    if (FDataSet)
        FDataSet->Sources.append(this);
    emit DataSetReset();
}

// ---------------------------------------------------------------- side reads

TSideConnection::TSideConnection(const TDatabase &db)
{
    static QAtomicInt serial;
    Name = db.ConnectionName() + QStringLiteral("-side-%1").arg(serial.fetchAndAddOrdered(1));
    QSqlDatabase side = QSqlDatabase::cloneDatabase(db.ConnectionName(), Name);
    if (!side.open()) {
        const QString why = errorText(side.lastError());
        side = QSqlDatabase();
        QSqlDatabase::removeDatabase(Name);
        throw EDatabaseError(why);
    }
}

TSideConnection::~TSideConnection()
{
    {
        QSqlDatabase side = QSqlDatabase::database(Name, false);
        side.close();
    }
    QSqlDatabase::removeDatabase(Name);
}

QSqlDatabase TSideConnection::Db() const { return QSqlDatabase::database(Name, false); }

TForwardReader::TForwardReader(const QSqlDatabase &db, const QString &sql) : Q(db)
{
    const TParsedSql p = TParsedSql::Parse(sql);
    Names = p.Names;
    Q.setForwardOnly(true);
    Q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!Q.prepare(p.Sql))
        throw EDatabaseError(errorText(Q.lastError()));
}

void TForwardReader::SetParam(const QString &name, const QVariant &value) { Values.insert(name.toUpper(), value); }

void TForwardReader::Exec()
{
    for (qsizetype i = 0; i < Names.size(); ++i)
        Q.bindValue(int(i), Values.value(Names[i]));
    if (!Q.exec())
        throw EDatabaseError(errorText(Q.lastError()));
}
