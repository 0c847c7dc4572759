// The member associations' own point schemes, applied to a record's
// placings before they reach the members' totals: five places scored per
// class division and round, or one placing per contestant for taking part.
// Contestants are told apart by their number, never by their name.

#include <QCoreApplication>
#include <QSet>

#include "EventsU.h"
#include "EventsU_PointsP.h"
#include "core/Globals.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"

using namespace MbrPoints;

namespace {

// Turns a record's placings into points by rewriting MbrResultsDet in place. NBHAPoints and
// ABRAPoints collect the matching MbrResults keys through Headers, then hand them one at a time to
// NBHAPointsOf or ABRAPointsOf. Those two read the placings in an order that decides who keeps
// what, and for each row either set its points, delete it or leave it alone. Both prepare one
// delete and one update up front, rebind them per row by REC and USERNAME, and commit once after
// the last row of the record.
void DeletePlacing(TQuery &del, TDataSet &row)
{
    del.ParamByName(QStringLiteral("Rec")) = row.FieldByName(QStringLiteral("REC"))->Value();
    del.ParamByName(QStringLiteral("UserName")) = row.FieldByName(QStringLiteral("USERNAME"))->Value();
    del.ExecSQL();
}

void SetPoints(TQuery &upd, TDataSet &row, int points)
{
    upd.ParamByName(QStringLiteral("Points")) = points;
    upd.ParamByName(QStringLiteral("Rec")) = row.FieldByName(QStringLiteral("REC"))->Value();
    upd.ParamByName(QStringLiteral("UserName")) = row.FieldByName(QStringLiteral("USERNAME"))->Value();
    upd.ExecSQL();
}

std::unique_ptr<TQuery> PlacingDelete()
{
    return LocalQuery(QStringLiteral("DELETE FROM MbrResultsDet WHERE REC = :Rec AND USERNAME = :UserName"));
}

std::unique_ptr<TQuery> PlacingUpdate()
{
    return LocalQuery(QStringLiteral("UPDATE MbrResultsDet SET POINTS = :Points WHERE REC = :Rec AND USERNAME = :UserName"));
}

// Copies the first column of the result into a list, so the query is gone before the callers start
// changing placings. The first selected column has to be the integer key; when nothing matches,
// the list is empty and the callers' loops do nothing.
QList<int> Headers(const QString &sql, const QVariantHash &params)
{
    auto q = LocalQuery(sql, params);
    q->Open();
    QList<int> out;
    for (q->First(); !q->Eof(); q->Next())
        out << q->Fields().at(0)->AsInteger();
    return out;
}

} // namespace

void TEventObj::NBHAPoints(const QString &AssocStr, const QString &StateStr, const QString &DistrictStr)
{
    QVariantHash params{{QStringLiteral("Association"), SysObj->Association},
                        {QStringLiteral("Event"), SysObj->Event},
                        {QStringLiteral("Assoc"), AssocStr}};
    // Narrowing gets params as well as the state and district, so it has to run before Headers
    // takes both its text and the parameters.
    const QString where = Narrowing(QString(), StateStr, DistrictStr, params);
    const QList<int> headers = Headers(QStringLiteral("SELECT REC FROM MbrResults WHERE ASSOCIATION = :Association AND "
                                                      "EVENT = :Event AND ASSOC = :Assoc")
                                           + where + QStringLiteral(" ORDER BY REC"),
                                       params);
    TProgress progress;
    progress.Start(AssocStr + QStringLiteral(" Points"), int(headers.size()) + 1);
    for (int h : headers) {
        NBHAPointsOf(h);
        progress.Step();
    }
    progress.Finish();
}

// In each class division the first five members of a round not scored yet
// in the division score 5 to 1; a member's later placings in the division
// go while a round still awards points, and so do unscored ones after.
void TEventObj::NBHAPointsOf(int PKey)
{
    TLocalWork work;
    auto times = LocalQuery(QStringLiteral("SELECT EORDER, ECLASS, DIV FROM MbrResultsTime WHERE PKEY = :PKey "
                                           "ORDER BY EORDER ASC, ECLASS ASC, DIV ASC"),
                            {{QStringLiteral("PKey"), PKey}});
    times->Open();
    TProgress progress;
    progress.Range(times->RecordCount() + 1, 1);
    // Prepared once and rebound for each division. PLACE, then RTIME, then REC decide the order
    // within a round, and scoring writes none of them, so the award order holds while rows are
    // updated.
    auto rows = LocalQuery(QStringLiteral("SELECT REC, USERNAME, ROUND_NUM, RIDERID, POINTS FROM MbrResultsDet WHERE "
                                          "PKEY = :PKey AND EORDER = :EOrder AND ECLASS = :EClass AND DIV = :Div "
                                          "ORDER BY ROUND_NUM ASC, DIV ASC, PLACE ASC, RTIME ASC, REC ASC"));
    auto del = PlacingDelete();
    auto upd = PlacingUpdate();
    for (times->First(); !times->Eof(); times->Next()) {
        rows->Close();
        rows->ParamByName(QStringLiteral("PKey")) = PKey;
        rows->ParamByName(QStringLiteral("EOrder")) = times->Fields().at(0)->Value();
        rows->ParamByName(QStringLiteral("EClass")) = times->Fields().at(1)->Value();
        rows->ParamByName(QStringLiteral("Div")) = times->Fields().at(2)->Value();
        rows->Open();
        // Lives through all rounds of one division but not beyond it: a member scored in round 1
        // cannot score in round 2 of the same division, yet starts afresh in the next one.
        QSet<int> scored;
        int round = 0, award = 0;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TDataSet &r = *rows;
            const int rnd = r.FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger();
            if (rnd != round) {
                award = 5;
                round = rnd;
            }
            const int rider = r.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
            // With members 7, 8, 7, 9, 10, 11, 12 in round 1, 7 gets 5, 8 gets 4, the second 7 is
            // deleted without using up an award, 9, 10 and 11 get 3, 2 and 1, and 12 finds award
            // at 0. In round 2 a leading 7 is deleted and the next new member gets the 5.
            if (award > 0) {
                if (scored.contains(rider)) {
                    DeletePlacing(*del, r);
                } else {
                    SetPoints(*upd, r, award--);
                    scored.insert(rider);
                }
            } else if (r.FieldByName(QStringLiteral("POINTS"))->AsInteger() <= 0) {
                DeletePlacing(*del, r);
            }
        }
        progress.Step(1);
        QCoreApplication::processEvents();
    }
    progress.Fill(1);
    work.Commit();
}

void TEventObj::ABRAPoints(const QString &EStatus)
{
    const QList<int> headers = Headers(QStringLiteral("SELECT REC FROM MbrResults WHERE ASSOCIATION = :Association AND "
                                                      "ASSOC = 'ABRA' AND ESTATUS = :EStatus AND EVENT = :Event "
                                                      "ORDER BY REC"),
                                       {{QStringLiteral("Association"), SysObj->Association},
                                        {QStringLiteral("EStatus"), EStatus},
                                        {QStringLiteral("Event"), SysObj->Event}});
    TProgress progress;
    progress.Start(QStringLiteral("ABRA Points"), int(headers.size()) + 1);
    for (int h : headers) {
        ABRAPointsOf(h);
        progress.Step();
    }
    progress.Finish();
    QCoreApplication::processEvents();
}

// One placing per contestant, worth 2 at an approved event and 1 at a
// sanctioned or co-sanctioned one. The placings are written here directly:
// they reach the members' totals once, with the rest of the record.
void TEventObj::ABRAPointsOf(int PKey)
{
    TLocalWork work;
    auto head = LocalQuery(QStringLiteral("SELECT ESTATUS FROM MbrResults WHERE REC = :PKey"), {{QStringLiteral("PKey"), PKey}});
    head->Open();
    const QString status = head->IsEmpty() ? QString() : head->Fields().at(0)->AsString();
    // Stays -1 for any other status or when the record is not found: repeated placings are still
    // deleted below, but the points of those that remain are not touched. The comparison is exact,
    // letter case included.
    int points = -1;
    if (status == u"Co-Sanctioned" || status == u"Sanctioned")
        points = 1;
    else if (status == u"Approved")
        points = 2;
    // RIDERID first brings a contestant's placings together across all classes and rounds of the
    // record; REC then makes the lowest key the one that is kept. For contestant 4 with REC 10 and
    // 12, 10 stays and 12 goes.
    auto rows = LocalQuery(QStringLiteral("SELECT REC, USERNAME, RIDERID, POINTS FROM MbrResultsDet WHERE PKEY = :PKey "
                                          "ORDER BY RIDERID ASC, REC ASC"),
                           {{QStringLiteral("PKey"), PKey}});
    rows->Open();
    TProgress progress;
    progress.Range(rows->RecordCount() + 1, 1);
    auto del = PlacingDelete();
    auto upd = PlacingUpdate();
    int previous = 0;
    // Needed for the first row: previous starts at 0, so a first contestant numbered 0 would
    // otherwise pass for a repeat.
    bool any = false;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        TDataSet &r = *rows;
        const int rider = r.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
        if (any && rider == previous) {
            DeletePlacing(*del, r);
        } else if (points >= 0 && r.FieldByName(QStringLiteral("POINTS"))->AsInteger() != points) {
            SetPoints(*upd, r, points);
        }
        previous = rider;
        any = true;
        progress.Step(1);
    }
    progress.Fill(1);
    work.Commit();
}
