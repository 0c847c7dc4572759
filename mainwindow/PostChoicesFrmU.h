#pragma once
// What an online posting marks and sends, the part the posting dialogs
// ("Post Run List", "Post Brackets") share. The caller fills the choices,
// shows the dialog and reads them back when it closed with 1 (OK);
// Cancel closes with -1 and leaves the choices as they were.

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;

class TPostChoicesFrm : public QDialog {
    Q_OBJECT
public:
    bool AddNew = false;
    bool OverWrite = false;
    bool RDraw = false;
    bool Standings = false;
    bool Upload = false;

    QCheckBox *DrawsCk = nullptr, *StandingsCk = nullptr, *UploadCk = nullptr, *AddNewRecordsCk = nullptr,
              *OverwriteCk = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

    void FormShow();
    void UploadCkClick();
    void OverwriteCkClick();
    void AddNewRecordsCkClick();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    explicit TPostChoicesFrm(QWidget *parent);
    // Once the boxes are set. Upload governs Add, Replace and Extra (when
    // given); ExcludeAlways keeps Add and Replace exclusive also while
    // Upload is cleared.
    void Wire(QCheckBox *Extra, bool ExcludeAlways);
    // The dialog's own choices, shown and taken with the shared ones.
    virtual void ShowOwn() {}
    virtual void TakeOwn() {}
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QList<QCheckBox *> FGoverned;
    bool FExcludeAlways = false;
};
