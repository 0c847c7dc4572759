#pragma once
// The folder and file picker: a folder tree over a drive selector, the file
// list of the chosen folder with its type filter and name field, and a
// picture preview. OK closes with mrOk (FrmResult 1) and leaves the folder
// and name in DirName and FileName; Cancel closes with mrCancel. Its file list also serves, unshown, as the folder
// listing of the database file utilities.

#include <QDialog>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <memory>

class QAction;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace Ui {
class TNetDirDlg;
}

// The files and folders of one folder that match a mask ("*.jpg;*.png",
// "*.*" for all), hidden and system files included; read at once, so a
// caller can set the folder and mask and read the entries straight away.
class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget *parent = nullptr);

    QString Directory() const { return Dir; }
    void SetDirectory(const QString &dir);
    QString Mask() const { return FileMask; }
    void SetMask(const QString &mask);
    // Rereads the folder.
    void Update();
    // The names shown, in order.
    QStringList Entries() const;
    // The full path of the current entry; empty when there is none.
    QString FileName() const;
    bool IsFolder(int row) const;

private:
    QString Dir;
    QString FileMask = QStringLiteral("*.*");
};

class TNetDirDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNetDirDlg(QWidget *parent = nullptr);
    ~TNetDirDlg() override;

    QTreeView *NetDirList;
    QComboBox *NetDriveCombo;
    QLineEdit *FNameFld;
    TFileListBox *NetFileList;
    QComboBox *NetFilterCombo;
    QLabel *NetImage;
    QAction *DeleteMnu;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    QString DirName;  // the chosen folder
    QString FileName; // the text of the file name field

    // The folder open in the tree.
    QString CurrentDir() const;
    // Opens the tree (and so the file list) at a folder.
    void SetCurrentDir(const QString &dir);
    // Sets the type filter list: "description|mask|description|mask…".
    void SetFilter(const QString &filter);

public slots:
    void FormCreate();
    void FormShow();
    void NetFileListClick();
    void NetFileListDblClick();
    void OkBtnClick();
    void CancelBtnClick();
    void DeleteMnuClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void NetDriveComboChange();
    void NetFilterComboChange();
    std::unique_ptr<Ui::TNetDirDlg> ui;
    QFileSystemModel *DirModel;
};

