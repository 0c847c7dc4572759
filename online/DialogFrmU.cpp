#include "online/DialogFrmU.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "online/DialogsU.h"
#include "platform/DialogsU.h"

namespace {

QHBoxLayout *Buttons(QDialog *d, QPushButton *&ok, QPushButton *&cancel, const QString &okText)
{
    auto *row = new QHBoxLayout;
    ok = new QPushButton(okText, d);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), d);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, d, [d] {
        GlobalObj->FrmResult = 0;
        d->reject();
    });
    return row;
}

} // namespace

TDialogFrm::TDialogFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogFrm"));
    setWindowTitle(QStringLiteral("Dialog"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    SubjectFld = new QLineEdit(this);
    SubjectFld->setObjectName(QStringLiteral("SubjectFld"));
    SubjectFld->setMaxLength(45); // the service's subject column
    form->addRow(QStringLiteral("Subject:"), SubjectFld);
    lay->addLayout(form);
    HighPriorityCk = new QCheckBox(QStringLiteral("High Priority"), this);
    HighPriorityCk->setObjectName(QStringLiteral("HighPriorityCk"));
    ForceViewingCk = new QCheckBox(QStringLiteral("Force Viewing"), this);
    ForceViewingCk->setObjectName(QStringLiteral("ForceViewingCk"));
    RingtoneCk = new QCheckBox(QStringLiteral("Play Ringtone"), this);
    RingtoneCk->setObjectName(QStringLiteral("RingtoneCk"));
    RingtoneCk->setChecked(true);
    for (QCheckBox *c : {HighPriorityCk, ForceViewingCk, RingtoneCk})
        lay->addWidget(c);
    lay->addLayout(Buttons(this, OkBtn, CancelBtn, QStringLiteral("OK")));
    connect(OkBtn, &QPushButton::clicked, this, &TDialogFrm::OkBtnClick);
}

void TDialogFrm::showEvent(QShowEvent *e)
{
    GlobalObj->FrmResult = 0;
    SubjectFld->setFocus();
    QDialog::showEvent(e);
}

void TDialogFrm::OkBtnClick()
{
    if (SubjectFld->text().trimmed().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Please type a subject for the call."));
        SubjectFld->setFocus();
        return;
    }
    DialogObj.Subject = SubjectFld->text().trimmed();
    GlobalObj->FrmResult = 1;
    accept();
}

TDelDialogFrm::TDelDialogFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DelDialogFrm"));
    setWindowTitle(QStringLiteral("Dialogs"));
    auto *lay = new QVBoxLayout(this);
    DeleteDialogCk = new QRadioButton(QStringLiteral("Delete Dialog"), this);
    DeleteDialogCk->setObjectName(QStringLiteral("DeleteDialogCk"));
    DeleteDialogCk->setChecked(true);
    ClearAllDialogsCk = new QRadioButton(QStringLiteral("Clear All Dialogs"), this);
    ClearAllDialogsCk->setObjectName(QStringLiteral("ClearAllDialogsCk"));
    lay->addWidget(DeleteDialogCk);
    lay->addWidget(ClearAllDialogsCk);
    lay->addLayout(Buttons(this, OkBtn, CancelBtn, QStringLiteral("OK")));
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        GlobalObj->FrmResult = 1;
        accept();
    });
}
