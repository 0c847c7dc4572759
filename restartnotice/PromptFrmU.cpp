#include "PromptFrmU.h"

#include "ui_PromptFrmU.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

TPromptFrm::TPromptFrm(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPromptFrm>())
{
    ui->setupUi(this);
    Memo1 = ui->Memo1;
    CloseBtn = ui->CloseBtn;

    // A title bar with the close box only: no minimize or maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // The .ui carries the fonts in points for Designer; the notice is laid out
    // in pixels, so pin the character heights.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    f = Memo1->font();
    f.setPixelSize(19);
    Memo1->setFont(f);
    f = CloseBtn->font();
    f.setPixelSize(16);
    CloseBtn->setFont(f);

    connect(CloseBtn, &QPushButton::clicked, this, &TPromptFrm::CloseBtnClick);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        setGeometry(r);
    }
}

TPromptFrm::~TPromptFrm() = default;

void TPromptFrm::FormShow()
{
    // Enter or the space bar closes the notice at once.
    CloseBtn->setFocus();
}

void TPromptFrm::CloseBtnClick() { close(); }

void TPromptFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TPromptFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The text fills the window; the button keeps its place over it.
    Memo1->setGeometry(rect());
}

int RunKeystair(QApplication &app)
{
    // The program's title goes in the application name: a display name would
    // be added to the window's title ("Stadivo") by the window system.
    QApplication::setApplicationName(QStringLiteral("Key Stair"));
    QApplication::setOrganizationName(QStringLiteral("Stadivo, LLC"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setDesktopFileName(QStringLiteral("Keystair"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/restartnotice/Keystair.png")));
    app.setQuitOnLastWindowClosed(true);

    TPromptFrm PromptFrm;
    PromptFrm.show();
    app.exec();
    return 0;
}
