#include "PayDlgU.h"

#include "ui_PayDlgU.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "core/Globals.h"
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
    const auto v = Currency::Parse(t);
    if (!v)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid floating point value").arg(e->text()).toStdString());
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

void ShowError(const std::exception &e)
{
    Dialogs::MessageBox(QString::fromStdString(e.what()), QApplication::applicationName(), TMsgButtons::OK,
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
    return Fee * (int64_t(Entries) * int64_t(Riders)) * (Percent / 100.0) + Added;
}

QString TPayDlg::MoneyText(Currency Value)
{
    QString t = Value.Format(2);
    const bool minus = t.startsWith(u'-');
    if (minus)
        t.remove(0, 1);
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
    r.RMoney = Money(r.Entries, EClassObj->Riders, r.Fee, r.PayPercent, r.Added);
    pMoney->setText(MoneyText(r.RMoney));
    MaintainCk->setChecked(r.Maintain);
}

void TPayDlg::FieldExit()
{
    try {
        pMoney->setText(
            MoneyText(Money(IntOf(pEntries), IntOf(pRiders), MoneyOf(pFee), FloatOf(pPercent), MoneyOf(pAdded))));
    } catch (const std::exception &e) {
        ShowError(e);
    }
}

void TPayDlg::OkBtnClick()
{
    TRaceObj &r = *RaceObj;
    try {
        r.Entries = IntOf(pEntries);
        EClassObj->Riders = IntOf(pRiders);
        r.Fee = MoneyOf(pFee);
        r.PayPercent = FloatOf(pPercent);
        r.Added = MoneyOf(pAdded);
        r.RMoney = Money(r.Entries, EClassObj->Riders, r.Fee, r.PayPercent, r.Added);
        r.Maintain = MaintainCk->isChecked();
    } catch (const std::exception &e) {
        ShowError(e);
    }
    done(mrOk);
}
