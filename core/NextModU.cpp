#include "NextModU.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "platform/DataSetU.h"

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
    if (!PlainName(table) || !PlainName(column) || GeneratorName(table, column).size() > 31)
        throw std::invalid_argument("NextKey: not a plain table and column name");
    TDatabase *db = ServerMod ? ServerMod->BKDatabase : nullptr;
    if (!db || !db->Connected())
        throw EDatabaseError(QStringLiteral("Database not connected"));

    const QString generator = GeneratorName(table, column);
    const bool inTransaction = db->DefaultTransaction && db->DefaultTransaction->Active();
    std::shared_ptr<TStatement> &st = Statements[generator];
    if (!st || st->Connection != db->ConnectionName() || st->Generation != db->Generation()
        || st->InTransaction != inTransaction) {
        st = std::make_shared<TStatement>();
        st->Query = std::make_unique<QSqlQuery>(db->Connection());
        st->Query->setForwardOnly(true);
        const QString sql =
            QStringLiteral("EXECUTE BLOCK RETURNS (N BIGINT) AS DECLARE H BIGINT; BEGIN "
                           "N = GEN_ID(%1, 1); "
                           "H = COALESCE((SELECT FIRST 1 %2 FROM %3 ORDER BY %2 DESC), 0); "
                           "IF (H >= N) THEN N = GEN_ID(%1, H + 1 - N); "
                           "SUSPEND; END")
                .arg(generator, column, table);
        if (!st->Query->prepare(sql)) {
            const QString error = ErrorText(st->Query->lastError());
            st.reset();
            throw EDatabaseError(error);
        }
        st->Connection = db->ConnectionName();
        st->Generation = db->Generation();
        st->InTransaction = inTransaction;
    }
    QSqlQuery &q = *st->Query;
    if (!q.exec() || !q.next()) {
        const QString error = ErrorText(q.lastError());
        st.reset();
        throw EDatabaseError(error);
    }
    const qint64 n = q.value(0).toLongLong();
    q.finish();
    return int(n);
}

int TNextMod::NextAcctRec() { return NextKey(QStringLiteral("Accounts")); }
int TNextMod::NextAssocRec() { return NextKey(QStringLiteral("Associations")); }
int TNextMod::NextChildRec() { return NextKey(QStringLiteral("Children")); }
int TNextMod::NextDefClassRec() { return NextKey(QStringLiteral("Classes")); }
int TNextMod::NextDefClassDetRec() { return NextKey(QStringLiteral("ClassesDet")); }
int TNextMod::NextDrawRec() { return NextKey(QStringLiteral("TDraw")); }
int TNextMod::NextEClassRec() { return NextKey(QStringLiteral("EClasses")); }
int TNextMod::NextEClassDetRec() { return NextKey(QStringLiteral("EClassesDet")); }
int TNextMod::NextEventRec() { return NextKey(QStringLiteral("Events")); }
int TNextMod::NextGameRec() { return NextKey(QStringLiteral("Games")); }
int TNextMod::NextGJRec() { return NextKey(QStringLiteral("Journal")); }
int TNextMod::NextHorseRec() { return NextKey(QStringLiteral("Horses")); }
int TNextMod::NextMailRec() { return NextKey(QStringLiteral("Mail")); }
int TNextMod::NextMediaRec() { return NextKey(QStringLiteral("Media")); }
int TNextMod::NextMemberRec() { return NextKey(QStringLiteral("Members")); }
int TNextMod::NextNameRec() { return NextKey(QStringLiteral("AllNames")); }
int TNextMod::NextPayoutRec() { return NextKey(QStringLiteral("Payouts")); }
int TNextMod::NextRiderRec() { return NextKey(QStringLiteral("Riders")); }
int TNextMod::NextRiderID() { return NextKey(QStringLiteral("AllNames"), QStringLiteral("RIDERID")); }
int TNextMod::NextRideRec() { return NextKey(QStringLiteral("Rides")); }
int TNextMod::NextScoreRec() { return NextKey(QStringLiteral("Scores")); }
int TNextMod::NextTeamRec() { return NextKey(QStringLiteral("Teams")); }
