#include "boxanswerer.h"
#include "clock.h"
#include "connectwidget.h"
#include "documentnumbers.h"
#include "documentopen.h"
#include "globals.h"
#include "ostreldocumentvalue.h"
#include "projectostrel.h"
#include "ostrelrules.h"
#include "projectostrel.h"
#include "projectostrel2.h"
#include "qfuncreadholdingreg.h"
#include "qmbsyncport.h"
#include "sim_ostrel.h"
#include "simdevice.h"
#include "velkorn.h"
#include "windowrig.h"

#include <QDomDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace testsupport;

namespace {

// The main controller kind's reader, as its registration holds it.
DocumentReader ostrelReader(int kind)
{
    return [kind](const QDomDocument &document) { return OstrelDocumentValue::read(document, kind); };
}

// The privilege code of these tests: not the default, so a literal in the
// code would show; and a value that no configuration block of the tests holds.
constexpr quint16 TestPrivilegeCode = 0xB7D4;

// The real clock, noting the port's answer time-out whenever the port reads
// the time, that is at the start of every exchange and while one is waiting.
class TimeoutWatch : public modb_lib::Clock
{
public:
    explicit TimeoutWatch(modb_lib::QMBSyncPort *port)
        : m_port(port)
    {
        m_port->setClock(this);
    }
    ~TimeoutWatch() override { m_port->setClock(modb_lib::Clock::system()); }
    TimeoutWatch(const TimeoutWatch &) = delete;
    TimeoutWatch &operator=(const TimeoutWatch &) = delete;

    qint64 nowMs() const override
    {
        const int timeout = m_port->timeout();
        if (m_seen.isEmpty() || m_seen.last() != timeout)
            m_seen << timeout;
        return modb_lib::Clock::system()->nowMs();
    }
    QDateTime currentDateTimeUtc() const override { return modb_lib::Clock::system()->currentDateTimeUtc(); }
    void sleepMs(int ms) override { modb_lib::Clock::system()->sleepMs(ms); }
    // The time-outs in the order they were in force, each run of one value once.
    QVector<int> seen() const { return m_seen; }

private:
    modb_lib::QMBSyncPort *m_port;
    mutable QVector<int> m_seen;
};

// One line a request, as the shared log lines give it; a session command
// shows the command it sends: "fc16 186+1=1".
QStringList trace(const QVector<SimRequest> &log)
{
    QStringList lines;
    for (const SimRequest &r : log) {
        QString line = r.line();
        if (r.function == 16 && r.start == 186 && r.values.size() == 1)
            line += QStringLiteral("=%1").arg(r.values.first());
        lines << line;
    }
    return lines;
}

QStringList blocks(const QString &op, int first, int step, int count, int size)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 %2+%3").arg(op).arg(first + i * step).arg(size);
    return lines;
}

// A whole write in its fixed order, with the description's register count.
QStringList writeTrace(int descriptionRegisters = 1)
{
    QStringList t { QStringLiteral("fc16 186+1=1"), QStringLiteral("fc16 10000+2"), QStringLiteral("fc16 59148+1"),
        QStringLiteral("fc16 10002+4"), QStringLiteral("fc16 14039+%1").arg(descriptionRegisters),
        QStringLiteral("fc16 14103+4") };
    t << blocks(QStringLiteral("fc16"), 10006, 48, 3, 48) << QStringLiteral("fc16 10198+62")
      << blocks(QStringLiteral("fc16"), 10260, 10, 32, 10) << QStringLiteral("fc16 10580+96")
      << blocks(QStringLiteral("fc16"), 13151, 31, 12, 31) << blocks(QStringLiteral("fc16"), 13523, 7, 12, 7)
      << blocks(QStringLiteral("fc16"), 13607, 36, 12, 36) << blocks(QStringLiteral("fc16"), 10775, 99, 24, 99)
      << QStringLiteral("fc16 10676+99") << QStringLiteral("fc16 186+1=2") << QStringLiteral("fc3 187+3");
    return t;
}

QStringList readTrace()
{
    QStringList t { QStringLiteral("fc16 186+1=1"), QStringLiteral("fc16 10000+2"), QStringLiteral("fc16 59148+1"),
        QStringLiteral("fc3 73+2"), QStringLiteral("fc3 10000+6"), QStringLiteral("fc3 14039+64"),
        QStringLiteral("fc3 14103+4") };
    t << blocks(QStringLiteral("fc3"), 10006, 48, 3, 48) << QStringLiteral("fc3 10198+62")
      << blocks(QStringLiteral("fc3"), 10260, 10, 32, 10) << blocks(QStringLiteral("fc3"), 10775, 99, 24, 99)
      << QStringLiteral("fc3 10676+99") << QStringLiteral("fc3 10580+96")
      << blocks(QStringLiteral("fc3"), 13151, 31, 12, 31) << blocks(QStringLiteral("fc3"), 13523, 7, 12, 7)
      << blocks(QStringLiteral("fc3"), 13607, 36, 12, 36) << QStringLiteral("fc16 186+1=0");
    return t;
}

// A configuration with something in every part, consistent with what a read
// derives (board count from the coloured outputs, phase count from the masks,
// output directions from the direction masks).
void fill(ProjectOstrel *p)
{
    p->setDefaults();
    p->programDescription = QStringLiteral("Перекрёсток Ленина - Мира");
    p->serialNumber = 3000000000u;
    p->mbAddress = 17;
    p->timezone = -3;
    p->timeRU = 40;
    p->maxStageTime = 120;
    p->toovType = 1;
    p->toovSource = 1;
    p->toovLight = 80;
    p->timeoutKZ = 6;
    // Every output is on a board in use and has a colour its tile shows: the
    // six boards of kind 4, all outputs of kind 5 (a board past the count is
    // cleared by a read).
    const int outputs = p->powerOuts.size();
    const int onBoards = outputs;
    for (int i = 0; i < outputs; ++i)
        p->powerOuts[i] = { i < 20 ? i % 5 + 1 : 0, i % 5 + 1, i % 3 == 0, 20 + i };
    p->powerOuts[outputs - 1] = { 32, 3, true, 200 }; // bit 31 or bit 47 of direction 32's mask
    p->powerOuts[29].direction = 30; // on the extension board of kind 5
    p->boardCount = onBoards / 8;
    for (int k = 0; k < 32; ++k)
        p->directions[k] = { k % 3 + 1, 2 + k % 4, 3, k + 1, 2, 0, k % 3 };
    p->conflicts[0] = 0x80000001u;
    p->conflicts[30] = 0xFFFFFFFFu;
    p->phases[0] = { 0x80000003u, 10 };
    p->phases[4] = { 0x00000010u, 99 };
    p->phaseCount = 5;
    for (int j = 0; j < 24; ++j) {
        CoordinationPlan &plan = p->coordinationPlans[j];
        plan.type = j % 2;
        plan.cicleTime = static_cast<quint16>(60 + j);
        plan.shiftCicle = static_cast<quint16>(j);
        plan.stages[j] = { static_cast<quint8>(j + 1), 2, static_cast<quint16>(j), 59 };
    }
    p->localPlan.cicleTime = 90;
    p->localPlan.stages[23] = { 3, 1, 80, 90 };
    for (int m = 0; m < 12; ++m)
        for (int d = 0; d < 31; ++d)
            p->yearPlan[m][d] = static_cast<quint16>((m + d) % 12 + 1);
    for (int w = 0; w < 12; ++w)
        for (int d = 0; d < 7; ++d)
            p->weekPlans[w][d] = static_cast<quint16>((w * 7 + d) % 12 + 1);
    for (int d = 0; d < 12; ++d) {
        p->dayPlans[d][0] = { 0, 1822, 0 };
        p->dayPlans[d][1] = { 1822, 6144, static_cast<quint8>(d + 1) };
    }
    if (auto *p2 = dynamic_cast<ProjectOstrel2 *>(p))
        p2->setUse32(true);
}

// Debug output, collected while a test runs.
QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_log << message;
    }
    if (g_previousHandler && type != QtDebugMsg)
        g_previousHandler(type, context, message);
}

} // namespace

class TestOstrelSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void write_sendsSessionEveryBlockAndApply_data();
    void write_sendsSessionEveryBlockAndApply();
    void writeThenRead_givesTheSameProject_data();
    void writeThenRead_givesTheSameProject();
    void read_derivesOutputsBoardsAndPhases();
    void read_kind5_ignoresSlotsPastItsOutputs();
    void readThenWrite_sendsBackWhatNoOutputHolds_data();
    void readThenWrite_sendsBackWhatNoOutputHolds();
    void read_gatewayException_showsOneBox_data();
    void read_gatewayException_showsOneBox();
    void read_refusedAddress_keepsTheLinksAddress();
    void read_descriptionWithoutNul_isCutAndNamed();
    void readWalk_hasARowForEveryRule();
    void read_refusesJustPastEveryBound_data();
    void unshownValues_areHeldSavedAndWrittenAsShown_data();
    void unshownValues_areHeldSavedAndWrittenAsShown();
    void read_refusesJustPastEveryBound();
    void read_valueADocumentRefuses_keepsTheProjectsValue_data();
    void read_valueADocumentRefuses_keepsTheProjectsValue();
    void read_phaseCount_data();
    void read_phaseCount();
    void failures_data();
    void failures();
    void refusedApply_showsTheConfigurationSentence();
    void description_limit_data();
    void description_limit();
    void failedRead_leavesTheProjectAsItWas_data();
    void failedRead_leavesTheProjectAsItWas();
    void linkClosedBetweenBlocks_endsTheTransfer_data();
    void linkClosedBetweenBlocks_endsTheTransfer();
    void projectReplacedBetweenBlocks_stopsQuietly_data();
    void projectReplacedBetweenBlocks_stopsQuietly();
    void write_rebuildsMasksAfterThePageSaved();
    void applyAlone_waitsUnderItsOwnTimeout_data();
    void applyAlone_waitsUnderItsOwnTimeout();
    void privilegeCode_neverInTheClear();
    void pageAccess_singleRequests();
    void pageAccess_withoutLink();
    void workMode_data();
    void workMode();
    void boardList_data();
    void boardList();

private:
    ProjectOstrel *rig(int kind = 4);
    void releaseRig();
    QString exceptionText(quint8 code = 4);
    QStringList sent() const { return trace(m_sim->requestLog()); }
    bool linkOpen() const { return m_window && m_window->connection.m_port; }

    std::unique_ptr<WindowRig> m_rig;
    SimDevice *m_sim = nullptr;
    std::unique_ptr<SimOstrel> m_ostrel;
    Velkorn *m_window = nullptr;
    BoxAnswerer *m_boxes = nullptr;
    ProjectOstrel *m_project = nullptr;
};

void TestOstrelSession::initTestCase()
{
    appSettings().setValue(QStringLiteral("privilegeCode"), TestPrivilegeCode);
    appSettings().sync();
    QCOMPARE(privilegeCode(), TestPrivilegeCode);
}

void TestOstrelSession::cleanupTestCase()
{
    appSettings().remove(QStringLiteral("privilegeCode"));
    appSettings().sync();
}

// A main window with a project of the kind, linked over TCP to a simulated
// controller of that kind; the request log starts empty.
ProjectOstrel *TestOstrelSession::rig(int kind)
{
    releaseRig();
    m_rig = std::make_unique<WindowRig>();
    m_sim = &m_rig->device;
    m_ostrel.reset(new SimOstrel(m_sim, kind));
    m_ostrel->setAcceptedPrivilegeCode(TestPrivilegeCode);
    m_ostrel->setSerialNumber(0x00BC614Eu);
    // A controller's bus address is never 0, which a read would refuse; nor
    // does it hold what no page shows where an erased one holds 0: plan 1 on
    // every day of the year plan and the week plans, a colour and a set-point of 0.30 on every output
    // its pages show, as a new project has.
    m_sim->setHolding(10002, 1);
    m_sim->setHoldings(13151, QVector<quint16>(12 * 31, 1));
    m_sim->setHoldings(13523, QVector<quint16>(12 * 7, 1));
    for (int i = 0; i < (kind == 5 ? 32 : 8); ++i)
        m_sim->setHoldings(10006 + 3 * i, { 1, 0, 30 });
    if (!m_rig->ready())
        return nullptr;
    m_window = m_rig->window.get();
    m_project = kind == 5 ? new ProjectOstrel2(m_window) : new ProjectOstrel(m_window);
    m_rig->setProject(m_project);
    m_project->setDefaults();
    m_project->serialNumber = 3000000000u;
    if (!m_rig->connectLink())
        return nullptr;
    m_boxes = new BoxAnswerer(m_window);
    m_sim->clearLog();
    return m_project;
}

// The error text of a request that the controller answers with the exception.
QString TestOstrelSession::exceptionText(quint8 code)
{
    m_sim->inject(SimFault::exception(code).onFunction(3).onAddresses(1, 1).times(1));
    std::unique_ptr<QFuncReadHoldingReg> func(QFuncReadHoldingReg::create(1, 1, 1, m_window->connection.m_port));
    const int status = func->exec();
    const QString text = func->errorText();
    m_sim->clearLog();
    return modb_lib::isFailure(status) ? text : QString();
}

void TestOstrelSession::cleanup()
{
    if (g_previousHandler) {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
    }
    releaseRig();
}

void TestOstrelSession::releaseRig()
{
    if (m_rig)
        m_rig->window.reset(); // closes the link and deletes the project
    m_window = nullptr;
    m_boxes = nullptr;
    m_project = nullptr;
    // The controller leaves the device before the device goes.
    m_ostrel.reset();
    m_rig.reset();
    m_sim = nullptr;
}

void TestOstrelSession::write_sendsSessionEveryBlockAndApply_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

void TestOstrelSession::write_sendsSessionEveryBlockAndApply()
{
    QFETCH(int, kind);
    ProjectOstrel *p = rig(kind);
    QVERIFY(p);
    m_ostrel->setRequireSession(true);
    m_sim->setHoldings(10102, QVector<quint16>(48, 0xEEEE)); // slots 33-48
    fill(p);
    const int timeout = m_window->connection.m_port->timeout();
    QVERIFY(p->checkBeforeWrite());
    p->writeToDevice();

    QCOMPARE(sent(), writeTrace(13));
    QCOMPARE(m_boxes->texts(), QStringList());
    QVERIFY(linkOpen());
    QCOMPARE(m_ostrel->sessionCommands(), (QVector<quint16> { 1, 2 }));
    QVERIFY(m_sim->holding(59148) == TestPrivilegeCode); // not printed on failure
    QCOMPARE(m_sim->holdings(10000, 2), (QVector<quint16> { 0xB2D0, 0x5E00 }));
    QCOMPARE(m_sim->holdings(10002, 4), (QVector<quint16> { 17, 0xFFFD, 40, 120 }));
    QCOMPARE(m_sim->holdings(14103, 4), (QVector<quint16> { 1, 1, 80, 6 }));
    // Output 1: colour 1, monitored, 0.20 A.
    QCOMPARE(m_sim->holdings(10006, 3), (QVector<quint16> { 1, 1, 20 }));
    // Direction 32 holds the last output: output 48 on kind 4, output 32 on kind 5.
    const QVector<quint16> mask32
        = kind == 5 ? QVector<quint16> { 0, 0, 0x8000, 0 } : QVector<quint16> { 0, 0x8000, 0, 0 };
    QCOMPARE(m_sim->holdings(10260 + 310 + 5, 4), mask32);
    // Direction 30 has output 30 (bit 29), direction 3 the outputs 3, 8, 13 and 18.
    QCOMPARE(m_sim->holdings(10260 + 290 + 5, 4), (QVector<quint16> { 0, 0, 0x2000, 0 }));
    QCOMPARE(m_sim->holdings(10260 + 20 + 5, 4), (QVector<quint16> { 0, 0, 0x0002, 0x1084 }));
    QCOMPARE(m_sim->holdings(10198, 2), (QVector<quint16> { 0x8000, 0x0001 }));
    QCOMPARE(m_sim->holdings(10580, 3), (QVector<quint16> { 10, 0x8000, 0x0003 }));
    QCOMPARE(m_sim->holdings(13607, 6), (QVector<quint16> { 0x0000, 0x0730, 0, 0x0730, 0x2400, 1 }));
    if (kind == 5)
        QCOMPARE(m_sim->holdings(10102, 48), QVector<quint16>(48, 0));
    // The answer time-out of the apply step is given back.
    QCOMPARE(m_window->connection.m_port->timeout(), timeout);
}

void TestOstrelSession::writeThenRead_givesTheSameProject_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

void TestOstrelSession::writeThenRead_givesTheSameProject()
{
    QFETCH(int, kind);
    ProjectOstrel *a = rig(kind);
    QVERIFY(a);
    fill(a);
    a->checkBeforeWrite();
    a->writeToDevice();
    QCOMPARE(m_boxes->texts(), QStringList());

    ProjectOstrel *b = kind == 5 ? new ProjectOstrel2(m_window) : new ProjectOstrel(m_window);
    m_window->project = b;
    b->serialNumber = a->serialNumber;
    m_sim->clearLog();
    b->readFromDevice();

    QCOMPARE(sent(), readTrace());
    QCOMPARE(m_boxes->texts(), QStringList());
    QVERIFY(linkOpen());
    QCOMPARE(b->toXml(), a->toXml());
    for (int k = 0; k < 32; ++k)
        QCOMPARE(b->directions.at(k).outputMask, a->directions.at(k).outputMask);
    QCOMPARE(b->controllerSerialNumber, 0x00BC614Eu);
    QCOMPARE(b->deviceSerialNumber(), quint64(0x00BC614Eu));
    if (m_window->connectWidget)
        QCOMPARE(m_window->connectWidget->serialNumber, qint64(0x00BC614E));
    m_window->project = a;
    delete b;
}

void TestOstrelSession::read_derivesOutputsBoardsAndPhases()
{
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    m_sim->setHoldings(10002, { 5, 0xFFFD, 30, 120 });
    m_sim->setHoldings(14039, { 0xD2E5, 0xF1F2, 0x0000, 0x4142 });
    m_sim->setHoldings(14103, { 1, 1, 80, 3 });
    for (int i = 0; i < 16; ++i)
        m_sim->setHoldings(10006 + 3 * i, { 1, 0, 30 });
    // After a gap: no board of its own. A fault control other than 0 and 1 is
    // refused (blockRead_refusedFieldCostsItselfAlone).
    m_sim->setHoldings(10006 + 3 * 17, { 2, 1, 40 });
    m_sim->setHoldings(10260 + 5, { 0, 0, 0, 0x0001 }); // direction 1: output 1
    m_sim->setHoldings(10270 + 5, { 0, 0, 0, 0x0001 }); // direction 2 takes output 1 over
    m_sim->setHoldings(10300 + 5, { 0, 0, 0x8000, 0x0000 }); // direction 5: output 32
    m_sim->setHoldings(10310 + 5, { 0, 0x8000, 0, 0 }); // direction 6: output 48
    m_sim->setHoldings(13607, { 0x0730, 0x2400, 0x0003 });
    m_sim->setHolding(13151 + 31, 7); // February 1st
    m_sim->setHolding(13523 + 7 * 11 + 6, 9); // week plan 12, Sunday

    p->readFromDevice();

    QCOMPARE(m_boxes->texts(), QStringList());
    QVERIFY(linkOpen());
    QCOMPARE(p->mbAddress, quint16(5));
    QCOMPARE(p->timezone, qint16(-3));
    QCOMPARE(p->timeRU, 30);
    QCOMPARE(p->maxStageTime, 120);
    QCOMPARE(p->programDescription, QStringLiteral("Тест"));
    QCOMPARE(p->toovLight, 80);
    QCOMPARE(p->timeoutKZ, 3);
    QCOMPARE(p->boardCount, 2);
    QCOMPARE(p->powerOuts.at(0).direction, 2);
    // The boards past the count hold nothing: what the controller gave them is
    // named and cleared, as removing a board does.
    const QString cleared = QStringLiteral("; принято: плата очищена, как при её удалении");
    QCOMPARE(p->takeReadProblems(),
        QStringList({ "«Направление» выхода 1: «1, 2» выход в масках нескольких направлений; принято «2»",
            "«Выходы»: плата 3 за количеством плат (2) хранит значения (выход 18: цвет 2, контроль исправности, "
            "уставка 0.40)"
                + cleared,
            "«Выходы»: плата 4 за количеством плат (2) хранит значения (выход 32: направление 5)" + cleared,
            "«Выходы»: плата 6 за количеством плат (2) хранит значения (выход 48: направление 6)" + cleared,
            "«Направление» выхода 1: «2» не используется, плитка показывает «нет»; значение сохранено" }));
    for (int i = 16; i < 48; ++i) {
        const PowerOutEntry &out = p->powerOuts.at(i);
        QCOMPARE(QVector<int>({ out.direction, out.colorID, out.faultControl, out.current }), QVector<int>(4, 0));
    }
    for (int i = 1; i < 16; ++i)
        QCOMPARE(p->powerOuts.at(i).direction, 0);
    QCOMPARE(p->dayPlans[0][0].startTime, quint16(1822));
    QCOMPARE(p->dayPlans[0][0].finishTime, quint16(6144));
    QCOMPARE(p->dayPlans[0][0].number, 3);
    QCOMPARE(p->dayPlans[0][1].finishTime, quint16(0)); // not the default 24:00: read
    QCOMPARE(p->yearPlan[1][0], quint16(7));
    QCOMPARE(p->yearPlan[0][0], quint16(1));
    QCOMPARE(p->weekPlans[11][6], quint16(9));
    QCOMPARE(p->localPlan.cicleTime, quint16(0));
}

void TestOstrelSession::read_valueADocumentRefuses_keepsTheProjectsValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("reg");
    QTest::addColumn<QVector<quint16>>("values");
    QTest::addColumn<QStringList>("reasons"); // empty: more than five, the summary's tail is checked

    auto row = [](const char *name, int kind, int reg, QVector<quint16> values, const QString &reason) {
        QTest::newRow(name) << kind << reg << values << QStringList { reason };
    };
    // Each names its field by the page's label and row, and shows the value as the page would.
    row("mbAddress 0", 4, 10002, { 0 }, "«Адрес MODBUS»: неверное значение «0» (допустимо от 1 до 247; mbAddress)");
    row("timezone 13", 5, 10003, { 13 }, "«Часовой пояс»: неверное значение «13» (допустимо от -12 до 12; timezone)");
    row("timezone -13", 4, 10003, { 0xFFF3 },
        "«Часовой пояс»: неверное значение «-13» (допустимо от -12 до 12; timezone)");
    row("maxStageTime 1000", 4, 10005, { 1000 },
        "«Максимальное время фазы»: неверное значение «1000» (допустимо от 0 до 999; maxStageTime)");
    row("toovType 2", 4, 14103, { 2 }, "«Тип табло»: неверное значение «2» (допустимо от 0 до 1; toovType)");
    row("toovLight 101", 5, 14105, { 101 },
        "«Яркость табло»: неверное значение «101» (допустимо от 0 до 100; toovLight)");
    row("timeoutKZ 65535", 4, 14106, { 0xFFFF },
        "«Период эмуляции нажатия КВПП при КЗ»: неверное значение «65535» (допустимо от 0 до 999; timeoutKZ)");
    row("colour of output 5", 4, 10006 + 12, { 6 },
        "«Цвет» выхода 5: неверное значение «6» (допустимо от 1 до 5; colorID)");
    row("current of output 32", 5, 10006 + 93 + 2, { 201 },
        "«Уставка тока КК» выхода 32: неверное значение «2.01» (допустимо от 0.00 до 2.00; current)");
    row("direction type", 4, 10260 + 20, { 4 },
        "«Тип» направления 3: неверное значение «4» (допустимо от 0 до 3; type)");
    row("green blink time", 4, 10261, { 100 },
        "«Время миг. зеленого» направления 1: неверное значение «100» (допустимо от 0 до 99; greenBlinkTime)");
    row("countdown mode", 5, 10260 + 310 + 9, { 3 },
        "«Режим табло отсчета» направления 32: неверное значение «3» (допустимо от 0 до 2; mode)");
    row("phase time", 4, 10583, { 100 },
        "«Мин. время» фазы 2: неверное значение «100» (допустимо от 0 до 99; minTime)");
    row("plan type", 4, 10775, { 2 }, "«Тип плана» ПК1: неверное значение «2» (допустимо от 0 до 1; type)");
    row("stage type", 4, 10775 + 99 + 4, { 8 }, "«Тип» этапа 1 ПК2: неверное значение «8» (допустимо от 0 до 7; type)");
    row("stage start", 5, 10775 + 23 * 99 + 3 + 4 * 23 + 2, { 1000 },
        "«Старт» этапа 24 ПК24: неверное значение «1000» (допустимо от 0 до 999; startTime)");
    row("local plan stage", 4, 10676 + 98, { 1000 },
        "«Стоп» этапа 24 ЛПУ: неверное значение «1000» (допустимо от 0 до 999; finishTime)");
    // The plan cells take the nearest bound, as their editors show them: the
    // project held that bound already.
    row("year plan", 4, 13151 + 11, { 13 },
        "«Годовой план» месяц 1, день 12: неверное значение «13» (допустимо от 1 до 12; value)");
    row("week plan", 5, 13523 + 83, { 0xFFFF },
        "«ВС» недельного плана 12: неверное значение «65535» (допустимо от 1 до 12; value)");
    row("day plan start 25:00", 4, 13607, { 0x2500 },
        "«Начало» строки 1 суточного плана 1: неверное время «25:00» (допустимо от 00:00 до 23:59 или 24:00; "
        "startTime)");
    row("day plan finish 12:60", 4, 13607 + 36 + 1, { 0x1260 },
        "«Окончание» строки 1 суточного плана 2: неверное время «12:60» (допустимо от 00:00 до 23:59 или 24:00; "
        "finishTime)");
    // A high byte is part of the number: it is named, not dropped.
    row("day plan number", 5, 14038, { 0x0119 },
        "«План координации» строки 12 суточного плана 12: неверное значение «281» (допустимо от 0 до 24; number)");
    row("stage number", 4, 10775 + 99 + 3, { 0x0105 },
        "«Номер фазы» этапа 1 ПК2: неверное значение «261» (допустимо от 0 до 255; number)");
    // A time that is none is quoted as the register's digits.
    row("day plan start, no decimal digit", 4, 13607 + 3, { 0x0A30 },
        "«Начало» строки 2 суточного плана 1: неверное время «0A:30» (допустимо от 00:00 до 23:59 или 24:00; "
        "startTime)");
    row("day plan start 1A:00", 5, 13607 + 3, { 0x1A00 },
        "«Начало» строки 2 суточного плана 1: неверное время «1A:00» (допустимо от 00:00 до 23:59 или 24:00; "
        "startTime)");
    row("day plan finish FF:FF", 4, 13607 + 1, { 0xFFFF },
        "«Окончание» строки 1 суточного плана 1: неверное время «FF:FF» (допустимо от 00:00 до 23:59 или 24:00; "
        "finishTime)");
    // Many at once: one warning, the first five reasons and the count of the rest.
    QTest::newRow("every day plan register 0xFFFF") << 4 << 13607 << QVector<quint16>(432, 0xFFFF) << QStringList();
}

// A controller that holds a value its document could not: the read takes
// everything else, the field keeps the value the project had, one warning
// names the field and its value as the page would, the project stays modified,
// and its document opens again without a word.
void TestOstrelSession::read_valueADocumentRefuses_keepsTheProjectsValue()
{
    QFETCH(int, kind);
    QFETCH(int, reg);
    QFETCH(QVector<quint16>, values);
    QFETCH(QStringList, reasons);
    ProjectOstrel *p = rig(kind);
    QVERIFY(p);
    fill(p);
    p->checkBeforeWrite();
    p->writeToDevice();
    QCOMPARE(m_boxes->texts(), QStringList());
    p->markSaved();
    const QString before = p->toXml();
    QVERIFY(before.contains(QStringLiteral(" timeRU=\"40\"")));
    // What the project holds that no page shows is named at every read, and kept.
    p->readFromDevice();
    const QStringList unseen = p->takeReadProblems();
    QCOMPARE(p->toXml(), before);
    p->markSaved();

    // One value a document refuses, and one it takes.
    m_sim->setHoldings(reg, values);
    m_sim->setHolding(10004, 41);
    // Through the read road, which warns once the pages show what was read.
    p->mainWindow->on_ReadFromDevice();

    QCOMPARE(p->timeRU, 41);
    QString expected = before;
    expected.replace(QStringLiteral(" timeRU=\"40\""), QStringLiteral(" timeRU=\"41\""));
    // A refused address keeps the one the link reached the controller by.
    if (reg == 10002)
        expected.replace(QStringLiteral(" mbAddress=\"17\""),
            QStringLiteral(" mbAddress=\"%1\"").arg(m_window->connection.m_address));
    QCOMPARE(p->toXml(), expected);
    QCOMPARE(m_boxes->seen().size(), 1);
    QCOMPARE(m_boxes->seen().at(0).title, QStringLiteral("Ошибка"));
    const QString text = m_boxes->seen().at(0).text;
    if (reasons.isEmpty()) {
        QVERIFY2(text.startsWith(DocumentNumbers::deviceReadWarning({}).trimmed()), qPrintable(text));
        // Hundreds of rows, each field's reason once, naming the rows.
        QVERIFY2(text.contains(QStringLiteral(" строк 1–12 суточных планов 1–12: ")), qPrintable(text));
        // No row is named alone: the values no page shows come after them.
        QVERIFY2(!text.contains(QStringLiteral("суточного плана")), qPrintable(text));
    } else {
        QCOMPARE(text, DocumentNumbers::deviceReadWarning(reasons + unseen));
    }
    QVERIFY(linkOpen());
    QCOMPARE(m_ostrel->sessionCommands().last(), quint16(0));
    QVERIFY(p->isModified());
    p->markSaved();
    QVERIFY(!p->isModified());

    // The document opens naming only what no page shows, and saves the same.
    std::unique_ptr<ProjectOstrel> reopened(kind == 5 ? new ProjectOstrel2(m_window) : new ProjectOstrel(m_window));
    reopened->setDefaults();
    m_boxes->clear();
    openDocumentText(*reopened, p->toXml(), ostrelReader(kind));
    QCOMPARE(m_boxes->texts(), QStringList { DocumentNumbers::documentReadWarning(unseen) });
    QCOMPARE(reopened->toXml(), p->toXml());
}

// An address register of 0 (refused) leaves the address the link reached the
// controller by, not the kind's default (247 for the 32-output kind): a write
// then keeps the controller where the link finds it.
void TestOstrelSession::read_refusedAddress_keepsTheLinksAddress()
{
    ProjectOstrel *p = rig(5);
    QVERIFY(p);
    QCOMPARE(p->mbAddress, quint16(247));
    const int link = m_window->connection.m_address;
    QVERIFY(link != 247);
    m_sim->setHolding(10002, 0);

    // Through the read road, which warns once the pages show what was read.
    p->mainWindow->on_ReadFromDevice();

    QCOMPARE(int(p->mbAddress), link);
    QCOMPARE(m_boxes->texts(),
        QStringList { DocumentNumbers::deviceReadWarning(
            { QStringLiteral("«Адрес MODBUS»: неверное значение «0» (допустимо от 1 до 247; mbAddress)") }) });
    QVERIFY(p->isModified());
    m_boxes->clear();
    p->checkBeforeWrite();
    p->writeToDevice();
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(int(m_sim->holdings(10002, 1).value(0)), link);
}

// One row of the device-read walk: a register just past a bound of its rule.
struct ReadWalkRow
{
    const FieldRule *rule;
    int kind;
    int reg;
    int value; // the register
    qint64 shown; // the field's value as read
    const char *where;
};

// Every rule of a field the controller holds in a register of its own, just
// past each bound that a register can hold. (The serial number, the masks and
// the plans' times fill their registers; the counts and the outputs'
// directions are derived; the document frame and use32 are no registers.)
QVector<ReadWalkRow> readWalkRows()
{
    using namespace OstrelRules;
    QVector<ReadWalkRow> rows {
        { &mbAddress, 4, 10002, 0, 0, "" },
        { &mbAddress, 5, 10002, 248, 248, "" },
        { &OstrelRules::timezone, 4, 10003, 0xFFF3, -13, "" },
        { &OstrelRules::timezone, 4, 10003, 13, 13, "" },
        { &timeRU, 4, 10004, 1000, 1000, "" },
        { &maxStageTime, 4, 10005, 1000, 1000, "" },
        { &toovType, 4, 14103, 2, 2, "" },
        { &toovSource, 4, 14104, 2, 2, "" },
        { &toovLight, 4, 14105, 101, 101, "" },
        { &timeoutKZ, 4, 14106, 1000, 1000, "" },
        { &outputColor, 4, 10006 + 3 * 2, 0, 0, "выхода 3" },
        { &outputColor, 5, 10006 + 3 * 31, 6, 6, "выхода 32" },
        { &unusedOutputColor, 4, 10006 + 3 * 47, 6, 6, "выхода 48" },
        { &faultControl, 4, 10006 + 3 * 2 + 1, 2, 2, "выхода 3" },
        { &current, 4, 10006 + 3 * 4 + 2, 201, 201, "выхода 5" },
        { &directionType, 4, 10270, 4, 4, "направления 2" },
        { &greenBlinkTime, 4, 10271, 100, 100, "направления 2" },
        { &yellowTime, 4, 10272, 100, 100, "направления 2" },
        { &redTime, 4, 10273, 100, 100, "направления 2" },
        { &yellowRedTime, 4, 10274, 100, 100, "направления 2" },
        { &directionMode, 4, 10279, 3, 3, "направления 2" },
        { &phaseMinTime, 4, 10580 + 9, 100, 100, "фазы 4" },
        { &planType, 4, 10775 + 99, 2, 2, "ПК2" },
        { &stageNumber, 4, 10775 + 99 + 7, 256, 256, "этапа 2 ПК2" },
        { &stageType, 4, 10775 + 99 + 8, 8, 8, "этапа 2 ПК2" },
        { &stageStart, 4, 10775 + 99 + 9, 1000, 1000, "этапа 2 ПК2" },
        { &stageFinish, 4, 10676 + 3 + 4 * 3 + 3, 1000, 1000, "этапа 4 ЛПУ" },
        { &dayPlanStart, 5, 13607 + 36 + 3, 0x2401, 24 << 8 | 1, "строки 2 суточного плана 2" },
        { &dayPlanFinish, 5, 13607 + 36 + 4, 0x2401, 24 << 8 | 1, "строки 2 суточного плана 2" },
        { &dayPlanNumber, 5, 13607 + 36 + 5, 25, 25, "строки 2 суточного плана 2" },
        { &yearPlanDay, 4, 13151 + 31 + 9, 0, 0, "месяц 2, день 10" },
        { &yearPlanDay, 4, 13151 + 31 + 9, 13, 13, "месяц 2, день 10" },
    };
    for (int d = 0; d < 7; ++d) {
        rows.append({ &weekPlanDay[d], 4, 13523 + 7 + d, 0, 0, "недельного плана 2" });
        rows.append({ &weekPlanDay[d], 5, 13523 + 7 + d, 13, 13, "недельного плана 2" });
    }
    return rows;
}

// The walk has a row for every rule of the kind but those no register holds
// alone, listed here with why.
void TestOstrelSession::readWalk_hasARowForEveryRule()
{
    using namespace OstrelRules;
    const QSet<const FieldRule *> noRegister {
        &serialNumber, // two registers, any value
        &use32, &documentVersion, &documentBuild, // the document's own
        &boardCount, &phaseCount, &outputDirection, // derived from colours, phases and masks
        &phaseDirections, &conflict, // masks: every value is one
        &cicleTime, &shiftCicle, // a plan's times fill their registers
    };
    QSet<const FieldRule *> walked;
    for (const ReadWalkRow &row : readWalkRows())
        walked.insert(row.rule);
    for (int i = 0; i < everyRuleCount; ++i) {
        const FieldRule *rule = everyRule[i];
        QVERIFY2(walked.contains(rule) != noRegister.contains(rule), rule->attribute);
    }
}

void TestOstrelSession::read_refusesJustPastEveryBound_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<QString>("reason");

    const QVector<ReadWalkRow> rows = readWalkRows();
    for (int i = 0; i < rows.size(); ++i) {
        const ReadWalkRow &r = rows.at(i);
        QTest::addRow("%s %d", r.rule->attribute, r.value)
            << r.kind << r.reg << r.value << i
            << r.rule->problem(QString::fromUtf8(r.where), r.rule->shownValue(r.shown));
    }
}

// The read names the field with the rule's reason, the value as the page
// would show it, and the project then holds what the rule leaves: the value
// it held, or the nearest bound, as a read of that bound gives.
void TestOstrelSession::read_refusesJustPastEveryBound()
{
    QFETCH(int, kind);
    QFETCH(int, reg);
    QFETCH(int, value);
    QFETCH(int, rowIndex);
    QFETCH(QString, reason);
    const ReadWalkRow row = readWalkRows().at(rowIndex);
    ProjectOstrel *p = rig(kind);
    QVERIFY(p);
    p->mainWindow->on_ReadFromDevice();
    QCOMPARE(m_boxes->texts(), QStringList());
    const QString held = p->toXml();
    const quint16 before = m_sim->holdings(reg, 1).value(0);
    m_sim->setHolding(reg, quint16(value));

    // Through the read road, which warns once the pages show what was read.
    p->mainWindow->on_ReadFromDevice();

    QCOMPARE(m_boxes->texts(), QStringList { DocumentNumbers::deviceReadWarning({ reason }) });
    QVERIFY(p->isModified());
    // A refused address keeps the link's (read_refusedAddress_keepsTheLinksAddress).
    if (row.rule == &OstrelRules::mbAddress)
        return;
    const QString after = p->toXml();
    const qint64 left = row.rule->refusedNumber(row.rule->min - 1, row.shown);
    if (left == row.rule->min - 1) {
        // Kept: the project holds what it held before the read.
        QCOMPARE(after, held);
        return;
    }
    // The nearest bound (or the missing value), exactly as a read of its register gives.
    m_sim->setHolding(reg, quint16(left));
    m_boxes->clear();
    p->mainWindow->on_ReadFromDevice();
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(after, p->toXml());
    QVERIFY(after != held || before == quint16(left));
}

void TestOstrelSession::unshownValues_areHeldSavedAndWrittenAsShown_data()
{
    QTest::addColumn<bool>("fromDevice");
    QTest::newRow("document") << false;
    QTest::newRow("device") << true;
}

// A week-plan day of 0 shows as 1 on its spin box, an output colour of 0 as
// red on its tile: from a document or a controller, the project then holds
// 1, names both, saves 1 and writes 1.
void TestOstrelSession::unshownValues_areHeldSavedAndWrittenAsShown()
{
    QFETCH(bool, fromDevice);
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    const QStringList reasons {
        QStringLiteral("«Цвет» выхода 3: неверное значение «0» (допустимо от 1 до 5; colorID)"),
        QStringLiteral("«СР» недельного плана 2: неверное значение «0» (допустимо от 1 до 12; value)"),
    };
    if (fromDevice) {
        m_sim->setHolding(10006 + 3 * 2, 0);
        m_sim->setHolding(13523 + 7 + 2, 0);
        p->mainWindow->on_ReadFromDevice();
        QCOMPARE(m_boxes->texts(), QStringList { DocumentNumbers::deviceReadWarning(reasons) });
    } else {
        QDomDocument dom;
        QVERIFY(dom.setContent(p->toXml()));
        dom.elementsByTagName(QStringLiteral("powerOut")).at(2).toElement().setAttribute(QStringLiteral("colorID"), 0);
        QDomElement week = dom.elementsByTagName(QStringLiteral("weekPlanes")).at(0).toElement();
        QStringList days = week.attribute(QStringLiteral("value")).split(QLatin1Char('/'));
        days[9] = QStringLiteral("0");
        week.setAttribute(QStringLiteral("value"), days.join(QLatin1Char('/')));
        QVERIFY(openDocumentText(*p, dom.toString(1), ostrelReader(p->kind())));
        QCOMPARE(m_boxes->texts(), QStringList { DocumentNumbers::documentReadWarning(reasons) });
    }
    QCOMPARE(p->powerOuts.at(2).colorID, 1);
    QCOMPARE(int(p->weekPlans[1][2]), 1);
    QVERIFY(p->isModified());
    const QString saved = p->toXml();
    QVERIFY(saved.contains(QStringLiteral("<powerOut direction=\"0\" colorID=\"1\"")));
    QCOMPARE(saved.section(QStringLiteral("<weekPlanes value=\""), 1).section('/', 9, 9), QStringLiteral("1"));

    m_boxes->clear();
    p->checkBeforeWrite();
    p->writeToDevice();
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(int(m_sim->holdings(10006 + 3 * 2, 1).value(0)), 1);
    QCOMPARE(int(m_sim->holdings(13523 + 7 + 2, 1).value(0)), 1);
}

// 128 bytes without a NUL are more than a write can send back: the read keeps
// the first 127 and says so; 127 bytes and their NUL read without a word.
void TestOstrelSession::read_descriptionWithoutNul_isCutAndNamed()
{
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    m_sim->setHoldings(14039, QVector<quint16>(64, 0x4142)); // "ABAB..."

    p->mainWindow->on_ReadFromDevice();

    QCOMPARE(p->programDescription, QStringLiteral("AB").repeated(64).left(127));
    const QString ab = QStringLiteral("AB").repeated(64);
    QCOMPARE(m_boxes->texts(),
        QStringList { DocumentNumbers::deviceReadWarning({ "«Название программы»: «" + ab
            + "» 128 байт в CP1251, контроллер хранит не более 127, название сокращено; принято «" + ab.left(127)
            + "»" }) });
    QVERIFY(p->isModified());

    m_boxes->clear();
    m_sim->setHolding(14039 + 63, 0x4100);
    p->readFromDevice();
    QCOMPARE(p->programDescription, QStringLiteral("AB").repeated(64).left(127));
    QCOMPARE(m_boxes->texts(), QStringList());
}

void TestOstrelSession::read_kind5_ignoresSlotsPastItsOutputs()
{
    auto *p = static_cast<ProjectOstrel2 *>(rig(5));
    QVERIFY(p);
    for (int i = 0; i < 48; ++i)
        m_sim->setHoldings(10006 + 3 * i, { 3, 1, quint16(i) });
    m_sim->setHoldings(10260 + 5, { 0xFFFF, 0xFFFF, 0, 0 }); // direction 1: outputs 33-64 only
    m_sim->setHoldings(10270 + 5, { 0, 0, 0x0200, 0 }); // direction 2: output 26

    p->readFromDevice();

    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(p->powerOuts.size(), 32);
    QCOMPARE(p->powerOuts.at(31).current, 31);
    QCOMPARE(p->boardCount, 4);
    QCOMPARE(p->powerOuts.at(25).direction, 2);
    for (int i = 0; i < 32; ++i) {
        if (i != 25)
            QCOMPARE(p->powerOuts.at(i).direction, 0);
    }
    QVERIFY(p->use32());
}

void TestOstrelSession::readThenWrite_sendsBackWhatNoOutputHolds_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("kind 4") << 4;
    QTest::newRow("kind 5") << 5;
}

// The output slots past the kind's outputs (kind 5's 33-48) and the mask bits
// of outputs the kind does not have (49-64, and 33-48 of kind 5) go back to
// the controller as it gave them; the write sends its blocks as always.
void TestOstrelSession::readThenWrite_sendsBackWhatNoOutputHolds()
{
    QFETCH(int, kind);
    ProjectOstrel *p = rig(kind);
    QVERIFY(p);
    const QVector<quint16> slots33to48 { 3, 1, 150, 2, 0, 30, 1, 1, 200 };
    m_sim->setHoldings(10102 + 3 * 5, slots33to48);
    // Direction 1: outputs 49 and 64, and 33 and 48; direction 3: output 1.
    m_sim->setHoldings(10260, { 1, 3, 3, 1, 2, 0x8001, 0x8001, 0, 0, 0 });
    m_sim->setHoldings(10280, { 1, 3, 3, 1, 2, 0, 0, 0, 1, 0 });

    p->readFromDevice();
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(p->powerOuts.at(0).direction, 3);
    // Kind 4's outputs 38-40 sit on board 5, past the board count: the read
    // cleared them, so the write sends them as zeros.
    // Its mask bits of outputs 33 and 48 go with them.
    if (kind == 4) {
        m_sim->setHoldings(10102 + 3 * 5, QVector<quint16>(slots33to48.size(), 0));
        m_sim->setHolding(10266, 0);
    }
    const QVector<quint16> outputs = m_sim->holdings(10006, 144);
    const QVector<quint16> directions = m_sim->holdings(10260, 320);
    m_sim->setHoldings(10006, QVector<quint16>(144, 0));
    m_sim->setHoldings(10260, QVector<quint16>(320, 0));
    m_sim->clearLog();

    p->checkBeforeWrite();
    p->writeToDevice();
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(sent(), writeTrace());
    QCOMPARE(m_sim->holdings(10006, 144), outputs);
    QCOMPARE(m_sim->holdings(10260, 320), directions);
    if (kind == 5)
        QCOMPARE(m_sim->holdings(10102 + 3 * 5, 9), slots33to48);
}

void TestOstrelSession::read_gatewayException_showsOneBox_data()
{
    QTest::addColumn<int>("from"); // the first register whose read the gateway refuses
    QTest::addColumn<QString>("failure"); // the box's sentence; empty: the read went through
    QTest::newRow("every read") << 0 << QStringLiteral("Ошибка чтения основных параметров контроллера. %1");
    QTest::newRow("the serial number alone") << -1 << QString();
}

// A gateway that answers the reads with its exception: the serial number, then
// the main parameters fail, and the read shows one box, not one for each. A
// serial number that alone fails is named in the one box of the read's reasons.
void TestOstrelSession::read_gatewayException_showsOneBox()
{
    QFETCH(int, from);
    QFETCH(QString, failure);
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    const QString reason = exceptionText(0x0B);
    QVERIFY(!reason.isEmpty());
    if (from == 0)
        m_sim->inject(SimFault::exception(0x0B).onFunction(3));
    else
        m_sim->inject(SimFault::exception(0x0B).onFunction(3).onAddresses(73, 2).times(1));
    m_sim->clearLog();

    p->mainWindow->on_ReadFromDevice();

    const QString serial = QStringLiteral("Ошибка чтения серийного номера контроллера. %1").arg(reason);
    if (failure.isEmpty())
        QCOMPARE(m_boxes->texts(), QStringList { DocumentNumbers::deviceReadWarning({ serial }) });
    else
        QCOMPARE(m_boxes->texts(), QStringList { failure.arg(reason) });
    QCOMPARE(sent().mid(0, 4), readTrace().mid(0, 4));
}

void TestOstrelSession::read_phaseCount_data()
{
    QTest::addColumn<QVector<int>>("withMask");
    QTest::addColumn<int>("phaseCount");
    QTest::newRow("phases 1 and 3") << QVector<int> { 0, 2 } << 3;
    QTest::newRow("no masks") << QVector<int>() << 1;
    QTest::newRow("phase 32") << QVector<int> { 31 } << 32;
}

void TestOstrelSession::read_phaseCount()
{
    QFETCH(QVector<int>, withMask);
    QFETCH(int, phaseCount);
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    p->phases[10] = { 5, 5 };
    for (int j : withMask)
        m_sim->setHoldings(10580 + 3 * j, { 7, 0x8000, 0 });
    p->readFromDevice();
    QCOMPARE(p->phaseCount, phaseCount);
    QCOMPARE(p->phases.at(10).directionMask, 0u);
    for (int j : withMask)
        QCOMPARE(p->phases.at(j).directionMask, 0x80000000u);
}

void TestOstrelSession::failures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("function"); // of the failing request, 0 for a refused privilege code
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("failed"); // the failing request in the trace
    QTest::addColumn<QStringList>("after"); // what is sent after it; "..." the whole rest
    QTest::addColumn<QString>("message"); // %1 the request's error text; empty: no box
    QTest::addColumn<bool>("linkOpen");

    const QString session = QStringLiteral("Ошибка записи конфигурации. %1");
    const QString privilege = QStringLiteral("Ошибка запароса повышенных привелегий. %1");
    const QString writeBlock = QStringLiteral("Ошибка записи параметров в контроллера. %1");
    const QString readBlock = QStringLiteral("Ошибка чтения параметров из контроллера. %1");
    const QString mainParameters = QStringLiteral("Ошибка чтения основных параметров контроллера. %1");
    const QStringList nothing;
    const QStringList end { QStringLiteral("fc16 186+1=0") };
    const QStringList rest { QStringLiteral("...") };

    QTest::newRow("write: session begin") << "write" << 16 << 186 << "fc16 186+1=1" << nothing << session << true;
    QTest::newRow("write: target serial") << "write" << 16 << 10000 << "fc16 10000+2" << nothing << session << true;
    QTest::newRow("write: privilege") << "write" << 0 << 59148 << "fc16 59148+1" << nothing << privilege << true;
    QTest::newRow("write: main parameters") << "write" << 16 << 10002 << "fc16 10002+4" << end << writeBlock << false;
    QTest::newRow("write: display block") << "write" << 16 << 14103 << "fc16 14103+4" << end << writeBlock << false;
    QTest::newRow("write: direction 17") << "write" << 16 << 10420 << "fc16 10420+10" << end << writeBlock << false;
    QTest::newRow("write: local plan") << "write" << 16 << 10676 << "fc16 10676+99" << end << writeBlock << false;
    QTest::newRow("write: apply result") << "write" << 3 << 187 << "fc3 187+3" << nothing << session << true;
    QTest::newRow("read: session begin") << "read" << 16 << 186 << "fc16 186+1=1" << nothing << session << true;
    QTest::newRow("read: privilege") << "read" << 0 << 59148 << "fc16 59148+1" << nothing << privilege << true;
    // The read goes on and names it with its own reasons (read_gatewayException_showsOneBox).
    QTest::newRow("read: serial number") << "read" << 3 << 73 << "fc3 73+2" << rest << QString() << true;
    QTest::newRow("read: main parameters")
        << "read" << 3 << 10000 << "fc3 10000+6" << nothing << mainParameters << false;
    QTest::newRow("read: display") << "read" << 3 << 14103 << "fc3 14103+4" << nothing << mainParameters << false;
    QTest::newRow("read: description") << "read" << 3 << 14039 << "fc3 14039+64" << rest << QString() << true;
    QTest::newRow("read: conflicts") << "read" << 3 << 10198 << "fc3 10198+62" << nothing << readBlock << false;
    QTest::newRow("read: last day plan") << "read" << 3 << 14003 << "fc3 14003+36" << nothing << readBlock << false;
}

void TestOstrelSession::failures()
{
    QFETCH(QString, operation);
    QFETCH(int, function);
    QFETCH(int, start);
    QFETCH(QString, failed);
    QFETCH(QStringList, after);
    QFETCH(QString, message);
    QFETCH(bool, linkOpen);

    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    const QString reason = exceptionText();
    QVERIFY(!reason.isEmpty());
    if (function == 0) {
        m_ostrel->setAcceptedPrivilegeCode(quint16(TestPrivilegeCode ^ 0x0101));
        m_ostrel->setRefusalException(4);
    } else {
        m_sim->inject(SimFault::exception(4).onFunction(function).onAddresses(start, 1).times(1));
    }
    const bool write = operation == QLatin1String("write");
    if (write)
        p->writeToDevice();
    else
        p->readFromDevice();

    const QStringList full = write ? writeTrace() : readTrace();
    const int at = full.indexOf(failed);
    QVERIFY(at >= 0);
    const QStringList expected = after == QStringList { QStringLiteral("...") } ? full : full.mid(0, at + 1) + after;
    QCOMPARE(sent(), expected);
    QCOMPARE(m_boxes->texts(), message.isEmpty() ? QStringList() : QStringList { message.arg(reason) });
    for (const BoxAnswerer::Seen &box : m_boxes->seen()) {
        QCOMPARE(box.title, QStringLiteral("Ошибка"));
        QCOMPARE(box.icon, QMessageBox::Warning);
    }
    QCOMPARE(this->linkOpen(), linkOpen);
}

void TestOstrelSession::refusedApply_showsTheConfigurationSentence()
{
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    m_ostrel->setApplyResult(4, 2, 5);
    p->writeToDevice();
    QCOMPARE(sent(), writeTrace());
    QCOMPARE(m_boxes->texts(),
        QStringList { QStringLiteral("Ошибка записи конфигурации. Ошибка в расписании суточного плана, первая "
                                     "запись в строке всегда должна содержать время начала 0\u04450000, СП2 "
                                     "номер записи 5") });
    QVERIFY(linkOpen());
    QCOMPARE(m_ostrel->sessionCommands(), (QVector<quint16> { 1, 2 }));
}

void TestOstrelSession::description_limit_data()
{
    QTest::addColumn<int>("bytes");
    QTest::newRow("127 bytes") << 127;
    QTest::newRow("128 bytes") << 128;
}

void TestOstrelSession::description_limit()
{
    QFETCH(int, bytes);
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    p->programDescription = QString(bytes, QChar(0x0416)); // one CP1251 byte each
    p->writeToDevice();
    if (bytes == 127) {
        QCOMPARE(sent(), writeTrace(64));
        QCOMPARE(m_sim->holding(14039 + 63), quint16(0xC600));
        QCOMPARE(m_boxes->texts(), QStringList());
        QVERIFY(linkOpen());
    } else {
        QCOMPARE(sent(), writeTrace().mid(0, 4) << QStringLiteral("fc16 186+1=0"));
        QCOMPARE(m_boxes->texts(),
            QStringList { QStringLiteral("Ошибка записи параметров в контроллера. Слишком "
                                         "большая длина текста описания программы.") });
        QVERIFY(!linkOpen());
    }
}

void TestOstrelSession::failedRead_leavesTheProjectAsItWas_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("start"); // of the read that fails
    QTest::addColumn<QString>("message");
    const QString mainParameters = QStringLiteral("Ошибка чтения основных параметров контроллера. %1");
    const QString readBlock = QStringLiteral("Ошибка чтения параметров из контроллера. %1");
    QTest::newRow("main parameters") << 4 << 10000 << mainParameters;
    QTest::newRow("display") << 4 << 14103 << mainParameters;
    QTest::newRow("first outputs") << 4 << 10006 << readBlock;
    QTest::newRow("conflicts") << 4 << 10198 << readBlock;
    QTest::newRow("direction 17") << 4 << 10420 << readBlock;
    QTest::newRow("phases") << 4 << 10580 << readBlock;
    QTest::newRow("last day plan") << 4 << 14003 << readBlock;
    QTest::newRow("kind 5, coordination plan 12") << 5 << 10775 + 99 * 11 << readBlock;
}

// A read that fails in the middle changes nothing of the project: a "Записать"
// after it sends what the project held, not defaults mixed with read blocks.
void TestOstrelSession::failedRead_leavesTheProjectAsItWas()
{
    QFETCH(int, kind);
    QFETCH(int, start);
    QFETCH(QString, message);
    ProjectOstrel *p = rig(kind);
    QVERIFY(p);
    fill(p);
    p->checkBeforeWrite();
    p->writeToDevice();
    QVERIFY(linkOpen());
    // The project now differs from the controller in every part.
    p->setDefaults();
    p->programDescription = QStringLiteral("Другой перекрёсток");
    p->mbAddress = 200;
    p->timezone = 5;
    p->powerOuts[1] = { 3, 2, true, 150 };
    p->conflicts[4] = 0x0F;
    p->phases[2] = { 0x6, 44 };
    p->phaseCount = 3;
    p->yearPlan[5][5] = 7;
    p->dayPlans[11][0].number = 9;
    p->coordinationPlans[11].cicleTime = 300;
    if (auto *p2 = dynamic_cast<ProjectOstrel2 *>(p))
        p2->setUse32(false);
    const QString before = p->markSaved();
    const QString reason = exceptionText();
    m_sim->inject(SimFault::exception(4).onFunction(3).onAddresses(start, 1).times(1));
    m_boxes->clear();

    p->readFromDevice();

    QCOMPARE(m_boxes->texts(), QStringList { message.arg(reason) });
    QVERIFY(!linkOpen());
    QCOMPARE(p->toXml(), before);
    QVERIFY(!p->isModified());
    // Of the controller itself: read at the start, not configuration.
    QCOMPARE(p->controllerSerialNumber, 0x00BC614Eu);
    if (kind == 5)
        QVERIFY(!static_cast<ProjectOstrel2 *>(p)->use32());
}

void TestOstrelSession::linkClosedBetweenBlocks_endsTheTransfer_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("write") << true;
    QTest::newRow("read") << false;
}

// A visible live page's poll may close the link while the events run after a
// block: the next block must find the link closed, not use the deleted port.
void TestOstrelSession::linkClosedBetweenBlocks_endsTheTransfer()
{
    QFETCH(bool, write);
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    int disconnects = 0;
    connect(&m_window->connection, &Connection::connected, this, [&disconnects](bool on) {
        if (!on)
            ++disconnects;
    });
    // Fires at the first event processing, that is after the first output block.
    QTimer::singleShot(0, m_window, [this] { m_window->connection.close(); });
    if (write)
        p->writeToDevice();
    else
        p->readFromDevice();

    const QStringList full = write ? writeTrace() : readTrace();
    QCOMPARE(sent(),
        full.mid(0, full.indexOf(write ? QStringLiteral("fc16 10006+48") : QStringLiteral("fc3 10006+48")) + 1));
    const QString sentence = write ? QStringLiteral("Ошибка записи параметров в контроллера. %1")
                                   : QStringLiteral("Ошибка чтения параметров из контроллера. %1");
    QCOMPARE(m_boxes->texts(), QStringList { sentence.arg(QStringLiteral("Необходимо подключиться к контроллеру.")) });
    QVERIFY(!linkOpen());
    QVERIFY(disconnects >= 1);
}

void TestOstrelSession::projectReplacedBetweenBlocks_stopsQuietly_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("write") << true;
    QTest::newRow("read") << false;
}

// The user may open another project while the events run after a block: the
// transfer ends there without a word, without touching the project that went,
// and the link stays open for the new one.
void TestOstrelSession::projectReplacedBetweenBlocks_stopsQuietly()
{
    QFETCH(bool, write);
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    QPointer<QObject> old(p);
    ProjectOstrel *replacement = nullptr;
    // Fires at the first event processing, that is after the first output block.
    QTimer::singleShot(0, m_window, [this, &replacement] {
        replacement = new ProjectOstrel(m_window);
        m_rig->setProject(replacement);
    });
    if (write)
        p->writeToDevice();
    else
        p->readFromDevice();
    m_project = replacement;

    QVERIFY(!old);
    const QStringList full = write ? writeTrace() : readTrace();
    QCOMPARE(sent(),
        full.mid(0, full.indexOf(write ? QStringLiteral("fc16 10006+48") : QStringLiteral("fc3 10006+48")) + 1));
    QCOMPARE(m_boxes->texts(), QStringList());
    QVERIFY(linkOpen());
}

void TestOstrelSession::write_rebuildsMasksAfterThePageSaved()
{
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    p->powerOuts[0].direction = 1;
    QVERIFY(p->checkBeforeWrite());
    // The visible page saves its edits after checkBeforeWrite.
    p->powerOuts[0].direction = 2;
    p->powerOuts[46].direction = 2;
    p->writeToDevice();
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(m_sim->holdings(10260 + 5, 4), (QVector<quint16> { 0, 0, 0, 0 }));
    QCOMPARE(m_sim->holdings(10270 + 5, 4), (QVector<quint16> { 0, 0x4000, 0, 0x0001 }));
}

void TestOstrelSession::applyAlone_waitsUnderItsOwnTimeout_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("write") << true;
    QTest::newRow("read") << false;
}

// The check and apply (command 2 and the result registers) waits 1500 ms for
// its answers; the other requests of the session keep the link's time-out.
void TestOstrelSession::applyAlone_waitsUnderItsOwnTimeout()
{
    QFETCH(bool, write);
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    modb_lib::QMBSyncPort *port = m_window->connection.m_port;
    const int timeout = port->timeout();
    QVERIFY(timeout != 1500);
    QVector<int> seen;
    {
        const TimeoutWatch watch(port);
        if (write)
            p->writeToDevice();
        else
            p->readFromDevice();
        seen = watch.seen();
    }
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(sent(), write ? writeTrace() : readTrace());
    // The apply is the write's last step: one run of 1500 ms at the very end.
    QCOMPARE(seen, write ? (QVector<int> { timeout, 1500 }) : QVector<int> { timeout });
    QCOMPARE(port->timeout(), timeout);
}

void TestOstrelSession::privilegeCode_neverInTheClear()
{
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    {
        QMutexLocker lock(&g_logMutex);
        g_log.clear();
    }
    g_previousHandler = qInstallMessageHandler(collect);

    p->writeToDevice();
    p->readFromDevice();
    QVERIFY(p->beginPrivilegedWrite());
    m_ostrel->setAcceptedPrivilegeCode(quint16(TestPrivilegeCode ^ 0x0101));
    p->writeToDevice();
    QVERIFY(!p->beginPrivilegedWrite());

    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    QStringList everything;
    {
        QMutexLocker lock(&g_logMutex);
        everything = g_log;
    }
    QVERIFY(!everything.isEmpty()); // the traffic log and the document writer did speak
    everything << m_boxes->texts();
    QCOMPARE(m_boxes->texts().size(), 2);
    const QStringList forms { QStringLiteral("b7d4"), QStringLiteral("b7 d4"), QString::number(TestPrivilegeCode),
        QStringLiteral("b7:d4") };
    for (const QString &line : qAsConst(everything)) {
        for (const QString &form : forms)
            QVERIFY2(!line.contains(form, Qt::CaseInsensitive), "the privilege code reached the output");
    }
    // It did go to the controller each time.
    int sentCodes = 0;
    for (const SimRequest &r : m_sim->requestLog()) {
        if (r.function == 16 && r.start == 59148)
            ++sentCodes;
    }
    QCOMPARE(sentCodes, 5);
}

void TestOstrelSession::pageAccess_singleRequests()
{
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    m_sim->setHoldings(300, { 0x1234, 0xFFFF, 7 });
    m_sim->setCoils(20, { true, false, true });

    QVector<quint16> regs;
    QCOMPARE(p->readHoldingRegisters(300, 3, &regs), QString());
    QCOMPARE(regs, (QVector<quint16> { 0x1234, 0xFFFF, 7 }));
    QVector<quint8> coils;
    QCOMPARE(p->readCoils(20, 3, &coils), QString());
    QCOMPARE(coils.size(), 3);
    QVERIFY(coils.at(0) != 0 && coils.at(1) == 0 && coils.at(2) != 0);
    QCOMPARE(p->writeCoil(21, 1), QString());
    QVERIFY(m_sim->coil(21));
    QCOMPARE(p->writeCoil(21, 2), QString());
    QVERIFY(!m_sim->coil(21));
    QCOMPARE(p->writeHoldingRegisters(400, { 9 }), QString());
    QCOMPARE(m_sim->holding(400), quint16(9));
    QVERIFY(p->beginPrivilegedWrite());
    QCOMPARE(sent(),
        (QStringList {
            "fc3 300+3", "fc1 20+3", "fc5 21+1", "fc5 21+1", "fc16 400+1", "fc16 186+1=1", "fc16 59148+1" }));

    const QString reason = exceptionText();
    m_sim->inject(SimFault::exception(4).onAddresses(300, 1).times(1));
    regs = { 1 };
    QCOMPARE(p->readHoldingRegisters(300, 3, &regs), reason);
    QCOMPARE(regs, QVector<quint16> { 1 });
    m_sim->inject(SimFault::exception(4).onFunction(16).onAddresses(186, 1).times(1));
    QVERIFY(!p->beginPrivilegedWrite());
    QCOMPARE(sent().last(), QStringLiteral("fc16 186+1=1")); // silent, and no privilege code after it
    QCOMPARE(m_boxes->texts(), QStringList());
    QVERIFY(linkOpen());
}

void TestOstrelSession::pageAccess_withoutLink()
{
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    m_window->connection.close();
    QVector<quint16> regs { 5 };
    QVector<quint8> coils { 6 };
    QCOMPARE(p->readHoldingRegisters(0, 4, &regs), QString());
    QCOMPARE(p->readCoils(0, 4, &coils), QString());
    QCOMPARE(p->writeCoil(1, 1), QString());
    QCOMPARE(p->writeHoldingRegisters(1, { 1 }), QString());
    QCOMPARE(regs, QVector<quint16> { 5 });
    QCOMPARE(coils, QVector<quint8> { 6 });
    p->boards[0] = { 1, 2, 3, 4, 5 };
    p->readBoardList();
    QCOMPARE(p->boards[0].address, 2);
    QVERIFY(!p->beginPrivilegedWrite());
    QCOMPARE(p->readTextRegisters(14039, 64), QString());
    p->onConnected();
    QCOMPARE(sent(), QStringList());
}

void TestOstrelSession::workMode_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("workMode");
    QTest::addColumn<bool>("warned");
    QTest::newRow("manual") << true << false << 0 << 0 << false;
    QTest::newRow("refused") << true << true << 0 << 1 << true;
    QTest::newRow("no link") << false << false << 0 << 0 << false;
}

void TestOstrelSession::workMode()
{
    QFETCH(bool, linked);
    QFETCH(bool, refused);
    QFETCH(int, mode);
    QFETCH(int, workMode);
    QFETCH(bool, warned);
    ProjectOstrel *p = rig(4);
    QVERIFY(p);
    const QString reason = exceptionText();
    if (!linked)
        m_window->connection.close();
    if (refused)
        m_sim->inject(SimFault::exception(4).onAddresses(6, 1).times(1));
    p->writeWorkMode(mode);
    QCOMPARE(p->workMode, workMode);
    // Without a link the window's own warning may show; only the work mode's matters here.
    const QStringList expected = warned
        ? QStringList { QStringLiteral("Ошибка записи режима работы контроллера. %1").arg(reason) }
        : QStringList();
    QCOMPARE(m_boxes->texts().filter(QStringLiteral("режима")), expected);
    if (linked)
        QCOMPARE(sent(), QStringList { QStringLiteral("fc16 6+1") });
    if (linked && !refused)
        QCOMPARE(m_sim->holding(6), quint16(mode));
}

void TestOstrelSession::boardList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("refused");
    QTest::newRow("kind 4") << 4 << false;
    QTest::newRow("kind 5: types only") << 5 << false;
    QTest::newRow("refused") << 4 << true;
}

void TestOstrelSession::boardList()
{
    QFETCH(int, kind);
    QFETCH(bool, refused);
    ProjectOstrel *p = rig(kind);
    QVERIFY(p);
    const QString reason = exceptionText();
    m_ostrel->setBoard(0, 1, 5, 2, 4, 11);
    m_ostrel->setBoard(1, 2, 6, 3, 1, 2);
    for (BoardEntry &b : p->boards)
        b = { 9, 9, 9, 9, 9 };
    if (refused)
        m_sim->inject(SimFault::exception(4).onAddresses(75, 1).times(1));
    p->readBoardList();
    QCOMPARE(sent(), QStringList { QStringLiteral("fc3 75+84") });
    if (refused) {
        QCOMPARE(m_boxes->texts(), QStringList { QStringLiteral("Ошибка чтения данных. %1").arg(reason) });
        QCOMPARE(p->boards[0].type, 9);
        return;
    }
    QCOMPARE(m_boxes->texts(), QStringList());
    const bool full = kind == 4;
    QCOMPARE(p->boards[0].type, 1);
    QCOMPARE(p->boards[0].address, full ? 5 : 0);
    QCOMPARE(p->boards[0].versionMinor, full ? 11 : 0);
    QCOMPARE(p->boards[1].type, 2);
    QCOMPARE(p->boards[1].slot, full ? 3 : 0);
    QCOMPARE(p->boards[2].type, 0);
    QCOMPARE(p->boards[11].type, 0);
}

QTEST_MAIN(TestOstrelSession)
#include "tst_ostrelsession.moc"
