#include "qwaitdialog.h"

QWaitDialog::QWaitDialog(QWidget *parent) : QDialog(parent) { }
QWaitDialog::~QWaitDialog() = default;
void QWaitDialog::accept() { }
void QWaitDialog::reject() { stopRequested = true; }
void QWaitDialog::myDeleteLater() { deleteLater(); }
void QWaitDialog::setTitle(QString) { }
void QWaitDialog::setHTMLTitle(QString) { }
void QWaitDialog::setRange(uint min, uint max) { rangeMin = min; rangeMax = max; }
void QWaitDialog::setCurrentValue(uint) { }
void QWaitDialog::forceShow() { }
void QWaitDialog::closeDlg() { stopRequested = true; }
void QWaitDialog::setClosable(bool) { }
