#include "SQLqueryFrmU.h"

#include "ui_SQLqueryFrmU.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "core/Globals.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "platform/DBGridU.h"
#include "platform/DataSetU.h"
#include "platform/DialogsU.h"

namespace {

constexpr int OpenPanelWidth = 405;
constexpr int FirstPanelWidth = 330;

void ShowError(const QString &reason)
{
    Dialogs::MessageBox(reason, Dialogs::Title(), TMsgButtons::OK, TMsgKind::Error);
}

// A catalogued name as it must be written in a statement.
QString Ident(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The catalogue's own spelling of a user table named as typed (an unquoted
// name is upper case there), or empty when it is no table of the database.
QString CatalogTable(const QString &typed)
{
    const QString name = typed.trimmed();
    // Longer than any name the catalogue holds.
    if (name.isEmpty() || name.size() > 63)
        return QString();
    auto q = LocalQuery(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                       "AND TRIM(RDB$RELATION_NAME) IN (CAST(:Name AS VARCHAR(63)), "
                                       "CAST(:Upper AS VARCHAR(63)))"));
    q->ParamByName(QStringLiteral("Name")) = name;
    q->ParamByName(QStringLiteral("Upper")) = name.toUpper();
    q->Open();
    QString found;
    for (q->First(); !q->Eof(); q->Next())
        if (found.isEmpty() || q->Fields().at(0)->AsString() == name)
            found = q->Fields().at(0)->AsString();
    return found;
}

QStringList Column(const QString &sql, const QString &table)
{
    return LocalColumn(sql, {{QStringLiteral("T"), table}});
}

QStringList ColumnsOf(const QString &table)
{
    return Column(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                 "WHERE TRIM(RDB$RELATION_NAME) = :T ORDER BY RDB$FIELD_POSITION"),
                  table);
}

QStringList PrimaryKeyOf(const QString &table)
{
    return Column(QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
                                 "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                 "WHERE TRIM(c.RDB$RELATION_NAME) = :T AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                 "ORDER BY s.RDB$FIELD_POSITION"),
                  table);
}

// A parameter name for a column's value in one role: letters, digits and
// underscores only, whatever the column is called.
QString ParamName(const QString &role, const QString &column)
{
    QString p = role + u'_';
    for (const QChar c : column)
        p += c.isLetterOrNumber() && c.unicode() < 128 ? c : u'_';
    return p;
}

} // namespace

TSQLqueryFrm::TSQLqueryFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSQLqueryFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("SQLqueryFrm"));
    QryMemo = ui->QryMemo;
    SQLqueryBtn = ui->SQLqueryBtn;
    SelectCk = ui->SelectCk;
    DeleteCk = ui->DeleteCk;
    UpdateCk = ui->UpdateCk;
    InsertCk = ui->InsertCk;
    TablesCombo = ui->TablesCombo;
    TableGrid = ui->TableGrid;
    SQLpanel = ui->SQLpanel;
    BuildQryBtn = ui->BuildQryBtn;
    TableSQLgrid = ui->TableSQLgrid;
    Panel4 = ui->Panel4;
    CommitBtn = ui->CommitBtn;
    RollbackBtn = ui->RollbackBtn;
    OKbtn = ui->OKbtn;
    CancelBtn = ui->CancelBtn;
    SQLpanel->setFixedWidth(FirstPanelWidth);

    // The grid of the table: update statements are formed for the table's
    // own primary key when it is loaded; without one it is read-only.
    TDataSetSpec table;
    table.Name = QStringLiteral("TableQry");
    table.SourceName = QStringLiteral("TableSrc");
    TableQry = MakeDataSet(this, table, nullptr, &TableSrc);
    TableUpd = new TUpdateSql(QStringLiteral("TableUpd"), this);
    TableQry->AfterPost = [this](TDataSet &d) { StoreEdit(d); };
    TableQry->AfterDelete = [this](TDataSet &d) { StoreEdit(d); };
    TableGrid->SetDataSource(TableSrc);

    TDataSetSpec dictionary;
    dictionary.Name = QStringLiteral("SQLquery");
    dictionary.Sql = QStringLiteral("SELECT * FROM SQLquery ORDER BY Rec ASC");
    dictionary.Table = QStringLiteral("SQLquery");
    dictionary.Keys = QStringList{QStringLiteral("REC")};
    dictionary.UpdateName = QStringLiteral("SQLqueryUpd");
    dictionary.SourceName = QStringLiteral("SQLquerySrc");
    SQLquery = MakeDataSet(this, dictionary, nullptr, &SQLquerySrc);
    SQLquery->AfterPost = [this](TDataSet &d) { StoreEdit(d); };
    SQLquery->AfterDelete = [this](TDataSet &d) { StoreEdit(d); };
    TableSQLgrid->SetDataSource(SQLquerySrc);

    connect(SQLqueryBtn, &QPushButton::clicked, this, &TSQLqueryFrm::SQLqueryBtnClick);
    connect(SelectCk, &QRadioButton::clicked, this, &TSQLqueryFrm::SelectCkClick);
    connect(UpdateCk, &QRadioButton::clicked, this, &TSQLqueryFrm::UpdateCkClick);
    connect(InsertCk, &QRadioButton::clicked, this, &TSQLqueryFrm::InsertCkClick);
    connect(DeleteCk, &QRadioButton::clicked, this, &TSQLqueryFrm::DeleteCkClick);
    connect(TablesCombo, &TDropCombo::DropDown, this, &TSQLqueryFrm::TablesComboDropDown);
    connect(TablesCombo, &QComboBox::activated, this, &TSQLqueryFrm::TablesComboChange);
    connect(BuildQryBtn, &QPushButton::clicked, this, &TSQLqueryFrm::BuildQryBtnClick);
    connect(Panel4, &QPushButton::clicked, this, &TSQLqueryFrm::Panel4Click);
    connect(CommitBtn, &QPushButton::clicked, this, &TSQLqueryFrm::CommitBtnClick);
    connect(RollbackBtn, &QPushButton::clicked, this, &TSQLqueryFrm::RollbackBtnClick);
    connect(OKbtn, &QPushButton::clicked, this, &TSQLqueryFrm::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TSQLqueryFrm::reject);
    connect(TableSQLgrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (TField *f = TableSQLgrid->DataModel()->FieldOfColumn(section))
            TableSQLgridTitleButtonClick(f->FieldName);
    });
}

TSQLqueryFrm::~TSQLqueryFrm() = default;

void TSQLqueryFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The window's work is one unit on the shared transaction, open until the
// user commits or rolls it back.
void TSQLqueryFrm::Begin()
{
    Work.reset();
    Work = std::make_unique<TLocalWork>();
}

void TSQLqueryFrm::FormShow()
{
    Begin();
    const QStringList tables = TableNames();
    if (tables.isEmpty()) {
        Dialogs::Say(QStringLiteral("Unable to load table names."));
        return;
    }
    TablesCombo->setEditText(QStringLiteral("JOURNAL"));
    LoadTable(QStringLiteral("JOURNAL"));
}

QStringList TSQLqueryFrm::TableNames()
{
    return LocalColumn(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                      "ORDER BY 1"));
}

void TSQLqueryFrm::TablesComboDropDown()
{
    const QString text = TablesCombo->currentText();
    TablesCombo->clear();
    TablesCombo->addItems(TableNames());
    TablesCombo->setEditText(text);
}

void TSQLqueryFrm::TablesComboChange()
{
    LoadTable(TablesCombo->currentText());
    if (UpdateCk->isChecked())
        UpdateCkClick();
    else if (InsertCk->isChecked())
        InsertCkClick();
    else if (DeleteCk->isChecked())
        DeleteCkClick();
    else
        SelectCkClick();
}

void TSQLqueryFrm::LoadTable(const QString &TableName)
{
    const QString table = CatalogTable(TableName);
    const QStringList columns = table.isEmpty() ? QStringList() : ColumnsOf(table);
    if (columns.isEmpty()) {
        Dialogs::Say(QStringLiteral("Unable to load dictionary."));
        return;
    }
    SQLquery->Close();
    LocalQuery(QStringLiteral("DELETE FROM SQLquery"))->ExecSQL();
    auto ins = LocalQuery(QStringLiteral("INSERT INTO SQLquery (Rec, FldName, FldBool, SetBool, SetVal, WhereBool, "
                                         "WhereVal) VALUES (:Rec, :FldName, FALSE, FALSE, '', FALSE, '')"));
    for (int i = 0; i < columns.size(); ++i) {
        ins->ParamByName(QStringLiteral("Rec")) = i + 1;
        ins->ParamByName(QStringLiteral("FldName")) = columns[i];
        ins->ExecSQL();
    }
    FTable = table;
    RefreshQuery();

    TableGrid->SetColumns({});
    TableQry->Close();
    const QStringList keys = PrimaryKeyOf(table);
    TableQry->UpdateObject = keys.isEmpty() ? nullptr : TableUpd;
    if (!keys.isEmpty())
        BuildUpdateSql(*TableUpd, Ident(table), columns, keys);
    // The name comes from the catalogue, never from what was typed.
    TableQry->SetSQL(QStringLiteral("SELECT * FROM ") + Ident(table)
                     + (columns.contains(QStringLiteral("REC")) ? QStringLiteral(" ORDER BY Rec ASC") : QString()));
    TableQry->Open();
    TableQry->First();
}

void TSQLqueryFrm::RefreshQuery()
{
    SQLquery->Close();
    SQLquery->Open();
    const std::pair<const char *, const char *> titles[] = {{"FLDBOOL", "Use"},   {"FLDNAME", "FIELD"},
                                                            {"SETBOOL", "SET"},   {"SETVAL", "SET_VAL"},
                                                            {"WHEREBOOL", "WHERE"}, {"WHEREVAL", "WHERE_VAL"}};
    for (const auto &[field, title] : titles)
        if (TField *f = SQLquery->FindField(QString::fromLatin1(field)))
            f->DisplayLabel = QString::fromLatin1(title);
    if (TField *f = SQLquery->FindField(QStringLiteral("FLDNAME")))
        f->ReadOnly = true;
    if (TField *f = SQLquery->FindField(QStringLiteral("REC")))
        f->Visible = false;
    SQLquery->First();
    ShowModeColumns();
}

void TSQLqueryFrm::ShowModeColumns()
{
    const bool set = UpdateCk->isChecked() || InsertCk->isChecked();
    const bool where = !InsertCk->isChecked();
    QStringList cols{QStringLiteral("FLDBOOL"), QStringLiteral("FLDNAME")};
    if (set)
        cols << QStringLiteral("SETBOOL") << QStringLiteral("SETVAL");
    if (where)
        cols << QStringLiteral("WHEREBOOL") << QStringLiteral("WHEREVAL");
    TableSQLgrid->SetColumns(cols);
}

void TSQLqueryFrm::SelectCkClick()
{
    QryMemo->setPlainText(QStringLiteral("SELECT * FROM ") + TablesCombo->currentText()
                          + QStringLiteral(" ORDER BY Rec ASC"));
    ShowModeColumns();
}

void TSQLqueryFrm::UpdateCkClick()
{
    QryMemo->setPlainText(QStringLiteral("UPDATE ") + TablesCombo->currentText() + QStringLiteral(" SET "));
    ShowModeColumns();
}

void TSQLqueryFrm::InsertCkClick()
{
    QryMemo->setPlainText(QStringLiteral("INSERT INTO ") + TablesCombo->currentText()
                          + QStringLiteral("\n( ) \nVALUES \n()"));
    ShowModeColumns();
}

void TSQLqueryFrm::DeleteCkClick()
{
    QryMemo->setPlainText(QStringLiteral("DELETE FROM ") + TablesCombo->currentText() + QStringLiteral(" WHERE "));
    ShowModeColumns();
}

void TSQLqueryFrm::BuildQryBtnClick()
{
    QryMemo->clear();
    BuiltParams.clear();
    if (SQLquery->State() == TDataSetState::Edit || SQLquery->State() == TDataSetState::Insert)
        SQLquery->Post();
    if (SQLquery->State() != TDataSetState::Browse || FTable.isEmpty())
        return;

    struct TPart {
        QString Column, Param;
    };
    QList<TPart> sets, conds;
    bool hasRec = false;
    SQLquery->DisableControls();
    for (SQLquery->First(); !SQLquery->Eof(); SQLquery->Next()) {
        const QString name = SQLquery->FieldByName(QStringLiteral("FLDNAME"))->AsString();
        hasRec = hasRec || name == QStringLiteral("REC");
        if (!SQLquery->FieldByName(QStringLiteral("FLDBOOL"))->AsBoolean())
            continue;
        if (SQLquery->FieldByName(QStringLiteral("SETBOOL"))->AsBoolean()) {
            const QString p = ParamName(QStringLiteral("SET"), name);
            sets.append({name, p});
            BuiltParams.append({p, SQLquery->FieldByName(QStringLiteral("SETVAL"))->AsString()});
        }
        if (SQLquery->FieldByName(QStringLiteral("WHEREBOOL"))->AsBoolean()) {
            const QString p = ParamName(QStringLiteral("WHERE"), name);
            conds.append({name, p});
            BuiltParams.append({p, SQLquery->FieldByName(QStringLiteral("WHEREVAL"))->AsString()});
        }
    }
    const QString table = Ident(FTable);
    QStringList where;
    for (const TPart &c : conds)
        where << Ident(c.Column) + QStringLiteral(" = :") + c.Param;
    QString sql;
    if (SelectCk->isChecked()) {
        sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral("\nWHERE ") + where.join(QStringLiteral(" AND "))
              + (hasRec ? QStringLiteral("\nORDER BY Rec ASC") : QString());
    } else if (UpdateCk->isChecked()) {
        QStringList assign;
        for (const TPart &s : sets)
            assign << Ident(s.Column) + QStringLiteral(" = :") + s.Param;
        sql = QStringLiteral("UPDATE ") + table + QStringLiteral("\nSET ") + assign.join(QStringLiteral(", "))
              + QStringLiteral("\nWHERE ") + where.join(QStringLiteral(" AND "));
    } else if (InsertCk->isChecked()) {
        QStringList cols, values;
        if (hasRec) {
            auto q = LocalQuery(QStringLiteral("SELECT FIRST 1 Rec FROM ") + table + QStringLiteral(" ORDER BY Rec DESC"));
            q->Open();
            cols << QStringLiteral("REC");
            values << QString::number(q->IsEmpty() ? 1 : q->Fields().at(0)->AsInteger() + 1);
        }
        for (const TPart &s : sets) {
            if (hasRec && s.Column == QStringLiteral("REC")) {
                BuiltParams.removeIf([&s](const auto &p) { return p.first == s.Param; });
                continue;
            }
            cols << Ident(s.Column);
            values << u':' + s.Param;
        }
        sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral("\n(") + cols.join(QStringLiteral(", "))
              + QStringLiteral(")\nVALUES\n(") + values.join(QStringLiteral(", ")) + u')';
    } else {
        sql = QStringLiteral("DELETE FROM ") + table;
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    SQLquery->EnableControls();
    SQLquery->First();
    QryMemo->setPlainText(sql);
}

void TSQLqueryFrm::TableSQLgridTitleButtonClick(const QString &AFieldName)
{
    const QString name = AFieldName.toLower();
    if (name != u"fldbool" && name != u"setbool" && name != u"wherebool")
        return;
    const QString column = name.toUpper();
    QList<std::pair<int, bool>> rows;
    for (SQLquery->First(); !SQLquery->Eof(); SQLquery->Next())
        rows.append({SQLquery->FieldByName(QStringLiteral("REC"))->AsInteger(),
                     SQLquery->FieldByName(column)->AsBoolean()});
    auto q = LocalQuery(QStringLiteral("UPDATE SQLquery SET ") + column + QStringLiteral(" = :Flag WHERE Rec = :Rec"));
    for (const auto &[rec, flag] : rows) {
        q->ParamByName(QStringLiteral("Flag")) = !flag;
        q->ParamByName(QStringLiteral("Rec")) = rec;
        q->ExecSQL();
    }
    RefreshQuery();
}

int TSQLqueryFrm::SQLpanelWidth() const { return SQLpanel->maximumWidth(); }

void TSQLqueryFrm::Panel4Click()
{
    if (SQLpanelWidth() != 0) {
        SQLpanel->setFixedWidth(0);
        Panel4->setText(QStringLiteral("<"));
    } else {
        SQLpanel->setFixedWidth(OpenPanelWidth);
        Panel4->setText(QStringLiteral(">"));
    }
}

bool TSQLqueryFrm::Run(const QString &text, bool rows)
{
    TableQry->Close();
    // Rows of a plain selection of the loaded table can be edited; any
    // other statement's rows are only shown.
    static const QRegularExpression whole(
        QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+(\\S+)(\\s+(WHERE|ORDER)\\b.*)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = whole.match(text);
    const bool ofTable = rows && m.hasMatch() && !FTable.isEmpty() && CatalogTable(m.captured(1)) == FTable
                         && !PrimaryKeyOf(FTable).isEmpty();
    TableQry->UpdateObject = ofTable ? TableUpd : nullptr;
    TableGrid->SetColumns({});
    try {
        TableQry->SetSQL(text);
        for (const auto &[name, value] : BuiltParams)
            for (TParam &p : TableQry->Params())
                if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
                    p.Value = value;
        if (rows) {
            TableQry->Open();
            TableQry->First();
        } else {
            TableQry->ExecSQL();
        }
    } catch (const EDatabaseError &e) {
        TableQry->Close();
        ShowError(e.Message);
        return false;
    }
    return true;
}

void TSQLqueryFrm::SQLqueryBtnClick()
{
    const QString text = QryMemo->toPlainText();
    if (text.contains(QStringLiteral("INSERT"))) {
        if (Dialogs::MessageBox(QStringLiteral("All users must be logged off to use the Insert query, do you want to "
                                               "proceed?"),
                                Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
            != mrYes)
            return;
        Run(text, false);
        return;
    }
    Run(text, text.contains(QStringLiteral("SELECT")));
}

// A failed store has rolled the window's whole unit back (the one store
// routine says why); the user starts again from what is committed.
void TSQLqueryFrm::StoreEdit(TDataSet &ds)
{
    if (!ds.UpdatesPending())
        return;
    if (!StoreDataSet(ds)) {
        ds.CancelUpdates();
        Begin();
    }
}

void TSQLqueryFrm::CommitBtnClick()
{
    try {
        if (Work)
            Work->Commit();
    } catch (const EDatabaseError &e) {
        ShowError(e.Message);
    }
    Begin();
}

void TSQLqueryFrm::RollbackBtnClick()
{
    Begin();
    if (TableQry->Active()) {
        TableQry->Close();
        try {
            TableQry->Open();
        } catch (const EDatabaseError &) {
            TableQry->Close();
        }
    }
    if (!FTable.isEmpty())
        RefreshQuery();
}

void TSQLqueryFrm::accept()
{
    CommitBtnClick();
    Work.reset();
    TableQry->Close();
    SQLquery->Close();
    QDialog::accept();
}

void TSQLqueryFrm::reject()
{
    Work.reset();
    TableQry->Close();
    SQLquery->Close();
    QDialog::reject();
}
