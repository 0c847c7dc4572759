#pragma once
// The moves of the field lists of the import windows: a column layout is
// built by adding fields on offer to the chosen list and putting them in
// order.

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <functional>

namespace FieldLists {

// Appends every selected item of from, in list order, to the end of to.
inline void AddSelected(QListWidget *from, QListWidget *to)
{
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected())
            to->addItem(from->item(i)->text());
}

// Deletes the current item; nothing when there is none.
inline void DeleteCurrent(QListWidget *list)
{
    const int row = list->currentRow();
    if (row >= 0)
        delete list->takeItem(row);
}

// Moves the current item one place up (-1) or down (+1), keeping it current.
inline void MoveCurrent(QListWidget *list, int by)
{
    const int row = list->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= list->count())
        return;
    QListWidgetItem *item = list->takeItem(row);
    list->insertItem(to, item);
    list->setCurrentRow(to);
}

// Enter in a list of fields on offer adds the current ones, as the button
// does, instead of pressing the window's default button.
class TEnterAdds : public QObject {
public:
    TEnterAdds(QListWidget *list, std::function<void()> add) : QObject(list), Add(std::move(add))
    {
        list->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Add();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> Add;
};

inline QStringList Items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace FieldLists
