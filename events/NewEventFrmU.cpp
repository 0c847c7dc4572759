/*
 * Asks for the category, type and name of a new event and closes with OK only when all three are
 * filled. The category decides which types are offered: both lists come from the Apps table, and a
 * change of category empties the type box. Text typed into either box is checked against a freshly
 * read list when the user leaves it. Category and type go to EventObj as they change, the name to
 * SysObj when its field loses focus. The Filling flag keeps the code's own changes to the boxes
 * from being taken for the user's.
 */
#include "NewEventFrmU.h"

#include "ui_NewEventFrmU.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

void Stadivo(const QString &text) { Dialogs::MessageBox(text, S("Stadivo"), TMsgButtons::OK); }

// Only a whole listed name counts, never the first letters of one.
bool Listed(const QComboBox *c, const QString &text)
{
    // The comparison is exact, case included: with "Roping" listed, neither "Rop" nor "roping"
    // passes, and an empty list accepts nothing.
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i) == text)
            return true;
    return false;
}

} // namespace

TNewEventFrm::TNewEventFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNewEventFrm>())
{
    ui->setupUi(this);
    setObjectName(S("NewEventFrm"));
    EventCatCombo = ui->EventCatCombo;
    EventTypeCombo = ui->EventTypeCombo;
    EName = ui->EName;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    // A completed name would pass for one that was typed in part.
    EventCatCombo->setCompleter(nullptr);
    EventTypeCombo->setCompleter(nullptr);
    // With the default policy, Enter would add the typed text to the drop-down list as an item.
    EventCatCombo->setInsertPolicy(QComboBox::NoInsert);
    EventTypeCombo->setInsertPolicy(QComboBox::NoInsert);
    connect(EventCatCombo, &TDropCombo::DropDown, this, &TNewEventFrm::EventCatComboDropDown);
    connect(EventCatCombo, &QComboBox::currentTextChanged, this, &TNewEventFrm::EventCatComboChange);
    connect(EventCatCombo, &TDropCombo::Exit, this, &TNewEventFrm::EventCatComboExit);
    connect(EventTypeCombo, &TDropCombo::DropDown, this, &TNewEventFrm::EventTypeComboDropDown);
    connect(EventTypeCombo, &QComboBox::currentTextChanged, this, &TNewEventFrm::EventTypeComboChange);
    connect(EventTypeCombo, &TDropCombo::Exit, this, &TNewEventFrm::EventTypeComboExit);
    connect(OkBtn, &QPushButton::clicked, this, &TNewEventFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(0); });
    EName->installEventFilter(this);
}

TNewEventFrm::~TNewEventFrm() = default;

void TNewEventFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

bool TNewEventFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EName && event->type() == QEvent::FocusIn)
        ENameEnter();
    else if (watched == EName && event->type() == QEvent::FocusOut)
        ENameExit();
    // The base class still gets the event, so the line edit handles its focus change as usual.
    return QDialog::eventFilter(watched, event);
}

void TNewEventFrm::FormShow()
{
    // Only OkBtnClick sets this to 1, so Cancel or Escape leaves it 0.
    GlobalObj->FrmResult = 0;
    {
        // The starting texts are shown without the change handlers writing them to EventObj.
        Filling = true;
        EventCatCombo->clear();
        EventTypeCombo->clear();
        EName->clear();
        EventCatCombo->addItems(LocalColumn(S("SELECT DISTINCT ECategory FROM Apps ORDER BY ECategory ASC")));
        EventCatCombo->setEditText(SysObj->ECategory);
        EventTypeCombo->setEditText(SysObj->EType);
        EName->setText(PresetName);
        Filling = false;
    }
    if (EventCatCombo->isEnabled())
        EventCatCombo->setFocus();
}

void TNewEventFrm::EventCatComboDropDown()
{
    // Clearing the box also clears its edit text, and adding items to an empty box selects the
    // first one, so the text is kept here and put back after the refill.
    const QString text = EventCatCombo->currentText();
    Filling = true;
    EventCatCombo->clear();
    EventCatCombo->addItems(LocalColumn(S("SELECT DISTINCT ECategory FROM Apps ORDER BY ECategory ASC")));
    EventCatCombo->setEditText(text);
    Filling = false;
}

void TNewEventFrm::EventCatComboChange()
{
    if (Filling)
        return;
    EventObj->ECategory = EventCatCombo->currentText();
    // Emptying the type box fires its own change signal; Filling stops that one from writing to
    // EventObj.
    Filling = true;
    EventTypeCombo->clear();
    EventTypeCombo->setEditText(QString());
    Filling = false;
}

void TNewEventFrm::EventCatComboExit()
{
    const QString text = EventCatCombo->currentText();
    // An empty box may be left without a message; OkBtnClick is what refuses it.
    if (text.isEmpty())
        return;
    EventCatComboDropDown();
    if (Listed(EventCatCombo, text))
        return;
    Stadivo(S("Category must be selected from one of the names listed."));
    // Filling is off here, so this runs EventCatComboChange, which empties EventObj->ECategory and
    // the type box too.
    EventCatCombo->setEditText(QString());
    EventCatCombo->setFocus();
}

void TNewEventFrm::EventTypeComboDropDown()
{
    const QString text = EventTypeCombo->currentText();
    Filling = true;
    EventTypeCombo->clear();
    const QString category = EventCatCombo->currentText();
    // Without a category the list stays empty, so a type typed first is turned down by
    // EventTypeComboExit.
    if (!category.isEmpty())
        EventTypeCombo->addItems(LocalColumn(S("SELECT App FROM Apps WHERE ECategory = :ECategory ORDER BY App ASC"),
                                             {{S("ECategory"), category}}));
    EventTypeCombo->setEditText(text);
    Filling = false;
}

void TNewEventFrm::EventTypeComboChange()
{
    if (Filling)
        return;
    EventObj->EType = EventTypeCombo->currentText();
}

void TNewEventFrm::EventTypeComboExit()
{
    const QString text = EventTypeCombo->currentText();
    if (text.isEmpty())
        return;
    // The types of the category now chosen, not a list left from another.
    EventTypeComboDropDown();
    if (Listed(EventTypeCombo, text))
        return;
    Stadivo(S("The event type must be selected from one of the names listed."));
    // Runs EventTypeComboChange, so the rejected type is cleared from EventObj as well.
    EventTypeCombo->setEditText(QString());
    EventTypeCombo->setFocus();
}

void TNewEventFrm::ENameEnter() { EName->setStyleSheet(S("background-color: yellow;")); }

void TNewEventFrm::ENameExit() { SysObj->EName = EName->text(); }

void TNewEventFrm::OkBtnClick()
{
    // Tests only for empty texts, top to bottom, and reports the first one missing; whether a text
    // is listed is settled by the Exit handlers.
    if (EventCatCombo->currentText().isEmpty())
        Stadivo(S("Category is undefined."));
    else if (EventTypeCombo->currentText().isEmpty())
        Stadivo(S("Event type is undefined."));
    else if (EName->text().isEmpty())
        Stadivo(S("Event name is undefined."));
    else {
        GlobalObj->FrmResult = 1;
        done(mrOk);
    }
}
