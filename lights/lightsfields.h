#pragma once

#include "bcd.h"
#include "lightscodec.h"
#include "lightsconfig.h"
#include "lightsregistermap.h"
#include "lightsrules.h"

#include <QDomElement>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <QXmlStreamWriter>

#include <type_traits>

// The fields of the lights kind's records, each listed once with its rule and
// where it travels in the controller's registers: the document reader and
// writer and the register map's encoders and decoders all walk these lists,
// handed on as generic lambdas. Only the kind's document and register map
// sources include it.
namespace LightsFields {

using LightsRegisterMap::BlockKind;

// How a field sits in its register: the whole word, its high or low byte,
// two words most significant first, one bit of the word, or a BCD time of
// day. None: the field travels in no register of the table.
enum class Part { Word, High, Low, Long, Bit0, Bit1, Bit2, Bcd, None };

// The register of a field: register `reg` of block `index` of the kind, or
// of every block of the kind when `index` is `everyBlock` (a record read and
// written once per block).
struct Place
{
    BlockKind kind;
    int index;
    int reg;
    Part part;
};
constexpr int everyBlock = -1;

constexpr Place inEvery(BlockKind kind, int reg, Part part)
{
    return { kind, everyBlock, reg, part };
}

// A field that travels in no register of the table.
constexpr Place nowhere { BlockKind::TimeSync, everyBlock, 0, Part::None };

// The visits of every list: visit(rule, field, place, where), `where` naming
// the field's own place where it has one (the sync set-point of a delay),
// else empty. A field without a rule (null) is free text.

// The attribute of the free text of a schedule row.
inline QString nameAttribute()
{
    return QStringLiteral("name");
}

inline const auto outputFields = [](auto &o, auto &&visit) {
    visit(&LightsRules::direction, o.direction, inEvery(BlockKind::Outputs, 0, Part::High), QString());
    visit(&LightsRules::outputType, o.type, inEvery(BlockKind::Outputs, 0, Part::Low), QString());
    visit(&LightsRules::color, o.color, inEvery(BlockKind::Outputs, 1, Part::High), QString());
    // Any byte but 0 is on, and on is written 1.
    visit(&LightsRules::control, o.control, inEvery(BlockKind::Outputs, 1, Part::Low), QString());
};

// A stage block carries the first stage's transition times (registers 0-2,
// whole words) and its own call flags (register 13, bits 0-2).
inline const auto stageFields = [](auto &s, auto &&visit) {
    visit(&LightsRules::tpr, s.tpr, inEvery(BlockKind::Phases, 0, Part::Word), QString());
    visit(&LightsRules::tpy, s.tpy, inEvery(BlockKind::Phases, 1, Part::Word), QString());
    visit(&LightsRules::tya, s.tya, inEvery(BlockKind::Phases, 2, Part::Word), QString());
    visit(&LightsRules::kvpp1, s.kvpp1, inEvery(BlockKind::Phases, 13, Part::Bit0), QString());
    visit(&LightsRules::kvpp2, s.kvpp2, inEvery(BlockKind::Phases, 13, Part::Bit1), QString());
    visit(&LightsRules::kvpp, s.kvpp, inEvery(BlockKind::Phases, 13, Part::Bit2), QString());
};

// The row's place is no field: the row's block is its place. Its name is
// free text, which no rule bounds and the controller does not keep. The mode is a special row's
// choice; a temporary program row holds 0 (LightsRules::takeScheduleMode).
inline const auto scheduleRowFields = [](auto &r, auto &&visit) {
    visit(&LightsRules::scheduleStart, r.start, inEvery(BlockKind::ScheduleRows, 0, Part::Bcd), QString());
    visit(&LightsRules::scheduleEnd, r.end, inEvery(BlockKind::ScheduleRows, 1, Part::Bcd), QString());
    visit(&LightsRules::scheduleDays, r.days, inEvery(BlockKind::ScheduleRows, 2, Part::High), QString());
    visit(nullptr, r.name, nowhere, QString());
    visit(&LightsRules::scheduleMode, r.program, inEvery(BlockKind::ScheduleRows, 2, Part::Low), QString());
};

// The programs page's values, the attributes of the document's stage list;
// the program heads and the call registers carry them.
inline const auto programWideFields = [](auto &c, auto &&visit) {
    visit(&LightsRules::minStageTime, c.minStageTime, Place { BlockKind::Programs, 2, 0, Part::Word }, QString());
    visit(&LightsRules::timeRU, c.timeRU, Place { BlockKind::Programs, 1, 0, Part::Word }, QString());
    visit(&LightsRules::delayPP, c.delayPP, Place { BlockKind::CallRegisters, 0, 0, Part::Word }, QString());
    visit(&LightsRules::callMode, c.callMode, Place { BlockKind::CallRegisters, 0, 1, Part::Word }, QString());
};

// "32 ключа", an attribute of the document's root.
inline const auto rootFields = [](auto &c, auto &&visit) {
    visit(&LightsRules::additionalKeys, c.additionalKeys, Place { BlockKind::Programs, 4, 0, Part::Word }, QString());
};

// The synchronisation page, in the order of the document's attributes.
inline const auto syncFields = [](auto &s, auto &&visit) {
    using namespace LightsRules;
    const auto mode = [](int reg) { return Place { BlockKind::SyncMode, 0, reg, Part::Word }; };
    const auto parameter = [](int reg, Part part = Part::Word) {
        return Place { BlockKind::SyncParameters, 0, reg, part };
    };
    const auto times = [](int reg) { return Place { BlockKind::TimeModes, 0, reg, Part::Word }; };
    visit(&syncMode, s.mode, mode(0), QString());
    visit(&ustNumber, s.ustNumber, mode(6), QString());
    visit(&delay1, s.delay1, mode(1), setPointWhere(1));
    visit(&delay2, s.delay2, mode(2), setPointWhere(2));
    visit(&delay3, s.delay3, mode(3), setPointWhere(3));
    visit(&delay4, s.delay4, mode(4), setPointWhere(4));
    visit(&subNet, s.subNet, mode(5), QString());
    // The clock's page sets it; no block of the table carries it.
    visit(&timeZone, s.timeZone, nowhere, QString());
    visit(&timeSync, s.timeSync, Place { BlockKind::TimeSync, 0, 0, Part::Word }, QString());
    visit(&factor, s.factor, parameter(0), QString());
    visit(&divider, s.divider, parameter(1), QString());
    visit(&filter, s.filter, parameter(2), QString());
    visit(&counter, s.counter, parameter(3, Part::Long), QString());
    visit(&timeModeMask, s.timeModeMask, times(4), QString());
    visit(&syncTime1, s.time1, times(0), numberWhere(1));
    visit(&syncTime2, s.time2, times(1), numberWhere(2));
    visit(&syncTime3, s.time3, times(2), numberWhere(3));
    visit(&syncTime4, s.time4, times(3), numberWhere(4));
};

// Whether the place is register `reg`'s of block `index` of the kind.
inline bool isIn(const Place &place, BlockKind kind, int index)
{
    return place.part != Part::None && place.kind == kind && (place.index == everyBlock || place.index == index);
}

// The value the place holds in its block's registers; a BCD word as it came.
inline qint64 valueAt(const QVector<quint16> &regs, const Place &place)
{
    const quint16 reg = regs.value(place.reg);
    switch (place.part) {
    case Part::High:
        return reg >> 8;
    case Part::Low:
        return reg & 0xFF;
    case Part::Long:
        return qint64(reg) << 16 | regs.value(place.reg + 1);
    case Part::Bit0:
    case Part::Bit1:
    case Part::Bit2:
        return reg >> (static_cast<int>(place.part) - static_cast<int>(Part::Bit0)) & 1;
    case Part::Word:
    case Part::Bcd:
    case Part::None:
        break;
    }
    return reg;
}

// Puts `value` at the place; the registers are as long as the block.
inline void placeValue(QVector<quint16> *regs, const Place &place, qint64 value)
{
    quint16 &reg = (*regs)[place.reg];
    switch (place.part) {
    case Part::High:
        reg = static_cast<quint16>((reg & 0x00FF) | (value & 0xFF) << 8);
        return;
    case Part::Low:
        reg = static_cast<quint16>((reg & 0xFF00) | (value & 0xFF));
        return;
    case Part::Long:
        reg = static_cast<quint16>(value >> 16);
        (*regs)[place.reg + 1] = static_cast<quint16>(value & 0xFFFF);
        return;
    case Part::Bit0:
    case Part::Bit1:
    case Part::Bit2: {
        const int bit = static_cast<int>(place.part) - static_cast<int>(Part::Bit0);
        reg = static_cast<quint16>((reg & ~(1 << bit)) | (value != 0 ? 1 << bit : 0));
        return;
    }
    case Part::Word:
    case Part::Bcd:
        reg = static_cast<quint16>(value);
        return;
    case Part::None:
        return;
    }
}

// A field as the number its rule judges: a time of day as minutes (-1 for
// none), a flag as 0 or 1.
template <typename T> qint64 numberOf(const T &field)
{
    if constexpr (std::is_same_v<T, QTime>)
        return field.isValid() ? field.hour() * 60 + field.minute() : -1;
    else
        return static_cast<qint64>(field);
}

template <typename T> void setNumber(T *field, qint64 value)
{
    if constexpr (std::is_same_v<T, QTime>)
        *field = value < 0 ? QTime() : QTime(static_cast<int>(value / 60), static_cast<int>(value % 60));
    else
        *field = static_cast<T>(value);
}

// The register value of a field: a time of day as its BCD word.
template <typename T> qint64 registerOf(const T &field)
{
    if constexpr (std::is_same_v<T, QTime>)
        return LightsCodec::timeToBcd(field);
    else
        return static_cast<qint64>(field);
}

// Writes the registers of block `index` of the kind that the list's fields
// of `record` travel in, into `regs`.
template <typename Record, typename List>
void encode(const List &list, const Record &record, BlockKind kind, int index, QVector<quint16> *regs)
{
    list(record, [&](const FieldRule *, const auto &field, const Place &place, const QString &) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(field)>, QString>) {
            if (isIn(place, kind, index))
                placeValue(regs, place, registerOf(field));
        }
    });
}

// Takes each field of the list that block `index` of the kind carries from
// its registers (those the block holds), by its rule: a refused value keeps
// what the field held, the reason in `problems`. A time word is a time only
// when each of its digits is decimal and no flag bit is set; a refused one is
// quoted as its digits. A temporary program row's mode goes by its row.
template <typename Record, typename List>
void decode(const List &list, Record *record, BlockKind kind, int index, const QVector<quint16> &regs,
    const QString &where, QStringList *problems, int scheduleType = 0)
{
    list(*record, [&](const FieldRule *rulePointer, auto &field, const Place &place, const QString &own) {
        using T = std::decay_t<decltype(field)>;
        if (!isIn(place, kind, index) || place.reg >= regs.size())
            return;
        const qint64 value = valueAt(regs, place);
        const QString at = own.isEmpty() ? where : own;
        if constexpr (std::is_same_v<T, QString>) {
            // Free text travels in no register.
        } else if constexpr (std::is_same_v<T, QTime>) {
            const FieldRule &rule = *rulePointer;
            const quint16 word = static_cast<quint16>(value);
            const QTime time = LightsCodec::timeFromBcd(word);
            const bool valid = time.isValid() && LightsCodec::timeToBcd(time) == word;
            setNumber(
                &field, rule.checked(valid ? numberOf(time) : -1, at, problems, numberOf(field), bcdTimeDigits(word)));
        } else {
            if constexpr (std::is_same_v<T, uchar>) {
                if (rulePointer == &LightsRules::scheduleMode) {
                    LightsRules::takeCheckedScheduleMode(value, scheduleType, problems, &field);
                    return;
                }
            }
            rulePointer->takeChecked(value, at, problems, &field);
        }
    });
}

// Takes one field from its attribute of `element` by its rule: a refused
// value keeps what the field held, the reason in `problems`. A time of day
// goes by its minutes; a temporary program row's mode by its row.
template <typename T>
void readField(const FieldRule &rule, T *field, const QDomElement &element, const QString &where, QStringList *problems,
    int scheduleType)
{
    if constexpr (std::is_same_v<T, uchar>) {
        if (&rule == &LightsRules::scheduleMode) {
            LightsRules::takeScheduleMode(element, scheduleType, problems, field);
            return;
        }
    }
    qint64 value = numberOf(*field);
    rule.take(element, where, problems, &value);
    setNumber(field, value);
}

// Takes each field of the list from the attributes of `element`.
template <typename Record, typename List>
void read(const List &list, Record *record, const QDomElement &element, const QString &where, QStringList *problems,
    int scheduleType = 0)
{
    list(*record, [&](const FieldRule *rule, auto &field, const Place &, const QString &own) {
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, QString>)
            field = element.attribute(nameAttribute());
        else
            readField(*rule, &field, element, own.isEmpty() ? where : own, problems, scheduleType);
    });
}

// Writes each field of the list as its rule's attribute, a time of day as
// "HH:mm:ss" (empty for none).
template <typename Record, typename List> void write(const List &list, const Record &record, QXmlStreamWriter &xml)
{
    list(record, [&xml](const FieldRule *rule, const auto &field, const Place &, const QString &) {
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, QString>)
            xml.writeAttribute(nameAttribute(), field);
        else if constexpr (std::is_same_v<T, QTime>)
            xml.writeAttribute(
                rule->attributeName(), field.isValid() ? FieldRule::dayMinutesText(numberOf(field)) : QString());
        else
            xml.writeAttribute(rule->attributeName(), QString::number(numberOf(field)));
    });
}

} // namespace LightsFields
