// Times the MODBUS link against the simulated device: reads of 100 and of 1
// holding registers and a sequence shaped like a whole configuration transfer
// (102 reads of up to 99 registers and 4 writes), over TCP on 127.0.0.1, over
// a bare pseudo-terminal and over a pseudo-terminal paced like a real line at
// 19200 8N1 (each answer byte in its character time). For the paced line it
// also prints the wire time and the floor of the design: the wire time plus
// the inter-packet gap (40 ms) that ends every answer.
// Run by hand: ./bench_link [repeats]

#include "connection.h"
#include "deviceaccess.h"
#include "simdevice.h"
#include "testparameters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

namespace {

constexpr int Baud = 19200;
constexpr int GapMs = 40;

// Bytes on the wire of one exchange (request and answer, CRC included).
int readWireBytes(int count)
{
    return 8 + 5 + 2 * count;
}

int writeWireBytes(int count)
{
    return 9 + 2 * count + 8;
}

double wireMs(int bytes)
{
    return bytes * 10.0 * 1000.0 / Baud;
}

bool readRegs(Connection &link, int start, int count)
{
    QVector<quint16> regs;
    return DeviceAccess(link).readHoldingRegisters(start, count, &regs).isEmpty() && regs.size() == count;
}

bool writeRegs(Connection &link, int start, int count)
{
    return DeviceAccess(link).writeHoldingRegisters(start, QVector<quint16>(count, 0x1234)).isEmpty();
}

struct Case
{
    QString name;
    int requests = 0;
    int wireBytes = 0;
    std::function<bool(Connection &)> run;
};

QList<Case> cases()
{
    QList<Case> list;
    list.append({ QStringLiteral("read of 100 registers"), 1, readWireBytes(100),
        [](Connection &link) { return readRegs(link, 0, 100); } });
    list.append({ QStringLiteral("read of 1 register"), 1, readWireBytes(1),
        [](Connection &link) { return readRegs(link, 0, 1); } });
    // A whole configuration: 102 reads of up to 99 registers, 4 writes.
    Case transfer { QStringLiteral("configuration transfer"), 106, 0, nullptr };
    for (int i = 0; i < 102; ++i)
        transfer.wireBytes += readWireBytes(1 + (i * 37) % 99);
    for (int i = 0; i < 4; ++i)
        transfer.wireBytes += writeWireBytes(99 - i * 20);
    transfer.run = [](Connection &link) {
        bool ok = true;
        for (int i = 0; i < 102; ++i)
            ok = readRegs(link, 1000 + i * 99, 1 + (i * 37) % 99) && ok;
        for (int i = 0; i < 4; ++i)
            ok = writeRegs(link, 20000 + i * 100, 99 - i * 20) && ok;
        return ok;
    };
    list.append(transfer);
    return list;
}

void run(QTextStream &out, const QString &name, testsupport::TestParameters &params, int repeats, bool paced)
{
    Connection link;
    link.setParameters(&params);
    const QString error = link.connectToController();
    if (!error.isEmpty()) {
        out << name << ": cannot connect: " << error << "\n";
        return;
    }
    for (const Case &c : cases()) {
        // The transfer is long enough by itself; a few runs of it do.
        const int runs = c.requests > 1 ? qMax(1, repeats / 10) : repeats;
        QElapsedTimer timer;
        bool ok = true;
        QVector<qint64> times;
        for (int i = 0; i < runs; ++i) {
            timer.start();
            ok = c.run(link) && ok;
            times.append(timer.nsecsElapsed());
        }
        std::sort(times.begin(), times.end());
        const double meanMs = std::accumulate(times.cbegin(), times.cend(), qint64(0)) / 1e6 / runs;
        out << QStringLiteral("%1, %2: %3 ms mean, %4 ms median, %5 ms best of %6")
                   .arg(name, c.name)
                   .arg(meanMs, 0, 'f', 1)
                   .arg(times.at(runs / 2) / 1e6, 0, 'f', 1)
                   .arg(times.first() / 1e6, 0, 'f', 1)
                   .arg(runs);
        if (paced) {
            const double wire = wireMs(c.wireBytes);
            const double floor = wire + GapMs * c.requests;
            out << QStringLiteral("; wire %1 ms, floor %2 ms, mean/floor %3")
                       .arg(wire, 0, 'f', 1)
                       .arg(floor, 0, 'f', 1)
                       .arg(meanMs / floor, 0, 'f', 3);
        }
        out << (ok ? QString() : QStringLiteral(" (FAILURES)")) << "\n";
        out.flush();
    }
}

// The link's TCP traffic log goes to the debug output; keep it off the figures.
void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    const int repeats = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;
    QTextStream out(stdout);

    {
        testsupport::SimDevice sim;
        testsupport::TestParameters tcp(sim.startTcp());
        run(out, QStringLiteral("TCP 127.0.0.1"), tcp, repeats, false);
    }
    {
        testsupport::SimDevice sim;
        testsupport::TestParameters rtu;
        rtu.useSerial(sim.startRtu());
        run(out, QStringLiteral("RTU pseudo-terminal"), rtu, repeats, false);
    }
    {
        testsupport::SimDevice sim;
        sim.setRtuPacing(Baud);
        testsupport::TestParameters rtu;
        rtu.useSerial(sim.startRtu());
        run(out, QStringLiteral("RTU paced at 19200 8N1"), rtu, repeats, true);
    }
    return 0;
}
