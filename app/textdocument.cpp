#include "textdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextFormat>

namespace {

// Logical resolution at which the report's images have their natural size.
constexpr qreal kScreenDpi = 96.0;

// The resource path of a report image name, or an empty text when the name
// is not one of the program's own resources. Two forms are in use: relative
// to the resource root ("img/type_car.png") and with the resource prefix
// (":/img/red.png", which reaches the document as "qrc:/img/red.png").
QString ownResourcePath(const QUrl &name)
{
    if (name.hasQuery() || name.hasFragment() || !name.host().isEmpty())
        return QString();
    const QString path = name.path(QUrl::FullyDecoded);
    if (name.scheme() == QLatin1String("qrc"))
        return path.startsWith(QLatin1Char('/')) ? QLatin1Char(':') + path : QString();
    if (!name.scheme().isEmpty())
        return QString();
    if (path.startsWith(QLatin1String(":/")))
        return path;
    if (path.startsWith(QLatin1String("img/")))
        return QLatin1String(":/") + path;
    return QString();
}

QImage imageOf(QTextDocument *doc, const QTextImageFormat &format)
{
    const QString name = format.name();
    // The same spelling Qt's layout uses, so both meet in the resource cache.
    const QUrl url = name.startsWith(QLatin1String(":/")) ? QUrl(QLatin1String("qrc") + name) : QUrl(name);
    const QVariant data = doc->resource(QTextDocument::ImageResource, url);
    switch (data.userType()) {
    case QMetaType::QImage:
        return data.value<QImage>();
    case QMetaType::QPixmap:
        return data.value<QPixmap>().toImage();
    case QMetaType::QByteArray:
        return QImage::fromData(data.toByteArray());
    default:
        return QImage();
    }
}

} // namespace

TextDocument::TextDocument(QObject *parent)
    : QTextDocument(parent)
{
    installImageHandler();
    connect(this, &QTextDocument::documentLayoutChanged, this, &TextDocument::installImageHandler);
}

QVariant TextDocument::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QVariant();
    const QString path = ownResourcePath(name);
    if (path.isEmpty())
        return QVariant();
    const QImage image(path);
    if (image.isNull())
        return QVariant();
    return image;
}

// Sized as Qt's own handler does: the width and height given in the HTML, the
// missing one kept in proportion, and scaled to the resolution of the device
// the document is laid out for.
QSizeF TextDocument::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    const QTextImageFormat imageFormat = format.toImageFormat();
    const bool hasWidth = imageFormat.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = imageFormat.hasProperty(QTextFormat::ImageHeight);
    QSizeF size(imageFormat.width(), imageFormat.height());
    const QImage image = imageOf(doc, imageFormat);
    if (!hasWidth || !hasHeight) {
        if (image.isNull())
            return hasWidth || hasHeight ? QSizeF(hasWidth ? size.width() : 0, hasHeight ? size.height() : 0)
                                         : QSizeF();
        const QSizeF natural = image.size();
        if (!hasWidth && !hasHeight)
            size = natural;
        else if (!hasWidth)
            size.setWidth(size.height() * natural.width() / natural.height());
        else
            size.setHeight(size.width() * natural.height() / natural.width());
    }
    const QPaintDevice *device = doc->documentLayout()->paintDevice();
    if (device && !image.isNull())
        size *= device->logicalDpiY() / kScreenDpi;
    return size;
}

void TextDocument::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int, const QTextFormat &format)
{
    const QImage image = imageOf(doc, format.toImageFormat());
    if (!image.isNull())
        painter->drawImage(rect, image);
}

void TextDocument::installImageHandler()
{
    documentLayout()->registerHandler(QTextFormat::ImageObject, this);
}
