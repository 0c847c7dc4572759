/*
 * Shows and edits the NOTES field of the current row in QryMod->rNamesQry. FormShow loads the text
 * on each showing, and StoreNotes is the one path that writes it back. Clear and an accepted
 * keyboard entry store at once, while text typed into the box waits for OK.
 */
#include "NotesFrmU.h"

#include "ui_NotesFrmU.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "KeyboardFrmU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

TQuery &Account() { return *QryMod->rNamesQry; }

bool Editing() { return Account().State() == TDataSetState::Edit || Account().State() == TDataSetState::Insert; }

} // namespace

TNotesFrm::TNotesFrm(TKeyboardFrm *Keyboard, QWidget *parent)
    : QDialog(parent), Keyboard(Keyboard), ui(std::make_unique<Ui::TNotesFrm>())
{
    ui->setupUi(this);
    rNotes = ui->rNotes;
    connect(ui->rClearNotesBtn, &QPushButton::clicked, this, &TNotesFrm::rClearNotesBtnClick);
    connect(ui->EditNotesBtn, &QPushButton::clicked, this, &TNotesFrm::EditNotesBtnClick);
    connect(ui->OKBtn, &QPushButton::clicked, this, &TNotesFrm::OKBtnClick);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &TNotesFrm::CancelBtnClick);
}

TNotesFrm::~TNotesFrm() = default;

void TNotesFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TNotesFrm::FormShow()
{
    TQuery &a = Account();
    // A closed or empty query has no row to read, so the title then comes from SysObj->RName and
    // the box is blank.
    const bool row = a.Active() && !a.IsEmpty();
    setWindowTitle(row ? a.FieldByName(QStringLiteral("RNAME"))->AsString() : SysObj->RName);
    rNotes->setPlainText(row ? a.FieldByName(QStringLiteral("NOTES"))->AsString() : QString());
    rNotes->setFocus();
}

void TNotesFrm::StoreNotes(const QString &Text)
{
    TQuery &a = Account();
    if (!a.Active() || a.IsEmpty())
        return;
    // An edit already open on the row is posted first, so its changes are kept and the notes get
    // an Edit and Post of their own.
    if (Editing())
        a.Post();
    a.Edit();
    a.FieldByName(QStringLiteral("NOTES"))->SetAsString(Text);
    a.Post();
    rNotes->setPlainText(a.FieldByName(QStringLiteral("NOTES"))->AsString());
}

void TNotesFrm::rClearNotesBtnClick() { StoreNotes(QString()); }

void TNotesFrm::EditNotesBtnClick()
{
    Keyboard->KeyedText->setText(rNotes->toPlainText());
    if (Dialogs::ShowModal(Keyboard) == mrOk)
        StoreNotes(SysObj->KeyedText);
}

void TNotesFrm::OKBtnClick()
{
    TQuery &a = Account();
    // Unchanged text is not written again, but an edit still open on the row is posted either way.
    if (a.Active() && !a.IsEmpty() && rNotes->toPlainText() != a.FieldByName(QStringLiteral("NOTES"))->AsString())
        StoreNotes(rNotes->toPlainText());
    else if (Editing())
        a.Post();
    done(mrOk);
}

void TNotesFrm::CancelBtnClick()
{
    if (Editing())
        Account().Cancel();
    done(mrCancel);
}

// Escape arrives here, so it too drops an open edit.
void TNotesFrm::reject() { CancelBtnClick(); }
