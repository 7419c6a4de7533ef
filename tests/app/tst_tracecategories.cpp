// The program's trace lines come under the logging category of the area that
// writes them, so that a filter rule mutes one area and leaves the others on.

#include "lightsconfig.h"
#include "lightsdocument.h"
#include "parseddocument.h"
#include "powerout.h"
#include "project.h"
#include "styleloader.h"
#include "tracecapture.h"

#include <QtTest>

#include <QApplication>
#include <QDomDocument>
#include <QKeySequence>
#include <QLoggingCategory>

#include <functional>
#include <memory>

namespace {

using TraceSource = std::function<void()>;

// A round trip through XML, run for the trace it leaves; the configuration read back is dropped.
void readLightsDocument()
{
    LightsConfig config = LightsConfig::defaults();
    LightsDocument::read(parsedDocument(LightsDocument::toXml(config)), &config);
}

void setTileType()
{
    PowerOut tile(5, false);
    tile.setOutType(2);
}

} // namespace

// Lets a std::function travel through a test data column; addColumn and QFETCH need the type known
// to QMetaType.
Q_DECLARE_METATYPE(TraceSource)

class TestTraceCategories : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void trace_arrivesUnderItsArea_data();
    void trace_arrivesUnderItsArea();
    void documentRule_mutesTheLightsDocumentOnly();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TraceCapture> m_traces;
};

void TestTraceCategories::init()
{
    QVERIFY(m_dir.isValid());
    m_traces.reset(new TraceCapture);
}

void TestTraceCategories::cleanup()
{
    m_traces.reset();
    // Filter rules hold for the whole process, so a rule left here would mute the tests that
    // follow.
    QLoggingCategory::setFilterRules(QString());
    qApp->setStyleSheet(QString());
}

void TestTraceCategories::trace_arrivesUnderItsArea_data()
{
    QTest::addColumn<TraceSource>("source");
    QTest::addColumn<QString>("category");

    const QString sheet = m_dir.filePath(QStringLiteral("style.qss"));
    QFile file(sheet);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("QLabel { color: rgb(1, 2, 3); }");
    // Closed before the row is added, so the bytes are on disk when the loader opens the file.
    file.close();
    // The lambda runs after this function has returned, so it holds its own copy of the path. The
    // loader is a temporary without a parent and is gone when the statement ends.
    QTest::newRow("style sheet") << TraceSource([sheet] {
        StyleLoader(nullptr, sheet, QKeySequence()).applyStyleSheet();
    }) << QStringLiteral("velkorn.app");
    QTest::newRow("lights document") << TraceSource(readLightsDocument) << QStringLiteral("velkorn.document");
    QTest::newRow("output tile") << TraceSource(setTileType) << QStringLiteral("velkorn.pages");
}

void TestTraceCategories::trace_arrivesUnderItsArea()
{
    QFETCH(TraceSource, source);
    QFETCH(QString, category);

    source();
    // The whole list is compared: a trace under a second category fails the row as well.
    QCOMPARE(m_traces->categories(), QStringList { category });
}

void TestTraceCategories::documentRule_mutesTheLightsDocumentOnly()
{
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.document.debug=false"));
    readLightsDocument();
    QVERIFY2(m_traces->lines().isEmpty(), qPrintable(m_traces->categories().join(QLatin1Char(' '))));

    // Shows that the silence above came from the rule and not from a capture that records nothing.
    setTileType();
    QCOMPARE(m_traces->categories(), QStringList { QStringLiteral("velkorn.pages") });
}

QTEST_MAIN(TestTraceCategories)
#include "tst_tracecategories.moc"
