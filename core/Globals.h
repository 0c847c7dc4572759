#pragma once
// The program's global instances. Each exists once, is reached by its name
// from every part of the program, and is made and freed in a fixed order
// above the domain (assembly/AssemblyU.h): the data modules by the main
// block (CreateDataModules), the main window after them, the global objects
// by TAppObj::CreateObjects and the domain objects by CreateDomainObjects.
// A pointer is null while its object does not exist.

#include <QString>
#include <vector>

#include "platform/CurrencyU.h"

class TServerMod;
class TQryMod;
class TEventMod;
class TSysMod;
class TPayMod;
class TAcctMod;
class TNextMod;
class TCLWebMod;
class TWebMod;
class TIOMod;

class TMainFrm;

class TAppObj;
class TGlobalObj;
class TServerObj;
class TSysObj;
class TWebObj;
class TDBObj;
class TPrnObj;
class TFtpObj;
class TSetupObj;

class TEventObj;
class TEClassObj;
class TRaceObj;
class TGamesObj;
class TChargesObj;
class TCardObj;
class TCtrlsObj;
class TAcctObj;
class TBKMsgDlg;
class TGaugeForm;
class TNumPadFrm;
class TOrderFrm;
class TNetDirDlg;
class TAbortForm;
class TAdminFrm;
class TLogonFrm;
class TSetupFrm;
class TDisclaimerFrm;
class TInetPromptFrm;
class TCLLogonFrm;
class TRptOptionsFrm;
class TPayHowFrm;
class TCopyPercentsFrm;
class TRulesFrm;
class TDescFrm;
class TDrawOrderFrm;
class TDragFrm;
class TNextRoundFrm;
class TQualifyingFrm;
class TPayDlg;
class TEditPayoutsFrm;
class TBracketsFrm;
class TAdvanceTournamentFrm;
class TTeamsFrm;
class TDrawTeamsFrm;
class TTeamAssignFrm;
class TClearTeamsFrm;
class TAddTeamsFrm;
class TEventFrm;
class TAssocFrm;
class TCreateSeriesFrm;
class TTeamsDefFrm;
class TAccountingFrm;
class TPayoutsFrm;
class TClassChecksFrm;
class TModifyBankFrm;
class TCheckFrm;
class TCkSearchFrm;
class TModifyVoucherFrm;
class TGJEntryFrm;
class TVendorsFrm;
class TForm1099Frm;
class TACHpmtFrm;
class TDelPmtsFrm;
// Card payments.
class TPmtFrm;
class TPaymentsFrm;
class TEditEPmtFrm;
class TRetailPmtFrm;
class TBrowseDBFrm;
class TSupportFrm;
class TSQLqueryFrm;
class TNewEventFrm;
class TDefClassesFrm;
class TAppFrm;
class TPlayTypeFrm;
class TEventWizardFrm;
class TImportDataFrm;
class TNoticeFrm;
class TParksFrm;

// Scratch state that the subsystems hand to each other.
class TGlobalObj {
public:
    int FrmResult = 0;           // last dialog: 1 OK, 0 or -1 cancelled
    std::vector<int> DoArray;    // draw positions of the random draw
    int LineHeight = 0;          // printer pixels of one text line
    int AmountPrinted = 0;       // position of the next printed line
    int PixelsPerInchX = 0;
    int PixelsPerInchY = 0;
    int PageNum = 0;
    bool NewPage = false;        // a continuation page was started
    Currency Debits;             // running totals of postings and balances
    Currency Credits;
    Currency Balance;
    int fPosition = 0;           // bytes of the running file transfer
    int fSize = 0;
    bool UpdJournal = false; // a check row of the event payments was posted
};

// Data modules, in creation order.
extern TServerMod *ServerMod;
extern TQryMod *QryMod;
extern TEventMod *EventMod;
extern TSysMod *SysMod;
extern TPayMod *PayMod;
extern TAcctMod *AcctMod;
extern TNextMod *NextMod;
extern TCLWebMod *CLWebMod;
extern TWebMod *WebMod;
extern TIOMod *IOMod;

// The main window.
extern TMainFrm *MainFrm;

// The application object and the global objects it owns, in creation order.
extern TAppObj *AppObj;
extern TGlobalObj *GlobalObj;
extern TServerObj *ServerObj;
extern TSysObj *SysObj;
extern TWebObj *WebObj;
extern TDBObj *DBObj;
extern TPrnObj *PrnObj;
extern TFtpObj *FtpObj;
extern TSetupObj *SetupObj;

// Domain objects, in creation order.
extern TEventObj *EventObj;
extern TEClassObj *EClassObj;
extern TRaceObj *RaceObj;
extern TGamesObj *GamesObj;
extern TChargesObj *ChargesObj;
extern TCardObj *CardObj;
extern TCtrlsObj *CtrlsObj;
extern TAcctObj *AcctObj;

// The shared dialogs, one long-lived instance each.
extern TNumPadFrm *NumPadFrm;
extern TGaugeForm *GaugeForm;
extern TBKMsgDlg *BKMsgDlg;
extern TNetDirDlg *NetDirDlg;
extern TOrderFrm *OrderFrm;
extern TAbortForm *AbortForm;
extern TAdminFrm *AdminFrm;
extern TLogonFrm *LogonFrm;
extern TSetupFrm *SetupFrm;
extern TDisclaimerFrm *DisclaimerFrm;
extern TInetPromptFrm *InetPromptFrm;
extern TCLLogonFrm *CLLogonFrm;
extern TRptOptionsFrm *RptOptionsFrm;
extern TPayHowFrm *PayHowFrm;
extern TCopyPercentsFrm *CopyPercentsFrm;
extern TRulesFrm *RulesFrm;
extern TDescFrm *DescFrm;
extern TDrawOrderFrm *DrawOrderFrm;
extern TDragFrm *DragFrm;
extern TNextRoundFrm *NextRoundFrm;
extern TQualifyingFrm *QualifyingFrm;
extern TPayDlg *PayDlg;
extern TEditPayoutsFrm *EditPayoutsFrm;
extern TBracketsFrm *BracketsFrm;
extern TAdvanceTournamentFrm *AdvanceTournamentFrm;
extern TTeamsFrm *TeamsFrm;
extern TDrawTeamsFrm *DrawTeamsFrm;
extern TTeamAssignFrm *TeamAssignFrm;
extern TClearTeamsFrm *ClearTeamsFrm;
extern TAddTeamsFrm *AddTeamsFrm;
extern TEventFrm *EventFrm;
extern TAssocFrm *AssocFrm;
extern TCreateSeriesFrm *CreateSeriesFrm;
extern TTeamsDefFrm *TeamsDefFrm;
extern TAccountingFrm *AccountingFrm;
extern TPayoutsFrm *PayoutsFrm;
extern TClassChecksFrm *ClassChecksFrm;
extern TModifyBankFrm *ModifyBankFrm;
extern TCheckFrm *CheckFrm;
extern TCkSearchFrm *CkSearchFrm;
extern TModifyVoucherFrm *ModifyVoucherFrm;
extern TGJEntryFrm *GJEntryFrm;
extern TVendorsFrm *VendorsFrm;
extern TForm1099Frm *Form1099Frm;
extern TACHpmtFrm *ACHpmtFrm;
extern TDelPmtsFrm *DelPmtsFrm;
// Card payments.
extern TPmtFrm *PmtFrm;
extern TPaymentsFrm *PaymentsFrm;
extern TEditEPmtFrm *EditEPmtFrm;
extern TRetailPmtFrm *RetailPmtFrm;
extern TBrowseDBFrm *BrowseDBFrm;
extern TSupportFrm *SupportFrm;
extern TSQLqueryFrm *SQLqueryFrm;
extern TNewEventFrm *NewEventFrm;
extern TDefClassesFrm *DefClassesFrm;
extern TAppFrm *AppFrm;
extern TPlayTypeFrm *PlayTypeFrm;
extern TEventWizardFrm *EventWizardFrm;
extern TImportDataFrm *ImportDataFrm;
extern TNoticeFrm *NoticeFrm;
extern TParksFrm *ParksFrm;
