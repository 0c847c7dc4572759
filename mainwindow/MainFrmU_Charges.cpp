// The charges panel of the contestant page (the memo grid's "Post", the
// payment edit, "Post Charges") and the "CHARGES" page of charge lines.

#include "MainFrmU.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "accounting/ChargesU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "events/EventsU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"
#include "races/RptOptionsFrmU.h"

// Wires the charges panel and the charges page to their handlers and lets those handlers pass the
// work on. Posting goes through RaceObj, while listing and printing charge lines go through
// ChargesObj. The class and round in view are shared state in SysObj (CClass, CRound, CDesc). A
// pick in either box saves the old choice, stores the new one there and then calls ChangeCharges
// to load its lines. The drop-down handlers refill their box from the database each time it opens,
// so the lists need no refresh elsewhere.
void TMainFrm::ConnectCharges()
{
    if (PostBtn)
        connect(PostBtn, &QPushButton::clicked, this, &TMainFrm::PostBtnClick);
    // Qt has one key code for the main Enter key and another for the keypad's, so each gets its
    // own shortcut. The widget context limits them to the grid itself having the focus; Enter
    // inside a cell's editor stays with that editor.
    if (MemoGrid)
        for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
            auto *enter = new QShortcut(key, MemoGrid);
            enter->setContext(Qt::WidgetShortcut);
            connect(enter, &QShortcut::activated, this, &TMainFrm::MemoGridKeyPress);
        }
    if (Payment)
        connect(Payment, &QLineEdit::returnPressed, this, &TMainFrm::PaymentKeyPress);
    if (QAction *post = MenuItem(QStringLiteral("PostChargesMnu"))) {
        post->setEnabled(true);
        connect(post, &QAction::triggered, this, &TMainFrm::PostChargesMnuClick);
    }
    if (QAction *print = MenuItem(QStringLiteral("PrnChargesMnu")))
        connect(print, &QAction::triggered, this, &TMainFrm::PrnChargesMnuClick);
    // The casts are not checked at run time: both boxes have to be created as TDropCombo, or the
    // DropDown signals below cannot be connected.
    auto *classes = static_cast<TDropCombo *>(ChargesCombo);
    auto *rounds = static_cast<TDropCombo *>(ChargesDetCombo);
    connect(classes, &TDropCombo::DropDown, this, &TMainFrm::ChargesComboDropDown);
    connect(rounds, &TDropCombo::DropDown, this, &TMainFrm::ChargesDetComboDropDown);
    // QComboBox emits activated for a user's pick but not for a change made in code, so refilling
    // a list does not run the change handlers.
    connect(ChargesCombo, &QComboBox::activated, this, [this] { ChargesComboChange(); });
    connect(ChargesDetCombo, &QComboBox::activated, this, [this] { ChargesDetComboChange(); });
    if (auto *refresh = findChild<QPushButton *>(QStringLiteral("RefreshStallsBtn")))
        connect(refresh, &QPushButton::clicked, this, &TMainFrm::RefreshStallsBtnClick);
    if (QryMod) {
        ChargesGrid->SetDataSource(QryMod->ChargesSrc);
        LayOutGrid(ChargesGrid, {{"JDATE", 10, "DATE"},
                                 {"RNAME", 24, "NAME"},
                                 {"HORSE", 30, "NOTES"},
                                 {"RLOC", 6, "LOC"},
                                 {"GOS", 5, "QTY"},
                                 {"CREDIT", 10, "CREDIT"}});
    }
}

void TMainFrm::PostBtnClick()
{
    if (RaceObj)
        RaceObj->PostMemoCharges();
}

void TMainFrm::MemoGridKeyPress() { PostBtnClick(); }

void TMainFrm::PaymentKeyPress()
{
    if (!RaceObj || !Payment)
        return;
    // An amount typed in wins over Auto Pay. With the edit blank and Auto Pay ticked, a negative
    // balance is paid in full: -45.50 is turned round and written as 45.50, padded to eight
    // places, then posted like a typed amount. A blank edit with nothing owed posts nothing, yet
    // the ledger is still shown and the focus moves on.
    if (!Payment->text().trimmed().isEmpty())
        RaceObj->PostClassPmt();
    else if (AutoPayCk && AutoPayCk->isChecked() && SysObj->Balance < Currency()) {
        Payment->setText(QString::asprintf("%8.2f", (-SysObj->Balance).ToDouble()));
        RaceObj->PostClassPmt();
    }
    // The new line shows in the ledger, with the balance.
    if (QryMod)
        EventObj->ShowLedger();
    // On to the next contestant's name: the typist's next keys are a name,
    // never a space on "Auto Pay".
    if (LookUpName && LookUpName->isVisible() && LookUpName->isEnabled())
        LookUpName->setFocus();
}

void TMainFrm::PostChargesMnuClick()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    if (Dialogs::MessageBox(QStringLiteral("Post charges?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        == mrYes)
        RaceObj->PostCharges();
}

// ---------------------------------------------------------------- the "CHARGES" page

namespace {

// Binds :Association and :Event afresh at each call. Callers add their own :Race or :EClass to the
// returned copy, and its names must match those in their SQL.
QVariantHash EventScope()
{
    return {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}};
}

// Point-of-sale items are sold at the desk and kept in its own accounts.
QString NoChargeClasses()
{
    return QStringLiteral("This event has no charge classes (stalls, camping and the like) to list here; "
                          "point-of-sale items are not charge classes.");
}

} // namespace

void TMainFrm::ChargesComboDropDown()
{
    if (!ServerMod->DBConnected)
        return;
    // The class in view is saved before its box is refilled, but only when an event, a class and a
    // round are all set.
    if (SysObj->Event > 0 && !SysObj->CClass.isEmpty() && SysObj->CRound > 0)
        SysObj->SaveCClass();
    const QString current = ChargesCombo->currentText();
    // Clearing and filling would emit change signals. They stay blocked until the function
    // returns, the message at its end included.
    const QSignalBlocker quiet(ChargesCombo);
    ChargesCombo->clear();
    QVariantHash scope = EventScope();
    // Race = false keeps race classes out of the list, and the COALESCE in the SQL counts a class
    // with no POS value as an ordinary one.
    scope[QStringLiteral("Race")] = false;
    auto q = LocalQuery(QStringLiteral("SELECT EClass FROM EClasses WHERE Association = :Association AND Event = :Event "
                                       "AND Race = :Race AND COALESCE(POS, FALSE) = FALSE ORDER BY EOrder ASC"),
                        scope);
    q->Open();
    for (; !q->Eof(); q->Next())
        ChargesCombo->addItem(q->Fields().at(0)->AsString());
    // findText gives -1 for a class that is no longer in the list, which leaves the box with no
    // choice instead of a wrong one.
    ChargesCombo->setCurrentIndex(ChargesCombo->findText(current));
    // An empty list says why rather than opening on nothing.
    if (ChargesCombo->count() == 0)
        Dialogs::MessageBox(NoChargeClasses(), Dialogs::Title());
}

void TMainFrm::ChargesComboChange()
{
    SysObj->UpDating = false;
    // Must run before CClass is overwritten, since it saves the class being left.
    SysObj->SaveCClass();
    SysObj->CClass = ChargesCombo->currentText();
    // When SetCClass reports false, the class opens on its lowest round number. A class without
    // rounds gets round 0 and an empty name.
    if (!SysObj->SetCClass()) {
        QVariantHash scope = EventScope();
        scope[QStringLiteral("EClass")] = SysObj->CClass;
        auto q = LocalQuery(QStringLiteral("SELECT Round_Num, RName FROM EClassesDet WHERE Association = :Association "
                                           "AND Event = :Event AND EClass = :EClass ORDER BY Round_Num ASC"),
                            scope);
        q->Open();
        SysObj->CRound = q->IsEmpty() ? 0 : q->Fields().at(0)->AsInteger();
        SysObj->CDesc = q->IsEmpty() ? QString() : q->Fields().at(1)->AsString();
    }
    // Number, blank, name: the same form ChargesDetComboDropDown gives its items, so that its
    // findText can match this text.
    SetControlText(QStringLiteral("ChargesDetCombo"), QString::number(SysObj->CRound) + u' ' + SysObj->CDesc);
    SysObj->SaveCClass();
    ChargesObj->ChangeCharges();
}

void TMainFrm::ChargesDetComboDropDown()
{
    if (!ServerMod->DBConnected)
        return;
    const QString current = ChargesDetCombo->currentText();
    const QSignalBlocker quiet(ChargesDetCombo);
    ChargesDetCombo->clear();
    QVariantHash scope = EventScope();
    scope[QStringLiteral("EClass")] = SysObj->CClass;
    auto q = LocalQuery(QStringLiteral("SELECT Round_Num, RName FROM EClassesDet WHERE Association = :Association AND "
                                       "Event = :Event AND EClass = :EClass ORDER BY Round_Num ASC"),
                        scope);
    q->Open();
    for (; !q->Eof(); q->Next())
        ChargesDetCombo->addItem(q->Fields().at(0)->AsString() + u' ' + q->Fields().at(1)->AsString());
    ChargesDetCombo->setCurrentIndex(ChargesDetCombo->findText(current));
}

void TMainFrm::ChargesDetComboChange()
{
    SysObj->UpDating = false;
    SysObj->SaveCRound();
    const QString text = ChargesDetCombo->currentText();
    // Takes the item apart at its first blank: "2 Friday Camping" gives round 2 and the name
    // "Friday Camping". Without a blank the whole text is tried as the number and the name is
    // empty. Text that is no number leaves CRound as it was.
    const qsizetype blank = text.indexOf(u' ');
    const QString number = blank < 0 ? text : text.left(blank);
    bool ok = false;
    if (const int round = number.toInt(&ok); ok && !number.isEmpty())
        SysObj->CRound = round;
    SysObj->CDesc = blank < 0 ? QString() : text.mid(blank + 1);
    SysObj->SetCRound();
    ChargesObj->ChangeCharges();
    // The second save stores the new round; the one at the top was for the round being left.
    SysObj->SaveCRound();
}

void TMainFrm::RefreshStallsBtnClick()
{
    if (SysObj->UpDating)
        return;
    if (SysObj->CClass.isEmpty()) {
        Dialogs::MessageBox(QStringLiteral("Choose a charge class first."), Dialogs::Title());
        return;
    }
    ChargesObj->ChangeCharges();
}

void TMainFrm::PrnChargesMnuClick()
{
    if (SysObj->LoggingOn)
        return;
    TQuery *q = QryMod->Charges;
    // The lines are loaded here if the page has not done so yet. The same test is then made again,
    // because a class may have no charges at all.
    if (!q->Active() || q->IsEmpty())
        ChargesObj->ChangeCharges();
    if (!q->Active() || q->IsEmpty()) {
        Dialogs::MessageBox(QStringLiteral("There is no records in the list to process!"), Dialogs::Title());
        return;
    }
    RptOptionsFrm->Prepare(TRptPreset::Charges);
    if (Dialogs::ShowModal(RptOptionsFrm) != mrOk)
        return;
    PrintThrough(SysObj->CClass + QStringLiteral(" Charges"), [] { ChargesObj->PrintCharges(); }, false);
}
