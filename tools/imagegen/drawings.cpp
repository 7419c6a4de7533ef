/*
 * Draws the pictures in code and returns them as QImage values. Most functions hand a lambda to
 * paint(), which prepares a transparent canvas and an antialiased painter without a pen, runs the
 * lambda at once and returns the image; the tiny signs set pixels on a bare canvas instead. Shared
 * helpers supply centred lettering, erased holes, lit discs and exclamation points, and the legend
 * composes finished pictures from the other functions. The one piece of changeable shared state is
 * the font family, so it has to be set before the pictures with text are drawn.
 */
#include "drawings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <functional>

namespace drawings {

namespace {

// Read by font() on every call, so a change affects later pictures and leaves finished ones as
// they are.
QString g_family = QStringLiteral("DejaVu Sans");

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this fill, noise would show wherever a
    // drawing leaves the background open.
    image.fill(Qt::transparent);
    return image;
}

// Runs a drawing on a fresh transparent canvas with antialiasing.
QImage paint(int width, int height, const std::function<void(QPainter &)> &draw)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawings start with fills that have no outline. One that sets a pen has to reset it before
    // its next plain fill, or that shape grows by half the pen width.
    painter.setPen(Qt::NoPen);
    draw(painter);
    // Ends painting before the image is handed out, while the painter still exists in this scope.
    painter.end();
    return image;
}

QFont font(qreal pixelSize, bool bold)
{
    QFont f(g_family);
    // Pixel sizes keep the text independent of the screen's DPI. They are whole numbers, so a
    // report bar 70 high asks for 43.4 and gets 43.
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Text outline centred on a point, so letters do not depend on font hinting.
QPainterPath centredText(const QString &text, const QFont &f, const QPointF &centre)
{
    QPainterPath path;
    path.addText(0, 0, f, text);
    // Centres the inked outline, not the line height or the advance width. The text is laid out
    // with its baseline at the origin, and the shift then moves the middle of its bounding box
    // onto the requested point, so a digit or capital looks centred whatever its ascent.
    const QRectF box = path.boundingRect();
    path.translate(centre - box.center());
    return path;
}

void drawText(QPainter &p, const QString &text, const QFont &f, const QPointF &centre, const QColor &fill,
    const QColor &outline = QColor(), qreal outlineWidth = 0)
{
    const QPainterPath path = centredText(text, f, centre);
    p.save();
    // The outline goes first because the fill then covers its inner half: a width of 5 shows about
    // 2.5 pixels around the letter and leaves the strokes at full thickness. The default invalid
    // colour skips this step.
    if (outline.isValid() && outlineWidth > 0) {
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void clearShape(QPainter &p, const QPainterPath &shape)
{
    p.save();
    // Clear mode erases to transparency whatever is already painted under the shape, so calls must
    // follow the fills they cut into. The brush colour has no effect, but a brush is needed for
    // the shape to cover any pixels.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(shape);
    p.restore();
}

QPainterPath circle(const QPointF &centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A lit disc: darker rim, radial body and a soft highlight.
void drawLitDisc(QPainter &p, const QPointF &centre, qreal radius, const QColor &colour)
{
    p.setBrush(colour.darker(160));
    p.drawEllipse(centre, radius, radius);
    // The gradient's centre sits up and to the left of the disc's, which makes the light seem to
    // come from there. Its radius reaches past the disc's to make up for part of that shift.
    QRadialGradient body(centre - QPointF(radius * 0.25, radius * 0.3), radius * 1.1);
    body.setColorAt(0, colour.lighter(150));
    body.setColorAt(0.7, colour);
    body.setColorAt(1, colour.darker(115));
    p.setBrush(body);
    // The body covers nine tenths of the radius and leaves the darker disc visible as a rim: for
    // radius 46 the body is 41.4 and the rim 4.6 wide.
    const qreal inner = radius * 0.9;
    p.drawEllipse(centre, inner, inner);
    QColor shine(255, 255, 255, 70);
    p.setBrush(shine);
    p.drawEllipse(QRectF(centre.x() - inner * 0.55, centre.y() - inner * 0.8, inner * 1.1, inner * 0.6));
}

void drawExclamation(QPainter &p, const QPointF &centre, qreal height, const QColor &colour)
{
    // All parts derive from the height. For height 80 centred at 50, the width is 16, the bar runs
    // from y 10 to 61.2, and the dot has radius 9.92 and spans 70.16 to 90, which leaves a gap of
    // about 9. The caller must have no pen set, or these parts would thicken.
    const qreal width = height * 0.2;
    p.setBrush(colour);
    const QRectF bar(centre.x() - width / 2, centre.y() - height / 2, width, height * 0.64);
    QPainterPath stroke;
    stroke.moveTo(bar.left(), bar.top() + width / 2);
    stroke.lineTo(bar.right(), bar.top() + width / 2);
    stroke.lineTo(centre.x() + width * 0.32, bar.bottom());
    stroke.lineTo(centre.x() - width * 0.32, bar.bottom());
    stroke.closeSubpath();
    p.drawPath(stroke);
    // Rounds the top: the tapered bar starts half a width lower, so this circle's highest point
    // lands on the top of the requested height.
    p.drawEllipse(QPointF(centre.x(), bar.top() + width / 2), width / 2, width / 2);
    const qreal dot = width * 0.62;
    p.drawEllipse(QPointF(centre.x(), centre.y() + height / 2 - dot), dot, dot);
}

void drawTick(QPainter &p, const QPolygonF &line, const QColor &colour, qreal width)
{
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
    p.restore();
}

QColor letterColour(const QColor &bar)
{
    // The dark lettering depends on an exact match with kYellow; a slightly different yellow gets
    // white letters.
    return bar == kYellow ? QColor(70, 56, 10) : QColor(Qt::white);
}

} // namespace

void setFontFamily(const QString &family)
{
    g_family = family;
}

QImage connectionPlug()
{
    return paint(200, 200, [](QPainter &p) {
        p.setBrush(Qt::white);
        // The plug with its cable, coming from the left.
        p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 100), QPointF(44, 100));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(36, 62, 52, 76), 12, 12);
        p.drawRoundedRect(QRectF(84, 78, 32, 11), 4, 4);
        p.drawRoundedRect(QRectF(84, 111, 32, 11), 4, 4);
        // The socket with its cable, leaving to the right.
        p.drawRoundedRect(QRectF(126, 54, 50, 92), 14, 14);
        // The holes share the prongs' heights (y 78 and 111, 11 high), so the plug lines up with
        // the socket. They are cut after the socket is filled, since clearing an empty area would
        // leave no hole.
        clearShape(p, [] {
            QPainterPath holes;
            holes.addRoundedRect(QRectF(126, 78, 10, 11), 2, 2);
            holes.addRoundedRect(QRectF(126, 111, 10, 11), 2, 2);
            return holes;
        }());
        p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(170, 100), QPointF(192, 100));
    });
}

QImage lamp(const QColor &colour)
{
    return paint(100, 100, [colour](QPainter &p) { drawLitDisc(p, QPointF(50, 50), 46, colour); });
}

QImage waitBoardBadge(int digit)
{
    return paint(96, 96, [digit](QPainter &p) {
        QPainterPath badge;
        badge.addRoundedRect(QRectF(3, 3, 90, 90), 14, 14);
        p.setBrush(QColor(0xE0, 0xB2, 0x1B));
        p.drawPath(badge);
        p.save();
        p.setClipPath(badge);
        p.setPen(QPen(QColor(0xA8, 0x80, 0x0C), 2));
        // Five lines each way split the 90-pixel badge into six cells of 15: they fall at 18, 33,
        // 48, 63 and 78. The clip keeps their ends inside the rounded corners.
        for (int i = 1; i < 6; ++i) {
            const qreal at = 3 + i * 15.0;
            p.drawLine(QPointF(at, 3), QPointF(at, 93));
            p.drawLine(QPointF(3, at), QPointF(93, at));
        }
        p.restore();
        drawText(p, QString::number(digit), font(64, true), QPointF(48, 48), Qt::white, QColor(0x70, 0x52, 0x00), 5);
    });
}

QImage controlOn(const QColor &disc)
{
    return paint(100, 100, [disc](QPainter &p) {
        p.setBrush(disc.darker(130));
        // The darker disc of radius 46 shows as a 4-pixel rim around the one of radius 42.
        p.drawEllipse(QPointF(50, 50), 46, 46);
        p.setBrush(disc);
        p.drawEllipse(QPointF(50, 50), 42, 42);
        drawExclamation(p, QPointF(50, 50), 62, Qt::white);
    });
}

QImage controlOff()
{
    return paint(100, 100, [](QPainter &p) { drawExclamation(p, QPointF(50, 50), 80, Qt::white); });
}

QImage empty(int width, int height)
{
    return canvas(width, height);
}

QImage typeCar()
{
    return paint(100, 100, [](QPainter &p) {
        p.setBrush(kBlue);
        QPainterPath body;
        body.addRoundedRect(QRectF(6, 48, 88, 24), 8, 8);
        QPolygonF cabin;
        cabin << QPointF(22, 50) << QPointF(32, 26) << QPointF(68, 26) << QPointF(80, 50);
        body.addPolygon(cabin);
        // Body and cabin overlap between y 48 and 50. The default odd-even rule would leave that
        // strip unfilled; winding fill joins the two, and simplified() merges them into one
        // outline.
        body.setFillRule(Qt::WindingFill);
        p.drawPath(body.simplified());
        QPainterPath windows;
        windows.addPolygon(QPolygonF() << QPointF(31, 47) << QPointF(37, 32) << QPointF(48, 32) << QPointF(48, 47));
        windows.addPolygon(QPolygonF() << QPointF(53, 47) << QPointF(53, 32) << QPointF(65, 32) << QPointF(72, 47));
        clearShape(p, windows);
        // The order makes the wheel: erase a radius of 14 from the body, fill 11, then erase 4.
        // What remains is a 3-pixel clear gap around a blue ring with an open hub.
        for (const qreal x : { 28.0, 72.0 }) {
            clearShape(p, circle(QPointF(x, 73), 14));
            p.setBrush(kBlue);
            p.drawEllipse(QPointF(x, 73), 11, 11);
            clearShape(p, circle(QPointF(x, 73), 4));
        }
    });
}

QImage typePedestrian()
{
    return paint(100, 100, [](QPainter &p) {
        p.setBrush(kBlue);
        // The head is drawn before the first limb because limb() leaves its wide pen set, which
        // would enlarge a circle drawn later.
        p.drawEllipse(QPointF(55, 15), 9, 9);
        auto limb = [&p](QPointF a, QPointF b, qreal width) {
            p.setPen(QPen(kBlue, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(a, b);
        };
        // Connected limbs repeat the same end point, such as the elbow at (38, 47), and the round
        // caps close the joint. Moving one joint means changing both calls.
        limb(QPointF(52, 32), QPointF(46, 60), 13);
        limb(QPointF(51, 35), QPointF(38, 47), 8);
        limb(QPointF(38, 47), QPointF(32, 58), 8);
        limb(QPointF(52, 36), QPointF(62, 48), 8);
        limb(QPointF(62, 48), QPointF(72, 52), 8);
        limb(QPointF(46, 60), QPointF(38, 76), 10);
        limb(QPointF(38, 76), QPointF(28, 90), 10);
        limb(QPointF(46, 60), QPointF(58, 74), 10);
        limb(QPointF(58, 74), QPointF(64, 91), 10);
    });
}

QImage typeSection()
{
    return paint(100, 100, [](QPainter &p) {
        p.setBrush(kBlue);
        QPainterPath arrow;
        arrow.addRoundedRect(QRectF(10, 40, 52, 20), 4, 4);
        arrow.addPolygon(QPolygonF() << QPointF(54, 18) << QPointF(92, 50) << QPointF(54, 82) << QPointF(54, 18));
        // The shaft reaches 8 pixels into the head (x 54 to 62); winding fill keeps that overlap
        // solid.
        arrow.setFillRule(Qt::WindingFill);
        p.drawPath(arrow.simplified());
    });
}

QImage typeUnused()
{
    return paint(100, 100, [](QPainter &p) {
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(31, 5, 38, 90), 10, 10);
        p.setBrush(QColor(150, 150, 150));
        for (const qreal y : { 23.0, 50.0, 77.0 })
            p.drawEllipse(QPointF(50, y), 10.5, 10.5);
    });
}

QImage reportBar(int width, int height, const QColor &colour, const QString &letter)
{
    return paint(width, height, [=](QPainter &p) {
        // Gives 14 for a height of 70 and 7 for 35, the radii written out in the two special bars
        // below, so all the bars match.
        const qreal radius = height / 5.0;
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), radius, radius);
        drawText(p, letter, font(height * 0.62, true), QPointF(width / 2.0, height / 2.0), letterColour(colour));
    });
}

QImage reportBarRedYellow()
{
    return paint(150, 70, [](QPainter &p) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(1, 1, 148, 68), 14, 14);
        p.save();
        // The halves are plain rectangles meeting at x 75; the clip gives them the bar's rounded
        // outer corners and keeps the seam straight.
        p.setClipPath(bar);
        p.fillRect(QRectF(0, 0, 75, 70), kRed);
        p.fillRect(QRectF(75, 0, 75, 70), kYellow);
        p.restore();
        const QFont f = font(42, true);
        drawText(p, QStringLiteral("К"), f, QPointF(38, 35), letterColour(kRed));
        drawText(p, QStringLiteral("Ж"), f, QPointF(112, 35), letterColour(kYellow));
    });
}

QImage reportBarGreenBlink()
{
    return paint(200, 35, [](QPainter &p) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(1, 1, 198, 33), 7, 7);
        p.setBrush(kGreen);
        p.drawPath(bar);
        p.save();
        p.setClipPath(bar);
        // The stripes start at 136, 152, 168 and 184, and the last ends at 191, short of the bar's
        // right edge at 199. The label is centred at 64 to stay clear of them.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(136 + i * 16, 0, 7, 35), Qt::white);
        p.restore();
        drawText(p, QStringLiteral("ЗМ"), font(21, true), QPointF(64, 17.5), Qt::white);
    });
}

QImage debugError()
{
    return paint(100, 100, [](QPainter &p) {
        const QColor redOrange(0xE8, 0x46, 0x2A);
        p.setBrush(redOrange.darker(130));
        p.drawEllipse(QPointF(50, 50), 46, 46);
        p.setBrush(redOrange);
        p.drawEllipse(QPointF(50, 50), 42, 42);
        p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 32), QPointF(68, 68));
        p.drawLine(QPointF(68, 32), QPointF(32, 68));
    });
}

QImage lock()
{
    return paint(25, 25, [](QPainter &p) {
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::FlatCap));
        QPainterPath shackle;
        shackle.moveTo(7.6, 12);
        shackle.lineTo(7.6, 8);
        // Angles run counter-clockwise from three o'clock, so starting at 180 with a sweep of -180
        // goes over the top from left to right. The rectangle's middle is at y 8, so the arc
        // begins at the current point (7.6, 8) and ends at (17.4, 8), above the right leg.
        shackle.arcTo(QRectF(7.6, 2.5, 9.8, 11), 180, -180);
        shackle.lineTo(17.4, 12);
        p.drawPath(shackle);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Starts at y 11 to cover the shackle's flat ends, which reach down to 12.
        p.drawRoundedRect(QRectF(4, 11, 17, 12.5), 2, 2);
        QPainterPath keyhole = circle(QPointF(12.5, 16), 1.9);
        keyhole.addRect(QRectF(11.8, 16, 1.4, 4.2));
        // The slot begins at the circle's centre; winding fill keeps their overlap part of the
        // hole.
        keyhole.setFillRule(Qt::WindingFill);
        clearShape(p, keyhole);
    });
}

QImage directionsHint()
{
    struct Row
    {
        QImage icon; // null for a heading
        QString text;
    };
    const QVector<Row> rows = {
        { QImage(), QStringLiteral("Тип направления") },
        { typeCar(), QStringLiteral("Транспортное") },
        { typePedestrian(), QStringLiteral("Пешеходное") },
        { typeSection(), QStringLiteral("Стрелка (секция)") },
        { typeUnused(), QStringLiteral("Не используется") },
        { waitBoardBadge(1), QStringLiteral("Табло ожидания 1") },
        { waitBoardBadge(2), QStringLiteral("Табло ожидания 2") },
        { QImage(), QStringLiteral("Контроль ламп") },
        { controlOn(kOrange), QStringLiteral("Контроль включен") },
        { controlOff(), QStringLiteral("Контроль выключен") },
        { QImage(), QStringLiteral("Цвет выхода") },
        { lamp(kRed), QStringLiteral("Красный") },
        { lamp(kYellow), QStringLiteral("Желтый") },
        { lamp(kGreen), QStringLiteral("Зеленый") },
    };
    // The height is fixed and has to fit the rows. A heading advances y by 24, plus 8 unless it
    // comes first, and an entry by 26: from 4, the first group ends at 184, the second at 268 and
    // the third at 378. The 13 pixels left cannot take another entry, so adding one means raising
    // 391.
    return paint(170, 391, [&rows](QPainter &p) {
        const QFont heading = font(13, true);
        const QFont caption = font(12, false);
        qreal y = 4;
        for (const Row &row : rows) {
            if (row.icon.isNull()) {
                y += (y > 4 ? 8 : 0);
                p.setPen(QColor(200, 200, 200));
                p.setFont(heading);
                p.drawText(QRectF(4, y, 162, 22), Qt::AlignLeft | Qt::AlignVCenter, row.text);
                y += 24;
                continue;
            }
            // Icons of 100 or 96 pixels shrink to 22 here; the smooth transform set in paint()
            // keeps their edges from breaking up.
            p.drawImage(QRectF(8, y + 1, 22, 22), row.icon);
            p.setPen(Qt::white);
            p.setFont(caption);
            p.drawText(QRectF(36, y, 132, 24), Qt::AlignLeft | Qt::AlignVCenter, row.text);
            y += 26;
        }
        p.setPen(Qt::NoPen);
    });
}

QImage checkmark(int size, const QColor &box, const QColor &border, const QColor &tick)
{
    return paint(size, size, [=](QPainter &p) {
        const qreal s = size / 100.0;
        // Shapes are laid out on a 100-unit grid and scaled by s, with a minimum line width for
        // small boxes. At size 16 the border would be 0.64 wide, so 1.2 is used.
        const qreal borderWidth = qMax(1.2, 4 * s);
        p.setPen(QPen(border, borderWidth));
        p.setBrush(box);
        // A pen straddles its path, so half the border is added to keep the stroke's outer edge 5
        // units inside the image. At size 100 the inset is 7.
        const qreal inset = 5 * s + borderWidth / 2;
        p.drawRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), 12 * s, 12 * s);
        if (tick.isValid()) {
            const QPolygonF line = QPolygonF()
                << QPointF(25 * s, 52 * s) << QPointF(43 * s, 70 * s) << QPointF(76 * s, 31 * s);
            // The minimum of 2.8 applies below a size of about 25, where 11 units would give too
            // thin a tick.
            drawTick(p, line, tick, qMax(2.8, 11 * s));
        }
    });
}

QImage stepSign(bool plus)
{
    // Five pixels are too few for antialiasing: set them one by one.
    QImage image = canvas(5, 5);
    const QRgb light = qRgba(230, 230, 230, 255);
    // Row 2 makes the minus; the plus adds column 2, crossing it at the centre pixel.
    for (int i = 0; i < 5; ++i) {
        image.setPixel(i, 2, light);
        if (plus)
            image.setPixel(2, i, light);
    }
    return image;
}

QImage dropArrow()
{
    // A downward triangle, pixel by pixel like the step signs, with a clear
    // border like every other picture.
    QImage image = canvas(11, 7);
    const QRgb light = qRgba(230, 230, 230, 255);
    for (int row = 0; row < 5; ++row) {
        // Each row loses a pixel at both ends: nine pixels from x 1 to 9 at the top, down to the
        // single pixel at x 5. Writing to row + 1 leaves the first and last image rows clear.
        for (int x = 1 + row; x < 10 - row; ++x)
            image.setPixel(x, row + 1, light);
    }
    return image;
}

QImage consoleButton(int width, int height, const QColor &lampColour)
{
    return paint(width, height, [=](QPainter &p) {
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.setBrush(QColor(55, 55, 55));
        p.drawRoundedRect(QRectF(2, 2, width - 4, height - 4), 10, 10);
        p.setPen(Qt::NoPen);
        // The layout follows the longer side, and a square counts as horizontal. Radii scale with
        // the shorter side, centres with the longer: at 100 x 200 the lamp's surround spans y 23
        // to 89 and the button's 106 to 178. They begin to overlap when the long side falls below
        // about 1.6 times the short one.
        const bool vertical = height > width;
        const qreal unit = vertical ? width : height;
        const QPointF lampCentre = vertical ? QPointF(width / 2.0, height * 0.28) : QPointF(width * 0.27, height / 2.0);
        const QPointF buttonCentre
            = vertical ? QPointF(width / 2.0, height * 0.71) : QPointF(width * 0.71, height / 2.0);
        p.setBrush(QColor(25, 25, 25));
        p.drawEllipse(lampCentre, unit * 0.33, unit * 0.33);
        drawLitDisc(p, lampCentre, unit * 0.29, lampColour);
        p.setBrush(QColor(25, 25, 25));
        p.drawEllipse(buttonCentre, unit * 0.36, unit * 0.36);
        QLinearGradient face(buttonCentre - QPointF(0, unit * 0.3), buttonCentre + QPointF(0, unit * 0.3));
        face.setColorAt(0, QColor(185, 185, 185));
        face.setColorAt(1, QColor(110, 110, 110));
        p.setBrush(face);
        p.drawEllipse(buttonCentre, unit * 0.31, unit * 0.31);
    });
}

QImage consolePushButton(bool pressed)
{
    return paint(160, 80, [pressed](QPainter &p) {
        // Pressing moves the face down 4 pixels, from y 3 to 7, exactly onto the place of the dark
        // plate. The plate is therefore drawn just for the released state, where its lower edge
        // shows as the button's thickness.
        const qreal drop = pressed ? 4 : 0;
        if (!pressed) {
            p.setBrush(QColor(45, 45, 45));
            p.drawRoundedRect(QRectF(3, 7, 154, 70), 12, 12);
        }
        const QRectF face(3, 3 + drop, 154, 70);
        QLinearGradient shade(face.topLeft(), face.bottomLeft());
        // The pressed face is darker at the top than at the bottom, the reverse of the released
        // one, so it reads as sunken.
        shade.setColorAt(0, pressed ? QColor(115, 115, 115) : QColor(205, 205, 205));
        shade.setColorAt(1, pressed ? QColor(160, 160, 160) : QColor(140, 140, 140));
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.setBrush(shade);
        p.drawRoundedRect(face, 12, 12);
    });
}

QImage consoleSwitch(bool on)
{
    return paint(300, 300, [on](QPainter &p) {
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(150, 150), 146, 146);
        p.setBrush(QColor(70, 70, 70));
        p.drawEllipse(QPointF(150, 150), 138, 138);
        p.setBrush(QColor(30, 30, 30));
        p.drawRoundedRect(QRectF(122, 46, 56, 208), 28, 28);
        // The two positions lie 54 pixels above and below the centre at 150. With radius 42 the
        // knob stays within the slot's length (y 46 to 254) while overlapping its sides.
        const QPointF knob(150, on ? 96 : 204);
        const QColor colour = on ? kGreen : QColor(150, 150, 150);
        QRadialGradient shade(knob - QPointF(12, 14), 52);
        shade.setColorAt(0, colour.lighter(140));
        shade.setColorAt(1, colour.darker(120));
        p.setBrush(shade);
        p.drawEllipse(knob, 42, 42);
    });
}

QImage connectionIndicator(const QColor &colour)
{
    // Radius 27 on a 60-pixel canvas leaves a clear margin of 3 around the disc.
    return paint(60, 60, [colour](QPainter &p) { drawLitDisc(p, QPointF(30, 30), 27, colour); });
}

} // namespace drawings
