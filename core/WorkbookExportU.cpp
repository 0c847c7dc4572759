/*
 * Turns variant values into typed cells, makes sheet names that are unique within a list the
 * caller keeps, and finishes a workbook with dialogs for the user. Put picks the writer's call
 * from the kind and makes none when there is nothing to write. SheetName adds what it returns to
 * the list, so one list has to serve all sheets of a workbook. Save comes last, after the cells
 * are written.
 */
#include "WorkbookExportU.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include "platform/DialogsU.h"
#include "platform/WorkbookU.h"

namespace WorkbookExport {

namespace {}

void Put(TWorkbookWriter &wb, int sheet, int row, int col, const QVariant &value, TKind kind)
{
    // Checked ahead of the kinds so that a null flag stays an empty cell; toBool would make it
    // FALSE.
    if (value.isNull() || !value.isValid())
        return;
    switch (kind) {
    case Text: {
        const QString s = value.toString();
        if (!s.isEmpty())
            wb.SetText(sheet, row, col, s);
        return;
    }
    case Number: {
        if (IsNumber(value)) {
            wb.SetNumber(sheet, row, col, value.toDouble());
            return;
        }
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok)
            wb.SetNumber(sheet, row, col, d);
        else if (!value.toString().isEmpty())
            wb.SetText(sheet, row, col, value.toString());
        return;
    }
    case Date: {
        // The time of day is dropped. Unlike Number, a text that gives no valid date is not
        // written at all.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (d.isValid())
            wb.SetDate(sheet, row, col, d);
        return;
    }
    case Flag:
        wb.SetBoolean(sheet, row, col, value.toBool());
        return;
    }
}

bool IsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

QString SheetName(const QString &wanted, QStringList &taken)
{
    QString name;
    for (const QChar ch : wanted)
        if (!QStringLiteral(":\\/?*[]").contains(ch) && ch.unicode() >= 0x20)
            name += ch;
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    name = name.left(31);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Sheet");
    const auto used = [&](const QString &n) { return taken.contains(n, Qt::CaseInsensitive); };
    QString out = name;
    // Each try cuts the original name afresh, so tails never pile up. For a 31-character name, "
    // (2)" leaves 27 of its characters and " (10)" leaves 26.
    for (int n = 2; used(out); ++n) {
        const QString tail = QStringLiteral(" (%1)").arg(n);
        out = name.left(31 - tail.size()) + tail;
    }
    taken << out;
    return out;
}

bool Save(TWorkbookWriter &wb, const QString &Routine)
{
    const QString fileName = wb.FileName();
    const QFileInfo fi(fileName);
    // exists() follows a link and is false when its target is gone; isSymLink still finds the link
    // itself.
    if (fi.exists() || fi.isSymLink()) {
        if (Dialogs::MessageBox(QStringLiteral("File Exists. Replace with this new file?"), Dialogs::Title(),
                                TMsgButtons::YesNo, TMsgKind::Confirmation)
            != mrYes) {
            wb.Discard();
            return false;
        }
        // The new file is renamed over the old one, whose read-only mark
        // does not stand in the way; a folder of that name, or a folder
        // that takes no new file, does.
        if (fi.isDir() || !QFileInfo(fi.absolutePath()).isWritable()) {
            wb.Discard();
            Dialogs::MessageBox(QStringLiteral("Unable to replace file."), Dialogs::Title(), TMsgButtons::OK,
                                TMsgKind::Warning);
            return false;
        }
    }
    try {
        wb.Save();
    } catch (const EWorkbookError &e) {
        Dialogs::MessageBox(e.Message, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
        return false;
    }
    // A return without an exception is not enough; the writer must also report the file as saved.
    if (!wb.Saved()) {
        Dialogs::MessageBox(QStringLiteral("ERROR in ") + Routine + QStringLiteral(": File was not saved."),
                            Dialogs::Title());
        return false;
    }
    Dialogs::MessageBox(fileName + QStringLiteral(" has been saved."), Dialogs::Title());
    return true;
}

} // namespace WorkbookExport
