/*
 * Turns the raw registers and coils of one answer into label texts, on/off states and fault flags,
 * and packs an output mask back into bytes for a write. The functions keep no state. outputOn and
 * outputMaskBytes both follow the bit order that outputMask sets up.
 */
#include "livedecode.h"

#include <QCoreApplication>

namespace LiveDecode {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("LiveDecode", text);
}

} // namespace

QString programText(int value)
{
    if (value == 0)
        return tr("ЛПУ");
    if (value >= 1 && value <= 24)
        return tr("%1-ПК").arg(value);
    switch (value) {
    case 25:
        return QStringLiteral("OC"); // Latin letters, as the controller's documentation writes it
    case 26:
        return tr("КК");
    case 27:
        return tr("ЖМ");
    case 28:
        return tr("внешний вызов направления или фазы");
    default:
        return QString();
    }
}

QString phaseText(int value)
{
    if (value == 0)
        return tr("КК");
    if (value >= 1 && value <= 32)
        return tr("Фаза %1").arg(value);
    switch (value) {
    case 33:
        return tr("ЖМ");
    case 34:
        return tr("ОС");
    case 35:
    case 36:
        return tr("внешний вызов направлений");
    case 255:
        return tr("промтакт");
    default:
        return QString();
    }
}

QString currentText(quint16 hundredths)
{
    // 1234 gives "12.34". QString::number ignores the locale, so the separator is a point
    // everywhere.
    return QString::number(hundredths / 100.0, 'f', 2);
}

quint64 outputMask(const QVector<quint16> &registers)
{
    quint64 mask = 0;
    // Register 8 goes in first and ends on top: registers 0, 0, 0, 5 give mask 5, so outputs 1 and
    // 3 are on.
    for (int r = 0; r < 4; ++r)
        mask = mask << 16 | registers.value(OutputMaskRegister + r);
    return mask;
}

bool outputOn(const QVector<quint16> &registers, int i)
{
    if (i < 0 || i >= 64)
        return false;
    return (outputMask(registers) >> i) & 1u;
}

QByteArray outputMaskBytes(quint64 mask)
{
    QByteArray bytes(8, '\0');
    // The shift falls from 56 to 0, so mask 5 becomes seven zero bytes followed by 5.
    for (int b = 0; b < 8; ++b)
        bytes[b] = static_cast<char>((mask >> (8 * (7 - b))) & 0xFFu);
    return bytes;
}

bool coilOn(const QVector<quint8> &coils, int coil)
{
    return coil >= 0 && coil < coils.size() && coils.at(coil) != 0;
}

bool outputFault(const QVector<quint8> &coils, int i)
{
    // For i = 63 these are coils 66 and 130.
    return coilOn(coils, FirstFaultCoil + i) || coilOn(coils, SecondFaultCoil + i);
}

} // namespace LiveDecode
