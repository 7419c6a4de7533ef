#include "doctyperegistration.h"

QList<QPair<QString, QString>> DocTypeRegistration::entries(const QString &, const QString &) { return {}; }
bool DocTypeRegistration::registerDocumentType(const QString &, const QString &) { return false; }
