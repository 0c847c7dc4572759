/*
 * Moves the purse parameters between RaceObj, EClassObj and five edits, and works out the purse
 * from them. Leaving an edit only refreshes the purse shown; the shared objects take the typed
 * values on OK, once all five have been read and checked. The conversions and checks report bad
 * input by throwing, and the two handlers turn that into a message box. A stored round also gets
 * its purse saved through StorePurse.
 */
#include "PayDlgU.h"

#include "ui_PayDlgU.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "events/EventsU.h"
#include "platform/DialogsU.h"
#include "races/RacesU.h"

namespace {

// Conversions as the platform words them; an empty edit reads as 0.
int IntOf(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(t).toStdString());
    return v;
}

Currency MoneyOf(const QLineEdit *e)
{
    QString t = e->text().trimmed();
    t.remove(u',').remove(u'$');
    if (t.isEmpty())
        return Currency();
    // Parsed without commas and dollar signs, while the message quotes the edit as typed.
    const auto v = Currency::Parse(t);
    if (!v)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid floating point value").arg(e->text()).toStdString());
    if (const QString past = PastMoneyColumn(*v); !past.isEmpty())
        throw std::invalid_argument(past.toStdString());
    return *v;
}

double FloatOf(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid floating point value").arg(t).toStdString());
    return v;
}

// Read fills this by position, so the order of the fields must match the order of its
// initialisers.
struct TPurse {
    int Entries = 0, Riders = 0;
    Currency Fee, Added;
    double Percent = 0;
};

// The five edits, refused with a message naming the field that is wrong.
TPurse Read(const TPayDlg &d)
{
    // Braced initialisers are evaluated left to right, so the first unreadable edit in this order
    // is the one reported. The range checks start only when all five could be read.
    TPurse p{IntOf(d.pEntries), IntOf(d.pRiders), MoneyOf(d.pFee), MoneyOf(d.pAdded), FloatOf(d.pPercent)};
    auto refuse = [](const char *text) { throw std::invalid_argument(text); };
    if (p.Entries < 0)
        refuse("Entries must be 0 or more.");
    if (p.Riders < 0)
        refuse("Riders must be 0 or more.");
    if (p.Fee < Currency())
        refuse("The fee must be 0.00 or more.");
    if (p.Percent < 0 || p.Percent > 100)
        refuse("The percent must be from 0 to 100.");
    if (p.Added < Currency())
        refuse("Added money must be 0.00 or more.");
    return p;
}

void ShowError(const std::exception &e)
{
    Dialogs::MessageBox(QString::fromStdString(e.what()), Dialogs::ProgramTitle(), TMsgButtons::OK,
                        TMsgKind::Error);
}

} // namespace

TPayDlg::TPayDlg(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPayDlg>())
{
    ui->setupUi(this);
    pEntries = ui->pEntries;
    pRiders = ui->pRiders;
    pFee = ui->pFee;
    pPercent = ui->pPercent;
    pAdded = ui->pAdded;
    pMoney = ui->pMoney;
    MaintainCk = ui->MaintainCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    for (QLineEdit *e : {pEntries, pRiders, pFee, pPercent, pAdded})
        connect(e, &QLineEdit::editingFinished, this, &TPayDlg::FieldExit);
    connect(OkBtn, &QPushButton::clicked, this, &TPayDlg::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TPayDlg::~TPayDlg() = default;

Currency TPayDlg::Money(int Entries, int Riders, Currency Fee, double Percent, Currency Added)
{
    // The count is widened to 64 bits before multiplying, so large entries and riders do not
    // overflow an int. 40 entries x 2 riders x 25.00 is 2000.00; 65 percent of it is 1300.00, and
    // 100.00 added makes 1400.00.
    return Fee * (int64_t(Entries) * int64_t(Riders)) * (Percent / 100.0) + Added;
}

QString TPayDlg::MoneyText(Currency Value)
{
    QString t = Value.Format(2);
    // The sign is set aside while grouping; left in place, "-300.00" would become "-,300.00".
    const bool minus = t.startsWith(u'-');
    if (minus)
        t.remove(0, 1);
    // Commas go in from the right, so the positions still to come do not shift: "1234567.00"
    // becomes "1234,567.00", then "1,234,567.00". Stopping at 0 keeps "300.00" free of a leading
    // comma.
    for (qsizetype i = t.indexOf(u'.') - 3; i > 0; i -= 3)
        t.insert(i, u',');
    return minus ? u'-' + t : t;
}

void TPayDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPayDlg::FormShow()
{
    TRaceObj &r = *RaceObj;
    pEntries->setText(QString::number(r.Entries));
    pRiders->setText(QString::number(EClassObj->Riders));
    pFee->setText(MoneyText(r.Fee));
    pPercent->setText(QString::number(r.PayPercent));
    pAdded->setText(r.Added.Format(2));
    // RMoney is recomputed and stored already at showing, so it agrees with the other parameters
    // even if the dialog is then cancelled.
    r.RMoney = Money(r.Entries, EClassObj->Riders, r.Fee, r.PayPercent, r.Added);
    pMoney->setText(MoneyText(r.RMoney));
    MaintainCk->setChecked(r.Maintain);
}

// Nothing is written to RaceObj here, so Cancel can still drop what was typed. After bad input the
// last purse stays on view.
void TPayDlg::FieldExit()
{
    try {
        const TPurse p = Read(*this);
        pMoney->setText(MoneyText(Money(p.Entries, p.Riders, p.Fee, p.Percent, p.Added)));
    } catch (const std::exception &e) {
        ShowError(e);
    }
}

void TPayDlg::OkBtnClick()
{
    // Everything is read before the first assignment below, so a refused edit leaves RaceObj and
    // EClassObj as they were.
    TPurse p;
    try {
        p = Read(*this);
    } catch (const std::exception &e) {
        ShowError(e);
        return; // stays open for the value to be corrected
    }
    TRaceObj &r = *RaceObj;
    r.Entries = p.Entries;
    EClassObj->Riders = p.Riders;
    r.Fee = p.Fee;
    r.PayPercent = p.Percent;
    r.Added = p.Added;
    // Worked out from the values just stored, not taken from the purse on view, and before
    // StorePurse is called.
    r.RMoney = Money(r.Entries, EClassObj->Riders, r.Fee, r.PayPercent, r.Added);
    r.Maintain = MaintainCk->isChecked();
    // Without a round there is no row to keep them in.
    if (SysObj && !SysObj->RClass.isEmpty())
        r.StorePurse();
    done(mrOk);
}
