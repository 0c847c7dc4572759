/*
 * Shows one note in a text box and writes it back to the local table Comments. Load has to run
 * before the dialog is shown: it sets the key values and Rec, and OkBtnClick then uses Rec to
 * choose between an update and an insert. Rec is 0 as long as no stored row is known.
 */
#include "CommentsDlgU.h"

#include "ui_CommentsDlgU.h"

#include <QApplication>
#include <QPushButton>
#include <QTextEdit>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

TCommentsDlg::TCommentsDlg(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCommentsDlg>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CommentsDlg"));
    CommentsMemo = ui->CommentsMemo;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(OkBtn, &QPushButton::clicked, this, &TCommentsDlg::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TCommentsDlg::~TCommentsDlg() = default;

void TCommentsDlg::Load(const QString &association, int event, int riderID, const QString &rname)
{
    Association = association;
    Event = event;
    RiderID = riderID;
    RName = rname;
    // Reset before the query, so that a dialog loaded again does not keep the row of the previous
    // contestant when the new one has no note.
    Rec = 0;
    auto q = LocalQuery(QStringLiteral("SELECT FIRST 1 REC, DESCRIPTION FROM Comments WHERE Association = :Association "
                                       "AND Event = :Event AND RiderID = :RiderID ORDER BY REC"),
                        {{QStringLiteral("Association"), Association},
                         {QStringLiteral("Event"), Event},
                         {QStringLiteral("RiderID"), RiderID}});
    q->Open();
    if (!q->IsEmpty())
        Rec = q->Fields().at(0)->AsInteger();
    CommentsMemo->setPlainText(q->IsEmpty() ? QString() : q->Fields().at(1)->AsString());
    // Half the dialog's own size is taken off the main window's centre: with the centre at (800,
    // 500) and a dialog of 400 by 300, it moves to (601, 351). Without a parent the position is
    // left alone.
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->frameGeometry().center() - rect().center());
}

void TCommentsDlg::OkBtnClick()
{
    const QString text = CommentsMemo->toPlainText();
    // The size counts UTF-16 units: 255 pass, 256 are refused.
    if (text.size() > MaxLength) {
        Dialogs::MessageBox(
            QStringLiteral("A comment keeps at most %1 characters; this one has %2.").arg(MaxLength).arg(text.size()),
            Dialogs::Title());
        return; // the text stays to be shortened
    }
    // A copy, because Rec may take the new key only after the commit. If an insert fails, Rec
    // stays 0 and the next OK inserts again instead of updating a row that was never stored.
    int rec = Rec;
    try {
        TLocalWork work;
        // A known row is updated even when the text was emptied, so the row stays. Blank text
        // without a row writes nothing, and the dialog still closes as accepted.
        if (rec > 0) {
            LocalQuery(QStringLiteral("UPDATE Comments SET Description = :Description, RName = :RName WHERE REC = :Rec"),
                       {{QStringLiteral("Description"), text}, {QStringLiteral("RName"), RName}, {QStringLiteral("Rec"), rec}})
                ->ExecSQL();
        } else if (!text.trimmed().isEmpty()) {
            rec = NextMod->NextKey(QStringLiteral("Comments"));
            LocalQuery(QStringLiteral("INSERT INTO Comments (REC, ASSOCIATION, EVENT, RIDERID, RNAME, DESCRIPTION) VALUES "
                                      "(:Rec, :Association, :Event, :RiderID, :RName, :Description)"),
                       {{QStringLiteral("Rec"), rec},
                        {QStringLiteral("Association"), Association},
                        {QStringLiteral("Event"), Event},
                        {QStringLiteral("RiderID"), RiderID},
                        {QStringLiteral("RName"), RName},
                        {QStringLiteral("Description"), text}})
                ->ExecSQL();
        }
        work.Commit();
    } catch (const EDatabaseError &e) {
        ShowNotSaved(e.Message);
        return;
    }
    Rec = rec;
    accept();
}
