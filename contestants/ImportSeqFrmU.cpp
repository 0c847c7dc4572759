/*
 * Builds the layout of a contestants file from two pairs of lists, one for the name fields and one
 * for the others. In each pair the first list offers fields and the second holds the chosen ones
 * in column order. The buttons change the chosen lists through the FieldLists helpers,
 * ImportContestant replaces both with a preset, and Layout reads them for the caller. The lists
 * themselves are the only state, so the layout is whatever they show.
 */
#include "ImportSeqFrmU.h"

#include "ui_ImportSeqFrmU.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "contestants/FieldListsU.h"
#include "platform/DialogsU.h"

TImportSeqFrm::TImportSeqFrm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TImportSeqFrm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    NameList1 = ui->NameList1;
    NameList2 = ui->NameList2;
    ListBox1 = ui->ListBox1;
    ListBox2 = ui->ListBox2;
    ImportContestant = ui->ImportContestant;
    AddNameBtn = ui->AddNameBtn;
    DelNameBtn = ui->DelNameBtn;
    NameUpBtn = ui->NameUpBtn;
    NameDwnBtn = ui->NameDwnBtn;
    AddFldBtn = ui->AddFldBtn;
    RemoveFldBtn = ui->RemoveFldBtn;
    MoveUp = ui->MoveUp;
    MoveDown = ui->MoveDown;
    ClearFldsBtn = ui->ClearFldsBtn;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;
    HelpBtn = ui->HelpBtn;
    // These texts are the values Layout returns, not just captions, so a changed spelling here
    // also changes what the import receives. The same holds for the other fields below.
    NameList1->addItems({QStringLiteral("<skip>"), QStringLiteral("First_Name"), QStringLiteral("Last_Name"),
                         QStringLiteral("FirstLast"), QStringLiteral("LastFirst")});
    ListBox1->addItems({QStringLiteral("<skip>"), QStringLiteral("Notes"), QStringLiteral("Address"),
                        QStringLiteral("CSZ"), QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip"),
                        QStringLiteral("Area"), QStringLiteral("Phone"), QStringLiteral("EMail"), QStringLiteral("DOB"),
                        QStringLiteral("SS"), QStringLiteral("Bio"), QStringLiteral("Horse"),
                        QStringLiteral("Association"), QStringLiteral("Member"), QStringLiteral("ST"),
                        QStringLiteral("District"), QStringLiteral("Expires"), QStringLiteral("Draw")});
    // A current entry in both lists lets Enter or the add button work straight away; here that
    // would add the skip entry.
    NameList1->setCurrentRow(0);
    ListBox1->setCurrentRow(0);
    // A double click or Enter on a field on offer adds it, as the button does.
    connect(NameList1, &QListWidget::itemDoubleClicked, this, &TImportSeqFrm::AddNameBtnClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TImportSeqFrm::AddFldBtnClick);
    // Each filter belongs to its list and is deleted with it. It also consumes the key, so Enter
    // in these lists does not press the default button and close the window.
    new FieldLists::TEnterAdds(NameList1, [this] { AddNameBtnClick(); });
    new FieldLists::TEnterAdds(ListBox1, [this] { AddFldBtnClick(); });
    connect(AddNameBtn, &QToolButton::clicked, this, &TImportSeqFrm::AddNameBtnClick);
    connect(DelNameBtn, &QToolButton::clicked, this, &TImportSeqFrm::DelNameBtnClick);
    connect(NameUpBtn, &QToolButton::clicked, this, &TImportSeqFrm::NameUpBtnClick);
    connect(NameDwnBtn, &QToolButton::clicked, this, &TImportSeqFrm::NameDwnBtnClick);
    connect(AddFldBtn, &QToolButton::clicked, this, &TImportSeqFrm::AddFldBtnClick);
    connect(RemoveFldBtn, &QToolButton::clicked, this, &TImportSeqFrm::RemoveFldBtnClick);
    connect(MoveUp, &QToolButton::clicked, this, &TImportSeqFrm::MoveUpClick);
    connect(MoveDown, &QToolButton::clicked, this, &TImportSeqFrm::MoveDownClick);
    connect(ClearFldsBtn, &QToolButton::clicked, this, &TImportSeqFrm::ClearFldsBtnClick);
    // Connected to clicked and not to toggled, so only the user's click loads the preset; setting
    // the box from code leaves the lists alone.
    connect(ImportContestant, &QCheckBox::clicked, this, &TImportSeqFrm::ImportContestantClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TImportSeqFrm::HelpBtnClick);
    // Neither button touches the lists, so the chosen fields are still there after the dialog has
    // closed.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TImportSeqFrm::~TImportSeqFrm() = default;

// The names come first, then the others, as the columns stand in the file. With "<skip>" and
// "LastFirst" chosen as names and "Address" and "City" as others, column 1 is passed over, column
// 2 is the name, column 3 the address and column 4 the city.
ImportCalc::TContestantLayout TImportSeqFrm::Layout() const
{
    return {FieldLists::Items(NameList2), FieldLists::Items(ListBox2)};
}

// Adding copies the text and leaves the offer in place, so a field can be chosen more than once;
// several columns to pass over need one skip entry each.
void TImportSeqFrm::AddNameBtnClick() { FieldLists::AddSelected(NameList1, NameList2); }
void TImportSeqFrm::DelNameBtnClick() { FieldLists::DeleteCurrent(NameList2); }
void TImportSeqFrm::NameUpBtnClick() { FieldLists::MoveCurrent(NameList2, -1); }
void TImportSeqFrm::NameDwnBtnClick() { FieldLists::MoveCurrent(NameList2, 1); }
void TImportSeqFrm::AddFldBtnClick() { FieldLists::AddSelected(ListBox1, ListBox2); }
void TImportSeqFrm::RemoveFldBtnClick() { FieldLists::DeleteCurrent(ListBox2); }
void TImportSeqFrm::MoveUpClick() { FieldLists::MoveCurrent(ListBox2, -1); }
// In a list of three, row 1 moves to row 2 and stays current, while row 2 has no place below it
// and does not move.
void TImportSeqFrm::MoveDownClick() { FieldLists::MoveCurrent(ListBox2, 1); }

void TImportSeqFrm::ClearFldsBtnClick()
{
    NameList2->clear();
    ListBox2->clear();
}

// Clears first in both cases: ticking the box replaces a layout built by hand instead of adding to
// it, and unticking leaves both chosen lists empty.
void TImportSeqFrm::ImportContestantClick()
{
    ClearFldsBtnClick();
    if (!ImportContestant->isChecked())
        return;
    const ImportCalc::TContestantLayout preset = ImportCalc::ContestantPreset();
    NameList2->addItems(preset.Names);
    ListBox2->addItems(preset.Others);
}

void TImportSeqFrm::HelpBtnClick()
{
    // The program has no help topics of its own; the window's texts say the rest.
    Dialogs::MessageBox(QStringLiteral("Add the file's fields to \"Fields To Import\" in the order of its columns: the "
                                       "name fields first, then the others. \"<skip>\" passes over a column."),
                        Dialogs::Title());
}
