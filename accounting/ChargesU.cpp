/*
 * Shows and prints the ledger's charge lines for the class and round held in SysObj. ChangeCharges
 * sets the round, fills the shared Charges query, adds up its credits for the balance and then has
 * ChargesControls enable the page. PrintCharges runs a query of its own, joined to the
 * contestants' names, and lays out each line with ChargeNameCells under the headings of
 * PrintChargesHeader and PrintChargesColumns. Both queries take their limits from RoundScope, so
 * screen and paper cover the same lines. Printing does not set the round itself but uses the one
 * SysObj already has.
 */
#include "ChargesU.h"

#include <QAction>
#include <QCoreApplication>
#include <QLocale>
#include <QTabWidget>

#include "core/AssocU.h"
#include "core/Globals.h"
#include "core/MainViewU.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"

namespace {

// The keys must match the parameter names in the SQL texts, because they are bound by name. The
// values are read at each call, so SysObj has to be up to date first.
QVariantHash RoundScope()
{
    return {{QStringLiteral("Association"), SysObj->Association},
            {QStringLiteral("Event"), SysObj->Event},
            {QStringLiteral("EClass"), SysObj->CClass},
            {QStringLiteral("Round_Num"), SysObj->CRound}};
}

// Sets every attribute, so nothing is left over from the style before: Style(8) after Style(12,
// true, true) also ends bold and underline.
void Style(int size, bool bold = false, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
    f.StrikeOut = false;
}

// The size set in SysObj counts only with Timer on and a value above 0; otherwise the body prints
// at 9.
int BodySize() { return SysObj->Timer && SysObj->tFont > 0 ? SysObj->tFont : 9; }

void Rule()
{
    if (!SysObj->OmitLines)
        PrnObj->DrawLine();
}

} // namespace

QString ChargesBalText(Currency Total)
{
    // Rounding comes before the sign test, so -0.004 becomes 0.00 and gets no brackets, while
    // -1234.5 gives (1,234.50) in an English locale.
    const Currency cents = Total.RoundTo(2);
    const Currency size = cents < Currency() ? Currency() - cents : cents;
    const QString text = QLocale().toString(size.ToDouble(), 'f', 2);
    return cents < Currency() ? u'(' + text + u')' : text;
}

// The widths add up to 20 in each case (10 + 10, 5 + 15 or 20), which keeps the columns after the
// name in place. No family match, or two of them, prints the line's own name, as it would not be
// clear whom to show.
TPrnItems ChargeNameCells(const TChargeName &Name, bool LastFirst)
{
    if (!LastFirst || !Name.Known)
        return {{Name.RName, 20}};
    if (Name.First + u' ' + Name.Last == Name.RName)
        return {{Name.Last, 10}, {Name.First, 10}};
    if (Name.FamilyMatches == 1)
        return {{QString(), 5}, {Name.FamilyName, 15}};
    return {{Name.RName, 20}};
}

void TChargesObj::ChargesControls(bool TurnOn)
{
    if (SysObj->Association.isEmpty())
        TurnOn = false;
    if (!MainView)
        return;
    if (QWidget *combo = MainView->Control(QStringLiteral("ChargesCombo")))
        combo->setEnabled(TurnOn);
    if (QAction *print = MainView->Menu(QStringLiteral("PrnChargesMnu")))
        print->setEnabled(TurnOn);
    // The page is the event's when it keeps charges, and never the
    // registration desk's.
    const bool page = TurnOn && EventObj && EventObj->Charges && SysObj->UInterface.toLower() != u"tolvarin";
    // Only the tab is shown or hidden by the stricter test; the class list and print menu above
    // follow TurnOn alone. A page that is not in the tab control is left alone.
    auto *tabs = qobject_cast<QTabWidget *>(MainView->Control(QStringLiteral("RaceControl")));
    QWidget *tab = MainView->Control(QStringLiteral("ChargesTab"));
    if (tabs && tab && tabs->indexOf(tab) >= 0)
        tabs->setTabVisible(tabs->indexOf(tab), page);
}

void TChargesObj::ChangeCharges()
{
    // Must come first: RoundScope, used by both queries below, reads the round from SysObj.
    SysObj->SetCRound();
    auto round = LocalQuery(QStringLiteral("SELECT * FROM EClassesDet WHERE Association = :Association AND Event = "
                                           ":Event AND EClass = :EClass AND Round_Num = :Round_Num"),
                            RoundScope());
    round->Open();
    // A round without a row of its own clears the description, so the one of the round before does
    // not stay.
    SysObj->CDesc = round->IsEmpty() ? QString() : round->FieldByName(QStringLiteral("RNAME"))->AsString();
    TQuery &q = *QryMod->Charges;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT * FROM Journal WHERE Association = :Association AND Event = :Event AND EClass = "
                            ":EClass AND Round_Num = :Round_Num ORDER BY RName ASC"));
    const QVariantHash scope = RoundScope();
    for (auto it = scope.begin(); it != scope.end(); ++it)
        q.ParamByName(it.key()) = it.value();
    q.Open();
    Currency total;
    // Rows are read by number and not by stepping through the query, so its current row stays put.
    // Without a CREDIT field the total is 0.
    if (TField *credit = q.FindField(QStringLiteral("CREDIT")))
        for (int row = 0; row < q.RecordCount(); ++row)
            total += CurrencyFromVariant(q.RowValue(row, credit->Index));
    if (MainView)
        MainView->SetControlText(QStringLiteral("ChargesBal"), ChargesBalText(total));
    ChargesControls(true);
}

void TChargesObj::PrintCharges()
{
    const QString title = SysObj->CClass + QStringLiteral(" Charges");
    // The left join keeps charge lines whose contestant has no row in AllNames; A_ID is then null,
    // which is how Known is found below.
    QString sql = QStringLiteral(
        "SELECT J.RIDERID, J.RNAME, J.HORSE, J.RLOC, J.GOS, J.CREDIT, A.RIDERID AS A_ID, A.FIRST_NAME, A.LAST_NAME "
        "FROM Journal J LEFT JOIN AllNames A ON A.RIDERID = J.RIDERID AND A.ASSOCIATION = J.ASSOCIATION "
        "WHERE J.Association = :Association AND J.Event = :Event AND J.EClass = :EClass AND J.Round_Num = :Round_Num ");
    // Sorting by the contestant's last name keeps a line in a family member's name with that
    // contestant, even when the line's own last name differs.
    sql += SysObj->LastFirst ? QStringLiteral("ORDER BY A.Last_Name ASC, J.RName ASC")
                             : QStringLiteral("ORDER BY J.RName ASC");
    auto rows = LocalQuery(sql, RoundScope());
    rows->Open();
    auto family = LocalQuery(QStringLiteral("SELECT RNAME FROM Children WHERE RiderID = :RiderID AND RName = :RName"));

    GlobalObj->PageNum = 1;
    PrnObj->BeginReport(title, poPortrait);
    PrintChargesHeader(false, title);
    Style(BodySize());
    TProgress progress;
    // The extra step keeps the total above zero when there are no lines.
    progress.Start(QStringLiteral("Printing Charges!"), rows->RecordCount() + 1);
    int lines = 0;
    for (rows->First(); !rows->Eof() && !PrnObj->Aborted(); rows->Next()) {
        TChargeName name;
        name.RName = rows->FieldByName(QStringLiteral("RNAME"))->AsString();
        name.Known = !rows->FieldByName(QStringLiteral("A_ID"))->IsNull();
        name.First = rows->FieldByName(QStringLiteral("FIRST_NAME"))->AsString();
        name.Last = rows->FieldByName(QStringLiteral("LAST_NAME"))->AsString();
        // The same name test as in ChargeNameCells, so the family is looked up only for lines
        // where the answer is used.
        if (SysObj->LastFirst && name.Known && name.First + u' ' + name.Last != name.RName) {
            family->Close();
            family->ParamByName(QStringLiteral("RiderID")) = rows->FieldByName(QStringLiteral("RIDERID"))->Value();
            family->ParamByName(QStringLiteral("RName")) = name.RName;
            family->Open();
            name.FamilyMatches = family->RecordCount();
            if (name.FamilyMatches == 1)
                name.FamilyName = family->Fields().at(0)->AsString();
        }
        TPrnItems items{{QString(), 1}};
        items << ChargeNameCells(name, SysObj->LastFirst);
        TField *gos = rows->FieldByName(QStringLiteral("GOS"));
        // A missing number prints as a blank cell and not as 0.
        items << TPrnItem{rows->FieldByName(QStringLiteral("HORSE"))->AsString(), 35}
              << TPrnItem{rows->FieldByName(QStringLiteral("RLOC"))->AsString(), 5}
              << TPrnItem{gos->IsNull() ? QString() : QString::number(gos->AsInteger()), 4}
              << TPrnItem{MoneyFieldText(rows->FieldByName(QStringLiteral("CREDIT"))->AsCurrency()), 10};
        PrnObj->PrintLine(items, false);
        ++lines;
        // Either limit ends the page; a LinesPerPage of 0 or less leaves it to PageFull alone.
        // With 40 set, the 40th line leaves no room and the count starts again at 0 after the new
        // header.
        const bool room = (SysObj->LinesPerPage <= 0 || lines < SysObj->LinesPerPage) && !PrnObj->PageFull(3);
        if (room) {
            Rule();
        } else if (rows->RecNo() < rows->RecordCount()) {
            PrintChargesHeader(true, title);
            lines = 0;
            Style(BodySize());
        }
        progress.Step();
        // Lets the window take input between lines; the loop then checks Aborted before the next
        // one.
        QCoreApplication::processEvents();
    }
    PrnObj->EndReport();
    progress.Finish();
}

void TChargesObj::PrintChargesHeader(bool NewPage, const QString &Title)
{
    // Starts from 0 on every page, the first included.
    GlobalObj->AmountPrinted = 0;
    if (NewPage) {
        if (PrnObj->Aborted())
            return;
        // Later pages carry only the title, while the first also names the event, association and
        // producer.
        Style(10, true);
        PrnObj->RptHeader(Title, true);
        PrnObj->PrintSubHeader(QStringLiteral(" "));
    } else {
        Style(12, true, true);
        PrnObj->PrintHeader(SysObj->EName);
        Style(8);
        PrnObj->PrintSubHeader(QStringLiteral("Association: ") + SysObj->AssocDesc);
        PrnObj->PrintSubHeader(QStringLiteral("Producer: ") + SysObj->PName);
        Style(10, true);
        PrnObj->PrintHeader(Title);
        PrnObj->PrintSubHeader(QStringLiteral(" "));
    }
    PrnObj->FramePage();
    PrintChargesColumns();
    Style(BodySize());
}

void TChargesObj::PrintChargesColumns()
{
    Style(10, true, true);
    TPrnItems items{{QStringLiteral(" "), 1}};
    // These headings follow the same LastFirst choice and the same widths, 10 + 10 or 20, as
    // ChargeNameCells, so a change to one needs the other.
    if (SysObj->LastFirst)
        items << TPrnItem{QStringLiteral("Last_Name"), 10} << TPrnItem{QStringLiteral("First_Name"), 10};
    else
        items << TPrnItem{QStringLiteral("Name"), 20};
    items << TPrnItem{QStringLiteral("Notes"), 34} << TPrnItem{QStringLiteral("Loc"), 5}
          << TPrnItem{QStringLiteral("Gos"), 6} << TPrnItem{QStringLiteral("Fee"), 10};
    PrnObj->PrintLine(items, false);
    // Back to the body style before the rule, so the heading's bold and underline do not carry
    // over into the lines below.
    Style(BodySize());
    Rule();
}
