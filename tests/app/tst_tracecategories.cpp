// The program's trace lines come under the logging category of the area that
// writes them, so that a filter rule mutes one area and leaves the others on.

#include "lightsconfig.h"
#include "lightsdocument.h"
#include "powerout.h"
#include "project.h"
#include "styleloader.h"
#include "xmlparsingexception.h"

#include <QtTest>

#include <QApplication>
#include <QDomDocument>
#include <QKeySequence>
#include <QLoggingCategory>

#include <functional>

namespace {

struct Trace
{
    QString category;
    QString message;
};

QVector<Trace> g_traces;
QtMessageHandler g_previousHandler = nullptr;

// Debug lines are kept with their category; anything else goes on to Qt Test.
void collectTraces(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        g_traces.append({ QString::fromLatin1(context.category), message });
    else
        g_previousHandler(type, context, message);
}

QStringList messagesOf(const QString &category)
{
    QStringList messages;
    for (const Trace &trace : qAsConst(g_traces)) {
        if (trace.category == category)
            messages << trace.message;
    }
    return messages;
}

QStringList categories()
{
    QStringList names;
    for (const Trace &trace : qAsConst(g_traces)) {
        if (!names.contains(trace.category))
            names << trace.category;
    }
    return names;
}

using TraceSource = std::function<void()>;

void readBadAttribute()
{
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("sync"));
    element.setAttribute(QStringLiteral("mode"), QStringLiteral("x"));
    try {
        Project::readIntAttribute(element, QStringLiteral("mode"), 0);
    } catch (const XMLParsingException &) {
    }
}

void readLightsDocument()
{
    LightsConfig config = LightsConfig::defaults();
    LightsDocument::read(LightsDocument::toXml(config), &config);
}

void setTileType()
{
    PowerOut tile(5, false);
    tile.setOutType(2);
}

} // namespace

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
};

void TestTraceCategories::init()
{
    QVERIFY(m_dir.isValid());
    g_traces.clear();
    g_previousHandler = qInstallMessageHandler(collectTraces);
}

void TestTraceCategories::cleanup()
{
    qInstallMessageHandler(g_previousHandler);
    QLoggingCategory::setFilterRules(QString());
    qApp->setStyleSheet(QString());
}

void TestTraceCategories::trace_arrivesUnderItsArea_data()
{
    QTest::addColumn<TraceSource>("source");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("message");

    const QString sheet = m_dir.filePath(QStringLiteral("style.qss"));
    QFile file(sheet);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("QLabel { color: rgb(1, 2, 3); }");
    file.close();
    QTest::newRow("style sheet") << TraceSource(
        [sheet] { StyleLoader(nullptr, sheet, QKeySequence()).applyStyleSheet(); })
                                 << QStringLiteral("velkorn.app") << sheet;
    QTest::newRow("attribute reader") << TraceSource(readBadAttribute) << QStringLiteral("velkorn.document")
                                      << QStringLiteral("Error while reading attribute mode");
    QTest::newRow("lights document") << TraceSource(readLightsDocument) << QStringLiteral("velkorn.document")
                                     << QStringLiteral("Открытие документа...");
    QTest::newRow("output tile") << TraceSource(setTileType) << QStringLiteral("velkorn.pages")
                                 << QStringLiteral("PowerOut  5 out type set to 2");
}

void TestTraceCategories::trace_arrivesUnderItsArea()
{
    QFETCH(TraceSource, source);
    QFETCH(QString, category);
    QFETCH(QString, message);

    source();
    QCOMPARE(categories(), QStringList { category });
    QVERIFY2(messagesOf(category).contains(message), qPrintable(messagesOf(category).join(QLatin1Char('\n'))));
}

void TestTraceCategories::documentRule_mutesTheLightsDocumentOnly()
{
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.document.debug=false"));
    readLightsDocument();
    QVERIFY2(g_traces.isEmpty(), qPrintable(categories().join(QLatin1Char(' '))));

    setTileType();
    QVERIFY(!messagesOf(QStringLiteral("velkorn.pages")).isEmpty());
    QCOMPARE(categories(), QStringList { QStringLiteral("velkorn.pages") });
}

QTEST_MAIN(TestTraceCategories)
#include "tst_tracecategories.moc"
