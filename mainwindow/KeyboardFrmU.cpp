/*
 * Takes a text typed by touch or on the real keyboard and hands it back through SysObj and
 * GlobalObj. The key handlers edit at the cursor of KeyedText and give it the focus back, so both
 * ways of typing can be mixed.
 */
#include "KeyboardFrmU.h"

#include "ui_KeyboardFrmU.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"

TKeyboardFrm::TKeyboardFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TKeyboardFrm>())
{
    ui->setupUi(this);
    KeyedText = ui->KeyedText;
    // Buttons are picked by the start of their object name and type their own caption, so another
    // such key on the form needs no code here.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->objectName().startsWith(QStringLiteral("Key")))
            connect(b, &QPushButton::clicked, this, [this, b] { KeyClick(b->text()); });
    connect(ui->SpaceBtn, &QPushButton::clicked, this, [this] { KeyClick(QStringLiteral(" ")); });
    connect(ui->BkSpBtn, &QPushButton::clicked, this, &TKeyboardFrm::BkSpBtnClick);
    connect(ui->LeftBtn, &QPushButton::clicked, this, &TKeyboardFrm::LeftBtnClick);
    connect(ui->RightBtn, &QPushButton::clicked, this, &TKeyboardFrm::RightBtnClick);
    connect(ui->EnterBtn, &QPushButton::clicked, this, &TKeyboardFrm::EnterBtnClick);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &TKeyboardFrm::CancelBtnClick);
    // Enter typed in the field is the "Enter" key.
    connect(KeyedText, &QLineEdit::returnPressed, this, &TKeyboardFrm::EnterBtnClick);
}

TKeyboardFrm::~TKeyboardFrm() = default;

void TKeyboardFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    KeyedText->setFocus();
    // The cursor goes to the end with nothing selected, so the first key adds to existing text
    // instead of replacing it.
    KeyedText->end(false);
}

void TKeyboardFrm::KeyClick(const QString &Key)
{
    KeyedText->insert(Key);
    KeyedText->setFocus();
}

void TKeyboardFrm::BkSpBtnClick()
{
    KeyedText->backspace();
    KeyedText->setFocus();
}

void TKeyboardFrm::LeftBtnClick()
{
    KeyedText->cursorBackward(false);
    KeyedText->setFocus();
}

void TKeyboardFrm::RightBtnClick()
{
    KeyedText->cursorForward(false);
    KeyedText->setFocus();
}

void TKeyboardFrm::EnterBtnClick()
{
    // Only this path writes the text, so a cancel leaves the former value in SysObj.
    SysObj->KeyedText = KeyedText->text();
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TKeyboardFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = 0;
    done(0);
}

// Escape and the window's close button arrive here, so they reset FrmResult too.
void TKeyboardFrm::reject() { CancelBtnClick(); }
