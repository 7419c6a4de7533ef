// Opens the worst documents of each shape just within and just beyond each
// bound of the open road (attributes of one element, attributes in all,
// elements, other nodes, depth, the attribute definitions of the document
// type, size with one huge text node, size with many small elements) through
// the window's open road, for each kind's document type, and prints per case
// whether it opened or was refused, the wall time (and that of reading,
// decoding and outlining the document alone), the peak memory growth and the
// longest stop of the window's event loop. Each case runs in a process of
// its own, so that one case's memory does not hide the next one's peak.
// Run by hand: ./bench_open [kind...] (lights, beeper, ostrel; all by default).

#include "beeperkind.h"
#include "documentoutline.h"
#include "documentroads.h"
#include "documenttext.h"
#include "lightskind.h"
#include "mainkinds.h"
#include "project.h"
#include "recordingsink.h"
#include "velkorn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 maxSize = DocumentOutline::maxSize;

struct Shape
{
    const char *name;
    // The root's children.
    std::function<QString()> body;
    // Put before the root in place of the plain document type.
    std::function<QString()> head;
};

QString attributes(int count, int from = 0)
{
    QString text = QStringLiteral("<e");
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral(" a%1=\"\"").arg(i);
    return text + QStringLiteral("/>");
}

// Attributes in all, on elements as full as the bound of one element lets them be.
QString manyAttributes(int count)
{
    QString text;
    for (int done = 0; done < count; done += DocumentOutline::maxElementAttributes)
        text += attributes(qMin(DocumentOutline::maxElementAttributes, count - done), done);
    return text;
}

QString nested(int levels)
{
    return QStringLiteral("<a>").repeated(levels) + QStringLiteral("</a>").repeated(levels);
}

QString attributeDefinitions(int count)
{
    QString text = QStringLiteral("<!DOCTYPE project [<!ATTLIST e");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(" a%1 CDATA #IMPLIED").arg(i);
    return text + QStringLiteral(">]>\n");
}

// The root's frame around the body is 80 characters or so: the sizes leave room for it.
QString smallElements(qint64 bytes)
{
    const int count = DocumentOutline::maxElements - 1;
    const int each = int(bytes / count) - 7;
    QString text = QStringLiteral("<e>%1</e>").arg(QString(each, QLatin1Char('x'))).repeated(count);
    text += QString(int(bytes - text.size()), QLatin1Char('x'));
    return text;
}

std::vector<Shape> shapes()
{
    using D = DocumentOutline;
    const auto none = [] { return QString(); };
    return {
        { "attributes of one element, at the bound", [] { return attributes(D::maxElementAttributes); }, none },
        { "attributes of one element, one over", [] { return attributes(D::maxElementAttributes + 1); }, none },
        { "attributes of one element, 100000", [] { return attributes(100000); }, none },
        // The root holds three attributes.
        { "attributes in all, at the bound", [] { return manyAttributes(D::maxAttributes - 3); }, none },
        { "attributes in all, one over", [] { return manyAttributes(D::maxAttributes - 2); }, none },
        { "elements, at the bound", [] { return QStringLiteral("<e/>").repeated(D::maxElements - 1); }, none },
        { "elements, one over", [] { return QStringLiteral("<e/>").repeated(D::maxElements); }, none },
        { "elements, 3500000", [] { return QStringLiteral("<e/>").repeated(3500000); }, none },
        { "other nodes, at the bound", [] { return QStringLiteral("<?pi?>").repeated(D::maxOtherNodes - 1); }, none },
        { "other nodes, one over", [] { return QStringLiteral("<?pi?>").repeated(D::maxOtherNodes); }, none },
        { "other nodes, 2000000", [] { return QStringLiteral("<?pi?>").repeated(2000000); }, none },
        { "type's definitions and elements, at the bounds",
            [] { return QStringLiteral("<e/>").repeated(D::maxElements - 1); },
            [] { return attributeDefinitions(D::maxOtherNodes - 2); } },
        { "type's definitions, one over", [] { return QStringLiteral("<e/>").repeated(D::maxElements - 1); },
            [] { return attributeDefinitions(D::maxOtherNodes - 1); } },
        { "depth, at the bound", [] { return nested(D::maxDepth - 1); }, none },
        { "depth, one over", [] { return nested(D::maxDepth); }, none },
        { "size, one text node at the bound", [] { return QString(int(maxSize - 100), QLatin1Char('x')); }, none },
        { "size, one text node one over", [] { return QString(int(maxSize), QLatin1Char('x')); }, none },
        { "size, small elements at the bound", [] { return smallElements(maxSize - 100); }, none },
        { "size, small elements one over", [] { return smallElements(maxSize); }, none },
    };
}

QByteArray document(const Shape &shape, const char *type)
{
    const QString head = shape.head();
    QString text = (head.isEmpty() ? QStringLiteral("<!DOCTYPE xml>\n") : head)
        + QStringLiteral("<project version=\"4\" build=\"15\" type=\"%1\">").arg(QLatin1String(type)) + shape.body()
        + QStringLiteral("</project>\n");
    QByteArray bytes = text.toUtf8();
    // The sizes at and over the bound are exact.
    if (QByteArray(shape.name).startsWith("size")) {
        const qint64 want = QByteArray(shape.name).contains("over") ? maxSize + 1 : maxSize;
        const qint64 pad = want - bytes.size();
        if (pad > 0)
            bytes.insert(bytes.indexOf("</project>"), QByteArray(int(pad), 'x'));
        else
            bytes.remove(bytes.indexOf("</project>") + pad, -pad);
    }
    return bytes;
}

qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The child: opens the file through the window's road from a running event
// loop, with a 10 ms timer that measures how long the loop stood still.
int openOne(const QString &path)
{
    // The readers' traces are formatted as in the program, but not printed.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    registerLightsKind();
    registerMainKinds();
    registerBeeperKind();
    testsupport::RecordingSink sink;
    Velkorn window;
    QElapsedTimer wall;
    QElapsedTimer sinceTick;
    qint64 longestStop = 0;
    qint64 openNs = 0;
    qint64 baseline = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestStop = qMax(longestStop, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    QTimer::singleShot(50, [&] {
        baseline = statusKilobytes("VmHWM:");
        wall.start();
        window.openFile(path);
        openNs = wall.nsecsElapsed();
        QTimer::singleShot(50, qApp, &QCoreApplication::quit);
    });
    sinceTick.start();
    ticks.start();
    QApplication::exec();
    const qint64 peak = statusKilobytes("VmHWM:");
    const bool opened = window.project && window.currentFileName() == path;
    QString said = sink.texts().join(QLatin1String(" / "));
    said.replace(path, QStringLiteral("…"));
    if (said.isEmpty())
        said = QStringLiteral("-");

    // The share of the open road's own first pass: reading, decoding and outlining.
    delete window.project;
    window.project = nullptr;
    wall.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const DocumentOutline outline(DocumentText::decode(file.readAll()).text);
    const qint64 outlineNs = wall.nsecsElapsed();
    Q_UNUSED(outline)
    std::printf("%s\t%.1f\t%.1f\t%.1f\t%.1f\t%s\n", opened ? "opened" : "refused", openNs / 1e6, outlineNs / 1e6,
        (peak - baseline) / 1024.0, longestStop / 1e6, qPrintable(said.left(100)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--open") == 0)
        return openOne(QString::fromLocal8Bit(argv[2]));

    QStringList types;
    for (int i = 1; i < argc; ++i)
        types << QString::fromLocal8Bit(argv[i]);
    if (types.isEmpty())
        types = QStringList { QStringLiteral("lights"), QStringLiteral("beeper"), QStringLiteral("ostrel") };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.vlk"));
    std::printf("%-8s %-48s %9s  %-8s %9s %10s %9s %9s  %s\n", "type", "case", "bytes", "result", "ms", "outline ms",
        "peak MB", "stop ms", "message");
    for (const QString &type : types) {
        for (const Shape &shape : shapes()) {
            const QByteArray bytes = document(shape, qPrintable(type));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            file.close();
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--open"), path });
            child.waitForFinished(-1);
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split('\t');
            if (fields.size() < 6) {
                std::printf("%-8s %-48s %9d  the child failed\n", qPrintable(type), shape.name, int(bytes.size()));
                continue;
            }
            std::printf("%-8s %-48s %9d  %-8s %9s %10s %9s %9s  %s\n", qPrintable(type), shape.name, int(bytes.size()),
                fields[0].constData(), fields[1].constData(), fields[2].constData(), fields[3].constData(),
                fields[4].constData(), fields[5].constData());
            std::fflush(stdout);
        }
    }
    return 0;
}
