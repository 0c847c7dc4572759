/*
 * Reads .xlsx workbooks into a grid of cells in memory, edits that grid, and writes workbooks row
 * by row. Open unzips the parts, resolves shared strings and date styles, and fills the sheets;
 * the setters change cells through Put; Save replays the cells into a TWorkbookWriter. The writer
 * holds unfinished rows, passes finished ones to libxlsxwriter in ascending order, and works on a
 * temporary file that replaces the target at the end. TReadyCells collects a batch of cells
 * beforehand that WriteReady hands to the library directly. Sheets, rows and columns are numbered
 * from 1 throughout, and dates are kept as serial day numbers.
 */
#include "WorkbookU.h"

#include <QStringEncoder>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QDateTime>
#include <QTime>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <unzip.h>
#include <xlsxwriter.h>

namespace {

// Cell returns a reference, so positions without storage need a lasting object to refer to.
const TCell EmptyCell;

QString Shown(const QString &fileName) { return QFileInfo(fileName).fileName(); }

// A part of the zip is read whole; a part larger than this is not a sheet
// an office keeps, and stops a damaged or hostile file from eating memory.
constexpr qint64 MaxPart = qint64(1) << 30;

// Owns the minizip handle, so an exception thrown while Open is reading still closes the archive.
// Ok has to be checked before the first Read.
class TZip {
public:
    explicit TZip(const QString &path) : F(unzOpen64(QFile::encodeName(path).constData())) {}
    ~TZip()
    {
        if (F)
            unzClose(F);
    }
    bool Ok() const { return F != nullptr; }
    // false when the part is missing; throws when it cannot be inflated.
    bool Read(const QString &name, QByteArray *out, const QString &file)
    {
        out->clear();
        // The 2 asks minizip for a name comparison that ignores case.
        if (unzLocateFile(F, name.toUtf8().constData(), 2) != UNZ_OK)
            return false;
        unz_file_info64 info{};
        // The declared size is checked before it is used to reserve memory. The loop below counts
        // the real bytes as well, since the declared size need not be true.
        if (unzGetCurrentFileInfo64(F, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            qint64(info.uncompressed_size) > MaxPart || unzOpenCurrentFile(F) != UNZ_OK)
            throw EWorkbookError(Damaged(file));
        out->reserve(qsizetype(info.uncompressed_size));
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(F, buf, sizeof buf)) > 0) {
            out->append(buf, n);
            if (out->size() > MaxPart)
                break;
        }
        // minizip reports a checksum mismatch when the part is closed, and only after all of it
        // was read, so the result of closing matters as much as that of reading.
        const bool crcOk = unzCloseCurrentFile(F) == UNZ_OK;
        if (n < 0 || !crcOk || out->size() > MaxPart)
            throw EWorkbookError(Damaged(file));
        return true;
    }
    // The promise that nothing was read holds because Open fills local variables and replaces the
    // workbook's members only after the last check.
    static QString Damaged(const QString &file)
    {
        return QStringLiteral("%1 is not a workbook or is damaged; nothing was read from it.").arg(Shown(file));
    }

private:
    unzFile F;
};

// Attribute by local name, whatever its prefix.
QStringView Attr(const QXmlStreamReader &x, QLatin1StringView name)
{
    // A missing attribute gives a null view, which becomes an empty string or, through toInt, 0.
    // Open relies on this: a cell without a style number gets style 0, and a row without a number
    // is recognised by its 0.
    for (const QXmlStreamAttribute &a : x.attributes())
        if (a.name() == name)
            return a.value();
    return {};
}

// Has to follow each parsing loop: atEnd is also true after an error, so a part that breaks off in
// the middle ends the loop just as a complete one does.
void CheckXml(const QXmlStreamReader &x, const QString &file)
{
    if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw EWorkbookError(TZip::Damaged(file));
    if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        throw EWorkbookError(TZip::Damaged(file));
}

// "A1" -> column 1 and row 1; 0s when the reference is not one.
void ParseRef(QStringView ref, int *row, int *col)
{
    // Letters are digits of base 26 running from 1 to 26. For "AB12", A gives 1, B gives 1 * 26 +
    // 2 = 28, and the row is 12. A reference with only one half leaves the other at 0.
    int c = 0, r = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    for (; i < ref.size() && ref[i].isDigit(); ++i)
        r = r * 10 + (ref[i].unicode() - '0');
    *col = c;
    *row = r;
}

bool IsDateFormatCode(QString code)
{
    // Literal text, escaped characters and bracketed parts go first, since their letters say
    // nothing about the value: "[Red]0.00" would pass as a date because of its d. This must also
    // precede the cut at the semicolon, which may itself stand inside quotes.
    code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
    code.remove(QRegularExpression(QStringLiteral("\\\\.")));
    code.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")));
    // Only the first section decides, as for positive numbers.
    code = code.section(u';', 0, 0).toLower();
    if (code == u"general")
        return false;
    for (QChar ch : code)
        if (ch == u'd' || ch == u'm' || ch == u'y' || ch == u'h' || ch == u's')
            return true;
    return false;
}

// Built-in formats are used by number without a format code in the file, so these ranges of date
// and time formats are recognised by number alone.
bool IsBuiltInDate(int id) { return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58); }

// The text of an <si> or <is>: every <t> but those of phonetic runs.
QString RichText(QXmlStreamReader &x)
{
    // The reader stands on the opening tag and is left on its closing tag, so the caller's loop
    // goes on with the next element. Text split into formatted runs is joined: runs "Ab" and "c"
    // give "Abc".
    const QString end = x.name().toString();
    QString s;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t" && !phonetic)
                s += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return s;
}

// Reads "(1,250.50)" as -1250.5 and "12.5%" as 0.125. An empty result means the entry is no
// number, and SetEntry goes on to try other kinds.
std::optional<double> ParseEntryNumber(const QString &text)
{
    const auto [neg, rest] = SplitTypedAmount(text);
    QString t = rest;
    bool percent = false;
    if (t.endsWith(u'%')) {
        percent = true;
        t.chop(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression plain(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!UngroupThousands(t) && !plain.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    if (percent)
        v /= 100;
    return neg ? -v : v;
}

// Names that differ only in case count as the same, as they do in spreadsheet programs. Both
// TWorkbook and TWorkbookWriter use this check, so a name accepted by one passes the other's rules
// too.
void CheckSheetName(const QString &name, const QStringList &others)
{
    static const QRegularExpression bad(QStringLiteral("[:\\\\/?*\\[\\]]"));
    const bool badName = name.isEmpty() || name.size() > 31 || bad.match(name).hasMatch() || name.startsWith(u'\'') ||
                         name.endsWith(u'\'');
    if (badName)
        throw EWorkbookError(QStringLiteral("'%1' cannot name a worksheet: a name has 1 to 31 characters, none of "
                                            ": \\ / ? * [ ], and no apostrophe at either end.")
                                 .arg(name));
    if (others.contains(name, Qt::CaseInsensitive))
        throw EWorkbookError(QStringLiteral("The workbook already has a worksheet named '%1'.").arg(name));
}

// The first "SheetN" from n on that no sheet has.
QString FreeSheetName(int n, const QStringList &names)
{
    // With "Sheet1" and "sheet3" present and n = 3, "Sheet3" counts as taken and the result is
    // "Sheet4". The loop ends because the list of names is finite.
    for (;; ++n) {
        const QString s = QStringLiteral("Sheet%1").arg(n);
        if (!names.contains(s, Qt::CaseInsensitive))
            return s;
    }
}

} // namespace

// Parentheses and a minus sign each turn the sign, so "(5)" and "-5" are negative while "(-5)" is
// positive. The sign is taken before the dollar: "-$5" splits into a minus and "5", but "$-5"
// leaves "-5" as the rest, which ParseEntryNumber does not accept.
TTypedAmount SplitTypedAmount(QString t)
{
    bool neg = false;
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        neg = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(u'-')) {
        neg = !neg;
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(u'$'))
        t = t.mid(1).trimmed();
    return {neg, t};
}

// Changes t only when the grouping is right: "1,234,567.8" becomes "1234567.8", while "1,23" is
// left as it was and gives false.
bool UngroupThousands(QString &t)
{
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    if (!grouped.match(t).hasMatch())
        return false;
    t.remove(u',');
    return true;
}

QDate ParseTypedDate(const QString &t)
{
    // The four-digit form is tried first and does not fit "3/4/25", which falls through to the
    // last format. Qt reads that year as 1925, and the correction makes it 2025; "3/4/30" stays in
    // 1930.
    for (const char *f : {"M/d/yyyy", "yyyy-MM-dd", "M/d/yy"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            // Two-digit years as a user means them: 00-29 this century.
            if (qstrcmp(f, "M/d/yy") == 0 && d.year() < 1930)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

TWorkbook::TWorkbook() = default;
TWorkbook::~TWorkbook() = default;

void TWorkbook::New()
{
    Sheets.clear();
    Sheets.push_back(TSheet{QStringLiteral("Sheet1"), {}, 0});
    Active = 1;
    FSaved = false;
    FFileName.clear();
}

// Replaces the workbook by the file's contents, or throws and leaves the present one as it was.
// Shared strings and styles are read before the sheets because cells refer to both by index.
void TWorkbook::Open(const QString &fileName, const TWorkbookBound &bound)
{
    QFile f(fileName);
    if (!f.exists())
        throw EWorkbookError(QStringLiteral("%1 was not found.").arg(fileName));
    if (!f.open(QIODevice::ReadOnly))
        throw EWorkbookError(QStringLiteral("%1 could not be opened: %2").arg(fileName, f.errorString()));
    // The first bytes decide, not the file's extension: an old-format workbook gets advice on
    // converting it, and whatever does not begin as a zip is refused before minizip sees it.
    const QByteArray head = f.read(8);
    f.close();
    if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        throw EWorkbookError(QStringLiteral("%1 is an old-format workbook (.xls). Open it in your spreadsheet program, "
                                            "save it as an .xlsx workbook and import that file.")
                                 .arg(Shown(fileName)));
    if (!head.startsWith("PK\x03\x04"))
        throw EWorkbookError(TZip::Damaged(fileName));
    TZip zip(fileName);
    if (!zip.Ok())
        throw EWorkbookError(TZip::Damaged(fileName));

    QByteArray data;
    if (!zip.Read(QStringLiteral("xl/workbook.xml"), &data, fileName))
        throw EWorkbookError(TZip::Damaged(fileName));
    struct TEntry {
        QString Name, Rel;
    };
    std::vector<TEntry> entries;
    bool date1904 = false;
    {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            // The wanted id is the relationship id, which carries a namespace prefix and is
            // therefore matched by its local name. It leads through the relationships part to the
            // sheet's own part.
            if (x.name() == u"sheet")
                entries.push_back({Attr(x, QLatin1StringView("name")).toString(), Attr(x, QLatin1StringView("id")).toString()});
            else if (x.name() == u"workbookPr") {
                const QStringView v = Attr(x, QLatin1StringView("date1904"));
                date1904 = v == u"1" || v == u"true";
            }
        }
        CheckXml(x, fileName);
    }
    QHash<QString, QString> targets;
    if (zip.Read(QStringLiteral("xl/_rels/workbook.xml.rels"), &data, fileName)) {
        QXmlStreamReader x(data);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
                QString t = Attr(x, QLatin1StringView("Target")).toString();
                // A target with a leading slash counts from the root of the archive, others from
                // the folder xl: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
                // cleanPath resolves any "..", because names in the zip are compared as plain
                // text.
                t = t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t;
                targets.insert(Attr(x, QLatin1StringView("Id")).toString(), QDir::cleanPath(t));
            }
        CheckXml(x, fileName);
    }
    QStringList shared;
    // This part may be missing, for example when a workbook has no text. The list is then empty,
    // and a cell that still refers to it fails the index check below.
    if (zip.Read(QStringLiteral("xl/sharedStrings.xml"), &data, fileName)) {
        QXmlStreamReader x(data);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                shared << RichText(x);
        CheckXml(x, fileName);
    }
    // Entry i tells whether cell style i shows a date. Only the xf elements inside cellXfs are
    // counted; others, such as those in cellStyleXfs, would shift the positions. Custom formats
    // stand earlier in the part, so they are known when the styles refer to them, and a custom
    // code wins over the built-in meaning of its number.
    std::vector<bool> dateStyle;
    if (zip.Read(QStringLiteral("xl/styles.xml"), &data, fileName)) {
        QHash<int, bool> custom;
        QXmlStreamReader x(data);
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"numFmt")
                    custom.insert(Attr(x, QLatin1StringView("numFmtId")).toInt(),
                                  IsDateFormatCode(Attr(x, QLatin1StringView("formatCode")).toString()));
                else if (x.name() == u"cellXfs")
                    inXfs = true;
                else if (inXfs && x.name() == u"xf") {
                    const int id = Attr(x, QLatin1StringView("numFmtId")).toInt();
                    dateStyle.push_back(custom.contains(id) ? custom.value(id) : IsBuiltInDate(id));
                }
            } else if (x.isEndElement() && x.name() == u"cellXfs")
                inXfs = false;
        }
        CheckXml(x, fileName);
    }

    std::vector<TSheet> sheets;
    for (const TEntry &e : entries) {
        const QString part = targets.value(e.Rel);
        if (part.isEmpty() || !zip.Read(part, &data, fileName))
            throw EWorkbookError(TZip::Damaged(fileName));
        TSheet sheet{e.Name, {}, 0};
        QXmlStreamReader x(data);
        int row = 0, col = 0;
        qsizetype filled = 0;
        // Only builds the error; the two limit checks below throw it, each with its own
        // description of what was found.
        const auto pastBound = [&](const QString &where) {
            return EWorkbookError(
                QStringLiteral("%1 was not read: its sheet \"%2\" holds %3, and a sheet is read only up to %4 rows, "
                               "%5 columns and %6 filled cells. Delete what lies beyond the data, save the file and "
                               "try again.")
                    .arg(Shown(fileName), e.Name, where, QLocale(QLocale::English).toString(bound.Rows),
                         QLocale(QLocale::English).toString(bound.Columns),
                         QLocale(QLocale::English).toString(qlonglong(bound.Cells))));
        };
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == u"row") {
                const int r = Attr(x, QLatin1StringView("r")).toInt();
                // The number of a row may be left out, and the row then follows the one before it.
                // The same goes for cells: without a reference a cell takes the next column, and
                // with one the reference decides.
                row = r > 0 ? r : row + 1;
                col = 0;
            } else if (x.name() == u"c") {
                int r = 0, c = 0;
                ParseRef(Attr(x, QLatin1StringView("r")), &r, &c);
                col = c > 0 ? c : col + 1;
                if (r > 0)
                    row = r;
                // These are the limits of an .xlsx worksheet. The check comes before row and col
                // are used as indexes, and also catches a cell that stands outside any row, where
                // row is still 0.
                if (row <= 0 || row > 1048576 || col > 16384)
                    throw EWorkbookError(TZip::Damaged(fileName));
                const QString type = Attr(x, QLatin1StringView("t")).toString();
                const int style = Attr(x, QLatin1StringView("s")).toInt();
                QString value, formula;
                bool hasValue = false;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isStartElement()) {
                        if (x.name() == u"v") {
                            // A formula that was never worked out keeps an empty value.
                            value = x.readElementText();
                            // A formula whose result is an empty string does have a value. It
                            // becomes an empty cell below, not a formula waiting to be worked out.
                            hasValue = !value.isEmpty() || type == u"str";
                        } else if (x.name() == u"f")
                            formula = x.readElementText();
                        else if (x.name() == u"is") {
                            value = RichText(x);
                            hasValue = true;
                        }
                    } else if (x.isEndElement() && x.name() == u"c")
                        break;
                }
                TCell cell;
                // A stored result wins over its formula, so a cell is kept as a formula only when
                // it has no result. Saving such a workbook again therefore writes the results as
                // plain values.
                if (hasValue) {
                    if (type == u"s") {
                        bool ok = false;
                        const int ix = value.toInt(&ok);
                        // The value is an index into the shared strings, not the text itself.
                        if (!ok || ix < 0 || ix >= shared.size())
                            throw EWorkbookError(TZip::Damaged(fileName));
                        cell.Kind = TCell::Text;
                        cell.Str = shared.at(ix);
                    } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
                        cell.Kind = TCell::Text;
                        cell.Str = value;
                    } else if (type == u"b") {
                        cell.Kind = TCell::Boolean;
                        cell.Num = value.trimmed() == u"1" ? 1 : 0;
                    } else if (type == u"d") {
                        // An ISO date is turned into a serial with the time as a fraction of the
                        // day: 2024-03-05T12:00:00 becomes 45356.5. SerialOfDate already counts in
                        // the 1900 system, so the 1904 shift is not applied here. Text that is no
                        // date is kept as text.
                        const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
                        const QDate d = dt.isValid() ? dt.date() : QDate::fromString(value, Qt::ISODate);
                        cell.Kind = d.isValid() ? TCell::Date : TCell::Text;
                        if (d.isValid())
                            cell.Num = SerialOfDate(d) + (dt.isValid() ? dt.time().msecsSinceStartOfDay() / 86400000.0 : 0);
                        else
                            cell.Str = value;
                    } else {
                        bool ok = false;
                        const double v = value.toDouble(&ok);
                        if (!ok)
                            throw EWorkbookError(TZip::Damaged(fileName));
                        // Without a styles part, or with a style number it does not list, the
                        // value is a plain number.
                        const bool isDate = style >= 0 && size_t(style) < dateStyle.size() && dateStyle[size_t(style)];
                        cell.Kind = isDate ? TCell::Date : TCell::Number;
                        // Day 0 of the 1904 system is 1904-01-01, which is day 1462 in the 1900
                        // system used everywhere else here.
                        cell.Num = isDate && date1904 ? v + 1462 : v;
                    }
                    // Empty text is treated as no data, so it neither counts toward the limits nor
                    // enlarges the sheet.
                    if (cell.Kind == TCell::Text && cell.Str.isEmpty())
                        cell.Kind = TCell::Empty;
                } else if (!formula.isEmpty()) {
                    cell.Kind = TCell::Formula;
                    cell.Str = formula;
                }
                if (cell.Kind != TCell::Empty) {
                    // A formatted empty cell far out costs nothing and is no data.
                    if (row > bound.Rows || col > bound.Columns)
                        throw pastBound(QStringLiteral("a value at %1%2").arg(ColumnName(col)).arg(row));
                    // A limit of 0 or less switches the count of filled cells off.
                    if (bound.Cells > 0 && ++filled > bound.Cells)
                        throw pastBound(QStringLiteral("more filled cells"));
                    // Rows is filled without gaps up to the last used row, but each row is only as
                    // long as its last stored cell. A lone value in row 500 thus costs 499 empty
                    // rows, not a full rectangle.
                    if (sheet.Rows.size() < size_t(row))
                        sheet.Rows.resize(size_t(row));
                    auto &cells = sheet.Rows[size_t(row - 1)];
                    if (cells.size() < size_t(col))
                        cells.resize(size_t(col));
                    cells[size_t(col - 1)] = std::move(cell);
                    sheet.Cols = qMax(sheet.Cols, col);
                }
            }
        }
        CheckXml(x, fileName);
        sheets.push_back(std::move(sheet));
    }
    if (sheets.empty())
        throw EWorkbookError(TZip::Damaged(fileName));
    // Nothing below can fail on the file's contents any more, so the old workbook is given up only
    // here.
    Sheets = std::move(sheets);
    Active = 1;
    FSaved = true;
    FFileName = fileName;
}

TWorkbook::TSheet &TWorkbook::SheetAt(int sheet)
{
    if (sheet < 1 || sheet > SheetCount())
        throw EWorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
    return Sheets[size_t(sheet - 1)];
}

// The cast only lets both forms share the range check; SheetAt itself changes nothing.
const TWorkbook::TSheet &TWorkbook::SheetAt(int sheet) const { return const_cast<TWorkbook *>(this)->SheetAt(sheet); }

QString TWorkbook::SheetName(int sheet) const { return SheetAt(sheet).Name; }

// The sheet numbered by except is left out of the comparison, so that a sheet can be renamed from
// "data" to "Data". A value of 0 compares against all sheets.
void TWorkbook::CheckName(const QString &name, int except) const
{
    QStringList others;
    for (int i = 1; i <= SheetCount(); ++i)
        if (i != except)
            others << Sheets[size_t(i - 1)].Name;
    CheckSheetName(name, others);
}

void TWorkbook::SetSheetName(int sheet, const QString &name)
{
    // Called for its range check alone; the index into Sheets below relies on it.
    SheetAt(sheet);
    CheckName(name, sheet);
    Sheets[size_t(sheet - 1)].Name = name;
    FSaved = false;
}

// The new sheet goes in front of the active one and becomes active itself. With three sheets and
// Active = 2, the new one is number 2 and the former second and third become 3 and 4, so sheet
// numbers a caller has kept may no longer fit.
int TWorkbook::AddSheet(const QString &name)
{
    QString n = name;
    if (n.isEmpty()) {
        QStringList names;
        for (const TSheet &s : Sheets)
            names << s.Name;
        n = FreeSheetName(SheetCount() + 1, names);
    } else
        CheckName(n, 0);
    const int at = Sheets.empty() ? 1 : Active;
    Sheets.insert(Sheets.begin() + (at - 1), TSheet{n, {}, 0});
    Active = at;
    FSaved = false;
    return at;
}

void TWorkbook::Activate(int sheet)
{
    SheetAt(sheet);
    Active = sheet;
}

// Looks from the bottom for a filled cell, because the stored size does not shrink when cells are
// cleared. If row 9 was emptied and row 4 holds the last value, the result is 4.
int TWorkbook::RowCount(int sheet) const
{
    const TSheet &s = SheetAt(sheet);
    for (size_t r = s.Rows.size(); r > 0; --r)
        for (const TCell &c : s.Rows[r - 1])
            if (c.Kind != TCell::Empty)
                return int(r);
    return 0;
}

// Counts stored cells, empty ones included, so it can exceed the last filled column of the row.
int TWorkbook::StoredColumns(int sheet, int row) const
{
    const TSheet &s = SheetAt(sheet);
    return row < 1 || size_t(row) > s.Rows.size() ? 0 : int(s.Rows[size_t(row - 1)].size());
}

int TWorkbook::ColumnCount(int sheet) const
{
    const TSheet &s = SheetAt(sheet);
    int cols = 0;
    // Each row is searched from its end only down to the widest column found so far, which passes
    // over shorter rows at once. Cols is not used, since clearing cells does not lower it.
    for (const auto &row : s.Rows)
        for (size_t c = row.size(); c > size_t(cols); --c)
            if (row[c - 1].Kind != TCell::Empty) {
                cols = int(c);
                break;
            }
    return cols;
}

// Reading outside the stored area gives the empty cell and never enlarges the sheet. The reference
// may become invalid once a setter makes the sheet grow.
const TCell &TWorkbook::Cell(int sheet, int row, int col) const
{
    const TSheet &s = SheetAt(sheet);
    if (row < 1 || col < 1 || size_t(row) > s.Rows.size())
        return EmptyCell;
    const auto &cells = s.Rows[size_t(row - 1)];
    return size_t(col) > cells.size() ? EmptyCell : cells[size_t(col - 1)];
}

QString TWorkbook::Text(int sheet, int row, int col) const
{
    const TCell &c = Cell(sheet, row, col);
    switch (c.Kind) {
    case TCell::Empty: return QString();
    case TCell::Text: return c.Str;
    case TCell::Number: return NumberText(c.Num);
    case TCell::Boolean: return c.Num != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case TCell::Formula: return u'=' + c.Str;
    case TCell::Date: {
        const QDate d = DateOfSerial(c.Num);
        // The fraction is the time of day, rounded to whole seconds: 0.5 is 43,200 seconds and
        // shows as 12:00:00 PM. A fraction up to 1e-9, less than a tenth of a millisecond, counts
        // as rounding noise and shows no time.
        const double frac = c.Num - std::floor(c.Num);
        QString s = d.toString(QStringLiteral("M/d/yyyy"));
        if (frac > 1e-9)
            s += u' ' + QTime::fromMSecsSinceStartOfDay(int(std::lround(frac * 86400.0)) * 1000 % 86400000)
                            .toString(QStringLiteral("h:mm:ss AP"));
        return s;
    }
    }
    return QString();
}

// The setters here get their cell from this method, which checks the position, enlarges the sheet
// and marks the workbook unsaved. They check the value before calling it, so a refused value
// leaves the sheet unchanged. The reference must be used before the sheet grows again.
TCell &TWorkbook::Put(int sheet, int row, int col)
{
    TSheet &s = SheetAt(sheet);
    if (row < 1 || row > 1048576 || col < 1 || col > 16384)
        throw EWorkbookError(QStringLiteral("Row %1, column %2 is outside a worksheet.").arg(row).arg(col));
    if (s.Rows.size() < size_t(row))
        s.Rows.resize(size_t(row));
    auto &cells = s.Rows[size_t(row - 1)];
    if (cells.size() < size_t(col))
        cells.resize(size_t(col));
    s.Cols = qMax(s.Cols, col);
    FSaved = false;
    return cells[size_t(col - 1)];
}

// Guesses the kind of a typed entry in a fixed order: formula, number, date, boolean, text. "007"
// thus becomes the number 7, and a lone "=" stays text. Text is stored as typed, with its outer
// blanks, and an entry of blanks alone is text too, since only a truly empty one clears the cell.
void TWorkbook::SetEntry(int sheet, int row, int col, const QString &text)
{
    const QString t = text.trimmed();
    if (text.isEmpty()) {
        Clear(sheet, row, col);
        return;
    }
    if (t.startsWith(u'=') && t.size() > 1) {
        SetFormula(sheet, row, col, t.mid(1));
        return;
    }
    if (const std::optional<double> v = ParseEntryNumber(t)) {
        SetNumber(sheet, row, col, *v);
        return;
    }
    const QDate d = ParseTypedDate(t);
    if (d.isValid()) {
        SetDate(sheet, row, col, d);
        return;
    }
    if (t.compare(u"TRUE", Qt::CaseInsensitive) == 0 || t.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
        SetBoolean(sheet, row, col, t.compare(u"TRUE", Qt::CaseInsensitive) == 0);
        return;
    }
    SetText(sheet, row, col, text);
}

void TWorkbook::SetText(int sheet, int row, int col, const QString &text)
{
    if (text.size() > 32767)
        throw EWorkbookError(QStringLiteral("A cell holds at most 32,767 characters."));
    TCell &c = Put(sheet, row, col);
    c.Kind = text.isEmpty() ? TCell::Empty : TCell::Text;
    c.Str = text;
    c.Num = 0;
}

void TWorkbook::SetNumber(int sheet, int row, int col, double value)
{
    if (!std::isfinite(value))
        throw EWorkbookError(QStringLiteral("A cell cannot hold %1.").arg(value));
    TCell &c = Put(sheet, row, col);
    c = TCell{TCell::Number, value, {}};
}

// A date that cannot be stored clears the cell instead of throwing, unlike a number that is not
// finite.
void TWorkbook::SetDate(int sheet, int row, int col, const QDate &date)
{
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999) {
        Clear(sheet, row, col);
        return;
    }
    TCell &c = Put(sheet, row, col);
    c = TCell{TCell::Date, SerialOfDate(date), {}};
}

void TWorkbook::SetBoolean(int sheet, int row, int col, bool value)
{
    TCell &c = Put(sheet, row, col);
    c = TCell{TCell::Boolean, value ? 1.0 : 0.0, {}};
}

void TWorkbook::SetFormula(int sheet, int row, int col, const QString &formula)
{
    TCell &c = Put(sheet, row, col);
    // The formula is kept without its equals sign, which Text puts back for display.
    c = TCell{TCell::Formula, 0, formula.startsWith(u'=') ? formula.mid(1) : formula};
}

// The storage stays and only the contents go. A position beyond the stored area is not created
// just to be emptied, though the workbook still counts as changed.
void TWorkbook::Clear(int sheet, int row, int col)
{
    const TSheet &s = SheetAt(sheet);
    if (row >= 1 && size_t(row) <= s.Rows.size() && col >= 1 && size_t(col) <= s.Rows[size_t(row - 1)].size()) {
        Put(sheet, row, col) = TCell();
        return;
    }
    FSaved = false;
}

void TWorkbook::Save(const QString &fileName)
{
    if (Sheets.empty())
        New();
    // If anything below throws, the writer's destructor removes the temporary file, and FSaved and
    // FFileName keep their old values.
    TWorkbookWriter w(fileName);
    for (const TSheet &s : Sheets)
        w.AddSheet(s.Name);
    w.Activate(Active);
    for (size_t i = 0; i < Sheets.size(); ++i) {
        const int sheet = int(i) + 1;
        const TSheet &s = Sheets[i];
        for (size_t r = 0; r < s.Rows.size(); ++r) {
            const auto &cells = s.Rows[r];
            for (size_t c = 0; c < cells.size(); ++c)
                if (cells[c].Kind != TCell::Empty)
                    w.SetCell(sheet, int(r) + 1, int(c) + 1, cells[c]);
            // r counts from 0, so the row just filled is r + 1 and r + 2 is the first one not to
            // write. Flushing after each row keeps the writer from holding a second copy of the
            // sheet.
            w.Flush(sheet, int(r) + 2);
        }
    }
    w.Save();
    FSaved = true;
    FFileName = fileName;
}

// ---------------------------------------------------------------- the writer

struct TWorkbookWriter::TOut {
    QString Name;
    // Belongs to the library's workbook and dies with it. It is null when the writer could not be
    // set up or has been discarded, and cells are then accepted but not written.
    lxw_worksheet *Ws = nullptr;
    int Base = 1;                         // the first row still held
    std::deque<std::vector<TCell>> Held; // rows Base, Base + 1, ...
};

// A failure here does not throw. It is remembered in FError, and Save throws it, so callers need
// to handle errors of the target file in one place only.
TWorkbookWriter::TWorkbookWriter(const QString &fileName) : FFileName(fileName)
{
    const QFileInfo fi(fileName);
    const QString failed = QStringLiteral("%1 could not be saved").arg(fileName);
    if (!fi.absoluteDir().exists()) {
        FError = failed + QStringLiteral(": the folder %1 does not exist.").arg(fi.absolutePath());
        return;
    }
    {
        // The temporary file lies in the target's folder because rename works only within one file
        // system.
        QTemporaryFile t(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
        // The object goes out of scope at once, but the file must stay: it keeps the name reserved
        // until the library writes to it.
        t.setAutoRemove(false);
        if (!t.open()) {
            FError = failed + QStringLiteral(": ") + t.errorString();
            return;
        }
        Tmp = t.fileName();
    }
    // Each sheet's rows go to a file of the library's own as they are
    // finished, so the memory stays that of the rows still held.
    lxw_workbook_options opts{};
    // In this mode the library cannot return to an earlier row. That is why Base only moves
    // forward and SetCell refuses rows before it.
    opts.constant_memory = LXW_TRUE;
    opts.tmpdir = nullptr;
    Wb = workbook_new_opt(QFile::encodeName(Tmp).constData(), &opts);
    if (!Wb) {
        FError = failed + u'.';
        QFile::remove(Tmp);
        Tmp.clear();
        return;
    }
    DateFmt = workbook_add_format(Wb);
    format_set_num_format(DateFmt, "m/d/yyyy");
}

TWorkbookWriter::~TWorkbookWriter() { Discard(); }

// Gives up the unfinished file; the destructor and the failing paths of Save share it, and a
// second call does no harm. The worksheet pointers are cleared because freeing the workbook freed
// what they point to. An error is recorded if there was none, so that a later Save reports the
// failure.
void TWorkbookWriter::Discard()
{
    if (Wb) {
        lxw_workbook_free(Wb);
        Wb = nullptr;
    }
    for (auto &s : Sheets)
        s->Ws = nullptr;
    if (!Tmp.isEmpty()) {
        QFile::remove(Tmp);
        Tmp.clear();
    }
    if (!FSaved && FError.isEmpty())
        FError = QStringLiteral("%1 was not saved.").arg(FFileName);
}

TWorkbookWriter::TOut &TWorkbookWriter::SheetAt(int sheet)
{
    if (sheet < 1 || sheet > SheetCount())
        throw EWorkbookError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
    return *Sheets[size_t(sheet - 1)];
}

const TWorkbookWriter::TOut &TWorkbookWriter::SheetAt(int sheet) const
{
    return const_cast<TWorkbookWriter *>(this)->SheetAt(sheet);
}

QString TWorkbookWriter::SheetName(int sheet) const { return SheetAt(sheet).Name; }

// Appends the sheet at the end, unlike TWorkbook::AddSheet, and returns its number. If the library
// rejects the name, the exception comes before the sheet is listed, so the numbering stays intact.
int TWorkbookWriter::AddSheet(const QString &name)
{
    QStringList names;
    for (const auto &s : Sheets)
        names << s->Name;
    QString n = name;
    if (n.isEmpty())
        n = FreeSheetName(SheetCount() + 1, names);
    else
        CheckSheetName(n, names);
    auto out = std::make_unique<TOut>();
    out->Name = n;
    if (Wb) {
        out->Ws = workbook_add_worksheet(Wb, n.toUtf8().constData());
        if (!out->Ws)
            throw EWorkbookError(QStringLiteral("'%1' cannot name a worksheet.").arg(n));
    }
    Sheets.push_back(std::move(out));
    FSaved = false;
    return SheetCount();
}

void TWorkbookWriter::Activate(int sheet)
{
    TOut &s = SheetAt(sheet);
    if (s.Ws)
        worksheet_activate(s.Ws);
}

void TWorkbookWriter::SetCell(int sheet, int row, int col, const TCell &cell)
{
    TOut &s = SheetAt(sheet);
    if (row < 1 || row > 1048576 || col < 1 || col > 16384)
        throw EWorkbookError(QStringLiteral("Row %1, column %2 is outside a worksheet.").arg(row).arg(col));
    if (row < s.Base)
        throw EWorkbookError(QStringLiteral("Row %1 of %2 was written out already.").arg(row).arg(s.Name));
    FSaved = false;
    // An empty cell is not stored, so it does not erase a value set earlier in a held row.
    if (cell.Kind == TCell::Empty)
        return;
    // With Base = 5, row 7 has index 2, and Held grows to three rows. Rows still held may be
    // filled in any order.
    const size_t at = size_t(row - s.Base);
    if (s.Held.size() <= at)
        s.Held.resize(at + 1);
    auto &cells = s.Held[at];
    if (cells.size() < size_t(col))
        cells.resize(size_t(col));
    cells[size_t(col - 1)] = cell;
}

void TWorkbookWriter::SetText(int sheet, int row, int col, const QString &text)
{
    if (text.size() > 32767)
        throw EWorkbookError(QStringLiteral("A cell holds at most 32,767 characters."));
    SetCell(sheet, row, col, TCell{text.isEmpty() ? TCell::Empty : TCell::Text, 0, text});
}

void TWorkbookWriter::SetNumber(int sheet, int row, int col, double value)
{
    if (!std::isfinite(value))
        throw EWorkbookError(QStringLiteral("A cell cannot hold %1.").arg(value));
    SetCell(sheet, row, col, TCell{TCell::Number, value, {}});
}

void TWorkbookWriter::SetDate(int sheet, int row, int col, const QDate &date)
{
    // No cell is written for such a date; a value already held there stays, whereas
    // TWorkbook::SetDate would clear it.
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        return;
    SetCell(sheet, row, col, TCell{TCell::Date, TWorkbook::SerialOfDate(date), {}});
}

void TWorkbookWriter::SetBoolean(int sheet, int row, int col, bool value)
{
    SetCell(sheet, row, col, TCell{TCell::Boolean, value ? 1.0 : 0.0, {}});
}

void TWorkbookWriter::SetFormula(int sheet, int row, int col, const QString &formula)
{
    SetCell(sheet, row, col, TCell{TCell::Formula, 0, formula.startsWith(u'=') ? formula.mid(1) : formula});
}

void TWorkbookWriter::Write(TOut &s, int row, const std::vector<TCell> &cells)
{
    if (!s.Ws)
        return;
    // The library counts rows and columns from 0.
    const auto r = lxw_row_t(row - 1);
    for (size_t c = 0; c < cells.size(); ++c) {
        const TCell &cell = cells[c];
        const auto col = lxw_col_t(c);
        lxw_error err = LXW_NO_ERROR;
        switch (cell.Kind) {
        case TCell::Empty: break;
        case TCell::Text: err = worksheet_write_string(s.Ws, r, col, cell.Str.toUtf8().constData(), nullptr); break;
        case TCell::Number: err = worksheet_write_number(s.Ws, r, col, cell.Num, nullptr); break;
        case TCell::Date: err = worksheet_write_number(s.Ws, r, col, cell.Num, DateFmt); break;
        case TCell::Boolean: err = worksheet_write_boolean(s.Ws, r, col, cell.Num != 0, nullptr); break;
        case TCell::Formula:
            err = worksheet_write_formula(s.Ws, r, col, cell.Str.toUtf8().constData(), nullptr);
            break;
        }
        // Only the first error is kept, as later ones may just follow from it. Writing goes on,
        // and Save reports the error.
        if (err != LXW_NO_ERROR && FError.isEmpty())
            FError = QStringLiteral("%1 could not be saved: %2.").arg(FFileName, QString::fromUtf8(lxw_strerror(err)));
    }
}

// Writes a prepared batch without passing it through Held. The batch has to begin after the last
// held row: with rows 1 to 3 held, one beginning at row 3 is refused and one beginning at row 4 is
// accepted. TReadyCells::Add has already made sure that the rows ascend.
void TWorkbookWriter::WriteReady(int sheet, const TReadyCells &cells)
{
    TOut &s = SheetAt(sheet);
    const auto &all = cells.All();
    if (all.empty())
        return;
    const int first = all.front().Row;
    if (first < s.Base + int(s.Held.size()))
        throw EWorkbookError(QStringLiteral("Row %1 of %2 was written out already.").arg(first).arg(s.Name));
    // Writes out the rows still held, which all lie before the batch, so the library sees
    // ascending rows.
    Flush(sheet, first);
    FSaved = false;
    if (s.Ws)
        for (const TReadyCells::TOne &c : all) {
            const auto r = lxw_row_t(c.Row - 1);
            const auto col = lxw_col_t(c.Col - 1);
            lxw_error err = LXW_NO_ERROR;
            switch (c.Kind) {
            case TCell::Empty: break;
            case TCell::Text: err = worksheet_write_string(s.Ws, r, col, cells.Texts() + c.Text, nullptr); break;
            case TCell::Number: err = worksheet_write_number(s.Ws, r, col, c.Num, nullptr); break;
            case TCell::Date: err = worksheet_write_number(s.Ws, r, col, c.Num, DateFmt); break;
            case TCell::Boolean: err = worksheet_write_boolean(s.Ws, r, col, c.Num != 0, nullptr); break;
            case TCell::Formula: err = worksheet_write_formula(s.Ws, r, col, cells.Texts() + c.Text, nullptr); break;
            }
            if (err != LXW_NO_ERROR && FError.isEmpty())
                FError = QStringLiteral("%1 could not be saved: %2.").arg(FFileName, QString::fromUtf8(lxw_strerror(err)));
        }
    // From here on SetCell refuses the rows before this one.
    s.Base = cells.End();
}

// Checks position and order while the batch is built, so WriteReady need not do it again. Several
// cells may share a row, in any column order, but the row may not go back.
void TReadyCells::Add(int row, int col, TCell::TKind kind, double num, qsizetype text)
{
    if (row < 1 || row > 1048576 || col < 1 || col > 16384)
        throw EWorkbookError(QStringLiteral("Row %1, column %2 is outside a worksheet.").arg(row).arg(col));
    if (!Cells.empty() && row < Cells.back().Row)
        throw EWorkbookError(QStringLiteral("Row %1 comes after row %2.").arg(row).arg(Cells.back().Row));
    Cells.push_back({row, col, kind, num, text});
}

void TReadyCells::SetText(int row, int col, const QString &text)
{
    if (text.isEmpty())
        return;
    if (text.size() > 32767)
        throw EWorkbookError(QStringLiteral("A cell holds at most 32,767 characters."));
    // The text is remembered by its offset, not by a pointer, because the buffer may move when it
    // grows.
    const qsizetype at = Buf.size();
    // UTF-8 takes at most three bytes for each UTF-16 unit.
    Buf.resize(at + 3 * text.size() + 1);
    QStringEncoder utf8(QStringEncoder::Utf8);
    char *end = utf8.appendToBuffer(Buf.data() + at, text);
    *end++ = '\0';
    // Gives back what the worst case did not need: "ab€" has three units, so 10 bytes are set
    // aside, and 6 remain with the closing zero. The zero lets the library take each text straight
    // from the buffer.
    Buf.resize(end - Buf.constData());
    Add(row, col, TCell::Text, 0, at);
}

void TReadyCells::Reserve(qsizetype cells, qsizetype textBytes)
{
    Cells.reserve(size_t(cells));
    Buf.reserve(textBytes);
}

void TReadyCells::SetNumber(int row, int col, double value)
{
    if (!std::isfinite(value))
        throw EWorkbookError(QStringLiteral("A cell cannot hold %1.").arg(value));
    Add(row, col, TCell::Number, value);
}

void TReadyCells::SetDate(int row, int col, const QDate &date)
{
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        return;
    Add(row, col, TCell::Date, TWorkbook::SerialOfDate(date));
}

void TReadyCells::SetBoolean(int row, int col, bool value) { Add(row, col, TCell::Boolean, value ? 1.0 : 0.0); }

// Writes the held rows before the given one. With rows 1 and 2 held, Flush to 2 writes row 1 and
// keeps row 2; Flush to 5 writes both and then moves Base from 3 to 5, so the gap takes no
// storage.
void TWorkbookWriter::Flush(int sheet, int row)
{
    TOut &s = SheetAt(sheet);
    for (; s.Base < row && !s.Held.empty(); ++s.Base) {
        Write(s, s.Base, s.Held.front());
        s.Held.pop_front();
    }
    if (s.Held.empty())
        s.Base = qMax(s.Base, row);
}

void TWorkbookWriter::Save()
{
    if (FSaved)
        return;
    if (Sheets.empty())
        AddSheet();
    // Base plus the number of held rows is the first row after them, so this writes everything.
    for (int i = 1; i <= SheetCount(); ++i)
        Flush(i, SheetAt(i).Base + int(SheetAt(i).Held.size()));
    // Errors gathered since construction are thrown before the target is touched, so an existing
    // file stays as it was.
    if (!FError.isEmpty()) {
        Discard();
        throw EWorkbookError(FError);
    }
    const QString failed = QStringLiteral("%1 could not be saved").arg(FFileName);
    const lxw_error closed = workbook_close(Wb);
    // workbook_close frees the workbook even when it fails; without this line Discard would free
    // it a second time.
    Wb = nullptr;
    if (closed != LXW_NO_ERROR) {
        Discard();
        throw EWorkbookError(failed + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(closed)) + u'.');
    }
    const QFileInfo fi(FFileName);
    // The finished file takes the target's place in one step, so a reader finds either the old
    // workbook or the complete new one.
    if (std::rename(QFile::encodeName(Tmp).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
        // errno is read before Discard, whose file calls could overwrite it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        Discard();
        throw EWorkbookError(failed + QStringLiteral(": ") + why + u'.');
    }
    // The file now bears its final name, so the destructor has nothing left to remove.
    Tmp.clear();
    FSaved = true;
}

QString TWorkbook::NumberText(double v)
{
    // Whole numbers below 1e15 fit a qint64 and are shown with all their digits.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3.
    QString s = QString::number(v, 'g', 15);
    if (s.contains(u'e') && std::isfinite(v)) {
        // Very small and very large values are written out without an exponent. For 0.000012, mag
        // is -5, which gives 19 decimals, and cutting the zeros leaves "0.000012". For 1e20 there
        // are no decimals, and the test for a point keeps its zeros from being cut.
        const int mag = int(std::floor(std::log10(std::fabs(v))));
        s = QString::number(v, 'f', qBound(0, 14 - mag, 340));
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
    }
    return s;
}

// Serials count days from 1899-12-30, as the 1900 system does from March
// 1900 on (its made-up 29 February 1900 is day 60).
QDate TWorkbook::DateOfSerial(double serial)
{
    // Up to day 60 the count starts one day later: day 1 is 1900-01-01 and day 59 is 1900-02-28.
    // Day 60, which has no real date, gives 1900-03-01, the same as day 61. Serial 0, a time
    // without a date, gives 1899-12-30.
    const qint64 day = qint64(std::floor(serial));
    if (day < 1)
        return QDate(1899, 12, 30).addDays(day);
    return day < 61 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
}

double TWorkbook::SerialOfDate(const QDate &d)
{
    // The counterpart of DateOfSerial: 1900-01-01 is 2 days after the start and becomes 1,
    // 1900-02-28 becomes 59, and 1900-03-01 stays 61. No date yields 60.
    const qint64 n = QDate(1899, 12, 30).daysTo(d);
    return double(n < 61 ? n - 1 : n);
}

QString TWorkbook::ColumnName(int col)
{
    QString s;
    // There is no digit for zero, hence the col - 1. For 28, 27 % 26 = 1 gives B and 27 / 26 = 1
    // then gives A, so the name is "AB"; 26 is "Z". A column below 1 gives an empty name.
    for (; col > 0; col = (col - 1) / 26)
        s.prepend(QChar(u'A' + (col - 1) % 26));
    return s;
}
