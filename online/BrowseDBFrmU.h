#pragma once
// "Change Database": where the local database is, a file opened on this
// machine or the same database through a server on another one. The
// settings live in the dialog while it is open; the caller copies them
// after an OK. Only the connection string built from them is ever used,
// so typing into the database box itself changes nothing.

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TBrowseDBFrm;
}

class TBrowseDBFrm : public QDialog {
    Q_OBJECT
public:
    explicit TBrowseDBFrm(QWidget *parent = nullptr);
    ~TBrowseDBFrm() override;

    QComboBox *ServerTypeCombo;
    QComboBox *ProtocolCombo;
    QLineEdit *ServerName;
    QPushButton *BrowseBtn;
    QLineEdit *Host;
    QLineEdit *Port;
    // The server's login for this connection; both blank keep the installed
    // one. The password is never stored.
    QLineEdit *DBUserFld;
    QLineEdit *DBPasswordFld;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

    QString DBServerType;
    QString DBProtocol;
    QString DBHost;
    QString DBPort;
    QString DBPath; // the folder of a file, ending in "/"
    QString DBName; // the file's name; on a server, the database as the server names it
    QString DBServer; // empty: no database chosen

    void FormShow();
    void BuildServer();
    void BrowseBtnClick();
    void HostExit();
    // A database typed into the Database box: a file's path, or
    // "host/port:path" (or "host:path") on a server.
    void ServerNameExit();
    void PortExit();
    void ProtocolComboChange();
    void ServerTypeComboChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TBrowseDBFrm> ui;
};
