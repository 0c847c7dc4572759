#pragma once
// The window shown while a long report prints: a gauge the report steps per
// row and the "Abort Printing" button, which aborts the job on the printer.
// Shown without being modal, through TProgress; the report runs the
// message loop between rows so the button can be pressed.

#include <QDialog>
#include <memory>

class QProgressBar;
class QPushButton;

namespace Ui {
class TAbortForm;
}

class TAbortForm : public QDialog {
    Q_OBJECT
public:
    explicit TAbortForm(QWidget *parent = nullptr);
    ~TAbortForm() override;

    QProgressBar *Gauge1;
    QPushButton *BitBtn1;

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TAbortForm> ui;
};
