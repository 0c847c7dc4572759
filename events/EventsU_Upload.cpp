// The event as the local database holds it, copied to the online service
// through the service's procedures, with its banner and pre-roll files on
// the file server.
//
// One upload is one unit of work on the service's connection: the service
// holds the old copy or the new one, never half an event. The local mark
// (Events.WebUpd) is cleared only once the service has committed the copy.

#include "EventsU.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QUrl>
#include <cmath>
#include <functional>

#include "core/FTPunitU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"

namespace {

// Sends one event at a time from local tables to the service's w tables. PostEvents lists the
// marked events and calls UpdEvent for each, which reads a local row, lets TCall turn its columns
// into procedure parameters and runs the call on the service. Formats, schedule, classes, rounds
// and items are deleted there and inserted anew, while the event itself is created if needed and
// then updated by a series of procedures. Files go by separate transfers whose failure does not
// stop the database work.
enum class K { Int, Flag, Text, Date, Time, Number, Money, Rounded };

// A parameter filled from the row's column of the same name, or of Column.
struct TCol {
    const char *Param;
    K Kind;
    const char *Column = nullptr;
};

// One EXECUTE PROCEDURE with its parameters in the order the service
// declares them.
class TCall {
public:
    explicit TCall(const char *proc) : Proc(QString::fromLatin1(proc)) {}

    // Appends without looking for an earlier entry of the same name, so the order of the chained
    // calls is the order of the arguments. It returns the object itself; on a temporary TCall the
    // chain has to end with Run in the same statement.
    TCall &Set(const char *name, const QVariant &value)
    {
        Values.append({QString::fromLatin1(name), value});
        return *this;
    }
    // Adds the three keys most procedures begin with. assocName changes only the placeholder's
    // name, not its position.
    TCall &Key(int prodId, const QString &assoc, int event, const char *assocName = "Association")
    {
        return Set("ProducerID", prodId).Set(assocName, assoc).Set("Event", event);
    }
    // Reads the columns in the order listed, so a call can switch between From and Set wherever a
    // value does not come from the row. A null date or time goes as an empty QVariant instead of a
    // converted value; the other kinds send whatever their As method returns. Rounded turns 12.5
    // into 12 and 13.5 into 14.
    TCall &From(TDataSet &row, std::initializer_list<TCol> cols)
    {
        for (const TCol &c : cols) {
            TField *f = row.FieldByName(QString::fromLatin1(c.Column ? c.Column : c.Param));
            switch (c.Kind) {
            case K::Int: Set(c.Param, f->AsInteger()); break;
            case K::Flag: Set(c.Param, f->AsBoolean()); break;
            case K::Text: Set(c.Param, f->AsString()); break;
            case K::Date: Set(c.Param, f->IsNull() ? QVariant() : QVariant(f->AsDate())); break;
            case K::Time: Set(c.Param, f->IsNull() ? QVariant() : QVariant(f->AsTime())); break;
            case K::Number: Set(c.Param, f->AsFloat()); break;
            case K::Money: Set(c.Param, f->AsCurrency().ToDouble()); break;
            // Halves to even, as the default rounding mode does.
            case K::Rounded: Set(c.Param, int(std::nearbyint(f->AsFloat()))); break;
            }
        }
        return *this;
    }

    // Writes every name as a placeholder and then binds by name. The wShared call becomes EXECUTE
    // PROCEDURE CREATE_OR_UPDATE_WSHARED(:CustID, :ProducerID, :Event, :Status, :PayRate). The
    // service matches arguments by position, so a Set out of place would put a value into the
    // wrong parameter.
    void Run(bool selectable = false)
    {
        QStringList names;
        for (const auto &[name, value] : Values)
            names << u':' + name;
        const QString args = names.join(QStringLiteral(", "));
        auto q = TServerObj::Query(selectable ? QStringLiteral("SELECT * FROM %1(%2)").arg(Proc, args)
                                              : QStringLiteral("EXECUTE PROCEDURE %1(%2)").arg(Proc, args));
        for (const auto &[name, value] : Values)
            q->ParamByName(name) = value;
        // A selectable procedure does its work as its rows are fetched.
        if (selectable)
            q->Open();
        else
            q->ExecSQL();
    }

private:
    QString Proc;
    // A list and not a hash, because the order of the entries carries meaning.
    QList<std::pair<QString, QVariant>> Values;
};

// Binds every entry of params by its key, so the hash should hold just the names that stand in
// sql.
void ServerExec(const QString &sql, const QVariantHash &params)
{
    auto q = TServerObj::Query(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->ExecSQL();
}

std::unique_ptr<TQuery> Local(const QString &sql, const QVariantHash &params)
{
    auto q = LocalQuery(sql, params);
    q->Open();
    return q;
}

// Folder upkeep on the file server works on SysObj's event; an upload of
// another marked event borrows it for the time of the upload.
struct TEventScope {
    // The destructor puts the event back on every way out of the block, an exception included.
    int Saved;
    explicit TEventScope(int event) : Saved(SysObj->Event) { SysObj->Event = event; }
    ~TEventScope() { SysObj->Event = Saved; }
};

void Advance()
{
    TProgress().Step(1);
}

// A file transfer reports its own failures; the upload goes on without it.
bool Transfer(const std::function<bool()> &send)
{
    // Only EFtpError is held back; any other exception leaves UpdEvent before its commit. False
    // means not sent, whether send returned it or failed.
    try {
        return send();
    } catch (const EFtpError &) {
        return false;
    }
}

} // namespace

// Cuts a path of either slash style down to its last part and replaces blanks: "C:\My Files\open
// run.mp4" becomes "open_run.mp4", and a name without a slash is taken whole. A name that
// ValidFileName refuses gives an empty string, which the callers take as no file.
QString TEventObj::BareFileName(const QString &Path)
{
    QString name = QString(Path).replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1).replace(u' ', u'_');
    return ValidFileName(name) ? name : QString();
}

// For event 12, "flag.png" becomes "E12_flag.png". The name is filled in last, so a percent sign
// in it is not taken for a place marker.
QString TEventObj::BannerFileName(int EventNum, const QString &Path)
{
    const QString bare = BareFileName(Path);
    // The event number in front keeps two events' banners of the same name apart.
    return bare.isEmpty() ? QString() : QStringLiteral("E%1_%2").arg(EventNum).arg(bare);
}

// For event 12 the path ends in "/12/preroll12" below the publishing point. UpdEvent uses it both
// as the transfer's target and in the FName it stores, so the two stay alike.
QString TEventObj::RoundUploadDir(int EventNum)
{
    const QString event = QString::number(EventNum);
    return QString(ServerObj->FTP_BroadcastsDir).replace(u'\\', u'/') + u'/' + ServerObj->PubPoint + u'/' + event
           + QStringLiteral("/preroll") + event;
}

// Returns false when there is no connection or not exactly one such local event, before anything
// is sent, and true once the copy is committed and the mark cleared. Database errors are not
// caught here but pass to the caller.
bool TEventObj::UpdEvent(int ProdID, const QString &AssocStr, int EventNum)
{
    if (!ServerMod->CLConnected)
        return false;
    const QVariantHash key{{QStringLiteral("Association"), AssocStr}, {QStringLiteral("Event"), EventNum}};
    auto ev = Local(QStringLiteral("SELECT * FROM Events WHERE Association = :Association AND Event = :Event"), key);
    // Nothing sent: the event stays marked.
    if (ev->RecordCount() != 1)
        return false;
    TDataSet &row = *ev;

    TProgress progress;
    progress.Range(16, 1);
    // The local tables are read by association and event, while the service's rows also need the
    // producer. Hence separate parameter sets, each with just the names its statements use.
    const QVariantHash server{{QStringLiteral("ProducerID"), ProdID}, {QStringLiteral("Association"), AssocStr},
                              {QStringLiteral("Event"), EventNum}};

    // Begun after the early returns, so those leave the service's transaction alone. The file
    // transfers below are not part of it: a file already sent stays there even if the commit is
    // never reached.
    TWork work(ServerMod->CLTransaction);
    {
        TEventScope scope(EventNum);
        Advance();
        // The results of both folder checks are ignored, so a folder that cannot be reached does
        // not hold up the data.
        Transfer([] { return ServerObj->CheckEventDir(); });
        Advance();
        if (row.FieldByName(QStringLiteral("ISPRODUCT"))->AsBoolean())
            Transfer([] { return ServerObj->CheckProductDirs(); });
        progress.Step(0);
    }

    Advance();
    {
        // The association is added only when the service does not know it; an existing description
        // is not renewed. Without exactly one local row nothing is inserted and the upload goes
        // on.
        auto known = TServerObj::Query(QStringLiteral("SELECT Association FROM wAssociations WHERE Association = :Association"));
        known->ParamByName(QStringLiteral("Association")) = AssocStr;
        known->Open();
        if (known->IsEmpty()) {
            auto a = Local(QStringLiteral("SELECT Association, Description FROM Associations WHERE Association = :Association"),
                           {{QStringLiteral("Association"), row.FieldByName(QStringLiteral("ASSOCIATION"))->AsString()}});
            if (a->RecordCount() == 1)
                ServerExec(QStringLiteral("INSERT INTO wAssociations (Association, Description) VALUES (:Association, :Description)"),
                           {{QStringLiteral("Association"), a->FieldByName(QStringLiteral("ASSOCIATION"))->AsString()},
                            {QStringLiteral("Description"), a->FieldByName(QStringLiteral("DESCRIPTION"))->AsString()}});
        }
    }

    // Formats belong to the association and not to one event, so each upload replaces the whole
    // set, and a format deleted locally disappears from the service too.
    ServerExec(QStringLiteral("DELETE FROM wFormats WHERE ProducerID = :ProducerID AND Association = :Association"),
               {{QStringLiteral("ProducerID"), ProdID}, {QStringLiteral("Association"), AssocStr}});
    for (auto f = Local(QStringLiteral("SELECT * FROM Formats WHERE Association = :Association ORDER BY EFormat ASC"),
                        {{QStringLiteral("Association"), AssocStr}});
         !f->Eof(); f->Next()) {
        TCall("INSERT_INTO_WFORMATS")
            .Set("ProducerID", ProdID)
            .Set("Association", AssocStr)
            .From(*f, {{"EFormat", K::Text}, {"D1", K::Number}, {"D1T", K::Number}, {"D2", K::Number}, {"D2T", K::Number},
                       {"D3", K::Number}, {"D3T", K::Number}, {"D4", K::Number}, {"D4T", K::Number}, {"D5", K::Number},
                       {"D5T", K::Number}, {"D6", K::Number}, {"D6T", K::Number}})
            .Run();
    }

    // Comes before the UPDATE_EVENT procedures, which are given the same keys. It is run as a
    // selectable procedure, hence the true.
    TCall("CREATE_EVENT_IFNOTPRESENT").Key(ProdID, AssocStr, EventNum).Run(true);
    Advance();

    // The banner: the application profile's picture, or the event's own
    // once it is on the file server.
    {
        auto app = TServerObj::Query(QStringLiteral("SELECT AppImage FROM wApps WHERE ECategory = :ECategory AND App = :App"));
        app->ParamByName(QStringLiteral("ECategory")) = row.FieldByName(QStringLiteral("ECATEGORY"))->AsString();
        app->ParamByName(QStringLiteral("App")) = row.FieldByName(QStringLiteral("ETYPE"))->AsString();
        app->Open();
        if (app->RecordCount() == 1)
            SysObj->AppImage = app->FieldByName(QStringLiteral("APPIMAGE"))->AsString();
    }
    const QString imgFile = row.FieldByName(QStringLiteral("IMG_FILENAME"))->AsString();
    const QString banner = BannerFileName(EventNum, imgFile);
    // The transfer stands last in the condition, so it is tried only when transfers are enabled,
    // the event uses its own picture, the name is usable and the file exists. AppImage changes
    // only after a successful transfer, so the service is not pointed to a banner that did not
    // arrive. For producer 7 the address ends in "/PID_7/" and the banner's name.
    if (ServerObj->FTP_Enabled && row.FieldByName(QStringLiteral("USEIMG"))->AsBoolean() && !banner.isEmpty()
        && QFileInfo::exists(imgFile)
        && Transfer([&] { return ServerObj->FTPupload(ServerObj->FTP_BannersDir, imgFile, banner); }))
        SysObj->AppImage = ServerObj->URL_Banner + QStringLiteral("/PID_") + QString::number(ProdID) + u'/' + banner;

    Advance();
    // The row's columns come in two From calls because the notice, PDF and banner arguments have
    // their places before, between and after them. The notice is taken from SysObj, not from the
    // event's row.
    TCall("UPDATE_EVENT_DEMOGRAPHICS")
        .Key(ProdID, AssocStr, EventNum)
        .Set("PostNotice", SysObj->PostNotice)
        .Set("Notice", SysObj->Notice)
        .From(row, {{"PostDisclaimer", K::Flag}})
        .Set("PDF", QString())
        .Set("Banner_URL", SysObj->AppImage)
        .From(row, {{"Comments", K::Text}, {"Disclaimer", K::Text}})
        .Run();
    Advance();
    TCall("UPDATE_EVENT_1")
        .Key(ProdID, AssocStr, EventNum, "AssocStr")
        .From(row, {{"isProduct", K::Flag}, {"Web", K::Flag}, {"ECategory", K::Text}, {"EType", K::Text},
                    {"Schedule", K::Flag}, {"EName", K::Text}, {"Memo", K::Text}, {"Website", K::Text},
                    {"Arena", K::Text}, {"Address", K::Text}, {"City", K::Text}, {"State", K::Text},
                    {"District", K::Text}, {"CDate", K::Date}, {"CTime", K::Time}, {"BDate", K::Date},
                    {"BTime", K::Time}, {"EDate", K::Date}, {"ETime", K::Time}, {"ETimeZone", K::Int},
                    {"Teams", K::Flag}, {"Timed", K::Flag}, {"Judged", K::Flag}, {"Brackets", K::Flag},
                    {"PoolPlay", K::Flag}, {"Classes", K::Flag}, {"TakeRegs", K::Flag}, {"Draws", K::Flag},
                    {"Drags", K::Flag}, {"Standings", K::Flag}, {"Scoring", K::Flag}, {"OmitHiLo", K::Flag},
                    {"AvgScores", K::Flag}, {"ShowScoring", K::Flag}, {"TimeMgr", K::Flag}, {"RunMgr", K::Flag},
                    {"ScoreMgr", K::Flag}, {"FacilityID", K::Int}, {"Facility", K::Text}})
        .Run();
    Advance();
    TCall("UPDATE_EVENT_TOURNAMENT_INFO")
        .Key(ProdID, AssocStr, EventNum)
        .From(row, {{"HorsesOn", K::Flag}, {"Tournament", K::Flag}, {"THeader", K::Flag}, {"TMulti", K::Flag},
                    {"TPID", K::Int}, {"TEvent", K::Int}, {"Players", K::Text}, {"AllowJoin", K::Flag},
                    {"TestMode", K::Flag}, {"Coupon", K::Flag}, {"CouponVal", K::Text}, {"CADate", K::Date},
                    {"Approved", K::Text}, {"Eligibility", K::Text}, {"Dress", K::Text}, {"Rules", K::Text},
                    {"MemberDues", K::Text}, {"Contact", K::Text}})
        .Run();
    Advance();
    // Amounts are read as currency and sent as doubles, while PayAllPercent goes as a whole
    // number: 6.5 is sent as 6 and 7.5 as 8.
    TCall("UPDATE_EVENT_DUNMERAL")
        .Key(ProdID, AssocStr, EventNum)
        .From(row, {{"Dunmeral", K::Flag}, {"PayLive", K::Flag}, {"PayDaily", K::Flag}, {"PayAll", K::Flag},
                    {"PayGames", K::Flag}, {"PayDown", K::Flag}, {"PaySeries", K::Flag}, {"Remarket", K::Flag},
                    {"PayRate", K::Number}, {"ShowLogo", K::Flag}, {"PayAllAmt", K::Money},
                    {"PayAllPercent", K::Rounded}, {"PayDailyAmt", K::Money}, {"PayGamesAmt", K::Money},
                    {"PayDownAmt", K::Money}, {"SeriesAmt", K::Money}, {"PayLicenses", K::Int}, {"PayTeam", K::Flag},
                    {"PayTeamAmt", K::Money}, {"TeamLicenses", K::Int}, {"DNmsg", K::Text}, {"PDmsg", K::Text},
                    {"PAmsg", K::Text}, {"StreamType", K::Int}})
        .Run();
    Advance();
    // Require_SS is filled from the column RequireSS, and the two blend values come from SysObj,
    // not from the row.
    TCall("UPDATE_EVENT_BROADCAST")
        .Key(ProdID, AssocStr, EventNum)
        .From(row, {{"Broadcast", K::Flag}, {"FieldStream", K::Flag}, {"SellAds", K::Flag}, {"AllowCC", K::Flag},
                    {"Require_SS", K::Flag, "RequireSS"}, {"HideFees", K::Flag}})
        .Set("Blend", SysObj->Blend)
        .Set("BlendCount", SysObj->BlendCount)
        .Run();
    Advance();
    TCall("CREATE_OR_UPDATE_WSHARED")
        .Set("CustID", ServerObj->CustID)
        .Set("ProducerID", ProdID)
        .Set("Event", EventNum)
        .Set("Status", QStringLiteral("Active"))
        .From(row, {{"PayRate", K::Number}})
        .Run();
    Advance();

    // Schedule lines belong to the producer's event: another producer may
    // use the same association and event number.
    ServerExec(QStringLiteral("DELETE FROM wSchedule WHERE ProducerID = :ProducerID AND Association = :Association AND "
                              "Event = :Event"),
               server);
    // The old lines are already deleted, so a line removed locally is gone from the service as
    // well, and a repeated upload does not double any.
    for (auto s = Local(QStringLiteral("SELECT * FROM Schedule WHERE Association = :Association AND Event = :Event "
                                       "ORDER BY EOrder ASC"),
                        key);
         !s->Eof(); s->Next()) {
        ServerExec(QStringLiteral("INSERT INTO wSchedule (ProducerID, Association, Event, EOrder, Comments) VALUES "
                                  "(:ProducerID, :Association, :Event, :EOrder, :Comments)"),
                   {{QStringLiteral("ProducerID"), ProdID},
                    {QStringLiteral("Association"), s->FieldByName(QStringLiteral("ASSOCIATION"))->AsString()},
                    {QStringLiteral("Event"), s->FieldByName(QStringLiteral("EVENT"))->AsInteger()},
                    {QStringLiteral("EOrder"), s->FieldByName(QStringLiteral("EORDER"))->AsInteger()},
                    {QStringLiteral("Comments"), s->FieldByName(QStringLiteral("COMMENTS"))->AsString()}});
        Advance();
    }

    // Classes, rounds and items are cleared by producer and event number alone. These statements
    // have no :Association, so the set named server above would not fit them.
    const QVariantHash serverEvent{{QStringLiteral("ProducerID"), ProdID}, {QStringLiteral("Event"), EventNum}};
    ServerExec(QStringLiteral("DELETE FROM wClasses WHERE ProducerID = :ProducerID AND Event = :Event"), serverEvent);
    ServerExec(QStringLiteral("DELETE FROM wClassesDet WHERE ProducerID = :ProducerID AND Event = :Event"), serverEvent);
    Advance();
    const QString uploadDir = RoundUploadDir(EventNum);
    for (auto c = Local(QStringLiteral("SELECT * FROM EClasses WHERE Association = :Association AND Event = :Event "
                                       "ORDER BY EOrder ASC"),
                        key);
         !c->Eof(); c->Next()) {
        // Checked after the delete above, so a class no longer marked for the web disappears from
        // the service together with its rounds.
        if (!c->FieldByName(QStringLiteral("WEB"))->AsBoolean())
            continue;
        const QString cls = c->FieldByName(QStringLiteral("ECLASS"))->AsString();
        TCall("INSERT_INTO_WCLASSES")
            .Set("ProducerID", ProdID)
            .From(*c, {{"Association", K::Text}, {"Event", K::Int}, {"EClass", K::Text}, {"Race", K::Flag}})
            .Set("Carry", false)
            .From(*c, {{"Ex", K::Flag, "Exempt"}, {"EOrder", K::Int}, {"Comments", K::Text}, {"EType", K::Text},
                       {"Seg", K::Text}, {"Schedule", K::Flag}, {"Pick", K::Flag}, {"UseFee", K::Flag, "Use"},
                       {"Fee", K::Money}, {"ELimit", K::Int}, {"Stake", K::Text}})
            .Run();
        // Carrys is written separately, since the insert passes only a fixed false for Carry. The
        // row has to exist first, so the order matters.
        ServerExec(QStringLiteral("UPDATE wClasses SET Carrys = :Carrys WHERE ProducerID = :ProducerID AND Event = :Event "
                                  "AND EClass = :EClass"),
                   {{QStringLiteral("Carrys"), c->FieldByName(QStringLiteral("CARRYS"))->AsString()},
                    {QStringLiteral("ProducerID"), ProdID},
                    {QStringLiteral("Event"), c->FieldByName(QStringLiteral("EVENT"))->AsInteger()},
                    {QStringLiteral("EClass"), cls}});

        for (auto r = Local(QStringLiteral("SELECT * FROM EClassesDet WHERE Association = :Association AND Event = :Event "
                                           "AND EClass = :EClass ORDER BY Round_Num ASC"),
                            {{QStringLiteral("Association"), c->FieldByName(QStringLiteral("ASSOCIATION"))->AsString()},
                             {QStringLiteral("Event"), c->FieldByName(QStringLiteral("EVENT"))->AsInteger()},
                             {QStringLiteral("EClass"), cls}});
             !r->Eof(); r->Next()) {
            const QString local = r->FieldByName(QStringLiteral("FNAME"))->AsString();
            const QString file = BareFileName(local);
            const int round = r->FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger();
            const QString rname = r->FieldByName(QStringLiteral("RNAME"))->AsString();
            // Class "Open 4D" and round "Go 1" give "Open_4D_-_Go_1", which serves both as the
            // folder's name and as the RndName stored with the round.
            QString rndName = r->FieldByName(QStringLiteral("ECLASS"))->AsString() + QStringLiteral(" - ") + rname;
            rndName.replace(u' ', u'_');
            // The round's row is inserted below whether or not there is a file to send. A round
            // without a name gets no folder check, as rndName would then end after the dash, but
            // its file is still sent.
            if (!file.isEmpty() && QFileInfo::exists(local) && ServerObj->FTP_Enabled) {
                TEventScope scope(EventNum);
                if (!rname.isEmpty())
                    Transfer([&] { return ServerObj->CheckVideoDir(rndName); });
                Transfer([&] { return ServerObj->FTPBCupload(uploadDir, local, file); });
            }
            TCall("INSERT_INTO_WCLASSESDET")
                .Set("ProducerID", ProdID)
                .From(*r, {{"Association", K::Text}, {"Event", K::Int}, {"EClass", K::Text}})
                .Set("Round", round)
                .Set("ClassRnd", cls + QString::number(round))
                .Set("RndName", rndName)
                .Set("RName", rname)
                .Set("FName", uploadDir + u'/' + file)
                .From(*r, {{"Video", K::Flag}})
                .Set("Archive", true)
                .From(*r, {{"ELimit", K::Int}, {"NoPay", K::Flag}, {"PayPercent", K::Number}, {"Added", K::Money},
                           {"EFormat", K::Text}, {"EType", K::Text}, {"RDraw", K::Flag}, {"Ship", K::Flag},
                           {"Weight", K::Number}, {"HCaption", K::Text}, {"HScore", K::Int}, {"VCaption", K::Text},
                           {"VScore", K::Int}})
                .Run();
            // Date, time and fee follow in a second call on the same class and round, so it has to
            // come after the insert.
            TCall("UPDATE_WCLASSESDET_ROUND")
                .Set("ProducerID", ProdID)
                .From(*r, {{"Association", K::Text}, {"Event", K::Int}, {"EClass", K::Text}})
                .Set("Round", round)
                .From(*r, {{"RDate", K::Date}, {"RTime", K::Time}, {"Fee", K::Money}})
                .Run();
        }
    }

    Advance();
    ServerExec(QStringLiteral("DELETE FROM wItems WHERE ProducerID = :ProducerID AND Event = :Event"), serverEvent);
    for (auto i = Local(QStringLiteral("SELECT * FROM EItems WHERE Association = :Association AND Event = :Event"), key);
         !i->Eof(); i->Next()) {
        if (!i->FieldByName(QStringLiteral("WEB"))->AsBoolean())
            continue;
        // The parameter Fee takes its value from the column Credit.
        TCall("INSERT_WITEMS")
            .Key(ProdID, AssocStr, EventNum)
            .From(*i, {{"Description", K::Text}, {"Rep", K::Flag}, {"Fee", K::Money, "Credit"}})
            .Run();
    }
    // Everything sent to the service since work began takes effect here. If an exception comes
    // earlier, WebUpd is still true and PostEvents finds the event again on its next run; since
    // the old rows are deleted first, sending the event again replaces them.
    work.Commit();

    Advance();
    {
        // The local database has a transaction of its own. Should this update fail after the
        // service's commit, the event merely stays marked and is sent once more.
        TLocalWork local;
        LocalQuery(QStringLiteral("UPDATE Events SET WebUpd = FALSE WHERE Association = :Association AND Event = :Event"), key)
            ->ExecSQL();
        local.Commit();
    }
    progress.Fill(1);
    return true;
}

// Uploads the marked events in order of their number, each in its own transaction, so those
// already sent stay sent if a later one fails. The result of UpdEvent is not looked at: an event
// it turns down stays marked and the loop goes on, whereas an exception ends the loop.
void TEventObj::PostEvents(int ProdID, const QString &AssocStr)
{
    auto marked = Local(QStringLiteral("SELECT Event, EName FROM Events WHERE Association = :Association AND WebUpd = TRUE "
                                       "ORDER BY Event ASC"),
                        {{QStringLiteral("Association"), AssocStr}});
    TProgress progress;
    progress.Start(QStringLiteral("Posting Events"), marked->RecordCount() + 1);
    QCoreApplication::processEvents();
    for (; !marked->Eof(); marked->Next()) {
        progress.Caption(marked->FieldByName(QStringLiteral("ENAME"))->AsString());
        progress.Step();
        UpdEvent(ProdID, AssocStr, marked->FieldByName(QStringLiteral("EVENT"))->AsInteger());
    }
    progress.Finish();
}

// Each value is percent-encoded so that it cannot break up the query: an association "A&B" goes as
// "assoc=A%26B" and not as a further parameter. Base is used as it stands and must not have a
// query part yet, because the question mark is added here.
QString TEventObj::ShareLink(const QString &Base, int ProdID, const QString &AssocStr, int EventNum)
{
    const auto enc = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return Base + QStringLiteral("?prodid=") + enc(QString::number(ProdID)) + QStringLiteral("&assoc=") + enc(AssocStr)
           + QStringLiteral("&event=") + enc(QString::number(EventNum));
}
