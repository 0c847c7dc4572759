/*
 * Builds the dialog from its generated form, exposes the browser and the button through public
 * pointers, and ends with mrOk when the button is clicked.
 */
#include "StreamFrmU.h"

#include "ui_StreamFrmU.h"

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

TStreamFrm *StreamFrm = nullptr;

TStreamFrm::TStreamFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TStreamFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("StreamFrm"));
    WebBrowser1 = ui->WebBrowser1;
    BitBtn1 = ui->BitBtn1;
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
}

// Defaulted here because unique_ptr needs the complete Ui::TStreamFrm to delete it.
TStreamFrm::~TStreamFrm() = default;
