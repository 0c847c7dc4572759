#pragma once
// The current stream's page on the online service's web site.

#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;
class QTextBrowser;

namespace Ui {
class TStreamFrm;
}

class TStreamFrm : public QDialog {
    Q_OBJECT
public:
    explicit TStreamFrm(QWidget *parent = nullptr);
    ~TStreamFrm() override;

    QTextBrowser *WebBrowser1;
    QPushButton *BitBtn1;

private:
    std::unique_ptr<Ui::TStreamFrm> ui;
};

extern TStreamFrm *StreamFrm;
