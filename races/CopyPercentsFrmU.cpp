/*
 * Lets the user pick a source and a target association in two grids and, once confirmed,
 * overwrites the target's Formats and Places rows with copies of the source's. Each showing
 * reopens both lists through FormShow, and OK reads the current row of each before the queries are
 * closed. CopyPercents loads the whole source into memory first, then deletes and inserts under
 * one TLocalWork that ends with Commit. The column lists from FormatValues and PlaceValues serve
 * both reading and writing, which keeps values and columns in step.
 */
#include "CopyPercentsFrmU.h"

#include "ui_CopyPercentsFrmU.h"

#include <QHeaderView>
#include <QLabel>
#include <algorithm>
#include <QPushButton>

#include "core/Globals.h"
#include "core/NextModU.h"
#include "core/QryModU.h"
#include "core/ServerModU.h"
#include "core/SetupFrmU.h"
#include "core/SysObjU.h"
#include "platform/DBGridU.h"
#include "platform/DialogsU.h"

namespace {

// A data set that is missing, closed or empty gives an empty string instead of a field access.
QString Current(TDataSet *ds, const QString &field)
{
    if (!ds || !ds->Active() || ds->IsEmpty())
        return QString();
    return ds->FieldByName(field)->AsString();
}

// Gives D1, D1T, D2, D2T and so on up to D6T. Values are matched to these names by position, so
// the order matters.
QStringList FormatValues()
{
    QStringList l;
    for (int i = 1; i <= 6; ++i)
        l << QStringLiteral("D%1").arg(i) << QStringLiteral("D%1T").arg(i);
    return l;
}

QStringList PlaceValues()
{
    QStringList l{QStringLiteral("ENTRIES"), QStringLiteral("RMONEY"), QStringLiteral("RPLACES")};
    // Shares past the 20th place are not carried over.
    for (int i = 1; i <= 20; ++i)
        l << QStringLiteral("P%1").arg(i);
    return l;
}

// The values of the named columns of every row, in the query's order.
QList<QVariantList> ReadRows(const QString &sql, const QVariantHash &params, const QStringList &columns)
{
    auto q = LocalQuery(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->ParamByName(it.key()) = it.value();
    q->Open();
    QList<QVariantList> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        QVariantList row;
        for (const QString &c : columns)
            row << q->FieldByName(c)->Value();
        rows << row;
    }
    return rows;
}

// Each column name doubles as its parameter name: REC and EFORMAT give (REC, EFORMAT) VALUES
// (:REC, :EFORMAT). Values are bound by index, so they must follow the order of the columns and be
// at least as many.
void InsertRow(const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList params;
    for (const QString &c : columns)
        params << u':' + c;
    auto q = LocalQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (int i = 0; i < columns.size(); ++i)
        q->ParamByName(columns[i]) = values[i];
    q->ExecSQL();
}

// Replaces the formats and place schedules of To with copies of From's.
void CopyPercents(const QString &From, const QString &To)
{
    // An association copied onto itself already has its percentages, all
    // thirty places of them: nothing to do.
    if (From == To)
        return;
    struct TFormat {
        QString EFormat;
        QVariantList Values;
        QList<QVariantList> Places;
    };
    QList<TFormat> formats;
    // EFORMAT comes first so that row.first() is the format's name and row.mid(1) holds the values
    // in FormatValues order.
    const QStringList fcols = QStringList{QStringLiteral("EFORMAT")} + FormatValues();
    for (const QVariantList &row :
         ReadRows(QStringLiteral("SELECT * FROM Formats WHERE Association = :Association ORDER BY EFormat, Rec"),
                  {{QStringLiteral("Association"), From}}, fcols)) {
        TFormat f;
        f.EFormat = row.first().toString();
        f.Values = row.mid(1);
        f.Places = ReadRows(QStringLiteral("SELECT * FROM Places WHERE Association = :Association "
                                           "AND EFormat = :EFormat ORDER BY Entries"),
                            {{QStringLiteral("Association"), From}, {QStringLiteral("EFormat"), row.first()}},
                            PlaceValues());
        formats << f;
    }

    // All reading is finished before this point. Stopping between the deletes and the last insert
    // would leave the target with only part of its percentages, so Commit comes after both loops.
    TLocalWork work;
    ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM Places WHERE Association = :Association"),
                                   {{QStringLiteral("Association"), To}});
    ServerMod->BKDatabase->ExecSQL(QStringLiteral("DELETE FROM Formats WHERE Association = :Association"),
                                   {{QStringLiteral("Association"), To}});
    // The key, user and association are set anew for each copied row, and the value lists below
    // must follow this order.
    const QStringList keys{QStringLiteral("REC"), QStringLiteral("USERNAME"), QStringLiteral("ASSOCIATION"),
                           QStringLiteral("EFORMAT")};
    for (const TFormat &f : formats) {
        InsertRow(QStringLiteral("Formats"), keys + FormatValues(),
                  QVariantList{NextMod->NextKey(QStringLiteral("Formats")), SysObj->UserName, To, f.EFormat} +
                      f.Values);
        for (const QVariantList &p : f.Places)
            InsertRow(QStringLiteral("Places"), keys + PlaceValues(),
                      QVariantList{NextMod->NextKey(QStringLiteral("Places")), SysObj->UserName, To, f.EFormat} + p);
    }
    work.Commit();
}

} // namespace

TCopyPercentsFrm::TCopyPercentsFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TCopyPercentsFrm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CopyPercentsFrm"));
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    FromGrid = ui->FromGrid;
    ToGrid = ui->ToGrid;
    OkBtn = ui->OkBtn;
    CancelBtn = ui->CancelBtn;

    TDataSetSpec spec;
    spec.Name = QStringLiteral("FromAssocQry");
    spec.SourceName = QStringLiteral("FromAssocQrySrc");
    FromAssocQry = MakeDataSet(this, spec, nullptr, &FromAssocQrySrc);
    // The spec is reused, so both names have to change before the second data set is made.
    spec.Name = QStringLiteral("ToAssocQry");
    spec.SourceName = QStringLiteral("ToAssocQrySrc");
    ToAssocQry = MakeDataSet(this, spec, nullptr, &ToAssocQrySrc);
    for (TQuery *q : {FromAssocQry, ToAssocQry})
        q->ReadOnly = true;
    FromGrid->SetDataSource(FromAssocQrySrc);
    ToGrid->SetDataSource(ToAssocQrySrc);
    for (TDBGrid *g : {FromGrid, ToGrid}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
    }

    connect(OkBtn, &QPushButton::clicked, this, &TCopyPercentsFrm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TCopyPercentsFrm::CancelBtnClick);
}

TCopyPercentsFrm::~TCopyPercentsFrm() = default;

// Filling the lists here and not in the constructor makes each showing start from the current
// associations.
void TCopyPercentsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TCopyPercentsFrm::OpenAssociations(TQuery *qry, TDBGrid *grid)
{
    // A showing that ended with Escape does not pass through CloseQueries, so the query may still
    // be open here.
    qry->Close();
    qry->Database = ServerMod->BKDatabase;
    qry->Transaction = ServerMod->BKTransaction;
    qry->SetSQL(QStringLiteral("SELECT Association, Description FROM Associations ORDER BY Association"));
    qry->Open();
    qry->First();
    const QList<QPair<QString, QString>> cols{{QStringLiteral("ASSOCIATION"), QStringLiteral("Association")},
                                              {QStringLiteral("DESCRIPTION"), QStringLiteral("Description")}};
    const int widths[] = {10, 40};
    QStringList names;
    for (const auto &c : cols) {
        names << c.first;
        qry->FieldByName(c.first)->DisplayLabel = c.second;
    }
    grid->SetColumns(names);
    const int ch = grid->fontMetrics().averageCharWidth();
    // Never narrower than its title, which the header prints in bold.
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics head(bold);
    // Widths are counted in average characters, plus 12 pixels. At 7 pixels a character the first
    // column asks for 70; if its bold title needs 75, it gets 75 + 12 = 87.
    for (int i = 0; i < 2; ++i)
        grid->setColumnWidth(i, std::max(widths[i] * ch, head.horizontalAdvance(cols[i].second)) + 12);
}

// The source grid starts on the association that is current in the setup form. Without a setup
// form or a current row there, it stays on its first row, as the target grid does. A database
// error is shown and leaves the dialog open.
void TCopyPercentsFrm::FormShow()
{
    try {
        OpenAssociations(FromAssocQry, FromGrid);
        const QString setupAssoc = Current(SetupFrm ? SetupFrm->Associations : nullptr, QStringLiteral("ASSOCIATION"));
        if (!setupAssoc.isEmpty())
            FromAssocQry->Locate(QStringLiteral("ASSOCIATION"), setupAssoc, true, true);
        OpenAssociations(ToAssocQry, ToGrid);
    } catch (const EDatabaseError &e) {
        Dialogs::ShowMessage(e.Message);
    }
}

// Nothing is copied unless both lists have a row and the question is answered with Yes. The dialog
// closes with mrOk in any case, even after a database error, so mrOk does not tell a caller that a
// copy was made.
void TCopyPercentsFrm::OkBtnClick()
{
    const QString from = Current(FromAssocQry, QStringLiteral("ASSOCIATION"));
    const QString to = Current(ToAssocQry, QStringLiteral("ASSOCIATION"));
    if (FromAssocQry->Active() && !FromAssocQry->IsEmpty() && ToAssocQry->Active() && !ToAssocQry->IsEmpty()
        && Dialogs::MessageBox(QStringLiteral("Copy ") + from + QStringLiteral(" percentages to ") + QStringLiteral(" ")
                                   + to + QStringLiteral("?"),
                               Dialogs::Title(), TMsgButtons::YesNo, TMsgKind::Confirmation)
               == mrYes) {
        try {
            CopyPercents(from, to);
        } catch (const EDatabaseError &e) {
            Dialogs::ShowMessage(e.Message);
        }
    }
    CloseQueries();
    done(mrOk);
}

void TCopyPercentsFrm::CancelBtnClick()
{
    CloseQueries();
    done(mrCancel);
}

void TCopyPercentsFrm::CloseQueries()
{
    FromAssocQry->Close();
    ToAssocQry->Close();
}
