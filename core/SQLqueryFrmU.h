#pragma once
// "SQL Query": an administrator's tool over the local database. Any table in
// an editable grid, a statement typed and run, and a builder that writes a
// select, update, insert or delete from the ticked columns of a dictionary
// (table SQLquery, one row per column of the table worked on). The builder
// puts every typed value in as a parameter, never as text.
//
// Everything the window does waits in the shared transaction for the user's
// choice: Commit (or OK) keeps it, Rollback (or Cancel) undoes it. A
// statement the database refuses shows the database's reason and changes
// nothing.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QFrame;
class TDBGrid;
class TDataSet;
class TDataSource;
class TDropCombo;
class TLocalWork;
class TUpdateSql;

namespace Ui {
class TSQLqueryFrm;
}

class TSQLqueryFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSQLqueryFrm(QWidget *parent = nullptr);
    ~TSQLqueryFrm() override;

    QPlainTextEdit *QryMemo;
    QPushButton *SQLqueryBtn;
    QRadioButton *SelectCk, *DeleteCk, *UpdateCk, *InsertCk;
    TDropCombo *TablesCombo;
    TDBGrid *TableGrid;
    QFrame *SQLpanel;
    QPushButton *BuildQryBtn;
    TDBGrid *TableSQLgrid;
    QPushButton *Panel4;
    QPushButton *CommitBtn, *RollbackBtn, *OKbtn, *CancelBtn;

    TDataSet *TableQry;
    TDataSource *TableSrc;
    TUpdateSql *TableUpd;
    TDataSet *SQLquery;
    TDataSource *SQLquerySrc;

    // The parameters of the last build and the values kept for them.
    QList<std::pair<QString, QVariant>> BuiltParams;

    void FormShow();
    void TablesComboDropDown();
    void TablesComboChange();
    void LoadTable(const QString &TableName);
    void RefreshQuery();
    void SelectCkClick();
    void UpdateCkClick();
    void InsertCkClick();
    void DeleteCkClick();
    void BuildQryBtnClick();
    void TableSQLgridTitleButtonClick(const QString &AFieldName);
    void Panel4Click();
    void SQLqueryBtnClick();
    void CommitBtnClick();
    void RollbackBtnClick();

    // The user tables of the database, in alphabetical order.
    static QStringList TableNames();
    // The table being worked on: a name of TableNames(), or empty.
    QString TableName() const { return FTable; }
    int SQLpanelWidth() const;

public slots:
    void accept() override; // OK: commits
    void reject() override; // Cancel: rolls back

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowModeColumns();
    void StoreEdit(TDataSet &ds);
    void Begin();
    bool Run(const QString &text, bool rows);
    std::unique_ptr<Ui::TSQLqueryFrm> ui;
    std::unique_ptr<TLocalWork> Work;
    QString FTable;
};
