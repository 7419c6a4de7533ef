#pragma once

#include "currentwidget.h"
#include "debuger.h"
#include "deviceaccess.h"
#include "direction.h"
#include "documentopen.h"
#include "lightskind.h"
#include "powerout.h"
#include "programm.h"
#include "projectlights.h"
#include "recordingsink.h"
#include "sim_lights.h"
#include "synchronization.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <memory>

namespace lightstest {

struct LightsWindow;

// How a LightsWindow is made. The default is a window linked to a simulated
// lights controller of firmware 7.11, with a lights project and the page set
// the kind builds.
struct LightsSetup
{
    enum class Pages {
        // The kind registered and its whole page set built, as on connecting.
        KindPages,
        // Only the debugging page, shown before the link opens and with its
        // poll timer stopped afterwards, so that only the test polls. No page
        // set is built, so the kind is not registered either.
        DebuggingPage,
    };

    // A simulated controller of the firmware on a device of its own.
    static LightsSetup controller(int major, int minor, bool link = true)
    {
        LightsSetup s;
        s.major = major;
        s.minor = minor;
        s.link = link;
        return s;
    }
    // Another window on the device (and controller) of `other`.
    static LightsSetup sharing(LightsWindow &other, bool link = true)
    {
        LightsSetup s;
        s.shared = &other;
        s.link = link;
        return s;
    }
    // The window as the shell builds it: no simulated device and no link.
    static LightsSetup withoutDevice()
    {
        LightsSetup s;
        s.device = false;
        s.link = false;
        return s;
    }

    // Registers 23-26 (tenths of a volt) stored on the controller before the link opens.
    LightsSetup &withVoltages(quint16 input, quint16 switchOff, quint16 flashing, quint16 switchOn)
    {
        voltages = { input, switchOff, flashing, switchOn };
        return *this;
    }
    LightsSetup &showing(Pages shown)
    {
        pages = shown;
        return *this;
    }
    // Messages recorded while the window was made are dropped.
    LightsSetup &droppingSetUpMessages()
    {
        dropSetUpMessages = true;
        return *this;
    }

    bool device = true;
    int major = 7;
    int minor = 11;
    bool link = true;
    LightsWindow *shared = nullptr;
    QVector<quint16> voltages;
    Pages pages = Pages::KindPages;
    bool dropSetUpMessages = false;
};

// A window with a lights project, linked (or not) to a simulated lights
// controller, or without any device as the shell builds it; a second window
// may share the first one's device.
struct LightsWindow
{
    explicit LightsWindow(int major = 7, int minor = 11, bool link = true)
        : LightsWindow(LightsSetup::controller(major, minor, link))
    {
    }
    // Another window on the device of `other`.
    LightsWindow(LightsWindow &other, bool link = true)
        : LightsWindow(LightsSetup::sharing(other, link))
    {
    }
    explicit LightsWindow(const LightsSetup &setup)
    {
        if (!setup.device) {
            buildWithoutDevice();
            return;
        }
        if (setup.shared) {
            m_rig = std::make_unique<testsupport::WindowRig>(setup.shared->rig().device);
            sim = setup.shared->sim;
        } else {
            m_rig = std::make_unique<testsupport::WindowRig>();
            ownSim = std::make_unique<testsupport::SimLights>(&rig().device, setup.major, setup.minor);
            sim = ownSim.get();
        }
        if (setup.pages == LightsSetup::Pages::DebuggingPage)
            buildDebuggingPage(setup);
        else
            buildKindPages(setup);
        if (setup.dropSetUpMessages)
            sink.clear();
    }
    ~LightsWindow()
    {
        // The controller goes first, then the window with its link, then the device.
        ownSim.reset();
        m_rig.reset();
    }
    LightsWindow(const LightsWindow &) = delete;
    LightsWindow &operator=(const LightsWindow &) = delete;

    Velkorn *window() const { return m_rig ? m_rig->window.get() : m_shellWindow.get(); }
    Programm *program() const { return window()->lightsProgramPage; }
    Synchronization *sync() const { return window()->synchronizationPage; }
    Direction *direction() const { return window()->directionPage; }
    // Output tile 1-32 of the directions page.
    PowerOut *tile(int output) const { return project->powerOuts.at(output - 1); }
    StageWidget *stage(int i) const { return project->stageWidget(i); }

    // Every request as "fc<function> <start>+<count>".
    QStringList requests() const { return testsupport::requestLines(rig().device.requestLog()); }
    // Every write (function 16) as "<start>=<value>,<value>...".
    QStringList writes() const
    {
        QStringList list;
        for (const testsupport::SimRequest &r : rig().device.requestLog()) {
            if (r.function == 16) {
                QStringList values;
                for (quint16 v : r.values)
                    values << QString::number(v);
                list << QStringLiteral("%1=%2").arg(r.start).arg(values.join(QLatin1Char(',')));
            }
        }
        return list;
    }
    // The link's text for a refused write of one register (the request leaves no log).
    QString refusalText(int reg)
    {
        const QString text = DeviceAccess(window()->connection).writeHoldingRegisters(reg, { 0 });
        rig().device.clearLog();
        return text;
    }

    // Stands in for the message boxes from before the window exists until after it went.
    testsupport::RecordingSink sink;
    // The window and its device; only the set-ups with a device have them
    // (requests(), writes() and refusalText() are for those).
    testsupport::WindowRig &rig() const
    {
        if (!m_rig)
            qFatal("LightsWindow: a window without a device has no rig");
        return *m_rig;
    }
    std::unique_ptr<testsupport::SimLights> ownSim;
    testsupport::SimLights *sim = nullptr;
    ProjectLights *project = nullptr;
    bool connected = false;
    // The debugging page the set-up built (the page set's one, or the page alone).
    QPointer<Debuger> debugPage;

private:
    void buildWithoutDevice()
    {
        registerLightsKind();
        m_shellWindow = std::make_unique<Velkorn>();
        m_shellWindow->project = new ProjectLights(m_shellWindow.get());
        m_shellWindow->showWorkspace();
        project = qobject_cast<ProjectLights *>(m_shellWindow->project);
        debugPage = m_shellWindow->debugerPage;
    }
    void buildKindPages(const LightsSetup &setup)
    {
        registerLightsKind();
        storeVoltages(setup);
        if (setup.link)
            connected = rig().connectLink();
        rig().setProject(new ProjectLights(rig().window.get()));
        rig().window->showWorkspace();
        project = qobject_cast<ProjectLights *>(rig().window->project);
        debugPage = rig().window->debugerPage;
        rig().device.clearLog();
    }
    void buildDebuggingPage(const LightsSetup &setup)
    {
        storeVoltages(setup);
        project = new ProjectLights(rig().window.get());
        rig().setProject(project);
        debugPage = new Debuger(rig().window.get());
        rig().window->addPageWithCaption(debugPage, QStringLiteral("Отладка"));
        rig().window->switchToPage(debugPage);
        if (setup.link)
            connected = rig().connectLink();
        debugPage->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly)->stop();
        rig().device.clearLog();
    }

    void storeVoltages(const LightsSetup &setup)
    {
        const QVector<quint16> &v = setup.voltages;
        if (!v.isEmpty())
            sim->setVoltages(v.at(0), v.at(1), v.at(2), v.at(3));
    }

    std::unique_ptr<testsupport::WindowRig> m_rig;
    std::unique_ptr<Velkorn> m_shellWindow;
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

    const QVector<double> amps { 0.29, 1.5, 2, 0.3, 0.45, 1.95, 0.3, 1 };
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

// The direction columns of fillSample.
constexpr int sampleColumns = 4;

// The document with its blinking-green list cut to the entries a device read
// carries, one per direction column; the others keep the reading project's own.
inline QString withoutBlinkTail(QString xml, int columns = sampleColumns)
{
    const QRegularExpression blink(QStringLiteral("blinkTime=\"([^\"]*)\""));
    const QRegularExpressionMatch m = blink.match(xml);
    if (m.hasMatch())
        xml.replace(m.capturedStart(1), m.capturedLength(1), m.captured(1).split(';').mid(0, columns).join(';'));
    return xml;
}

} // namespace lightstest
