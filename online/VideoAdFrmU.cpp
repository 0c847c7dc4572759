/*
 * Shows seven line edits, reachable through public pointers, and ends with mrOk or mrCancel; the
 * dialog itself neither checks nor stores what was typed.
 */
#include "VideoAdFrmU.h"

#include "ui_VideoAdFrmU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBrowser>

#include "platform/DialogsU.h"

TVideoAdFrm *VideoAdFrm = nullptr;

TVideoAdFrm::TVideoAdFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TVideoAdFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("VideoAdFrm"));
    // The form's widgets are owned by the dialog through Qt's parent tree, so these pointers are
    // valid only while it exists.
    FName = ui->FName;
    Dur = ui->Dur;
    Author = ui->Author;
    Copyright = ui->Copyright;
    Videotitle = ui->Videotitle;
    AbstractStr = ui->AbstractStr;
    Moreinfo = ui->Moreinfo;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TVideoAdFrm::~TVideoAdFrm() = default;
