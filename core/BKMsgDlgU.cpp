/*
 * Shows gathered message lines in a modal dialog and prints them on request. Each button ends the
 * dialog through done() with its own result, and closing it by other means arrives in reject().
 * Showing the dialog centres it and clears any hourglass; hiding it undoes what a caller changed
 * for that one showing. PrintMsgMemo stands outside the class and reads the lines from the global
 * BKMsgDlg.
 */
#include "BKMsgDlgU.h"

#include "ui_BKMsgDlgU.h"

#include "Globals.h"
#include "MainViewU.h"
#include "platform/DialogsU.h"
#include "core/PrnObjects.h"
#include "platform/PrinterU.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>


namespace {

// Callers often show the dialog after an hourglass phase: back to the arrow.
void ArrowCursor()
{
    // Override cursors stack up, so one restore would only uncover the hourglass beneath; the loop
    // pops until none is left.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

TBKMsgDlg::TBKMsgDlg(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TBKMsgDlg>())
{
    ui->setupUi(this);
    MsgMemo = ui->MsgMemo;
    PrnBtn = ui->PrnBtn;
    OkBtn = ui->OkBtn;
    AbortBtn = ui->AbortBtn;
    AbortBtn->hide(); // shown by callers that offer the choice
    // Taken after setupUi, so it is the form's own title, before a caller can change it.
    FOwnTitle = windowTitle();

    // Resizable, with the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    connect(PrnBtn, &QPushButton::clicked, this, &TBKMsgDlg::PrnBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TBKMsgDlg::OkBtnClick);
    connect(AbortBtn, &QPushButton::clicked, this, &TBKMsgDlg::AbortBtnClick);
}

TBKMsgDlg::~TBKMsgDlg() = default;

QStringList TBKMsgDlg::Lines() const
{
    const QString text = MsgMemo->toPlainText();
    // Splitting an empty text would give one empty line; an empty memo has to give none.
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

void TBKMsgDlg::FormShow() { ArrowCursor(); }

void TBKMsgDlg::showEvent(QShowEvent *event)
{
    CentreOnMainWindow(this);
    QDialog::showEvent(event);
    FormShow();
}

// A caller's title and Abort button are for its own showing; the next
// caller starts from the dialog's own.
void TBKMsgDlg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimising; the showing goes on and
    // keeps its title.
    if (event->spontaneous())
        return;
    setWindowTitle(FOwnTitle);
    AbortBtn->hide();
}

void TBKMsgDlg::PrnBtnClick()
{
    if (ChooseReportPrinter(windowTitle()))
        PrintMsgMemo();
    // Printing never counts as accepting the message.
    done(mrAbort);
}

void TBKMsgDlg::OkBtnClick() { done(mrOk); }

void TBKMsgDlg::AbortBtnClick() { done(mrAbort); }

// Qt comes here for Esc and for the close box.
void TBKMsgDlg::reject() { done(mrCancel); }

void PrintMsgMemo()
{
    TPrinter &p = *Printer();
    try {
        TPrnItems items;
        GlobalObj->NewPage = true;
        p.Canvas().Font.Bold = true;
        p.Canvas().Font.Size = 12;
        PrnObj->BeginReport(QStringLiteral("Stadivo Message"), poPortrait);

        PrnObj->PrintHeader(QStringLiteral("STADIVO MESSAGE"));
        PrnObj->Skip(1);

        p.Canvas().Font.Bold = false;
        p.Canvas().Font.Size = 10;
        for (const QString &line : BKMsgDlg->Lines()) {
            items.append({line, 80});
            PrnObj->PrintLine(items, false);
            items.clear();
        }
        PrnObj->EndReport();
    } catch (const std::exception &e) {
        // An error raised before the job began leaves nothing to abort.
        if (p.Printing())
            p.Abort();
        Dialogs::MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::OK);
    }
}
