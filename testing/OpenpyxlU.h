#pragma once
// Workbooks made and read by openpyxl, an .xlsx reader and writer that is
// not ours, so tests of the workbook layer and of the imports check against
// what another program writes and reads.
//
// A sheet is given as rows of cells in JSON: null (empty), a text, a
// number, true/false, {"date": "yyyy-MM-dd"} (a real date cell) or
// {"formula": "=A1+1"}.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTest>

#include "testing/FixtureU.h"

namespace Testing {

// The system's Python, where the Debian package of openpyxl lives (a
// python3 of one's own earlier on the path may not have it).
inline QString Python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

struct TSheetSpec {
    QString Name;
    QJsonArray Rows;
};

inline QJsonValue DateCell(const QString &iso) { return QJsonObject{{QStringLiteral("date"), iso}}; }
inline QJsonValue FormulaCell(const QString &f) { return QJsonObject{{QStringLiteral("formula"), f}}; }

// Writes the sheets to path with openpyxl; false (with a warning) when it
// cannot run.
inline bool MakeWorkbook(const QString &path, const QList<TSheetSpec> &sheets)
{
    QJsonArray spec;
    for (const TSheetSpec &s : sheets)
        spec.append(QJsonObject{{QStringLiteral("name"), s.Name}, {QStringLiteral("rows"), s.Rows}});
    static const char *script = R"(
import json, sys, datetime, openpyxl
spec = json.loads(sys.stdin.read())
wb = openpyxl.Workbook()
wb.remove(wb.active)
for s in spec:
    ws = wb.create_sheet(s["name"])
    for r, row in enumerate(s["rows"], start=1):
        for c, v in enumerate(row, start=1):
            if v is None:
                continue
            if isinstance(v, dict) and "date" in v:
                cell = ws.cell(row=r, column=c, value=datetime.date.fromisoformat(v["date"]))
                cell.number_format = "mm-dd-yy"
            elif isinstance(v, dict) and "formula" in v:
                ws.cell(row=r, column=c, value=v["formula"])
            else:
                ws.cell(row=r, column=c, value=v)
wb.save(sys.argv[1])
)";
    QString out;
    const int rc = RunProgram(Python(), {QStringLiteral("-c"), QString::fromLatin1(script), path}, &out,
                              120000, QJsonDocument(spec).toJson(QJsonDocument::Compact));
    if (rc != 0)
        qWarning("openpyxl could not write %s: %s", qPrintable(path), qPrintable(out));
    return rc == 0;
}

// The workbook as openpyxl reads it: [{"name":..., "rows":[[["type", value],...],...]}],
// type one of "s" (text), "n" (number), "d" (date, value "yyyy-MM-dd"),
// "b" (Boolean), "f" (formula), "" (empty).
inline QJsonArray ReadWorkbook(const QString &path)
{
    static const char *script = R"(
import json, sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if v is None: cells.append(["", None])
            elif isinstance(v, bool): cells.append(["b", v])
            elif isinstance(v, (int, float)): cells.append(["n", v])
            elif isinstance(v, (datetime.datetime, datetime.date)):
                cells.append(["d", v.strftime("%Y-%m-%d")])
            elif c.data_type == "f": cells.append(["f", v])
            else: cells.append(["s", str(v)])
        rows.append(cells)
    out.append({"name": ws.title, "active": ws == wb.active, "rows": rows})
open(sys.argv[2], "w").write(json.dumps(out))
)";
    QString out;
    const QString json = path + QStringLiteral(".json");
    const int rc = RunProgram(Python(), {QStringLiteral("-c"), QString::fromLatin1(script), path, json},
                              &out);
    QFile f(json);
    if (rc != 0 || !f.open(QIODevice::ReadOnly)) {
        qWarning("openpyxl could not read %s: %s", qPrintable(path), qPrintable(out));
        return {};
    }
    const QJsonArray sheets = QJsonDocument::fromJson(f.readAll()).array();
    f.remove();
    return sheets;
}

// A sheet of ReadWorkbook as compact lines, one per row, cells joined by
// "|" with empty cells at a row's end dropped: a text as it is, a number
// as "#12.5", a date as "@2026-02-03", a Boolean as "TRUE"/"FALSE", a
// formula as its "=..." text.
inline QStringList SheetGrid(const QJsonValue &sheet)
{
    QStringList out;
    for (const QJsonValue &row : sheet.toObject().value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &c : row.toArray()) {
            const QJsonArray cell = c.toArray();
            const QString type = cell.at(0).toString();
            const QJsonValue v = cell.at(1);
            if (type == u"n")
                cells << u'#' + QString::number(v.toDouble(), 'g', 15);
            else if (type == u"d")
                cells << u'@' + v.toString();
            else if (type == u"b")
                cells << (v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            else
                cells << v.toString();
        }
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out << cells.join(u'|');
    }
    return out;
}

inline QStringList SheetNames(const QJsonArray &book)
{
    QStringList out;
    for (const QJsonValue &s : book)
        out << s.toObject().value(QStringLiteral("name")).toString();
    return out;
}

} // namespace Testing
