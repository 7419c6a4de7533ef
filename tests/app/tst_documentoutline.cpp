// The outline of a document before it is loaded: its root's type, and the
// bounds of what it may hold, counted where the markup really is: not inside
// comments, CDATA sections, processing instructions, quoted values or the
// document type's literals.

#include "documentoutline.h"

#include <QtTest>

namespace {

// A start tag with `count` attributes.
QString element(int count, const QString &value = QString())
{
    QString text = QStringLiteral("<e");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(" a%1=\"%2\"").arg(i).arg(value);
    return text + QStringLiteral("/>");
}

} // namespace

class TestDocumentOutline : public QObject
{
    Q_OBJECT

private slots:
    void bounds_countOnlyTheMarkup_data();
    void bounds_countOnlyTheMarkup();
    void refusal_namesWhereTheBoundWasCrossed();
};

void TestDocumentOutline::bounds_countOnlyTheMarkup_data()
{
    QTest::addColumn<QString>("body"); // inside <project type="beeper">
    QTest::addColumn<QString>("refusal"); // empty: within the bounds
    const QString tooMany = QStringLiteral("элемент содержит больше 200 атрибутов");
    const QString others = QStringLiteral("в документе больше 500 других узлов");
    const QString hidden = element(300);

    QTest::newRow("201 attributes") << element(201) << tooMany;
    QTest::newRow("in a comment") << QStringLiteral("<!--%1-->").arg(hidden) << QString();
    QTest::newRow("in a CDATA section") << QStringLiteral("<![CDATA[%1]]>").arg(hidden) << QString();
    QTest::newRow("in a processing instruction") << QStringLiteral("<?pi %1?>").arg(hidden) << QString();
    QTest::newRow("equals signs in text") << QStringLiteral("=").repeated(1000) << QString();
    QTest::newRow("equals signs in a value")
        << QStringLiteral("<e a=\"%1\" b='%1'/>").arg(QStringLiteral("=").repeated(1000)) << QString();
    // A '>' inside a value does not end the tag.
    QTest::newRow("'>' in a value, then 200 more")
        << QStringLiteral("<e b=\"x>y\" c='>'") + element(199).mid(2) << tooMany;
    QTest::newRow("'>' in a value, 200 in all") << QStringLiteral("<e b=\"x>y\"") + element(199).mid(2) << QString();
    QTest::newRow("comment then the tag") << QStringLiteral("<!-- -> > -- -->") + element(201) << tooMany;
    QTest::newRow("end tags are no start tags") << QStringLiteral("<e></e>").repeated(300) << QString();
    // References to the predefined entities and to characters are text.
    QTest::newRow("predefined references")
        << QStringLiteral("&amp;&lt;&gt;&quot;&apos;&#65;&#x42;").repeated(200) << QString();
    QTest::newRow("500 other nodes") << QStringLiteral("<!---->").repeated(499) << QString();
    QTest::newRow("501 other nodes") << QStringLiteral("<!---->").repeated(500) << others;
    QTest::newRow("processing instructions") << QStringLiteral("<?pi x?>").repeated(500) << others;
    QTest::newRow("CDATA sections, 500 in all") << QStringLiteral("<![CDATA[<!---->]]>").repeated(499) << QString();
    QTest::newRow("CDATA sections, 501 in all") << QStringLiteral("<![CDATA[<!---->]]>").repeated(500) << others;
}

void TestDocumentOutline::bounds_countOnlyTheMarkup()
{
    QFETCH(QString, body);
    QFETCH(QString, refusal);
    const QString text
        = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE xml>\n<project type=\"beeper\">%1</project>\n").arg(body);
    const DocumentOutline outline(text);
    if (refusal.isEmpty()) {
        QVERIFY2(outline.isValid(), qPrintable(outline.error()));
        QCOMPARE(outline.type(), QStringLiteral("beeper"));
    } else {
        QVERIFY(!outline.isValid());
        QVERIFY2(outline.error().startsWith(refusal), qPrintable(outline.error()));
        QVERIFY(outline.type().isEmpty());
    }
}

void TestDocumentOutline::refusal_namesWhereTheBoundWasCrossed()
{
    // The document type's literals and its internal subset hide no markup
    // from the count, and the count stops at the attribute over the bound.
    const QString head = QStringLiteral("<!DOCTYPE project [\n<!ENTITY x \"]>\">\n<!-- ]> -->\n<?pi ]>?>\n]>\n");
    const QString tag = element(201);
    const QString text = head + QStringLiteral("<project type=\"beeper\">\n  ") + tag + QStringLiteral("</project>");
    const DocumentOutline outline(text);
    QVERIFY(!outline.isValid());
    QCOMPARE(outline.error(), QStringLiteral("элемент содержит больше 200 атрибутов"));
    QCOMPARE(outline.line(), qint64(7));
    // Just past the '=' of the 201st attribute.
    QCOMPARE(outline.column(), qint64(2 + tag.indexOf(QStringLiteral("a200=")) + 5));

    // Within the bound, the same document is well-formed and read to its end.
    QString within = text;
    within.replace(QStringLiteral(" a200=\"\""), QString());
    const DocumentOutline read(within);
    QVERIFY2(read.isValid(), qPrintable(read.error()));
    QCOMPARE(read.type(), QStringLiteral("beeper"));
}

QTEST_GUILESS_MAIN(TestDocumentOutline)
#include "tst_documentoutline.moc"
