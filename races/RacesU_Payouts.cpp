// The payout run of the current class round and the winner payments table:
// the rows are read here, the arithmetic is PayoutCalc's, the results are
// written back to the run list and the round's row.

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QPlainTextEdit>
#include <QSet>
#include <algorithm>
#include <array>

#include "RacesU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/PayoutsFrmU.h"
#include "core/BKMsgDlgU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/PayModU.h"
#include "races/PaymentPlanCalcU.h"
#include "races/PayoutCalcU.h"

using namespace PayoutCalc;

namespace {

const QString NoWinningsText = QStringLiteral("There are no Winnings to pay!");

// A NULL column comes back as an empty optional, not as 0, so the payout arithmetic can tell a
// figure that was not entered from one entered as zero.
std::optional<double> OptFloat(TDataSet &ds, const QString &name)
{
    TField *f = ds.FieldByName(name);
    return f->IsNull() ? std::nullopt : std::optional<double>(f->AsFloat());
}

// The way back of OptFloat: an empty optional becomes an invalid QVariant, the same empty value
// WriteEntries gives to money that is not set.
QVariant OptVariant(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }

// The scope is appended to the text of EntriesCountSql, so that text has to end before its WHERE.
// A plain count gives one row even for a round without entries, which is why the first field is
// read with no test for the end. For a class of type Brackets this count can differ from the
// number of rows, and ReadPayoutInput relies on that.
int CountRiders(int round)
{
    auto q = LocalQuery(EntriesCountSql() + RoundScopeWhere());
    BindRoundScope(*q, round);
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

// A games round's rows: true for its pool rows, by record.
QSet<int> PoolRows()
{
    // TEntry as ReadEntries fills it does not say whether a row is a pool row, so GenPayouts looks
    // each entry's Rec up in this set. With no pool rows the set is empty, and the whole round
    // then counts as the bracket.
    QSet<int> out;
    auto q = LocalQuery(QStringLiteral("SELECT REC FROM Riders") + RoundScopeWhere() + QStringLiteral(" AND Pool = :Pool"));
    BindRoundScope(*q);
    q->ParamByName(QStringLiteral("Pool")) = true;
    q->Open();
    for (; !q->Eof(); q->Next())
        out.insert(q->Fields().at(0)->AsInteger());
    return out;
}

// The dialog is modal, so the caller goes on when the user has closed it. The memo is the shared
// one that GenPayouts clears at its start, and its text is replaced here, not added to. Without
// the dialog object the problems are dropped silently.
void ShowProblems(const QString &caption, const QStringList &lines)
{
    if (!BKMsgDlg)
        return;
    BKMsgDlg->setWindowTitle(caption);
    BKMsgDlg->MsgMemo->setPlainText(lines.join(u'\n'));
    Dialogs::ShowModal(BKMsgDlg);
}

} // namespace

// WritePaymentLines makes two sorts of Journal row: a payment with a Status, and lines that point
// to it by CKey and are given no Status. The COALESCE is there for the lines, as a NULL Status
// compared with <> would be unknown and the line would not count. The NOT EXISTS is for them too:
// a line under a voided payment is left out although its own Status does not say so.
bool PaymentsWritten(const QString &EClass, int Round)
{
    // Any winner payment of the round, of any kind, that was not voided:
    // new payouts would pay the same places again. A voided one paid nothing.
    auto checks = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Journal J WHERE J.Association = :Association AND "
                                            "J.Event = :Event AND J.EClass = :EClass AND J.Round_Num = :Round_Num AND "
                                            "J.Payout = :Payout AND COALESCE(J.Status, '') <> :Voided AND NOT EXISTS "
                                            "(SELECT 1 FROM Journal H WHERE H.Rec = J.CKey AND H.Status = :Voided)"),
                             {{QStringLiteral("Association"), SysObj->Association},
                              {QStringLiteral("Event"), SysObj->Event},
                              {QStringLiteral("EClass"), EClass},
                              {QStringLiteral("Round_Num"), Round},
                              {QStringLiteral("Payout"), true},
                              {QStringLiteral("Voided"), QStringLiteral("Voided")}});
    checks->Open();
    return checks->Fields().at(0)->AsInteger() > 0;
}

// Returns true when the caller has to stop, and by then the user has been told why. The answer
// comes from the Journal at the moment of the call, so it has to be asked before the change it
// guards.
bool RefusedForPayments(const QString &EClass, int Round)
{
    if (!PaymentsWritten(EClass, Round))
        return false;
    Dialogs::MessageBox(
        QStringLiteral("%1 Round %2: %3 Nothing was changed.").arg(EClass).arg(Round).arg(ChecksWrittenText),
        Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
    return true;
}

// The count is held between 0 and Entries, because RoundPurse subtracts it from Entries: 12 such
// rows against 10 entries count as 10. The inner max keeps the upper bound from falling below the
// lower one, which std::clamp does not allow. A TeamID of NULL and one of 0 both mean no team. The
// rows counted are those of the current round, whatever number is passed in.
int TRaceObj::SinglesInRound(int Entries) const
{
    // An entry made from a contestant's own ledger line and not yet in a
    // team is one contestant: the team draw replaces it by its team.
    if (EClassObj && EClassObj->EType == u"Brackets")
        return 0;
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Riders") + RoundScopeWhere()
                        + QStringLiteral(" AND GJRec IS NOT NULL AND COALESCE(TeamID, 0) = 0"));
    BindRoundScope(*q);
    q->Open();
    return std::clamp(q->Fields().at(0)->AsInteger(), 0, std::max(Entries, 0));
}

// Text for the riders factor in the printed purse formula. With 2 riders a team and 10 entries, no
// single gives "2", 3 singles give "2 (3 alone: 1)", and 10 singles give "1". A class of one rider
// skips the query, since a single entry changes nothing there.
QString TRaceObj::RidersFactorText(int Entries) const
{
    const int riders = EClassObj ? EClassObj->Riders : 0;
    const int singles = riders > 1 ? SinglesInRound(Entries) : 0;
    if (singles == 0)
        return QString::number(riders);
    if (singles >= Entries)
        return QStringLiteral("1");
    return QStringLiteral("%1 (%2 alone: 1)").arg(riders).arg(singles);
}

// Purse takes one rider factor for all its entries, so teams and singles are first turned into
// contestants and the factor is passed as 1. With 10 entries, 3 of them single, and 2 riders a
// team the count is 7 * 2 + 3 = 17, where plain multiplying would give 20. PayPercent is in
// percent here, 80 and not 0.8.
Currency RoundPurse(int Entries, int Riders, Currency Fee, double PayPercent, Currency Added)
{
    const int singles = Riders > 1 && RaceObj ? RaceObj->SinglesInRound(Entries) : 0;
    // The fees of the teams and of the contestants alone, as one count.
    return Purse((Entries - singles) * std::max(Riders, 1) + singles, 1, Fee, PayPercent, Added);
}

// Gathers what CheckPayoutParms needs into one plain value. It has a side effect: the type, riders
// and pay rules of EClassObj are refreshed from the database on the way. The order matters,
// because PayRules is settled first and then keys the Rules, Formats and Places queries. A caller
// that has the round's rows in hand passes their number to spare a count.
TPayoutInput TRaceObj::ReadPayoutInput(std::optional<int> roundRows)
{
    TPayoutInput in;
    // The association's own rules are the default, and a class that names others replaces them
    // below. Without this reset the rules of the class chosen before would stay in force for a
    // class that names none.
    EClassObj->PayRules = SysObj->Association;

    in.ChecksWritten = PaymentsWritten(SysObj->RClass, SysObj->RRound);

    auto cls = LocalQuery(QStringLiteral("SELECT ETYPE, RIDERS, PAYRULES FROM EClasses") + ClassScopeWhere());
    BindClassScope(*cls);
    cls->Open();
    // Without a class row, and for an empty ETYPE, the type stays as EClassObj had it. The riders
    // are held to at least 1, so a stored 0 is read as a class of single riders.
    if (!cls->IsEmpty()) {
        const QString type = cls->FieldByName(QStringLiteral("ETYPE"))->AsString();
        if (!type.isEmpty())
            EClassObj->EType = type;
        const int riders = cls->FieldByName(QStringLiteral("RIDERS"))->AsInteger();
        EClassObj->Riders = riders >= 1 ? riders : 1;
        const QString rules = cls->FieldByName(QStringLiteral("PAYRULES"))->AsString();
        if (!rules.isEmpty())
            EClassObj->PayRules = rules;
    }
    in.ClassType = EClassObj->EType;
    in.ClassRiders = EClassObj->Riders;

    auto rules = LocalQuery(QStringLiteral("SELECT R.METHOD, R.UNPAID, R.EMPTY, R.TFORMAT FROM Associations A JOIN Rules R "
                                           "ON R.DESCRIPTION = A.RULEDESCRIPTION WHERE A.ASSOCIATION = :Association"));
    rules->ParamByName(QStringLiteral("Association")) = EClassObj->PayRules;
    rules->Open();
    // Every matching rule row is handed on and none is chosen here. The values go in by position,
    // so the order of the SELECT list has to stay that of the members of the rule row: method,
    // unpaid, empty, time format.
    for (; !rules->Eof(); rules->Next())
        in.Rules.push_back({rules->Fields().at(0)->AsInteger(), rules->Fields().at(1)->AsInteger(),
                            rules->Fields().at(2)->AsInteger(), rules->Fields().at(3)->AsInteger()});

    auto det = LocalQuery(QStringLiteral("SELECT * FROM EClassesDet") + RoundScopeWhere());
    BindRoundScope(*det, SysObj->RRound);
    det->Open();
    // A reference into the result, so filling rd fills in.Round. Found tells a missing round row
    // from one whose columns are empty. A NULL format, fee or added money is not copied, and the
    // member stays as TRoundRow starts it.
    TRoundRow &rd = in.Round;
    rd.Found = !det->IsEmpty();
    if (rd.Found) {
        TField *f = det->FieldByName(QStringLiteral("EFORMAT"));
        if (!f->IsNull())
            rd.EFormat = f->AsString();
        if (!det->FieldByName(QStringLiteral("FEE"))->IsNull())
            rd.Fee = det->FieldByName(QStringLiteral("FEE"))->AsCurrency();
        rd.PayPercent = OptFloat(*det, QStringLiteral("PAYPERCENT"));
        if (!det->FieldByName(QStringLiteral("ADDED"))->IsNull())
            rd.Added = det->FieldByName(QStringLiteral("ADDED"))->AsCurrency();
        rd.AddRule = det->FieldByName(QStringLiteral("ADDRULE"))->AsString();
        rd.EType = det->FieldByName(QStringLiteral("ETYPE"))->AsString();
        rd.Maintain = det->FieldByName(QStringLiteral("MAINTAIN"))->AsBoolean();
        rd.AllRiders = det->FieldByName(QStringLiteral("ALLRIDERS"))->AsBoolean();
        rd.Entries = det->FieldByName(QStringLiteral("ENTRIES"))->AsInteger();
    }
    // A games round counts its teams once: only a plain count is the rows.
    in.RidersInRound = roundRows && EClassObj->EType != u"Brackets" ? *roundRows : CountRiders(SysObj->RRound);
    // With ALLRIDERS set the first round is counted separately. Otherwise both figures are the
    // same number and no second query is run.
    in.RidersInRound1 = rd.AllRiders ? CountRiders(1) : in.RidersInRound;

    // An average round needs the number of go-rounds before it. Rounds of type Long or Short with
    // a lower number count: with round 1 Long, round 2 Short and round 3 Avg, the result for round
    // 3 is 2. Another average round in between would not count.
    if (rd.EType == u"Avg") {
        auto earlier = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM EClassesDet") + ClassScopeWhere()
                                  + QStringLiteral(" AND Round_Num < :Round_Num AND (EType = :Long OR EType = :Short)"));
        BindRoundScope(*earlier, SysObj->RRound);
        earlier->ParamByName(QStringLiteral("Long")) = QStringLiteral("Long");
        earlier->ParamByName(QStringLiteral("Short")) = QStringLiteral("Short");
        earlier->Open();
        in.EarlierGoRounds = earlier->Fields().at(0)->AsInteger();
    }

    auto formats = LocalQuery(QStringLiteral("SELECT * FROM Formats WHERE Association = :Association"));
    formats->ParamByName(QStringLiteral("Association")) = EClassObj->PayRules;
    formats->Open();
    for (; !formats->Eof(); formats->Next()) {
        TFormatRow row;
        row.EFormat = formats->FieldByName(QStringLiteral("EFORMAT"))->AsString();
        // Both vectors get one element a division whether the column is filled or not, so division
        // n is at index n - 1. Leaving a NULL out would move the later divisions down.
        for (int n = 1; n <= DivisionCount; ++n) {
            row.D.push_back(OptFloat(*formats, QStringLiteral("D%1").arg(n)));
            row.DT.push_back(OptFloat(*formats, QStringLiteral("D%1T").arg(n)));
        }
        in.Formats.push_back(std::move(row));
    }

    // The schedule is read for the format the round names, under the pay rules settled above. A
    // round without a format leaves Places empty.
    if (rd.EFormat) {
        auto places = LocalQuery(QStringLiteral("SELECT * FROM Places WHERE Association = :Association AND EFormat = :EFormat"));
        places->ParamByName(QStringLiteral("Association")) = EClassObj->PayRules;
        places->ParamByName(QStringLiteral("EFormat")) = *rd.EFormat;
        places->Open();
        for (; !places->Eof(); places->Next()) {
            TPlacesRow row;
            row.Entries = places->FieldByName(QStringLiteral("ENTRIES"))->AsInteger();
            row.RMoney = places->FieldByName(QStringLiteral("RMONEY"))->AsCurrency();
            row.RPlaces = places->FieldByName(QStringLiteral("RPLACES"))->AsInteger();
            // P1 to P30 go to index 0 to 29, so the figure of place p is P[p - 1]. The loop needs
            // all thirty columns in the table.
            for (int p = 1; p <= 30; ++p)
                row.P.push_back(places->FieldByName(QStringLiteral("P%1").arg(p))->AsFloat());
            in.Places.push_back(std::move(row));
        }
    }
    return in;
}

// Puts the checked setup into the members that the report and the saving of the round use.
// GenPayouts calls it after it has put the purse and the fees into the setup, as the values are
// copied and later changes to s would not reach the members.
void TRaceObj::TakeSetup(const TPayoutSetup &s)
{
    Method = s.Rule.Method;
    UnPaid = s.Rule.UnPaid;
    Empty = s.Rule.Empty;
    TFormat = s.Rule.TFormat;
    Fee = s.Fee;
    PayPercent = s.PayPercent;
    Pay = s.Pay;
    Fees = s.Fees;
    Added = s.Added;
    AddRule = s.AddRule;
    RMoney = s.RMoney;
    Entries = s.Entries;
    EFormat = s.EFormat;
    RType = s.RType;
    Rounds = s.Rounds;
    Divs = s.Divs;
    // The numbered members are reached through arrays of pointers so that one loop fills them.
    // DivisionCount must not exceed the six pointers listed. A shorter vector is filled up with 0
    // and NoTime: a setup of 3 divisions clears divisions 4 to 6, which would otherwise keep the
    // figures of the round shown before.
    double *d[] = {&D1, &D2, &D3, &D4, &D5, &D6};
    double *dt[] = {&D1t, &D2t, &D3t, &D4t, &D5t, &D6t};
    for (size_t i = 0; i < size_t(DivisionCount); ++i) {
        *d[i] = i < s.D.size() ? s.D[i] : 0;
        *dt[i] = i < s.Dt.size() ? s.Dt[i] : NoTime;
    }
}

// The same pattern as in TakeSetup, for the computed results. Each array lists its members in
// division order and the loop pairs index i with divs[i], so a pointer out of order would put
// money in another division. Unpaid is derived and not read: 500.00 of money with 450.00 paid
// leaves 50.00.
void TRaceObj::TakeDivisions(const std::vector<TDivision> &divs)
{
    double *limit[] = {&D1Time, &D2Time, &D3Time, &D4Time, &D5Time, &D6Time};
    Currency *money[] = {&D1Money, &D2Money, &D3Money, &D4Money, &D5Money, &D6Money};
    Currency *paid[] = {&D1Paid, &D2Paid, &D3Paid, &D4Paid, &D5Paid, &D6Paid};
    Currency *unpaid[] = {&D1UnPaid, &D2UnPaid, &D3UnPaid, &D4UnPaid, &D5UnPaid, &D6UnPaid};
    int *places[] = {&D1Places, &D2Places, &D3Places, &D4Places, &D5Places, &D6Places};
    int *placesPaid[] = {&D1PlacesPaid, &D2PlacesPaid, &D3PlacesPaid, &D4PlacesPaid, &D5PlacesPaid, &D6PlacesPaid};
    for (size_t i = 0; i < size_t(DivisionCount); ++i) {
        const TDivision *dv = i < divs.size() ? &divs[i] : nullptr;
        *limit[i] = dv ? dv->Limit : NoTime;
        *money[i] = dv ? dv->Money : Currency();
        *paid[i] = dv ? dv->Paid : Currency();
        *unpaid[i] = dv ? dv->Money - dv->Paid : Currency();
        *places[i] = dv ? dv->Places : 0;
        *placesPaid[i] = dv ? dv->PlacesPaid : 0;
    }
}

// Gives two views of the same rows. The returned entries carry the run's results but not the
// stored money and marks, so the calculation does not start from an earlier payout. The list put
// in stored carries those too, and WriteEntries compares the two to find the rows to write. REC
// ends the sort so that rows equal in draw order come in the same order each time, since RunOrder
// is taken from it.
std::vector<TEntry> TRaceObj::ReadEntries(std::vector<TEntry> &stored)
{
    std::vector<TEntry> out;
    auto q = LocalQuery(QStringLiteral("SELECT REC, USERNAME, RTIME, VTIME, RTIME1, RTIME2, COWS, COWS1, DIV, PLACE, "
                                       "RMONEY, ACH, RCHECK, CASH FROM Riders")
                        + RoundScopeWhere() + QStringLiteral(" ORDER BY ") + DrawOrderSql() + QStringLiteral(", REC"));
    BindRoundScope(*q, SysObj->RRound);
    q->Open();
    out.reserve(size_t(q->RecordCount()));
    stored.clear();
    stored.reserve(size_t(q->RecordCount()));
    // Each field found once: by name on every row of thousands, the
    // look-ups cost more than the values.
    const auto field = [&q](const char *name) { return q->FieldByName(QString::fromLatin1(name)); };
    const auto optFloat = [](const TField *f) {
        return f->IsNull() ? std::nullopt : std::optional<double>(f->AsFloat());
    };
    // These pointers belong to the query and not to a row: after each Next they read the new row's
    // values. They must not be used once q is gone.
    const TField *rec = field("REC"), *user = field("USERNAME"), *rtime = field("RTIME"), *vtime = field("VTIME"),
                 *rtime1 = field("RTIME1"), *rtime2 = field("RTIME2"), *cows = field("COWS"), *cows1 = field("COWS1"),
                 *div = field("DIV"), *place = field("PLACE");
    // Money stands first because the test below starts at the second element: a NULL money does
    // not exclude a row from stored, while a NULL in one of the three payment marks does.
    const TField *marks[] = {field("RMONEY"), field("ACH"), field("RCHECK"), field("CASH")};
    for (int order = 0; !q->Eof(); q->Next(), ++order) {
        TEntry e;
        e.Rec = rec->AsInteger();
        e.UserName = user->AsString();
        e.RunOrder = order;
        e.RTime = optFloat(rtime);
        e.VTime = optFloat(vtime);
        e.RTime1 = optFloat(rtime1);
        e.RTime2 = optFloat(rtime2);
        e.Cows = cows->AsInteger();
        e.Cows1 = cows1->AsInteger();
        e.Div = div->AsString();
        e.Place = place->AsInteger();
        // A row with a result left empty is not known as stored: it is
        // written again, with values.
        // An empty money is a result of its own: no money won.
        if (!place->IsNull()
            && std::none_of(std::begin(marks) + 1, std::end(marks), [](const TField *f) { return f->IsNull(); })) {
            // The copy is taken before the money and marks are added and before e is moved into
            // the result, so the two lists share the run's data and differ in what was paid.
            TEntry was = e;
            was.RMoney = marks[0]->AsCurrency();
            was.MoneySet = !marks[0]->IsNull();
            was.ACH = marks[1]->AsBoolean();
            was.RCheck = marks[2]->AsBoolean();
            was.Cash = marks[3]->AsBoolean();
            stored.push_back(std::move(was));
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Writes just the rows whose result differs from what was read, and opens no work when there are
// none. GenPayouts calls it inside its own work, so these rows are kept together with the round's
// figures.
void TRaceObj::WriteEntries(const std::vector<TEntry> &entries, const std::vector<TEntry> &stored)
{
    const std::vector<const TEntry *> changed = ChangedEntries(entries, stored);
    if (changed.empty())
        return;
    TLocalWork work;
    // Up to fifty entries a statement: a statement's own trip through the
    // driver and the engine costs about as much as an entry's change. The
    // last statement's unused places hold no key and match nothing.
    const size_t Batch = std::clamp<size_t>(changed.size(), 1, 50);
    // Positions in a row of the batch. They have to follow the order of the column list below,
    // since p[Div] is simply p[0], and a column put in one list has to go at the same place in the
    // other. Rec and UserName come last and together are the key of the MERGE.
    enum { Div, Place, RMoney, ACH, RCheck, Cash, RTime, VTime, RTime1, Rec, UserName };
    const std::vector<TRowBatch::TColumn> columns{{"Div", "VARCHAR(5)"},          {"Place", "INTEGER"},
                                                  {"RMoney", "NUMERIC(9,2)"},     {"ACH", "BOOLEAN"},
                                                  {"RCheck", "BOOLEAN"},          {"Cash", "BOOLEAN"},
                                                  {"RTime", "DOUBLE PRECISION"},  {"VTime", "DOUBLE PRECISION"},
                                                  {"RTime1", "DOUBLE PRECISION"}, {"Rec", "INTEGER"},
                                                  {"UserName", "VARCHAR(30)"}};
    // There is a branch for matched rows and none for the others, so an entry deleted since it was
    // read is passed over and not created again.
    auto upd = LocalQuery(QStringLiteral("MERGE INTO Riders R USING (") + TRowBatch::RowsSql(columns, Batch)
                          + QStringLiteral(") S ON R.Rec = S.Rec AND R.UserName = S.UserName WHEN MATCHED THEN UPDATE "
                                           "SET Div = S.Div, Place = S.Place, RMoney = S.RMoney, ACH = S.ACH, "
                                           "RCheck = S.RCheck, Cash = S.Cash, RTime = S.RTime, VTime = S.VTime, "
                                           "RTime1 = S.RTime1"));
    TRowBatch rows(*upd, columns, Batch);
    for (const TEntry *e : changed) {
        TParam *const *p = rows.Row();
        *p[Div] = e->Div.isEmpty() ? QVariant() : QVariant(e->Div);
        *p[Place] = e->Place;
        // Money that is not set is written as NULL, which ReadEntries later reads as MoneySet
        // false. That keeps "won nothing" apart from an amount of zero.
        if (e->MoneySet)
            p[RMoney]->SetAsCurrency(e->RMoney);
        else
            *p[RMoney] = QVariant();
        *p[ACH] = e->ACH;
        *p[RCheck] = e->RCheck;
        *p[Cash] = e->Cash;
        *p[RTime] = OptVariant(e->RTime);
        *p[VTime] = OptVariant(e->VTime);
        *p[RTime1] = OptVariant(e->RTime1);
        *p[Rec] = e->Rec;
        *p[UserName] = e->UserName;
    }
    // Sends the rows that do not fill a whole statement. With 120 changed entries the batch size
    // is 50 and the last 20 go out here; with 7 changed entries it is 7 and they fit one
    // statement. Leaving this out would lose the tail.
    rows.Flush();
    work.Commit();
}

// The run goes in steps: settle the open edit, close the lists, read the round, check it, compute
// in memory, write in one work, and select the round again. The computing does not write to the
// database, so a failed check or a missing schedule row leaves the stored results as they were.
// Apart from a refused edit, those endings also come to the ChangeRound at the bottom, which
// brings back the lists closed here.
void TRaceObj::GenPayouts()
{
    // A time still in its cell is paid on, not dropped with the list; one
    // refused stays there and nothing is paid.
    try {
        if (QryMod->RidersQry->Active())
            QryMod->RidersQry->CheckBrowseMode();
    } catch (const EAbort &) {
        return;
    }
    {
        // The guard has a block of its own, so UpDating is raised just while the two queries close
        // and is back to its former value before the round is read.
        TFlagGuard guard(SysObj->UpDating);
        QryMod->RidersQry->Close();
        if (PayMod)
            PayMod->StandingsQry->Close();
    }
    // Brings the paid flag, the entries and the totals up to what the database holds before the
    // new payout is worked out, as another workstation may have changed them.
    ReadRoundState();
    if (BKMsgDlg)
        BKMsgDlg->MsgMemo->clear();
    // Seven steps are what a successful run makes: one after the setup is taken, four after the
    // computing, one after the entries are written and one after the results are saved. A step
    // added or removed below has to be matched here.
    TProgress().Start(QStringLiteral("Initializing Payouts"), 7);
    UseTime = true;

    // The round is read once for the check and the payout.
    std::vector<TEntry> stored;
    std::vector<TEntry> entries = ReadEntries(stored);
    const TPayoutInput input = ReadPayoutInput(int(entries.size()));
    // A failed check can still be overruled: when it allows the question and the user answers Yes,
    // the run goes on with the setup the check produced. The problems are listed in the other
    // case, when the run stops.
    TCheckResult check = CheckPayoutParms(input);
    bool go = check.Ok;
    if (!go && check.AskToProceed)
        go =
            Dialogs::MessageBox(ProceedQuestion, Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation) == mrYes;
    if (!go) {
        TProgress().Finish();
        // Paid checks are a refusal in words, not a routine's error.
        ShowProblems(check.Problems == QStringList{ChecksWrittenText} ? Dialogs::Title() : CheckCaption,
                     check.Problems);
    } else {
        // A reference and not a copy, because the purse and fees corrected below must be in the
        // setup that ComputePayouts receives. The setup keeps the percentage as a fraction while
        // Purse takes percent, hence the factor 100: 0.8 goes in as 80. Single contestants are
        // looked for when the entries equal those found in the round; an entry count that differs
        // is multiplied by the riders as it stands.
        TPayoutSetup &s = check.Setup;
        // The purse as the round selection counts it.
        s.RMoney = s.Entries == input.RidersInRound
                       ? RoundPurse(s.Entries, s.Riders, s.Fee, s.PayPercent * 100.0, s.Added)
                       : Purse(s.Entries, s.Riders, s.Fee, s.PayPercent * 100.0, s.Added);
        // Worked out again from the new purse so that fees plus added money still make up the
        // purse. For 17 contestants at 20.00 and 80 percent with 100.00 added, the purse is 372.00
        // and the fees are 272.00.
        s.Fees = s.RMoney - s.Added;
        EClassObj->EType = s.ClassType;
        EClassObj->Riders = s.Riders;
        TakeSetup(s);

        TProgress().Step();
        // A games round's purse is paid once, by one set of places: the
        // pool's when a pool row holds a place, else the bracket's. The
        // other set keeps its places and is paid nothing.
        std::vector<TEntry> aside;
        // A place counts when it has both a division and a number above 0, and one such pool row
        // is enough to choose the pool. The partition is a stable one, so the entries left for the
        // computing keep their run order. The others are copied to aside before they are erased,
        // because erasing ends the life of the range they are copied from.
        if (s.ClassType == u"Brackets") {
            const QSet<int> pool = PoolRows();
            const auto placed = [](const TEntry &e) { return DivNumber(e.Div) > 0 && e.Place > 0; };
            const bool byPool = std::any_of(entries.begin(), entries.end(),
                                            [&](const TEntry &e) { return pool.contains(e.Rec) && placed(e); });
            const auto other = std::stable_partition(entries.begin(), entries.end(),
                                                     [&](const TEntry &e) { return pool.contains(e.Rec) == byPool; });
            aside.assign(other, entries.end());
            entries.erase(other, entries.end());
            // Money and marks are reset while division and place are left alone. These entries
            // join the list again before it is written, so money an earlier payout gave them is
            // taken back in the table as well.
            for (TEntry &e : aside) {
                e.RMoney = Currency();
                e.ACH = e.RCheck = e.Cash = false;
            }
        }
        if (s.Rule.Method == 2) {
            // Covering the fee pays division by division.
            TProgress panel;
            panel.Caption(QStringLiteral("Paying Round") + QString::number(SysObj->RRound));
            panel.Range(s.Divs + 1);
            panel.Range(int(entries.size()) + 1, 1);
        }
        // The ties pass shows in the progress window: a rider read on the
        // first bar, a tie written on the second. It works in memory, so
        // the bars move a hundred times a pass at most.
        TProgress gauge(TProgress::Gauge);
        // Tells whether the ties pass started the gauge at all. ComputePayouts calls the Riders
        // function below when there is such a pass, and a gauge that was not started must not be
        // finished.
        bool tiesShown = false;
        int read = 0, written = 0, readEvery = 1, writtenEvery = 1;
        // The four functions hold references to the counters and the gauge of this block, so they
        // are good for the length of the ComputePayouts call and must not be kept beyond it.
        TTiesProgress ties;
        ties.Riders = [&](int riders) {
            tiesShown = true;
            // Sets how many riders go by between two moves of the bar. For 2500 riders it is 25,
            // so the bar moves at 25, 50 and so on; for 40 riders the division gives 0, and the
            // max makes it 1, which also keeps the remainder test below from dividing by zero.
            readEvery = std::max(1, riders / 100);
            gauge.Start(QStringLiteral("Checking for Ties"), riders);
            gauge.SecondShown(true);
            gauge.Range(0, 1);
        };
        ties.Rider = [&] {
            if (++read % readEvery == 0)
                gauge.Position(read);
        };
        ties.Ties = [&](int n) {
            gauge.Fill();
            writtenEvery = std::max(1, n / 100);
            gauge.Range(n, 1);
        };
        ties.Tie = [&] {
            if (++written % writtenEvery == 0)
                gauge.Position(written, 1);
        };
        // The places, money and marks are put into entries itself, and the result carries the
        // division totals, the best run and the reason when nothing could be paid. That is why the
        // rows as read are kept apart in stored.
        const TPayoutResult result = ComputePayouts(s, entries, &ties);
        if (tiesShown) {
            gauge.Fill(1);
            gauge.Finish();
            QCoreApplication::processEvents();
        }
        // The set left out of the computing comes back before anything is written or checked for
        // missing places, so both see the whole round.
        entries.insert(entries.end(), aside.begin(), aside.end());
        if (!result.Paid()) {
            // No schedule row: nothing paid, the round stays unpaid.
            TProgress().Finish();
            ShowProblems(CheckCaption, {result.Missing});
        } else {
            for (int i = 0; i < 4; ++i)
                TProgress().Step();
            // The best run and the division figures go into the members first, because SaveResults
            // takes no arguments and works from what this object holds.
            BTime = result.Best.BTime;
            Cows = result.Best.Cows;
            TakeDivisions(result.Divisions);
            // The entries' money and the round's figures stand or fall
            // together: a round is never left half paid.
            TLocalWork work;
            WriteEntries(entries, stored);
            TProgress().Step();
            // Set before the round is saved, so that the paid flag goes out in the same work as
            // the money it stands for.
            SysObj->Payouts = true;
            SaveResults();
            TProgress().Step();
            SysObj->SaveRRound();
            work.Commit();
            TProgress().Finish();
            // Asked after the commit: the warning tells of entries left without a place and does
            // not undo the payout. Judged classes are left out of it.
            const QString unplaced = s.Judged() ? QString() : UnplacedWarning(entries, true, s.EFormat, s.Rule.TFormat);
            if (!unplaced.isEmpty())
                Dialogs::MessageBox(unplaced, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
        }
    }
    // The round is shown again with the entries it was paid on.
    ChangeRound(input.RidersInRound);
    QCoreApplication::processEvents();
}

// Works in two stages. First the Payouts table is brought in line with the round's unpaid winners,
// in one work that holds the class's row. Then the list is shown, and an OK there passes to
// RecordPayouts, which turns it into Journal payments, and to the checks window. Apart from an
// exception other than a database error, each way out ends in ChangeRound, so the round on screen
// is read again.
void TRaceObj::GenPayments()
{
    // A class's list of payments is made once, whatever the workstations:
    // under the class's row, so that a second workstation waits and then
    // reads the list the first made, with its marks. Only rows whose place
    // was paid or whose money or payee changed since go, and only the unpaid
    // winners the list lacks come in.
    const QString winners = QStringLiteral(
        " FROM Riders r LEFT JOIN AllNames n ON n.Association = r.Association AND n.RiderID = r.RiderID WHERE "
        "r.Association = :Association AND r.Event = :Event AND r.EClass = :EClass AND r.Round_Num = :Round_Num AND "
        "r.RMoney > 0 AND r.ACH = :No AND r.RCheck = :No AND r.Cash = :No");
    const QString missing = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Payouts p WHERE p.Association = r.Association "
                                           "AND p.Event = r.Event AND p.EClass = r.EClass AND p.RiderRec = r.Rec)");
    // The parameter No stands in three conditions of the winners text but is bound once, by name.
    // Every statement built from that text has to go through here.
    const auto bindWinners = [](TQuery &q) {
        BindRoundScope(q, SysObj->RRound);
        q.ParamByName(QStringLiteral("No")) = false;
    };
    // The payee as the contestant's record gives it now: a sponsor paid
    // is paid by the sponsor's name, the winner (with the animal for a
    // team) kept beside it.
    // The list keeps 60 characters of a name, where the run list keeps
    // more: a long team name or animal is cut, never a refusal of the list.
    const bool teams = EventObj && EventObj->Players == u"Teams";
    // The join to AllNames is an outer one, so a winner without a record there has a NULL
    // PaySponsor. CASE does not take that as true, and the winner's own name is used. The same
    // text serves the comparison and the insert below, which have to cut a name alike, or a long
    // name would look changed on each run.
    const QString payee = QStringLiteral("SUBSTRING(CASE WHEN n.PaySponsor THEN COALESCE(n.Sponsor, '') ELSE "
                                         "COALESCE(r.RName, '') END FROM 1 FOR 60)");
    // The CASE has no ELSE, so this is NULL when no sponsor is paid. That is the reason for IS NOT
    // DISTINCT FROM in the delete below: with a plain = two NULLs would not match, and every row
    // without a sponsor would be deleted and made again, losing its marks.
    const QString sponsored = QStringLiteral("SUBSTRING(CASE WHEN n.PaySponsor THEN ")
                              + (teams ? QStringLiteral("COALESCE(r.RName, '') || ',' || COALESCE(r.Horse, '')")
                                       : QStringLiteral("COALESCE(r.RName, '')"))
                              + QStringLiteral(" END FROM 1 FOR 60)");
    // Filled inside the work and read after it. The work assigns the count and does not add to it,
    // so a second pass would not double it.
    int winnings = 0;
    TProgress().Start(QStringLiteral("Generating Payouts"), 2);
    try {
        FreshWork([&] {
            // The update changes no value. It is run for the lock it takes on the class's row
            // until the work ends, and it has to come before the reads, or two workstations could
            // both find the same winners lacking.
            auto hold = LocalQuery(QStringLiteral("UPDATE EClasses SET EClass = EClass") + ClassScopeWhere());
            BindClassScope(*hold);
            hold->ExecSQL();
            // A row whose payee changed since (a sponsor set or cleared on
            // the contestant) goes too, and comes back with the new payee.
            auto stale = LocalQuery(
                QStringLiteral(
                    "DELETE FROM Payouts p WHERE p.Association = :Association AND p.Event = :Event AND p.EClass = :EClass "
                    "AND (NOT EXISTS (SELECT 1 FROM Riders r LEFT JOIN AllNames n ON n.Association = r.Association AND "
                    "n.RiderID = r.RiderID WHERE r.Rec = p.RiderRec AND r.Association = p.Association AND "
                    "r.Event = p.Event AND r.EClass = p.EClass AND r.Round_Num = :Round_Num AND r.RMoney > 0 AND "
                    "r.RMoney = p.Amount AND r.ACH = :No AND r.RCheck = :No AND r.Cash = :No AND COALESCE(p.RName, '') = ")
                + payee + QStringLiteral(" AND p.Sponsored IS NOT DISTINCT FROM ") + sponsored
                + QStringLiteral(") OR EXISTS (SELECT 1 FROM "
                                 "Payouts d WHERE d.Association = p.Association AND d.Event = p.Event AND d.EClass = p.EClass AND "
                                 "d.RiderRec = p.RiderRec AND d.Rec < p.Rec))"));
            // The delete also clears doubles: of several rows for one run-list record the one with
            // the lowest Rec stays, so 11, 14 and 17 leave 11. Rows that still agree in amount,
            // payee and sponsor are not touched and keep what was marked on them.
            bindWinners(*stale);
            stale->ExecSQL();
            auto won = LocalQuery(QStringLiteral("SELECT COUNT(*)") + winners);
            bindWinners(*won);
            won->Open();
            winnings = won->Fields().at(0)->AsInteger();
            // Counted after the delete, because a row just removed for a changed amount or payee
            // is lacking again and must be among those inserted.
            auto lacking = LocalQuery(QStringLiteral("SELECT COUNT(*)") + winners + missing);
            bindWinners(*lacking);
            lacking->Open();
            const int added = lacking->Fields().at(0)->AsInteger();
            // This return leaves the work's function and not GenPayments: the stale rows removed
            // above are part of that work, and the list is still shown afterwards.
            if (added == 0) {
                TProgress().Step();
                return;
            }
            // The winners with their payee's payment choices, copied by one
            // statement with their keys from one block: a contestant number
            // is one name at most.
            auto ins = LocalQuery(
                QStringLiteral("INSERT INTO Payouts (Rec, UserName, Association, Event, EClass, RiderID, RiderRec, RName, "
                               "Sponsored, Horse, Div, Place, Amount, ACH, RCheck, Cash) SELECT CAST(:First AS INTEGER) + "
                               "ROW_NUMBER() OVER (ORDER BY r.Div ASC, r.Place ASC) - 1, r.UserName, r.Association, r.Event, "
                               "r.EClass, r.RiderID, r.Rec, ")
                + payee + QStringLiteral(", ") + sponsored
                + QStringLiteral(", SUBSTRING(r.Horse FROM 1 FOR 60), r.Div, r.Place, r.RMoney, COALESCE(n.PayByACH, FALSE), "
                                 "COALESCE(n.PayByCheck, FALSE), COALESCE(n.PayByCash, FALSE)")
                + winners + missing);
            bindWinners(*ins);
            // The block has exactly as many keys as winners were counted. ROW_NUMBER starts at 1,
            // hence the - 1 in the statement: with First 501 and 3 winners the keys are 501, 502
            // and 503, given out in order of division and place.
            ins->ParamByName(QStringLiteral("First")) = NextMod->NextKeys(QStringLiteral("Payouts"), QStringLiteral("REC"), added);
            // Keys for exactly the winners counted: a winner added meanwhile
            // would take a key beyond the block, so the work is not kept.
            if (ins->ExecSQL() != added)
                throw EDatabaseError(QStringLiteral("The winners of this round changed while their payments were made. "
                                                    "Pay the winnings again."));
            TProgress().Step();
        });
    } catch (const EDatabaseError &e) {
        TProgress().Finish();
        Dialogs::MessageBox(QStringLiteral("The payments were not generated: ") + DatabaseErrorInWords(e.Message),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        ChangeRound();
        return;
    }
    TProgress().Finish();
    // No unpaid winner at all, which differs from a list that was complete already. In that case
    // added is 0 but winnings is not, and the list is shown.
    if (winnings == 0) {
        Dialogs::MessageBox(NoWinningsText, Dialogs::Title());
        ChangeRound();
        return;
    }

    // Read as stored now, as the list will be: another workstation may have
    // paid the winnings since the list was made.
    if (ServerMod->BKTransaction->WorkDepth() == 0)
        ServerMod->BKTransaction->Renew();
    auto count = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Payouts") + ClassScopeWhere());
    BindClassScope(*count);
    count->Open();
    if (count->Fields().at(0)->AsInteger() == 0) {
        Dialogs::MessageBox(NoWinningsText, Dialogs::Title());
    } else {
        // Any answer but OK leaves the rows in Payouts, and the next call compares them with the
        // run list again instead of starting from nothing.
        if (PayoutsFrm && Dialogs::ShowModal(PayoutsFrm) == mrOk) {
            RecordPayouts();
            if (ClassChecksFrm)
                Dialogs::ShowModal(ClassChecksFrm);
        }
    }
    ChangeRound();
}

// ---------------------------------------------------------------- report

void TRaceObj::PayoutHeader(bool NewPage)
{
    // A reference to the printer's own font, so each change below holds for everything printed
    // after it. Size and style therefore have to be set before the line they are meant for and put
    // back afterwards.
    TFont &f = Printer()->Canvas().Font;
    const int head = SysObj->Timer ? SysObj->hFont : 10;
    const int small = SysObj->Timer ? SysObj->hFont - 2 : 8;
    // Starts again at each header, for the first page and for the ones that follow.
    GlobalObj->AmountPrinted = 0;
    f.Size = head;
    const QString longForm = QStringLiteral("dddd, MMMM d, yyyy");
    // The C locale gives English day and month names whatever language the workstation is set to.
    // The second date is added when the event ends later than it begins, so a one-day event shows
    // a single date.
    QString dates = QLocale::c().toString(EventObj->BDate, longForm);
    if (EventObj->EDate > EventObj->BDate)
        dates += QStringLiteral(" thru ") + QLocale::c().toString(EventObj->EDate, longForm);

    // A following page gets the short head with the event's name and dates. The first page gets
    // the full one with the purse formula and the division figures. Both then go on to the frame
    // and the column names below.
    if (NewPage) {
        if (!PrnObj->Aborted()) {
            f.Bold = true;
            PrnObj->PrintNewPage(SysObj->EName + u' ' + dates, QDate::currentDate());
            PrnObj->PrintSubHeader(QStringLiteral(" "));
        }
    } else {
        auto det = LocalQuery(QStringLiteral("SELECT * FROM EClassesDet") + RoundScopeWhere());
        BindRoundScope(*det, SysObj->RRound);
        det->Open();
        f.Bold = true;
        f.Underline = true;
        PrnObj->PrintHeader(SysObj->EName);
        PrnObj->PrintHeader(dates);
        f.Bold = f.Underline = false;
        f.Size = small;
        PrnObj->PrintHeader(QStringLiteral("Association: ") + SysObj->AssocDesc);
        PrnObj->PrintHeader(QStringLiteral("Producer: ") + SysObj->PName);
        f.Bold = true;
        f.Size = head;
        PrnObj->PrintHeader(SysObj->RClass + QStringLiteral(" Results"));
        const QString round = QString::number(SysObj->RRound);
        PrnObj->PrintHeader(SysObj->RDesc.isEmpty()
                                ? QStringLiteral("Round: ") + round + QStringLiteral(",  ")
                                      + QLocale::c().toString(RDate, longForm)
                                : QStringLiteral("Round: ") + round + u' ' + SysObj->RDesc + QStringLiteral(", ")
                                      + QLocale::c().toString(RDate, QStringLiteral("MMMM d, yyyy")));
        f.Bold = false;
        f.Size = 8;
        f.Underline = true;
        PrnObj->PrintHeader(QStringLiteral("(Entries  x  Riders  x  Fee  x  %) + Added = Money"));
        f.Underline = false;
        PrnObj->PrintHeader(QStringLiteral("(") + QString::number(Entries) + QStringLiteral("  X  ")
                            + RidersFactorText(Entries) + QStringLiteral("  X  ") + Fee.ToText()
                            + QStringLiteral("  X  ") + QString::number(PayPercent) + QStringLiteral("%) + ")
                            + Added.ToText() + QStringLiteral("  =  $") + RMoney.ToText());
        // The format's own divisions only.
        const int shown = FormatDivs > 0 ? std::min(FormatDivs, 4) : 4;
        // At most four divisions fit the heading. A format of 2 shows 2, one of 6 shows 4, and an
        // unknown number, 0, shows 4. The heads and the figures are built with the same count so
        // that they stay under each other.
        QStringList heads;
        for (int n = 1; n <= shown; ++n)
            heads << (n == 1 ? QStringLiteral("1D Time Paid  Places") : QStringLiteral("%1D Time  Paid Places").arg(n));
        f.Underline = true;
        PrnObj->PrintHeader(heads.join(QStringLiteral(" | ")));
        f.Underline = false;
        QStringList divs;
        for (int n = 1; n <= shown; ++n) {
            double start = 0;
            Currency paid;
            int places = 0;
            // The figures come from the stored round row and not from this object's members. When
            // there is not exactly one row the starting values stay, and each division prints
            // "00.000" with no places.
            if (det->RecordCount() == 1) {
                start = det->FieldByName(QStringLiteral("D%1TIME").arg(n))->AsFloat();
                paid = det->FieldByName(QStringLiteral("D%1PAID").arg(n))->AsCurrency();
                places = det->FieldByName(QStringLiteral("D%1PLACESPAID").arg(n))->AsInteger();
            }
            // A time is printed with three decimals, so 15.2 comes out as "15.200". A time of 0 or
            // less prints as the fixed text.
            divs << (start > 0 ? QString::asprintf("%3.3f", start) : QStringLiteral("00.000")) + QStringLiteral("  $")
                        + paid.ToText() + QStringLiteral("  ") + QString::number(places);
        }
        PrnObj->PrintHeader(divs.join(QStringLiteral("  | ")));
        PrnObj->PrintSubHeader(QStringLiteral(" "));
    }
    PrnObj->FramePage();
    PayoutColumnNames();
}

// The columns depend on the event, the class and the settings, and are added from left to right in
// the order they print. PayoutHeader calls this last, after the frame, on the first page and on
// later ones.
void TRaceObj::PayoutColumnNames()
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = SysObj->Timer ? SysObj->tFont : 8;
    TPrnItems items{{QStringLiteral("Place"), 5}};
    if (EventObj->Players == u"Teams")
        items << TPrnItem{QStringLiteral("TeamID"), 5} << TPrnItem{QStringLiteral("iPnts"), 5};
    // Last and first name take 10 each and a single name column takes 20, so the columns after
    // them keep their position either way.
    if (EventObj->Names) {
        if (SysObj->LastFirst)
            items << TPrnItem{QStringLiteral("Last"), 10} << TPrnItem{QStringLiteral("First"), 10};
        else
            items << TPrnItem{EventObj->NamesCaption, 20};
    }
    if (ReportPartners())
        items << TPrnItem{ReportPartnerHead(), 20};
    if (SysObj->Member && EventObj->Members)
        items << TPrnItem{QStringLiteral("Card#"), 6};
    // A judged class shows a score whatever the time settings. With UseTime on, the heading is
    // AvgTime for an average round and Time for the others. With it off, the last round of the
    // class shows the total: in a class of 3 rounds, round 3 gives TotTime and round 2 gives
    // AvgTime.
    if (EClassObj->EType == u"Judged")
        items << TPrnItem{QStringLiteral("Score"), 11};
    else if (SysObj->UseTime)
        items << TPrnItem{RType == u"Avg" ? QStringLiteral("AvgTime") : QStringLiteral("Time"), 11};
    else
        items << TPrnItem{SysObj->RRound == EClassObj->Rounds ? QStringLiteral("TotTime") : QStringLiteral("AvgTime"), 11};
    if (SysObj->Carryover)
        items << TPrnItem{QStringLiteral("Carry"), 6};
    items << TPrnItem{QStringLiteral("Money"), 12};
    f.Bold = f.Underline = true;
    PrnObj->PrintLine(items, false);
    f.Bold = f.Underline = false;
    if (!SysObj->OmitLines)
        PrnObj->DrawLine();
}

// ---------------------------------------------------------------- recording

namespace {

using PaymentPlanCalc::TPlace;
using PaymentPlanCalc::TPlan;
using PaymentPlanCalc::TRider;

// What recording the payments reads, one statement each: the payout list,
// the class's run-list rows by record, the event's open payments by payee and
// kind, and the lines the round has already.
struct TPaymentRows {
    // Kept in the order of the query, because the plan names a place by its index here. The list
    // must not be sorted or shortened between the planning and the writing.
    std::vector<TPlace> Places;
    QHash<int, TRider> Riders;
    // Maps a payee and kind of payment to the Rec of an open payment, so that new winnings can
    // join it instead of starting another.
    QHash<QString, int> OpenHeads;
    QSet<QString> Lines;
};

// The four reads have to see the same state of the database, or a payment made between two of them
// would be missed. RecordPayouts therefore calls this inside its fresh work. The queries are read
// by position, so the order of their column lists is fixed by the code that follows each.
TPaymentRows ReadPaymentRows()
{
    TPaymentRows in;
    auto rows = LocalQuery(QStringLiteral("SELECT PAY, RIDERREC, ACH, RCHECK, CASH, ECLASS, PLACE, AMOUNT FROM Payouts")
                           + ClassScopeWhere() + QStringLiteral(" ORDER BY Div, Place"));
    BindClassScope(*rows);
    rows->Open();
    TProgress().Start(QStringLiteral("Recording Payouts"), rows->RecordCount() + 1);
    for (; !rows->Eof(); rows->Next()) {
        TProgress().Step();
        const QList<TField *> &f = rows->Fields();
        // A missing RIDERREC is passed on as an empty optional and not as 0, so a list row without
        // a run-list record does not look like a reference to record 0.
        in.Places.push_back({f.at(0)->AsBoolean(),
                             f.at(1)->IsNull() ? std::nullopt : std::optional<int>(f.at(1)->AsInteger()),
                             f.at(2)->AsBoolean(), f.at(3)->AsBoolean(), f.at(4)->AsBoolean(), f.at(5)->AsString(),
                             f.at(6)->AsInteger(), f.at(7)->AsCurrency()});
    }

    // The rows of the class are read in one go and looked up by REC later, which spares a query
    // for each winner. The last value joins the three marks into one: paid in some way already.
    auto r = LocalQuery(
        QStringLiteral("SELECT REC, RIDERID, RNAME, HORSE, TEAMID, DIV, RTIME, ACH, RCHECK, CASH FROM Riders")
        + ClassScopeWhere());
    BindClassScope(*r);
    r->Open();
    for (; !r->Eof(); r->Next()) {
        const QList<TField *> &f = r->Fields();
        // the first row of a record, as a look-up by record finds it
        if (!in.Riders.contains(f.at(0)->AsInteger()))
            in.Riders.insert(f.at(0)->AsInteger(),
                             {f.at(1)->Value(), f.at(0)->Value(), f.at(2)->Value(), f.at(3)->Value(), f.at(4)->Value(),
                              f.at(5)->AsString(), f.at(6)->Value(),
                              f.at(7)->AsBoolean() || f.at(8)->AsBoolean() || f.at(9)->AsBoolean()});
    }

    // Neither class nor round limits this query, so winnings from different classes of one event
    // can end in the same open payment. The rows come in rising Rec and insert replaces an earlier
    // value: of payments 40 and 52 with the same payee and kind, 52 is kept.
    auto h =
        LocalQuery(QStringLiteral("SELECT REC, RIDERID, ACH, CCHECK FROM Journal WHERE Association = :Association AND "
                                  "Event = :Event AND Account = :Account AND Payout = :Yes AND Status = :Status "
                                  "AND RiderID IS NOT NULL ORDER BY Rec"));
    h->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    h->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    h->ParamByName(QStringLiteral("Account")) = SysObj->DrAccount;
    h->ParamByName(QStringLiteral("Yes")) = true;
    h->ParamByName(QStringLiteral("Status")) = QStringLiteral("Open");
    h->Open();
    for (; !h->Eof(); h->Next()) {
        const QList<TField *> &f = h->Fields();
        // the last of several, as before
        in.OpenHeads.insert(PaymentPlanCalc::HeadKey(f.at(1)->Value(), f.at(2)->AsBoolean(), f.at(3)->AsBoolean()),
                            f.at(0)->AsInteger());
    }

    // A line is told from a payment by its CKEY, which points to the payment it belongs to. The
    // key joins contestant, run-list record and payment, so the plan can see that a place has its
    // line already and does not need a second one.
    auto d = LocalQuery(
        QStringLiteral("SELECT RIDERID, RIDERREC, CKEY FROM Journal WHERE Association = :Association AND "
                       "Event = :Event AND EClass = :EClass AND Round_Num = :Round_Num AND CCheck = :No "
                       "AND Payout = :Yes AND RiderID IS NOT NULL AND RiderRec IS NOT NULL AND CKey IS NOT NULL"));
    d->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    d->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    d->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
    d->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
    d->ParamByName(QStringLiteral("No")) = false;
    d->ParamByName(QStringLiteral("Yes")) = true;
    d->Open();
    for (; !d->Eof(); d->Next()) {
        const QList<TField *> &f = d->Fields();
        in.Lines.insert(PaymentPlanCalc::LineKey(f.at(0)->Value(), f.at(1)->Value(), f.at(2)->AsInteger()));
    }
    return in;
}

// Rows inserted into Journal a batch a statement. What every row shares is
// bound once; the unused places of the last batch hold no key and are left
// out.
class TJournalBatch {
public:
    using TColumn = TRowBatch::TColumn;
    // Builds one INSERT fed by a SELECT: the own columns come as rows S, the shared ones as the
    // single row C, cast to their types because a bare parameter in a select list has none.
    // RDB$DATABASE is Firebird's one-row table, so the cross join adds the shared values without
    // multiplying the rows. The first own column has to be the key, since the final condition
    // drops rows where it is NULL.
    TJournalBatch(const std::vector<TColumn> &shared, const std::vector<TColumn> &own, size_t rows, size_t batch)
    {
        // The statement is no wider than needed: 60 rows with a batch of 25 give 25 places, 8 rows
        // give 8. With 0 rows one place is still made, so that the SQL text stays valid.
        const size_t n = std::clamp<size_t>(rows, 1, batch);
        QStringList names, values, shares;
        for (const TColumn &c : shared) {
            names << QLatin1String(c.Name);
            values << QStringLiteral("C.%1").arg(QLatin1String(c.Name));
            shares << QStringLiteral("CAST(:%1 AS %2) AS %1").arg(QLatin1String(c.Name), QLatin1String(c.Type));
        }
        for (const TColumn &c : own) {
            names << QLatin1String(c.Name);
            values << QStringLiteral("S.%1").arg(QLatin1String(c.Name));
        }
        FQuery = LocalQuery(
            QStringLiteral("INSERT INTO Journal (") + names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
            + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + TRowBatch::RowsSql(own, n)
            + QStringLiteral(") S CROSS JOIN (SELECT ") + shares.join(QStringLiteral(", "))
            + QStringLiteral(" FROM RDB$DATABASE) C WHERE S.%1 IS NOT NULL").arg(QLatin1String(own.front().Name)));
        FRows = std::make_unique<TRowBatch>(*FQuery, own, n);
    }
    // Sets a shared value by the column's name. It has to be set before the first rows are sent,
    // and it then holds for every statement of the batch.
    TParam &Shared(const char *name) { return FQuery->ParamByName(QString::fromLatin1(name)); }
    TParam *const *Row() { return FRows->Row(); }
    void Flush() { FRows->Flush(); }

private:
    // FRows works on the query held here. Members are destroyed in reverse order of declaration,
    // so the rows go before the query they refer to; the two must not change places.
    std::unique_ptr<TQuery> FQuery;
    std::unique_ptr<TRowBatch> FRows;
};

// Binds five of the six round columns. JDate is left to the caller, which sets one date for
// payments and lines so that a run over midnight does not split them.
void BindRoundOf(TJournalBatch &b)
{
    b.Shared("UserName") = SysObj->UserName;
    b.Shared("Association") = SysObj->Association;
    b.Shared("Event") = SysObj->Event;
    b.Shared("EClass") = SysObj->RClass;
    b.Shared("Round_Num") = SysObj->RRound;
}

// The plan's new payments and lines, their numbers taken in one block; the
// payments that took a line besides their first.
QSet<int> WritePaymentLines(const TPaymentRows &in, const TPlan &plan)
{
    // The round's own columns, as the tables give their types.
    const std::vector<TRowBatch::TColumn> round{{"UserName", "VARCHAR(30)"}, {"Association", "VARCHAR(60)"},
                                                {"Event", "INTEGER"},        {"EClass", "VARCHAR(60)"},
                                                {"Round_Num", "INTEGER"},    {"JDate", "DATE"}};
    // Some 1.5 kB a row of the statement's message, whose size has a limit.
    constexpr size_t Batch = 25;
    // These counts just set the width of the two statements. headCount may be too high: three
    // winnings that share one new payment count as 3 while a single payment row is written, and
    // the unused places carry no key.
    size_t headCount = 0, lineCount = 0;
    for (const PaymentPlanCalc::TPayment &w : plan.Payments) {
        headCount += w.Head == 0 ? 1 : 0;
        lineCount += w.Line ? 1 : 0;
    }
    std::vector<TRowBatch::TColumn> headShared = round;
    headShared.insert(
        headShared.end(),
        {{"RMemo", "VARCHAR(80)"}, {"Account", "INTEGER"}, {"Payout", "BOOLEAN"}, {"Status", "VARCHAR(30)"}});
    // The order of these own columns is the one the indexes h[0] to h[8] use further down. The
    // shared columns are bound by name, so their order is free.
    TJournalBatch heads(headShared,
                        {{"Rec", "INTEGER"},
                         {"Web", "BOOLEAN"},
                         {"RiderID", "INTEGER"},
                         {"RName", "VARCHAR(60)"},
                         {"Horse", "VARCHAR(255)"},
                         {"Credit", "NUMERIC(9,2)"},
                         {"ACH", "BOOLEAN"},
                         {"CCheck", "BOOLEAN"},
                         {"Print", "BOOLEAN"}},
                        headCount, Batch);
    std::vector<TRowBatch::TColumn> lineShared = round;
    lineShared.insert(lineShared.end(), {{"CCheck", "BOOLEAN"}, {"Payout", "BOOLEAN"}, {"Account", "INTEGER"}});
    // As with the payments, l[0] to l[8] below follow this order. CKey comes last and holds the
    // Rec of the payment the line belongs to.
    TJournalBatch lines(lineShared,
                        {{"Rec", "INTEGER"},
                         {"RiderID", "INTEGER"},
                         {"RName", "VARCHAR(60)"},
                         {"Horse", "VARCHAR(255)"},
                         {"TeamID", "INTEGER"},
                         {"RMemo", "VARCHAR(80)"},
                         {"Debit", "NUMERIC(9,2)"},
                         {"RiderRec", "INTEGER"},
                         {"CKey", "INTEGER"}},
                        lineCount, Batch);
    const QDate today = QDate::currentDate();
    BindRoundOf(heads);
    heads.Shared("JDate") = today;
    heads.Shared("RMemo") = SysObj->EName + QStringLiteral(" Payouts");
    heads.Shared("Account") = SysObj->DrAccount;
    heads.Shared("Payout") = true;
    heads.Shared("Status") = QStringLiteral("Open");
    BindRoundOf(lines);
    lines.Shared("JDate") = today;
    lines.Shared("CCheck") = false;
    lines.Shared("Payout") = true;
    lines.Shared("Account") = SysObj->PoAccount;

    QSet<int> summed;
    int next = plan.Keys > 0 ? NextMod->NextKeys(QStringLiteral("Journal"), QStringLiteral("REC"), plan.Keys) : 0;
    // Holds the key given to each planned new payment, with 0 for one not written yet. It is
    // indexed by NewHead, and the size of at least 1 keeps the look-up valid when the plan has no
    // keys.
    std::vector<int> newHeads(size_t(std::max(plan.Keys, 1)), 0);
    for (const PaymentPlanCalc::TPayment &w : plan.Payments) {
        const TRider &r = *w.Rider;
        // An existing payment keeps its key. A new one is written the first time it is met, and
        // later places of the same payment find its key in newHeads and skip the insert.
        int key = w.Head != 0 ? w.Head : newHeads[size_t(w.NewHead)];
        if (key == 0) {
            key = newHeads[size_t(w.NewHead)] = next++;
            TParam *const *h = heads.Row();
            *h[0] = key;
            *h[1] = w.Ach;
            *h[2] = r.RiderId;
            *h[3] = r.RName;
            *h[4] = r.Horse;
            h[5]->SetAsCurrency(w.Amount);
            *h[6] = w.Ach;
            *h[7] = w.Check;
            *h[8] = w.Check;
        }
        // A payment may be planned without a line. It still passes the part above, so its payment
        // row is made if it is new.
        if (!w.Line)
            continue;
        // The memo joins both sources: class and place from the payout list, division, animal and
        // time from the run list. It is cut to 80 characters to fit the RMemo column.
        const TPlace &p = in.Places[w.PlaceIndex];
        TParam *const *l = lines.Row();
        *l[0] = next++;
        *l[1] = r.RiderId;
        *l[2] = r.RName;
        *l[3] = r.Horse;
        *l[4] = r.TeamId;
        *l[5] = TRaceObj::PlaceMemo(p.EClass, r.Div, p.Place, r.Horse.toString(), r.RTime).left(80);
        l[6]->SetAsCurrency(w.Amount);
        *l[7] = r.Rec;
        *l[8] = key;
        // a new payment carries its one line's amount already
        if (w.Sums)
            summed.insert(key);
    }
    // Both batches may still hold rows that did not fill a statement. They have to be in the table
    // before RecordPayouts adds up the lines of the payments returned here.
    heads.Flush();
    lines.Flush();
    return summed;
}

// The run-list rows' marks, by kind, a few hundred rows a statement, each
// only while it is unpaid: a place paid meanwhile on another workstation
// undoes the work, which is then done again on what is stored.
void MarkPaidRows(const TPlan &plan)
{
    // The three conditions on the marks make the update its own test: a row that is marked already
    // is not matched and so is missing from the number of rows changed. The COALESCE counts a NULL
    // mark as unpaid.
    auto mark =
        LocalQuery(QStringLiteral("UPDATE Riders SET ACH = :ACH, RCheck = :RCheck, Cash = :Cash WHERE Rec") + KeyMarks()
                   + QStringLiteral(" AND COALESCE(ACH, FALSE) = FALSE AND COALESCE(RCheck, FALSE) = FALSE AND "
                                    "COALESCE(Cash, FALSE) = FALSE"));
    // The kind is a set of bits, 1 for ACH, 2 for check and 4 for cash. Kind 2 therefore writes
    // false, true, false, and all rows of a kind can share one statement.
    const QMap<int, QList<int>> byKind = PaymentPlanCalc::MarksByKind(plan);
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        mark->ParamByName(QStringLiteral("ACH")) = bool(it.key() & 1);
        mark->ParamByName(QStringLiteral("RCheck")) = bool(it.key() & 2);
        mark->ParamByName(QStringLiteral("Cash")) = bool(it.key() & 4);
        for (qsizetype from = 0; from < it.value().size(); from += KeyPiece) {
            const qsizetype n = BindKeys(*mark, it.value(), from);
            // With 200 keys bound and 199 rows changed, one place was paid elsewhere in the
            // meantime. The exception leaves before the commit in RecordPayouts, so the payments
            // and lines written just before are not kept either.
            if (mark->ExecSQL() != n)
                throw EUpdateConflict(QStringLiteral("A place won"), 0);
        }
    }
}

} // namespace

// Turns the confirmed payout list into Journal payments. The plan is made in memory from what was
// read, then the payments and lines are written, the run-list rows marked, the list emptied and
// the sums brought up to date, with a single commit at the end. A database error is reported in
// words and leaves none of it.
void TRaceObj::RecordPayouts()
{
    // Read and written on one fresh snapshot, again when another workstation
    // paid one of these places at the same moment.
    QStringList alreadyPaid;
    try {
        FreshWork([&] {
            // Read inside the work and not before it, so that a repeated pass plans from what is
            // stored by then. The plan refers to places by index, so these rows have to live
            // unchanged until the writing is done.
            const TPaymentRows in = ReadPaymentRows();
            const TPlan plan = PaymentPlanCalc::PlanPayments(in.Places, in.Riders, in.OpenHeads, in.Lines);
            // Assigned and not appended, so a repeated pass replaces the names of the pass before.
            // They are shown after the work has succeeded.
            alreadyPaid = plan.AlreadyPaid;

            TLocalWork work;
            const QSet<int> summed = WritePaymentLines(in, plan);
            MarkPaidRows(plan);
            TProgress().Zero();

            // The scope here is the event and not the class: rows of its other classes go as well,
            // and GenPayments makes a class's list again from the run list when it is next asked
            // for.
            auto del = LocalQuery(QStringLiteral("DELETE FROM Payouts WHERE Association = :Association AND Event = :Event"));
            del->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            del->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            del->ExecSQL();

            // A payment that took a line besides its first carries the sum of its
            // lines, summed by the engine.
            if (!summed.isEmpty()) {
                // The sum is taken from the stored lines instead of adding to the old credit, so
                // it comes out right however many lines were added: lines of 120.00 and 80.00 give
                // 200.00. It has to run after the lines are flushed.
                auto credit = LocalQuery(QStringLiteral("UPDATE Journal h SET Credit = (SELECT COALESCE(SUM(l.Debit), 0) FROM Journal l "
                                                        "WHERE l.CKey = h.Rec) WHERE h.Rec = :Rec"));
                for (int key : summed) {
                    credit->ParamByName(QStringLiteral("Rec")) = key;
                    credit->ExecSQL();
                }
            }
            work.Commit();
            TProgress().Finish();
        });
    } catch (const EDatabaseError &e) {
        TProgress().Finish();
        Dialogs::MessageBox(QStringLiteral("The payments were not recorded: ") + DatabaseErrorInWords(e.Message),
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        return;
    }
    if (!alreadyPaid.isEmpty()) {
        alreadyPaid.removeDuplicates();
        Dialogs::MessageBox(QStringLiteral("These winnings are in a payment already (made since this list was read, on "
                                           "another workstation) and are not paid again: ")
                                + alreadyPaid.join(QStringLiteral(", ")) + u'.',
                            Dialogs::Title(), TMsgButtons::OK, TMsgKind::Warning);
    }
}

// ---------------------------------------------------------------- corrections

void TRaceObj::ReloadRoundRow()
{
    // Opening the row again replaces the values held from before a write. The methods below that
    // change the round's row call this after their commit, so the screen shows what was stored.
    OpenRoundRow();
    if (MainView)
        MainView->ShowRoundTotals();
}

// Copies the stored round into SysObj and this object. Without a connection, a class or exactly
// one row it returns early and leaves the values in memory as they are, so a caller cannot take
// its return as proof that they are fresh.
void TRaceObj::ReadRoundState()
{
    if (!ServerMod || !ServerMod->DBConnected || SysObj->RClass.isEmpty())
        return;
    TDataSet *d = OpenRoundRow();
    if (d->RecordCount() != 1)
        return;
    SysObj->RDraw = d->FieldByName(QStringLiteral("RDRAW"))->AsBoolean();
    SysObj->Standings = d->FieldByName(QStringLiteral("STANDINGS"))->AsBoolean();
    SysObj->Payouts = d->FieldByName(QStringLiteral("PAID"))->AsBoolean();
    Entries = d->FieldByName(QStringLiteral("ENTRIES"))->AsInteger();
    RMoney = d->FieldByName(QStringLiteral("RMONEY"))->AsCurrency();
    LoadResults(*d);
    if (MainView)
        MainView->ShowRoundTotals();
}

void TRaceObj::ResultsChanged() { ResultsChanged(SysObj->RClass, SysObj->RRound); }

// Withdraws a payout once the results it was made from have changed: the round is marked unpaid
// and the class's payment list is emptied. The round may be another than the one on screen, in
// which case just the database is changed. No money or place in the run list is touched here.
void TRaceObj::ResultsChanged(const QString &EClass, int Round)
{
    // Kept apart from bind because the delete from Payouts has no Round_Num parameter: the list
    // belongs to the class.
    const auto bindClass = [&](TDataSet &q) {
        q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
        q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
        q.ParamByName(QStringLiteral("EClass")) = EClass;
    };
    const auto bind = [&](TDataSet &q) {
        bindClass(q);
        q.ParamByName(QStringLiteral("Round_Num")) = Round;
    };
    const bool shown = EClass == SysObj->RClass && Round == SysObj->RRound;
    // Whether the round is paid is the database's, not this window's: the
    // payouts may have been computed on another workstation.
    {
        auto paid = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM EClassesDet") + RoundScopeWhere()
                               + QStringLiteral(" AND Paid"));
        bind(*paid);
        paid->Open();
        // The round is not paid in the database, so there is nothing to withdraw. This window may
        // still believe it is, and then its flag and its controls are put right.
        if (paid->Fields().at(0)->AsInteger() == 0) {
            if (shown && SysObj->Payouts) {
                SysObj->Payouts = false;
                RaceControls(true);
            }
            return;
        }
    }
    {
        // The flag and the list change in one work, so a list made from withdrawn payouts cannot
        // remain beside an unpaid round.
        TLocalWork work;
        auto upd = LocalQuery(QStringLiteral("UPDATE EClassesDet SET Paid = :Paid") + RoundScopeWhere());
        upd->ParamByName(QStringLiteral("Paid")) = false;
        bind(*upd);
        upd->ExecSQL();
        // The class's winner payments were made from this round's payouts.
        auto del = LocalQuery(QStringLiteral("DELETE FROM Payouts") + ClassScopeWhere());
        bindClass(*del);
        del->ExecSQL();
        work.Commit();
    }
    if (!shown)
        return;
    SysObj->Payouts = false;
    ReloadRoundRow();
    RaceControls(true);
}

// Adds up the paid money and places of each division again from the run list, for use after money
// was changed there. The totals are written first and taken into the members after the commit, so
// a failed write leaves the members as they were.
void TRaceObj::PaidChanged()
{
    Currency paid[DivisionCount];
    int placesPaid[DivisionCount] = {};
    auto q = LocalQuery(QStringLiteral("SELECT DIV, RMONEY FROM Riders") + RoundScopeWhere()
                        + QStringLiteral(" AND RMoney > 0"));
    BindRoundScope(*q);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        // Division n is kept at index n - 1. Rows whose division gives no number in range are left
        // out of the totals. Two rows of division 2 with 100.00 and 60.00 give paid[1] = 160.00
        // and placesPaid[1] = 2.
        const int n = DivNumber(q->Fields().at(0)->AsString());
        if (n < 1 || n > DivisionCount)
            continue;
        paid[n - 1] += q->Fields().at(1)->AsCurrency();
        placesPaid[n - 1] += 1;
    }
    QStringList sets;
    // One arg call replaces all four marks, as QString fills every place with the same number. For
    // n = 1 the text is "D1Paid = :D1Paid, D1PlacesPaid = :D1PlacesPaid", and the loop below binds
    // parameters of those names.
    for (int n = 1; n <= DivisionCount; ++n)
        sets << QStringLiteral("D%1Paid = :D%1Paid, D%1PlacesPaid = :D%1PlacesPaid").arg(n);
    TLocalWork work;
    auto upd = LocalQuery(QStringLiteral("UPDATE EClassesDet SET ") + sets.join(QStringLiteral(", ")) + RoundScopeWhere());
    for (int i = 0; i < DivisionCount; ++i) {
        upd->ParamByName(QStringLiteral("D%1Paid").arg(i + 1)).SetAsCurrency(paid[i]);
        upd->ParamByName(QStringLiteral("D%1PlacesPaid").arg(i + 1)) = placesPaid[i];
    }
    BindRoundScope(*upd);
    upd->ExecSQL();
    work.Commit();
    Currency *held[] = {&D1Paid, &D2Paid, &D3Paid, &D4Paid, &D5Paid, &D6Paid};
    Currency *unpaid[] = {&D1UnPaid, &D2UnPaid, &D3UnPaid, &D4UnPaid, &D5UnPaid, &D6UnPaid};
    // The divisions' money is an input and stays as it is; just the paid part has changed. With
    // 500.00 in the division and 160.00 paid, 340.00 is left unpaid.
    const Currency money[] = {D1Money, D2Money, D3Money, D4Money, D5Money, D6Money};
    int *places[] = {&D1PlacesPaid, &D2PlacesPaid, &D3PlacesPaid, &D4PlacesPaid, &D5PlacesPaid, &D6PlacesPaid};
    for (int i = 0; i < DivisionCount; ++i) {
        *held[i] = paid[i];
        *unpaid[i] = money[i] - paid[i];
        *places[i] = placesPaid[i];
    }
    ReloadRoundRow();
}

// Writes the purse figures as the members hold them and works nothing out, so the caller has to
// bring RMoney in line with entries, fee, percentage and added money first. The division figures
// in the row are left alone.
void TRaceObj::StorePurse()
{
    TLocalWork work;
    auto upd = LocalQuery(QStringLiteral("UPDATE EClassesDet SET Entries = :Entries, Riders = :Riders, Fee = :Fee, "
                                         "PayPercent = :PayPercent, Added = :Added, RMoney = :RMoney, Maintain = :Maintain")
                          + RoundScopeWhere());
    upd->ParamByName(QStringLiteral("Entries")) = Entries;
    upd->ParamByName(QStringLiteral("Riders")) = EClassObj->Riders;
    upd->ParamByName(QStringLiteral("Fee")).SetAsCurrency(Fee);
    upd->ParamByName(QStringLiteral("PayPercent")) = PayPercent;
    upd->ParamByName(QStringLiteral("Added")).SetAsCurrency(Added);
    upd->ParamByName(QStringLiteral("RMoney")).SetAsCurrency(RMoney);
    upd->ParamByName(QStringLiteral("Maintain")) = Maintain;
    BindRoundScope(*upd);
    upd->ExecSQL();
    work.Commit();
    ReloadRoundRow();
}
