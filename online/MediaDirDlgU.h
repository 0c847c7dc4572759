#pragma once
// "Select Directory": a folder for recordings, picked from the mounted drives'
// folders, and a file name.

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Ui {
class TMediaDirDlg;
}

class TMediaDirDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMediaDirDlg(QWidget *parent = nullptr);
    ~TMediaDirDlg() override;

    QComboBox *MediaDriveCombo;
    QListWidget *MediaDirList;
    QLineEdit *FileName_Fld;
    QPushButton *OkBtn, *CancelBtn;
    // The folder the list shows.
    QString Directory;

    void SetDirectory(const QString &dir);
    void MediaDriveComboChange();
    void MediaDirListClick();

private:
    std::unique_ptr<Ui::TMediaDirDlg> ui;
};

extern TMediaDirDlg *MediaDirDlg;
