#include "textdocument.h"

TextDocument::TextDocument(QObject *parent) : QTextDocument(parent) { }
QVariant TextDocument::loadResource(int, const QUrl &) { return QVariant(); }
