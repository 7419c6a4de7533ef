#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamWriter>

// The frame every kind's document shares: the document type declaration, the
// root element "project" with its attributes in the order given (a DOM
// document would write them in hash order, so an unchanged project would not
// compare equal from one run to the next), children indented by one space and
// no line break ahead of the declaration.
//
//     DocumentWriter document({ { "name", name }, { "type", "beeper" } });
//     document.xml().writeEmptyElement(...);
//     return document.finish();
class DocumentWriter
{
public:
    using Attributes = QList<QPair<QString, QString>>;

    // Writes the declaration and opens the root element with the attributes.
    // The kind may add root attributes of its own through xml() before its
    // first child element.
    explicit DocumentWriter(const Attributes &rootAttributes);
    DocumentWriter(const DocumentWriter &) = delete;
    DocumentWriter &operator=(const DocumentWriter &) = delete;

    // The writer of the document's body, inside the root element.
    QXmlStreamWriter &xml() { return m_xml; }

    // Closes the root element and the document; the whole text.
    QString finish();

private:
    QString m_text;
    QXmlStreamWriter m_xml;
};
