#pragma once
// "List Criteria": who a contestant list, a sheet of labels or a bulk mail
// is for. The callers set the title, read the controls and build the query;
// the dialog keeps what was typed between showings.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TPrnNamesFrm;
}

class TPrnNamesFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPrnNamesFrm(QWidget *parent = nullptr);
    ~TPrnNamesFrm() override;

    QLineEdit *Last, *CSZ, *District;
    QComboBox *AssocCombo;
    QCheckBox *ParentsCk, *StudentsCk, *TeachersCk, *AlumniCk;
    QPushButton *OkBtn, *CancelBtn;

    // The active associations, in order; the typed text stays.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TPrnNamesFrm> ui;
};

// The one instance, made with the other forms at start-up.
extern TPrnNamesFrm *PrnNamesFrm;
