#pragma once
// "Application Profiles": one profile per event category and type, the
// feature switches and kind of participants a new event takes over, with
// the profile's default classes and play-list template. Profiles are
// keyed by ECategory and App; ETYPE is kept equal to App.

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QGroupBox;
class QPushButton;
class QToolButton;
class TDataSet;
class TDataSource;
class TDropCombo;

namespace Ui {
class TAppFrm;
}

class TAppFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAppFrm(QWidget *parent = nullptr);
    ~TAppFrm() override;

    // The category and type being edited.
    QString ECategory;
    QString EType;

    TDataSet *AppsQry;
    TDataSource *AppsSrc;
    TDropCombo *EventCategoryCombo;
    TDropCombo *EventTypeCombo;
    QComboBox *PlayerCombo;
    QToolButton *NewCatBtn, *NewTypeBtn, *EraseCatBtn, *EraseTypeBtn;
    QPushButton *ClassesBtn, *PlayTypeBtn, *OkBtn, *CancelBtn;

    void FormShow();
    void FormClose();
    void RefreshApp();
    void RefreshCategory();
    void NewApp();
    void EventCategoryComboDropDown();
    void EventCategoryComboChange();
    void EventTypeComboDropDown();
    void EventTypeComboChange();
    void NewCatBtnClick();
    void NewTypeBtnClick();
    // A new type of the category being edited; no control calls it.
    void NewBtnClick();
    void EraseCatBtnClick();
    void EraseTypeBtnClick();
    void ClassesBtnClick();
    void PlayTypeBtnClick();
    void OkBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void Shown(bool found);
    void PostPending();
    std::unique_ptr<Ui::TAppFrm> ui;
};
