#pragma once

#include "devicekind.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

// Kind titles. The main controller titles go through translation when they
// are built, before any translator exists, so they keep their source text.
static const QString beeperTitle = QStringLiteral("УЗС");
static const QString lightsTitle = QStringLiteral("ЖАРВ");
static const QString ostrelTitle = QObject::tr("Острель ЛОРВ");
static const QString ostrel2Title = QObject::tr("ЖАРВ ЛОРВ");

// The table of the device kinds the program knows, whether this build serves
// them or not: their titles, their document types and the refusal of a device
// that no registered kind serves. The kinds that are built register what the
// window needs of them with ProjectKinds; this names the others in refusals.
class DeviceKinds
{
    Q_DECLARE_TR_FUNCTIONS(DeviceKinds)

public:
    // The title of a known kind (1, 2, 4, 5); empty for any other value.
    static QString title(int kind);
    // The kind of a document's root "type" attribute: a registered kind's
    // types first, then those of the known kinds ("" and "lights" 1, "beeper"
    // 2, "ostrel" 4, "ostrel_zharv" 5); 0 for anything else.
    static int kindOfDocumentType(const QString &type);
    // The information that refuses a connected device of the kind; empty when
    // a registered kind serves it. A retired controller is refused even so.
    static QString refusal(int deviceKind);
};
