// The one rule of a field: what it takes from a document and from a device,
// what a refused value becomes, and how the reason names the field.

#include "fieldrule.h"

#include <QDomDocument>
#include <QtTest>

namespace {

// Without a missing text or a refusal of its own: an absent attribute reads as 0, and a refused
// value leaves the current one in place.
const FieldRule brightness { "toovLight", QT_TRANSLATE_NOOP("FieldRule", "Яркость табло"), 0, 100 };
// The hour sits in the high byte and the minute in the low one, so the upper bound 24 << 8 is
// 6144, or 24:00. The range alone is not enough: 12 << 8 | 60 is 3132, well inside it, yet no time
// of day.
const FieldRule start { "startTime", QT_TRANSLATE_NOOP("FieldRule", "Начало"), 0, 24 << 8, "0", FieldRule::TimeWord };
// The bound is the last millisecond of the day, 86399999, so 24:00 is out here, unlike in the rule
// above.
const FieldRule rowStart { "start", QT_TRANSLATE_NOOP("FieldRule", "Начало"), 0, 24 * 3600 * 1000 - 1, "0",
    FieldRule::DayMilliseconds };
// The bounds are in stored hundredths, 0.02 to 2.00, while the missing text is written as a
// document writes it: "0.3" becomes 30.
const FieldRule setPoint { "value", QT_TRANSLATE_NOOP("FieldRule", "Уставка тока"), 2, 200, "0.3",
    FieldRule::Hundredths };
// Each hex digit is one decimal digit of the time, and bit 15 is a flag on top. The maximum is
// therefore 0xA359, which leaves many words in range that are no time; the digits need a check of
// their own.
const FieldRule syncWord { "timeSync", QT_TRANSLATE_NOOP("FieldRule", "Синхронизация"), 0, 0x8000 | 0x2359, "0",
    FieldRule::BcdTime };
const FieldRule dayStart { "start", QT_TRANSLATE_NOOP("FieldRule", "Начало"), 0, 23 * 60 + 59, "00:00",
    FieldRule::DayMinutes };
// The range 0 to 8 also holds 3, 5, 6 and 7; the kind narrows it to 0 or a single set bit.
const FieldRule modeCode { "type", QT_TRANSLATE_NOOP("FieldRule", "Тип"), 0, 8, "0", FieldRule::SingleBit };
// Stored as a whole number of hundredths, shown as the page shows it.
const FieldRule wholeSetPoint { "current", QT_TRANSLATE_NOOP("FieldRule", "Уставка тока КК"), 0, 200, "0",
    FieldRule::WholeHundredths };
// With no label, a reason falls back to the attribute's name. A refused value becomes the missing
// one, 30, rather than staying as it was.
const FieldRule green { "time", nullptr, 0, 9999, "30", FieldRule::Number, FieldRule::TakesMissing };

} // namespace

// Lets a test column hold a pointer to a rule. The rows store addresses of the constants above,
// which live as long as the program.
Q_DECLARE_METATYPE(const FieldRule *)

class TestFieldRule : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so the two names must change together.
    void read_data();
    void read();
    void check_device_data();
    void check_device();
    void refusal_keepsOrTakesTheMissingValue();
};

// The columns value and problem are independent: a rounded set-point has both a value of 0 or more
// and a problem, meaning it was accepted with a notice. A value of -1 means refused.
void TestFieldRule::read_data()
{
    QTest::addColumn<const FieldRule *>("rule");
    QTest::addColumn<QString>("attribute"); // absent: the attribute is missing
    QTest::addColumn<QString>("where");
    QTest::addColumn<qint64>("value"); // -1: refused
    QTest::addColumn<QString>("problem");
    // read() compares with the same literal to leave the attribute out, so the two must stay
    // equal.
    const QString absent = QStringLiteral("<absent>");
    QTest::newRow("in range") << &brightness << "100"
                              << "" << qint64(100) << "";
    QTest::newRow("blanks around") << &brightness << " 7 "
                                   << "" << qint64(7) << "";
    QTest::newRow("missing") << &brightness << absent << "" << qint64(0) << "";
    QTest::newRow("above") << &brightness << "250"
                           << "" << qint64(-1)
                           << "«Яркость табло»: неверное значение «250» (допустимо от 0 до 100; toovLight)";
    // A plain number takes no exponent, though 1e2 would be 100 and in range; the hundredths kind
    // below does take one.
    QTest::newRow("not a number") << &brightness << "1e2"
                                  << "" << qint64(-1)
                                  << "«Яркость табло»: неверное значение «1e2» (допустимо от 0 до 100; toovLight)";
    QTest::newRow("time 24:00") << &start << QString::number(24 << 8) << "" << qint64(24 << 8) << "";
    // 12 << 8 | 60 is 3132, below the maximum of 6144, so only the check of the minutes refuses
    // it. The reason quotes the document's own text, not a time made from it.
    QTest::newRow("time 12:60 in a row")
        << &start << QString::number(12 << 8 | 60) << "строки 3" << qint64(-1)
        << "«Начало» строки 3: неверное время «3132» (допустимо от 00:00 до 23:59 или 24:00; startTime)";
    QTest::newRow("set-point") << &setPoint << "1.5"
                               << "" << qint64(150) << "";
    QTest::newRow("set-point missing") << &setPoint << absent << "" << qint64(30) << "";
    QTest::newRow("set-point below the editor's")
        << &setPoint << "0.01"
        << "выхода 4" << qint64(-1)
        << "«Уставка тока» выхода 4: неверное значение «0.01» (допустимо от 0.02 до 2.00; value)";
    QTest::newRow("set-point not a number")
        << &setPoint << "nan"
        << "" << qint64(-1) << "«Уставка тока»: неверное значение «nan» (допустимо от 0.02 до 2.00; value)";
    // Rounded to hundredths first, the range checked after, at both ends; a
    // value taken only by rounding it is named.
    const QString rounded = QStringLiteral("«Уставка тока»: значение «%1» округлено до «%2» (хранятся сотые; value)");
    QTest::newRow("set-point trailing zeros are exact") << &setPoint << "0.120"
                                                        << "" << qint64(12) << "";
    QTest::newRow("set-point 0.123") << &setPoint << "0.123"
                                     << "" << qint64(12) << rounded.arg("0.123", "0.12");
    // 0.015 is 1.5 hundredths, rounded to 2, which is just the lower bound. Checking the range
    // before rounding would refuse it.
    QTest::newRow("set-point 0.015 rounds up into range") << &setPoint << "0.015"
                                                          << "" << qint64(2) << rounded.arg("0.015", "0.02");
    // 1.49 hundredths round to 1, below the bound of 2. The refusal quotes the text as written and
    // is the only problem: no rounding notice joins it.
    QTest::newRow("set-point 0.0149 rounds below the range")
        << &setPoint << "0.0149"
        << "" << qint64(-1) << "«Уставка тока»: неверное значение «0.0149» (допустимо от 0.02 до 2.00; value)";
    QTest::newRow("set-point 2.004") << &setPoint << "2.004"
                                     << "" << qint64(200) << rounded.arg("2.004", "2.00");
    // 200.5 hundredths round up to 201, one past the bound, while 2.004 above comes down to 200
    // and is taken.
    QTest::newRow("set-point 2.005 rounds above the range")
        << &setPoint << "2.005"
        << "" << qint64(-1) << "«Уставка тока»: неверное значение «2.005» (допустимо от 0.02 до 2.00; value)";
    QTest::newRow("set-point with an exponent") << &setPoint << "1.5e-1"
                                                << "" << qint64(15) << "";
    // In hundredths this is about 1.2e21, more than a qint64 holds (about 9.2e18); it must be
    // refused, not wrapped into some value that might pass.
    QTest::newRow("set-point too long to hold")
        << &setPoint << "12345678901234567890.5"
        << "" << qint64(-1)
        << "«Уставка тока»: неверное значение «12345678901234567890.5» (допустимо от 0.02 до 2.00; value)";
    // A BCD time word, flag bit and all; its digits must be a time of day.
    QTest::newRow("BCD 23:59 with its flag")
        << &syncWord << QString::number(0x8000 | 0x2359) << "" << qint64(0xA359) << "";
    // 0x2400 is 9216, far below the maximum of 0xA359, so it is the hour 24 that refuses it.
    QTest::newRow("BCD 24:00") << &syncWord << QString::number(0x2400) << "" << qint64(-1)
                               << "«Синхронизация»: неверное время «9216» (допустимо от 00:00 до 23:59; timeSync)";
    QTest::newRow("BCD hex digit") << &syncWord << QString::number(0x120A) << "" << qint64(-1)
                                   << "«Синхронизация»: неверное время «4618» (допустимо от 00:00 до 23:59; timeSync)";
    // Only bit 15 counts as the flag. Were bit 14 dropped as well, 0x4100 would pass as 01:00;
    // kept, it makes the hour 41.
    QTest::newRow("BCD bit 14") << &syncWord << QString::number(0x4100) << "" << qint64(-1)
                                << "«Синхронизация»: неверное время «16640» (допустимо от 00:00 до 23:59; timeSync)";
    // A time of day as text: minutes, seconds 00 only.
    QTest::newRow("time text") << &dayStart << "07:05:00"
                               << "" << qint64(7 * 60 + 5) << "";
    QTest::newRow("time text without seconds") << &dayStart << "23:59"
                                               << "" << qint64(23 * 60 + 59) << "";
    QTest::newRow("time text 25:61:00") << &dayStart << "25:61:00"
                                        << "строки 2" << qint64(-1)
                                        << "«Начало» строки 2: неверное время «25:61:00» (допустимо от 00:00 до 23:59; "
                                           "start)";
    // The value is a count of minutes, so nine seconds would be lost without a word; the text is
    // refused instead.
    QTest::newRow("time text with seconds") << &dayStart << "07:05:09"
                                            << "" << qint64(-1)
                                            << "«Начало»: неверное время «07:05:09» (допустимо от 00:00 до 23:59; "
                                               "start)";
    // An empty attribute is present and refused, whereas the absent one in the next row takes the
    // missing text "00:00" and reads as 0.
    QTest::newRow("time text empty") << &dayStart << ""
                                     << "" << qint64(-1)
                                     << "«Начало»: неверное время «» (допустимо от 00:00 до 23:59; start)";
    QTest::newRow("time text missing") << &dayStart << "<absent>"
                                       << "" << qint64(0) << "";
    // One flag of a choice, or none.
    QTest::newRow("single bit 8") << &modeCode << "8"
                                  << "" << qint64(8) << "";
    QTest::newRow("single bit 0") << &modeCode << "0"
                                  << "" << qint64(0) << "";
    // The refusal names the choices: a range would hold the refused value.
    QTest::newRow("two bits") << &modeCode << "3"
                              << "" << qint64(-1) << "«Тип»: неверное значение «3» (допустимо 0, 1, 2, 4 или 8; type)";
    QTest::newRow("two bits within the range")
        << &modeCode << "6"
        << "" << qint64(-1) << "«Тип»: неверное значение «6» (допустимо 0, 1, 2, 4 или 8; type)";
    // 16 is a single bit, so here it is the maximum of 8 that refuses it, the reverse of the row
    // before.
    QTest::newRow("single bit beyond the range")
        << &modeCode << "16"
        << "" << qint64(-1) << "«Тип»: неверное значение «16» (допустимо 0, 1, 2, 4 или 8; type)";
    // Whole hundredths: the text is a whole number, its reason in the page's units.
    QTest::newRow("whole hundredths 200") << &wholeSetPoint << "200"
                                          << "" << qint64(200) << "";
    // The reason turns the whole number 250 into 2.50, to match its bounds. A text that is no
    // whole number, as in the next row, cannot be converted and is quoted as it stands.
    QTest::newRow("whole hundredths 250")
        << &wholeSetPoint << "250"
        << "выхода 1" << qint64(-1)
        << "«Уставка тока КК» выхода 1: неверное значение «2.50» (допустимо от 0.00 до 2.00; current)";
    QTest::newRow("whole hundredths, a decimal") << &wholeSetPoint << "1.5"
                                                 << "" << qint64(-1)
                                                 << "«Уставка тока КК»: неверное значение «1.5» (допустимо от 0.00 до "
                                                    "2.00; current)";
    QTest::newRow("no label: the attribute") << &green << "10000"
                                             << "программы 2" << qint64(-1)
                                             << "«time» программы 2: неверное значение «10000» (допустимо от 0 до "
                                                "9999; time)";
}

// Builds an element with at most the one attribute and reads it through the rule.
void TestFieldRule::read()
{
    QFETCH(const FieldRule *, rule);
    QFETCH(QString, attribute);
    QFETCH(QString, where);
    QFETCH(qint64, value);
    QFETCH(QString, problem);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("e"));
    if (attribute != QLatin1String("<absent>"))
        element.setAttribute(QLatin1String(rule->attribute), attribute);
    QStringList problems;
    // Starts at -1 so that the comparison below also shows that a refused read leaves the caller's
    // variable as it was.
    qint64 read = -1;
    // Success follows from the value, not from an empty problem list, since a rounded value is
    // taken and reported too.
    QCOMPARE(rule->read(element, where, &problems, &read), value >= 0);
    QCOMPARE(read, value);
    QCOMPARE(problems, problem.isEmpty() ? QStringList() : QStringList { problem });
}

// A device gives a number and no text, so the reason has to format the value itself, unless the
// column shown supplies the wording.
void TestFieldRule::check_device_data()
{
    QTest::addColumn<const FieldRule *>("rule");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("problem");
    QTest::newRow("in range") << &brightness << qint64(0) << ""
                              << "";
    QTest::newRow("0xFFFF") << &brightness << qint64(0xFFFF) << ""
                            << "«Яркость табло»: неверное значение «65535» (допустимо от 0 до 100; toovLight)";
    QTest::newRow("set-point 0.01") << &setPoint << qint64(1) << ""
                                    << "«Уставка тока»: неверное значение «0.01» (допустимо от 0.02 до 2.00; value)";
    QTest::newRow("whole hundredths as the page shows them")
        << &wholeSetPoint << qint64(250) << ""
        << "«Уставка тока КК»: неверное значение «2.50» (допустимо от 0.00 до 2.00; current)";
    // The same word 3132 that read() quotes as a number appears here as 12:60, there being no
    // document text to quote.
    QTest::newRow("time word as the page shows it")
        << &start << qint64(12 << 8 | 60) << ""
        << "«Начало»: неверное время «12:60» (допустимо от 00:00 до 23:59 или 24:00; startTime)";
    QTest::newRow("BCD time as its digits") << &syncWord << qint64(0x2561) << ""
                                            << "«Синхронизация»: неверное время «25:61» (допустимо от 00:00 до 23:59; "
                                               "timeSync)";
    // -1 stands for bytes that made no time; the caller passes FF:FF so that the reason shows them
    // instead of a number.
    QTest::newRow("time as its bytes") << &rowStart << qint64(-1) << "FF:FF"
                                       << "«Начало»: неверное время «FF:FF» (допустимо от 00:00 до 23:59; start)";
}

void TestFieldRule::check_device()
{
    QFETCH(const FieldRule *, rule);
    QFETCH(qint64, value);
    QFETCH(QString, shown);
    QFETCH(QString, problem);
    QStringList problems;
    QCOMPARE(rule->check(value, QString(), &problems, shown), problem.isEmpty());
    QCOMPARE(problems, problem.isEmpty() ? QStringList() : QStringList { problem });
    // Without a list to report to, the answer is the same.
    QCOMPARE(rule->check(value, QString(), nullptr, shown), problem.isEmpty());
}

// Covers the three outcomes of a refusal: the current value stays, the missing value is taken, or
// the nearest bound is.
void TestFieldRule::refusal_keepsOrTakesTheMissingValue()
{
    QCOMPARE(brightness.refusedValue(42), qint64(42));
    QCOMPARE(green.refusedValue(42), qint64(30));
    FieldRule hundredths = setPoint;
    hundredths.refusal = FieldRule::TakesMissing;
    // The missing text goes through the rule's own kind, so "0.3" yields 30 hundredths.
    QCOMPARE(hundredths.refusedValue(150), qint64(30));
    const FieldRule count { "size", nullptr, 1, 32, "1", FieldRule::Number, FieldRule::TakesNearestBound };
    // The nearest bound is found from the refused text: 40 lies above 32 and gives 32, -3 gives 1.
    // The text "x" is on neither side, so the current 5 stays, not the missing "1".
    QCOMPARE(count.refusedValue(5, QStringLiteral("40")), qint64(32));
    QCOMPARE(count.refusedValue(5, QStringLiteral("-3")), qint64(1));
    QCOMPARE(count.refusedValue(5, QStringLiteral("x")), qint64(5));
    // A device's value refused takes the same as a document's.
    QStringList problems;
    // Does the check and the replacement in one call: the value goes first, the current one last,
    // and each refusal adds a problem, hence three at the end.
    QCOMPARE(count.checked(40, QString(), &problems, 5), qint64(32));
    QCOMPARE(count.checked(0, QString(), &problems, 5), qint64(1));
    QCOMPARE(brightness.checked(250, QString(), &problems, 42), qint64(42));
    QCOMPARE(problems.size(), 3);
}

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestFieldRule)
#include "tst_fieldrule.moc"
