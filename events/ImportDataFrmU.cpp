/*
 * Runs a two-list picker: the left list offers a fixed set of field names, the right one holds the
 * chosen fields. Buttons copy items across, remove them, reorder them or clear the list. Showing
 * the dialog refills only the left list, so the right one keeps its items and order between
 * showings. Fields() reads the right list from top to bottom, so row order is the result.
 */
#include "ImportDataFrmU.h"

#include "ui_ImportDataFrmU.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "platform/DialogsU.h"

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

} // namespace

TImportDataFrm::TImportDataFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TImportDataFrm>())
{
    ui->setupUi(this);
    setObjectName(S("ImportDataFrm"));
    ListBox1 = ui->ListBox1;
    ListBox2 = ui->ListBox2;
    AddFldBtn = ui->AddFldBtn;
    RemoveFldBtn = ui->RemoveFldBtn;
    MoveUp = ui->MoveUp;
    MoveDown = ui->MoveDown;
    ClearListBox2Btn = ui->ClearListBox2Btn;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;
    HelpBtn = ui->HelpBtn;
    connect(AddFldBtn, &QToolButton::clicked, this, &TImportDataFrm::AddFldBtnClick);
    connect(RemoveFldBtn, &QToolButton::clicked, this, &TImportDataFrm::RemoveFldBtnClick);
    connect(MoveUp, &QToolButton::clicked, this, &TImportDataFrm::MoveUpClick);
    connect(MoveDown, &QToolButton::clicked, this, &TImportDataFrm::MoveDownClick);
    connect(ClearListBox2Btn, &QToolButton::clicked, this, &TImportDataFrm::ClearListBox2BtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TImportDataFrm::HelpBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Defaulted here, where the Ui class is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TImportDataFrm::~TImportDataFrm() = default;

void TImportDataFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

QString TImportDataFrm::FieldOf(const QListWidgetItem *item)
{
    const QVariant field = item->data(Qt::UserRole);
    return field.isValid() ? field.toString() : item->text();
}

QStringList TImportDataFrm::Fields() const
{
    QStringList out;
    for (int i = 0; i < ListBox2->count(); ++i)
        out << FieldOf(ListBox2->item(i));
    return out;
}

void TImportDataFrm::FormShow()
{
    // The file's field names, kept as the items' data too.
    static const char *const fields[] = {"EClass", "RClass", "GDate", "GTime", "Pool", "Game", "VTeam", "Visitor",
                                         "VScore", "HTeam", "Home", "HScore", "Park", "Loc", "Price"};
    // The form is filled on each show, so without this a second showing would list every name
    // twice.
    ListBox1->clear();
    for (const char *field : fields) {
        auto *item = new QListWidgetItem(S(field), ListBox1);
        item->setData(Qt::UserRole, S(field));
    }
}

// The clone carries the field name in its data, and the original stays in ListBox1, so a field can
// be added more than once.
void TImportDataFrm::AddFldBtnClick()
{
    // In the list's order, whatever order they were picked in.
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->isSelected())
            ListBox2->addItem(ListBox1->item(i)->clone());
}

void TImportDataFrm::RemoveFldBtnClick()
{
    const int row = ListBox2->currentRow();
    // takeItem hands ownership to the caller, so the item must be deleted here.
    if (row >= 0)
        delete ListBox2->takeItem(row);
}

// Moves one item; for neighbouring rows that is an exchange. With A, B, C, Swap(2, 1) takes out C
// and inserts it at 1, giving A, C, B. Moving up from row 0 asks for row -1 and does nothing, as
// does moving down from the last row.
void TImportDataFrm::Swap(int from, int to)
{
    if (from < 0 || to < 0 || from >= ListBox2->count() || to >= ListBox2->count())
        return;
    QListWidgetItem *item = ListBox2->takeItem(from);
    ListBox2->insertItem(to, item);
    // The selection follows the moved item, so repeated clicks keep moving the same one.
    ListBox2->setCurrentRow(to);
}

void TImportDataFrm::MoveUpClick()
{
    const int row = ListBox2->currentRow();
    if (row >= 0)
        Swap(row, row - 1);
}

void TImportDataFrm::MoveDownClick()
{
    const int row = ListBox2->currentRow();
    if (row >= 0)
        Swap(row, row + 1);
}

void TImportDataFrm::ClearListBox2BtnClick()
{
    if (Dialogs::MessageBox(S("Clear Fields List?"), S("Stadivo"), TMsgButtons::YesNo, TMsgKind::Confirmation) == mrYes)
        ListBox2->clear();
}

void TImportDataFrm::HelpBtnClick()
{
    // The program has no help topics of its own; the dialog says what it does.
    Dialogs::MessageBox(S("Choose the fields the file holds, in the order of its columns: the first field is the "
                          "first column."),
                        S("Stadivo"));
}
