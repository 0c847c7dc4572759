/*
 * Copies the form's widget pointers into public members; the two buttons only end the dialog with
 * mrOk or mrCancel, and the deleting is left to the caller, who reads the radio buttons.
 */
#include "ClearListFrmU.h"

#include "ui_ClearListFrmU.h"

#include <QPushButton>
#include <QRadioButton>

#include "platform/DialogsU.h"

TClearListFrm::TClearListFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TClearListFrm>())
{
    ui->setupUi(this);
    SelectedCk = ui->SelectedCk;
    NoTimesCk = ui->NoTimesCk;
    ClearListCk = ui->ClearListCk;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    // Close box only.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TClearListFrm::~TClearListFrm() = default;
