// The items of the current channel's play list: made and changed through
// the playlist record editor, their files sent to the file server first.

#include "WebU.h"

#include <QLabel>
#include <QTextEdit>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/CLWebModU.h"
#include "online/PlayListRecFrmU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

// The play list is one of the signed-in account's.
bool OwnList(int PlayRec)
{
    if (PlayRec <= 0)
        return false;
    // The account is part of the condition, so a list that is gone and a list of another account
    // both count 0 and give the same answer.
    auto q = TServerObj::Query(QStringLiteral("SELECT COUNT(*) FROM wPlayList WHERE Rec = :Rec AND CustID = :CustID"));
    q->ParamByName(QStringLiteral("Rec")) = PlayRec;
    q->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
    q->Open();
    return q->Fields().at(0)->AsInteger() == 1;
}

// The editor's files on the file server, under the producer's channel
// folder (the upload adds a producer folder of its own inside it); false
// (and the row is not written) when one did not get there.
bool Upload(const TPlayListRecFrm &f)
{
    // A file counts as arrived when its flag is off or its local name is empty. The picture goes
    // first, and its failure returns before the video is tried.
    if (f.UploadImage && !f.LocalFImage.isEmpty() &&
        !ServerObj->FTPupload(ServerObj->FTP_ChannelsPubDir, f.LocalFImage, f.FImage))
        return false;
    // Only an uploaded file sends its video: a live event, an archive or a
    // highlight plays from the service.
    if (f.ItemType == u"File" && f.UploadFile && !f.LocalFName.isEmpty() &&
        !ServerObj->FTPupload(ServerObj->FTP_ChannelsPubDir, f.LocalFName, f.FName))
        return false;
    return true;
}

// Fills the parameters that the INSERT and the UPDATE have in common; PlayRec, VSlot, Rec and
// CustID are set by the caller. Duration, ProducerID and Event come from the checked values in v,
// the rest from the form. An item that is not a File gets an empty LocalFName, whatever the form
// still holds.
void Bind(TDataSet &q, const TPlayListRecFrm &f, const TPlayListValues &v)
{
    const auto set = [&q](const char *name, const QVariant &value) { q.ParamByName(QLatin1String(name)) = value; };
    set("VideoTitle", f.VideoTitle);
    set("ItemType", f.ItemType);
    set("Duration", v.Duration);
    set("Memo", f.Memo_Fld->toPlainText());
    set("ProducerID", v.ProducerID);
    set("Event", v.Event);
    set("HighLightNumber", f.HighLightNumber);
    set("FImage", f.FImage);
    set("LocalFImage", f.LocalFImage);
    set("LFImage", f.LFImage);
    set("FName", f.FName);
    set("LocalFName", f.ItemType == u"File" ? f.LocalFName : QString());
    set("LFName", f.LFName);
}

// Shows the editor and checks what it gives; false when nothing is to be
// written.
bool Edit(TPlayListRecFrm &f, TPlayListValues &v)
{
    // The order matters: the values are checked after the editor closes and before Upload, so an
    // entry that is turned down costs no transfer, and the callers write a row once the files are
    // in place.
    if (Dialogs::ShowModal(&f) != mrOk)
        return false;
    QString why;
    if (!PlayListValues(f.Duration, f.PID, f.Event, v, why)) {
        Dialogs::Say(why);
        return false;
    }
    if (!Upload(f)) {
        Dialogs::Say(QStringLiteral("The playlist record was not saved: its files did not reach the file server."));
        return false;
    }
    return true;
}

} // namespace

void TWebObj::NewPlayListRec()
{
    if (!ServerMod->CLConnected)
        return;
    // The INSERT below has no condition on the account, so this test is what keeps a row out of
    // another account's list.
    if (!OwnList(SysObj->PlayRec)) {
        Dialogs::Say(QStringLiteral("The channel has no play list of yours yet: refresh the channel first."));
        return;
    }
    // Both methods use this one form, which keeps what the last use left in it. A field that Bind
    // stores and that is not reset here would carry an old item's value into the new row.
    TPlayListRecFrm &f = *PlayListRecFrm;
    f.VideoTitle.clear();
    f.Memo_Fld->clear();
    f.ShowImage(ServerMod->GraphDir + QStringLiteral("Feature_Image.jpg"));
    for (QString *s : {&f.Duration, &f.FImage, &f.LocalFImage, &f.LFImage, &f.FName, &f.LocalFName, &f.LFName, &f.PID,
                       &f.Event, &f.EName})
        s->clear();
    f.HighLightNumber = 0;
    f.setWindowTitle(QStringLiteral("New PlayList Record"));
    f.UploadImage = f.UploadFile = false;
    f.ItemType = QStringLiteral("File");
    TPlayListValues v;
    if (!Edit(f, v))
        return;
    int slot = 1;
    {
        // Reads the highest slot in the list. With 7 as the highest the new item gets 8; a 7.5 is
        // cut to 7 and gives 8 too; an empty list keeps the 1 set above. Gaps lower down are not
        // filled.
        auto q = TServerObj::Query(QStringLiteral("SELECT FIRST 1 VSlot FROM wPlayListDet WHERE PlayRec = :PlayRec ORDER "
                                                  "BY VSlot DESC"));
        q->ParamByName(QStringLiteral("PlayRec")) = SysObj->PlayRec;
        q->Open();
        if (!q->IsEmpty())
            slot = int(q->Fields().at(0)->AsFloat()) + 1;
    }
    auto ins = TServerObj::Query(QStringLiteral(
        "INSERT INTO wPlayListDet (PlayRec, VSlot, VideoTitle, ItemType, Duration, Memo, ProducerID, Event, "
        "HighLightNumber, FImage, LocalFImage, LFImage, FName, LocalFName, LFName) VALUES (:PlayRec, :VSlot, "
        ":VideoTitle, :ItemType, :Duration, :Memo, :ProducerID, :Event, :HighLightNumber, :FImage, :LocalFImage, "
        ":LFImage, :FName, :LocalFName, :LFName)"));
    ins->ParamByName(QStringLiteral("PlayRec")) = SysObj->PlayRec;
    ins->ParamByName(QStringLiteral("VSlot")) = slot;
    Bind(*ins, f, v);
    ins->ExecSQL();
    TServerObj::Commit();
    ServerObj->RefreshPlaylist();
    RefreshPlayListItems();
}

void TWebObj::ModifyPlayList()
{
    if (!ServerMod->CLConnected)
        return;
    TQuery *items = CLWebMod->DataSet(QStringLiteral("ChPlayList"));
    if (!items || !items->Active() || items->IsEmpty()) {
        Dialogs::Say(QStringLiteral("There is no playlist record to modify."));
        return;
    }
    const auto col = [items](const char *name) { return items->FieldByName(QLatin1String(name))->AsString(); };
    // Taken before the editor opens, so the UPDATE goes to the row that was shown even if the data
    // set stands elsewhere by then.
    const int rec = items->FieldByName(QStringLiteral("REC"))->AsInteger();
    TPlayListRecFrm &f = *PlayListRecFrm;
    f.VideoTitle = col("VIDEOTITLE");
    f.Memo_Fld->setPlainText(col("MEMO"));
    f.Duration = col("DURATION");
    f.ItemType = col("ITEMTYPE");
    f.FImage = col("FIMAGE");
    f.LocalFImage = col("LOCALFIMAGE");
    // A picture no longer on this machine leaves the space empty.
    f.ShowImage(f.LocalFImage);
    f.LFImage = col("LFIMAGE");
    f.FName = col("FNAME");
    f.LocalFName = col("LOCALFNAME");
    f.LFName = col("LFNAME");
    f.PID = items->FieldByName(QStringLiteral("PRODUCERID"))->IsNull() ? QString() : col("PRODUCERID");
    f.Event = items->FieldByName(QStringLiteral("EVENT"))->IsNull() ? QString() : col("EVENT");
    f.HighLightNumber = items->FieldByName(QStringLiteral("HIGHLIGHTNUMBER"))->AsInteger();
    // Off again, so the file names loaded above do not by themselves send the files a second time.
    f.UploadFile = f.UploadImage = false;
    TPlayListValues v;
    if (!Edit(f, v))
        return;
    // Ownership is checked inside the statement, so no call to OwnList is needed. PlayRec and
    // VSlot are not in the SET list: the item keeps its list and its place.
    auto upd = TServerObj::Query(QStringLiteral(
        "UPDATE wPlayListDet SET VideoTitle = :VideoTitle, Duration = :Duration, ItemType = :ItemType, ProducerID = "
        ":ProducerID, Event = :Event, HighLightNumber = :HighLightNumber, Memo = :Memo, FImage = :FImage, LocalFImage "
        "= :LocalFImage, LFImage = :LFImage, FName = :FName, LocalFName = :LocalFName, LFName = :LFName WHERE Rec = "
        ":Rec AND PlayRec IN (SELECT Rec FROM wPlayList WHERE CustID = :CustID)"));
    Bind(*upd, f, v);
    upd->ParamByName(QStringLiteral("Rec")) = rec;
    upd->ParamByName(QStringLiteral("CustID")) = ServerObj->CustID;
    // The count is 0 when the row is gone or sits in another account's list. The lists are
    // refreshed either way.
    const int n = upd->ExecSQL();
    TServerObj::Commit();
    if (n != 1)
        Dialogs::Say(QStringLiteral("The playlist record was not changed: it is not in one of your play lists."));
    ServerObj->RefreshPlaylist();
    RefreshPlayListItems();
}
