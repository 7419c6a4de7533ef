// The document-type registration: the two registry entries for an executable,
// and that nothing is written where there is no registry.

#include "doctyperegistration.h"

#include <QDir>
#include <QtTest>

using Entries = QList<QPair<QString, QString>>;
// The alias also keeps the comma between the pair's types out of the macro call, where the
// preprocessor would take it for a second argument.
Q_DECLARE_METATYPE(Entries)

class TestDocTypeRegistration : public QObject
{
    Q_OBJECT

private slots:
    void entries_nameTheTypeAfterTheExecutable_data();
    void entries_nameTheTypeAfterTheExecutable();
    void register_writesNothingWithoutARegistry();
};

void TestDocTypeRegistration::entries_nameTheTypeAfterTheExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Entries>("entries");
    // The expected icon path is quoted and uses the separators of the platform running the test,
    // so the same rows hold everywhere: backslashes on Windows, the path unchanged elsewhere.
    const auto icon = [](const QString &path) { return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path)); };
    // In a native QSettings key a final "." stands for the default value of the registry key
    // before it. Entries compare as a list, so their order counts too.
    QTest::newRow("tool.exe") << "C:/Programs/tool.exe"
                              << Entries { { ".vlk/.", "tool.vlk" },
                                     { "tool.vlk/DefaultIcon/.", icon(QStringLiteral("C:/Programs/tool.exe")) } };
    // The base name ends at the first dot.
    QTest::newRow("my.tool.exe") << "C:/Program Files/my.tool.exe"
                                 << Entries { { ".vlk/.", "my.vlk" },
                                        { "my.vlk/DefaultIcon/.",
                                            icon(QStringLiteral("C:/Program Files/my.tool.exe")) } };
    QTest::newRow("no suffix") << "/opt/velkorn/velkorn"
                               << Entries { { ".vlk/.", "velkorn.vlk" },
                                      { "velkorn.vlk/DefaultIcon/.", icon(QStringLiteral("/opt/velkorn/velkorn")) } };
}

void TestDocTypeRegistration::entries_nameTheTypeAfterTheExecutable()
{
    QFETCH(QString, path);
    QFETCH(Entries, entries);
    // Only the computed list is compared, so this case runs on platforms without a registry as
    // well.
    QCOMPARE(DocTypeRegistration::entries(path, QStringLiteral("vlk")), entries);
}

void TestDocTypeRegistration::register_writesNothingWithoutARegistry()
{
#ifdef Q_OS_WIN
    // Skipping keeps the test from changing the registry of the machine it runs on.
    QSKIP("Windows has the registry");
#else
    const QStringList before = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY(!DocTypeRegistration::registerDocumentType(QCoreApplication::applicationFilePath(), QStringLiteral("vlk")));
    // A native settings object of that name would have left a file here.
    QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // The comparison above would still pass if such a file had been there before the call; this
    // check would not.
    QVERIFY(!QFileInfo::exists(QStringLiteral("HKEY_CLASSES_ROOT")));
#endif
}

QTEST_GUILESS_MAIN(TestDocTypeRegistration)
#include "tst_doctyperegistration.moc"
