// Times the cut of a lights controller's description (the project name) to the
// 127 bytes the controller keeps, for names of growing length, ASCII and
// Cyrillic. The cut must stay linear in the name's length: a pasted text of a
// million characters must not hold the window. Run by hand:
// ./bench_description [longest length]

#include "programname.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int longest = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    std::printf("%12s %12s %12s\n", "characters", "ASCII ms", "Cyrillic ms");
    for (int length = 1000; length <= longest; length *= 10) {
        double ms[2] = {};
        const QChar letters[2] = { QLatin1Char('a'), QChar(0x0416) };
        for (int k = 0; k < 2; ++k) {
            const QString name(length, letters[k]);
            QElapsedTimer timer;
            timer.start();
            const QString cut = ProgramName::cut(name);
            ms[k] = timer.nsecsElapsed() / 1e6;
            if (cut.size() != ProgramName::MaxBytes) {
                std::fprintf(stderr, "unexpected cut of %d characters\n", int(cut.size()));
                return 1;
            }
        }
        std::printf("%12d %12.3f %12.3f\n", length, ms[0], ms[1]);
    }
    return 0;
}
