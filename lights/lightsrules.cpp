#include "lightsrules.h"

#include <QCoreApplication>

namespace LightsRules {

const FieldRule tpr { "Tpr", QT_TRANSLATE_NOOP("FieldRule", "Время красного"), 0, 9 };
const FieldRule tpy { "Tpy", QT_TRANSLATE_NOOP("FieldRule", "Время красного с желтым"), 0, 9 };
const FieldRule tya { "\u0422ya", QT_TRANSLATE_NOOP("FieldRule", "Время желтого"), 0, 9 };
const FieldRule programTime { "program", QT_TRANSLATE_NOOP("FieldRule", "Время зеленого"), 0, 9999, "30",
    FieldRule::Number, FieldRule::TakesMissing };
// A missing attribute reads as the empty text, which no tile takes.
const FieldRule direction { "number", QT_TRANSLATE_NOOP("FieldRule", "Направление"), 0, 32, "" };
const FieldRule outputType { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип выхода"), 0, 4, "" };
const FieldRule color { "color", QT_TRANSLATE_NOOP("FieldRule", "Цвет"), 1, 3, "" };
const FieldRule counter { "counter", QT_TRANSLATE_NOOP("FieldRule", "Счетчик"), 0, 2147483647 };

int newStageGreenTime()
{
    return QString::fromLatin1(programTime.missing).toInt();
}

QString stageWhere(int stage)
{
    return QCoreApplication::translate("Project", "фазы %1").arg(stage);
}

QString programWhere(int stage, int program)
{
    return QCoreApplication::translate("Project", "фазы %1 программы %2").arg(stage).arg(program);
}

QString outputWhere(int output)
{
    return QCoreApplication::translate("Project", "выхода %1").arg(output);
}

} // namespace LightsRules
