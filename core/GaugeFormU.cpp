#include "GaugeFormU.h"

#include "ui_GaugeFormU.h"

#include "MainViewU.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressBar>


TGaugeForm::TGaugeForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TGaugeForm>())
{
    ui->setupUi(this);
    Gauge1 = ui->Gauge1;
    Gauge2 = ui->Gauge2;
    Gauge2->hide(); // only two-stage operations show it

    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
}

TGaugeForm::~TGaugeForm() = default;

void TGaugeForm::FormShow()
{
    // The window paints before the work starts; the work then keeps the
    // hourglass until the window closes.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
}

void TGaugeForm::FormClose()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TGaugeForm::showEvent(QShowEvent *event)
{
    CentreOnMainWindow(this);
    QDialog::showEvent(event);
    FormShow();
}

void TGaugeForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TGaugeForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The bars keep the window's width.
    for (QProgressBar *g : {Gauge1, Gauge2})
        g->resize(width() - 2 * g->x(), g->height());
}
