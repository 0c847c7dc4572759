#pragma once
// Datasets over Qt SQL in place of the original component set: a database
// connection with its single transaction, queries with named parameters and
// cached updates applied through update statements, fields by name, and data
// sources that controls bind to. Every database error reaches the caller as an
// EDatabaseError with the database's own message.

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/CurrencyU.h"

// A database or dataset failure; Message is the database's own text.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

// A stored row that another connection changed or removed since this one
// read it: the store was refused so as not to undo the other's work.
// Record names the row in the user's words ("The contestant "Cora Colton"").
class EUpdateConflict : public EDatabaseError {
public:
    EUpdateConflict(const QString &record, quint64 row)
        : EDatabaseError(record + QStringLiteral(" was changed on another workstation since this window read it.")),
          Record(record), Row(row) {}
    QString Record;
    quint64 Row; // the dataset row's serial
};

// True for the engine's text of two transactions changing one row.
bool IsUpdateConflict(const QString &engineMessage);

// True for the engine's text of a connection that broke under a statement:
// the server stopped or the network went.
bool IsConnectionLost(const QString &engineMessage);

// A database error's text as the user reads it: the engine's text of two
// workstations changing one record becomes words saying so.
QString DatabaseErrorInWords(const QString &engineMessage);

// Why a connection failed, in the user's words: the file was not found, is
// not a database or is read-only, the login was refused, the server could not
// be reached or did not answer; otherwise the first line of the engine's text.
QString ConnectFailureReason(const QString &engineMessage);

// The silent exception: a handler that refuses an operation raises it and
// the operation ends without a message.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
[[noreturn]] void Abort();

class QTimer;
class TTransaction;
class TDataSet;
class TDataSource;
class TUpdateSql;

// One connection to one database.
class TDatabase : public QObject {
    Q_OBJECT
public:
    explicit TDatabase(const QString &name = QString(), QObject *parent = nullptr);
    ~TDatabase() override;

    // A file path opens on the embedded engine; "host/port:path" on a server.
    QString DatabaseName;
    QString UserName;
    QString Password;
    QString Role;
    QString CharSet = QStringLiteral("UTF8");
    TTransaction *DefaultTransaction = nullptr;
    // Seconds that Open waits for the engine; 0 waits as long as the engine
    // does (three minutes for a server that never answers).
    int ConnectTimeout = 15;

    // Throws EDatabaseError with the engine's message, or with "The database
    // server did not answer within N seconds."; throws EAbort when the
    // program is asked to end while it waits. The window keeps working while
    // it waits.
    void Open();
    void Close(); // ends the transaction with a commit, as the office expects
    bool Connected() const;
    void SetConnected(bool on) { on ? Open() : Close(); }

    // Connection attempts given up on that the engine has not yet ended; the
    // program ends without the engine's clean-up while there are any.
    static int AbandonedAttempts();

    QSqlDatabase Connection() const;
    QString ConnectionName() const { return ConnName; }
    // Counts the transactions started on the connection; statements prepared
    // under an earlier one must be prepared again.
    quint64 Generation() const { return FGeneration; }

    // Runs one statement that returns no rows.
    void ExecSQL(const QString &sql, const QVariantHash &params = {});

    // With this set, a connection that breaks under a statement is given up
    // at once: statements then fail without waiting, the datasets keep what
    // was typed (pending, not stored), and a new connection is tried every
    // RetrySeconds; once it opens, what waited is stored. The two notices
    // are shown once each time (nothing when empty).
    bool ReconnectWhenLost = false;
    int RetrySeconds = 3;
    QString LostNotice, BackNotice;
    bool Lost() const { return FLost; }
    // Called where a statement met a broken connection.
    void MarkLost();
    // Drops the broken connection and opens a new one with its transaction;
    // true when the server took it.
    bool Reconnect();
    // A dataset whose changes wait for the connection to come back.
    void KeepWaiting(TDataSet *ds);

private:
    friend class TTransaction;
    void RetryNow();
    bool FLost = false;
    bool FReconnecting = false;
    QTimer *FRetry = nullptr;
    QList<QPointer<TDataSet>> FWaiting;
    enum class TAttemptResult { Opened, Failed, TimedOut, Ending };
    TAttemptResult Attempt(QSqlDatabase &db);
    QString ConnName;
    quint64 FGeneration = 0;
};

// The single transaction of a database. The driver starts only snapshot
// transactions, and a retained commit would keep that snapshot, hiding what
// the other workstations store. So a "retaining" commit or rollback ends the
// transaction and starts the next at once: the datasets hold their rows in
// memory and keep them and their position either way. A transaction with no
// work of its own is renewed when a dataset opens, so a reopen shows what
// the others have committed.
class TTransaction : public QObject {
    Q_OBJECT
public:
    explicit TTransaction(TDatabase *db = nullptr, QObject *parent = nullptr);

    TDatabase *DefaultDatabase = nullptr;

    bool Active() const { return FActive; }
    void SetActive(bool on);
    void StartTransaction();
    void Commit();
    void Rollback();
    void CommitRetaining();
    void RollbackRetaining();

    // Work done since the last commit or rollback.
    bool Dirty() const { return FDirty; }
    void MarkDirty() { FDirty = true; }
    // Takes a fresh snapshot when there is nothing to lose by it; within a
    // TOneSnapshot, only the first time; within a unit of work, never.
    void Renew();
    // The connection broke: the transaction is gone without a word to the
    // server, and the rows applied under it are pending again, kept. The
    // datasets they belong to.
    QList<TDataSet *> Abandon();

    // Units of work (TWork) open on this transaction.
    int WorkDepth() const { return FWorkDepth; }

private:
    friend class TDatabase;
    friend class TDataSet;
    friend class TWork;
    friend bool StoreDataSet(TDataSet &);
    void Begin(QSqlDatabase &db);
    // Datasets whose applied rows wait for this transaction's commit: a
    // commit settles them, a rollback puts their rows back pending.
    void Remember(TDataSet *ds);
    void Settle();
    void Restore();
    bool FActive = false;
    bool FDirty = false;
    int FWorkDepth = 0;
    bool FDoomed = false; // an inner unit of work rolled back
    quint64 FRenewedIn = 0; // the TOneSnapshot scope that renewed it
    QList<QPointer<TDataSet>> FApplied;
    // Datasets whose rows a rollback inside a unit of work put back pending:
    // when the outermost unit ends they show what is stored again, so that
    // nothing waits unseen for a later store.
    QList<QPointer<TDataSet>> FRestored;
    void EndWork(bool rolledBack);
};

// The datasets opened for one view, one after another, read one snapshot:
// the first open renews it, the others take it as it is (a snapshot costs
// two writes of the database's header).
class TOneSnapshot {
public:
    TOneSnapshot();
    ~TOneSnapshot();
    TOneSnapshot(const TOneSnapshot &) = delete;
    TOneSnapshot &operator=(const TOneSnapshot &) = delete;
};

// A unit of work: Commit() commits, leaving the scope rolls back, and either
// way the datasets then show what is stored. Units nest: an inner one joins
// the outer's work and commits nothing; an inner one left without Commit()
// rolls the whole work back at once, and the outermost Commit() refuses.
class TWork {
public:
    explicit TWork(TTransaction *tx);
    ~TWork();
    void Commit(); // throws EDatabaseError when an inner unit failed
    TWork(const TWork &) = delete;
    TWork &operator=(const TWork &) = delete;

private:
    QPointer<TTransaction> Tx;
    bool Done = false;
    bool Began = false; // started the transaction itself: ends it as it found it
    void End(bool commit);
};

enum class TFieldType { Unknown, String, Integer, LargeInt, Float, BCD, Boolean, Date, Time, DateTime, Blob, Memo };
enum class TDataSetState { Inactive, Browse, Edit, Insert };

class TField {
public:
    QString FieldName;
    TFieldType DataType = TFieldType::Unknown;
    int Size = 0;       // text width in characters; bytes of a whole number (2, 4, 8)
    int Scale = 0;      // decimals of a numeric column
    int Precision = 0;  // digits of a numeric column (NUMERIC(9,2): 9)
    int Index = -1;     // column of the open dataset, -1 when not in it
    // Display settings survive a reopen of the dataset.
    QString DisplayLabel;
    int DisplayWidth = 0;
    bool Visible = true;
    bool ReadOnly = false;
    QString DisplayFormat; // "0.00", "0.000": decimals shown for numbers; "MM/dd/yyyy": a date's form
    QString EditMask;
    // A number never shown whole (a tax number): all but its last four
    // characters hidden; a grid's editor opens empty, and an edit left empty
    // keeps the stored value.
    bool Masked = false;
    // The least number typed text may give; unset for any. Code's values go
    // to the dataset's own rules.
    std::optional<double> MinValue;
    // The column's title as the user sees it.
    QString Title() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }

    QVariant Value() const;
    QVariant OldValue() const;
    void SetValue(const QVariant &v);
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QTime AsTime() const;
    QDateTime AsDateTime() const;

    void SetAsString(const QString &v);
    void SetAsInteger(int v);
    void SetAsLargeInt(qint64 v);
    void SetAsFloat(double v);
    void SetAsCurrency(const Currency &v);
    void SetAsBoolean(bool v);
    void SetAsDate(const QDate &v);
    void SetAsTime(const QTime &v);
    void SetAsDateTime(const QDateTime &v);

    // The text a grid shows, of this row's value or of any value of the column.
    QString DisplayText() const { return DisplayTextOf(Value()); }
    QString DisplayTextOf(const QVariant &v) const;
    TDataSet *DataSet() const { return Owner; }

    // Called after the value changed through SetValue.
    std::function<void(TField &)> OnChange;

private:
    friend class TDataSet;
    explicit TField(TDataSet *owner) : Owner(owner) {}
    TDataSet *Owner;
};

// A named parameter of a statement.
class TParam {
public:
    QString Name;
    QVariant Value;
    TParam &operator=(const QVariant &v) { Value = v; return *this; }
    void SetAsString(const QString &v) { Value = v; }
    void SetAsInteger(int v) { Value = v; }
    void SetAsFloat(double v) { Value = v; }
    void SetAsBoolean(bool v) { Value = v; }
    void SetAsDate(const QDate &v) { Value = v; }
    void SetAsDateTime(const QDateTime &v) { Value = v; }
    void SetAsCurrency(const Currency &v);
    void Clear() { Value = QVariant(); }
};

// A statement with ":Name" parameters turned into positional ones.
struct TParsedSql {
    QString Sql;          // with "?" in place of each parameter
    QStringList Names;    // upper-case, one per "?", repeats kept
    static TParsedSql Parse(const QString &sql);
};

class TDataSet : public QObject {
    Q_OBJECT
public:
    using TDataSetEvent = std::function<void(TDataSet &)>;

    explicit TDataSet(const QString &name = QString(), QObject *parent = nullptr);
    ~TDataSet() override;

    TDatabase *Database = nullptr;
    TTransaction *Transaction = nullptr;
    TUpdateSql *UpdateObject = nullptr;
    bool CachedUpdates = true;
    bool ReadOnly = false;

    // The statement; changing it closes the dataset.
    QString SQL() const { return FSql; }
    void SetSQL(const QString &sql);
    void SQLClear() { SetSQL(QString()); }
    void SQLAdd(const QString &line);

    TParam &ParamByName(const QString &name); // throws when the statement has no such parameter
    QList<TParam> &Params() { return FParams; }
    void SetParam(const QString &name, const QVariant &value) { ParamByName(name) = value; }
    void Prepare() {}

    void Open();
    void Close();
    bool Active() const { return FState != TDataSetState::Inactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    // Runs a statement that returns no rows; the number of rows it touched.
    int ExecSQL();
    // ExecSQL tells how many rows the statement touched, which costs a trip
    // to a server; a routine that writes many rows it need not count turns
    // it off, and ExecSQL then returns -1.
    bool CountRows = true;
    // With ReturnsRow set, ExecSQL keeps the first value of the row its
    // statement returned (INSERT ... RETURNING) for Returned(); null when
    // none came back. Only such statements may set it.
    bool ReturnsRow = false;
    QVariant Returned() const { return FReturned; }

    TDataSetState State() const { return FState; }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    int RecordCount() const { return int(Rows.size()); }
    bool IsEmpty() const { return Rows.empty(); }
    int RecNo() const { return Cur + 1; } // 1-based, 0 when empty
    void SetRecNo(int recNo);
    // "A;B" and one value per field; case-insensitive / partial key matches on request.
    bool Locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive = false,
                bool partialKey = false);
    bool Locate(const QString &keyField, const QVariant &value, bool caseInsensitive = false,
                bool partialKey = false)
    {
        return Locate(keyField, QVariantList{value}, caseInsensitive, partialKey);
    }

    // Bookmarks stay valid until the row leaves the dataset.
    using TBookmark = const void *;
    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark b) const;
    void GotoBookmark(TBookmark b);

    // Fields.
    TField *FieldByName(const QString &name); // throws when the field is unknown
    TField *FindField(const QString &name);   // nullptr when unknown
    QList<TField *> Fields() const;           // of the open statement, in column order
    int FieldCount() const { return int(ActiveFields.size()); }
    QVariant FieldValue(const QString &name) { return FieldByName(name)->Value(); }

    // Editing.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit or insert
    bool CanModify() const;

    // Cached updates.
    bool UpdatesPending() const { return !Pending.empty(); }
    // Runs the pending rows' statements behind a savepoint: on any failure
    // none of them stays in the transaction, every row stays pending and the
    // database's error is thrown. Applied rows wait for the transaction's
    // commit; its rollback puts them back pending.
    void ApplyUpdates();
    void CancelUpdates();
    void CommitUpdates(); // marks the pending rows stored without running anything

    // A field filled from a database generator when a row is inserted.
    void SetGeneratorField(const QString &field, const QString &generator);

    // Controls.
    void DisableControls() { ++ControlsDisabled; }
    void EnableControls();
    bool ControlsDisabledNow() const { return ControlsDisabled > 0; }
    // Counts the changes of rows and state that views are told of (moves of
    // the cursor aside): while it stays the same, the rows are as they were.
    quint64 ChangeCount() const { return FChanges; }

    // Events.
    TDataSetEvent AfterOpen, BeforeClose, AfterClose;
    TDataSetEvent BeforeInsert, AfterInsert;
    TDataSetEvent BeforeEdit, AfterEdit;
    TDataSetEvent BeforePost, AfterPost;
    TDataSetEvent BeforeCancel, AfterCancel;
    TDataSetEvent BeforeDelete, AfterDelete;
    TDataSetEvent BeforeScroll, AfterScroll;

    // Reading on demand, for a list too long to read whole at every open:
    // Open reads only the list's keys in the statement's order (KeysSql: the
    // KeyFields first, then columns that Locate may search and views may show
    // without the rows; OrderField, when given, the one the list is sorted
    // by) and the rows near the one shown, a page at a time (RowsSql: the rows
    // whose first key field is one of KeyMarks(), the statement's parameters
    // besides). Every row stays there for code that counts, moves or walks;
    // it is read when first touched. SetSQL ends it.
    // With CountSql (the list's count) and AfterSql (KeysSql whose rows
    // begin at the order value :LAST, its ORDER BY last), even the keys are
    // read as they are reached, some at a time: Open reads the count and the
    // first keys only.
    // With RangeSql (RowsSql's columns, of the rows whose order value lies
    // from :FIRST to :LAST), a page of neighbours is read by that range, and
    // only rows it misses (renamed since) by their keys: a statement with the
    // many key marks costs milliseconds to prepare, again after every commit.
    void SetFetchOnDemand(const QString &keysSql, const QString &rowsSql, const QStringList &keyFields,
                          const QString &orderField = QString(), const QString &countSql = QString(),
                          const QString &afterSql = QString(), const QString &rangeSql = QString());
    bool FetchesOnDemand() const { return FDemand != nullptr; }
    // False for a row not read yet (reading on demand only).
    bool RowLoaded(int row) const;
    // The rows read, in order, for a view that looks at a sample of them
    // (a column's width): of a list read on demand whose rows stand where
    // the keys put them, the rows its pages read, without looking at the
    // others.
    std::vector<int> LoadedRows() const;
    // The row Locate would move to, 0-based, without moving; -1 for none.
    int FindRow(const QString &keyFields, const QVariantList &values, bool caseInsensitive = false,
                bool partialKey = false);

    // Read access for views: the value of any row, without moving.
    QVariant RowValue(int row, int fieldIndex) const;
    // A statement stored one column of every row behind the dataset: the
    // rows show the stored values, without a change of their own.
    void SetStoredValues(int fieldIndex, const std::function<QVariant(int row)> &value);
    // The same for one row, which alone redraws.
    void SetStoredValue(int row, int fieldIndex, const QVariant &value);

private:
    friend class TField;
    friend class TDataSource;
    friend class TUpdateSql;
    friend class TTransaction;
    friend bool StoreDataSet(TDataSet &);

    struct TRow {
        TRow();
        quint64 Serial; // identifies the row across applies and deletes
        std::vector<QVariant> Values;
        std::vector<QVariant> Old; // the stored values; empty while unchanged
        enum Status { Unmodified, Modified, Inserted, Deleted } St = Unmodified;
        bool IsPending = false;
        int DeletedAt = -1;
        // Reading on demand: the row's place in the key list (-1: none), and
        // whether its values were read.
        int Key = -1;
        bool Loaded = true;
        // Past the keys read: neither a key nor values yet.
        bool Unreached() const { return !Loaded && Key < 0; }
    };
    struct TOnDemand;

    void CheckActive() const;
    TTransaction *Tx() const;
    void CheckEditing() const;
    QSqlDatabase Db() const;
    QSqlQuery Run(const QString &sql, const QList<TParam> &params, bool select);
    void SetFieldValue(int index, const QVariant &v);
    QVariant CurrentValue(int index) const;
    QVariant CurrentOldValue(int index) const;
    void MarkPending(TRow *row);
    void DoScroll(int to);
    void Notify(int kind, int row = -1);
    void AddRow(bool append);
    void RebuildFields(const QSqlRecord &rec);
    int RowIndex(const TRow *row) const;
    void RestoreApplied();
    // Reads the row of that serial again from the database (its key as
    // shown); a row no longer stored leaves the dataset.
    void ReadRowAgain(quint64 serial);
    // The changed columns of a modified row, as field indexes.
    std::vector<int> ChangedColumns(const TRow &row) const;
    // The row in the user's words, for a refused store.
    QString RecordName(const TRow &row) const;
    // The statement's columns taken as the dataset's fields.
    void TakeLayout(QSqlQuery &q, const QString &sql);
    void OpenOnDemand();
    // Reads the keys on to the row's, or to the end; false when it failed.
    bool ReachKey(int row) const;
    void ReadKeys(int want) const;
    QString FirstStoredMatch(const QString &typed, bool caseInsensitive) const;
    // Reads the page of rows around one not read yet; false when the
    // database refused (the row stays unread), or throws when told to.
    // From: the row moved from, when a move asked for it.
    bool LoadRow(int row, bool mayThrow, int from = -1) const;
    void LoadPage(int row, int from = -1) const;
    // Locate's comparison of a row's value with a value looked for.
    static bool Matches(const QVariant &a, const QVariant &b, bool caseInsensitive, bool partialKey);
    // A row's value for Locate: its own once read, else the key list's.
    QVariant SearchValue(int row, int fieldIndex, int keyColumn) const;
    // The key list's column of a field, -1 for none; a value stored there
    // for a row not read yet, false when it held it already.
    int KeyColumnOf(int fieldIndex) const;
    bool StoreKeyValue(const TRow &row, int keyColumn, const QVariant &value) const;
    int FindSorted(const QString &typed, bool caseInsensitive, bool partialKey) const;

    QString FSql;
    QList<TParam> FParams;
    // ExecSQL's statement, prepared once per transaction: a command that
    // runs one statement per row would otherwise prepare it per row.
    struct TExecPrepared {
        QString Sql;
        TParsedSql Parsed;
        std::vector<int> Params; // each placeholder's parameter in FParams
        std::unique_ptr<QSqlQuery> Query;
        QString Connection;
        quint64 Generation = 0;
        std::vector<QVariant> Bound; // what the statement holds from its last run
        bool BoundAll = false;
    } FExec, FOpen; // FOpen: Open's, within a transaction
    // p's statement for FSql, prepared again when the statement, connection
    // or transaction changed, with FParams bound.
    QSqlQuery &Prepared(TExecPrepared &p);
    QVariant FReturned;
    TDataSetState FState = TDataSetState::Inactive;
    std::vector<std::unique_ptr<TRow>> Rows;
    std::vector<std::unique_ptr<TRow>> DeletedRows;
    std::vector<TRow *> Pending; // in the order of their first change
    int Cur = -1;
    bool FBof = true;
    bool FEof = true;
    std::vector<QVariant> EditBackup;
    TRow::Status EditBackupStatus = TRow::Unmodified;
    QHash<QString, TField *> FieldIndex;              // upper-case name
    std::vector<std::unique_ptr<TField>> AllFields;   // persistent across opens
    std::vector<TField *> ActiveFields;
    quint64 FieldsVersion = 0; // counts the rebuilds of ActiveFields
    QList<TDataSource *> Sources;
    int ControlsDisabled = 0;
    quint64 FChanges = 0;
    QString GenField, GenName;
    // Applied rows not yet committed, as they were before the apply.
    struct TApplied {
        quint64 Serial;
        TRow::Status St;
        std::vector<QVariant> Old;
    };
    std::vector<TApplied> Applied;
    std::vector<std::unique_ptr<TRow>> AppliedDeleted;
    std::unique_ptr<TOnDemand> FDemand;
};

using TQuery = TDataSet;

// A connection of its own to a database that another connection has open,
// for reads on a thread of its own: made, used and dropped on that thread.
// It reads what is committed, in a snapshot of its own, and writes nothing.
class TSideConnection {
public:
    explicit TSideConnection(const TDatabase &db); // throws EDatabaseError
    ~TSideConnection();
    TSideConnection(const TSideConnection &) = delete;
    TSideConnection &operator=(const TSideConnection &) = delete;
    QSqlDatabase Db() const;

private:
    QString Name;
};

// One statement read forward a row at a time, its rows not held: for work
// that walks a large result once. Prepared once; Exec runs it again with
// the parameters as they are then. Numbers of a fixed scale read as exact
// text, as in a TQuery.
class TForwardReader {
public:
    TForwardReader(const QSqlDatabase &db, const QString &sql); // throws EDatabaseError
    void SetParam(const QString &name, const QVariant &value);
    void Exec(); // throws EDatabaseError
    bool Next() { return Q.next(); }
    QVariant Value(int i) const { return Q.value(i); }

private:
    QSqlQuery Q;
    QStringList Names;
    QVariantHash Values;
};

// Tells the user that a change did not reach the database, with the
// database's own reason ("Stadivo", OK).
void ShowNotSaved(const QString &reason);

// The one way to store a dataset: applies its pending rows and commits. On
// failure the work rolls back and the user reads "Your change was not
// saved." with the reason. Inside a unit of work the commit is the
// outermost unit's and a failure rolls the whole work back; a row another
// workstation changed is read again. The datasets show stored rows. True
// when stored.
bool StoreDataSet(TDataSet &DataSet);

// Statements over many record numbers: " IN (:K0, :K1, …)" with KeyPiece
// marks, run a piece of the keys at a time so that one prepared statement
// serves them all. BindKeys binds the piece from `from` on, repeating its
// last key past the end (a key twice matches its row once), and returns
// how many keys were its own.
constexpr qsizetype KeyPiece = 200;
QString KeyMarks(const QString &prefix = QStringLiteral("K"));
qsizetype BindKeys(TDataSet &q, const QList<int> &keys, qsizetype from, const QString &prefix = QStringLiteral("K"));

// A statement over a list of rows given by parameters, a batch of rows a
// run: a statement's own trip through the driver and the engine costs about
// as much as a row. RowsSql gives the list as the statement's source,
// "SELECT CAST(:<name><k> AS <type>) AS <name>, ... FROM RDB$DATABASE UNION
// ALL ...", each value cast to its column's type. Row gives the next row's
// parameters in the order of the columns, running the statement when the
// batch is full; Flush runs the rest, the unused rows holding nulls (the
// statement leaves a row without its key out).
class TRowBatch {
public:
    struct TColumn {
        const char *Name, *Type;
    };
    static QString RowsSql(const std::vector<TColumn> &columns, size_t rows);
    TRowBatch(TDataSet &statement, const std::vector<TColumn> &columns, size_t rows);
    TParam *const *Row();
    void Flush();

private:
    TDataSet &FStatement;
    size_t FColumns, FRows, FFilled = 0;
    std::vector<TParam *> FPlaces;
};

// The statements that store a dataset's cached rows. In modify and delete
// statements ":OLD_<FIELD>" names the stored value of a field, ":<FIELD>" its
// new value. An insert or modify that returns the stored row (RETURNING)
// refreshes the row itself; RefreshSQL reads back the rows of the others.
class TUpdateSql : public QObject {
    Q_OBJECT
public:
    explicit TUpdateSql(const QString &name = QString(), QObject *parent = nullptr);
    QString InsertSQL;
    QString ModifySQL;
    QString DeleteSQL;
    QString RefreshSQL;
    // Values for parameters that name no field (the signed-in account of an
    // owner check in a WHERE).
    QVariantHash Params;
    // When set, a modify or delete that touches no row fails with it: the
    // row's WHERE refused it, and the user must not think it stored.
    QString NoRowMessage;
    // When Table is set a modified row is stored by an update of the columns
    // that changed only, found by the stored values of KeyFields and of those
    // columns: a row that another workstation changed since it was read is
    // refused (EUpdateConflict), and what commands compute in the columns
    // the user did not touch is never written back. ModifySQL is then unused.
    QString Table;
    QStringList KeyFields;
    QStringList Columns; // the table's columns the dataset stores; empty: all
    // How a refused row is named: RecordKind ("The contestant") and the
    // field whose value tells which one ("RNAME").
    QString RecordKind;
    QString NameField;

private:
    friend class TDataSet;
    struct TPrepared {
        QString Sql;
        TParsedSql Parsed;
        std::unique_ptr<QSqlQuery> Query;
        QString Connection;
        quint64 Generation = 0;
        // The columns a refresh or a RETURNING gives, as the dataset's field
        // indexes (-1: none): the driver reads column details from the
        // catalogue on every record().
        std::vector<int> Targets;
        const TDataSet *TargetsOf = nullptr;
        quint64 TargetsVersion = 0;
        // The parameters as the dataset's field indexes, Old for a stored
        // value: found once, not for every row stored.
        struct TBinding {
            int Index;
            bool Old;
        };
        std::vector<TBinding> Bindings;
        const TDataSet *BindingsOf = nullptr;
        quint64 BindingsVersion = 0;
    };
    QSqlQuery &Prepared(TPrepared &p, const QString &sql, TDatabase *db);
    TPrepared Ins, Mod, Del, Ref;
    // The changed-columns updates, one per set of columns ("3,7").
    std::map<QString, TPrepared> ModBy;
    // The apply's savepoint statements, prepared once per transaction like the
    // rest: a row stored at a time would otherwise prepare two per row.
    TPrepared Save, Release, Undo;
};

// What controls bind to: it forwards the dataset's changes as signals.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(const QString &name = QString(), QObject *parent = nullptr);
    ~TDataSource() override;
    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *ds);
    bool Enabled = true;

    enum Change { Reset = 0, RowChanged = 1, Scroll = 2, State = 3 };

signals:
    void DataSetReset();               // opened, closed, rows added or removed
    void RecordChanged(int row);       // the values of one row
    void Scrolled(int row);            // the current row moved
    void StateChanged();

private:
    friend class TDataSet;
    TDataSet *FDataSet = nullptr;
};
