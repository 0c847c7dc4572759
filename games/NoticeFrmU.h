#pragma once
// "Post Notice": the notice a producer posts while the broadcast of an
// event is interrupted, or its removal. OK sets NoticeStr and PostNotice for
// the games object to post; the form keeps its choices between showings.

#include <QDialog>
#include <QString>
#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Ui {
class TNoticeFrm;
}

class TNoticeFrm : public QDialog {
    Q_OBJECT
public:
    explicit TNoticeFrm(QWidget *parent = nullptr);
    ~TNoticeFrm() override;

    QGroupBox *GroupBox1, *GroupBox2;
    QRadioButton *Notice1Btn, *Notice2Btn, *Notice3Btn, *Notice4Btn, *Notice5Btn, *PostBtn, *UnPostBtn;
    QLineEdit *Cap3, *Cap4, *Cap5;
    QPushButton *OkBtn, *CancelBtn;

    QString NoticeStr;
    bool PostNotice = false;

    void OkBtnClick();

private:
    std::unique_ptr<Ui::TNoticeFrm> ui;
};
