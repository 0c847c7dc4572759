#pragma once
// The online pages of the main window: what the service holds for the
// producer (events, run lists, charges, member points, members, comments,
// facilities), the producer's channels and their playlists, and the uploads
// of member points, member statistics and the parks and playing fields.
//
// Every statement names its owner (the producer or the customer account)
// and every value goes as a bound parameter. An upload is one unit of work
// on the service: all its rows or none.

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

class TDataSet;

// ------------------------------------------------------------ plain data

// One row as a query gave it: column names in capitals.
using TRow = std::vector<std::pair<QString, QVariant>>;

// The server rows of a member-points upload, made from the local rows of an
// association: each server key once (a later local row with the same key
// wins, as the service's update would have it), placings only for classes
// that have a time row, and the local column names turned into the
// service's (DIV to RDIV, ROUND_NUM to ROUND, REC to PKEY).
struct TMbrPointsUpload {
    std::vector<TRow> Results, Times, Placings;
};
TMbrPointsUpload MbrPointsRows(int ProducerID, const std::vector<TRow> &Results, const std::vector<TRow> &Times,
                               const std::vector<TRow> &Placings);

// A remote file name made from a local path: the bare file name, blanks to
// "_", every character but letters, digits, ".", "-" and "_" dropped, never
// ".." nor a folder, prefixed by Prefix ("CustID_"). Empty when nothing of
// the name is left.
QString SafeUploadName(const QString &Prefix, const QString &LocalPath);

// A share link: Base, then "?", then each name=value pair joined by "&",
// every value percent-encoded.
QString ShareLink(const QString &Base, const std::vector<std::pair<QString, QString>> &Values);

// The values of a playlist item as written: the duration text in whole
// seconds (0 when empty), the producer and event numbers (0 when empty).
// False with the reason when one is not a number.
struct TPlayListValues {
    int Duration = 0;
    int ProducerID = 0;
    int Event = 0;
};
bool PlayListValues(const QString &Duration, const QString &PID, const QString &Event, TPlayListValues &Out,
                    QString &Why);

// The order of the online run list: by draw, by run within the draw, or by
// division and place ("Sort by Time") whatever Run says.
QString RidersOrder(bool Draw, bool Run);

// ------------------------------------------------------------ the object

// What the online pages show of the current event; whoever calls them
// knows the event.
struct TWebEvent {
    bool Teams = false;  // its players are teams
    bool Horses = false; // its entries carry horses
};

class TWebObj {
public:
    // The online pages' own selection.
    QString Association;
    int Event = 0;
    QString EClass;

    // The online commands of the main window enabled from the connection,
    // the event's features (TakeRegs: it takes registrations) and internet
    // access.
    void WebControls(bool TakeRegs);

    // What the online page now shown holds, reloaded.
    void ChangePages(const TWebEvent &Shown);
    // The reloads of the online pages; without the connection they do
    // nothing, but those a user starts say so.
    void RefreshEvents();
    void RefreshRiders(bool Draw, bool Run);
    void RefreshCharges();
    void RefreshMbrPoints();
    void RefreshMembers();
    void RefreshWebComments(const TWebEvent &Shown);
    // The current contestant's comments of the event, on the ledger.
    void RefreshLedgerComments(const TWebEvent &Shown);
    void RefreshFacilities();
    void RefreshFields();
    // The loaded comments on the printer chosen before.
    void PrnWebComments(const TWebEvent &Shown);

    // Channels of the producer's account. The current one is
    // ServerObj->Channel; a channel of another account is never read,
    // changed nor made current.
    void FillChannels();
    void NewChannel();
    void ModifyChannel();
    void DeleteChannel();
    void RefreshChannel(const QString &AFieldName, const QString &AOrder);
    void RemoveFromChannel();
    // The "My Channel" page: the channel box filled when empty, its channel
    // made current (when it is the account's), then refreshed.
    void ChannelPage();
    // True when Channel belongs to the signed-in account.
    bool OwnChannel(int Channel);

    // Playlist items of the current channel's play list.
    void NewPlayListRec();
    void ModifyPlayList();
    // The play list's items, in slot order, for the page's grid.
    void RefreshPlayListItems();

    // Uploads (each does nothing offline). PutMbrPoints answers the member
    // results sent, UploadFields the parks and the fields, -1 when offline.
    int PutMbrPoints();
    void PutMbrStats();
    std::pair<int, int> UploadFields();
};
