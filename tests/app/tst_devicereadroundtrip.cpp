// Every kind read from its simulated device through the window, saved, opened
// again and saved again: whatever the device holds, the saved document opens
// without a warning and saves byte for byte the same. Values the document
// would refuse must be refused by the read already, or the document would
// lose them on the next open.

#include "beeperkind.h"
#include "globals.h"
#include "kinddevice.h"
#include "lightskind.h"
#include "mainkinds.h"
#include "project.h"
#include "recordingsink.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// What the device's configuration registers hold when it is read.
enum Fill { Written, Zeros, Ones };

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDeviceReadRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readSaveOpenSave_givesTheSameDocumentWithoutAWarning_data();
    void readSaveOpenSave_givesTheSameDocumentWithoutAWarning();

private:
    QTemporaryDir m_dir;
};

void TestDeviceReadRoundTrip::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The link's frames and the documents' readers trace every step of a
    // whole configuration; the test asserts on messages, not on traces.
    QLoggingCategory::setFilterRules(QStringLiteral("velkorn.link.debug=false\nvelkorn.document.debug=false"));
    appSettings().clear();
    registerLightsKind();
    registerMainKinds();
    registerBeeperKind();
}

void TestDeviceReadRoundTrip::readSaveOpenSave_givesTheSameDocumentWithoutAWarning_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fill");
    const QList<QPair<int, const char *>> kinds
        = { { 1, "lights" }, { 2, "beeper" }, { 4, "main" }, { 5, "main 32 outputs" } };
    for (const auto &kind : kinds) {
        QTest::addRow("%s, a new project's configuration", kind.second) << kind.first << int(Written);
        QTest::addRow("%s, every register 0", kind.second) << kind.first << int(Zeros);
        QTest::addRow("%s, every register 0xFFFF", kind.second) << kind.first << int(Ones);
    }
}

void TestDeviceReadRoundTrip::readSaveOpenSave_givesTheSameDocumentWithoutAWarning()
{
    QFETCH(int, kind);
    QFETCH(int, fill);
    RecordingSink sink;
    KindDevice device(kind);
    QVERIFY(device.rig().ready());
    Velkorn *window = device.rig().window.get();

    // A new project of the device's kind; connecting keeps it.
    QVERIFY(window->newProject(kind));
    device.rig().connectWindow();
    QVERIFY(window->connection.isConnected(false));
    if (fill == Written) {
        // A configuration a real controller would hold: the one a new project writes.
        window->on_WriteToDevice();
    } else {
        device.fillConfiguration(fill == Zeros ? 0x0000 : 0xFFFF);
    }
    sink.clear();
    window->on_ReadFromDevice();
    QVERIFY(window->connection.isConnected(false));
    QVERIFY(window->project);
    // Only the read's own warning about values it left out may show.
    for (const RecordingSink::Message &message : sink.messages())
        QVERIFY2(
            message.text.startsWith(QStringLiteral("Конфигурация прочитана не полностью")), qPrintable(message.text));

    const QString first = m_dir.filePath(QStringLiteral("first.vlk"));
    const QString second = m_dir.filePath(QStringLiteral("second.vlk"));
    QFile::remove(first);
    QFile::remove(second);
    window->fileName = first;
    window->saveProject();
    QVERIFY(!window->project->isModified());

    sink.clear();
    Velkorn reopened;
    reopened.openFile(first);
    QVERIFY(reopened.project);
    QCOMPARE(reopened.project->kind(), kind);
    // A blank main controller holds values no page shows (a set-point of
    // 0.00, mask bits without a toggle): kept, they are named at every open.
    const bool unseen = (kind == 4 || kind == 5) && fill != Written;
    QCOMPARE(sink.lines().size(), unseen ? 1 : 0);
    QCOMPARE(reopened.project->isModified(), unseen);
    reopened.fileName = second;
    reopened.saveProject();
    QCOMPARE(contents(second), contents(first));
}

QTEST_MAIN(TestDeviceReadRoundTrip)
#include "tst_devicereadroundtrip.moc"
