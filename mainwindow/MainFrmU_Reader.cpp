// The card reader's switch and its 500 ms poll.

#include "MainFrmU.h"

#include "ui_MainFrmU.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "accounting/CardU.h"
#include "accounting/PmtFrmU.h"
#include "core/ServerModU.h"
#include "core/Globals.h"
#include "core/SysObjU.h"

void TMainFrm::ConnectReader()
{
    EnableReaderCk = ui->EnableReaderCk;
    rCardReaderCk = ui->rCardReaderCk;
    connect(Timer2, &QTimer::timeout, this, &TMainFrm::Timer2Timer);
    for (QCheckBox *ck : {EnableReaderCk, rCardReaderCk})
        connect(ck, &QCheckBox::clicked, this, [this, ck](bool on) {
            // One switch, two places.
            for (QCheckBox *other : {EnableReaderCk, rCardReaderCk})
                if (other != ck) {
                    const QSignalBlocker quiet(other);
                    other->setChecked(on);
                }
            EnableReaderCkClick();
            // Kept for the next start, as it ended (a port that would not
            // open leaves it off).
            SetReaderWanted(EnableReaderCk->isChecked());
        });
}

void TMainFrm::RestoreReader()
{
    if (!SysObj->EPayments || !ReaderWanted() || EnableReaderCk->isChecked())
        return;
    for (QCheckBox *ck : {EnableReaderCk, rCardReaderCk}) {
        const QSignalBlocker quiet(ck);
        ck->setChecked(true);
    }
    EnableReaderCkClick();
}

void TMainFrm::EnableReaderCkClick()
{
    CardObj->Testing = false;
    if (!EnableReaderCk->isChecked()) {
        Timer2->stop();
        CardObj->PauseReader(true);
        return;
    }
    CardObj->CheckConnection();
    if (PmtFrm) {
        const bool online = ServerMod->CLConnected;
        PmtFrm->OnlineCk->setChecked(online);
        PmtFrm->Banner->setPlainText(online ? QStringLiteral("Ready to Process Online")
                                            : QStringLiteral("Processing OffLine"));
    }
    CardObj->PauseReader(false);
    if (!CardObj->ReaderOpen()) {
        // The error was shown; a box left ticked would read nothing.
        for (QCheckBox *ck : {EnableReaderCk, rCardReaderCk}) {
            const QSignalBlocker quiet(ck);
            ck->setChecked(false);
        }
        return;
    }
    Timer2->start();
}

void TMainFrm::Timer2Timer()
{
    // Polls never overlap: the next comes 500 ms after this one ends.
    Timer2->stop();
    CardObj->CardIncoming(this);
    if (EnableReaderCk->isChecked() && CardObj->ReaderOpen())
        Timer2->start();
}
