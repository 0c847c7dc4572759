#pragma once
// Four flags per class round (Carryover, Go, Void, Print) kept in Ctrls and
// moved to and from TSysObj; the freeing of the tab sheets and buttons that
// other subsystems make at run time; and the buttons they make.

#include <QPushButton>
#include <QString>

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
public:
    explicit TLinkButton(QWidget *parent = nullptr);
    QWidget *LinkSheet = nullptr;
};

class TChargeBtn : public TLinkButton {
public:
    using TLinkButton::TLinkButton;
    QString EClassName;
    QString EClassMemo;
    int EClassRnd = 0;
    int EClassQty = 0;
};

class TNamesBtn : public TLinkButton {
public:
    using TLinkButton::TLinkButton;
    int Section = 0;
    QString SName;
    int RiderID = 0;
    QString RName;
};

class TRiderBtn : public TLinkButton {
public:
    using TLinkButton::TLinkButton;
    int RiderID = 0;
    QString RName;
    int Game = 0;
    int Score = 0;
};

class TBracketBtn : public TLinkButton {
public:
    using TLinkButton::TLinkButton;
    QString EClass;
    int ERound = 0;
    int TeamID = 0;
    QString TName;
    int WGame = 0;
    int LGame = 0;
};
