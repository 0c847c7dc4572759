/*
 * Declares the dialog that carries the four strings in and out, with public pointers to the boxes
 * and buttons that the constructor takes from the generated form.
 */
#pragma once
// "Recording Attributes": title, description, author and copyright of a recording.

#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TAttributesFrm;
}

class TAttributesFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAttributesFrm(QWidget *parent = nullptr);
    ~TAttributesFrm() override;

    QLineEdit *Title_Fld, *Description_Fld, *Author_Fld, *Copyright_Fld;
    QPushButton *BitBtn1, *BitBtn2;
    // Set before the dialog is shown; changed by OK alone.
    QString Title, Description, Author, Copyright;

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<Ui::TAttributesFrm> ui;
};

extern TAttributesFrm *AttributesFrm;
