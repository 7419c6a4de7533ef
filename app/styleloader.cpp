#include "styleloader.h"

void StyleLoader::attach(const QString &, QKeySequence) { }
StyleLoader::StyleLoader(QObject *parent, const QString &f, const QKeySequence &k) : QObject(parent), fileName(f), key(k) { }
void StyleLoader::applyStyleSheet() { }
bool StyleLoader::eventFilter(QObject *obj, QEvent *event) { return QObject::eventFilter(obj, event); }
