// The card reader's page of the Setup dialog: which device each port is,
// "Test Port" and "Test Reader". The test shows what a swipe gave, the card
// number and tracks masked, and wipes it again.

#include "SetupFrmU.h"

#include "ui_SetupFrmU.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "accounting/CardU.h"
#include "accounting/SwipeU.h"
#include "core/Globals.h"
#include "core/SysObjU.h"
#include "platform/DialogsU.h"

void TSetupFrm::ConnectReader()
{
    CardDeviceEdit = ui->CardDeviceEdit;
    TestPortBtn = ui->TestPortBtn;
    TestReaderBtn = ui->TestReaderBtn;
    TestTrack1 = ui->TestTrack1;
    TestTrack2 = ui->TestTrack2;
    TestName = ui->TestName;
    TestCCNum = ui->TestCCNum;
    TestCCExp = ui->TestCCExp;
    ReaderTimer = new QTimer(this);
    ReaderTimer->setObjectName(QStringLiteral("ReaderTimer"));
    ReaderTimer->setInterval(500);
    connect(ReaderTimer, &QTimer::timeout, this, &TSetupFrm::ReaderTimerTimer);
    connect(ComPortCombo, &QComboBox::currentIndexChanged, this, &TSetupFrm::ComPortComboChange);
    connect(CardDeviceEdit, &QLineEdit::editingFinished, this, &TSetupFrm::CardDeviceEditExit);
    connect(TestPortBtn, &QPushButton::clicked, this, &TSetupFrm::TestPortBtnClick);
    connect(TestReaderBtn, &QPushButton::clicked, this, &TSetupFrm::TestReaderBtnClick);
}

// Shows the device kept for the newly chosen port, so that CardDeviceEditExit later compares the
// field with the same port's entry.
void TSetupFrm::ComPortComboChange(int index)
{
    CardDeviceEdit->setText(CardPortDevice(index));
}

// Stores the typed device for the port now selected. An unchanged text, leading and trailing
// blanks aside, returns before anything is written, so both test buttons can call this on each
// click.
void TSetupFrm::CardDeviceEditExit()
{
    const int port = ComPortCombo->currentIndex();
    if (CardDeviceEdit->text().trimmed() == CardPortDevice(port))
        return;
    if (!SetCardPortDevice(port, CardDeviceEdit->text()))
        Dialogs::MessageBox(QStringLiteral("Error writing to registry."), Dialogs::Title(), TMsgButtons::OK,
                            TMsgKind::Error);
}

void TSetupFrm::TestPortBtnClick()
{
    CardDeviceEditExit();
    SavePortSettings();
    int code = 0;
    if (CardObj->CheckPort(code))
        Dialogs::MessageBox(QStringLiteral("Port is active"), Dialogs::Title());
    else
        CardObj->ErrorMsg(code);
}

void TSetupFrm::TestReaderBtnClick()
{
    // The button is a toggle: a second click while the timer runs cancels the test.
    if (ReaderTimer->isActive()) {
        StopReaderTest();
        return;
    }
    CardDeviceEditExit();
    SavePortSettings();
    for (QLineEdit *e : {TestTrack1, TestTrack2, TestName, TestCCNum, TestCCExp})
        e->clear();
    // The test takes the port over from the running reader, and gives it back.
    ReaderWasOpen = CardObj->ReaderOpen();
    if (ReaderWasOpen)
        CardObj->PauseReader(true);
    CardObj->Testing = true;
    // Wipes what an earlier swipe left, since ReaderTimerTimer takes a filled Track1 as the sign
    // that this test's swipe has arrived.
    CardObj->ClearCard();
    CardObj->PauseReader(false);
    // The port did not open. StopReaderTest undoes the Testing flag and resumes the reader if it
    // had been running.
    if (!CardObj->ReaderOpen()) {
        StopReaderTest();
        return;
    }
    TestReaderBtn->setText(QStringLiteral("Waiting"));
    ReaderTimer->start();
}

void TSetupFrm::ReaderTimerTimer()
{
    // Stopped during CardIncoming so that no second tick can start inside it; the timer is started
    // again by hand below while Track1 is empty and the test still runs.
    ReaderTimer->stop();
    CardObj->CardIncoming(this);
    if (CardObj->Track1.isEmpty()) {
        if (CardObj->Testing)
            ReaderTimer->start();
        return;
    }
    // The fields must be filled before StopReaderTest, which clears the card data they are copied
    // from.
    TestTrack1->setText(MaskedTrack(CardObj->Track1));
    TestTrack2->setText(MaskedTrack(CardObj->Track2));
    TestName->setText(CardObj->FName + u' ' + CardObj->LName);
    TestCCNum->setText(MaskCard(CardObj->CCNum));
    TestCCExp->setText(CardObj->CCExp);
    StopReaderTest();
}

// The common end of a cancelled, failed or finished test. Testing is dropped and the port released
// before the former reader is resumed, so it does not start in test mode.
void TSetupFrm::StopReaderTest()
{
    ReaderTimer->stop();
    CardObj->ClearCard();
    CardObj->Testing = false;
    CardObj->DisableReader();
    if (ReaderWasOpen)
        CardObj->PauseReader(false);
    ReaderWasOpen = false;
    TestReaderBtn->setText(QStringLiteral("Test Reader"));
}
