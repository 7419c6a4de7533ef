/*
 * Defines the shared lists of the lights kind.
 */
#include "lightslists.h"

const QStringList directionTypeIcons = { QStringLiteral("img/type_car.png"), QStringLiteral("img/type_ped.png"),
    QStringLiteral("img/type_section.png"), QString(), QString(), QString(), QString(), QString(), QString() };
const QStringList directionTypeNames = { QStringLiteral("ТР"), QStringLiteral("П"), QStringLiteral("СТ"), QString(),
    QString(), QString(), QString(), QString(), QString() };
// Indexed by position, not by mode code: code 4 is at position 3 and code 8 at position 4.
const QStringList modeNames = { QStringLiteral("пусто"), QStringLiteral("ЖМ"), QStringLiteral("ОС"),
    QStringLiteral("К1"), QStringLiteral("К2") };
QStringList lightsCycleTexts;
