// The event editor's controls for the event's look on the online service:
// the banner picture, the share link, the two texts the pay-per-view
// window shows and the grouping of events into a tournament.

#include "EventFrmU.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "core/BKMsgDlgU.h"
#include "core/Globals.h"
#include "core/NetDirDlgU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EmbedPlayerLinkFrmU.h"
#include "events/EventModU.h"
#include "events/EventsU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "ui_EventFrmU.h"

namespace {

// The event row set and posted (stored) as one change; the store marks the
// event for the next upload.
void SetEventRow(const QVariantHash &values)
{
    // A row already in edit or insert keeps that state, so values typed before this call are
    // posted together with these. The post fires the dataset's AfterPost handler, and from there
    // StoreRow sets the upload mark.
    TDataSet &e = *EventMod->EventQry;
    if (e.State() == TDataSetState::Browse)
        e.Edit();
    for (auto it = values.begin(); it != values.end(); ++it)
        e.FieldByName(it.key())->SetValue(it.value());
    e.Post();
}

// The label is touched only after the file has loaded. On false the old picture still shows, and
// the callers return before they change the event row.
bool LoadPicture(QLabel *label, const QString &file)
{
    QPixmap pic;
    if (!pic.load(file)) {
        Dialogs::ShowMessage(QStringLiteral("The picture %1 cannot be loaded.").arg(file));
        return false;
    }
    label->setPixmap(pic);
    return true;
}

} // namespace

// Creates PNameBtn, which PlacePNameBtn uses without a null check, so this has to run before
// anything can call that method. The products grid must have its model by then, because the
// connections below are made to that model and to its selection model.
void TEventFrm::WireOnline()
{
    TDBGrid *products = ui->PClassesDetGrid;
    // The viewport is the parent, not the grid, because PlacePNameBtn positions the button with
    // visualRect, which gives viewport coordinates.
    PNameBtn = new QToolButton(products->viewport());
    PNameBtn->setObjectName(QStringLiteral("PNameBtn"));
    PNameBtn->setText(QStringLiteral("..."));
    PNameBtn->setToolTip(QStringLiteral("Select File"));
    PNameBtn->hide();
    connect(PNameBtn, &QToolButton::clicked, this, &TEventFrm::PNameBtnClick);
    connect(products, &QAbstractItemView::doubleClicked, this, [this, products](const QModelIndex &i) {
        // The column is recognised by its field name, not by its position, so a double click in
        // another column does nothing here.
        if (TField *f = products->DataModel()->FieldOfColumn(i.column()); f && f->FieldName.toUpper() == u"FNAME")
            PNameBtnClick();
    });
    // The button floats over the cell and is not part of it. Whatever can move the cell or change
    // the current row therefore has to place it again: resizing, scrolling, a model reset, a new
    // layout or a new current index.
    const auto place = [this] { PlacePNameBtn(); };
    connect(products->horizontalHeader(), &QHeaderView::sectionResized, this, place);
    connect(products->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
    connect(products->verticalScrollBar(), &QScrollBar::valueChanged, this, place);
    connect(products->DataModel(), &QAbstractItemModel::modelReset, this, place);
    connect(products->DataModel(), &QAbstractItemModel::layoutChanged, this, place);
    // Qt creates a new selection model when a view is given another model, so this connection
    // holds only for the one the grid has now.
    QObject::connect(products->selectionModel(), &QItemSelectionModel::currentChanged, this, place);
    connect(ui->LoadImgBtn, &QPushButton::clicked, this, &TEventFrm::LoadImgBtnClick);
    connect(ui->ClearImgBtn, &QPushButton::clicked, this, &TEventFrm::ClearImgBtnClick);
    ui->pEmbedCodeBtn->setToolTip(QStringLiteral("Click here to generate the code to email others in the network"));
    connect(ui->pEmbedCodeBtn, &QPushButton::clicked, this, &TEventFrm::EmbedCodeBtnClick);
    ui->DNmsgBtn->setToolTip(QStringLiteral("Dunmeral message"));
    ui->PDmsgBtn->setToolTip(QStringLiteral("PayDown message"));
    connect(ui->DNmsgBtn, &QPushButton::clicked, this, &TEventFrm::DNmsgBtnClick);
    connect(ui->PDmsgBtn, &QPushButton::clicked, this, &TEventFrm::PDmsgBtnClick);
    // After the box's own handler has stored it (SetDB).
    connect(ui->TourneyCk, &QCheckBox::clicked, this, &TEventFrm::UpdTourney);
}

// With an empty file name, or when the file is gone from the disk, the label keeps the picture it
// already shows.
void TEventFrm::ShowBanner()
{
    const QString img = EventMod->EventQry->FieldByName(QStringLiteral("IMG_FILENAME"))->AsString();
    if (!img.isEmpty() && QFileInfo::exists(img))
        ui->Banner_Img->setPixmap(QPixmap(img));
}

void TEventFrm::LoadImgBtnClick()
{
    if (SysObj->UpDating)
        return;
    NetDirDlg->SetFilter(QStringLiteral("Pictures|*.jpg;*.png;*.bmp"));
    if (Dialogs::ShowModal(NetDirDlg) != mrOk || NetDirDlg->FileName.isEmpty())
        return;
    const QString file = QDir(NetDirDlg->DirName).filePath(NetDirDlg->FileName);
    // Loading comes before storing, so a file that Qt cannot read as a picture is not written to
    // the event row.
    if (!LoadPicture(ui->Banner_Img, file))
        return;
    {
        // The guard covers just the post: it ends with this block, before RefreshEvent runs.
        TFlagGuard updating(SysObj->UpDating);
        // The same file chosen again is sent again: it may have changed.
        SetEventRow({{QStringLiteral("USEIMG"), true},
                     {QStringLiteral("IMG_FILENAME"), file},
                     {QStringLiteral("IMGUPLOADED"), false}});
    }
    RefreshEvent();
}

void TEventFrm::ClearImgBtnClick()
{
    if (Dialogs::MessageBox(QStringLiteral("Clear current banner image?"), Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        != mrYes)
        return;
    // Clearing does not empty the file name. It stores the path of the stock picture with USEIMG
    // off, so ShowBanner finds that picture the next time. GraphDir has to end with a separator,
    // because the name is appended to it directly.
    const QString file = ServerMod->GraphDir + QStringLiteral("STV_Banner.png");
    if (!LoadPicture(ui->Banner_Img, file))
        return;
    TFlagGuard updating(SysObj->UpDating);
    SetEventRow({{QStringLiteral("USEIMG"), false},
                 {QStringLiteral("IMG_FILENAME"), file},
                 {QStringLiteral("IMGUPLOADED"), false}});
}

// Needs the online connection, since the first part of the link is read from the server's
// wDefaults table.
void TEventFrm::EmbedCodeBtnClick()
{
    if (SysObj->UpDating || !ServerMod->CLConnected || !ServerObj->isCLConnected())
        return;
    QString base;
    {
        auto q = TServerObj::Query(QStringLiteral("SELECT PlayerCode FROM wDefaults WHERE Company = :Company"));
        q->ParamByName(QStringLiteral("Company")) = QStringLiteral("stadivo");
        q->Open();
        // With no row, or more than one, base stays empty and ShareLink is called with the empty
        // text.
        if (q->RecordCount() == 1)
            base = q->FieldByName(QStringLiteral("PLAYERCODE"))->AsString();
    }
    TDataSet &e = *EventMod->EventQry;
    // Created on first use and kept for later clicks. The form is its Qt parent and deletes it;
    // the text is set anew before the dialog is shown.
    if (!EmbedPlayerLinkFrm)
        EmbedPlayerLinkFrm = new TEmbedPlayerLinkFrm(this);
    EmbedPlayerLinkFrm->Code_Fld->setText(TEventObj::ShareLink(base, ServerObj->ProducerID,
                                                               e.FieldByName(QStringLiteral("ASSOCIATION"))->AsString(),
                                                               e.FieldByName(QStringLiteral("EVENT"))->AsInteger()));
    Dialogs::ShowModal(EmbedPlayerLinkFrm);
}

namespace {

// A viewer message edited in the message dialog and stored on OK only (its
// Print button closes it with Abort).
bool EditViewerMessage(const QString &column, const QString &notice, const QString &noticeTitle,
                       const QString &caption)
{
    // Returns true only after the row has been stored, so a caller can tell whether there is
    // anything to refresh.
    if (SysObj->UpDating)
        return false;
    TDataSet &e = *EventMod->EventQry;
    const QString text = e.FieldByName(column)->AsString();
    // The notice explains what the text replaces and appears only while none is stored.
    if (text.isEmpty())
        Dialogs::MessageBox(notice, noticeTitle);
    BKMsgDlg->MsgMemo->setPlainText(text);
    BKMsgDlg->setWindowTitle(caption);
    if (Dialogs::ShowModal(BKMsgDlg) != mrOk)
        return false;
    // The guard starts after the dialog has closed, so it covers the post alone. An emptied memo
    // is stored as an empty text, and the notice then comes up again the next time.
    TFlagGuard updating(SysObj->UpDating);
    SetEventRow({{column, BKMsgDlg->Lines().join(u'\n')}});
    return true;
}

} // namespace

void TEventFrm::DNmsgBtnClick()
{
    EditViewerMessage(QStringLiteral("DNMSG"),
                      QStringLiteral("Text entered here will replace the disclaimer at the bottom of the Dunmeral window."),
                      QStringLiteral("Dunmeral Message"), QStringLiteral("Dunmeral Message"));
}

void TEventFrm::PDmsgBtnClick()
{
    if (EditViewerMessage(QStringLiteral("PDMSG"),
                          QStringLiteral("Text entered here will replace the Pay Down message in the Dunmeral window."),
                          QStringLiteral("Stadivo Message"), QStringLiteral("PayDown Message")))
        RefreshEvent();
}

// Writes the tournament columns straight to the server's wEvents table. The values come from
// EventObj and SysObj, not from the dataset's row, so this has to run after they have taken over
// the box's new state.
void TEventFrm::UpdTourney()
{
    if (SysObj->UpDating || !ServerMod->CLConnected)
        return;
    const TEventObj &ev = *EventObj;
    const QVariantHash key{{QStringLiteral("ProducerID"), ServerObj->ProducerID},
                           {QStringLiteral("Association"), SysObj->Association},
                           {QStringLiteral("Event"), SysObj->Event}};
    // The row may not be on the server yet, so a lookup by the three key values decides between
    // UPDATE and INSERT.
    bool exists = false;
    {
        auto q = TServerObj::Query(QStringLiteral("SELECT Event FROM wEvents WHERE ProducerID = :ProducerID AND "
                                                  "Association = :Association AND Event = :Event"));
        for (auto it = key.begin(); it != key.end(); ++it)
            q->ParamByName(it.key()) = it.value();
        q->Open();
        exists = !q->IsEmpty();
    }
    // Both statements use the same eight parameter names, which lets the assignments below serve
    // either one. A column added to one has to be added to the other.
    auto w = TServerObj::Query(
        exists ? QStringLiteral("UPDATE wEvents SET EName = :EName, Tournament = :Tournament, THeader = :THeader, TPID = "
                                ":TPID, TEvent = :TEvent WHERE ProducerID = :ProducerID AND Association = :Association "
                                "AND Event = :Event")
               : QStringLiteral("INSERT INTO wEvents (ProducerID, Association, Event, EName, Tournament, THeader, TPID, "
                                "TEvent) VALUES (:ProducerID, :Association, :Event, :EName, :Tournament, :THeader, "
                                ":TPID, :TEvent)"));
    for (auto it = key.begin(); it != key.end(); ++it)
        w->ParamByName(it.key()) = it.value();
    w->ParamByName(QStringLiteral("EName")) = SysObj->EName;
    w->ParamByName(QStringLiteral("Tournament")) = ev.Tournament;
    w->ParamByName(QStringLiteral("THeader")) = ev.THeader;
    w->ParamByName(QStringLiteral("TPID")) = ev.TPID;
    w->ParamByName(QStringLiteral("TEvent")) = ev.TEvent;
    w->ExecSQL();
    TServerObj::Commit();
}

// Puts the button on the FNAME cell of the current row, whichever column of that row is current.
void TEventFrm::PlacePNameBtn()
{
    TDBGrid *products = ui->PClassesDetGrid;
    const QModelIndex cur = products->currentIndex();
    int column = -1;
    for (int c = 0; c < products->DataModel()->columnCount(); ++c)
        if (TField *f = products->DataModel()->FieldOfColumn(c); f && f->FieldName.toUpper() == u"FNAME")
            column = c;
    // Without a current row, or with the FNAME column absent or hidden, there is no cell to sit
    // on.
    if (column < 0 || products->isColumnHidden(column) || !cur.isValid()) {
        PNameBtn->hide();
        return;
    }
    const QRect cell = products->visualRect(products->DataModel()->index(cur.row(), column));
    if (!cell.isValid()) {
        PNameBtn->hide();
        return;
    }
    // The button is a square at the cell's right edge. QRect::right() is left + width - 1, hence
    // the + 1: a cell at x 100, 80 wide and 20 high, has right() 179, so the button starts at 160
    // and covers 160 to 179.
    PNameBtn->setGeometry(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
    PNameBtn->show();
    PNameBtn->raise();
}

void TEventFrm::PNameBtnClick()
{
    if (SysObj->UpDating)
        return;
    TDataSet &d = *EventMod->PClassesDet;
    if (!d.Active() || d.IsEmpty())
        return;
    const QString file = Dialogs::OpenFileName(
        QStringLiteral("Select File"), QStringLiteral("*.*"),
        QStringLiteral("JPG (*.jpg);;JPEG (*.jpeg);;BITMAP (*.bmp);;GIF (*.gif);;WMF (*.wmf);;All Files (*.*)"));
    if (file.isEmpty())
        return;
    // A row already being edited or inserted stays in that state, so its other typed values are
    // posted with the file.
    if (d.State() == TDataSetState::Browse)
        d.Edit();
    if (d.State() != TDataSetState::Edit && d.State() != TDataSetState::Insert)
        return;
    d.FieldByName(QStringLiteral("FNAME"))->SetAsString(file);
    // The BeforePost handler in EventMod cancels a row whose RNAME is blank, and the file chosen
    // here is then dropped with it.
    d.Post();
}
