#pragma once
// "Set Group Value": the draw group that the entries of a range of draw
// positions go into. Only whole numbers can be typed; it closes with OK
// (FrmResult 1) or Cancel (-1).

#include <QDialog>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace Ui {
class TGroupValueFrm;
}

class TGroupValueFrm : public QDialog {
    Q_OBJECT
public:
    explicit TGroupValueFrm(QWidget *parent = nullptr);
    ~TGroupValueFrm() override;

    QLineEdit *BegDrawVal;
    QLineEdit *EndDrawVal;
    QLineEdit *GroupVal;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    // The edit's whole number; nullopt when it is empty.
    static std::optional<int> ValueOf(const QLineEdit *Edit);

public slots:
    void OkBtnClick();
    void CancelBtnClick();
    void reject() override;

private:
    std::unique_ptr<Ui::TGroupValueFrm> ui;
};
