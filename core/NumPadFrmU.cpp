/*
 * A keypad dialog that builds up a number as text and hands it back in two forms. The pad's
 * buttons and the keyboard's digits both go through DigitBtnClick, which edits NumPadVal. Each
 * showing notes whether the caller left a value selected, so that value must be set and selected
 * before the dialog is shown. Enter checks the text and stores it together with its int value;
 * every way of cancelling ends in CancelBtnClick, which stores neither.
 */
#include "NumPadFrmU.h"

#include "ui_NumPadFrmU.h"

#include "Globals.h"
#include "MainViewU.h"
#include "SysObjU.h"
#include "platform/DialogsU.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <limits>
#include <utility>


TNumPadFrm::TNumPadFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNumPadFrm>())
{
    ui->setupUi(this);
    NumPadVal = ui->NumPadVal;
    ZeroBtn = ui->ZeroBtn;
    OneBtn = ui->OneBtn;
    TwoBtn = ui->TwoBtn;
    ThreeBtn = ui->ThreeBtn;
    FourBtn = ui->FourBtn;
    FiveBtn = ui->FiveBtn;
    SixBtn = ui->SixBtn;
    SevenBtn = ui->SevenBtn;
    EightBtn = ui->EightBtn;
    NineBtn = ui->NineBtn;
    ClearBtn = ui->ClearBtn;
    EnterBtn = ui->EnterBtn;
    CancelBtn = ui->CancelBtn;

    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    QPushButton *const digits[] = {ZeroBtn, OneBtn, TwoBtn, ThreeBtn, FourBtn,
                                   FiveBtn, SixBtn, SevenBtn, EightBtn, NineBtn};
    for (int d = 0; d < 10; ++d)
        connect(digits[d], &QPushButton::clicked, this, [this, d] { DigitBtnClick(d); });
    connect(ClearBtn, &QPushButton::clicked, this, &TNumPadFrm::ClearBtnClick);
    connect(EnterBtn, &QPushButton::clicked, this, &TNumPadFrm::EnterBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TNumPadFrm::CancelBtnClick);
}

TNumPadFrm::~TNumPadFrm() = default;

void TNumPadFrm::showEvent(QShowEvent *event)
{
    CentreOnMainWindow(this);
    QDialog::showEvent(event);
    // Read before the focus moves to Enter, because the selection may go with it; Offered keeps
    // the fact for the first key.
    Offered = NumPadVal->hasSelectedText();
    EnterBtn->setFocus();
}

// A value the caller offered selected is replaced by the first digit.
void TNumPadFrm::DigitBtnClick(int digit)
{
    if (std::exchange(Offered, false) || NumPadVal->hasSelectedText())
        NumPadVal->setText(QString::number(digit));
    else
        NumPadVal->setText(NumPadVal->text() + QString::number(digit));
}

// The keyboard's digits work as the pad's; Backspace takes the last one back.
void TNumPadFrm::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Digits with Ctrl or Alt held are left to the dialog, so shortcuts don't type.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        DigitBtnClick(key - Qt::Key_0);
        return;
    }
    if (key == Qt::Key_Backspace) {
        const QString text = NumPadVal->text();
        const bool offered = std::exchange(Offered, false);
        // An offered or selected value goes as a whole: an offered 125 becomes empty, while a
        // typed 125 becomes 12.
        NumPadVal->setText(offered || NumPadVal->hasSelectedText() ? QString() : text.left(text.size() - 1));
        return;
    }
    QDialog::keyPressEvent(event);
}

void TNumPadFrm::ClearBtnClick()
{
    NumPadVal->clear();
    Offered = false;
    SysObj->NumPadValue = 0;
}

void TNumPadFrm::EnterBtnClick()
{
    GlobalObj->FrmResult = 1;
    const QString text = NumPadVal->text();
    // A whole number in decimal, of any length: card numbers keep their
    // digits; the value is for quantities and stays 0 when it does not fit.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    // Empty text passes and gives the value 0.
    if (!text.isEmpty() && !whole.match(text).hasMatch()) {
        Dialogs::MessageBox(QStringLiteral("'%1' is not a valid integer value").arg(text), Dialogs::ProgramTitle(), TMsgButtons::OK,
                            TMsgKind::Error);
        return; // stays open, nothing stored
    }
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    // "0042" stores the text "0042" and the value 42; 3000000000 is past an int, so its text is
    // kept and its value is 0.
    const bool fits = ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    NumPadText = text;
    SysObj->NumPadValue = fits ? int(v) : 0;
    done(mrOk);
}

void TNumPadFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = 0;
    done(0);
}

// Escape comes through here; done does not call reject, so the two never call each other in a
// loop.
void TNumPadFrm::reject() { CancelBtnClick(); }
