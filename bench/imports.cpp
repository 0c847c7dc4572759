// The contestant import of a 20,000-row workbook (a person, an animal and a
// membership a row), then of ten times as many rows, against the raw cost
// of the same work in the same run: reading the workbook and the plain
// prepared inserts of the same rows in one transaction. Goal: the import at
// most 1.5x the raw cost, 10x the rows at most 11x the time, and the memory
// the import takes beyond the workbook not growing with the rows; in three
// turns of both sizes, the medians.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>
#include <cstdio>
#include <ibase.h>
#include <malloc.h>

#include "bench/BenchU.h"
#include "contestants/BKUtilsU.h"
#include "contestants/ImportSeqFrmU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/WorkbookU.h"
#include "races/tests/RaceFixtureU.h"
#include "testing/WindowU.h"

namespace {

const QStringList Others{QStringLiteral("Notes"), QStringLiteral("Address"), QStringLiteral("CSZ"),
                         QStringLiteral("Phone"), QStringLiteral("EMail"),   QStringLiteral("SS"),
                         QStringLiteral("Bio"),   QStringLiteral("Horse"),   QStringLiteral("Association"),
                         QStringLiteral("Member")};

void MakeWorkbook(const QString &file, int rows)
{
    TWorkbook wb;
    wb.New();
    for (int r = 1; r <= rows; ++r) {
        wb.SetText(1, r, 1, QStringLiteral("First%1 Last%2").arg(r, 6, 10, QChar(u'0')).arg(r % 997));
        wb.SetText(1, r, 2, QStringLiteral("note %1").arg(r));
        wb.SetText(1, r, 3, QStringLiteral("%1 Main St").arg(r));
        wb.SetText(1, r, 4, QStringLiteral("Ames, IA 50010"));
        wb.SetText(1, r, 5, QStringLiteral("515-555-%1").arg(r % 10000, 4, 10, QChar(u'0')));
        wb.SetText(1, r, 6, QStringLiteral("rider%1@mail.test").arg(r));
        wb.SetText(1, r, 8, QStringLiteral("Rides since %1").arg(1990 + r % 30));
        wb.SetText(1, r, 9, QStringLiteral("Horse %1").arg(r));
        wb.SetText(1, r, 10, QStringLiteral("NBHA"));
        wb.SetNumber(1, r, 11, 100000 + r);
    }
    wb.SetText(1, rows + 2, 1, QStringLiteral("<Finished>"));
    wb.Save(file);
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

struct TFigures {
    double Import = 0, Read = 0, Raw = 0, Cleared = 0;
    long WorkbookKb = 0, BeyondKb = 0;
};

// The same rows read and inserted plainly, then undone.
double RawCost(const QString &file, double *read, long *workbookKb)
{
    malloc_trim(0);
    const long before = Kb("VmRSS:");
    ResetPeak();
    QElapsedTimer t;
    t.start();
    TWorkbook wb;
    wb.Open(file);
    const std::vector<ImportCalc::TSheetText> sheets = SheetTexts(wb, true);
    *read = t.nsecsElapsed() / 1e6;
    *workbookKb = Kb("VmHWM:") - before;
    QSqlDatabase db = ServerMod->BKDatabase->Connection();
    QSqlQuery n(db), h(db), m(db);
    n.prepare(QStringLiteral("INSERT INTO AllNames (REC, USERNAME, ASSOCIATION, RIDERID, RNAME, FIRST_NAME, LAST_NAME, "
                             "NOTES, ADDRESS, CSZ, PHONE, EMAIL, BIO) VALUES (?, 'ADMIN', 'Raw', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    h.prepare(QStringLiteral("INSERT INTO Horses (REC, USERNAME, ASSOCIATION, RIDERID, HORDER, HORSE) VALUES (?, 'ADMIN', "
                             "'Raw', ?, 1, ?)"));
    m.prepare(QStringLiteral("INSERT INTO Members (REC, ASSOCIATION, RIDERID, AORDER, ASSOC, MEMBER) VALUES (?, 'Raw', ?, "
                             "1, ?, ?)"));
    const int base = 50000000;
    const ImportCalc::TSheetText &s = sheets.front();
    t.restart();
    for (int r = 1; r < s.RowCount() - 1; ++r) {
        const QString name = s.Cell(r, 1);
        const QVariantList nv{base + r, base + r, name, name.section(u' ', 0, 0), name.section(u' ', 1), s.Cell(r, 2),
                              s.Cell(r, 3), s.Cell(r, 4), s.Cell(r, 5), s.Cell(r, 6), s.Cell(r, 8)};
        for (int k = 0; k < nv.size(); ++k)
            n.bindValue(k, nv[k]);
        h.bindValue(0, base + r);
        h.bindValue(1, base + r);
        h.bindValue(2, s.Cell(r, 9));
        m.bindValue(0, base + r);
        m.bindValue(1, base + r);
        m.bindValue(2, s.Cell(r, 10));
        m.bindValue(3, s.Cell(r, 11));
        if (!n.exec() || !h.exec() || !m.exec())
            qFatal("raw insert failed");
    }
    const double raw = t.nsecsElapsed() / 1e6;
    ServerMod->BKTransaction->RollbackRetaining();
    return raw;
}

[[noreturn]] void SweepFailed(const char *what, const ISC_STATUS *status)
{
    QByteArray text;
    char line[512];
    while (fb_interpret(line, sizeof line, &status))
        text += QByteArray(" ") + line;
    qFatal("the sweep %s:%s", what, text.constData());
}

// A rollback of 600,000 rows outgrows the engine's undo log: the rows stay
// in the tables' pages, dead, and the next writer to those tables (the
// import) pays for clearing them, which made its time grow faster than its
// rows. A sweep clears them here, outside both timings; a rollback of
// 60,000 rows undoes them itself.
double SweepRolledBack()
{
    QElapsedTimer t;
    t.start();
    ISC_STATUS_ARRAY status{};
    isc_svc_handle svc = 0;
    QByteArray spb;
    spb.append(char(isc_spb_version)).append(char(isc_spb_current_version));
    // The embedded engine takes the name as given; a sweep wants the administrator's.
    const QByteArray user("SYSDBA");
    spb.append(char(isc_spb_user_name)).append(char(user.size())).append(user);
    if (isc_service_attach(status, 0, "service_mgr", &svc, short(spb.size()), spb.constData()))
        SweepFailed("found no service manager", status);
    const QByteArray db = ServerMod->BKDatabase->Connection().databaseName().toLocal8Bit();
    QByteArray req;
    req.append(char(isc_action_svc_repair));
    req.append(char(isc_spb_dbname)).append(char(db.size() & 0xff)).append(char(db.size() >> 8)).append(db);
    req.append(char(isc_spb_options)).append(char(isc_spb_rpr_sweep_db)).append(3, '\0');
    if (isc_service_start(status, &svc, nullptr, short(req.size()), req.constData()))
        SweepFailed("did not start", status);
    // The service answers an empty line once the sweep is done.
    const char ask[] = {isc_info_svc_line};
    for (;;) {
        char out[1024] = {};
        if (isc_service_query(status, &svc, nullptr, 0, nullptr, sizeof ask, ask, sizeof out, out))
            SweepFailed("failed", status);
        if (out[0] != isc_info_svc_line || isc_vax_integer(out + 1, 2) == 0)
            break;
    }
    isc_service_detach(status, &svc);
    return t.nsecsElapsed() / 1e6;
}

TFigures Measure(const QString &dir, int rows, Testing::TDialogRecorder &rec, int turn = 0)
{
    const QString file = dir + QStringLiteral("/contestants-%1.xlsx").arg(rows);
    if (!QFile::exists(file))
        MakeWorkbook(file, rows);
    TFigures f;
    f.Raw = RawCost(file, &f.Read, &f.WorkbookKb);
    f.Cleared = SweepRolledBack();

    SysObj->Association = QStringLiteral("Import%1-%2").arg(rows).arg(turn);
    ImportSeqFrm->NameList2->clear();
    ImportSeqFrm->NameList2->addItem(QStringLiteral("FirstLast"));
    ImportSeqFrm->ListBox2->clear();
    ImportSeqFrm->ListBox2->addItems(Others);
    rec.Answer(mrYes);
    malloc_trim(0);
    const long before = Kb("VmRSS:");
    ResetPeak();
    QElapsedTimer t;
    t.start();
    ImportContestants(file);
    f.Import = t.nsecsElapsed() / 1e6;
    // The import reads the workbook itself too: what it takes beyond that.
    f.BeyondKb = Kb("VmHWM:") - before - f.WorkbookKb;
    auto q = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Members WHERE Association = :A"),
                        {{QStringLiteral("A"), SysObj->Association}});
    q->Open();
    if (q->Fields().at(0)->AsInteger() != rows)
        qFatal("imported %d of %d rows", q->Fields().at(0)->AsInteger(), rows);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::TApplication app(argc, argv);
    Testing::TConnectedWindow w;
    Testing::TDialogRecorder rec;
    RaceFixture::Select(QString(), 0);
    QTemporaryDir dir;
    // The two sizes take turns, so that a slow spell of the machine falls
    // within a turn rather than on one size; the ratio and the growth are
    // the medians of the turns' own. Memory is the first turn's: later
    // ones reuse what the first freed.
    std::vector<TFigures> small, large;
    std::vector<double> growths, ratios, ratiosB;
    for (int turn = 0; turn < 3; ++turn) {
        small.push_back(Measure(dir.path(), 20000, rec, turn));
        large.push_back(Measure(dir.path(), 200000, rec, turn));
        growths.push_back(large.back().Import / small.back().Import);
        ratios.push_back(small.back().Import / (small.back().Read + small.back().Raw));
        ratiosB.push_back(large.back().Import / (large.back().Read + large.back().Raw));
        std::printf("  turn %d: ratio %.2f at 20,000 rows (import %.0f ms), %.2f at 200,000 (import %.0f ms)\n",
                    turn + 1, ratios.back(), small.back().Import, ratiosB.back(), large.back().Import);
        std::fflush(stdout);
    }
    const auto median = [](const std::vector<TFigures> &turns) {
        TFigures m = turns.front();
        m.Import = Bench::MedianOf(turns, &TFigures::Import);
        m.Read = Bench::MedianOf(turns, &TFigures::Read);
        m.Raw = Bench::MedianOf(turns, &TFigures::Raw);
        return m;
    };
    const TFigures a = median(small), b = median(large);
    for (const auto &[rows, f] : {std::pair{20000, a}, std::pair{200000, b}})
        std::printf("%d rows: import %.0f ms; read %.0f ms + plain inserts %.0f ms (their rolled-back rows swept "
                    "away in %.0f ms, untimed); workbook %ld kB in memory, the import's peak %ld kB beyond it\n",
                    rows, f.Import, f.Read, f.Raw, f.Cleared, f.WorkbookKb, f.BeyondKb);
    const double growth = Testing::Median(growths);
    // The floor itself need not grow linearly: a large transaction outgrows the engine's cache.
    std::printf("growth of the plain reading and inserts for 10x the rows: %.1f\n", (b.Read + b.Raw) / (a.Read + a.Raw));
    std::printf("growth for 10x the rows: %.1f (turns %.1f, %.1f, %.1f; limit 11)\n", growth, growths[0], growths[1],
                growths[2]);
    // Beyond the workbook the import may hold what does not grow with the
    // rows; a few MB of allocator slack are not growth.
    const long memLimit = 2 * std::max(a.BeyondKb, 4096L);
    std::printf("memory beyond the workbook: %ld kB at 20,000 rows, %ld kB at 200,000 (limit %ld kB: not growing with "
                "the rows); the workbook itself grew %.1fx\n",
                a.BeyondKb, b.BeyondKb, memLimit, a.WorkbookKb > 0 ? double(b.WorkbookKb) / a.WorkbookKb : 0.0);
    const double ratio = Testing::Median(ratios);
    const double ratioB = Testing::Median(ratiosB);
    std::printf("ratio at 200,000 rows: %.2f\n", ratioB);
    std::printf("ratio: %.2f (limit 1.5)\n", ratio);
    return ratio <= 1.5 && growth <= 11 && b.BeyondKb <= memLimit ? 0 : 1;
}
