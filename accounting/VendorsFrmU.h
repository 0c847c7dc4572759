#pragma once
// The vendor look-up: accounts of the online service that are vendors, or
// that have dealt with this producer, found by name or by e-mail. Nothing is
// listed for an empty search; the tax number is never read from the
// service. The caller reads the chosen account after OK.

#include <QDialog>
#include <QVariantHash>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBGrid;
class TDataSource;
class TDataSet;
using TQuery = TDataSet;

namespace Ui {
class TVendorsFrm;
}

class TVendorsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TVendorsFrm(QWidget *parent = nullptr);
    ~TVendorsFrm() override;

    QLineEdit *LookupName, *LookupEmail;
    QRadioButton *VendorsBtn, *EmailBtn;
    QLabel *PromptLbl;
    TDBGrid *NamesGrid;
    QPushButton *OkBtn, *CancelBtn;
    TQuery *wNames;
    TDataSource *wNamesSrc;

    void FormShow();
    // The vendors of the service, by name; the typed name moves to the first
    // that begins with it.
    void VendorSearch();
    // The accounts whose e-mail holds the typed text.
    void EmailSearch();
    void OkBtnClick();
    // The chosen account's columns (CUSTID, RNAME, ADDRESS, CITY, STATE, ZIP,
    // PHONE, EMAIL); false when none is chosen.
    bool Chosen(QVariantHash &Row) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool Open(const QString &Where, const QString &Term);
    void MoveToName();
    std::unique_ptr<Ui::TVendorsFrm> ui;
};
