#pragma once
// "Import Data": which fields a games or teams file holds, in column
// order. The caller sets the caption ("Export Games", "Import Games"),
// shows it modally and, after OK, maps Fields() to its columns, the first
// name to the first column. The choice stays for the rest of the run.

#include <QDialog>
#include <QStringList>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace Ui {
class TImportDataFrm;
}

class TImportDataFrm : public QDialog {
    Q_OBJECT
public:
    explicit TImportDataFrm(QWidget *parent = nullptr);
    ~TImportDataFrm() override;

    QListWidget *ListBox1;
    QListWidget *ListBox2;
    QToolButton *AddFldBtn, *RemoveFldBtn, *MoveUp, *MoveDown, *ClearListBox2Btn;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

    // The chosen field names, in column order.
    QStringList Fields() const;
    // An item's field name (its data), or its text for an item added bare.
    static QString FieldOf(const QListWidgetItem *item);

    void FormShow();
    void AddFldBtnClick();
    void RemoveFldBtnClick();
    void MoveUpClick();
    void MoveDownClick();
    void ClearListBox2BtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Swap(int from, int to);
    std::unique_ptr<Ui::TImportDataFrm> ui;
};
