// The results export of an event with 20,000 entries (40 class rounds of
// 500, each contestant a member of the chosen association), then of an
// event ten times as large, against the raw cost of the same work in the
// same run: the same cells written with the workbook library alone, in its
// constant-memory mode, and a plain query of the same rows. Goals: the
// export at most 1.5x the library alone, ten times the rows at most eleven
// times the time, and its memory flat in the rows
// (the library's own beside it). Prints the medians of five turns of both
// sizes, the ratios and the growth taken within each turn, the load
// average beside them, and the peak memory of both at both sizes.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <xlsxwriter.h>

#include "bench/BenchU.h"
#include "contestants/BKUtilsU.h"
#include "platform/WorkbookU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/FixtureU.h"
#include "testing/WindowU.h"

using namespace RaceFixture;

namespace {

constexpr int PerRound = 500;
const QString Chosen = QStringLiteral("WPRA");

void Run(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("statement failed: %s: %s", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
}

// An event of its own with rounds x PerRound runs in four divisions and a
// few without a time; every contestant has one membership in Chosen.
void MakeResultsEvent(int event, int rounds, int firstRider)
{
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    QSqlQuery cls(db), det(db), run(db), mem(db);
    cls.prepare(QStringLiteral("INSERT INTO EClasses (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, EORDER, RACE, ETYPE) "
                               "VALUES (?, 'ADMIN', ?, ?, ?, ?, TRUE, 'Timed')"));
    det.prepare(QStringLiteral("INSERT INTO EClassesDet (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RNAME, "
                               "ETYPE) VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, 'Long')"));
    run.prepare(QStringLiteral("INSERT INTO Riders (REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, RIDERID, "
                               "DIV, PLACE, RNAME, HORSE, DGROUP, RTIME, RMONEY) VALUES (?, 'ADMIN', ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, '0', ?, ?)"));
    mem.prepare(QStringLiteral("INSERT INTO Members (REC, ASSOCIATION, RIDERID, AORDER, ASSOC, DISTRICT, MEMBER) "
                               "VALUES (?, ?, ?, 1, ?, '3', ?)"));
    int rider = firstRider;
    for (int c = 0; c < rounds / 2; ++c) {
        const QString name = QStringLiteral("Open %1").arg(c + 1);
        const QVariantList cv{NextMod->NextEClassRec(), Assoc, event, name, c + 1};
        for (int k = 0; k < cv.size(); ++k)
            cls.bindValue(k, cv[k]);
        Run(cls);
        for (int r = 1; r <= 2; ++r) {
            const QVariantList dv{NextMod->NextEClassDetRec(), Assoc, event, name, r, QStringLiteral("Go %1").arg(r)};
            for (int k = 0; k < dv.size(); ++k)
                det.bindValue(k, dv[k]);
            Run(det);
            const int base = NextMod->NextKeys(QStringLiteral("Riders"), QStringLiteral("REC"), PerRound);
            const int members = r == 1 ? NextMod->NextKeys(QStringLiteral("Members"), QStringLiteral("REC"), PerRound) : 0;
            for (int i = 0; i < PerRound; ++i, ++rider) {
                const bool nt = i % 25 == 24;
                const int place = i / 4 + 1;
                const QVariantList rv{base + i,
                                      Assoc,
                                      event,
                                      name,
                                      r,
                                      rider,
                                      nt ? QStringLiteral("NT") : QStringLiteral("%1D").arg(i % 4 + 1),
                                      nt ? QVariant() : QVariant(place),
                                      QStringLiteral("First%1 Last%2").arg(rider).arg(rider % 997),
                                      QStringLiteral("Horse %1").arg(rider),
                                      nt ? QVariant() : QVariant(14.0 + place * 0.013),
                                      place <= 10 && !nt ? QVariant(QStringLiteral("%1.50").arg(200 - place * 10))
                                                         : QVariant()};
                for (int k = 0; k < rv.size(); ++k)
                    run.bindValue(k, rv[k]);
                Run(run);
                if (r == 1) {
                    const QVariantList mv{members + i, Assoc, rider, Chosen, QStringLiteral("W%1").arg(rider)};
                    for (int k = 0; k < mv.size(); ++k)
                        mem.bindValue(k, mv[k]);
                    Run(mem);
                }
            }
            // The second go rides the same contestants again.
            if (r == 1)
                rider -= PerRound;
        }
        rider += PerRound;
    }
    ServerMod->BKTransaction->CommitRetaining();
}

long Kb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}

void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The cells of a written workbook, ready for the library: UTF-8 texts.
struct TRawCell {
    lxw_row_t Row;
    lxw_col_t Col;
    TCell::TKind Kind;
    double Num;
    QByteArray Text;
};
struct TRawSheet {
    QByteArray Name;
    std::vector<TRawCell> Cells;
};

std::vector<TRawSheet> CellsOf(const QString &file)
{
    TWorkbook wb;
    wb.Open(file);
    std::vector<TRawSheet> out;
    for (int s = 1; s <= wb.SheetCount(); ++s) {
        TRawSheet sheet{wb.SheetName(s).toUtf8(), {}};
        const int rows = wb.RowCount(s), cols = wb.ColumnCount(s);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                const TCell &cell = wb.Cell(s, r, c);
                if (cell.Kind != TCell::Empty)
                    sheet.Cells.push_back({lxw_row_t(r - 1), lxw_col_t(c - 1), cell.Kind, cell.Num, cell.Str.toUtf8()});
            }
        out.push_back(std::move(sheet));
    }
    return out;
}

// The same cells by the library alone, in its constant-memory mode.
double RawWrite(const std::vector<TRawSheet> &sheets, const QString &file, long *peakKb)
{
    QFile::remove(file);
    malloc_trim(0);
    const long before = Kb("VmRSS:");
    ResetPeak();
    QElapsedTimer t;
    t.start();
    lxw_workbook_options opts{};
    opts.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(file).constData(), &opts);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "m/d/yyyy");
    for (const TRawSheet &s : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, s.Name.constData());
        for (const TRawCell &c : s.Cells)
            switch (c.Kind) {
            case TCell::Text: worksheet_write_string(ws, c.Row, c.Col, c.Text.constData(), nullptr); break;
            case TCell::Date: worksheet_write_number(ws, c.Row, c.Col, c.Num, date); break;
            case TCell::Formula: worksheet_write_formula(ws, c.Row, c.Col, c.Text.constData(), nullptr); break;
            case TCell::Boolean: worksheet_write_boolean(ws, c.Row, c.Col, c.Num != 0, nullptr); break;
            default: worksheet_write_number(ws, c.Row, c.Col, c.Num, nullptr); break;
            }
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        qFatal("the library could not write %s", qPrintable(file));
    const double ms = t.nsecsElapsed() / 1e6;
    *peakKb = Kb("VmHWM:") - before;
    return ms;
}

// The plain reading of the same rows: one forward-only query of the
// event's runs with their memberships, in the export's order.
double PlainRead(int event)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(ServerMod->BKDatabase->Connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT r.REC, r.DIV, r.PLACE, r.RNAME, r.HORSE, r.RTIME, r.RMONEY, m.REC, m.MEMBER, "
                             "m.HORSE FROM Riders r LEFT JOIN Members m ON m.Association = r.Association AND m.RIDERID "
                             "= r.RIDERID AND m.Assoc = ? WHERE r.Association = ? AND r.Event = ? ORDER BY r.ECLASS, "
                             "r.ROUND_NUM, r.DIV, r.PLACE, r.RTIME, r.REC, m.Assoc, m.District, m.REC"));
    q.addBindValue(Chosen);
    q.addBindValue(Assoc);
    q.addBindValue(event);
    Run(q);
    while (q.next())
        for (int i = 0; i < 10; ++i)
            (void)q.value(i);
    return t.nsecsElapsed() / 1e6;
}

struct TFigures {
    double Read = 0, Export = 0, Raw = 0, Ratio = 0, Both = 0;
    long PeakKb = 0, RawPeakKb = 0;
    int Rows = 0;
};

double ExportOnce(const QString &file, long *peakKb)
{
    QFile::remove(file);
    Testing::TDialogRecorder rec;
    malloc_trim(0);
    const long before = Kb("VmRSS:");
    ResetPeak();
    QElapsedTimer t;
    t.start();
    ExportResultsXls(file, Chosen, QString());
    const double ms = t.nsecsElapsed() / 1e6;
    *peakKb = std::max(*peakKb, Kb("VmHWM:") - before);
    if (!rec.Saw(QStringLiteral("has been saved.")))
        qFatal("the export did not save: %s", qPrintable(rec.Texts().join(u'\n')));
    return ms;
}

// The machine is shared and its load moves by the second: the export, the
// library alone and the plain query are run side by side in each turn, and
// so are the two sizes, after one turn of each that is not counted (the
// first reads a cold database); the ratios and the growth are those of the
// same turn. Each size's rows are read once, untimed, before its turn: the
// other size's pages have pushed them out of the engine's cache.
constexpr int Turns = 5;

class TSize {
public:
    TSize(const QString &dir, int event, int rounds)
        : Event(event), File(dir + QStringLiteral("/results-%1.xlsx").arg(event)),
          RawFile(dir + QStringLiteral("/raw-%1.xlsx").arg(event))
    {
        SysObj->Event = event;
        ExportOnce(File, &F.PeakKb);
        Cells = CellsOf(File);
        if (int(Cells.size()) != rounds + 2)
            qFatal("%d sheets for %d rounds", int(Cells.size()), rounds);
        for (const TRawSheet &s : Cells)
            F.Rows += s.Cells.empty() ? 0 : int(s.Cells.back().Row) + 1;
        RawWrite(Cells, RawFile, &F.RawPeakKb);
        PlainRead(event);
    }
    // One turn's export, library and query; the export's milliseconds.
    double Turn()
    {
        SysObj->Event = Event;
        PlainRead(Event);
        Exports.push_back(ExportOnce(File, &F.PeakKb));
        Raws.push_back(RawWrite(Cells, RawFile, &F.RawPeakKb));
        Reads.push_back(PlainRead(Event));
        Ratios.push_back(Exports.back() / Raws.back());
        Both.push_back(Exports.back() / (Raws.back() + Reads.back()));
        return Exports.back();
    }
    TFigures Figures() const
    {
        TFigures f = F;
        f.Read = Testing::Median(Reads);
        f.Export = Testing::Median(Exports);
        f.Raw = Testing::Median(Raws);
        f.Ratio = Testing::Median(Ratios);
        f.Both = Testing::Median(Both);
        return f;
    }

private:
    int Event;
    QString File, RawFile;
    std::vector<TRawSheet> Cells;
    TFigures F;
    std::vector<double> Exports, Raws, Reads, Ratios, Both;
};

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    Testing::TConnectedWindow w;
    Select(QString(), 0);
    MakeResultsEvent(21, 40, 1);
    MakeResultsEvent(22, 400, 100001);
    QTemporaryDir dir;
    TSize small(dir.path(), 21, 40), large(dir.path(), 22, 400);
    std::vector<double> growths;
    for (int turn = 0; turn < Turns; ++turn) {
        const double e = small.Turn();
        growths.push_back(large.Turn() / e);
    }
    const TFigures a = small.Figures(), b = large.Figures();
    for (const auto &[entries, f] : {std::pair{20000, a}, std::pair{200000, b}})
        std::printf("%d entries (%d rows): export %.0f ms; the library alone %.0f ms; a plain query of the same rows "
                    "%.0f ms; peak memory of the export %ld kB, of the library alone %ld kB; load %.1f\n",
                    entries, f.Rows, f.Export, f.Raw, f.Read, f.PeakKb, f.RawPeakKb, Bench::Load());
    const double growth = Testing::Median(growths);
    std::printf("growth for 10x the rows: %.1f (limit 11; the library alone: %.1f)\n", growth, b.Raw / a.Raw);
    std::printf("memory per 1,000 rows: %.1f kB at 20,000 entries, %.1f kB at 200,000 (the library alone: %.1f, %.1f)\n",
                a.PeakKb * 1000.0 / a.Rows, b.PeakKb * 1000.0 / b.Rows, a.RawPeakKb * 1000.0 / a.Rows,
                b.RawPeakKb * 1000.0 / b.Rows);
    // The export reads its rows too: beside the figure, the export
    // against the plain query and the library together.
    std::printf("ratio to a plain query and the library alone: %.2f at 20,000 entries, %.2f at 200,000\n", a.Both,
                b.Both);
    std::printf("ratio at 200,000 entries: %.2f\n", b.Ratio);
    const double ratio = a.Ratio;
    std::printf("ratio: %.2f (limit 1.5)\n", ratio);
    return ratio <= 1.5 && growth <= 11.0 ? 0 : 1;
}
