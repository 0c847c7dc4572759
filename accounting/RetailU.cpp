/*
 * Runs the point-of-sale screen: it builds section buttons, account tiles and charge buttons from
 * the event's tables, and turns a click on a charge into stored ledger lines. A section or tile
 * click sets the current section or account in SysObj, which the queries and the posting then
 * read. PostRetailCharge asks for a quantity and WriteRetailCharge stores the ledger line and its
 * run-list rows in one transaction. The account sheet is QryMod->rJournalQry; its sums are kept
 * beside it so that a sale can update the balance without reading the account again.
 */
#include "RetailU.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/NumPadFrmU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"
#include "platform/NoticeU.h"
#include "races/ChargeCalcU.h"

namespace {

// A statement a charge runs on every click, made once for the database it
// reads: its text is not parsed, nor its fields made, again each click.
TQuery &Kept(QPointer<TQuery> &kept, const QString &sql)
{
    // The query is made again when the database or transaction object has changed, since a
    // statement belongs to the pair it was prepared for. QPointer turns null if the query is
    // destroyed elsewhere, and deleting null does nothing.
    if (!kept || kept->Database != ServerMod->BKDatabase || kept->Transaction != ServerMod->BKTransaction) {
        delete kept.data();
        kept = new TQuery(QString(), ServerMod->BKDatabase);
        kept->Database = ServerMod->BKDatabase;
        kept->Transaction = ServerMod->BKTransaction;
        kept->SetSQL(sql);
    }
    // Closed before it is handed out, so the caller can set new parameter values and open or
    // execute it. Two uses of the same kept query cannot overlap.
    kept->Close();
    return *kept;
}

// The window's controls by name; the window finds each once.
template <class T = QWidget>
T *Ctl(const char *name)
{
    // Null when there is no main window, or when the control is missing or of another type than T.
    // Callers have to allow for that; Shown and Turn do it themselves.
    return MainView ? qobject_cast<T *>(MainView->Control(QString::fromLatin1(name))) : nullptr;
}

// The account sheet's sums as last added up, with the sheet's change count
// then: while the count stays the same the sheet holds those very rows, so
// a sale adds its own line to them instead of summing every line again.
struct TListedSums {
    QPointer<TQuery> Sheet;
    quint64 Changes = 0;
    int Rows = 0;
    int Newest = 0; // the highest line number
    Currency Debits, Credits;

    // The sums hold for one query object, one change count and one row count together. A reload,
    // an edit or an appended line is meant to make this false until the sums are taken again.
    bool Hold(const TQuery &q) const { return Sheet == &q && Changes == q.ChangeCount() && Rows == q.RecordCount(); }
};

// One record for the whole program, as there is one account sheet. ShowListedBalance fills it and
// WriteRetailCharge moves it forward by a line.
TListedSums &Listed()
{
    static TListedSums sums;
    return sums;
}

void ShowListedSums(const TListedSums &s)
{
    // Each side is rounded to cents before the subtraction, in the same order as in
    // ShowRiderBalance, so both give the same figure. Debits of 45.00 and credits of 20.00 leave a
    // balance of 25.00.
    SysObj->Balance = (s.Debits.RoundTo(2) - s.Credits.RoundTo(2)).RoundTo(2);
    ShowMoney(Ctl("rBalance"), SysObj->Balance);
}

void Shown(QWidget *w, bool on)
{
    if (w)
        w->setVisible(on);
}

void Turn(QTabWidget *control, QWidget *page)
{
    // A page that is not in this control is ignored, as is a null control or page, so callers can
    // pass lookups straight in.
    if (control && page && control->indexOf(page) >= 0)
        control->setCurrentWidget(page);
}

void Turn(const char *control, const char *page) { Turn(Ctl<QTabWidget>(control), Ctl(page)); }

void BoldFont(QWidget *w, int size, bool underline = false)
{
    QFont f = w->font();
    f.setBold(true);
    f.setUnderline(underline);
    // A size of 0 keeps the widget's present point size.
    if (size > 0)
        f.setPointSize(size);
    w->setFont(f);
}

// The row rule of the screen's buttons: one that would pass the right edge
// starts a new row at RowLeft, Height + 2 lower; the next goes Gap right
// of it. A row's first button stays on its row, however wide.
void Place(QWidget *b, int w, int h, int gap, int rowLeft, int &top, int &left, int limit)
{
    // With a limit of 400, width 113, height 80, gap 4 and a start at left 125, top 8: the first
    // two buttons stand at 125 and 242. The third would need 359 + 117 = 476, so it goes to left
    // 8, top 90. top and left are the caller's running position and carry over to the next button.
    if (left + w + gap > limit && left > rowLeft) {
        top += h + 2;
        left = rowLeft;
    }
    b->setGeometry(left, top, w, h);
    left += w + gap;
}

// Rows are laid out against the width their control has when they are
// built; a control that gets another width (its first showing, a resized
// window) lays them out again.
class TWidthWatch : public QObject {
public:
    // The watch is a child of the widget it watches, so it and its stored function go when the
    // widget does. That lets FindTiledSheet capture the page by pointer.
    TWidthWatch(QWidget *watched, std::function<void()> act) : QObject(watched), Act(std::move(act))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize) {
            // A change of height alone moves no button to another row, so it is passed over.
            // Returning false lets the widget handle the resize itself.
            const auto *r = static_cast<QResizeEvent *>(e);
            if (r->size().width() != r->oldSize().width())
                Act();
        }
        return false;
    }

private:
    std::function<void()> Act;
};

void WatchWidth(QWidget *w, std::function<void()> act)
{
    // The property marks a widget that already has its watch. The functions that build pages run
    // many times over, and without the mark each run would add another filter and repeat the
    // layout.
    if (!w || w->property("WidthWatched").toBool())
        return;
    w->setProperty("WidthWatched", true);
    new TWidthWatch(w, std::move(act));
}

void FlowSections()
{
    QWidget *tab = Ctl("SectionTab");
    if (!tab)
        return;
    // The same starting point and spacing as in LoadSections, so laying out again at an unchanged
    // width leaves the buttons where they were.
    int top = 8, left = 125;
    for (TSectionBtn *b : tab->findChildren<TSectionBtn *>(Qt::FindDirectChildrenOnly))
        Place(b, b->width(), b->height(), 4, 8, top, left, tab->width());
}

void FlowTiles(QWidget *page)
{
    // Tiles start at 8, 8 as LoadSections places them. Their sizes are taken from the buttons, so
    // only the positions are worked out anew.
    int top = 8, left = 8;
    for (TNamesBtn *b : page->findChildren<TNamesBtn *>(Qt::FindDirectChildrenOnly))
        Place(b, b->width(), b->height(), 4, 8, top, left, page->width());
}

// Resizes come in bursts while a window is dragged: the charge pages are
// built again once they stop.
void RebuildChargesSoon()
{
    // The timer belongs to the application object; the QPointer notices if it has been destroyed.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(60);
        QObject::connect(timer, &QTimer::timeout, [] {
            // Checked when the timer fires and not when it is started, since the event or the
            // database may have been closed in between.
            if (SysObj && SysObj->IsEvent && ServerMod && ServerMod->DBConnected)
                LoadRaceClasses();
        });
    }
    // Starting a running timer begins its 60 ms again, so a burst of resizes ends in one rebuild.
    timer->start();
}

QVariantHash EventScope()
{
    return {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}};
}

// Joins two sets of parameters. On a key present in both, the value from more wins.
QVariantHash With(QVariantHash h, const QVariantHash &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        h[it.key()] = it.value();
    return h;
}

// True when the account list is open with at least one row. Posting, the journal and the balance
// all ask this first, so without accounts nothing is read or charged.
bool AccountsListed()
{
    TQuery &q = *QryMod->rNamesQry;
    return q.Active() && !q.IsEmpty();
}

// The account list and the screen stay still while the tiles are made: each
// section reloads the list, and its grid need not follow every reload.
struct TQuietBuild {
    TQuery &List;
    QList<QPointer<QWidget>> Held;
    TQuietBuild(TQuery &list, std::initializer_list<QWidget *> widgets) : List(list)
    {
        List.DisableControls();
        // Just the widgets whose updates were on are held, so one that a caller had already frozen
        // is not thawed here. QPointer covers a widget destroyed during the build.
        for (QWidget *w : widgets)
            if (w && w->updatesEnabled()) {
                w->setUpdatesEnabled(false);
                Held << w;
            }
    }
    // Undoes the freeze on every way out of the scope, an exception included; a missed
    // EnableControls would leave the list's grid standing still.
    ~TQuietBuild()
    {
        for (const QPointer<QWidget> &w : Held)
            if (w)
                w->setUpdatesEnabled(true);
        List.EnableControls();
    }
    TQuietBuild(const TQuietBuild &) = delete;
    TQuietBuild &operator=(const TQuietBuild &) = delete;
};

// Qt keeps override cursors on a stack, so each set needs its own restore, also when a database
// error leaves the scope.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---------------------------------------------------------------- the screen

void RefreshRetailScreen()
{
    // LoadSections comes first because it makes the first section current in SysObj before the
    // account list is refreshed.
    LoadSections();
    RefreshSectionNames();
    SetReportMenus(true);
    LoadRaceClasses();
}

void SetReportMenus(bool On)
{
    if (!MainView)
        return;
    for (const char *name : {"ReportsMnu", "PrnSchedMnu"})
        if (QAction *a = MainView->Menu(QString::fromLatin1(name)))
            a->setEnabled(On);
}

// Builds the section buttons, one page for each section and the account tiles, then opens on the
// first section. Old buttons are deleted first, so it can be called again after the sections
// change.
void LoadSections()
{
    QWidget *tab = Ctl("SectionTab");
    auto *tiled = Ctl<QTabWidget>("TiledControl");
    if (tab)
        qDeleteAll(tab->findChildren<TSectionBtn *>(Qt::FindDirectChildrenOnly));
    TQuery &q = *QryMod->SectionsQry;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT * FROM Sections WHERE Association = :Association ORDER BY SOrder ASC"));
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.Open();
    // Without sections the screen falls back to the plain list: the section controls are hidden
    // and the current section in SysObj is reset, so no earlier event's section remains.
    if (q.IsEmpty()) {
        Shown(Ctl("SectionsBtn"), false);
        Shown(Ctl("SectionHeader"), false);
        Turn("SectionControl", "ListedTab");
        SysObj->Section = 0;
        SysObj->SectionName.clear();
        SysObj->SectionButtons.clear();
        return;
    }
    // Stays in force to the end of the function, including the change of tab at the end.
    TQuietBuild quiet(*QryMod->rNamesQry, {tab, tiled});
    if (tiled && CtrlsObj)
        CtrlsObj->ClearCtrl(tiled);
    SysObj->Section = 1;
    WatchWidth(tab, FlowSections);
    // The accounts of every section in one read, in the list's order.
    QHash<int, QList<QPair<int, QString>>> accounts;
    {
        QVariantHash scope = EventScope();
        QString sql = QStringLiteral("SELECT SECTION, RIDERID, RNAME FROM AllNames WHERE Association = :Association "
                                     "and Event = :Event");
        const QString view = MainView ? MainView->ButtonText(QStringLiteral("rViewAcctsBtn")) : QString();
        // The button's caption decides the filter: one with "Open" in it reads accounts with Due
        // true, one with "Closed" reads those with Due false, and another caption reads both.
        if (view.contains(QStringLiteral("Open")) || view.contains(QStringLiteral("Closed"))) {
            sql += QStringLiteral(" and Due = :Due");
            scope[QStringLiteral("Due")] = view.contains(QStringLiteral("Open"));
        }
        auto names = LocalQuery(sql + QStringLiteral(" ORDER BY RName ASC"), scope);
        names->Open();
        TField *sec = names->FieldByName(QStringLiteral("SECTION"));
        TField *id = names->FieldByName(QStringLiteral("RIDERID"));
        TField *rname = names->FieldByName(QStringLiteral("RNAME"));
        // Accounts are grouped by section number here, so each section below takes its tiles from
        // memory instead of running a query of its own. The order by name is kept within each
        // group.
        for (; !names->Eof(); names->Next())
            accounts[sec->AsInteger()].append({id->AsInteger(), rname->AsString()});
    }
    int top = 8, left = 125;
    QWidget *firstPage = nullptr;
    for (q.First(); !q.Eof(); q.Next()) {
        const int section = q.FieldByName(QStringLiteral("SECTION"))->AsInteger();
        const QString name = q.FieldByName(QStringLiteral("SNAME"))->AsString();
        const QString buttons = q.FieldByName(QStringLiteral("BUTTONS"))->AsString();
        const QString color = q.FieldByName(QStringLiteral("SCOLOR"))->AsString();
        // Each section its own page, also when two names make one key.
        QString key = name + QStringLiteral("Tab");
        key.replace(u' ', u'_');
        // The names "A B" and "A_B" both make the key "A_BTab". If "A_B" comes second it finds the
        // key in use and gets "A_BTab_2", so its tiles do not land on the first section's page.
        if (tiled)
            for (int i = 2; tiled->findChild<QWidget *>(key); ++i)
                key = name + QStringLiteral("Tab_") + QString::number(i);
        QWidget *page = FindTiledSheet(key);
        if (!firstPage)
            firstPage = page;
        AddSectionButton(page, section, name, color.isEmpty() ? QStringLiteral("BtnFace") : color, buttons, top, left);
        // A section of another kind gets its page and button but no tiles, as its accounts are
        // shown in the list.
        if (buttons == u"Tiled" && EventObj) {
            SysObj->Section = section;
            SysObj->SectionName = name;
            int bTop = 8, bLeft = 8;
            // NewNamesBtn is given no account number, so SysObj has to name the account, and above
            // it the section, before each call. bTop and bLeft carry the position from tile to
            // tile.
            for (const auto &[rider, rname] : std::as_const(accounts[section])) {
                SysObj->RiderID = rider;
                SysObj->RName = rname;
                EventObj->NewNamesBtn(page, section, name, rname, bTop, bLeft);
            }
        }
    }
    // The loop has run past the last row and, for tiled sections, changed SysObj's section. Going
    // back to the first row lets the lines below set the section the screen opens on.
    q.First();
    Shown(Ctl("SectionsBtn"), true);
    Shown(Ctl("SectionHeader"), true);
    // The screen opens on the first section: its name, its accounts.
    SysObj->Section = q.FieldByName(QStringLiteral("SECTION"))->AsInteger();
    SysObj->SectionName = q.FieldByName(QStringLiteral("SNAME"))->AsString();
    SysObj->SectionButtons = q.FieldByName(QStringLiteral("BUTTONS"))->AsString();
    if (MainView)
        MainView->SetControlText(QStringLiteral("SectionHeader"), SysObj->SectionName);
    Turn(Ctl<QTabWidget>("SectionControl"), SysObj->SectionButtons == u"Tiled" ? Ctl("TiledTab") : Ctl("ListedTab"));
    Turn(tiled, firstPage);
}

// Top and Left come in as the next free position and go out moved past the new button. TabSheet is
// the section's page, kept in the button for SelectSection to turn to.
void AddSectionButton(QWidget *TabSheet, int Section, const QString &SName, const QString &Color,
                      const QString &Buttons, int &Top, int &Left)
{
    QWidget *tab = Ctl("SectionTab");
    if (!tab)
        return;
    auto *b = new TSectionBtn(tab);
    b->setObjectName(UniqueChildName(tab, QStringLiteral("Section_") + ButtonKey(SName)));
    b->setText(SName);
    PaintButton(b, QStringLiteral("cl") + Color, false);
    BoldFont(b, 12);
    b->LinkSheet = TabSheet;
    b->Section = Section;
    b->SName = SName;
    b->Buttons = Buttons;
    // Eight pixels a character with a minimum of 113: a name of 14 characters gives 112 and so
    // gets 113, one of 15 gets 120.
    const int width = std::max(113, 8 * int(SName.size()));
    Place(b, width, 80, 4, 8, Top, Left, tab->width());
    b->show();
    // The button is also the context of the connection, so deleting it ends the connection.
    QObject::connect(b, &QPushButton::clicked, b, [b] { SelectSection(b); });
}

void LoadSectionNames(QWidget *TabSheet, int Section, const QString &SName)
{
    if (EventObj)
        EventObj->LoadTiledSection(TabSheet, Section, SName);
}

void AddNameButton(QWidget *TabSheet, int Section, const QString &SName, const QString &Caption, int &Top, int &Left)
{
    if (EventObj)
        EventObj->NewNamesBtn(TabSheet, Section, SName, Caption, Top, Left);
}

QWidget *FindTiledSheet(const QString &PageName)
{
    QWidget *page = ButtonSheet(Ctl<QTabWidget>("TiledControl"), PageName);
    // Pages are found again on later calls, and WatchWidth lets a page keep its first watch.
    if (page)
        WatchWidth(page, [page] { FlowTiles(page); });
    return page;
}

// ---------------------------------------------------------------- charge pages

void LoadRaceClasses()
{
    auto *control = Ctl<QTabWidget>("rChargesControl");
    if (!control)
        return;
    if (CtrlsObj)
        CtrlsObj->ClearCtrl(control);
    WatchWidth(control, RebuildChargesSoon);
    // top is shared by all the pages while a flow page has its own left, so a flow page starts on
    // the row that has been reached so far. LayoutChargePages then works from the rows it finds.
    int top = 2, left = 2;
    auto classes = LocalQuery(QStringLiteral("Select * From EClasses Where Association = :Association and Event = "
                                             ":Event AND Race = :Race AND POS = :POS Order by EOrder ASC"),
                              With(EventScope(), {{QStringLiteral("Race"), false}, {QStringLiteral("POS"), true}}));
    classes->Open();
    // Prepared once and opened again for each class with a new EClass value.
    auto rounds = LocalQuery(QStringLiteral("Select * From EClassesDet Where Association = :Association and Event = "
                                            ":Event and EClass = :EClass Order By Round_Num Asc"));
    QWidget *first = FindChargeSheet(QStringLiteral("rClassesTab"));
    for (; !classes->Eof(); classes->Next()) {
        const QString name = classes->FieldByName(QStringLiteral("ECLASS"))->AsString();
        const QString color = classes->FieldByName(QStringLiteral("ECOLOR"))->AsString();
        if (classes->FieldByName(QStringLiteral("USE"))->AsBoolean()) {
            // A class sold as a whole is posted as round 1 with a quantity of 1 offered on the
            // keypad.
            AddChargeButton(first, false, name, name, color, 1, 1, top, left);
            continue;
        }
        const bool flow = classes->FieldByName(QStringLiteral("FLOW"))->AsBoolean();
        int flowLeft = 2;
        QWidget *page = flow ? AddClassSheet(first, name, name, color, top, left) : nullptr;
        rounds->Close();
        rounds->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        rounds->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        rounds->ParamByName(QStringLiteral("EClass")) = name;
        rounds->Open();
        for (; !rounds->Eof(); rounds->Next()) {
            // A round marked NOPAY gets no button, as there is nothing to charge for it.
            if (rounds->FieldByName(QStringLiteral("NOPAY"))->AsBoolean())
                continue;
            const QString rname = rounds->FieldByName(QStringLiteral("RNAME"))->AsString();
            const QString caption = rname.isEmpty() ? name : rname;
            // A round without a colour of its own takes its class's.
            QString rclass = rounds->FieldByName(QStringLiteral("ECOLOR"))->AsString();
            if (rclass.isEmpty())
                rclass = color;
            const int round = rounds->FieldByName(QStringLiteral("ROUND_NUM"))->AsInteger();
            const QString cls = rounds->FieldByName(QStringLiteral("ECLASS"))->AsString();
            if (flow) {
                // The page is still empty at its first payable round, so the way back is added
                // once and stands ahead of the charges.
                if (page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
                    AddPriorButton(page, name, top, flowLeft);
                AddChargeButton(page, true, cls, caption, rclass, round, 1, top, flowLeft);
            } else {
                AddChargeButton(first, false, cls, caption, rclass, round, 1, top, left);
            }
        }
    }
    if (control->count() > 1)
        control->setCurrentIndex(0);
    // Must follow the building: buttons on the first page are made hidden and are shown by this
    // step, once they have their final places.
    LayoutChargePages();
}

// Makes the class's link button on Page and its charge page behind it. The button posts nothing;
// it carries the page in LinkSheet for ShowClassCharges. Top and Left move past the button, as in
// AddSectionButton.
QWidget *AddClassSheet(QWidget *Page, const QString &EClass, const QString &Caption, const QString &Color, int &Top,
                       int &Left)
{
    auto *control = Ctl<QTabWidget>("rChargesControl");
    auto *b = new TChargeBtn(Page);
    b->setObjectName(UniqueChildName(Page, QStringLiteral("EClass_") + ButtonKey(EClass) + QStringLiteral("_Btn")));
    b->setText(Caption);
    b->EClassName = EClass;
    PaintButton(b, Color, true);
    BoldFont(b, 0, true);
    b->setVisible(false);
    Place(b, 8 * int(Caption.size()), 45, 2, 2, Top, Left, control ? control->width() : 0);
    QObject::connect(b, &QPushButton::clicked, b, [b] { ShowClassCharges(b); });
    QWidget *page = FindChargeSheet(EClass + QStringLiteral("Tab"));
    b->LinkSheet = page;
    return page;
}

TChargeBtn *AddChargeButton(QWidget *Page, bool Visible, const QString &EClass, const QString &Caption,
                            const QString &Color, int Round, int Qty, int &Top, int &Left)
{
    auto *control = Ctl<QTabWidget>("rChargesControl");
    auto *b = new TChargeBtn(Page);
    // The round number is part of the name when it is above 0, which tells a class's rounds apart;
    // UniqueChildName settles what still collides.
    b->setObjectName(UniqueChildName(Page, QStringLiteral("Charge_") + ButtonKey(EClass)
                                               + (Round > 0 ? u'_' + QString::number(Round) : QString())
                                               + QStringLiteral("_Btn")));
    b->setText(Caption);
    // These fields are what a click will post: class, memo, round and offered quantity. The
    // caption doubles as the memo, so the round's own name reaches the ledger line.
    b->EClassName = EClass;
    b->EClassMemo = Caption;
    b->EClassRnd = Round;
    b->EClassQty = Qty;
    PaintButton(b, Color, false);
    BoldFont(b, 0);
    b->setVisible(Visible);
    // The width follows the caption at eight pixels a character; SpreadButtonRow widens it later
    // to fill the row.
    Place(b, 8 * int(Caption.size()), 60, 2, 2, Top, Left, control ? control->width() : 0);
    QObject::connect(b, &QPushButton::clicked, b, [b] { PostChargeButton(b); });
    return b;
}

void AddPriorButton(QWidget *Page, const QString &EClass, int &Top, int &Left)
{
    auto *control = Ctl<QTabWidget>("rChargesControl");
    auto *b = new TChargeBtn(Page);
    b->setObjectName(UniqueChildName(Page, QStringLiteral("Prior_") + PriorKey(EClass) + QStringLiteral("_Btn")));
    b->setText(QStringLiteral("Prior"));
    b->EClassName = EClass;
    BoldFont(b, 0);
    Place(b, 45, 45, 2, 2, Top, Left, control ? control->width() : 0);
    b->setVisible(true);
    // First in the page's tab order.
    if (QWidget *next = Page->nextInFocusChain(); next && next != b)
        QWidget::setTabOrder(b, next);
    QObject::connect(b, &QPushButton::clicked, b, [b] { ShowFirstClassPage(b); });
}

QWidget *FindChargeSheet(const QString &PageName) { return ButtonSheet(Ctl<QTabWidget>("rChargesControl"), PageName); }

// Treats each distinct y on a page as one row and has it spread to the page's width. Spreading
// changes x and width but not y, so the list of rows stays right while it is worked through.
void LayoutChargePages()
{
    auto *control = Ctl<QTabWidget>("rChargesControl");
    if (!control)
        return;
    for (int page = 0; page < control->count(); ++page) {
        QList<int> tops;
        for (QWidget *w : control->widget(page)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!tops.contains(w->y()))
                tops << w->y();
        for (int top : tops)
            SpreadButtonRow(page, top);
    }
    if (control->count() > 0)
        control->setCurrentIndex(0);
}

// Shares the free width at the right of one row among its buttons and then shows the page's
// children. A row that already reaches the edge keeps its sizes.
void SpreadButtonRow(int PageIndex, int Top)
{
    auto *control = Ctl<QTabWidget>("rChargesControl");
    if (!control || PageIndex < 0 || PageIndex >= control->count())
        return;
    const QList<QWidget *> kids = control->widget(PageIndex)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<QWidget *> row;
    for (QWidget *w : kids)
        if (w->y() == Top)
            row << w;
    if (!row.isEmpty()) {
        // Buttons were placed left to right, so the last child of the row is its right end; 10
        // pixels stay free as a margin. In a control 500 wide, three buttons of 130 end at 396,
        // which leaves 500 - 396 - 10 = 94 and lets each grow by 31.
        const int free = control->width() - (row.last()->x() + row.last()->width()) - 10;
        if (free > 0) {
            const int grow = int(std::nearbyint(double(free) / row.size()));
            for (int i = 0; i < row.size(); ++i) {
                // A button moves after its left neighbour has been widened, so it lands one pixel
                // beyond the new edge. In the example the buttons go to 2, 164 and 326, and the
                // row ends at 487.
                if (i > 0)
                    row[i]->move(row[i - 1]->x() + row[i - 1]->width() + 1, row[i]->y());
                row[i]->resize(row[i]->width() + grow, row[i]->height());
            }
        }
    }
    for (QWidget *w : kids)
        w->setVisible(true);
}

// ---------------------------------------------------------------- clicks

void SelectSection(QObject *Sender)
{
    auto *b = dynamic_cast<TSectionBtn *>(Sender);
    if (!b)
        return;
    Turn("RetailControl", "SalesTab");
    Turn("SalesControl", "rMainSheet");
    if (MainView)
        MainView->SetControlText(QStringLiteral("SectionHeader"), b->SName);
    // Set before RefreshSectionNames, so that the list is filled for the new section and not the
    // previous one.
    SysObj->Section = b->Section;
    SysObj->SectionName = b->SName;
    SysObj->SectionButtons = b->Buttons;
    // The list follows the section also when it shows tiles: the account
    // commands work on its rows.
    RefreshSectionNames();
    if (b->Buttons == u"Listed") {
        Turn("SectionControl", "ListedTab");
    } else {
        Turn("SectionControl", "TiledTab");
        Turn(Ctl<QTabWidget>("TiledControl"), b->LinkSheet);
    }
}

// Makes the tile's account current and opens its sheet. SysObj gets both the account and its
// section, since the list may have to be loaded for that section below.
void SelectNameButton(QObject *Sender)
{
    auto *b = dynamic_cast<TNamesBtn *>(Sender);
    if (!b)
        return;
    SysObj->RiderID = b->RiderID;
    SysObj->RName = b->RName;
    SysObj->Section = b->Section;
    SysObj->SectionName = b->SName;
    // The tile's account becomes the list's current row, which the account
    // commands (notes, delete) act on.
    TQuery &names = *QryMod->rNamesQry;
    // The list may be closed or may stand on other accounts. It is refreshed just when the account
    // is not found, which spares a reload on most clicks within a section.
    if (!names.Active() || !names.Locate(QStringLiteral("RIDERID"), b->RiderID)) {
        RefreshSectionNames();
        if (names.Active())
            names.Locate(QStringLiteral("RIDERID"), b->RiderID);
    }
    Shown(Ctl("rDeleteBtn"), true);
    Shown(Ctl("rNotesBtn"), true);
    ShowRiderAccount();
}

void ShowClassCharges(QObject *Sender)
{
    // Turns to the page kept in the link button; without a page the click does nothing.
    auto *b = dynamic_cast<TChargeBtn *>(Sender);
    if (b && b->LinkSheet)
        Turn(Ctl<QTabWidget>("rChargesControl"), b->LinkSheet);
}

// Each "Prior" button leads to the first page, so the sender does not matter.
void ShowFirstClassPage(QObject *)
{
    if (auto *control = Ctl<QTabWidget>("rChargesControl"); control && control->count() > 0)
        control->setCurrentIndex(0);
}

void PostChargeButton(QObject *Sender) { PostRetailCharge(dynamic_cast<TChargeBtn *>(Sender)); }

// ---------------------------------------------------------------- posting

void PostRetailCharge(TChargeBtn *Btn)
{
    if (!Btn)
        return;
    // The buttons may be built again while the keypad is open.
    const TRetailCharge charge{Btn->EClassName, Btn->EClassMemo, Btn->EClassRnd};
    if (NumPadFrm) {
        NumPadFrm->NumPadVal->setText(QString::number(Btn->EClassQty));
        // The offered quantity goes as soon as another is typed.
        NumPadFrm->NumPadVal->selectAll();
        NumPadFrm->setWindowTitle(Btn->EClassMemo.isEmpty() ? Btn->EClassName : Btn->EClassMemo);
        // Cancelling the keypad leaves before anything is written.
        if (Dialogs::ShowModal(NumPadFrm) != mrOk)
            return;
    }
    // The keypad leaves its number in SysObj->NumPadValue. Zero, a negative number and one above
    // MaxRetailQty are refused here, and again in WriteRetailCharge for other callers.
    const int qty = SysObj->NumPadValue;
    if (qty <= 0 || qty > MaxRetailQty) {
        // In the status line, not a box: the next item's click and Enter
        // are the cashier's next sale, never this message's answer.
        Dialogs::Notice(
            QStringLiteral("The quantity must be a whole number from 1 to %1. Nothing was charged.").arg(MaxRetailQty));
        return;
    }
    WriteRetailCharge(charge, qty);
}

// Stores one charge for the current account and refreshes its sheet. The result is true after the
// commit and false when nothing was stored. A quantity of 3 makes one ledger line with GOS 3 and,
// where run-list rows apply, three rows in Riders pointing to that line.
bool WriteRetailCharge(const TRetailCharge &Btn, int Qty)
{
    using namespace ChargeCalc;
    if (Qty <= 0 || Qty > MaxRetailQty || !AccountsListed())
        return false;
    TWaitCursor wait;
    // The sheet lists this account's lines, with no change of its own pending.
    TQuery &lines = *QryMod->rJournalQry;
    // The open sheet must belong to SysObj's account, event and association, because the new line
    // is appended to it. If a parameter differs, or the sheet is being edited or has unsaved
    // changes, it is loaded again first.
    if (!lines.Active() || lines.ParamByName(QStringLiteral("RiderID")).Value != QVariant(SysObj->RiderID)
        || lines.ParamByName(QStringLiteral("Event")).Value != QVariant(SysObj->Event)
        || lines.ParamByName(QStringLiteral("Association")).Value != QVariant(SysObj->Association)
        || lines.State() != TDataSetState::Browse || lines.UpdatesPending())
        ShowRiderJournal();
    // ShowRiderJournal can return without opening the sheet, for instance with no event selected.
    if (!lines.Active())
        return false;
    bool stored = false;
    // The sheet's newest line: a new line numbered right after it means no
    // other workstation wrote a line meanwhile, and the sheet is as stored.
    int newest = 0, added = 0;
    const int recIndex = lines.FieldByName(QStringLiteral("REC"))->Index;
    // Must be asked before the append, which changes the sheet's row count. When the sums no
    // longer hold, the highest REC is looked for row by row.
    const bool summed = Listed().Hold(lines);
    if (summed)
        newest = Listed().Newest;
    else
        for (int row = 0; row < lines.RecordCount(); ++row)
            newest = std::max(newest, lines.RowValue(row, recIndex).toInt());
    try {
        // From here to Commit the reads and both inserts belong to one unit, so a ledger line is
        // not stored without its run-list rows.
        TLocalWork work;
        // The unit began on a fresh snapshot: its reads need no second one.
        ServerMod->BKTransaction->MarkDirty();
        // The class, its round and the class's account in one read.
        static QPointer<TQuery> classRead;
        TQuery *cls = &Kept(
            classRead, QStringLiteral("SELECT C.USE, C.FEE, C.DESCRIPTION, D.REC AS D_REC, D.FEE AS D_FEE, A.ACCOUNT "
                                      "FROM EClasses C LEFT JOIN EClassesDet D ON D.Association = C.Association AND "
                                      "D.Event = C.Event AND D.EClass = C.EClass AND D.Round_Num = :Round_Num "
                                      "LEFT JOIN Accounts A ON A.Association = C.Association AND A.Description = "
                                      "C.Description WHERE C.Association = :Association and C.Event = :Event and "
                                      "C.EClass = :EClass"));
        cls->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        cls->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        cls->ParamByName(QStringLiteral("EClass")) = Btn.EClass;
        cls->ParamByName(QStringLiteral("Round_Num")) = Btn.Round;
        cls->Open();
        TClassRow c;
        TRoundRow r;
        int matching = 0;
        // The joins are outer, so a class comes back even without the round or the account. D_REC
        // is null just when the round is missing, which tells that case from a round that exists
        // with a null fee.
        if (!cls->IsEmpty()) {
            c.Found = true;
            c.Use = cls->FieldByName(QStringLiteral("USE"))->AsBoolean();
            c.Fee = cls->FieldByName(QStringLiteral("FEE"))->AsCurrency();
            c.Description = cls->FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
            if (!cls->FieldByName(QStringLiteral("D_REC"))->IsNull()) {
                r.Found = true;
                r.Fee = cls->FieldByName(QStringLiteral("D_FEE"))->AsCurrency();
            }
            matching = cls->FieldByName(QStringLiteral("ACCOUNT"))->AsInteger();
        }
        TLine line;
        bool runs = false;
        // Both the class and the round are needed for a class charge. Otherwise the button's class
        // name is looked up as an item's description, and such a charge makes no run-list rows.
        if (c.Found && r.Found) {
            const TPricing p = Price(c, r, matching, SysObj->SalesAccount);
            line.EClass = Btn.EClass;
            line.RMemo = Btn.Memo;
            line.Price = p.Price;
            line.Account = p.Account;
            runs = MainView && MainView->Ticked(TMainView::TOption::UpdRiders);
            // The animal of the account, where the horses panel shows it.
            TQuery &horses = *QryMod->HorsesQry;
            // The panel may be hidden or still list another account's animals, so its horse is
            // used only when the row belongs to the account being charged.
            if (MainView && MainView->GridShown(TMainView::TGrid::Horses) && horses.Active() && !horses.IsEmpty()
                && horses.FieldByName(QStringLiteral("RIDERID"))->AsInteger() == SysObj->RiderID)
                line.Horse = horses.FieldByName(QStringLiteral("HORSE"))->AsString();
        } else {
            auto item = LocalQuery(QStringLiteral("Select * From eItems where Association = :Association and Event = "
                                                  ":Event and Description = :Description"),
                                   With(EventScope(), {{QStringLiteral("Description"), Btn.EClass}}));
            item->Open();
            // Neither a class round nor an item: the sheet is shown again and the unit is left
            // without a commit.
            if (item->IsEmpty()) {
                ShowRiderJournal();
                return false;
            }
            TItemRow i;
            i.Description = item->FieldByName(QStringLiteral("DESCRIPTION"))->AsString();
            i.Credit = item->FieldByName(QStringLiteral("CREDIT"))->AsCurrency();
            i.Account = item->FieldByName(QStringLiteral("ACCOUNT"))->AsInteger();
            line = ItemLine(i, Btn.Round, Qty);
        }
        // The quantity goes into a single ledger line, so the first line of the result is the one
        // that is used.
        line = Lines(line, Qty, false).front();
        line.Round = Btn.Round;
        // The line goes in through the account sheet's list, so the sheet
        // shows it without reading the account again.
        TQuery &j = *QryMod->rJournalQry;
        // The sheet's grid is drawn again once, for the stored line, not
        // for every value put into it.
        struct TQuiet {
            TQuery &Q;
            explicit TQuiet(TQuery &q) : Q(q) { Q.DisableControls(); }
            ~TQuiet() { Q.EnableControls(); }
        } quiet(j);
        j.Append(); // the new row's keys, user, date and account
        const auto put = [&j](const char *name, const QVariant &v) { j.FieldByName(QString::fromLatin1(name))->SetValue(v); };
        put("ECLASS", line.EClass);
        put("RNAME", SysObj->RName);
        put("ROUND_NUM", Btn.Round);
        put("GOS", Qty);
        put("RMEMO", line.RMemo);
        j.FieldByName(QStringLiteral("PRICE"))->SetAsCurrency(line.Price);
        put("ACCOUNT", line.Account);
        j.FieldByName(QStringLiteral("CREDIT"))->SetAsCurrency(line.Credit);
        // No horse is stored as null and not as empty text.
        put("HORSE", line.Horse.isEmpty() ? QVariant() : QVariant(line.Horse));
        j.Post();
        // Post ends the edit in the sheet and ApplyUpdates sends the row to the database inside
        // the open unit. It has to precede the run-list inserts, which store this row's REC in
        // GJRec.
        j.ApplyUpdates();
        const int rec = j.FieldByName(QStringLiteral("REC"))->AsInteger();
        added = rec;
        if (runs) {
            static QPointer<TQuery> runInsert;
            TQuery *run = &Kept(
                runInsert, QStringLiteral("Insert Into Riders (Rec, UserName, Association, Event, EClass, Round_Num, "
                                          "RiderID, RName, Horse, GJRec) VALUES (:Rec, :UserName, :Association, "
                                          ":Event, :EClass, :Round_Num, :RiderID, :RName, :Horse, :GJRec)"));
            // Many rows take a while: the panel counts them and its Cancel
            // drops the whole charge.
            struct TShown {
                TProgress P;
                bool On;
                // The panel appears from 21 rows up. The destructor takes it down on every way
                // out, including the EAbort thrown on Cancel.
                explicit TShown(int qty) : On(qty > 20)
                {
                    if (!On)
                        return;
                    P.Start(QStringLiteral("Adding %1 run-list rows").arg(qty), qty);
                    P.Cancellable(true);
                }
                ~TShown()
                {
                    if (!On)
                        return;
                    P.Cancellable(false);
                    P.Finish();
                }
            } shownProgress(Qty);
            TProgress &progress = shownProgress.P;
            const bool shown = shownProgress.On;
            // The rows' numbers in one block: one trip to the sequence, not one a row.
            const int firstRun = Qty > 1 ? NextMod->NextKeys(QStringLiteral("Riders"), QStringLiteral("REC"), Qty)
                                         : NextMod->NextRiderRec();
            for (int i = 0; i < Qty; ++i) {
                if (shown) {
                    progress.Step();
                    if (progress.Cancelled())
                        throw EAbort();
                }
                run->ParamByName(QStringLiteral("Rec")) = firstRun + i;
                run->ParamByName(QStringLiteral("UserName")) = SysObj->UserName;
                run->ParamByName(QStringLiteral("Association")) = SysObj->Association;
                run->ParamByName(QStringLiteral("Event")) = SysObj->Event;
                run->ParamByName(QStringLiteral("EClass")) = Btn.EClass;
                run->ParamByName(QStringLiteral("Round_Num")) = Btn.Round;
                run->ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
                run->ParamByName(QStringLiteral("RName")) = SysObj->RName;
                run->ParamByName(QStringLiteral("Horse")) = line.Horse.isEmpty() ? QVariant() : QVariant(line.Horse);
                run->ParamByName(QStringLiteral("GJRec")) = rec;
                run->ExecSQL();
            }
        }
        work.Commit();
        // Set after Commit has returned, so a commit that fails still counts as not stored.
        stored = true;
    } catch (const EDatabaseError &e) {
        // Takes the unsaved line out of the sheet's list. As stored is still false, the account is
        // read again below.
        QryMod->rJournalQry->CancelUpdates();
        ShowNotSaved(e.Message);
    } catch (const EAbort &) {
        QryMod->rJournalQry->CancelUpdates();
        Dialogs::Notice(QStringLiteral("The charge was cancelled. Nothing was charged."));
    }
    // The sheet as stored: the other workstations sell on the same account.
    if (stored && newest > 0 && added == newest + 1) {
        TListedSums &sums = Listed();
        const int last = lines.RecordCount() - 1;
        // Only the new line came in since the sheet was summed: it is added
        // to the sums, which are exact, so they are the sheet's full sums.
        if (summed && last == sums.Rows && lines.RowValue(last, recIndex).toInt() == added) {
            // DEBIT is not among the values put in above, so both amounts are read back from the
            // row itself.
            const QVariant d = lines.RowValue(last, lines.FieldByName(QStringLiteral("DEBIT"))->Index);
            const QVariant c = lines.RowValue(last, lines.FieldByName(QStringLiteral("CREDIT"))->Index);
            if (!d.isNull())
                sums.Debits += CurrencyFromVariant(d);
            if (!c.isNull())
                sums.Credits += CurrencyFromVariant(c);
            sums.Rows = last + 1;
            sums.Newest = added;
            // Taken after the append and its update, so Hold is true again at the next sale and
            // that one can take the short way as well.
            sums.Changes = lines.ChangeCount();
            Turn("RetailControl", "SalesTab");
            Turn("SalesControl", "rAccountSheet");
            ShowListedSums(sums);
        } else
            ShowListedBalance();
    } else
        ShowRiderJournal();
    return stored;
}

// ---------------------------------------------------------------- the account sheet

void ShowRiderAccount()
{
    Turn("RetailControl", "SalesTab");
    Turn("SalesControl", "rAccountSheet");
    if (MainView)
        MainView->SetControlText(QStringLiteral("raHeader"),
                                 SysObj->SectionName.isEmpty() ? SysObj->RName
                                                               : SysObj->SectionName + QStringLiteral(" - ") + SysObj->RName);
    ShowRiderJournal();
}

// Reads the current account's lines from the ledger and shows their balance. Without an event or a
// listed account it returns and leaves the sheet as it was.
void ShowRiderJournal()
{
    if (SysObj->Event < 1 || !AccountsListed())
        return;
    Turn("RetailControl", "SalesTab");
    Turn("SalesControl", "rAccountSheet");
    TQuery &q = *QryMod->rJournalQry;
    q.Close();
    // The sheet's columns only: the ledger's wide text columns make a
    // reload after each sale slow.
    q.SetSQL(QStringLiteral("SELECT REC, USERNAME, ASSOCIATION, EVENT, ECLASS, ROUND_NUM, JDATE, USERCODE, ACCOUNT, "
                            "DEBIT, CREDIT, PRICE, GOS, RMEMO, RIDERID, RNAME, HORSE, TRANSID FROM Journal WHERE "
                            "Association = :Association and Event = :Event and RiderID = :RiderID ORDER BY Rec Asc"));
    q.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    q.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    q.ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
    q.Open();
    ShowListedBalance();
}

// The balance of the sheet's lines, as the sum over the ledger gives it.
void ShowListedBalance()
{
    TQuery &q = *QryMod->rJournalQry;
    Turn("RetailControl", "SalesTab");
    Turn("SalesControl", "rAccountSheet");
    // Field positions are looked up once, before the loop, instead of by name for every row.
    const int debit = q.FieldByName(QStringLiteral("DEBIT"))->Index;
    const int credit = q.FieldByName(QStringLiteral("CREDIT"))->Index;
    const int rec = q.FieldByName(QStringLiteral("REC"))->Index;
    TListedSums sums;
    for (int row = 0; row < q.RecordCount(); ++row) {
        const QVariant d = q.RowValue(row, debit), c = q.RowValue(row, credit);
        // A null amount is left out, as SQL's SUM does.
        if (!d.isNull())
            sums.Debits += CurrencyFromVariant(d);
        if (!c.isNull())
            sums.Credits += CurrencyFromVariant(c);
        sums.Newest = std::max(sums.Newest, q.RowValue(row, rec).toInt());
    }
    // Sheet, row count and change count are recorded with the sums; Hold compares them later to
    // decide whether the sums still fit.
    sums.Sheet = &q;
    sums.Rows = q.RecordCount();
    sums.Changes = q.ChangeCount();
    Listed() = sums;
    ShowListedSums(sums);
}

// Updates the DUE value of the current account in the open list without loading the list again, so
// its current row and position need not change.
void ShowAccountDue()
{
    if (!AccountsListed())
        return;
    TQuery &names = *QryMod->rNamesQry;
    TField *id = names.FindField(QStringLiteral("RIDERID")), *due = names.FindField(QStringLiteral("DUE"));
    // Outside browse state a row is being edited, and the list is left alone.
    if (!id || !due || names.State() != TDataSetState::Browse)
        return;
    auto q = LocalQuery(QStringLiteral("SELECT DUE FROM AllNames WHERE Association = :Association AND RiderID = :RiderID"),
                        {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("RiderID"), SysObj->RiderID}});
    q->Open();
    if (q->IsEmpty())
        return;
    // A null in the table stays null in the list and is not turned into false.
    const QVariant stored = q->Fields().at(0)->IsNull() ? QVariant() : QVariant(q->Fields().at(0)->AsBoolean());
    // The function is asked for a value row by row: the current account's rows get the stored
    // value, and other rows get back the value they already have.
    names.SetStoredValues(due->Index, [&](int row) {
        return names.RowValue(row, id->Index).toInt() == SysObj->RiderID ? stored : names.RowValue(row, due->Index);
    });
}

// Works the balance out from the ledger by a sum in the database, so the sheet need not be open or
// belong to this account. With no accounts listed the balance is shown as zero.
void ShowRiderBalance()
{
    SysObj->Balance = Currency();
    if (AccountsListed()) {
        auto q = LocalQuery(QStringLiteral("SELECT SUM(Debit) AS Debits, SUM(Credit) AS Credits FROM Journal WHERE Association = "
                                           ":Association and Event = :Event and RiderID = :RiderID"),
                            With(EventScope(), {{QStringLiteral("RiderID"), SysObj->RiderID}}));
        q->Open();
        // Rounded side by side like the sheet's own sums, so the figure does not change with the
        // way it was obtained.
        const Currency debits = q->FieldByName(QStringLiteral("DEBITS"))->AsCurrency().RoundTo(2);
        const Currency credits = q->FieldByName(QStringLiteral("CREDITS"))->AsCurrency().RoundTo(2);
        SysObj->Balance = (debits - credits).RoundTo(2);
    }
    ShowMoney(Ctl("rBalance"), SysObj->Balance);
}
