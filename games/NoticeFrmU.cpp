/*
 * Turns the radio buttons and three text fields into two results, PostNotice and NoticeStr. OK
 * runs OkBtnClick to fill both and then accepts; Cancel only rejects, so the results of the last
 * OK stay as they were.
 */
#include "NoticeFrmU.h"

#include "ui_NoticeFrmU.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TNoticeFrm::TNoticeFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNoticeFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("NoticeFrm"));
    GroupBox1 = ui->GroupBox1;
    GroupBox2 = ui->GroupBox2;
    Notice1Btn = ui->Notice1Btn;
    Notice2Btn = ui->Notice2Btn;
    Notice3Btn = ui->Notice3Btn;
    Notice4Btn = ui->Notice4Btn;
    Notice5Btn = ui->Notice5Btn;
    PostBtn = ui->PostBtn;
    UnPostBtn = ui->UnPostBtn;
    Cap3 = ui->Cap3;
    Cap4 = ui->Cap4;
    Cap5 = ui->Cap5;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    // Typing a notice's text chooses that notice.
    connect(Cap3, &QLineEdit::textEdited, Notice3Btn, [this] { Notice3Btn->setChecked(true); });
    // textEdited fires for the user's typing but not for setText, so filling a field from code
    // leaves the choice alone.
    connect(Cap4, &QLineEdit::textEdited, Notice4Btn, [this] { Notice4Btn->setChecked(true); });
    connect(Cap5, &QLineEdit::textEdited, Notice5Btn, [this] { Notice5Btn->setChecked(true); });
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        OkBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TNoticeFrm::~TNoticeFrm() = default;

void TNoticeFrm::OkBtnClick()
{
    PostNotice = PostBtn->isChecked();
    if (!PostNotice) {
        NoticeStr.clear();
        return;
    }
    // Notices 3 and 4 put a space between caption and typed text, so "Back at" and "7:30" give
    // "Back at 7:30"; notice 5 joins them directly.
    if (Notice1Btn->isChecked())
        NoticeStr = Notice1Btn->text();
    else if (Notice2Btn->isChecked())
        NoticeStr = Notice2Btn->text();
    else if (Notice3Btn->isChecked())
        NoticeStr = Notice3Btn->text() + u' ' + Cap3->text();
    else if (Notice4Btn->isChecked())
        NoticeStr = Notice4Btn->text() + u' ' + Cap4->text();
    else if (Notice5Btn->isChecked())
        NoticeStr = Notice5Btn->text() + Cap5->text();
}
