#pragma once
// "Post Run List": what a run-list posting sends, all rounds or the
// current one (see TPostChoicesFrm).

#include <memory>

#include "PostChoicesFrmU.h"

namespace Ui {
class TPostRunListFrm;
}

class TPostRunListFrm : public TPostChoicesFrm {
    Q_OBJECT
public:
    explicit TPostRunListFrm(QWidget *parent = nullptr);
    ~TPostRunListFrm() override;

    bool AllRounds = false;
    QCheckBox *AllRoundsCk;

protected:
    void TakeOwn() override;

private:
    std::unique_ptr<Ui::TPostRunListFrm> ui;
};
