#include "DBGridU.h"
#include "DateTextU.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/DialogsU.h"
#include "platform/NoticeU.h"

TDataSetModel::TDataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void TDataSetModel::SetDataSource(TDataSource *src)
{
    if (Src)
        disconnect(Src, nullptr, this, nullptr);
    Src = src;
    if (Src) {
        connect(Src, &TDataSource::DataSetReset, this, &TDataSetModel::Reset);
        connect(Src, &TDataSource::RecordChanged, this, [this](int row) {
            if (row < 0 || row >= rowCount())
                return;
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        connect(Src, &TDataSource::destroyed, this, &TDataSetModel::Reset);
    }
    Reset();
}

void TDataSetModel::SetColumns(const QStringList &fieldNames)
{
    Columns = fieldNames;
    Reset();
}

QString TDataSetModel::MarkKey(int row, const TField *f) const
{
    TDataSet *ds = Src ? Src->DataSet() : nullptr;
    // The record number, or the keys the dataset stores its rows by (a
    // user's USERID): the row's place changes when the list is read again.
    QString key;
    if (ds) {
        QStringList keys{QStringLiteral("REC")};
        if (!ds->FindField(keys.first()) && ds->UpdateObject && !ds->UpdateObject->KeyFields.isEmpty())
            keys = ds->UpdateObject->KeyFields;
        for (const QString &k : keys)
            if (const TField *kf = ds->FindField(k); kf && kf->Index >= 0)
                key += ds->RowValue(row, kf->Index).toString() + u'/';
    }
    if (key.isEmpty())
        key = u'#' + QString::number(row);
    return key + u'|' + (f ? f->FieldName : QString());
}

bool TDataSetModel::IsMarked(const QModelIndex &index) const
{
    TField *f = FieldOfColumn(index.column());
    return f && !Marks.isEmpty() && Marks.contains(MarkKey(index.row(), f));
}

QString TDataSetModel::MarkOf(const QModelIndex &index) const
{
    TField *f = FieldOfColumn(index.column());
    return f ? Marks.value(MarkKey(index.row(), f)).Message : QString();
}

void TDataSetModel::Reset()
{
    beginResetModel();
    Cached = Shown();
    endResetModel();
}

QList<TField *> TDataSetModel::Shown() const
{
    QList<TField *> out;
    TDataSet *ds = Src ? Src->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return out;
    if (Columns.isEmpty()) {
        for (TField *f : ds->Fields())
            if (f->Visible)
                out << f;
    } else {
        for (const QString &n : Columns)
            if (TField *f = ds->FindField(n); f && f->Index >= 0 && f->Visible)
                out << f;
    }
    return out;
}

TField *TDataSetModel::FieldOfColumn(int column) const
{
    return column >= 0 && column < Cached.size() ? Cached[column] : nullptr;
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    TDataSet *ds = Src ? Src->DataSet() : nullptr;
    return ds && ds->Active() ? ds->RecordCount() : 0;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Cached.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    TField *f = FieldOfColumn(index.column());
    TDataSet *ds = Src ? Src->DataSet() : nullptr;
    if (!f || !ds || !ds->Active())
        return QVariant();
    if (!Marks.isEmpty()) {
        if (auto it = Marks.constFind(MarkKey(index.row(), f)); it != Marks.constEnd()) {
            switch (role) {
            case Qt::BackgroundRole: return QColor(255, 205, 205);
            case Qt::ForegroundRole: return QColor(150, 0, 0);
            case Qt::ToolTipRole: return it->Message;
            case Qt::DisplayRole:
            case Qt::EditRole:
                if (f->DataType != TFieldType::Boolean)
                    return it->Typed;
                break;
            default: break;
            }
        }
    }
    const QVariant v = ds->RowValue(index.row(), f->Index);
    if (f->DataType == TFieldType::Boolean) {
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (f->Masked && role == Qt::EditRole)
        return QString();
    return role == Qt::EditRole ? EditTextOf(*f, v) : f->DisplayTextOf(v);
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    TField *f = FieldOfColumn(section);
    if (!f)
        return QVariant();
    return f->DisplayLabel.isEmpty() ? f->FieldName : f->DisplayLabel;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    TField *f = FieldOfColumn(index.column());
    TDataSet *ds = Src ? Src->DataSet() : nullptr;
    if (f && ds && ds->Active() && !ds->ReadOnly && !f->ReadOnly && ds->UpdateObject) {
        fl |= Qt::ItemIsEditable;
        if (f->DataType == TFieldType::Boolean)
            fl |= Qt::ItemIsUserCheckable;
    }
    return fl;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TField *f = FieldOfColumn(index.column());
    TDataSet *ds = Src ? Src->DataSet() : nullptr;
    if (!f || !ds || !ds->Active() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (role != Qt::EditRole && !(role == Qt::CheckStateRole && f->DataType == TFieldType::Boolean))
        return false;
    if (f->Masked && value.toString().trimmed().isEmpty())
        return true; // the hidden number stays as it is
    LastError.clear();
    // What the store says of the value goes to its cell and the status line,
    // never into a box that would take the keys typed for the next cells.
    QStringList said;
    bool stored = false;
    // The mark follows the row's key: the store may re-sort the rows.
    const QString key = MarkKey(index.row(), f);
    const bool wasEditing = ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert;
    {
        // A box ticked is one deliberate act, not a stream of keys: what the
        // row's rules ask about it they may ask.
        Dialogs::TNoticeRoute route([&said](const QString &text) { said << text; }, role != Qt::CheckStateRole);
        try {
            if (ds->RecNo() != index.row() + 1)
                ds->SetRecNo(index.row() + 1);
            ds->Edit();
            if (role == Qt::CheckStateRole)
                f->SetAsBoolean(value.toInt() == Qt::Checked);
            else if (value.typeId() == QMetaType::QString)
                f->SetAsString(value.toString());
            else
                f->SetValue(value);
            ds->Post();
            stored = true;
        } catch (const EAbort &) {
        } catch (const EDatabaseError &e) {
            LastError = DatabaseErrorInWords(e.Message);
        } catch (const std::exception &e) {
            LastError = DatabaseErrorInWords(QString::fromUtf8(e.what()));
        }
        // A refused value is lost, never stored by the next move; a row
        // being added keeps what was typed in its other cells.
        if (!stored && !wasEditing && ds->Active() && ds->State() == TDataSetState::Edit)
            ds->Cancel();
    }
    if (!LastError.isEmpty())
        said << LastError;
    if (said.isEmpty()) {
        // A mended cell takes its refusal off the status line too.
        if (const auto was = Marks.constFind(key); was != Marks.constEnd()) {
            const QString why = was->Message;
            Marks.remove(key);
            Dialogs::NoticeWithdrawn(why, qobject_cast<QWidget *>(QObject::parent()));
        }
        return stored;
    }
    said.removeDuplicates();
    Mark(key, role == Qt::CheckStateRole ? QString() : value.toString(), said.join(u'\n'));
    return stored;
}

void TDataSetModel::Mark(const QString &key, const QString &typed, const QString &message)
{
    Marks.insert(key, {typed, message});
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Dialogs::Notice(message, qobject_cast<QWidget *>(QObject::parent()));
}

void TDataSetModel::Refuse(const QModelIndex &index, const QString &typed, const QString &message)
{
    if (TField *f = FieldOfColumn(index.column()))
        Mark(MarkKey(index.row(), f), typed, message);
}

void TDataSetModel::ClearMarksOfRow(int row)
{
    const QString prefix = MarkKey(row, nullptr);
    for (auto it = Marks.begin(); it != Marks.end();)
        it = it.key().startsWith(prefix) ? Marks.erase(it) : std::next(it);
}

// ---------------------------------------------------------------- TDBGridDelegate

namespace {

// A row by the keys it is stored by (its record number, or the keys its
// updates name), empty where it has none yet.
QString RowKey(const TDataSetModel &model, int row)
{
    TDataSet *ds = model.DataSource() ? model.DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount())
        return QString();
    QStringList keys{QStringLiteral("REC")};
    if (!ds->FindField(keys.first()) && ds->UpdateObject && !ds->UpdateObject->KeyFields.isEmpty())
        keys = ds->UpdateObject->KeyFields;
    QString key;
    bool any = false;
    for (const QString &k : keys)
        if (const TField *kf = ds->FindField(k); kf && kf->Index >= 0) {
            const QVariant v = ds->RowValue(row, kf->Index);
            any = any || !v.isNull();
            key += v.toString() + u'/';
        }
    return any ? key : QString();
}

int RowOfKey(const TDataSetModel &model, const QString &key)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (RowKey(model, r) == key)
            return r;
    return -1;
}

// Insert: a new row, typed from its first cell that takes typing. A new
// row that cannot be stored (left blank, or refused) is given up as Escape
// does, so the next starts clean and its keys never land in the row before.
void InsertRow(TDBGrid *grid)
{
    TDataSource *src = grid->DataSource();
    TDataSet *ds = src ? src->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    QStringList said;
    {
        Dialogs::TNoticeRoute route([&said](const QString &text) { said << text; });
        try {
            if (ds->State() == TDataSetState::Insert) {
                try {
                    ds->Post();
                } catch (const EAbort &) {
                } catch (const std::exception &e) {
                    said << DatabaseErrorInWords(QString::fromUtf8(e.what()));
                }
                if (ds->State() == TDataSetState::Insert)
                    grid->CancelNewRow();
            }
            ds->Insert();
        } catch (const EAbort &) {
        } catch (const std::exception &e) {
            said << DatabaseErrorInWords(QString::fromUtf8(e.what()));
        }
    }
    if (!said.isEmpty()) {
        said.removeDuplicates();
        Dialogs::Notice(said.join(u'\n'), grid);
    }
    // The new row is typed from its first cell, whatever column the row
    // before ended in.
    if (ds->State() == TDataSetState::Insert)
        grid->EditFirstCell();
}

// Why a typed text is not taken in a list-only cell: a short list names its
// items, a long one says where to find them.
QString NotListed(const TField &field, const QComboBox &list, const QString &typed)
{
    QString name = field.DisplayLabel.isEmpty() ? field.FieldName : field.DisplayLabel;
    name = name.left(1).toUpper() + name.mid(1).toLower();
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    if (items.isEmpty())
        return QStringLiteral("The list of %1 is empty: there is nothing to pick.").arg(name);
    if (items.size() <= 8)
        return QStringLiteral("%1 must be one of: %2.").arg(name, items.join(QStringLiteral(", ")));
    return QStringLiteral("\"%1\" is not in the list of %2: F2 opens the list.").arg(typed.trimmed(), name);
}

} // namespace

TDBGridDelegate::TDBGridDelegate(TDBGrid *grid) : QStyledItemDelegate(grid), Grid(grid) {}

QWidget *TDBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    // A check box is ticked by a click or the space bar; typed text has
    // nowhere to go and opens nothing.
    if (const TField *f = Grid->DataModel()->FieldOfColumn(index.column()); f && f->DataType == TFieldType::Boolean)
        return nullptr;
    if (const TDBGrid::TPickList *pick = Grid->PickListOf(Grid->DataModel()->FieldOfColumn(index.column()))) {
        auto *combo = new QComboBox(parent);
        combo->setFrame(false);
        if (pick->Items)
            combo->addItems(pick->Items());
        if (pick->Keys)
            pick->Stored = pick->Keys();
        // Typed into, a list only of its items too: the letters show and
        // complete to the item they begin, and what begins none is refused
        // where it was typed.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Keys go to the combo's own line: Enter and Tab must end the edit
        // there as in any other cell.
        combo->lineEdit()->installEventFilter(const_cast<TDBGridDelegate *>(this));
        connect(combo, &QComboBox::activated, this, [this, combo] { Touched.insert(combo); });
        editor = combo;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (editor) {
        Live.insert(editor);
        connect(editor, &QObject::destroyed, this, [this, editor] {
            Live.remove(editor);
            Touched.remove(editor);
        });
    }
    return editor;
}

void TDBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (const TDBGrid::TPickList *pick =
            combo ? Grid->PickListOf(Grid->DataModel()->FieldOfColumn(index.column())) : nullptr) {
        const QString text = index.data(Qt::EditRole).toString();
        const qsizetype stored = pick->Stored.indexOf(text);
        const int at = stored >= 0 ? int(stored) : combo->findText(text, Qt::MatchFixedString);
        combo->setCurrentIndex(at);
        combo->setEditText(at >= 0 ? combo->itemText(at) : text);
        // The first key typed takes the place of the value, as in a cell
        // of text; it never runs on after it.
        combo->lineEdit()->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TDBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    const TDBGrid::TPickList *pick = combo ? Grid->PickListOf(Grid->DataModel()->FieldOfColumn(index.column())) : nullptr;
    if (!pick) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString text = combo->currentText();
    int at = combo->findText(text, Qt::MatchFixedString);
    const bool typed = !text.trimmed().isEmpty() && index.data(Qt::EditRole).toString() != text;
    if (at < 0 && pick->ListOnly && typed) {
        // The letters typed pick the first item they begin.
        at = int(pick->Stored.indexOf(text.trimmed()));
        if (at < 0)
            at = combo->findText(text.trimmed(), Qt::MatchStartsWith);
        if (at < 0) {
            Grid->DataModel()->Refuse(index, text, NotListed(*Grid->DataModel()->FieldOfColumn(index.column()), *combo, text));
            return;
        }
    }
    if (at < 0 && (pick->ListOnly || !typed))
        return; // nothing to take
    const QString value = at >= 0 && at < pick->Stored.size() ? pick->Stored.at(at) : at >= 0 ? combo->itemText(at) : text;
    // The pick is heard while the row is still being edited, so what it
    // sets goes into the same post.
    TField *f = Grid->DataModel()->FieldOfColumn(index.column());
    const auto was = f->OnChange;
    if (at >= 0 && pick->Chosen)
        f->OnChange = [was, chosen = pick->Chosen, at](TField &field) {
            if (was)
                was(field);
            chosen(at);
        };
    const bool taken = model->setData(index, value, Qt::EditRole);
    f->OnChange = was;
    if (taken && pick->Taken)
        pick->Taken();
}

void TDBGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    Live.remove(editor);
    Touched.remove(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool TDBGridDelegate::Finish(QWidget *editor, EndEditHint hint, bool leaving)
{
    QPointer<QWidget> ed(editor);
    TDataSetModel *model = Grid->DataModel();
    model->LastError.clear();
    const int column = Grid->currentIndex().column();
    const QString row = Grid->currentIndex().isValid() ? RowKey(*model, Grid->currentIndex().row()) : QString();
    Committing = true;
    emit commitData(editor);
    Committing = false;
    // A store that read the rows again may have put the cursor on another
    // row: the typist goes on in the row typed into, never in its neighbour.
    if (!row.isEmpty() && Grid->currentIndex().isValid() && RowKey(*model, Grid->currentIndex().row()) != row)
        if (const int at = RowOfKey(*model, row); at >= 0)
            Grid->setCurrentIndex(model->index(at, std::max(0, column)));
    // Taken or refused, the typist goes on: a refusal stays marked in its
    // cell and the next value lands in the cell it is typed for. A store
    // that reset the model took the editor away with the old rows.
    if (ed && Live.contains(ed))
        emit closeEditor(editor, NoHint);
    if (hint == EditNextItem || hint == EditPreviousItem)
        Grid->EditNextCell(hint == EditNextItem);
    else if (!leaving)
        Grid->setFocus();
    return true;
}

bool TDBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && !Live.contains(editor) && qobject_cast<QComboBox *>(editor->parentWidget())
        && Live.contains(editor->parentWidget()))
        editor = editor->parentWidget();
    if (!editor || !Live.contains(editor))
        return false; // a released editor, waiting to be deleted
    if (event->type() == QEvent::KeyPress) {
        const auto *e = static_cast<QKeyEvent *>(event);
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (Grid->EnterMovesOn())
                Finish(editor, EditNextItem);
            else if (Finish(editor, NoHint))
                emit Grid->Entered();
            return true;
        case Qt::Key_Tab:
            if (Grid->TabMovesDown(Grid->DataModel()->FieldOfColumn(Grid->currentIndex().column()))
                && !(e->modifiers() & Qt::ShiftModifier)) {
                if (Finish(editor, NoHint))
                    emit Grid->Entered();
                return true;
            }
            if (!(e->modifiers() & Qt::ShiftModifier)) {
                Finish(editor, EditNextItem);
                return true;
            }
            [[fallthrough]];
        case Qt::Key_Backtab:
            Finish(editor, EditPreviousItem);
            return true;
        case Qt::Key_Insert:
            if (e->modifiers() != Qt::NoModifier)
                break;
            // The value typed is stored as a Tab would, then the new row.
            if (Finish(editor, NoHint))
                InsertRow(Grid);
            return true;
        case Qt::Key_Escape:
            if (qobject_cast<QComboBox *>(editor) && static_cast<QComboBox *>(editor)->view()->isVisible())
                break; // closes the list only
            {
                // A cell typed into is put back; one left as it opened gives
                // up the new row it is in.
                const bool putBack = Touched.contains(editor);
                emit closeEditor(editor, RevertModelCache);
                if (!putBack)
                    Grid->CancelNewRow();
            }
            return true;
        default:
            if ((!e->text().isEmpty() && e->text().at(0).isPrint()) || e->key() == Qt::Key_Backspace
                || e->key() == Qt::Key_Delete
                || (qobject_cast<QComboBox *>(editor)
                    && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp
                        || e->key() == Qt::Key_PageDown)))
                Touched.insert(editor);
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The refusal's own message takes the focus, and so does any other
        // window; only a move to another control of this one ends the edit.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (Committing || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == editor)
                return false;
        Finish(editor, NoHint, true);
        return false;
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

// ---------------------------------------------------------------- TDBGrid

TDBGrid::TPickList TDBGrid::TPickList::Fixed(const QStringList &items, const QStringList &stored)
{
    TPickList pick = Only([items] { return items; });
    pick.Stored = stored;
    return pick;
}

TDBGrid::TPickList TDBGrid::TPickList::Only(std::function<QStringList()> items)
{
    TPickList pick(std::move(items));
    pick.ListOnly = true;
    return pick;
}

void TDBGrid::CommitEditor()
{
    const QModelIndex ix = currentIndex();
    QWidget *editor = ix.isValid() && state() == EditingState ? indexWidget(ix) : nullptr;
    if (!editor)
        return;
    if (auto *d = qobject_cast<TDBGridDelegate *>(itemDelegateForIndex(ix)))
        d->Commit(editor);
    else {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TDBGrid::EditFirstCell()
{
    const QModelIndex at = currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    // The first cell that takes typing: a check box column would swallow
    // the code typed next, and a Tab would then carry the rest one column
    // to the left.
    // In a new row, the first of them its defaults left empty: the order
    // number or date a new row is given is no value the typist types first.
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    const bool fresh = ds && ds->Active() && ds->State() == TDataSetState::Insert;
    int column = -1, blank = -1;
    for (int c = 0; c < model()->columnCount() && blank < 0; ++c) {
        const TField *f = DataModel()->FieldOfColumn(c);
        if (isColumnHidden(c) || !f || f->DataType == TFieldType::Boolean || !Typed(model()->index(row, c))
            || NotFirst.contains(f->FieldName.toUpper()))
            continue;
        if (column < 0)
            column = c;
        if (!fresh || ds->RowValue(row, f->Index).toString().isEmpty())
            blank = c;
    }
    column = blank >= 0 ? blank : std::max(column, 0);
    const QModelIndex first = model()->index(row, column);
    // Already open there (the Insert key opened it): taking the focus from
    // it would store the row blank.
    if (QWidget *open = indexWidget(first); open && open->isVisible()) {
        open->setFocus();
        return;
    }
    setFocus();
    setCurrentIndex(first);
    edit(first);
}

void TDBGrid::EditNextCell(bool forward)
{
    setFocus();
    const int rows = Model->rowCount(), columns = Model->columnCount();
    const QModelIndex at = currentIndex();
    int row = at.isValid() ? at.row() : 0;
    int column = at.isValid() ? at.column() : (forward ? -1 : columns);
    // The next cell a typist types in: check boxes, computed columns and
    // cells that take no text are passed by, so a value typed after the
    // Tab lands in a cell that takes it.
    for (int seen = 0; seen < rows * columns; ++seen) {
        column += forward ? 1 : -1;
        // Only a grid typed across its stored rows goes on into the next;
        // in any other the keys after a row's last cell would change a
        // stored row, or run a new one into it.
        if (column >= columns) {
            if (!EnterOn)
                return;
            column = 0;
            ++row;
        } else if (column < 0) {
            if (!EnterOn)
                return;
            column = columns - 1;
            --row;
        }
        if (row < 0 || row >= rows)
            return;
        const QModelIndex to = Model->index(row, column);
        const TField *f = Model->FieldOfColumn(column);
        if (!isColumnHidden(column) && f && f->DataType != TFieldType::Boolean && Typed(to)) {
            setCurrentIndex(to);
            edit(to);
            return;
        }
    }
}

bool TDBGrid::CancelNewRow()
{
    TDataSource *src = Model->DataSource();
    TDataSet *ds = src ? src->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->State() != TDataSetState::Insert)
        return false;
    if (currentIndex().isValid())
        Model->ClearMarksOfRow(currentIndex().row());
    try {
        ds->Cancel();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        Dialogs::Notice(DatabaseErrorInWords(QString::fromUtf8(e.what())), this);
    }
    setFocus();
    return true;
}

void TDBGrid::SetNotFirst(const QStringList &fields)
{
    for (const QString &f : fields)
        NotFirst.insert(f.toUpper());
}

void TDBGrid::SetNotTyped(const QStringList &fields)
{
    for (const QString &f : fields)
        NotTyped.insert(f.toUpper());
}

bool TDBGrid::Typed(const QModelIndex &index) const
{
    const TField *f = Model->FieldOfColumn(index.column());
    return f && (index.flags() & Qt::ItemIsEditable) && !NotTyped.contains(f->FieldName.toUpper());
}

bool TDBGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A check box takes the space bar through its delegate, unless its field
    // takes no keys.
    const TField *f = index.isValid() ? Model->FieldOfColumn(index.column()) : nullptr;
    const bool box = f && f->DataType == TFieldType::Boolean && !NotTyped.contains(f->FieldName.toUpper());
    if (trigger == AnyKeyPressed && index.isValid() && !box && !Typed(index))
        return false;
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::keyboardSearch(const QString &search)
{
    if (!(editTriggers() & AnyKeyPressed))
        QTableView::keyboardSearch(search);
}

int TDBGrid::ColumnWidth(const TField &field) const
{
    const QFontMetrics fm = fontMetrics();
    const int digits = field.DisplayWidth * fm.horizontalAdvance(u'0');
    const QDate day(2000, 12, 28);
    const QTime time(12, 58, 58);
    int text = field.DisplayWidth * fm.averageCharWidth();
    switch (field.DataType) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
    case TFieldType::Float:
    case TFieldType::BCD: text = digits; break;
    // A date or time shows whole, however narrow its design width.
    case TFieldType::Date: text = std::max(digits, fm.horizontalAdvance(field.DisplayTextOf(day))); break;
    case TFieldType::Time: text = std::max(digits, fm.horizontalAdvance(field.DisplayTextOf(time))); break;
    case TFieldType::DateTime: text = std::max(digits, fm.horizontalAdvance(field.DisplayTextOf(QDateTime(day, time)))); break;
    default: break;
    }
    return text + 12;
}

void TDBGrid::FitToContent(const QStringList &fieldNames)
{
    Fitted.clear();
    for (const QString &f : fieldNames)
        Fitted << f.toUpper();
    FitColumns();
}

void TDBGrid::FitColumns()
{
    if (Fitted.isEmpty())
        return;
    const QFontMetrics fm = fontMetrics();
    const QFontMetrics head(horizontalHeader()->font());
    const int room = std::max(viewport()->width(), width()) / 2;
    // A list read on demand fits to the rows it has read: the rest are
    // never read for a width.
    TDataSet *ds = Model->DataSource() ? Model->DataSource()->DataSet() : nullptr;
    const int count = Model->rowCount();
    std::vector<int> rows;
    if (ds && ds->FetchesOnDemand()) {
        for (int r : ds->LoadedRows())
            if (r < count)
                rows.push_back(r);
    } else {
        rows.resize(size_t(count));
        std::iota(rows.begin(), rows.end(), 0);
    }
    for (int c = 0; c < Model->columnCount(); ++c) {
        TField *f = Model->FieldOfColumn(c);
        if (!f || !Fitted.contains(f->FieldName.toUpper()))
            continue;
        int wanted = head.horizontalAdvance(Model->headerData(c, Qt::Horizontal).toString()) + 16;
        // The widest texts are among the longest: a long list lays out only
        // those, so a reset costs one pass over the texts, not a layout of
        // each of them.
        constexpr size_t Measured = 64;
        std::vector<std::pair<qsizetype, QString>> texts;
        texts.reserve(rows.size());
        for (int r : rows) {
            QString t = Model->index(r, c).data().toString();
            texts.emplace_back(t.size(), std::move(t));
        }
        if (texts.size() > Measured)
            std::nth_element(texts.begin(), texts.begin() + Measured, texts.end(),
                             [](const auto &a, const auto &b) { return a.first > b.first; });
        for (size_t i = 0; i < std::min(Measured, texts.size()); ++i)
            wanted = std::max(wanted, fm.horizontalAdvance(texts[i].second) + 12);
        wanted = std::min(wanted, std::max(room, ColumnWidth(*f)));
        if (wanted > horizontalHeader()->sectionSize(c))
            horizontalHeader()->resizeSection(c, wanted);
    }
}

const TDBGrid::TPickList *TDBGrid::PickListOf(const TField *field) const
{
    if (!field)
        return nullptr;
    auto it = Picks.constFind(field->FieldName.toUpper());
    return it == Picks.constEnd() ? nullptr : &it.value();
}

namespace {

// The hint along the bottom of the grid's rows.
void PlaceHint(TDBGrid *grid, QLabel *hint)
{
    const QRect area = grid->viewport()->geometry();
    const int h = hint->heightForWidth(area.width());
    hint->setGeometry(area.left(), area.bottom() + 1 - h, area.width(), h);
}

// Keeps it there as the grid's size changes: the rows' area has its new
// geometry by the time it hears of it.
class THintPlacer : public QObject {
public:
    THintPlacer(TDBGrid *grid, QLabel *hint) : QObject(hint), Grid(grid), Hint(hint)
    {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == Grid->viewport() && event->type() == QEvent::Resize)
            PlaceHint(Grid, Hint);
        return false;
    }

private:
    TDBGrid *Grid;
    QLabel *Hint;
};

// Says so while rows the grid shows were changed in the database since its
// dataset read them (the dataset's "ChangedElsewhere").
void ShowStaleHint(TDBGrid *grid)
{
    TDataSource *src = grid->DataSource();
    TDataSet *ds = src ? src->DataSet() : nullptr;
    const bool stale = ds && ds->Active() && ds->property("ChangedElsewhere").toBool();
    auto *hint = grid->findChild<QLabel *>(QStringLiteral("StaleHint"), Qt::FindDirectChildrenOnly);
    if (!stale) {
        if (hint)
            hint->hide();
        return;
    }
    if (!hint) {
        hint = new QLabel(QStringLiteral("Rows of this list were changed on another workstation since it was read. "
                                         "Press F5 to show them all as stored."),
                          grid);
        hint->setObjectName(QStringLiteral("StaleHint"));
        hint->setWordWrap(true);
        hint->setAutoFillBackground(true);
        hint->setStyleSheet(QStringLiteral("background: #fff3b0; color: black; padding: 3px;"));
        new THintPlacer(grid, hint);
    }
    PlaceHint(grid, hint);
    hint->show();
    hint->raise();
}

// F5: the rows again as stored, the cursor on its row number.
void RefreshRows(TDataSet *ds)
{
    if (!ds || !ds->Active() || ds->State() != TDataSetState::Browse)
        return;
    const int at = ds->RecNo();
    try {
        ds->Close();
        ds->Open();
        if (!ds->IsEmpty())
            ds->SetRecNo(std::min(at, ds->RecordCount()));
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        Dialogs::MessageBox(DatabaseErrorInWords(QString::fromUtf8(e.what())), Dialogs::ProgramTitle(), TMsgButtons::OK, TMsgKind::Error);
    }
}

} // namespace

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent), Model(new TDataSetModel(this))
{
    setModel(Model);
    setItemDelegate(new TDBGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // A reopened or stored dataset keeps the widths its columns had, and the
    // cursor stays in its column, so typing goes on where it was.
    connect(Model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        for (int c = 0; c < Model->columnCount(); ++c)
            if (TField *f = Model->FieldOfColumn(c))
                Widths[f->FieldName] = horizontalHeader()->sectionSize(c);
        if (TField *f = Model->FieldOfColumn(currentIndex().column()))
            CurrentField = f->FieldName;
        // The view puts its cursor on the first cell when the released
        // editor hands it the focus; the dataset must not follow that.
        Resetting = true;
    });
    connect(Model, &QAbstractItemModel::modelReset, this, [this] {
        Resetting = false;
        for (int c = 0; c < Model->columnCount(); ++c) {
            TField *f = Model->FieldOfColumn(c);
            if (f && Widths.contains(f->FieldName))
                horizontalHeader()->resizeSection(c, Widths[f->FieldName]);
            else if (f && f->DisplayWidth > 0)
                horizontalHeader()->resizeSection(c, ColumnWidth(*f));
        }
        FitColumns();
        if (TDataSource *s = Model->DataSource(); s && s->DataSet()) {
            int col = 0;
            for (int c = 0; c < Model->columnCount(); ++c)
                if (Model->FieldOfColumn(c)->FieldName == CurrentField)
                    col = c;
            FollowDataSet(s->DataSet()->RecNo() - 1, col);
        }
    });
}

void TDBGrid::SetDataSource(TDataSource *src)
{
    if (TDataSource *old = Model->DataSource())
        disconnect(old, nullptr, this, nullptr);
    Model->SetDataSource(src);
    if (src) {
        connect(src, &TDataSource::Scrolled, this, [this](int row) { FollowDataSet(row); });
        connect(src, &TDataSource::StateChanged, this, [this] { ShowStaleHint(this); });
        connect(src, &TDataSource::DataSetReset, this, [this] { ShowStaleHint(this); });
    }
    ShowStaleHint(this);
}

void TDBGrid::FollowDataSet(int row, int column)
{
    if (Syncing || row < 0 || row >= Model->rowCount())
        return;
    Syncing = true;
    if (column < 0)
        column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(Model->index(row, column));
    Syncing = false;
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (Syncing || Resetting || !current.isValid() || (previous.isValid() && current.row() == previous.row()))
        return;
    TDataSource *src = Model->DataSource();
    TDataSet *ds = src ? src->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->RecNo() == current.row() + 1)
        return;
    // Moving on stores the row left: what that says is a notice, as the
    // refusal of a typed value is.
    Syncing = true;
    QStringList said;
    {
        Dialogs::TNoticeRoute route([&said](const QString &text) { said << text; });
        try {
            ds->SetRecNo(current.row() + 1);
        } catch (const EAbort &) {
        } catch (const std::exception &e) {
            said << DatabaseErrorInWords(QString::fromUtf8(e.what()));
        }
    }
    Syncing = false;
    if (!said.isEmpty())
        Dialogs::Notice(said.join(u'\n'), this);
    if (ds->RecNo() != current.row() + 1)
        FollowDataSet(ds->RecNo() - 1);
    else if (!currentIndex().isValid() && current.row() < Model->rowCount())
        // What the move set off showed the rows again: the cell moved to
        // stays the current one.
        FollowDataSet(current.row(), current.column());
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    TDataSource *src = Model->DataSource();
    TDataSet *ds = src ? src->DataSet() : nullptr;
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        // What is stored, without the refused typing kept in its cells.
        if (ds && ds->Active() && ds->State() == TDataSetState::Browse)
            Model->ClearMarks();
        RefreshRows(ds);
        viewport()->update();
        return;
    }
    const bool typing = ds && ds->Active() && (editTriggers() & AnyKeyPressed);
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const int key = event->key();
    // Taken here, Escape never also closes the window the grid is in.
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && CancelNewRow())
        return;
    if (typing && plain && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        EditNextCell(key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (typing && plain && EnterOn && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        EditNextCell(true);
        return;
    }
    if (event->key() != Qt::Key_Insert || event->modifiers() != Qt::NoModifier || !ds || !ds->Active()
        || editTriggers() == QAbstractItemView::NoEditTriggers) {
        QTableView::keyPressEvent(event);
        return;
    }
    InsertRow(this);
}

void LayOutGrid(TDBGrid *Grid, const QList<TGridColumn> &Columns)
{
    QStringList order;
    for (const TGridColumn &c : Columns)
        order << QString::fromLatin1(c.Field);
    auto apply = [Grid, Columns] {
        TDataSource *src = Grid->DataSource();
        TDataSet *ds = src ? src->DataSet() : nullptr;
        if (!ds || !ds->Active())
            return;
        for (const TGridColumn &c : Columns)
            if (TField *f = ds->FindField(QString::fromLatin1(c.Field))) {
                f->DisplayLabel = QString::fromLatin1(c.Title);
                f->DisplayWidth = c.Width;
            }
        TDataSetModel *m = Grid->DataModel();
        for (int i = 0; i < m->columnCount(); ++i)
            if (TField *f = m->FieldOfColumn(i); f && f->DisplayWidth > 0)
                Grid->horizontalHeader()->resizeSection(i, Grid->ColumnWidth(*f));
        Grid->FitColumns();
        emit m->headerDataChanged(Qt::Horizontal, 0, std::max(0, m->columnCount() - 1));
    };
    // Fields shown or hidden after the open (the association refresh does)
    // change the columns as soon as the caller moves the dataset.
    auto recheck = [Grid, Columns] {
        TDataSource *src = Grid->DataSource();
        TDataSet *ds = src ? src->DataSet() : nullptr;
        if (!ds || !ds->Active())
            return;
        int shown = 0;
        for (const TGridColumn &c : Columns)
            if (TField *f = ds->FindField(QString::fromLatin1(c.Field)); f && f->Index >= 0 && f->Visible)
                ++shown;
        if (shown != Grid->DataModel()->columnCount())
            QMetaObject::invokeMethod(
                Grid, [Grid] { Grid->SetColumns(Grid->property("brennickColumns").toStringList()); },
                Qt::QueuedConnection);
    };
    // Once per grid: a later call only changes which columns show.
    if (!Grid->property("brennickLaidOut").toBool()) {
        Grid->setProperty("brennickLaidOut", true);
        QObject::connect(Grid->DataModel(), &QAbstractItemModel::modelReset, Grid, apply);
        if (TDataSource *src = Grid->DataSource())
            QObject::connect(src, &TDataSource::Scrolled, Grid, recheck);
    }
    Grid->setProperty("brennickColumns", order);
    Grid->SetColumns(order);
    apply();
}
