#pragma once
// "Assign Contestant as": header or healer (leader or member) of a team.
// The caller captions the two buttons and, when the dialog was not
// cancelled, reads Role (1 header, 2 healer; also left in FrmResult).

#include <QDialog>
#include <memory>

class QPushButton;

namespace Ui {
class TTeamAssignFrm;
}

class TTeamAssignFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTeamAssignFrm(QWidget *parent = nullptr);
    ~TTeamAssignFrm() override;

    QPushButton *HeaderBtn;
    QPushButton *HealerBtn;
    QPushButton *CancelBtn;

    void HeaderBtnClick();
    void HealerBtnClick();
    // The role of the button that closed the dialog; 0 before one did.
    int Role = 0;

    // Shows the dialog with these captions; the role chosen (1 or 2), 0
    // when cancelled.
    static int Ask(const QString &header, const QString &healer);

private:
    std::unique_ptr<Ui::TTeamAssignFrm> ui;
};
