/*
 * Edits the settings that say where the database is and builds the connection string from them.
 * The DB strings are the real state and the widgets mirror them: a handler first updates its
 * string, then calls BuildServer, which rebuilds DBServer and writes it into the Database box.
 * Text typed into that box goes the other way, through ServerNameExit, which splits it into the
 * separate settings before the same rebuild.
 */
#include "BrowseDBFrmU.h"

#include "ui_BrowseDBFrmU.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include "core/ServerModU.h"
#include "platform/DialogsU.h"

namespace {

bool IsTcp(const QString &protocol) { return protocol.compare(QStringLiteral("TCP"), Qt::CaseInsensitive) == 0; }

// A combo shows a value from the settings even when it is spelled in
// another case than its item.
void ShowValue(QComboBox *combo, const QString &value)
{
    // Matches the whole text without regard to case, so "tcp" selects "TCP". An unknown value
    // gives -1 and leaves the selection as it was.
    const int i = combo->findText(value, Qt::MatchFixedString);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

} // namespace

TBrowseDBFrm::TBrowseDBFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TBrowseDBFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("BrowseDBFrm"));
    ServerTypeCombo = ui->ServerTypeCombo;
    ProtocolCombo = ui->ProtocolCombo;
    ServerName = ui->ServerName;
    BrowseBtn = ui->BrowseBtn;
    Host = ui->Host;
    Port = ui->Port;
    DBUserFld = ui->DBUserFld;
    DBPasswordFld = ui->DBPasswordFld;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;
    // What is typed in the Database box counts, also when OK is pressed
    // without leaving it.
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        ServerNameExit();
        accept();
    });
    connect(ServerName, &QLineEdit::editingFinished, this, &TBrowseDBFrm::ServerNameExit);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BrowseBtn, &QPushButton::clicked, this, &TBrowseDBFrm::BrowseBtnClick);
    connect(Host, &QLineEdit::editingFinished, this, &TBrowseDBFrm::HostExit);
    connect(Port, &QLineEdit::editingFinished, this, &TBrowseDBFrm::PortExit);
    // The activated signal comes from the user's choice alone, so ShowValue can set a combo
    // without running these handlers.
    connect(ProtocolCombo, &QComboBox::activated, this, &TBrowseDBFrm::ProtocolComboChange);
    connect(ServerTypeCombo, &QComboBox::activated, this, &TBrowseDBFrm::ServerTypeComboChange);
}

TBrowseDBFrm::~TBrowseDBFrm() = default;

void TBrowseDBFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog in the area that taskbars leave free: with 1920 by 1040 available at the
    // origin and a 400 by 300 dialog, the centres are 959,519 and 199,149, so it moves to 760,370.
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void TBrowseDBFrm::FormShow()
{
    ShowValue(ServerTypeCombo, DBServerType);
    ShowValue(ProtocolCombo, DBProtocol);
    Host->setText(DBHost);
    Port->setText(DBPort);
    BuildServer();
}

void TBrowseDBFrm::BuildServer()
{
    const bool tcp = IsTcp(ProtocolCombo->currentText());
    // Host, port and login mean something over TCP alone; a file opened locally has no server to
    // reach or log in to.
    for (QWidget *w : {static_cast<QWidget *>(Host), static_cast<QWidget *>(Port),
                       static_cast<QWidget *>(DBUserFld), static_cast<QWidget *>(DBPasswordFld)})
        w->setEnabled(tcp);
    // Without a file name there is no database to go to.
    DBServer = DBName.isEmpty() ? QString()
                                : TServerMod::DatabaseNameOf(IsTcp(DBProtocol) ? DBProtocol : QStringLiteral("Local"),
                                                             DBPath, DBName, DBHost, DBPort);
    ServerName->setText(DBServer);
}

// A file is picked here; a database on a server is named as the server
// knows it (its path there, or an alias), which no local file dialog shows.
void TBrowseDBFrm::BrowseBtnClick()
{
    if (IsTcp(DBProtocol)) {
        bool ok = false;
        const QString name = Dialogs::InputText(QStringLiteral("Database"),
                                                QStringLiteral("The database's path or alias on the server:"), DBName, &ok)
                                 .trimmed();
        // Cancel or a blank answer leaves the settings and the shown name untouched.
        if (!ok || name.isEmpty())
            return;
        DBName = name;
        BuildServer();
        return;
    }
    const QString chosen = Dialogs::OpenFileName(QStringLiteral("Database"), DBPath + DBName,
                                                 QStringLiteral("Databases (*.IB *.ib *.fdb *.FDB *.gdb);;All files (*)"));
    if (chosen.isEmpty())
        return;
    const QFileInfo fi(chosen);
    // For "/data/music/a.fdb" the name becomes "a.fdb" and the path "/data/music/"; the slash is
    // added because path() returns the folder without it.
    DBName = fi.fileName();
    DBPath = fi.path() + u'/';
    BuildServer();
}

void TBrowseDBFrm::ServerNameExit()
{
    const QString typed = ServerName->text().trimmed();
    // The box still holds what BuildServer wrote, so leaving it unedited must not take the
    // settings apart again.
    if (typed == DBServer)
        return;
    // "srv/3050:/data/a.fdb" gives host "srv", port "3050" and database "/data/a.fdb"; without
    // "/3050" the port is empty. "C:/data/a.fdb" matches as well, with the host "C", so a host of
    // one letter is taken for a drive and the text is handled as a file path.
    static const QRegularExpression onServer(QStringLiteral("^([A-Za-z0-9._-]+)(?:/([0-9]+))?:(.+)$"));
    if (const QRegularExpressionMatch m = onServer.match(typed); m.hasMatch() && m.captured(1).size() > 1) {
        // Named as the server knows it, whole.
        DBServerType = QStringLiteral("IBServer");
        DBProtocol = QStringLiteral("TCP");
        DBHost = m.captured(1);
        DBPort = m.captured(2);
        DBPath.clear();
        DBName = m.captured(3);
        ShowValue(ServerTypeCombo, DBServerType);
        ShowValue(ProtocolCombo, DBProtocol);
        Host->setText(DBHost);
        Port->setText(DBPort);
    } else if (!typed.isEmpty()) {
        const QFileInfo fi(typed);
        DBProtocol = QStringLiteral("Local");
        ShowValue(ProtocolCombo, DBProtocol);
        DBName = fi.fileName();
        DBPath = fi.path() + u'/';
    } else {
        // An emptied box clears the name alone, which is enough for BuildServer to give an empty
        // DBServer; folder, host and port stay for the next choice.
        DBName.clear();
    }
    BuildServer();
}

void TBrowseDBFrm::HostExit()
{
    DBHost = Host->text().trimmed();
    BuildServer();
}

void TBrowseDBFrm::PortExit()
{
    DBPort = Port->text().trimmed();
    BuildServer();
}

void TBrowseDBFrm::ProtocolComboChange()
{
    DBProtocol = ProtocolCombo->currentText();
    BuildServer();
}

void TBrowseDBFrm::ServerTypeComboChange()
{
    DBServerType = ServerTypeCombo->currentText();
    // The embedded engine opens files directly.
    if (DBServerType.compare(QStringLiteral("IBEmbedded"), Qt::CaseInsensitive) == 0) {
        // The protocol has to change before BuildServer runs, or the string would still name a
        // server. Other server types keep the protocol already chosen.
        DBProtocol = QStringLiteral("Local");
        ShowValue(ProtocolCombo, DBProtocol);
    }
    BuildServer();
}
