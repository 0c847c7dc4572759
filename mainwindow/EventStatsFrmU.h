#pragma once
// "Event Statistics": the current event's race classes with their rounds
// and the number of entries of each round.

#include <QDialog>

class QPushButton;
class QTableWidget;

class TEventStatsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEventStatsFrm(QWidget *parent = nullptr);

    QTableWidget *StatsGrid;
    QPushButton *CloseBtn;

    // Refills the grid from the current event.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};
