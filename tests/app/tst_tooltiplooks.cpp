// Every tooltip of every page of every kind, as the program styles it, reads
// as dark text on light or light text on dark: a widget's style without a
// selector is taken by its tooltip too, and a transparent one drew black
// boxes on a desktop without a compositor.

#include "beeperkind.h"
#include "lightskind.h"
#include "mainkinds.h"
#include "projectkinds.h"
#include "recordingsink.h"
#include "stackwidget.h"
#include "velkorn.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QToolTip>
#include <QtTest>

#include <cmath>

namespace {

QString builtInStyleSheet()
{
    QFile file(QStringLiteral(":/style.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast of the text with the background of a tooltip's picture: the
// commonest colour is the background, the one furthest from it the text.
double contrast(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const double b = luminance(background);
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double t = luminance(it.key());
        best = qMax(best, (qMax(b, t) + 0.05) / (qMin(b, t) + 0.05));
    }
    return best;
}

QWidget *shownTooltip()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

class TestTooltipLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tooltips_readOnEveryPage_data();
    void tooltips_readOnEveryPage();
};

void TestTooltipLooks::initTestCase()
{
    registerLightsKind();
    registerMainKinds();
    registerBeeperKind();
    const QString sheet = builtInStyleSheet();
    QVERIFY(!sheet.isEmpty());
    qApp->setStyleSheet(sheet);
}

void TestTooltipLooks::tooltips_readOnEveryPage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hasTooltips"); // the sound-signal pages carry none
    QTest::newRow("lights") << 1 << true;
    QTest::newRow("sound signal") << 2 << false;
    QTest::newRow("main") << 4 << true;
    QTest::newRow("main, 32 outputs") << 5 << true;
}

void TestTooltipLooks::tooltips_readOnEveryPage()
{
    QFETCH(int, kind);
    QFETCH(bool, hasTooltips);
    testsupport::RecordingSink sink;
    Velkorn window;
    window.resize(1280, 900);
    QVERIFY(window.newProject(kind));
    window.show();
    // Each page's own widgets and tooltips as the page builds them when shown.
    for (StackWidget *page : window.findChildren<StackWidget *>())
        page->loadPage();
    const bool keepShots = qEnvironmentVariableIsSet("VELKORN_TOOLTIP_SHOTS");
    int seen = 0;
    QSet<QString> shot;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        const QString tip = widget->toolTip();
        if (tip.isEmpty())
            continue;
        QToolTip::showText(widget->mapToGlobal(widget->rect().center()), tip, widget);
        QWidget *label = shownTooltip();
        QVERIFY2(label, qPrintable(tip));
        const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString where = QStringLiteral("%1 «%2»").arg(widget->objectName(), tip);
        QVERIFY2(contrast(image) >= 4.5, qPrintable(where));
        if (keepShots && !shot.contains(tip)) {
            shot.insert(tip);
            image.save(QStringLiteral("tooltip-%1-%2.png").arg(kind).arg(shot.size()));
        }
        QToolTip::hideText();
        ++seen;
    }
    QCOMPARE(seen > 0, hasTooltips);
}

QTEST_MAIN(TestTooltipLooks)
#include "tst_tooltiplooks.moc"
