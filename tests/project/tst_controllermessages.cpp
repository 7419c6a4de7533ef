/*
 * Compares the sentences built from a controller code and its parameters, letter for letter, with
 * the expected Russian text. The size and key limits of the two tables are checked first, then
 * data rows drive the two functions that add numbers to the table text. Warnings are asked of two
 * project objects, because the two kinds word some codes differently, while configuration errors
 * come from a static function that needs no project. The rows are independent and share no state.
 * Changing a sentence, even a blank in it, means changing its row here.
 */
#include "controllermessages.h"
#include "projectostrel.h"
#include "projectostrel2.h"

#include <QtTest>

#include <memory>

// The controller's warning and configuration-check sentences, exactly as the
// user reads them.
class TestControllerMessages : public QObject
{
    Q_OBJECT

private slots:
    void tables_haveTheirCodes();
    void warningText_byKind_data();
    void warningText_byKind();
    void configErrorText_data();
    void configErrorText();
};

void TestControllerMessages::tables_haveTheirCodes()
{
    // Fourteen distinct integer keys from 0 to 13 leave no room for a gap, so these three checks
    // together prove that each code in that range has an entry.
    QCOMPARE(ControllerMessages::warningMessages.size(), 14);
    QCOMPARE(ControllerMessages::warningMessages.firstKey(), 0);
    QCOMPARE(ControllerMessages::warningMessages.lastKey(), 13);
    QCOMPARE(ControllerMessages::configErrorMessages.size(), 27);
    QCOMPARE(ControllerMessages::configErrorMessages.lastKey(), 26);
    // Cyrillic letters where a Latin x would be expected, and the double blanks.
    QVERIFY(ControllerMessages::configErrorMessages.value(4).endsWith(QStringLiteral("0\u04450000")));
    // The escape takes exactly four hex digits, so 2400 after it is plain text. Writing the letter
    // as an escape keeps it distinguishable from the Latin x it looks like.
    QVERIFY(ControllerMessages::configErrorMessages.value(7).endsWith(QStringLiteral("0\u04452400")));
    QVERIFY(ControllerMessages::configErrorMessages.value(3).contains(QStringLiteral(",  ")));
    QVERIFY(ControllerMessages::configErrorMessages.value(12).contains(QStringLiteral("начала  должно")));
    // The project classes reach the same tables under their own names.
    QCOMPARE(ProjectOstrel::warningMessages, ControllerMessages::warningMessages);
    // The maps are compared by content, so a project class with a differing copy of a table would
    // fail.
    QCOMPARE(ProjectOstrel2::configErrorMessages, ControllerMessages::configErrorMessages);
    QCOMPARE(ProjectOstrel2::warningMessages.value(13), QStringLiteral("оборудование недоступно"));
}

void TestControllerMessages::warningText_byKind_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("param1");
    QTest::addColumn<int>("param2");
    // The third parameter is passed through, but no expected sentence contains it: the 9 in the
    // first lamp row appears in neither text.
    QTest::addColumn<int>("param3");
    QTest::addColumn<QString>("kind4");
    QTest::addColumn<QString>("kind5");
    QTest::newRow("no warnings") << 0 << 0 << 0 << 0 << QStringLiteral("Нет предупреждений")
                                 << QStringLiteral("Нет предупреждений");
    // Kind 4 reads the parameters as board and switch, here 3 and 5. Kind 5 names no board and
    // takes the first parameter as the switch, so the same input gives switch 3.
    QTest::newRow("lamp burnt, board and switch")
        << 1 << 3 << 5 << 9
        << QStringLiteral("Ток через открытый ключ меньше минимального - лампа сгорела, плата 3 ключ 5")
        << QStringLiteral("Ток через открытый ключ меньше минимального - лампа сгорела, ключ 3");
    // 65535 is the largest 16-bit value and must be printed unsigned, not as -1.
    QTest::newRow("voltage on closed switch")
        << 2 << 1 << 65535 << 0 << QStringLiteral("Обнаружено напряжение на закрытом ключе, плата 1 ключ 65535")
        << QStringLiteral("Обнаружено напряжение на закрытом ключе, ключ 1");
    // Non-zero parameters show that a code without a number in its sentence ignores them.
    QTest::newRow("clock chip") << 3 << 7 << 7 << 7 << QStringLiteral("Нет ответа от микросхемы аппаратных часов")
                                << QStringLiteral("Нет ответа от микросхемы аппаратных часов");
    QTest::newRow("gps") << 4 << 1 << 2 << 3 << QStringLiteral("Нет сигнала от GPS приемника")
                         << QStringLiteral("Нет сигнала от GPS приемника");
    // For codes 5 and 6 kind 5 replaces the whole sentence with one about the expansion board and
    // drops the board number.
    QTest::newRow("power board silent") << 5 << 4 << 0 << 0
                                        << QStringLiteral("Нет ответа от платы силовых ключей, плата 4")
                                        << QStringLiteral("Отказ платы расширения");
    QTest::newRow("io board silent") << 6 << 2 << 0 << 0 << QStringLiteral("Нет ответа от платы ввода-вывода, плата 2")
                                     << QStringLiteral("Отказ платы расширения");
    // Only the first parameter is the button number; the 3 must not show up.
    QTest::newRow("button short") << 7 << 12 << 3 << 0 << QStringLiteral("КЗ цепи кнопки КВП, номер кнопки 12")
                                  << QStringLiteral("КЗ цепи кнопки КВП, номер кнопки 12");
    QTest::newRow("config version") << 8 << 1 << 1 << 1
                                    << QStringLiteral("версия файла конфигурации в ПЗУ не соответствует требуемой")
                                    << QStringLiteral("версия файла конфигурации в ПЗУ не соответствует требуемой");
    QTest::newRow("conflict") << 10 << 17 << 2 << 0 << QStringLiteral("обнаружен конфликт направлений, направление 17")
                              << QStringLiteral("обнаружен конфликт направлений, направление 17");
    QTest::newRow("network conflict")
        << 11 << 32 << 0 << 0
        << QStringLiteral(
               "при вызове направлений по сети обнаружен конфликт направлений, вызов отклонен, направление 32")
        << QStringLiteral(
               "при вызове направлений по сети обнаружен конфликт направлений, вызов отклонен, направление 32");
    QTest::newRow("equipment") << 13 << 1 << 0 << 0 << QStringLiteral("оборудование недоступно")
                               << QStringLiteral("оборудование недоступно");
    // 14 is the first code past the table. Unknown warnings give an empty text for both kinds,
    // unlike unknown configuration errors, which are spelled out with their numbers.
    QTest::newRow("code 14") << 14 << 1 << 2 << 3 << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("code 255") << 255 << 0 << 0 << 0 << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("negative code") << -1 << 0 << 0 << 0 << QStringLiteral("") << QStringLiteral("");
}

void TestControllerMessages::warningText_byKind()
{
    QFETCH(int, code);
    QFETCH(int, param1);
    QFETCH(int, param2);
    QFETCH(int, param3);
    QFETCH(QString, kind4);
    QFETCH(QString, kind5);
    // Both through the base class, as the live pages call them.
    std::unique_ptr<ProjectOstrel> p4(new ProjectOstrel(nullptr));
    // Held by a base class pointer, so the kind 5 wording appears only if the call is resolved by
    // the object's real type.
    std::unique_ptr<ProjectOstrel> p5(new ProjectOstrel2(nullptr));
    QCOMPARE(p4->warningText(code, quint16(param1), quint16(param2), quint16(param3)), kind4);
    QCOMPARE(p5->warningText(code, quint16(param1), quint16(param2), quint16(param3)), kind5);
}

void TestControllerMessages::configErrorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("param1");
    QTest::addColumn<int>("param2");
    QTest::addColumn<QString>("sentence");
    // The parameters 5 and 6 are there to show that this code adds no suffix.
    QTest::newRow("0 no begin") << 0 << 5 << 6 << QStringLiteral("Не было команды на начало конфигурирования");
    QTest::newRow("3 double blank kept")
        << 3 << 0 << 0
        << QStringLiteral("Конфигурация отклонена,  предназначена для контроллера с другим серийным номером");
    // For the day plan rows the first parameter is the plan and the second the record, giving plan
    // 2, record 5.
    QTest::newRow("4 day plan row") << 4 << 2 << 5
                                    << QStringLiteral(
                                           "Ошибка в расписании суточного плана, первая запись в строке всегда должна "
                                           "содержать время начала 0х0000, СП2 номер записи 5");
    QTest::newRow("6 day plan row")
        << 6 << 12 << 1
        << QStringLiteral("Ошибка в расписании суточного плана, номер ПК больше допустимого, СП12 номер записи 1");
    // This error concerns the plan as a whole, so the record number 9 is left out.
    QTest::newRow("7 day plan")
        << 7 << 3 << 9
        << QStringLiteral("Ошибка в расписании суточного плана, нет записи с временем окончания 0х2400, СП3");
    QTest::newRow("8 week plan day")
        << 8 << 4 << 7
        << QStringLiteral(
               "Ошибка в расписании недельного плана, номер суточного плана больше допустимого, НП4 день недели 7");
    // The order is turned round here: the first parameter is the month and the second the day, but
    // the sentence names the day first. 3 and 15 become day 15, month 3.
    QTest::newRow("9 day before month")
        << 9 << 3 << 15
        << QStringLiteral(
               "Ошибка в расписании годового плана, номер недельного плана больше допустимого, число 15 месяц 3");
    QTest::newRow("10 no suffix") << 10 << 1 << 1 << QStringLiteral("Ошибка ЛПУ, должен быть тип - «локальный план»");
    // A first parameter of 0 stands for the local program, which is named by its own abbreviation
    // instead of a program number 0.
    QTest::newRow("12 local program") << 12 << 0 << 0
                                      << QStringLiteral("Ошибка ПК, для первой фазы время начала  должно быть 0, ЛПУ");
    // The stage number still follows when the program is the local one; only the program's name
    // changes.
    QTest::newRow("13 local program stage")
        << 13 << 0 << 4
        << QStringLiteral(
               "Ошибка ПК, время начала следующей фазы не равно времени окончания предыдущей, ЛПУ номер этапа 4");
    // The same code as the row above with program 12, so the two rows differ only in how the
    // program is named.
    QTest::newRow("13 program 12 stage")
        << 13 << 12 << 4
        << QStringLiteral(
               "Ошибка ПК, время начала следующей фазы не равно времени окончания предыдущей, ПК12 номер этапа 4");
    QTest::newRow("14 program")
        << 14 << 24 << 9
        << QStringLiteral("Ошибка времени цикла ПК, время цикла ПК не равно времени окончания последней фазы, ПК24");
    // Code 16 names the program alone: the second parameter 3 is dropped for the local program
    // too.
    QTest::newRow("16 local program") << 16 << 0 << 3
                                      << QStringLiteral(
                                             "Ошибка заполнения локального ПК, сдвиг времени не равен 0, ЛПУ");
    QTest::newRow("18 program stage") << 18 << 1 << 65535
                                      << QStringLiteral(
                                             "Ошибка ПК, номер фазы больше допустимого, ПК1 номер этапа 65535");
    // Both parameters are shown, each with its own label: phase 3, then direction 31.
    QTest::newRow("19 phase and direction")
        << 19 << 3 << 31
        << QStringLiteral(
               "Ошибка фазы, используется несконфигурированное направление, номер фазы 3, номер направления 31");
    // Only the direction is named; the second parameter 1 does not appear.
    QTest::newRow("20 direction") << 20 << 32 << 1
                                  << QStringLiteral("Ошибка направления, неиспользуемому направлению назначены ключи "
                                                    "или у используемого нет ключей, номер направления 32");
    QTest::newRow("21 direction") << 21 << 5 << 0
                                  << QStringLiteral("Ошибка, обнаружен конфликт направлений, номер направления 5");
    QTest::newRow("24 program stage") << 24 << 2 << 3
                                      << QStringLiteral("Ошибка ПК, есть повторяющиеся фазы, ПК2 номер этапа 3");
    QTest::newRow("26 no suffix") << 26 << 1 << 2 << QStringLiteral("Для обновления конфигурации необходим режим ОС");
    // 27 is the first code past the table. The fallback prints the code and both parameters,
    // separated by semicolons, so an unknown error can still be reported in full.
    QTest::newRow("27 unknown") << 27 << 1 << 2 << QStringLiteral("Неизвестная ошибка 27 ; 1 ; 2");
    QTest::newRow("65535 unknown") << 65535 << 0 << 0 << QStringLiteral("Неизвестная ошибка 65535 ; 0 ; 0");
    // The code is a signed int and keeps its minus sign, while the parameters are unsigned 16-bit
    // values.
    QTest::newRow("negative unknown") << -2 << 65535 << 1 << QStringLiteral("Неизвестная ошибка -2 ; 65535 ; 1");
}

void TestControllerMessages::configErrorText()
{
    QFETCH(int, code);
    QFETCH(int, param1);
    QFETCH(int, param2);
    QFETCH(QString, sentence);
    // The table holds plain ints because the rows are typed that way; the casts give the
    // parameters the 16-bit width the function is called with.
    QCOMPARE(ProjectOstrel::configErrorText(code, quint16(param1), quint16(param2)), sentence);
}

// The sentences need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestControllerMessages)
#include "tst_controllermessages.moc"
