/*
 * Tests the widgets that show and edit the beeper settings: a single schedule row, the page of
 * twelve rows and the configuration page. Each test builds its own widget without a main window,
 * fills it through its setters or by simulated keys and clicks, and then compares the getters and
 * the child widgets. Child widgets are found by object name, so those names are part of what the
 * tests rely on. The set-up and caption tests are tables with one row per property or label. The
 * main function runs the three test classes one after another under one QApplication and joins
 * their results.
 */
#include "beeperconfig.h"
#include "beeperfixture.h"
#include "beeperschedule.h"
#include "beeperscheduleelement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

// Needed to pass records through test data columns, which store their values by metatype.
Q_DECLARE_METATYPE(BeeperScheduleRecord)

using BeeperFixture::record;

namespace {

// Searches all levels below the parent, and both the type and the name must match. A missing child
// ends the whole run, so callers can use the result without a check.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Types a value into a spin box as the user would and finishes the edit with Return.
void typeAndFinish(QSpinBox *box, int value)
{
    // Without the selection the typed digits would join the value already shown. Return then ends
    // the edit, which is what sets off the rounding of volumes; a value set from code does not.
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
}

QVector<BeeperScheduleRecord> numberedRecords(int count)
{
    QVector<BeeperScheduleRecord> records;
    // Arguments are number, activated, start, end, week, volume. Record 8, for example, has number
    // 108, 08:05 to 08:10, week 0x02 and volume 40. Numbers and times are unlike in any two
    // records, so swapped rows show. The start hour is the index, so `count` may be at most 24.
    for (int i = 0; i < count; ++i)
        records.append(record(100 + i, true, QTime(i, 5), QTime(i, 10), quint8(1u << (i % 7)), 5 * i));
    return records;
}

// A property of a form widget; "font.pointSize" looks into its font.
QVariant propertyOf(const QObject *object, const QByteArray &property)
{
    if (property == "font.pointSize")
        return object->property("font").value<QFont>().pointSize();
    // A name the object does not have gives an invalid QVariant, so a misspelt property fails the
    // comparison.
    return object->property(property.constData());
}

// Must run before the first addPropertyRow(), since QTest wants the columns before the rows. Both
// form_setUp() tests fetch the values under these names.
void addPropertyColumns()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
}

// The row is named after the widget and its property, such as "volume minimum", so a failure tells
// which setting of the form is off.
void addPropertyRow(const char *object, const char *property, const QVariant &expected)
{
    QTest::addRow("%s %s", object, property) << QString::fromLatin1(object) << QByteArray(property) << expected;
}

// The one label of a form that shows the text.
QLabel *labelWithText(QWidget *form, const QString &text)
{
    // Stays null when no label matches, which the callers check. A second match ends the run,
    // because the test could not tell which of the two it is meant to look at.
    QLabel *found = nullptr;
    for (QLabel *label : form->findChildren<QLabel *>()) {
        if (label->text() != text)
            continue;
        if (found)
            qFatal("two labels read %s", qPrintable(text));
        found = label;
    }
    return found;
}

// As an int the flag fits into the QVariant column like the other enum values.
const int alignCenter = int(Qt::AlignCenter);

} // namespace

// One schedule row: what it shows and what it reads back.
class TestScheduleElement : public QObject
{
    Q_OBJECT

private slots:
    // A slot ending in _data fills the table for the test of the same name without the ending;
    // QTest does not run it as a test of its own.
    void setData_readsBackTheSameRecord_data();
    void setData_readsBackTheSameRecord();
    void setData_showsWeekBitsOnTheDayBoxes();
    void invalidTime_keepsThePreviousTime();
    void weekBitSeven_isIgnored();
    void labelWithoutNumber_readsAsZero();
    void volumeSetByData_isNotRounded();
    void finishingVolumeEdit_roundsDown_data();
    void finishingVolumeEdit_roundsDown();
    void form_setUp_data();
    void form_setUp();
};

void TestScheduleElement::form_setUp_data()
{
    addPropertyColumns();
    // A new row shows this placeholder until setData() puts a number in its place.
    addPropertyRow("elementNumber", "text", QStringLiteral("#"));
    addPropertyRow("elementNumber", "alignment", alignCenter);
    addPropertyRow("enableElement", "text", QString());
    // Both time fields must be set up alike: hours and minutes without seconds, centred and
    // without arrow buttons.
    for (const char *name : { "startTime", "endTime" }) {
        addPropertyRow(name, "displayFormat", QStringLiteral("HH:mm"));
        addPropertyRow(name, "alignment", alignCenter);
        addPropertyRow(name, "buttonSymbols", int(QAbstractSpinBox::NoButtons));
    }
    // The day boxes have no text of their own; the page header carries the day names, as
    // header_captions() checks.
    for (const char *name : { "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday" })
        addPropertyRow(name, "text", QString());
    addPropertyRow("volume", "minimum", 0);
    addPropertyRow("volume", "maximum", 100);
    // The step applies to the arrows and the wheel. Typed values are brought to a multiple of 5
    // separately, when the edit is finished.
    addPropertyRow("volume", "singleStep", 5);
    addPropertyRow("volume", "value", 50);
    // Qt gives AlignTrailing the same bit as AlignRight, so naming both adds nothing to the value.
    addPropertyRow("volume", "alignment", int(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter));
}

void TestScheduleElement::form_setUp()
{
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    // A fresh element that never got data, so the values seen are those of the form itself.
    BeeperScheduleElement element;
    // Looks for a plain QObject, because the table mixes labels, check boxes and editors.
    const QObject *widget = element.findChild<QObject *>(object);
    QVERIFY2(widget, qPrintable(object));
    QCOMPARE(propertyOf(widget, property), expected);
}

void TestScheduleElement::setData_readsBackTheSameRecord_data()
{
    QTest::addColumn<BeeperScheduleRecord>("input");
    QTest::newRow("active") << record(3, true, QTime(8, 30), QTime(17, 5), 0x11, 45);
    // The times and days of an inactive row must survive, or switching a row off would lose its
    // settings. The end lies before the start here, and that is accepted as well.
    QTest::newRow("inactive keeps its values") << record(12, false, QTime(23, 59), QTime(0, 1), 0x7F, 100);
    QTest::newRow("initial") << BeeperScheduleRecord::initial(1);
    // The volume 47 is no multiple of 5 and must come back as it is.
    QTest::newRow("volume off step") << record(5, true, QTime(6, 0), QTime(6, 1), 0x40, 47);
}

void TestScheduleElement::setData_readsBackTheSameRecord()
{
    QFETCH(BeeperScheduleRecord, input);
    BeeperScheduleElement element;
    element.setData(input);
    QCOMPARE(element.data(), input);
    // Checks the label too, because that is where the user sees the number.
    QCOMPARE(child<QLabel>(&element, "elementNumber")->text(), QString::number(input.number));
}

void TestScheduleElement::setData_showsWeekBitsOnTheDayBoxes()
{
    BeeperScheduleElement element;
    // 0x51 is binary 1010001, so bits 0, 4 and 6 are set. Bit 0 is Monday and bit 6 is Sunday.
    element.setData(record(1, true, QTime(1, 0), QTime(2, 0), 0x51, 50)); // Monday, Friday, Sunday
    const char *names[] = { "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday" };
    const bool expected[] = { true, false, false, false, true, false, true };
    for (int d = 0; d < 7; ++d)
        QCOMPARE(child<QCheckBox>(&element, names[d])->isChecked(), expected[d]);
    // Now the other way, from boxes to bits: Saturday adds 0x20 and Monday takes away 0x01, so
    // 0x51 becomes 0x70.
    child<QCheckBox>(&element, "saturday")->setChecked(true);
    child<QCheckBox>(&element, "monday")->setChecked(false);
    QCOMPARE(int(element.data().week), 0x70);
}

void TestScheduleElement::invalidTime_keepsThePreviousTime()
{
    BeeperScheduleElement element;
    // The first call gives the row times to fall back on; they differ from 00:00, so a reset would
    // show.
    element.setData(record(1, false, QTime(7, 15), QTime(9, 45), 0, 50));
    // The times are invalid but the rest of the record is good, so the row must still be switched
    // on while its times stay.
    element.setData(record(1, true, QTime(), QTime(), 0x01, 50));
    const BeeperScheduleRecord r = element.data();
    QCOMPARE(r.start, QTime(7, 15));
    QCOMPARE(r.end, QTime(9, 45));
    QVERIFY(r.activated);
}

void TestScheduleElement::weekBitSeven_isIgnored()
{
    BeeperScheduleElement element;
    // Seven days use bits 0 to 6. Of 0x81 only Monday's bit has a box, so 0x01 is read back.
    element.setData(record(1, true, QTime(1, 0), QTime(2, 0), 0x81, 50));
    QCOMPARE(int(element.data().week), 0x01);
}

void TestScheduleElement::labelWithoutNumber_readsAsZero()
{
    BeeperScheduleElement element;
    // The placeholder is no number, and a row without data reports 0 in its place, which is no
    // number of a real row.
    QCOMPARE(child<QLabel>(&element, "elementNumber")->text(), QStringLiteral("#"));
    QCOMPARE(element.data().number, 0);
}

void TestScheduleElement::volumeSetByData_isNotRounded()
{
    BeeperScheduleElement element;
    // Rounding belongs to the end of an edit by the user. If it also ran on values from code,
    // loading a schedule would change volumes that are off the step.
    element.setData(record(1, true, QTime(1, 0), QTime(2, 0), 0, 47));
    QCOMPARE(child<QSpinBox>(&element, "volume")->value(), 47);
}

void TestScheduleElement::finishingVolumeEdit_roundsDown_data()
{
    // The value typed and the one left after Return. It goes down to a multiple of 5 and not to
    // the nearest: 3 becomes 0, where rounding to the nearest would give 5. Multiples such as 55
    // and 100 stay.
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("shown");
    QTest::newRow("47") << 47 << 45;
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("55") << 55 << 55;
}

void TestScheduleElement::finishingVolumeEdit_roundsDown()
{
    QFETCH(int, typed);
    QFETCH(int, shown);
    BeeperScheduleElement element;
    auto *volume = child<QSpinBox>(&element, "volume");
    typeAndFinish(volume, typed);
    QCOMPARE(volume->value(), shown);
    // The record must carry the rounded value as well, not the number that was typed.
    QCOMPARE(element.data().volume, shown);
}

// The schedule page with its twelve rows.
class TestSchedulePage : public QObject
{
    Q_OBJECT

private slots:
    void newPage_showsTwelveInitialRows();
    void rows_sitInTheScrollAreaAtMostFiftyHigh();
    void setSchedule_ofAnotherLength_changesNothing_data();
    void setSchedule_ofAnotherLength_changesNothing();
    void setSchedule_fillsRowsInOrderWithTheirNumbers();
    void clear_restoresInitialRows();
    void pageProtocol_keepsTheRows();
    void rows_standInTheLayoutInRowOrder();
    void header_captions_data();
    void header_captions();
    void styleSheets_styleTheirWidgetAndNotItsTooltip();
};

// Compares the order in which the rows are laid out on the page, while the other tests ask the
// page through schedule(). The two could differ if rows were added to the layout in another order.
void TestSchedulePage::rows_standInTheLayoutInRowOrder()
{
    BeeperSchedule page;
    QVector<BeeperScheduleRecord> records = numberedRecords(12);
    page.setSchedule(records);
    auto *layout = page.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout_5"));
    QVERIFY(layout);
    // Twelve items means that nothing else, such as a spacer, is in this layout, so item i is row
    // i.
    QCOMPARE(layout->count(), 12);
    for (int i = 0; i < 12; ++i) {
        auto *row = qobject_cast<BeeperScheduleElement *>(layout->itemAt(i)->widget());
        QVERIFY(row);
        QCOMPARE(row->data(), records.at(i));
    }
}

void TestSchedulePage::header_captions_data()
{
    // The second column holds the declarations alone; header_captions() adds the selector with the
    // label's name. An empty text means the label has no sheet of its own.
    const QString plain;
    const QString weekend = QStringLiteral("background-color: #B03F35;");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("program") << "Программа" << QStringLiteral("border-top-left-radius: 8px;");
    QTest::newRow("start") << "Начало события" << plain;
    QTest::newRow("end") << "Конец события" << plain;
    QTest::newRow("days") << "Выполнять в дни" << plain;
    QTest::newRow("monday") << "ПН" << plain;
    QTest::newRow("tuesday") << "ВТ" << plain;
    QTest::newRow("wednesday") << "СР" << plain;
    QTest::newRow("thursday") << "ЧТ" << plain;
    QTest::newRow("friday") << "ПТ" << plain;
    QTest::newRow("saturday") << "СБ" << weekend;
    QTest::newRow("sunday") << "ВС" << weekend;
    QTest::newRow("volume") << "Громкость" << QStringLiteral("border-top-right-radius: 8px;");
}

// A sheet without a selector styles the widget's tooltip too, which then
// draws as a black box without a compositor; the tooltip's own label is no
// widget of the page, so a sheet naming its widget by id leaves it alone.
void TestSchedulePage::styleSheets_styleTheirWidgetAndNotItsTooltip()
{
    BeeperSchedule schedule;
    BeeperConfig config;
    int sheets = 0;
    // Checks both pages in one loop, so the rule also covers the labels of the configuration page.
    for (const QWidget *page : { static_cast<QWidget *>(&schedule), static_cast<QWidget *>(&config) }) {
        for (const QWidget *w : page->findChildren<QWidget *>()) {
            if (w->styleSheet().isEmpty())
                continue;
            ++sheets;
            // The whole sheet must be a single rule for the widget's own name. The name is escaped
            // so that it is matched literally inside the pattern.
            const QRegularExpression own(
                QStringLiteral("^\\s*#%1\\s*\\{[^{}]*\\}\\s*$").arg(QRegularExpression::escape(w->objectName())));
            QVERIFY2(own.match(w->styleSheet()).hasMatch(), qPrintable(w->objectName() + ": " + w->styleSheet()));
        }
    }
    // Four header labels (program, Saturday, Sunday, volume) and three captions of the
    // configuration page (volume, repetition, ringtone). The count keeps the loop from passing
    // with no sheets at all; a new styled widget has to be added to it.
    QCOMPARE(sheets, 7);
}

void TestSchedulePage::header_captions()
{
    QFETCH(QString, caption);
    QFETCH(QString, styleSheet);
    BeeperSchedule page;
    // Found by caption and not by name, so the label may be renamed: the expected selector takes
    // the name from the label itself.
    QLabel *label = labelWithText(&page, caption);
    QVERIFY2(label, qPrintable(caption));
    // Under a selector of the label itself, which its tooltip does not take.
    QCOMPARE(label->styleSheet(),
        styleSheet.isEmpty() ? styleSheet : QStringLiteral("#%1 { %2 }").arg(label->objectName(), styleSheet));
    // The header stands above the rows, not among them.
    QVERIFY(!child<QScrollArea>(&page, "scrollArea")->isAncestorOf(label));
}

void TestSchedulePage::newPage_showsTwelveInitialRows()
{
    BeeperSchedule page;
    const QVector<BeeperScheduleRecord> rows = page.schedule();
    QCOMPARE(rows.size(), 12);
    // Positions start at 0 and numbers at 1, so the last row is initial(12).
    for (int i = 0; i < 12; ++i)
        QCOMPARE(rows.at(i), BeeperScheduleRecord::initial(i + 1));
    QVERIFY(page.title().isEmpty());
}

void TestSchedulePage::rows_sitInTheScrollAreaAtMostFiftyHigh()
{
    BeeperSchedule page;
    QCOMPARE(page.objectName(), QStringLiteral("BeeperSchedule"));
    auto *area = child<QScrollArea>(&page, "scrollArea");
    QVERIFY(page.findChild<QFrame *>(QStringLiteral("lowerFrame")));
    // Searching from the area's inner widget shows that the rows scroll with it and are not just
    // somewhere on the page.
    const QList<BeeperScheduleElement *> rows = area->widget()->findChildren<BeeperScheduleElement *>();
    QCOMPARE(rows.size(), 12);
    for (BeeperScheduleElement *row : rows) {
        QCOMPARE(row->maximumHeight(), 50);
        // The rows share one object name, so a search by that name cannot tell them apart; the
        // tests use the layout position or schedule() for that.
        QCOMPARE(row->objectName(), QStringLiteral("BeeperScheduleElement"));
    }
}

void TestSchedulePage::setSchedule_ofAnotherLength_changesNothing_data()
{
    // Too few, too many and none at all: the page has a fixed set of twelve rows and refuses a
    // list of any other length as a whole.
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("eleven") << 11;
    QTest::newRow("thirteen") << 13;
}

void TestSchedulePage::setSchedule_ofAnotherLength_changesNothing()
{
    QFETCH(int, count);
    BeeperSchedule page;
    // The state before the call is what counts. The numbers offered start at 100, so even a partly
    // filled page would differ from it.
    const QVector<BeeperScheduleRecord> before = page.schedule();
    page.setSchedule(numberedRecords(count));
    QCOMPARE(page.schedule(), before);
}

void TestSchedulePage::setSchedule_fillsRowsInOrderWithTheirNumbers()
{
    BeeperSchedule page;
    QVector<BeeperScheduleRecord> records = numberedRecords(12);
    // With the numbers running down, a page that sorted its rows or numbered them by position
    // would fail.
    std::reverse(records.begin(), records.end()); // numbers 111 down to 100
    page.setSchedule(records);
    QCOMPARE(page.schedule(), records);
    QCOMPARE(page.schedule().first().number, 111);
}

void TestSchedulePage::clear_restoresInitialRows()
{
    BeeperSchedule page;
    // The rows must first differ from the initial ones, or a clear() without effect would pass.
    page.setSchedule(numberedRecords(12));
    page.clear();
    for (int i = 0; i < 12; ++i)
        QCOMPARE(page.schedule().at(i), BeeperScheduleRecord::initial(i + 1));
}

void TestSchedulePage::pageProtocol_keepsTheRows()
{
    BeeperSchedule page;
    page.setSchedule(numberedRecords(12));
    // The three calls of the page protocol, made without a window around the page, must neither
    // reload nor reset what was set before.
    page.loadPage();
    page.leavePage();
    page.savePage();
    QCOMPARE(page.schedule(), numberedRecords(12));
}

// The configuration page: its settings, their fall-backs and the clock panels.
class TestConfigPage : public QObject
{
    Q_OBJECT

private slots:
    void newPage_showsItsInitialValues();
    void setter_fallsBackOutOfRange_data();
    void setter_fallsBackOutOfRange();
    void finishingVolumeEdit_roundsDown_data();
    void finishingVolumeEdit_roundsDown();
    void setToDevice_copiesThePcClock();
    void updateTime_showsTheCurrentPcClock();
    void pcClock_runsEverySecondFromConstruction();
    void deviceClockButtons_withoutWindow_doNothing();
    void form_setUp_data();
    void form_setUp();
    void captions_data();
    void captions();
};

void TestConfigPage::form_setUp_data()
{
    addPropertyColumns();
    addPropertyRow("timeEdit_Device", "displayFormat", QStringLiteral("H:mm:ss"));
    addPropertyRow("timeEdit_Device", "font.pointSize", 16);
    addPropertyRow("timeEdit_Device", "time", QTime(0, 0, 0));
    addPropertyRow("dateEdit_Device", "displayFormat", QStringLiteral("dd/MM/yyyy"));
    addPropertyRow("dateEdit_Device", "calendarPopup", true);
    addPropertyRow("timezone", "minimum", -12);
    addPropertyRow("timezone", "maximum", 12);
    // A new page starts at zone 3, while a value out of range falls back to 0; see
    // setter_fallsBackOutOfRange_data().
    addPropertyRow("timezone", "value", 3);
    addPropertyRow("pushButton_SetToDevice", "text", QStringLiteral("Установить"));
    addPropertyRow("pushButton_Refresh", "text", QStringLiteral("Обновить"));
    addPropertyRow("timeEdit_PC", "displayFormat", QStringLiteral("H:mm:ss"));
    // The PC clock is display only, and so is its date; the device clock has no such row, as its
    // fields can be edited.
    addPropertyRow("timeEdit_PC", "readOnly", true);
    addPropertyRow("dateEdit_PC", "displayFormat", QStringLiteral("dd/MM/yyyy"));
    addPropertyRow("dateEdit_PC", "readOnly", true);
    addPropertyRow("dateEdit_PC", "calendarPopup", true);
    addPropertyRow("pushButton_WriteToDevice", "text", QStringLiteral("Записать"));
    addPropertyRow("mainVolume", "minimum", 0);
    addPropertyRow("mainVolume", "maximum", 100);
    addPropertyRow("mainVolume", "singleStep", 5);
    addPropertyRow("mainVolume", "value", 50);
    addPropertyRow("beepTime", "minimum", 0);
    addPropertyRow("beepTime", "maximum", 99);
    addPropertyRow("beepTime", "value", 8);
    addPropertyRow("ringtoneSelect", "count", 3);
    addPropertyRow("ringtoneSelect", "currentText", QStringLiteral("Сигнал 1"));
}

void TestConfigPage::form_setUp()
{
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    // A new page for each row, with no setter called, so the form's own initial values are
    // compared.
    BeeperConfig page;
    const QObject *widget = page.findChild<QObject *>(object);
    QVERIFY2(widget, qPrintable(object));
    QCOMPARE(propertyOf(widget, property), expected);
}

void TestConfigPage::captions_data()
{
    const QString plain;
    const QString white = QStringLiteral("color: white;");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("styleSheet");
    // A size of 0 makes the test skip the font check, so such labels may follow the font of the
    // system.
    QTest::addColumn<int>("pointSize"); // 0: the page's own font
    QTest::newRow("device clock") << "Коррекция" << plain << 16;
    QTest::newRow("time zone") << "Часовой пояс:" << plain << 0;
    QTest::newRow("PC clock") << "Системное время ПК" << plain << 0;
    QTest::newRow("volume") << "Громкость" << white << 0;
    QTest::newRow("repetition") << "Частый повтор сигнала" << white << 0;
    QTest::newRow("ringtone") << "Рингтон" << white << 0;
}

void TestConfigPage::captions()
{
    QFETCH(QString, caption);
    QFETCH(QString, styleSheet);
    QFETCH(int, pointSize);
    BeeperConfig page;
    QLabel *label = labelWithText(&page, caption);
    QVERIFY2(label, qPrintable(caption));
    // Under a selector of the label itself, which its tooltip does not take.
    QCOMPARE(label->styleSheet(),
        styleSheet.isEmpty() ? styleSheet : QStringLiteral("#%1 { %2 }").arg(label->objectName(), styleSheet));
    // A label with a size of its own must be bold as well.
    if (pointSize) {
        QCOMPARE(label->font().pointSize(), pointSize);
        QVERIFY(label->font().bold());
    }
}

void TestConfigPage::newPage_showsItsInitialValues()
{
    BeeperConfig page;
    QCOMPARE(page.objectName(), QStringLiteral("BeeperConfig"));
    QVERIFY(page.title().isEmpty());
    // Not the 0 of a new BeeperSettings value: this is the page before any settings are given to
    // it.
    QCOMPARE(page.timeZone(), 3);
    QCOMPARE(page.mainVolume(), 50);
    QCOMPARE(page.beepTime(), 8);
    // Ringtones count from 1 while the entries of the box count from 0, so ringtone 1 is entry 0,
    // and the last one, 3, is entry 2.
    QCOMPARE(page.ringtone(), 1);
    auto *ringtones = child<QComboBox>(&page, "ringtoneSelect");
    QCOMPARE(ringtones->count(), 3);
    QCOMPARE(ringtones->itemText(0), QStringLiteral("Сигнал 1"));
    QCOMPARE(ringtones->itemText(2), QStringLiteral("Сигнал 3"));
    QCOMPARE(child<QTimeEdit>(&page, "timeEdit_Device")->time(), QTime(0, 0, 0));
    QVERIFY(child<QTimeEdit>(&page, "timeEdit_PC")->isReadOnly());
    QVERIFY(child<QDateEdit>(&page, "dateEdit_PC")->isReadOnly());
}

void TestConfigPage::setter_fallsBackOutOfRange_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    // 100 does not fall back to 8 like 101: it ends up at 99, the maximum of the spin box.
    QTest::newRow("beepTime 100 held at 99") << "beepTime" << 100 << 99;
    QTest::newRow("beepTime 101") << "beepTime" << 101 << 8;
    QTest::newRow("beepTime -1") << "beepTime" << -1 << 8;
    QTest::newRow("beepTime 0") << "beepTime" << 0 << 0;
    QTest::newRow("ringtone 0") << "ringtone" << 0 << 1;
    QTest::newRow("ringtone 4") << "ringtone" << 4 << 1;
    QTest::newRow("ringtone 3") << "ringtone" << 3 << 3;
    // The fall-back is 0, not the 3 of a new page. The limits themselves, such as -12, are
    // accepted.
    QTest::newRow("timeZone 13") << "timeZone" << 13 << 0;
    QTest::newRow("timeZone -12") << "timeZone" << -12 << -12;
    QTest::newRow("timeZone -13") << "timeZone" << -13 << 0;
    QTest::newRow("mainVolume 101") << "mainVolume" << 101 << 50;
    // As in the schedule row, a volume set from code is not rounded to the step.
    QTest::newRow("mainVolume 47 not rounded") << "mainVolume" << 47 << 47;
    QTest::newRow("mainVolume -1") << "mainVolume" << -1 << 50;
    QTest::newRow("mainVolume 0") << "mainVolume" << 0 << 0;
}

void TestConfigPage::setter_fallsBackOutOfRange()
{
    QFETCH(QString, setting);
    QFETCH(int, value);
    QFETCH(int, shown);
    // Each branch below checks both the getter and the widget, so a value that is stored but not
    // shown, or the reverse, fails.
    BeeperConfig page;
    // Start from values none of the rows expects, so a setter that does nothing fails.
    page.setBeepTime(50);
    page.setRingtone(2);
    page.setTimeZone(5);
    page.setMainVolume(75);
    if (setting == QLatin1String("beepTime")) {
        page.setBeepTime(value);
        QCOMPARE(page.beepTime(), shown);
        QCOMPARE(child<QSpinBox>(&page, "beepTime")->value(), shown);
    } else if (setting == QLatin1String("ringtone")) {
        page.setRingtone(value);
        QCOMPARE(page.ringtone(), shown);
        QCOMPARE(child<QComboBox>(&page, "ringtoneSelect")->currentText(), QStringLiteral("Сигнал %1").arg(shown));
    } else if (setting == QLatin1String("timeZone")) {
        page.setTimeZone(value);
        QCOMPARE(page.timeZone(), shown);
        QCOMPARE(child<QSpinBox>(&page, "timezone")->value(), shown);
    } else {
        // Reached for any name not matched above, which in this table is mainVolume. A new setting
        // needs a branch of its own before this one.
        page.setMainVolume(value);
        QCOMPARE(page.mainVolume(), shown);
        QCOMPARE(child<QSpinBox>(&page, "mainVolume")->value(), shown);
    }
}

void TestConfigPage::finishingVolumeEdit_roundsDown_data()
{
    // The same rule as in the schedule row: down to a multiple of 5 once the edit is finished.
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("shown");
    QTest::newRow("47") << 47 << 45;
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("100") << 100 << 100;
}

void TestConfigPage::finishingVolumeEdit_roundsDown()
{
    QFETCH(int, typed);
    QFETCH(int, shown);
    BeeperConfig page;
    typeAndFinish(child<QSpinBox>(&page, "mainVolume"), typed);
    QCOMPARE(page.mainVolume(), shown);
}

void TestConfigPage::setToDevice_copiesThePcClock()
{
    BeeperConfig page;
    // A fixed date and time, with seconds, so the comparison does not depend on when the test
    // runs.
    page.setPcDateTime(QDateTime(QDate(2025, 3, 2), QTime(23, 59, 58)));
    QTest::mouseClick(child<QPushButton>(&page, "pushButton_SetToDevice"), Qt::LeftButton);
    QCOMPARE(child<QTimeEdit>(&page, "timeEdit_Device")->time(), QTime(23, 59, 58));
    QCOMPARE(child<QDateEdit>(&page, "dateEdit_Device")->date(), QDate(2025, 3, 2));
    QCOMPARE(page.timeZone(), 3); // the time zone is not part of the PC clock
}

void TestConfigPage::updateTime_showsTheCurrentPcClock()
{
    BeeperConfig page;
    page.setPcDateTime(QDateTime(QDate(2001, 1, 1), QTime(1, 1, 1)));
    // The date is taken before and after the update, because midnight may pass in between; either
    // one is then right.
    const QDate before = QDate::currentDate();
    page.updateTime();
    const QDate after = QDate::currentDate();
    const QDate shown = child<QDateEdit>(&page, "dateEdit_PC")->date();
    QVERIFY(shown == before || shown == after);
    QVERIFY(child<QTimeEdit>(&page, "timeEdit_PC")->time() != QTime(1, 1, 1));
}

void TestConfigPage::pcClock_runsEverySecondFromConstruction()
{
    BeeperConfig page; // never shown
    // Looks at timers owned directly by the page, so those of the widgets inside it do not count.
    const QList<QTimer *> timers = page.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    // One active timer with an interval of 1000 ms is enough, whatever other timers the page may
    // own. The timer has to run without the page being shown.
    const bool running
        = std::any_of(timers.begin(), timers.end(), [](QTimer *t) { return t->isActive() && t->interval() == 1000; });
    QVERIFY(running);
}

void TestConfigPage::deviceClockButtons_withoutWindow_doNothing()
{
    BeeperConfig page;
    auto *time = child<QTimeEdit>(&page, "timeEdit_Device");
    // Both values differ from those of a new page, 00:00:00 and 3, so a reset by either button
    // would show as well.
    time->setTime(QTime(12, 34, 56));
    page.setTimeZone(-5);
    QTest::mouseClick(child<QPushButton>(&page, "pushButton_Refresh"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&page, "pushButton_WriteToDevice"), Qt::LeftButton);
    QCOMPARE(time->time(), QTime(12, 34, 56));
    QCOMPARE(page.timeZone(), -5);
}

int main(int argc, char *argv[])
{
    // Widgets need a QApplication, and it must exist before the first one is created. It is shared
    // by the three test classes.
    QApplication app(argc, argv);
    int status = 0;
    {
        TestScheduleElement t;
        // qExec returns 0 when nothing failed. Joining the results with OR keeps an earlier
        // failure in the exit status and still lets the later classes run. A new test class needs
        // a block like this one, or its tests are never run.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestSchedulePage t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestConfigPage t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_beeperpages.moc"
