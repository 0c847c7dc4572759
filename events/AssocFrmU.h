#pragma once
// "Select Association": the member association, state, district, sanction
// status and "Include No-Times" for generating member points. Its callers
// read the choices after it closes with OK.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;

namespace Ui {
class TAssocFrm;
}

class TAssocFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAssocFrm(QWidget *parent = nullptr);
    ~TAssocFrm() override;

    QComboBox *AssocCombo, *StateCombo, *DistrictCombo, *StatusCombo;
    QCheckBox *NoTimesCk;

    void FormShow();
    void LoadStates();
    void LoadDistricts();

    // The choices as typed or picked.
    QString Assoc() const;
    QString State() const;
    QString District() const;
    QString Status() const;
    bool NoTimes() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TAssocFrm> ui;
};
