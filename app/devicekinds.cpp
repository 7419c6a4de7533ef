/*
 * Answers questions about device kinds from two sources: the ProjectKinds registry and a local
 * list of titled kinds. The list supplies titles and serves as a second lookup for document types,
 * while refusal() relies on the registry.
 */
#include "devicekinds.h"

#include "documenttypes.h"
#include "projectkinds.h"

#include <QStringList>

namespace {

struct KnownKind
{
    DeviceKind kind;
    QString title;
};

const QList<KnownKind> &knownKinds()
{
    static const QList<KnownKind> kinds {
        { KindLights, lightsTitle },
        { KindBeeper, beeperTitle },
        { KindOstrel, ostrelTitle },
        { KindOstrel2, ostrel2Title },
    };
    return kinds;
}

} // namespace

QString DeviceKinds::title(int kind)
{
    for (const KnownKind &known : knownKinds()) {
        if (known.kind == kind)
            return known.title;
    }
    return QString();
}

int DeviceKinds::kindOfDocumentType(const QString &type)
{
    // Zero from the registry means no match and leads on to the list, where the first kind that
    // has the type wins.
    if (const int kind = ProjectKinds::kindOfDocumentType(type))
        return kind;
    for (const KnownKind &known : knownKinds()) {
        // A missing attribute reads as the empty type, which equals the null one.
        if (DocumentTypes::of(known.kind).contains(type))
            return known.kind;
    }
    return KindUnknown;
}

// An empty text means the kind is accepted. The retired kind is tested first, so it gets its own
// message whatever the registry holds.
QString DeviceKinds::refusal(int deviceKind)
{
    if (deviceKind == KindRetired) {
        return tr("Обнаружен неподдерживаемый тип контроллера. Для работы с ним необходимо использовать старую "
                  "версию программы.");
    }
    if (!ProjectKinds::has(deviceKind))
        return tr("Обнаружен контроллер неизвестного типа.");
    return QString();
}
