// The program name of every kind: what the controller and the project's file
// hold, what a read names, what a write sends and what the name editor takes.

#include "programname.h"
#include "programnamevalidator.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestProgramName : public QObject
{
    Q_OBJECT

private slots:
    void readName_data();
    void readName();
    void writtenBytes_data();
    void writtenBytes();
    void editor_refusesWithAReason_data();
    void editor_refusesWithAReason();
};

namespace {

const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");

} // namespace

void TestProgramName::readName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("reason"); // empty: held as read, without a word

    QTest::newRow("fits") << "Перекрёсток Ленина - Мира"
                          << "Перекрёсток Ленина - Мира" << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("127 bytes") << QString(127, QChar(0x0416)) << QString(127, QChar(0x0416)) << QString();
    QTest::newRow("outside CP1251") << "Узел ☺ € ☺"
                                    << "Узел ? € ?"
                                    << "«Название программы»: «Узел ☺ € ☺» символов «☺» нет в кодировке CP1251, они "
                                       "заменены на «?»; принято «Узел ? € ?»";
    QTest::newRow("control characters")
        << QStringLiteral("A\x01"
                          "B\tC\x01")
        << "ABC"
        << "«Название программы»: «A\u2401B\u2409C\u2401» управляющие символы (коды 1, 9) файл проекта не хранит, "
           "они удалены; принято «ABC»";
    // A controller's 64 registers without a NUL.
    const QString full = QStringLiteral("AB").repeated(64);
    QTest::newRow("128 bytes") << full << full.left(127)
                               << "«Название программы»: «" + full
            + "» 128 байт в CP1251, контроллер хранит не более 127, название сокращено; принято «" + full.left(127)
            + "»";
    // A pair is one character, one "?", and never split by the cut.
    const QString paired = QString(126, QLatin1Char('b')) + emoji + QStringLiteral("cc");
    QTest::newRow("pair at the limit") << paired << QString(126, QLatin1Char('b')) + "?"
                                       << "«Название программы»: «" + paired + "» символов «" + emoji
            + "» нет в кодировке CP1251, они заменены на «?», 129 байт в CP1251, контроллер хранит не более 127, "
              "название сокращено; принято «"
            + QString(126, QLatin1Char('b')) + "?»";
}

// Documents and controllers of every kind give the name through this rule:
// the project holds what the controller and the file hold, and says so.
void TestProgramName::readName()
{
    QFETCH(QString, name);
    QFETCH(QString, held);
    QFETCH(QString, reason);
    QCOMPARE(ProgramName::held(name), held);
    QCOMPARE(ProgramName::problem(name), reason);
    // What is held is held again as it is: the next read or open is quiet.
    QCOMPARE(ProgramName::problem(held), QString());
    QString error;
    QVERIFY(!ProgramName::bytes(held, &error).isEmpty());
    QCOMPARE(error, QString());
}

void TestProgramName::writtenBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("four Cyrillic letters") << "Тест" << QByteArray("\xD2\xE5\xF1\xF2\0\0", 6) << QString();
    QTest::newRow("empty") << QString() << QByteArray("\0\0", 2) << QString();
    QTest::newRow("127 bytes") << QString(127, QLatin1Char('a')) << QByteArray(127, 'a') + '\0' << QString();
    QTest::newRow("128 bytes") << QString(128, QLatin1Char('a')) << QByteArray()
                               << "Слишком большая длина текста описания программы.";
    // Sent, they would reach the controller as "?" and the file without them.
    QTest::newRow("outside CP1251") << "Узел ☺" << QByteArray()
                                    << "«Название программы»: символов «☺» нет в кодировке CP1251";
    QTest::newRow("control character") << "Узел\n1" << QByteArray()
                                       << "«Название программы»: управляющие символы (коды 10) файл проекта не хранит";
}

// Both kinds' writes send the name through this encoder.
void TestProgramName::writtenBytes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QString why = QStringLiteral("not set");
    QCOMPARE(ProgramName::bytes(name, &why), bytes);
    QCOMPARE(why, error);
}

void TestProgramName::editor_refusesWithAReason_data()
{
    QTest::addColumn<QString>("pasted"); // over the whole field
    QTest::addColumn<QString>("text"); // the field after the paste
    QTest::addColumn<QString>("reason"); // the label's, empty when hidden

    QTest::newRow("fits") << "Площадь"
                          << "Площадь" << QString();
    QTest::newRow("127 bytes") << QString(127, QChar(0x0416)) << QString(127, QChar(0x0416)) << QString();
    QTest::newRow("128 bytes") << QString(128, QChar(0x0416)) << "Вокзал"
                               << "Название не принято: 128 байт в CP1251, контроллер хранит не более 127.";
    QTest::newRow("outside CP1251") << "Узел ☺ 中"
                                    << "Вокзал"
                                    << "Название не принято: символов «☺中» нет в кодировке CP1251.";
    QTest::newRow("pair") << emoji << "Вокзал"
                          << "Название не принято: символов «" + emoji + "» нет в кодировке CP1251.";
}

// A refused paste leaves the field as it was, never empty and never cut, and
// the label says why; the next edit taken hides the reason.
void TestProgramName::editor_refusesWithAReason()
{
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(QString, reason);

    QWidget page;
    auto *edit = new QLineEdit(&page);
    auto *label = new QLabel(&page);
    new ProgramNameValidator(edit, label);
    page.show();
    edit->setText(QStringLiteral("Вокзал"));
    QVERIFY(label->isHidden());

    edit->selectAll();
    QApplication::clipboard()->setText(pasted);
    edit->paste();
    QCOMPARE(edit->text(), text);
    QCOMPARE(label->isVisible(), !reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(label->text(), reason);

    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), text.left(text.size() - 1));
    QVERIFY(label->isHidden());
}

QTEST_MAIN(TestProgramName)
#include "tst_programname.moc"
