#pragma once
// Four flags per class round (Carryover, Go, Void, Print) kept in Ctrls and
// moved to and from TSysObj; the freeing of the tab sheets and buttons that
// other subsystems make at run time; and the buttons they make.

#include <QPushButton>
#include <QString>
#include <QStringList>

class QColor;
class QTabWidget;
class QWidget;

class TCtrlsObj {
public:
    // True: stores SysObj's four flags into the current round's row; false:
    // loads them from it. A missing row is made with all flags false.
    void Controls(bool WriteBool);
    // Deletes every sheet of the page control with all that is on it.
    void ClearCtrl(QTabWidget *PageCtrl);
    // Frees every control on the sheet; the sheet stays.
    void ClearSheet(QWidget *SheetName);
    // Frees every control on the sheet, then the sheet.
    void DeleteSheet(QWidget *SheetName);
};

// A button that brings LinkSheet to the front when clicked (when set).
class TLinkButton : public QPushButton {
    Q_OBJECT
public:
    explicit TLinkButton(QWidget *parent = nullptr);
    QWidget *LinkSheet = nullptr;
};

class TChargeBtn : public TLinkButton {
    Q_OBJECT
public:
    using TLinkButton::TLinkButton;
    QString EClassName;
    QString EClassMemo;
    int EClassRnd = 0;
    int EClassQty = 0;
};

class TNamesBtn : public TLinkButton {
    Q_OBJECT
public:
    using TLinkButton::TLinkButton;
    int Section = 0;
    QString SName;
    int RiderID = 0;
    QString RName;
};

class TRiderBtn : public TLinkButton {
    Q_OBJECT
public:
    using TLinkButton::TLinkButton;
    int RiderID = 0;
    QString RName;
    int Game = 0;
    int Score = 0;
};

class TBracketBtn : public TLinkButton {
    Q_OBJECT
public:
    using TLinkButton::TLinkButton;
    QString EClass;
    int ERound = 0;
    int TeamID = 0;
    QString TName;
    int WGame = 0;
    int LGame = 0;
};

// The one table of the colour names that sheet buttons and tiles are
// painted with ("clNavy" ...): the named colours are fixed, the system ones
// ("clBtnFace", "clWindow" ...) the palette's roles. Unknown or empty: the
// button face.
QColor ColorOfName(const QString &Name);
// The colours a user picks for a class, an item or a sale section, as
// stored without the "cl" the painter puts in front ("Red" for "clRed").
const QStringList &ColorNames();
// The name of the text colour on a button of that colour: class buttons
// count "clSkyBlue" dark, the others light.
QString TextColorName(const QString &ColorName, bool ClassButton);
// Paints the button in the named colour with its text colour; the names
// stay on the button ("ColorName", "FontColorName").
void PaintButton(QPushButton *Button, const QString &ColorName, bool ClassButton);
// A button's key from its text: blanks, "&", "\", "/" and "-" become "_";
// the "Prior" buttons' key keeps "\" and "/".
QString ButtonKey(QString Text);
QString PriorKey(QString Text);
// A name no other child of Scope has yet: other characters than letters,
// digits and "_" become "_", and a name taken gets "_2", "_3" ...
QString UniqueChildName(const QWidget *Scope, const QString &Wanted);
// The hidden-tab page of control named pageName (spaces as "_"), made
// when missing, and made current.
QWidget *ButtonSheet(QTabWidget *control, const QString &pageName);
