// Times one poll of the live output page against the simulated main controller
// over TCP on 127.0.0.1: the requests a poll sends, the milliseconds it blocks
// the window's thread, and the share of the 100 ms poll interval of automatic
// work that this blocking takes. Run by hand: ./bench_livepoll [polls]

#include "debugoutpage.h"
#include "projectostrel.h"
#include "recordingsink.h"
#include "sim_ostrel.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int polls = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    // The link logs every frame to the debug output; that is not what is timed here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    testsupport::WindowRig rig;
    testsupport::SimOstrel controller(&rig.device, 4);
    testsupport::RecordingSink sink;
    rig.setProject(new ProjectOstrel(rig.window.get()));
    if (!rig.connectLink()) {
        std::fprintf(stderr, "the simulated controller did not answer\n");
        return 1;
    }
    controller.setWorkMode(1);
    controller.setOutputMask(0x0000A5A5A5A5A5A5ull);
    for (int k = 0; k < 12; ++k)
        controller.setCurrent(k, quint16(30 + k));

    auto *page = new DebugOutPage(rig.window.get());
    page->readCurrentParameters(); // warm-up: the first exchange opens the TCP connection
    rig.device.clearLog();

    std::vector<double> ms;
    ms.reserve(size_t(polls));
    QElapsedTimer timer;
    for (int i = 0; i < polls; ++i) {
        timer.start();
        page->readCurrentParameters();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    const int requests = rig.device.requestCount();
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    const double mean = sum / ms.size();
    const double median = ms[ms.size() / 2];
    const double p95 = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))];
    std::printf("output page poll over TCP, %d polls\n", polls);
    std::printf("  requests per poll     %.2f\n", double(requests) / polls);
    std::printf("  ms per poll           mean %.2f  median %.2f  p95 %.2f  max %.2f\n", mean, median, p95, ms.back());
    std::printf("  share of 100 ms       mean %.1f %%  p95 %.1f %%\n", mean, p95);
    std::printf("  messages shown        %d\n", int(sink.messages().size()));
    delete page;
    return 0;
}
