// The program's kind registrations, made as the program makes them at start:
// what "Новый" offers and in which order, which document types open as which
// kind, and what the window does with each kind's documents: the edit on the
// visible page reaches the file and shows again when the file is opened, and
// a document of an older program version is warned about where the kind's
// documents carry a version.

#include "beeperkind.h"
#include "globals.h"
#include "lightskind.h"
#include "mainkinds.h"
#include "project.h"
#include "projectkinds.h"
#include "recordingsink.h"
#include "stackwidget.h"
#include "velkorn.h"

#include <QAction>
#include <QDomDocument>
#include <QMenu>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// The field's value as its widget holds it (the text of a line, the value of a spin box).
QString fieldValue(QWidget *field)
{
    return field->metaObject()->userProperty().read(field).toString();
}

// Rewrites the document as an older version of the program wrote it.
bool makeOld(const QString &path)
{
    QFile file(path);
    QDomDocument doc;
    if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
        return false;
    file.close();
    doc.documentElement().setAttribute(QStringLiteral("version"), 1);
    doc.documentElement().setAttribute(QStringLiteral("build"), 3);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(doc.toByteArray()) > 0;
}

} // namespace

class TestKindRegistrations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void newMenu_offersTheMainKindsThenTheBeeper();
    void documentTypes_openAsTheirKind_data();
    void documentTypes_openAsTheirKind();
    void kinds_keepThePageEditAndWarnOldDocuments_data();
    void kinds_keepThePageEditAndWarnOldDocuments();

private:
    QTemporaryDir m_dir;
};

void TestKindRegistrations::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // In the order of the program's start.
    registerLightsKind();
    registerMainKinds();
    registerBeeperKind();
}

void TestKindRegistrations::cleanupTestCase()
{
    for (int kind : { 1, 2, 4, 5 })
        ProjectKinds::remove(kind);
}

void TestKindRegistrations::newMenu_offersTheMainKindsThenTheBeeper()
{
    Velkorn window;
    QStringList entries;
    for (QAction *action : window.newMenu->actions())
        entries << action->text();
    QCOMPARE(entries, QStringList({ ostrelTitle, ostrel2Title, beeperTitle }));
    // A lights project arises only from a device or a document.
    QVERIFY(!window.newAction(1));
}

void TestKindRegistrations::documentTypes_openAsTheirKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("kind");
    QTest::newRow("no type") << QString() << 1;
    QTest::newRow("lights") << "lights" << 1;
    QTest::newRow("beeper") << "beeper" << 2;
    QTest::newRow("ostrel") << "ostrel" << 4;
    QTest::newRow("ostrel_zharv") << "ostrel_zharv" << 5;
    QTest::newRow("case differs") << "Beeper" << 0;
    QTest::newRow("unknown") << "tram" << 0;
}

void TestKindRegistrations::documentTypes_openAsTheirKind()
{
    QFETCH(QString, type);
    QFETCH(int, kind);
    QCOMPARE(ProjectKinds::kindOfDocumentType(type), kind);
    // The type a kind writes is the first it lists.
    if (kind && !type.isEmpty() && type != QLatin1String("lights"))
        QCOMPARE(ProjectKinds::find(kind)->documentTypes.value(0), type);
}

void TestKindRegistrations::kinds_keepThePageEditAndWarnOldDocuments_data()
{
    QTest::addColumn<int>("kind");
    // A field of the kind's first page that the document keeps, and what is typed into it.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("warnsOldDocuments");
    const QString description = QStringLiteral("programDescription");
    QTest::newRow("lights") << 1 << description << QStringLiteral("Vokzal") << true;
    QTest::newRow("beeper") << 2 << QStringLiteral("beepTime") << QStringLiteral("33") << false;
    QTest::newRow("main") << 4 << description << QStringLiteral("Vokzal") << true;
    QTest::newRow("32 outputs") << 5 << description << QStringLiteral("Vokzal") << true;
}

void TestKindRegistrations::kinds_keepThePageEditAndWarnOldDocuments()
{
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, warnsOldDocuments);
    RecordingSink sink;
    const QString path = m_dir.filePath(QStringLiteral("kind%1.vlk").arg(kind));

    // Typed on the visible page and saved straight away, without leaving the page.
    {
        Velkorn window;
        QVERIFY(window.newProject(kind));
        QVERIFY(window.currentPage());
        auto *edit = window.currentPage()->findChild<QWidget *>(field);
        QVERIFY(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QCOMPARE(fieldValue(edit), typed);
        window.fileName = path;
        window.saveProject();
        QVERIFY(!window.project->isModified());
    }

    // Opened again, the first page shows it; a document just written never warns.
    {
        Velkorn window;
        window.openFile(path);
        QVERIFY(window.project);
        QCOMPARE(window.project->kind(), kind);
        QVERIFY(window.currentPage());
        auto *shown = window.currentPage()->findChild<QWidget *>(field);
        QVERIFY(shown);
        QCOMPARE(fieldValue(shown), typed);
        QCOMPARE(sink.lines(), QStringList());
    }

    // Written by an older version, it is opened after the warning where the kind warns.
    QVERIFY(makeOld(path));
    Velkorn window;
    window.openFile(path);
    QVERIFY(window.project);
    QCOMPARE(window.project->kind(), kind);
    QStringList warnings;
    if (warnsOldDocuments) {
        warnings << QStringLiteral("Внимание!!!|Файл был создан в версии программы 1.3. Текущая версия %1.%2. В "
                                   "проекте могут быть некорректные данные.")
                        .arg(programVersion)
                        .arg(programBuild);
    }
    QCOMPARE(sink.lines(), warnings);
}

QTEST_MAIN(TestKindRegistrations)
#include "tst_kindregistrations.moc"
