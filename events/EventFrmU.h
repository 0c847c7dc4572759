#pragma once
// The event editor ("Event Information"): the open event's row, its race
// classes and rounds, charges and their items, fixed fees, schedule and,
// for a product event, its product classes and products. The grids edit
// the datasets of EventMod, which store each row as it is posted; which
// pages, boxes and columns show follows the user's interface and the
// event's flags. Shown modally; it closes with 1 after OK (FrmResult 1),
// with -1 however else it is left.

#include <QDialog>
#include <memory>

namespace Ui {
class TEventFrm;
}

class QWidget;
class TDBGrid;
class TDataSet;

class TEventFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEventFrm(QWidget *parent = nullptr);
    ~TEventFrm() override;

    // The form's components, named as in the form file.
    std::unique_ptr<Ui::TEventFrm> ui;

    void FormShow();
    void CloseFrm();

    void RefreshEvent();
    void RefreshClasses(const QString &AFieldName);
    void RefreshClassesDet();
    void RefreshCharges(const QString &AFieldName);
    void RefreshChargesDet();
    void RefreshPClasses();
    void RefreshPClassesDet();
    void RefreshItems();
    void RefreshSchedule();
    void RefreshAssocs();

    // Layout and feature rules.
    void SetEventParms();
    void SetInterface();
    void SetDB();
    void SetPDB();
    void SetAppDef();
    void ShowClassFields();
    void ShowClassDetFields();
    void ShowChargesDetFields();
    void ShowProductDetFields();

    void ProfileControlChange();
    void ENameChange();
    void ENameExit();
    void bDatePickerExit();
    void AssocComboChange();
    void ClearChargesBtnClick();
    void ClearScheduleBtnClick();
    void DefaultsBtnClick();
    // Saves the event's classes as the defaults of its kind, opens the
    // defaults and loads them back into the event.
    void DefClassesBtnClick();
    void OKBtnClick();
    void ECategoryComboDropDown();
    void EventTypeComboDropDown();
    void AssocComboDropDown();
    void FeesAcctLuComboChange();

    // The event's look on the online service (EventFrmU_Online.cpp): its
    // banner, share link, viewer messages and tournament grouping.
    class TEmbedPlayerLinkFrm *EmbedPlayerLinkFrm = nullptr;
    void ShowBanner();
    void LoadImgBtnClick();
    void ClearImgBtnClick();
    void EmbedCodeBtnClick();
    // The file cell of the products grid: its "..." button (PNameBtn) sits
    // on the current FNAME cell; it or a double click there picks the file.
    class QToolButton *PNameBtn = nullptr;
    void PNameBtnClick();
    void PlacePNameBtn();
    void DNmsgBtnClick();
    void PDmsgBtnClick();
    void UpdTourney();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Bind();
    void Wire();
    void WireOnline();
    void TypeInto(TDataSet *ds);
    void FeatureClick(bool productRules);
    // Something of the event was stored while the window was open.
    bool Changed() const;
    int StoresAtShow = 0;
    bool Accepted = false;
    bool Closing = false;
};
