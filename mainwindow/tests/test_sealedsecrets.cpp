// Bank, tax and password values typed into the program are nowhere in clear:
// not in the local database file, not in the service's tables, not in any
// file the program writes (reports, the settings file); the files that hold
// them are their owner's alone. Numbers stored in clear by an older
// database read as they are and are sealed when next stored.

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "accounting/AccountingFrmU.h"
#include "accounting/AcctModU.h"
#include "accounting/ModifyBankFrmU.h"
#include "contestants/NamesFrmU.h"
#include "core/AssocU.h"
#include "core/PrnObjects.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "online/CLLogonFrmU.h"
#include "online/ServerU.h"
#include "platform/DataSetU.h"
#include "platform/PrinterU.h"
#include "platform/RegistryU.h"
#include "platform/SecretBoxU.h"
#include "testing/OnlineServiceU.h"
#include "testing/ProgramU.h"

using namespace Testing;

namespace {

const QString Assoc = QStringLiteral("NBHA");
const QString TaxNumber = QStringLiteral("482-61-7395");
const QString Route = QStringLiteral("271070801");
const QString AccountNumber = QStringLiteral("80417293655");
const QString Password = QStringLiteral("Wire-Quill-83");

// Every way the values could lie in a file: as typed, the tax number's
// digits alone, in UTF-8 and UTF-16.
QList<QByteArray> Needles()
{
    QList<QByteArray> out;
    for (const QString &v : {TaxNumber, QString(TaxNumber).remove(u'-'), Route, AccountNumber, Password}) {
        out << v.toUtf8();
        out << QByteArray(reinterpret_cast<const char *>(v.utf16()), v.size() * 2);
    }
    return out;
}

QString Found(const QByteArray &bytes)
{
    for (const QByteArray &n : Needles())
        if (bytes.contains(n))
            return QString::fromUtf8(n);
    return QString();
}

void Contestant(int riderID, const QString &name, const QVariant &ss)
{
    Exec(QStringLiteral("INSERT INTO AllNames (Rec, UserName, Association, RiderID, RName, SS) VALUES (:R, 'ADMIN', :A, "
                        ":R, :N, :S)"),
         {{QStringLiteral("R"), riderID}, {QStringLiteral("A"), Assoc}, {QStringLiteral("N"), name},
          {QStringLiteral("S"), ss}});
}

void BankAccount(const QVariant &route, const QVariant &number)
{
    Exec(QStringLiteral("INSERT INTO Accounts (Rec, UserName, Association, Account, Description, Category, Bank_Name, "
                        "Bank_Route, Account_Number) VALUES (1, 'ADMIN', :A, 1000, 'Checking', 'Current Asset', "
                        "'First Bank', :R, :N)"),
         {{QStringLiteral("A"), Assoc}, {QStringLiteral("R"), route}, {QStringLiteral("N"), number}});
}

QString Stored(const QString &sql)
{
    auto q = Select(sql);
    return q->IsEmpty() ? QString() : q->Fields().at(0)->AsString();
}

// The contestant editor on a contestant: what its SS box shows; a number
// typed over it.
QString EditSS(TDialogRecorder &rec, int riderID, const QString &typed)
{
    QString shown;
    rec.FillForms([&](QDialog *d) {
        auto *f = qobject_cast<TNamesFrm *>(d);
        if (!f)
            return d->reject();
        shown = f->SSFld->text();
        if (!typed.isEmpty()) {
            f->SSFld->setText(typed);
            emit f->SSFld->editingFinished();
        }
        f->NotesFld->setText(QStringLiteral("edited"));
        emit f->NotesFld->textEdited(f->NotesFld->text());
        f->OkBtn->click();
    });
    SysObj->RiderID = riderID;
    Dialogs::ShowModal(NamesFrm);
    return shown;
}

// "Modify" of the bank account: what the boxes show; numbers typed over
// them (none: the bank's name is changed, the numbers left at their masks).
QStringList EditBank(TDialogRecorder &rec, const QString &route, const QString &number)
{
    QStringList shown;
    rec.FillForms([&](QDialog *d) {
        if (d != ModifyBankFrm)
            return d->reject();
        shown = {ModifyBankFrm->BankRoute->text(), ModifyBankFrm->BankAccount->text()};
        if (route.isEmpty())
            ModifyBankFrm->BankName->setText(QStringLiteral("Second Bank"));
        else {
            ModifyBankFrm->BankRoute->setText(route);
            ModifyBankFrm->BankAccount->setText(number);
        }
        rec.Answer(mrYes); // "Save modifications?"
        ModifyBankFrm->OkBtn->click();
    });
    AccountingFrm->FormShow();
    AccountingFrm->ModifyBtnClick();
    return shown;
}

} // namespace

class TestSealedSecrets : public QObject {
    Q_OBJECT

    std::unique_ptr<TOnlineService> Online;

    void Become()
    {
        SysObj->UserName = QStringLiteral("ADMIN");
        SysObj->UserAccess = QStringLiteral("Admin");
        SysObj->UserID = 1;
        SysObj->Association = Assoc;
        SysObj->DrAccount = 1000;
        SysObj->DrDescription = QStringLiteral("Checking");
    }

private slots:
    void typedValuesAreNowhereInClear()
    {
        REQUIRE_PEER(TOnlineService::Available() && Peers().HasEcho(), "online service stand-in and echo");
        Online = std::make_unique<TOnlineService>();
        QVERIFY2(Online->Open(), qPrintable(Online->Error()));
        QVERIFY(Online->Reset());
        auto c = std::make_unique<TConnected>();
        const QString home = c->Home.Root();
        Become();
        TDialogRecorder rec;
        // The settings file as a user may have written it, readable by all,
        // with the service's password in clear: the first connection seals it.
        PointAtService(Peers().EchoPort);
        const QString servicePassword = Peers().FbPassword;
        QFile::setPermissions(TRegistry::StoreFileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QVERIFY(ServerMod->InitCaldrith());
        QVERIFY(!ReadAll(TRegistry::StoreFileName()).contains(servicePassword.toUtf8()));
        QCOMPARE(TServerMod::ReadConnections_REG().CLPassword, servicePassword);

        Contestant(1, QStringLiteral("Ann Able"), QVariant());
        BankAccount(QVariant(), QVariant());
        ServerMod->BKTransaction->CommitRetaining();
        EditSS(rec, 1, TaxNumber);
        EditBank(rec, Route, AccountNumber);
        QCOMPARE(EditSS(rec, 1, QString()), QStringLiteral("***-**-7395"));
        QCOMPARE(EditBank(rec, QString(), QString()), (QStringList{"XXXXX0801", "XXXXXXX3655"}));
        QCOMPARE(AccountingFrm->AccountNumberFld->text(), QStringLiteral("XXXXXXX3655"));
        QCOMPARE(SecretBox::Reveal(Stored(QStringLiteral("SELECT SS FROM AllNames WHERE RiderID = 1"))), TaxNumber);
        QCOMPARE(SecretBox::Reveal(Stored(QStringLiteral("SELECT Account_Number FROM Accounts"))), AccountNumber);

        // A registration on the service with the password.
        ServerObj->CustID = 0;
        CLLogonFrm->SigninOnly = false;
        rec.FillForms([](QDialog *d) {
            auto *f = qobject_cast<TCLLogonFrm *>(d);
            if (!f)
                return d->reject();
            f->GotoRegisterBtn->click();
            f->NameFld->setText(QStringLiteral("Mesa Arena"));
            f->EmailFld->setText(QStringLiteral("desk@mesa.example"));
            f->PasswordFld->setText(Password);
            f->EulaCk->setChecked(true);
            f->RegisterBtn->click();
            f->OkBtn->click();
        });
        Dialogs::ShowModal(CLLogonFrm);
        QCOMPARE(GlobalObj->FrmResult, 1);
        QVERIFY(CLLogonFrm->Signin(QStringLiteral("desk@mesa.example"), Password));

        // A report with the contestant, to the documents folder.
        auto list = Select(QStringLiteral("SELECT * FROM AllNames ORDER BY RName"));
        Printer()->SetOutputFileName(ReportFileName(QStringLiteral("Contestant Information")));
        PrintContestantInfo(false, {list.get(), {0}});
        const QString pdf = ReportFileName(QStringLiteral("Contestant Information"));
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QByteArray page = text.readAllStandardOutput();
        QVERIFY2(page.contains("***-**-7395"), page.constData());
        QCOMPARE(Found(page), QString());

        // The service's tables, every cell of every row.
        for (const QString &table : Online->Tables()) {
            QSqlQuery q(Online->Db());
            QVERIFY2(q.exec(QStringLiteral("SELECT * FROM ") + table), qPrintable(table));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    QVERIFY2(Found(q.value(i).toString().toUtf8()).isEmpty(),
                             qPrintable(table + u'.' + q.record().fieldName(i)));
        }

        // Every file under the home, the local database file among them
        // (its committed pages are on disk: the bank's name is found there).
        ServerMod->BKTransaction->CommitRetaining();
        int files = 0;
        bool bankNameSeen = false;
        for (QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            QFile f(file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            const QByteArray bytes = f.readAll();
            QCOMPARE(Found(bytes) + u' ' + file, u' ' + file);
            bankNameSeen = bankNameSeen || (file == c->DbPath && bytes.contains("Second Bank"));
            ++files;
        }
        QVERIFY(bankNameSeen);
        QVERIFY(files >= 4); // the database, the settings, the key, the report
        // Mode 0600: read and written by the owner, nothing for the others.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (const QString &file : {TRegistry::StoreFileName(), pdf}) {
            const QFileDevice::Permissions p = QFile::permissions(file);
            QVERIFY2((p & others) == 0 && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner), qPrintable(file));
        }
        // The sealed service password still opens.
        ServerMod->Caldrith->Close();
        QVERIFY(ServerMod->InitCaldrith());
        c.reset();
    }

    // What an older database holds in clear shows masked and is sealed
    // when the row is next stored.
    void clearNumbersOfAnOlderDatabase()
    {
        TConnected c;
        Become();
        TDialogRecorder rec;
        Contestant(1, QStringLiteral("Ann Able"), TaxNumber);
        BankAccount(Route, AccountNumber);
        ServerMod->BKTransaction->CommitRetaining();
        QCOMPARE(EditSS(rec, 1, QString()), QStringLiteral("***-**-7395"));
        QCOMPARE(EditBank(rec, QString(), QString()), (QStringList{"XXXXX0801", "XXXXXXX3655"}));
        for (const QString &sql : {QStringLiteral("SELECT SS FROM AllNames WHERE RiderID = 1"),
                                   QStringLiteral("SELECT Bank_Route FROM Accounts"),
                                   QStringLiteral("SELECT Account_Number FROM Accounts")}) {
            const QString v = Stored(sql);
            QVERIFY2(SecretBox::IsSealed(v), qPrintable(sql + u' ' + v));
        }
        QCOMPARE(SecretBox::Reveal(Stored(QStringLiteral("SELECT Bank_Route FROM Accounts"))), Route);
        QCOMPARE(Stored(QStringLiteral("SELECT Bank_Name FROM Accounts")), QStringLiteral("Second Bank"));
    }
};

QTEST_MAIN(TestSealedSecrets)
#include "test_sealedsecrets.moc"
