#include "AssemblyU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "accounting/AccountingFrmU.h"
#include "accounting/ACHpmtFrmU.h"
#include "accounting/ClassChecksFrmU.h"
#include "accounting/ModifyBankFrmU.h"
#include "accounting/CheckFrmU.h"
#include "accounting/CkSearchFrmU.h"
#include "accounting/ModifyVoucherFrmU.h"
#include "accounting/GJEntryFrmU.h"
#include "accounting/VendorsFrmU.h"
#include "accounting/Form1099FrmU.h"
#include "accounting/DelPmtsFrmU.h"
// Card payments.
#include "accounting/EditEPmtFrmU.h"
#include "accounting/PaymentsFrmU.h"
#include "accounting/PmtFrmU.h"
#include "accounting/RetailPmtFrmU.h"
#include "accounting/PayoutsFrmU.h"
#include "accounting/AcctModU.h"
#include "platform/DialogsU.h"
#include "core/AbortFormU.h"
#include "games/AdvanceTournamentFrmU.h"
#include "games/AddTeamsFrmU.h"
#include "games/BracketsFrmU.h"
#include "games/ClearTeamsFrmU.h"
#include "games/DrawTeamsFrmU.h"
#include "games/MarkTeamsFrmU.h"
#include "games/TeamAssignFrmU.h"
#include "games/TeamDrawOrderFrmU.h"
#include "games/TeamsFrmU.h"
#include "core/AdminFrmU.h"
#include "core/AppObjU.h"
#include "core/BKMsgDlgU.h"
#include "core/GaugeFormU.h"
#include "core/LogonFrmU.h"
#include "core/DisclaimerFrmU.h"
#include "core/SetupFrmU.h"
#include "core/SQLqueryFrmU.h"
#include "core/SupportFrmU.h"
#include "core/NetDirDlgU.h"
#include "core/NumPadFrmU.h"
#include "core/OrderFrmU.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysModU.h"
#include "core/SysObjU.h"
#include "events/EventModU.h"
#include "online/CLWebModU.h"
#include "online/BrowseDBFrmU.h"
#include "online/CLLogonFrmU.h"
#include "online/IOModU.h"
#include "online/InetPromptFrmU.h"
#include "online/WebModU.h"
#include "races/CopyPercentsFrmU.h"
#include "races/DescFrmU.h"
#include "races/DragFrmU.h"
#include "races/DrawOrderFrmU.h"
#include "races/PayModU.h"
#include "races/PayDlgU.h"
#include "races/PayHowFrmU.h"
#include "races/EditPayoutsFrmU.h"
#include "events/AppFrmU.h"
#include "events/DefClassesFrmU.h"
#include "events/EventFrmU.h"
#include "events/AssocFrmU.h"
#include "events/CreateSeriesFrmU.h"
#include "events/EventWizardFrmU.h"
#include "events/ImportDataFrmU.h"
#include "games/NoticeFrmU.h"
#include "games/ParksFrmU.h"
#include "events/NewEventFrmU.h"
#include "events/PlayTypeFrmU.h"
#include "events/TeamsDefFrmU.h"
#include "contestants/ImpContestantsFrmU.h"
#include "contestants/ExpResultsFrmU.h"
#include "contestants/ImportRegFrmU.h"
#include "contestants/ImportSeqFrmU.h"
#include "contestants/NamesFrmU.h"
#include "events/LedgerRulesU.h"
#include "events/PointsRulesU.h"
#include "accounting/SaleRulesU.h"
#include "online/ListRulesU.h"
#include "games/GamesRulesU.h"
#include "races/RunListRulesU.h"
#include "contestants/NamesQryFrmU.h"
#include "contestants/PrnNamesFrmU.h"
#include "contestants/ProducersQryFrmU.h"
#include "online/JournalQryFrmU.h"
#include "online/CLAcctsFrmU.h"
#include "online/PasswordFrmU.h"
#include "online/ChannelFrmU.h"
#include "online/PlayListRecFrmU.h"
#include "online/WebRegFrmU.h"
#include "online/wJournalFrmU.h"
#include "online/SMTPFormU.h"
#include "online/AttributesFrmU.h"
#include "online/IPSettingsFrmU.h"
#include "online/MediaDirDlgU.h"
#include "online/PreRollFrmU.h"
#include "online/StreamFrmU.h"
#include "online/VideoAdFrmU.h"
#include "online/vrMixerFrmU.h"
#include "races/RptOptionsFrmU.h"
#include "races/NextRoundFrmU.h"
#include "races/QualifyingFrmU.h"
#include "races/RulesFrmU.h"
#include "accounting/AcctU.h"
#include "accounting/CardU.h"
#include "accounting/ChargesU.h"
#include "core/CtrlsU.h"
#include "core/AssocU.h"
#include "core/Globals.h"
#include "events/EventsU.h"
#include "games/GamesU.h"
#include "online/ServerU.h"
#include "online/WebU.h"
#include "races/RacesU.h"

// The forms that their own folders declare (core does not know them).
TMarkTeamsFrm *MarkTeamsFrm = nullptr;
TTeamDrawOrderFrm *TeamDrawOrderFrm = nullptr;
TNamesFrm *NamesFrm = nullptr;
TPrnNamesFrm *PrnNamesFrm = nullptr;
TImportSeqFrm *ImportSeqFrm = nullptr;
TImpContestantsFrm *ImpContestantsFrm = nullptr;
TExpResultsFrm *ExpResultsFrm = nullptr;
TImportRegFrm *ImportRegFrm = nullptr;
TNamesQryFrm *NamesQryFrm = nullptr;
TProducersQryFrm *ProducersQryFrm = nullptr;
TJournalQryFrm *JournalQryFrm = nullptr;
TWebRegFrm *WebRegFrm = nullptr;
TCLAcctsFrm *CLAcctsFrm = nullptr;
TPasswordFrm *PasswordFrm = nullptr;
TChannelFrm *ChannelFrm = nullptr;
TPlayListRecFrm *PlayListRecFrm = nullptr;
TwJournalFrm *wJournalFrm = nullptr;

void SetRootHooks()
{
    ServerObjMaker = {[] { MakeObject(ServerObj, "ServerObj"); }, [] { FreeObject(ServerObj); }};
    WebObjMaker = {[] { MakeObject(WebObj, "WebObj"); }, [] { FreeObject(WebObj); }};
    CarryContestantRename = LedgerRules::CarryRename;
    AskMailContestants = [](TBuiltQuery &Query) {
        PrnNamesFrm->setWindowTitle(QStringLiteral("Email Contestants"));
        if (Dialogs::ShowModal(PrnNamesFrm) != mrOk)
            return false;
        Query = BuildContestantQuery(PrnNamesFrm->Last->text(), PrnNamesFrm->CSZ->text(),
                                     PrnNamesFrm->AssocCombo->currentText(), PrnNamesFrm->District->text(),
                                     PrnNamesFrm->ParentsCk->isChecked(), PrnNamesFrm->StudentsCk->isChecked(),
                                     PrnNamesFrm->TeachersCk->isChecked(), PrnNamesFrm->AlumniCk->isChecked());
        return true;
    };
}

void CreateDataModules()
{
    SetRootHooks();
    // The program's messages carry the name its own messages carry.
    Dialogs::SetProgramTitle(QStringLiteral("Stadivo"));
    ServerMod = new TServerMod();
    QryMod = new TQryMod();
    // The shared datasets store their rows by the rules of the rows' owners.
    LedgerRules::FastenShared(*QryMod);
    PointsRules::FastenShared(*QryMod);
    RunListRules::FastenShared(*QryMod);
    GamesRules::FastenShared(*QryMod);
    SaleRules::FastenShared(*QryMod);
    ListRules::FastenShared(*QryMod, [] {
        if (!EventObj)
            return ListRules::TEventFacts{};
        return ListRules::TEventFacts{EventObj->ECategory, EventObj->EType, EventObj->Tournament, EventObj->TPID,
                                      EventObj->TEvent};
    });
    EventMod = new TEventMod();
    SysMod = new TSysMod();
    PayMod = new TPayMod();
    AcctMod = new TAcctMod();
    // The books' journal shows the contestants' ledger lines among its own:
    // a line deleted there takes its entries as in the ledger. Its lines are
    // typed and priced by the books, so only the delete is the ledger's.
    FastenRules(*AcctMod->JournalQry, LedgerRules::LineDeletes([] {}));
    NextMod = new TNextMod();
    CLWebMod = new TCLWebMod();
    WebMod = new TWebMod();
    IOMod = new TIOMod();
}

void DestroyDataModules()
{
    FreeObject(IOMod);
    FreeObject(WebMod);
    FreeObject(CLWebMod);
    FreeObject(NextMod);
    FreeObject(AcctMod);
    FreeObject(PayMod);
    FreeObject(SysMod);
    FreeObject(EventMod);
    FreeObject(QryMod);
    FreeObject(ServerMod);
}

void CreateForms()
{
    NumPadFrm = new TNumPadFrm();
    GaugeForm = new TGaugeForm();
    BKMsgDlg = new TBKMsgDlg();
    NetDirDlg = new TNetDirDlg();
    OrderFrm = new TOrderFrm();
    AbortForm = new TAbortForm();
    AdminFrm = new TAdminFrm();
    LogonFrm = new TLogonFrm();
    SetupFrm = new TSetupFrm();
    // A section added in setup belongs to the association chosen there.
    FastenRules(*SetupFrm->SectionsQry, SaleRules::Sections([] {
        const QString chosen = SetupFrm->sAssocCombo->currentText();
        return chosen.isEmpty() ? SysObj->Association : chosen;
    }));
    DisclaimerFrm = new TDisclaimerFrm();
    InetPromptFrm = new TInetPromptFrm();
    CLLogonFrm = new TCLLogonFrm();
    RptOptionsFrm = new TRptOptionsFrm();
    PayHowFrm = new TPayHowFrm();
    CopyPercentsFrm = new TCopyPercentsFrm();
    RulesFrm = new TRulesFrm();
    DescFrm = new TDescFrm();
    DrawOrderFrm = new TDrawOrderFrm();
    DragFrm = new TDragFrm();
    NextRoundFrm = new TNextRoundFrm();
    QualifyingFrm = new TQualifyingFrm();
    EditPayoutsFrm = new TEditPayoutsFrm();
    PayDlg = new TPayDlg();
    EventFrm = new TEventFrm();
    AssocFrm = new TAssocFrm();
    CreateSeriesFrm = new TCreateSeriesFrm();
    AppFrm = new TAppFrm();
    DefClassesFrm = new TDefClassesFrm();
    EventWizardFrm = new TEventWizardFrm();
    ImportDataFrm = new TImportDataFrm();
    NoticeFrm = new TNoticeFrm();
    ParksFrm = new TParksFrm();
    // The window's parks are stored as the shared list's are; its name
    // check stays its own.
    FastenRules(*ParksFrm->ParksQry, GamesRules::Parks());
    PlayTypeFrm = new TPlayTypeFrm();
    // The window's play types are of the category and type it was opened on.
    FastenRules(*PlayTypeFrm->PlayType, ListRules::PlayTypes([] {
        return ListRules::TEventFacts{.Category = PlayTypeFrm->Category, .App = PlayTypeFrm->App};
    }));
    NamesFrm = new TNamesFrm();
    // The editor stores the person, his lists and his ledger lines as the
    // main window's lists do.
    FastenRules(*NamesFrm->NamesQry, LedgerRules::Contestants());
    FastenRules(*NamesFrm->HorsesQry, LedgerRules::Animals());
    FastenRules(*NamesFrm->TeamsQry, LedgerRules::Teams());
    FastenRules(*NamesFrm->MembersQry, LedgerRules::Memberships());
    FastenRules(*NamesFrm->JournalQry, LedgerRules::Lines([] { NamesFrm->JournalBal(); }));
    TeamsDefFrm = new TTeamsDefFrm();
    FastenRules(*TeamsDefFrm->Teams, LedgerRules::Teams());
    PrnNamesFrm = new TPrnNamesFrm();
    NamesQryFrm = new TNamesQryFrm();
    ProducersQryFrm = new TProducersQryFrm();
    ImportSeqFrm = new TImportSeqFrm();
    ImpContestantsFrm = new TImpContestantsFrm();
    ExpResultsFrm = new TExpResultsFrm();
    ImportRegFrm = new TImportRegFrm();
    AccountingFrm = new TAccountingFrm();
    PayoutsFrm = new TPayoutsFrm();
    ClassChecksFrm = new TClassChecksFrm();
    ModifyBankFrm = new TModifyBankFrm();
    CheckFrm = new TCheckFrm();
    CkSearchFrm = new TCkSearchFrm();
    ModifyVoucherFrm = new TModifyVoucherFrm();
    GJEntryFrm = new TGJEntryFrm();
    VendorsFrm = new TVendorsFrm();
    Form1099Frm = new TForm1099Frm();
    ACHpmtFrm = new TACHpmtFrm();
    DelPmtsFrm = new TDelPmtsFrm();
    // Card payments.
    PmtFrm = new TPmtFrm();
    RetailPmtFrm = new TRetailPmtFrm();
    PaymentsFrm = new TPaymentsFrm();
    EditEPmtFrm = new TEditEPmtFrm();
    BrowseDBFrm = new TBrowseDBFrm();
    SupportFrm = new TSupportFrm();
    SQLqueryFrm = new TSQLqueryFrm();
    JournalQryFrm = new TJournalQryFrm();
    WebRegFrm = new TWebRegFrm();
    CLAcctsFrm = new TCLAcctsFrm();
    PasswordFrm = new TPasswordFrm();
    wJournalFrm = new TwJournalFrm();
    SMTPForm = new TSMTPForm();
    // The mail window's contestants are stored as the main window's are.
    FastenRules(*SMTPForm->NamesQry, LedgerRules::Contestants(true));
    NewEventFrm = new TNewEventFrm();
    BracketsFrm = new TBracketsFrm();
    AdvanceTournamentFrm = new TAdvanceTournamentFrm();
    TeamsFrm = new TTeamsFrm();
    FastenRules(*TeamsFrm->RidersQry, GamesRules::TeamEntries());
    DrawTeamsFrm = new TDrawTeamsFrm();
    TeamAssignFrm = new TTeamAssignFrm();
    TeamDrawOrderFrm = new TTeamDrawOrderFrm();
    MarkTeamsFrm = new TMarkTeamsFrm();
    ClearTeamsFrm = new TClearTeamsFrm();
    AddTeamsFrm = new TAddTeamsFrm();
    FastenRules(*AddTeamsFrm->TeamsQry, LedgerRules::RoundTeams(), AddTeamsFrm->TeamsScreen);
    ChannelFrm = new TChannelFrm();
    PlayListRecFrm = new TPlayListRecFrm();
    // Recording and streaming.
    vrMixerFrm = new TvrMixerFrm();
    AttributesFrm = new TAttributesFrm();
    MediaDirDlg = new TMediaDirDlg();
    PreRollFrm = new TPreRollFrm();
    IPSettingsFrm = new TIPSettingsFrm();
    StreamFrm = new TStreamFrm();
    VideoAdFrm = new TVideoAdFrm();
}

void DestroyForms()
{
    FreeObject(VideoAdFrm);
    FreeObject(StreamFrm);
    FreeObject(IPSettingsFrm);
    FreeObject(PreRollFrm);
    FreeObject(MediaDirDlg);
    FreeObject(AttributesFrm);
    FreeObject(vrMixerFrm);
    FreeObject(AddTeamsFrm);
    FreeObject(ClearTeamsFrm);
    FreeObject(MarkTeamsFrm);
    FreeObject(TeamDrawOrderFrm);
    FreeObject(TeamAssignFrm);
    FreeObject(DrawTeamsFrm);
    FreeObject(TeamsFrm);
    FreeObject(PlayListRecFrm);
    FreeObject(ChannelFrm);
    FreeObject(AdvanceTournamentFrm);
    FreeObject(BracketsFrm);
    FreeObject(NewEventFrm);
    FreeObject(SMTPForm);
    FreeObject(wJournalFrm);
    FreeObject(PasswordFrm);
    FreeObject(CLAcctsFrm);
    FreeObject(WebRegFrm);
    FreeObject(JournalQryFrm);
    // Card payments.
    FreeObject(EditEPmtFrm);
    FreeObject(PaymentsFrm);
    FreeObject(PmtFrm);
    FreeObject(RetailPmtFrm);
    FreeObject(DelPmtsFrm);
    FreeObject(Form1099Frm);
    FreeObject(VendorsFrm);
    FreeObject(GJEntryFrm);
    FreeObject(ModifyVoucherFrm);
    FreeObject(CkSearchFrm);
    FreeObject(CheckFrm);
    FreeObject(ModifyBankFrm);
    FreeObject(ACHpmtFrm);
    FreeObject(ClassChecksFrm);
    FreeObject(PayoutsFrm);
    FreeObject(AccountingFrm);
    FreeObject(CreateSeriesFrm);
    FreeObject(AssocFrm);
    FreeObject(PlayTypeFrm);
    FreeObject(ParksFrm);
    FreeObject(NoticeFrm);
    FreeObject(ImportDataFrm);
    FreeObject(EventWizardFrm);
    FreeObject(DefClassesFrm);
    FreeObject(AppFrm);
    FreeObject(TeamsDefFrm);
    FreeObject(EventFrm);
    FreeObject(ImportRegFrm);
    FreeObject(ImpContestantsFrm);
    FreeObject(ExpResultsFrm);
    FreeObject(ImportSeqFrm);
    FreeObject(ProducersQryFrm);
    FreeObject(NamesQryFrm);
    FreeObject(PrnNamesFrm);
    FreeObject(NamesFrm);
    FreeObject(SQLqueryFrm);
    FreeObject(SupportFrm);
    FreeObject(BrowseDBFrm);
    FreeObject(PayDlg);
    FreeObject(EditPayoutsFrm);
    FreeObject(QualifyingFrm);
    FreeObject(NextRoundFrm);
    FreeObject(DragFrm);
    FreeObject(DrawOrderFrm);
    FreeObject(DescFrm);
    FreeObject(RulesFrm);
    FreeObject(CopyPercentsFrm);
    FreeObject(PayHowFrm);
    FreeObject(RptOptionsFrm);
    FreeObject(CLLogonFrm);
    FreeObject(InetPromptFrm);
    FreeObject(DisclaimerFrm);
    FreeObject(SetupFrm);
    FreeObject(LogonFrm);
    FreeObject(AdminFrm);
    FreeObject(AbortForm);
    FreeObject(OrderFrm);
    FreeObject(NetDirDlg);
    FreeObject(BKMsgDlg);
    FreeObject(GaugeForm);
    FreeObject(NumPadFrm);
}

bool CreateDomainObjects()
{
    try {
        MakeObject(EventObj, "EventObj");
        MakeObject(EClassObj, "EClassObj");
        MakeObject(RaceObj, "RaceObj");
        MakeObject(GamesObj, "GamesObj");
        MakeObject(ChargesObj, "ChargesObj");
        MakeObject(CardObj, "CardObj");
        MakeObject(CtrlsObj, "CtrlsObj");
        MakeObject(AcctObj, "AcctObj");
    } catch (...) {
        ObjectCreationFailed();
        return false;
    }
    return true;
}

void DestroyDomainObjects()
{
    FreeObject(AcctObj);
    FreeObject(CtrlsObj);
    FreeObject(CardObj);
    FreeObject(ChargesObj);
    FreeObject(GamesObj);
    FreeObject(RaceObj);
    FreeObject(EClassObj);
    FreeObject(EventObj);
}
