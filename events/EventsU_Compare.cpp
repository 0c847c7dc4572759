// The links between ledger lines and run-list rows put right: a class
// round's run list against its ledger lines or its teams, and a whole
// event's rows linked again after its indexes were rebuilt.

#include "EventsU.h"

#include <QCoreApplication>
#include <algorithm>
#include <QHash>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QSet>

#include "core/BKMsgDlgU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "races/PayModU.h"
#include "races/RacesU.h"

namespace {

// Brings the run-list rows in Riders back into agreement with the records they stand for. The
// ledger and team comparisons work on the class round now selected in SysObj, the relinking on its
// whole event. Each reads its source rows through local queries, writes them back inside a
// TLocalWork that ends with Commit, and moves a gauge meanwhile. The link itself is a run's GJRec
// and UserName, matched to Rec and UserName of a Journal line. The ledger comparison goes both
// ways: lines without runs get them first, then the run list is read again to drop rows without a
// line and select duplicates.
QVariantHash RoundScope()
{
    return {{QStringLiteral("Association"), SysObj->Association},
            {QStringLiteral("Event"), SysObj->Event},
            {QStringLiteral("EClass"), SysObj->RClass},
            {QStringLiteral("Round"), SysObj->RRound}};
}

// The parameter names are the keys of RoundScope(), so a statement with this clause can be bound
// by looping over that hash. The leading space is needed because the text is joined straight onto
// a table name.
const QString RoundWhere = QStringLiteral(
    " WHERE Association = :Association AND Event = :Event AND EClass = :EClass AND Round_Num = :Round");
// A winner's payment lines name the class round too, but are no entries.
const QString EntryLines = QStringLiteral(" AND COALESCE(Payout, FALSE) = FALSE");

// The text by which two rows count as the same entry. A null gives an empty string, so a null
// animal and an empty one compare as equal; the space is there even when both parts are empty.
QString NameAndAnimal(const QVariant &name, const QVariant &horse) { return name.toString() + u' ' + horse.toString(); }

// Tests for null only, so a stored 0 counts as a value. Where a zero draw must not count,
// CompareLedger adds its own "> 0" test.
bool HasValue(TField *f) { return !f->IsNull(); }

// One query made from this text is used again for row after row, so a caller has to set all
// fourteen parameters each time, nulls included; otherwise a row could take over a value of the
// one before.
const QString InsertRun = QStringLiteral(
    "INSERT INTO Riders (Rec, UserName, Association, Event, EClass, Round_Num, RiderID, RName, Horse, TeamID, DGroup, "
    "RDraw, Carryover, GJRec) VALUES (:Rec, :UserName, :Association, :Event, :EClass, :Round_Num, :RiderID, :RName, "
    ":Horse, :TeamID, :DGroup, :RDraw, :Carryover, :GJRec)");

// A new run-list row from a ledger line; its draw only when the line has one.
void InsertFromLine(TQuery &ins, TDataSet &line, bool withDraw)
{
    // Each call draws its own number, so calling this three times for one line gives three runs
    // that differ in Rec and share one GJRec.
    ins.ParamByName(QStringLiteral("Rec")) = NextMod->NextRiderRec();
    // These nine names are the same in both tables, so one literal serves as parameter and as
    // field. UserName is the line's, not the current user's, because it is half of the link.
    for (const char *c : {"UserName", "Association", "Event", "EClass", "Round_Num", "RiderID", "RName", "Horse", "TeamID"})
        ins.ParamByName(QString::fromLatin1(c)) = line.FieldByName(QString::fromLatin1(c))->Value();
    // Group and draw go together: without a draw both are stored as null, even when the line holds
    // a group.
    ins.ParamByName(QStringLiteral("DGroup")) = withDraw ? line.FieldByName(QStringLiteral("DGROUP"))->Value() : QVariant();
    ins.ParamByName(QStringLiteral("RDraw")) = withDraw ? line.FieldByName(QStringLiteral("RDRAW"))->Value() : QVariant();
    ins.ParamByName(QStringLiteral("Carryover")) = line.FieldByName(QStringLiteral("CARRY"))->AsBoolean();
    ins.ParamByName(QStringLiteral("GJRec")) = line.FieldByName(QStringLiteral("REC"))->Value();
    ins.ExecSQL();
}

// The comparisons put a placeholder in the memo's first line and append names below it while they
// work. The total is known only at the end, so it replaces that first line here and the names
// stay.
void ShowResult(const QString &first)
{
    QStringList lines = BKMsgDlg->Lines();
    // Writing to index 0 of an empty list would be out of range, so an empty memo gets the line
    // appended instead.
    if (lines.isEmpty())
        lines << first;
    else
        lines[0] = first;
    BKMsgDlg->MsgMemo->setPlainText(lines.join(u'\n'));
}

} // namespace

// Works in two passes. The first walks the ledger lines, adds runs for lines that have none and
// updates the others, noting in "goes" how many runs each line allows. The second walks the run
// list, deletes runs that no line backs and marks duplicates against those numbers. The first has
// to be committed before the second opens its query, since the rows just added are judged as well.
void TEventObj::CompareLedger()
{
    BKMsgDlg->MsgMemo->clear();
    BKMsgDlg->MsgMemo->appendPlainText(QStringLiteral("Added "));
    const QVariantHash scope = RoundScope();
    auto lines = LocalQuery(QStringLiteral("SELECT * FROM Journal") + RoundWhere + EntryLines + QStringLiteral(" ORDER BY Rec"),
                            scope);
    lines->Open();
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Comparing Ledger"), lines->RecordCount() + 1);
    gauge.SecondShown(false);
    auto count = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Riders") + RoundWhere, scope);
    count->Open();
    // Counted once, before the first insert, and not changed afterwards. In a round that starts
    // without runs, each line is therefore treated as new, whatever the lookup finds later in the
    // loop.
    const int runsBefore = count->Fields().at(0)->AsInteger();

    // The order by Rec matters: the first row is the one that takes over the line's draw further
    // down.
    auto linked = LocalQuery(QStringLiteral("SELECT Rec, UserName, RDraw FROM Riders") + RoundWhere
                             + QStringLiteral(" AND GJRec = :GJRec AND UserName = :UserName ORDER BY Rec"));
    auto ins = LocalQuery(InsertRun);
    // No Rec in the condition, so this reaches all runs of the line in the round. Name, animal,
    // team and carryover are common to its goes, while a draw belongs to a single run and has its
    // own statement.
    auto upd = LocalQuery(QStringLiteral("UPDATE Riders SET RName = :RName, Horse = :Horse, TeamID = :TeamID, Carryover = "
                                         ":Carryover")
                          + RoundWhere + QStringLiteral(" AND GJRec = :GJRec AND UserName = :UserName"));
    auto updDraw = LocalQuery(QStringLiteral("UPDATE Riders SET DGroup = :DGroup, RDraw = :RDraw WHERE Rec = :Rec AND "
                                             "UserName = :UserName"));
    QHash<QString, int> goes; // ledger key -> goes bought
    int added = 0;
    {
        TLocalWork work;
        for (; !lines->Eof(); lines->Next()) {
            TDataSet &l = *lines;
            const QVariant rec = l.FieldByName(QStringLiteral("REC"))->Value(), user = l.FieldByName(QStringLiteral("USERNAME"))->Value();
            // A GOS below 1 still counts as one go, so an entry line is worth at least one run: 0
            // gives 1, 3 gives 3.
            const int bought = std::max(1, l.FieldByName(QStringLiteral("GOS"))->AsInteger());
            // The second pass builds the same "Rec|UserName" text from a run's GJRec and UserName,
            // so both sides have to keep this form.
            goes.insert(rec.toString() + u'|' + user.toString(), bought);
            linked->Close();
            for (auto it = scope.begin(); it != scope.end(); ++it)
                linked->ParamByName(it.key()) = it.value();
            linked->ParamByName(QStringLiteral("GJRec")) = rec;
            linked->ParamByName(QStringLiteral("UserName")) = user;
            linked->Open();
            // A line counts as present as soon as one run is linked to it, so rows are added only
            // where the lookup is empty or the round had no runs at all.
            if (runsBefore == 0 || linked->IsEmpty()) {
                // Every go the line bought gets its row.
                for (int i = 0; i < bought; ++i)
                    InsertFromLine(*ins, l, HasValue(l.FieldByName(QStringLiteral("RDRAW"))));
                BKMsgDlg->MsgMemo->appendPlainText(l.FieldByName(QStringLiteral("RNAME"))->AsString() + QStringLiteral(" / ")
                                                   + l.FieldByName(QStringLiteral("HORSE"))->AsString());
                // Counts ledger lines, not rows: a line with 3 goes adds three runs and raises the
                // total by one.
                ++added;
            } else {
                for (const char *c : {"RName", "Horse", "TeamID"})
                    upd->ParamByName(QString::fromLatin1(c)) = l.FieldByName(QString::fromLatin1(c))->Value();
                upd->ParamByName(QStringLiteral("Carryover")) = l.FieldByName(QStringLiteral("CARRY"))->AsBoolean();
                upd->ParamByName(QStringLiteral("GJRec")) = rec;
                upd->ParamByName(QStringLiteral("UserName")) = user;
                for (auto it = scope.begin(); it != scope.end(); ++it)
                    upd->ParamByName(it.key()) = it.value();
                upd->ExecSQL();
                // A draw the line does not hold never wipes the one the
                // draw gave the run.
                if (HasValue(linked->Fields().at(2)) && l.FieldByName(QStringLiteral("RDRAW"))->AsInteger() > 0) {
                    // Only the linked run with the lowest Rec gets the line's group and draw;
                    // further goes keep their own. The test above also means that a run without a
                    // draw is not given one here.
                    updDraw->ParamByName(QStringLiteral("DGroup")) = l.FieldByName(QStringLiteral("DGROUP"))->Value();
                    updDraw->ParamByName(QStringLiteral("RDraw")) = l.FieldByName(QStringLiteral("RDRAW"))->Value();
                    updDraw->ParamByName(QStringLiteral("Rec")) = linked->Fields().at(0)->Value();
                    updDraw->ParamByName(QStringLiteral("UserName")) = linked->Fields().at(1)->Value();
                    updDraw->ExecSQL();
                }
            }
            gauge.Step();
        }
        work.Commit();
    }

    // Run list to ledger: rows no line of the round backs go; rows of one
    // name and animal from another line, or past the goes a line bought,
    // are duplicates.
    TQuery &r = *QryMod->RidersQry;
    {
        // The inner block ends the guard as soon as the query is open again, so the flag is not
        // held through the walk and the deletions.
        TFlagGuard guard(SysObj->UpDating);
        r.Close();
        // Sorting by name and animal puts equal entries next to each other. The duplicate test
        // depends on it, because it compares a row only with the one before.
        r.SetSQL(QStringLiteral("SELECT * FROM Riders") + RoundWhere + QStringLiteral(" ORDER BY RName, Horse"));
        for (auto it = scope.begin(); it != scope.end(); ++it)
            r.ParamByName(it.key()) = it.value();
        r.Open();
    }
    gauge.Zero();
    gauge.Range(r.RecordCount() + 1);
    // Without a main view there is no grid. The pass still deletes and collects; only the
    // selecting falls away.
    TDBGrid *grid = MainView ? MainView->Grid(TMainView::TGrid::Riders) : nullptr;
    if (grid && grid->selectionModel())
        grid->selectionModel()->clearSelection();
    // Looks only among the round's entry lines, so a run whose GJRec leads to another round or to
    // a payment line finds nothing and counts as unbacked.
    auto line = LocalQuery(QStringLiteral("SELECT RName, Horse FROM Journal") + RoundWhere + EntryLines
                           + QStringLiteral(" AND Rec = :Rec AND UserName = :UserName"));
    const int recIx = r.FieldByName(QStringLiteral("REC"))->Index, userIx = r.FieldByName(QStringLiteral("USERNAME"))->Index,
              gjIx = r.FieldByName(QStringLiteral("GJREC"))->Index, nameIx = r.FieldByName(QStringLiteral("RNAME"))->Index,
              horseIx = r.FieldByName(QStringLiteral("HORSE"))->Index;
    // Collected here and deleted after the walk, because a deletion inside the loop would shift
    // the row numbers it counts through.
    QList<std::pair<QVariant, QVariant>> orphans;
    QSet<QString> duplicates;
    QHash<QString, int> seen;
    QString prior, priorLine;
    for (int row = 0; row < r.RecordCount(); ++row) {
        const QVariant gj = r.RowValue(row, gjIx), user = r.RowValue(row, userIx);
        const QString here = NameAndAnimal(r.RowValue(row, nameIx), r.RowValue(row, horseIx));
        line->Close();
        for (auto it = scope.begin(); it != scope.end(); ++it)
            line->ParamByName(it.key()) = it.value();
        line->ParamByName(QStringLiteral("Rec")) = gj;
        line->ParamByName(QStringLiteral("UserName")) = user;
        line->Open();
        // A run is unbacked when it has no link, when the link finds no entry line in this round,
        // or when that line names another pair. A change of name in the ledger does not end up
        // here, since the first pass has already copied it to the runs.
        if (gj.isNull() || line->IsEmpty()
            || NameAndAnimal(line->Fields().at(0)->Value(), line->Fields().at(1)->Value()) != here) {
            orphans << std::pair{r.RowValue(row, recIx), user};
            // This row is going to be deleted, so the next one must not be measured against it. An
            // empty "prior" matches no row, because the compared text holds at least the space.
            prior.clear();
            priorLine.clear();
        } else {
            const QString key = gj.toString() + u'|' + user.toString();
            // For a line with 2 goes, the runs count 1, 2, 3 and the third is marked, as 3 > 2.
            // Two adjoining runs of the same name and animal are marked at once when their lines
            // differ, but not when they share a line, where only the count decides.
            const int count = ++seen[key];
            if ((here == prior && key != priorLine) || count > goes.value(key, 1))
                duplicates.insert(r.RowValue(row, recIx).toString() + u'|' + user.toString());
            prior = here;
            priorLine = key;
        }
        gauge.Step();
    }
    for (const auto &[rec, user] : orphans) {
        // Each row is searched for anew by Rec and UserName, as every deletion moves the rows
        // behind it.
        for (int row = 0; row < r.RecordCount(); ++row)
            if (r.RowValue(row, recIx) == rec && r.RowValue(row, userIx) == user) {
                // RowValue counts rows from 0 and SetRecNo from 1, hence the added one.
                r.SetRecNo(row + 1);
                r.Delete();
                break;
            }
    }
    r.First();
    if (RaceObj)
        RaceObj->ViewRidersQry();
    bool marked = false;
    // Only the duplicates stand out, not the row the grid stands on.
    if (grid && grid->selectionModel())
        grid->selectionModel()->clearSelection();
    // Duplicates were noted by key and not by row number because the deletions have moved rows
    // since. A row of the query is taken to be the same row of the grid's model.
    if (grid && grid->selectionModel() && grid->model())
        for (int row = 0; row < r.RecordCount(); ++row)
            if (duplicates.contains(r.RowValue(row, recIx).toString() + u'|' + r.RowValue(row, userIx).toString())) {
                grid->selectionModel()->select(grid->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
                marked = true;
            }
    gauge.Fill();
    gauge.Shown(false);
    // Lets the hidden gauge and the new selection be painted before the modal dialog opens.
    QCoreApplication::processEvents();
    ShowResult(QStringLiteral("Added ") + QString::number(added) + QStringLiteral(" Riders"));
    if (marked || (!grid && !duplicates.isEmpty()))
        BKMsgDlg->MsgMemo->appendPlainText(QStringLiteral("Duplicates are highlighted."));
    Dialogs::ShowModal(BKMsgDlg);
}

// Goes through the round's teams. A team without a run gets one, taken from its ledger line if
// there is one and otherwise from the team itself; a team with runs has the first of them
// refreshed. Unlike the ledger comparison, this deletes and marks nothing.
void TEventObj::CompareTeams()
{
    BKMsgDlg->MsgMemo->clear();
    BKMsgDlg->MsgMemo->appendPlainText(QStringLiteral("Added "));
    const QVariantHash scope = RoundScope();
    auto teams = LocalQuery(QStringLiteral("SELECT * FROM Teams") + RoundWhere + QStringLiteral(" ORDER BY TeamID ASC"), scope);
    teams->Open();
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Comparing Teams"), teams->RecordCount() + 1);
    gauge.SecondShown(false);
    // Only the class round's own rows: a team of another class keeps its runs.
    auto runs = LocalQuery(QStringLiteral("SELECT Rec, UserName, GJRec FROM Riders") + RoundWhere
                           + QStringLiteral(" AND TeamID = :TeamID ORDER BY Rec"));
    // Only the first row is used, so the descending order picks the line with the highest group
    // and, within it, the highest draw.
    auto lines = LocalQuery(QStringLiteral("SELECT * FROM Journal") + RoundWhere + EntryLines
                            + QStringLiteral(" AND TeamID = :TeamID ORDER BY DGroup DESC, RDraw DESC"));
    auto backing = LocalQuery(QStringLiteral("SELECT DGroup, RDraw, Carry FROM Journal") + RoundWhere + EntryLines
                              + QStringLiteral(" AND Rec = :Rec AND UserName = :UserName"));
    auto ins = LocalQuery(InsertRun);
    auto upd = LocalQuery(QStringLiteral("UPDATE Riders SET RName = :RName, Horse = :Horse, DGroup = :DGroup, RDraw = "
                                         ":RDraw, Carryover = :Carryover WHERE Rec = :Rec AND UserName = :UserName"));
    auto bind = [&scope](TQuery &q) {
        for (auto it = scope.begin(); it != scope.end(); ++it)
            q.ParamByName(it.key()) = it.value();
    };
    int added = 0;
    {
        TLocalWork work;
        for (; !teams->Eof(); teams->Next()) {
            TDataSet &t = *teams;
            const QVariant teamId = t.FieldByName(QStringLiteral("TEAMID"))->Value();
            const QString header = t.FieldByName(QStringLiteral("HEADER"))->AsString();
            // FindField returns null for a column that does not exist, where FieldByName would
            // raise an error. The animal is then an empty string, not a null.
            TField *healer = t.FindField(QStringLiteral("HEALER"));
            const QString name = header.isEmpty() ? t.FieldByName(QStringLiteral("TNAME"))->AsString() : header;
            const QVariant horse = healer ? healer->Value() : QVariant(QString());
            runs->Close();
            bind(*runs);
            runs->ParamByName(QStringLiteral("TeamID")) = teamId;
            runs->Open();
            if (runs->IsEmpty()) {
                lines->Close();
                bind(*lines);
                lines->ParamByName(QStringLiteral("TeamID")) = teamId;
                lines->Open();
                if (lines->IsEmpty()) {
                    ins->ParamByName(QStringLiteral("Rec")) = NextMod->NextRiderRec();
                    ins->ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
                    ins->ParamByName(QStringLiteral("Association")) = SysObj->Association;
                    ins->ParamByName(QStringLiteral("Event")) = SysObj->Event;
                    ins->ParamByName(QStringLiteral("EClass")) = SysObj->RClass;
                    ins->ParamByName(QStringLiteral("Round_Num")) = SysObj->RRound;
                    ins->ParamByName(QStringLiteral("RiderID")) = t.FieldByName(QStringLiteral("RIDERID"))->Value();
                    ins->ParamByName(QStringLiteral("RName")) = name;
                    ins->ParamByName(QStringLiteral("Horse")) = horse;
                    ins->ParamByName(QStringLiteral("TeamID")) = teamId;
                    // With no ledger line there is no draw to take and nothing to link to. A row
                    // with a null GJRec is one that CompareLedger would delete as unbacked.
                    for (const char *c : {"DGroup", "RDraw", "GJRec"})
                        ins->ParamByName(QString::fromLatin1(c)) = QVariant();
                    ins->ParamByName(QStringLiteral("Carryover")) = false;
                    ins->ExecSQL();
                    BKMsgDlg->MsgMemo->appendPlainText(QStringLiteral(" / "));
                } else {
                    InsertFromLine(*ins, *lines, true);
                    BKMsgDlg->MsgMemo->appendPlainText(lines->FieldByName(QStringLiteral("RNAME"))->AsString()
                                                       + QStringLiteral(" / ")
                                                       + lines->FieldByName(QStringLiteral("HORSE"))->AsString());
                }
                ++added;
            } else {
                backing->Close();
                bind(*backing);
                backing->ParamByName(QStringLiteral("Rec")) = runs->Fields().at(2)->Value();
                backing->ParamByName(QStringLiteral("UserName")) = runs->Fields().at(1)->Value();
                backing->Open();
                // Group, draw and carryover are taken from the run's line only if exactly one is
                // found. A run without a link finds none, so its group and draw become null and
                // its carryover false; name and animal come from the team in either case.
                const bool one = backing->RecordCount() == 1;
                upd->ParamByName(QStringLiteral("RName")) = name;
                upd->ParamByName(QStringLiteral("Horse")) = horse;
                upd->ParamByName(QStringLiteral("DGroup")) = one ? backing->Fields().at(0)->Value() : QVariant();
                upd->ParamByName(QStringLiteral("RDraw")) = one ? backing->Fields().at(1)->Value() : QVariant();
                upd->ParamByName(QStringLiteral("Carryover")) = one && backing->Fields().at(2)->AsBoolean();
                upd->ParamByName(QStringLiteral("Rec")) = runs->Fields().at(0)->Value();
                upd->ParamByName(QStringLiteral("UserName")) = runs->Fields().at(1)->Value();
                upd->ExecSQL();
            }
            gauge.Step();
        }
        work.Commit();
    }
    gauge.Fill();
    gauge.Shown(false);
    ShowResult(QStringLiteral("Added ") + QString::number(added) + QStringLiteral(" Teams"));
    Dialogs::ShowModal(BKMsgDlg);
    if (RaceObj)
        RaceObj->ChangeClass();
}

// Finds for each run of the event the one ledger line with the same class, round, name and animal,
// and writes that line's key into the run. The GJRec a run holds now is not read. A database error
// leaves all links, and the Rebuild mark, as they were.
void TEventObj::FixLinks()
{
    // Closed first so that none of these shared queries stays open on the old links. Nothing in
    // this method opens them again.
    for (TQuery *q : {QryMod->EventsQry, QryMod->JournalQry, QryMod->Charges, QryMod->RidersQry})
        q->Close();
    if (PayMod)
        for (TQuery *q : {PayMod->EClassesDet, PayMod->StandingsQry, PayMod->PlacesQry})
            if (q)
                q->Close();
    const QVariantHash event{{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}};
    auto runs = LocalQuery(QStringLiteral("SELECT Rec, UserName, EClass, Round_Num, RName, Horse FROM Riders WHERE "
                                          "Association = :Association AND Event = :Event ORDER BY Rec"),
                           event);
    runs->Open();
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Fixing Riders"), runs->RecordCount() + 1);
    gauge.SecondShown(false);
    gauge.Zero(1);
    // Two lines of one name and animal in a round cannot tell which run is
    // whose: such runs keep the links they have.
    auto lines = LocalQuery(QStringLiteral(
        "SELECT Rec, UserName FROM Journal WHERE Association = :Association AND Event = :Event AND EClass = :EClass AND "
        "Round_Num = :Round AND COALESCE(RName, '') = :RName AND COALESCE(Horse, '') = :Horse"));
    // UserName is both part of the key being searched and a value being changed, so the old and
    // the new one need separate parameters.
    auto upd = LocalQuery(QStringLiteral("UPDATE Riders SET UserName = :NewUser, GJRec = :GJRec WHERE Rec = :Rec AND "
                                         "UserName = :UserName"));
    try {
        // Declared inside the try, so on an error the uncommitted work has already ended when the
        // handler shows its message.
        TLocalWork work;
        for (; !runs->Eof(); runs->Next()) {
            lines->Close();
            lines->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            lines->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            lines->ParamByName(QStringLiteral("EClass")) = runs->Fields().at(2)->Value();
            lines->ParamByName(QStringLiteral("Round")) = runs->Fields().at(3)->Value();
            // AsString turns a null into an empty string, which pairs with the COALESCE in the
            // query. Comparing null with null in SQL would match nothing.
            lines->ParamByName(QStringLiteral("RName")) = runs->Fields().at(4)->AsString();
            lines->ParamByName(QStringLiteral("Horse")) = runs->Fields().at(5)->AsString();
            lines->Open();
            // A run for which no line is found is left alone as well; runs are neither added nor
            // deleted here.
            if (lines->RecordCount() == 1) {
                upd->ParamByName(QStringLiteral("NewUser")) = lines->Fields().at(1)->Value();
                upd->ParamByName(QStringLiteral("GJRec")) = lines->Fields().at(0)->Value();
                upd->ParamByName(QStringLiteral("Rec")) = runs->Fields().at(0)->Value();
                upd->ParamByName(QStringLiteral("UserName")) = runs->Fields().at(1)->Value();
                upd->ExecSQL();
            }
            gauge.Step();
            QCoreApplication::processEvents();
        }
        // Cleared in the same unit as the links, so the mark cannot be gone from the database
        // while the new links were not saved.
        LocalQuery(QStringLiteral("UPDATE Events SET Rebuild = FALSE WHERE Association = :Association AND Event = :Event"),
                   event)
            ->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        gauge.Shown(false);
        ShowNotSaved(e.Message);
        return;
    }
    // Follows the database only after Commit; the error path has returned before this point.
    Rebuild = false;
    gauge.Fill();
    gauge.Fill(1);
    gauge.Shown(false);
    gauge.SecondShown(false);
    Dialogs::MessageBox(QStringLiteral("Links for this event have been rebuilt"), Dialogs::Title());
}
