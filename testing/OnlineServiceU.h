#pragma once
// The online service's stand-in for tests: a connection to its database on
// the test Firebird server, opened as the program's Caldrith connection
// opens it (host/port:Caldrith, the server's user and password, UTF8), and
// a reset that empties every table and restarts every key generator.
//
// Test executables may run at the same time: the first object of an
// executable gives it a private copy of the stand-in (the program's service
// Peers() names it from then on), so make one before pointing
// the program at the service (in initTestCase) and Reset() in init().

#include "testing/FixtureU.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace Testing {

class TOnlineService {
public:
    TOnlineService();
    ~TOnlineService();
    TOnlineService(const TOnlineService &) = delete;
    TOnlineService &operator=(const TOnlineService &) = delete;

    // True when the Firebird peer and the stand-in database are there.
    static bool Available();
    // The database name the program's connection is given: "host/port:alias".
    static QString DatabaseName();

    // Opens the connection (once); false with the reason in Error().
    bool Open();
    QSqlDatabase Db() const;
    QString Error() const { return FError; }

    // Deletes every row of every table and restarts every generator, so a
    // test starts from an empty service whose generated keys begin at 1.
    bool Reset();

    // The program's service connection opened on this stand-in directly,
    // with no sign-on through the echo peer, and the program online.
    void ConnectProgram() const;

    QStringList Tables() const;     // the service's own tables, as the server names them
    QStringList Generators() const; // its own generators

private:
    QString ConnName;
    QString FError;
};

// Runs a statement on the service; a failure fails the calling test.
void Service(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// The rows of a query on the service, cells joined by "|"; NULL as the
// driver gives it (0, false) unless blankNulls.
QStringList ServiceRows(const QSqlDatabase &db, const QString &sql, bool blankNulls = false);

} // namespace Testing
