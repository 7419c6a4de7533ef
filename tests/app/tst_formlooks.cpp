/*
 * Puts the built-in style sheet on real pages and checks what can be seen of them. The sheet is
 * set on the application once before the tests and taken off after them, so all of them share it.
 * A test builds its own page, shows it at a fixed size, finds the widgets by type or object name
 * and changes their state. It then either compares grabbed pictures by counting or averaging
 * pixels, or measures the geometry of the layout. The pixel helpers expect pictures from shot(),
 * which gives them all one format.
 */
#include "controllermessages.h"
#include "debugoutpage.h"
#include "debugoutpage2.h"
#include "debugoutplate.h"
#include "programm.h"
#include "stagewidget.h"
#include "synchronization.h"
#include "timepage.h"

#include <QtTest>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimeEdit>

#include <memory>

namespace {

// An empty result stands for a resource that cannot be opened; initTestCase() stops on it, since
// the tests would otherwise judge unstyled forms.
QString builtInStyleSheet()
{
    QFile file(QStringLiteral(":/style.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// RGB32 has no transparency, so the helpers compare plain opaque colours.
QImage shot(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of two pictures of one size that a person tells apart.
int differingPixels(const QImage &a, const QImage &b)
{
    // The -1 for different sizes can never exceed a caller's threshold, so such a pair fails the
    // check.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The differences of the three channels are added up: grey 100 against grey 120 gives
            // 3 × 20 = 60 and does not count, against grey 121 it gives 63 and does.
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 60)
                ++count;
        }
    }
    return count;
}

// The mean of the HSV value, which is the strongest of the three channels, from 0 to 255.
double meanValue(const QImage &image, const QRect &area = QRect())
{
    // A null area means the whole picture; any other is cut to the picture, and if nothing is left
    // the result is 0.
    const QRect r = area.isNull() ? image.rect() : area & image.rect();
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            sum += QColor(image.pixel(x, y)).value();
    }
    return r.isEmpty() ? 0 : sum / (r.width() * r.height());
}

// Pixels of a clearly blue hue (the checked accent), dark or light.
int bluePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Grey has no saturation and drops out at once. The colour (0, 120, 215), for example,
            // has a hue of about 206, full saturation and the value 215, so it counts.
            if (c.hsvSaturation() > 120 && c.hsvHue() >= 170 && c.hsvHue() < 220 && c.value() > 80)
                ++count;
        }
    }
    return count;
}

// The bounding box of the pixels much lighter than the background at the given point.
QRect glyphBox(const QImage &image, const QRect &area, const QPoint &background)
{
    // The background point is in coordinates of the whole image, not of the area. The area is not
    // cut to the image here, so it must lie within it.
    const int base = QColor(image.pixel(background)).value();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Uniting with a null rectangle gives the other one, so the first light pixel starts
            // the box: pixels at (3, 4) and (7, 9) give a box 5 wide and 6 high. Without light
            // pixels the box stays null.
            if (QColor(image.pixel(x, y)).value() > base + 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

void showPage(QWidget *page, const QSize &size)
{
    // The size is set before showing, and pending events are handled at the end, so that callers
    // measure and grab a page that is laid out.
    page->resize(size);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QCoreApplication::processEvents();
}

// The output page of main controller kind 4 or 5.
std::unique_ptr<QWidget> outputPage(int kind)
{
    // Any kind other than 4 gets the second page.
    if (kind == 4)
        return std::make_unique<DebugOutPage>(nullptr);
    return std::make_unique<DebugOutPage2>(nullptr);
}

} // namespace

// The application's style sheet on the real forms: what a person sees of a
// state (checked, disabled) must differ from what the other state shows, and
// nothing may be clipped or jump.
class TestFormLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void outputPage_checkedModeButtonStandsOut_data();
    void outputPage_checkedModeButtonStandsOut();
    void outputPage_headerKeepsItsHeightForEveryWarning_data();
    void outputPage_headerKeepsItsHeightForEveryWarning();

    void stageCallButtons_showCheckedAlsoWhenDisabled();
    void lockedProgram_controlsLookMuted();

    void timePage_stepButtonsAndCalendarButtonAreVisible();

    void combos_keepTheirVisibleItemLimit_data();
    void combos_keepTheirVisibleItemLimit();
};

void TestFormLooks::initTestCase()
{
    const QString sheet = builtInStyleSheet();
    QVERIFY(!sheet.isEmpty());
    qApp->setStyleSheet(sheet);
}

void TestFormLooks::cleanupTestCase()
{
    qApp->setStyleSheet(QString());
}

void TestFormLooks::outputPage_checkedModeButtonStandsOut_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

void TestFormLooks::outputPage_checkedModeButtonStandsOut()
{
    QFETCH(int, kind);

    const std::unique_ptr<QWidget> page = outputPage(kind);
    showPage(page.get(), QSize(1100, 900));

    auto *manual = page->findChild<QPushButton *>(QStringLiteral("pushButton_manual"));
    auto *automatic = page->findChild<QPushButton *>(QStringLiteral("pushButton_auto"));
    QVERIFY(manual && automatic);
    // The two buttons are exclusive: checking one unchecks the other.
    manual->setChecked(true);
    // Both pictures are of the same button, so its caption and size cannot account for a
    // difference.
    const QImage manualChecked = shot(manual);
    automatic->setChecked(true);
    QVERIFY(!manual->isChecked());
    const QImage manualUnchecked = shot(manual);
    // More pixels must differ than one full row of the button holds: at a width of 120, at least
    // 121.
    QVERIFY2(differingPixels(manualChecked, manualUnchecked) > manualChecked.width(),
        "the checked work-mode button looks like the unchecked one");

    // A tile of colour 0 (unused) shows its checked state as well, in both modes.
    const QList<DebugOutPlate *> plates = page->findChildren<DebugOutPlate *>();
    QVERIFY(plates.size() >= 2);
    // The first two tiles differ only in being controlled or not, and are compared once enabled
    // and once disabled.
    for (bool enabled : { true, false }) {
        for (DebugOutPlate *plate : plates.mid(0, 2)) {
            plate->setColorCode(0);
            plate->setControlEnabled(enabled);
        }
        plates.at(0)->setControlled(true);
        plates.at(1)->setControlled(false);
        auto *on = plates.at(0)->findChild<QPushButton *>(QStringLiteral("control"));
        auto *off = plates.at(1)->findChild<QPushButton *>(QStringLiteral("control"));
        QVERIFY(on && off);
        QVERIFY2(differingPixels(shot(on), shot(off)) > on->width(), enabled ? "enabled tile" : "disabled tile");
    }
}

void TestFormLooks::outputPage_headerKeepsItsHeightForEveryWarning_data()
{
    // Runs over the same two kinds of page, with the same column.
    outputPage_checkedModeButtonStandsOut_data();
}

void TestFormLooks::outputPage_headerKeepsItsHeightForEveryWarning()
{
    QFETCH(int, kind);

    const std::unique_ptr<QWidget> page = outputPage(kind);
    // The narrowest the window lays the page out, and a wide one.
    for (int width : { 900, 1500 }) {
        showPage(page.get(), QSize(width, 900));
        auto *warning = page->findChild<QLabel *>(QStringLiteral("label_id"));
        auto *tiles = page->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
        QVERIFY(warning && tiles);

        // The position of the tiles under an empty warning is the reference for all the texts that
        // follow.
        warning->setText(QString());
        // The layout is worked out at once instead of at the next event, so the geometry read
        // below is current.
        page->layout()->activate();
        const QRect tilesAt = tiles->geometry();

        QStringList texts;
        // 15 codes through both functions give 30 texts, each with 65535, the largest 16-bit
        // number, for both arguments.
        for (int code = 0; code <= 14; ++code) {
            texts << ControllerMessages::warningText(code, 65535, 65535)
                  << ControllerMessages::warningText32(code, 65535, 65535);
        }
        for (const QString &text : qAsConst(texts)) {
            warning->setText(text);
            page->layout()->activate();
            QCoreApplication::processEvents();
            // A header that grew with its text would push the tiles down or shrink them.
            QCOMPARE(tiles->geometry(), tilesAt);
            // Every line of the text fits the label.
            QVERIFY2(warning->heightForWidth(warning->contentsRect().width()) <= warning->contentsRect().height(),
                qPrintable(text));
        }
        // Hidden again, so that the next width is set on a hidden page and showPage() waits for a
        // new exposure.
        page->hide();
    }
}

void TestFormLooks::stageCallButtons_showCheckedAlsoWhenDisabled()
{
    Programm page;
    showPage(&page, QSize(1200, 800));
    auto *stage = page.findChild<StageWidget *>();
    QVERIFY(stage);
    auto *k1 = stage->findChild<QPushButton *>(QStringLiteral("kvpp1"));
    auto *k2 = stage->findChild<QPushButton *>(QStringLiteral("kvpp2"));
    QVERIFY(k1 && k2 && k1->isCheckable());
    k1->setChecked(true);
    k2->setChecked(false);

    for (bool editable : { true, false }) {
        stage->setEditable(editable);
        QCOMPARE(k1->isEnabled(), editable);
        const QImage checked = shot(k1);
        const QImage unchecked = shot(k2);
        QCOMPARE(checked.size(), unchecked.size());
        // More than a third of the button must be blue: of 40 × 30 = 1200 pixels, at least 401. A
        // thin blue border would not do.
        QVERIFY2(bluePixels(checked) > checked.width() * checked.height() / 3,
            editable ? "enabled checked" : "disabled checked");
        // Not a single blue pixel is allowed, so the accent colour belongs to the checked state
        // alone.
        QCOMPARE(bluePixels(unchecked), 0);
    }
}

void TestFormLooks::lockedProgram_controlsLookMuted()
{
    Programm page;
    showPage(&page, QSize(1200, 800));
    auto *stage = page.findChild<StageWidget *>();
    QVERIFY(stage);
    auto *time = stage->findChild<QSpinBox *>(QStringLiteral("redTime"));
    auto *call = stage->findChild<QPushButton *>(QStringLiteral("kvpp"));
    auto *addStage = page.findChild<QPushButton *>(QStringLiteral("addStage"));
    QVERIFY(time && call && addStage);
    // The value and the checked state are fixed before both series of pictures, so that only
    // enabling and disabling can change the look.
    time->setValue(7);
    call->setChecked(false);

    stage->setEditable(true);
    addStage->setEnabled(true);
    const QImage timeEnabled = shot(time);
    const QImage callEnabled = shot(call);
    const QImage addEnabled = shot(addStage);

    stage->setEditable(false);
    addStage->setEnabled(false);
    const QImage timeDisabled = shot(time);
    const QImage callDisabled = shot(call);
    const QImage addDisabled = shot(addStage);

    // The disabled look is darker (muted field), not lighter, for light and dark controls alike.
    QVERIFY(meanValue(timeDisabled) < meanValue(timeEnabled) - 40);
    // For the buttons any darkening is enough, while the number field has to lose more than 40 of
    // 255.
    QVERIFY(meanValue(callDisabled) < meanValue(callEnabled));
    QVERIFY(meanValue(addDisabled) < meanValue(addEnabled));
    QVERIFY(differingPixels(addDisabled, addEnabled) > addEnabled.width());

    // Greyed, but the value and the captions stay readable: light glyphs on the muted field.
    QCOMPARE(time->palette().color(QPalette::Disabled, QPalette::Text), QColor(150, 150, 150));
    QCOMPARE(addStage->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(150, 150, 150));
    // The inset keeps the border out of the search, and the background is sampled just left of the
    // searched area at half height. An empty box would mean that the caption has sunk into the
    // field.
    QVERIFY(!glyphBox(addDisabled, addDisabled.rect().adjusted(6, 4, -6, -4), QPoint(5, addDisabled.height() / 2))
                 .isEmpty());
}

void TestFormLooks::timePage_stepButtonsAndCalendarButtonAreVisible()
{
    TimePage page(nullptr);
    showPage(&page, QSize(800, 500));
    auto *time = page.findChild<QTimeEdit *>(QStringLiteral("timeEdit_Device"));
    auto *date = page.findChild<QDateEdit *>(QStringLiteral("dateEdit_Device"));
    QVERIFY(time && date);
    QVERIFY(date->calendarPopup());

    // The step buttons stand dark on the light field, their glyphs light on them.
    const QImage timeShot = shot(time);
    // A strip near the right edge that leaves out the outermost pixels: at a width of 120 it
    // covers x from 96 to 115. The field is sampled in a strip of equal size near the left edge.
    const QRect buttons(timeShot.width() - 24, 3, 20, timeShot.height() - 6);
    const QRect field(6, 3, 20, timeShot.height() - 6);
    QVERIFY(meanValue(timeShot, field) > 180);
    QVERIFY(meanValue(timeShot, buttons) < 140);
    // Only the upper half is searched, so the glyph of the down button cannot stand in for a
    // missing up glyph.
    const QRect upHalf(buttons.left(), buttons.top(), buttons.width(), buttons.height() / 2);
    QVERIFY(!glyphBox(timeShot, upHalf, QPoint(buttons.left() + 2, buttons.top() + 3)).isEmpty());

    // The calendar button shows a drop-down arrow, wider and taller than a minus bar.
    const QImage dateShot = shot(date);
    const QRect dropDown(dateShot.width() - 26, 2, 22, dateShot.height() - 4);
    const QRect glyph = glyphBox(dateShot, dropDown, QPoint(dropDown.left() + 3, dropDown.top() + 3));
    // A null box, meaning no light pixel at all, is not valid and fails here before its sides are
    // used.
    QVERIFY(glyph.isValid());
    QVERIFY2(glyph.height() >= 4 && glyph.width() >= 7,
        qPrintable(QStringLiteral("%1x%2").arg(glyph.width()).arg(glyph.height())));
    // A down arrow narrows towards its bottom.
    int topRow = 0, bottomRow = 0;
    const int base = QColor(dateShot.pixel(dropDown.left() + 3, dropDown.top() + 3)).value();
    for (int x = glyph.left(); x <= glyph.right(); ++x) {
        // The comparison adds 0 or 1, so the sums count the light pixels in the first and last row
        // of the glyph. An arrow with 9 on top and 1 at the bottom passes; a bar with equal rows
        // does not.
        topRow += QColor(dateShot.pixel(x, glyph.top())).value() > base + 60;
        bottomRow += QColor(dateShot.pixel(x, glyph.bottom())).value() > base + 60;
    }
    QVERIFY(topRow > bottomRow);
}

void TestFormLooks::combos_keepTheirVisibleItemLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("items");
    // Both lists are longer than 12, the largest limit accepted below, so the limit really has to
    // cut them.
    QTest::newRow("forced program") << "forcedProgramSelection" << 15;
    QTest::newRow("local control stage") << "modeRU" << 33;
}

void TestFormLooks::combos_keepTheirVisibleItemLimit()
{
    QFETCH(QString, name);
    QFETCH(int, items);

    Synchronization page;
    showPage(&page, QSize(1000, 800));
    auto *combo = page.findChild<QComboBox *>(name);
    QVERIFY(combo);
    QCOMPARE(combo->count(), items);
    QVERIFY(combo->maxVisibleItems() >= 5 && combo->maxVisibleItems() <= 12);

    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    // With a style that answers yes to this hint, Qt ignores maxVisibleItems for a combo box that
    // is not editable.
    QVERIFY(!combo->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, combo));

    combo->showPopup();
    QAbstractItemView *view = combo->view();
    // The list may appear a little later than the call, so its visibility is polled instead of
    // checked once.
    QTRY_VERIFY(view->isVisible());
    const int rowHeight = view->sizeHintForRow(0);
    QVERIFY(rowHeight > 0);
    // The division drops a row that is only partly visible: 205 pixels at 20 a row count as 10.
    const int rows = view->viewport()->height() / rowHeight;
    QVERIFY2(rows <= combo->maxVisibleItems(), qPrintable(QString::number(rows)));
    // One row fewer is accepted, as margins can cut the last one: with a limit of 10, 9 or 10
    // whole rows pass.
    QVERIFY(rows >= combo->maxVisibleItems() - 1);
    QVERIFY(view->window()->height() < page.screen()->availableGeometry().height() / 2);
    combo->hidePopup();
}

// The style sheet and the pages need a full QApplication, which this macro creates.
QTEST_MAIN(TestFormLooks)
#include "tst_formlooks.moc"
