// Draws every PNG image of the program's resources into a directory
// (normally resources/img), each at the pixel size its users expect.

#include "drawings.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextStream>

#include <functional>

using namespace drawings;

namespace {

// One row of the image table: where the file goes, how large it must be, and how to draw it.
// Building a row draws nothing, since the picture only comes into being when main() calls draw.
struct Picture
{
    // Relative to the output directory given on the command line; it may contain a subdirectory,
    // as in "console/btn_up.png".
    QString path;
    // Width and height in pixels that the drawn image must have. It is not passed to draw, only
    // compared with the result, so a size changed here must also be changed in the drawing call.
    QSize size;
    // Takes no arguments, so drawing functions with parameters are wrapped in a lambda that fixes
    // them, while those without are stored directly.
    std::function<QImage()> draw;
};

QVector<Picture> pictures()
{
    // Colours are shared by the 100 and 30 pixel check marks, so both sizes match. The disabled
    // set lowers the contrast: tick against box differs by 220 - 45 = 175 levels when enabled but
    // by 150 - 95 = 55 when disabled.
    const QColor checkBox(220, 220, 220);
    const QColor checkBorder(245, 245, 245);
    const QColor checkTick(45, 45, 45);
    const QColor emptyBox(70, 70, 70);
    const QColor emptyBorder(115, 115, 115);
    const QColor disabledBox(150, 150, 150);
    const QColor disabledBorder(165, 165, 165);
    const QColor disabledTick(95, 95, 95);
    const QColor disabledEmptyBox(50, 50, 50);
    const QColor disabledEmptyBorder(75, 75, 75);

    // The check mark lambdas capture by value because they run after this function has returned,
    // when references to the local colours would dangle. Unchecked variants pass a
    // default-constructed, invalid QColor in place of the tick colour.
    return {
        { "connection.png", { 200, 200 }, connectionPlug },
        { "powerout0.png", { 100, 100 }, [] { return lamp(kDarkGrey); } },
        { "powerout1.png", { 100, 100 }, [] { return lamp(kRed); } },
        { "powerout2.png", { 100, 100 }, [] { return lamp(kYellow); } },
        { "powerout3.png", { 100, 100 }, [] { return lamp(kGreen); } },
        { "poweroutP.png", { 100, 100 }, [] { return lamp(kOrange); } },
        { "poweroutK1.png", { 96, 96 }, [] { return waitBoardBadge(1); } },
        { "poweroutK2.png", { 96, 96 }, [] { return waitBoardBadge(2); } },
        { "control_icon_checked.png", { 100, 100 }, [] { return controlOn(kOrange); } },
        { "control_icon_unchecked.png", { 100, 100 }, controlOff },
        { "control_icon_empty.png", { 100, 100 }, [] { return empty(100, 100); } },
        { "control_icon_pressed.png", { 100, 100 }, [] { return controlOn(kOrange.darker(140)); } },
        { "type_car.png", { 100, 100 }, typeCar },
        { "type_ped.png", { 100, 100 }, typePedestrian },
        { "type_section.png", { 100, 100 }, typeSection },
        { "type_unused.png", { 100, 100 }, typeUnused },
        { "red.png", { 150, 70 }, [] { return reportBar(150, 70, kRed, QStringLiteral("К")); } },
        { "yellow.png", { 150, 70 }, [] { return reportBar(150, 70, kYellow, QStringLiteral("Ж")); } },
        { "yellowred.png", { 150, 70 }, reportBarRedYellow },
        { "greenshort.png", { 150, 70 }, [] { return reportBar(150, 70, kGreen, QStringLiteral("З")); } },
        { "redlong.png", { 200, 35 }, [] { return reportBar(200, 35, kRed, QStringLiteral("К")); } },
        { "green.png", { 200, 35 }, [] { return reportBar(200, 35, kGreen, QStringLiteral("З")); } },
        { "greenblink.png", { 200, 35 }, reportBarGreenBlink },
        { "debug_error.png", { 100, 100 }, debugError },
        { "lock.png", { 25, 25 }, lock },
        { "directions_hint.png", { 170, 391 }, directionsHint },
        { "checkmark_checked.png", { 100, 100 }, [=] { return checkmark(100, checkBox, checkBorder, checkTick); } },
        { "checkmark_unchecked.png", { 100, 100 }, [=] { return checkmark(100, emptyBox, emptyBorder, QColor()); } },
        { "checkmark_checked-30.png", { 30, 30 }, [=] { return checkmark(30, checkBox, checkBorder, checkTick); } },
        { "checkmark_unchecked-30.png", { 30, 30 }, [=] { return checkmark(30, emptyBox, emptyBorder, QColor()); } },
        { "checkmark_checked-30-disabled.png", { 30, 30 },
            [=] { return checkmark(30, disabledBox, disabledBorder, disabledTick); } },
        { "checkmark_unchecked-30-disabled.png", { 30, 30 },
            [=] { return checkmark(30, disabledEmptyBox, disabledEmptyBorder, QColor()); } },
        { "sb_plus.png", { 5, 5 }, [] { return stepSign(true); } },
        { "sb_minus.png", { 5, 5 }, [] { return stepSign(false); } },
        { "drop_arrow.png", { 11, 7 }, dropArrow },
        { "connectionIndicator_connected.png", { 60, 60 }, [] { return connectionIndicator(kGreen); } },
        { "connectionIndicator_disconnected.png", { 60, 60 }, [] { return connectionIndicator(kDarkGrey); } },
        { "connectionIndicator_debug.png", { 60, 60 }, [] { return connectionIndicator(kOrange); } },
        { "connectionIndicator_sim.png", { 60, 60 }, [] { return connectionIndicator(kBlue); } },
        { "console/button_off.png", { 90, 180 }, [] { return consoleButton(90, 180, kRed); } },
        { "console/button_on.png", { 90, 180 }, [] { return consoleButton(90, 180, kGreen); } },
        { "console/button.png", { 180, 90 }, [] { return consoleButton(180, 90, kDarkGrey); } },
        { "console/btn_up.png", { 160, 80 }, [] { return consolePushButton(false); } },
        { "console/btn_down.png", { 160, 80 }, [] { return consolePushButton(true); } },
        { "console/switch_on.png", { 300, 300 }, [] { return consoleSwitch(true); } },
        { "console/switch_off.png", { 300, 300 }, [] { return consoleSwitch(false); } },
    };
}

// Letters must not depend on whatever fontconfig picks first: take DejaVu Sans
// from the Debian font package when it is there.
bool loadFont(QTextStream &err)
{
    const QString dir = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    QString family;
    // Either file alone is enough. If both load, the family name reported for the last one is
    // kept.
    for (const QString &file : { QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-Bold.ttf") }) {
        // Returns -1 when the file is missing or cannot be read as a font, which is not an error
        // here: the loop just moves on.
        const int id = QFontDatabase::addApplicationFont(dir + file);
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).constFirst();
    }
    if (family.isEmpty()) {
        // Neither file loaded, so fall back to the first family Qt knows. The images are still
        // produced, but their lettering may differ between machines, hence the message.
        const QStringList families = QFontDatabase().families();
        if (families.isEmpty()) {
            err << "imagegen: no font available for the letters and captions\n";
            return false;
        }
        family = families.constFirst();
        err << "imagegen: DejaVu Sans not found, using " << family << "\n";
    }
    // Must happen before any draw function that writes letters is called, which is why main()
    // calls loadFont() ahead of its loop.
    setFontFamily(family);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to exist before the font database is used. It also takes argc by reference and removes
    // the options Qt itself understands, so "imagegen -platform offscreen out" arrives at the
    // check below with argc equal to 2.
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: imagegen <output directory>\n";
        // Exit code 2 means wrong usage; 1 means that fonts, drawing or writing failed.
        return 2;
    }
    if (!loadFont(err))
        return 1;

    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    int written = 0;
    // Stops at the first failure. Images written before it stay on disk, so a failed run can leave
    // a partly updated directory.
    for (const Picture &picture : pictures()) {
        const QImage image = picture.draw();
        // Catches a table row and its drawing code that disagree before the file is written. A
        // null image is caught as well, because its size is 0 x 0.
        if (image.size() != picture.size) {
            err << "imagegen: " << picture.path << " drawn at the wrong size\n";
            return 1;
        }
        const QString path = outDir.filePath(picture.path);
        // QImage::save() does not create directories, so the parent is made first; this is what
        // creates "console". mkpath() also succeeds when the directory already exists, and an
        // existing image is overwritten.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG")) {
            err << "imagegen: cannot write " << path << "\n";
            return 1;
        }
        ++written;
    }
    out << "imagegen: " << written << " images written to " << outDir.absolutePath() << "\n";
    return 0;
}
