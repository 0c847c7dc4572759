/*
 * Takes two draw positions and a group as typed text and closes with the answer in
 * GlobalObj->FrmResult. The validators keep the edits to digits; ValueOf turns an edit into a
 * number.
 */
#include "GroupValueFrmU.h"

#include "ui_GroupValueFrmU.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

#include "core/Globals.h"
#include "platform/DialogsU.h"

TGroupValueFrm::TGroupValueFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TGroupValueFrm>())
{
    ui->setupUi(this);
    BegDrawVal = ui->BegDrawVal;
    EndDrawVal = ui->EndDrawVal;
    GroupVal = ui->GroupVal;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    // Draw positions and groups are whole numbers; a group is kept as text
    // of at most ten characters.
    for (QLineEdit *e : {BegDrawVal, EndDrawVal, GroupVal})
        e->setValidator(new QIntValidator(0, 999999999, e));
    connect(OkBtn, &QPushButton::clicked, this, &TGroupValueFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TGroupValueFrm::CancelBtnClick);
}

TGroupValueFrm::~TGroupValueFrm() = default;

// The flag tells an empty edit from a typed zero: "" gives nullopt, "0" gives 0. The validator's
// ceiling of 999999999 fits an int.
std::optional<int> TGroupValueFrm::ValueOf(const QLineEdit *Edit)
{
    bool ok = false;
    const int v = Edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void TGroupValueFrm::OkBtnClick()
{
    GlobalObj->FrmResult = 1;
    done(mrOk);
}

void TGroupValueFrm::CancelBtnClick()
{
    GlobalObj->FrmResult = -1;
    done(mrCancel);
}

// Escape arrives here too; without this override FrmResult would keep the value from before.
void TGroupValueFrm::reject() { CancelBtnClick(); }
