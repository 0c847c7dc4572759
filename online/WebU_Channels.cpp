// The producer's channels: the channel box, new, modify and delete, the
// channel's playlists made on first refresh, and its events.
//
// Every statement names the signed-in account (CustID) beside the channel,
// and a change that touches no row of the account is refused: a channel
// number typed into the box never reaches another producer's channel.

#include "WebU.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>

#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/CLWebModU.h"
#include "online/ChannelFrmU.h"
#include "online/IOModU.h"
#include "online/ServerU.h"
#include "platform/CurrencyU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/FtpClientU.h"

namespace {

// Shows the wait cursor for the life of the object. Qt stacks override cursors, so each set needs
// its restore; the destructor gives it on early returns as well.
struct TBusy {
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
};

// Answers null when there is no main window or the control is not a combo box, so callers test the
// result before use.
QComboBox *ChannelCombo()
{
    return MainView ? qobject_cast<QComboBox *>(MainView->Control(QStringLiteral("ChannelCombo"))) : nullptr;
}

// The box text is also the key: ChannelPage reads the number back from before the first blank, and
// ModifyChannel looks the item up by this same text. "12 Finals" stands for channel 12, so a
// change of format must be made in all these places.
QString ItemText(int channel, const QString &description)
{
    return QString::number(channel) + u' ' + description;
}

// Binds the values but does not run the statement: the caller opens it for rows or calls ExecSQL
// for a change. The caller owns the query and must keep it while reading its fields.
std::unique_ptr<TDataSet> Run(const QString &sql, const QVariantHash &params)
{
    auto q = TServerObj::Query(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    return q;
}

// Answers the result of ExecSQL, which ModifyChannel and DeleteChannel compare with 1 to learn
// whether their row was reached. It does not commit; that is left to the caller.
int Exec(const QString &sql, const QVariantHash &params)
{
    auto q = Run(sql, params);
    return q->ExecSQL();
}

// The season price as typed: empty is 0; anything else must be money.
bool SeasonPrice(const QString &text, double &out)
{
    // A plain number in the user's locale is tried before the money form. On refusal the user has
    // already been told and out is untouched, so callers just return.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    bool ok = false;
    const double d = QLocale().toDouble(t, &ok);
    if (ok) {
        out = Currency::FromDouble(d).ToDouble();
        return true;
    }
    if (const auto c = Currency::Parse(t)) {
        out = c->ToDouble();
        return true;
    }
    Dialogs::Say(QStringLiteral("The season price \"") + t + QStringLiteral("\" is not an amount."));
    return false;
}

// A null price gives an empty text, which SeasonPrice reads back as 0. Other prices are written in
// the user's locale with two decimals, the same locale SeasonPrice tries first.
QString PriceText(const QVariant &v)
{
    if (v.isNull())
        return {};
    return QLocale().toString(v.toDouble(), 'f', 2);
}

// The columns the event list may be ordered by, and the two directions.
QString EventsOrder(const QString &field, const QString &order)
{
    // A column name or a direction cannot be a bound parameter, so the text for the statement is
    // taken from these fixed spellings and not from the arguments. An unknown field falls back to
    // BDate and an unknown direction to DESC: "ename" with "asc" gives "wEvents.EName ASC", while
    // "Zip" with an empty order gives "wEvents.BDate DESC".
    static const QStringList fields{QStringLiteral("BDate"), QStringLiteral("EName"), QStringLiteral("Event"),
                                    QStringLiteral("Association"), QStringLiteral("City"), QStringLiteral("State")};
    QString f = QStringLiteral("BDate");
    for (const QString &c : fields)
        if (c.compare(field, Qt::CaseInsensitive) == 0)
            f = c;
    const QString dir = order.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ASC")
                                                                                      : QStringLiteral("DESC");
    return QStringLiteral("wEvents.") + f + u' ' + dir;
}

// Closes the channel's row, its events and its playlist items together, so that after a delete the
// page does not go on showing the rows of a channel that is gone.
void CloseChannelViews()
{
    for (TQuery *q : {CLWebMod->wChannels, CLWebMod->wChannelsDet, CLWebMod->DataSet(QStringLiteral("ChPlayList"))})
        if (q)
            q->Close();
}

} // namespace

bool TWebObj::OwnChannel(int Channel)
{
    // Zero or negative numbers mean no channel or no signed-in account, and are answered without
    // asking the service.
    if (Channel <= 0 || ServerObj->CustID <= 0)
        return false;
    auto q = Run(QStringLiteral("SELECT COUNT(*) FROM wChannels WHERE Channel = :Channel AND CustID = :CustID"),
                 {{QStringLiteral("Channel"), Channel}, {QStringLiteral("CustID"), ServerObj->CustID}});
    q->Open();
    // A channel that does not exist and one of another account both count 0, so the caller cannot
    // tell them apart.
    return q->Fields().at(0)->AsInteger() == 1;
}

void TWebObj::FillChannels()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    QComboBox *box = ChannelCombo();
    if (!box)
        return;
    // Clearing the box also loses its text, so the text is saved first.
    const QString text = box->currentText();
    box->clear();
    auto q = Run(QStringLiteral("SELECT Channel, Description FROM wChannels WHERE CustID = :CustID ORDER BY "
                                "Description ASC"),
                 {{QStringLiteral("CustID"), ServerObj->CustID}});
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        box->addItem(ItemText(q->Fields().at(0)->AsInteger(), q->Fields().at(1)->AsString()));
    // Filling keeps the text the user had.
    box->setCurrentIndex(box->findText(text));
    // The saved text matched no item, perhaps because the user typed it or the channel was renamed
    // or deleted, so it goes back as free text.
    if (box->currentIndex() < 0)
        box->setEditText(text);
}

void TWebObj::NewChannel()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    // ModifyChannel uses this same form object, so the values it left there are cleared before the
    // form is shown.
    TChannelFrm &f = *ChannelFrm;
    f.setWindowTitle(QStringLiteral("New Channel"));
    f.Description->clear();
    f.PaySeason->setChecked(false);
    f.SeasonAmt->clear();
    if (Dialogs::ShowModal(&f) != mrOk)
        return;
    const QString description = f.Description->text().trimmed();
    if (description.isEmpty()) {
        Dialogs::Say(QStringLiteral("Channel must have a description, unable to create channel."));
        return;
    }
    double price = 0;
    if (!SeasonPrice(f.SeasonAmt->text(), price))
        return;
    auto ins = Run(QStringLiteral("INSERT INTO wChannels (CustID, Description, PaySeason, PaySeasonAmt, SeasonEndDt) "
                                  "VALUES (:CustID, :Description, :PaySeason, :PaySeasonAmt, :SeasonEndDt) RETURNING "
                                  "Channel"),
                   {{QStringLiteral("CustID"), ServerObj->CustID},
                    {QStringLiteral("Description"), description},
                    {QStringLiteral("PaySeason"), f.PaySeason->isChecked()},
                    {QStringLiteral("PaySeasonAmt"), price},
                    {QStringLiteral("SeasonEndDt"), f.SeasonEndDt->date()}});
    // The statement ends in RETURNING, so the query is told to expect a row before it runs;
    // Returned then gives the number of the new channel.
    ins->ReturnsRow = true;
    ins->ExecSQL();
    const int channel = ins->Returned().toInt();
    // The insert is committed before the steps that select and refresh, so the channel exists
    // whether or not it becomes the current one.
    TServerObj::Commit();
    // Made current only when its description names it alone; beside another
    // channel of that description the current channel stays.
    auto same = Run(QStringLiteral("SELECT COUNT(*) FROM wChannels WHERE CustID = :CustID AND Description = :Description"),
                    {{QStringLiteral("CustID"), ServerObj->CustID}, {QStringLiteral("Description"), description}});
    same->Open();
    // The count includes the row just inserted, so 1 means that no other channel of the account
    // has this description.
    if (channel > 0 && same->Fields().at(0)->AsInteger() == 1) {
        ServerObj->Channel = channel;
        if (QComboBox *box = ChannelCombo()) {
            box->addItem(ItemText(channel, description));
            box->setCurrentIndex(box->count() - 1);
        }
    }
    same->Close();
    // This reloads whichever channel is current now: the new one, or the earlier one when the
    // description was not unique.
    RefreshChannel(QStringLiteral("BDate"), QStringLiteral("DESC"));
}

void TWebObj::ModifyChannel()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    // The channel is the current number of ServerObj, not the text in the box. A choice in the box
    // counts only after ChannelPage has taken it over.
    const QVariantHash key{{QStringLiteral("Channel"), ServerObj->Channel}, {QStringLiteral("CustID"), ServerObj->CustID}};
    auto q = Run(QStringLiteral("SELECT Description, PaySeason, PaySeasonAmt, SeasonEndDt FROM wChannels WHERE Channel = "
                                ":Channel AND CustID = :CustID"),
                 key);
    q->Open();
    if (q->RecordCount() != 1)
        return;
    TChannelFrm &f = *ChannelFrm;
    f.setWindowTitle(QStringLiteral("Modify Channel"));
    f.Description->setText(q->Fields().at(0)->AsString());
    f.PaySeason->setChecked(q->Fields().at(1)->AsBoolean());
    f.SeasonAmt->setText(PriceText(q->Fields().at(2)->Value()));
    // An unset end date comes back as an invalid QDate, which is not passed on to the date editor.
    if (q->Fields().at(3)->AsDate().isValid())
        f.SeasonEndDt->setDate(q->Fields().at(3)->AsDate());
    // Closed before the dialog, so no result stays open while the user takes time to edit.
    q->Close();
    if (Dialogs::ShowModal(&f) != mrOk)
        return;
    const QString description = f.Description->text().trimmed();
    double price = 0;
    if (!SeasonPrice(f.SeasonAmt->text(), price))
        return;
    // The same two key values serve the WHERE part of the update, so the row changed is the one
    // that was shown.
    QVariantHash values = key;
    values.insert(QStringLiteral("Description"), description);
    values.insert(QStringLiteral("PaySeason"), f.PaySeason->isChecked());
    values.insert(QStringLiteral("PaySeasonAmt"), price);
    values.insert(QStringLiteral("SeasonEndDt"), f.SeasonEndDt->date());
    const int n = Exec(QStringLiteral("UPDATE wChannels SET Description = :Description, PaySeason = :PaySeason, "
                                      "PaySeasonAmt = :PaySeasonAmt, SeasonEndDt = :SeasonEndDt WHERE Channel = "
                                      ":Channel AND CustID = :CustID"),
                       values);
    TServerObj::Commit();
    // The row may have gone while the dialog was open, in which case the update touches nothing.
    // The commit above ends the transaction in either case.
    if (n != 1) {
        Dialogs::Say(QStringLiteral("The channel was not changed: it is no longer one of your channels."));
        return;
    }
    // FillChannels restores the old text, which no longer matches an item once the description has
    // changed. The new text is therefore looked up afterwards, and the order of the two steps
    // matters.
    FillChannels();
    if (QComboBox *box = ChannelCombo())
        box->setCurrentIndex(box->findText(ItemText(ServerObj->Channel, description)));
}

void TWebObj::DeleteChannel()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    // Only the channel goes: its events and its two playlists stay, and the
    // current number stays until the page reads the box again.
    const int n = Exec(QStringLiteral("DELETE FROM wChannels WHERE Channel = :Channel AND CustID = :CustID"),
                       {{QStringLiteral("Channel"), ServerObj->Channel}, {QStringLiteral("CustID"), ServerObj->CustID}});
    TServerObj::Commit();
    // A count other than 1 leaves the views and the box alone, since nothing of this account was
    // removed.
    if (n != 1) {
        Dialogs::Say(QStringLiteral("The channel was not deleted: it is not one of your channels."));
        return;
    }
    CloseChannelViews();
    FillChannels();
    // FillChannels has put the deleted channel's text back as free text, so it is replaced here by
    // the first remaining channel, or cleared when none is left.
    if (QComboBox *box = ChannelCombo()) {
        if (box->count() > 0) {
            box->setCurrentIndex(0);
        } else {
            box->setCurrentIndex(-1);
            box->setEditText(QString());
        }
    }
}

// Loads the current channel in dependent steps: its own row, the two playlist numbers kept in
// SysObj, the transfer settings, the events and last the playlist items. The order arguments
// concern the event list only. Offline it returns without a message, so callers started by the
// user give their own.
void TWebObj::RefreshChannel(const QString &AFieldName, const QString &AOrder)
{
    if (!ServerMod->CLConnected)
        return;
    const int channel = ServerObj->Channel;
    TQuery &c = *CLWebMod->wChannels;
    c.Close();
    OnService(c);
    // A transaction already running is joined; a new one is started only when there is none.
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    c.SetSQL(QStringLiteral("SELECT * FROM wChannels WHERE Channel = :Channel AND CustID = :CustID"));
    c.ParamByName(QStringLiteral("Channel")) = channel;
    c.ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
    c.Open();
    if (TField *price = c.FindField(QStringLiteral("PAYSEASONAMT")))
        price->DisplayFormat = QStringLiteral("0.00");
    // An empty result means the channel is not the account's. Leaving here matters for the event
    // query further down, which names the channel but not the account and relies on this check.
    if (c.IsEmpty())
        return;
    TBusy busy;
    // Kept in SysObj because RefreshPlayListItems reads PlayRec from there. A value of 0 or less
    // means the list has not been made yet.
    SysObj->PlayRec = c.FieldByName(QStringLiteral("PLAYREC"))->AsInteger();
    SysObj->FeatRec = c.FieldByName(QStringLiteral("FEATREC"))->AsInteger();
    if (SysObj->PlayRec <= 0 || SysObj->FeatRec <= 0) {
        const QString description = c.FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
        // The new lists and the channel row that points to them belong to one unit of work, so the
        // numbers and the rows they name are committed together.
        TWork work(ServerMod->CLTransaction);
        const auto make = [&](const QString &suffix) {
            // The suffix is added before the cut to 100 characters. A description of 95 characters
            // plus " PlayList" makes 104, so the stored text ends in " Play".
            auto ins = Run(QStringLiteral("INSERT INTO wPlayList (ProducerID, Association, CustID, Description) VALUES "
                                          "(:ProducerID, :Association, :CustID, :Description) RETURNING Rec"),
                           {{QStringLiteral("ProducerID"), ServerObj->ProducerID},
                            {QStringLiteral("Association"), Association},
                            {QStringLiteral("CustID"), ServerObj->CustID},
                            {QStringLiteral("Description"), (description + suffix).left(100)}});
            ins->ReturnsRow = true;
            ins->ExecSQL();
            return ins->Returned().toInt();
        };
        // Each list is tested by itself, so a channel that lacks one gets that one and keeps the
        // other.
        if (SysObj->PlayRec <= 0)
            SysObj->PlayRec = make(QStringLiteral(" PlayList"));
        if (SysObj->FeatRec <= 0)
            SysObj->FeatRec = make(QStringLiteral(" Features"));
        Exec(QStringLiteral("UPDATE wChannels SET PlayRec = :PlayRec, FeatRec = :FeatRec WHERE Channel = :Channel AND "
                            "CustID = :CustID"),
             {{QStringLiteral("PlayRec"), SysObj->PlayRec},
              {QStringLiteral("FeatRec"), SysObj->FeatRec},
              {QStringLiteral("Channel"), channel},
              {QStringLiteral("CustID"), ServerObj->CustID}});
        work.Commit();
        // Reopened because the dataset was read before the update and still holds the old playlist
        // numbers.
        c.Close();
        c.Open();
    }
    if (ServerObj->FTP_Enabled) {
        // The shared transfer client follows the producer's file server.
        TFtpClient &ftp = *IOMod->FTPdata;
        // The connection is dropped before the settings change, or it would still lead to the
        // previous server while Host already names another.
        ftp.Disconnect();
        ftp.Host = ServerObj->FTP_Host;
        ftp.Port = ServerObj->FTP_Port;
        ftp.Username = ServerObj->FTP_Username;
        ftp.Password = ServerObj->FTP_Password;
        ServerObj->CheckChannelDir();
    }
    TQuery &d = *CLWebMod->wChannelsDet;
    d.Close();
    OnService(d);
    // An event is matched by producer and event number together, since the number alone may occur
    // with several producers. The ordering is text joined to the statement, which is why it passes
    // through EventsOrder.
    d.SetSQL(QStringLiteral("SELECT wEvents.BDate, wEvents.ProducerID, wEvents.Association, wEvents.Event, "
                            "wEvents.EName, wEvents.City, wEvents.State FROM wChannelsDet, wEvents WHERE "
                            "wChannelsDet.Channel = :Channel AND (wEvents.ProducerID = wChannelsDet.ProducerID AND "
                            "wEvents.Event = wChannelsDet.Event) ORDER BY ") +
             EventsOrder(AFieldName, AOrder));
    d.ParamByName(QStringLiteral("Channel")) = channel;
    d.Open();
    d.First();
    // Must come after the playlist numbers are settled above, because it selects by
    // SysObj->PlayRec.
    RefreshPlayListItems();
}

void TWebObj::RemoveFromChannel()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    TQuery &d = *CLWebMod->wChannelsDet;
    // The DELETE below names only the channel, producer and event, so the ownership of the channel
    // has to be settled here.
    if (!d.Active() || d.IsEmpty() || !OwnChannel(ServerObj->Channel))
        return;
    // The rows marked in the channel's event list, else its current row.
    QList<int> rows;
    if (auto *grid = qobject_cast<TDBGrid *>(MainView ? MainView->Control(QStringLiteral("ChEventsGrid")) : nullptr))
        for (const QModelIndex &i : grid->selectionModel()->selectedRows())
            rows << i.row();
    // Grid rows count from 0 and record numbers from 1: record 3 is row 2, and the loop below adds
    // the 1 again.
    if (rows.isEmpty())
        rows << d.RecNo() - 1;
    // The keys of all chosen rows are collected before anything is deleted. Row positions are
    // valid only for the list as loaded, while producer and event numbers stay usable during the
    // deletes.
    QList<std::pair<int, int>> events;
    for (int r : rows) {
        d.SetRecNo(r + 1);
        events.append({d.FieldByName(QStringLiteral("PRODUCERID"))->AsInteger(),
                       d.FieldByName(QStringLiteral("EVENT"))->AsInteger()});
    }
    {
        // The inner block ends the unit of work before the list is reloaded, and all marked events
        // go in one commit.
        TWork work(ServerMod->CLTransaction);
        for (const auto &[producer, event] : events)
            Exec(QStringLiteral("DELETE FROM wChannelsDet WHERE Channel = :Channel AND ProducerID = :ProducerID AND "
                                "Event = :Event"),
                 {{QStringLiteral("Channel"), ServerObj->Channel},
                  {QStringLiteral("ProducerID"), producer},
                  {QStringLiteral("Event"), event}});
        work.Commit();
    }
    RefreshChannel(QStringLiteral("BDate"), QStringLiteral("DESC"));
}

void TWebObj::ChannelPage()
{
    if (!ServerMod->CLConnected)
        return;
    QComboBox *box = ChannelCombo();
    if (!box)
        return;
    // The box is filled on the first visit only; later visits keep its items and the user's
    // choice.
    if (box->count() == 0)
        FillChannels();
    if (box->count() > 0 && box->currentText().isEmpty())
        box->setCurrentIndex(0);
    const QString text = box->currentText().trimmed();
    if (!text.isEmpty()) {
        bool ok = false;
        // The number is the part before the first blank: "12 Finals" gives 12, and a typed "12"
        // works too. Text without a leading number is refused.
        const int channel = text.section(u' ', 0, 0).toInt(&ok);
        // Ownership is checked before the number is made current, so after a refusal the earlier
        // channel remains current and nothing is reloaded.
        if (!ok || !OwnChannel(channel)) {
            Dialogs::Say(QStringLiteral("\"") + text + QStringLiteral("\" is not one of your channels."));
            return;
        }
        ServerObj->Channel = channel;
    }
    RefreshChannel(QStringLiteral("BDate"), QStringLiteral("DESC"));
    // MainView needs no test here, because ChannelCombo could not have found the box without it.
    if (auto *inner = qobject_cast<QTabWidget *>(MainView->Control(QStringLiteral("ChannelsControl"))))
        if (inner->currentWidget() && inner->currentWidget()->objectName() == u"ChPlayListTab")
            ServerObj->RefreshPlaylist();
}

void TWebObj::RefreshPlayListItems()
{
    TQuery *items = CLWebMod->DataSet(QStringLiteral("ChPlayList"));
    if (!items || !ServerMod->CLConnected)
        return;
    items->Close();
    OnService(*items);
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    // The items of the current channel's play list, when the list is the account's.
    items->SetSQL(QStringLiteral("SELECT Rec, PlayRec, VSlot, VideoTitle, Memo, Duration, ItemType, ProducerID, Event, "
                                 "HighLightNumber, FImage, LocalFImage, LFImage, FName, LocalFName, LFName FROM "
                                 "wPlaylistDet WHERE PlayRec = :PlayRec AND EXISTS (SELECT 1 FROM wPlayList WHERE "
                                 "wPlayList.Rec = :PlayRec AND wPlayList.CustID = :CustID) ORDER BY VSlot ASC"));
    // The statement uses this parameter twice, for the items and for the owner test. A number
    // whose list belongs to another account therefore gives no rows.
    items->ParamByName(QStringLiteral("PlayRec")) = SysObj->PlayRec;
    items->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
    items->Open();
    items->First();
}
