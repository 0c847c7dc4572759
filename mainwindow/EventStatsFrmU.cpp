/*
 * Fills a read-only grid with the race classes of the current event, their rounds and the entries
 * counted for each round. The constructor only builds an empty grid and the button; showEvent
 * calls FormShow on each show, so one instance can be kept and reused. FormShow nests three
 * queries, classes, then rounds, then a count from the journal, all bound to the association and
 * event held in SysObj.
 */
#include "EventStatsFrmU.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "core/Globals.h"
#include "core/ServerModU.h"
#include "core/SysObjU.h"
#include "platform/DataSetU.h"

TEventStatsFrm::TEventStatsFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EventStatsFrm"));
    setWindowTitle(QStringLiteral("Event Statistics"));
    auto *box = new QVBoxLayout(this);
    StatsGrid = new QTableWidget(this);
    StatsGrid->setObjectName(QStringLiteral("StatsGrid"));
    StatsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StatsGrid->verticalHeader()->hide();
    box->addWidget(StatsGrid);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    box->addWidget(CloseBtn, 0, Qt::AlignRight);
    resize(520, 400);
}

void TEventStatsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TEventStatsFrm::FormShow()
{
    // Clearing drops the cells and headers but keeps the grid's dimensions, so both counts are set
    // to 0 as well. An event without race classes then leaves the grid wholly empty.
    StatsGrid->clear();
    StatsGrid->setRowCount(0);
    StatsGrid->setColumnCount(0);
    auto classes = LocalQuery(QStringLiteral("SELECT EClass FROM EClasses WHERE Association = :Association "
                                             "AND Event = :Event AND Race = TRUE ORDER BY EOrder"));
    classes->ParamByName(QStringLiteral("Association")) = SysObj->Association;
    classes->ParamByName(QStringLiteral("Event")) = SysObj->Event;
    classes->Open();
    if (classes->IsEmpty())
        return;

    const QStringList titles{QStringLiteral("     RACE CLASS"), QStringLiteral(" RND"), QStringLiteral("  DATE"),
                             QStringLiteral("  TIME"), QStringLiteral(" TYPE"), QStringLiteral("ENTRIES")};
    const int widths[] = {130, 40, 80, 90, 50, 60};
    StatsGrid->setColumnCount(int(titles.size()));
    StatsGrid->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < titles.size(); ++c)
        StatsGrid->setColumnWidth(c, widths[c]);
    StatsGrid->verticalHeader()->setDefaultSectionSize(17);

    // The two inner queries are built once and reused: each pass closes them, sets the parameters
    // and opens them again.
    auto rounds = LocalQuery(QStringLiteral("SELECT Round_Num, RDate, RTime, EType FROM EClassesDet "
                                            "WHERE Association = :Association AND Event = :Event AND EClass = :EClass "
                                            "ORDER BY Round_Num"));
    // A winner's payment lines name the class round too; they are no entries.
    auto entries = LocalQuery(QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Association = :Association "
                                             "AND Event = :Event AND EClass = :EClass AND Round_Num = :Round_Num "
                                             "AND COALESCE(Payout, FALSE) = FALSE"));
    int row = 0;
    // Adds rows only as they are needed, so the total need not be known beforehand. The grid takes
    // ownership of each item.
    const auto cell = [this, &row](int column, const QString &text) {
        if (row >= StatsGrid->rowCount())
            StatsGrid->setRowCount(row + 1);
        StatsGrid->setItem(row, column, new QTableWidgetItem(text));
    };
    for (classes->First(); !classes->Eof(); classes->Next()) {
        const QString eclass = classes->Fields().at(0)->AsString();
        // Written before the rounds are read and without moving on, so the class name shares the
        // row of its first round.
        cell(0, eclass);
        rounds->Close();
        rounds->ParamByName(QStringLiteral("Association")) = SysObj->Association;
        rounds->ParamByName(QStringLiteral("Event")) = SysObj->Event;
        rounds->ParamByName(QStringLiteral("EClass")) = eclass;
        rounds->Open();
        bool any = false;
        for (rounds->First(); !rounds->Eof(); rounds->Next()) {
            any = true;
            const int round = rounds->Fields().at(0)->AsInteger();
            entries->Close();
            entries->ParamByName(QStringLiteral("Association")) = SysObj->Association;
            entries->ParamByName(QStringLiteral("Event")) = SysObj->Event;
            entries->ParamByName(QStringLiteral("EClass")) = eclass;
            entries->ParamByName(QStringLiteral("Round_Num")) = round;
            entries->Open();
            cell(1, QString::number(round));
            cell(2, rounds->Fields().at(1)->AsDate().toString(QStringLiteral("MM/dd/yy")));
            const TField *start = rounds->Fields().at(2);
            // A round without a start time gets a blank cell.
            cell(3, start->IsNull() ? QString() : start->AsTime().toString(QStringLiteral("HH:mm")));
            cell(4, rounds->Fields().at(3)->AsString());
            cell(5, QString::number(entries->Fields().at(0)->AsInteger()));
            ++row;
        }
        // The round loop steps past each row it fills. A class without rounds has only its name in
        // the row, which must be stepped past here, or the next class would follow with no gap.
        if (!any)
            ++row;
        ++row; // an empty row between classes
    }
    // The count has already passed the gap after the last class. With two rounds in the first
    // class and none in the second, the names stand in rows 0 and 3, the counter ends at 5 and 4
    // rows remain.
    StatsGrid->setRowCount(row - 1); // no blank row after the last class
}
