#pragma once
// The point-of-sale screen of the main window's Retail page: the section
// buttons, the name tiles, the class and charge buttons of the event's
// point-of-sale classes, and the account sheet with its lines and balance.
// Plain routines without state of their own: the chosen section and account
// live in SysObj, the controls in the main window, found by name.

#include <QString>

#include "core/CtrlsU.h"

class QObject;
class QTabWidget;
class QWidget;

class TSectionBtn : public TLinkButton {
    Q_OBJECT
public:
    using TLinkButton::TLinkButton;
    int Section = 0;
    QString SName;
    QString Buttons; // "Listed" or "Tiled"
};

// Sections, the section's accounts, the report menus and the charge pages
// of the current association and event.
void RefreshRetailScreen();
// Reports and the schedule print, on or off.
void SetReportMenus(bool On);

void LoadSections();
void AddSectionButton(QWidget *TabSheet, int Section, const QString &SName, const QString &Color,
                      const QString &Buttons, int &Top, int &Left);
// One tile per account of the section on its page.
void LoadSectionNames(QWidget *TabSheet, int Section, const QString &SName);
void AddNameButton(QWidget *TabSheet, int Section, const QString &SName, const QString &Caption, int &Top, int &Left);
// The page of TiledControl of that name (blanks made "_"), made when
// missing; either way the active page.
QWidget *FindTiledSheet(const QString &PageName);

void LoadRaceClasses();
QWidget *AddClassSheet(QWidget *Page, const QString &EClass, const QString &Caption, const QString &Color, int &Top,
                       int &Left);
TChargeBtn *AddChargeButton(QWidget *Page, bool Visible, const QString &EClass, const QString &Caption,
                            const QString &Color, int Round, int Qty, int &Top, int &Left);
void AddPriorButton(QWidget *Page, const QString &EClass, int &Top, int &Left);
// The page of rChargesControl of that name, made when missing; either way
// the active page.
QWidget *FindChargeSheet(const QString &PageName);
void LayoutChargePages();
void SpreadButtonRow(int PageIndex, int Top);

// The buttons' clicks, given the clicked button.
void SelectSection(QObject *Sender);
void SelectNameButton(QObject *Sender);
void ShowClassCharges(QObject *Sender);
void ShowFirstClassPage(QObject *Sender);
void PostChargeButton(QObject *Sender);

// The most of one item a counter sells in one charge: a mistyped quantity
// never writes millions of run-list rows.
constexpr int MaxRetailQty = 999;

// The quantity on the keypad, then the charge: nothing when the keypad is
// cancelled or the quantity is not from 1 to MaxRetailQty.
void PostRetailCharge(TChargeBtn *Btn);
// What a charge button sells: its class (or item), memo and round.
struct TRetailCharge {
    QString EClass, Memo;
    int Round = 0;
};
// The charge for Qty, to the current account: its ledger line and, for a
// class with "Update Run List" ticked, Qty run-list rows, all or none,
// under progress that can be cancelled. False (the user told why) when
// nothing was stored.
bool WriteRetailCharge(const TRetailCharge &Charge, int Qty);

void ShowRiderAccount();
void ShowRiderJournal();
void ShowRiderBalance();
void ShowListedBalance(); // of the lines the account sheet holds
// The account list's DUE tick of the current account as stored now (after a
// payment), without reading the list again.
void ShowAccountDue();
