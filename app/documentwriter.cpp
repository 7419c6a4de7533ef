/*
 * Streams XML into a string: the constructor leaves the root element open, callers add the body,
 * and finish() closes it, once and last.
 */
#include "documentwriter.h"

// The writer keeps the address of m_text, so m_text stays declared before m_xml and copying is
// deleted.
DocumentWriter::DocumentWriter(const Attributes &rootAttributes)
    : m_xml(&m_text)
{
    m_xml.setAutoFormatting(true);
    m_xml.setAutoFormattingIndent(1);
    m_xml.writeDTD(QStringLiteral("<!DOCTYPE xml>"));
    m_xml.writeStartElement(QStringLiteral("project"));
    for (const auto &attribute : rootAttributes)
        m_xml.writeAttribute(attribute.first, attribute.second);
}

QString DocumentWriter::finish()
{
    m_xml.writeEndElement();
    m_xml.writeEndDocument();
    // Auto-formatting puts a line break before the first token.
    if (m_text.startsWith(QLatin1Char('\n')))
        m_text.remove(0, 1);
    return m_text;
}
