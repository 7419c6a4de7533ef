// Times the MODBUS link against the simulated device: a read of 100 holding
// registers over TCP on 127.0.0.1 and over a pseudo-terminal pair, and a
// sequence shaped like a whole configuration transfer (102 reads of up to 99
// registers and 4 writes). Run by hand: ./bench_link [repeats]

#include "connection.h"
#include "connectionparameters.h"
#include "modbusdata.h"
#include "qfuncreadholdingreg.h"
#include "qfuncwriteholdingreg.h"
#include "qmbsyncport.h"
#include "simdevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <memory>

namespace {

struct Params : ConnectionParameters {
    bool tcp = true;
    quint16 tcpPort = 0;
    QString device;
    int address() const override { return 1; }
    bool useTcpGateway() const override { return tcp; }
    QString gatewayIp() const override { return QStringLiteral("127.0.0.1"); }
    int gatewayPort() const override { return tcpPort; }
    QString portName() const override { return device; }
    int timeout() const override { return 300; }
};

bool readRegs(Connection &link, int start, int count)
{
    std::unique_ptr<QFuncReadHoldingReg> f(
        QFuncReadHoldingReg::create(link.m_address, start, static_cast<quint16>(count), link.m_port));
    return f->exec() == 0 && f->result().size() == 2 * count;
}

bool writeRegs(Connection &link, int start, int count)
{
    std::unique_ptr<QFuncWriteHoldingReg> f(QFuncWriteHoldingReg::create(
        link.m_address, start, regsToByteArray(QVector<quint16>(count, 0x1234)), false, link.m_port));
    return f->exec() == 0;
}

void report(QTextStream &out, const QString &what, int requests, qint64 ms, bool ok)
{
    out << QStringLiteral("%1: %2 requests, %3 ms in all, %4 ms per request%5\n")
               .arg(what)
               .arg(requests)
               .arg(ms)
               .arg(double(ms) / requests, 0, 'f', 2)
               .arg(ok ? QString() : QStringLiteral(" (FAILURES)"));
    out.flush();
}

void run(QTextStream &out, const QString &name, Params &params, int repeats)
{
    Connection link;
    link.setParameters(&params);
    const QString error = link.connectToController();
    if (!error.isEmpty()) {
        out << name << ": cannot connect: " << error << "\n";
        return;
    }
    QElapsedTimer timer;
    bool ok = true;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        ok = readRegs(link, 0, 100) && ok;
    report(out, name + QStringLiteral(" read of 100 registers"), repeats, timer.elapsed(), ok);

    // A whole configuration: 102 reads of up to 99 registers, 4 writes.
    timer.restart();
    ok = true;
    int requests = 0;
    for (int i = 0; i < 102; ++i, ++requests)
        ok = readRegs(link, 1000 + i * 99, 1 + (i * 37) % 99) && ok;
    for (int i = 0; i < 4; ++i, ++requests)
        ok = writeRegs(link, 20000 + i * 100, 99 - i * 20) && ok;
    report(out, name + QStringLiteral(" configuration transfer"), requests, timer.elapsed(), ok);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50;
    QTextStream out(stdout);
    testsupport::SimDevice sim;

    Params tcp;
    tcp.tcpPort = sim.startTcp();
    run(out, QStringLiteral("TCP 127.0.0.1"), tcp, repeats);

    Params rtu;
    rtu.tcp = false;
    rtu.device = sim.startRtu();
    run(out, QStringLiteral("RTU pseudo-terminal"), rtu, repeats);
    return 0;
}
