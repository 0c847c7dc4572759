#pragma once
// "Video Ad Properties": the file and the descriptive fields of a video ad.

#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TVideoAdFrm;
}

class TVideoAdFrm : public QDialog {
    Q_OBJECT
public:
    explicit TVideoAdFrm(QWidget *parent = nullptr);
    ~TVideoAdFrm() override;

    QLineEdit *FName, *Dur, *Author, *Copyright, *Videotitle, *AbstractStr, *Moreinfo;
    QPushButton *BitBtn1, *BitBtn2;

private:
    std::unique_ptr<Ui::TVideoAdFrm> ui;
};

extern TVideoAdFrm *VideoAdFrm;
