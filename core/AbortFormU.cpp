#include "AbortFormU.h"

#include "ui_AbortFormU.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "core/Globals.h"
#include "platform/PrinterU.h"

TAbortForm::TAbortForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TAbortForm>())
{
    ui->setupUi(this);
    Gauge1 = ui->Gauge1;
    BitBtn1 = ui->BitBtn1;
    // A dialog border and no title-bar buttons: the button is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TAbortForm::BitBtn1Click);
}

TAbortForm::~TAbortForm() = default;

void TAbortForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the main window, or on the screen before it exists.
    const QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("MainFrm") && w->isVisible())
            main = w;
    const QRect area = main ? main->frameGeometry()
                            : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
    move(area.center() - rect().center());
}

void TAbortForm::BitBtn1Click()
{
    TPrinter *p = Printer();
    if (p->Printing())
        p->Abort();
    close();
}
