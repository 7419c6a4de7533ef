// The frame shared by the kinds' documents: declaration, root element with its
// attributes in the order given, one-space indent, no leading line break.

#include "documentwriter.h"

#include <QtTest>

class TestDocumentWriter : public QObject
{
    Q_OBJECT

private slots:
    void frame_isByteForByte_data();
    void frame_isByteForByte();
    void kindsAttributes_followTheGivenOnes();
};

void TestDocumentWriter::frame_isByteForByte_data()
{
    QTest::addColumn<DocumentWriter::Attributes>("attributes");
    QTest::addColumn<bool>("withChild");
    QTest::addColumn<QString>("expected");

    // The order given, not the alphabet's nor a hash's; values are escaped.
    QTest::newRow("attributes in the given order")
        << DocumentWriter::Attributes { { "type", "beeper" }, { "name", "a<&>\"b\"" }, { "build", "15" } } << true
        << QString("<!DOCTYPE xml>\n<project type=\"beeper\" name=\"a&lt;&amp;&gt;&quot;b&quot;\" build=\"15\">\n"
                   " <config value=\"1\">\n  <row/>\n </config>\n</project>\n");
    QTest::newRow("empty root") << DocumentWriter::Attributes { { "name", "Перекрёсток" } } << false
                                << QString("<!DOCTYPE xml>\n<project name=\"Перекрёсток\"/>\n");
}

void TestDocumentWriter::frame_isByteForByte()
{
    QFETCH(DocumentWriter::Attributes, attributes);
    QFETCH(bool, withChild);
    QFETCH(QString, expected);

    DocumentWriter document(attributes);
    if (withChild) {
        document.xml().writeStartElement("config");
        document.xml().writeAttribute("value", "1");
        document.xml().writeEmptyElement("row");
        document.xml().writeEndElement();
    }
    QCOMPARE(document.finish(), expected);
}

// A kind adds root attributes of its own after the common ones.
void TestDocumentWriter::kindsAttributes_followTheGivenOnes()
{
    DocumentWriter document({ { "name", "x" }, { "type", "ostrel_zharv" } });
    document.xml().writeAttribute("use32", "1");
    document.xml().writeEmptyElement("conflicts");
    QCOMPARE(document.finish(),
        QString("<!DOCTYPE xml>\n<project name=\"x\" type=\"ostrel_zharv\" use32=\"1\">\n <conflicts/>\n</project>\n"));
}

QTEST_GUILESS_MAIN(TestDocumentWriter)
#include "tst_documentwriter.moc"
