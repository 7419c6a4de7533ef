/*
 * Turns a numeric code and its two parameters into one Russian sentence. The base text comes from
 * a map, and a switch on the code decides which parameters are appended and under what label.
 * warningText32 rewords four codes and passes the rest to warningText, so a change there reaches
 * both controllers. An unknown warning code gives an empty string, while an unknown configuration
 * code gives a sentence with the raw numbers.
 */
#include "controllermessages.h"

// The keys are the codes the switches below test, so a new entry whose parameters matter also
// needs a case there; without one its text is shown bare. The map is built during static
// initialisation, so static objects in other source files must not read it while they are being
// constructed.
const QMap<int, QString> ControllerMessages::warningMessages {
    { 0, QStringLiteral("Нет предупреждений") },
    { 1, QStringLiteral("Ток через открытый ключ меньше минимального - лампа сгорела") },
    { 2, QStringLiteral("Обнаружено напряжение на закрытом ключе") },
    { 3, QStringLiteral("Нет ответа от микросхемы аппаратных часов") },
    { 4, QStringLiteral("Нет сигнала от GPS приемника") },
    { 5, QStringLiteral("Нет ответа от платы силовых ключей") },
    { 6, QStringLiteral("Нет ответа от платы ввода-вывода") },
    { 7, QStringLiteral("КЗ цепи кнопки КВП") },
    { 8, QStringLiteral("версия файла конфигурации в ПЗУ не соответствует требуемой") },
    { 9, QStringLiteral("контрольная сумма файла конфигурации в ПЗУ показывает ошибку") },
    { 10, QStringLiteral("обнаружен конфликт направлений") },
    { 11, QStringLiteral("при вызове направлений по сети обнаружен конфликт направлений, вызов отклонен") },
    { 12, QStringLiteral("не вхождение в координацию") },
    { 13, QStringLiteral("оборудование недоступно") },
};

// A separate number space from the warnings: code 5 here is a day plan error, there a board that
// does not answer. Text split over two lines is joined by the compiler, so the space before the
// closing quote has to stay.
const QMap<int, QString> ControllerMessages::configErrorMessages {
    { 0, QStringLiteral("Не было команды на начало конфигурирования") },
    { 1, QStringLiteral("Началось конфигурирование") },
    { 2, QStringLiteral("Конфигурирование было отменено по команде") },
    { 3, QStringLiteral("Конфигурация отклонена,  предназначена для контроллера с другим серийным номером") },
    { 4,
        QStringLiteral("Ошибка в расписании суточного плана, первая запись "
                       "в строке всегда должна содержать время начала 0х0000") },
    { 5,
        QStringLiteral("Ошибка в расписании суточного плана, нарушен хронологический "
                       "порядок или пропуск в расписании") },
    { 6, QStringLiteral("Ошибка в расписании суточного плана, номер ПК больше допустимого") },
    { 7, QStringLiteral("Ошибка в расписании суточного плана, нет записи с временем окончания 0х2400") },
    { 8, QStringLiteral("Ошибка в расписании недельного плана, номер суточного плана больше допустимого") },
    { 9, QStringLiteral("Ошибка в расписании годового плана, номер недельного плана больше допустимого") },
    { 10, QStringLiteral("Ошибка ЛПУ, должен быть тип - «локальный план»") },
    { 11, QStringLiteral("Ошибка ЛПУ, нельзя заполнить ЛПУ для вызова ЛПУ") },
    { 12, QStringLiteral("Ошибка ПК, для первой фазы время начала  должно быть 0") },
    { 13, QStringLiteral("Ошибка ПК, время начала следующей фазы не равно времени окончания предыдущей") },
    { 14, QStringLiteral("Ошибка времени цикла ПК, время цикла ПК не равно времени окончания последней фазы") },
    { 15,
        QStringLiteral("Ошибка типа фазы ПК, несуществующий тип или неправильный "
                       "замещающий тип, или ошибка времени") },
    { 16, QStringLiteral("Ошибка заполнения локального ПК, сдвиг времени не равен 0") },
    { 17, QStringLiteral("Ошибка ПК, используемая фаза не сконфигурирована") },
    { 18, QStringLiteral("Ошибка ПК, номер фазы больше допустимого") },
    { 19, QStringLiteral("Ошибка фазы, используется несконфигурированное направление") },
    { 20,
        QStringLiteral("Ошибка направления, неиспользуемому направлению "
                       "назначены ключи или у используемого нет ключей") },
    { 21, QStringLiteral("Ошибка, обнаружен конфликт направлений") },
    { 22, QStringLiteral("Неправильный адрес МОДБАС") },
    { 23, QStringLiteral("Неправильный часовой пояс") },
    { 24, QStringLiteral("Ошибка ПК, есть повторяющиеся фазы") },
    { 25, QStringLiteral("Не заполнена таблица конфликтов") },
    { 26, QStringLiteral("Для обновления конфигурации необходим режим ОС") },
};

QString ControllerMessages::warningText(int code, quint16 param1, quint16 param2)
{
    // value() returns an empty string for a code the map lacks and does not insert it. Such a code
    // also reaches the default branch, so the caller gets an empty result.
    const QString text = warningMessages.value(code);
    switch (code) {
    case 1:
    case 2:
        // arg() binds tighter than +, so it fills only the suffix and never touches the base text.
        // Code 1 with parameters 2 and 5 ends in ", плата 2 ключ 5".
        return text + QStringLiteral(", плата %1 ключ %2").arg(param1).arg(param2);
    case 5:
    case 6:
        return text + QStringLiteral(", плата %1").arg(param1);
    // From here on param2 is dropped: these codes name a single button or direction.
    case 7:
        return text + QStringLiteral(", номер кнопки %1").arg(param1);
    case 10:
    case 11:
        return text + QStringLiteral(", направление %1").arg(param1);
    default:
        return text;
    }
}

// The codes handled here must not fall through to warningText, which would add a board number to
// them.
QString ControllerMessages::warningText32(int code, quint16 param1, quint16 param2)
{
    switch (code) {
    case 1:
    // Only param1 is used: code 2 with param1 17 ends in ", ключ 17".
    case 2:
        // The 32-output controller numbers its switches through, without boards.
        return warningMessages.value(code) + QStringLiteral(", ключ %1").arg(param1);
    case 5:
    case 6:
        // Both codes share this fixed sentence; neither the map nor the parameters are used.
        return QStringLiteral("Отказ платы расширения");
    default:
        return warningText(code, param1, param2);
    }
}

QString ControllerMessages::configErrorText(int code, quint16 param1, quint16 param2)
{
    // Checked first, so a code without a sentence still shows its numbers: code 99 with 1 and 2
    // gives "Неизвестная ошибка 99 ; 1 ; 2".
    if (!configErrorMessages.contains(code))
        return QStringLiteral("Неизвестная ошибка %1 ; %2 ; %3").arg(code).arg(param1).arg(param2);
    const QString text = configErrorMessages.value(code);
    // For the plan errors param1 0 means the local plan and any other value is the plan's number:
    // 0 gives "ЛПУ", 3 gives "ПК3". It is built for every code, but only the two groups that
    // append program use it.
    const QString program = param1 == 0 ? QStringLiteral("ЛПУ") : QStringLiteral("ПК%1").arg(param1);
    switch (code) {
    case 4:
    case 5:
    case 6:
        // Parameters are printed as received, with no 1 added, here and in the other cases.
        return text + QStringLiteral(", СП%1 номер записи %2").arg(param1).arg(param2);
    case 7:
        return text + QStringLiteral(", СП%1").arg(param1);
    case 8:
        return text + QStringLiteral(", НП%1 день недели %2").arg(param1).arg(param2);
    case 9:
        // The placeholders are in reverse order: param1 is the month and param2 the day, so 3 and
        // 15 give ", число 15 месяц 3".
        return text + QStringLiteral(", число %2 месяц %1").arg(param1).arg(param2);
    case 12:
    case 14:
    case 16:
        return text + QStringLiteral(", %1").arg(program);
    case 13:
    case 15:
    case 17:
    case 18:
    case 24:
        return text + QStringLiteral(", %1 номер этапа %2").arg(program).arg(param2);
    case 19:
        return text + QStringLiteral(", номер фазы %1, номер направления %2").arg(param1).arg(param2);
    case 20:
    case 21:
        return text + QStringLiteral(", номер направления %1").arg(param1);
    default:
        // Codes such as 0 to 3, 10, 11 and 22 end here: their sentence is complete and the
        // parameters are ignored.
        return text;
    }
}
