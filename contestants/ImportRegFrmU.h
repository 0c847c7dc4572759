#pragma once
// "Import Registrations": the layout of a registrations workbook, built
// column by column from the current event's own vocabulary (its class
// rounds, charge items, the name, the animal and an incentive column). The
// class rounds everyone enters are marked as main rounds from the pop-up
// menu of "Fields To Import". Rebuilt each time it shows.

#include <QDialog>
#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class QLabel;
class QTextEdit;

namespace Ui {
class TImportRegFrm;
}

class TImportRegFrm : public QDialog {
    Q_OBJECT
public:
    explicit TImportRegFrm(QWidget *parent = nullptr);
    ~TImportRegFrm() override;

    QListWidget *ListBox1, *ListBox2;
    QToolButton *AddBtn, *RemoveBtn, *MoveUp, *MoveDown;
    QMenu *MainPopupMenu;
    QAction *MarkMnu, *UnMarkMnu, *RemoveMnu;
    QPushButton *OKBtn, *CancelBtn;
    QTextEdit *RichEdit1;
    QLabel *Label3;

    // The entries of "Fields To Import", column 1 first.
    QStringList Fields() const;

    void FormShow();
    void AddBtnClick();
    void RemoveBtnClick();
    void RemoveMnuClick();
    void MoveUpClick();
    void MoveDownClick();
    void MarkMnuClick();
    void UnMarkMnuClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TImportRegFrm> ui;
};

extern TImportRegFrm *ImportRegFrm;
