#include "documenttypes.h"

namespace DocumentTypes {

QStringList of(int kind)
{
    switch (kind) {
    case KindLights:
        // Documents of the first versions carry no type at all.
        return { QStringLiteral("lights"), QString() };
    case KindBeeper:
        return { QStringLiteral("beeper") };
    case KindOstrel:
        return { QStringLiteral("ostrel") };
    case KindOstrel2:
        return { QStringLiteral("ostrel_zharv") };
    default:
        return {};
    }
}

QString written(int kind)
{
    return of(kind).value(0);
}

} // namespace DocumentTypes
