// The vendor look-up of the accounting window's vendor list on the online
// service's stand-in: what it lists, and what adding a vendor writes.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "accounting/AcctU.h"
#include "accounting/VendorsFrmU.h"
#include "online/ServerU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

class TestVendorLookup : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

    // The accounts listed after typing into the edit, by name.
    QStringList Listed(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
        QStringList names;
        TQuery *q = VendorsFrm->wNames;
        if (q->Active())
            for (int r = 0; r < q->RecordCount(); ++r)
                names << q->RowValue(r, q->FieldByName(QStringLiteral("RNAME"))->Index).toString();
        return names;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
    }
    void init() { QVERIFY(Online->Reset()); }

    void listsVendorsMovesToTheNameAndAddsOrUpdates()
    {
        TConnected c;
        TDialogRecorder rec;
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->Association = QStringLiteral("NBHA");
        const QSqlDatabase db = Online->Db();
        Service(db, QStringLiteral("INSERT INTO wNames (CustID, RName, Address, City, State, Zip, Phone, Email, SS, Vendor) VALUES "
                                   "(301, 'Hay Barn Supply', '5 Mill Rd', 'Ocala', 'FL', '34470', '352-555-0101', "
                                   "'sales@haybarn.test', '12-3456789', TRUE)"));
        Service(db, QStringLiteral("INSERT INTO wNames (CustID, RName, Email, Vendor) VALUES "
                                   "(302, 'Hay Day Rider', 'rider@hayday.test', FALSE)"));
        Service(db, QStringLiteral("INSERT INTO wNames (CustID, RName, Email, Vendor) VALUES "
                                   "(303, 'Hayes Arena', 'office@hayes.test', FALSE)"));
        Service(db, QStringLiteral("INSERT INTO wNames (CustID, RName, Vendor) VALUES (304, 'Acme Tack', TRUE)"));
        // the arena once dealt with this producer
        Service(db, QStringLiteral("INSERT INTO wJournal (Rec, UserName, CustID, ProducerID) VALUES (1, 'ADMIN', 303, 41)"));
        PointAtService(Peers().EchoPort);
        QVERIFY(ServerMod->InitCaldrith());
        ServerObj->ProducerID = 41;
        // another association's vendor holds the highest number
        Exec(QStringLiteral("INSERT INTO Vendors (VendID, Association, RName) VALUES (9, 'OTHER', 'Feed Co')"));
        Exec(QStringLiteral("INSERT INTO Vendors (VendID, Association, RName) VALUES (4, 'NBHA', 'Tack Shop')"));
        ServerMod->BKTransaction->CommitRetaining();

        TVendorsFrm *f = VendorsFrm;
        const auto current = [f] { return f->wNames->FieldByName(QStringLiteral("RNAME"))->AsString(); };
        // By e-mail at first: every account of ours that has one.
        QVERIFY(f->EmailBtn->isChecked());
        f->show();
        QCOMPARE(Listed(f->LookupEmail, QString()), (QStringList{"Hay Barn Supply", "Hayes Arena"}));
        QCOMPARE(Listed(f->LookupEmail, QStringLiteral("haybarn")), QStringList{"Hay Barn Supply"});
        // The vendors, listed before anything is typed; a typed name moves.
        f->VendorsBtn->click();
        QCOMPARE(Listed(f->LookupName, QString()), (QStringList{"Acme Tack", "Hay Barn Supply"}));
        QCOMPARE(current(), QStringLiteral("Acme Tack"));
        QCOMPARE(Listed(f->LookupName, QStringLiteral("hay")), (QStringList{"Acme Tack", "Hay Barn Supply"}));
        QCOMPARE(current(), QStringLiteral("Hay Barn Supply"));
        f->hide();

        // OK on the supply house, then No: the current vendor takes its data
        AccountingFrm->PageControl->setCurrentWidget(AccountingFrm->VendorsTab);
        AcctObj->RefreshVendors();
        QCOMPARE(AcctMod->VendorsQry->FieldByName(QStringLiteral("VENDID"))->AsInteger(), 4);
        int answer = mrNo; // to "Do you want to add this vendor?"
        rec.FillForms([this, &rec, &answer](QDialog *d) {
            QCOMPARE(d, static_cast<QDialog *>(VendorsFrm));
            VendorsFrm->VendorsBtn->click();
            Listed(VendorsFrm->LookupName, QStringLiteral("Hay B"));
            VendorsFrm->OkBtn->click();
            rec.Answer(answer);
        });
        AccountingFrm->LookupVendorMnu->trigger();
        QVERIFY(rec.Saw(QStringLiteral("Do you want to add this vendor?")));
        QCOMPARE(LocalRows(QStringLiteral("SELECT VendID, RName, CustID, CSZ, SS FROM Vendors ORDER BY VendID")),
                 (QStringList{"4|Hay Barn Supply|301|Ocala, FL 34470|", "9|Feed Co|||"}));

        // Yes adds it after every association's vendors, joined address, no tax number
        answer = mrYes;
        AccountingFrm->LookupVendorMnu->trigger();
        QCOMPARE(LocalRows(QStringLiteral("SELECT VendID, Association, CustID, RName, Address, CSZ, Phone, Email, SS FROM Vendors "
                                          "WHERE VendID = 10")),
                 QStringList{"10|NBHA|301|Hay Barn Supply|5 Mill Rd|Ocala, FL 34470|352-555-0101|sales@haybarn.test|"});
        QCOMPARE(AcctMod->VendorsQry->FieldByName(QStringLiteral("VENDID"))->AsInteger(), 10);
    }
};

QTEST_MAIN(TestVendorLookup)
#include "test_vendorlookup.moc"
