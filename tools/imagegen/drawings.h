#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The program's flat pictures, each drawn at the pixel size its users expect,
// on a transparent background unless the picture itself fills it.
namespace drawings {

// Colours shared by several pictures.
inline const QColor kBlue(30, 136, 229);
inline const QColor kRed(0xD5, 0x30, 0x32);
inline const QColor kYellow(0xE5, 0xC1, 0x2E);
inline const QColor kGreen(0x2E, 0xAD, 0x3A);
inline const QColor kOrange(0xF2, 0x8C, 0x28);
inline const QColor kDarkGrey(75, 75, 75);

// Family used for the letters, the digits and the captions.
void setFontFamily(const QString &family);

QImage connectionPlug(); // 200 x 200, white plug and socket

QImage lamp(const QColor &colour); // 100 x 100
QImage waitBoardBadge(int digit); // 96 x 96, yellow grid badge with a white digit

QImage controlOn(const QColor &disc); // 100 x 100, disc with an exclamation point
QImage controlOff(); // 100 x 100, white exclamation point
QImage empty(int width, int height);

QImage typeCar(); // 100 x 100, blue
QImage typePedestrian(); // 100 x 100, blue
QImage typeSection(); // 100 x 100, blue arrow
QImage typeUnused(); // 100 x 100, light grey traffic light

// Report bars: 150 x 70 or 200 x 35 rounded bars with a letter.
QImage reportBar(int width, int height, const QColor &colour, const QString &letter);
QImage reportBarRedYellow(); // 150 x 70, red half with К, yellow half with Ж
QImage reportBarGreenBlink(); // 200 x 35, green with a label and white stripes

QImage debugError(); // 100 x 100, red-orange disc with a white cross
QImage lock(); // 25 x 25, white padlock
QImage directionsHint(); // 170 x 391, legend of the output tile buttons

// Check-box indicators; an invalid tick colour draws an empty box.
QImage checkmark(int size, const QColor &box, const QColor &border, const QColor &tick);
QImage stepSign(bool plus); // 5 x 5
QImage dropArrow(); // 11 x 7, the calendar button of the date editors

QImage consoleButton(int width, int height, const QColor &lampColour); // vertical or horizontal
QImage consolePushButton(bool pressed); // 160 x 80
QImage consoleSwitch(bool on); // 300 x 300
QImage connectionIndicator(const QColor &colour); // 60 x 60

} // namespace drawings
