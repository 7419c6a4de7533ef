/*
 * Checks the path between device registers and beeper settings in both directions, then the
 * defaults and rounding applied to single settings. The plain codec functions only translate
 * bytes, while takeRow, takeSchedule and the table read also judge ranges: a refused value leaves
 * the earlier one in place and adds a problem text. For that reason the tests of the taking
 * functions start from kept values unlike those of the device. The last test sends whole blocks
 * through the same register table walk as the program.
 */
#include "bcd.h"
#include "beepercodec.h"
#include "beeperregistermap.h"
#include "beeperrows.h"
#include "beepersettings.h"
#include "registerimage.h"
#include "tablewalker.h"

#include <QtTest>

using namespace BeeperCodec;

// QtTest carries column values in QVariant, so a type used in addColumn and QFETCH has to be
// declared as a metatype, outside any namespace.
Q_DECLARE_METATYPE(BeeperScheduleRecord)
Q_DECLARE_METATYPE(BeeperSettings)

using namespace beeperrows;

namespace {

// What the project held before a device read: every value differs from the device's.
BeeperSettings settingsBefore()
{
    BeeperSettings s;
    s.mainVolume = 35;
    s.beepTime = 20;
    s.ringtone = 2;
    s.timeZone = -4;
    // Indexing does not grow the vector, so a new BeeperSettings must already hold scheduleRows
    // rows. Row 0 gets days 0x40, volume 100 and number 70, far from the device rows used below,
    // whose volumes run from 5 to 60.
    for (int i = 0; i < scheduleRows; ++i)
        s.schedule[i] = row(i % 2, QTime(0, i), QTime(1, i), quint8(0x40 | i), 100 - i, 70 + i);
    return s;
}

} // namespace

// The register codecs of the schedule rows and the settings.
class TestScheduleCodec : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs a slot once for each row filled in by the slot of the same name with _data at
    // its end, so the two names must change together.
    void toBcd_givesTensInHighNibble_data();
    void toBcd_givesTensInHighNibble();
    void timeFromBcd_masksHourTensAndRefusesOutOfDay_data();
    void timeFromBcd_masksHourTensAndRefusesOutOfDay();
    void weekBits_mondayIsBitZero_data();
    void weekBits_mondayIsBitZero();
    void weekBits_bitSevenIsIgnored();
    void encodeRow_givesSixDeviceBytes_data();
    void encodeRow_givesSixDeviceBytes();
    void decodeRow_activeWhenAnyOfFirstFiveBytesSet_data();
    void decodeRow_activeWhenAnyOfFirstFiveBytesSet();
    void schedule_roundTripsThroughRegisters();
    void schedule_shortBlockGivesFewerRecords();
    void deviceRow_takesOnlyValuesInRange_data();
    void deviceRow_takesOnlyValuesInRange();
    void deviceSchedule_eachRowKeepsItsOwnValues();
    void settings_areThreeRegistersInOrder();
    void deviceRead_takesOnlyValuesInRangeIntoTheValue_data();
    void deviceRead_takesOnlyValuesInRangeIntoTheValue();
};

void TestScheduleCodec::toBcd_givesTensInHighNibble_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("bcd");
    // 9 and 10 are the edge where the tens digit appears: 10 becomes 0x10, not 0x0A.
    QTest::newRow("0") << 0 << 0x00;
    QTest::newRow("9") << 9 << 0x09;
    QTest::newRow("10") << 10 << 0x10;
    QTest::newRow("23") << 23 << 0x23;
    QTest::newRow("45") << 45 << 0x45;
    QTest::newRow("59") << 59 << 0x59;
}

void TestScheduleCodec::toBcd_givesTensInHighNibble()
{
    QFETCH(int, value);
    QFETCH(int, bcd);
    QCOMPARE(int(toBcd(value)), bcd);
}

void TestScheduleCodec::timeFromBcd_masksHourTensAndRefusesOutOfDay_data()
{
    QTest::addColumn<int>("hourByte");
    QTest::addColumn<int>("minuteByte");
    QTest::addColumn<QTime>("time");
    QTest::newRow("08:30") << 0x08 << 0x30 << QTime(8, 30);
    QTest::newRow("17:05") << 0x17 << 0x05 << QTime(17, 5);
    QTest::newRow("23:59") << 0x23 << 0x59 << QTime(23, 59);
    QTest::newRow("00:00") << 0x00 << 0x00 << QTime(0, 0);
    // The two top bits are masked off before the digits are read: 0xC8 & 0x3F = 0x08, hour 8.
    QTest::newRow("hour bits 6-7 ignored") << 0xC8 << 0x30 << QTime(8, 30);
    QTest::newRow("hour 24") << 0x24 << 0x00 << QTime();
    QTest::newRow("hour 25") << 0x25 << 0x00 << QTime();
    QTest::newRow("minute 60") << 0x00 << 0x60 << QTime();
    // The units digit is not checked on its own: 5 * 10 + 10 = 60, and it is the sum that falls
    // outside the hour.
    QTest::newRow("minute 0x5A is 60") << 0x00 << 0x5A << QTime();
}

void TestScheduleCodec::timeFromBcd_masksHourTensAndRefusesOutOfDay()
{
    QFETCH(int, hourByte);
    QFETCH(int, minuteByte);
    QFETCH(QTime, time);
    const QTime got = timeFromBcd(quint8(hourByte), quint8(minuteByte));
    // Any invalid time counts as a refusal, so validity is compared first and the value only when
    // a time is expected.
    QCOMPARE(got.isValid(), time.isValid());
    if (time.isValid())
        QCOMPARE(got, time);
}

void TestScheduleCodec::weekBits_mondayIsBitZero_data()
{
    QTest::addColumn<QVector<bool>>("days");
    QTest::addColumn<int>("week");
    QTest::newRow("none") << QVector<bool>(7, false) << 0x00;
    QTest::newRow("monday") << QVector<bool> { true, false, false, false, false, false, false } << 0x01;
    QTest::newRow("wednesday") << QVector<bool> { false, false, true, false, false, false, false } << 0x04;
    // The index in the list is the bit number: Monday sets bit 0 (0x01) and Friday bit 4 (0x10),
    // together 0x11.
    QTest::newRow("monday and friday") << QVector<bool> { true, false, false, false, true, false, false } << 0x11;
    QTest::newRow("weekend") << QVector<bool> { false, false, false, false, false, true, true } << 0x60;
    QTest::newRow("sunday") << QVector<bool> { false, false, false, false, false, false, true } << 0x40;
    QTest::newRow("all") << QVector<bool>(7, true) << 0x7F;
}

void TestScheduleCodec::weekBits_mondayIsBitZero()
{
    QFETCH(QVector<bool>, days);
    QFETCH(int, week);
    QCOMPARE(int(weekFromDays(days)), week);
    QCOMPARE(daysFromWeek(quint8(week)), days);
}

void TestScheduleCodec::weekBits_bitSevenIsIgnored()
{
    QCOMPARE(daysFromWeek(0x80), QVector<bool>(7, false));
    // 0xFF stands for all seven days plus bit 7, and the way back through the list gives 0x7F, so
    // the extra bit is lost.
    QCOMPARE(int(weekFromDays(daysFromWeek(0xFF))), 0x7F);
}

void TestScheduleCodec::encodeRow_givesSixDeviceBytes_data()
{
    QTest::addColumn<BeeperScheduleRecord>("record");
    QTest::addColumn<QVector<quint8>>("expected");
    // The four time bytes are BCD, but the volume is plain binary: 45 is 0x2D, not 0x45.
    QTest::newRow("08:30-17:05 mon fri 45")
        << row(true, QTime(8, 30), QTime(17, 5), 0x11, 45) << bytes({ 0x08, 0x30, 0x17, 0x05, 0x11, 0x2D });
    QTest::newRow("23:59-00:01 all 100") << row(true, QTime(23, 59), QTime(0, 1), 0x7F, 100)
                                         << bytes({ 0x23, 0x59, 0x00, 0x01, 0x7F, 0x64 });
    // The active flag has no byte of its own. An active row from 00:00 to 00:00 without days gives
    // the same bytes as an inactive one and is read back as inactive.
    QTest::newRow("active, all zero") << row(true, QTime(0, 0), QTime(0, 0), 0, 50) << bytes({ 0, 0, 0, 0, 0, 0x32 });
    QTest::newRow("inactive keeps only volume")
        << row(false, QTime(8, 30), QTime(17, 5), 0x11, 45) << bytes({ 0, 0, 0, 0, 0, 0x2D });
    // Nothing is clamped on the way out: 300 is 0x12C, and its low byte 0x2C would be read back as
    // 44.
    QTest::newRow("volume low 8 bits") << row(false, QTime(0, 0), QTime(0, 0), 0, 300)
                                       << bytes({ 0, 0, 0, 0, 0, 0x2C });
    QTest::newRow("seconds dropped") << row(true, QTime(6, 7, 59), QTime(18, 9, 1), 0x01, 5)
                                     << bytes({ 0x06, 0x07, 0x18, 0x09, 0x01, 0x05 });
}

void TestScheduleCodec::encodeRow_givesSixDeviceBytes()
{
    QFETCH(BeeperScheduleRecord, record);
    QFETCH(QVector<quint8>, expected);
    QCOMPARE(encodeRow(record), expected);
}

void TestScheduleCodec::decodeRow_activeWhenAnyOfFirstFiveBytesSet_data()
{
    QTest::addColumn<QVector<quint8>>("input");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<int>("week");
    QTest::addColumn<int>("volume");
    QTest::newRow("the example row") << bytes({ 0x08, 0x30, 0x17, 0x05, 0x11, 0x2D }) << true << QTime(8, 30)
                                     << QTime(17, 5) << 0x11 << 45;
    // The volume does not count towards activity: 0x32 alone leaves the row inactive, with invalid
    // times rather than 00:00.
    QTest::newRow("five zero bytes") << bytes({ 0, 0, 0, 0, 0, 0x32 }) << false << QTime() << QTime() << 0 << 50;
    QTest::newRow("only days") << bytes({ 0, 0, 0, 0, 0x40, 0x0A }) << true << QTime(0, 0) << QTime(0, 0) << 0x40 << 10;
    QTest::newRow("only end minute") << bytes({ 0, 0, 0, 0x01, 0, 0 }) << true << QTime(0, 0) << QTime(0, 1) << 0 << 0;
    // A time that cannot be read does not switch the row off: hour 25 gives an invalid start,
    // while the end, the days and the volume are still decoded.
    QTest::newRow("hour 0x25") << bytes({ 0x25, 0x00, 0x10, 0x00, 0x01, 0x32 }) << true << QTime() << QTime(10, 0)
                               << 0x01 << 50;
    QTest::newRow("minute 0x60") << bytes({ 0x10, 0x00, 0x11, 0x60, 0x01, 0x32 }) << true << QTime(10, 0) << QTime()
                                 << 0x01 << 50;
    // decodeRow passes on days 0x81 and volume 255 as they are; refusing them is left to takeRow.
    QTest::newRow("week bit 7 kept") << bytes({ 0, 0, 0, 0, 0x81, 0xFF }) << true << QTime(0, 0) << QTime(0, 0) << 0x81
                                     << 255;
}

void TestScheduleCodec::decodeRow_activeWhenAnyOfFirstFiveBytesSet()
{
    QFETCH(QVector<quint8>, input);
    QFETCH(bool, active);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(int, week);
    QFETCH(int, volume);
    // The number is not in the six bytes. It comes from the caller, so 7 must return unchanged.
    const BeeperScheduleRecord r = decodeRow(input, 7);
    QCOMPARE(r.number, 7);
    QCOMPARE(r.activated, active);
    QCOMPARE(r.start.isValid(), start.isValid());
    QCOMPARE(r.end.isValid(), end.isValid());
    if (start.isValid())
        QCOMPARE(r.start, start);
    if (end.isValid())
        QCOMPARE(r.end, end);
    QCOMPARE(int(r.week), week);
    QCOMPARE(r.volume, volume);
}

void TestScheduleCodec::schedule_roundTripsThroughRegisters()
{
    QVector<BeeperScheduleRecord> records;
    // The formulas keep all rows within a day and active, so nothing is lost on the way. Row 3 is
    // 03:06 to 13:56, day bit 3 and volume 15, hence 0x0306, 0x1356, 0x080F with the first byte of
    // each pair in the high half. Row 12 still fits, with 12:24 to 22:47 and volume 60.
    for (int i = 1; i <= scheduleRows; ++i)
        records.append(row(true, QTime(i, i * 2), QTime(i + 10, 59 - i), quint8(1u << (i % 7)), i * 5, i));
    const QVector<quint16> regs = encodeSchedule(records);
    QCOMPARE(regs.size(), scheduleCount);
    // Row 3 (r = 2) lives in registers 6-8 of the block: 02:06, 12:57, Thursday, volume 15.
    QCOMPARE(regs.mid(6, 3), (QVector<quint16> { 0x0306, 0x1356, 0x080F }));
    QCOMPARE(decodeSchedule(regs), records);
}

void TestScheduleCodec::schedule_shortBlockGivesFewerRecords()
{
    // A row takes three registers. 35 registers hold 11 whole rows and the two left over are
    // dropped; 40 would hold 13, but the result stops at 12.
    QCOMPARE(decodeSchedule(QVector<quint16>(35, 0)).size(), 11);
    QCOMPARE(decodeSchedule(QVector<quint16>(40, 0)).size(), 12);
    QVERIFY(decodeSchedule({}).isEmpty());
}

void TestScheduleCodec::deviceRow_takesOnlyValuesInRange_data()
{
    QTest::addColumn<QVector<quint8>>("input");
    QTest::addColumn<BeeperScheduleRecord>("expected");
    QTest::addColumn<QStringList>("problems");
    const BeeperScheduleRecord kept = keptRow();
    // Changes a copy, so an expected record can be written as its difference from another one.
    auto with = [](BeeperScheduleRecord r, std::function<void(BeeperScheduleRecord &)> change) {
        change(r);
        return r;
    };
    // Upper edges that are still taken: 23:59, all seven days and volume 100. The number is the 3
    // passed in, not the 9 of the kept row.
    QTest::newRow("in range") << bytes({ 0x23, 0x59, 0x00, 0x00, 0x7F, 100 })
                              << row(true, QTime(23, 59), QTime(0, 0), 0x7F, 100, 3) << QStringList();
    // An inactive row has no times to take; the page keeps its own.
    QTest::newRow("inactive") << bytes({ 0, 0, 0, 0, 0, 0 }) << row(false, kept.start, kept.end, 0, 0, 3)
                              << QStringList();
    // Only the bad field falls back: the start stays at the kept 07:15 while the end, days and
    // volume come from the device. The problem text shows the raw bytes in hex, so the reader sees
    // what the device really holds.
    QTest::newRow("hour 24") << bytes({ 0x24, 0x00, 0x10, 0x00, 0x01, 50 })
                             << row(true, kept.start, QTime(10, 0), 0x01, 50, 3)
                             << QStringList { timeText(3, "start", "24:00") };
    QTest::newRow("minute 0x5A") << bytes({ 0x10, 0x00, 0x11, 0x5A, 0x01, 50 })
                                 << row(true, QTime(10, 0), kept.end, 0x01, 50, 3)
                                 << QStringList { timeText(3, "end", "11:5A") };
    // Not BCD: read by the formula, they would give another time than the device holds.
    QTest::newRow("hour units 0x0A") << bytes({ 0x0A, 0x00, 0x11, 0x00, 0x01, 50 })
                                     << row(true, kept.start, QTime(11, 0), 0x01, 50, 3)
                                     << QStringList { timeText(3, "start", "0A:00") };
    // Stricter than timeFromBcd, which would mask 0x41 down to hour 1; here a set upper bit
    // refuses the time.
    QTest::newRow("hour bit 6") << bytes({ 0x10, 0x00, 0x41, 0x00, 0x01, 50 })
                                << row(true, QTime(10, 0), kept.end, 0x01, 50, 3)
                                << QStringList { timeText(3, "end", "41:00") };
    // The formula would turn 0x1A into 1 * 10 + 10 = 20, a valid minute, so a check of the result
    // alone would miss the bad digit.
    QTest::newRow("minute units 0x1A") << bytes({ 0x10, 0x1A, 0x11, 0x00, 0x01, 50 })
                                       << row(true, kept.start, QTime(11, 0), 0x01, 50, 3)
                                       << QStringList { timeText(3, "start", "10:1A") };
    // 0x81 is 129, above the 127 of seven day bits. The kept days 0x2A stay whole; the low bits
    // are not taken by themselves.
    QTest::newRow("week bit 7") << bytes({ 0x10, 0x00, 0x11, 0x00, 0x81, 50 })
                                << row(true, QTime(10, 0), QTime(11, 0), kept.week, 50, 3)
                                << QStringList { rangeText(3, "week", "129", "0", "127") };
    QTest::newRow("volume 101") << bytes({ 0x10, 0x00, 0x11, 0x00, 0x01, 101 })
                                << row(true, QTime(10, 0), QTime(11, 0), 0x01, kept.volume, 3)
                                << QStringList { rangeText(3, "volume", "101", "0", "100") };
    // An inactive row still has its volume checked, and its days become 0 although its times are
    // kept.
    QTest::newRow("inactive, volume 255")
        << bytes({ 0, 0, 0, 0, 0, 0xFF }) << row(false, kept.start, kept.end, 0, kept.volume, 3)
        << QStringList { rangeText(3, "volume", "255", "0", "100") };
    // With every field refused only the number changes. The problems come in the order start, end,
    // week, volume, which the list comparison holds fixed.
    QTest::newRow("every byte 0xFF") << bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF })
                                     << with(kept, [](auto &r) { r.number = 3; })
                                     << QStringList { timeText(3, "start", "FF:FF"), timeText(3, "end", "FF:FF"),
                                            rangeText(3, "week", "255", "0", "127"),
                                            rangeText(3, "volume", "255", "0", "100") };
}

void TestScheduleCodec::deviceRow_takesOnlyValuesInRange()
{
    QFETCH(QVector<quint8>, input);
    QFETCH(BeeperScheduleRecord, expected);
    QFETCH(QStringList, problems);
    QStringList got;
    QCOMPARE(takeRow(input, 3, keptRow(), &got), expected);
    QCOMPARE(got, problems);
}

void TestScheduleCodec::deviceSchedule_eachRowKeepsItsOwnValues()
{
    QVector<BeeperScheduleRecord> kept;
    // The kept numbers are 21 to 32, so the check below shows that rows are numbered by their
    // place and not by the kept record.
    for (int i = 1; i <= scheduleRows; ++i)
        kept.append(row(i % 2, QTime(i, 0), QTime(i, 30), quint8(i), i * 5, 20 + i));
    // Row n begins at register 3 * (n - 1). Register 5 thus ends row 2, with days in the high byte
    // and volume in the low one, and registers 34 and 35 hold the end, days and volume of row 12.
    // The zeros elsewhere make inactive rows.
    QVector<quint16> regs(scheduleCount, 0);
    // Row 2 holds volume 120; row 12 end 24:00.
    regs[5] = 120;
    regs[34] = 0x2400;
    regs[35] = 0x0105;
    QStringList problems;
    const QVector<BeeperScheduleRecord> taken = takeSchedule(regs, kept, &problems);
    QCOMPARE(taken.size(), scheduleRows);
    for (int i = 0; i < scheduleRows; ++i) {
        QCOMPARE(taken.at(i).number, i + 1);
        // Row 2 keeps its own volume of 10, row 12 takes 5, and the others take 0, which is in
        // range and no sign of a missing value.
        QCOMPARE(taken.at(i).volume, i == 1 ? kept.at(1).volume : i == 11 ? 5 : 0);
        QCOMPARE(taken.at(i).activated, i == 11);
        QCOMPARE(taken.at(i).start, i == 11 ? QTime(0, 0) : kept.at(i).start);
        // The end is kept in every row for two reasons: the first eleven are inactive, and row 12
        // has its 24:00 refused.
        QCOMPARE(taken.at(i).end, kept.at(i).end);
    }
    QCOMPARE(problems,
        (QStringList {
            QStringLiteral("«Громкость» строки расписания 2: неверное значение «120» (допустимо от 0 до 100; volume)"),
            QStringLiteral(
                "«Конец события» строки расписания 12: неверное время «24:00» (допустимо от 00:00 до 23:59; end)") }));
    // The problem list may be null. The result is as long as the shorter of the two inputs: 35
    // registers give 11 rows, and four kept rows give four.
    QCOMPARE(takeSchedule(regs.mid(0, 35), kept, nullptr).size(), 11);
    QCOMPARE(takeSchedule(regs, kept.mid(0, 4), nullptr).size(), 4);
}

void TestScheduleCodec::settings_areThreeRegistersInOrder()
{
    QCOMPARE(encodeSettings(45, 8, 3), (QVector<quint16> { 45, 8, 3 }));
    // The register is read as a signed 16-bit number, so 0xFFFD is -3. 200 comes through
    // unchanged, since the range is judged later, when the value is taken.
    QCOMPARE(timeZoneFromRegister(0xFFFD), -3);
    QCOMPARE(timeZoneFromRegister(0x000C), 12);
    QCOMPARE(timeZoneFromRegister(0x00C8), 200);
    BeeperSettings settings;
    settings.mainVolume = 45;
    settings.beepTime = 8;
    settings.ringtone = 3;
    settings.timeZone = -7;
    // The time zone is not one of these registers: -7 leaves no trace in the result.
    QCOMPARE(encodeSettings(settings), (QVector<quint16> { 45, 8, 3 }));
}

void TestScheduleCodec::deviceRead_takesOnlyValuesInRangeIntoTheValue_data()
{
    QTest::addColumn<QVector<quint16>>("settings");
    QTest::addColumn<QVector<quint16>>("clock");
    QTest::addColumn<QVector<quint16>>("schedule");
    QTest::addColumn<BeeperSettings>("expected");
    QTest::addColumn<QStringList>("problems");

    const BeeperSettings before = settingsBefore();
    QVector<BeeperScheduleRecord> deviceRows;
    for (int i = 1; i <= scheduleRows; ++i)
        deviceRows << row(true, QTime(i, 0), QTime(i, 30), quint8(i), i * 5, i);
    const QVector<quint16> settings { 45, 12, 3, 0 };
    // Of this block only the last register shows in the expected values: 0xFFFD gives time zone
    // -3.
    const QVector<quint16> clock { 0x2024, 0x0101, 0x1200, 0x0000, 0xFFFD };
    const QVector<quint16> schedule = encodeSchedule(deviceRows);
    BeeperSettings read;
    read.mainVolume = 45;
    read.beepTime = 12;
    read.ringtone = 3;
    read.timeZone = -3;
    read.schedule = deviceRows;
    auto with = [](BeeperSettings s, std::function<void(BeeperSettings &)> change) {
        change(s);
        return s;
    };

    QTest::newRow("whole") << settings << clock << schedule << read << QStringList();
    QVector<quint16> badRow = schedule;
    // Register 5 ends row 2. The mask keeps its days in the high byte and replaces just the volume
    // with 101.
    badRow[5] = (badRow.at(5) & 0xFF00) | 101;
    QTest::newRow("every value out of range, in order")
        << QVector<quint16> { 101, 100, 0, 0 } << QVector<quint16> { 0, 0, 0, 0, 200 } << badRow
        << with(before,
               [&](BeeperSettings &s) {
                   // The rows still come from the device, since one bad volume does not reject the
                   // schedule; only that volume goes back to the earlier 99.
                   s.schedule = deviceRows;
                   s.schedule[1].volume = before.schedule.at(1).volume;
               })
        << QStringList { "«Громкость»: неверное значение «101» (допустимо от 0 до 100; mainVolume)",
               "«Частый повтор сигнала»: неверное значение «100» (допустимо от 0 до 99; beepTime)",
               "«Рингтон»: неверное значение «0» (допустимо от 1 до 3; ringtone)",
               "«Часовой пояс»: неверное значение «200» (допустимо от -12 до 12; timezone)",
               rangeText(2, "volume", "101", "0", "100") };
    // A short block is dropped whole: 45 and 12 did arrive, yet they are not taken. No problem
    // text is added, and the clock and schedule blocks are still read.
    QTest::newRow("short settings block") << settings.mid(0, 2) << clock << schedule << with(read, [&](auto &s) {
        s.mainVolume = before.mainVolume;
        s.beepTime = before.beepTime;
        s.ringtone = before.ringtone;
    }) << QStringList();
    // Without its fifth register the clock block gives no time zone, so the earlier -4 stays.
    QTest::newRow("short clock block") << settings << clock.mid(0, 4) << schedule
                                       << with(read, [&](auto &s) { s.timeZone = before.timeZone; }) << QStringList();
    // The schedule is taken whole or not at all.
    QTest::newRow("short schedule block")
        << settings << clock << schedule.mid(0, scheduleCount - 1)
        << with(read, [&](auto &s) { s.schedule = before.schedule; }) << QStringList();
}

void TestScheduleCodec::deviceRead_takesOnlyValuesInRangeIntoTheValue()
{
    QFETCH(QVector<quint16>, settings);
    QFETCH(QVector<quint16>, clock);
    QFETCH(QVector<quint16>, schedule);
    QFETCH(BeeperSettings, expected);
    QFETCH(QStringList, problems);
    // Starting from values unlike the device's makes a value left alone differ from one that was
    // read.
    BeeperSettings value = settingsBefore();
    QStringList got;
    // A device that answers each block with the registers given, walked as
    // the program walks it.
    RegisterImage device;
    using BeeperRegisterMap::BlockKind;
    for (const auto &block : { qMakePair(BlockKind::Settings, settings), qMakePair(BlockKind::Clock, clock),
             qMakePair(BlockKind::Schedule, schedule) }) {
        const int start = BeeperRegisterMap::registerBlock(block.first).start(0);
        device.put(start, block.second);
        // The length is set for each block, so a shortened list in the table becomes a short
        // answer and not a block filled up with zeros.
        device.answerShort(start, block.second.size());
    }
    // The walk must succeed in every row, also with short blocks and refused values. Its true
    // result therefore does not mean that everything was taken.
    QVERIFY(RegisterTable::read(device, BeeperRegisterMap::registerBlock, BeeperRegisterMap::readOrder(),
        RegisterTable::ReadTarget<BeeperRegisterMap::RegisterBlock>(&value, &got)));
    QCOMPARE(got, problems);
    // The fields are compared one by one so that a failure names the setting that differs.
    QCOMPARE(value.mainVolume, expected.mainVolume);
    QCOMPARE(value.beepTime, expected.beepTime);
    QCOMPARE(value.ringtone, expected.ringtone);
    QCOMPARE(value.timeZone, expected.timeZone);
    QCOMPARE(value.schedule, expected.schedule);
}

// What the configuration page makes of the values it is given.
class TestSettingRanges : public QObject
{
    Q_OBJECT

private slots:
    void fallBack_data();
    void fallBack();
    void volumeRounding_stepsDownToFive_data();
    void volumeRounding_stepsDownToFive();
};

void TestSettingRanges::fallBack_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // Each range is tried on its edges and just outside them. A value out of range gives the
    // default and is not clamped: volume 101 becomes 50, not 100, and time zone 13 becomes 0, not
    // 12. A repeat time of 100 passes here, while the device read above stops at 99.
    const struct
    {
        const char *setting;
        int value;
        int expected;
    } rows[] = {
        { "mainVolume", -1, 50 },
        { "mainVolume", 0, 0 },
        { "mainVolume", 47, 47 },
        { "mainVolume", 100, 100 },
        { "mainVolume", 101, 50 },
        { "beepTime", -1, 8 },
        { "beepTime", 0, 0 },
        { "beepTime", 99, 99 },
        { "beepTime", 100, 100 },
        { "beepTime", 101, 8 },
        { "ringtone", 0, 1 },
        { "ringtone", 1, 1 },
        { "ringtone", 2, 2 },
        { "ringtone", 3, 3 },
        { "ringtone", 4, 1 },
        { "ringtone", -5, 1 },
        { "timeZone", -13, 0 },
        { "timeZone", -12, -12 },
        { "timeZone", -3, -3 },
        { "timeZone", 12, 12 },
        { "timeZone", 13, 0 },
        { "timeZone", 200, 0 },
    };
    // The row name is built from the setting and the value, such as "ringtone -5", so a failure
    // shows its input.
    for (const auto &r : rows)
        QTest::addRow("%s %d", r.setting, r.value) << QString::fromLatin1(r.setting) << r.value << r.expected;
}

void TestSettingRanges::fallBack()
{
    QFETCH(QString, setting);
    QFETCH(int, value);
    QFETCH(int, expected);
    int got = 0;
    // The last branch takes every other name, so a new setting in the table needs a branch of its
    // own or it is tested as a time zone.
    if (setting == QLatin1String("mainVolume"))
        got = mainVolumeOrDefault(value);
    else if (setting == QLatin1String("beepTime"))
        got = beepTimeOrDefault(value);
    else if (setting == QLatin1String("ringtone"))
        got = ringtoneOrDefault(value);
    else
        got = timeZoneOrDefault(value);
    QCOMPARE(got, expected);
}

void TestSettingRanges::volumeRounding_stepsDownToFive_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // The step is always downwards, even when the next five is nearer: 3 gives 0 and 99 gives 95,
    // while multiples of five stay as they are.
    QTest::newRow("47") << 47 << 45;
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("99") << 99 << 95;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("45") << 45 << 45;
    QTest::newRow("0") << 0 << 0;
}

void TestSettingRanges::volumeRounding_stepsDownToFive()
{
    QFETCH(int, value);
    QFETCH(int, expected);
    QCOMPARE(roundVolumeDown(value), expected);
}

// Written out because QTEST_MAIN runs only one test class. A core application is enough, as no
// widget is created here.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TestScheduleCodec t;
        // qExec returns nonzero on failure. Joining the results with |= keeps a failure of the
        // first class when the second one passes.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestSettingRanges t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_beepercodec.moc"
