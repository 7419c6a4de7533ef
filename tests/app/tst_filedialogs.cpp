// The program's file dialogs show the sizes and dates of the files in
// Russian, as the rest of the program does, whatever the system's locale.

#include "beeperkind.h"
#include "globals.h"
#include "velkorn.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace {

// The texts of one file's row in a dialog's detail view.
struct Row
{
    QString size;
    QString date;
};

// Finds the open file dialog from a timer, waits until its list holds `name`,
// takes that row's texts and rejects the dialog; a dialog whose list never
// holds it is rejected all the same.
class DialogReader : public QObject
{
public:
    explicit DialogReader(const QString &name)
        : m_name(name)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start();
        m_waited.start();
    }
    bool found() const { return m_found; }
    const Row &row() const { return m_row; }

private:
    void look()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QAbstractItemModel *model = view ? view->model() : nullptr;
        for (int r = 0; model && r < model->rowCount(view->rootIndex()); ++r) {
            const QModelIndex name = model->index(r, 0, view->rootIndex());
            if (name.data().toString() != m_name)
                continue;
            m_found = true;
            m_row = { model->index(r, 1, view->rootIndex()).data().toString(),
                model->index(r, 3, view->rootIndex()).data().toString() };
        }
        if (m_found || m_waited.elapsed() > 5000) {
            m_timer.stop();
            dialog->reject();
        }
    }

    QString m_name;
    QTimer m_timer;
    QElapsedTimer m_waited;
    bool m_found = false;
    Row m_row;
};

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sizesAndDates_areRussian_data();
    void sizesAndDates_areRussian();
};

void TestFileDialogs::initTestCase()
{
    registerBeeperKind();
}

void TestFileDialogs::sizesAndDates_areRussian_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Открыть") << false;
    QTest::newRow("Сохранить как") << true;
}

void TestFileDialogs::sizesAndDates_areRussian()
{
    QFETCH(bool, save);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crossing.vlk"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 'x'));
        // Set after the write, which the close would otherwise stamp.
        file.flush();
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 18), QTime(9, 30)), QFileDevice::FileModificationTime));
    }
    appSettings().clear();
    appSettings().setValue(QStringLiteral("lastPath"), dir.path());
    Velkorn window;
    if (save)
        QVERIFY(window.newProject(2));
    DialogReader reader(QStringLiteral("crossing.vlk"));
    if (save)
        window.on_saveAsFile();
    else
        window.on_openFile();
    QVERIFY(reader.found());
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QCOMPARE(reader.row().size, QStringLiteral("2,93 кБ"));
    QCOMPARE(reader.row().date, russian.toString(QDateTime(QDate(2026, 12, 18), QTime(9, 30)), QLocale::ShortFormat));
    QVERIFY2(!reader.row().date.contains(QLatin1String("Dec")), qPrintable(reader.row().date));
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
