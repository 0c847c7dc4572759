/*
 * Builds the camera settings dialog and ties its two buttons to mrOk and mrCancel. It neither
 * loads nor stores values, so the caller fills the public fields and reads them back after the
 * result.
 */
#include "IPSettingsFrmU.h"

#include "ui_IPSettingsFrmU.h"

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

TIPSettingsFrm *IPSettingsFrm = nullptr;

TIPSettingsFrm::TIPSettingsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TIPSettingsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("IPSettingsFrm"));
    // These members point at widgets that exist once setupUi has run.
    FrameRate_Fld = ui->FrameRate_Fld;
    ConnectTimeOut_Fld = ui->ConnectTimeOut_Fld;
    ReceiveTimeOut_Fld = ui->ReceiveTimeOut_Fld;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TIPSettingsFrm::~TIPSettingsFrm() = default;
