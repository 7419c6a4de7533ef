#include "projectostrel.h"

#include "connection.h"
#include "connectwidget.h"
#include "controllermessages.h"
#include "deviceaccess.h"
#include "globals.h"
#include "loopguard.h"
#include "messagesink.h"
#include "ostreldocument.h"
#include "ostrelregistermap.h"
#include "porttimeoutguard.h"
#include "qmbsyncport.h"
#include "stackwidget.h"
#include "velkorn.h"

#include <QDebug>
#include <QXmlStreamWriter>

#include <algorithm>
#include <iterator>

using namespace OstrelRegisterMap;

namespace {

constexpr int ApplyTimeoutMs = 1500;

// Raised when the project was deleted while the events ran: nothing of it may
// be touched any more.
struct ProjectGone
{
};

} // namespace

// Bound, not copied: nothing is read while the statics are built.
const QMap<int, QString> &ProjectOstrel::warningMessages = ControllerMessages::warningMessages;
const QMap<int, QString> &ProjectOstrel::configErrorMessages = ControllerMessages::configErrorMessages;

ProjectOstrel::ProjectOstrel(QObject *parent)
    : Project(parent)
{
}

ProjectOstrel::~ProjectOstrel() = default;

ProjectOstrel *ProjectOstrel::ofWindow(Velkorn *window)
{
    return window ? dynamic_cast<ProjectOstrel *>(window->project) : nullptr;
}

ProjectOstrel *ProjectOstrel::of(const QWidget *widget)
{
    return ofWindow(findMainWindow(widget));
}

int ProjectOstrel::kind()
{
    return 4;
}

QString ProjectOstrel::title()
{
    return ostrelTitle;
}

QString ProjectOstrel::typeName()
{
    return QStringLiteral("ostrel");
}

void ProjectOstrel::setDefaults()
{
    defaultsInto(*this);
}

void ProjectOstrel::defaultsInto(OstrelConfig &config) const
{
    config.applyDefaults();
}

QString ProjectOstrel::toXml()
{
    return OstrelDocument::write(*this, typeName(), programVersion, programBuild,
        [this](QXmlStreamWriter &root) { writeExtraAttributes(root); });
}

bool ProjectOstrel::loadXml(const QString &text)
{
    QStringList problems;
    readExtraAttributes(OstrelDocument::read(*this, text, &problems));
    savedXml = text;
    // What was sound stays, but the project must not look saved: the values
    // that were not taken would be replaced without a word.
    m_loadIncomplete = !problems.isEmpty();
    m_openMarkPending = m_loadIncomplete;
    if (m_loadIncomplete) {
        // The reasons in the order of the document; a hostile one may hold many.
        constexpr int shownProblems = 5;
        QStringList reasons = problems.mid(0, shownProblems);
        if (problems.size() > shownProblems)
            reasons.append(tr("Других ошибок: %1").arg(problems.size() - shownProblems));
        showWarning(tr("Файл проекта прочитан не полностью: недопустимые значения не приняты, проверьте проект "
                       "перед сохранением. %1")
                        .arg(reasons.join(QStringLiteral(". "))));
    }
    return true;
}

void ProjectOstrel::writeExtraAttributes(QXmlStreamWriter &) { }

void ProjectOstrel::readExtraAttributes(const QDomElement &) { }

QString ProjectOstrel::markSaved()
{
    // The open road marks the project saved right after a load that was not
    // whole; that mark must not hide it.
    if (m_openMarkPending)
        m_openMarkPending = false;
    else
        m_loadIncomplete = false;
    savedXml = toXml();
    return savedXml;
}

bool ProjectOstrel::isModified()
{
    return m_loadIncomplete || toXml() != savedXml;
}

int ProjectOstrel::fileVersion()
{
    return loadedVersion;
}

int ProjectOstrel::fileBuild()
{
    return loadedBuild;
}

quint64 ProjectOstrel::deviceSerialNumber()
{
    return controllerSerialNumber;
}

bool ProjectOstrel::hasSerialNumber()
{
    return true;
}

bool ProjectOstrel::supportsEEPROM()
{
    return false;
}

bool ProjectOstrel::supportsAddressChange()
{
    return false;
}

bool ProjectOstrel::checkBeforeWrite()
{
    rebuildOutputMasks();
    return true;
}

void ProjectOstrel::rebuildOutputMasks()
{
    for (DirectionEntry &d : directions)
        d.outputMask = 0;
    for (int i = 0; i < powerOuts.size() && i < 64; ++i) {
        const int d = powerOuts.at(i).direction;
        if (d >= 1 && d <= directions.size())
            directions[d - 1].outputMask |= quint64(1) << i;
    }
}

int ProjectOstrel::usedDirectionCount() const
{
    int n = 0;
    while (n < directions.size() && directions.at(n).type != 0)
        ++n;
    return n;
}

QStringList ProjectOstrel::directionNames() const
{
    static const QString abbreviations[]
        = { QString(), QStringLiteral("Тр"), QStringLiteral("П"), QStringLiteral("Ст") };
    QStringList names;
    const int used = usedDirectionCount();
    for (int i = 0; i < used; ++i) {
        const int type = directions.at(i).type;
        // A hand-edited document or the controller may give any type: no abbreviation then.
        const QString abbreviation = type >= 1 && type <= 3 ? abbreviations[type] : QString();
        names << QStringLiteral("%1%2").arg(i + 1).arg(abbreviation);
    }
    return names;
}

int ProjectOstrel::boundedPhaseCount() const
{
    return qBound(0, phaseCount, phases.size());
}

QString ProjectOstrel::warningText(int code, quint16 param1, quint16 param2, quint16)
{
    return ControllerMessages::warningText(code, param1, param2);
}

QString ProjectOstrel::configErrorText(int code, quint16 param1, quint16 param2)
{
    return ControllerMessages::configErrorText(code, param1, param2);
}

QString ProjectOstrel::boardName(int type)
{
    switch (type) {
    case 1:
        return tr("Модуль силовых ключей");
    case 2:
        return tr("Модуль ввода-вывода");
    case -1:
        return tr("Центральный модуль");
    default:
        return QString();
    }
}

int ProjectOstrel::nextColorCode(int code, int boardIndex, int outputIndex)
{
    if (code < 3)
        return code + 1;
    if (code == 3 && boardIndex == 0 && outputIndex == 3)
        return 4;
    if (code == 3 && boardIndex == 0 && outputIndex == 7)
        return 5;
    return 1;
}

// --- device link ------------------------------------------------------------------

Connection *ProjectOstrel::link() const
{
    return mainWindow ? &mainWindow->connection : nullptr;
}

void ProjectOstrel::closeLink()
{
    if (Connection *c = link())
        c->close();
}

void ProjectOstrel::showWarning(const QString &text)
{
    MessageSink::warning(mainWindow, tr("Ошибка"), text);
}

void ProjectOstrel::writeBlock(int start, const QVector<quint16> &values)
{
    // The port is looked up for every block: a page's timer may have closed the
    // link while the events ran after the previous one.
    Connection *c = link();
    if (!c)
        throw DeviceAccess::notConnectedText();
    const QString error = DeviceAccess(*c).writeHoldingRegisters(start, values);
    if (!error.isEmpty())
        throw error;
}

QVector<quint16> ProjectOstrel::readBlock(int start, int count)
{
    Connection *c = link();
    if (!c)
        throw DeviceAccess::notConnectedText();
    QVector<quint16> regs;
    const QString error = DeviceAccess(*c).readHoldingRegisters(start, count, &regs);
    if (!error.isEmpty())
        throw error;
    return regs;
}

bool ProjectOstrel::setConfigurationMode(int command)
{
    try {
        Connection *c = link();
        modb_lib::QMBSyncPort *port = c ? c->m_port : nullptr;
        // The check and apply takes the controller longer than a plain write.
        const PortTimeoutGuard guard(port, command == SessionApply || !port ? ApplyTimeoutMs : port->timeout());
        writeBlock(SessionCommandRegister, { static_cast<quint16>(command) });
        if (command == SessionBegin)
            writeBlock(TargetSerialRegister, encode32(serialNumber));
        if (command == SessionApply) {
            const QVector<quint16> result = readBlock(SessionResultRegister, 3);
            if (result.value(0) != ApplyAccepted)
                throw configErrorText(result.value(0), result.value(1), result.value(2));
        }
        return true;
    } catch (const QString &error) {
        showWarning(tr("Ошибка записи конфигурации. %1").arg(error));
        return false;
    }
}

bool ProjectOstrel::requestPrivileges()
{
    try {
        writeBlock(PrivilegeRegister, { privilegeCode() });
        return true;
    } catch (const QString &error) {
        showWarning(tr("Ошибка запароса повышенных привелегий. %1").arg(error));
        return false;
    }
}

void ProjectOstrel::readSerialNumber(bool showError)
{
    try {
        controllerSerialNumber = decode32(readBlock(SerialNumberRegister, 2));
        if (mainWindow && mainWindow->connectWidget) {
            mainWindow->connectWidget->serialNumber = static_cast<qint64>(controllerSerialNumber);
            mainWindow->connectWidget->updateArrearance(true);
        }
    } catch (const QString &error) {
        if (showError)
            showWarning(tr("Ошибка чтения серийного номера контроллера. %1").arg(error));
    }
}

bool ProjectOstrel::readMainParameters()
{
    return readMainParameters(*this);
}

bool ProjectOstrel::readMainParameters(OstrelConfig &c)
{
    try {
        // Registers 10000-10001 (the target serial number) come along unused.
        const MainParameters p = decodeMainParameters(readBlock(TargetSerialRegister, 6).mid(2));
        c.mbAddress = p.mbAddress;
        c.timezone = p.timezone;
        c.timeRU = p.timeRU;
        c.maxStageTime = p.maxStageTime;
        c.programDescription = readTextRegisters(DescriptionRegister, DescriptionReadCount);
        const DisplaySettings d = decodeDisplay(readBlock(DisplayRegister, 4));
        c.toovType = d.toovType;
        c.toovSource = d.toovSource;
        c.toovLight = d.toovLight;
        c.timeoutKZ = d.timeoutKZ;
        return true;
    } catch (const QString &error) {
        showWarning(tr("Ошибка чтения основных параметров контроллера. %1").arg(error));
        return false;
    }
}

void ProjectOstrel::processEvents()
{
    // Lets the window repaint and its timers run between two blocks of a transfer.
    LoopGuard guard(this);
    if (!guard.processEvents())
        throw ProjectGone();
}

bool ProjectOstrel::onConnected()
{
    readSerialNumber(false);
    return true;
}

void ProjectOstrel::readFromDevice()
{
    readWholeConfiguration();
}

bool ProjectOstrel::readWholeConfiguration()
{
    if (!setConfigurationMode(SessionBegin) || !requestPrivileges())
        return false;
    readSerialNumber(true);
    // The blocks fill a copy on top of the defaults, which replaces the
    // configuration only once every block has arrived: a read that fails
    // part-way leaves the project as it was, so that no mixture of defaults and
    // read blocks can be written back.
    OstrelConfig read = *this;
    defaultsInto(read);
    if (!readMainParameters(read)) {
        closeLink();
        return false;
    }
    try {
        readConfigurationBlocks(read);
    } catch (const QString &error) {
        showWarning(tr("Ошибка чтения параметров из контроллера. %1").arg(error));
        closeLink();
        return false;
    } catch (const ProjectGone &) {
        return false;
    }
    takeConfiguration(read);
    setConfigurationMode(SessionEnd);
    return true;
}

void ProjectOstrel::takeConfiguration(const OstrelConfig &read)
{
    // What the controller reported of itself while the events ran (its serial
    // number, work mode and board list) is no part of the configuration.
    const quint32 serial = controllerSerialNumber;
    const int mode = workMode;
    BoardEntry list[BoardCount];
    std::copy(std::begin(boards), std::end(boards), std::begin(list));
    static_cast<OstrelConfig &>(*this) = read;
    controllerSerialNumber = serial;
    workMode = mode;
    std::copy(std::begin(list), std::end(list), std::begin(boards));
}

void ProjectOstrel::readConfigurationBlocks(OstrelConfig &c)
{
    QVector<PowerOutEntry> &outs = c.powerOuts;
    for (int b = 0; b < OutputBlockCount; ++b) {
        const QVector<PowerOutEntry> block
            = decodeOutputs(readBlock(OutputsRegister + b * OutputBlockRegisters, OutputBlockRegisters));
        // Kind 5 has fewer outputs than the controller has slots.
        for (int i = 0; i < block.size(); ++i) {
            const int index = b * OutputsPerBlock + i;
            if (index < outs.size())
                outs[index] = block.at(i);
        }
        processEvents();
    }

    int coloured = 0;
    while (coloured < outs.size() && outs.at(coloured).colorID != 0)
        ++coloured;
    c.boardCount = qMax(1, (coloured + 7) / 8);

    const QVector<quint32> masks = decodeConflicts(readBlock(ConflictsRegister, 2 * ConflictCount));
    for (int k = 0; k < c.conflicts.size(); ++k)
        c.conflicts[k] = masks.value(k);
    processEvents();

    QVector<DirectionEntry> &dirs = c.directions;
    for (int k = 0; k < dirs.size(); ++k) {
        dirs[k] = decodeDirection(readBlock(DirectionsRegister + k * DirectionRegisters, DirectionRegisters));
        const quint64 mask = dirs.at(k).outputMask;
        for (int i = 0; i < outs.size() && i < 64; ++i) {
            if (mask & (quint64(1) << i))
                outs[i].direction = k + 1;
        }
        processEvents();
    }

    for (int j = 0; j < c.coordinationPlans.size(); ++j) {
        c.coordinationPlans[j] = CoordinationPlan();
        c.coordinationPlans[j] = decodePlan(readBlock(CoordinationPlansRegister + j * PlanRegisters, PlanRegisters));
        processEvents();
    }

    c.localPlan = decodePlan(readBlock(LocalPlanRegister, PlanRegisters));
    processEvents();

    QVector<PhaseEntry> &phaseList = c.phases;
    phaseList.fill(PhaseEntry());
    const QVector<PhaseEntry> read = decodePhases(readBlock(PhasesRegister, PhaseRegisters * PhaseCount));
    int last = -1;
    for (int j = 0; j < phaseList.size(); ++j) {
        phaseList[j] = read.value(j);
        if (phaseList.at(j).directionMask != 0)
            last = j;
    }
    c.phaseCount = last < 0 ? 1 : last + 1;
    processEvents();

    for (int m = 0; m < PlanCount; ++m) {
        decodePlanNumbers(readBlock(YearPlanRegister + m * MonthDays, MonthDays), c.yearPlan[m], MonthDays);
        processEvents();
    }
    for (int w = 0; w < PlanCount; ++w) {
        decodePlanNumbers(readBlock(WeekPlansRegister + w * WeekDays, WeekDays), c.weekPlans[w], WeekDays);
        processEvents();
    }
    for (int d = 0; d < PlanCount; ++d) {
        const QVector<DayPlanEntry> rows
            = decodeDayPlan(readBlock(DayPlansRegister + d * DayPlanRegisters, DayPlanRegisters));
        for (int r = 0; r < DayPlanRows; ++r)
            c.dayPlans[d][r] = rows.value(r);
        processEvents();
    }
}

void ProjectOstrel::writeToDevice()
{
    // The visible page saves its edits after checkBeforeWrite: the masks must
    // reflect those edits too.
    rebuildOutputMasks();
    if (!setConfigurationMode(SessionBegin) || !requestPrivileges())
        return;
    try {
        writeConfigurationBlocks();
    } catch (const ProjectGone &) {
        return;
    } catch (const QString &error) {
        // With the link already gone there is nothing to end the session on.
        if (Connection *c = link(); c && c->m_port)
            setConfigurationMode(SessionEnd);
        showWarning(tr("Ошибка записи параметров в контроллера. %1").arg(error));
        closeLink();
        return;
    }
    setConfigurationMode(SessionApply);
}

void ProjectOstrel::writeConfigurationBlocks()
{
    writeBlock(MainParametersRegister, encodeMainParameters({ mbAddress, timezone, timeRU, maxStageTime }));

    QVector<quint16> text;
    const QString refused = encodeDescription(programDescription, &text);
    if (!refused.isEmpty())
        throw refused;
    writeBlock(DescriptionRegister, text);

    writeBlock(DisplayRegister, encodeDisplay({ toovType, toovSource, toovLight, timeoutKZ }));

    for (int b = 0; b < OutputBlockCount; ++b) {
        writeBlock(OutputsRegister + b * OutputBlockRegisters, encodeOutputs(powerOuts, b * OutputsPerBlock));
        processEvents();
    }

    writeBlock(ConflictsRegister, encodeConflicts(conflicts));
    processEvents();

    for (int k = 0; k < directions.size(); ++k) {
        writeBlock(DirectionsRegister + k * DirectionRegisters, encodeDirection(directions.at(k)));
        processEvents();
    }

    writeBlock(PhasesRegister, encodePhases(phases));
    processEvents();

    for (int m = 0; m < PlanCount; ++m) {
        writeBlock(YearPlanRegister + m * MonthDays, encodePlanNumbers(yearPlan[m], MonthDays));
        processEvents();
    }
    for (int w = 0; w < PlanCount; ++w) {
        writeBlock(WeekPlansRegister + w * WeekDays, encodePlanNumbers(weekPlans[w], WeekDays));
        processEvents();
    }
    for (int d = 0; d < PlanCount; ++d) {
        writeBlock(DayPlansRegister + d * DayPlanRegisters, encodeDayPlan(dayPlans[d]));
        processEvents();
    }
    for (int j = 0; j < coordinationPlans.size(); ++j) {
        writeBlock(CoordinationPlansRegister + j * PlanRegisters, encodePlan(coordinationPlans.at(j)));
        processEvents();
    }
    writeBlock(LocalPlanRegister, encodePlan(localPlan));
    processEvents();
}

// --- single requests for the pages ---------------------------------------------------

// Without a link these show the link's warning and return an empty text.

QString ProjectOstrel::readCoils(int start, int count, QVector<quint8> *out)
{
    Connection *c = link();
    if (!c || !c->isConnected(true))
        return QString();
    return DeviceAccess(*c).readCoils(start, count, out);
}

QString ProjectOstrel::readHoldingRegisters(int start, int count, QVector<quint16> *out)
{
    Connection *c = link();
    if (!c || !c->isConnected(true))
        return QString();
    return DeviceAccess(*c).readHoldingRegisters(start, count, out);
}

QString ProjectOstrel::writeCoil(int coil, int value)
{
    Connection *c = link();
    if (!c || !c->isConnected(true))
        return QString();
    return DeviceAccess(*c).writeCoil(coil, value);
}

QString ProjectOstrel::writeHoldingRegisters(int start, const QVector<quint16> &values)
{
    Connection *c = link();
    if (!c || !c->isConnected(true))
        return QString();
    return DeviceAccess(*c).writeHoldingRegisters(start, values);
}

void ProjectOstrel::writeWorkMode(int mode)
{
    const QString error = writeHoldingRegisters(WorkModeRegister, { static_cast<quint16>(mode) });
    if (!error.isEmpty()) {
        showWarning(tr("Ошибка записи режима работы контроллера. %1").arg(error));
        return;
    }
    workMode = mode;
}

bool ProjectOstrel::beginPrivilegedWrite()
{
    try {
        writeBlock(SessionCommandRegister, { SessionBegin });
    } catch (const QString &) {
        return false;
    }
    return requestPrivileges();
}

void ProjectOstrel::readBoardList()
{
    fillBoardList(false);
}

void ProjectOstrel::fillBoardList(bool typeOnly)
{
    QVector<quint16> regs;
    const QString error = readHoldingRegisters(BoardListRegister, BoardListCount, &regs);
    if (!error.isEmpty()) {
        showWarning(tr("Ошибка чтения данных. %1").arg(error));
        return;
    }
    if (regs.isEmpty())
        return;
    const QVector<BoardEntry> list = decodeBoardList(regs, typeOnly);
    for (int b = 0; b < BoardCount; ++b)
        boards[b] = list.value(b);
}
