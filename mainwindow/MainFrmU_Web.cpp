// The STADIVO page (what the service holds for the producer, under its own
// association, event and class lists), its My Channel tab with banners,
// playlists and share links, the MEMBERS page's Refresh, and the online
// uploads of the Stadivo menu: member points, member statistics and the
// parks and playing fields.

#include "MainFrmU.h"

#include "ui_MainFrmU.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/Globals.h"
#include "core/NetDirDlgU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "events/EmbedPlayerLinkFrmU.h"
#include "events/EventsU.h"
#include "online/CLWebModU.h"
#include "online/ServerU.h"
#include "online/WebModU.h"
#include "online/WebU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

// Connects the web page's grids, lists and buttons to the service and carries out what the user
// asks there. Most handlers test that no update is running, that the service is connected or that
// a channel is chosen, then hand the work to WebObj; the selection lists, the banner and the
// deleting of playlist items run their own queries. The chosen association, event, class and
// channel live in WebObj and ServerObj, and a change handler compares its box with them before it
// reloads the pages. ConnectWeb must run first, as it gives the grids their sources and connects
// the signals.
bool Online()
{
    if (ServerMod->CLConnected)
        return true;
    ServerObj->NoServerMsg();
    return false;
}

// Binds the values by name, so the order in which the hash gives them does not matter; each key
// must be a parameter of the statement. The result comes back open and belongs to the caller.
std::unique_ptr<TDataSet> ServerRows(const QString &sql, const QVariantHash &params)
{
    auto q = TServerObj::Query(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->Open();
    return q;
}

// The service's player address, empty without its defaults row.
QString PlayerCode()
{
    auto q = ServerRows(QStringLiteral("SELECT PlayerCode FROM wDefaults WHERE Company = :Company"),
                        {{QStringLiteral("Company"), QStringLiteral("stadivo")}});
    // Only exactly one row counts; with none or several the address is empty.
    return q->RecordCount() == 1 ? q->Fields().at(0)->AsString() : QString();
}

bool ShowPicture(QLabel *label, const QString &file)
{
    const QPixmap pic(file);
    // A missing or unreadable file and an empty name all load as a null picture and show the text
    // instead.
    if (pic.isNull()) {
        label->clear();
        label->setText(QStringLiteral("No banner"));
        return false;
    }
    label->setPixmap(pic);
    return true;
}

} // namespace

void TMainFrm::ConnectWeb()
{
    connect(PostPointsMnu, &QAction::triggered, this, &TMainFrm::PostPointsMnuClick);
    connect(PostStatsMnu, &QAction::triggered, this, &TMainFrm::PostStatsMnuClick);
    QAction *fields = MenuItem(QStringLiteral("PostFieldCameras1"));
    fields->setEnabled(true);
    connect(fields, &QAction::triggered, this, &TMainFrm::PostFieldCameras1Click);

    Ui::TMainFrm &u = *ui;
    WebControl = u.WebControl;
    ChannelCombo = u.ChannelCombo;
    // Without the web module the grids keep no source, but they are still laid out and the signals
    // below are still connected.
    if (CLWebMod) {
        u.wEventsGrid->SetDataSource(CLWebMod->Source(QStringLiteral("wEvents")));
        u.wRunListsGrid->SetDataSource(CLWebMod->Source(QStringLiteral("wRiders")));
        u.wwDBGrid2->SetDataSource(CLWebMod->Source(QStringLiteral("wCharges")));
        u.wMbrPointsGrid->SetDataSource(CLWebMod->Source(QStringLiteral("wPoints")));
        u.CommentsGrid->SetDataSource(CLWebMod->Source(QStringLiteral("wComments")));
        u.AssocGrid->SetDataSource(CLWebMod->Source(QStringLiteral("wMembers")));
        u.cEventsGrid->SetDataSource(CLWebMod->Source(QStringLiteral("wChannels")));
        u.ChEventsGrid->SetDataSource(CLWebMod->Source(QStringLiteral("wChannelsDet")));
        u.PlaylistGrid->SetDataSource(CLWebMod->Source(QStringLiteral("ChPlayList")));
    }
    if (WebMod)
        u.LedgerCommentsGrid->SetDataSource(WebMod->wCommentsSrc);
    LayOutGrid(u.wEventsGrid, {{"PRODUCERID", 6, "PID"}, {"ASSOCIATION", 12, "ASSOC"}, {"EVENT", 6, "EVENT"},
                               {"ENAME", 30, "EVENT NAME"}, {"ISPRODUCT", 9, "PRODUCT"}, {"ETYPE", 16, "TYPE"},
                               {"BDATE", 10, "BDATE"}, {"MEMO", 30, "MEMO"}});
    LayOutGrid(u.wRunListsGrid, {{"ROUND", 4, "RND"}, {"RDRAG", 5, "DRAG"}, {"DGROUP", 5, "GROUP"},
                                 {"RDRAW", 5, "DRAW"}, {"RUN", 4, "RUN"}, {"RDIV", 4, "DIV"}, {"PLACE", 5, "PLACE"},
                                 {"CUSTID", 7, "CUSTID"}, {"RNAME", 25, "NAME"}, {"RTIME", 9, "TIME"},
                                 {"RMONEY", 10, "MONEY"}});
    LayOutGrid(u.wwDBGrid2, {{"ROUND", 5, "ROUND"}, {"INVOICE", 7, "INVOICE"}, {"JDATE", 10, "DATE"},
                             {"CUSTID", 7, "CUSTID"}, {"RNAME", 25, "NAME"}, {"HORSE", 18, "HORSE"},
                             {"MEMO", 25, "MEMO"}, {"LOC", 6, "LOC"}, {"DEBIT", 9, "DEBIT"}, {"CREDIT", 9, "CREDIT"}});
    LayOutGrid(u.wMbrPointsGrid, {{"ASSOC", 10, "ASSOC"}, {"DISTRICT", 8, "DISTRICT"}, {"EDATE", 10, "DATE"},
                                  {"EVENT", 6, "EVENT"}, {"ENAME", 30, "NAME"}, {"ESTATUS", 10, "STATUS"},
                                  {"MBRENTRIES", 5, "MBRS"}, {"ENTRIES", 7, "ENTRIES"}, {"EMONEY", 10, "MONEY"},
                                  {"ADDED", 9, "ADDED"}, {"EFORMAT", 8, "FORMAT"}});
    // Both comment grids get the same columns, though their rows come from different modules.
    for (TDBGrid *g : {u.CommentsGrid, u.LedgerCommentsGrid})
        LayOutGrid(g, {{"CUSTID", 7, "CUSTID"}, {"RNAME", 25, "NAME"}, {"TNAME", 20, "TEAM NAME"},
                       {"HORSE", 18, "HORSE"}, {"DESCRIPTION", 60, "DESCRIPTION"}});
    LayOutGrid(u.AssocGrid, {{"STATUS", 8, "STATUS"}, {"STARTDT", 10, "START"}, {"EXPDATE", 10, "EXPIRES"},
                             {"CUSTID", 7, "CUSTID"}, {"RNAME", 25, "NAME"}, {"HORSE", 18, "HORSE"},
                             {"ADDRESS", 25, "ADDRESS"}, {"CITY", 15, "CITY"}, {"STATE", 6, "STATE"},
                             {"ZIP", 10, "ZIP"}, {"DISTRICT", 8, "DISTRICT"}, {"DOB", 10, "DOB"}, {"DUES", 8, "DUES"},
                             {"PHONE", 14, "PHONE"}});
    LayOutGrid(u.cEventsGrid, {{"CHANNEL", 7, "CHANNEL"}, {"DESCRIPTION", 30, "DESCRIPTION"},
                               {"APPROVED", 10, "APPROVED"}, {"PAYSEASON", 5, "PAY"}, {"PAYSEASONAMT", 9, "AMT"}});
    LayOutGrid(u.ChEventsGrid, {{"BDATE", 10, "BDATE"}, {"ASSOCIATION", 12, "ASSOC"}, {"EVENT", 6, "EVENT"},
                                {"ENAME", 30, "EVENT NAME"}, {"CITY", 15, "CITY"}, {"STATE", 6, "STATE"}});
    LayOutGrid(u.PlaylistGrid, {{"VSLOT", 6, "ORDER"}, {"DURATION", 8, "DURATION"}, {"VIDEOTITLE", 30, "DESCRIPTION"},
                                {"ITEMTYPE", 9, "TYPE"}, {"MEMO", 30, "MEMO"}});
    // The grids are for reading only; changes to the service's rows go through the buttons and
    // their handlers.
    for (TDBGrid *g : {u.wEventsGrid, u.wRunListsGrid, u.wwDBGrid2, u.wMbrPointsGrid, u.CommentsGrid,
                       u.LedgerCommentsGrid, u.AssocGrid, u.cEventsGrid, u.ChEventsGrid, u.PlaylistGrid})
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (TDBGrid *g : {u.wEventsGrid, u.cEventsGrid, u.ChEventsGrid})
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Whole rows must be selected, because deleting a playlist item asks for selectedRows, which
    // counts a row only when all of its cells are selected.
    u.PlaylistGrid->setSelectionBehavior(QAbstractItemView::SelectRows);

    // The selection lists: opened, chosen, or typed and left.
    connect(u.wAssocCombo, &TDropCombo::DropDown, this, &TMainFrm::wAssocComboDropDown);
    connect(u.wEventsCombo, &TDropCombo::DropDown, this, &TMainFrm::wEventsComboDropDown);
    connect(u.wClassesCombo, &TDropCombo::DropDown, this, &TMainFrm::wClassesComboDropDown);
    connect(u.ChannelCombo, &TDropCombo::DropDown, this, &TMainFrm::ChannelComboDropDown);
    // One choice can arrive twice, as activated when it is picked and as editingFinished when the
    // box is left, so each handler has to return early when nothing has changed. The boxes must be
    // editable, otherwise lineEdit() is null.
    const auto changed = [this](QComboBox *c, void (TMainFrm::*handler)()) {
        connect(c, &QComboBox::activated, this, handler);
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, handler);
    };
    changed(u.wAssocCombo, &TMainFrm::wAssocComboChange);
    changed(u.wEventsCombo, &TMainFrm::wEventsComboChange);
    changed(u.wClassesCombo, &TMainFrm::wClassesComboChange);
    changed(u.ChannelCombo, &TMainFrm::ChannelComboChange);
    // The outer and the inner tabs share one handler, which reloads whichever page is then in
    // front.
    connect(u.WebControl, &QTabWidget::currentChanged, this, &TMainFrm::WebControlChange);
    connect(u.ChannelsControl, &QTabWidget::currentChanged, this, &TMainFrm::WebControlChange);

    const auto button = [this](QAbstractButton *b, void (TMainFrm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, handler);
    };
    button(u.WebRefreshBtn, &TMainFrm::WebRefreshBtnClick);
    button(u.wSortDrawBtn, &TMainFrm::wSortDrawBtnClick);
    button(u.wSortResultsBtn, &TMainFrm::wSortResultsBtnClick);
    button(u.wSortRunBtn, &TMainFrm::wSortRunBtnClick);
    button(u.RefreshWebChargesBtn, &TMainFrm::RefreshWebChargesBtnClick);
    button(u.RefreshMbrPointsBtn, &TMainFrm::RefreshMbrPointsBtnClick);
    button(u.RefreshWebCommentsBtn, &TMainFrm::RefreshWebCommentsBtnClick);
    button(u.PrintCommentsBtn, &TMainFrm::PrintCommentsBtnClick);
    button(u.RefreshMembersBtn, &TMainFrm::RefreshMembersBtnClick);
    // The members page prints the points rows chosen, as the points page does.
    button(u.PrintMembersBtn, &TMainFrm::PrintPointsBtnClick);
    button(u.ShareScheduleBtn, &TMainFrm::ShareScheduleBtnClick);
    button(u.NewChannelBtn, &TMainFrm::NewChannelBtnClick);
    button(u.DelChannelBtn, &TMainFrm::DelChannelBtnClick);
    button(u.ModifyChannelBtn, &TMainFrm::ModifyChannelBtnClick);
    button(u.ShareChannelBtn, &TMainFrm::ShareChannelBtnClick);
    button(u.RefreshChannelsBtn, &TMainFrm::RefreshChannelsBtnClick);
    button(u.LoadImgBtn, &TMainFrm::LoadImgBtnClick);
    button(u.ClearImgBtn, &TMainFrm::ClearImgBtnClick);
    button(u.NewRecordBtn, &TMainFrm::NewRecordBtnClick);
    button(u.EditRecordBtn, &TMainFrm::EditRecordBtnClick);
    button(u.DeletePlaylistBtn, &TMainFrm::DeletePlaylistBtnClick);
    button(u.RefreshPlaylistBtn, &TMainFrm::RefreshPlaylistBtnClick);
    button(u.RemoveFromChannelBtn, &TMainFrm::RemoveFromChannelBtnClick);
    if (TDataSource *src = CLWebMod ? CLWebMod->Source(QStringLiteral("wChannels")) : nullptr) {
        // The banner follows both signals, since the current channel can change by moving through
        // the rows and by the set being loaded anew.
        connect(src, &TDataSource::Scrolled, this, &TMainFrm::cEventsGridRowChanged);
        connect(src, &TDataSource::DataSetReset, this, &TMainFrm::cEventsGridRowChanged);
    }
}

// ------------------------------------------------------------ selection lists

void TMainFrm::wAssocComboDropDown()
{
    // Opening this list offline leaves it as it was, without a message.
    if (!ServerMod->CLConnected)
        return;
    QComboBox *c = ui->wAssocCombo;
    // The typed text is kept, because clear() empties the box and the first item added becomes the
    // current one. It is put back once the list is filled, so that opening the list does not
    // change the choice.
    const QString text = c->currentText();
    auto q = ServerRows(QStringLiteral("SELECT DISTINCT Association FROM wEvents WHERE ProducerID = :ProducerID ORDER "
                                       "BY Association ASC"),
                        {{QStringLiteral("ProducerID"), ServerObj->ProducerID}});
    c->clear();
    for (q->First(); !q->Eof(); q->Next())
        c->addItem(q->Fields().at(0)->AsString());
    c->setEditText(text);
}

void TMainFrm::wAssocComboChange()
{
    // Stops here while the program itself is updating, and when the box was left without a change.
    if (SysObj->UpDating || WebObj->Association == ui->wAssocCombo->currentText())
        return;
    // The new association is stored before the pages are changed, so that they are loaded for it
    // and a second signal finds it already set.
    WebObj->Association = ui->wAssocCombo->currentText();
    WebObj->ChangePages(CurrentWebEvent());
}

void TMainFrm::wEventsComboDropDown()
{
    // Like the other lists, the connection is looked at before the query.
    if (!Online())
        return;
    // The list of events needs an association, so the user is asked for one before a query is
    // sent.
    if (ui->wAssocCombo->currentText().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Specify Association!"));
        return;
    }
    QComboBox *c = ui->wEventsCombo;
    const QString text = c->currentText();
    auto q = ServerRows(QStringLiteral("SELECT Event, EName FROM wEvents WHERE ProducerID = :ProducerID AND "
                                       "Association = :Association ORDER BY BDate DESC"),
                        {{QStringLiteral("ProducerID"), ServerObj->ProducerID},
                         {QStringLiteral("Association"), WebObj->Association}});
    c->clear();
    // Each item starts with the event number and a space, the form that wEventsComboChange takes
    // apart again.
    for (q->First(); !q->Eof(); q->Next())
        c->addItem(q->Fields().at(0)->AsString() + u' ' + q->Fields().at(1)->AsString());
    c->setEditText(text);
}

void TMainFrm::wEventsComboChange()
{
    if (SysObj->UpDating)
        return;
    const QString text = ui->wEventsCombo->currentText().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    // Only the first word counts: "12 Spring Classic" gives 12, and so does a typed "12". "Spring"
    // alone is no number and brings the message.
    const int event = text.section(u' ', 0, 0).toInt(&ok);
    if (!ok) {
        Dialogs::ShowMessage(QStringLiteral("\"") + text + QStringLiteral("\" does not begin with an event number."));
        return;
    }
    // The same number again, with another name behind it or from the second signal of one choice,
    // reloads nothing.
    if (event == WebObj->Event)
        return;
    // The class shown belongs to the former event, so the box is emptied before the pages change.
    // Setting the text from code emits neither activated nor editingFinished, so the class handler
    // does not run.
    ui->wClassesCombo->setEditText(QString());
    WebObj->Event = event;
    WebObj->ChangePages(CurrentWebEvent());
}

void TMainFrm::wClassesComboDropDown()
{
    if (!ServerMod->CLConnected)
        return;
    // Classes hang on both an association and an event; the first one missing is named and no
    // query is sent.
    if (ui->wAssocCombo->currentText().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Specify an Association!"));
        return;
    }
    if (ui->wEventsCombo->currentText().isEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("Specify an event!"));
        return;
    }
    QComboBox *c = ui->wClassesCombo;
    const QString text = c->currentText();
    // The classes come in their EOrder, not by name, for the producer, association and event now
    // stored.
    auto q = ServerRows(QStringLiteral("SELECT EClass FROM wClasses WHERE ProducerID = :ProducerID AND Association = "
                                       ":Association AND Event = :Event ORDER BY EOrder ASC"),
                        {{QStringLiteral("ProducerID"), ServerObj->ProducerID},
                         {QStringLiteral("Association"), WebObj->Association},
                         {QStringLiteral("Event"), WebObj->Event}});
    c->clear();
    for (q->First(); !q->Eof(); q->Next())
        c->addItem(q->Fields().at(0)->AsString());
    c->setEditText(text);
}

void TMainFrm::wClassesComboChange()
{
    // Compares with the stored class, so leaving the box unchanged does not reload the pages.
    if (SysObj->UpDating || WebObj->EClass == ui->wClassesCombo->currentText())
        return;
    WebObj->EClass = ui->wClassesCombo->currentText();
    WebObj->ChangePages(CurrentWebEvent());
}

void TMainFrm::WebControlChange()
{
    // Tabs also change while another page is in front or the service is away; nothing is loaded
    // then and no message appears.
    if (RaceControl->currentWidget() == WebTab && ServerMod->CLConnected)
        WebObj->ChangePages(CurrentWebEvent());
}

// ------------------------------------------------------------ page buttons

void TMainFrm::WebRefreshBtnClick()
{
    if (!SysObj->UpDating)
        WebObj->RefreshEvents();
}

void TMainFrm::wSortDrawBtnClick()
{
    // The three sort buttons differ only in the two flags: true and false for the draw, both false
    // for the results, both true for the run order.
    if (!SysObj->UpDating)
        WebObj->RefreshRiders(true, false);
}

void TMainFrm::wSortResultsBtnClick()
{
    if (!SysObj->UpDating)
        WebObj->RefreshRiders(false, false);
}

void TMainFrm::wSortRunBtnClick()
{
    if (!SysObj->UpDating)
        WebObj->RefreshRiders(true, true);
}

void TMainFrm::RefreshWebChargesBtnClick()
{
    if (!SysObj->UpDating)
        WebObj->RefreshCharges();
}

void TMainFrm::RefreshMbrPointsBtnClick()
{
    // The update flag is tested first, so a press during an update stays silent even when offline.
    if (!SysObj->UpDating && Online())
        WebObj->RefreshMbrPoints();
}

void TMainFrm::RefreshWebCommentsBtnClick()
{
    if (!SysObj->UpDating && Online())
        WebObj->RefreshWebComments(CurrentWebEvent());
}

void TMainFrm::PrintCommentsBtnClick()
{
    TQuery *c = CLWebMod->wComments;
    // Active is asked before IsEmpty, so a set that was never opened gets the same message as an
    // empty one.
    if (!c->Active() || c->IsEmpty()) {
        Dialogs::ShowMessage(QStringLiteral("There are no comments to print: choose the event and press Refresh."));
        return;
    }
    PrintThrough(
        QStringLiteral("Web Comments"), [] { WebObj->PrnWebComments(CurrentWebEvent()); }, false);
}

void TMainFrm::RefreshMembersBtnClick() { WebObj->RefreshMembers(); }

// ------------------------------------------------------------ My Channel

bool TMainFrm::ChannelChosen(const char *missing)
{
    // Makes the channel in the box the current one before a handler works on it. With "3 Finals"
    // in the box and 5 current, ChannelPage is called, and the answer is true only if
    // ServerObj->Channel is 3 afterwards. Only an empty box brings the caller's message; a channel
    // that could not be made current returns false without one from here.
    const QString text = ui->ChannelCombo->currentText().trimmed();
    if (text.isEmpty()) {
        Dialogs::Say(QLatin1String(missing));
        return false;
    }
    // The box may show another channel than the current one: that one first.
    if (text.section(u' ', 0, 0).toInt() != ServerObj->Channel)
        WebObj->ChannelPage();
    return text.section(u' ', 0, 0).toInt() == ServerObj->Channel;
}

void TMainFrm::ChannelComboDropDown()
{
    if (!SysObj->UpDating)
        WebObj->FillChannels();
}

void TMainFrm::ChannelComboChange()
{
    // An emptied box is no choice, so the current channel stays.
    if (SysObj->UpDating || ui->ChannelCombo->currentText().trimmed().isEmpty())
        return;
    // Only the leading number is compared; a changed description behind it does not reload the
    // page.
    if (ui->ChannelCombo->currentText().section(u' ', 0, 0).toInt() != ServerObj->Channel)
        WebObj->ChangePages(CurrentWebEvent());
}

void TMainFrm::NewChannelBtnClick()
{
    if (Dialogs::Ask(QStringLiteral("Create a New Channel?")))
        WebObj->NewChannel();
}

void TMainFrm::DelChannelBtnClick()
{
    // The question comes after the channel has been made current, so the answer applies to the
    // channel shown in the box. The other channel buttons that ask keep the same order.
    if (ChannelChosen("No Channel to Delete!") && Dialogs::Ask(QStringLiteral("Delete Channel?")))
        WebObj->DeleteChannel();
}

void TMainFrm::ModifyChannelBtnClick()
{
    if (ChannelChosen("No Channel to Modify!") && Dialogs::Ask(QStringLiteral("Modify Channel Description?")))
        WebObj->ModifyChannel();
}

void TMainFrm::RefreshChannelsBtnClick()
{
    // The other refresh buttons give way to the update flag or leave it alone; this one lowers it,
    // which also lets the handlers that test it run again.
    SysObj->UpDating = false;
    WebObj->RefreshChannel(QStringLiteral("BDate"), QStringLiteral("DESC"));
}

void TMainFrm::RemoveFromChannelBtnClick()
{
    if (ChannelChosen("No Channel to work with!"))
        WebObj->RemoveFromChannel();
}

void TMainFrm::cEventsGridRowChanged()
{
    TQuery *c = CLWebMod->wChannels;
    QLabel *img = ui->Banner_Img;
    // With no channel row the picture is emptied, without the text that stands for a missing
    // banner.
    if (!c->Active() || c->IsEmpty()) {
        img->clear();
        return;
    }
    // The service's address is not fetched: the local copy of the same
    // file, when the graphics folder has it, stands for it.
    const QString url = c->FieldByName(QStringLiteral("BANNER_URL"))->AsString();
    // The part after the last slash is the file name: an address ending in "/PID_7/logo.png" gives
    // "logo.png", looked for in the graphics folder. An empty address, or one ending in a slash,
    // gives an empty name and shows "No banner".
    const QString name = url.section(u'/', -1);
    ShowPicture(img, name.isEmpty() ? QString() : QDir(ServerMod->GraphDir).filePath(name));
}

void TMainFrm::SetBanner(const QString &file, const QString &name)
{
    TQuery *c = CLWebMod->wChannels;
    // A banner belongs to a channel row, so without a connection or a row nothing is shown or
    // sent.
    if (!Online() || !c->Active() || c->IsEmpty())
        return;
    // The number is taken now, because the refresh at the end loads the rows anew; it serves the
    // update and then finds the row again.
    const int channel = c->FieldByName(QStringLiteral("CHANNEL"))->AsInteger();
    ShowPicture(ui->Banner_Img, file);
    // An empty name means that no usable one could be made from the file. The picture is already
    // on view by then, but neither the file server nor the channel has been touched.
    if (name.isEmpty()) {
        Dialogs::Say(QStringLiteral("The picture's file name cannot be used on the file server."));
        return;
    }
    // The channel keeps its banner until the new one is on the file server.
    if (!ServerObj->FTPupload(ServerObj->FTP_BannersDir, file, name))
        return;
    // The customer number is part of the condition, so a channel of someone else matches no row
    // and its banner stays.
    auto q = TServerObj::Query(QStringLiteral("UPDATE wChannels SET Banner_Url = :Banner_Url WHERE CustID = :CustID AND "
                                              "Channel = :Channel"));
    // The address is put together from the base, the producer's folder and the file name: producer
    // 7 and "a.png" end in "/PID_7/a.png".
    q->ParamByName(QStringLiteral("Banner_Url")) =
        ServerObj->URL_Banner + QStringLiteral("/PID_") + QString::number(ServerObj->ProducerID) + u'/' + name;
    q->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
    q->ParamByName(QStringLiteral("Channel")) = channel;
    const int n = q->ExecSQL();
    TServerObj::Commit();
    // The count of changed rows is the only sign that the channel was not found, as the statement
    // itself succeeds with none.
    if (n != 1)
        Dialogs::Say(QStringLiteral("The banner was not stored: the channel is not one of yours."));
    WebObj->RefreshChannel(QStringLiteral("BDate"), QStringLiteral("DESC"));
    // Goes back to the channel just worked on, so the grid and its banner do not stay on another
    // row after the refresh.
    c->Locate(QStringLiteral("CHANNEL"), channel);
}

void TMainFrm::LoadImgBtnClick()
{
    if (SysObj->UpDating)
        return;
    NetDirDlg->SetFilter(QStringLiteral("Pictures|*.jpg;*.png;*.bmp"));
    // Closing the dialog without a file chosen leaves the banner alone.
    if (Dialogs::ShowModal(NetDirDlg) != mrOk || NetDirDlg->FileName.isEmpty())
        return;
    const QString file = QDir(NetDirDlg->DirName).filePath(NetDirDlg->FileName);
    SetBanner(file, SafeUploadName(QString(), file));
}

void TMainFrm::ClearImgBtnClick()
{
    // Clearing puts the stock picture in place of the banner, by the same upload and update as a
    // chosen file; the address in the channel row is not emptied.
    if (Dialogs::Ask(QStringLiteral("Clear current banner image?")))
        SetBanner(QDir(ServerMod->GraphDir).filePath(QStringLiteral("STV_Banner.png")), QStringLiteral("STV_Banner.png"));
}

void TMainFrm::ShowShareLink(const QString &link)
{
    // The form is made at the first link and used again afterwards; the main window owns it.
    if (!EmbedPlayerLinkFrm)
        EmbedPlayerLinkFrm = new TEmbedPlayerLinkFrm(this);
    EmbedPlayerLinkFrm->Code_Fld->setText(link);
    Dialogs::ShowModal(EmbedPlayerLinkFrm);
}

void TMainFrm::ShareChannelBtnClick()
{
    // The empty box is tested before the connection, so this message also comes offline.
    if (ui->ChannelCombo->currentText().trimmed().isEmpty()) {
        Dialogs::Say(QStringLiteral("No Channel to link to!"));
        return;
    }
    // The connection must stand before the link is built, because PlayerCode asks the service for
    // its address.
    if (!Online() || !ChannelChosen("No Channel to link to!"))
        return;
    ShowShareLink(ShareLink(PlayerCode(), {{QStringLiteral("channel"), QString::number(ServerObj->Channel)},
                                           {QStringLiteral("etype"), EventObj->EType}}));
}

void TMainFrm::ShareScheduleBtnClick()
{
    if (!Online())
        return;
    // The schedule link names the producer and the association as typed in the box, so no channel
    // needs to be chosen.
    ShowShareLink(ShareLink(PlayerCode(), {{QStringLiteral("prodid"), QString::number(ServerObj->ProducerID)},
                                           {QStringLiteral("assoc"), ui->wAssocCombo->currentText()}}));
}

void TMainFrm::NewRecordBtnClick()
{
    if (ChannelChosen("No Channel to work with!") && Dialogs::Ask(QStringLiteral("Create a New PlayList Record?")))
        WebObj->NewPlayListRec();
}

void TMainFrm::EditRecordBtnClick()
{
    // The channel is made current first, and the update flag is looked at only after that.
    if (ChannelChosen("No Channel to work with!") && !SysObj->UpDating)
        WebObj->ModifyPlayList();
}

void TMainFrm::DeletePlaylistBtnClick()
{
    if (!Online() || !ServerObj->isCLConnected() || !ChannelChosen("No Channel to work with!"))
        return;
    TQuery *items = CLWebMod->DataSet(QStringLiteral("ChPlayList"));
    // A selected row is required besides a loaded list, because the set has a current record even
    // when the user has picked none.
    if (!items->Active() || items->IsEmpty() || ui->PlaylistGrid->selectionModel()->selectedRows().isEmpty()) {
        Dialogs::Say(QStringLiteral("You must select a record to delete."));
        return;
    }
    if (!Dialogs::Ask(QStringLiteral("Delete PlayList Record?")))
        return;
    // The inner query limits the delete to items of this customer's own playlists; an item of
    // another one matches nothing.
    auto q = TServerObj::Query(QStringLiteral("DELETE FROM wPlayListDet WHERE Rec = :Rec AND PlayRec IN (SELECT Rec FROM "
                                              "wPlayList WHERE CustID = :CustID)"));
    // The key comes from the set's current record; the grid's selection only shows that something
    // was picked.
    q->ParamByName(QStringLiteral("Rec")) = items->FieldByName(QStringLiteral("REC"))->AsInteger();
    q->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
    q->ExecSQL();
    TServerObj::Commit();
    // The refresh follows the commit so that it reads the list without the item. The playlist goes
    // first and its items second, as with the Refresh button.
    ServerObj->RefreshPlaylist();
    WebObj->RefreshPlayListItems();
}

void TMainFrm::RefreshPlaylistBtnClick()
{
    if (SysObj->UpDating)
        return;
    ServerObj->RefreshPlaylist();
    WebObj->RefreshPlayListItems();
}

// ------------------------------------------------------------ uploads

void TMainFrm::PostPointsMnuClick()
{
    // The connection is tested before the question, so the user is not asked about an upload that
    // cannot start.
    if (!Online() || !Dialogs::Ask(QStringLiteral("Upload all unposted event points?")))
        return;
    // The result decides the message: above 0 it is the number of results sent, 0 means there was
    // nothing to post, and below 0 no message is given here. The points are loaded anew in all
    // three cases.
    const int sent = WebObj->PutMbrPoints();
    WebObj->RefreshMbrPoints();
    if (sent >= 0)
        Dialogs::Say(sent > 0
                         ? QStringLiteral("Points posted: %1 member results of %2.").arg(sent).arg(SysObj->Association)
                         : QStringLiteral("There are no member points of %1 to post.").arg(SysObj->Association));
}

void TMainFrm::PostStatsMnuClick()
{
    if (Online() && Dialogs::Ask(QStringLiteral("Post member stats?")))
        WebObj->PutMbrStats();
}

void TMainFrm::PostFieldCameras1Click()
{
    // Offline the user is told, not left with nothing.
    if (!Online())
        return;
    // Two counts come back, and the first decides: 3 and 12 report 3 parks with 12 fields, 0 parks
    // report that there are none, and a negative number brings no message here.
    const auto [parks, fields] = WebObj->UploadFields();
    if (parks >= 0)
        Dialogs::Say(parks > 0 ? QStringLiteral("Field cameras posted: %1 parks with %2 fields.").arg(parks).arg(fields)
                               : QStringLiteral("There are no parks to post."));
}
