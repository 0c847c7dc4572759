// The member points results' rules: a placing counts once in the
// contestant's standings.

#include "PointsRulesU.h"

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/SysObjU.h"

namespace {


// A placing as the standings count it.
struct TPlacing {
    // Stays false in a default placing, which is how StoredPlacing reads when no delete is under
    // way.
    bool Valid = false;
    int RiderID = 0;
    QString Assoc, District, EClass, Div;
    int Points = 0;
    Currency Money;

    // The row's values, or with Stored those it has in the database (none
    // for a new row).
    static TPlacing Of(TDataSet &ds, bool Stored = false)
    {
        // Reads a column from one side of the row: the old value when the stored image is wanted,
        // the current one otherwise.
        auto v = [&ds, Stored](const char *name) {
            TField *f = ds.FieldByName(QString::fromLatin1(name));
            return Stored ? f->OldValue() : f->Value();
        };
        TPlacing p;
        // A null old REC marks a row being inserted. Its stored image is then not valid, so
        // nothing is taken off the standings for it.
        p.Valid = !Stored || !v("REC").isNull();
        p.RiderID = v("RIDERID").toInt();
        p.Assoc = v("ASSOC").toString();
        p.District = v("DISTRICT").toString();
        p.EClass = v("ECLASS").toString();
        p.Div = v("DIV").toString();
        p.Points = v("POINTS").toInt();
        p.Money = CurrencyFromVariant(v("RMONEY"));
        return p;
    }
    // Compares the contestant, association, district, class and division, which together pick the
    // standing. Points and money are left out on purpose: a change in those alone can be applied
    // as one difference.
    bool SameStanding(const TPlacing &o) const
    {
        return RiderID == o.RiderID && Assoc == o.Assoc && District == o.District && EClass == o.EClass && Div == o.Div;
    }
};

// The placing being deleted, from its before-delete to its after-delete:
// the standings lose it.
TPlacing StoredPlacing;

// Deletes every row of a detail level, each through its own rules.
void DeleteAll(TDataSet &ds)
{
    // A closed detail level has no rows to walk, so the delete above it goes on without touching
    // this one.
    if (!ds.Active())
        return;
    ds.First();
    while (!ds.IsEmpty()) {
        // The loop ends when the set is empty, so a delete that removes nothing would repeat
        // forever. Comparing the count before and after catches that case.
        const int before = ds.RecordCount();
        ds.Delete();
        if (ds.RecordCount() == before)
            break; // refused: leave the rest
    }
}


// Adds points and money to the contestant's standing in the class and
// division of every membership in Assoc (and District when given).
void AddToStandings(int RiderID, const QString &Assoc, const QString &District, const QString &EClass,
                             const QString &Div, int Points, Currency Money)
{
    // An edit that leaves points and money as they were arrives here as a difference of zero, and
    // the membership queries are spared.
    if (Points == 0 && Money == Currency())
        return;
    // These are the shared membership datasets of QryMod. Their SQL, parameters and position are
    // replaced here, so a caller can't count on what they showed before.
    TQuery &m = *QryMod->MembersQry;
    m.Close();
    // Without a district the condition is dropped, so memberships of the association in different
    // districts each receive the amounts.
    m.SetSQL(District.isEmpty()
                 ? QStringLiteral("SELECT * FROM Members WHERE Association = :Association AND RiderID = :RiderID AND "
                                  "Assoc = :Assoc")
                 : QStringLiteral("SELECT * FROM Members WHERE Association = :Association AND RiderID = :RiderID AND "
                                  "Assoc = :Assoc AND District = :District"));
    m.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    m.ParamByName(QStringLiteral("RiderID")) = RiderID;
    m.ParamByName(QStringLiteral("Assoc")) = Assoc;
    if (!District.isEmpty())
        m.ParamByName(QStringLiteral("District")) = District;
    m.Open();
    TQuery &d = *QryMod->MembersDetQry;
    // One pass per membership found. A contestant without a matching membership gets no standing,
    // and the placing itself is unaffected.
    for (m.First(); !m.Eof(); m.Next()) {
        d.Close();
        d.SetSQL(QStringLiteral("SELECT * FROM MembersDet WHERE Association = :Association AND RiderID = :RiderID AND "
                                "MRec = :MRec AND EClass = :EClass AND Div = :Div"));
        d.ParamByName(QStringLiteral("Association")) = SysObj->Association;
        d.ParamByName(QStringLiteral("RiderID")) = m.FieldByName(QStringLiteral("RIDERID"))->Value();
        d.ParamByName(QStringLiteral("MRec")) = m.FieldByName(QStringLiteral("REC"))->Value();
        d.ParamByName(QStringLiteral("EClass")) = EClass;
        d.ParamByName(QStringLiteral("Div")) = Div;
        d.Open();
        // The amounts are signed, so the same addition serves new, edited and deleted placings: a
        // standing of 12 points given -5 is stored with 7.
        if (!d.IsEmpty()) {
            d.Edit();
            d.FieldByName(QStringLiteral("RMONEY"))->SetAsCurrency(d.FieldByName(QStringLiteral("RMONEY"))->AsCurrency() + Money);
            d.FieldByName(QStringLiteral("POINTS"))->SetAsInteger(d.FieldByName(QStringLiteral("POINTS"))->AsInteger() + Points);
            d.Post();
            // A standing brought back to nothing is removed instead of kept as a zero row: 5
            // points and 20.00, given -5 and -20.00, ends here. Both values must be zero, so money
            // without points keeps the row.
            if (!d.IsEmpty() && d.FieldByName(QStringLiteral("RMONEY"))->AsCurrency() == Currency() && d.FieldByName(QStringLiteral("POINTS"))->AsInteger() == 0)
                d.Delete();
        } else {
            // No standing exists yet for this class and division, so one is started under the
            // membership with the amounts as its totals.
            d.Append();
            d.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
            d.FieldByName(QStringLiteral("RIDERID"))->SetValue(m.FieldByName(QStringLiteral("RIDERID"))->Value());
            d.FieldByName(QStringLiteral("ECLASS"))->SetAsString(EClass);
            d.FieldByName(QStringLiteral("DIV"))->SetAsString(Div);
            d.FieldByName(QStringLiteral("RMONEY"))->SetAsCurrency(Money);
            d.FieldByName(QStringLiteral("POINTS"))->SetAsInteger(Points);
            d.Post();
        }
    }
}

// ---------------------------------------------------------------- placings

void PlacingBeforeDelete(TDataSet &DataSet) { StoredPlacing = TPlacing::Of(DataSet); }

// The row's fields can't be read for this once it is gone, so the amounts come from the copy that
// PlacingBeforeDelete took.
void PlacingAfterDelete(TDataSet &DataSet)
{
    // The shared copy is taken over and cleared before anything is stored, so a later delete can't
    // subtract the same placing again.
    const TPlacing gone = StoredPlacing;
    StoredPlacing = TPlacing();
    // The standings lose the placing with it, in the same unit of work.
    StoreTogether(DataSet, [&] {
        if (gone.Valid)
            AddToStandings(gone.RiderID, gone.Assoc, gone.District, gone.EClass, gone.Div, -gone.Points, -gone.Money);
    });
}

// A placing counts once: a new one adds its points and money, an edited one
// adds the change from what was stored. Nothing is counted for a placing
// that did not reach the database.
void PlacingAfterPost(TDataSet &DataSet)
{
    // Taken before the unit of work starts, so the comparison rests on what the row held when the
    // post arrived.
    const TPlacing before = TPlacing::Of(DataSet, true);
    // The placing and the standings it moves are stored together.
    StoreTogether(DataSet, [&] {
        const TPlacing now = TPlacing::Of(DataSet);
        // The placing stayed in its standing, so one signed difference is enough: 10 points
        // corrected to 7 adds -3.
        if (before.Valid && before.SameStanding(now)) {
            AddToStandings(now.RiderID, now.Assoc, now.District, now.EClass, now.Div, now.Points - before.Points,
                           now.Money - before.Money);
            return;
        }
        // The placing moved to another standing. The old one loses the full stored amounts and the
        // new one gains the full current ones: 10 points moved from one class to another give -10
        // there and +10 here.
        if (before.Valid)
            AddToStandings(before.RiderID, before.Assoc, before.District, before.EClass, before.Div, -before.Points,
                           -before.Money);
        // Also reached by a new placing, which has no stored amounts to take off first.
        AddToStandings(now.RiderID, now.Assoc, now.District, now.EClass, now.Div, now.Points, now.Money);
    });
}

void Fill(TDataSet &DataSet) { QryMod->FillNewRow(DataSet, false); }

} // namespace

namespace PointsRules {

TTableRules Results() { return StoredRules(Fill); }
TTableRules ResultClasses() { return StoredRules(Fill); }
TTableRules Placings()
{
    // The before-delete and after-delete handlers work as a pair through StoredPlacing. Fastening
    // one without the other would leave the standings unchanged on a delete.
    return {.AfterInsert = Fill,
            .AfterPost = PlacingAfterPost,
            .BeforeDelete = PlacingBeforeDelete,
            .AfterDelete = PlacingAfterDelete};
}

// Links the three datasets from header to class to placing. Scrolling one level reopens the next,
// and deleting a row first empties the level below it.
void FastenShared(TQryMod &Mod)
{
    TQuery *classes = Mod.MbrResultsTimeQry;
    TQuery *placings = Mod.MbrResultsDetQry;
    FastenRules(*Mod.MbrResultsQry, Results(),
                {.BeforeDelete = [classes](TDataSet &) { DeleteAll(*classes); },
                 .AfterScroll =
                     [classes](TDataSet &DataSet) {
                         TQuery &t = *classes;
                         t.Close();
                         t.SetSQL(QStringLiteral("Select * From MbrResultsTime Where PKey = :PKey Order by EOrder Asc, "
                                                 "EClass Asc, Div Asc"));
                         // With no header to show, the key is null. A comparison with null matches
                         // no row in SQL, so the class list opens empty instead of keeping the
                         // previous header's classes.
                         t.ParamByName(QStringLiteral("PKey")) =
                             DataSet.IsEmpty() ? QVariant() : DataSet.FieldByName(QStringLiteral("REC"))->Value();
                         t.Open();
                     }});
    // Classes are deleted through the dataset and not by one SQL statement, so that the placings
    // below them run their own delete rules and the standings lose their points.
    FastenRules(*classes, ResultClasses(),
                {.BeforeDelete = [placings](TDataSet &) { DeleteAll(*placings); },
                 .AfterScroll =
                     [placings](TDataSet &DataSet) {
                         TQuery &d = *placings;
                         d.Close();
                         d.SetSQL(QStringLiteral("Select * From MbrResultsDet Where PKey = :PKey and EOrder = :EOrder "
                                                 "and EClass = :EClass and Div = :Div Order By Round_Num Asc, Div Asc, "
                                                 "Place Asc"));
                         const bool row = !DataSet.IsEmpty();
                         // The four columns that tie placings to a class carry the same names as
                         // the parameters, so one loop binds them; without a class row they are
                         // bound to null.
                         for (const char *k : {"PKEY", "EORDER", "ECLASS", "DIV"})
                             d.ParamByName(QString::fromLatin1(k)) =
                                 row ? DataSet.FieldByName(QString::fromLatin1(k))->Value() : QVariant();
                         d.Open();
                     }});
    FastenRules(*placings, Placings());
}

} // namespace PointsRules
