#pragma once

#include <QException>
#include <QString>

// Raised by the document readers on a malformed attribute.
class XMLParsingException : public QException
{
public:
    explicit XMLParsingException(const QString &text)
        : message(text)
    {
    }
    void raise() const override { throw *this; }
    XMLParsingException *clone() const override { return new XMLParsingException(*this); }

    QString message;
};
