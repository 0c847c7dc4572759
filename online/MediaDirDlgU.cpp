/*
 * Lets the user walk through folders and choose one. SetDirectory is the centre: the drive box and
 * a click in the list both lead to it, and it sets Directory and refills the list together, so the
 * two always agree. OK and a double click close with mrOk; the result is read from the public
 * members.
 */
#include "MediaDirDlgU.h"

#include "ui_MediaDirDlgU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QDir>
#include <QStorageInfo>
#include "platform/DialogsU.h"

TMediaDirDlg *MediaDirDlg = nullptr;

TMediaDirDlg::TMediaDirDlg(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TMediaDirDlg>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("MediaDirDlg"));
    MediaDriveCombo = ui->MediaDriveCombo;
    MediaDirList = ui->MediaDirList;
    FileName_Fld = ui->FileName_Fld;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    // Volumes that are mounted but not ready are left out.
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady())
            MediaDriveCombo->addItem(s.rootPath());
    connect(MediaDriveCombo, &QComboBox::activated, this, &TMediaDirDlg::MediaDriveComboChange);
    connect(MediaDirList, &QListWidget::itemClicked, this, &TMediaDirDlg::MediaDirListClick);
    connect(MediaDirList, &QListWidget::itemDoubleClicked, this, [this] { done(mrOk); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Must come after the widget pointers are set, as it fills MediaDirList.
    SetDirectory(QDir::homePath());
}

TMediaDirDlg::~TMediaDirDlg() = default;

void TMediaDirDlg::SetDirectory(const QString &dir)
{
    Directory = QDir(dir).absolutePath();
    MediaDirList->clear();
    QDir d(Directory);
    if (!d.isRoot())
        MediaDirList->addItem(QStringLiteral(".."));
    MediaDirList->addItems(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

void TMediaDirDlg::MediaDriveComboChange() { SetDirectory(MediaDriveCombo->currentText()); }

void TMediaDirDlg::MediaDirListClick()
{
    // The path is built before SetDirectory clears the list and deletes the item. A click on ".."
    // gives "/a/b/..", which absolutePath reduces to "/a".
    if (QListWidgetItem *item = MediaDirList->currentItem())
        SetDirectory(QDir(Directory).filePath(item->text()));
}
