/*
 * Checks a set-point editor from the outside: its inner line edit and number label are found by
 * object name, then read, set, typed into or pasted into. The validator is first tested alone,
 * then through the editor, where a text it calls Invalid is one the line edit refuses to take.
 * Text set by code bypasses the validator, which lets some cases plant contents that no user could
 * enter. Each data-driven slot runs once per row of its _data partner, and the locale set up at
 * the start holds for all of them.
 */
#include "currentwidget.h"
#include "validator.h"

#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Lets the state be a test data column, stored by addColumn and taken back by QFETCH.
Q_DECLARE_METATYPE(QValidator::State)

namespace {

// Gives null when no child bears this name, so renaming the object in the form breaks the cases
// that dereference the result.
QLineEdit *editOf(CurrentWidget *w)
{
    return w->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
}

QLabel *numberOf(CurrentWidget *w)
{
    return w->findChild<QLabel *>(QStringLiteral("label_Number"));
}

} // namespace

// Every case runs under a German default locale (decimal comma, "." as group
// separator): the set-point format must not follow the locale.
class TestCurrentWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void validate_data();
    void validate();
    void newEditor_data();
    void newEditor();
    void addToGrid_placesEditableEditorInCell();
    void form_keepsObjectNamesAndSize();
    void setValue_showsTwoDecimalsAndReadsBack_data();
    void setValue_showsTwoDecimalsAndReadsBack();
    void value_ofTextThatIsNoNumber_isZero_data();
    void value_ofTextThatIsNoNumber_isZero();
    void typing_data();
    void typing();
    void paste_data();
    void paste();

private:
    QLocale m_oldDefault;
};

void TestCurrentWidget::initTestCase()
{
    // A default-constructed QLocale is a copy of the current default, so it must be taken before
    // setDefault replaces it.
    m_oldDefault = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestCurrentWidget::cleanupTestCase()
{
    QLocale::setDefault(m_oldDefault);
}

void TestCurrentWidget::validate_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QValidator::State>("state");

    const auto ok = QValidator::Acceptable;
    const auto bad = QValidator::Invalid;
    const auto partial = QValidator::Intermediate;
    QTest::newRow("1") << "1" << ok;
    QTest::newRow("2") << "2" << ok;
    QTest::newRow("0.02 lowest") << "0.02" << ok;
    QTest::newRow("2.00 highest") << "2.00" << ok;
    QTest::newRow("1.25") << "1.25" << ok;
    QTest::newRow("0.5") << "0.5" << ok;
    QTest::newRow("empty") << "" << partial;
    QTest::newRow("lone minus") << "-" << partial;
    // Invalid rather than Intermediate, so a line edit drops the keystroke: "0.5" is acceptable as
    // a whole but cannot be typed from its first character into an empty field.
    QTest::newRow("0 below range") << "0" << bad;
    QTest::newRow("lone point") << "." << bad;
    QTest::newRow("3") << "3" << bad;
    QTest::newRow("2.01") << "2.01" << bad;
    QTest::newRow("0.01") << "0.01" << bad;
    QTest::newRow("three decimals") << "1.255" << bad;
    // In range as a number (1), so it is the count of decimals that refuses it.
    QTest::newRow("three decimals, zeros") << "1.000" << bad;
    QTest::newRow("decimal comma") << "1,5" << bad;
    QTest::newRow("-1") << "-1" << bad;
    QTest::newRow("letters") << "abc" << bad;
}

void TestCurrentWidget::validate()
{
    QFETCH(QString, input);
    QFETCH(QValidator::State, state);

    Validator validator;
    QString text = input;
    // validate() takes text and position by reference and could rewrite both; a position other
    // than 0 shows that it leaves them alone.
    int pos = 1;
    QCOMPARE(validator.validate(text, pos), state);
    QCOMPARE(text, input);
    QCOMPARE(pos, 1);
}

void TestCurrentWidget::newEditor_data()
{
    QTest::addColumn<bool>("fromGrid");
    QTest::addColumn<bool>("hideNumber");
    QTest::addColumn<QString>("text");

    // addToGrid takes no such flag, so here hideNumber only states the expected result; it must
    // stay true.
    QTest::newRow("addToGrid") << true << true << "0.30";
    QTest::newRow("editable") << false << true << "0.00";
    QTest::newRow("numbered, read-only") << false << false << "0.00";
}

void TestCurrentWidget::newEditor()
{
    QFETCH(bool, fromGrid);
    QFETCH(bool, hideNumber);
    QFETCH(QString, text);

    QWidget host;
    auto *grid = new QGridLayout(&host);
    CurrentWidget *w = fromGrid ? CurrentWidget::addToGrid(7, 0, 0, grid) : new CurrentWidget(7, hideNumber, &host);

    QCOMPARE(editOf(w)->text(), text);
    QCOMPARE(w->number, 7);
    // The host is never shown, so isVisible() would be false for both kinds; isHidden() tells them
    // apart.
    QCOMPARE(numberOf(w)->isHidden(), hideNumber);
    QCOMPARE(editOf(w)->isReadOnly(), !hideNumber);
    if (!hideNumber)
        QCOMPARE(numberOf(w)->text(), QStringLiteral("7"));
    QVERIFY(qobject_cast<const Validator *>(editOf(w)->validator()));
}

void TestCurrentWidget::addToGrid_placesEditableEditorInCell()
{
    QWidget host;
    auto *grid = new QGridLayout(&host);
    CurrentWidget *w = CurrentWidget::addToGrid(3, 1, 2, grid);

    // itemAtPosition gives null for an empty cell; QVERIFY leaves the function before the next
    // line would dereference it.
    QVERIFY(grid->itemAtPosition(1, 2));
    QCOMPARE(grid->itemAtPosition(1, 2)->widget(), w);
    QCOMPARE(w->parentWidget(), &host);
    QCOMPARE(w->value(), 0.30);
}

void TestCurrentWidget::form_keepsObjectNamesAndSize()
{
    CurrentWidget w(1, true);
    QCOMPARE(w.objectName(), QStringLiteral("CurrentWidget"));
    QVERIFY(editOf(&w));
    QVERIFY(numberOf(&w));
    QVERIFY(w.findChild<QGridLayout *>(QStringLiteral("gridLayout")));
    QCOMPARE(w.minimumSize(), QSize(110, 40));
    QCOMPARE(w.maximumSize(), QSize(110, 40));
}

void TestCurrentWidget::setValue_showsTwoDecimalsAndReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("0.3") << 0.3 << "0.30";
    QTest::newRow("2") << 2.0 << "2.00";
    QTest::newRow("0.02") << 0.02 << "0.02";
    QTest::newRow("1.25") << 1.25 << "1.25";
    QTest::newRow("0") << 0.0 << "0.00";
}

void TestCurrentWidget::setValue_showsTwoDecimalsAndReadsBack()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    CurrentWidget w(1, true);
    w.setValue(value);
    QCOMPARE(editOf(&w)->text(), text);
    QCOMPARE(w.value(), value);
}

void TestCurrentWidget::value_ofTextThatIsNoNumber_isZero_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("minus") << "-";
    QTest::newRow("empty") << "";
    QTest::newRow("decimal comma") << "1,5";
}

void TestCurrentWidget::value_ofTextThatIsNoNumber_isZero()
{
    QFETCH(QString, text);

    CurrentWidget w(1, true);
    // A new editor already reads 0.00, so without a nonzero value first the final zero would prove
    // nothing.
    w.setValue(1.0);
    // setText is not checked by the validator, which is how "1,5" gets in although typing the
    // comma is refused.
    editOf(&w)->setText(text);
    QCOMPARE(w.value(), 0.0);
}

void TestCurrentWidget::typing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    // With a length of 0, from is the cursor position; otherwise it is where the selection starts.
    auto row = [](const char *name, const char *start, int from, int length, const char *typed, const char *result) {
        QTest::newRow(name) << QString(start) << from << length << QString(typed) << QString(result);
    };
    row("0 into empty refused", "", 0, 0, "0", "");
    // Position 2 of "0.30" is the 3, and typing 5 over it gives "0.50" in one step, with no
    // refused text in between.
    row("replace 3 of 0.30 by 5", "0.30", 2, 1, "5", "0.50");
    row("third decimal refused", "0.30", 4, 0, "1", "0.30");
    row("over the top refused", "1.25", 0, 1, "3", "1.25");
    row("typed whole 1.25", "", 0, 0, "1.25", "1.25");
    row("lone minus kept", "", 0, 0, "-", "-");
    // The minus stays as an Intermediate text, then the 1 would make "-1", which is Invalid, so
    // only "-" remains.
    row("-1 refused", "", 0, 0, "-1", "-");
    row("comma refused", "1", 1, 0, ",", "1");
}

void TestCurrentWidget::typing()
{
    QFETCH(QString, start);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    QWidget host;
    auto *grid = new QGridLayout(&host);
    CurrentWidget *w = CurrentWidget::addToGrid(1, 0, 0, grid);
    host.show();
    QLineEdit *edit = editOf(w);
    // setText drops the selection and moves the cursor to the end, so it has to come before either
    // is placed.
    edit->setText(start);
    edit->setFocus();
    if (selectLength > 0)
        edit->setSelection(selectFrom, selectLength);
    else
        edit->setCursorPosition(selectFrom);

    // Keys arrive one at a time, so every partial text must pass: "1.25" goes through "1", "1."
    // and "1.2".
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), result);
}

void TestCurrentWidget::paste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("result");

    // A paste is judged as one text, so the leading 0 that typing cannot enter is accepted here.
    QTest::newRow("0.5 whole") << QStringLiteral("0.5") << QStringLiteral("0.5");
    QTest::newRow("out of range") << QStringLiteral("3") << QString();
    QTest::newRow("decimal comma") << QStringLiteral("0,5") << QString();
}

void TestCurrentWidget::paste()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, result);

    CurrentWidget w(1, true);
    w.show();
    QLineEdit *edit = editOf(&w);
    // The editor starts with "0.00"; left in place, it would be joined with the pasted text and
    // judged together with it.
    edit->clear();
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keySequence(edit, QKeySequence::Paste);
    QCOMPARE(edit->text(), result);
}

QTEST_MAIN(TestCurrentWidget)
#include "tst_currentwidget.moc"
