/*
 * Turns clicks on a row of tool buttons into dataset operations and keeps the buttons in step with
 * the dataset. SetButtons ties each button to Act, which runs the operation, reports a database
 * error, updates the buttons, may move typing into the grid and then emits Clicked. Changes made
 * elsewhere arrive through the signals of Source, the navigator's own data source, and end in
 * UpdateButtons too. Source holds the dataset and Buttons the widgets in use.
 */
#include "DBNavigatorU.h"

#include "DBGridU.h"
#include "DialogsU.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMetaEnum>
#include <QToolButton>

namespace {

bool Editing(const TDataSet &d) { return d.State() == TDataSetState::Edit || d.State() == TDataSetState::Insert; }

struct TLabel {
    // UTF-8, since the marks for Post and Refresh lie outside Latin-1; Hint is read as Latin-1.
    const char *Glyph;
    const char *Hint;
};

TLabel LabelOf(TDBNavigator::TButton b)
{
    switch (b) {
    case TDBNavigator::First: return {"|<", "First record"};
    case TDBNavigator::Prior: return {"<", "Prior record"};
    case TDBNavigator::Next: return {">", "Next record"};
    case TDBNavigator::Last: return {">|", "Last record"};
    case TDBNavigator::Insert: return {"+", "Insert new record"};
    case TDBNavigator::Delete: return {"-", "Delete current record"};
    case TDBNavigator::Edit: return {"^", "Edit current record"};
    case TDBNavigator::Post: return {"\u2713", "Post changes of current record"};
    case TDBNavigator::Cancel: return {"x", "Cancel changes made to current record"};
    case TDBNavigator::Refresh: return {"\u21bb", "Refresh data"};
    }
    return {"", ""};
}

} // namespace

TDBNavigator::TDBNavigator(QWidget *parent) : QWidget(parent), Source(new TDataSource(QString(), this))
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // Packed at the left, however wide the form makes the row.
    lay->setAlignment(Qt::AlignLeft);
    // These two signals carry no argument and so share one pointer type; the two below pass a row
    // and are connected singly.
    for (auto signal : {&TDataSource::DataSetReset, &TDataSource::StateChanged})
        connect(Source, signal, this, &TDBNavigator::UpdateButtons);
    connect(Source, &TDataSource::Scrolled, this, &TDBNavigator::UpdateButtons);
    connect(Source, &TDataSource::RecordChanged, this, &TDBNavigator::UpdateButtons);
}

// The source lets go of its dataset as it goes, after the buttons went.
TDBNavigator::~TDBNavigator() { disconnect(Source, nullptr, this, nullptr); }

void TDBNavigator::SetButtons(const QList<TButton> &buttons, TLook look)
{
    // Pointers that Button() gave out earlier end here; callers must fetch them again.
    for (const auto &[b, t] : Buttons)
        delete t;
    Buttons.clear();
    const QMetaEnum names = QMetaEnum::fromType<TButton>();
    for (TButton b : buttons) {
        // The enumerator's own identifier, so renaming one changes the button's caption and its
        // object name.
        const QString word = QString::fromLatin1(names.valueToKey(b));
        const TLabel label = LabelOf(b);
        auto *t = new QToolButton(this);
        t->setText(look == Glyphs ? QString::fromUtf8(label.Glyph) : word);
        t->setToolTip(QString::fromLatin1(label.Hint));
        t->setObjectName(objectName() + word);
        layout()->addWidget(t);
        connect(t, &QToolButton::clicked, this, [this, b] { Act(b); });
        Buttons.append({b, t});
    }
    UpdateButtons();
}

void TDBNavigator::SetDataSet(TDataSet *ds)
{
    if (Buttons.isEmpty())
        SetButtons({Insert, Delete, Edit, Post, Cancel});
    Source->SetDataSet(ds);
    // The source emits nothing when given the dataset it already has, so the update does not rest
    // on its signal.
    UpdateButtons();
}

TDataSet *TDBNavigator::DataSet() const { return Source->DataSet(); }

QToolButton *TDBNavigator::Button(TButton b) const
{
    for (const auto &[button, t] : Buttons)
        if (button == b)
            return t;
    return nullptr;
}

// Held by a QPointer, which turns null when the grid is destroyed.
void TDBNavigator::SetGrid(TDBGrid *grid) { Grid = grid; }

void TDBNavigator::Act(TButton b)
{
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    // Moves and Insert can fail as well: they first post an open edit, which is stored at once
    // unless updates are cached.
    try {
        switch (b) {
        case First: ds->First(); break;
        case Prior: ds->Prior(); break;
        case Next: ds->Next(); break;
        case Last: ds->Last(); break;
        case Insert: Appends ? ds->Append() : ds->Insert(); break;
        case Delete:
            // Emptiness is tested first, so no question is asked about a row that is not there and
            // TDataSet::Delete does not throw for it.
            if (!ds->IsEmpty()
                && (ConfirmDelete.isEmpty()
                    || Dialogs::MessageBox(ConfirmDelete, Dialogs::ProgramTitle(), TMsgButtons::YesNo,
                                           TMsgKind::Confirmation)
                           == mrYes))
                ds->Delete();
            break;
        // On an empty dataset this appends a row, leaving the state at Insert rather than Edit.
        case Edit: ds->Edit(); break;
        case Post:
            // The value still in the grid's open editor is part of the row.
            if (Grid)
                Grid->CommitEditor();
            if (Editing(*ds))
                ds->Post();
            break;
        case Cancel: ds->Cancel(); break;
        case Refresh:
            if (OnRefresh)
                OnRefresh();
            break;
        }
    } catch (const EAbort &) {
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
    }
    // A dataset whose controls are disabled sends no signals, so the buttons are updated here too,
    // also after a failure.
    UpdateButtons();
    // A refused or aborted Insert or Edit leaves the dataset browsing, and then the grid opens no
    // editor.
    if (Grid && (b == Insert || b == Edit) && Editing(*ds))
        Grid->EditFirstCell();
    emit Clicked(b);
}

void TDBNavigator::UpdateButtons()
{
    const TDataSet *ds = DataSet();
    const bool active = ds && ds->Active();
    const bool modify = active && !ds->ReadOnly;
    const bool editing = active && Editing(*ds);
    const bool rows = active && !ds->IsEmpty();
    for (const auto &[b, t] : Buttons) {
        bool on = false;
        switch (b) {
        case First:
        // Record numbers start at 1: in five rows, record 1 turns First and Prior off, and record
        // 5 turns Next and Last off (5 < 5 fails).
        case Prior: on = active && ds->RecNo() > 1; break;
        case Next:
        case Last: on = active && ds->RecNo() < ds->RecordCount(); break;
        // Stays on during an edit, because inserting posts the open row first.
        case Insert: on = modify; break;
        case Delete: on = modify && rows; break;
        case Edit: on = modify && !editing; break;
        case Post:
        case Cancel: on = modify && editing; break;
        case Refresh: on = active; break;
        }
        t->setEnabled(on);
    }
}
