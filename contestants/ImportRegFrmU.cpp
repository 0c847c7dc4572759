/*
 * Builds a column layout as a list of texts: ListBox1 offers the event's fields, ListBox2 holds
 * the chosen ones, and the position in ListBox2 is the column in the workbook. Buttons, menu,
 * double click and keys all end in the same few methods, which change ListBox2 through the
 * FieldLists helpers. Main rounds have no separate flag: the mark is a prefix of the entry's text,
 * so Fields hands it to the caller along with the name.
 */
#include "ImportRegFrmU.h"

#include "ui_ImportRegFrmU.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include "contestants/BKUtilsU.h"
#include "contestants/FieldListsU.h"
#include "core/ImportCalcU.h"
#include "platform/DialogsU.h"

TImportRegFrm::TImportRegFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TImportRegFrm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ListBox1 = ui->ListBox1;
    ListBox2 = ui->ListBox2;
    AddBtn = ui->AddBtn;
    RemoveBtn = ui->RemoveBtn;
    MoveUp = ui->MoveUp;
    MoveDown = ui->MoveDown;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;
    RichEdit1 = ui->RichEdit1;
    Label3 = ui->Label3;
    RichEdit1->setAlignment(Qt::AlignCenter);
    // This is read as HTML, so the angle brackets of the skip entry are escaped; written plainly
    // they would be taken for a tag and not shown.
    RichEdit1->setHtml(QStringLiteral(
        "<p align=center>A workbook is rows (records) and columns (fields): one row per registered contestant.</p>"
        "<p align=center>Add, in the order of the file's columns, one entry of \"Fields Available\" per column to "
        "\"Fields To Import\"; use \"&lt;skip&gt;\" for a column to ignore.</p>"
        "<p align=center>Mark the class rounds that everyone competes in as main rounds: right-click the entry in "
        "\"Fields To Import\" and choose \"Mark as a main round\".</p>"
        "<p align=center>One \"[Incentive]\" entry stands for a column that holds the name of the incentive class a "
        "contestant entered.</p>"));

    MainPopupMenu = new QMenu(this);
    MainPopupMenu->setObjectName(QStringLiteral("MainPopupMenu"));
    MarkMnu = MainPopupMenu->addAction(QStringLiteral("Mark as a main round"));
    MarkMnu->setObjectName(QStringLiteral("MarkMnu"));
    UnMarkMnu = MainPopupMenu->addAction(QStringLiteral("UnMark"));
    UnMarkMnu->setObjectName(QStringLiteral("UnMarkMnu"));
    RemoveMnu = MainPopupMenu->addAction(QStringLiteral("Remove"));
    RemoveMnu->setObjectName(QStringLiteral("RemoveMnu"));
    // Without this policy the list would not emit customContextMenuRequested. The point comes in
    // the coordinates of the viewport, so it is the viewport that maps it to the screen.
    ListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { MainPopupMenu->popup(ListBox2->viewport()->mapToGlobal(p)); });
    connect(MarkMnu, &QAction::triggered, this, &TImportRegFrm::MarkMnuClick);
    connect(UnMarkMnu, &QAction::triggered, this, &TImportRegFrm::UnMarkMnuClick);
    connect(RemoveMnu, &QAction::triggered, this, &TImportRegFrm::RemoveMnuClick);
    // The clicked item is not passed on: AddBtnClick adds whatever is selected in the list.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TImportRegFrm::AddBtnClick);
    // The list becomes the parent of the filter and deletes it, so no pointer is kept.
    new FieldLists::TEnterAdds(ListBox1, [this] { AddBtnClick(); });
    // The pop-up menu's commands from the keyboard too, on the chosen list.
    MarkMnu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    UnMarkMnu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    RemoveMnu->setShortcut(QKeySequence::Delete);
    // A widget shortcut works only while a widget that has the action holds the focus. Adding the
    // actions to ListBox2 is therefore what makes the keys work there, and Delete does nothing to
    // the layout while another control has the focus.
    for (QAction *a : {MarkMnu, UnMarkMnu, RemoveMnu}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        ListBox2->addAction(a);
    }
    connect(AddBtn, &QToolButton::clicked, this, &TImportRegFrm::AddBtnClick);
    connect(RemoveBtn, &QToolButton::clicked, this, &TImportRegFrm::RemoveBtnClick);
    connect(MoveUp, &QToolButton::clicked, this, &TImportRegFrm::MoveUpClick);
    connect(MoveDown, &QToolButton::clicked, this, &TImportRegFrm::MoveDownClick);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TImportRegFrm::~TImportRegFrm() = default;

void TImportRegFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

QStringList TImportRegFrm::Fields() const { return FieldLists::Items(ListBox2); }

// Starts over at each showing: the fields are asked for again and the chosen list is emptied. The
// caller has to read Fields after OK and before the next showing. The first entry is made current
// so that Enter or the button has something to add at once.
void TImportRegFrm::FormShow()
{
    ListBox1->clear();
    ListBox1->addItems(RegistrationFields());
    ListBox2->clear();
    ListBox1->setCurrentRow(0);
}

void TImportRegFrm::AddBtnClick() { FieldLists::AddSelected(ListBox1, ListBox2); }
void TImportRegFrm::RemoveBtnClick() { FieldLists::DeleteCurrent(ListBox2); }
void TImportRegFrm::RemoveMnuClick() { FieldLists::DeleteCurrent(ListBox2); }
// The top entry stays where it is: from row 0 the target would be -1, which MoveCurrent refuses.
void TImportRegFrm::MoveUpClick() { FieldLists::MoveCurrent(ListBox2, -1); }
void TImportRegFrm::MoveDownClick() { FieldLists::MoveCurrent(ListBox2, 1); }

void TImportRegFrm::MarkMnuClick()
{
    // A round is main or not: a second mark would make the entry name no
    // round at all, and its column would be left out of the import.
    if (QListWidgetItem *item = ListBox2->currentItem())
        if (!item->text().startsWith(ImportCalc::MainMark))
            item->setText(ImportCalc::MainMark + item->text());
}

// Takes the prefix off by its length, which gives back the text the entry had before MarkMnuClick.
// An entry without the mark is left alone, as cutting it would damage the field's name.
void TImportRegFrm::UnMarkMnuClick()
{
    if (QListWidgetItem *item = ListBox2->currentItem())
        if (item->text().startsWith(ImportCalc::MainMark))
            item->setText(item->text().mid(ImportCalc::MainMark.size()));
}
