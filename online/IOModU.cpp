#include "IOModU.h"

#include <climits>
#include <cmath>

#include "core/Globals.h"
#include "core/ProgressU.h"
#include "platform/FtpClientU.h"
#include "platform/HttpClientU.h"
#include "platform/PrinterU.h"
#include "platform/SmtpClientU.h"
#include "core/PrnObjects.h"

int WorkPosition(qint64 count, qint64 position, qint64 size)
{
    if (size <= 0)
        return int(qMin<qint64>(count, INT_MAX));
    // nearbyint rounds halves to the even neighbour under the default mode.
    return int(std::nearbyint(double(count + position) / double(size) * 100.0));
}

TIOMod::TIOMod(QObject *parent)
    : QObject(parent), FTPdata(std::make_unique<TFtpClient>()), HTTP(std::make_unique<THttpClient>()),
      SendMail(std::make_unique<TSmtpClient>())
{
    setObjectName(QStringLiteral("IOMod"));
    FTPdata->Passive = true;
    FTPdata->OnWork = [this](qint64 count, qint64) { FTPdataWork(count); };
}

TIOMod::~TIOMod() = default;

void TIOMod::FTPdataWorkBegin() { TProgress().Range(100); }

void TIOMod::FTPdataWork(qint64 AWorkCount)
{
    const qint64 size = GlobalObj ? GlobalObj->fSize : 0;
    const qint64 before = GlobalObj ? GlobalObj->fPosition : 0;
    TProgress().Position(WorkPosition(AWorkCount, before, size));
}

void TIOMod::FTPdataWorkEnd() { TProgress().Fill(); }

bool TIOMod::PrintDlg(const QString &title) { return ChooseReportPrinter(title); }
