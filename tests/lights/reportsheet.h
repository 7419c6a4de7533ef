#pragma once

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextDocument>

// The sheet the window lays the lights report out on: A4 landscape in points.
namespace reportsheet {

constexpr double sheetWidth = 842;
constexpr double sheetHeight = 595;

// Saves each sheet of the laid-out document as "<name>-page-<n>.png", as the
// preview shows it; false when a picture could not be written.
inline bool savePages(QTextDocument &document, const QString &name)
{
    bool saved = true;
    for (int page = 0; page < document.pageCount(); ++page) {
        QImage image(int(sheetWidth), int(sheetHeight), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(0, -page * sheetHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * sheetHeight, sheetWidth, sheetHeight);
        document.documentLayout()->draw(&painter, context);
        painter.end();
        saved = image.save(QStringLiteral("%1-page-%2.png").arg(name).arg(page + 1)) && saved;
    }
    return saved;
}

} // namespace reportsheet
