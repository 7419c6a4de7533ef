#pragma once

#include "bcd.h"
#include "ostrelregistermap.h"
#include "ostrelrules.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The layouts of the main controller's records in its registers, and the one
// writer and the one reader that every block's encoder and decoder walk them
// with. Only the register map's sources include it.
namespace OstrelRegisterMap {
namespace Fields {

// How a field travels: one register (an int as its low 16 bits, read back
// unsigned; a bool as 0 or 1), one register read back signed, two or four
// registers most significant word first, or a BCD time of day.
enum class Codec { Word, Signed, Long, Quad, Bcd };

inline int width(Codec codec)
{
    return codec == Codec::Long ? 2 : codec == Codec::Quad ? 4 : 1;
}

// The fields of each record in register order: their rule (none for the
// derived output mask), the field and how it travels. The table's encoders
// and decoders both walk these lists, handed on as generic lambdas.
inline const auto mainParameterFields = [](auto &p, auto &&visit) {
    visit(&OstrelRules::mbAddress, p.mbAddress, Codec::Word);
    visit(&OstrelRules::timezone, p.timezone, Codec::Signed);
    visit(&OstrelRules::timeRU, p.timeRU, Codec::Word);
    visit(&OstrelRules::maxStageTime, p.maxStageTime, Codec::Word);
};

inline const auto displayFields = [](auto &d, auto &&visit) {
    visit(&OstrelRules::toovType, d.toovType, Codec::Word);
    visit(&OstrelRules::toovSource, d.toovSource, Codec::Word);
    visit(&OstrelRules::toovLight, d.toovLight, Codec::Word);
    visit(&OstrelRules::timeoutKZ, d.timeoutKZ, Codec::Word);
};

// The direction is no register of the output: the directions' masks carry it.
inline const auto outputFields = [](auto &o, auto &&visit, bool onBoard = true) {
    visit(onBoard ? &OstrelRules::outputColor : &OstrelRules::unusedOutputColor, o.colorID, Codec::Word);
    visit(&OstrelRules::faultControl, o.faultControl, Codec::Word);
    visit(&OstrelRules::current, o.current, Codec::Word);
};

inline const auto directionFields = [](auto &d, auto &&visit) {
    visit(&OstrelRules::directionType, d.type, Codec::Word);
    visit(&OstrelRules::greenBlinkTime, d.greenBlinkTime, Codec::Word);
    visit(&OstrelRules::yellowTime, d.yellowTime, Codec::Word);
    visit(&OstrelRules::redTime, d.redTime, Codec::Word);
    visit(&OstrelRules::yellowRedTime, d.yellowRedTime, Codec::Word);
    visit(nullptr, d.outputMask, Codec::Quad);
    visit(&OstrelRules::directionMode, d.mode, Codec::Word);
};

inline const auto phaseFields = [](auto &p, auto &&visit) {
    visit(&OstrelRules::phaseMinTime, p.minTime, Codec::Word);
    visit(&OstrelRules::phaseDirections, p.directionMask, Codec::Long);
};

// The plan's head; its stages follow, each with stageFields.
inline const auto planFields = [](auto &p, auto &&visit) {
    visit(&OstrelRules::planType, p.type, Codec::Word);
    visit(&OstrelRules::cicleTime, p.cicleTime, Codec::Word);
    visit(&OstrelRules::shiftCicle, p.shiftCicle, Codec::Word);
};

// The whole register: a high byte is no phase number the page shows.
inline const auto stageFields = [](auto &s, auto &&visit) {
    visit(&OstrelRules::stageNumber, s.number, Codec::Word);
    visit(&OstrelRules::stageType, s.type, Codec::Word);
    visit(&OstrelRules::stageStart, s.startTime, Codec::Word);
    visit(&OstrelRules::stageFinish, s.finishTime, Codec::Word);
};

inline const auto dayPlanRowFields = [](auto &r, auto &&visit) {
    visit(&OstrelRules::dayPlanStart, r.startTime, Codec::Bcd);
    visit(&OstrelRules::dayPlanFinish, r.finishTime, Codec::Bcd);
    visit(&OstrelRules::dayPlanNumber, r.number, Codec::Word);
};

inline constexpr int PlanHeadRegisters = 3;
inline constexpr int StageRegisters = 4;

// Appends the registers of each field it is given.
struct FieldWriter
{
    QVector<quint16> *regs;

    template <typename T> void operator()(const FieldRule *, const T &field, Codec codec) const
    {
        switch (codec) {
        case Codec::Long:
            *regs << encode32(static_cast<quint32>(field));
            break;
        case Codec::Quad:
            *regs << encode64(static_cast<quint64>(field));
            break;
        case Codec::Bcd:
            *regs << encodeBcdTime(static_cast<quint16>(field));
            break;
        case Codec::Word:
        case Codec::Signed:
            *regs << static_cast<quint16>(field);
            break;
        }
    }
};

// Takes each field it is given from the registers, from `at` on. With
// `problems` (as every read of the program gives) each field is checked by
// its rule as it comes: a refused value keeps what the field held, its reason
// in `problems`. Without, the registers are taken unchecked, as they came.
struct FieldReader
{
    const QVector<quint16> &regs;
    int at;
    QString where;
    QStringList *problems;

    template <typename T> void operator()(const FieldRule *rule, T &field, Codec codec)
    {
        const int first = at;
        at += width(codec);
        if (codec == Codec::Quad) {
            field = static_cast<T>(decode64(regs, first));
            return;
        }
        const quint16 word = regs.value(first);
        qint64 value = codec == Codec::Long ? qint64(decode32(regs, first))
            : codec == Codec::Signed        ? qint64(static_cast<qint16>(word))
            : codec == Codec::Bcd           ? qint64(decodeBcdTime(word))
                                            : qint64(word);
        if (!problems || !rule) {
            field = static_cast<T>(value);
            return;
        }
        QString shown;
        if (codec == Codec::Bcd) {
            // A refused time is quoted as the register's digits, not as the
            // time it would decode to.
            shown = bcdTimeDigits(word);
            // Bits 14-15 carry no part of a time: the word is no time of day,
            // rather than read as if they were clear.
            if ((word & 0xC000) != 0)
                value = -1;
        }
        field = static_cast<T>(rule->checked(value, where, problems, qint64(field), shown));
    }
};

template <typename Record, typename Fields> QVector<quint16> encodeRecord(const Record &record, Fields fields)
{
    QVector<quint16> regs;
    fields(record, FieldWriter { &regs });
    return regs;
}

template <typename Record, typename Fields>
void decodeRecord(Record &record, Fields fields, const QVector<quint16> &regs, int at, const QString &where = QString(),
    QStringList *problems = nullptr)
{
    FieldReader reader { regs, at, where, problems };
    fields(record, reader);
}

} // namespace Fields
} // namespace OstrelRegisterMap
