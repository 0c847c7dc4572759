/*
 * Draws a tournament bracket page by page in a fixed set of boxes and lets the user open a game to
 * advance its winner. FormShow works out the tournament's size, then ShowBrackets fills the boxes
 * for the page held in the scroll bar's value. A filled box keeps its game number in its tooltip,
 * and GameOf reads it back when eventFilter reports a click or key. GameClick hands flight and
 * game to the shared AdvanceTournamentFrm and redraws after OK. A winner of the last flight is
 * kept in PickedChampion while the same tournament is shown.
 */
#include "BracketsFrmU.h"
#include "ui_BracketsFrmU.h"

#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "games/AdvanceTournamentFrmU.h"
#include "games/GamesCalcU.h"
#include "games/GamesU.h"
#include "platform/DialogsU.h"

namespace {

// A missing seed or score becomes empty text, so it stays distinct from a real 0.
QString Text(const std::optional<int> &v) { return v ? QString::number(*v) : QString(); }

// The column of a box: 0 for Game01-08, 1 for 09-12, 2 for 13-14, 3 for 15.
int ColumnOf(int box) { return box <= 8 ? 0 : box <= 12 ? 1 : box <= 14 ? 2 : 3; }

} // namespace

TBracketsFrm::TBracketsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TBracketsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("BracketsFrm"));
    BracketsControl = ui->BracketsControl;
    TabSheet1 = ui->TabSheet1;
    Flight01_Panel = ui->Flight01_Panel;
    Flight02_Panel = ui->Flight02_Panel;
    Flight03_Panel = ui->Flight03_Panel;
    Flight04_Panel = ui->Flight04_Panel;
    Winners_Panel = ui->Winners_Panel;
    Winner_Label = ui->Winner_Label;
    ScrollBar1 = ui->ScrollBar1;
    // Widget names carry a two-digit number from 01, so index 0 is Game01. The frames are used
    // straight away, so the form must contain one for each index below Boxes.
    for (int i = 0; i < Boxes; ++i) {
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        Game[i] = findChild<QFrame *>(QStringLiteral("Game") + n);
        VisitorLabel[i] = findChild<QLabel *>(QStringLiteral("Visitor%1_Label").arg(n));
        HomeLabel[i] = findChild<QLabel *>(QStringLiteral("Home%1_Label").arg(n));
        FieldLabel[i] = findChild<QLabel *>(QStringLiteral("Field%1_Label").arg(n));
        StatusLabel[i] = findChild<QLabel *>(QStringLiteral("Status%1_Label").arg(n));
        // The box, its lines and its band all answer a click.
        Game[i]->installEventFilter(this);
        for (QWidget *w : Game[i]->findChildren<QWidget *>())
            w->installEventFilter(this);
        // The box with the keyboard shows it.
        Game[i]->setStyleSheet(QStringLiteral("QFrame#%1:focus { border: 2px solid rgb(0, 0, 160); }").arg(Game[i]->objectName()));
    }
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TBracketsFrm::ScrollBar1Change);
}

TBracketsFrm::~TBracketsFrm() = default;

void TBracketsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TBracketsFrm::FormShow()
{
    for (int i = 0; i < Boxes; ++i) {
        VisitorLabel[i]->setFixedHeight(25);
        HomeLabel[i]->setFixedHeight(25);
    }
    CalcTournamentSize();
    // The champion stays with his tournament until another one is shown.
    const QString scope = SysObj->Association + u'|' + QString::number(SysObj->Event) + u'|' + SysObj->GClass + u'|'
                          + SysObj->GDesc;
    // The parts are joined with a bar so that neighbouring values cannot run together: event 1
    // with class "2A" stays apart from event 12 with class "A".
    if (scope != ChampionScope)
        PickedChampion.clear();
    ChampionScope = scope;
    {
        // Changing the range or value would otherwise fire ScrollBar1Change and draw too early.
        // With the signals blocked, the ShowBrackets call after this block is what draws the first
        // page.
        const QSignalBlocker block(ScrollBar1);
        ScrollBar1->setMinimum(1);
        ScrollBar1->setMaximum(iSelectableBlocks);
        ScrollBar1->setValue(1);
    }
    ShowBrackets();
    Game[0]->setFocus();
}

// Derives the sizes from the first flight, where each game fills two places. The divisions drop
// remainders: 4 games give 8 places and 0 starting blocks, 16 games give 32 places and 2. Without
// GamesObj the size is 0, which ShowBrackets treats as nothing to draw.
void TBracketsFrm::CalcTournamentSize()
{
    const int games = GamesObj ? GamesObj->FirstFlightGames() : 0;
    iTournamentSize = 2 * games;
    iNumberofStartingBlocks = iTournamentSize / 16;
    iFlightDisplayed = 1;
    iNumberofFlights = GamesCalc::Flights(iTournamentSize);
    iNumberofBlockFlights = iNumberofFlights / 4 + 1;
    // Brackets of up to 16 places are one page; larger ones a page per
    // block of 16 places and the last flights on a page of their own.
    iSelectableBlocks = GamesCalc::ViewPages(iTournamentSize);
}

void TBracketsFrm::ClearBrackets()
{
    for (int i = 0; i < Boxes; ++i) {
        VisitorLabel[i]->clear();
        HomeLabel[i]->clear();
        StatusLabel[i]->clear();
        FieldLabel[i]->clear();
        // A box that shows no game on this page offers nothing.
        Game[i]->setToolTip(QString());
    }
}

// Redraws the page from GamesObj, so it also picks up the results of an advance just made.
void TBracketsFrm::ShowBrackets()
{
    ClearBrackets();
    const int page = ScrollBar1->value();
    iFlightDisplayed = GamesCalc::FirstFlightOf(iTournamentSize, page);
    if (!GamesObj || iTournamentSize < 2) {
        ShowChampion(false);
        return;
    }
    bool finalShown = false;
    // A page has four columns, one flight each. A page starting at flight 1 shows flights 1 to 4,
    // or fewer when the tournament ends sooner.
    for (int k = 0; k < 4; ++k) {
        const int flight = iFlightDisplayed + k;
        if (flight > iNumberofFlights)
            break;
        for (const TGamesObj::TShownGame &g : GamesObj->FlightGames(flight)) {
            // A result below 1 means the game has no box on this page. Boxes count from 1, the
            // arrays from 0.
            const int box = GamesCalc::BoxOf(iTournamentSize, page, flight, g.Game);
            if (box < 1)
                continue;
            const int i = box - 1;
            VisitorLabel[i]->setText(Text(g.VSeed) + u' ' + g.Visitor + u' ' + Text(g.VScore));
            HomeLabel[i]->setText(Text(g.HSeed) + u' ' + g.Home + u' ' + Text(g.HScore));
            FieldLabel[i]->setText(g.Loc);
            StatusLabel[i]->setText(g.Status);
            // This is more than a hint for the user: it is where GameOf finds the box's game
            // number, so its text must stay a plain number.
            Game[i]->setToolTip(QStringLiteral("%1").arg(g.Game, 2, 10, QLatin1Char('0')));
            finalShown = finalShown || flight == iNumberofFlights;
        }
    }
    ShowChampion(finalShown);
}

void TBracketsFrm::ShowChampion(bool finalShown)
{
    // Only the final's advance makes a champion; a final still being played
    // (or typed again) shows none.
    QString champion;
    if (finalShown && !PickedChampion.isEmpty()) {
        const std::vector<TGamesObj::TShownGame> last = GamesObj->FlightGames(iNumberofFlights);
        if (!last.empty() && last.front().Status == u"Final")
            champion = PickedChampion;
    }
    // PickedChampion begins with a space when the winner has no seed, so it is trimmed before the
    // test and the display.
    champion = champion.trimmed();
    Winner_Label->setText(champion.isEmpty() ? QStringLiteral("___________________________") : champion);
    // The champion's name is underlined, as the game lines are.
    QFont font = Winner_Label->font();
    font.setUnderline(!champion.isEmpty());
    Winner_Label->setFont(font);
}

void TBracketsFrm::ScrollBar1Change() { ShowBrackets(); }

// An unused box has an empty tooltip, which fails to convert and gives 0. The conversion is
// decimal, so "08" reads as 8.
int TBracketsFrm::GameOf(int box) const
{
    if (box < 1 || box > Boxes)
        return 0;
    bool ok = false;
    const int game = Game[box - 1]->toolTip().toInt(&ok);
    return ok ? game : 0;
}

// Opens the advance dialog for the game in a box; a box without a game does nothing.
void TBracketsFrm::GameClick(int box)
{
    const int game = GameOf(box);
    if (game < 1 || !AdvanceTournamentFrm)
        return;
    // The box's column gives the flight: on a page that starts at flight 1, box 13 lies in column
    // 2 and so belongs to flight 3.
    AdvanceTournamentFrm->AdvanceFlight = iFlightDisplayed + ColumnOf(box);
    AdvanceTournamentFrm->AdvanceGame = game;
    if (Dialogs::ShowModal(AdvanceTournamentFrm) == mrOk) {
        // A final has no game to go on to: its winner is the champion.
        if (AdvanceTournamentFrm->AdvanceFlight == iNumberofFlights)
            PickedChampion = (AdvanceTournamentFrm->AdvanceSeed > 0 ? QString::number(AdvanceTournamentFrm->AdvanceSeed) : QString())
                             + u' ' + AdvanceTournamentFrm->AdvanceTeamName;
        ShowBrackets();
    }
    // Focus returns to the same box whether or not the dialog was confirmed, so the keyboard user
    // keeps his place.
    Game[box - 1]->setFocus();
}

// Climbs from the watched widget through its parents, so a label inside a frame finds that frame's
// box. Outside all boxes the result is 0.
int TBracketsFrm::BoxOf(QObject *watched) const
{
    for (int i = 0; i < Boxes; ++i)
        for (QObject *o = watched; o; o = o->parent())
            if (o == Game[i])
                return i + 1;
    return 0;
}

// Returning true ends the event here. A click on a label would otherwise pass on to its frame,
// which has this filter too, and open the dialog a second time.
bool TBracketsFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (const int box = BoxOf(watched)) {
            GameClick(box);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int box = BoxOf(watched);
        if (box && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            GameClick(box);
            return true;
        }
        // The scroll bar holds the value within its range, so paging past either end changes
        // nothing; a real change redraws through ScrollBar1Change.
        if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            ScrollBar1->setValue(ScrollBar1->value() + (key == Qt::Key_PageDown ? 1 : -1));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
