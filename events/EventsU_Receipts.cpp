// The contestant's statement and the small cash receipt, printed line by
// line on the printing primitives.

#include "EventsU.h"

#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QLocale>

#include <cmath>

#include "core/Globals.h"
#include "core/PrnObjects.h"
#include "core/ProgressU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/PrinterU.h"

namespace {

// Prints a contestant's Journal rows in two forms, a full statement and a narrow receipt, both for
// the association and rider selected in SysObj. Each one adds up its rows first and prints
// afterwards, because balances and totals are worked out apart from the lines. The printer's
// canvas font and GlobalObj->AmountPrinted are shared by the methods, so the order of font
// changes, logo and text matters. The statement repeats its footer and column heads at each page
// break, while the receipt prints its footer once. Both logo methods read the association through
// the shared QryMod->Associations query.
void Font(int size, bool bold = false, bool underline = false)
{
    TFont &f = Printer()->Canvas().Font;
    f.Size = size;
    f.Bold = bold;
    f.Underline = underline;
    f.Italic = false;
}

// Symbol, separators and the form of negatives follow the default locale. Padding is on the left
// to at least six characters, and longer amounts are never cut: with a dollar locale 5 becomes "
// $5.00" and 125 becomes "$125.00".
QString MoneyText(Currency v)
{
    const QLocale locale;
    return locale.toCurrencyString(v.ToDouble(), locale.currencySymbol(), 2).rightJustified(6);
}

// Zero is left blank like null, so a payment row shows no zero fee beside it. Negative amounts are
// still printed.
QString MoneyOrBlank(TField *f) { return f->IsNull() || f->AsCurrency() == Currency() ? QString() : MoneyText(f->AsCurrency()); }

// Zero and negative numbers leave the column blank.
QString Positive(TField *f) { return f->AsInteger() > 0 ? f->AsString() : QString(); }

// PrintReceipt and StatementColNames both choose their columns by the printer's orientation, which
// keeps rows and heads in the same layout.
bool Landscape() { return Printer()->Orientation() == poLandscape; }

// Text reads this query by position, 0 name, 1 address, 2 CSZ, so the order of the selected
// columns must not change.
std::unique_ptr<TQuery> Contestant()
{
    auto q = LocalQuery(QStringLiteral("SELECT RNAME, ADDRESS, CSZ FROM AllNames WHERE Association = :Association AND "
                                       "RiderID = :RiderID"),
                        {{QStringLiteral("Association"), SysObj->Association}, {QStringLiteral("RiderID"), SysObj->RiderID}});
    q->Open();
    return q;
}

// An unknown rider gives empty text, so the statement and the receipt still print, without name or
// address.
QString Text(TQuery &q, int i) { return q.IsEmpty() ? QString() : q.Fields().at(i)->AsString(); }

// Gives a null image when the association has no row, the LOGO column is absent or null, or its
// bytes cannot be read as a picture. Callers test isNull() before drawing.
QImage AssociationLogo()
{
    // This is the query shared through QryMod, not a local one. Its SQL is replaced, and it is
    // left open on the current association's row.
    TQuery &a = *QryMod->Associations;
    a.Close();
    a.SetSQL(QStringLiteral("SELECT * FROM Associations WHERE Association = :Association"));
    a.ParamByName(QStringLiteral("Association")) = SysObj->Association;
    a.Open();
    if (a.IsEmpty())
        return {};
    TField *logo = a.FindField(QStringLiteral("LOGO"));
    return logo && !logo->IsNull() ? QImage::fromData(logo->Value().toByteArray()) : QImage();
}

} // namespace

// Drops everything but digits and keeps the last four, so "12-34 56" gives "3456". With fewer than
// four digits it returns those it has, and without digits an empty string, which callers take to
// mean cash.
QString CardLastFour(const QString &CardNum)
{
    QString digits;
    for (QChar c : CardNum)
        if (c.isDigit())
            digits += c;
    return digits.right(4);
}

// One digit in LastFour is enough for the card title; text without digits counts as cash.
QString SmReceiptTitle(const QString &LastFour)
{
    return CardLastFour(LastFour).isEmpty() ? QStringLiteral("Cash Receipt") : QStringLiteral("Card Receipt");
}

// First sorts the rider's Journal rows into those to show and those that only feed the beginning
// balance, then prints the ledger, the ending balance, the invoice comments and the footer. With
// Hist each row is shown and the beginning balance stays zero; otherwise only the open event's
// rows are shown.
void TEventObj::PrintReceipt(bool Hist)
{
    auto who = Contestant();
    auto lines = LocalQuery(QStringLiteral("SELECT * FROM Journal WHERE Association = :Association AND RiderID = "
                                           ":RiderID ORDER BY Rec"),
                            {{QStringLiteral("Association"), SysObj->Association},
                             {QStringLiteral("RiderID"), SysObj->RiderID}});
    lines->Open();
    Currency beginning, debits, credits;
    // Holds row positions rather than copies. The row counter also advances over rows that are not
    // shown, so a position plus one is the record number SetRecNo needs later.
    QList<int> shown;
    for (int row = 0; !lines->Eof(); lines->Next(), ++row) {
        const Currency debit = lines->FieldByName(QStringLiteral("DEBIT"))->AsCurrency(),
                       credit = lines->FieldByName(QStringLiteral("CREDIT"))->AsCurrency();
        if (Hist || lines->FieldByName(QStringLiteral("EVENT"))->AsInteger() == SysObj->Event) {
            debits += debit;
            credits += credit;
            shown << row;
        } else {
            // Debits, headed Pmt, raise the balance, and credits, headed Fees, lower it. Earlier
            // payments of 50 against fees of 80 give a beginning balance of -30.
            beginning += debit - credit;
        }
    }
    // From a beginning balance of -30, payments of 100 and fees of 60 in the shown rows end at 10.
    const Currency ending = beginning + debits - credits;
    const bool wide = Landscape();

    TProgress progress(TProgress::Abort);
    PrnObj->BeginReport(Text(*who, 0) + QStringLiteral(" Receipt"), Printer()->Orientation());
    progress.Start(QStringLiteral("Printing Receipt"), lines->RecordCount() + 1);

    Font(14);
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    Font(14, true, true);
    PrnObj->PrintHeader(QStringLiteral("STATEMENT"));
    Font(12, true);
    PrnObj->PrintHeader(SysObj->EName);
    PrnObj->PrintHeader(QDate::currentDate().toString(QStringLiteral("MM/dd/yy")));
    Font(10);
    PrnObj->PrintLine({{QStringLiteral("To: ") + Text(*who, 0), 34}}, false);
    PrnObj->PrintLine({{QStringLiteral("      ") + Text(*who, 1), 30}}, false);
    PrnObj->PrintLine({{QStringLiteral("      ") + Text(*who, 2), 30}}, false);
    Font(10, true);
    // Landscape columns are narrower than the bold label: it takes from the
    // blank before it, so the amount ends where the ledger's columns end.
    PrnObj->PrintLine({{QString(), wide ? 100 : 53}, {QStringLiteral("Beginning Balance: "), wide ? 22 : 17},
                       {MoneyText(beginning), 8}},
                      false);
    // Lines kept free at the foot of the page for the logo and footer. With a page height of 6600
    // and a line height of 100, a portrait page breaks once more than 4600 is used, a landscape
    // page above 5100.
    const int reserve = wide ? 15 : 20;
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    StatementColNames();
    Font(8);

    // Parameters are filled in and the query reopened for each note in the loop after the ledger.
    auto comments = LocalQuery(QStringLiteral("SELECT Description FROM Comments WHERE Association = :Association AND "
                                              "Event = :Event AND RiderID = :RiderID AND Invoice = :Invoice"));
    // Comments are printed below the ledger, so event and invoice are set aside while the row is
    // current. Invoice stays a QVariant so that a null can be told from a number and skipped.
    struct TNote {
        int Event;
        QVariant Invoice;
    };
    QList<TNote> notes;
    for (int row : shown) {
        if (PrnObj->Aborted())
            break;
        QCoreApplication::processEvents();
        lines->SetRecNo(row + 1);
        TDataSet &l = *lines;
        auto f = [&l](const char *name) { return l.FieldByName(QString::fromLatin1(name)); };
        TPrnItems items;
        // Refund mark, date and team fit only the landscape page. The team column appears under
        // the same condition in StatementColNames; if the two tests differed, the columns after it
        // would shift by six units.
        if (wide) {
            items << TPrnItem{f("REFUNDED")->AsBoolean() ? QStringLiteral(" X") : QStringLiteral(" "), 4}
                  << TPrnItem{f("JDATE")->IsNull() ? QString() : f("JDATE")->AsDate().toString(QStringLiteral("MM/dd/yy")), 9};
            if (Players == u"Teams")
                items << TPrnItem{f("TEAMID")->AsString(), 6};
        }
        // Portrait: the memo takes what the narrow numbers leave, and the
        // last amount ends two units inside the page.
        items << TPrnItem{f("RNAME")->AsString(), wide ? 15 : 13} << TPrnItem{f("HORSE")->AsString(), wide ? 15 : 9}
              << TPrnItem{f("RMEMO")->AsString(), wide ? 40 : 20} << TPrnItem{QString(), wide ? 2 : 1}
              << TPrnItem{Positive(f("ROUND_NUM")), 3} << TPrnItem{f("RLOC")->AsString(), wide ? 4 : 3}
              << TPrnItem{Positive(f("RDRAW")), wide ? 6 : 4}
              << TPrnItem{f("CARRY")->AsBoolean() ? QStringLiteral("C") : QString(), wide ? 5 : 4}
              << TPrnItem{Positive(f("GOS")), wide ? 5 : 3} << TPrnItem{MoneyOrBlank(f("PRICE")), 6}
              << TPrnItem{MoneyOrBlank(f("DEBIT")), 6} << TPrnItem{MoneyOrBlank(f("CREDIT")), 6};
        PrnObj->PrintLine(items, false);
        // A history statement's comments are its rows' own events'.
        notes << TNote{Hist ? f("EVENT")->AsInteger() : SysObj->Event, f("INVOICE")->Value()};
        // Tested after each row. The footer closes the full page before RptHeader starts the next,
        // and the heads and size 8 are set again because the footer leaves size 6 behind.
        if (Printer()->PageHeight() < GlobalObj->AmountPrinted + reserve * GlobalObj->LineHeight) {
            StmtFooter();
            PrnObj->RptHeader(QStringLiteral("STATEMENT"), true);
            StatementColNames();
            Font(8);
        }
        progress.Step();
    }
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    PrnObj->PrintSubHeader(QStringLiteral(" "));
    Font(10, true);
    // The shorter label is made up by a wider blank: in portrait 56 + 14 + 8 is 78, like 53 + 17 +
    // 8 for the beginning balance and like the ledger row's widths.
    PrnObj->PrintLine({{QString(), wide ? 103 : 56}, {QStringLiteral("Ending Balance: "), wide ? 19 : 14},
                       {MoneyText(ending), 8}},
                      false);
    PrnObj->Skip(3);
    Font(8);
    for (const TNote &n : notes) {
        // Rows without an invoice have no comment to look up. After an abort the remaining notes
        // are passed over without a query.
        if (PrnObj->Aborted() || n.Invoice.isNull())
            continue;
        comments->Close();
        comments->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        comments->ParamByName(QStringLiteral("Event")) = n.Event;
        comments->ParamByName(QStringLiteral("RiderID")) = SysObj->RiderID;
        comments->ParamByName(QStringLiteral("Invoice")) = n.Invoice;
        comments->Open();
        if (!comments->IsEmpty())
            PrnObj->PrintLine({{QStringLiteral(" Comments: "), 11}, {comments->Fields().at(0)->AsString(), 69}}, false);
    }
    StmtFooter();
    PrnObj->EndReport();
    progress.Fill();
    progress.Shown(false);
}

// Leaves size 10 bold underlined type set, so callers choose the row type afterwards. Without the
// team column the landscape widths add up to 126, and the portrait ones to 78, as in the ledger
// rows.
void TEventObj::StatementColNames()
{
    Font(10, true, true);
    TPrnItems items;
    if (Landscape()) {
        items << TPrnItem{QStringLiteral("Ref"), 5} << TPrnItem{QStringLiteral("Date"), 8};
        if (Players == u"Teams")
            items << TPrnItem{QStringLiteral("TeamID"), 6};
        items << TPrnItem{QStringLiteral("Name"), 15} << TPrnItem{QStringLiteral("Horse"), 15}
              << TPrnItem{QStringLiteral("Memo"), 40};
    } else {
        // Over the portrait rows' columns.
        items << TPrnItem{QStringLiteral("Name"), 13} << TPrnItem{QStringLiteral("Horse"), 9}
              << TPrnItem{QStringLiteral("Memo"), 21} << TPrnItem{QStringLiteral("Rnd"), 3} << TPrnItem{QStringLiteral("Loc"), 3}
              << TPrnItem{QStringLiteral("Draw"), 4} << TPrnItem{QStringLiteral("Carry"), 4} << TPrnItem{QStringLiteral("Gos"), 3}
              << TPrnItem{QStringLiteral("Price"), 6} << TPrnItem{QStringLiteral("Pmt"), 6} << TPrnItem{QStringLiteral("Fees"), 6};
        // The portrait heads are already complete here; the columns added below belong to the
        // landscape line.
        PrnObj->PrintLine(items, false);
        return;
    }
    items << TPrnItem{QStringLiteral("Rnd"), 4} << TPrnItem{QStringLiteral("Loc"), 4} << TPrnItem{QStringLiteral("Draw"), 5}
          << TPrnItem{QStringLiteral("Carry"), 6} << TPrnItem{QStringLiteral("Gos"), 6}
          << TPrnItem{QStringLiteral("Price"), 6} << TPrnItem{QStringLiteral("Pmt"), 6} << TPrnItem{QStringLiteral("Fees"), 6};
    PrnObj->PrintLine(items, false);
}

int TEventObj::StmtLogo()
{
    if (!Printer()->Printing() || Printer()->Aborted())
        return 0;
    const QImage logo = AssociationLogo();
    if (logo.isNull())
        return 0;
    const int top = GlobalObj->AmountPrinted, centre = int(std::lround(Printer()->PageWidth() / 2.0));
    // Stretches the logo into a 1000 by 1000 square centred on the page. On a page 5000 wide the
    // centre is 2500 and the square runs from 2000 to 3000.
    Printer()->Canvas().StretchDraw({centre - 500, top, centre + 500, top + 1000}, logo);
    return top + 1000;
}

// Sets its own sizes, from 14 down to 8, and leaves size 6, so a caller that prints on must set
// the type again. Text for the address lines comes from SetupDet; without a row there those four
// stay empty, while the thanks and the producer's name are still printed.
void TEventObj::StmtFooter()
{
    Font(14, true);
    GlobalObj->AmountPrinted += StmtLogo();
    // Nine lines from the bottom keep all six footer lines on the page.
    const int L = 9;
    QString address, city, phone, email;
    auto setup = LocalQuery(QStringLiteral("SELECT ADDRESS, CITY, STATE, ZIP, PHONE, EMAIL FROM SetupDet WHERE "
                                           "Association = :Association"),
                            {{QStringLiteral("Association"), SysObj->Association}});
    setup->Open();
    if (!setup->IsEmpty()) {
        // Fields are read by position, so the order in the SELECT decides what goes where. City,
        // state and zip join as "City, ST 12345", and the phone label is dropped when there is no
        // number.
        auto f = [&setup](int i) { return setup->Fields().at(i)->AsString(); };
        address = f(0);
        city = f(1) + QStringLiteral(", ") + f(2) + u' ' + f(3);
        phone = f(4).isEmpty() ? QString() : QStringLiteral("Phone: ") + f(4);
        email = QStringLiteral("Email: ") + f(5);
    }
    PrnObj->PrintFooter(QStringLiteral("Thank you for attending!"), L - 2, 1);
    Font(10, true);
    PrnObj->PrintFooter(SysObj->PName, L, 2);
    Font(8, true);
    PrnObj->PrintFooter(address, L, 3);
    PrnObj->PrintFooter(city, L, 4);
    PrnObj->PrintFooter(phone, L, 5);
    PrnObj->PrintFooter(email, L, 6);
    Font(6);
}

// LastFour decides between card and cash wording. Totals are summed in a first pass, before the
// report is opened, and a second pass prints the charges.
void TEventObj::PrintSmReceipt(const QString &LastFour)
{
    auto who = Contestant();
    // Lines and totals are of the open event alike.
    auto lines = LocalQuery(QStringLiteral("SELECT RMEMO, DEBIT, CREDIT FROM Journal WHERE Association = :Association AND "
                                           "RiderID = :RiderID AND Event = :Event ORDER BY Rec"),
                            {{QStringLiteral("Association"), SysObj->Association},
                             {QStringLiteral("RiderID"), SysObj->RiderID},
                             {QStringLiteral("Event"), SysObj->Event}});
    lines->Open();
    Currency paid, charged;
    for (; !lines->Eof(); lines->Next()) {
        paid += lines->Fields().at(1)->AsCurrency();
        // Only positive credits are added, the same test that decides which lines are printed, so
        // Sub Total equals the sum of the lines above it. Debits go into Paid and get no lines of
        // their own.
        if (lines->Fields().at(2)->AsCurrency() > Currency())
            charged += lines->Fields().at(2)->AsCurrency();
    }
    TProgress progress(TProgress::Abort);
    progress.Start(QStringLiteral("Printing Receipt"), lines->RecordCount() + 1);
    PrnObj->BeginReport(SmReceiptTitle(LastFour), poPortrait);
    // Without a running print job there is nothing to draw on, so the method hides the progress
    // and leaves before the logo.
    if (!Printer()->Printing()) {
        progress.Shown(false);
        return;
    }
    GlobalObj->AmountPrinted += SmStmtLogo();
    Font(18, true);
    PrnObj->AdjustCenter(SysObj->PName);
    Font(10);
    if (!SysObj->PAddress.isEmpty())
        PrnObj->AdjustCenter(SysObj->PAddress);
    if (!SysObj->PCSZ.isEmpty())
        PrnObj->AdjustCenter(SysObj->PCSZ);
    PrnObj->AdjustCenter(QDate::currentDate().toString(QStringLiteral("MM/dd/yy")));
    PrnObj->DrawLine();
    PrnObj->AdjustCenter(Text(*who, 0));
    // The summing loop left the query at its end, so First() must rewind it.
    for (lines->First(); !lines->Eof() && !PrnObj->Aborted(); lines->Next()) {
        if (lines->Fields().at(2)->AsCurrency() > Currency())
            PrnObj->PrintLine({{lines->Fields().at(0)->AsString(), 60},
                               {QString(), 1},
                               {MoneyText(lines->Fields().at(2)->AsCurrency()), 15}},
                              false);
        progress.Step();
    }
    PrnObj->Skip(1);
    // The totals stand under the amounts above them.
    PrnObj->PrintLine({{QStringLiteral("Sub Total: "), 60}, {QString(), 1}, {MoneyText(charged), 15}}, false);
    PrnObj->PrintLine({{QStringLiteral("Paid: "), 60}, {QString(), 1}, {MoneyText(paid), 15}}, false);
    const QString four = CardLastFour(LastFour);
    // Twelve fixed X characters stand before the digits, so only the last four of the number reach
    // the paper.
    PrnObj->PrintLine({{four.isEmpty() ? QStringLiteral("Cash") : QStringLiteral("Card number: XXXXXXXXXXXX") + four, 60}},
                      false);
    PrnObj->DrawLine();
    SmStmtFooter();
    PrnObj->EndReport();
    progress.Fill();
    progress.Shown(false);
    QCoreApplication::processEvents();
}

// Returns 550 even when no logo is drawn, so the text below starts at the same height with or
// without one. It returns 0 only when nothing is being printed.
int TEventObj::SmStmtLogo()
{
    if (!Printer()->Printing())
        return 0;
    const QImage logo = AssociationLogo();
    if (!logo.isNull() && !Printer()->Aborted())
        Printer()->Canvas().StretchDraw({25, 1, 550, 550}, logo);
    return 550;
}

void TEventObj::SmStmtFooter()
{
    TQuery &e = *QryMod->EventsQry;
    // The events query is read as it stands and not opened here; if it is closed, empty or without
    // a DISCLAIMER column, the receipt has no footer.
    TField *d = e.Active() && !e.IsEmpty() ? e.FindField(QStringLiteral("DISCLAIMER")) : nullptr;
    const QString text = d ? d->AsString() : QString();
    if (text.isEmpty())
        return;
    Font(6);
    const QStringList rows = text.split(u'\n');
    const int n = int(rows.size());
    // Trimming also removes the carriage return that a split at line feeds leaves behind. Rows are
    // numbered from 0: three rows give the calls (5, 0), (5, 1) and (5, 2), so a longer text
    // passes a larger line count.
    for (int i = 0; i < n; ++i)
        PrnObj->PrintFooter(rows.at(i).trimmed(), n + 2, i);
}
