// The documents of the program's own kinds (lights, sound-signal device, main
// controller) on disk: a save that cannot write the whole document (the disk
// fills up at its first byte or half-way) leaves the file as it was and the
// project modified, on each road that saves; and the largest documents the
// kinds write open well within the bounds the open road holds a document to.

#include "beeperkind.h"
#include "boxanswerer.h"
#include "documentoutline.h"
#include "documentvalue.h"
#include "globals.h"
#include "lightsdocument.h"
#include "lightskind.h"
#include "mainkinds.h"
#include "project.h"
#include "recordingsink.h"
#include "projectkinds.h"
#include "stackwidget.h"
#include "velkorn.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <memory>

#include <sys/resource.h>

namespace {

// While it lives, a file this process writes cannot grow past the given size
// and a write beyond it fails with EFBIG instead of raising SIGXFSZ: the disk
// of a save that fills up. Only the soft limit is lowered, so that it can be
// raised back to what it was.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit lowered = m_old;
        lowered.rlim_cur = static_cast<rlim_t>(bytes);
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old {};
    bool m_set = false;
    void (*m_handler)(int) = nullptr;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The kind's field on its first page that the document keeps.
QWidget *field(Velkorn &window, int kind)
{
    const QString name = kind == 2 ? QStringLiteral("beepTime") : QStringLiteral("programDescription");
    return window.currentPage() ? window.currentPage()->findChild<QWidget *>(name) : nullptr;
}

QString fieldValue(QWidget *field)
{
    return field->metaObject()->userProperty().read(field).toString();
}

void type(QWidget *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

enum Road { Save, SaveAs, YesToTheQuestion };

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The document with `c` put into the name of the root's first child element
// (in its end tag too, if it has one), or into the first attribute name of
// that element: what a damaged disk or a hand edit leaves.
QString damaged(const QString &text, bool element, QChar c)
{
    QString out = text;
    const int root = out.indexOf(QLatin1String("<project"));
    const int child = out.indexOf(QLatin1Char('<'), out.indexOf(QLatin1Char('>'), root));
    const int nameEnd = out.indexOf(QRegularExpression(QStringLiteral("[\\s/>]")), child);
    if (element) {
        const QString name = out.mid(child + 1, nameEnd - child - 1);
        const int end = out.indexOf(QStringLiteral("</%1>").arg(name), nameEnd);
        if (end >= 0)
            out.insert(end + 3, c);
        out.insert(child + 2, c);
    } else {
        const int attribute = out.indexOf(QRegularExpression(QStringLiteral("\\s\\w")), nameEnd - 1);
        out.insert(attribute + 2, c);
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Road)

namespace {

// The refusal names the file and a Russian reason, one clause without a stop
// of its own, with its place; only a file cut short says that it ended.
void checkRefusal(const QString &text, const QString &path, bool cutShort)
{
    const QRegularExpression refusal(
        QStringLiteral("^Файл %1 не является документом проекта: (.+) \\(строка [1-9][0-9]*, "
                       "столбец [0-9]+\\)\\.$")
            .arg(QRegularExpression::escape(path)));
    const QRegularExpressionMatch match = refusal.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    const QString why = match.captured(1);
    // Russian words; "XML" is the name of the markup, and what the document
    // holds is quoted as it stands.
    QString words = why;
    words.remove(QRegularExpression(QStringLiteral("«[^»]*»"))).remove(QStringLiteral("XML"));
    QVERIFY2(!words.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(why));
    QVERIFY2(!why.contains(QLatin1Char('.')), qPrintable(why));
    // Every parser's reason goes on after the colon alike, with a small letter.
    QVERIFY2(why.at(0).isLower() || why.startsWith(QLatin1String("XML")), qPrintable(why));
    QVERIFY2(why.contains(QStringLiteral("конец")) == cutShort, qPrintable(why));
}

} // namespace

class TestKindDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void saveThatFails_keepsTheFileAndTheChanges_data();
    void saveThatFails_keepsTheFileAndTheChanges();
    void documentsOfTheKinds_lieWellWithinTheBounds_data();
    void documentsOfTheKinds_lieWellWithinTheBounds();
    void damagedName_isRefusedAndTheProjectStays_data();
    void damagedName_isRefusedAndTheProjectStays();
    void damagedText_isRefusedInOneRussianClause_data();
    void damagedText_isRefusedInOneRussianClause();
    void encodings_areReadAsTheBytesSay_data();
    void encodings_areReadAsTheBytesSay();
    void valueOfAnotherKind_isRefusedAndTheProjectStays_data();
    void valueOfAnotherKind_isRefusedAndTheProjectStays();

private:
    QTranslator *m_translator = nullptr;
    // Runs the road; the boxes it shows are answered by `answerer`.
    void runRoad(Velkorn &window, Road road, const QString &saveAsPath, BoxAnswerer &answerer);

    QScopedPointer<QTemporaryDir> m_dir;
};

void TestKindDocuments::initTestCase()
{
    // In the order of the program's start.
    registerLightsKind();
    registerMainKinds();
    registerBeeperKind();
    // The refusals are read in Qt's Russian texts, as the program installs them.
    m_translator = new QTranslator(this);
    QVERIFY(m_translator->load(QStringLiteral("://translations/qtbase_ru.qm")));
    QCoreApplication::installTranslator(m_translator);
}

void TestKindDocuments::cleanupTestCase()
{
    for (int kind : { 1, 2, 4, 5 })
        ProjectKinds::remove(kind);
}

void TestKindDocuments::init()
{
    appSettings().clear();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestKindDocuments::runRoad(Velkorn &window, Road road, const QString &saveAsPath, BoxAnswerer &answerer)
{
    switch (road) {
    case Save:
        window.saveAct->trigger();
        break;
    case SaveAs:
        answerer.filePath(saveAsPath);
        // The file dialog's question whether to replace the file.
        answerer.button(QMessageBox::Yes);
        window.saveAsAct->trigger();
        break;
    case YesToTheQuestion:
        answerer.button(QMessageBox::Yes);
        window.newProject(2);
        break;
    }
}

void TestKindDocuments::saveThatFails_keepsTheFileAndTheChanges_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Road>("road");
    QTest::addColumn<double>("room"); // the share of the document that fits on the disk
    const QList<QPair<int, const char *>> kinds { { 1, "lights" }, { 2, "sound signal" }, { 4, "main" } };
    const QList<QPair<Road, const char *>> roads { { Save, "save" }, { SaveAs, "save as" },
        { YesToTheQuestion, "yes to the question" } };
    for (const auto &kind : kinds) {
        for (const auto &road : roads) {
            QTest::addRow("%s, %s, full at the first byte", kind.second, road.second)
                << kind.first << road.first << 0.0;
            QTest::addRow("%s, %s, full half-way", kind.second, road.second) << kind.first << road.first << 0.5;
        }
    }
}

void TestKindDocuments::saveThatFails_keepsTheFileAndTheChanges()
{
    QFETCH(int, kind);
    QFETCH(Road, road);
    QFETCH(double, room);
    const QString path = m_dir->filePath(QStringLiteral("plan.vlk"));
    // The file a save as is aimed at: another document, replaced only by a whole one.
    const QString other = m_dir->filePath(QStringLiteral("other.vlk"));
    const QString first = kind == 2 ? QStringLiteral("33") : QStringLiteral("Vokzal");
    const QString edited = kind == 2 ? QStringLiteral("44") : QStringLiteral("Tramvainaya");

    Velkorn window;
    QVERIFY(window.newProject(kind));
    QVERIFY(field(window, kind));
    type(field(window, kind), first);
    window.fileName = path;
    window.saveProject();
    QVERIFY(!window.project->isModified());
    const QByteArray original = contents(path);
    QVERIFY(QFile::copy(path, other));
    QVERIFY(QFile::resize(other, original.size() / 2));
    const QByteArray otherOriginal = contents(other);
    type(field(window, kind), edited);
    QPointer<Project> project = window.project;
    const QString target = road == SaveAs ? other : path;

    // Nothing of the settings waits to be written while the disk is full.
    appSettings().sync();
    BoxAnswerer answerer;
    {
        const FileSizeLimit full(static_cast<qint64>(original.size() * room));
        QVERIFY(full.isSet());
        runRoad(window, road, other, answerer);
    }

    QCOMPARE(contents(path), original);
    QCOMPARE(contents(other), otherOriginal);
    // No temporary file is left behind either.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList({ QStringLiteral("other.vlk"), QStringLiteral("plan.vlk") }));
    QVERIFY(!answerer.seen().isEmpty());
    const BoxAnswerer::Seen warning = answerer.seen().last();
    QCOMPARE(warning.title, QStringLiteral("Ошибка"));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.text,
        QStringLiteral("Не удалось сохранить проект в файл %1. %2")
            .arg(QDir::toNativeSeparators(target), QStringLiteral("Файл слишком велик")));
    QCOMPARE(window.project, project.data());
    QVERIFY(window.project->isModified());
    QCOMPARE(window.currentFileName(), path);
    QCOMPARE(fieldValue(field(window, kind)), edited);

    // With room on the disk, the same road saves without a word.
    answerer.clear();
    runRoad(window, road, other, answerer);
    for (const BoxAnswerer::Seen &seen : answerer.seen())
        QVERIFY2(seen.title != QLatin1String("Ошибка"), qPrintable(seen.text));
    if (road == YesToTheQuestion) {
        QVERIFY(!project);
    } else {
        QVERIFY(!window.project->isModified());
        QCOMPARE(window.currentFileName(), target);
    }
    const QByteArray saved = contents(target);
    QVERIFY(saved != original);

    // The saved document opens with the edit, and saves again to the same bytes.
    Velkorn reopened;
    reopened.openFile(target);
    QVERIFY(reopened.project);
    QCOMPARE(reopened.project->kind(), kind);
    QCOMPARE(fieldValue(field(reopened, kind)), edited);
    const QString again = m_dir->filePath(QStringLiteral("again.vlk"));
    reopened.fileName = again;
    reopened.saveProject();
    QCOMPARE(contents(again), saved);
}

void TestKindDocuments::documentsOfTheKinds_lieWellWithinTheBounds_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("lights, 32 stages of 32 columns") << 1;
    QTest::newRow("sound signal") << 2;
    // Its tables are always written full.
    QTest::newRow("main") << 4;
    QTest::newRow("main, 32 outputs") << 5;
}

void TestKindDocuments::documentsOfTheKinds_lieWellWithinTheBounds()
{
    QFETCH(int, kind);
    QString text;
    if (kind == 1) {
        // Every list full; the 32 green columns are 32 directions' the pages
        // place, and the lists no page shows are all red, as the pages read them.
        LightsConfig config = LightsConfig::defaults();
        for (int i = 0; i < config.outputs.size(); ++i)
            config.outputs[i] = { i + 1, 0, 3, false };
        config.additionalKeys = true;
        LightsConfig::Stage stage = config.stages.value(0);
        stage.data.yellowToggle = stage.data.blinkToggle = stage.data.redyellowToggle = QByteArray(32, '0');
        stage.data.greenToggle = QByteArray(32, '1');
        stage.programTimes = QVector<int>(LightsConfig::programCount, 99);
        config.stages = QVector<LightsConfig::Stage>(32, stage);
        config.setPoints = QVector<int>(12, 150);
        text = LightsDocument::toXml(config);
    } else {
        Velkorn window;
        QVERIFY(window.newProject(kind));
        text = window.project->toXml();
    }
    // A tenth of each bound is still more than the document holds.
    int elements = 0;
    int attributes = 0;
    int mostOnOne = 0;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        ++elements;
        attributes += reader.attributes().size();
        mostOnOne = qMax(mostOnOne, reader.attributes().size());
    }
    QVERIFY(!reader.hasError());
    QVERIFY2(elements * 10 <= DocumentOutline::maxElements, qPrintable(QString::number(elements)));
    QVERIFY2(attributes * 10 <= DocumentOutline::maxAttributes, qPrintable(QString::number(attributes)));
    QVERIFY2(mostOnOne * 10 <= DocumentOutline::maxElementAttributes, qPrintable(QString::number(mostOnOne)));

    const QString path = m_dir->filePath(QStringLiteral("kind.vlk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(text.toUtf8()) > 0);
    file.close();
    BoxAnswerer answerer;
    Velkorn window;
    window.openFile(path);
    QVERIFY2(answerer.seen().isEmpty(), qPrintable(answerer.texts().join(QLatin1Char('\n'))));
    QVERIFY(window.project);
    QCOMPARE(window.project->kind(), kind);
    QCOMPARE(window.currentFileName(), path);
}

void TestKindDocuments::damagedName_isRefusedAndTheProjectStays_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("element");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<bool>("overFile"); // over a document the window has open, else a new project
    const QList<QPair<int, const char *>> kinds { { 1, "lights" }, { 2, "sound signal" }, { 4, "main" } };
    const QList<QPair<QChar, const char *>> characters { { QLatin1Char('\\'), "backslash" },
        { QLatin1Char('~'), "tilde" }, { QChar(0x20AC), "euro sign" }, { QChar(0x01), "control character" },
        { QChar(0xFFFE), "noncharacter" } };
    for (const auto &kind : kinds) {
        for (const auto &c : characters) {
            for (bool element : { false, true }) {
                for (bool overFile : { true, false }) {
                    QTest::addRow("%s, %s in an %s name, over %s", kind.second, c.second,
                        element ? "element" : "attribute", overFile ? "an open document" : "a new project")
                        << kind.first << element << c.first << overFile;
                }
            }
        }
    }
}

void TestKindDocuments::damagedName_isRefusedAndTheProjectStays()
{
    QFETCH(int, kind);
    QFETCH(bool, element);
    QFETCH(QChar, character);
    QFETCH(bool, overFile);
    const QString open = m_dir->filePath(QStringLiteral("open.vlk"));
    const QString bad = m_dir->filePath(QStringLiteral("damaged.vlk"));
    const QString kept = kind == 2 ? QStringLiteral("33") : QStringLiteral("Vokzal");
    {
        // The damaged document is one the program saved, with other values.
        Velkorn other;
        QVERIFY(other.newProject(kind));
        type(field(other, kind), kind == 2 ? QStringLiteral("44") : QStringLiteral("Tramvainaya"));
        writeFile(bad, damaged(other.project->toXml(), element, character).toUtf8());
    }
    appSettings().clear();

    Velkorn window;
    QVERIFY(window.newProject(kind));
    type(field(window, kind), kept);
    if (overFile) {
        window.fileName = open;
        window.saveProject();
        QVERIFY(!window.project->isModified());
    }
    const bool modified = window.project->isModified();
    const QStringList recent = appSettings().value(QStringLiteral("recentFileList")).toStringList();
    const QString document = window.project->toXml();
    QPointer<Project> project = window.project;

    BoxAnswerer answerer;
    window.openFile(bad);

    QCOMPARE(answerer.seen().size(), 1);
    const BoxAnswerer::Seen refusal = answerer.seen().constFirst();
    QCOMPARE(refusal.title, QStringLiteral("Ошибка"));
    QCOMPARE(refusal.icon, QMessageBox::Warning);
    checkRefusal(refusal.text, bad, false);
    QCOMPARE(window.project, project.data());
    QCOMPARE(window.currentFileName(), overFile ? open : QString());
    QCOMPARE(window.project->toXml(), document);
    QCOMPARE(window.project->isModified(), modified);
    QCOMPARE(fieldValue(field(window, kind)), kept);
    QCOMPARE(appSettings().value(QStringLiteral("recentFileList")).toStringList(), recent);
}

void TestKindDocuments::damagedText_isRefusedInOneRussianClause_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("cutShort");
    const QByteArray head = "<!DOCTYPE xml>\n<project version=\"4\" type=\"beeper\">\n";
    QTest::newRow("cut short") << head + " <config mainVolume=\"80\"/>\n" << true;
    QTest::newRow("tags that do not match") << head + " <config></schedule>\n</project>\n" << false;
    QTest::newRow("an entity never declared") << head + " <config a=\"&bogus;\"/>\n</project>\n" << false;
    QTest::newRow("a bare ampersand") << head + " <config a=\"1 & 2\"/>\n</project>\n" << false;
    QTest::newRow("a second root") << head + "</project>\n<project/>\n" << false;
    QTest::newRow("a tilde in an attribute name") << head + " <config a~b=\"1\"/>\n</project>\n" << false;
    QTest::newRow("a control byte in an attribute name") << head + " <config a\x01=\"1\"/>\n</project>\n" << false;
}

void TestKindDocuments::damagedText_isRefusedInOneRussianClause()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, cutShort);
    const QString bad = m_dir->filePath(QStringLiteral("damaged.vlk"));
    writeFile(bad, text);
    Velkorn window;
    BoxAnswerer answerer;
    window.openFile(bad);
    QCOMPARE(answerer.seen().size(), 1);
    checkRefusal(answerer.seen().constFirst().text, bad, cutShort);
    QVERIFY(!window.project);
}

void TestKindDocuments::encodings_areReadAsTheBytesSay_data()
{
    QTest::addColumn<int>("kind");
    // The encoding of the bytes, and what the document declares: nothing, an
    // encoding in its XML declaration, or "mark" for a UTF-8 byte-order mark.
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("declared");
    QTest::addColumn<bool>("strayByte");
    // The text of the kind's field; empty for one with pairs that are valid
    // UTF-8 in CP1251 bytes.
    QTest::addColumn<QString>("value");
    // The reasons the open names; none for a document read as written.
    QTest::addColumn<QStringList>("reasons");
    const QString disagreeing
        = QStringLiteral("В файле указана кодировка %1, но его байты записаны в %2: файл прочитан в %2");
    const QString unmarked = QStringLiteral("Файл записан в кодировке %1 без метки порядка байтов и прочитан в ней");
    const QList<QPair<int, const char *>> kinds { { 1, "lights" }, { 2, "sound signal" }, { 4, "main" } };
    for (const auto &kind : kinds) {
        // The sound-signal document holds no text beyond ASCII: no declaration
        // can disagree with its bytes.
        const bool russian = kind.first != 2;
        const auto named
            = [russian](const QString &reason) { return russian ? QStringList { reason } : QStringList(); };
        QTest::addRow("%s, UTF-8", kind.second)
            << kind.first << QByteArray("UTF-8") << QByteArray() << false << QString() << QStringList();
        QTest::addRow("%s, older CP1251", kind.second)
            << kind.first << QByteArray("windows-1251") << QByteArray() << false << QString() << QStringList();
        // A document with no text beyond ASCII but the stray byte cannot be
        // told from an older CP1251 one: it reads as such, and the guess is named.
        QTest::addRow("%s, UTF-8 with a stray byte", kind.second)
            << kind.first << QByteArray("UTF-8") << QByteArray() << true << QString()
            << QStringList { russian
                       ? QStringLiteral("Байт 0xE9 не является символом UTF-8 и заменён (строка 2, столбец 9)")
                       : QStringLiteral("Кодировка файла не указана, и по его байтам она не "
                                        "определяется наверняка: файл прочитан в windows-1251") };
        QTest::addRow("%s, UTF-8 declared windows-1251", kind.second)
            << kind.first << QByteArray("UTF-8") << QByteArray("windows-1251") << false << QString()
            << named(disagreeing.arg("windows-1251", "UTF-8"));
        QTest::addRow("%s, UTF-8 declared KOI8-R", kind.second)
            << kind.first << QByteArray("UTF-8") << QByteArray("KOI8-R") << false << QString()
            << named(disagreeing.arg("KOI8-R", "UTF-8"));
        QTest::addRow("%s, CP1251 declared UTF-8", kind.second)
            << kind.first << QByteArray("windows-1251") << QByteArray("UTF-8") << false << QString()
            << named(disagreeing.arg("UTF-8", "windows-1251"));
        QTest::addRow("%s, CP1251 after a UTF-8 mark", kind.second)
            << kind.first << QByteArray("windows-1251") << QByteArray("mark") << false << QString()
            << named(disagreeing.arg("UTF-8", "windows-1251"));
        // Words whose case reads right in the other code page alone overrule
        // the declaration when there are enough of them.
        QTest::addRow("%s, CP1251 declared KOI8-R", kind.second)
            << kind.first << QByteArray("windows-1251") << QByteArray("KOI8-R") << false
            << QStringLiteral("Перекресток Ленина и Мира") << named(disagreeing.arg("KOI8-R", "windows-1251"));
        QTest::addRow("%s, UTF-16LE without a mark", kind.second)
            << kind.first << QByteArray("UTF-16LE") << QByteArray() << false << QString()
            << QStringList { unmarked.arg("UTF-16LE") };
        QTest::addRow("%s, UTF-16BE without a mark", kind.second)
            << kind.first << QByteArray("UTF-16BE") << QByteArray() << false << QString()
            << QStringList { unmarked.arg("UTF-16BE") };
        // Every kind opens the same bytes alike: the declaration stands where
        // the bytes do not surely contradict it, and KOI8-R is recognised
        // without one. The sound-signal document holds no letters to tell.
        if (!russian)
            continue;
        QTest::addRow("%s, undeclared KOI8-R", kind.second)
            << kind.first << QByteArray("KOI8-R") << QByteArray() << false
            << QStringLiteral("Перекресток Ленина и Мира") << QStringList();
        QTest::addRow("%s, CP1251 declared with one UTF-8 pair", kind.second)
            << kind.first << QByteArray("windows-1251") << QByteArray("windows-1251") << false << QStringLiteral("СЁ")
            << QStringList();
        QTest::addRow("%s, CP1251 declared with a word that reads as KOI8-R", kind.second)
            << kind.first << QByteArray("windows-1251") << QByteArray("windows-1251") << false << QStringLiteral("5 мА")
            << QStringList();
        QTest::addRow("%s, undeclared CP1251 pair", kind.second)
            << kind.first << QByteArray("windows-1251") << QByteArray() << false << QStringLiteral("Я»")
            << QStringList();
        // A byte invalid in the declared UTF-8 contradicts it, one letter or many.
        QTest::addRow("%s, one CP1251 letter declared UTF-8", kind.second)
            << kind.first << QByteArray("windows-1251") << QByteArray("UTF-8") << false << QStringLiteral("П")
            << named(disagreeing.arg("UTF-8", "windows-1251"));
    }
}

void TestKindDocuments::encodings_areReadAsTheBytesSay()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, declared);
    QFETCH(bool, strayByte);
    QFETCH(QString, value);
    QFETCH(QStringList, reasons);
    // "РЁ" and "Я»" are pairs that are valid UTF-8 in CP1251 bytes.
    if (value.isEmpty())
        value = QStringLiteral("РЁВА «ЗАРЯ» Перекресток");
    // The sound-signal document holds no text: its field is a number.
    if (kind == 2)
        value = QStringLiteral("44");
    const QString path = m_dir->filePath(QStringLiteral("encoded.vlk"));
    {
        Velkorn source;
        QVERIFY(source.newProject(kind));
        // Typed Cyrillic does not reach a widget in a test: the text is set.
        QWidget *edit = field(source, kind);
        QVERIFY(edit->metaObject()->userProperty().write(edit, value));
        if (auto *line = qobject_cast<QLineEdit *>(edit))
            emit line->textEdited(value);
        source.currentPage()->savePage();
        QString text = source.project->toXml();
        QVERIFY(text.contains(value));
        if (!declared.isEmpty() && declared != "mark")
            text.prepend(
                QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QString::fromLatin1(declared)));
        // Without the byte-order mark Qt's UTF-16 encoders write.
        const std::unique_ptr<QTextEncoder> encoder(
            QTextCodec::codecForName(written)->makeEncoder(QTextCodec::IgnoreHeader));
        QByteArray bytes = encoder->fromUnicode(text);
        if (declared == "mark")
            bytes.prepend("\xEF\xBB\xBF");
        // A comment added by hand on the second line, with one byte that is not UTF-8.
        if (strayByte)
            bytes.insert(bytes.indexOf('\n') + 1, "<!-- caf\xe9 -->\n");
        writeFile(path, bytes);
    }
    appSettings().clear();
    Velkorn window;
    testsupport::RecordingSink sink;
    window.openFile(path);
    QVERIFY(window.project);
    QCOMPARE(window.project->kind(), kind);
    QCOMPARE(fieldValue(field(window, kind)), value);
    if (reasons.isEmpty()) {
        QVERIFY2(sink.messages().isEmpty(), qPrintable(sink.lines().join(QLatin1Char('\n'))));
        QVERIFY(!window.project->isModified());
        return;
    }
    // Named under the preface of the text's problems, which are no refused values.
    QCOMPARE(sink.messages().size(), 1);
    QCOMPARE(sink.messages().at(0).title, QStringLiteral("Ошибка"));
    QVERIFY2(sink.messages().at(0).text.startsWith(QStringLiteral("Текст файла проекта прочитан с оговорками")),
        qPrintable(sink.messages().at(0).text));
    QVERIFY(!sink.messages().at(0).text.contains(QStringLiteral("недопустимые значения")));
    QCOMPARE(sink.messages().at(0).details, reasons.join(QLatin1Char('\n')));
    QVERIFY(window.project->isModified());
}

void TestKindDocuments::valueOfAnotherKind_isRefusedAndTheProjectStays_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("valueKind"); // whose reader gave the value; 0: a value of no kind
    for (int kind : { 1, 2, 4, 5 }) {
        for (int valueKind : { 0, 1, 2, 4, 5 })
            QTest::addRow("project of kind %d, value of kind %d", kind, valueKind) << kind << valueKind;
    }
}

// A project takes only what its own kind's reader gave: a value of another
// kind (the other main controller kind holds another number of outputs) is
// refused and leaves the project as it was.
void TestKindDocuments::valueOfAnotherKind_isRefusedAndTheProjectStays()
{
    QFETCH(int, kind);
    QFETCH(int, valueKind);
    std::unique_ptr<DocumentValue> value = std::make_unique<DocumentValue>();
    if (valueKind) {
        // The kind's reader, given what a new project of the kind saves.
        Velkorn other;
        QVERIFY(other.newProject(valueKind));
        QDomDocument document;
        QVERIFY(DocumentOutline::parse(other.project->toXml(), &document));
        value = ProjectKinds::find(valueKind)->readDocument(document);
    }
    Velkorn window;
    QVERIFY(window.newProject(kind));
    window.project->markSaved();
    const QString before = window.project->toXml();
    QCOMPARE(window.project->applyDocument(*value), valueKind == kind);
    if (valueKind != kind)
        QCOMPARE(window.project->toXml(), before);
}

QTEST_MAIN(TestKindDocuments)
#include "tst_kinddocuments.moc"
