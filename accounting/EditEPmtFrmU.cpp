/*
 * Edits the payment that is the current row of PaymentsFrm->PaymentsQry and writes it to the
 * Payments table with its own SQL. Each showing runs FormShow, which fills the fields from that
 * row, masks the stored numbers and notes in CardRow whether it is a card or a bank payment.
 * OkBtnClick refuses a card number that still holds an X, updates the row, then has PaymentsFrm
 * read its list again. The row is looked up anew on saving, so the list must stay on the same row
 * while the dialog is open.
 */
#include "EditEPmtFrmU.h"

#include "ui_EditEPmtFrmU.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "accounting/CardU.h"
#include "accounting/PaymentsFrmU.h"
#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"

namespace {

// A stored number, opened when sealed (bank numbers from before sealing
// read as they are).
QString Opened(const QString &Stored)
{
    if (!SecretBox::IsSealed(Stored))
        return Stored;
    QString plain;
    SecretBox::Open(Stored, plain);
    return plain;
}
} // namespace

TEditEPmtFrm::TEditEPmtFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TEditEPmtFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("EditEPmtFrm"));
    InfoMemo = ui->InfoMemo;
    editFirstName = ui->editFirstName;
    editLastName = ui->editLastName;
    editCCNumber = ui->editCCNumber;
    editCCExp = ui->editCCExp;
    editRoute = ui->editRoute;
    editCkNum = ui->editCkNum;
    editAcct = ui->editAcct;
    PageControl = ui->PageControl;
    CardTab = ui->CardTab;
    CheckTab = ui->CheckTab;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    for (QLineEdit *e : {editCCNumber, editCCExp, editRoute, editCkNum, editAcct})
        connect(e, &QLineEdit::textEdited, this, [this, e] { SpaceCheck(e); });
    connect(OkBtn, &QPushButton::clicked, this, &TEditEPmtFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TEditEPmtFrm::~TEditEPmtFrm() = default;

// The fields are loaded here and not in the constructor, so that a dialog shown a second time
// drops what it held before.
void TEditEPmtFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Warns while the user types and leaves the text as it is. Filling keeps it quiet while FormShow
// sets the fields.
void TEditEPmtFrm::SpaceCheck(QLineEdit *Field)
{
    if (!Filling && Field->text().contains(u' '))
        Dialogs::MessageBox(QStringLiteral("Spaces are not allowed!"), Dialogs::Title());
}

void TEditEPmtFrm::FormShow()
{
    Filling = true;
    TQuery &row = *PaymentsFrm->PaymentsQry;
    const auto s = [&](const char *f) { return row.FieldByName(QLatin1String(f))->AsString(); };
    InfoMemo->clear();
    auto names = LocalQuery(QStringLiteral("Select * From AllNames Where Association = :Association and RiderID = "
                                           ":RiderID"),
                            {{QStringLiteral("Association"), SysObj->Association},
                             {QStringLiteral("RiderID"), row.FieldByName(QStringLiteral("RIDERID"))->Value()}});
    names->Open();
    if (!names->IsEmpty()) {
        // With no matching rider the memo stays empty. A column that the table lacks is left out,
        // not shown as a blank line.
        QStringList lines;
        for (const char *f : {"RNAME", "ADDRESS", "CSZ", "EMAIL", "PHONE"})
            if (TField *field = names->FindField(QLatin1String(f)))
                lines << field->AsString();
        InfoMemo->setPlainText(lines.join(u'\n'));
    }
    editFirstName->setText(s("FNAME"));
    editLastName->setText(s("LNAME"));
    CardRow = row.FieldByName(QStringLiteral("CCARD"))->AsBoolean();
    if (CardRow) {
        QString number = Opened(s("CCNUM"));
        // Only the mask reaches the field, and the opened number is wiped as soon as the mask is
        // made.
        ShownMask = MaskCard(number);
        editCCNumber->setText(ShownMask);
        SecretBox::Wipe(number);
        QString exp = Opened(s("CCEXP"));
        editCCExp->setText(exp);
        for (QLineEdit *e : {editRoute, editCkNum, editAcct})
            e->clear();
        PageControl->setCurrentWidget(CardTab);
    } else {
        ShownMask.clear();
        editRoute->setText(s("CKROUTE"));
        QString acct = Opened(s("CKACCT"));
        // An account 123456789 shows as XXXXX6789, and an empty one stays empty. OkBtnClick tests
        // for the same five X's, so a change to this prefix must be made there too.
        editAcct->setText(acct.isEmpty() ? QString() : QStringLiteral("XXXXX") + acct.right(4));
        SecretBox::Wipe(acct);
        editCkNum->clear();
        editCCNumber->clear();
        editCCExp->clear();
        PageControl->setCurrentWidget(CheckTab);
    }
    Filling = false;
    editFirstName->setFocus();
}

void TEditEPmtFrm::OkBtnClick()
{
    const QString typed = editCCNumber->text().trimmed();
    // A card row is saved with its number typed in full.
    if (typed.contains(u'X', Qt::CaseInsensitive)) {
        Dialogs::MessageBox(QStringLiteral("Invalid Card"), Dialogs::Title());
        PageControl->setCurrentWidget(CardTab);
        editCCNumber->setFocus();
        return;
    }
    TQuery &row = *PaymentsFrm->PaymentsQry;
    const QVariant rec = row.FieldByName(QStringLiteral("REC"))->Value();
    const QVariant user = row.FieldByName(QStringLiteral("USERNAME"))->Value();
    try {
        TLocalWork work;
        QString sql = QStringLiteral("UPDATE Payments SET FName = :FName, LName = :LName, CKRoute = :CKRoute");
        QVariantHash p{{QStringLiteral("FName"), editFirstName->text()},
                       {QStringLiteral("LName"), editLastName->text()},
                       {QStringLiteral("CKRoute"), editRoute->text()},
                       {QStringLiteral("Rec"), rec},
                       {QStringLiteral("UserName"), user}};
        // CardRow is the kind that FormShow found, not the tab now in front, so turning to the
        // other tab doesn't change whether the card columns are written.
        if (CardRow) {
            // The card typed again: a result that was unknown is for the
            // user to have checked, and the row may be sent again.
            sql += QStringLiteral(", CCNum = :CCNum, CCExp = :CCExp, PStatus = NULL");
            p[QStringLiteral("CCNum")] = SecretBox::Seal(typed);
            p[QStringLiteral("CCExp")] = SecretBox::Seal(editCCExp->text().trimmed());
        }
        // A masked account number keeps the stored one.
        if (!editAcct->text().startsWith(QStringLiteral("XXXXX"))) {
            sql += QStringLiteral(", CKAcct = :CKAcct");
            p[QStringLiteral("CKAcct")] = SecretBox::Seal(editAcct->text().trimmed());
        }
        // Columns and parameters were added in pairs, so the statement names just the values that
        // p holds. Rec and UserName together pick the row.
        LocalQuery(sql + QStringLiteral(" WHERE Rec = :Rec AND UserName = :UserName"), p)->ExecSQL();
        work.Commit();
    } catch (const EDatabaseError &e) {
        // Both kinds of failure return before accept, so the dialog stays open with the typed
        // values and OK can be tried again.
        ShowNotSaved(e.Message);
        return;
    } catch (const std::runtime_error &e) {
        Dialogs::MessageBox(QStringLiteral("The card could not be stored: ") + QString::fromStdString(e.what()),
                            Dialogs::Title());
        return;
    }
    // The typed number is cleared once it is stored, since the dialog object can outlive its
    // closing and would keep it in the field.
    editCCNumber->clear();
    PaymentsFrm->RefreshPayments();
    accept();
}
