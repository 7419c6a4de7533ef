#pragma once

#include <QTextDocument>

// The document in which the printed report is laid out; it resolves the
// report's image names to the program's own images and nothing else.
class TextDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit TextDocument(QObject *parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
