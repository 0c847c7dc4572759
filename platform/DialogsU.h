#pragma once
// The one seam through which every message box, confirmation, standard
// dialog and modal form is shown. Tests install an answerer, so nothing
// modal ever blocks them; without one the real Qt dialog appears.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;
class QPrinter;

// Modal results, numbered as the forms of this system expect them.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

enum class TMsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class TMsgKind { Information, Warning, Error, Confirmation };

// What was asked: one record per dialog shown.
struct TDialogRequest {
    enum Kind { Message, ShowMessage, MessageDlg, ModalForm, PrintDialog, Directory, OpenFile, SaveFile, Input };
    Kind kind = Message;
    QString title;
    QString text;
    QString detail;              // a line shown under the text (the reason of a failure)
    TMsgButtons buttons = TMsgButtons::OK;
    TMsgKind msgKind = TMsgKind::Information;
    QWidget *form = nullptr;     // ModalForm: the form; the answerer may fill it
    QPrinter *printer = nullptr; // PrintDialog: the printer to set up
    QString value;               // Directory/OpenFile/SaveFile/Input: the start value
};

// The answer of an installed answerer: the modal result, and for the
// directory, file and input dialogs the chosen text.
struct TDialogAnswer {
    int result = mrOk;
    QString value;
};

using TDialogAnswerer = std::function<TDialogAnswer(const TDialogRequest &)>;

namespace Dialogs {

// Installs (or, with an empty function, removes) the answerer.
void SetAnswerer(TDialogAnswerer answerer);
bool HasAnswerer();

// A message box with a title, a text and buttons; returns mrOk, mrCancel,
// mrYes or mrNo.
int MessageBox(const QString &text, const QString &title, TMsgButtons buttons = TMsgButtons::OK,
               TMsgKind kind = TMsgKind::Information);

// The title of the program's own messages (of the grids and navigators
// too), so that one window's messages never carry two names; without one
// set, the application's name.
void SetProgramTitle(const QString &title);
QString ProgramTitle();

// A plain message window titled with the program's title.
void ShowMessage(const QString &text);
// The same, with a line of detail under the text.
void ShowMessage(const QString &text, const QString &detail);

// The title the system's own questions and notices carry ("Stadivo"),
// whatever program shows them.
QString Title();
// A Yes/No confirmation under that title; true when the user chose Yes.
bool Ask(const QString &text);
// An OK information message under that title.
void Say(const QString &text);

// The standard confirmation (Yes/No) and warning (OK) dialogs.
int MessageDlg(const QString &text, TMsgKind kind, TMsgButtons buttons);

// Shows a form modally and returns its modal result.
int ShowModal(QDialog *form);
// The window a form shown by ShowModal is kept in front of; null for none.
QWidget *InFrontOf(const QDialog *form);

// The printer dialog for the given printer; true when the user chose print.
bool PrintDialog(QPrinter *printer, const QString &title = QString());

// Standard pickers; an empty string means cancelled.
QString SelectDirectory(const QString &title, const QString &start);
QString OpenFileName(const QString &title, const QString &start, const QString &filter);
QString SaveFileName(const QString &title, const QString &start, const QString &filter);

// A one-line text question; ok tells whether the user accepted.
QString InputText(const QString &title, const QString &prompt, const QString &value, bool *ok);
// The same with what is typed hidden, for a password.
QString InputPassword(const QString &title, const QString &prompt, bool *ok);

} // namespace Dialogs
