#include "currentwidget.h"

CurrentWidget::CurrentWidget(int n, bool, QWidget *parent) : QFrame(parent), number(n) { }
CurrentWidget::~CurrentWidget() = default;
CurrentWidget *CurrentWidget::addToGrid(int, int, int, QGridLayout *) { return nullptr; }
double CurrentWidget::value() const { return 0; }
void CurrentWidget::setValue(double) { }
