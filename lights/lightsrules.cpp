/*
 * Holds the field rules of a lights project as constants, together with the functions that apply
 * them where a plain range check is not enough. A caller passes a value and a problem list; the
 * take functions store a value the pages can show and append a sentence for what they had to
 * change. Place texts come from the functions ending in Where, which count from 1 while the
 * containers count from 0, so the loops add one before naming an output, stage or column. No state
 * is kept between calls: results go into the caller's objects, so the pointers passed in must be
 * valid.
 */
#include "lightsrules.h"

#include "programname.h"

#include "lightscodec.h"
#include "lightsoutputs.h"
#include "setpointrule.h"

#include <QCoreApplication>
#include <QTextCodec>

namespace LightsRules {

// QT_TRANSLATE_NOOP only marks the label for translation and leaves the literal as it is. These
// constants are built before a translator can be installed, so the label has to be translated when
// it is used, under the context "FieldRule".
const FieldRule tpr { "Tpr", QT_TRANSLATE_NOOP("FieldRule", "Время красного"), 0, 9 };
const FieldRule tpy { "Tpy", QT_TRANSLATE_NOOP("FieldRule", "Время красного с желтым"), 0, 9 };
const FieldRule tya { "\u0422ya", QT_TRANSLATE_NOOP("FieldRule", "Время желтого"), 0, 9 };
const FieldRule kvpp1 { "kvpp1", QT_TRANSLATE_NOOP("FieldRule", "K1"), 0, 1 };
const FieldRule kvpp2 { "kvpp2", QT_TRANSLATE_NOOP("FieldRule", "K2"), 0, 1 };
const FieldRule kvpp { "kvpp", QT_TRANSLATE_NOOP("FieldRule", "K"), 0, 1 };
// newStageGreenTime() parses the "30" given here, so changing it also changes the green time of
// new stages.
const FieldRule programTime { "program", QT_TRANSLATE_NOOP("FieldRule", "Время зеленого"), 0, 9999, "30",
    FieldRule::Number, FieldRule::TakesMissing };
const FieldRule blinkTime { "blinkTime", QT_TRANSLATE_NOOP("FieldRule", "Время зеленого мигания"), 0, 99 };
const FieldRule minStageTime { "minStageTime", QT_TRANSLATE_NOOP("FieldRule", "Мин. время фазы"), 0, 99, "3" };
const FieldRule timeRU { "timeRU", QT_TRANSLATE_NOOP("FieldRule", "Время в РУ"), 0, 999, "99" };
const FieldRule delayPP { "delayPP", QT_TRANSLATE_NOOP("FieldRule", "Задержка вызова ПП"), 0, 99 };
const FieldRule callMode { "modeCall", QT_TRANSLATE_NOOP("FieldRule", "Вызов"), 0, 1, "0", FieldRule::Number,
    FieldRule::TakesNearestBound };

// A missing attribute reads as the empty text, which no tile takes.
const FieldRule direction { "number", QT_TRANSLATE_NOOP("FieldRule", "Направление"), 0, 32, "" };
const FieldRule outputType { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип выхода"), 0, 4, "" };
// The rule counts colours from 1, while the output tile counts its codes from 0. The tile
// therefore adds one before it asks this rule: its code 2 is colour 3.
const FieldRule color { "color", QT_TRANSLATE_NOOP("FieldRule", "Цвет"), 1, 3, "" };
// A controller reads any byte but 0 as on and is written 1: so is a document's.
const FieldRule control { "control", QT_TRANSLATE_NOOP("FieldRule", "Контроль выхода"), 0, 1, "", FieldRule::Number,
    FieldRule::TakesNearestBound };
const FieldRule additionalKeys { "use32", QT_TRANSLATE_NOOP("FieldRule", "32 ключа"), 0, 1 };

const FieldRule schedulePos { "pos", QT_TRANSLATE_NOOP("FieldRule", "№"), 1, 16, "" };
// The bounds are minutes of the day, up to 23 * 60 + 59 = 1439, while the text form is a clock
// time such as "00:00".
const FieldRule scheduleStart { "start", QT_TRANSLATE_NOOP("FieldRule", "Начало события"), 0, 23 * 60 + 59, "00:00",
    FieldRule::DayMinutes };
const FieldRule scheduleEnd { "end", QT_TRANSLATE_NOOP("FieldRule", "Конец события"), 0, 23 * 60 + 59, "00:00",
    FieldRule::DayMinutes };
// 127 is seven bits set, so every combination of the seven days fits, from none (0) to all.
const FieldRule scheduleDays { "days", QT_TRANSLATE_NOOP("FieldRule", "Выполнять в дни"), 0, 127 };
// The range alone would also let through 3 or 6, which have two bits set; SingleBit narrows it to
// 0 or one bit.
const FieldRule scheduleMode { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип"), 0, 8, "0", FieldRule::SingleBit };
// A temporary program row has no «Тип» column: the reason names the attribute.
const FieldRule scheduleNoMode { "type", nullptr, 0, 0 };

namespace {

// A temporary program row's mode, which no page shows, taken as 0 and named.
QString unseenModeProblem(int type, const QString &shown)
{
    // The four texts go into one arg() call on purpose: it replaces all the places in one pass.
    // The shown text may come from a document, and with chained calls a "%3" inside it would be
    // taken for a place to fill.
    return QCoreApplication::translate(
        "Project", "%1: «%2» не показан: у временных программ нет столбца «%3»; принято «0» (%4)")
        .arg(scheduleNoMode.fieldText(scheduleWhere(type)), shown, scheduleMode.labelText(),
            scheduleNoMode.attributeName());
}

} // namespace

// Stores a mode in either case. For a special row the rule decides and reports; for a temporary
// program row the text is only tested, to decide whether a problem is named, and the result is 0
// whatever it says. A row of type 5 with the mode "2" gives one problem and 0, while type 2 with
// "2" goes to scheduleMode.
void takeScheduleMode(const QDomElement &row, int type, QStringList *problems, uchar *program)
{
    if (isSpecialRow(type)) {
        scheduleMode.take(row, scheduleWhere(type), problems, program);
        return;
    }
    // scheduleNoMode has the range 0 to 0, so its accepts() serves as the test for "already 0" on
    // the text. The parsed value is not needed afterwards.
    const QString text = scheduleNoMode.textIn(row);
    qint64 value = 0;
    if (!scheduleNoMode.accepts(text, &value))
        problems->append(unseenModeProblem(type, text));
    *program = 0;
}

// The same decision as takeScheduleMode() for a mode that is already a number, so the test for a
// temporary program row is a plain comparison with 0. The two must stay in step, or a document and
// a controller with the same mode would be taken differently.
void takeCheckedScheduleMode(qint64 value, int type, QStringList *problems, uchar *program)
{
    if (isSpecialRow(type)) {
        scheduleMode.takeChecked(value, scheduleWhere(type), problems, program);
        return;
    }
    if (value != 0)
        problems->append(unseenModeProblem(type, QString::number(value)));
    *program = 0;
}

const FieldRule syncMode { "mode", QT_TRANSLATE_NOOP("FieldRule", "Режимы работы"), 0, 4 };
const FieldRule ustNumber { "ustNumber", QT_TRANSLATE_NOOP("FieldRule", "Уставка синхр."), 0, 4 };
const FieldRule delay1 { "delay1", QT_TRANSLATE_NOOP("FieldRule", "Задержка"), 0, 999 };
const FieldRule delay2 { "delay2", QT_TRANSLATE_NOOP("FieldRule", "Задержка"), 0, 999 };
const FieldRule delay3 { "delay3", QT_TRANSLATE_NOOP("FieldRule", "Задержка"), 0, 999 };
const FieldRule delay4 { "delay4", QT_TRANSLATE_NOOP("FieldRule", "Задержка"), 0, 999 };
const FieldRule subNet { "subNet", QT_TRANSLATE_NOOP("FieldRule", "Номер подсети"), 0, 255 };
const FieldRule timeModeMask { "timeMode", QT_TRANSLATE_NOOP("FieldRule", "Смена уставки по времени"), 0, 31 };
// The hexadecimal digits are the clock digits: 0x2359 is 23:59, though its plain value is 9049.
// The numeric range also contains words such as 0x1260 that are no clock time, so the bounds do
// not describe the field without its BcdTime kind.
const FieldRule syncTime1 { "time_sync_1", QT_TRANSLATE_NOOP("FieldRule", "Время смены уставки"), 0, 0x2359, "0",
    FieldRule::BcdTime };
const FieldRule syncTime2 { "time_sync_2", QT_TRANSLATE_NOOP("FieldRule", "Время смены уставки"), 0, 0x2359, "0",
    FieldRule::BcdTime };
const FieldRule syncTime3 { "time_sync_3", QT_TRANSLATE_NOOP("FieldRule", "Время смены уставки"), 0, 0x2359, "0",
    FieldRule::BcdTime };
const FieldRule syncTime4 { "time_sync_4", QT_TRANSLATE_NOOP("FieldRule", "Время смены уставки"), 0, 0x2359, "0",
    FieldRule::BcdTime };
// The upper bound is 0xA359, which is 23:59 with bit 15 on. With 0x2359 alone as the bound, every
// word that has the enable bit set would be out of range.
const FieldRule timeSync { "timeSync", QT_TRANSLATE_NOOP("FieldRule", "Синхронизация по времени"), 0, 0x8000 | 0x2359,
    "0", FieldRule::BcdTime };
const FieldRule factor { "factor", QT_TRANSLATE_NOOP("FieldRule", "Множитель"), 0, 65535 };
const FieldRule divider { "divider", QT_TRANSLATE_NOOP("FieldRule", "Делитель"), 0, 65535 };
const FieldRule filter { "filter", QT_TRANSLATE_NOOP("FieldRule", "Фильтр"), 0, 65535 };
const FieldRule counter { "counter", QT_TRANSLATE_NOOP("FieldRule", "Счетчик"), 0, 2147483647 };
const FieldRule timeZone { "timeZone", QT_TRANSLATE_NOOP("FieldRule", "Часовой пояс"), -12, 12 };

const FieldRule toggle { "toggle", QT_TRANSLATE_NOOP("FieldRule", "Состояние направления"), 0, 1 };
// Minimum and maximum are equal in the two length rules, so they demand an exact count, and
// countProblem() can name the maximum as the required one.
const FieldRule greenToggleCount { "greenToggle", QT_TRANSLATE_NOOP("FieldRule", "Состояние направления"), 32, 32 };
const FieldRule programCount { "timePrograms", QT_TRANSLATE_NOOP("FieldRule", "Время зеленого"), 12, 12 };

const FieldRule voltageFlashing { "U1", QT_TRANSLATE_NOOP("FieldRule", "U перехода в ЖМ"), 95, 135, "0",
    FieldRule::WholeTenths };
const FieldRule voltageControlOff { "U2", QT_TRANSLATE_NOOP("FieldRule", "U откл. контр."), 95, 135, "0",
    FieldRule::WholeTenths };
const FieldRule voltageControlOn { "U3", QT_TRANSLATE_NOOP("FieldRule", "U вкл. контр."), 95, 135, "0",
    FieldRule::WholeTenths };

// The bound needs its LightsCodec:: prefix: without it the name would mean the rule being defined
// here.
const FieldRule descriptionBytes { "name", QT_TRANSLATE_NOOP("FieldRule", "Название программы"), 0,
    LightsCodec::descriptionBytes };
const FieldRule version { "version", QT_TRANSLATE_NOOP("FieldRule", "Версия программы"), 0, 999, "1", FieldRule::Number,
    FieldRule::TakesMissing };
const FieldRule build { "build", QT_TRANSLATE_NOOP("FieldRule", "Сборка программы"), 0, 9999, "5", FieldRule::Number,
    FieldRule::TakesMissing };

// A new rule has to be added to this list by hand. setPoint is defined further down, but only its
// address is taken here, so the order of the definitions does not matter.
const FieldRule *const everyRule[] = { &tpr, &tpy, &tya, &kvpp1, &kvpp2, &kvpp, &programTime, &blinkTime, &minStageTime,
    &timeRU, &delayPP, &callMode, &direction, &outputType, &color, &control, &additionalKeys, &setPoint, &schedulePos,
    &scheduleStart, &scheduleEnd, &scheduleDays, &scheduleMode, &scheduleNoMode, &syncMode, &ustNumber, &delay1,
    &delay2, &delay3, &delay4, &subNet, &timeModeMask, &syncTime1, &syncTime2, &syncTime3, &syncTime4, &timeSync,
    &factor, &divider, &filter, &counter, &timeZone, &toggle, &greenToggleCount, &programCount, &voltageFlashing,
    &voltageControlOff, &voltageControlOn, &descriptionBytes, &version, &build };
// The count is worked out here because the header declares the array without a size, and sizeof
// needs the complete array.
const int everyRuleCount = int(sizeof(everyRule) / sizeof(everyRule[0]));

// Builds the text only; the caller puts the outcome into effect. It suits rules with an exact
// length: for greenToggleCount and a list of 30 values it says 30 were found and 32 are needed.
QString countProblem(const FieldRule &rule, const QString &where, int count, const QString &outcome)
{
    return QCoreApplication::translate("Project", "%1: значений %2, должно быть %3; %4 (%5)")
        .arg(rule.fieldText(where))
        .arg(count)
        .arg(rule.max)
        .arg(outcome, rule.attributeName());
}

QString toggleTwoProblem(const QString &where)
{
    return QCoreApplication::translate("Project", "%1: «2» кнопка фазы показывает красным; принято «0», красный (%2)")
        .arg(toggle.fieldText(where), toggle.attributeName());
}

// The held form is returned whether or not a problem was found, so the caller should store the
// result and not the text it passed in.
QString takenDescription(const QString &text, QStringList *problems)
{
    const QString why = ProgramName::problem(text);
    if (!why.isEmpty())
        problems->append(why);
    return ProgramName::held(text);
}

// Changes the outputs in place. The two checks are independent, so one output can give two
// problems: type 4 with control on at output 9 becomes type 3 with control off. Output 15 with the
// same values keeps type 4 and loses only the control flag.
void takeShownOutputs(QVector<PowerOutInfo> *outputs, bool additionalKeys, QStringList *problems)
{
    for (int tile = 0; tile < outputs->size(); ++tile) {
        const int output = tile + 1;
        // What the engineer switched off is not shown: it stays as it is.
        if (output > 24 && !additionalKeys)
            continue;
        PowerOutInfo &info = (*outputs)[tile];
        const QString where = outputWhere(output);
        if (info.type == 4 && output != 15 && output != 16) {
            problems->append(QCoreApplication::translate("Project",
                "%1: «4» не показан: табло ожидания подключаются только к выходам 15 и 16, плитка показывает "
                "выход неназначенным; принято «3» (%2)")
                                 .arg(outputType.fieldText(where), outputType.attributeName()));
            info.type = 3;
        }
        if (info.control && output >= 9 && output <= 16) {
            problems->append(QCoreApplication::translate(
                "Project", "%1: «1» не показан: контроль выходов 9–16 на странице отключен; принято «0» (%2)")
                                 .arg(control.fieldText(where), control.attributeName()));
            info.control = false;
        }
    }
}

// The list is copied, but its pointers still lead to the caller's stages, so the edits reach them.
// The columns count is also the first index looked at and must not be negative; with 6 columns the
// check starts at index 6, which is direction 7. A list no longer than the columns is left alone.
void takeShownToggles(QVector<StageData *> stages, int columns, QStringList *problems)
{
    for (int s = 0; s < stages.size(); ++s) {
        QByteArray &toggles = stages.at(s)->greenToggle;
        for (int c = columns; c < toggles.size(); ++c) {
            // Everything but '0' is reset, a '2' included, not just the '1' of a green direction.
            if (toggles.at(c) == '0')
                continue;
            problems->append(QCoreApplication::translate(
                "Project", "%1: «%2» не показано: страница «Направления» задает направлений: %3; принято «0» (%4)")
                                 .arg(toggle.fieldText(toggleWhere(s + 1, c + 1)))
                                 .arg(QLatin1Char(toggles.at(c)))
                                 .arg(columns)
                                 .arg(toggle.attributeName()));
            toggles[c] = '0';
        }
    }
}

// toInt() gives 0 for a text that is no number, so the rule's missing text has to stay numeric.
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

QString columnWhere(int column)
{
    return QCoreApplication::translate("Project", "направления %1").arg(column);
}

QString toggleWhere(int stage, int column)
{
    return QCoreApplication::translate("Project", "фазы %1 направления %2").arg(stage).arg(column);
}

// Temporary programs are numbered from 1 again after the four special modes: row type 5 is
// temporary program 1, and type 16 is program 12.
QString scheduleWhere(int type)
{
    return isSpecialRow(type) ? QCoreApplication::translate("Project", "специального режима %1").arg(type)
                              : QCoreApplication::translate("Project", "временной программы %1").arg(type - 4);
}

// There is no lower bound, so a type below 1 would also count as special; callers pass row types
// from 1.
bool isSpecialRow(int type)
{
    return type <= 4;
}

QString setPointWhere(int setPoint)
{
    return QCoreApplication::translate("Project", "уставки синхр. %1").arg(setPoint);
}

QString numberWhere(int number)
{
    return QString::number(number);
}

// The editor's rule is constant-initialised, so it is whole before this copy.
const FieldRule setPoint { "value", setPointRule.label, setPointRule.min, setPointRule.max, "0.3",
    FieldRule::Hundredths };

} // namespace LightsRules
