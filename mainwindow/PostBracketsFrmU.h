#pragma once
// "Post Brackets": what a brackets posting marks and sends, results among
// it (see TPostChoicesFrm).

#include <memory>

#include "PostChoicesFrmU.h"

namespace Ui {
class TPostBracketsFrm;
}

class TPostBracketsFrm : public TPostChoicesFrm {
    Q_OBJECT
public:
    explicit TPostBracketsFrm(QWidget *parent = nullptr);
    ~TPostBracketsFrm() override;

    bool Results = false;
    QCheckBox *ResultsCk;

protected:
    void ShowOwn() override;
    void TakeOwn() override;

private:
    std::unique_ptr<Ui::TPostBracketsFrm> ui;
};
