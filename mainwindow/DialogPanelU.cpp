/*
 * Joins the controls on the main window's dialog panel to the dialog routines. The constructor
 * finds the controls by name and connects them, along with three timers of the main window, to the
 * handlers here. A handler checks the input or the connection where that is needed, then passes
 * DialogObj and this object to a routine such as PlaceDialogCall or AnswerDialog, which can act on
 * the panel through the TDialogView methods. DialogObj is the state they share: Rec is the record
 * of the dialog in hand, and Answered decides whether CheckDialog keeps running.
 */
#include "mainwindow/DialogPanelU.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCoreApplication>
#include <QLayout>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "core/Globals.h"
#include "core/OrderFrmU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "mainwindow/MainFrmU.h"
#include "online/DialogFrmU.h"
#include "online/ServerU.h"
#include "platform/DialogsU.h"
#include "platform/SoundU.h"

namespace {

// A line of posting holds at most what the service's column holds.
constexpr int MaxLine = 256;

} // namespace

// The main window must have its DialogPanel, DialogBtn and three dialog timers in place before
// this runs, because they are read and connected here.
TDialogPanelCtl::TDialogPanelCtl(TMainFrm *frm) : QObject(frm), Frm(frm), Panel(frm->DialogPanel)
{
    setObjectName(QStringLiteral("DialogPanelCtl"));
    // The class to look for follows from the pointer passed in, so a control must match in type as
    // well as in name. A mismatch with the form stops a debug build at the assertion.
    const auto child = [this]<class T>(T *&w, const char *name) {
        w = Panel->findChild<T *>(QLatin1String(name));
        Q_ASSERT(w);
    };
    child(ProducerDialogCk, "ProducerDialogCk");
    child(EventDialogCk, "EventDialogCk");
    child(SupportDialogCk, "SupportDialogCk");
    // DialogCombo is declared as a plain QComboBox, so the lookup goes through a TDropCombo
    // pointer: the DropDown signal connected below needs that class.
    TDropCombo *parties = nullptr;
    child(parties, "DialogCombo");
    DialogCombo = parties;
    child(DisableDialogCk, "DisableDialogCk");
    child(CallBtn, "CallBtn");
    child(DialogSubjectCombo, "DialogSubjectCombo");
    child(DeleteSubjectBtn, "DeleteSubjectBtn");
    child(ComposeMemo, "ComposeMemo");
    child(AnswerBtn, "AnswerBtn");
    child(HangUpBtn, "HangUpBtn");
    child(PostMsgBtn, "PostMsgBtn");
    child(RefreshDialogBtn, "RefreshDialogBtn");
    child(DialogMemo, "DialogMemo");
    // The party list is filled fresh as it drops down.
    connect(parties, &TDropCombo::DropDown, this, &TDialogPanelCtl::DialogComboDropDown);

    // Both forms are made once and shown again for each question by AskCall and AskDelete.
    DialogFrm = new TDialogFrm(frm);
    DelDialogFrm = new TDelDialogFrm(frm);

    connect(Frm->DialogBtn, &QPushButton::clicked, this, &TDialogPanelCtl::DialogBtnClick);
    for (QRadioButton *r : {ProducerDialogCk, EventDialogCk, SupportDialogCk})
        connect(r, &QRadioButton::clicked, this, &TDialogPanelCtl::PartyKindClick);
    connect(CallBtn, &QPushButton::clicked, this, &TDialogPanelCtl::CallBtnClick);
    connect(DialogSubjectCombo, &QComboBox::activated, this, &TDialogPanelCtl::DialogSubjectComboChange);
    // Enter in the edit field runs the same handler, which reads the current text and so takes a
    // typed number as well as a chosen item.
    connect(DialogSubjectCombo->lineEdit(), &QLineEdit::returnPressed, this,
            &TDialogPanelCtl::DialogSubjectComboChange);
    connect(DeleteSubjectBtn, &QPushButton::clicked, this, &TDialogPanelCtl::DeleteSubjectBtnClick);
    connect(PostMsgBtn, &QPushButton::clicked, this, &TDialogPanelCtl::PostMsgBtnClick);
    connect(AnswerBtn, &QPushButton::clicked, this, &TDialogPanelCtl::AnswerBtnClick);
    connect(HangUpBtn, &QPushButton::clicked, this, &TDialogPanelCtl::HangUpBtnClick);
    connect(RefreshDialogBtn, &QPushButton::clicked, this, &TDialogPanelCtl::RefreshDialogBtnClick);
    connect(DisableDialogCk, &QCheckBox::clicked, this, &TDialogPanelCtl::DisableDialogCkClick);
    connect(Frm->DialogTimer, &QTimer::timeout, this, &TDialogPanelCtl::DialogTimerTimer);
    connect(Frm->CheckDialog, &QTimer::timeout, this, &TDialogPanelCtl::CheckDialogTimer);
    connect(Frm->Ringtone, &QTimer::timeout, this, &TDialogPanelCtl::RingtoneTimer);
}

TDialogPanelCtl::~TDialogPanelCtl() = default;

namespace {

// The window's layout brought up to date with a panel's new height: each
// level of the layout hears of it in turn.
void Settle(QWidget *win)
{
    // Handling one layout request can post another for the parent widget, so the queue is flushed
    // repeatedly. The null receiver covers all widgets of this thread, and a round with nothing
    // queued does nothing.
    for (int level = 0; level < 8; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Applies the top layout now, so that the geometry a caller reads next already reflects the
    // panel's new height.
    if (win->layout())
        win->layout()->activate();
}

} // namespace

// ---------------------------------------------------------------- handlers

void TDialogPanelCtl::DialogBtnClick()
{
    // The panel has no separate open flag: its fixed height tells the state, and anything up to 4
    // counts as closed. FormShow sets 0, so the first click opens it.
    const bool opening = Panel->maximumHeight() <= 4;
    QWidget *win = Panel->window();
    // A maximized or full-screen window keeps its size, so there only the panel changes.
    const bool sized = !win->isMaximized() && !win->isFullScreen();
    if (opening) {
        // Taken before the panel grows, since the layout may make the window taller as a result.
        HeightBefore = win->height();
        Panel->setFixedHeight(OpenHeight);
        // Once the layout has taken the panel: a window pushed past the
        // screen's bottom (its status line out of sight) gives the panel
        // less, and moves up for the rest.
        if (sized)
            QTimer::singleShot(0, this, [this, win] {
                // This runs on a later turn of the event loop, by which time the panel may have
                // been closed again; then nothing is resized or moved.
                const QScreen *screen = win->screen();
                if (!screen || Panel->maximumHeight() <= 4)
                    return;
                const QRect avail = screen->availableGeometry();
                Settle(win);
                // The overshoot is how far the frame reaches below the usable screen area. The
                // panel is cut only if the window grew beyond its former height.
                if (const int over = win->frameGeometry().bottom() - avail.bottom(); over > 0 && win->height() > HeightBefore) {
                    // The panel gives up the overshoot but keeps at least 60: with 40 too many,
                    // 165 becomes 125; with 130 too many it becomes 60, not 35.
                    Panel->setFixedHeight(std::max(std::min(OpenHeight, 60), Panel->maximumHeight() - over));
                    Settle(win);
                    // With a lower panel the window can go back towards its former height. The
                    // minimum size hint wins where the contents still need more.
                    win->resize(win->width(), std::max(HeightBefore, win->minimumSizeHint().height()));
                }
                // Measured again after the resize. What still hangs over is made up by moving the
                // window, but not above the top of the usable area.
                if (const int still = win->frameGeometry().bottom() - avail.bottom(); still > 0)
                    win->move(win->x(), std::max(avail.top(), win->y() - still));
            });
    } else {
        Panel->setFixedHeight(0);
        // Closed, the window is as tall as it was before.
        const int before = HeightBefore;
        // The height is copied and reset here because the lambda runs later. It is -1 when there
        // is nothing to give back, as when OpenPanel rather than the button opened a closed panel.
        HeightBefore = -1;
        if (sized && before > 0)
            QTimer::singleShot(0, this, [win, before] {
                Settle(win);
                // A window already at or below the old height is left alone, so closing the panel
                // does not enlarge it.
                if (win->height() > before)
                    win->resize(win->width(), std::max(before, win->minimumSizeHint().height()));
            });
    }
    // Calls are looked for from the first opening on, unless disabled.
    if (opening && !Frm->DialogTimer->isActive() && !DialogObj.Answered && !AnswerBtn->isEnabled())
        SetTimer(TTimer::Dialog, true);
}

// Only the edit text goes. The entries of the former kind stay in the list until
// DialogComboDropDown replaces them.
void TDialogPanelCtl::PartyKindClick() { DialogCombo->setEditText(QString()); }

void TDialogPanelCtl::DialogComboDropDown()
{
    // Offline the list keeps the entries it had.
    if (!ServerMod->CLConnected)
        return;
    const TPartyKind kind = SupportDialogCk->isChecked()  ? TPartyKind::Support
                            : EventDialogCk->isChecked() ? TPartyKind::Event
                                                         : TPartyKind::Producer;
    // Clearing the box empties its edit field too, so the typed text is set aside and put back
    // after the refill.
    const QString typed = DialogCombo->currentText();
    DialogCombo->clear();
    DialogCombo->addItems(DialogParties(kind));
    DialogCombo->setEditText(typed);
}

void TDialogPanelCtl::CallBtnClick() { PlaceDialogCall(DialogObj, *this); }

void TDialogPanelCtl::DialogSubjectComboChange()
{
    if (!ServerMod->CLConnected || !ServerObj->isCLConnected())
        return;
    const int rec = LeadingNumber(DialogSubjectCombo->currentText());
    // Text without a positive number in front names no record, and the dialog in hand stays as it
    // was.
    if (rec <= 0)
        return;
    // From here on this record is the dialog in hand, which RefreshDialogBtnClick then reloads
    // without looking at the box.
    DialogObj.Rec = rec;
    PostMsgBtn->setEnabled(true);
    LoadDialog(DialogObj, *this, true);
}

void TDialogPanelCtl::DeleteSubjectBtnClick() { DeleteDialogs(DialogObj, *this); }

// Each refusal below returns before ComposeMemo is cleared, so the user can correct or resend the
// text. It is cleared only after PostDialogLine has succeeded.
void TDialogPanelCtl::PostMsgBtnClick()
{
    const QString text = ComposeMemo->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg(); // the text stays in the box
        return;
    }
    // The text is measured untrimmed, as it is posted: 256 passes, 257 is refused. QString counts
    // UTF-16 units, so an emoji outside the basic plane counts as two.
    if (text.size() > MaxLine) {
        Dialogs::ShowMessage(QStringLiteral("A posting holds at most %1 characters; this one has %2.")
                                 .arg(MaxLine)
                                 .arg(text.size()));
        return;
    }
    if (!PostDialogLine(DialogObj, text)) {
        Dialogs::ShowMessage(QStringLiteral("The line was not posted: there is no call of yours to post it to."));
        return;
    }
    // Both lines go in at the top, so the text is inserted before the name; the name then stands
    // above its text.
    MemoTop(text, TStyle::Ours);
    MemoTop(DialogObj.IsCaller ? DialogObj.CallerName : DialogObj.ReceiverName, TStyle::Ours);
    ComposeMemo->clear();
}

void TDialogPanelCtl::AnswerBtnClick() { AnswerDialog(DialogObj, *this); }

void TDialogPanelCtl::HangUpBtnClick() { HangUpDialog(DialogObj, *this); }

void TDialogPanelCtl::RefreshDialogBtnClick()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    // The dialog in hand, else the subject chosen in the box.
    if (DialogObj.Rec <= 0)
        DialogObj.Rec = std::max(0, LeadingNumber(DialogSubjectCombo->currentText()));
    if (DialogObj.Rec <= 0) {
        Dialogs::ShowMessage(QStringLiteral("There is no dialog to refresh: choose a subject or make a call first."));
        return;
    }
    if (Dialogs::MessageBox(QStringLiteral("Refresh the dialog?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    // AskOrder fills in the direction even when it is cancelled, so its return value decides
    // whether anything is loaded.
    bool ascending = true;
    if (AskOrder(ascending))
        LoadDialog(DialogObj, *this, ascending);
}

// The clicked signal comes from the user's click, not from setChecked, so setting the box in code
// does not start or stop the timer.
void TDialogPanelCtl::DisableDialogCkClick() { SetTimer(TTimer::Dialog, !DisableDialogCk->isChecked()); }

void TDialogPanelCtl::DialogTimerTimer()
{
    // Both timers are stopped first, so neither can fire into the check if it lets events through.
    // This handler does not restart them; SetTimer lets the routine do so.
    Frm->DialogTimer->stop();
    Frm->CheckDialog->stop();
    CheckIncomingDialogs(DialogObj, *this);
    // Whatever the routine did to the timer, a ticked box ends the search here.
    if (DisableDialogCk->isChecked())
        Frm->DialogTimer->stop();
}

void TDialogPanelCtl::CheckDialogTimer()
{
    // Stopped during the fetch and started after it, so the interval of two seconds runs from the
    // end of one fetch to the start of the next.
    Frm->CheckDialog->stop();
    if (DialogObj.Answered)
        ReceiveDialogLines(DialogObj, *this);
    // Not again once the other side has hung up.
    if (DialogObj.Answered)
        Frm->CheckDialog->start();
}

void TDialogPanelCtl::RingtoneTimer() { RingDialogCall(DialogObj, *this); }

// ---------------------------------------------------------------- the view

QTimer *TDialogPanelCtl::Timer(TTimer timer) const
{
    switch (timer) {
    case TTimer::Dialog:
        return Frm->DialogTimer;
    case TTimer::Check:
        return Frm->CheckDialog;
    case TTimer::Ringtone:
        return Frm->Ringtone;
    }
    return nullptr;
}

void TDialogPanelCtl::SetTimer(TTimer timer, bool on)
{
    QTimer *t = Timer(timer);
    // "Disable Dialog" keeps new calls from being looked for.
    if (on && timer == TTimer::Dialog && DisableDialogCk->isChecked())
        on = false;
    // Starting a timer that already runs begins its interval anew.
    on ? t->start() : t->stop();
}

void TDialogPanelCtl::EnableButton(TButton button, bool on)
{
    switch (button) {
    case TButton::Answer:
        AnswerBtn->setEnabled(on);
        break;
    case TButton::HangUp:
        HangUpBtn->setEnabled(on);
        break;
    case TButton::Post:
        PostMsgBtn->setEnabled(on);
        break;
    case TButton::Refresh:
        RefreshDialogBtn->setEnabled(on);
        break;
    }
}

void TDialogPanelCtl::SetHangUpCaption(const QString &caption) { HangUpBtn->setText(caption); }

void TDialogPanelCtl::SetDialogBtnCaption(const QString &caption) { Frm->DialogBtn->setText(caption); }

// Unlike DialogBtnClick, this notes no window height and does not fit the panel to the screen.
void TDialogPanelCtl::OpenPanel() { Panel->setFixedHeight(OpenHeight); }

void TDialogPanelCtl::ClearMemo() { DialogMemo->clear(); }

// Adds the text as a paragraph of its own at either end of the memo, with the format passed along
// so that it does not take on its neighbor's look.
void TDialogPanelCtl::Insert(const QString &text, TStyle style, bool top)
{
    QTextCharFormat f;
    if (style == TStyle::Ours) {
        f.setForeground(Qt::blue);
        f.setFontItalic(true);
    } else {
        f.setForeground(Qt::red);
        f.setFontWeight(QFont::Bold);
    }
    QTextCursor c(DialogMemo->document());
    // Read before the insertion: the first text in an empty memo gets no paragraph break, which
    // would leave a blank line. Otherwise the break follows the text at the top and precedes it at
    // the bottom.
    const bool empty = DialogMemo->document()->isEmpty();
    if (top) {
        c.movePosition(QTextCursor::Start);
        c.insertText(text, f);
        if (!empty)
            c.insertBlock();
    } else {
        c.movePosition(QTextCursor::End);
        if (!empty)
            c.insertBlock();
        c.insertText(text, f);
    }
}

void TDialogPanelCtl::MemoTop(const QString &text, TStyle style) { Insert(text, style, true); }

void TDialogPanelCtl::MemoAppend(const QString &text, TStyle style) { Insert(text, style, false); }

QString TDialogPanelCtl::PartyText() const { return DialogCombo->currentText().trimmed(); }

bool TDialogPanelCtl::SupportChosen() const { return SupportDialogCk->isChecked(); }

QString TDialogPanelCtl::SubjectText() const { return DialogSubjectCombo->currentText(); }

void TDialogPanelCtl::SetSubjectText(const QString &text)
{
    // The default findText matches the whole item and its case, so the same subject is not added
    // twice. An empty text only clears the edit field.
    if (!text.isEmpty() && DialogSubjectCombo->findText(text) < 0)
        DialogSubjectCombo->addItem(text);
    DialogSubjectCombo->setEditText(text);
}

QStringList TDialogPanelCtl::SubjectItems() const
{
    QStringList out;
    for (int i = 0; i < DialogSubjectCombo->count(); ++i)
        out << DialogSubjectCombo->itemText(i);
    return out;
}

void TDialogPanelCtl::ClearSubjects()
{
    DialogSubjectCombo->clear();
    DialogSubjectCombo->setEditText(QString());
}

void TDialogPanelCtl::ProgressCaption(const QString &text)
{
    Frm->ProgressPanel->setText(text);
    // Passing an empty text is how the progress panel is taken away again.
    Frm->ProgressPanel->setVisible(!text.isEmpty());
}

bool TDialogPanelCtl::AskCall(TDialogObj &obj)
{
    if (Dialogs::ShowModal(DialogFrm) != mrOk)
        return false;
    // The subject comes from the shared DialogObj and not from a box of the form; the three
    // options below do come from its boxes. On cancel obj is left untouched.
    obj.Subject = DialogObj.Subject;
    obj.HighPriority = DialogFrm->HighPriorityCk->isChecked();
    obj.ForceViewing = DialogFrm->ForceViewingCk->isChecked();
    obj.PlayRingtone = DialogFrm->RingtoneCk->isChecked();
    return true;
}

int TDialogPanelCtl::AskDelete()
{
    if (Dialogs::ShowModal(DelDialogFrm) != mrOk)
        return 0;
    // The result is 1 with DeleteDialogCk ticked and 2 without; 0 is kept for cancel.
    return DelDialogFrm->DeleteDialogCk->isChecked() ? 1 : 2;
}

bool TDialogPanelCtl::AskOrder(bool &ascending)
{
    // OrderFrm is a shared form, so the three options that play no part here are disabled only
    // while it is shown. They are enabled again whatever the answer, or the form's next user would
    // find them grey.
    OrderFrm->AscendingCk->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{OrderFrm->SequentialCk, OrderFrm->ClearCk, OrderFrm->ComputeAvgCk})
        w->setEnabled(false);
    const int result = Dialogs::ShowModal(OrderFrm);
    for (QWidget *w : std::initializer_list<QWidget *>{OrderFrm->SequentialCk, OrderFrm->ClearCk, OrderFrm->ComputeAvgCk})
        w->setEnabled(true);
    ascending = OrderFrm->AscendingCk->isChecked();
    return result == mrOk;
}

bool TDialogPanelCtl::PlayWave(const QString &path) { return PlayWaveAsync(path); }
