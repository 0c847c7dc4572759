#pragma once
// "Embedded Player Email Link Code": shows a link to copy. The caller puts
// the text into Code_Fld and shows the window modally; nothing is stored.

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TEmbedPlayerLinkFrm;
}

class TEmbedPlayerLinkFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEmbedPlayerLinkFrm(QWidget *parent = nullptr);
    ~TEmbedPlayerLinkFrm() override;

    QLineEdit *Code_Fld;
    QPushButton *CopyBtn, *OKBtn;

    void FormShow();
    void CopyBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TEmbedPlayerLinkFrm> ui;
};
