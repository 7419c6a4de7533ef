#include "connectwidget.h"

ConnectWidget::ConnectWidget(QWidget *parent) : QWidget(parent) { }
ConnectWidget::~ConnectWidget() = default;
QString ConnectWidget::text() const { return QString(); }
void ConnectWidget::connected(bool) { }
void ConnectWidget::updateArrearance(bool) { }
void ConnectWidget::updateArrearance() { }
