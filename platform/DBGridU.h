#pragma once
// Data-aware grid: a table model over a data source and a view that keeps
// the dataset's current row and the grid's selection together. Edits typed
// into the grid post through the dataset, so its handlers run exactly as
// when code posts.

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <utility>

#include "platform/DataSetU.h"

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject *parent = nullptr);
    void SetDataSource(TDataSource *src);
    TDataSource *DataSource() const { return Src; }

    // The fields shown, in order; empty means every visible field.
    void SetColumns(const QStringList &fieldNames);
    TField *FieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The last refusal that an edit raised (shown to the user already).
    QString LastError;

    // A refused value stays in its cell, marked, with the refusal as its
    // hint, until a value is stored there; keys follow the row, so a
    // re-sorted list keeps the mark on its row.
    bool IsMarked(const QModelIndex &index) const;
    QString MarkOf(const QModelIndex &index) const;
    void ClearMarks() { Marks.clear(); }
    // Refuses what was typed into a cell without a store: marked there,
    // said as a notice.
    void Refuse(const QModelIndex &index, const QString &typed, const QString &message);
    // A row that is given up (a new row cancelled) keeps no marks for the
    // row that takes its place.
    void ClearMarksOfRow(int row);

private:
    struct TMark {
        QString Typed, Message;
    };
    QString MarkKey(int row, const TField *f) const;
    void Mark(const QString &key, const QString &typed, const QString &message);
    void Reset();
    QHash<QString, TMark> Marks;
    QList<TField *> Shown() const;
    QPointer<TDataSource> Src;
    QStringList Columns;
    QList<TField *> Cached;
};

class TDBGrid;

// Ends an edit once the model has heard the value, taken or refused (the
// refusal is marked in the cell), so the keys typed next go to the cell the
// typist moved to; the refusal's message never runs while the view is
// still closing the editor.
class TDBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDBGridDelegate(TDBGrid *grid);
    // What is typed in the open editor goes to its row, as Enter takes it.
    void Commit(QWidget *editor) { Finish(editor, NoHint); }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // Leaving: the focus went to another control, which keeps it.
    bool Finish(QWidget *editor, EndEditHint hint, bool leaving = false);
    TDBGrid *Grid;
    bool Committing = false;
    // Editors the view still holds: a store that resets the model releases
    // the open one while its value is being committed.
    mutable QSet<const QWidget *> Live;
    // Editors whose text the typist changed: Escape there puts the cell
    // back; in one left as it opened it gives up a new row.
    mutable QSet<const QWidget *> Touched;
};

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    void SetDataSource(TDataSource *src);
    TDataSource *DataSource() const { return Model->DataSource(); }
    TDataSetModel *DataModel() const { return Model; }
    void SetColumns(const QStringList &fieldNames) { Model->SetColumns(fieldNames); }
    using QTableView::edit;

    // A drop-down list in the cells of a field: Items is asked each time an
    // editor opens, Chosen (when given) hears the index of the item picked
    // once its text is in the row. Typed text not in the list is kept,
    // unless the list is ListOnly: there the typed letters pick the first
    // item they begin ("pow" for "Power"), and a text that begins none is
    // refused in its cell.
    struct TPickList {
        TPickList(std::function<QStringList()> items = {}, std::function<void(int)> chosen = {})
            : Items(std::move(items)), Chosen(std::move(chosen))
        {
        }
        // Lists of which only an item can be picked: fixed, or asked each
        // time an editor opens.
        static TPickList Fixed(const QStringList &items, const QStringList &stored = {});
        static TPickList Only(std::function<QStringList()> items);
        std::function<QStringList()> Items;
        std::function<void(int)> Chosen;
        // What the row stores for each item, where it differs from what the
        // list shows ("clNavy" for "Navy").
        mutable QStringList Stored;
        // Asked right after Items for lists read afresh: what the row
        // stores for each item (a vendor's number for "12  Hay Barn").
        std::function<QStringList()> Keys;
        bool ListOnly = false;
        // Heard once a picked value is posted.
        std::function<void()> Taken;
    };
    void SetPickList(const QString &field, TPickList pick) { Picks[field.toUpper()] = std::move(pick); }
    const TPickList *PickListOf(const TField *field) const;
    // The keyboard to the current row's first cell, in editing.
    void EditFirstCell();
    // The open editor's typing taken into its row, as Enter takes it (a
    // command such as the navigator's Post that comes without a key).
    void CommitEditor();
    // The keyboard to the cell after (or before) the current one, in
    // editing, as Tab and Shift+Tab move it.
    void EditNextCell(bool forward);
    // Escape in a new row not yet stored gives it up, as the navigator's
    // cancel does; false when the row is no new one.
    bool CancelNewRow();
    // Tab in the cells of these fields stores and moves down as Enter does,
    // for a column typed down row by row; a list whose every column is
    // typed down says so once.
    void SetTabMovesDown(const QString &field) { TabDown.insert(field.toUpper()); }
    void SetTabAlwaysDown(bool on) { TabAlwaysDown = on; }
    bool TabMovesDown(const TField *field) const
    {
        return field && (TabAlwaysDown || TabDown.contains(field->FieldName.toUpper()));
    }
    // Cells of these fields take no typing (computed, or changed by their
    // own commands): a key opens no editor there and Tab passes them by.
    void SetNotTyped(const QStringList &fields);
    bool Typed(const QModelIndex &index) const;
    // Cells of these fields take typing, but a new row does not start there.
    void SetNotFirst(const QStringList &fields);
    // Enter stores and goes on as Tab does, from a row's last typed cell to
    // the next row's first, for a row typed across.
    void SetEnterMovesOn(bool on) { EnterOn = on; }
    bool EnterMovesOn() const { return EnterOn; }
    // The pixels of a column of the field's width in characters: digits are
    // wider than the average letter, so numbers and dates count by theirs.
    int ColumnWidth(const TField &field) const;
    // Columns of these fields widen to their longest text (and title)
    // whenever the rows are loaded, never past half the grid; a user's own
    // wider width stays.
    void FitToContent(const QStringList &fieldNames);

signals:
    // Enter stored the typed value.
    void Entered();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // Insert starts a new row where the grid can be typed in; Tab (and,
    // for a row typed across, Enter) goes to the next cell that takes
    // typing; Escape gives up a new row.
    void keyPressEvent(QKeyEvent *event) override;
    // Typed text opens no editor where the cell takes no typing.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // In a grid typed into, a key never jumps to another row by its text:
    // the next value would land there.
    void keyboardSearch(const QString &search) override;

private:
    void FollowDataSet(int row, int column = -1);
    TDataSetModel *Model;
    bool Syncing = false;
    bool Resetting = false;
    // Kept across a reset of the model: widths by field, the cursor's field.
    QHash<QString, int> Widths;
    QString CurrentField;
    QHash<QString, TPickList> Picks;
    QSet<QString> TabDown;
    QSet<QString> NotTyped;
    QSet<QString> NotFirst;
    bool TabAlwaysDown = false;
    bool EnterOn = false;
    QStringList Fitted;

public:
    // The fitted columns to their text now.
    void FitColumns();
};

// A grid column: field, width in characters, title.
struct TGridColumn {
    const char *Field;
    int Width;
    const char *Title;
};
// Only these columns show, in this order, with these titles and widths,
// every time the grid's dataset opens; a field made invisible drops out.
void LayOutGrid(TDBGrid *Grid, const QList<TGridColumn> &Columns);
