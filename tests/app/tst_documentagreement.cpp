// The open road's outline and the kinds' readers see a document alike: every
// document the outline lets through parses as the kind reads it, with the
// same type, and every one the kind's parser refuses, the outline refuses.
// Checked over seeded damage to each kind's own saved document, biased
// towards the names of elements and attributes.

#include "beeperdocument.h"
#include "documentoutline.h"
#include "lightsdocument.h"
#include "ostrelagreement.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// What a damaged disk, a bad copy or a hand edit leaves in a document.
const QVector<QChar> damage { QLatin1Char('\\'), QLatin1Char('~'), QChar(0x20AC), QChar(0x01), QChar(0x1F),
    QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('&'), QLatin1Char('"'), QLatin1Char('\''), QLatin1Char('='),
    QLatin1Char('/'), QLatin1Char('!'), QLatin1Char('?'), QLatin1Char(' '), QLatin1Char('#'), QLatin1Char(';'),
    QLatin1Char('['), QChar(0x0416), QChar(0x00B7), QChar(0x037E), QChar(0xFFFE), QChar(0xD800), QChar(0x2028) };

// The document with one to three faults: a character put in (most often
// just inside a tag, where the names are) or one taken out.
QString damaged(const QString &text, QRandomGenerator &random)
{
    QString out = text;
    const int faults = 1 + random.bounded(3);
    for (int f = 0; f < faults && !out.isEmpty(); ++f) {
        int at = random.bounded(out.size());
        const int kind = random.bounded(4);
        if (kind < 2) {
            const int tag = out.indexOf(kind == 0 ? QLatin1Char('<') : QLatin1Char(' '), at);
            if (tag >= 0)
                at = qMin(out.size(), tag + 1 + random.bounded(3));
        }
        if (kind == 3)
            out.remove(at, 1);
        else
            out.insert(at, damage.at(random.bounded(damage.size())));
    }
    return out;
}

QString lightsText()
{
    return LightsDocument::toXml(LightsConfig::defaults());
}

QString beeperText()
{
    return BeeperDocument::write(BeeperSettings());
}

} // namespace

class TestDocumentAgreement : public QObject
{
    Q_OBJECT

private slots:
    void outlineAndReader_agree_data();
    void outlineAndReader_agree();
};

void TestDocumentAgreement::outlineAndReader_agree_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : { 1u, 2u, 3u }) {
        QTest::addRow("lights, seed %u", seed) << 1 << seed;
        QTest::addRow("sound signal, seed %u", seed) << 2 << seed;
        QTest::addRow("main, seed %u", seed) << 4 << seed;
    }
}

void TestDocumentAgreement::outlineAndReader_agree()
{
    QFETCH(int, kind);
    QFETCH(quint32, seed);
    const QString original = kind == 1 ? lightsText() : kind == 2 ? beeperText() : OstrelAgreement::defaultText();
    QVERIFY(DocumentOutline(original).isValid());
    QRandomGenerator random(seed);
    int accepted = 0;
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        const QString text = damaged(original, random);
        const DocumentOutline outline(text);
        // The kind's own parse, made apart from the outline.
        QDomDocument dom;
        const bool parses = dom.setContent(text);
        if (!outline.isValid()) {
            ++refused;
            QVERIFY(!outline.error().isEmpty());
            QVERIFY(outline.line() > 0);
            continue;
        }
        ++accepted;
        QVERIFY2(parses, qPrintable(text));
        QCOMPARE(outline.type(), dom.documentElement().attribute(QStringLiteral("type")));
        QCOMPARE(outline.document().toString(), dom.toString());
        // The kind reads what the outline let through; sanitizers watch it.
        QStringList problems;
        if (kind == 1) {
            LightsConfig config = LightsConfig::defaults();
            LightsDocument::read(outline.document(), &config);
        } else if (kind == 2) {
            BeeperSettings settings;
            BeeperDocument::read(settings, outline.document(), &problems);
        } else {
            OstrelAgreement::read(outline.document(), &problems);
        }
    }
    // The damage must reach both verdicts to show anything.
    QVERIFY2(accepted > 0 && refused > 0, qPrintable(QStringLiteral("%1 %2").arg(accepted).arg(refused)));
}

QTEST_GUILESS_MAIN(TestDocumentAgreement)
#include "tst_documentagreement.moc"
