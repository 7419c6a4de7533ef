/*
 * Checks the general settings page by typing into its widgets and comparing what they and the
 * project behind them then hold. A page test builds its own window, fills the project first and
 * only then creates the page, because the page's construction already reads the name and the
 * serial number. loadPage brings the project's values into the fields, and savePage or leavePage
 * carries the fields back. The number validator is tested alone first, then through key presses in
 * the field. Slots ending in _data supply the rows for the test whose name they share.
 */
#include "general.h"
#include "ostrelpagerig.h"
#include "ostrelregistermap.h"
#include "projectostrel.h"
#include "uintvalidator.h"
#include "velkorn.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

namespace {

// Types any text, one key event a character (QTest's key helpers know Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The character travels as the event's text, which is what a line edit inserts, so the key
        // code can stay unknown. sendEvent delivers before it returns and takes no ownership, so
        // events on the stack are enough.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Replaces the text of a line edit by typing, as the user would.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // Empties a field that may be empty. One that refuses to be empty, such as the serial number,
    // undoes the deletion and keeps its selection, so the first typed character replaces the old
    // text there.
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

} // namespace

class TestGeneralPage : public QObject
{
    Q_OBJECT

private slots:
    void validator_data();
    void validator();
    void serialNumberField_refusesWhatIsNotANumber_data();
    void serialNumberField_refusesWhatIsNotANumber();
    void construction_showsNameAndSerialOnly();
    void loadEditSave();
    void storedOutOfRange_data();
    void storedOutOfRange();
    void description_isLimitedToWhatTheControllerTakes_data();
    void description_isLimitedToWhatTheControllerTakes();
    void description_pasteRefusedWithAReason_data();
    void description_pasteRefusedWithAReason();
};

void TestGeneralPage::validator_data()
{
    QTest::addColumn<quint32>("minimum");
    QTest::addColumn<quint32>("maximum");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    // Plain int copies of the enum values let them be streamed into the int column; the streamed
    // type has to match the column's type exactly.
    const int invalid = QValidator::Invalid;
    const int intermediate = QValidator::Intermediate;
    const int acceptable = QValidator::Acceptable;
    const quint32 top = 4294967295u;
    QTest::newRow("zero") << 0u << top << "0" << acceptable;
    QTest::newRow("largest") << 0u << top << "4294967295" << acceptable;
    QTest::newRow("3000000000") << 0u << top << "3000000000" << acceptable;
    // Maximum plus one is invalid, not intermediate, since further digits could only make it
    // larger.
    QTest::newRow("one above 32 bits") << 0u << top << "4294967296" << invalid;
    // Too long even for a 64-bit parse: the overflow has to end as a refusal, not as a wrapped
    // number that happens to fit.
    QTest::newRow("above 64 bits") << 0u << top << "99999999999999999999999" << invalid;
    // Qt's own QIntValidator calls empty text intermediate; here it is invalid, and a field with
    // such a validator cannot be cleared key by key.
    QTest::newRow("empty") << 0u << top << "" << invalid;
    QTest::newRow("letter") << 0u << top << "12a" << invalid;
    QTest::newRow("minus") << 0u << top << "-1" << invalid;
    QTest::newRow("plus sign") << 0u << top << "+5" << invalid;
    QTest::newRow("blank") << 0u << top << " 5" << invalid;
    QTest::newRow("hex") << 0u << top << "0x10" << invalid;
    // Too small is only intermediate, because typing starts with small numbers: 15 has to pass
    // through 1. Refusing it would make the range unreachable from the keyboard.
    QTest::newRow("below minimum") << 10u << 20u << "5" << intermediate;
    QTest::newRow("within") << 10u << 20u << "15" << acceptable;
    QTest::newRow("above maximum") << 10u << 20u << "21" << invalid;
    // Unsigned comparison: a minimum above 2^31 is not taken for a negative number.
    QTest::newRow("high minimum") << 3000000000u << top << "2999999999" << intermediate;
    QTest::newRow("high minimum met") << 3000000000u << top << "3000000001" << acceptable;
}

void TestGeneralPage::validator()
{
    QFETCH(quint32, minimum);
    QFETCH(quint32, maximum);
    QFETCH(QString, input);
    QFETCH(int, state);
    UIntValidator validator(minimum, maximum);
    QString text = input;
    // validate takes the text and the cursor by reference and may change both. The comparisons
    // below require that it leaves them alone, whatever the verdict.
    int pos = 1;
    QCOMPARE(int(validator.validate(text, pos)), state);
    QCOMPARE(text, input);
    QCOMPARE(pos, 1);
}

void TestGeneralPage::serialNumberField_refusesWhatIsNotANumber_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "123"
                            << "123";
    // Only the x is dropped; the 3 after it still lands behind the 2.
    QTest::newRow("letter refused") << "12x3"
                                    << "123";
    QTest::newRow("blank refused") << "1 2"
                                   << "12";
    // The first ten digits give 4294967295, the largest value. The eleventh would make it
    // 42949672950 and is refused, leaving the ten in place.
    QTest::newRow("beyond 32 bits refused") << "42949672950"
                                            << "4294967295";
}

void TestGeneralPage::serialNumberField_refusesWhatIsNotANumber()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    ShownWindow w;
    // One digit, so that a single Backspace would empty the field.
    w.project->serialNumber = 7;
    General *page = w.page<General>();
    auto *serial = childOf<QLineEdit>(page, "serialNumber");
    serial->setFocus();
    // Behind the digit; at position 0 Backspace would have nothing to remove and the check would
    // prove nothing.
    serial->setCursorPosition(1);
    // The last digit cannot be removed: an empty field is refused.
    QTest::keyClick(serial, Qt::Key_Backspace);
    QCOMPARE(serial->text(), QStringLiteral("7"));
    // The first accepted key replaces the 7 in one step, so the field never has to pass through
    // the empty state it refuses.
    serial->selectAll();
    QTest::keyClicks(serial, keys);
    QCOMPARE(serial->text(), text);
}

void TestGeneralPage::construction_showsNameAndSerialOnly()
{
    ShownWindow w;
    w.project->programDescription = QStringLiteral("Перекрёсток");
    w.project->serialNumber = 4294967295u;
    // A probe: the spin box must still show 99 below, not this 5, as only loadPage brings it in.
    w.project->timeRU = 5;
    General *page = w.page<General>();
    QCOMPARE(page->title(), QStringLiteral("Общие настройки"));
    QCOMPARE(childOf<QLineEdit>(page, "programDescription")->text(), QStringLiteral("Перекрёсток"));
    QCOMPARE(childOf<QLineEdit>(page, "serialNumber")->text(), QStringLiteral("4294967295"));
    // The other fields keep the form's defaults until the page is loaded.
    QCOMPARE(childOf<QSpinBox>(page, "timeRU")->value(), 99);
    QCOMPARE(childOf<QSpinBox>(page, "maxStageTime")->value(), 3);
    QCOMPARE(childOf<QSpinBox>(page, "mbAddress")->value(), 247);
    QCOMPARE(childOf<QSpinBox>(page, "timezone")->value(), 3);
    // text() includes the suffix, so this checks the number and the unit together.
    QCOMPARE(childOf<QSpinBox>(page, "spinBox_timeoutKZ")->text(), QStringLiteral("0сек"));
}

void TestGeneralPage::loadEditSave()
{
    ShownWindow w;
    ProjectOstrel &p = *w.project;
    // Above 2^31, so a signed 32-bit conversion on the way to the field would show up as a
    // negative number.
    p.serialNumber = 3000000000u;
    p.programDescription = QStringLiteral("Тест");
    p.mbAddress = 17;
    p.timeRU = 120;
    p.maxStageTime = 90;
    p.timezone = -5;
    p.toovType = 1;
    p.toovSource = 1;
    p.toovLight = 40;
    p.timeoutKZ = 15;
    General *page = w.page<General>();
    page->loadPage();
    QCOMPARE(childOf<QLineEdit>(page, "serialNumber")->text(), QStringLiteral("3000000000"));
    QCOMPARE(childOf<QSpinBox>(page, "mbAddress")->value(), 17);
    QCOMPARE(childOf<QSpinBox>(page, "timeRU")->value(), 120);
    QCOMPARE(childOf<QSpinBox>(page, "maxStageTime")->value(), 90);
    QCOMPARE(childOf<QSpinBox>(page, "timezone")->value(), -5);
    QCOMPARE(childOf<QComboBox>(page, "comboBox_tablotype")->currentText(), QStringLiteral("Элистар"));
    QCOMPARE(childOf<QComboBox>(page, "comboBox_source")->currentText(), QStringLiteral("Внешний"));
    QCOMPARE(childOf<QSpinBox>(page, "spinBox_light")->value(), 40);
    QCOMPARE(childOf<QSpinBox>(page, "spinBox_timeoutKZ")->text(), QStringLiteral("15сек"));

    // Each new value differs from the one loaded above, so a field that is not written back keeps
    // its old value and fails below.
    retype(childOf<QLineEdit>(page, "serialNumber"), QStringLiteral("4294967295"));
    retype(childOf<QLineEdit>(page, "programDescription"), QStringLiteral("Новая программа"));
    typeInto(childOf<QSpinBox>(page, "mbAddress"), QStringLiteral("200"));
    typeInto(childOf<QSpinBox>(page, "timeRU"), QStringLiteral("999"));
    typeInto(childOf<QSpinBox>(page, "maxStageTime"), QStringLiteral("0"));
    typeInto(childOf<QSpinBox>(page, "timezone"), QStringLiteral("12"));
    childOf<QComboBox>(page, "comboBox_tablotype")->setCurrentIndex(0);
    childOf<QComboBox>(page, "comboBox_source")->setCurrentIndex(0);
    typeInto(childOf<QSpinBox>(page, "spinBox_light"), QStringLiteral("100"));
    typeInto(childOf<QSpinBox>(page, "spinBox_timeoutKZ"), QStringLiteral("30"));
    // No savePage call comes before this: leaving the page must store the fields by itself.
    page->leavePage();

    QCOMPARE(p.serialNumber, 4294967295u);
    QCOMPARE(p.programDescription, QStringLiteral("Новая программа"));
    // QCOMPARE wants the same type on both sides, hence the casts for the 16-bit members.
    QCOMPARE(p.mbAddress, quint16(200));
    QCOMPARE(p.timeRU, 999);
    QCOMPARE(p.maxStageTime, 0);
    QCOMPARE(p.timezone, qint16(12));
    QCOMPARE(p.toovType, 0);
    QCOMPARE(p.toovSource, 0);
    QCOMPARE(p.toovLight, 100);
    QCOMPARE(p.timeoutKZ, 30);
}

void TestGeneralPage::storedOutOfRange_data()
{
    QTest::addColumn<int>("mbAddress");
    QTest::addColumn<int>("timezone");
    QTest::addColumn<int>("toovType");
    QTest::addColumn<int>("storedAddress");
    QTest::addColumn<int>("storedZone");
    QTest::addColumn<int>("storedType");
    // Address and zone move to the nearest end of their ranges, 0 to 1 and -20 to -12. A type
    // outside 0 and 1 has no nearest entry and comes back as -1, meaning no choice.
    QTest::newRow("address 0, zone -20, type 2") << 0 << -20 << 2 << 1 << -12 << -1;
    QTest::newRow("address 300, zone 13, type -1") << 300 << 13 << -1 << 247 << 12 << -1;
    QTest::newRow("in range") << 247 << -12 << 1 << 247 << -12 << 1;
}

void TestGeneralPage::storedOutOfRange()
{
    QFETCH(int, mbAddress);
    QFETCH(int, timezone);
    QFETCH(int, toovType);
    QFETCH(int, storedAddress);
    QFETCH(int, storedZone);
    QFETCH(int, storedType);
    ShownWindow w;
    w.project->mbAddress = quint16(mbAddress);
    w.project->timezone = qint16(timezone);
    w.project->toovType = toovType;
    General *page = w.page<General>();
    page->loadPage();
    // Nothing is edited in between, so any change in the project comes from the fields' limits
    // alone: opening and saving the page is enough to correct a stored value.
    page->savePage();
    QCOMPARE(int(w.project->mbAddress), storedAddress);
    QCOMPARE(int(w.project->timezone), storedZone);
    QCOMPARE(w.project->toovType, storedType);
}

void TestGeneralPage::description_isLimitedToWhatTheControllerTakes_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("typed"); // else loaded from the model
    QTest::addColumn<QString>("stored");
    // Each of these letters is one byte in CP1251, so 127 of the 200 are kept.
    QTest::newRow("Cyrillic typed") << "Ж" << 200 << true << QString("Ж").repeated(127);
    QTest::newRow("Cyrillic loaded") << "Ж" << 200 << false << QString("Ж").repeated(127);
    // The editor takes no character the code page lacks.
    QTest::newRow("outside the code page") << "中" << 130 << true << QString();
    // Shown as the controller would hold it.
    QTest::newRow("outside the BMP") << "\U0001F600" << 100 << false << QString("?").repeated(100);
    QTest::newRow("Latin, fits") << "a" << 127 << true << QString("a").repeated(127);
}

// The controller takes the name as at most 127 CP1251 bytes before its NUL;
// what the page stores always fits, so a write cannot fail on it.
void TestGeneralPage::description_isLimitedToWhatTheControllerTakes()
{
    QFETCH(QString, character);
    QFETCH(int, count);
    QFETCH(bool, typed);
    QFETCH(QString, stored);
    ShownWindow w;
    const QString full = character.repeated(count);
    // The typed rows start from an empty name, so what is stored can only come from the keys.
    w.project->programDescription = typed ? QString() : full;
    General *page = w.page<General>();
    page->loadPage();
    if (typed)
        retype(childOf<QLineEdit>(page, "programDescription"), full);
    page->savePage();
    QCOMPARE(w.project->programDescription, stored);
    QVector<quint16> regs;
    // An empty return value means the encoding succeeded; otherwise it would be the error text.
    QCOMPARE(OstrelRegisterMap::encodeDescription(stored, &regs), QString());
    // 127 bytes and the closing NUL are 128 bytes, which fill 64 registers of 16 bits.
    QVERIFY(regs.size() <= 64);
}

void TestGeneralPage::description_pasteRefusedWithAReason_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("reason");
    QTest::newRow("outside CP1251") << "Узел ☺"
                                    << "Название не принято: символов «☺» нет в кодировке CP1251.";
    // 128 letters of one byte each, one more than fits: a paste is refused whole where typing
    // would simply stop at 127.
    QTest::newRow("128 bytes") << QString(128, QChar(0x0416))
                               << "Название не принято: 128 байт в CP1251, контроллер хранит не более 127.";
    QTest::newRow("line break") << "Узел\n2"
                                << "Название не принято: управляющие символы (коды 10) файл проекта не хранит.";
}

// A pasted name the controller cannot hold leaves the field and the project
// as they were, never empty and never cut, and the page says why.
void TestGeneralPage::description_pasteRefusedWithAReason()
{
    QFETCH(QString, pasted);
    QFETCH(QString, reason);
    ShownWindow w;
    w.project->programDescription = QStringLiteral("Вокзал");
    General *page = w.page<General>();
    page->loadPage();
    auto *edit = childOf<QLineEdit>(page, "programDescription");
    auto *label = childOf<QLabel>(page, "programDescriptionReason");
    // isHidden looks at the label's own state, whereas isVisible below also needs the window
    // around it to be shown.
    QVERIFY(label->isHidden());
    // With the whole name selected, an accepted or shortened paste would replace it, so the
    // unchanged text proves the refusal.
    edit->selectAll();
    QApplication::clipboard()->setText(pasted);
    edit->paste();
    QCOMPARE(edit->text(), QStringLiteral("Вокзал"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), reason);
    page->savePage();
    QCOMPARE(w.project->programDescription, QStringLiteral("Вокзал"));
    // Loading again also clears the reason, so it does not outlast the attempt it explains.
    page->loadPage();
    QVERIFY(label->isHidden());
}

// Supplies main with an application object, which widgets and the clipboard need. The moc include
// after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestGeneralPage)

#include "tst_generalpage.moc"
