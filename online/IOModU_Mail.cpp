/*
 * Loads the default mail account into the TIOMod fields, copies it into the SMTP client and the
 * message header, and sends Mail_Message to one address or to many. LoadDefHeader ends in
 * LoadHeader, and the senders rely on what that set: the client's account and Mail_Message.From.
 * Both senders compose the whole text first and then hand it to SendMail, which must exist by
 * then; they return false when nothing was sent, with the reason in MailError. Send_Mail also
 * writes the service's record of the mail through RecordMail, which SendBulk does not.
 */
#include "IOModU.h"

#include <QDateTime>
#include <QUuid>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/RegistryU.h"
#include "platform/SmtpClientU.h"

const QString MailCAFileSetting = QStringLiteral("MailCAFile");

namespace {

// A missing ServerMod counts as offline; the pointer is tested before it is used.
bool Online() { return ServerMod && ServerMod->CLConnected; }

// Gives an empty string when the key cannot be opened, the value is missing or reading it fails,
// so a problem with this optional setting does not stop the mail setup.
QString TrustedCertificates()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Stadivo")) || !reg.ValueExists(MailCAFileSetting))
        return QString();
    try {
        return reg.ReadString(MailCAFileSetting);
    } catch (const ERegistryException &) {
        return QString();
    }
}

// A new boundary for each message: "=_" and 32 hex digits without braces or hyphens. The pair "=_"
// cannot occur in quoted-printable or base64 text, so an encoded part cannot be mistaken for the
// boundary.
QByteArray Boundary() { return "=_" + QUuid::createUuid().toByteArray(QUuid::Id128); }

} // namespace

void TIOMod::LoadDefHeader()
{
    // Offline, LoadHeader is skipped too, so the client and header stay as they were.
    if (!Online())
        return;
    auto q = TServerObj::Query(QStringLiteral("SELECT * FROM EmailAccts WHERE Def = :Def"));
    q->ParamByName(QStringLiteral("Def")) = true;
    q->Open();
    // With no default row, or with two, the fields keep their earlier values, and LoadHeader below
    // still applies those.
    if (q->RecordCount() == 1) {
        Host = q->FieldByName(QStringLiteral("HOST"))->AsString();
        Port = q->FieldByName(QStringLiteral("PORT"))->AsInteger();
        Username = q->FieldByName(QStringLiteral("USERNAME"))->AsString();
        Password = q->FieldByName(QStringLiteral("PASSWORD"))->AsString();
        Organization = FromName = q->FieldByName(QStringLiteral("FROM"))->AsString();
        FromAddress = q->FieldByName(QStringLiteral("EMAIL"))->AsString();
        ReplyTo = q->FieldByName(QStringLiteral("REPLYTO"))->AsString();
        FromUser = q->FieldByName(QStringLiteral("USER"))->AsString();
        SenderName = FromName;
        SenderAddress = FromAddress;
        SenderUser = FromUser;
    }
    q->Close();
    LoadHeader();
}

void TIOMod::LoadHeader()
{
    // The comparison must come before the assignments, while the client still holds the old
    // account. A change in any of the four drops the connection, so a session opened for the old
    // account is not kept under the new one.
    if (SendMail->Host != Host || SendMail->Port != Port || SendMail->Username != Username ||
        SendMail->Password != Password)
        SendMail->Disconnect();
    SendMail->Host = Host;
    SendMail->Port = Port;
    SendMail->Username = Username;
    SendMail->Password = Password;
    SendMail->CaFile = TrustedCertificates();
    // Clearing comes first so that it cannot undo the fields set below. Subject is copied here as
    // well, so a caller sets it before calling LoadDefHeader or LoadHeader.
    Mail_Message.ClearHeader();
    Mail_Message.Organization = Organization;
    Mail_Message.From = {FromName, FromAddress};
    Mail_Message.ReplyTo = ReplyTo;
    Mail_Message.Sender = {SenderName, SenderAddress};
    Mail_Message.Subject = Subject;
    Mail_Message.ContentType = QStringLiteral("multipart/mixed;");
}

bool TIOMod::Send_Mail(int CustID, const QString &Typed)
{
    const QString ATo = MendedAddress(Typed);
    // A refused address returns before Recipients is changed and shows no dialog; the caller has
    // to report MailError.
    if (!ValidEmail(ATo)) {
        MailError = QStringLiteral("Not a valid e-mail address: ") + ATo;
        return false;
    }
    Mail_Message.Recipients = {ATo};
    const QByteArray text = ComposeMail(Mail_Message, QDateTime::currentDateTime(), Boundary());
    if (!SendMail->Send(Mail_Message.From.Address, Mail_Message.Recipients, text)) {
        MailError = SendMail->LastError();
        Dialogs::ShowMessage(QStringLiteral("Error sending email to custid=") + QString::number(CustID) +
                                 QStringLiteral(" email=") + ATo,
                             MailError);
        return false;
    }
    // Cleared before the recording, so a failure there still leaves the result true and MailError
    // empty, and a caller that retries on false does not send the mail twice.
    MailError.clear();
    try {
        RecordMail(CustID, ATo);
    } catch (const std::exception &e) {
        // The mail went; only its record on the service is missing.
        Dialogs::ShowMessage(QStringLiteral("The mail was sent, but the service did not record it."),
                             QString::fromUtf8(e.what()));
    }
    return true;
}

bool TIOMod::SendBulk()
{
    QStringList accepted, refused;
    for (const QString &r : Mail_Message.Recipients)
        (ValidEmail(r) ? accepted : refused) << r;
    if (accepted.isEmpty()) {
        MailError = refused.isEmpty() ? QStringLiteral("The message has no recipient.")
                                      : QStringLiteral("No address is valid: ") + refused.join(QStringLiteral(", "));
        Dialogs::ShowMessage(QStringLiteral("Error sending bulk email!"), MailError);
        return false;
    }
    const QByteArray text = ComposeMail(Mail_Message, QDateTime::currentDateTime(), Boundary());
    if (!SendMail->Send(Mail_Message.From.Address, accepted, text)) {
        MailError = SendMail->LastError();
        Dialogs::ShowMessage(QStringLiteral("Error sending bulk email!"), MailError);
        return false;
    }
    MailError.clear();
    // A partly refused list still returns true, but with MailError filled: of 5 recipients with 2
    // invalid, 3 are sent to and the text starts "2 not valid, not sent: ".
    if (!refused.isEmpty()) {
        MailError = QString::number(refused.size()) + QStringLiteral(" not valid, not sent: ") +
                    refused.join(QStringLiteral(", "));
        Dialogs::ShowMessage(QStringLiteral("The mail went to %1 address(es).").arg(accepted.size()), MailError);
    }
    return true;
}

void TIOMod::RecordMail(int CustID, const QString &ATo)
{
    // Offline, the mail goes unrecorded and no error is raised.
    if (!Online())
        return;
    if (CustID <= 0) {
        auto q = TServerObj::Query(QStringLiteral("SELECT CustID FROM wNames WHERE EMail = :EMail"));
        q->ParamByName(QStringLiteral("EMail")) = ATo;
        q->Open();
        // The first match wins when several names share the address; with no match the rows are
        // still written, with CustID 0.
        CustID = q->Eof() ? 0 : q->FieldByName(QStringLiteral("CUSTID"))->AsInteger();
        q->Close();
    }
    {
        auto q = TServerObj::Query(QStringLiteral(
            "INSERT INTO wMail (CustID, mFrom, SendTo, mSubject) VALUES (:CustID, :mFrom, :SendTo, :mSubject)"));
        q->ParamByName(QStringLiteral("CustID")) = CustID;
        q->ParamByName(QStringLiteral("mFrom")) = FromName;
        q->ParamByName(QStringLiteral("SendTo")) = ATo;
        q->ParamByName(QStringLiteral("mSubject")) = Subject;
        q->ExecSQL();
    }
    {
        auto q = TServerObj::Query(QStringLiteral("INSERT INTO wMailSent (UserName, Email) VALUES (:UserName, :Email)"));
        q->ParamByName(QStringLiteral("UserName")) = SysObj ? SysObj->UserName : QString();
        q->ParamByName(QStringLiteral("Email")) = ATo;
        q->ExecSQL();
    }
    // One commit covers both inserts; an exception from either leaves before it.
    TServerObj::Commit();
}
