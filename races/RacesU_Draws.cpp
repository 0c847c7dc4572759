// Draws of the current class round: a new draw of every entry, a further
// group for the entries not yet drawn, the spacing of one contestant's runs,
// stock numbers for teams, heats, and the drag marks.

#include "RacesU.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <numeric>

#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "races/DragFrmU.h"
#include "races/DrawCalcU.h"
#include "races/DrawOrderFrmU.h"

namespace {

using DrawCalc::TDrawRow;

// The round's rows that match the extra condition, in the statement's order.
std::vector<TDrawRow> ReadRows(const QString &where, const QString &order,
                               const std::function<void(TQuery &)> &bind = {})
{
    // The select list is read back by position below, f[0] for REC to f[6] for RUN, so the two
    // have to change together. The extra condition follows the round scope and must start with "
    // AND"; an empty one reads the whole round.
    auto q = LocalQuery(QStringLiteral("SELECT REC, USERNAME, RNAME, DGROUP, RDRAW, TEAMID, RUN FROM Riders")
                        + RoundScopeWhere() + where + QStringLiteral(" ORDER BY ") + order);
    BindRoundScope(*q);
    if (bind)
        bind(*q);
    q->Open();
    std::vector<TDrawRow> rows;
    rows.reserve(size_t(q->RecordCount()));
    const QList<TField *> f = q->Fields();
    for (; !q->Eof(); q->Next()) {
        TDrawRow r;
        r.Rec = f[0]->AsInteger();
        r.UserName = f[1]->AsString();
        r.RName = f[2]->AsString();
        r.DGroup = f[3]->AsString();
        r.RDraw = f[4]->AsInteger();
        r.TeamID = f[5]->AsInteger();
        r.Run = f[6]->AsInteger();
        rows.push_back(std::move(r));
    }
    return rows;
}

// One row by its key.
class TRowUpdate {
public:
    // The statement is built once and run again for each row. The set text names columns and their
    // parameters; the caller binds those through operator* before Run, which adds only the two key
    // parameters.
    explicit TRowUpdate(const QString &set)
        : Q(LocalQuery(QStringLiteral("UPDATE Riders SET ") + set + QStringLiteral(" WHERE Rec = :Rec AND UserName = :UserName")))
    {
    }
    TQuery &operator*() { return *Q; }
    void Run(const TDrawRow &r)
    {
        Q->ParamByName(QStringLiteral("Rec")) = r.Rec;
        Q->ParamByName(QStringLiteral("UserName")) = r.UserName;
        Q->ExecSQL();
    }

private:
    std::unique_ptr<TQuery> Q;
};

// The main window's progress panel: the caption names the running step,
// the first bar counts steps, the second rows.
void StepCaption(const QString &caption) { TProgress().Caption(caption); }
void Bar1(int max) { TProgress().Range(max, 0); }
void Bar1Step() { TProgress().Step(0); }
void Bar2(int max) { TProgress().Range(max, 1); }
void Bar2Step() { TProgress().Step(1); }
// The rows are worked out first and written at once.
void Bar2Done()
{
    // Writers that do not step row by row fill the second bar in one go, and processEvents gives
    // the window a chance to repaint while the draw is still running.
    TProgress().Fill(1);
    QCoreApplication::processEvents();
}
void PanelShown(bool on) { TProgress().Shown(on); }

// The events whose teams are dealt stock: one set for the dialog, both
// draws and the Stock column.
bool StockEvent()
{
    // Blanks around the type and its letter case do not matter: " team sorting" counts as well.
    const QString t = EventObj->EType.trimmed();
    return t.compare(u"Team Penning", Qt::CaseInsensitive) == 0 || t.compare(u"Team Sorting", Qt::CaseInsensitive) == 0;
}

// The quantity typed in the draw dialog; false when none is usable.
bool StockQuantity(int &qty)
{
    // toInt gives 0 for text that is not a number, so ok is needed to tell an empty field from a
    // typed 0, which is accepted.
    bool ok = false;
    qty = DrawOrderFrm->StockQty->text().trimmed().toInt(&ok);
    return ok && qty >= 0;
}

bool StockWanted() { return DrawOrderFrm->StockCk->isChecked() && StockEvent(); }

// A new order for all over times already typed (here or on another
// workstation) is the user's to confirm.
bool NewDrawOverTimes()
{
    // A stored time of 0 counts as a time too; only null is left out.
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Riders") + RoundScopeWhere()
                        + QStringLiteral(" AND RTime IS NOT NULL"));
    BindRoundScope(*q);
    q->Open();
    const int timed = q->Fields().at(0)->AsInteger();
    if (timed == 0)
        return true;
    return Dialogs::MessageBox(QString::number(timed)
                                   + (timed == 1 ? QStringLiteral(" run of this round already has a time")
                                                 : QStringLiteral(" runs of this round already have times"))
                                   + QStringLiteral(". A new draw order for all gives every run a new draw number; "
                                                    "the times stay with their runs. Draw anyway?"),
                               Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
           == mrYes;
}

} // namespace

// ---------------------------------------------------------------- the draw command

void TRaceObj::GenDraw()
{
    ReadRoundState();
    const int maxDraw = RoundMaxDraw();
    // A round with no entries gives 0 and skips the dialog; the grid is enabled again at the end
    // either way.
    if (maxDraw > 0) {
        // The dialog opens on adding to the draw when the highest number is above 1, otherwise on
        // a new draw, and both can still be chosen. Stock starts unticked with its quantity
        // disabled, and can be ticked only for the stock events.
        TDrawOrderFrm &f = *DrawOrderFrm;
        (maxDraw > 1 ? f.AddDrawCk : f.NewDrawCk)->setChecked(true);
        f.StockCk->setChecked(false);
        f.StockCk->setEnabled(StockEvent());
        f.StockQty->setEnabled(false);
        f.NewDrawCk->setEnabled(true);
        f.AddDrawCk->setEnabled(true);
        const bool ok = Dialogs::ShowModal(&f) == mrOk;
        const bool newDraw = f.NewDrawCk->isChecked();
        // Times are asked about only for a new draw, since an added group is numbered from behind
        // the highest number so far.
        if (ok && (!newDraw || NewDrawOverTimes()))
            BuildDrawOrder(newDraw);
        ChangeRound();
    }
    if (MainView)
        if (QWidget *grid = MainView->Grid(TMainView::TGrid::Riders))
            grid->setEnabled(true);
}

int TRaceObj::RoundMaxDraw()
{
    const std::vector<TDrawRow> rows = ReadRows(QString(), QStringLiteral("DGroup ASC, RDraw ASC"));
    return rows.empty() ? 0 : DrawCalc::DrawState(rows).MaxDraw;
}

void TRaceObj::BuildDrawOrder(bool NewDrawAll)
{
    const std::vector<TDrawRow> rows = ReadRows(QString(), QStringLiteral("DGroup ASC, RDraw ASC"));
    if (rows.empty())
        return;
    // The state is taken before a draw number changes, because both branches rely on how the round
    // stood: a MaxDraw of 12 makes AddDraw begin at 13, and AnyToDraw decides below whether a new
    // draw sets the flag.
    const DrawCalc::TDrawState state = DrawCalc::DrawState(rows);
    // The draw and the round's flag are committed together; NewDraw and AddDraw open their own
    // work inside this one.
    TLocalWork work;
    if (NewDrawAll)
        NewDraw();
    else
        AddDraw(state.NextGroup, state.MaxDraw + 1);
    // A new draw that found nothing to draw leaves the round undrawn.
    if (!NewDrawAll || state.AnyToDraw) {
        // Only the flag: the race object's division figures may be
        // those of another round, and the round's own stay as stored.
        SysObj->RDraw = true;
        auto flag = LocalQuery(QStringLiteral("UPDATE EClassesDet SET RDraw = :RDraw") + RoundScopeWhere());
        flag->ParamByName(QStringLiteral("RDraw")) = true;
        BindRoundScope(*flag);
        flag->ExecSQL();
        SysObj->SaveRRound();
    }
    work.Commit();
}

void TRaceObj::NewDraw()
{
    // Entries whose group is null or empty take no part and keep the draw number they have.
    std::vector<TDrawRow> rows = ReadRows(QStringLiteral(" AND DGroup IS NOT NULL AND DGroup <> ''"),
                                          QStringLiteral("RName ASC"));
    const int n = int(rows.size());
    if (n == 0) {
        Dialogs::ShowMessage(QStringLiteral("There are no records to process."));
        return;
    }
    TLocalWork work;
    StepCaption(QStringLiteral("Generating New Draw"));
    // Six steps with stock: numbers, order, split, stock, order, store. Without stock there are
    // five, and the range is set anew at the end.
    Bar1(6);
    Bar2(n + 1);
    PanelShown(true);

    // The numbers are picked up from the shared GlobalObj->DoArray, one per entry. They have to be
    // written to the rows before DrawStock runs, because RandomStock overwrites the same array.
    SysObj->RandomDraw(1, n + 1);
    TRowUpdate upd(QStringLiteral("DGroup = :DGroup, RDraw = :RDraw, RDrag = :RDrag"));
    for (int i = 0; i < n; ++i) {
        (*upd).ParamByName(QStringLiteral("DGroup")) = QStringLiteral("1");
        (*upd).ParamByName(QStringLiteral("RDraw")) = GlobalObj->DoArray[size_t(i)];
        (*upd).ParamByName(QStringLiteral("RDrag")) = false;
        upd.Run(rows[size_t(i)]);
        Bar2Step();
    }
    Bar1Step();

    OrderDraw(1);
    Bar1Step();
    const QStringList unkept = DrawSplitRiders(1);
    Bar1Step();
    int qty = 0;
    if (StockWanted() && StockQuantity(qty)) {
        DrawStock(1, qty);
        Bar1Step();
    }
    // The split has moved runs since the first ordering, so the numbers are put in order again
    // before the draw is stored.
    OrderDraw(1);
    Bar1Step();
    StoreDraw();
    Bar1Step();
    work.Commit();

    Bar1(6);
    PanelShown(false);
    SplitNotKept(unkept);
}

void TRaceObj::AddDraw(int g, int b)
{
    // Group "0" holds the entries not yet drawn. They become group g, and the ordering, split and
    // stock steps below all start at number b, so they leave the rows with lower numbers alone.
    std::vector<TDrawRow> rows = ReadRows(QStringLiteral(" AND DGroup = :DGroup"), QStringLiteral("RName ASC"),
                                          [](TQuery &q) { q.ParamByName(QStringLiteral("DGroup")) = QStringLiteral("0"); });
    const int n = int(rows.size());
    TLocalWork work;
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Adding Draw"), n + 1);

    SysObj->RandomDraw(b, n + b + 1);
    TRowUpdate upd(QStringLiteral("DGroup = :DGroup, RDraw = :RDraw"));
    for (int i = 0; i < n; ++i) {
        (*upd).ParamByName(QStringLiteral("DGroup")) = QString::number(g);
        (*upd).ParamByName(QStringLiteral("RDraw")) = GlobalObj->DoArray[size_t(i)];
        upd.Run(rows[size_t(i)]);
        gauge.Step();
    }

    OrderDraw(b);
    const QStringList unkept = DrawSplitRiders(b);
    int qty = 0;
    if (StockWanted() && StockQuantity(qty))
        DrawStock(b, qty);
    OrderDraw(b);
    StoreDraw();
    work.Commit();

    gauge.Zero();
    gauge.Shown(false);
    SplitNotKept(unkept);
    if (n == 0)
        Dialogs::MessageBox(QStringLiteral("There are no new entries to draw; the draw is as it was."),
                            Dialogs::Title());
}

void TRaceObj::OrderDraw(int i)
{
    StepCaption(QStringLiteral("Ordering Draw"));
    // Only numbers from i up are read, which lets an added group be ordered without touching the
    // draw in front of it.
    std::vector<TDrawRow> rows = ReadRows(QStringLiteral(" AND RDraw >= :RDraw"), QStringLiteral("RDraw ASC"),
                                          [i](TQuery &q) { q.ParamByName(QStringLiteral("RDraw")) = i; });
    // The statement sorts by number alone; the group order is made here. Each move's Row is an
    // index into this sorted vector, so the sort has to come before Renumber, and nothing may
    // reorder the rows until the moves are written.
    DrawCalc::SortByGroupAndDraw(rows);
    Bar2(int(rows.size()) + 1);
    TRowUpdate upd(QStringLiteral("RDraw = :RDraw"));
    for (const DrawCalc::TMove &m : DrawCalc::Renumber(rows, i)) {
        (*upd).ParamByName(QStringLiteral("RDraw")) = m.RDraw;
        upd.Run(rows[m.Row]);
    }
    Bar2Done();
}

QStringList TRaceObj::DrawSplitRiders(int b)
{
    auto det = LocalQuery(QStringLiteral("SELECT DSPLIT FROM EClassesDet") + RoundScopeWhere());
    BindRoundScope(*det);
    det->Open();
    // A missing detail row counts as 0, and 0 or 1 means no split: nothing is moved and the list
    // of names is empty.
    const int split = det->IsEmpty() ? 0 : det->Fields().at(0)->AsInteger();
    if (split <= 1)
        return {};
    StepCaption(QStringLiteral("Loading Splits"));
    const auto read = [this, b](const QString &order) {
        return ReadRows(QStringLiteral(" AND RDraw >= :RDraw"), order,
                        [b](TQuery &q) { q.ParamByName(QStringLiteral("RDraw")) = b; });
    };
    // Sorted by name first, so that one contestant's runs are neighbours for SpreadRuns: draws 4
    // and 9 of the same name stand side by side here, whatever runs lie between them in the draw.
    std::vector<TDrawRow> rows = read(QStringLiteral("RName ASC, RDraw ASC"));
    Bar2(int(rows.size()) + 1);
    TRowUpdate upd(QStringLiteral("RDraw = :RDraw"));
    for (const DrawCalc::TMove &m : DrawCalc::SpreadRuns(rows, split)) {
        (*upd).ParamByName(QStringLiteral("RDraw")) = m.RDraw;
        upd.Run(rows[m.Row]);
    }
    // Runs pushed past the end come back on the last positions; those are
    // moved elsewhere in the draw.
    OrderDraw(b);
    // Read again because OrderDraw has changed numbers in the table; the rows of the first pass
    // hold the old numbers in another order, and the moves of KeepSplit index the new ones.
    rows = read(QStringLiteral("RDraw ASC"));
    QStringList unkept;
    for (const DrawCalc::TMove &m : DrawCalc::KeepSplit(rows, split, &unkept)) {
        (*upd).ParamByName(QStringLiteral("RDraw")) = m.RDraw;
        upd.Run(rows[m.Row]);
    }
    Bar2Done();
    return unkept;
}

void TRaceObj::SplitNotKept(const QStringList &names)
{
    if (!names.isEmpty())
        Dialogs::MessageBox(
            QStringLiteral("The split could not be kept for: %1.").arg(names.join(QStringLiteral(", "))),
            Dialogs::Title());
}

void TRaceObj::RandomStock(int StockQty)
{
    // Fills the shared DoArray with 1 to StockQty in random order and a 0 behind them, which the
    // shuffle leaves in place: 3 gives, say, 2, 3, 1, 0, and 0 gives just the 0. The clamp keeps a
    // negative quantity from becoming a huge size.
    std::vector<int> &out = GlobalObj->DoArray;
    out.assign(size_t(std::max(StockQty, 0)) + 1, 0);
    std::iota(out.begin(), out.end() - 1, 1);
    std::shuffle(out.begin(), out.end() - 1, SysObj->RandomEngine);
}

void TRaceObj::DrawStock(int i, int StockQty)
{
    if (StockQty < 0)
        return;
    // The first order is drawn before the rows are read, as it always was.
    RandomStock(StockQty);
    // The first call hands out the order already drawn above; each later one shuffles anew, so
    // DealStock can ask for as many orders as it needs. The lambda returns a copy, since the next
    // shuffle overwrites DoArray.
    bool first = true;
    const auto order = [&] {
        if (!first)
            RandomStock(StockQty);
        first = false;
        return GlobalObj->DoArray;
    };
    StepCaption(QStringLiteral("Drawing Stock"));
    const std::vector<TDrawRow> rows = ReadRows(QStringLiteral(" AND RDraw >= :RDraw"),
                                                QStringLiteral("RDraw ASC, TeamID ASC"),
                                                [i](TQuery &q) { q.ParamByName(QStringLiteral("RDraw")) = i; });
    Bar2(int(rows.size()) + 1);
    // Stock and drag mark are written together, so dealing stock replaces the drag marks of the
    // rows it deals to.
    TRowUpdate upd(QStringLiteral("Stock = :Stock, RDrag = :RDrag"));
    for (const DrawCalc::TStock &d : DrawCalc::DealStock(rows, StockQty, order)) {
        (*upd).ParamByName(QStringLiteral("Stock")) = d.Stock;
        (*upd).ParamByName(QStringLiteral("RDrag")) = d.Drag;
        upd.Run(rows[d.Row]);
    }
    Bar2Done();
}

void TRaceObj::GenStock()
{
    // A row still being edited is posted first, since DrawStock reads and writes the table through
    // statements of its own and would miss the change.
    TQuery &r = *QryMod->RidersQry;
    if (r.State() == TDataSetState::Edit || r.State() == TDataSetState::Insert)
        r.Post();
    if (!r.Active() || r.IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There are no records to process!"), Dialogs::Title());
        return;
    }
    if (StockEvent() && EventObj->Players.compare(u"Teams", Qt::CaseInsensitive) == 0
        && Dialogs::MessageBox(QStringLiteral("Generate Stock?"), Dialogs::Title(), TMsgButtons::YesNo,
                               TMsgKind::Confirmation)
               == mrYes) {
        int qty = 0;
        if (StockQuantity(qty)) {
            TLocalWork work;
            // Deals from number 1 up, so entries with a draw number of 0 get no stock. The
            // quantity is the one standing in the draw dialog's field.
            DrawStock(1, qty);
            work.Commit();
        }
    }
    ChangeRound();
}

void TRaceObj::NewHeatDraw()
{
    // Works in two passes: every entry of the round, drawn or not, gets a random Run, then the
    // rows are read back in Run order and dealt into heats. heats[k] belongs to rows[k], so that
    // second order must not change.
    std::vector<TDrawRow> rows = ReadRows(QString(), QStringLiteral("RName ASC"));
    const int n = int(rows.size());
    TLocalWork work;
    SysObj->RandomDraw(1, n + 1);
    {
        TRowUpdate upd(QStringLiteral("Run = :Run, RDrag = :RDrag"));
        for (int i = 0; i < n; ++i) {
            (*upd).ParamByName(QStringLiteral("Run")) = GlobalObj->DoArray[size_t(i)];
            (*upd).ParamByName(QStringLiteral("RDrag")) = false;
            upd.Run(rows[size_t(i)]);
        }
    }
    StepCaption(QStringLiteral("Generating New Heat Draw"));
    Bar1(3);
    Bar2(n + 1);
    PanelShown(true);

    rows = ReadRows(QString(), QStringLiteral("Run ASC"));
    TRowUpdate upd(QStringLiteral("DGroup = :DGroup, RDraw = :RDraw"));
    const std::vector<DrawCalc::THeat> heats = DrawCalc::Heats(int(rows.size()), Riders);
    for (size_t k = 0; k < rows.size(); ++k) {
        (*upd).ParamByName(QStringLiteral("DGroup")) = QString::number(heats[k].Heat);
        (*upd).ParamByName(QStringLiteral("RDraw")) = heats[k].Position;
        upd.Run(rows[k]);
        Bar2Step();
    }
    Bar1Step();
    StoreDraw();
    work.Commit();
    TProgress().Finish();
}

// ---------------------------------------------------------------- the drag

void TRaceObj::SetDrag()
{
    std::vector<TDrawRow> rows = ReadRows(QStringLiteral(" AND RDraw > 0"), QStringLiteral("RDraw ASC"));
    if (rows.empty()) {
        Dialogs::MessageBox(QStringLiteral("Unable to set drag. There is no draw."), Dialogs::Title());
        return;
    }
    DrawCalc::SortByGroupAndDraw(rows);
    TDragFrm &f = *DragFrm;
    f.StartNum->setText(QString::number(rows.front().RDraw));
    f.DragVal->setText(QString::number(SysObj->Drag));
    f.DrawCk->setChecked(true);
    if (Dialogs::ShowModal(&f) != mrOk)
        return;

    // An empty field keeps the drag value in use; text that is not a number turns into 0.
    if (!f.DragVal->text().trimmed().isEmpty())
        SysObj->Drag = f.DragVal->text().trimmed().toInt();
    // An empty start counts as 1. With draws 1 to 30 and a start of 11, the first ten runs keep
    // the marks they have, since only rows from the start on are written.
    const int start = f.StartNum->text().trimmed().isEmpty() ? 1 : f.StartNum->text().trimmed().toInt();
    const bool byDraw = f.DrawCk->isChecked();
    // The runs from the start on, numbered by draw or by run order.
    if (byDraw) {
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const TDrawRow &r) { return r.RDraw < start; }),
                   rows.end());
    } else {
        // By run, the rows are read afresh in Run order, and the condition on a draw number above
        // 0 no longer applies.
        rows = ReadRows(QStringLiteral(" AND Run >= :Start"), QStringLiteral("Run ASC"),
                        [start](TQuery &q) { q.ParamByName(QStringLiteral("Start")) = start; });
    }
    const auto number = [byDraw](const TDrawRow &r) { return byDraw ? r.RDraw : r.Run; };
    if (rows.empty()) {
        Dialogs::MessageBox(QStringLiteral("Unable to set drag. Sort the draw then check the \"Drag\" field of the "
                                           "first rider in the drag then try again."),
                            Dialogs::Title());
        return;
    }

    TLocalWork work;
    TProgress gauge(TProgress::Gauge);
    gauge.Start(QStringLiteral("Setting Drag"), int(rows.size()) + 1);
    TRowUpdate upd(QStringLiteral("RDrag = :RDrag"));
    std::vector<int> numbers;
    for (const TDrawRow &r : rows)
        numbers.push_back(number(r));
    // DragMarks sees only the numbers, in row order, and its marks are matched to the rows by
    // index. False is written as well as true, so marks of an earlier setting disappear from these
    // rows.
    const std::vector<bool> marks = DrawCalc::DragMarks(numbers, SysObj->Drag);
    for (size_t i = 0; i < rows.size(); ++i) {
        (*upd).ParamByName(QStringLiteral("RDrag")) = bool(marks[i]);
        upd.Run(rows[i]);
        gauge.Step();
    }
    work.Commit();
    gauge.Shown(false);
    ChangeRound();
}
