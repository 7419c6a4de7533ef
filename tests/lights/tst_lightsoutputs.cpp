/*
 * Checks the lights conversions as plain function calls with no window: output masks and direction
 * lists from LightsOutputs, number, time and command codecs from LightsCodec, and the name cut of
 * ProgramName. Nearly every test is a pair, where the _data slot fills a table and the slot of the
 * same name runs once for each row, reading it back with QFETCH. Output tables are built by one
 * helper that starts from 32 unused outputs, so a row states just the outputs that matter. The
 * name cut is checked twice, against fixed results and against a slow reference that works by
 * definition. No state is shared between rows, so they can be reordered or run singly.
 */
#include "boardbitorder.h"
#include "lightscodec.h"
#include "lightsoutputs.h"
#include "programname.h"

#include <QTextCodec>
#include <QtTest>

// Test table columns hold their values as QVariant, which needs these vector types registered. The
// declarations must come before the first addColumn or QFETCH that uses the types, and at global
// scope.
Q_DECLARE_METATYPE(QVector<PowerOutInfo>)
Q_DECLARE_METATYPE(QVector<DirectionEntry>)

namespace {

// 32 outputs of type 3 (not used), red, direction 1, with the given ones set.
struct Out
{
    // Zero-based index into the vector, so board output 1 is tile 0 and output 32 is tile 31.
    int tile;
    int direction;
    // The rows use 0 for vehicles, 1 for pedestrians, 2 for sections, 3 for not used and 4 for a
    // wait board.
    int type;
    // Counted from 1, unlike the tile: 1 is red and 3 is green in the masks below.
    int color;
};

// The vector has 32 records whatever the list holds, because the position of a record is what
// identifies its output. If a tile is listed twice, the later entry wins.
QVector<PowerOutInfo> outputs(std::initializer_list<Out> set)
{
    QVector<PowerOutInfo> infos(32);
    for (PowerOutInfo &info : infos) {
        // Type 3 keeps the untouched records out of the direction list and the masks. They are red
        // as well, so the mask for all red outputs really has to look at the type to leave them
        // out.
        info.type = 3;
        info.color = 1;
    }
    for (const Out &o : set) {
        // The index is used as given, so a tile must lie in 0 to 31.
        infos[o.tile].direction = o.direction;
        infos[o.tile].type = o.type;
        infos[o.tile].color = o.color;
    }
    return infos;
}

// The description cut as the controller's limit was first applied: one
// character a step (with the high half of a pair), the whole text encoded
// again at each step. Slow, but it says what the result must be.
QString descriptionByCharacters(const QString &text)
{
    // The limit counts bytes in this code page, not QChars: a Cyrillic letter is one byte, and a
    // surrogate pair is two QChars but one byte.
    QTextCodec *codec = QTextCodec::codecForName("CP1251");
    QString cut = text;
    // The size is measured anew after each step because a character may encode to one byte or to
    // none, so the number of QChars to drop can't be computed from the excess. An empty text ends
    // the loop too.
    while (!cut.isEmpty() && codec->fromUnicode(cut).size() > LightsCodec::descriptionBytes) {
        cut.chop(1);
        // After the low half of a pair is chopped, its high half is left at the end and has to go
        // in the same step, or the text would end in half a character. Just one high half goes per
        // step: with two lone highs in a row the first stays until the size is measured again.
        if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate())
            cut.chop(1);
    }
    return cut;
}

} // namespace

// The pure conversions of the lights kind: the board bit order of the output
// masks, the direction list, the masks of a direction and the value codecs.
class TestLightsOutputs : public QObject
{
    Q_OBJECT

private slots:
    void boardBitOrder_data();
    void boardBitOrder();
    void directions_data();
    void directions();
    void directionKeyMask_data();
    void directionKeyMask();
    void voltsToTenths_roundsHalfAwayFromZero_data();
    void voltsToTenths_roundsHalfAwayFromZero();
    void ampsToHundredths_roundsToNearest_data();
    void ampsToHundredths_roundsToNearest();
    void bcdTime_data();
    void bcdTime();
    void description_fitsTheController_data();
    void description_fitsTheController();
    void description_cutsAsOneCharacterAtATime_data();
    void description_cutsAsOneCharacterAtATime();
    void commandWord_data();
    void commandWord();
};

void TestLightsOutputs::boardBitOrder_data()
{
    addBoardBitOrderRows();
}

void TestLightsOutputs::boardBitOrder()
{
    // The shared rows number outputs from 1, while LightsOutputs counts tiles from 0, hence the
    // output - 1 in each call.
    QFETCH(int, output);
    QFETCH(int, bit);
    // Both directions of the mapping are checked on the same row, so the two functions can't drift
    // apart. Output 1, for example, is tile 0 and bit 16.
    QCOMPARE(LightsOutputs::bitOfTile(output - 1), bit);
    QCOMPARE(LightsOutputs::tileOfBit(bit), output - 1);
    // A mask built for this output alone has exactly this bit.
    uint mask = 0;
    // Direction 7, type 0 and colour 3 match the single output that is set. The other 31 have type
    // 3, so a further bit in the mask would mean that the filter let an unused output through.
    LightsOutputs::addDirectionKeys(mask, outputs({ { output - 1, 7, 0, 3 } }), 3, 7, 0, false);
    QCOMPARE(mask, 1u << bit);
}

void TestLightsOutputs::directions_data()
{
    QTest::addColumn<QVector<PowerOutInfo>>("infos");
    QTest::addColumn<QVector<DirectionEntry>>("expected");
    // The type order in the list is 0, 2, 1, not numeric. Tiles 0, 5, 9 and 20 give 3/0, 1/0, 2/2
    // and 1/1, and sorting by that order and then by number gives 1/0, 3/0, 2/2, 1/1.
    QTest::newRow("vehicles, then sections, then pedestrians")
        << outputs({ { 0, 3, 0, 1 }, { 5, 1, 0, 3 }, { 9, 2, 2, 3 }, { 20, 1, 1, 1 } })
        << QVector<DirectionEntry> { { 1, 0 }, { 3, 0 }, { 2, 2 }, { 1, 1 } };
    // Three colours of direction 4 collapse into one entry, since colour is no part of a
    // direction's identity.
    QTest::newRow("one entry for outputs of one direction")
        << outputs({ { 0, 4, 0, 1 }, { 1, 4, 0, 2 }, { 2, 4, 0, 3 } }) << QVector<DirectionEntry> { { 4, 0 } };
    // An entry is identified by number and type together: vehicle 2 and pedestrian 2 stay apart.
    QTest::newRow("one number with two types")
        << outputs({ { 0, 2, 0, 1 }, { 1, 2, 1, 3 } }) << QVector<DirectionEntry> { { 2, 0 }, { 2, 1 } };
    // Directions 5 and 6 exist just on type 4 outputs and so vanish from the list.
    QTest::newRow("unused and wait boards have no entry")
        << outputs({ { 14, 5, 4, 1 }, { 15, 6, 4, 1 }, { 3, 9, 2, 3 } }) << QVector<DirectionEntry> { { 9, 2 } };
    // The tile order must not leak into the result: pedestrian 12 sits on tile 31 and is listed
    // first here, yet ends up last. Numbers compare as integers, so 2 comes before 12.
    QTest::newRow("numbers sorted in each type")
        << outputs({ { 31, 12, 1, 1 }, { 0, 30, 0, 3 }, { 1, 2, 1, 1 }, { 2, 10, 0, 3 }, { 3, 5, 2, 3 } })
        << QVector<DirectionEntry> { { 10, 0 }, { 30, 0 }, { 5, 2 }, { 2, 1 }, { 12, 1 } };
    QTest::newRow("no used output") << outputs({}) << QVector<DirectionEntry>();
}

void TestLightsOutputs::directions()
{
    QFETCH(QVector<PowerOutInfo>, infos);
    QFETCH(QVector<DirectionEntry>, expected);
    QCOMPARE(LightsOutputs::directions(infos), expected);
}

void TestLightsOutputs::directionKeyMask_data()
{
    QTest::addColumn<QVector<PowerOutInfo>>("infos");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("all");
    // The masks are declared as uint, so the values streamed into the rows need the u suffix: the
    // type must match the column exactly.
    QTest::addColumn<uint>("start");
    QTest::addColumn<uint>("expected");
    // Direction 1 vehicle: red output 1 (bit 16), green output 9 (bit 8);
    // pedestrian 1: red output 17 (bit 0); wait board red on output 15 (bit 14).
    const QVector<PowerOutInfo> mixed
        = outputs({ { 0, 1, 0, 1 }, { 8, 1, 0, 3 }, { 16, 1, 1, 1 }, { 14, 1, 4, 1 }, { 24, 2, 2, 3 } });
    // Output 15 is also red with direction 1, but its type is 4, so bit 14 must stay clear.
    QTest::newRow("red of vehicle 1") << mixed << 1 << 1 << 0 << false << 0u << (1u << 16);
    QTest::newRow("green of vehicle 1") << mixed << 3 << 1 << 0 << false << 0u << (1u << 8);
    QTest::newRow("red of pedestrian 1") << mixed << 1 << 1 << 1 << false << 0u << (1u << 0);
    QTest::newRow("green of section 2") << mixed << 3 << 2 << 2 << false << 0u << (1u << 24);
    // With all: every red output whose type is not 3, the wait board included.
    QTest::newRow("all red") << mixed << 1 << 0 << 0 << true << 0u << ((1u << 16) | (1u << 0) | (1u << 14));
    // The function adds to the mask and doesn't clear it, which lets a caller collect several
    // directions in one word. The shift binds tighter than the or, so the expected value is
    // 0x80000100.
    QTest::newRow("bits already set stay") << mixed << 3 << 1 << 0 << false << 0x80000000u << (0x80000000u | 1u << 8);
    // A direction without outputs leaves the mask as it was, here 0.
    QTest::newRow("no such direction") << mixed << 1 << 7 << 0 << false << 0u << 0u;
}

void TestLightsOutputs::directionKeyMask()
{
    QFETCH(QVector<PowerOutInfo>, infos);
    QFETCH(int, color);
    QFETCH(int, number);
    QFETCH(int, type);
    QFETCH(bool, all);
    QFETCH(uint, start);
    QFETCH(uint, expected);
    uint mask = start;
    // The number and type arguments don't count when all is true: the row for all red passes 0 and
    // 0 and still gets pedestrian and wait board bits.
    LightsOutputs::addDirectionKeys(mask, infos, color, number, type, all);
    QCOMPARE(mask, expected);
}

void TestLightsOutputs::voltsToTenths_roundsHalfAwayFromZero_data()
{
    QTest::addColumn<double>("volts");
    QTest::addColumn<int>("tenths");
    QTest::newRow("10.8") << 10.8 << 108;
    QTest::newRow("11.2") << 11.2 << 112;
    QTest::newRow("11.8") << 11.8 << 118;
    QTest::newRow("9.5") << 9.5 << 95;
    QTest::newRow("13.5") << 13.5 << 135;
    // 11.25 is exact in binary, so 11.25 * 10 is exactly 112.5 and this row truly tests the half:
    // it must give 113, not 112.
    QTest::newRow("half up") << 11.25 << 113;
    QTest::newRow("just below half") << 11.24 << 112;
    // 10.7 * 10 is 106.99999999999999 in binary: truncation would give 106.
    QTest::newRow("10.7") << 10.7 << 107;
}

void TestLightsOutputs::voltsToTenths_roundsHalfAwayFromZero()
{
    QFETCH(double, volts);
    QFETCH(int, tenths);
    // QCOMPARE wants both sides of one type, hence the conversion of the result to int.
    QCOMPARE(int(LightsCodec::voltsToTenths(volts)), tenths);
}

void TestLightsOutputs::ampsToHundredths_roundsToNearest_data()
{
    QTest::addColumn<double>("amps");
    QTest::addColumn<int>("hundredths");
    // 0.29 * 100 is 28.999999999999996: truncation would give 28.
    QTest::newRow("0.29") << 0.29 << 29;
    // 1.15 * 100 falls just below 115 in binary as well, so cutting off the fraction would give
    // 114.
    QTest::newRow("1.15") << 1.15 << 115;
    QTest::newRow("0.30") << 0.30 << 30;
    QTest::newRow("0.02") << 0.02 << 2;
    QTest::newRow("2.00") << 2.00 << 200;
    // 57.4 goes down to 57 and, in the next row, 57.6 goes up to 58.
    QTest::newRow("0.574 down") << 0.574 << 57;
    QTest::newRow("0.576 up") << 0.576 << 58;
}

void TestLightsOutputs::ampsToHundredths_roundsToNearest()
{
    QFETCH(double, amps);
    QFETCH(int, hundredths);
    QCOMPARE(int(LightsCodec::ampsToHundredths(amps)), hundredths);
}

void TestLightsOutputs::bcdTime_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("encoded");
    // Each hex digit is one decimal digit: 0x1345 reads as 13 hours and 45 minutes. The expected
    // word is a column of its own because flagged and invalid words don't come back unchanged.
    QTest::newRow("13:45") << 0x1345 << QTime(13, 45) << 0x1345;
    QTest::newRow("07:30") << 0x0730 << QTime(7, 30) << 0x0730;
    QTest::newRow("23:59") << 0x2359 << QTime(23, 59) << 0x2359;
    QTest::newRow("midnight") << 0x0000 << QTime(0, 0) << 0x0000;
    // Bits 14 and 15 are flags, not tens of hours.
    QTest::newRow("flag bit 15") << 0x8730 << QTime(7, 30) << 0x0730;
    // 0x4800 without its two top bits is 0x0800, which is 08:00. Encoding the time gives 0x0800,
    // so the flags are lost on the way and a caller that needs them has to keep them itself.
    QTest::newRow("flag bit 14") << 0x4800 << QTime(8, 0) << 0x0800;
    // An hour of 24 decodes to an invalid QTime, and an invalid time encodes to 0. That is the
    // same word as midnight, so the word alone can't tell the two apart.
    QTest::newRow("hour 24") << 0x2400 << QTime() << 0;
    QTest::newRow("minute 60") << 0x1260 << QTime() << 0;
}

void TestLightsOutputs::bcdTime()
{
    QFETCH(int, word);
    QFETCH(QTime, time);
    QFETCH(int, encoded);
    QCOMPARE(LightsCodec::timeFromBcd(static_cast<quint16>(word)), time);
    QCOMPARE(int(LightsCodec::timeToBcd(time)), encoded);
}

void TestLightsOutputs::description_fitsTheController_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << QStringLiteral("Перекресток 1") << QStringLiteral("Перекресток 1");
    // The limit is 127 bytes, and a text of exactly that size stays whole.
    QTest::newRow("127 fits") << QString(127, QLatin1Char('a')) << QString(127, QLatin1Char('a'));
    QTest::newRow("128 is one too many") << QString(128, QLatin1Char('a')) << QString(127, QLatin1Char('a'));
    QTest::newRow("200 Cyrillic") << QString(200, QChar(0x0416)) << QString(127, QChar(0x0416));
    // A character outside the code page becomes one byte; a pair is never split.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 126 letters and the pair make 127 bytes, so the pair fits and the two letters after it go.
    // The result is 128 QChars long, which shows that the limit is not a QChar count.
    QTest::newRow("pair at the limit") << QString(126, QLatin1Char('b')) + emoji + QStringLiteral("cc")
                                       << QString(126, QLatin1Char('b')) + emoji;
    QTest::newRow("empty") << QString() << QString();
}

void TestLightsOutputs::description_fitsTheController()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString cut = ProgramName::cut(text);
    QCOMPARE(cut, expected);
    // Measures the result in the encoded form, so a wrong expected text in a row can't hide a name
    // that is too long.
    QVERIFY(QTextCodec::codecForName("CP1251")->fromUnicode(cut).size() <= 127);
}

void TestLightsOutputs::description_cutsAsOneCharacterAtATime_data()
{
    QTest::addColumn<QString>("text");
    const QString zhe(QChar(0x0416));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const QString ascii = QStringLiteral("a");
    QTest::newRow("empty") << QString();
    QTest::newRow("10000 ASCII") << ascii.repeated(10000);
    QTest::newRow("10000 Cyrillic") << zhe.repeated(10000);
    // Lengths on both sides of 127 bytes and of twice that, 254, where a shortcut that guesses the
    // cut from the length is most likely to be off by one.
    for (int n : { 126, 127, 128, 253, 254, 255, 256 }) {
        QTest::addRow("%d Cyrillic", n) << zhe.repeated(n);
        // Has n - 2 + 3, that is n + 1 characters, so for n = 127 the cut falls inside the
        // Cyrillic run.
        QTest::addRow("%d ASCII then Cyrillic", n) << ascii.repeated(n - 2) + zhe.repeated(3);
        QTest::addRow("pair after %d", n) << ascii.repeated(n) + emoji + ascii.repeated(3);
        QTest::addRow("pair after %d Cyrillic", n) << zhe.repeated(n) + emoji;
        // A high half with no low half after it is a malformed character; the cut has to treat it
        // just as the reference does.
        QTest::addRow("lone high after %d", n) << ascii.repeated(n) + high + ascii;
        QTest::addRow("two highs after %d", n) << zhe.repeated(n) + high + high + ascii.repeated(2);
        QTest::addRow("lone low after %d", n) << ascii.repeated(n) + low + ascii;
    }
    QTest::newRow("pairs only") << emoji.repeated(5000);
    QTest::newRow("pairs, high last") << emoji.repeated(300) + high;
    // Characters that the code page drops take no byte at all.
    QTest::newRow("byte order marks") << QString(QChar(0xFEFF)).repeated(400);
    // The 300 leading characters add no bytes, so the ASCII that follows still has the whole limit
    // to itself. Cutting at a fixed number of QChars would fail here.
    QTest::newRow("zero widths, then ASCII") << QString(QChar(0x200B)).repeated(300) + ascii.repeated(300);
    QTest::newRow("byte order marks between pairs") << (QString(QChar(0xFEFF)).repeated(50) + emoji).repeated(200);
    // Mixed texts from a fixed seed, around the lengths where the cut starts to encode.
    const QVector<QString> pieces { ascii, zhe, emoji, QString(high), QString(low), QString(QChar(0x00A0)),
        QString(QChar(0x0301)), QString(QChar(0x200B)), QStringLiteral("\u20AC") };
    // A fixed seed gives the same 40 texts on each run, so a failing row can be found again by its
    // name.
    quint32 seed = 12345;
    auto next = [&seed](quint32 range) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; with a signed type
        // the overflow would be undefined.
        seed = seed * 1103515245u + 12345u;
        // Uses the upper 16 bits because the low bits of such a generator repeat after a short
        // period.
        return (seed >> 16) % range;
    };
    for (int row = 0; row < 40; ++row) {
        QString text;
        // Gives a target of 240 to 279 QChars. A pair adds two at once, so the text may end one
        // above the target.
        const int length = 240 + int(next(40));
        while (text.size() < length)
            text += pieces.at(int(next(quint32(pieces.size()))));
        QTest::addRow("mixed %d", row) << text;
    }
}

void TestLightsOutputs::description_cutsAsOneCharacterAtATime()
{
    QFETCH(QString, text);
    QCOMPARE(ProgramName::cut(text), descriptionByCharacters(text));
}

void TestLightsOutputs::commandWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("word");
    // Plain literals are turned into QString by the test row itself, which is why they fit the
    // QString column.
    QTest::newRow("decimal") << "23041" << true << 23041;
    QTest::newRow("leading zero is decimal") << "023041" << true << 23041;
    // Leading zeros don't count towards the size, so a limit on the length of the text would be
    // wrong.
    QTest::newRow("leading zeros") << "0000000000000000000000065535" << true << 65535;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("largest") << "65535" << true << 65535;
    QTest::newRow("hexadecimal") << "0x5A01" << true << 0x5A01;
    QTest::newRow("capital X, small digits") << "0X5a01" << true << 0x5A01;
    QTest::newRow("hexadecimal leading zeros") << "0x0001" << true << 1;
    QTest::newRow("largest hexadecimal") << "0xFFFF" << true << 0xFFFF;
    QTest::newRow("blanks around") << " 7 " << true << 7;
    QTest::newRow("too large") << "65536" << false << 0;
    QTest::newRow("too large hexadecimal") << "0x10000" << false << 0;
    // The value must be refused, not wrapped into 16 bits, however many digits it has.
    QTest::newRow("far too large") << "99999999999999999999999" << false << 0;
    QTest::newRow("negative") << "-1" << false << 0;
    QTest::newRow("plus sign") << "+5" << false << 0;
    // The sign is refused after the prefix too, so the digits can't simply be handed to a signed
    // number parser.
    QTest::newRow("hexadecimal negative") << "0x-1" << false << 0;
    QTest::newRow("hexadecimal digits without prefix") << "5A01" << false << 0;
    QTest::newRow("prefix alone") << "0x" << false << 0;
    QTest::newRow("binary") << "0b101" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("blank inside") << "12 34" << false << 0;
    // QChar::isDigit accepts decimal digits of other scripts, so a check built on it alone would
    // let this one pass.
    QTest::newRow("other script's digits") << QString::fromUtf8("\xD9\xA3") << false << 0;
    QTest::newRow("garbage") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestLightsOutputs::commandWord()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, word);
    // A marker that no row expects: after a refusal it must still be there, which proves that the
    // output is not written. For that reason the word column of a refused row is not used.
    quint16 value = 0xBEEF;
    QCOMPARE(LightsCodec::commandWordFromText(text, &value), accepted);
    QCOMPARE(int(value), accepted ? word : 0xBEEF);
}

// Needs no widgets, so the test runs with a core application and without a display. The moc file
// is included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLightsOutputs)
#include "tst_lightsoutputs.moc"
