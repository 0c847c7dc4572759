#include "BKMsgDlgU.h"

#include "ui_BKMsgDlgU.h"

#include "Globals.h"
#include "platform/DialogsU.h"
#include "platform/PrinterU.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>


namespace {

// Callers often show the dialog after an hourglass phase: back to the arrow.
void ArrowCursor()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// The page layout of the report pages, for the memo: the same spacing and
// 80-unit columns, from x = 20. Kept here until the memo prints through the
// shared printing primitives.
struct TMemoPage {
    TPrinter &P;
    int Spacing() const
    {
        const int lh = GlobalObj->LineHeight;
        const int ppi = GlobalObj->PixelsPerInchY;
        if (lh <= 0 || ppi < lh)
            return 0;
        return (ppi % lh) / (ppi / lh);
    }
    void Metrics()
    {
        GlobalObj->LineHeight = P.Canvas().TextHeight(QStringLiteral("X"));
        GlobalObj->PixelsPerInchX = P.PixelsPerInchX();
        GlobalObj->PixelsPerInchY = P.PixelsPerInchY();
    }
    void Header(const QString &s)
    {
        if (P.Aborted())
            return;
        Metrics();
        const int x = P.PageWidth() / 2 - P.Canvas().TextWidth(s) / 2;
        P.Canvas().TextOut(x, GlobalObj->AmountPrinted, s);
        const int pitch = GlobalObj->LineHeight + Spacing();
        GlobalObj->AmountPrinted += pitch + pitch / 2;
    }
    // One cell of the given width in column units.
    void Line(const QString &text, int units)
    {
        Metrics();
        const int u = P.PageWidth() / (P.Orientation() == poPortrait ? 80 : 132);
        const int top = GlobalObj->AmountPrinted;
        const int bottom = top + GlobalObj->LineHeight + Spacing();
        if (!P.Aborted()) {
            P.Canvas().Brush.Color = Qt::white;
            P.Canvas().Brush.Style = bsSolid;
            P.Canvas().TextRect(TRect{20, top, 20 + units * u, bottom}, 20, top, text);
        }
        GlobalObj->AmountPrinted = bottom;
    }
};

} // namespace

TBKMsgDlg::TBKMsgDlg(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TBKMsgDlg>())
{
    ui->setupUi(this);
    MsgMemo = ui->MsgMemo;
    PrnBtn = ui->PrnBtn;
    OkBtn = ui->OkBtn;
    AbortBtn = ui->AbortBtn;
    AbortBtn->hide(); // shown by callers that offer the choice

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
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

void TBKMsgDlg::FormShow() { ArrowCursor(); }

void TBKMsgDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TBKMsgDlg::PrnBtnClick()
{
    if (Printer()->PrintDialog())
        PrintMsgMemo();
    // Printing never counts as accepting the message.
    done(mrAbort);
}

void TBKMsgDlg::OkBtnClick() { done(mrOk); }

void TBKMsgDlg::AbortBtnClick() { done(mrAbort); }

void TBKMsgDlg::reject() { done(mrCancel); }

void PrintMsgMemo()
{
    TPrinter &p = *Printer();
    try {
        GlobalObj->AmountPrinted = 0;
        GlobalObj->PageNum = 1;
        GlobalObj->NewPage = true;
        TMemoPage page{p};
        page.Metrics();

        p.SetOrientation(poPortrait);
        p.Canvas().Font.Bold = true;
        p.Canvas().Font.Size = 12;
        p.Title = QStringLiteral("Stadivo Message");
        p.BeginDoc();

        page.Header(QStringLiteral("STADIVO MESSAGE"));
        page.Line(QStringLiteral(" "), 2); // skip one line

        p.Canvas().Font.Bold = false;
        p.Canvas().Font.Size = 10;
        for (const QString &line : BKMsgDlg->Lines())
            page.Line(line, 80);
        p.EndDoc();
    } catch (const std::exception &e) {
        if (p.Printing())
            p.Abort();
        Dialogs::MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::OK);
    }
}
