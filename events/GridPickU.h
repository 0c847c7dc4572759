#pragma once
// Pick lists in the columns of a data-aware grid, shared by the event
// editor and the default classes window, and the typing into a new row.

#include <QComboBox>
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <utility>

#include "platform/DBGridU.h"

// A pick list of a grid column: the items shown and, where they differ,
// the text stored; Fill rebuilds them each time the list opens.
struct TPick {
    QStringList Shown;
    QStringList Stored;
    std::function<void(TPick &)> Fill;
    std::function<void()> After;
};

// The pick lists of one grid, by the field the column shows.
class TPickDelegate : public QStyledItemDelegate {
public:
    TPickDelegate(TDBGrid *grid, QHash<QString, TPick> picks)
        : QStyledItemDelegate(grid), Grid(grid), Picks(std::move(picks))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TPick *p = PickOf(index);
        if (!p)
            return QStyledItemDelegate::createEditor(parent, option, index);
        if (p->Fill)
            p->Fill(*p);
        auto *c = new QComboBox(parent);
        c->addItems(p->Shown);
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        TPick *p = PickOf(index);
        if (!p)
            return QStyledItemDelegate::setEditorData(editor, index);
        auto *c = static_cast<QComboBox *>(editor);
        const QString v = index.data(Qt::EditRole).toString();
        const qsizetype stored = p->Stored.indexOf(v);
        c->setCurrentIndex(stored >= 0 ? int(stored) : c->findText(v));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        TPick *p = PickOf(index);
        if (!p)
            return QStyledItemDelegate::setModelData(editor, model, index);
        auto *c = static_cast<QComboBox *>(editor);
        const int i = c->currentIndex();
        if (i < 0)
            return;
        model->setData(index, i < p->Stored.size() ? p->Stored.at(i) : c->currentText());
        if (p->After)
            p->After();
    }
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        return QStyledItemDelegate::displayText(value, locale);
    }

private:
    TPick *PickOf(const QModelIndex &index) const
    {
        TField *f = Grid->DataModel()->FieldOfColumn(index.column());
        if (!f)
            return nullptr;
        auto it = Picks.find(f->FieldName.toUpper());
        return it == Picks.end() ? nullptr : &it.value();
    }
    TDBGrid *Grid;
    mutable QHash<QString, TPick> Picks;
};

inline TPick Fixed(const QStringList &items) { return TPick{items, items, {}, {}}; }

// The keyboard to the current row's first cell, after a navigator's
// insert or edit, so what is typed next is the row's.
inline void EditFirstCell(TDBGrid *grid)
{
    grid->setFocus();
    const QModelIndex at = grid->currentIndex();
    const QModelIndex first = grid->model()->index(at.isValid() ? at.row() : 0, 0);
    grid->setCurrentIndex(first);
    grid->edit(first);
}
