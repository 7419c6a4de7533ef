#include "documenttext.h"

#include <QTextCodec>
#include <QtTest>

#include <memory>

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
    void declarations_data();
    void declarations();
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
    QTest::newRow("declared UTF-8 with a stray byte")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n") + document(russian.toUtf8(), "caf\xe9")
        << QByteArray("UTF-8") << russian
        << QStringList { "Байт 0xE9 не является символом UTF-8 и заменён (строка 4, столбец 10)" };
    // CP1251 letters declared UTF-8 are read as the bytes say, and named.
    QTest::newRow("declared UTF-8 over CP1251 letters")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n") + document("\xcf\xf0") << QByteArray("windows-1251")
        << QStringLiteral("Пр")
        << QStringList { "В файле указана кодировка UTF-8, но его байты записаны в windows-1251: файл прочитан в "
                         "windows-1251" };
    QTest::newRow("declared UTF-8 over one CP1251 letter")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n") + document("\xcf") << QByteArray("windows-1251")
        << QStringLiteral("П")
        << QStringList { "В файле указана кодировка UTF-8, но его байты записаны в windows-1251: файл прочитан в "
                         "windows-1251" };
    // A document type may name an attribute with a Cyrillic letter: a byte
    // that is not UTF-8 there is a CP1251 letter, whatever pairs the rest holds.
    QTest::newRow("a CP1251 letter in an attribute name") << QByteArray(
        "<!DOCTYPE xml>\n<project type=\"lights\">\n <stage \xd2ya=\"0\"/>\n <config name=\"\xd0\xa8\"/>\n"
        "</project>\n") << QByteArray("windows-1251") << QStringLiteral("РЁ")
                                                          << QStringList();
    QTest::newRow("a stray byte in a comment beside an attribute name")
        << QByteArray("<!DOCTYPE xml>\n<project type=\"lights\">\n <!-- caf\xe9 -->\n <stage \xd0\xa2ya=\"0\"/>\n"
                      " <config name=\"Lenina\"/>\n</project>\n")
        << QByteArray("UTF-8") << QStringLiteral("Lenina")
        << QStringList { "Байт 0xE9 не является символом UTF-8 и заменён (строка 3, столбец 10)" };
    QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf") + document(russian.toUtf8()) << QByteArray("UTF-8")
                                << russian << QStringList();
    QTextCodec *utf16 = QTextCodec::codecForName("UTF-16LE");
    QTest::newRow("UTF-16 mark") << QByteArray("\xff\xfe")
            + utf16->fromUnicode(QString::fromUtf8(document(russian.toUtf8())))
                                 << QByteArray("UTF-16LE") << russian << QStringList();
    // A few isolated letters read as UTF-8 letters, and the stray byte between
    // ASCII characters is no CP1251 word: the survey is sure of UTF-8.
    QTest::newRow("UTF-8 with isolated letters and a stray byte")
        << document(QStringLiteral("Б В").toUtf8(), "caf\xe9") << QByteArray("UTF-8") << QStringLiteral("Б В")
        << QStringList { "Байт 0xE9 не является символом UTF-8 и заменён (строка 3, столбец 10)" };
    QTest::newRow("UTF-8 with one isolated letter and a stray byte")
        << document(QStringLiteral("Blok Ж").toUtf8(), "caf\xe9") << QByteArray("UTF-8") << QStringLiteral("Blok Ж")
        << QStringList { "Байт 0xE9 не является символом UTF-8 и заменён (строка 3, столбец 10)" };
    // A CP1251 text whose only Cyrillic bytes form valid UTF-8 pairs: "Я»"
    // reads as an N'Ko letter in UTF-8, which no document holds.
    QTest::newRow("CP1251 whose letters are all valid pairs")
        << document(cp1251(QStringLiteral("Я»"))) << QByteArray("windows-1251") << QStringLiteral("Я»")
        << QStringList();
    // A character no document holds beyond a pair says nothing for CP1251.
    QTest::newRow("a noncharacter") << document("x\xef\xbf\xbe") << QByteArray("UTF-8")
                                    << QStringLiteral("x") + QChar(0xFFFE) << QStringList();
    // A declaration stands unless the bytes surely contradict it: one valid
    // UTF-8 pair («СЁ» is D1 A8) or a word whose case reads right in KOI8-R
    // alone («мА» reads «Лю») is no such contradiction.
    const QByteArray cp1251Declared("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n");
    QTest::newRow("declared CP1251 with one UTF-8 pair")
        << cp1251Declared + document(cp1251(QStringLiteral("СЁ"))) << QByteArray("windows-1251") << QStringLiteral("СЁ")
        << QStringList();
    QTest::newRow("declared CP1251 with a word that reads as KOI8-R")
        << cp1251Declared + document(cp1251(QStringLiteral("5 мА"))) << QByteArray("windows-1251")
        << QStringLiteral("5 мА") << QStringList();
    // Undeclared, one such word leans to KOI8-R without deciding: the guess is named.
    QTest::newRow("a word that reads as KOI8-R")
        << document(cp1251(QStringLiteral("5 мА"))) << QByteArray("windows-1251") << QStringLiteral("5 мА")
        << QStringList { "Кодировка файла не указана, и по его байтам она не определяется наверняка: файл прочитан в "
                         "windows-1251" };
    // Valid UTF-8 in any script is UTF-8, declared 8-bit or not.
    const QStringList scripts { QStringLiteral("Բարև Երևան"), QStringLiteral("שלום ירושלים"),
        QStringLiteral("مرحبا بالعالم") };
    for (const QString &script : scripts) {
        QTest::addRow("UTF-8 in %s", qPrintable(script))
            << document(script.toUtf8()) << QByteArray("UTF-8") << script << QStringList();
        QTest::addRow("UTF-8 in %s declared CP1251", qPrintable(script))
            << cp1251Declared + document(script.toUtf8()) << QByteArray("UTF-8") << script
            << QStringList { "В файле указана кодировка windows-1251, но его байты записаны в UTF-8: файл прочитан в "
                             "UTF-8" };
    }
    // A byte-order mark decides, and a declaration of another encoding is named.
    QTest::newRow("UTF-8 mark declared CP1251")
        << QByteArray("\xef\xbb\xbf") + cp1251Declared + document(russian.toUtf8()) << QByteArray("UTF-8") << russian
        << QStringList { "В файле указана кодировка windows-1251, но его метка порядка байтов означает UTF-8: метка "
                         "принята" };
    QTest::newRow("UTF-16 mark declared UTF-8")
        << QByteArray("\xff\xfe")
            + QTextCodec::codecForName("UTF-16LE")
                  ->fromUnicode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
                      + QString::fromUtf8(document(russian.toUtf8())))
        << QByteArray("UTF-16LE") << russian
        << QStringList { "В файле указана кодировка UTF-8, но его метка порядка байтов означает UTF-16LE: метка "
                         "принята" };
    QTest::newRow("UTF-16 mark declared UTF-16") << QByteArray("\xff\xfe")
            + QTextCodec::codecForName("UTF-16LE")
                  ->fromUnicode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n")
                      + QString::fromUtf8(document(russian.toUtf8())))
                                                 << QByteArray("UTF-16LE") << russian << QStringList();
    // Only a stray byte beyond ASCII: nothing tells the encodings apart, and
    // the guess is named.
    QTest::newRow("a lone byte beyond ASCII")
        << document("Lenina", "caf\xe9") << QByteArray("windows-1251") << "Lenina"
        << QStringList { "Кодировка файла не указана, и по его байтам она не определяется наверняка: файл прочитан в "
                         "windows-1251" };
}

// The bytes of one text in several encodings under each declaration: where
// the bytes surely disagree with it, they decide and the open names it; where
// they do not, the declaration decides.
void TestDocumentText::declarations_data()
{
    QTest::addColumn<QByteArray>("declared");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("encoding");
    // What the problems say: empty when there is none.
    QTest::addColumn<QString>("problem");

    const QString disagreeing
        = QStringLiteral("В файле указана кодировка %1, но его байты записаны в %2: файл прочитан в %2");
    QTest::newRow("none, UTF-8") << QByteArray() << QByteArray("UTF-8") << QByteArray("UTF-8") << QString();
    QTest::newRow("none, CP1251") << QByteArray() << QByteArray("windows-1251") << QByteArray("windows-1251")
                                  << QString();
    QTest::newRow("UTF-8, UTF-8") << QByteArray("UTF-8") << QByteArray("UTF-8") << QByteArray("UTF-8") << QString();
    QTest::newRow("UTF-8, CP1251") << QByteArray("UTF-8") << QByteArray("windows-1251") << QByteArray("windows-1251")
                                   << disagreeing.arg("UTF-8", "windows-1251");
    QTest::newRow("utf-8 in lower case, CP1251")
        << QByteArray("utf-8") << QByteArray("windows-1251") << QByteArray("windows-1251")
        << disagreeing.arg("utf-8", "windows-1251");
    QTest::newRow("UTF-8 mark, CP1251") << QByteArray("mark") << QByteArray("windows-1251")
                                        << QByteArray("windows-1251") << disagreeing.arg("UTF-8", "windows-1251");
    QTest::newRow("windows-1251, CP1251")
        << QByteArray("windows-1251") << QByteArray("windows-1251") << QByteArray("windows-1251") << QString();
    QTest::newRow("windows-1251, UTF-8") << QByteArray("windows-1251") << QByteArray("UTF-8") << QByteArray("UTF-8")
                                         << disagreeing.arg("windows-1251", "UTF-8");
    QTest::newRow("cp1251, UTF-8") << QByteArray("cp1251") << QByteArray("UTF-8") << QByteArray("UTF-8")
                                   << disagreeing.arg("cp1251", "UTF-8");
    // Without a declaration KOI8-R is recognised as under one.
    QTest::newRow("none, KOI8-R") << QByteArray() << QByteArray("KOI8-R") << QByteArray("KOI8-R") << QString();
    QTest::newRow("KOI8-R, KOI8-R") << QByteArray("KOI8-R") << QByteArray("KOI8-R") << QByteArray("KOI8-R")
                                    << QString();
    // The two code pages swap the cases of the letters: a text read in the
    // other one has capitals inside its words.
    QTest::newRow("KOI8-R, CP1251") << QByteArray("KOI8-R") << QByteArray("windows-1251") << QByteArray("windows-1251")
                                    << disagreeing.arg("KOI8-R", "windows-1251");
    QTest::newRow("windows-1251, KOI8-R") << QByteArray("windows-1251") << QByteArray("KOI8-R") << QByteArray("KOI8-R")
                                          << disagreeing.arg("windows-1251", "KOI8-R");
    QTest::newRow("KOI8-R, UTF-8") << QByteArray("KOI8-R") << QByteArray("UTF-8") << QByteArray("UTF-8")
                                   << disagreeing.arg("KOI8-R", "UTF-8");
    QTest::newRow("ISO-8859-1, UTF-8") << QByteArray("ISO-8859-1") << QByteArray("UTF-8") << QByteArray("UTF-8")
                                       << disagreeing.arg("ISO-8859-1", "UTF-8");
    // A declaration of UTF-16 over 8-bit bytes cannot hold: the bytes are read
    // as if nothing was declared.
    QTest::newRow("UTF-16, UTF-8") << QByteArray("UTF-16") << QByteArray("UTF-8") << QByteArray("UTF-8") << QString();
    QTest::newRow("a name no codec has, CP1251")
        << QByteArray("x-unknown") << QByteArray("windows-1251") << QByteArray("windows-1251") << QString();
    // UTF-16 without a mark is told by its zero bytes and named.
    const QString unmarked = QStringLiteral("Файл записан в кодировке %1 без метки порядка байтов и прочитан в ней");
    QTest::newRow("none, UTF-16LE") << QByteArray() << QByteArray("UTF-16LE") << QByteArray("UTF-16LE")
                                    << unmarked.arg("UTF-16LE");
    QTest::newRow("none, UTF-16BE") << QByteArray() << QByteArray("UTF-16BE") << QByteArray("UTF-16BE")
                                    << unmarked.arg("UTF-16BE");
    QTest::newRow("UTF-16, UTF-16LE") << QByteArray("UTF-16") << QByteArray("UTF-16LE") << QByteArray("UTF-16LE")
                                      << unmarked.arg("UTF-16LE");
}

void TestDocumentText::declarations()
{
    QFETCH(QByteArray, declared);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, problem);
    // Whole words, as a project's names hold them (KOI8-R has no quotes).
    const QString name = QStringLiteral("Перекресток Ленина и Мира");
    QString text = QString::fromUtf8(document(name.toUtf8()));
    if (!declared.isEmpty() && declared != "mark")
        text.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QString::fromLatin1(declared)));
    // Without the byte-order mark Qt's UTF-16 encoders write.
    const std::unique_ptr<QTextEncoder> encoder(
        QTextCodec::codecForName(written)->makeEncoder(QTextCodec::IgnoreHeader));
    QByteArray bytes = encoder->fromUnicode(text);
    if (declared == "mark")
        bytes.prepend("\xef\xbb\xbf");
    const DocumentText decoded = DocumentText::decode(bytes);
    QCOMPARE(decoded.encoding, encoding);
    QCOMPARE(decoded.problems, problem.isEmpty() ? QStringList() : QStringList { problem });
    QVERIFY2(decoded.text.contains(QStringLiteral("name=\"%1\"").arg(name)), qPrintable(decoded.text));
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
