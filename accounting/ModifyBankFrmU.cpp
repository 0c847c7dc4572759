/*
 * Edits the bank data that one Accounts row holds for the association and account set in SysObj.
 * Showing the window runs FormShow, which opens that row, fills the boxes and keeps a Snapshot in
 * Loaded; OK and Cancel compare the boxes with it to know whether to ask anything. The signature
 * pictures are held as bytes in Sig, where cut, copy and paste work on them, and nothing reaches
 * the row until OK. The two bank numbers are masked on screen, so their opened values are held
 * beside the masks for saving.
 */
#include "ModifyBankFrmU.h"

#include "ui_ModifyBankFrmU.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "accounting/AccountingFrmU.h"
#include "accounting/CheckLayoutsU.h"
#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"
#include "platform/SecretBoxU.h"

namespace {

// Signatures are numbered 1 and 2 throughout this class while Sig is indexed from 0, so number 1
// means SIGNATURE1 and Sig[0].
const char *SigField(int n) { return n == 1 ? "SIGNATURE1" : "SIGNATURE2"; }

} // namespace

TModifyBankFrm::TModifyBankFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TModifyBankFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ModifyBankFrm"));
    StartNum = ui->StartNum;
    BankName = ui->BankName;
    BankRoute = ui->BankRoute;
    AccountName = ui->AccountName;
    BankAccount = ui->BankAccount;
    // Kept sealed in a column of 255: a number of up to 60 fits sealed.
    BankRoute->setMaxLength(60);
    BankAccount->setMaxLength(60);
    CkFormsCombo = ui->CkFormsCombo;
    Signature1 = ui->Signature1;
    Signature2 = ui->Signature2;
    Online_Banking = ui->Online_Banking;
    SavingsCk = ui->SavingsCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    CutSig1Btn = ui->CutSig1Btn;
    CopySig1Btn = ui->CopySig1Btn;
    PasteSig1Btn = ui->PasteSig1Btn;
    CutSig2Btn = ui->CutSig2Btn;
    CopySig2Btn = ui->CopySig2Btn;
    PasteSig2Btn = ui->PasteSig2Btn;
    // The validator only limits typing: an empty box or a lone 0 can still be there when OK is
    // clicked, so OkBtnClick tests the number again.
    StartNum->setValidator(new QIntValidator(1, 999999999, StartNum));

    TDataSetSpec spec;
    spec.Name = QStringLiteral("AcctsQry");
    spec.Table = QStringLiteral("Accounts");
    spec.Keys = {QStringLiteral("REC"), QStringLiteral("USERNAME")};
    spec.UpdateName = QStringLiteral("AcctsUpd");
    spec.SourceName = QStringLiteral("AcctsQrySrc");
    AcctsQry = MakeDataSet(this, spec, &AcctsUpd, &AcctsQrySrc);
    // When StoreDataSet returns false, Abort raises the EAbort that OkBtnClick catches, so a
    // refused save keeps the window open instead of closing it as if written.
    AcctsQry->AfterPost = AcctsQry->AfterDelete = [](TDataSet &d) {
        if (!StoreDataSet(d))
            Abort();
    };

    connect(OkBtn, &QPushButton::clicked, this, &TModifyBankFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TModifyBankFrm::CancelBtnClick);
    connect(CutSig1Btn, &QPushButton::clicked, this, &TModifyBankFrm::CutSig1BtnClick);
    connect(CopySig1Btn, &QPushButton::clicked, this, &TModifyBankFrm::CopySig1BtnClick);
    connect(PasteSig1Btn, &QPushButton::clicked, this, &TModifyBankFrm::PasteSig1BtnClick);
    connect(CutSig2Btn, &QPushButton::clicked, this, &TModifyBankFrm::CutSig2BtnClick);
    connect(CopySig2Btn, &QPushButton::clicked, this, &TModifyBankFrm::CopySig2BtnClick);
    connect(PasteSig2Btn, &QPushButton::clicked, this, &TModifyBankFrm::PasteSig2BtnClick);
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
TModifyBankFrm::~TModifyBankFrm() = default;

void TModifyBankFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Also called by OK and Cancel to throw typed values away, so it has to set every box that
// Snapshot reads, and Sig as well.
void TModifyBankFrm::FormShow()
{
    TQuery &q = *AcctsQry;
    // The same query object serves each showing, so it is closed before its connection, statement
    // and parameters are set again.
    q.Close();
    q.Database = ServerMod->BKDatabase;
    q.Transaction = ServerMod->BKTransaction;
    q.SetSQL(QStringLiteral("SELECT * FROM Accounts WHERE Association = :Association AND Account = :Account"));
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("Account")) = SysObj->DrAccount;
    q.Open();
    const bool found = !q.IsEmpty();
    // With no row this returns empty text without touching a field; the window then opens blank
    // and OkBtnClick appends the row.
    auto text = [&](const char *f) { return found ? q.FieldByName(QString::fromLatin1(f))->AsString() : QString(); };
    StartNum->setText(text("START_NUM"));
    // A stock stored outside the list is shown and kept unless another is picked.
    for (int i = CkFormsCombo->count() - 1; i >= 0; --i)
        if (!CheckForms().contains(CkFormsCombo->itemText(i)))
            CkFormsCombo->removeItem(i);
    // The loop above has already dropped an extra entry left by an earlier showing, so at most one
    // stock from outside CheckForms() is in the list.
    const QString form = text("FORM");
    if (!form.isEmpty() && CkFormsCombo->findText(form) < 0)
        CkFormsCombo->addItem(form);
    // A form that is not found gives index -1, which leaves nothing chosen; saved like that, FORM
    // becomes null.
    CkFormsCombo->setCurrentIndex(CkFormsCombo->findText(form));
    BankName->setText(text("BANK_NAME"));
    // The numbers are never shown whole: a new one is typed over the mask.
    StoredRoute = SecretBox::Reveal(text("BANK_ROUTE"));
    StoredAccount = SecretBox::Reveal(text("ACCOUNT_NUMBER"));
    ShownRoute = MaskLastFour(StoredRoute);
    ShownAccount = MaskLastFour(StoredAccount);
    BankRoute->setText(ShownRoute);
    AccountName->setText(text("ACCOUNT_NAME"));
    BankAccount->setText(ShownAccount);
    Online_Banking->setChecked(found && q.FieldByName(QStringLiteral("BANK_ONLINE"))->AsBoolean());
    SavingsCk->setChecked(found && q.FieldByName(QStringLiteral("SAVINGS"))->AsBoolean());
    for (int n = 1; n <= 2; ++n) {
        Sig[n - 1] = found ? q.FieldByName(QString::fromLatin1(SigField(n)))->Value().toByteArray() : QByteArray();
        ShowSignature(n);
    }
    // Taken last, once the boxes and Sig are filled; taken any earlier, an untouched window would
    // count as changed.
    Loaded = Snapshot();
    StartNum->setFocus();
}

// Puts everything editable into one string, so a field added to the window must be added here too
// or its changes are never saved. The separator keeps neighbours apart: "AB" beside "" differs
// from "A" beside "B". Pictures go in as Base64 because raw bytes are not text.
QString TModifyBankFrm::Snapshot() const
{
    return QStringList{StartNum->text(), CkFormsCombo->currentText(), BankName->text(), BankRoute->text(),
                       AccountName->text(), BankAccount->text(), Online_Banking->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                       SavingsCk->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), QString::fromLatin1(Sig[0].toBase64()),
                       QString::fromLatin1(Sig[1].toBase64())}
        .join(u'\x1f');
}

bool TModifyBankFrm::Changed() const { return Snapshot() != Loaded; }

// Bytes that are empty or no picture blank the label. Otherwise the picture is fitted inside the
// label less 4 pixels each way: in a label of 204 by 54, a picture of 300 by 100 is drawn at 150
// by 50.
void TModifyBankFrm::ShowSignature(int n)
{
    QLabel *l = n == 1 ? Signature1 : Signature2;
    const QImage img = QImage::fromData(Sig[n - 1]);
    if (img.isNull())
        l->setPixmap(QPixmap());
    else
        l->setPixmap(QPixmap::fromImage(img.scaled(l->width() - 4, l->height() - 4, Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation)));
}

void TModifyBankFrm::Cut(int n)
{
    // Copied before the bytes are cleared, since Copy reads them from Sig.
    Copy(n);
    Sig[n - 1].clear();
    ShowSignature(n);
}

void TModifyBankFrm::Copy(int n)
{
    const QImage img = QImage::fromData(Sig[n - 1]);
    if (!img.isNull())
        QGuiApplication::clipboard()->setImage(img);
}

void TModifyBankFrm::Paste(int n)
{
    const QImage img = QGuiApplication::clipboard()->image();
    if (img.isNull()) {
        Dialogs::MessageBox(QStringLiteral("The clipboard holds no picture to paste."), Dialogs::Title());
        return;
    }
    // The picture is stored as PNG bytes whatever its source was, so pasting back a picture that
    // was stored in another format counts as a change.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    Sig[n - 1] = png;
    ShowSignature(n);
}

void TModifyBankFrm::OkBtnClick()
{
    // An untouched window closes without a question and without writing the row.
    if (Changed()) {
        if (!Dialogs::Ask(QStringLiteral("Save modifications?"))) {
            FormShow(); // the stored values again
            done(QDialog::Accepted);
            return;
        }
        // An empty box is allowed and later clears START_NUM; toInt fails on it, which is why
        // emptiness is tested before ok is trusted.
        bool ok = false;
        const int start = StartNum->text().trimmed().toInt(&ok);
        if (!StartNum->text().trimmed().isEmpty() && (!ok || start < 1)) {
            Dialogs::MessageBox(QStringLiteral("The starting check number must be a whole number above 0."),
                                Dialogs::Title());
            StartNum->setFocus();
            return;
        }
        TQuery &q = *AcctsQry;
        try {
            if (q.IsEmpty()) {
                // No such account yet: the bank account is made with its number.
                q.Append();
                // REC and USERNAME are the keys the dataset was built with, so a new row needs
                // both before Post.
                q.FieldByName(QStringLiteral("REC"))->SetAsInteger(NextMod->NextAcctRec());
                q.FieldByName(QStringLiteral("USERNAME"))->SetAsString(SysObj->UserName);
                q.FieldByName(QStringLiteral("ASSOCIATION"))->SetAsString(SysObj->Association);
                q.FieldByName(QStringLiteral("ACCOUNT"))->SetAsInteger(SysObj->DrAccount);
                q.FieldByName(QStringLiteral("DESCRIPTION"))->SetAsString(SysObj->DrDescription);
                q.FieldByName(QStringLiteral("CATEGORY"))->SetAsString(QStringLiteral("Current Asset"));
            } else
                q.Edit();
            // Empty text is stored as null rather than as an empty string.
            auto set = [&](const char *f, const QString &v) {
                TField *x = q.FieldByName(QString::fromLatin1(f));
                if (v.isEmpty())
                    x->Clear();
                else
                    x->SetAsString(v);
            };
            if (StartNum->text().trimmed().isEmpty())
                q.FieldByName(QStringLiteral("START_NUM"))->Clear();
            else
                q.FieldByName(QStringLiteral("START_NUM"))->SetAsInteger(start);
            set("FORM", CkFormsCombo->currentText());
            set("BANK_NAME", BankName->text().trimmed());
            // Kept sealed; a number stored before sealing is sealed now.
            const auto typed = [](QLineEdit *box, const QString &shown, const QString &stored) {
                // Each box is judged alone: with a new account number typed and the route left as
                // shown, the new account and the old route are both sealed and written.
                return box->text() == shown ? stored : box->text().trimmed();
            };
            set("BANK_ROUTE", SecretBox::Seal(typed(BankRoute, ShownRoute, StoredRoute)));
            set("ACCOUNT_NAME", AccountName->text().trimmed());
            set("ACCOUNT_NUMBER", SecretBox::Seal(typed(BankAccount, ShownAccount, StoredAccount)));
            q.FieldByName(QStringLiteral("BANK_ONLINE"))->SetAsBoolean(Online_Banking->isChecked());
            q.FieldByName(QStringLiteral("SAVINGS"))->SetAsBoolean(SavingsCk->isChecked());
            for (int n = 1; n <= 2; ++n) {
                TField *x = q.FieldByName(QString::fromLatin1(SigField(n)));
                if (Sig[n - 1].isEmpty())
                    x->Clear();
                else
                    x->SetValue(Sig[n - 1]);
            }
            // Runs the AfterPost handler set in the constructor, which is where a failed store
            // turns into EAbort.
            q.Post();
        } catch (const EAbort &) {
            return; // told already; the window stays open with the typed values
        }
        Loaded = Snapshot();
    }
    done(QDialog::Accepted);
}

void TModifyBankFrm::CancelBtnClick()
{
    // Either answer leaves; what was typed is never written.
    if (Changed() && Dialogs::Ask(QStringLiteral("Cancel Changes?")))
        FormShow();
    // Calls done() and not reject(), because this class overrides reject() to call this method and
    // the two would call each other without end.
    done(QDialog::Rejected);
}
