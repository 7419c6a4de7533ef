#pragma once

#include "devicekind.h"

#include <QString>
#include <QStringList>

// The one list of the document types: the value of a document root's "type"
// attribute for each device kind. The writers, the kinds' registrations and
// the table of device kinds all take them from here.
namespace DocumentTypes {

// The types that read as the kind, the one its project writes first; empty
// for a kind that has no documents.
QStringList of(int kind);
// The type the kind's project writes.
QString written(int kind);

} // namespace DocumentTypes
