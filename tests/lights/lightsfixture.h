#pragma once

#include "currentwidget.h"
#include "direction.h"
#include "lightskind.h"
#include "programm.h"
#include "projectlights.h"
#include "recordingsink.h"
#include "sim_lights.h"
#include "synchronization.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QRegularExpression>
#include <QStringList>

#include <memory>

namespace lightstest {

// A window with a lights project and its page set, linked (or not) to a
// simulated lights controller; a second window may share the first one's device.
struct LightsWindow
{
    explicit LightsWindow(int major = 7, int minor = 11, bool link = true)
        : ownRig(std::make_unique<testsupport::WindowRig>())
        , rig(*ownRig)
        , ownSim(std::make_unique<testsupport::SimLights>(&rig.device, major, minor))
        , sim(ownSim.get())
    {
        setUp(link);
    }
    // Another window on the device of `other`.
    LightsWindow(LightsWindow &other, bool link = true)
        : ownRig(std::make_unique<testsupport::WindowRig>(other.rig.device))
        , rig(*ownRig)
        , sim(other.sim)
    {
        setUp(link);
    }

    void setUp(bool link)
    {
        registerLightsKind();
        if (link)
            connected = rig.connectLink();
        rig.setProject(new ProjectLights(rig.window.get()));
        rig.window->showWorkspace();
        project = qobject_cast<ProjectLights *>(rig.window->project);
        rig.device.clearLog();
    }

    Velkorn *window() const { return rig.window.get(); }
    Programm *program() const { return rig.window->lightsProgramPage; }
    Synchronization *sync() const { return rig.window->synchronizationPage; }
    Direction *direction() const { return rig.window->directionPage; }

    // Every request as "fc<function> <start>+<count>".
    QStringList requests() const
    {
        QStringList list;
        for (const testsupport::SimRequest &r : rig.device.requestLog())
            list << QStringLiteral("fc%1 %2+%3").arg(r.function).arg(r.start).arg(r.count);
        return list;
    }

    testsupport::RecordingSink sink;
    std::unique_ptr<testsupport::WindowRig> ownRig;
    testsupport::WindowRig &rig;
    std::unique_ptr<testsupport::SimLights> ownSim;
    testsupport::SimLights *sim = nullptr;
    ProjectLights *project = nullptr;
    bool connected = false;
};

inline QByteArray toggles(const char *head)
{
    QByteArray t(head);
    t.append(QByteArray(32 - t.size(), '0'));
    return t;
}

// A configuration that touches every value the document and the register map
// carry: two vehicle directions, a pedestrian direction and a section, three
// stages with call flags, different green times in every program, schedule
// rows of both kinds and every synchronisation setting.
inline void fillSample(LightsWindow &w)
{
    ProjectLights *p = w.project;
    // direction, type, colour, control, tile
    p->setPowerOut(1, 0, 1, true, 0);
    p->setPowerOut(2, 0, 1, false, 1);
    p->setPowerOut(1, 1, 1, true, 2);
    p->setPowerOut(1, 0, 2, false, 8);
    p->setPowerOut(2, 0, 2, false, 9);
    p->setPowerOut(1, 0, 3, true, 16);
    p->setPowerOut(2, 0, 3, false, 17);
    p->setPowerOut(1, 1, 3, false, 18);
    p->setPowerOut(3, 2, 3, false, 24);
    for (int tile : { 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30, 31 })
        p->setPowerOut(1, 3, tile < 8 || tile >= 28 ? 1 : tile < 16 ? 2 : 3, false, tile);
    w.program()->updateHeader();
    w.program()->updateStages();

    p->createStages(3);
    const char *greens[] = { "1001", "0100", "0010" };
    for (int s = 0; s < 3; ++s) {
        StageData d = p->defaultStage();
        d.tpr = 3;
        d.tpy = 2;
        d.tya = 3;
        d.greenToggle = toggles(greens[s]);
        d.kvpp1 = s == 2;
        d.kvpp = s == 1;
        p->setStage(d, s);
        QVector<int> times;
        for (int prog = 0; prog < 12; ++prog)
            times << 10 + 5 * s + prog;
        p->setStageProgramTimes(times, s);
    }
    QVector<int> blink(33, 0);
    blink[0] = 3;
    blink[1] = 4;
    blink[2] = 2;
    blink[3] = 5;
    p->setBlinkTimes(blink);
    w.program()->setMinStageTime(5);
    w.program()->setTimeRU(60);
    w.program()->setDelayPP(4);
    w.program()->setCallMode(1);
    w.direction()->setAdditionalKeys(true);

    const QVector<double> amps { 0.29, 1.5, 2, 0.3, 0.45, 3.1, 0.3, 1 };
    for (int k = 0; k < amps.size(); ++k)
        p->currentWidgets.at(k)->setValue(amps.at(k));

    ScheduleItem special = p->defaultScheduleItem(1);
    special.start = QTime(6, 0);
    special.end = QTime(22, 0);
    special.days = 0x1F;
    special.program = 1;
    p->setWeekPlaneItem(special, 1, false);
    special.start = QTime(1, 0);
    special.end = QTime(2, 30);
    special.days = 0x60;
    special.program = 2;
    p->setWeekPlaneItem(special, 4, false);
    ScheduleItem temporary = p->defaultScheduleItem(5);
    temporary.start = QTime(7, 30);
    temporary.end = QTime(9, 15);
    temporary.days = 0x7F;
    p->setWeekPlaneItem(temporary, 6, false);
    temporary.start = QTime(12, 0);
    temporary.end = QTime(13, 0);
    temporary.days = 0x01;
    p->setWeekPlaneItem(temporary, 16, false);

    // Network green wave: the time modes below leave it on.
    p->setSyncMode(3, 2, 5, 6, 7, 8, 3);
    p->setTimeModes(3, 0x0630, 0x1345, 0, 0);
    p->setSyncParameters(2, 3, 4, 70000);
    p->setTimeZone(5);
    w.sync()->setTimeSyncValue(0x8000 | 0x1345);
    p->setProjectName(QStringLiteral("Перекрёсток <Ленина> & Мира"));
}

// The document with its blinking-green list cut to the 32 entries a device read gives.
inline QString withoutBlinkTail(QString xml)
{
    const QRegularExpression blink(QStringLiteral("blinkTime=\"([^\"]*)\""));
    const QRegularExpressionMatch m = blink.match(xml);
    if (m.hasMatch())
        xml.replace(m.capturedStart(1), m.capturedLength(1), m.captured(1).split(';').mid(0, 32).join(';'));
    return xml;
}

} // namespace lightstest
