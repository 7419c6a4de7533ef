#pragma once

#include <QTextDocument>
#include <QTextObjectInterface>

// The document in which the printed report is laid out; it resolves the
// report's image names to the program's own images and nothing else.
//
// It also lays out and draws the images itself: Qt's own image handler falls
// back to reading an unresolved name straight from the file system, which a
// crafted document could use to pull local files into the report.
class TextDocument : public QTextDocument, private QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit TextDocument(QObject *parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
        const QTextFormat &format) override;
    void installImageHandler();
};
