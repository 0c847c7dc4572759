/*
 * Edits the width and height of a player in a small dialog. Each showing copies Width and Height
 * into the edit boxes; OK parses both boxes and writes them back only if both hold whole numbers,
 * and Cancel closes without touching either field. The player check box merely switches the radio
 * buttons on or off.
 */
#include "PreRollFrmU.h"

#include "ui_PreRollFrmU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QShowEvent>
#include "platform/DialogsU.h"

TPreRollFrm *PreRollFrm = nullptr;

TPreRollFrm::TPreRollFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TPreRollFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PreRollFrm"));
    Width_Fld = ui->Width_Fld;
    Height_Fld = ui->Height_Fld;
    PlayerCk = ui->PlayerCk;
    TestModeCk = ui->TestModeCk;
    WMplayerCk = ui->WMplayerCk;
    SLplayerCk = ui->SLplayerCk;
    FLVplayerCk = ui->FLVplayerCk;
    SWFplayerCk = ui->SWFplayerCk;
    MsgMemo = ui->MsgMemo;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    connect(PlayerCk, &QCheckBox::toggled, this, &TPreRollFrm::PlayerCkClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TPreRollFrm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TPreRollFrm::~TPreRollFrm() = default;

void TPreRollFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // refilling then would overwrite what the user has typed.
    if (!e->spontaneous())
        FormShow();
}

void TPreRollFrm::FormShow()
{
    // Zero or less counts as not set and shows the default, the same 400 by 300 that an empty box
    // gives on OK.
    Width_Fld->setText(Width > 0 ? QString::number(Width) : QStringLiteral("400"));
    Height_Fld->setText(Height > 0 ? QString::number(Height) : QStringLiteral("300"));
}

// A size that is not a whole number is refused with a message and the old
// one kept.
void TPreRollFrm::BitBtn1Click()
{
    // An empty box yields its default, while "12.5" or "abc" fails toInt and leaves the target
    // alone.
    const auto read = [](const QLineEdit *f, int empty, int *into) {
        const QString t = f->text().trimmed();
        if (t.isEmpty()) {
            *into = empty;
            return true;
        }
        bool ok = false;
        const int v = t.toInt(&ok);
        if (ok)
            *into = v;
        return ok;
    };
    // Both boxes are read into locals first, so a good width beside a bad height changes neither
    // field.
    int w = Width, h = Height;
    if (!read(Width_Fld, 400, &w) || !read(Height_Fld, 300, &h)) {
        Dialogs::MessageBox(QStringLiteral("The width and height must be whole numbers."), Dialogs::Title());
        return;
    }
    Width = w;
    Height = h;
    done(mrOk);
}

void TPreRollFrm::PlayerCkClick()
{
    for (QRadioButton *b : {WMplayerCk, SLplayerCk, FLVplayerCk, SWFplayerCk})
        b->setEnabled(PlayerCk->isChecked());
}
