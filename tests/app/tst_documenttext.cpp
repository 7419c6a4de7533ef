#include "documenttext.h"

#include <QTextCodec>
#include <QtTest>

namespace {

QByteArray cp1251(const QString &text)
{
    return QTextCodec::codecForName("CP1251")->fromUnicode(text);
}

QByteArray document(const QByteArray &name, const QByteArray &comment = QByteArray())
{
    return "<!DOCTYPE xml>\n<project version=\"4\" type=\"beeper\">\n <!-- " + comment + " -->\n <config name=\"" + name
        + "\"/>\n</project>\n";
}

} // namespace

class TestDocumentText : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
};

void TestDocumentText::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("encoding");
    // The name as the text must hold it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("problems");

    const QString russian = QStringLiteral("Перекресток Ленина");
    // CP1251 text whose bytes hold pairs that happen to be valid UTF-8:
    // "РЁ" is D0 A8 and "Я»" is DF BB.
    const QString pairs = QStringLiteral("РЁВА «ЗАРЯ» ул. Мира");
    QTest::newRow("UTF-8") << document(russian.toUtf8()) << QByteArray("UTF-8") << russian << QStringList();
    QTest::newRow("ASCII") << document("Lenina") << QByteArray("UTF-8") << "Lenina" << QStringList();
    QTest::newRow("older CP1251") << document(cp1251(russian), cp1251(QStringLiteral("Комментарий")))
                                  << QByteArray("windows-1251") << russian << QStringList();
    QTest::newRow("older CP1251 with pairs that are UTF-8")
        << document(cp1251(pairs)) << QByteArray("windows-1251") << pairs << QStringList();
    QTest::newRow("UTF-8 with a stray byte in a comment")
        << document(russian.toUtf8(), "caf\xe9") << QByteArray("UTF-8") << russian
        << QStringList { "Байт 0xE9 не является символом UTF-8 и заменён (строка 3, столбец 10)" };
    QTest::newRow("UTF-8 with a comment added in CP1251")
        << document(russian.toUtf8(), cp1251(QStringLiteral("Да"))) << QByteArray("UTF-8") << russian
        << QStringList { "Байт 0xC4 не является символом UTF-8 и заменён (строка 3, столбец 7)",
               "Байт 0xE0 не является символом UTF-8 и заменён (строка 3, столбец 8)" };
    QTest::newRow("declared CP1251") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n")
            + document(cp1251(pairs)) << QByteArray("windows-1251")
                                     << pairs << QStringList();
    QTest::newRow("declared UTF-8 is never taken for CP1251")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n") + document("\xcf\xf0") << QByteArray("UTF-8")
        << QString(2, QChar::ReplacementCharacter)
        << QStringList { "Байт 0xCF не является символом UTF-8 и заменён (строка 5, столбец 16)",
               "Байт 0xF0 не является символом UTF-8 и заменён (строка 5, столбец 17)" };
    QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf") + document(cp1251(QStringLiteral("Пр")))
                                << QByteArray("UTF-8") << QString(2, QChar::ReplacementCharacter)
                                << QStringList {
                                       "Байт 0xCF не является символом UTF-8 и заменён (строка 4, столбец 16)",
                                       "Байт 0xF0 не является символом UTF-8 и заменён (строка 4, столбец 17)"
                                   };
    QTextCodec *utf16 = QTextCodec::codecForName("UTF-16LE");
    QTest::newRow("UTF-16 mark") << QByteArray("\xff\xfe")
            + utf16->fromUnicode(QString::fromUtf8(document(russian.toUtf8())))
                                 << QByteArray("UTF-16LE") << russian << QStringList();
}

void TestDocumentText::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, name);
    QFETCH(QStringList, problems);
    const DocumentText decoded = DocumentText::decode(bytes);
    QCOMPARE(decoded.encoding, encoding);
    QCOMPARE(decoded.problems, problems);
    QVERIFY(!decoded.text.startsWith(QChar(0xFEFF)));
    QVERIFY2(decoded.text.contains(QStringLiteral("name=\"%1\"").arg(name)), qPrintable(decoded.text));
}

QTEST_GUILESS_MAIN(TestDocumentText)
#include "tst_documenttext.moc"
