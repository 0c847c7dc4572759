#pragma once
// "Setup": the producer's identity, the program's users, the associations
// with their formats, places and handicaps, and the point-of-sale sections.
// The producer page goes through SysObj and SetupObj and is stored by OK;
// the other pages store every posted or deleted row at once.

#include <QComboBox>
#include <QDialog>
#include <memory>

#include "platform/DataSetU.h"

class QCheckBox;
class QSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;
class TDBGrid;
class TDBNavigator;

namespace Ui {
class TSetupFrm;
}

// A combo box that tells when its list is about to drop down, so the list
// can be filled fresh, and when it loses the focus.
class TDropCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TDropCombo(QWidget *parent = nullptr) : QComboBox(parent) {}
    void showPopup() override;

signals:
    void DropDown();
    void Exit();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

class TSetupFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSetupFrm(QWidget *parent = nullptr);
    ~TSetupFrm() override;

    QTabWidget *PageControl;
    QWidget *ProducerTab;
    QWidget *UserNameTab;
    QWidget *SchedulesTab;
    QWidget *SectionsTab;
    QWidget *CardTab;
    QWidget *WorkstationsTab;
    QWidget *SerialTab;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    // Producer Info.
    TDropCombo *EventCatCombo;
    TDropCombo *EventTypeCombo;
    QComboBox *TimeZoneCombo;
    QCheckBox *BackupCk;
    QLineEdit *CustID;
    QPushButton *UpdateCustIDBtn;
    QLineEdit *ProducerID;
    QLineEdit *sName;
    QLineEdit *sAddress;
    QLineEdit *sAddress2;
    QLineEdit *sCity;
    QLineEdit *sState;
    QLineEdit *sZip;
    QLineEdit *sCountry;
    QLineEdit *sPhone;
    QLineEdit *sEmail;
    QLineEdit *sAssociation;
    QCheckBox *NotificationsCk;

    // User Names.
    TDBGrid *UsersGrid;
    TDBNavigator *UsersNav;
    QPushButton *GrantRoleBtn;

    // Associations.
    QPushButton *CopyAssocBtn;
    QPushButton *PrintAssocBtn;
    TDBNavigator *AssocNav;
    QPushButton *RefreshAssocBtn;
    QPushButton *PasteLogoBtn;
    QPushButton *RulesBtn;
    QPushButton *DisclaimerBtn;
    TDBGrid *AssocGrid;
    QLabel *DBImage1;
    QTabWidget *FormatsControl;
    QWidget *FormatsTab;
    QWidget *HandicapsTab;
    QPushButton *DelFormatBtn;
    TDBNavigator *FormatsNav;
    QPushButton *RefreshFormatsBtn;
    TDBGrid *FormatGrid;
    QPushButton *ClearPlacesBtn;
    QPushButton *RefreshPlacesBtn;
    TDBNavigator *PlacesNav;
    TDBGrid *PlacesGrid;
    TDBNavigator *HandicapNav;
    QPushButton *RefreshHCapBtn;
    TDBGrid *HandicapGrid;

    // POS Sections.
    TDropCombo *sAssocCombo;
    QPushButton *RefreshSectionsBtn;
    TDBNavigator *SectionsNav;
    TDBGrid *SectionsGrid;

    // The card gateway and electronic payments.
    QWidget *EPaymentsTab;
    QCheckBox *EPaymentsCk;
    QLineEdit *CC_LoginFld, *CC_Tran_KeyFld, *CC_HostFld, *CC_CaFileFld;
    QCheckBox *CC_TestmodeCk;
    QSpinBox *CC_TimeoutFld;
    void LoadGatewayInfo();
    // False (the user told why) when the settings are not usable.
    bool SaveGatewayInfo();

    // The card reader's serial choices (hidden page).
    QComboBox *ComPortCombo;
    QComboBox *BaudCombo;
    QComboBox *DataBitsCombo;
    QComboBox *ParityCombo;
    QComboBox *StopBitsCombo;
    // The device each port is, and the reader's tests (SetupFrmU_Reader.cpp).
    QLineEdit *CardDeviceEdit;
    QPushButton *TestPortBtn;
    QPushButton *TestReaderBtn;
    QLineEdit *TestTrack1;
    QLineEdit *TestTrack2;
    QLineEdit *TestName;
    QLineEdit *TestCCNum;
    QLineEdit *TestCCExp;
    QTimer *ReaderTimer;

    // The dialog's datasets.
    TQuery *Associations;
    TQuery *Formats;
    TQuery *Places;
    TQuery *Handicap;
    TQuery *SectionsQry;
    TDataSource *AssociationsSrc;
    TDataSource *FormatsSrc;
    TDataSource *PlacesSrc;
    TDataSource *HandicapSrc;
    TDataSource *SectionsSrc;

    // The user row about to be deleted.
    QString OldUsername;
    QString OldPassword;

public slots:
    void FormShow();
    void OkBtnClick();
    void CancelBtnClick();
    void FormClose();
    void PageControlChange(int index);
    void UpdateCustIDBtnClick();
    void ProducerFieldChange();
    void EventCatComboDropDown();
    void EventCatComboChange();
    void EventCatComboExit();
    void EventTypeComboDropDown();
    void EventTypeComboExit();
    void TimeZoneComboChange(int index);
    void GrantRoleBtnClick();

    void RefreshAssocBtnClick();
    void RefreshFormatsBtnClick();
    void RefreshPlacesBtnClick();
    void RefreshHCapBtnClick();
    void RefreshSectionsBtnClick();
    void DelFormatBtnClick();
    void ClearPlacesBtnClick();
    void CopyAssocBtnClick();
    void PrintAssocBtnClick();
    void PasteLogoBtnClick();
    void RulesBtnClick();
    void DisclaimerBtnClick();
    void sAssocComboDropDown();
    void sAssocComboChange();
    void ComPortComboChange(int index);
    void CardDeviceEditExit();
    void TestPortBtnClick();
    void TestReaderBtnClick();
    void ReaderTimerTimer();

public:
    // Users.
    void UsersQryAfterInsert(TDataSet &DataSet);
    void UsersQryBeforePost(TDataSet &DataSet);
    void UsersQryBeforeDelete(TDataSet &DataSet);
    void UsersQryAfterPost(TDataSet &DataSet);
    void UsersQryAfterDelete(TDataSet &DataSet);

    // Associations, formats, places, handicaps, sections.
    void AssociationsAfterScroll(TDataSet &DataSet);
    void AssociationsAfterInsert(TDataSet &DataSet);
    void AssociationsBeforeDelete(TDataSet &DataSet);
    void AssociationsBeforePost(TDataSet &DataSet);
    void AssociationsAfterPost(TDataSet &DataSet);
    void AssociationsAfterDelete(TDataSet &DataSet);
    void FormatsAfterScroll(TDataSet &DataSet);
    void FormatsAfterInsert(TDataSet &DataSet);
    void FormatsBeforeDelete(TDataSet &DataSet);
    void FormatsAfterPost(TDataSet &DataSet);
    void FormatsAfterDelete(TDataSet &DataSet);
    void PlacesAfterInsert(TDataSet &DataSet);
    void PlacesAfterPost(TDataSet &DataSet);
    void PlacesAfterDelete(TDataSet &DataSet);
    void HandicapAfterInsert(TDataSet &DataSet);
    void HandicapAfterPost(TDataSet &DataSet);
    void HandicapAfterDelete(TDataSet &DataSet);

    void ViewAssociations();
    void ViewFormats();
    void ViewPlaces();
    void ViewHandicap();
    void ViewSections(const QString &Association);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadSetupInfo();
    void SaveSetupInfo();
    void SavePortSettings();
    void SetPortChoices();
    void ShowProducer();
    void ConnectReader();
    void StopReaderTest();
    bool ReaderWasOpen = false;
    void InstallUserHandlers();
    void RestoreUserHandlers();
    void GridExit(TDBGrid *grid);
    // Posts or deletes through a dataset; a failure that stops the
    // operation is shown.
    void Guarded(const std::function<void()> &op);

    std::unique_ptr<Ui::TSetupFrm> ui;
    // The users dataset's own handlers while the dialog has its own on it.
    TDataSet::TDataSetEvent SavedUsers[5];
    bool UserHandlersOn = false;
    // The row being posted: the typed password and the name it had.
    QString TypedPassWord;
    QString PostedOldName;
};
