#pragma once
// Instant dialogs: short typed calls between this producer and support or
// another producer, kept in the service's wDialogs (one row per call) and
// wDialogsDet (one row per posting). Nothing is pushed; each side polls.
//
// A call is only ever read, shown or changed when this producer is one of
// its parties, and every statement names that party, so a dialog number
// typed or left over from another producer changes nothing.

#include <QString>
#include <QStringList>

struct TDialogObj {
    int Rec = 0;
    bool Answered = false;
    bool IsCaller = false;
    int CallerID = 0;
    QString CallerName;
    QString Subject;
    int ReceiverID = 0;
    QString ReceiverName;
    bool ToSupport = false;
    bool FromSupport = false;
    bool HighPriority = false;
    bool ForceViewing = false;
    bool PlayRingtone = false;
    int RingCount = 0;
};

extern TDialogObj DialogObj;

// What the dialog routines move in the main window's dialog panel.
class TDialogView {
public:
    enum class TTimer { Dialog, Check, Ringtone };
    enum class TButton { Answer, HangUp, Post, Refresh };
    enum class TStyle { Ours, Theirs }; // blue italics; red bold

    virtual ~TDialogView() = default;
    virtual void SetTimer(TTimer timer, bool on) = 0;
    virtual void EnableButton(TButton button, bool on) = 0;
    virtual void SetHangUpCaption(const QString &caption) = 0;
    virtual void SetDialogBtnCaption(const QString &caption) = 0;
    virtual void OpenPanel() = 0;
    virtual void ClearMemo() = 0;
    // A block of text at the top of the conversation, or at its end.
    virtual void MemoTop(const QString &text, TStyle style) = 0;
    virtual void MemoAppend(const QString &text, TStyle style) = 0;
    virtual QString PartyText() const = 0;
    virtual bool SupportChosen() const = 0;
    virtual QString SubjectText() const = 0;
    virtual void SetSubjectText(const QString &text) = 0;
    virtual QStringList SubjectItems() const = 0;
    virtual void ClearSubjects() = 0;
    virtual void ProgressCaption(const QString &text) = 0;
    // The "Dialog" window: true on OK, with the subject and options filled.
    virtual bool AskCall(TDialogObj &obj) = 0;
    // The "Dialogs" window: 0 cancelled, 1 delete the one, 2 clear all.
    virtual int AskDelete() = 0;
    // The sort-order window for a reload: true on OK, ascending set.
    virtual bool AskOrder(bool &ascending) = 0;
    // Plays a wave file without waiting; false when it can't.
    virtual bool PlayWave(const QString &path) = 0;
};

// The party or subject number that leads a box's text (up to its first
// blank), 0 when the text does not start with a digit.
int LeadingNumber(const QString &text);

void CheckIncomingDialogs(TDialogObj &obj, TDialogView &view);
void RingDialogCall(TDialogObj &obj, TDialogView &view);
void AnswerDialog(TDialogObj &obj, TDialogView &view);
void PlaceDialogCall(TDialogObj &obj, TDialogView &view);
// False when it was not stored (offline, or not this producer's call).
bool PostDialogLine(TDialogObj &obj, const QString &Line);
void ReceiveDialogLines(TDialogObj &obj, TDialogView &view);
void HangUpDialog(TDialogObj &obj, TDialogView &view);
void LoadDialog(TDialogObj &obj, TDialogView &view, bool ascending);
void DeleteDialogs(TDialogObj &obj, TDialogView &view);
// The parties "Make Call" can reach, by the chosen kind.
enum class TPartyKind { Producer, Event, Support };
QStringList DialogParties(TPartyKind kind);
