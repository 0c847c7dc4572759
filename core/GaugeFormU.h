#pragma once
// The progress window of long operations that run on the main thread,
// driven through TProgress: titled with the operation, shown without being
// modal, Gauge1 (and Gauge2 for an inner stage) stepped with the message
// loop run between items. A height of 66 pixels shows both bars.

#include <QDialog>
#include <memory>

class QProgressBar;

namespace Ui {
class TGaugeForm;
}

class TGaugeForm : public QDialog {
    Q_OBJECT
public:
    explicit TGaugeForm(QWidget *parent = nullptr);
    ~TGaugeForm() override;

    QProgressBar *Gauge1;
    QProgressBar *Gauge2;

public slots:
    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<Ui::TGaugeForm> ui;
};

