#include "validator.h"

Validator::Validator(QObject *parent) : QDoubleValidator(0.02, 2.0, 2, parent) { }
QValidator::State Validator::validate(QString &, int &) const { return Invalid; }
