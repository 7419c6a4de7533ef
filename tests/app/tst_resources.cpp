/*
 * Checks that the pictures, style sheet and Qt translation linked into the program are there and
 * look as expected, and that TextDocument takes images from the resource tree and not from the
 * disk. Qt Test runs initTestCase first, then each test, once per row if it has a _data twin, with
 * cleanup after every run. The helpers at the top do the measuring: they cut the sheet into
 * selector lists, reduce colours to a family word, and paint or measure a document. The
 * application's style sheet, the message handler and a picture in the working directory would
 * outlive a test, so they are put back.
 */
#include "textdocument.h"

#include <QtTest>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QTextBlock>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// Filled by collectWarnings while it is installed. styleSheet_parseCheck clears it first, so each
// row judges its own messages.
QStringList g_warnings;
// The handler that was active before collectWarnings. It is needed both to pass messages on and to
// restore the old state afterwards.
QtMessageHandler g_testHandler = nullptr;

// Warnings are collected and judged by the test; everything else goes on to Qt Test.
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A collected message is not forwarded, so the warnings expected from the broken sheet do not
    // show up in the test log. Debug, info and fatal messages still reach Qt Test.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings << message;
    else
        g_testHandler(type, context, message);
}

// Gives a null string when the resource cannot be opened. Callers that could pass on an empty
// sheet must check for that themselves, as styleSheet_parseCheck does.
QString builtInStyleSheet()
{
    QFile file(QStringLiteral(":/style.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString withoutComments(QString sheet)
{
    static const QRegularExpression comment(
        QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    return sheet.remove(comment);
}

// The selector lists of the sheet: the text in front of every block.
QStringList selectorLists(const QString &sheet)
{
    QStringList lists;
    // Comments go first, so that braces inside them do not disturb the depth and their text does
    // not end up in a selector list.
    const QString text = withoutComments(sheet);
    int from = 0;
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{')) {
            // Only a brace met at depth 0 ends a selector list. In "A, B { x } C { y }" the first
            // brace gives "A, B"; the closing brace moves the start behind itself, and the next
            // opening brace gives "C".
            if (depth++ == 0)
                lists << text.mid(from, i - from).trimmed();
        } else if (text.at(i) == QLatin1Char('}')) {
            --depth;
            from = i + 1;
        }
    }
    return lists;
}

// Reduces a colour to one word, so that tests need not know exact shades. The hue limits are in
// degrees. For example, the red of writeRedPicture, (213, 48, 50), has a saturation of about 197
// and a hue of 359, and so counts as "red".
QString familyOf(const QColor &colour)
{
    // Greys must be sorted out before the hue is looked at: Qt reports hue -1 for a colour without
    // one, and -1 would pass the test for red below.
    if (colour.hsvSaturation() < 40)
        return colour.value() >= 235 ? QStringLiteral("white")
                                     : (colour.value() >= 150 ? QStringLiteral("light") : QStringLiteral("dark"));
    const int hue = colour.hsvHue();
    // Red lies on both sides of hue 0, so it takes the two ends of the circle.
    if (hue < 16 || hue >= 340)
        return QStringLiteral("red");
    if (hue < 40)
        return QStringLiteral("orange");
    if (hue < 70)
        return QStringLiteral("yellow");
    if (hue < 170)
        return QStringLiteral("green");
    if (hue < 260)
        return QStringLiteral("blue");
    // Hues from 260 to 339, violet to pink, have no name of their own, and no test expects them.
    return QStringLiteral("other");
}

// Colour family of the opaque part of a picture, for telling a red lamp from a green one.
QString colourFamily(const QImage &picture)
{
    // A missing picture stays a null image of size 0 by 0, so both loops are skipped and the
    // answer is "transparent". No row expects that word, so such a row fails with a readable
    // message.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    qint64 red = 0, green = 0, blue = 0, count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Pixels less than half opaque are left out, so neither the clear background nor the
            // faint part of a smoothed edge shifts the average.
            if (qAlpha(pixel) < 128)
                continue;
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    }
    if (count == 0)
        return QStringLiteral("transparent");
    // The average is judged, not the most frequent colour. One white pixel and one pure blue pixel
    // give (127, 127, 255), which has hue 240 and saturation 128 and therefore counts as "blue".
    return familyOf(QColor(int(red / count), int(green / count), int(blue / count)));
}

// Judges each pixel by itself, unlike colourFamily, and ignores alpha. It is meant for pages from
// render, where the white ground is already opaque.
int pixelsOfFamily(const QImage &image, const QString &family)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (familyOf(QColor(image.pixel(x, y))) == family)
                ++count;
        }
    }
    return count;
}

// Paints the document at its own pixel size on a white page. Whatever lies beyond 500 by 200 is
// cut off, so a picture added to the resolver test has to fit in there for its pixels to be
// counted.
QImage render(QTextDocument *doc)
{
    QImage canvas(500, 200, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    doc->drawContents(&painter);
    painter.end();
    return canvas;
}

// The laid-out size of the first image of a document.
QSizeF firstImageSize(QTextDocument *doc)
{
    // An image sits in the text as a character with an image format, so it is found by walking the
    // fragments of each block in document order. The search stops at the first one.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                // The size comes from the handler that the layout itself uses for images, so it
                // includes any scaling done there for the paint device or a width attribute.
                QTextObjectInterface *handler = doc->documentLayout()->handlerForObject(QTextFormat::ImageObject);
                return handler ? handler->intrinsicSize(doc, fragment.position(), fragment.charFormat()) : QSizeF();
            }
        }
    }
    // A document without images gives an invalid size. QSizeF() is -1 by -1 as well, so it
    // compares equal to this.
    return QSizeF(-1, -1);
}

void writeRedPicture(const QString &path)
{
    // 37 by 23 is the size of no built-in picture in the tables below, so a picture read from the
    // disk cannot pass for one of them.
    QImage image(37, 23, QImage::Format_ARGB32);
    image.fill(QColor(0xD5, 0x30, 0x32));
    // A failure here returns from this helper only. The running test is marked as failed but goes
    // on.
    QVERIFY(image.save(path, "PNG"));
}

} // namespace

// The built-in resource tree: images, style sheet and Qt's translation, and
// the report document that resolves image names to it.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void treeIsRegisteredWithoutInitCall();

    void image_hasItsPixelSize_data();
    void image_hasItsPixelSize();
    void image_hasItsColour_data();
    void image_hasItsColour();
    void emptyControlIcon_isFullyTransparent();
    void svgImage_hasItsSize_data();
    void svgImage_hasItsSize();

    void qtTranslation_loads();

    void styleSheet_isUtf8TextWithRussianSections();
    void styleSheet_parseCheck_data();
    void styleSheet_parseCheck();
    void styleSheet_givesConnectionPageItsLook();
    void styleSheet_selectsName_data();
    void styleSheet_selectsName();
    void styleSheet_imagesExist();
    void styleSheet_beeperScheduleHandle_isSubControl();

    void textDocument_resolvesOnlyOwnImages_data();
    void textDocument_resolvesOnlyOwnImages();
    void textDocument_otherResourceKinds_areNotResolved();
    void textDocument_imageKeepsPhysicalSizeOnPrinter();

private:
    // Lives as long as the test object, because the data function and the test must arrive at the
    // same path in it. The directory and its files go when the object is destroyed.
    QTemporaryDir m_tempDir;
};

void TestResources::initTestCase()
{
    // The data rows of the resolver test build paths in this directory. If it could not be made,
    // Qt Test runs none of the tests.
    QVERIFY(m_tempDir.isValid());
}

void TestResources::cleanup()
{
    // The sheet belongs to the whole application and would restyle the widgets of the next test.
    // Qt Test calls this also after a test that failed halfway, so tests need not tidy up before
    // each check.
    qApp->setStyleSheet(QString());
    // Written by textDocument_resolvesOnlyOwnImages into the working directory. After the other
    // tests there is nothing to remove, and the call just returns false.
    QFile::remove(QStringLiteral("crafted.png"));
}

void TestResources::treeIsRegisteredWithoutInitCall()
{
    // Nothing in this program calls Q_INIT_RESOURCE: the tree must come with
    // the link of velkorn_app alone.
    QVERIFY(QFile::exists(QStringLiteral(":/style.qss")));
    QVERIFY(QFile::exists(QStringLiteral(":/img/connection.png")));
    QVERIFY(QFile::exists(QStringLiteral("://translations/qtbase_ru.qm")));
}

void TestResources::image_hasItsPixelSize_data()
{
    // The values of each row must follow in the order and with the types of these columns, and
    // QFETCH finds them by the column name. Plain literals are turned into QString by Qt Test.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // Used for every 100 by 100 picture in the table, not only for the lamps.
    const QSize lampSize(100, 100);
    QTest::newRow("connection") << ":/img/connection.png" << QSize(200, 200);
    QTest::newRow("powerout0") << ":/img/powerout0.png" << lampSize;
    QTest::newRow("powerout1") << ":/img/powerout1.png" << lampSize;
    QTest::newRow("powerout2") << ":/img/powerout2.png" << lampSize;
    QTest::newRow("powerout3") << ":/img/powerout3.png" << lampSize;
    QTest::newRow("poweroutP") << ":/img/poweroutP.png" << lampSize;
    QTest::newRow("poweroutK1") << ":/img/poweroutK1.png" << QSize(96, 96);
    QTest::newRow("poweroutK2") << ":/img/poweroutK2.png" << QSize(96, 96);
    QTest::newRow("control_icon_checked") << ":/img/control_icon_checked.png" << lampSize;
    QTest::newRow("control_icon_unchecked") << ":/img/control_icon_unchecked.png" << lampSize;
    QTest::newRow("control_icon_empty") << ":/img/control_icon_empty.png" << lampSize;
    QTest::newRow("control_icon_pressed") << ":/img/control_icon_pressed.png" << lampSize;
    QTest::newRow("type_car") << ":/img/type_car.png" << lampSize;
    QTest::newRow("type_ped") << ":/img/type_ped.png" << lampSize;
    QTest::newRow("type_section") << ":/img/type_section.png" << lampSize;
    QTest::newRow("type_unused") << ":/img/type_unused.png" << lampSize;
    QTest::newRow("red") << ":/img/red.png" << QSize(150, 70);
    QTest::newRow("yellow") << ":/img/yellow.png" << QSize(150, 70);
    QTest::newRow("yellowred") << ":/img/yellowred.png" << QSize(150, 70);
    QTest::newRow("greenshort") << ":/img/greenshort.png" << QSize(150, 70);
    QTest::newRow("redlong") << ":/img/redlong.png" << QSize(200, 35);
    QTest::newRow("green") << ":/img/green.png" << QSize(200, 35);
    QTest::newRow("greenblink") << ":/img/greenblink.png" << QSize(200, 35);
    QTest::newRow("debug_error") << ":/img/debug_error.png" << lampSize;
    QTest::newRow("lock") << ":/img/lock.png" << QSize(25, 25);
    QTest::newRow("directions_hint") << ":/img/directions_hint.png" << QSize(170, 391);
    QTest::newRow("checkmark_checked") << ":/img/checkmark_checked.png" << lampSize;
    QTest::newRow("checkmark_unchecked") << ":/img/checkmark_unchecked.png" << lampSize;
    QTest::newRow("checkmark_checked-30") << ":/img/checkmark_checked-30.png" << QSize(30, 30);
    QTest::newRow("checkmark_unchecked-30") << ":/img/checkmark_unchecked-30.png" << QSize(30, 30);
    QTest::newRow("checkmark_checked-30-disabled") << ":/img/checkmark_checked-30-disabled.png" << QSize(30, 30);
    QTest::newRow("checkmark_unchecked-30-disabled") << ":/img/checkmark_unchecked-30-disabled.png" << QSize(30, 30);
    QTest::newRow("sb_plus") << ":/img/sb_plus.png" << QSize(5, 5);
    QTest::newRow("sb_minus") << ":/img/sb_minus.png" << QSize(5, 5);
    QTest::newRow("drop_arrow") << ":/img/drop_arrow.png" << QSize(11, 7);
    QTest::newRow("connectionIndicator_connected") << ":/img/connectionIndicator_connected.png" << QSize(60, 60);
    QTest::newRow("connectionIndicator_disconnected") << ":/img/connectionIndicator_disconnected.png" << QSize(60, 60);
    QTest::newRow("connectionIndicator_debug") << ":/img/connectionIndicator_debug.png" << QSize(60, 60);
    QTest::newRow("connectionIndicator_sim") << ":/img/connectionIndicator_sim.png" << QSize(60, 60);
    QTest::newRow("console/button_off") << ":/img/console/button_off.png" << QSize(90, 180);
    QTest::newRow("console/button_on") << ":/img/console/button_on.png" << QSize(90, 180);
    QTest::newRow("console/btn_up") << ":/img/console/btn_up.png" << QSize(160, 80);
    QTest::newRow("console/btn_down") << ":/img/console/btn_down.png" << QSize(160, 80);
    QTest::newRow("console/button") << ":/img/console/button.png" << QSize(180, 90);
    QTest::newRow("console/switch_on") << ":/img/console/switch_on.png" << QSize(300, 300);
    QTest::newRow("console/switch_off") << ":/img/console/switch_off.png" << QSize(300, 300);
}

void TestResources::image_hasItsPixelSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    const QImage image(path);
    // A missing or undecodable file gives a null image, and the row stops here with its path
    // before a pixel is read.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    // Flat icons on a transparent background: the corner shows through.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestResources::image_hasItsColour_data()
{
    QTest::addColumn<QString>("path");
    // The family is that of the average over the opaque pixels, as colourFamily works it out. A
    // picture with several colours must be entered under its mean colour.
    QTest::addColumn<QString>("family");

    QTest::newRow("unlit lamp") << ":/img/powerout0.png"
                                << "dark";
    QTest::newRow("red lamp") << ":/img/powerout1.png"
                              << "red";
    QTest::newRow("yellow lamp") << ":/img/powerout2.png"
                                 << "yellow";
    QTest::newRow("green lamp") << ":/img/powerout3.png"
                                << "green";
    QTest::newRow("orange lamp") << ":/img/poweroutP.png"
                                 << "orange";
    QTest::newRow("K1 badge") << ":/img/poweroutK1.png"
                              << "yellow";
    QTest::newRow("K2 badge") << ":/img/poweroutK2.png"
                              << "yellow";
    QTest::newRow("control on") << ":/img/control_icon_checked.png"
                                << "orange";
    // "white" asks for an average with little colour and a brightness of at least 235. Between 150
    // and 234 the word is "light", as for the unused type below.
    QTest::newRow("control off") << ":/img/control_icon_unchecked.png"
                                 << "white";
    QTest::newRow("car") << ":/img/type_car.png"
                         << "blue";
    QTest::newRow("pedestrian") << ":/img/type_ped.png"
                                << "blue";
    QTest::newRow("section") << ":/img/type_section.png"
                             << "blue";
    QTest::newRow("unused") << ":/img/type_unused.png"
                            << "light";
    QTest::newRow("red bar") << ":/img/red.png"
                             << "red";
    QTest::newRow("yellow bar") << ":/img/yellow.png"
                                << "yellow";
    QTest::newRow("green short bar") << ":/img/greenshort.png"
                                     << "green";
    QTest::newRow("red long bar") << ":/img/redlong.png"
                                  << "red";
    QTest::newRow("green long bar") << ":/img/green.png"
                                    << "green";
    QTest::newRow("blinking green bar") << ":/img/greenblink.png"
                                        << "green";
    QTest::newRow("error") << ":/img/debug_error.png"
                           << "red";
    QTest::newRow("lock") << ":/img/lock.png"
                          << "white";
    QTest::newRow("connection") << ":/img/connection.png"
                                << "white";
    QTest::newRow("checked box") << ":/img/checkmark_checked.png"
                                 << "light";
    QTest::newRow("unchecked box") << ":/img/checkmark_unchecked.png"
                                   << "dark";
    QTest::newRow("checked box 30") << ":/img/checkmark_checked-30.png"
                                    << "light";
    QTest::newRow("unchecked box 30") << ":/img/checkmark_unchecked-30.png"
                                      << "dark";
    QTest::newRow("plus") << ":/img/sb_plus.png"
                          << "light";
    QTest::newRow("minus") << ":/img/sb_minus.png"
                           << "light";
}

void TestResources::image_hasItsColour()
{
    QFETCH(QString, path);
    QFETCH(QString, family);

    QCOMPARE(colourFamily(QImage(path)), family);
}

void TestResources::emptyControlIcon_isFullyTransparent()
{
    const QImage image = QImage(QStringLiteral(":/img/control_icon_empty.png")).convertToFormat(QImage::Format_ARGB32);
    // Without this check a missing file would pass, since a null image has no pixels and the loop
    // would compare nothing.
    QVERIFY(!image.isNull());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }
    // The disabled check boxes are drawn darker than the enabled ones.
    const QImage enabled(QStringLiteral(":/img/checkmark_unchecked-30.png"));
    const QImage disabled(QStringLiteral(":/img/checkmark_unchecked-30-disabled.png"));
    // One pixel near the middle of the 30 by 30 pictures stands for the whole box. Both files have
    // their size checked in image_hasItsPixelSize.
    QVERIFY(QColor(disabled.pixel(15, 15)).value() < QColor(enabled.pixel(15, 15)).value());
}

void TestResources::svgImage_hasItsSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // These are the sizes of the PNG files with the same names in the table above. A change to one
    // set of pictures needs the same change in the other.
    QTest::newRow("button_on") << ":/img/console/button_on.svg" << QSize(90, 180);
    QTest::newRow("button_off") << ":/img/console/button_off.svg" << QSize(90, 180);
    QTest::newRow("btn_up") << ":/img/console/btn_up.svg" << QSize(160, 80);
    QTest::newRow("btn_down") << ":/img/console/btn_down.svg" << QSize(160, 80);
}

void TestResources::svgImage_hasItsSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is read as plain XML, so the size can be checked even where Qt has no SVG plug-in.
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
    // Both attributes must be bare whole numbers: "90" gives 90, while "90px" or a missing
    // attribute gives 0 and fails the row.
    QCOMPARE(QSize(xml.attributes().value(QLatin1String("width")).toInt(),
                 xml.attributes().value(QLatin1String("height")).toInt()),
        size);
    // The reader reports only errors it has reached, so the rest of the file is read as well. The
    // loop also ends at an error, because atEnd() is then true.
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // With Qt's SVG plug-in installed the file also renders at that size.
    if (QImageReader::supportedImageFormats().contains("svg"))
        QCOMPARE(QImage(path).size(), size);
}

void TestResources::qtTranslation_loads()
{
    // The path spelled as start-up spells it.
    const QString path = QStringLiteral("://translations/qtbase_ru.qm");
    QVERIFY(QFile::exists(path));
    QTranslator translator;
    QVERIFY(translator.load(path));
    QVERIFY(!translator.isEmpty());
    // The translator is asked directly and is not installed, so the language of the other tests
    // stays as it is. A text it does not know would come back as a null string.
    QCOMPARE(translator.translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

void TestResources::styleSheet_isUtf8TextWithRussianSections()
{
    QFile file(QStringLiteral(":/style.qss"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() > 20000);
    QVERIFY(!bytes.contains('\0'));
    const QString text = QString::fromUtf8(bytes);
    // Decoding puts the replacement character in place of bytes that are not valid UTF-8.
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    // The way back must give the very same bytes. This also catches a byte order mark at the
    // start, which decoding drops.
    QCOMPARE(text.toUtf8(), bytes);
    QVERIFY(text.contains(QStringLiteral("/* Страница подключения */")));
    QVERIFY(text.contains(QStringLiteral("/* Главное окно */")));
    // Counted over the whole text, comments included, so braces inside comments have to be paired
    // too.
    QCOMPARE(text.count(QLatin1Char('{')), text.count(QLatin1Char('}')));
    // A lower limit against a truncated sheet. Adding rules needs no change here, but removing
    // many does.
    QVERIFY(selectorLists(text).size() >= 150);
}

void TestResources::styleSheet_parseCheck_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("parses");

    QTest::newRow("built-in sheet") << builtInStyleSheet() << true;
    // The same check must notice a broken sheet, or it proves nothing.
    QTest::newRow("broken sheet") << QStringLiteral("#ConnectionSetup QLabel { color: white; }\n}}\n") << false;
}

void TestResources::styleSheet_parseCheck()
{
    QFETCH(QString, sheet);
    QFETCH(bool, parses);

    // An empty sheet raises no warnings and would pass as a good one.
    QVERIFY(!sheet.isEmpty());
    g_warnings.clear();
    // No check that can return early may stand between this line and the one that restores the
    // handler. Otherwise the collector would stay installed and swallow the warnings of later
    // tests.
    g_testHandler = qInstallMessageHandler(collectWarnings);
    qApp->setStyleSheet(sheet);
    {
        // Setting a sheet is not enough: the rules are worked out for real widgets. These live in
        // a block of their own, so that warnings from their destruction are collected too.
        QWidget page;
        page.setObjectName(QStringLiteral("ConnectionSetup"));
        auto *box = new QCheckBox(QStringLiteral("Использовать TCP-шлюз"), &page);
        box->ensurePolished();
        page.show();
        // Handles the pending show and paint events while the collector is still installed, so
        // complaints that come up only in drawing are caught.
        QCoreApplication::processEvents();
    }
    qInstallMessageHandler(g_testHandler);

    // Parse errors are picked out first, because they alone decide whether the broken sheet was
    // noticed.
    const QStringList parseWarnings = g_warnings.filter(QStringLiteral("Could not parse"));
    if (parses)
        QVERIFY2(parseWarnings.isEmpty(), qPrintable(parseWarnings.join(QLatin1Char('\n'))));
    else
        QVERIFY(!parseWarnings.isEmpty());
    // The built-in sheet must cause no warning of any kind, parse error or not. Other warnings do
    // not matter for the broken sheet.
    if (parses)
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
}

void TestResources::styleSheet_givesConnectionPageItsLook()
{
    qApp->setStyleSheet(builtInStyleSheet());
    QCOMPARE(qApp->styleSheet(), builtInStyleSheet());

    QWidget page;
    // The rules of this page are bound to the object name, so the test can use a plain QWidget in
    // place of the real form.
    page.setObjectName(QStringLiteral("ConnectionSetup"));
    auto *tcp = new QCheckBox(QStringLiteral("Использовать TCP-шлюз"), &page);
    auto *ip = new QLineEdit(&page);
    auto *address = new QSpinBox(&page);
    auto *list = new QListWidget(&page);
    list->setObjectName(QStringLiteral("controllersListWidget"));
    // A parent without that name, for comparison: its check box must keep the ordinary look.
    QWidget elsewhere;
    auto *plainBox = new QCheckBox(QStringLiteral("x"), &elsewhere);
    // The widgets are never shown, so they have to be polished by hand. Until then their palettes
    // and size hints do not yet carry the style sheet.
    for (QWidget *w : { static_cast<QWidget *>(tcp), static_cast<QWidget *>(ip), static_cast<QWidget *>(address),
             static_cast<QWidget *>(list), static_cast<QWidget *>(plainBox) })
        w->ensurePolished();

    QCOMPARE(tcp->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(ip->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(ip->palette().color(QPalette::Base), QColor(80, 80, 80));
    // The spin box has colours opposite to those of the line edit, dark on light, so a rule that
    // reaches the wrong class shows up here.
    QCOMPARE(address->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(address->palette().color(QPalette::Base), QColor(220, 220, 220));
    QCOMPARE(list->palette().color(QPalette::Base), QColor(80, 80, 80));
    // The 20-pixel left margin and the 30-pixel indicator widen the box.
    QVERIFY(tcp->sizeHint().width() >= plainBox->sizeHint().width() + 20);
    QVERIFY(tcp->sizeHint().height() >= 30);
    // Outside the page the rules do not apply.
    QVERIFY(plainBox->palette().color(QPalette::WindowText) != QColor(Qt::white));
}

void TestResources::styleSheet_selectsName_data()
{
    QTest::addColumn<QString>("selector");

    // Object names of the forms, as "#name".
    const char *objectNames[] = { "ConnectionSetup", "Direction", "Programm", "Debuger", "WeekPlane", "Synchronization",
        "BeeperConfig", "BeeperSchedule", "BeeperScheduleElement", "VirtualConsole", "Connecting", "CurrentWidget",
        "PowerOut", "PowerOut2", "clock", "frame", "label_Port", "mainMenuBar", "scrollArea",
        "scrollAreaWidgetContents", "scrollAreaWidgetContents_2", "hintLabel", "additionalKeysCB", "CurrentHeader",
        "lineEdit", "label_Number", "programsSelector", "stageTimeLabel", "StageWidget", "controlsPanel", "stagesList",
        "stageInfoFrame", "stageNumberLabel", "stageButtonsFrame", "kvpp1", "kvpp2", "kvpp", "blinkGreenFrame",
        "label_state", "infoBox", "label_takt", "label_time", "label_programm", "label_takt_text", "label_time_text",
        "label_programm_text", "tableView", "log_text", "upperFrame", "lowerFrame", "upperLabel", "lowerLabel",
        "label_num", "controllersListWidget", "connectionInfoLabel", "label", "label_2", "label_8", "corrFrame",
        "stFrame", "pushButton_write", "pushButton_read", "greenTime", "stageTime", "stageTime_blink", "elementNumber",
        "volume", "listWidget", "pushButton_phase_1", "pushButton_phase_8", "pushButton_reset", "toolButton_mode" };
    // The row is called "clock" and its selector is "#clock". The mark at the front also tells the
    // test which kind of name it has.
    for (const char *name : objectNames)
        QTest::newRow(name) << QLatin1Char('#') + QLatin1String(name);

    // Class names, matched as type selectors.
    const char *classNames[] = { "Velkorn", "QDialog", "QComboBox", "StageWidget", "StageWidgetHeader", "DebugWidget",
        "ScheduleWidget", "BeeperScheduleElement" };
    // StageWidget and BeeperScheduleElement are in both lists, once as an object name and once as
    // a class. The prefix keeps their row names apart.
    for (const char *name : classNames)
        QTest::newRow(qPrintable(QStringLiteral("class ") + QLatin1String(name))) << QString::fromLatin1(name);
}

void TestResources::styleSheet_selectsName()
{
    QFETCH(QString, selector);

    // A whole name: "#kvpp" must not be satisfied by "#kvpp1", nor "StageWidget" by "StageWidgetHeader".
    const QString lead = selector.startsWith(QLatin1Char('#')) ? QString() : QStringLiteral("(?:^|[\\s,>])");
    // For "#kvpp" the text "#kvpp, #clock" matches, while "#kvpp1" does not, because a word
    // character or hyphen may not follow. A class name must also stand at the start or after a
    // space, comma or ">", so "#StageWidget" does not count as the class StageWidget.
    const QRegularExpression pattern(lead + QRegularExpression::escape(selector) + QStringLiteral("(?![\\w-])"));
    // Only the text in front of the blocks is searched, so a name inside a declaration or a
    // comment does not count.
    const QStringList lists = selectorLists(builtInStyleSheet());
    bool found = false;
    for (const QString &list : lists)
        found = found || pattern.match(list).hasMatch();
    QVERIFY2(found, qPrintable(selector));
}

void TestResources::styleSheet_imagesExist()
{
    static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    // A picture named only in a comment need not exist.
    const QString sheet = withoutComments(builtInStyleSheet());
    QStringList names;
    // The capture runs up to the next closing bracket, and spaces around the name are cut off:
    // "url( :/img/lock.png )" gives ":/img/lock.png". A name in quotes would keep them and fail
    // the prefix check below.
    for (auto it = url.globalMatch(sheet); it.hasNext();)
        names << it.next().captured(1).trimmed();
    // Makes sure the pattern still finds something. With an empty list the loop below would check
    // nothing and the test would pass.
    QVERIFY(names.size() > 20);
    for (const QString &name : qAsConst(names)) {
        QVERIFY2(name.startsWith(QLatin1String(":/img/")), qPrintable(name));
        QVERIFY2(!QImage(name).isNull(), qPrintable(name));
    }
}

void TestResources::styleSheet_beeperScheduleHandle_isSubControl()
{
    // Written as a sub-control, so the beeper schedule's handle gets the colour of the other lists.
    const QString sheet = withoutComments(builtInStyleSheet());
    QVERIFY(sheet.contains(QStringLiteral("#BeeperSchedule #lowerFrame QScrollBar::handle:vertical")));
    // With a single colon Qt reads the word as a state of the scroll bar, not as a part of it. The
    // correct spelling with two colons does not contain this text.
    QVERIFY(!sheet.contains(QStringLiteral("QScrollBar:handle")));
}

void TestResources::textDocument_resolvesOnlyOwnImages_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("size"); // invalid: not resolved
    QTest::addColumn<QString>("family");

    // initTestCase has run by now, so the directory exists. The file itself is written later, by
    // the test.
    const QString absolute = m_tempDir.filePath(QStringLiteral("crafted.png"));
    QTest::newRow("relative to the resource root") << "img/type_ped.png" << QSize(100, 100) << "blue";
    QTest::newRow("car, relative") << "img/type_car.png" << QSize(100, 100) << "blue";
    QTest::newRow("with the resource prefix") << ":/img/red.png" << QSize(150, 70) << "red";
    QTest::newRow("green bar with the prefix") << ":/img/green.png" << QSize(200, 35) << "green";
    QTest::newRow("qrc url") << "qrc:/img/redlong.png" << QSize(200, 35) << "red";
    // From here on the rows must not resolve. Their family is the colour of the planted pictures,
    // and the test demands that not one such pixel appears.
    QTest::newRow("absolute path") << absolute << QSize() << "red";
    QTest::newRow("file url") << QUrl::fromLocalFile(absolute).toString() << QSize() << "red";
    QTest::newRow("working directory") << "crafted.png" << QSize() << "red";
    // Begins like a permitted name but leads back to the planted file in the working directory.
    QTest::newRow("out of img") << "img/../crafted.png" << QSize() << "red";
    QTest::newRow("system file") << "/etc/hostname" << QSize() << "red";
    QTest::newRow("unknown image") << "img/none.png" << QSize() << "red";
}

void TestResources::textDocument_resolvesOnlyOwnImages()
{
    QFETCH(QString, source);
    QFETCH(QSize, size);
    QFETCH(QString, family);

    // Red pictures where a crafted report could reach them on the disk.
    writeRedPicture(m_tempDir.filePath(QStringLiteral("crafted.png")));
    // A relative name ends up in the working directory, where the "crafted.png" row would find it.
    // cleanup removes it after every row.
    writeRedPicture(QStringLiteral("crafted.png"));

    TextDocument doc;
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(source));
    // The same name is now tried the way a report uses it, through the HTML. Escaping keeps a
    // quote or "&" in the name from changing the tag.
    doc.setHtml(QStringLiteral("<p><img src=\"%1\"></p>").arg(source.toHtmlEscaped()));
    const QImage page = render(&doc);

    if (size.isValid()) {
        QCOMPARE(resource.userType(), int(QMetaType::QImage));
        QCOMPARE(resource.value<QImage>().size(), size);
        QCOMPARE(firstImageSize(&doc), QSizeF(size));
        // Only a share of the area is required, as the pictures have transparent parts. For 100 by
        // 100 that means more than 1250 blue pixels.
        QVERIFY(pixelsOfFamily(page, family) > size.width() * size.height() / 8);
    } else {
        QVERIFY(!resource.isValid());
        QCOMPARE(firstImageSize(&doc), QSizeF());
        // Holds even if a picture were drawn without being reported as a resource: any red on the
        // page fails the row.
        QCOMPARE(pixelsOfFamily(page, family), 0);
    }
}

void TestResources::textDocument_otherResourceKinds_areNotResolved()
{
    TextDocument doc;
    QVERIFY(!doc.resource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral(":/style.qss"))).isValid());
    // The last two lines use the same name and differ only in the kind asked for, which shows that
    // the kind decides and not the name.
    QVERIFY(!doc.resource(QTextDocument::HtmlResource, QUrl(QStringLiteral("img/type_car.png"))).isValid());
    QVERIFY(doc.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("img/type_car.png"))).isValid());
}

void TestResources::textDocument_imageKeepsPhysicalSizeOnPrinter()
{
    // Laid out for a device of twice the screen resolution, an image takes
    // twice the device pixels, as Qt's own image handler does on a printer.
    QImage device(10, 10, QImage::Format_ARGB32);
    // Qt wants dots per metre: 192 / 0.0254 is about 7559, which Qt turns back into 192 dots per
    // inch.
    device.setDotsPerMeterX(qRound(192 / 0.0254));
    device.setDotsPerMeterY(qRound(192 / 0.0254));
    TextDocument doc;
    // The layout keeps a pointer to the device. The device is declared before the document, and so
    // is destroyed after it.
    doc.documentLayout()->setPaintDevice(&device);
    doc.setHtml(QStringLiteral("<img src=\"img/type_section.png\"> <img src=\":/img/yellow.png\" width=\"75\">"));
    // The picture is 100 by 100, doubled for the device. firstImageSize does not look at the
    // second image, so that one gets a document of its own below.
    QCOMPARE(firstImageSize(&doc), QSizeF(200, 200));

    doc.setHtml(QStringLiteral("<img src=\":/img/yellow.png\" width=\"75\">"));
    // The width attribute counts in screen pixels: 75 becomes 150. The height is not given and
    // follows the 150 by 70 picture: 35, doubled to 70.
    QCOMPARE(firstImageSize(&doc), QSizeF(150, 70));
}

// Creates the QApplication that qApp, the widgets and the document layout rely on. The include
// after it brings in the moc code, needed here because the class with Q_OBJECT is declared in a
// source file.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
