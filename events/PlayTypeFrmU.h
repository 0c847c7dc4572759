#pragma once
// "Breaklist Template": the play-type lines (type, quantity, duration) of
// one category and type, opened from the application profiles.

#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;
class TDBGrid;
class TDataSet;
class TDataSource;

namespace Ui {
class TPlayTypeFrm;
}

class TPlayTypeFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPlayTypeFrm(QWidget *parent = nullptr);
    ~TPlayTypeFrm() override;

    // Set by the opener.
    QString Category;
    QString App;

    TDataSet *PlayType;
    TDataSource *PlayTypeSrc;
    TDBGrid *PlayTypeGrid;
    QPushButton *OkBtn;

    void RefreshPlayTypes();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    std::unique_ptr<Ui::TPlayTypeFrm> ui;
};
