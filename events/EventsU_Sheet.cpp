// The race-entry button sheet of the ledger (or the memo list in its
// place), and the point-of-sale name tiles built the same way.

#include "EventsU.h"

#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QCoreApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

#include "accounting/RetailU.h"
#include "core/AssocU.h"
#include "core/CtrlsU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "races/RacesU.h"

namespace {

// Fills the charge control with buttons, or the MemoVal table with rows, from the event's classes,
// rounds and items. InitRaceLedger drives it: it empties what the last load left, walks the
// classes and then the items, and sends each offer to NewRaceChargeBtn or Insert. The running bTop
// and bLeft pass by reference through Place, so each button lands after the one before. Buttons on
// the common sheet are made hidden, and AlignRaceBtns later stretches the rows and shows them. A
// click ends in one of the Ex methods, which change the page or post the charge through RaceObj.
QTabWidget *ChargesControl()
{
    return MainView ? qobject_cast<QTabWidget *>(MainView->Control(QStringLiteral("ChargeBtnsControl"))) : nullptr;
}

// Compared in lower case, so the letter case of the setting does not matter. It selects the low,
// single-line buttons and the sheet that grows with them.
bool PointOfSale() { return SysObj->UInterface.toLower() == u"merisand"; }

} // namespace

namespace {

void Bold(QPushButton *b, bool underline)
{
    QFont f = b->font();
    f.setBold(true);
    f.setUnderline(underline);
    b->setFont(f);
}

// The row rule of every sheet button: a button that does not fit starts a
// new row; the next one goes right of it.
void Place(QWidget *b, int width, int height, int gap, int &bTop, int &bLeft, int sheetWidth)
{
    // On a sheet 400 wide, buttons of width 120 start at 2, 124 and 246; a fourth at 368 would
    // need 490, so it goes to left 2 of the next row, height + 2 lower. With a sheetWidth of 0, as
    // when there is no control, each button takes a new row.
    int right = bLeft + width + 2;
    if (right > sheetWidth) {
        bTop += height + 2;
        bLeft = 2;
        right = width + gap;
    }
    b->setGeometry(bLeft, bTop, width, height);
    bLeft = right;
}

// Leaves 36 below the top of the last row and stops at 126: a bTop of 2 gives 38, 29 gives 65, and
// from 90 on the height stays 126. Both branches give 126 at 90, so the height does not jump
// there.
void GrowSheet(int bTop)
{
    if (QTabWidget *c = ChargesControl())
        c->setFixedHeight(bTop + 30 > 120 ? 126 : bTop + 36);
}

// Takes order by reference and raises it after use, so classes, rounds and items share one
// unbroken sequence, which RefreshMemoVal sorts by. Put and Gos are fixed in the statement the
// caller prepared.
void Insert(TQuery &ins, const QString &eclass, int &order, const QString &memo, int round)
{
    ins.ParamByName(QStringLiteral("Rec")) = NextMod->NextKey(QStringLiteral("MemoVal"));
    ins.ParamByName(QStringLiteral("UserID")) = SysObj->UserID;
    ins.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    ins.ParamByName(QStringLiteral("Event")) = SysObj->Event;
    ins.ParamByName(QStringLiteral("EClass")) = eclass;
    ins.ParamByName(QStringLiteral("EOrder")) = order++;
    ins.ParamByName(QStringLiteral("RMemo")) = memo;
    ins.ParamByName(QStringLiteral("Round_Num")) = round;
    ins.ExecSQL();
}

} // namespace

void TEventObj::InitRaceLedger()
{
    QTabWidget *control = ChargesControl();
    auto *lookup = MainView ? qobject_cast<QComboBox *>(MainView->Control(QStringLiteral("MemoLuCombo"))) : nullptr;
    if (lookup)
        lookup->clear();
    MemoLu.clear();
    if (control && CtrlsObj)
        CtrlsObj->ClearCtrl(control);
    const QVariantHash scope{{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("Event"), SysObj->Event}};
    TLocalWork work;
    // Removes all of this user's rows, whatever association or event they were made for; other
    // users' rows stay.
    LocalQuery(QStringLiteral("DELETE FROM MemoVal WHERE UserID = :UserID"), {{QStringLiteral("UserID"), SysObj->UserID}})
        ->ExecSQL();
    // bLeft keeps the place on the common sheet, while flowLeft goes back to 2 for each flowing
    // class, whose buttons start at the left edge of a page of their own. bTop is shared by both.
    int bTop = 2, bLeft = 2, flowLeft = 2, order = 1;
    const bool buttons = UseBtns && control;
    auto ins = LocalQuery(QStringLiteral("INSERT INTO MemoVal (Rec, UserID, Association, Event, EClass, EOrder, RMemo, "
                                         "Round_Num, Put, Gos) VALUES (:Rec, :UserID, :Association, :Event, :EClass, "
                                         ":EOrder, :RMemo, :Round_Num, FALSE, 1)"));
    auto rounds = LocalQuery(QStringLiteral("SELECT Round_Num, RName, NoPay FROM EClassesDet WHERE Association = "
                                            ":Association AND Event = :Event AND EClass = :EClass ORDER BY Round_Num ASC"));
    auto addEntry = [&](const QString &memo) {
        MemoLu << memo;
        if (lookup)
            lookup->addItem(memo);
    };
    for (const bool race : {true, false}) {
        QVariantHash byKind = scope;
        byKind[QStringLiteral("Race")] = race;
        auto classes = LocalQuery(QStringLiteral("SELECT EClass, Use, Flow, EColor FROM EClasses WHERE Association = "
                                                 ":Association AND Event = :Event AND Race = :Race AND COALESCE(Pos, "
                                                 "FALSE) = FALSE ORDER BY EOrder ASC"),
                                  byKind);
        classes->Open();
        for (; !classes->Eof(); classes->Next()) {
            const QString name = classes->Fields().at(0)->AsString(), color = classes->Fields().at(3)->AsString();
            // A class marked Use is offered once as a whole, as round 1, and its rounds are never
            // read. Any other class is offered only through its rounds.
            if (classes->Fields().at(1)->AsBoolean()) {
                addEntry(name);
                if (buttons)
                    NewRaceChargeBtn(SetBtnSheet(QStringLiteral("cBtnSheet")), false, name, name, color, 1, 1, bTop, bLeft);
                else
                    Insert(*ins, name, order, name, 1);
                continue;
            }
            const bool flow = classes->Fields().at(2)->AsBoolean();
            QWidget *page = nullptr;
            if (buttons) {
                page = SetBtnSheet(QStringLiteral("cBtnSheet"));
                if (flow) {
                    flowLeft = 2;
                    // From here page is the class's own sheet instead of the common one, so the
                    // round buttons below land there.
                    page = NewRaceEClassBtn(page, name, name, color, bTop, bLeft);
                }
            }
            rounds->Close();
            rounds->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            rounds->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            rounds->ParamByName(QStringLiteral("EClass")) = name;
            rounds->Open();
            for (; !rounds->Eof(); rounds->Next()) {
                TField *nopay = rounds->Fields().at(2);
                // A race round of unknown pay is not offered; another
                // class's is.
                if (nopay->IsNull() ? race : nopay->AsBoolean())
                    continue;
                const int round = rounds->Fields().at(0)->AsInteger();
                const QString rname = rounds->Fields().at(1)->AsString();
                // A round without a name is offered under its class's name; its button then has
                // equal caption and class and shows a single line.
                const QString memo = rname.isEmpty() ? name : rname;
                addEntry(memo);
                if (!buttons) {
                    Insert(*ins, name, order, memo, round);
                } else if (flow) {
                    // Tested before each offered round, but true only while the page is still
                    // empty, so the button back comes first and leftmost. A class whose rounds are
                    // all skipped never gets here.
                    if (page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
                        NewPriorRaceBtn(page, name, bTop, flowLeft);
                    NewRaceChargeBtn(page, true, name, memo, color, round, 1, bTop, flowLeft);
                } else {
                    NewRaceChargeBtn(page, false, name, memo, color, round, 1, bTop, bLeft);
                }
            }
        }
    }
    auto items = LocalQuery(QStringLiteral("SELECT Description, EColor FROM EItems WHERE Association = :Association AND "
                                           "Event = :Event"),
                            scope);
    items->Open();
    for (; !items->Eof(); items->Next()) {
        const QString description = items->Fields().at(0)->AsString();
        addEntry(description);
        if (buttons)
            NewRaceChargeBtn(SetBtnSheet(QStringLiteral("cBtnSheet")), false, description, description,
                             items->Fields().at(1)->AsString(), 0, 1, bTop, bLeft);
        else
            Insert(*ins, description, order, description, 1);
    }
    // The rows are committed before RefreshMemoVal reopens the queries that list them.
    work.Commit();
    QCoreApplication::processEvents();
    if (!UseBtns)
        RefreshMemoVal();
    HideCharges(true);
    HideCharges(false);
}

QWidget *TEventObj::SetBtnSheet(const QString &SheetName)
{
    return ButtonSheet(ChargesControl(), SheetName);
}

// Makes two things: the underlined class button on ParentTab and the class's own page, which is
// returned so that the caller can fill it. LinkSheet ties them together, and ExRaceEClassBtn
// follows it on a click. The button stays hidden until AlignRaceBtnRow shows it.
QWidget *TEventObj::NewRaceEClassBtn(QWidget *ParentTab, const QString &ClassStr, const QString &CapStr,
                                     const QString &EColor, int &bTop, int &bLeft)
{
    auto *b = new TChargeBtn(ParentTab);
    b->setObjectName(UniqueChildName(ParentTab, QStringLiteral("EClass_") + ButtonKey(ClassStr) + QStringLiteral("_Btn")));
    b->setText(CapStr);
    b->EClassName = ClassStr;
    b->EClassRnd = 0;
    b->EClassQty = 0;
    Bold(b, true);
    PaintButton(b, EColor, true);
    b->setVisible(false);
    Place(b, 8 * int(CapStr.size()), 25, 2, bTop, bLeft, ChargesControl() ? ChargesControl()->width() : 0);
    GrowSheet(bTop);
    // The button is also the context of the connection, so the connection ends with the button.
    // The lambda holds this as well, so the event object has to outlive its buttons.
    QObject::connect(b, &QPushButton::clicked, b, [this, b] { ExRaceEClassBtn(b); });
    QWidget *page = SetBtnSheet(ClassStr + QStringLiteral("Tab"));
    b->LinkSheet = page;
    return page;
}

// BtnFlow tells where the button goes: true for a class's own page, where it shows at once, false
// for the common sheet, where it waits for the alignment. Class, memo, round and quantity are
// stored on the button, which is all that PostBtnCharges is handed.
TChargeBtn *TEventObj::NewRaceChargeBtn(QWidget *ParentTab, bool BtnFlow, const QString &ClassStr,
                                        const QString &CapStr, const QString &EColor, int Rnd, int Qty, int &bTop,
                                        int &bLeft)
{
    auto *b = new TChargeBtn(ParentTab);
    b->setObjectName(UniqueChildName(ParentTab, QStringLiteral("Charge_") + ButtonKey(ClassStr)
                                + (Rnd > 0 ? u'_' + QString::number(Rnd) : QString()) + QStringLiteral("_Btn")));
    // On the sheet of all classes a go's button names its class above the
    // go, so that two classes' "Go 1" are told apart; a class's own sheet
    // needs no name.
    const bool named = !BtnFlow && !PointOfSale() && CapStr != ClassStr;
    b->setText(named ? ClassStr + u'\n' + CapStr : CapStr);
    b->EClassName = ClassStr;
    b->EClassMemo = CapStr;
    b->EClassRnd = Rnd;
    b->EClassQty = Qty;
    Bold(b, false);
    PaintButton(b, EColor, false);
    b->setVisible(BtnFlow);
    const int height = PointOfSale() ? 25 : 60;
    // The longer of the two lines sets the width, at 8 pixels a character: class "Barrels" over
    // "Go 1" counts 7 characters and gives 56.
    const int chars = int(std::max(CapStr.size(), named ? ClassStr.size() : 0));
    Place(b, 8 * chars, height, 2, bTop, bLeft, ChargesControl() ? ChargesControl()->width() : 0);
    if (PointOfSale())
        GrowSheet(bTop);
    QObject::connect(b, &QPushButton::clicked, b, [this, b] { ExRaceChargeBtn(b); });
    return b;
}

void TEventObj::NewPriorRaceBtn(QWidget *ParentTab, const QString &ClassStr, int &bTop, int &bLeft)
{
    auto *b = new TChargeBtn(ParentTab);
    b->setObjectName(UniqueChildName(ParentTab, QStringLiteral("Prior_") + PriorKey(ClassStr) + QStringLiteral("_Btn")));
    b->setText(QStringLiteral("Prior"));
    b->EClassName = ClassStr;
    b->EClassQty = 0;
    Bold(b, false);
    Place(b, 45, 25, 4, bTop, bLeft, ChargesControl() ? ChargesControl()->width() : 0);
    b->setVisible(true);
    if (QTabWidget *c = ChargesControl())
        c->setFixedHeight(bTop + 30);
    QObject::connect(b, &QPushButton::clicked, b, [this, b] { ExPriorRaceBtn(b); });
}

// Works from finished geometry, so it has to run after the buttons are placed. Buttons with the
// same y form a row; aligning changes only x and width, so the collected tops stay valid. The
// height is only ever raised here.
void TEventObj::AlignRaceBtns()
{
    QTabWidget *control = ChargesControl();
    if (!control)
        return;
    int bottom = 0;
    for (int page = 0; page < control->count(); ++page) {
        QList<int> tops;
        for (QWidget *w : control->widget(page)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!tops.contains(w->y()))
                tops << w->y();
            bottom = std::max(bottom, w->y() + w->height());
        }
        for (int top : tops)
            AlignRaceBtnRow(page, top);
    }
    // The sheet is as tall as its tallest page: no button is cut off.
    if (control->height() < bottom + 8)
        control->setFixedHeight(bottom + 8);
    if (control->count() > 0)
        control->setCurrentIndex(0);
}

// Shares the free width out evenly. In a control 400 wide, buttons of 100 at 2, 104 and 206 end at
// 306; 400 - 306 - 10 leaves 84, so each gains 28 and they end up at 2, 131 and 260, the last
// ending at 388. The 10 kept back also takes up what rounding adds. The last child of the row
// counts as the rightmost, so the buttons must be made from left to right.
void TEventObj::AlignRaceBtnRow(int PageNdx, int bTop)
{
    QTabWidget *control = ChargesControl();
    if (!control || PageNdx < 0 || PageNdx >= control->count())
        return;
    const QList<QWidget *> kids = control->widget(PageNdx)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<QWidget *> row;
    for (QWidget *w : kids)
        if (w->y() == bTop)
            row << w;
    if (!row.isEmpty()) {
        const int r = row.last()->x() + row.last()->width();
        const int spare = control->width() - r - 10;
        if (spare > 0) {
            const int c = int(std::nearbyint(double(spare) / row.size()));
            for (int i = 0; i < row.size(); ++i) {
                // Uses the left neighbour's new width, so the buttons must be moved and resized
                // one after the other from the left.
                if (i > 0)
                    row[i]->move(row[i - 1]->x() + row[i - 1]->width() + 1, row[i]->y());
                row[i]->resize(row[i]->width() + c, row[i]->height());
            }
        }
    }
    // Shows every button of the page, not just this row's, and does so even when the row had no
    // width to share.
    for (QWidget *w : kids)
        w->setVisible(true);
}

void TEventObj::ExRaceEClassBtn(QObject *Sender)
{
    auto *b = dynamic_cast<TChargeBtn *>(Sender);
    QTabWidget *control = ChargesControl();
    if (b && b->LinkSheet && control)
        control->setCurrentWidget(b->LinkSheet);
}

void TEventObj::ExPriorRaceBtn(QObject *)
{
    if (QTabWidget *control = ChargesControl(); control && control->count() > 0)
        control->setCurrentIndex(0);
}

void TEventObj::ExRaceChargeBtn(QObject *Sender)
{
    if (!RaceObj || !Sender)
        return;
    RaceObj->PostBtnCharges(Sender);
    // The column is changed only when the grid has taken the focus.
    if (MainView && MainView->FocusGrid(TMainView::TGrid::Receipts))
        MainView->FocusColumn(TMainView::TGrid::Receipts, QStringLiteral("GOS"));
}

// Gives both queries the same statement and parameters, closing each before its SQL is replaced.
// The memo grid is disabled when there is nothing to pick.
void TEventObj::RefreshMemoVal()
{
    for (TQuery *q : {QryMod->MemoVal, QryMod->MemoLuVal}) {
        q->Close();
        q->SetSQL(QStringLiteral("SELECT * FROM MemoVal WHERE UserID = :UserID AND Association = :Association AND "
                                 "Event = :Event ORDER BY EOrder ASC"));
        q->ParamByName(QStringLiteral("UserID")) = SysObj->UserID;
        q->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        q->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        q->Open();
    }
    if (MainView)
        if (QWidget *grid = MainView->Grid(TMainView::TGrid::Memo))
            grid->setEnabled(!QryMod->MemoVal->IsEmpty());
}

// The section is stored in SysObj before the names are refreshed, and the rider is stored there
// before each tile is made, because NewNamesBtn reads RiderID and RName from SysObj. After the
// loop SysObj holds the last rider listed.
void TEventObj::LoadTiledSection(QWidget *TabSheet, int Section, const QString &SName)
{
    SysObj->Section = Section;
    SysObj->SectionName = SName;
    if (CtrlsObj)
        CtrlsObj->ClearSheet(TabSheet);
    RefreshSectionNames();
    TQuery &q = *QryMod->rNamesQry;
    int bTop = 8, bLeft = 8;
    for (q.First(); q.Active() && !q.Eof(); q.Next()) {
        SysObj->RiderID = q.FieldByName(QStringLiteral("RIDERID"))->AsInteger();
        SysObj->RName = q.FieldByName(QStringLiteral("RNAME"))->AsString();
        NewNamesBtn(TabSheet, Section, SName, SysObj->RName, bTop, bLeft);
    }
}

void TEventObj::NewNamesBtn(QWidget *SectionSheet, int Section, const QString &SName, const QString &RName, int &bTop,
                            int &bLeft)
{
    if (!SectionSheet)
        return;
    auto *b = new TNamesBtn(SectionSheet);
    b->setObjectName(UniqueChildName(SectionSheet, QStringLiteral("Name_") + ButtonKey(RName) + QStringLiteral("_Btn")));
    b->setText(RName);
    QFont f = b->font();
    f.setBold(true);
    f.setPointSize(12);
    b->setFont(f);
    b->LinkSheet = SectionSheet;
    b->Section = Section;
    b->SName = SName;
    b->RiderID = SysObj->RiderID;
    b->RName = SysObj->RName;
    // The minimum of 113 holds up to 14 characters, which need 112; a name of 15 makes the tile
    // 120 wide.
    const int width = std::max(113, 8 * int(RName.size()));
    int right = bLeft + width + 4;
    if (right > SectionSheet->width()) {
        bTop += 82;
        bLeft = 8;
        right = width + 4;
    }
    b->setGeometry(bLeft, bTop, width, 80);
    bLeft = right;
    b->setVisible(true);
    QObject::connect(b, &QPushButton::clicked, b, [b] { SelectNameButton(b); });
}
