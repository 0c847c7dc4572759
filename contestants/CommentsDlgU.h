#pragma once
// "Caldrith Comments": the office's note on a contestant for the current
// event, one row of the local table Comments per association, event and
// contestant. OK stores what was typed; Cancel leaves the row as it was.

#include <QDialog>
#include <memory>

class QPushButton;
class QTextEdit;

namespace Ui {
class TCommentsDlg;
}

class TCommentsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCommentsDlg(QWidget *parent = nullptr);
    ~TCommentsDlg() override;

    QTextEdit *CommentsMemo;
    QPushButton *OkBtn, *CancelBtn;

    // Opens on the comment of this contestant and event; empty for none.
    void Load(const QString &Association, int Event, int RiderID, const QString &RName);

    // The most characters a comment keeps.
    static constexpr int MaxLength = 255;

private:
    void OkBtnClick();
    std::unique_ptr<Ui::TCommentsDlg> ui;
    QString Association, RName;
    int Event = 0, RiderID = 0, Rec = 0;
};
