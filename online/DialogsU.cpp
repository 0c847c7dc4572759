/*
 * Runs typed calls as rows polled from the service's database, with TDialogObj holding the current
 * call and TDialogView moving the panel. An incoming call goes from CheckIncomingDialogs through
 * RingDialogCall to AnswerDialog or HangUpDialog; an outgoing one starts in PlaceDialogCall, which
 * stores the row and counts as answered at once. After that PostDialogLine adds lines and
 * ReceiveDialogLines fetches the other side's. Rec ties these together and must be set before
 * lines can be posted or received.
 */
#include "online/DialogsU.h"

#include <QDir>
#include <QFileInfo>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

// The subject window in DialogFrmU writes its subject straight into this object, while the
// routines below work on the object they are passed.
TDialogObj DialogObj;

namespace {

// Counts rings that were played, so the time a call rings also depends on the ringtone timer's
// interval.
constexpr int RingsBeforeHangUp = 30;

bool Linked() { return ServerMod && ServerMod->CLConnected; }
// ServerObj is asked only when the link flag is set, because && stops at the first false.
bool Connected() { return Linked() && ServerObj->isCLConnected(); }

// This producer is the call's caller (and not support) or its receiver (and
// the call is not to support, whose numbers are customer numbers).
const QString Party = QStringLiteral(
    "((CallerID = :Me AND COALESCE(FromSupport, FALSE) = FALSE) OR "
    "(ReceiverID = :Me AND COALESCE(ToSupport, FALSE) = FALSE))");

// Binds :Me here so that callers bind only their own parameters. The test is a plain substring
// search, so keep other parameter names from starting with Me.
std::unique_ptr<TDataSet> Query(const QString &sql)
{
    auto q = TServerObj::Query(sql);
    if (sql.contains(QLatin1String(":Me")))
        q->ParamByName(QStringLiteral("Me")) = ServerObj->ProducerID;
    return q;
}

QString S(TDataSet &q, const char *name) { return q.FieldByName(QLatin1String(name))->AsString(); }
int I(TDataSet &q, const char *name) { return q.FieldByName(QLatin1String(name))->AsInteger(); }
bool B(TDataSet &q, const char *name) { return q.FieldByName(QLatin1String(name))->AsBoolean(); }

// Needs q to stand on a row. Rec, Subject and IsCaller are left to the callers, which settle them
// in different ways.
void CopyParties(TDialogObj &obj, TDataSet &q)
{
    obj.CallerID = I(q, "CALLERID");
    obj.CallerName = S(q, "CALLERNAME");
    obj.ReceiverID = I(q, "RECEIVERID");
    obj.ReceiverName = S(q, "RECEIVERNAME");
    obj.ToSupport = B(q, "TOSUPPORT");
    obj.FromSupport = B(q, "FROMSUPPORT");
}

QString TheirName(const TDialogObj &obj) { return obj.IsCaller ? obj.ReceiverName : obj.CallerName; }

// Rec 42 with the subject Game gives "42 Game"; DeleteDialogs gets the 42 back through
// LeadingNumber.
QString SubjectEntry(const TDialogObj &obj) { return QString::number(obj.Rec) + u' ' + obj.Subject; }

void NotOurs(int rec)
{
    Dialogs::ShowMessage(QStringLiteral("Dialog %1 is not one of this producer's dialogs.").arg(rec));
}

// The other side may have hung up: their line to a closed call would never
// be read, so this side leaves the call too.
bool DialogOpen(int rec)
{
    if (rec <= 0)
        return false;
    auto q = Query(QStringLiteral("SELECT \"OPEN\" FROM wDialogs WHERE Rec = :Rec AND ") + Party);
    q->ParamByName(QStringLiteral("Rec")) = rec;
    q->Open();
    // A missing row counts as closed, just like one whose OPEN is false. IsEmpty comes first so
    // that no field is read without a row.
    return !q->IsEmpty() && B(*q, "OPEN");
}

// Leaves the panel in the same closed state as HangUpDialog but sends no UPDATE, because both
// callers come here after DialogOpen has found no open row. Rec is kept and the Refresh button is
// not touched.
void OtherSideHungUp(TDialogObj &obj, TDialogView &view, const QString &why)
{
    view.SetTimer(TDialogView::TTimer::Ringtone, false);
    view.SetTimer(TDialogView::TTimer::Check, false);
    obj.Answered = false;
    obj.RingCount = 0;
    view.MemoTop(why, TDialogView::TStyle::Theirs);
    view.SetHangUpCaption(QStringLiteral("Hang Up"));
    view.EnableButton(TDialogView::TButton::Answer, false);
    view.EnableButton(TDialogView::TButton::HangUp, false);
    view.EnableButton(TDialogView::TButton::Post, false);
    view.SetTimer(TDialogView::TTimer::Dialog, true);
}

} // namespace

int LeadingNumber(const QString &text)
{
    // The number must be at the very start: "42 Game" gives 42, while "Game 42" and a text with a
    // leading blank give 0.
    const QString head = text.section(u' ', 0, 0);
    // isDigit also accepts digits of other scripts, so the comparison with '9' limits it to 0 to
    // 9.
    if (head.isEmpty() || !head.at(0).isDigit() || head.at(0).unicode() > '9')
        return 0;
    int digits = 0;
    while (digits < head.size() && head.at(digits).isDigit() && head.at(digits).unicode() <= '9')
        ++digits;
    // toInt gives 0 when the digits do not fit an int, so an oversized number is treated like no
    // number.
    return head.left(digits).toInt();
}

// Loads the oldest open call to this producer, lowest Rec first, into obj and puts the panel in
// its ringing state. Later calls wait in the table and show only in the button's count.
void CheckIncomingDialogs(TDialogObj &obj, TDialogView &view)
{
    if (!Linked()) {
        // Polled again, so a call is found once the link is back.
        view.SetTimer(TDialogView::TTimer::Dialog, true);
        return;
    }
    auto q = Query(QStringLiteral("SELECT * FROM wDialogs WHERE ReceiverID = :Me AND \"OPEN\" = TRUE AND "
                                  "COALESCE(ToSupport, FALSE) = FALSE AND COALESCE(Deleted, FALSE) = FALSE "
                                  "ORDER BY Rec ASC"));
    q->Open();
    if (q->Eof()) {
        q->Close();
        view.SetDialogBtnCaption(QStringLiteral("&Instant Dialog"));
        view.SetTimer(TDialogView::TTimer::Dialog, true);
        return;
    }
    // RecordCount covers the waiting calls as well, so three open calls read "3 messages" although
    // only the first is loaded.
    view.SetDialogBtnCaption(QString::number(q->RecordCount()) + QStringLiteral(" messages"));
    // Both flags matter later: IsCaller false makes ReceiveDialogLines fetch the caller's lines,
    // and Answered false makes HangUpDialog store the call as ignored.
    obj.IsCaller = false;
    obj.Answered = false;
    obj.RingCount = 0;
    obj.Rec = I(*q, "REC");
    CopyParties(obj, *q);
    obj.Subject = S(*q, "SUBJECT");
    obj.HighPriority = B(*q, "HIGHPRIORITY");
    obj.ForceViewing = B(*q, "FORCEVIEWING");
    obj.PlayRingtone = B(*q, "PLAYRINGTONE");
    q->Close();
    view.ClearMemo();
    view.MemoAppend(obj.CallerName + QStringLiteral(" Calling"), TDialogView::TStyle::Theirs);
    view.MemoAppend(QStringLiteral("Subject: ") + obj.Subject, TDialogView::TStyle::Theirs);
    view.SetSubjectText(SubjectEntry(obj));
    // While it rings, hanging up is ignoring: the button says so, and
    // Answer keeps its own word.
    view.SetHangUpCaption(QStringLiteral("Ignore"));
    view.EnableButton(TDialogView::TButton::Answer, true);
    view.EnableButton(TDialogView::TButton::HangUp, true);
    if (obj.ForceViewing)
        view.OpenPanel();
    if (obj.PlayRingtone)
        view.SetTimer(TDialogView::TTimer::Ringtone, true);
    // Shows what the caller has already posted, such as the two opening lines from
    // PlaceDialogCall. Answered is still false, so this does not test for an ended call;
    // RingDialogCall does that while it rings.
    ReceiveDialogLines(obj, view);
}

// Handles one ring: gives up when the caller has closed the call, otherwise fetches the wave file
// if needed, plays it and counts the ring. Offline the row is not checked, and a file already on
// disk still plays.
void RingDialogCall(TDialogObj &obj, TDialogView &view)
{
    if (Linked() && !DialogOpen(obj.Rec)) {
        OtherSideHungUp(obj, view, QStringLiteral("Missed Call."));
        return;
    }
    const QString name = QStringLiteral("RINGTONE.WAV");
    const QString local = QDir(ServerMod->MediaDir).filePath(name);
    view.ProgressCaption(QStringLiteral("Downloading ") + ServerObj->FTP_ImagesDir + u'\\' + name);
    // Once the file is in MediaDir, later rings skip the download.
    if (!QFileInfo::exists(local) && Linked())
        ServerObj->FTPdownload(ServerObj->FTP_ImagesDir, name, local);
    view.ProgressCaption(QString());
    if (!QFileInfo::exists(local))
        return; // rings on silently; this ring is not counted
    view.PlayWave(local);
    // The count is raised before the test, so the thirtieth ring is still played and then ends the
    // call. With Answered still false, HangUpDialog stores it as ignored.
    if (++obj.RingCount >= RingsBeforeHangUp) {
        obj.RingCount = 0;
        view.SetTimer(TDialogView::TTimer::Ringtone, false);
        HangUpDialog(obj, view);
    }
}

// Turns the ringing call in obj.Rec into a conversation. The row is only read again, not changed:
// being answered is kept in obj on this side alone.
void AnswerDialog(TDialogObj &obj, TDialogView &view)
{
    // Both timers stop first, because a further ring could hang up, and a poll for new calls would
    // overwrite obj with another call.
    view.SetTimer(TDialogView::TTimer::Ringtone, false);
    view.SetTimer(TDialogView::TTimer::Dialog, false);
    if (!Connected())
        return;
    auto q = Query(QStringLiteral("SELECT * FROM wDialogs WHERE Rec = :Rec AND ") + Party);
    q->ParamByName(QStringLiteral("Rec")) = obj.Rec;
    q->Open();
    // The query includes Party, so a count of 0 means the row is gone or belongs to other parties.
    if (q->RecordCount() != 1) {
        q->Close();
        NotOurs(obj.Rec);
        return;
    }
    q->Last();
    obj.IsCaller = false;
    obj.Answered = true;
    CopyParties(obj, *q);
    q->Close();
    view.SetHangUpCaption(QStringLiteral("Hang Up"));
    view.EnableButton(TDialogView::TButton::Answer, false);
    view.EnableButton(TDialogView::TButton::HangUp, true);
    view.EnableButton(TDialogView::TButton::Post, true);
    view.EnableButton(TDialogView::TButton::Refresh, true);
    // Stays on during the conversation; HangUpDialog and OtherSideHungUp switch it off.
    view.SetTimer(TDialogView::TTimer::Check, true);
}

// Collects the party, subject and options, checks the party against the service, then stores the
// call and posts its opening lines. The checks come before the INSERT, so an unknown number stores
// no call.
void PlaceDialogCall(TDialogObj &obj, TDialogView &view)
{
    const QString party = view.PartyText();
    if (party.isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Choose whom to call from the list."));
        return;
    }
    view.SetTimer(TDialogView::TTimer::Dialog, false);
    if (!Connected()) {
        ServerObj->NoServerMsg();
        return;
    }
    // The window fills a copy, so cancelling it leaves the current call's fields in obj as they
    // were.
    TDialogObj asked = obj;
    if (!view.AskCall(asked))
        return;
    // Entries in the form DialogParties builds begin with the number, so "17 - Smith" gives 17.
    const int number = LeadingNumber(party);
    if (number <= 0) {
        Dialogs::ShowMessage(QStringLiteral("Choose whom to call from the list."));
        return;
    }
    const QString partyName = party.section(u' ', 1);
    obj.Subject = asked.Subject;
    obj.HighPriority = asked.HighPriority;
    obj.ForceViewing = asked.ForceViewing;
    obj.PlayRingtone = asked.PlayRingtone;
    obj.IsCaller = true;
    obj.CallerID = ServerObj->ProducerID;
    obj.CallerName = SysObj->PName;
    const bool support = view.SupportChosen();
    // Support people are found by CustID in wNames, other parties by ProducerID in wProducers. The
    // same number can exist in both, so the chosen kind decides which table is asked and is stored
    // as ToSupport.
    if (support) {
        auto q = Query(QStringLiteral("SELECT RName FROM wNames WHERE CustID = :CustID"));
        q->ParamByName(QStringLiteral("CustID")) = number;
        q->Open();
        if (q->RecordCount() != 1) {
            q->Close();
            Dialogs::ShowMessage(QStringLiteral("There is no support person %1.").arg(number));
            return;
        }
        obj.ReceiverName = S(*q, "RNAME");
        q->Close();
    } else {
        auto q = Query(QStringLiteral("SELECT ProducerID FROM wProducers WHERE ProducerID = :ProducerID"));
        q->ParamByName(QStringLiteral("ProducerID")) = number;
        q->Open();
        const bool found = !q->Eof();
        q->Close();
        if (!found) {
            Dialogs::ShowMessage(QStringLiteral("There is no producer %1.").arg(number));
            return;
        }
        obj.ReceiverName = partyName;
    }
    obj.ReceiverID = number;
    obj.FromSupport = false;
    obj.ToSupport = support;
    auto ins = Query(QStringLiteral(
        "INSERT INTO wDialogs (CallerID, CallerName, ReceiverID, ReceiverName, FromSupport, ToSupport, Subject, "
        "\"OPEN\", rDate, HighPriority, ForceViewing, PlayRingtone) VALUES (:CallerID, :CallerName, :ReceiverID, "
        ":ReceiverName, :FromSupport, :ToSupport, :Subject, TRUE, CURRENT_DATE, :HighPriority, :ForceViewing, "
        ":PlayRingtone) RETURNING Rec"));
    // The service assigns Rec, and the statement returns it. ReturnsRow is set before ExecSQL, and
    // Returned is read after it.
    ins->ReturnsRow = true;
    ins->ParamByName(QStringLiteral("CallerID")) = obj.CallerID;
    ins->ParamByName(QStringLiteral("CallerName")) = obj.CallerName;
    ins->ParamByName(QStringLiteral("ReceiverID")) = obj.ReceiverID;
    ins->ParamByName(QStringLiteral("ReceiverName")) = obj.ReceiverName;
    ins->ParamByName(QStringLiteral("FromSupport")) = false;
    ins->ParamByName(QStringLiteral("ToSupport")) = support;
    ins->ParamByName(QStringLiteral("Subject")) = obj.Subject;
    ins->ParamByName(QStringLiteral("HighPriority")) = obj.HighPriority;
    ins->ParamByName(QStringLiteral("ForceViewing")) = obj.ForceViewing;
    ins->ParamByName(QStringLiteral("PlayRingtone")) = obj.PlayRingtone;
    ins->ExecSQL();
    obj.Rec = ins->Returned().toInt();
    // Until this commit the other side's poll cannot see the call.
    TServerObj::Commit();
    view.SetSubjectText(SubjectEntry(obj));
    // The caller does not wait for an answer. With this set, ReceiveDialogLines notices when the
    // receiver hangs up, and an own hang-up is stored as not ignored.
    obj.Answered = true;
    view.ClearMemo();
    for (const QString &line : {obj.CallerName + QStringLiteral(" Calling ") + party,
                                QStringLiteral("Subject: ") + obj.Subject}) {
        // Each opening line is shown here and also stored, so the receiver can read it while the
        // call is still ringing. PostDialogLine needs the Rec set above.
        view.MemoAppend(line, TDialogView::TStyle::Ours);
        PostDialogLine(obj, line);
    }
    view.EnableButton(TDialogView::TButton::Post, true);
    view.EnableButton(TDialogView::TButton::Refresh, true);
    view.EnableButton(TDialogView::TButton::HangUp, true);
    view.SetTimer(TDialogView::TTimer::Check, true);
}

bool PostDialogLine(TDialogObj &obj, const QString &Line)
{
    if (!Connected() || obj.Rec <= 0)
        return false;
    // The key is selected from wDialogs under Party instead of being inserted directly. For a call
    // of other parties the SELECT yields no row, nothing is inserted, and rows is 0.
    auto q = Query(QStringLiteral("INSERT INTO wDialogsDet (dKey, Caller, Dialog, Received) "
                                  "SELECT Rec, :Caller, :Dialog, FALSE FROM wDialogs WHERE Rec = :dKey AND ") +
                   Party);
    q->ParamByName(QStringLiteral("dKey")) = obj.Rec;
    // Records which side wrote the line; the reader compares this flag with its own IsCaller to
    // tell the two sides apart.
    q->ParamByName(QStringLiteral("Caller")) = obj.IsCaller;
    q->ParamByName(QStringLiteral("Dialog")) = Line;
    const int rows = q->ExecSQL();
    TServerObj::Commit();
    return rows == 1;
}

// Shows the other side's unread lines, marks them as received, then checks whether the call is
// still open. "Caller <> :Caller" selects the other side: with IsCaller true it fetches the lines
// stored with Caller FALSE.
void ReceiveDialogLines(TDialogObj &obj, TDialogView &view)
{
    if (!Linked() || obj.Rec <= 0)
        return;
    auto q = Query(QStringLiteral(
                       "SELECT d.Rec, d.Dialog FROM wDialogsDet d WHERE d.dKey = :dKey AND d.Caller <> :Caller AND "
                       "COALESCE(d.Received, FALSE) = FALSE AND EXISTS (SELECT 1 FROM wDialogs WHERE Rec = d.dKey "
                       "AND ") +
                   Party + QStringLiteral(") ORDER BY d.Rec ASC"));
    q->ParamByName(QStringLiteral("dKey")) = obj.Rec;
    q->ParamByName(QStringLiteral("Caller")) = obj.IsCaller;
    q->Open();
    QList<int> shown;
    for (; !q->Eof(); q->Next()) {
        const QString text = S(*q, "DIALOG");
        if (!text.isEmpty()) {
            // Both texts go to the top, so the text is written first and the name lands above it.
            // Lines come oldest first, which leaves the newest at the top.
            view.MemoTop(text, TDialogView::TStyle::Theirs);
            view.MemoTop(TheirName(obj), TDialogView::TStyle::Theirs);
        }
        // An empty line is not shown but is still marked, or each poll would fetch it again.
        shown << I(*q, "REC");
    }
    q->Close();
    if (!shown.isEmpty()) {
        auto mark = Query(QStringLiteral("UPDATE wDialogsDet SET Received = TRUE WHERE Rec = :Rec"));
        // Marked by their own Rec and not by call, so a line that arrives after the SELECT stays
        // unread for the next poll.
        for (const int rec : shown) {
            mark->ParamByName(QStringLiteral("Rec")) = rec;
            mark->ExecSQL();
        }
        TServerObj::Commit();
    }
    // Tested after the lines are shown, so the last words typed before a hang-up still appear. An
    // unanswered call is left to RingDialogCall.
    if (obj.Answered && !DialogOpen(obj.Rec))
        OtherSideHungUp(obj, view, QStringLiteral("Call ended."));
}

// Ends an answered call or ignores a ringing one. The row is changed only with a connection and a
// stored Rec; the panel and timers are reset either way.
void HangUpDialog(TDialogObj &obj, TDialogView &view)
{
    view.SetTimer(TDialogView::TTimer::Ringtone, false);
    view.SetTimer(TDialogView::TTimer::Check, false);
    // Saved before the flag is cleared, since two results depend on it: true stores Ignored as
    // FALSE and shows "Call ended.", false stores TRUE and shows "Missed Call."
    const bool answered = obj.Answered;
    obj.Answered = false;
    if (Connected() && obj.Rec > 0) {
        auto q = Query(QStringLiteral("UPDATE wDialogs SET \"OPEN\" = FALSE, Ignored = :Ignored WHERE Rec = :Rec AND ") +
                       Party);
        q->ParamByName(QStringLiteral("Ignored")) = !answered;
        q->ParamByName(QStringLiteral("Rec")) = obj.Rec;
        q->ExecSQL();
        TServerObj::Commit();
        view.MemoTop(answered ? QStringLiteral("Call ended.") : QStringLiteral("Missed Call."),
                     TDialogView::TStyle::Ours);
    }
    view.SetHangUpCaption(QStringLiteral("Hang Up"));
    view.EnableButton(TDialogView::TButton::Answer, false);
    view.EnableButton(TDialogView::TButton::HangUp, false);
    view.EnableButton(TDialogView::TButton::Post, false);
    // Polled again in any case, so the next call is found after an offline
    // hang-up too.
    view.SetTimer(TDialogView::TTimer::Dialog, true);
}

// Replaces the memo with the whole stored call named by obj.Rec. Unlike ReceiveDialogLines it
// includes both sides' lines, read or unread, and marks none as received.
void LoadDialog(TDialogObj &obj, TDialogView &view, bool ascending)
{
    if (!Connected())
        return;
    auto q = Query(QStringLiteral("SELECT * FROM wDialogs WHERE Rec = :Rec AND ") + Party);
    q->ParamByName(QStringLiteral("Rec")) = obj.Rec;
    q->Open();
    if (q->RecordCount() != 1) {
        q->Close();
        NotOurs(obj.Rec);
        return;
    }
    CopyParties(obj, *q);
    obj.Subject = S(*q, "SUBJECT");
    q->Close();
    // The row decides which side this producer is on. FromSupport is tested too because a support
    // caller's number is a customer number: with ProducerID 17, a support call from 17 still makes
    // this side the receiver.
    obj.IsCaller = obj.CallerID == ServerObj->ProducerID && !obj.FromSupport;
    using St = TDialogView::TStyle;
    const St callerStyle = obj.IsCaller ? St::Ours : St::Theirs;
    const St receiverStyle = obj.IsCaller ? St::Theirs : St::Ours;
    view.ClearMemo();
    view.MemoAppend(QStringLiteral("Caller: %1 %2").arg(obj.CallerID).arg(obj.CallerName) +
                        (obj.FromSupport && !obj.IsCaller ? QStringLiteral(" (From Support)") : QString()),
                    callerStyle);
    view.MemoAppend(QStringLiteral("Receiver: %1 %2").arg(obj.ReceiverID).arg(obj.ReceiverName) +
                        (obj.ToSupport && obj.IsCaller ? QStringLiteral(" (To Support)") : QString()),
                    receiverStyle);
    // The lines are read oldest first in either case. Appending keeps that order, while putting
    // each at the top reverses it.
    const auto add = [&](const QString &text, St style) {
        ascending ? view.MemoAppend(text, style) : view.MemoTop(text, style);
    };
    // Separates the two header lines from the conversation. In descending order the header ends up
    // at the bottom, with this blank line just above it.
    add(QStringLiteral(" "), St::Ours);
    // Party is not repeated, because the query above has already matched obj.Rec against it.
    auto lines = Query(QStringLiteral("SELECT Caller, Dialog FROM wDialogsDet WHERE dKey = :dKey ORDER BY Rec ASC"));
    lines->ParamByName(QStringLiteral("dKey")) = obj.Rec;
    lines->Open();
    // A line is ours when its flag equals IsCaller, so for the receiver these are the lines with
    // Caller FALSE.
    for (; !lines->Eof(); lines->Next())
        add(lines->FieldByName(QStringLiteral("DIALOG"))->AsString(),
            lines->FieldByName(QStringLiteral("CALLER"))->AsBoolean() == obj.IsCaller ? St::Ours : St::Theirs);
    lines->Close();
}

// Deleting only sets the Deleted flag; the call's row and its lines stay stored, and
// CheckIncomingDialogs passes over the row from then on. Choice 1 marks the subject in the box,
// and 2 goes through the listed subjects.
void DeleteDialogs(TDialogObj &, TDialogView &view)
{
    const QString text = view.SubjectText();
    if (text.isEmpty()) {
        Dialogs::MessageBox(view.SubjectItems().isEmpty()
                                ? QStringLiteral("There are no dialogs to delete.")
                                : QStringLiteral("Choose the dialog to delete in the list first."),
                            Dialogs::Title());
        return;
    }
    const int choice = view.AskDelete();
    if (choice == 0)
        return;
    if (!Linked()) {
        ServerObj->NoServerMsg();
        return;
    }
    if (!Connected())
        return; // the link said why
    auto q = Query(QStringLiteral("UPDATE wDialogs SET Deleted = TRUE WHERE Rec = :Rec AND ") + Party);
    // One query serves all the numbers, with only Rec bound anew. The result is true when a row
    // was changed, so a number of other parties gives false.
    const auto mark = [&](int rec) {
        q->ParamByName(QStringLiteral("Rec")) = rec;
        return q->ExecSQL() == 1;
    };
    if (choice == 1) {
        const int rec = LeadingNumber(text);
        // A typed text without a leading number, such as "Game", gives 0 and stops before any
        // UPDATE is sent.
        if (rec <= 0) {
            Dialogs::MessageBox(QStringLiteral("\"%1\" is not a stored dialog; nothing was deleted.").arg(text),
                                Dialogs::Title());
            return;
        }
        const bool done = mark(rec);
        TServerObj::Commit();
        if (!done) {
            NotOurs(rec);
            return;
        }
        Dialogs::MessageBox(text + QStringLiteral(" has been deleted."), Dialogs::Title());
        view.SetSubjectText(QString());
        return;
    }
    // Entries without a leading number are skipped, and a single commit covers the rest.
    for (const QString &item : view.SubjectItems())
        if (const int rec = LeadingNumber(item); rec > 0)
            mark(rec);
    TServerObj::Commit();
    view.ClearSubjects();
}

// Builds list entries that begin with the number to call and a blank, which is what LeadingNumber
// needs. Without a connection the list is empty.
QStringList DialogParties(TPartyKind kind)
{
    QStringList out;
    if (!Connected())
        return out;
    std::unique_ptr<TDataSet> q;
    // Each case assigns q, and the Close after the switch relies on it, so a new kind needs a case
    // of its own.
    switch (kind) {
    case TPartyKind::Support:
        q = Query(QStringLiteral("SELECT CustID, RName FROM wNames WHERE BrennickSupport = TRUE AND Online = TRUE "
                                 "ORDER BY RName"));
        for (q->Open(); !q->Eof(); q->Next())
            out << QString::number(I(*q, "CUSTID")) + QStringLiteral(" - ") + S(*q, "RNAME");
        break;
    case TPartyKind::Producer:
        q = Query(QStringLiteral("SELECT DISTINCT p.ProducerID, p.PName, n.RName FROM wProducers p JOIN wNames n ON "
                                 "n.CustID = p.CustID WHERE p.CustID = :CustID ORDER BY p.ProducerID DESC"));
        q->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
        for (q->Open(); !q->Eof(); q->Next()) {
            // Falls back on the customer's name when the producer has none.
            const QString name = S(*q, "PNAME").isEmpty() ? S(*q, "RNAME") : S(*q, "PNAME");
            out << QString::number(I(*q, "PRODUCERID")) + QStringLiteral(" - ") + name;
        }
        break;
    case TPartyKind::Event:
        q = Query(QStringLiteral(
            "SELECT DISTINCT e.ProducerID, e.Event, e.EName, e.BDate, e.Tournament, e.THeader FROM wEvents e JOIN "
            "wProducers p ON p.ProducerID = e.ProducerID WHERE p.CustID = :CustID AND COALESCE(e.isProduct, FALSE) "
            "= FALSE ORDER BY e.BDate DESC"));
        q->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
        for (q->Open(); !q->Eof(); q->Next()) {
            // The producer's number leads, not the event's, because the producer is the one
            // called. Producer 17 with event 5 named Cup gives "17 - 5 Cup", and a tournament adds
            // " (header)" or " (game)".
            QString item = QString::number(I(*q, "PRODUCERID")) + QStringLiteral(" - ") +
                           QString::number(I(*q, "EVENT")) + u' ' + S(*q, "ENAME");
            if (B(*q, "TOURNAMENT"))
                item += B(*q, "THEADER") ? QStringLiteral(" (header)") : QStringLiteral(" (game)");
            out << item;
        }
        break;
    }
    q->Close();
    return out;
}
