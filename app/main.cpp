#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brennick9");
    QApplication::setOrganizationName("Stadivo, LLC");
    QMainWindow w;
    w.setWindowTitle("Brennick9");
    w.show();
    return app.exec();
}
