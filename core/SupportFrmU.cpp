#include "SupportFrmU.h"

#include "ui_SupportFrmU.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SetupU.h"
#include "core/SupportU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

bool Online() { return ServerMod && ServerMod->CLConnected; }

bool IsAdmin() { return SysObj->UserAccess == QStringLiteral("Admin"); }

} // namespace

TSupportFrm::TSupportFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSupportFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SupportFrm"));
    LookupCombo = ui->LookupCombo;
    Agent_Email = ui->Agent_Email;
    Agent_Phone = ui->Agent_Phone;
    STV_Email = ui->STV_Email;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    connect(LookupCombo, &TDropCombo::DropDown, this, &TSupportFrm::LookupComboDropDown);
    connect(LookupCombo, &QComboBox::activated, this, &TSupportFrm::LookupComboChange);
    connect(OkBtn, &QPushButton::clicked, this, &TSupportFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TSupportFrm::~TSupportFrm() = default;

void TSupportFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->objectName() == QStringLiteral("MainFrm") && w->isVisible())
            move(w->frameGeometry().center() - rect().center());
    FormShow();
}

void TSupportFrm::ShowAgent(int id, const QString &name, const QString &email, const QString &phone)
{
    // No contact chosen yet shows nothing rather than a number 0.
    LookupCombo->setEditText(id > 0 ? QString::number(id) + u' ' + name : name);
    Agent_Email->setText(email);
    Agent_Phone->setText(phone);
}

void TSupportFrm::FormShow()
{
    TSysObj &s = *SysObj;
    STV_Email->setText(SupportEmailAddress());
    if (Online()) {
        auto q = ServiceQuery(
            QStringLiteral("SELECT CustID, RName, Email, Phone FROM wNames WHERE Agent = TRUE AND CustID = :CustID"));
        q->ParamByName(QStringLiteral("CustID")) = s.AgentID;
        q->Open();
        if (q->RecordCount() == 1) {
            s.AgentID = q->FieldByName(QStringLiteral("CUSTID"))->AsInteger();
            s.AgentName = q->FieldByName(QStringLiteral("RNAME"))->AsString();
            s.AgentEmail = q->FieldByName(QStringLiteral("EMAIL"))->AsString();
            s.AgentPhone = q->FieldByName(QStringLiteral("PHONE"))->AsString();
        }
        q->Close();
    }
    ShowAgent(s.AgentID, s.AgentName, s.AgentEmail, s.AgentPhone);
    AgentID = s.AgentID;
    RName = s.AgentName;
    Email = s.AgentEmail;
    Phone = s.AgentPhone;
}

void TSupportFrm::LookupComboDropDown()
{
    if (!Online())
        return;
    const QString text = LookupCombo->currentText();
    LookupCombo->clear();
    auto q = ServiceQuery(QStringLiteral("SELECT CustID, RName FROM wNames WHERE Agent = TRUE ORDER BY RName"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        LookupCombo->addItem(q->FieldByName(QStringLiteral("CUSTID"))->AsString() + u' '
                             + q->FieldByName(QStringLiteral("RNAME"))->AsString());
    q->Close();
    LookupCombo->setEditText(text);
}

void TSupportFrm::LookupComboChange()
{
    if (!IsAdmin()) {
        Dialogs::ShowMessage(QStringLiteral("You must be the Administrator to make this change!"));
        ShowAgent(AgentID, RName, Email, Phone);
        return;
    }
    if (!Online())
        return;
    const QString number = LookupCombo->currentText().trimmed().section(u' ', 0, 0);
    bool ok = false;
    const int id = number.toInt(&ok);
    if (!ok) {
        Dialogs::ShowMessage(QStringLiteral("'") + number + QStringLiteral("' is not a valid integer value"));
        return;
    }
    auto q = ServiceQuery(QStringLiteral("SELECT CustID, RName, Email, Phone FROM wNames WHERE CustID = :CustID"));
    q->ParamByName(QStringLiteral("CustID")) = id;
    q->Open();
    const bool found = !q->IsEmpty();
    AgentID = found ? q->FieldByName(QStringLiteral("CUSTID"))->AsInteger() : 0;
    RName = found ? q->FieldByName(QStringLiteral("RNAME"))->AsString() : QString();
    Email = found ? q->FieldByName(QStringLiteral("EMAIL"))->AsString() : QString();
    Phone = found ? q->FieldByName(QStringLiteral("PHONE"))->AsString() : QString();
    q->Close();
    ShowAgent(AgentID, RName, Email, Phone);
}

void TSupportFrm::OkBtnClick()
{
    if (IsAdmin()) {
        TSysObj &s = *SysObj;
        s.AgentID = AgentID;
        s.AgentName = RName;
        s.AgentEmail = Email;
        s.AgentPhone = Phone;
        SetupObj->SaveSetup();
    }
    done(mrOk);
}
