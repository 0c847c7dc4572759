// The online pages' reloads: each reopens one server dataset with the
// page's selection, and the comments print.

#include "WebU.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTabWidget>

#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/CLWebModU.h"
#include "online/ServerU.h"
#include "online/WebModU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"

namespace {

// Holds the wait cursor until the enclosing scope ends. Qt stacks override cursors, so one such
// object may live inside the scope of another.
struct TBusy {
    TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
};

// Reopens a server dataset on the service with a statement of its own.
void Reload(TQuery *q, const QString &sql, const QVariantHash &params)
{
    // A dataset that does not exist is skipped, so callers that use it afterwards need their own
    // guard.
    if (!q)
        return;
    // The order matters: the dataset is closed before its statement changes, and the parameters
    // are set after SetSQL because their names come from the new text.
    q->Close();
    OnService(*q);
    if (!ServerMod->CLTransaction->Active())
        ServerMod->CLTransaction->StartTransaction();
    q->SetSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->Open();
    q->First();
}

// A missing main window or box reads as an empty text, the same as a box with nothing chosen.
QString ComboText(const char *name)
{
    auto *c = MainView ? qobject_cast<QComboBox *>(MainView->Control(QLatin1String(name))) : nullptr;
    return c ? c->currentText() : QString();
}

// The columns both comment lists show.
void CommentColumns(TQuery *q, const TWebEvent &Shown)
{
    if (!q || !q->Active())
        return;
    // Every column is set either way, so a switch from an event with teams to one without hides
    // TNAME again. Names are compared in capitals, whatever case the query gave.
    for (TField *f : q->Fields()) {
        const QString n = f->FieldName.toUpper();
        if (n == u"TNAME")
            f->Visible = Shown.Teams;
        else if (n == u"HORSE")
            f->Visible = Shown.Horses;
        else
            f->Visible = n == u"CUSTID" || n == u"RNAME" || n == u"DESCRIPTION";
    }
}

// The metrics are refreshed after each font change, so that what is printed next is laid out for
// the new font and not the last one.
void PrintFont(int size, bool bold = false, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    PrnObj->RefreshMetrics();
}

} // namespace

// ------------------------------------------------------------ the page change

void TWebObj::ChangePages(const TWebEvent &Shown)
{
    auto *pages = MainView ? qobject_cast<QTabWidget *>(MainView->Control(QStringLiteral("WebControl"))) : nullptr;
    if (!pages || !pages->currentWidget())
        return;
    // Pages are known by object name, not by position, so the tabs can be reordered freely. A page
    // not named here reloads nothing.
    const QString page = pages->currentWidget()->objectName();
    if (page == u"MyEventsTab") {
        RefreshEvents();
    } else if (page == u"MyChannelTab") {
        ChannelPage();
    } else if (page == u"RunListsTab") {
        RefreshRiders(true, false);
    } else if (page == u"wPointsTab") {
        RefreshMbrPoints();
    } else if (page == u"wCommentsTab") {
        RefreshWebComments(Shown);
    }
}

// ------------------------------------------------------------ the reloads

void TWebObj::RefreshEvents()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    TBusy busy;
    // The box only decides whether to limit the list by association; the value itself comes from
    // the Association member.
    const bool byAssociation = !ComboText("wAssocCombo").isEmpty();
    // THeader and Tourney work as a pair: of tournament events only the header rows are listed,
    // while events that are no tournament are all listed.
    QVariantHash p{{QStringLiteral("CustID"), ServerObj->CustID},
                   {QStringLiteral("ProducerID"), ServerObj->ProducerID},
                   {QStringLiteral("Tournament"), true},
                   {QStringLiteral("THeader"), true},
                   {QStringLiteral("Tourney"), false}};
    // Bound under the same condition that puts :Association into the statement, so the parameters
    // and the text always agree.
    if (byAssociation)
        p.insert(QStringLiteral("Association"), Association);
    Reload(CLWebMod->wEvents,
           QStringLiteral("SELECT * FROM wProducers, wEvents WHERE wProducers.CustID = :CustID AND "
                          "wProducers.ProducerID = :ProducerID AND wEvents.ProducerID = wProducers.ProducerID AND ") +
               (byAssociation ? QStringLiteral("wEvents.Association = :Association AND ") : QString()) +
               QStringLiteral("((wEvents.Tournament = :Tournament AND wEvents.THeader = :THeader) OR "
                              "(wEvents.Tournament = :Tourney)) ORDER BY wEvents.ProducerID DESC, "
                              "wEvents.Association ASC, wEvents.Event DESC"),
           p);
}

// Answers fixed text that can be joined to a statement. Draw is tested first, so false with Run
// true still gives "Round ASC, RDiv ASC, Place ASC".
QString RidersOrder(bool Draw, bool Run)
{
    if (!Draw)
        return QStringLiteral("Round ASC, RDiv ASC, Place ASC");
    return Run ? QStringLiteral("Round ASC, Run ASC") : QStringLiteral("Round ASC, RDraw ASC");
}

void TWebObj::RefreshRiders(bool Draw, bool Run)
{
    TBusy busy;
    if (!ServerMod->CLConnected)
        return;
    // The four keys narrow the list to one class of one event; producer and association are needed
    // beside the event number.
    Reload(CLWebMod->wRiders,
           QStringLiteral("SELECT * FROM wRiders WHERE ProducerID = :ProducerID AND Association = :Association AND "
                          "Event = :Event AND EClass = :EClass ORDER BY ") +
               RidersOrder(Draw, Run),
           {{QStringLiteral("ProducerID"), ServerObj->ProducerID},
            {QStringLiteral("Association"), Association},
            {QStringLiteral("Event"), Event},
            {QStringLiteral("EClass"), EClass}});
}

// Reads wJournal into the charges dataset for the class selected on the online pages. A user
// starts this one, so being offline is reported.
void TWebObj::RefreshCharges()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    Reload(CLWebMod->wCharges,
           QStringLiteral("SELECT * FROM wJournal WHERE ProducerID = :ProducerID AND Association = :Association AND "
                          "Event = :Event AND EClass = :EClass ORDER BY RName ASC"),
           {{QStringLiteral("ProducerID"), ServerObj->ProducerID},
            {QStringLiteral("Association"), Association},
            {QStringLiteral("Event"), Event},
            {QStringLiteral("EClass"), EClass}});
}

// No event is named: the list covers all results of the association, newest first.
void TWebObj::RefreshMbrPoints()
{
    if (!ServerMod->CLConnected)
        return;
    TBusy busy;
    Reload(CLWebMod->wPoints,
           QStringLiteral("SELECT * FROM wMbrResults WHERE ProducerID = :ProducerID AND Association = :Association "
                          "ORDER BY EDate DESC"),
           {{QStringLiteral("ProducerID"), ServerObj->ProducerID}, {QStringLiteral("Association"), Association}});
}

// The association comes from SysObj, not from the online pages' own selection. The two tables are
// joined by CustID, so a member without a wNames row does not appear.
void TWebObj::RefreshMembers()
{
    if (!ServerMod->CLConnected) {
        ServerObj->NoServerMsg();
        return;
    }
    TBusy busy;
    // The members' contact data only: no account's private columns. The
    // service keeps no dues of a membership: the column stays empty.
    Reload(CLWebMod->wMembers,
           QStringLiteral("SELECT wMembers.*, wMembers.StartDate AS StartDt, wMembers.EndDate AS ExpDate, wNames.RName, "
                          "wNames.Address, wNames.City, wNames.Zip, wNames.DOB, CAST(NULL AS VARCHAR(25)) AS Dues, "
                          "wNames.State AS NSTATE, wNames.Phone, wNames.EMail FROM wMembers, wNames WHERE "
                          "wMembers.Association = :Association AND wNames.CustID = wMembers.CustID ORDER BY wNames.RName ASC"),
           {{QStringLiteral("Association"), SysObj->Association}});
}

void TWebObj::RefreshWebComments(const TWebEvent &Shown)
{
    if (!ServerMod->CLConnected)
        return;
    Reload(CLWebMod->wComments,
           QStringLiteral("SELECT * FROM wComments WHERE ProducerID = :ProducerID AND Association = :Association AND "
                          "Event = :Event ORDER BY RName ASC"),
           {{QStringLiteral("ProducerID"), ServerObj->ProducerID},
            {QStringLiteral("Association"), Association},
            {QStringLiteral("Event"), Event}});
    // Must follow the reload, because it walks the fields of the open dataset and leaves a closed
    // one alone.
    CommentColumns(CLWebMod->wComments, Shown);
    CLWebMod->wComments->First();
}

// Unlike RefreshWebComments, this takes association and event from SysObj and narrows the list to
// one contestant. It also sets SysObj->CustID from the current row of the contestant list, so
// later readers of that number see the change.
void TWebObj::RefreshLedgerComments(const TWebEvent &Shown)
{
    // The ledger's comments live in WebMod, so that module is needed besides the connection.
    if (!ServerMod->CLConnected || !WebMod)
        return;
    // The contestant shown in the ledger is the one of the contestant list.
    if (QryMod && QryMod->NamesQry && QryMod->NamesQry->Active() && !QryMod->NamesQry->IsEmpty())
        if (TField *f = QryMod->NamesQry->FindField(QStringLiteral("CUSTID")))
            SysObj->CustID = f->AsInteger();
    Reload(WebMod->wComments.get(),
           QStringLiteral("SELECT * FROM wComments WHERE ProducerID = :ProducerID AND Association = :Association AND "
                          "Event = :Event AND CustID = :CustID ORDER BY wRec ASC"),
           {{QStringLiteral("ProducerID"), ServerObj->ProducerID},
            {QStringLiteral("Association"), SysObj->Association},
            {QStringLiteral("Event"), SysObj->Event},
            {QStringLiteral("CustID"), SysObj->CustID}});
    CommentColumns(WebMod->wComments.get(), Shown);
    WebMod->wComments->First();
}

void TWebObj::RefreshFacilities()
{
    if (!ServerMod->CLConnected)
        return;
    // There is no parameter: every facility of the service is listed, not just those of the
    // producer.
    Reload(CLWebMod->wFacilities, QStringLiteral("SELECT * FROM wFacilities ORDER BY Facility ASC"), {});
}

void TWebObj::RefreshFields()
{
    // The fields hang on the current facility, so RefreshFacilities must have opened its dataset
    // first.
    if (!ServerMod->CLConnected || !CLWebMod->wFacilities || !CLWebMod->wFacilities->Active())
        return;
    // Without any facility the query still runs, with 0, so that the fields of an earlier facility
    // do not stay on show.
    const int facility = CLWebMod->wFacilities->IsEmpty()
                             ? 0
                             : CLWebMod->wFacilities->FieldByName(QStringLiteral("FACILITYID"))->AsInteger();
    Reload(CLWebMod->wFields, QStringLiteral("SELECT * FROM wFields WHERE FacilityID = :FacilityID ORDER BY FldNum ASC"),
           {{QStringLiteral("FacilityID"), facility}});
}

// ------------------------------------------------------------ the comments print

void TWebObj::PrnWebComments(const TWebEvent &Shown)
{
    // Prints the rows already loaded and does not ask the service itself, so RefreshWebComments
    // has to come first.
    TQuery *c = CLWebMod->wComments;
    if (!c || !c->Active())
        return;
    const bool teams = Shown.Teams;
    const bool horses = Shown.Horses;
    // Used at the start and again after each page break. It prints in bold underline and ends with
    // the plain 9 point font, which the rows after it rely on.
    const auto heading = [&] {
        PrintFont(9, true, true);
        TPrnItems items{{QStringLiteral("CUSTID"), 6}, {QStringLiteral("NAME"), 15}};
        if (teams)
            items.append({QStringLiteral("TEAM NAME"), 15});
        if (horses)
            items.append({QStringLiteral("HORSE"), 15});
        // The description is the last column, so its width here may differ from that in the rows
        // without shifting the others.
        items.append({QStringLiteral("DESCRIPTION"), 30});
        PrnObj->PrintLine(items, false);
        PrintFont(9);
    };
    PrnObj->BeginReport(QStringLiteral("Web Comments"), poLandscape);
    TProgress progress;
    // Going to the last row first lets the count take in rows not fetched yet. With 25 comments
    // the progress starts at a total of 26.
    c->Last();
    progress.Start(QStringLiteral("Web Comments!"), c->RecordCount() + 1);
    PrintFont(12, true);
    PrnObj->PrintHeader(QStringLiteral("Web Comments"));
    // The date is always written in English, as the titles are, whatever the user's locale.
    PrnObj->PrintHeader(QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("dddd, MMMM d, yyyy")));
    PrintFont(8);
    PrnObj->PrintHeader(SysObj->EName);
    PrnObj->PrintLine({{QStringLiteral(" "), 2}}, false);
    heading();
    // The abort flag is read before each row, so a cancelled print stops between two lines and
    // still reaches EndReport below.
    for (c->First(); !c->Eof() && !PrnObj->Aborted(); c->Next()) {
        // A column the dataset lacks prints as blank instead of failing.
        const auto text = [c](const char *n) {
            TField *f = c->FindField(QLatin1String(n));
            return f ? f->AsString() : QString();
        };
        // The optional columns follow the same two flags and the same order as the heading, which
        // keeps the values under their titles.
        TPrnItems items{{text("CUSTID"), 6}, {text("RNAME"), 15}};
        if (teams)
            items.append({text("TNAME"), 15});
        if (horses)
            items.append({text("HORSE"), 15});
        items.append({text("DESCRIPTION"), 80});
        PrnObj->PrintLine(items, false);
        // Tested after each line, so a new page gets its header and column titles before the next
        // row is printed.
        if (PrnObj->PageFull(3)) {
            PrnObj->RptHeader(QStringLiteral("Web Comments"), true);
            heading();
        }
        progress.Step();
        // Lets the window handle waiting events during the loop, so the progress is drawn and a
        // cancel can arrive.
        QCoreApplication::processEvents();
    }
    // The loop leaves the dataset at its end or at the row where it was aborted, so it goes back
    // to the first row for the page.
    c->First();
    PrnObj->EndReport();
    progress.Finish();
}
