// The online copies of the games: posting and uploading them to wGames,
// bringing finished games back, clearing them, the online list and the
// drawn online bracket.
//
// An online game is the copy of the local game with the same producer,
// association, event, pool flag, class, round name and number; every
// statement names the producer, association and event, so two associations
// of one producer never touch each other's games. A posting is one unit of
// work on the service: it stands whole or not at all.

#include "GamesU.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSet>

#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "games/NoticeFrmU.h"
#include "online/CLWebModU.h"
#include "online/ServerU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

using namespace GamesIO;

namespace {

QString S(const char *text) { return QString::fromLatin1(text); }

const QString NotShown = QStringLiteral("Unable to show, you are not connected to Stadivo.");

// The producer, association and event every statement names.
const QString Owner = QStringLiteral("ProducerID = :ProducerID AND Association = :Association AND Event = :Event");
// One online game; columns of no value (a game without a number) match
// their like.
const QString GameKey = Owner
                        + QStringLiteral(" AND Pool IS NOT DISTINCT FROM :Pool AND EClass IS NOT DISTINCT FROM :EClass "
                                         "AND RClass IS NOT DISTINCT FROM :RClass AND Game IS NOT DISTINCT FROM :Game");

// Fills the three parameters that Owner puts into a statement; a statement built with Owner needs
// this call before it is opened or executed.
void BindOwner(TDataSet &q)
{
    q.ParamByName(S("ProducerID")) = ServerObj->ProducerID;
    q.ParamByName(S("Association")) = SysObj->Association;
    q.ParamByName(S("Event")) = SysObj->Event;
}

// The destructor takes the cursor back on early returns too. Qt keeps override cursors on a stack,
// so each one set needs one restore.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// What an upload sends besides the game's sides, places and state.
struct TUploadKind {
    // When false, the seeds are left out of both statements, so an update keeps those already
    // online.
    bool Seeds = false;
    bool Price = false;
    QString GameWord; // "Game: " or "Game #"
};

// Looks each game up on the service and inserts or updates it; a game the
// service holds as "Playing" or "Final" is overwritten only when the user
// says so. The service's games of a round are read once, in the posting's
// own transaction, and the statements are prepared once for the upload.
class TUploader {
public:
    explicit TUploader(const TUploadKind &kind) : Kind(kind)
    {
        // The columns an upload writes: 15 before the options, 18 with seeds and price. Each name
        // serves as the column, the parameter and the local field that BindSet reads, so all three
        // must agree.
        QStringList set{S("Flight"), S("VTeamID"), S("Visitor"), S("VNickName"), S("VScore"), S("HTeamID"), S("Home"),
                        S("HNickName"), S("HScore"), S("Park"), S("Loc"), S("GDate"), S("GTime"), S("Status"),
                        S("Archived")};
        if (Kind.Seeds)
            set << S("VSeed") << S("HSeed");
        if (Kind.Price)
            set << S("Price");
        Set = set;
        QStringList assign, cols, params;
        for (const QString &c : set)
            assign << c + S(" = :") + c;
        // An insert has to write the key as well: 7 key columns and 18 others make 25 with both
        // options on. The parameters are made from the same list, so names and values keep one
        // order.
        cols << S("ProducerID") << S("Association") << S("Event") << S("Pool") << S("EClass") << S("RClass")
             << S("Game") << set;
        for (const QString &c : cols)
            params << u':' + c;
        Upd = TServerObj::Query(S("UPDATE wGames SET ") + assign.join(S(", ")) + S(" WHERE ") + GameKey);
        Ins = TServerObj::Query(S("INSERT INTO wGames (") + cols.join(S(", ")) + S(") VALUES (")
                                + params.join(S(", ")) + u')');
        // Send uses the row count of the update but not that of the insert.
        Ins->CountRows = false;
    }

    // True when the game went to the service.
    bool Send(TDataSet &game)
    {
        const QString key = KeyOf(game.FieldByName(S("POOL"))->Value(), game.FieldByName(S("ECLASS"))->Value(),
                                  game.FieldByName(S("RCLASS"))->Value(), game.FieldByName(S("GAME"))->Value());
        // Must come before the look-up: it may add this round's games to Online, and an iterator
        // taken earlier could be left invalid by that.
        Load(game);
        const auto found = Online.constFind(key);
        // A game online with a status other than these two is overwritten without a question. A
        // refusal returns before any statement runs, so that game stays as it is and the upload
        // goes on with the next.
        if (found != Online.constEnd()) {
            const QString number = game.FieldByName(S("GAME"))->AsString();
            if (*found == u"Playing" && !Dialogs::Ask(Kind.GameWord + number + S(" is in play right now. Upload?")))
                return false;
            if (*found == u"Final" && !Dialogs::Ask(Kind.GameWord + number + S(" is final on Stadivo. Upload?")))
                return false;
            BindKey(*Upd, game);
            BindSet(*Upd, game);
            // Removed on the service since it was read: it is made again.
            if (Upd->ExecSQL() > 0) {
                Online[key] = game.FieldByName(S("STATUS"))->AsString();
                return true;
            }
        }
        BindKey(*Ins, game);
        BindSet(*Ins, game);
        Ins->ExecSQL();
        Online[key] = game.FieldByName(S("STATUS"))->AsString();
        return true;
    }

private:
    // A key whose missing values (a game without a number) match their like.
    static QString KeyOf(const QVariant &pool, const QVariant &eclass, const QVariant &rclass, const QVariant &game)
    {
        const auto part = [](const QVariant &v) {
            // The leading sign keeps a missing value apart from text: null gives "-", an empty
            // text "+", and the text "-" gives "+-". Bools become 1 or 0, so a true flag and the
            // number 1 make the same part.
            return v.isNull() ? QStringLiteral("-") : u'+' + (v.typeId() == QMetaType::Bool ? QString::number(v.toBool()) : v.toString());
        };
        // The separator is a control character, which keeps the parts from running together: pool
        // true, class Open, round A and game 3 give +1, +Open, +A and +3 with it between them.
        return part(pool) + u'\x1f' + part(eclass) + u'\x1f' + part(rclass) + u'\x1f' + part(game);
    }

    // The service's games of the game's round, once per round.
    void Load(TDataSet &game)
    {
        const QString round = KeyOf(game.FieldByName(S("POOL"))->Value(), game.FieldByName(S("ECLASS"))->Value(),
                                    game.FieldByName(S("RCLASS"))->Value(), QVariant());
        if (Loaded.contains(round))
            return;
        // Noted also for a round with nothing online, so an empty round is asked for once and not
        // again for each of its games.
        Loaded.insert(round);
        auto q = TServerObj::Query(S("SELECT Pool, EClass, RClass, Game, Status FROM wGames WHERE ") + Owner
                                   + S(" AND Pool IS NOT DISTINCT FROM :Pool AND EClass IS NOT DISTINCT FROM :EClass AND "
                                       "RClass IS NOT DISTINCT FROM :RClass ORDER BY Rec"));
        BindOwner(*q);
        for (const char *c : {"Pool", "EClass", "RClass"})
            q->ParamByName(S(c)) = game.FieldByName(S(c))->Value();
        q->Open();
        for (; !q->Eof(); q->Next()) {
            // Read by position: the order of the SELECT list and that of KeyOf's arguments must
            // match.
            const QString key = KeyOf(q->Fields().at(0)->Value(), q->Fields().at(1)->Value(), q->Fields().at(2)->Value(),
                                      q->Fields().at(3)->Value());
            if (!Online.contains(key)) // the first of copies, as a look-up finds it
                Online.insert(key, q->Fields().at(4)->AsString());
        }
    }

    void BindKey(TDataSet &q, TDataSet &game)
    {
        BindOwner(q);
        for (const char *c : {"Pool", "EClass", "RClass", "Game"})
            q.ParamByName(S(c)) = game.FieldByName(S(c))->Value();
    }

    void BindSet(TDataSet &q, TDataSet &game)
    {
        for (const QString &c : Set) {
            TField *f = game.FieldByName(c);
            // Price is sent as a double made from the currency value, with null kept as null and
            // not turned into 0.
            if (c == u"Price")
                q.ParamByName(c) = f->IsNull() ? QVariant() : QVariant(f->AsCurrency().ToDouble());
            else
                q.ParamByName(c) = f->Value();
        }
    }

    TUploadKind Kind;
    QStringList Set;
    std::unique_ptr<TDataSet> Upd, Ins;
    QHash<QString, QString> Online; // the service's status of each game
    // The keys of the rounds already read; Online alone could not tell an unread round from an
    // empty one.
    QSet<QString> Loaded;
};

// The rows of a games list that its grid shows selected, walked from the
// first; the count sent.
int UploadSelected(TQuery &games, const char *gridName, const QString &caption, const TUploadKind &kind)
{
    auto *grid = MainView ? qobject_cast<TDBGrid *>(MainView->Control(S(gridName))) : nullptr;
    QItemSelectionModel *sel = grid ? grid->selectionModel() : nullptr;
    if (!games.Active() || !sel || !sel->hasSelection())
        return 0;
    // Taken before the walk: moving through the rows moves the grid's cursor.
    QSet<int> selected;
    for (const QModelIndex &i : sel->selectedRows())
        selected.insert(i.row());
    TProgress p;
    p.Start(caption, games.RecordCount() + 1);
    p.Zero(1);
    int sent = 0;
    {
        // Begun before the uploader, whose reads and writes belong in it, and committed after the
        // last row.
        TWork work(ServerMod->CLTransaction);
        TUploader up(kind);
        // Counts along with the query, selected or not, because the selection is kept as row
        // numbers: with 0 and 2 selected, the first and third records are sent. It relies on the
        // grid showing the records in the query's order.
        int row = 0;
        for (games.First(); !games.Eof(); games.Next(), ++row) {
            if (selected.contains(row) && up.Send(games))
                ++sent;
            p.Step();
        }
        work.Commit();
    }
    p.Finish();
    return sent;
}

TWebGame WebGameOf(TDataSet &q)
{
    // A null seed or score stays without a value, so it is not mistaken for a 0.
    const auto opt = [&q](const char *c) {
        TField *f = q.FieldByName(S(c));
        return f->IsNull() ? std::nullopt : std::optional<int>(f->AsInteger());
    };
    TWebGame g;
    g.Rec = q.FieldByName(S("REC"))->AsInteger();
    g.Game = q.FieldByName(S("GAME"))->AsInteger();
    g.Flight = q.FieldByName(S("FLIGHT"))->AsInteger();
    g.Visitor = q.FieldByName(S("VISITOR"))->AsString();
    g.Home = q.FieldByName(S("HOME"))->AsString();
    g.Status = q.FieldByName(S("STATUS"))->AsString();
    g.VSeed = opt("VSEED");
    g.HSeed = opt("HSEED");
    g.VScore = opt("VSCORE");
    g.HScore = opt("HSCORE");
    return g;
}

} // namespace

// True means that the posting ran, not that games were sent: a game the user refuses is left out
// of the count and changes nothing else. The pointer may be null when no count is wanted.
bool TGamesObj::PostBrackets(int *sent)
{
    if (sent)
        *sent = 0;
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return false;
    }
    auto games = LocalQuery(S("SELECT * FROM Games WHERE Association = :Association AND Event = :Event AND Pool = :Pool "
                              "AND EClass = :EClass AND RClass = :RClass ORDER BY Game ASC"),
                            {{S("Association"), SysObj->Association},
                             {S("Event"), SysObj->Event},
                             {S("Pool"), SysObj->PoolPlay},
                             {S("EClass"), SysObj->GClass},
                             {S("RClass"), SysObj->GDesc}});
    games->Open();
    TProgress p;
    p.Start(S("Posting Games"), games->RecordCount() + 1);
    p.Zero(1);
    {
        TWork work(ServerMod->CLTransaction);
        // Seeds go too: the online bracket shows them.
        TUploader up({true, true, S("Game: ")});
        for (; !games->Eof(); games->Next()) {
            // Send stands first in the condition so that the game goes out even when the caller
            // wants no count.
            if (up.Send(*games) && sent)
                ++*sent;
            p.Step();
            QCoreApplication::processEvents();
        }
        work.Commit();
    }
    p.Finish();
    QCoreApplication::processEvents();
    return true;
}

int TGamesObj::UploadTourneySelectedGames()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        ChangeRound();
        return 0;
    }
    const int sent = UploadSelected(*QryMod->TourneyQry, "TourneyGrid", S("Uploading Selected Games"),
                                    {true, true, S("Game #")});
    ChangeRound();
    return sent;
}

int TGamesObj::UploadPoolSelectedGames()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return 0;
    }
    // No seeds and no price: an update of an online pool game leaves those columns untouched.
    const int sent = UploadSelected(*QryMod->PoolQry, "PoolGrid", S("Uploading Selected Games"), {false, false, S("Game: ")});
    ChangeRound();
    return sent;
}

// Works in three steps: read the event's final games from the service, copy them into the local
// games, then delete the copied ones online. The local commit comes before the deletion, so an
// interruption between the two leaves a game in both places, and the next download copies it again
// and then deletes it.
bool TGamesObj::DownloadGames()
{
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(NotShown);
        return false;
    }
    if (EventObj->Tournament && !EventObj->THeader) {
        TProgress().Shown(false);
        return false;
    }
    // Class, round and pool are not in the filter: finals of the entire event come down, not just
    // those of the round on show.
    auto online = TServerObj::Query(S("SELECT Rec, EClass, RClass, Pool, Game, VScore, HScore, Status, Archived FROM "
                                      "wGames WHERE ")
                                    + Owner + S(" AND Status = :Status ORDER BY Game ASC"));
    BindOwner(*online);
    online->ParamByName(S("Status")) = S("Final");
    online->Open();
    TProgress p;
    p.Start(S("Downloading Games"), online->RecordCount() + 1);
    p.Zero(1);
    std::vector<int> copied;
    {
        TLocalWork work;
        // Plain equality here, unlike GameKey: a null class, round or number matches no local row,
        // so such a game is not copied and stays online.
        auto upd = LocalQuery(S("UPDATE Games SET VScore = :VScore, HScore = :HScore, Status = :Status, Archived = "
                                ":Archived WHERE Association = :Association AND Event = :Event AND EClass = :EClass AND "
                                "RClass = :RClass AND Pool = :Pool AND Game = :Game"));
        for (; !online->Eof(); online->Next()) {
            for (const char *c : {"VScore", "HScore", "Status", "Archived", "EClass", "RClass", "Pool", "Game"})
                upd->ParamByName(S(c)) = online->FieldByName(S(c))->Value();
            upd->ParamByName(S("Association")) = SysObj->Association;
            upd->ParamByName(S("Event")) = SysObj->Event;
            if (upd->ExecSQL() > 0)
                copied.push_back(online->FieldByName(S("REC"))->AsInteger());
            p.Step();
        }
        work.Commit();
    }
    // Only what was copied leaves the service; a final game this event has
    // no local game for stays there for the workstation that has it.
    {
        TWork work(ServerMod->CLTransaction);
        // The status is asked for again, so a game that has left Final since the read is not
        // deleted.
        auto del = TServerObj::Query(S("DELETE FROM wGames WHERE Rec = :Rec AND ") + Owner + S(" AND Status = :Status"));
        for (int rec : copied) {
            BindOwner(*del);
            del->ParamByName(S("Rec")) = rec;
            del->ParamByName(S("Status")) = S("Final");
            del->ExecSQL();
        }
        work.Commit();
    }
    p.Finish();
    return true;
}

// Answers -1 when not connected, so 0 is left to mean that the round had no games online. Flight
// is not in the filter, so the round's flights are cleared together.
int TGamesObj::ClearWebGames()
{
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(NotShown);
        return -1;
    }
    int deleted = 0;
    {
        TWork work(ServerMod->CLTransaction);
        auto del = TServerObj::Query(S("DELETE FROM wGames WHERE ") + Owner
                                     + S(" AND Pool = :Pool AND EClass = :EClass AND RClass = :RClass"));
        BindOwner(*del);
        del->ParamByName(S("Pool")) = SysObj->PoolPlay;
        del->ParamByName(S("EClass")) = SysObj->GClass;
        del->ParamByName(S("RClass")) = SysObj->GDesc;
        deleted = del->ExecSQL();
        work.Commit();
    }
    RefreshWebGames();
    return deleted;
}

// Rec is matched together with the owner, so a number from another event deletes nothing. 0 means
// either no match or no connection.
int TGamesObj::DeleteWebGame(int Rec)
{
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(NotShown);
        return 0;
    }
    int deleted = 0;
    {
        TWork work(ServerMod->CLTransaction);
        auto del = TServerObj::Query(S("DELETE FROM wGames WHERE Rec = :Rec AND ") + Owner);
        BindOwner(*del);
        del->ParamByName(S("Rec")) = Rec;
        deleted = del->ExecSQL();
        work.Commit();
    }
    RefreshWebGames();
    return deleted;
}

void TGamesObj::RefreshWebGames()
{
    if (!ServerMod->CLConnected) {
        Dialogs::ShowMessage(NotShown);
        return;
    }
    TWaitCursor wait;
    TQuery &q = *CLWebMod->wGames;
    // The same query object serves pool and bracket lists with different SQL, so it is closed
    // before its text changes.
    q.Close();
    OnService(q);
    // Pool games are played in no flight: the pool list is the round's.
    q.SetSQL(S("SELECT * FROM wGames WHERE ") + Owner + S(" AND EClass = :EClass AND RClass = :RClass AND Pool = :Pool")
             + (SysObj->PoolPlay ? QString() : S(" AND Flight = :Flight")) + S(" ORDER BY Game ASC"));
    BindOwner(q);
    q.ParamByName(S("EClass")) = SysObj->GClass;
    q.ParamByName(S("RClass")) = SysObj->GDesc;
    q.ParamByName(S("Pool")) = SysObj->PoolPlay;
    // Bound under the same condition that puts :Flight into the SQL; the two must change together.
    if (!SysObj->PoolPlay)
        q.ParamByName(S("Flight")) = SysObj->Flight;
    q.Open();
    for (const auto &[field, title] : {std::pair{"LOC", "FIELD"}, std::pair{"GDATE", "DATE"}, std::pair{"GTIME", "TIME"}})
        if (TField *f = q.FindField(S(field)))
            f->DisplayLabel = S(title);
    q.First();
}

// Gives one list per flight, beginning with the current one (at least 1) and ending with the first
// that has one game or none, or at flight 10. That last flight is included. With 4, 2 and 1 games
// in flights 1 to 3, the result holds three lists and flight 4 is not read.
std::vector<std::vector<TWebGame>> TGamesObj::WebFlights()
{
    std::vector<std::vector<TWebGame>> out;
    auto q = TServerObj::Query(S("SELECT Rec, Game, Flight, Visitor, Home, Status, VSeed, HSeed, VScore, HScore FROM "
                                 "wGames WHERE ")
                               + Owner
                               + S(" AND EClass = :EClass AND RClass = :RClass AND Pool = :Pool AND Flight = :Flight "
                                   "ORDER BY Game ASC, Rec ASC"));
    for (int f = std::max(1, SysObj->Flight); f <= 10; ++f) {
        q->Close();
        BindOwner(*q);
        q->ParamByName(S("EClass")) = SysObj->GClass;
        q->ParamByName(S("RClass")) = SysObj->GDesc;
        // Set to false whatever PoolPlay says: the brackets are drawn from games outside pool
        // play.
        q->ParamByName(S("Pool")) = false;
        q->ParamByName(S("Flight")) = f;
        q->Open();
        std::vector<TWebGame> flight;
        for (; !q->Eof(); q->Next())
            flight.push_back(WebGameOf(*q));
        const bool last = flight.size() <= 1;
        out.push_back(std::move(flight));
        if (last)
            break;
    }
    return out;
}

void TGamesObj::PaintWebBrackets(QPainter &p, const std::vector<TBox> &boxes)
{
    QFont font = p.font();
    font.setPointSize(8);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 2, Qt::DotLine));
    // Carries the end of one Single box to the next: with 10, 20, 30 and 0 as left, top, width and
    // height, a first line runs from (0, 0) to (10, 20) and the pen moves to (40, 20). Closed and
    // Open boxes leave it alone.
    QPoint pen(0, 0);
    for (const TBox &b : boxes) {
        const int right = b.Left + b.Width, bottom = b.Top + b.Height;
        switch (b.Kind) {
        case TBox::Closed:
            p.drawRect(b.Left, b.Top, b.Width, b.Height);
            break;
        case TBox::Single:
            p.drawLine(pen, QPoint(b.Left, b.Top));
            pen = QPoint(right, bottom);
            break;
        case TBox::Open: {
            const QPoint pts[] = {{b.Left, b.Top}, {right, b.Top}, {right, bottom}, {b.Left, bottom}};
            p.drawPolyline(pts, 4);
            break;
        }
        }
        // Texts stand with their tops at the point, as the view was laid out.
        const int ascent = p.fontMetrics().ascent();
        // drawText takes the baseline, so the ascent is added: a top of 100 with an ascent of 9 is
        // drawn at 109.
        for (const TText &t : b.Texts)
            p.drawText(t.X, t.Y + ascent, t.Text);
    }
}

void TGamesObj::ShowWebBrackets()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    auto *image = MainView ? qobject_cast<QLabel *>(MainView->Control(S("wBrackets"))) : nullptr;
    if (!image)
        return;
    // WebFlights begins at the same max(1, Flight), so the number given to BracketBoxes fits the
    // first list. Above flight 10 nothing is read and the picture stays blank.
    const std::vector<TBox> boxes = SysObj->Flight > 10 ? std::vector<TBox>() : BracketBoxes(WebFlights(), std::max(1, SysObj->Flight));
    // The picture is at least 400 by 300 and grows to hold the farthest box plus a margin: left
    // 500 and width 120 need a width of 640.
    int w = 400, h = 300;
    for (const TBox &b : boxes) {
        w = std::max(w, b.Left + b.Width + 20);
        h = std::max(h, b.Top + b.Height + 40);
    }
    QPixmap pix(w, h);
    pix.fill(Qt::white);
    QPainter p(&pix);
    PaintWebBrackets(p, boxes);
    // The painter is still in scope here, so it is ended by hand before the finished pixmap is
    // passed to the label.
    p.end();
    image->setPixmap(pix);
}

void TGamesObj::PostNotice()
{
    NoticeFrm->setWindowTitle(S("Post Notice"));
    // Any answer but OK leaves the notice as it was in memory, locally and online.
    if (Dialogs::ShowModal(NoticeFrm) != mrOk)
        return;
    SysObj->PostNotice = NoticeFrm->PostNotice;
    SysObj->Notice = NoticeFrm->NoticeStr;
    // The event's own row keeps the notice either way; the event's next
    // upload sends it again.
    {
        TLocalWork work;
        auto upd = LocalQuery(S("UPDATE Events SET PostNotice = :PostNotice, Notice = :Notice WHERE Association = "
                                ":Association AND Event = :Event"),
                              {{S("PostNotice"), SysObj->PostNotice},
                               {S("Notice"), SysObj->Notice},
                               {S("Association"), SysObj->Association},
                               {S("Event"), SysObj->Event}});
        upd->ExecSQL();
        work.Commit();
    }
    // The local row is committed by now, so without a connection the notice is kept and just the
    // online part is left out.
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    int rows = 0;
    {
        TWork work(ServerMod->CLTransaction);
        auto upd = TServerObj::Query(S("UPDATE wEvents SET PostNotice = :PostNotice, Notice = :Notice WHERE ") + Owner);
        upd->ParamByName(S("PostNotice")) = SysObj->PostNotice;
        upd->ParamByName(S("Notice")) = SysObj->Notice;
        BindOwner(*upd);
        rows = upd->ExecSQL();
        work.Commit();
    }
    // The statement updates and does not insert, so 0 rows means that the service has no row for
    // this event.
    if (rows == 0)
        Dialogs::MessageBox(S("The event is not on Stadivo yet: post the event and its notice goes with it."),
                            Dialogs::Title());
    else
        Dialogs::MessageBox(SysObj->PostNotice ? S("Notice posted!") : S("Notice removed!"), Dialogs::Title());
}

// ---------------------------------------------------------------- the games pages' buttons

int TGamesObj::ExBracket(const TBracketBtn &Sender)
{
    GlobalObj->FrmResult = 1;
    TWaitCursor wait;
    // Counts over all rounds, pool games included, since neither is in the filter; the class comes
    // from the button, not from SysObj.
    auto q = LocalQuery(S("SELECT COUNT(*) FROM Games WHERE Association = :Association AND Event = :Event AND EClass = :EClass"),
                        {{S("Association"), SysObj->Association}, {S("Event"), SysObj->Event}, {S("EClass"), Sender.EClass}});
    q->Open();
    return q->Fields().at(0)->AsInteger();
}

// Posts nothing itself: it counts the service's names that share the CustID or the e-mail of the
// current record in the names list. 0 also stands for no connection and for a names list that is
// closed or empty.
int TGamesObj::PostWinner(const TRiderBtn &)
{
    if (!ServerMod->CLConnected)
        return 0;
    TDataSet &names = *QryMod->NamesQry;
    if (!names.Active() || names.IsEmpty())
        return 0;
    TWaitCursor wait;
    auto q = TServerObj::Query(S("SELECT COUNT(*) FROM wNames WHERE (CustID = :CustID) OR (EMail = :EMail)"));
    q->ParamByName(S("CustID")) = names.FieldByName(S("CUSTID"))->Value();
    q->ParamByName(S("EMail")) = names.FieldByName(S("EMAIL"))->Value();
    q->Open();
    return q->Fields().at(0)->AsInteger();
}
