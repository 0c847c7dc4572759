#pragma once
// Record navigator: a row of tool buttons bound to a dataset, each enabled
// only where its action can do something in the dataset's state. A failed
// action tells the user that the change was not saved.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/DataSetU.h"

class QToolButton;
class TDBGrid;

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum TButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    Q_ENUM(TButton)
    // Words ("Insert") or short glyphs ("+") on the buttons.
    enum TLook { Words, Glyphs };

    explicit TDBNavigator(QWidget *parent = nullptr);
    ~TDBNavigator() override;

    // Makes the buttons, in this order; each is named after the navigator
    // and its word ("AssocNavInsert"), so call this once the navigator has
    // its name. Without a call the navigator offers insert, delete, edit,
    // post and cancel in words.
    void SetButtons(const QList<TButton> &buttons, TLook look = Words);
    void SetDataSet(TDataSet *ds);
    TDataSet *DataSet() const;
    QToolButton *Button(TButton b) const;

    // The grid over the dataset: after Insert or Edit what the user types
    // next goes into the row's first cell there, not to the button.
    void SetGrid(TDBGrid *grid);

    // A new row goes after the last rather than before the current one.
    bool Appends = false;
    // When set, the question asked before Delete deletes the row.
    QString ConfirmDelete;
    // What the refresh button does: the dataset's statement belongs to its form.
    std::function<void()> OnRefresh;

signals:
    // After the button's action, also one that failed.
    void Clicked(TDBNavigator::TButton button);

private:
    void Act(TButton b);
    void UpdateButtons();
    TDataSource *Source;
    QPointer<TDBGrid> Grid;
    QList<QPair<TButton, QToolButton *>> Buttons;
};
