#pragma once
// "Default Classes": the association's default classes of one category
// and type with their rounds, which new events of that kind copy. Rows are
// stored as they are posted; the window can clear them all and print them.

#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;
class TDBGrid;
class TDataSet;
class TDataSource;

namespace Ui {
class TDefClassesFrm;
}

class TDefClassesFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDefClassesFrm(QWidget *parent = nullptr);
    ~TDefClassesFrm() override;

    // Set by the opener: the category and type of the defaults.
    QString ECategory;
    QString App;
    // The class's name before the current edit; empty for a new row.
    QString OldClass;

    TDataSet *Classes;
    TDataSet *ClassesDet;
    TDataSource *ClassesSrc;
    TDataSource *ClassesDetSrc;
    TDBGrid *ClassesGrid;
    TDBGrid *ClassDetGrid;
    QPushButton *RefreshClassesBtn;
    QPushButton *RefreshRoundsBtn;
    QPushButton *PrintBtn;
    QPushButton *ClearClassesBtn;
    QPushButton *OkBtn;

    void FormShow();
    void FormClose();
    void RefreshClasses();
    void RefreshClassesDet();
    void CheckClasses();
    void ClearClassesBtnClick();
    void PrintBtnClick();
    void PrintClasses();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void Wire();
    std::unique_ptr<Ui::TDefClassesFrm> ui;
};
