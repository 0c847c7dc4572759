#include "ImportCalcU.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

#include "platform/WorkbookU.h"

namespace ImportCalc {

namespace {

QString ColumnLetters(int col)
{
    QString s;
    for (; col > 0; col = (col - 1) / 26)
        s.prepend(QChar(u'A' + (col - 1) % 26));
    return s;
}

// Says how long a text is without showing it: some columns are personal.
void CheckSize(std::vector<TProblem> &errors, const QString &sheet, int row, int col, const QString &what,
               const QString &text, int size)
{
    if (text.size() > size)
        errors.push_back(
            {sheet, row, col,
             QStringLiteral("the %1 is %2 characters long; at most %3 fit").arg(what).arg(text.size()).arg(size)});
}

const QStringList &ExportHeadings()
{
    static const QStringList h{QStringLiteral("Name"),   QStringLiteral("Notes"), QStringLiteral("Address"),
                               QStringLiteral("CSZ"),    QStringLiteral("Phone"), QStringLiteral("Email"),
                               QStringLiteral("DOB"),    QStringLiteral("SS"),    QStringLiteral("Bio"),
                               QStringLiteral("Horse"),  QStringLiteral("Assoc"), QStringLiteral("Member"),
                               QStringLiteral("Horse"),  QStringLiteral("Class"), QStringLiteral("Div"),
                               QStringLiteral("Points"), QStringLiteral("Money")};
    return h;
}

bool IsExportHeading(const TSheetText &sheet)
{
    if (sheet.Rows.empty() || sheet.Rows[0].isEmpty() || sheet.Rows[0].size() > ExportHeadings().size())
        return false;
    const QStringList &row = sheet.Rows[0];
    for (int c = 0; c < row.size(); ++c)
        if (!row[c].trimmed().isEmpty() && row[c].trimmed().compare(ExportHeadings()[c], Qt::CaseInsensitive) != 0)
            return false;
    return row[0].trimmed().compare(u"Name", Qt::CaseInsensitive) == 0;
}

// The fields a contestant row fills, and the column each came from.
struct TFields {
    QHash<QString, QString> Text;
    QHash<QString, int> Col;
    void Put(const QString &field, const QString &text, int col)
    {
        Text.insert(field, text);
        Col.insert(field, col);
    }
    QString Get(const char *field) const { return Text.value(QString::fromLatin1(field)); }
    int ColOf(const char *field) const { return Col.value(QString::fromLatin1(field)); }
};

// The fields of a person, as against those of its animals and memberships.
bool IsPersonField(const QString &field)
{
    static const QSet<QString> person{QStringLiteral("Notes"), QStringLiteral("Address"), QStringLiteral("CSZ"),
                                      QStringLiteral("City"),  QStringLiteral("State"),   QStringLiteral("Zip"),
                                      QStringLiteral("Area"),  QStringLiteral("Phone"),   QStringLiteral("EMail"),
                                      QStringLiteral("DOB"),   QStringLiteral("SS"),      QStringLiteral("Bio")};
    return person.contains(field);
}

// The row's animal and membership, checked against their columns, added
// to the contestant.
void AddHorseAndMembership(TContestant &c, int r, const TFields &f, const QString &sheet, std::vector<TProblem> &errors)
{
    const QString horse = f.Get("Horse");
    CheckSize(errors, sheet, r, f.ColOf("Horse"), QStringLiteral("animal's name"), horse, 255);
    if (!horse.isEmpty())
        c.Horses << horse;
    TMembership m;
    m.Assoc = f.Get("Association");
    m.Member = f.Get("Member");
    m.District = f.Get("District");
    if (!f.Get("ST").isEmpty())
        m.District = f.Get("ST") + u' ' + m.District;
    m.Horse = f.Get("MemberHorse");
    CheckSize(errors, sheet, r, f.ColOf("Association"), QStringLiteral("association"), m.Assoc, 30);
    CheckSize(errors, sheet, r, f.ColOf("Member"), QStringLiteral("member number"), m.Member, 30);
    CheckSize(errors, sheet, r, f.ColOf("District"), QStringLiteral("district"), m.District, 10);
    CheckSize(errors, sheet, r, f.ColOf("MemberHorse"), QStringLiteral("membership's animal"), m.Horse, 255);
    const QString expires = f.Get("Expires");
    if (!expires.isEmpty()) {
        m.Expires = ParseDate(expires);
        if (!m.Expires.isValid())
            errors.push_back(
                {sheet, r, f.ColOf("Expires"), QStringLiteral("'%1' is not a date (M/d/yyyy)").arg(expires)});
    }
    if (!m.Member.isEmpty())
        c.Members.push_back(std::move(m));
}

// The person's fields once the name is known: the composed city line and
// phone, then every text checked against its column.
void FinishContestant(TContestant &c, const TFields &f, bool spreadsheet, const QString &sheet,
                      std::vector<TProblem> &errors)
{
    c.Notes = f.Get("Notes");
    c.Address = f.Get("Address");
    c.CSZ = f.Get("CSZ");
    const QString city = f.Get("City"), state = f.Get("State"), zip = f.Get("Zip");
    // Both readers compose alike: a line of blanks and a comma is no address.
    if (c.CSZ.isEmpty())
        c.CSZ = (state.isEmpty() ? city : city + QStringLiteral(", ") + state + u' ' + zip).trimmed();
    c.Phone = f.Get("Phone");
    if (spreadsheet && !f.Get("Area").isEmpty())
        c.Phone = f.Get("Area") + u'-' + c.Phone;
    c.EMail = f.Get("EMail");
    c.SS = f.Get("SS");
    c.Bio = f.Get("Bio");

    const int r = c.Row;
    const int nameCol = f.ColOf("Name");
    CheckSize(errors, sheet, r, nameCol, QStringLiteral("name"), c.RName, 60);
    CheckSize(errors, sheet, r, nameCol, QStringLiteral("first name"), c.FirstName, 30);
    CheckSize(errors, sheet, r, nameCol, QStringLiteral("last name"), c.LastName, 30);
    CheckSize(errors, sheet, r, f.ColOf("Notes"), QStringLiteral("note"), c.Notes, 60);
    CheckSize(errors, sheet, r, f.ColOf("Address"), QStringLiteral("address"), c.Address, 60);
    CheckSize(errors, sheet, r, f.Col.value(QStringLiteral("CSZ"), f.ColOf("City")),
              QStringLiteral("city, state and zip"), c.CSZ, 60);
    CheckSize(errors, sheet, r, f.ColOf("Phone"), QStringLiteral("phone number"), c.Phone, 30);
    CheckSize(errors, sheet, r, f.ColOf("EMail"), QStringLiteral("e-mail address"), c.EMail, 60);
    CheckSize(errors, sheet, r, f.ColOf("SS"), QStringLiteral("SS number"), c.SS, 15);
    CheckSize(errors, sheet, r, f.ColOf("Bio"), QStringLiteral("bio"), c.Bio, 255);
    const QString dob = f.Get("DOB");
    if (!dob.isEmpty()) {
        c.DOB = ParseDate(dob);
        if (!c.DOB.isValid())
            errors.push_back({sheet, r, f.ColOf("DOB"), QStringLiteral("'%1' is not a date (M/d/yyyy)").arg(dob)});
    }
    if (spreadsheet)
        AddHorseAndMembership(c, r, f, sheet, errors);
}

} // namespace

QString ProblemText(const TProblem &p)
{
    QString where = p.Sheet.isEmpty() ? QStringLiteral("Line %1").arg(p.Row)
                                      : QStringLiteral("Sheet \"%1\", row %2").arg(p.Sheet).arg(p.Row);
    if (p.Col > 0)
        where += QStringLiteral(", column %1").arg(ColumnLetters(p.Col));
    return where + QStringLiteral(": ") + p.What;
}

QStringList ProblemTexts(const std::vector<TProblem> &problems)
{
    QStringList out;
    for (const TProblem &p : problems)
        out << ProblemText(p);
    return out;
}

QString TSheetText::Cell(int row, int col) const
{
    if (row < 1 || size_t(row) > Rows.size() || col < 1)
        return QString();
    const QStringList &r = Rows[size_t(row - 1)];
    return col > r.size() ? QString() : r[col - 1];
}

bool TSheetText::RowEmpty(int row) const
{
    if (row < 1 || size_t(row) > Rows.size())
        return true;
    for (const QString &s : Rows[size_t(row - 1)])
        if (!s.trimmed().isEmpty())
            return false;
    return true;
}

TFileKind KindOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"xlsx" || suffix == u"xlsm")
        return TFileKind::Workbook;
    if (suffix == u"xls")
        return TFileKind::OldWorkbook;
    if (suffix == u"txt" || suffix == u"csv")
        return TFileKind::Text;
    return TFileKind::Other;
}

QString DecodeText(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(b);
    if (!utf8.hasError())
        return s;
    // Windows-1252: Latin-1 but for 0x80-0x9F.
    static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString out;
    out.reserve(b.size());
    for (const char ch : b) {
        const auto u = static_cast<unsigned char>(ch);
        out += (u >= 0x80 && u < 0xA0) ? QChar(high[u - 0x80]) : QChar(u);
    }
    return out;
}

QDate ParseDate(const QString &text)
{
    QString t = text.trimmed();
    static const QRegularExpression timePart(QStringLiteral("[ T]\\d{1,2}:\\d{2}.*$"));
    t.remove(timePart);
    return ParseTypedDate(t);
}

// What a spreadsheet shows in a cell whose formula failed ("#DIV/0!").
static bool IsSheetError(const QString &text)
{
    static const QStringList errors{QStringLiteral("#NULL!"),  QStringLiteral("#DIV/0!"),
                                    QStringLiteral("#VALUE!"), QStringLiteral("#REF!"),
                                    QStringLiteral("#NAME?"),  QStringLiteral("#NUM!"),
                                    QStringLiteral("#N/A"),    QStringLiteral("#GETTING_DATA"),
                                    QStringLiteral("#SPILL!"), QStringLiteral("#CALC!")};
    return errors.contains(text.trimmed(), Qt::CaseInsensitive);
}

std::optional<Currency> ParseMoney(const QString &text)
{
    const auto [neg, rest] = SplitTypedAmount(text.trimmed());
    QString t = rest;
    UngroupThousands(t);
    if (t.isEmpty() || t.startsWith(u'-') || t.startsWith(u'+'))
        return std::nullopt;
    std::optional<Currency> c = Currency::Parse(t);
    if (c && neg)
        c = Currency() - *c;
    if (c && !PastMoneyColumn(*c).isEmpty())
        return std::nullopt; // no amount a ledger line holds
    return c;
}

const QStringList &ContestantHeadings() { return ExportHeadings(); }

// ---------------------------------------------------------------- contestants

TContestantLayout ContestantPreset()
{
    return {{QStringLiteral("FirstLast")},
            {QStringLiteral("Notes"), QStringLiteral("Address"), QStringLiteral("CSZ"), QStringLiteral("Phone"),
             QStringLiteral("EMail"), QStringLiteral("DOB"), QStringLiteral("SS"), QStringLiteral("Bio"),
             QStringLiteral("Horse"), QStringLiteral("Association"), QStringLiteral("Member")}};
}

TContestantRows ContestantSheet(const TSheetText &sheet, const TContestantLayout &layout)
{
    TContestantRows out;
    int end = sheet.RowCount() + 1;
    for (int r = 1; r <= sheet.RowCount(); ++r)
        if (sheet.Cell(r, 1).contains(u"Finished")) {
            end = r;
            break;
        }
    const int first = IsExportHeading(sheet) ? 2 : 1;
    const TContestantLayout preset = ContestantPreset();
    const bool isPreset = layout.Names == preset.Names && layout.Others == preset.Others;
    // The contestant whose block the next row may continue, as an index
    // into out.Rows (-1: none, after an empty or a passed-over row).
    int open = -1;
    for (int r = first; r < end; ++r) {
        if (sheet.RowEmpty(r)) {
            open = -1;
            continue;
        }
        TContestant c;
        c.Row = r;
        TFields f;
        int col = 1;
        QString firstName, lastName;
        for (const QString &item : layout.Names) {
            const QString t = sheet.Cell(r, col).trimmed();
            if (item == u"Last_Name")
                lastName = t;
            else if (item == u"First_Name")
                firstName = t;
            else if (item == u"FirstLast") {
                const qsizetype blank = t.indexOf(u' ');
                if (blank < 0)
                    firstName = t;
                else {
                    firstName = t.left(blank);
                    lastName = t.mid(blank + 1);
                }
            } else if (item == u"LastFirst") {
                const qsizetype comma = t.indexOf(u',');
                if (comma >= 0) {
                    lastName = t.left(comma);
                    firstName = t.mid(comma + 1);
                }
            }
            if (item != u"<skip>" && !f.Col.contains(QStringLiteral("Name")))
                f.Col.insert(QStringLiteral("Name"), col);
            ++col;
        }
        c.FirstName = firstName.simplified();
        c.LastName = lastName.simplified();
        c.RName = (c.FirstName + u' ' + c.LastName).simplified();
        bool person = false;
        for (const QString &item : layout.Others) {
            if (item != u"<skip>" && item != u"Draw") {
                const QString t = sheet.Cell(r, col).trimmed();
                f.Put(item, t, col);
                person = person || (!t.isEmpty() && IsPersonField(item));
            }
            ++col;
        }
        if (isPreset)
            f.Put(QStringLiteral("MemberHorse"), sheet.Cell(r, col).trimmed(), col);
        if (IsSheetError(c.RName)) {
            open = -1;
            out.Skipped.push_back({sheet.Name, r, f.Col.value(QStringLiteral("Name"), 0),
                                   QStringLiteral("the name cell holds the spreadsheet's error %1, not a name, and the "
                                                  "row was passed over")
                                       .arg(c.RName)});
            continue;
        }
        if (c.RName.isEmpty()) {
            if (open >= 0 && !person) {
                AddHorseAndMembership(out.Rows[size_t(open)], r, f, sheet.Name, out.Errors);
                continue;
            }
            open = -1;
            out.Skipped.push_back({sheet.Name, r, 0, QStringLiteral("the row has no name and was passed over")});
            continue;
        }
        FinishContestant(c, f, true, sheet.Name, out.Errors);
        out.Rows.push_back(std::move(c));
        open = int(out.Rows.size()) - 1;
    }
    return out;
}

TContestantRows ContestantText(const QString &text, const TContestantLayout &layout)
{
    TContestantRows out;
    const QStringList lines = text.split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const int lineNo = i + 1;
        qsizetype lead = 0;
        while (lead < line.size() && (line[lead] == u' ' || line[lead] == u'\t'))
            ++lead;
        line = line.mid(lead);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u',')) {
            out.Skipped.push_back({QString(), lineNo, 0, QStringLiteral("the line has no name and was passed over")});
            continue;
        }
        static const QRegularExpression split(QStringLiteral("[\\t,]"));
        const QStringList fields = line.split(split);
        const QString first = fields.value(0).trimmed();
        QString name;
        for (const QString &item : layout.Names) {
            if (item == u"FirstLast")
                name = first;
            else if (item == u"LastFirst") {
                const qsizetype blank = first.indexOf(u' ');
                name = blank < 0 ? first : first.mid(blank + 1) + u' ' + first.left(blank);
            }
        }
        name = name.simplified();
        if (name == u"<Finished>" || first == u"<Finished>")
            break;
        if (name.isEmpty()) {
            out.Skipped.push_back({QString(), lineNo, 0, QStringLiteral("the line has no name and was passed over")});
            continue;
        }
        TContestant c;
        c.Row = lineNo;
        c.RName = name;
        TFields f;
        f.Col.insert(QStringLiteral("Name"), 1);
        static const QStringList read{QStringLiteral("Address"), QStringLiteral("City"), QStringLiteral("State"),
                                      QStringLiteral("Zip"),     QStringLiteral("CSZ"),  QStringLiteral("Phone"),
                                      QStringLiteral("EMail"),   QStringLiteral("DOB"),  QStringLiteral("SS"),
                                      QStringLiteral("Bio")};
        for (int k = 0; k < layout.Others.size(); ++k)
            if (read.contains(layout.Others[k]))
                f.Put(layout.Others[k], fields.value(k + 1).trimmed(), k + 2);
        FinishContestant(c, f, false, QString(), out.Errors);
        out.Rows.push_back(std::move(c));
    }
    return out;
}

// A name as the contestant's edit leaves it (no quotes): "Al O'Brien"
// typed in a sheet is the "Al OBrien" an edit stored.
static QString NameKey(const QString &name)
{
    QString k = name;
    k.remove(u'\'').remove(u'"');
    return k.simplified();
}

void DropDuplicates(TContestantRows &rows, QSet<QString> existing, const QString &sheet)
{
    QSet<QString> keys;
    for (const QString &name : existing)
        keys.insert(NameKey(name));
    std::vector<TContestant> kept;
    kept.reserve(rows.Rows.size());
    for (TContestant &c : rows.Rows) {
        if (keys.contains(NameKey(c.RName))) {
            rows.Skipped.push_back(
                {sheet, c.Row, 0, QStringLiteral("%1 is a contestant already; the row added nothing").arg(c.RName)});
            continue;
        }
        keys.insert(NameKey(c.RName));
        kept.push_back(std::move(c));
    }
    rows.Rows = std::move(kept);
    std::stable_sort(rows.Skipped.begin(), rows.Skipped.end(),
                     [](const TProblem &a, const TProblem &b) { return a.Row < b.Row; });
}

int DataEnd(const TSheetText &sheet, int first, std::vector<TProblem> &skipped)
{
    int end = first;
    while (end <= sheet.RowCount() && !sheet.Cell(end, 1).trimmed().isEmpty())
        ++end;
    for (int r = end + 1; r <= sheet.RowCount(); ++r)
        if (!sheet.RowEmpty(r))
            skipped.push_back({sheet.Name, r, 0,
                               QStringLiteral("not read: the data ends at row %1, whose column A is empty").arg(end)});
    return end;
}

// ---------------------------------------------------------------- registrations

QString RoundEntry(const QString &eclass, int round, const QString &rname)
{
    return eclass + QStringLiteral(" - ") + QString::number(round) + u' ' + rname;
}

QString ItemEntry(const QString &description) { return u'_' + description; }

std::vector<TRegColumn> RegLayout(const QStringList &entries, const TRegVocabulary &vocabulary)
{
    std::vector<TRegColumn> out;
    for (const QString &e : entries) {
        TRegColumn c;
        if (e == u"<skip>")
            c.Kind = TRegColumn::Skip;
        else if (e == u"Name")
            c.Kind = TRegColumn::Name;
        else if (e == u"Animal")
            c.Kind = TRegColumn::Animal;
        else if (e == u"[Incentive]")
            c.Kind = TRegColumn::Incentive;
        else if (e.startsWith(MainMark) && vocabulary.Rounds.contains(e.mid(MainMark.size()))) {
            c.Kind = TRegColumn::Main;
            std::tie(c.EClass, c.Round) = vocabulary.Rounds.value(e.mid(MainMark.size()));
        } else if (e.startsWith(u'_') && vocabulary.Items.contains(e.mid(1))) {
            c.Kind = TRegColumn::Item;
            c.EClass = e.mid(1);
        }
        out.push_back(c);
    }
    return out;
}

TRegRows RegistrationSheet(const TSheetText &sheet, const std::vector<TRegColumn> &layout)
{
    TRegRows out;
    bool writes = false, named = false;
    for (const TRegColumn &c : layout) {
        writes = writes || c.Kind == TRegColumn::Main || c.Kind == TRegColumn::Incentive || c.Kind == TRegColumn::Item;
        named = named || c.Kind == TRegColumn::Name;
    }
    const int end = DataEnd(sheet, 1, out.Skipped);
    for (int r = 1; r < end; ++r) {
        TRegRow row;
        row.Row = r;
        int nameCol = 0, animalCol = 0;
        for (size_t i = 0; i < layout.size(); ++i) {
            const int col = int(i) + 1;
            const QString t = sheet.Cell(r, col).trimmed();
            switch (layout[i].Kind) {
            case TRegColumn::Name:
                row.Name = t.simplified();
                nameCol = col;
                break;
            case TRegColumn::Animal:
                row.Animal = t;
                animalCol = col;
                break;
            case TRegColumn::Main:
                if (!t.isEmpty())
                    row.Mains.emplace_back(layout[i].EClass, layout[i].Round);
                break;
            case TRegColumn::Incentive:
                if (!t.isEmpty())
                    row.Incentives.push_back({t, col, int(row.Mains.size())});
                break;
            case TRegColumn::Item:
                if (!t.isEmpty())
                    row.Items << layout[i].EClass;
                break;
            default:
                break;
            }
        }
        if (!writes && !named)
            continue;
        if (IsSheetError(row.Name)) {
            out.Skipped.push_back({sheet.Name, r, nameCol,
                                   QStringLiteral("the name cell holds the spreadsheet's error %1, not a name, and the "
                                                  "row was passed over")
                                       .arg(row.Name)});
            continue;
        }
        if (row.Name.isEmpty()) {
            out.Skipped.push_back({sheet.Name, r, nameCol, QStringLiteral("the row has no name and was passed over")});
            continue;
        }
        for (const TRegIncentive &i : row.Incentives)
            if (i.MainsBefore == 0)
                out.Skipped.push_back(
                    {sheet.Name, r, i.Col,
                     QStringLiteral("the incentive %1 has no main round left of it and was not charged")
                         .arg(i.EClass)});
        CheckSize(out.Errors, sheet.Name, r, nameCol, QStringLiteral("name"), row.Name, 60);
        CheckSize(out.Errors, sheet.Name, r, animalCol, QStringLiteral("animal's name"), row.Animal, 255);
        out.Rows.push_back(std::move(row));
    }
    return out;
}

// ---------------------------------------------------------------- draw

TDrawRows DrawSheets(const std::vector<TSheetText> &sheets)
{
    TDrawRows out;
    for (const TSheetText &s : sheets)
        for (int r = 2, end = DataEnd(s, 2, out.Skipped); r < end; ++r) {
            TDrawRow d;
            d.Sheet = s.Name;
            d.Row = r;
            d.Name = s.Cell(r, 1).simplified();
            d.Horse = s.Cell(r, 2).trimmed();
            const QString draw = s.Cell(r, 3).trimmed();
            if (!draw.isEmpty()) {
                bool ok = false;
                const double v = draw.toDouble(&ok);
                if (!ok || v != std::floor(v) || std::fabs(v) > 2147483647.0)
                    out.Errors.push_back({s.Name, r, 3, QStringLiteral("'%1' is not a whole draw number").arg(draw)});
                else
                    d.Draw = int(v);
            }
            CheckSize(out.Errors, s.Name, r, 1, QStringLiteral("name"), d.Name, 60);
            CheckSize(out.Errors, s.Name, r, 2, QStringLiteral("animal's name"), d.Horse, 255);
            out.Rows.push_back(std::move(d));
        }
    return out;
}

// ---------------------------------------------------------------- ledger

const std::vector<TLedgerColumn> &LedgerColumns()
{
    using T = TLedgerColumn;
    static const std::vector<TLedgerColumn> cols{
        {"USERNAME", T::Text, 30},   {"ASSOCIATION", T::Text, 60}, {"EVENT", T::Integer, 0},
        {"ECLASS", T::Text, 60},     {"RIDERID", T::Integer, 0},   {"WEB", T::Boolean, 0},
        {"REFUNDED", T::Boolean, 0}, {"USERCODE", T::Text, 10},    {"JDATE", T::Date, 0},
        {"RCHECK", T::Integer, 0},   {"RNAME", T::Text, 60},       {"HORSE", T::Text, 255},
        {"RLOC", T::Text, 10},       {"ROUND_NUM", T::Integer, 0}, {"GOS", T::Integer, 0},
        {"TEAMID", T::Integer, 0},   {"DGROUP", T::Text, 10},      {"RDRAW", T::Integer, 0},
        {"CARRY", T::Boolean, 0},    {"RMEMO", T::Text, 80},       {"PRICE", T::Money, 0},
        {"ACCOUNT", T::Integer, 0},  {"DEBIT", T::Money, 0},       {"CREDIT", T::Money, 0},
        {"CHARGE", T::Boolean, 0},   {"PAYOUT", T::Boolean, 0},    {"INVOICE", T::Integer, 0},
        {"RIDERREC", T::Integer, 0}};
    return cols;
}

TLedgerRows LedgerSheet(const TSheetText &sheet, const QString &association)
{
    TLedgerRows out;
    const std::vector<TLedgerColumn> &cols = LedgerColumns();
    const int end = DataEnd(sheet, 2, out.Skipped);
    for (int r = 2; r < end; ++r) {
        TLedgerLine line;
        line.Row = r;
        line.Values.resize(cols.size());
        for (size_t i = 0; i < cols.size(); ++i) {
            const int col = int(i) + 2;
            const QString t = sheet.Cell(r, col).trimmed();
            const TLedgerColumn &c = cols[i];
            QVariant &v = line.Values[i];
            switch (c.Type) {
            case TLedgerColumn::Boolean:
                v = t.toUpper() == u"TRUE";
                break;
            case TLedgerColumn::Text:
                if (!t.isEmpty())
                    v = t;
                if (t.size() > c.Size)
                    out.Errors.push_back({sheet.Name, r, col,
                                          QStringLiteral("the %1 is %2 characters long; at most %3 fit")
                                              .arg(QString::fromLatin1(c.Name))
                                              .arg(t.size())
                                              .arg(c.Size)});
                break;
            case TLedgerColumn::Integer:
                if (!t.isEmpty()) {
                    bool ok = false;
                    const double d = t.toDouble(&ok);
                    if (!ok || d != std::floor(d) || std::fabs(d) > 2147483647.0)
                        out.Errors.push_back(
                            {sheet.Name, r, col,
                             QStringLiteral("'%1' is not a whole number for %2").arg(t, QString::fromLatin1(c.Name))});
                    else
                        v = int(d);
                }
                break;
            case TLedgerColumn::Date:
                if (!t.isEmpty()) {
                    const QDate d = ParseDate(t);
                    if (!d.isValid())
                        out.Errors.push_back({sheet.Name, r, col,
                                              QStringLiteral("'%1' is not a date (M/d/yyyy) for %2")
                                                  .arg(t, QString::fromLatin1(c.Name))});
                    else
                        v = d;
                }
                break;
            case TLedgerColumn::Money:
                if (!t.isEmpty()) {
                    const std::optional<Currency> m = ParseMoney(t);
                    if (!m || m->ToDouble() >= 1e7 || m->ToDouble() <= -1e7)
                        out.Errors.push_back({sheet.Name, r, col,
                                              QStringLiteral("'%1' is not an amount of money for %2")
                                                  .arg(t, QString::fromLatin1(c.Name))});
                    else
                        v = CurrencyToVariant(*m);
                }
                break;
            }
        }
        const QString assoc = line.Values[1].toString();
        if (assoc != association)
            out.Errors.push_back(
                {sheet.Name, r, 3,
                 assoc.isEmpty() ? QStringLiteral("the line names no association")
                                 : QStringLiteral("the line belongs to \"%1\", not to the current association \"%2\"")
                                       .arg(assoc, association)});
        out.Associations.insert(assoc);
        out.Lines.push_back(std::move(line));
    }
    return out;
}

} // namespace ImportCalc
