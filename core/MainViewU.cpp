/*
 * Holds the main window's pointer, null until set, and centres other windows over it.
 */
#include "MainViewU.h"

#include <QWidget>

TMainView *MainView = nullptr;

void CentreOnMainWindow(QWidget *window)
{
    const QWidget *main = MainView ? MainView->Window() : nullptr;
    if (window && main && main->isVisible())
        window->move(main->frameGeometry().center() - window->rect().center());
}
