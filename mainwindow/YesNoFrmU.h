#pragma once
// The point of sale's large Yes/No question for a touch screen: "Yes"
// closes with 1 (FrmResult 1), "No" and Escape with 0.

#include <QDialog>
#include <memory>

class QLabel;

namespace Ui {
class TYesNoFrm;
}

class TYesNoFrm : public QDialog {
    Q_OBJECT
public:
    explicit TYesNoFrm(QWidget *parent = nullptr);
    ~TYesNoFrm() override;

    QLabel *QuestionLbl;

    // Shows the question modally; true after "Yes".
    bool Ask(const QString &Question);
    void YesBtnClick();
    void NoBtnClick();

protected:
    void reject() override;

private:
    std::unique_ptr<Ui::TYesNoFrm> ui;
};
