#include "WSearch.h"

WSearch::WSearch(QWidget *parent) : QFrame(parent) {}
