/*
 * Turns the raw words and bytes read from the controller into values and texts for the debugging
 * page, and packs forced outputs back into registers. The functions keep no state: the caller
 * hands in the block it has read. Words and bytes are taken with value(), so a short or empty
 * block reads as zeros instead of failing. Only outputFault can answer that nothing is known.
 */
#include "debugdecode.h"

#include "lightsoutputs.h"

#include <QCoreApplication>

namespace DebugDecode {

namespace {

// The page's texts keep the page's translation context.
QString tr(const char *text)
{
    // A lookup under another context would find no translation and return the Russian source text.
    return QCoreApplication::translate("Debuger", text);
}

} // namespace

QString currentText(quint16 hundredths)
{
    // Dividing by 100.0 keeps the fraction: 7 gives 0.07 and 250 gives 2.50.
    return QStringLiteral("%1").arg(hundredths / 100.0, 3, 'f', 2, QLatin1Char('0'));
}

quint16 currentFaults(const QVector<quint16> &currentBlock)
{
    return quint16(currentBlock.value(0) & 0xFF00);
}

quint32 outputMask(const QVector<quint16> &state)
{
    // The cast comes before the shift because a quint16 would be promoted to a signed int. Words
    // 0x0001 and 0x8000 give 0x00018000.
    return (quint32(state.value(0)) << 16) | state.value(1);
}

bool outputOn(quint32 mask, int tile)
{
    return (mask >> LightsOutputs::bitOfTile(tile)) & 1u;
}

std::optional<bool> outputFault(const QVector<quint16> &state, quint16 currentFaults, int tile)
{
    const quint16 faults = currentFaults | state.value(5);
    const quint16 faults25 = state.value(9);
    // The fault word is split by byte: tile 0 looks at bit 8 and tile 16 at bit 0, while tile 24
    // looks at bit 0 of register 9.
    if (tile >= 0 && tile < 8)
        return bool((faults >> (8 + tile)) & 1u);
    if (tile >= 16 && tile < 24)
        return bool((faults >> (tile - 16)) & 1u);
    if (tile >= 24 && tile < 32)
        return bool((faults25 >> (tile - 24)) & 1u);
    return std::nullopt;
}

quint16 inputs(const QVector<quint16> &state)
{
    return state.value(2);
}

int step(const QVector<quint16> &state)
{
    return state.value(3) >> 8;
}

int stepRemaining(const QVector<quint16> &state)
{
    return state.value(3) & 0xFF;
}

int mode(const QVector<quint16> &state)
{
    return state.value(ModeRegister) & 0xFF;
}

int program(const QVector<quint16> &state)
{
    return state.value(ModeRegister) >> 8;
}

QString stateText(int code)
{
    switch (code) {
    case 0:
        return tr("Отладка");
    case 1:
        return tr("Работа");
    case 2:
        return tr("Ошибка конф.");
    case 3:
        return tr("Авария ключа");
    case 4:
        return tr("Остановлен");
    default:
        return tr("Состояние %1").arg(code);
    }
}

QString eventText(int code, int output)
{
    // The controller numbers its outputs by board; the page numbers them 1-32.
    int shown = output;
    // Board numbers 17-24 and 1-8 change places, so 18 shows as 2 and 2 as 18; 9-16 and those
    // above 24 stay.
    if (output >= 17 && output <= 24)
        shown = output - 16;
    else if (output >= 0 && output <= 8)
        shown = output + 16;
    const QString suffix = QStringLiteral("  ") + QString::number(shown);
    switch (code) {
    case 1:
        return tr("Обрыв цепи") + suffix;
    case 2:
        return tr("КЗ ключа") + suffix;
    case 3:
        return tr("Ошибка приемника GPS");
    case 4:
        return tr("Ошибка часов");
    case 5:
        return tr("ток при вкл. ключе >2,5А - КЗ") + suffix;
    default:
        return tr("Код") + QString::number(code);
    }
}

int journalNumber(const QVector<quint8> &record)
{
    // High byte first: bytes 1 and 2 give 258. An empty record gives 0, which is not the end mark.
    return (record.value(0) << 8) | record.value(1);
}

bool journalEnds(const QVector<quint8> &record)
{
    return journalNumber(record) == 0xFFFF;
}

QString journalEventText(const QVector<quint8> &record)
{
    return eventText(record.value(8), record.value(9));
}

QVector<quint16> outputRegisters(quint32 mask, bool power)
{
    return { quint16(mask >> 16), quint16(mask & 0xFFFF), quint16(power ? PowerInput : 0) };
}

QString tileText(int number, int direction, int type)
{
    QString text = QString::number(number) + QLatin1Char('\n');
    // The power caption replaces the number, but the switch below still runs, so a type outside
    // 0-2 is needed to add nothing to it.
    if (direction > 32)
        text = QStringLiteral("PWR");
    else if (direction != -1 && type != 3)
        text += QString::number(direction) + QLatin1Char(' ');
    switch (type) {
    case 0:
        text += QStringLiteral("ТР");
        break;
    case 1:
        text += QStringLiteral("П");
        break;
    case 2:
        text += QStringLiteral("СТ");
        break;
    default:
        break;
    }
    return text;
}

QString tileColor(int colorCode, int type)
{
    if (type == 3)
        return QStringLiteral("rgb(80, 80, 80)");
    switch (colorCode) {
    case -1:
        return QStringLiteral("#D2691E");
    case 0:
        return QStringLiteral("#696969");
    case 1:
        return QStringLiteral("#D53032");
    case 2:
        return QStringLiteral("#CFB53B");
    case 3:
        return QStringLiteral("#228B22");
    default:
        return QStringLiteral("gray");
    }
}

} // namespace DebugDecode
