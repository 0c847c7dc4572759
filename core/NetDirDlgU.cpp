/*
 * Lets the user pick a folder and a file name, with a preview of pictures. The tree leads:
 * whatever makes a folder current there, a click or SetCurrentDir, makes the file list read that
 * folder, and the filter box sets the list's mask. A click on a file that reads as a picture fills
 * the preview and the name field. OK copies the tree's folder and the field's text to DirName and
 * FileName, which is where a caller finds the choice once the dialog has closed.
 */
#include "NetDirDlgU.h"

#include "ui_NetDirDlgU.h"

#include "Globals.h"
#include "MainViewU.h"
#include "platform/DialogsU.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>


namespace {

// Description and mask alternate between the bars, as SetFilter expects: this text gives two
// entries, pictures first and so chosen at the start.
const QString ImageFilter = QStringLiteral("Image Files (*.jpg, *.png, *.bmp)|*.jpg;*.png;*.bmp| All files (*.*)|*.*");


} // namespace

// ---------------------------------------------------------------- file list

TFileListBox::TFileListBox(QWidget *parent) : QListWidget(parent) {}

void TFileListBox::SetDirectory(const QString &dir)
{
    Dir = dir;
    Update();
}

void TFileListBox::SetMask(const QString &mask)
{
    FileMask = mask;
    Update();
}

// An empty folder name leaves the list empty. The mask is split at semicolons, so "*.jpg; *.png"
// gives two patterns, blanks trimmed; a mask with no pattern sets no name filter and lists every
// file.
void TFileListBox::Update()
{
    clear();
    if (Dir.isEmpty())
        return;
    QStringList patterns;
    for (const QString &p : FileMask.split(u';', Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        // "*.*" means every file, also one without a dot in its name.
        patterns << (t == QStringLiteral("*.*") ? QStringLiteral("*") : t);
    }
    QDir d(Dir);
    d.setNameFilters(patterns);
    const QFileInfoList files = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                QDir::Name | QDir::IgnoreCase);
    // Folders are read without the mask, so they show whatever the file type, and they are added
    // ahead of the files.
    const QFileInfoList dirs = QDir(Dir).entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                       QDir::Name | QDir::IgnoreCase);
    static QFileIconProvider icons;
    for (const QFileInfoList *list : {&dirs, &files})
        for (const QFileInfo &fi : *list) {
            auto *item = new QListWidgetItem(icons.icon(fi), fi.fileName(), this);
            // The full path and the folder flag travel with the row; FileName and IsFolder read
            // them back from these two roles, so the numbers must agree.
            item->setData(Qt::UserRole, fi.absoluteFilePath());
            item->setData(Qt::UserRole + 1, fi.isDir());
        }
}

QStringList TFileListBox::Entries() const
{
    QStringList l;
    for (int i = 0; i < count(); ++i)
        l << item(i)->text();
    return l;
}

// A folder's row gives its path as well; NetFileListClick asks IsFolder first to pass over those.
QString TFileListBox::FileName() const
{
    const QListWidgetItem *it = currentItem();
    return it ? it->data(Qt::UserRole).toString() : QString();
}

// A row outside the list, such as -1 for no current row, counts as no folder.
bool TFileListBox::IsFolder(int row) const
{
    const QListWidgetItem *it = item(row);
    return it && it->data(Qt::UserRole + 1).toBool();
}

// ---------------------------------------------------------------- picker

TNetDirDlg::TNetDirDlg(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TNetDirDlg>())
{
    ui->setupUi(this);
    NetDirList = ui->NetDirList;
    NetDriveCombo = ui->NetDriveCombo;
    FNameFld = ui->FNameFld;
    NetFileList = ui->NetFileList;
    NetFilterCombo = ui->NetFilterCombo;
    NetImage = ui->NetImage;
    DeleteMnu = ui->DeleteMnu;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    NetFileList->addAction(DeleteMnu);

    DirModel = new QFileSystemModel(this);
    // No flag for files is given, so the tree holds folders and drives only.
    DirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    DirModel->setRootPath(QDir::rootPath());
    NetDirList->setModel(DirModel);
    // Column 0 is the name; the model's other columns are hidden.
    for (int c = 1; c < DirModel->columnCount(); ++c)
        NetDirList->hideColumn(c);

    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && NetDriveCombo->findText(v.rootPath()) < 0)
            NetDriveCombo->addItem(v.rootPath());
    NetDriveCombo->model()->sort(0);
    NetDriveCombo->setCurrentIndex(NetDriveCombo->findText(QDir::rootPath()));

    // The tree fills its folders after the show: keep the current folder in
    // sight as its parents arrive.
    const auto keepInSight = [this] {
        if (NetDirList->currentIndex().isValid())
            NetDirList->scrollTo(NetDirList->currentIndex());
    };
    connect(DirModel, &QFileSystemModel::directoryLoaded, this, keepInSight);
    connect(DirModel, &QFileSystemModel::layoutChanged, this, keepInSight); // sorted after loading
    // The tree gets its selection model from setModel, so this connection has to come after it.
    connect(NetDirList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { NetFileList->SetDirectory(CurrentDir()); });
    // activated comes only from the user's own choice, so setting the box from code never moves
    // the tree.
    connect(NetDriveCombo, &QComboBox::activated, this, &TNetDirDlg::NetDriveComboChange);
    connect(NetFilterCombo, &QComboBox::currentIndexChanged, this, &TNetDirDlg::NetFilterComboChange);
    connect(NetFileList, &QListWidget::itemClicked, this, &TNetDirDlg::NetFileListClick);
    connect(NetFileList, &QListWidget::itemDoubleClicked, this, &TNetDirDlg::NetFileListDblClick);
    connect(OkBtn, &QPushButton::clicked, this, &TNetDirDlg::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TNetDirDlg::CancelBtnClick);
    connect(DeleteMnu, &QAction::triggered, this, &TNetDirDlg::DeleteMnuClick);

    FormCreate();
}

TNetDirDlg::~TNetDirDlg() = default;

QString TNetDirDlg::CurrentDir() const
{
    const QModelIndex i = NetDirList->currentIndex();
    return i.isValid() ? DirModel->filePath(i) : QString();
}

// A path the model does not know leaves the tree and the file list as they were.
void TNetDirDlg::SetCurrentDir(const QString &dir)
{
    const QModelIndex i = DirModel->index(QDir::cleanPath(dir));
    if (!i.isValid())
        return;
    NetDirList->setCurrentIndex(i);
    NetDirList->expand(i);
    NetDirList->scrollTo(i);
    // The tree may report the same index as current already.
    if (NetFileList->Directory() != CurrentDir())
        NetFileList->SetDirectory(CurrentDir());
}

// Signals are held back while the box is refilled, so the file list is not reread for each passing
// state; the caller sets the mask afterwards, as FormShow does. Parts are taken in pairs: four
// parts give entries from 0 and 1, then 2 and 3, and a last part without a partner is dropped.
void TNetDirDlg::SetFilter(const QString &filter)
{
    const QSignalBlocker block(NetFilterCombo);
    NetFilterCombo->clear();
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i + 1 < parts.size(); i += 2)
        NetFilterCombo->addItem(parts[i], parts[i + 1]);
    NetFilterCombo->setCurrentIndex(NetFilterCombo->count() > 0 ? 0 : -1);
}

void TNetDirDlg::FormCreate()
{
    DirName.clear();
    FileName.clear();
}

// Runs at each show, so the filter and the folder start anew every time. The mask is set before
// the folder, so that the documents folder is read with the right mask at once. Without a
// documents folder the tree stays where it was.
void TNetDirDlg::FormShow()
{
    GlobalObj->FrmResult = 0;
    SetFilter(ImageFilter);
    NetFileList->SetMask(NetFilterCombo->currentData().toString());
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QFileInfo(docs).isDir())
        SetCurrentDir(docs);
}

void TNetDirDlg::showEvent(QShowEvent *event)
{
    CentreOnMainWindow(this);
    QDialog::showEvent(event);
    FormShow();
}

void TNetDirDlg::NetDriveComboChange()
{
    const QString drive = NetDriveCombo->currentText();
    if (!drive.isEmpty())
        SetCurrentDir(drive);
}

void TNetDirDlg::NetFilterComboChange() { NetFileList->SetMask(NetFilterCombo->currentData().toString()); }

// Only a file that decodes as a picture changes the preview and the name field. The field gets the
// bare name, as the folder is taken from the tree on OK.
void TNetDirDlg::NetFileListClick()
{
    const int row = NetFileList->currentRow();
    if (row < 0 || NetFileList->IsFolder(row))
        return;
    const QString path = NetFileList->FileName();
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        // Not a picture: the name stays as it was; the user may type it.
        Dialogs::MessageBox(reader.errorString(), Dialogs::ProgramTitle(), TMsgButtons::OK, TMsgKind::Error);
        return;
    }
    NetImage->setPixmap(QPixmap::fromImage(image));
    FNameFld->setText(QFileInfo(path).fileName());
}

// The first click of the pair has already run NetFileListClick, so a picture's name is in the
// field by now.
void TNetDirDlg::NetFileListDblClick() { OkBtnClick(); }

// The name is taken as it stands in the field, picked or typed, so it can be empty or name a file
// that does not exist.
void TNetDirDlg::OkBtnClick()
{
    GlobalObj->FrmResult = 1;
    DirName = CurrentDir();
    FileName = FNameFld->text();
    done(mrOk);
}

// FrmResult is not touched and keeps the 0 that FormShow gave it.
void TNetDirDlg::CancelBtnClick() { done(mrCancel); }

void TNetDirDlg::DeleteMnuClick()
{
    const QString path = NetFileList->FileName();
    if (path.isEmpty())
        return;
    if (Dialogs::MessageBox(QStringLiteral("Delete ") + path, Dialogs::Title(), TMsgButtons::YesNo,
                            TMsgKind::Confirmation)
        == mrYes)
        QFile::remove(path); // a file that cannot go simply stays
    QCoreApplication::processEvents();
    // The list is reread whatever the answer was, so it shows what the folder really holds.
    NetFileList->Update();
}
