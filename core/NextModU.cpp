#include "NextModU.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "core/AppObjU.h"
#include "core/BKMsgDlgU.h"
#include "core/Globals.h"
#include "core/SupportU.h"
#include "core/ServerModU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

// The statement of each column is kept prepared: a bulk insert asks for a
// number per row, and preparing a block costs far more than running it.
// A statement belongs to one transaction of one connection and is prepared
// again after either changes.
struct TNextMod::TStatement {
    std::unique_ptr<QSqlQuery> Query;
    QString Connection;
    quint64 Generation = 0;
    bool InTransaction = false;
};

namespace {

QString ErrorText(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.driverText().trimmed() : db;
}

bool PlainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace

TNextMod::TNextMod(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("NextMod"));
}

TNextMod::~TNextMod() = default;

void TNextMod::Unprepare()
{
    Statements.clear();
}

QString TNextMod::GeneratorName(const QString &table, const QString &column)
{
    return (table + u'_' + column).toUpper();
}

int TNextMod::NextKey(const QString &table, const QString &column)
{
    return NextKeyBlock(table, column, 1);
}

int TNextMod::NextKeyBlock(const QString &table, const QString &column, int count)
{
    if (count < 1)
        throw std::invalid_argument("NextKeys: a block of no keys");
    TDatabase *db = ServerMod ? ServerMod->BKDatabase : nullptr;
    // Names are checked when their statement is made: a statement is kept
    // only for names that passed.
    const TStatementKey key{table, column, count > 1};
    auto found = Statements.find(key);
    if (found == Statements.end() && (!PlainName(table) || !PlainName(column) || GeneratorName(table, column).size() > 31))
        throw std::invalid_argument("NextKey: not a plain table and column name");
    if (!db || !db->Connected())
        throw EDatabaseError(QStringLiteral("Database not connected"));
    // No key while the server cannot be reached: no wait on a broken line.
    if (db->Lost())
        throw EDatabaseError(QStringLiteral("The database server cannot be reached."));

    const bool inTransaction = db->DefaultTransaction && db->DefaultTransaction->Active();
    if (found == Statements.end() || (*found)->Connection != db->ConnectionName()
        || (*found)->Generation != db->Generation() || (*found)->InTransaction != inTransaction) {
        if (found != Statements.end())
            Statements.erase(found);
        auto st = std::make_shared<TStatement>();
        st->Query = std::make_unique<QSqlQuery>(db->Connection());
        st->Query->setForwardOnly(true);
        // The probe asks only for keys at or above the new number: it finds
        // none in the usual case without reading a row, and when it finds
        // some the first is the table's highest, which the sequence is moved
        // past. A block moves the sequence by its size at once, so its
        // numbers are consecutive and no other workstation is given one of
        // them.
        const QString generator = GeneratorName(table, column);
        const QString sql =
            count == 1 ? QStringLiteral("EXECUTE BLOCK RETURNS (N BIGINT) AS DECLARE H BIGINT; BEGIN "
                                        "N = GEN_ID(%1, 1); "
                                        "H = (SELECT FIRST 1 %2 FROM %3 WHERE %2 >= :N ORDER BY %2 DESC); "
                                        "IF (H IS NOT NULL) THEN N = GEN_ID(%1, H + 1 - N); "
                                        "SUSPEND; END")
                             .arg(generator, column, table)
                       : QStringLiteral("EXECUTE BLOCK (C BIGINT = ?) RETURNS (N BIGINT) AS DECLARE H BIGINT; BEGIN "
                                        "N = GEN_ID(%1, :C) - :C + 1; "
                                        "H = (SELECT FIRST 1 %2 FROM %3 WHERE %2 >= :N ORDER BY %2 DESC); "
                                        "IF (H IS NOT NULL) THEN N = GEN_ID(%1, H + 1 - N) - :C + 1; "
                                        "SUSPEND; END")
                             .arg(generator, column, table);
        if (!st->Query->prepare(sql))
            throw EDatabaseError(ErrorText(st->Query->lastError()));
        st->Connection = db->ConnectionName();
        st->Generation = db->Generation();
        st->InTransaction = inTransaction;
        found = Statements.insert(key, std::move(st));
    }
    QSqlQuery &q = *(*found)->Query;
    if (count > 1)
        q.bindValue(0, qint64(count));
    if (!q.exec() || !q.next()) {
        const QString error = ErrorText(q.lastError());
        Statements.erase(found);
        if (IsConnectionLost(error))
            db->MarkLost();
        throw EDatabaseError(error);
    }
    const qint64 n = q.value(0).toLongLong();
    q.finish();
    return int(n);
}

int TNextMod::NewKey(const QString &table, const QString &column, int count)
{
    // A broken connection or statement may come good on a fresh prepare.
    constexpr int Tries = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            return NextKeyBlock(table, column, count);
        } catch (const EDatabaseError &) {
            TDatabase *db = ServerMod ? ServerMod->BKDatabase : nullptr;
            if (!db || !db->Connected())
                throw; // nothing is being entered
            if (db->Lost())
                throw; // said once; what waits to be stored stays
            if (attempt < Tries)
                continue;
            if (db->DefaultTransaction && db->DefaultTransaction->Active())
                db->DefaultTransaction->Rollback();
            ErrorMsg(table);
            throw;
        }
    }
}

void TNextMod::ErrorMsg(const QString &table)
{
    if (BKMsgDlg) {
        const QString mail = SupportEmailAddress();
        const QStringList lines{
            QStringLiteral("ERROR: Generating Key value for ") + table + QStringLiteral(" table."),
            QStringLiteral(" "),
            QStringLiteral("Brennick was unable to generate a key so it is stopping data entry before an index is corrupted."),
            QStringLiteral("The program will now terminate. You will need to first backup the database and "),
            QStringLiteral("then rebuild the database indexes from the Software Suite Banner. "),
            QStringLiteral("If an error occurs while rebuilding the indexes, e-mail ") + mail + QStringLiteral(" or contact "),
            QStringLiteral("support immediately either by phone or email."),
            QStringLiteral(" "),
            QStringLiteral("Phone: ") + SupportPhoneNumber(),
            QStringLiteral("E-mail: ") + mail,
        };
        BKMsgDlg->MsgMemo->setPlainText(lines.join(u'\n'));
        Dialogs::ShowModal(BKMsgDlg);
    }
    ApplicationTerminate();
}

int TNextMod::NextAcctRec() { return NewKey(QStringLiteral("Accounts")); }
int TNextMod::NextAssocRec() { return NewKey(QStringLiteral("Associations")); }
int TNextMod::NextChildRec() { return NewKey(QStringLiteral("Children")); }
int TNextMod::NextDefClassRec() { return NewKey(QStringLiteral("Classes")); }
int TNextMod::NextDefClassDetRec() { return NewKey(QStringLiteral("ClassesDet")); }
int TNextMod::NextDrawRec() { return NewKey(QStringLiteral("TDraw")); }
int TNextMod::NextEClassRec() { return NewKey(QStringLiteral("EClasses")); }
int TNextMod::NextEClassDetRec() { return NewKey(QStringLiteral("EClassesDet")); }
int TNextMod::NextEventRec() { return NewKey(QStringLiteral("Events")); }
int TNextMod::NextGameRec() { return NewKey(QStringLiteral("Games")); }
int TNextMod::NextGJRec() { return NewKey(QStringLiteral("Journal")); }
int TNextMod::NextHorseRec() { return NewKey(QStringLiteral("Horses")); }
int TNextMod::NextMailRec() { return NewKey(QStringLiteral("Mail")); }
int TNextMod::NextMediaRec() { return NewKey(QStringLiteral("Media")); }
int TNextMod::NextMemberRec() { return NewKey(QStringLiteral("Members")); }
int TNextMod::NextNameRec() { return NewKey(QStringLiteral("AllNames")); }
int TNextMod::NextPayoutRec() { return NewKey(QStringLiteral("Payouts")); }
int TNextMod::NextRiderRec() { return NewKey(QStringLiteral("Riders")); }
int TNextMod::NextRiderID() { return NewKey(QStringLiteral("AllNames"), QStringLiteral("RIDERID")); }
int TNextMod::NextRideRec() { return NewKey(QStringLiteral("Rides")); }
int TNextMod::NextScoreRec() { return NewKey(QStringLiteral("Scores")); }
int TNextMod::NextTeamRec() { return NewKey(QStringLiteral("Teams")); }

int TNextMod::NextKeys(const QString &table, const QString &column, int count)
{
    if (!PlainName(table) || !PlainName(column))
        throw std::invalid_argument("NextKeys: not a plain table and column name");
    return NewKey(table, column, count);
}
