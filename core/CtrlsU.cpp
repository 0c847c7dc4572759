/*
 * Moves a round's four flags between SysObj and the Ctrls table, and builds, paints, links and
 * frees the buttons and tab pages made at run time. Colours travel by name: PaintButton gets the
 * text colour's name from TextColorName, and ColorOfName turns both names into real colours.
 * ButtonSheet finds pages again by object name, so that name serves as the page's key. ClearCtrl
 * works through DeleteSheet, which works through ClearSheet, so a page's controls go before the
 * page does.
 */
#include "CtrlsU.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QPalette>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"

// Makes sure the round's row exists, then either updates it from SysObj or reads it back into
// SysObj. Both directions need the row: an UPDATE without one would change nothing and lose the
// flags silently.
void TCtrlsObj::Controls(bool WriteBool)
{
    TLocalWork work;
    auto q = LocalQuery(QStringLiteral("SELECT * FROM Ctrls") + RoundScopeWhere());
    BindRoundScope(*q);
    q->Open();
    if (q->IsEmpty()) {
        auto ins = LocalQuery(QStringLiteral(
            "INSERT INTO Ctrls (Association, Event, EClass, Round_Num, Carryover, Go, Void, Print) VALUES "
            "(:Association, :Event, :EClass, :Round_Num, :Carryover, :Go, :Void, :Print)"));
        // The insert names its round parameters as the WHERE clause does, so the same binding
        // serves both; only the four flags are left to set.
        BindRoundScope(*ins);
        for (const char *f : {"Carryover", "Go", "Void", "Print"})
            ins->ParamByName(QString::fromLatin1(f)) = false;
        ins->ExecSQL();
    }
    if (WriteBool) {
        auto upd = LocalQuery(QStringLiteral("Update Ctrls SET Carryover = :Carryover, Go = :Go, Void = :Void, Print = :Print") + RoundScopeWhere());
        upd->ParamByName(QStringLiteral("Carryover")) = SysObj->Carryover;
        upd->ParamByName(QStringLiteral("Go")) = SysObj->Go;
        upd->ParamByName(QStringLiteral("Void")) = SysObj->Void;
        upd->ParamByName(QStringLiteral("Print")) = SysObj->Print;
        BindRoundScope(*upd);
        upd->ExecSQL();
    } else {
        // The query was opened before a missing row was inserted, so it is reopened to see that
        // row.
        q->Close();
        q->Open();
        // With no row even now, SysObj keeps the flags it had.
        if (!q->IsEmpty()) {
            SysObj->Carryover = q->FieldByName(QStringLiteral("CARRYOVER"))->AsBoolean();
            SysObj->Go = q->FieldByName(QStringLiteral("GO"))->AsBoolean();
            SysObj->Void = q->FieldByName(QStringLiteral("VOID"))->AsBoolean();
            SysObj->Print = q->FieldByName(QStringLiteral("PRINT"))->AsBoolean();
        }
    }
    // The round's row and flags are the round's own: stored now, so that no
    // later rollback of other work takes them along.
    work.Commit();
}

void TCtrlsObj::ClearCtrl(QTabWidget *PageCtrl)
{
    if (!PageCtrl)
        return;
    // Deleting page 0 moves the next page into its place, so index 0 is right until the count
    // reaches zero.
    while (PageCtrl->count() > 0)
        DeleteSheet(PageCtrl->widget(0));
}

void TCtrlsObj::ClearSheet(QWidget *SheetName)
{
    if (!SheetName)
        return;
    // Direct children only: deleting a child frees its descendants too, and a recursive list would
    // then hold pointers to widgets already gone.
    const QList<QWidget *> children = SheetName->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children)
        delete w;
}

void TCtrlsObj::DeleteSheet(QWidget *SheetName)
{
    if (!SheetName)
        return;
    ClearSheet(SheetName);
    // Deleting the page takes its tab away too.
    delete SheetName;
}

TLinkButton::TLinkButton(QWidget *parent) : QPushButton(parent)
{
    // LinkSheet is read at the click, so it may be set or changed long after the button was made.
    connect(this, &QPushButton::clicked, this, [this] {
        if (!LinkSheet)
            return;
        // A tab page's parent is the tab widget's inner stack, not the tab widget itself, hence
        // the climb. The nearest tab widget is the one switched, so LinkSheet has to be one of its
        // pages.
        for (QWidget *p = LinkSheet->parentWidget(); p; p = p->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
                tabs->setCurrentWidget(LinkSheet);
                return;
            }
    });
}

// Looks in the fixed colours first, then among the palette roles. Names are matched exactly, case
// included.
QColor ColorOfName(const QString &Name)
{
    static const QHash<QString, QColor> named{
        {QStringLiteral("clBlack"), QColor(0x00, 0x00, 0x00)},     {QStringLiteral("clMaroon"), QColor(0x80, 0x00, 0x00)},
        {QStringLiteral("clGreen"), QColor(0x00, 0x80, 0x00)},     {QStringLiteral("clOlive"), QColor(0x80, 0x80, 0x00)},
        {QStringLiteral("clNavy"), QColor(0x00, 0x00, 0x80)},      {QStringLiteral("clPurple"), QColor(0x80, 0x00, 0x80)},
        {QStringLiteral("clTeal"), QColor(0x00, 0x80, 0x80)},      {QStringLiteral("clGray"), QColor(0x80, 0x80, 0x80)},
        {QStringLiteral("clSilver"), QColor(0xC0, 0xC0, 0xC0)},    {QStringLiteral("clRed"), QColor(0xFF, 0x00, 0x00)},
        {QStringLiteral("clLime"), QColor(0x00, 0xFF, 0x00)},      {QStringLiteral("clYellow"), QColor(0xFF, 0xFF, 0x00)},
        {QStringLiteral("clBlue"), QColor(0x00, 0x00, 0xFF)},      {QStringLiteral("clFuchsia"), QColor(0xFF, 0x00, 0xFF)},
        {QStringLiteral("clAqua"), QColor(0x00, 0xFF, 0xFF)},      {QStringLiteral("clWhite"), QColor(0xFF, 0xFF, 0xFF)},
        {QStringLiteral("clMoneyGreen"), QColor(0xC0, 0xDC, 0xC0)}, {QStringLiteral("clSkyBlue"), QColor(0xA6, 0xCA, 0xF0)},
        {QStringLiteral("clCream"), QColor(0xFF, 0xFB, 0xF0)},     {QStringLiteral("clMedGray"), QColor(0xA4, 0xA0, 0xA0)},
        {QStringLiteral("clHotLight"), QColor(0x00, 0x66, 0xCC)}};
    static const QHash<QString, QPalette::ColorRole> system{
        {QStringLiteral("clBtnFace"), QPalette::Button},         {QStringLiteral("clBtnText"), QPalette::ButtonText},
        {QStringLiteral("clWindow"), QPalette::Base},            {QStringLiteral("clWindowText"), QPalette::Text},
        {QStringLiteral("clHighlight"), QPalette::Highlight},    {QStringLiteral("clHighlightText"), QPalette::HighlightedText},
        {QStringLiteral("clInfoBk"), QPalette::ToolTipBase},     {QStringLiteral("clInfoText"), QPalette::ToolTipText},
        {QStringLiteral("cl3DLight"), QPalette::Light},          {QStringLiteral("clBtnShadow"), QPalette::Dark}};
    if (const auto it = named.constFind(Name); it != named.constEnd())
        return *it;
    // Read on each call rather than kept, so system colours follow a change of the application's
    // palette.
    const QPalette pal = QApplication::palette();
    return pal.color(system.value(Name, QPalette::Button));
}

// Each name here, with "cl" in front, is a key of ColorOfName's fixed table; a name added here
// needs its entry there, or it would be painted as button face.
const QStringList &ColorNames()
{
    static const QStringList names = QStringLiteral("Black Maroon Green Olive Navy Purple Teal Gray Silver Red Lime "
                                                    "Yellow Blue Fuchsia Aqua White MoneyGreen SkyBlue HotLight")
                                         .split(u' ');
    return names;
}

// For "clSkyBlue" a class button gets "clWhite" and any other button "clBlack". A colour in
// neither list, such as "clCream" or the "clBtnFace" that stands for an empty name, gets black
// text.
QString TextColorName(const QString &ColorName, bool ClassButton)
{
    const QString color = ColorName.isEmpty() ? QStringLiteral("clBtnFace") : ColorName;
    const QString white = ClassButton
                              ? QStringLiteral("clBlack,clMaroon,clGreen,clOlive,clNavy,clPurple,clTeal,clGray,clRed,"
                                               "clBlue,clSkyBlue,clHotLight")
                              : QStringLiteral("clBlack,clMaroon,clGreen,clOlive,clNavy,clPurple,clTeal,clGray,clRed,"
                                               "clBlue,clHotLight");
    const QString black = ClassButton
                              ? QStringLiteral("clSilver,clLime,clYellow,clFuchsia,clAqua,clWhite,clMoneyGreen,clMedGray")
                              : QStringLiteral("clSilver,clLime,clYellow,clFuchsia,clAqua,clWhite,clMoneyGreen,"
                                               "clMedGray,clSkyBlue");
    // The light list is tested last and wins.
    if (black.contains(color))
        return QStringLiteral("clBlack");
    return white.contains(color) ? QStringLiteral("clWhite") : QStringLiteral("clBlack");
}

void PaintButton(QPushButton *Button, const QString &ColorName, bool ClassButton)
{
    const QString color = ColorName.isEmpty() ? QStringLiteral("clBtnFace") : ColorName;
    const QString text = TextColorName(color, ClassButton);
    Button->setProperty("ColorName", color);
    Button->setProperty("FontColorName", text);
    // Starts from the button's present palette, so the roles not set here stay as they were.
    QPalette pal = Button->palette();
    pal.setColor(QPalette::Button, ColorOfName(color));
    pal.setColor(QPalette::ButtonText, ColorOfName(text));
    Button->setPalette(pal);
    Button->setAutoFillBackground(true);
}

// "Run/Walk-1" becomes "Run_Walk_1". Different texts can give the same key: "A-B" and "A B" both
// become "A_B".
QString ButtonKey(QString Text)
{
    for (QChar c : {u' ', u'&', u'\\', u'/', u'-'})
        Text.replace(c, u'_');
    return Text;
}

// "A/B-1" becomes "A/B_1" here, where ButtonKey gives "A_B_1"; a key made by one is therefore not
// always found by the other.
QString PriorKey(QString Text)
{
    for (QChar c : {u' ', u'&', u'-'})
        Text.replace(c, u'_');
    return Text;
}

QString UniqueChildName(const QWidget *Scope, const QString &Wanted)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_]"));
    QString base = Wanted;
    base.replace(other, QStringLiteral("_"));
    // Without a Scope there is nothing to compare with, so only the characters are put right.
    if (!Scope)
        return base;
    QString name = base;
    // With "Team_A" and "Team_A_2" taken, "Team A" ends as "Team_A_3". Any child object counts,
    // not just widgets, but not deeper descendants.
    for (int i = 2; Scope->findChild<QObject *>(name, Qt::FindDirectChildrenOnly); ++i)
        name = base + u'_' + QString::number(i);
    return name;
}

QWidget *ButtonSheet(QTabWidget *control, const QString &pageName)
{
    if (!control)
        return nullptr;
    QString name = pageName;
    name.replace(u' ', u'_');
    // Compares the converted name, as that is what a page was given when made: "Barrel Race" finds
    // the page "Barrel_Race". Comparing the raw text would add a second page on every call.
    for (int i = 0; i < control->count(); ++i)
        if (control->widget(i)->objectName() == name) {
            control->setCurrentIndex(i);
            return control->widget(i);
        }
    auto *page = new QWidget();
    page->setObjectName(name);
    // The tab widget takes ownership of the page. The tab bar is hidden after each addition,
    // leaving the buttons to switch pages.
    control->addTab(page, name);
    control->tabBar()->hide();
    control->setCurrentWidget(page);
    return page;
}
