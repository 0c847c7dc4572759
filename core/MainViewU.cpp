#include "MainViewU.h"

TMainView *MainView = nullptr;
