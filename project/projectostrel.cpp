#include "projectostrel.h"

#include "blocktransfer.h"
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

// The warning of a failed read of the main parameters, alone or within the whole read.
QString mainParametersFailure()
{
    return ProjectOstrel::tr("Ошибка чтения основных параметров контроллера. %1");
}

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

void ProjectOstrel::showWarning(const QString &text)
{
    MessageSink::warning(mainWindow, tr("Ошибка"), text);
}

BlockTransfer ProjectOstrel::transfer()
{
    // Only the project is watched: a link that closes between two blocks fails
    // the next block with the link's own text, which the user is shown. The
    // link's port is looked up for every block, so a page's timer may close it
    // while the events run.
    return BlockTransfer(mainWindow, link(), LoopGuard(this));
}

bool ProjectOstrel::setConfigurationMode(int command)
{
    BlockTransfer t = transfer();
    if (sendSessionCommand(t, command))
        return true;
    t.warn(tr("Ошибка записи конфигурации. %1"));
    return false;
}

bool ProjectOstrel::sendSessionCommand(BlockTransfer &t, int command)
{
    Connection *c = link();
    modb_lib::QMBSyncPort *port = c ? c->m_port : nullptr;
    // The check and apply takes the controller longer than a plain write.
    const PortTimeoutGuard guard(port, command == SessionApply || !port ? ApplyTimeoutMs : port->timeout());
    if (!t.write(SessionCommandRegister, { static_cast<quint16>(command) }))
        return false;
    if (command == SessionBegin && !t.write(TargetSerialRegister, encode32(serialNumber)))
        return false;
    if (command == SessionApply) {
        const std::optional<QVector<quint16>> result = t.read(SessionResultRegister, 3);
        if (!result)
            return false;
        if (result->value(0) != ApplyAccepted)
            return t.refuse(configErrorText(result->value(0), result->value(1), result->value(2)));
    }
    return true;
}

bool ProjectOstrel::requestPrivileges()
{
    BlockTransfer t = transfer();
    if (t.write(PrivilegeRegister, { privilegeCode() }))
        return true;
    t.warn(tr("Ошибка запароса повышенных привелегий. %1"));
    return false;
}

void ProjectOstrel::readSerialNumber(bool showError)
{
    BlockTransfer t = transfer();
    const std::optional<QVector<quint16>> serial = t.read(SerialNumberRegister, 2);
    if (!serial) {
        if (showError)
            t.warn(tr("Ошибка чтения серийного номера контроллера. %1"));
        return;
    }
    controllerSerialNumber = decode32(*serial);
    if (mainWindow && mainWindow->connectWidget) {
        mainWindow->connectWidget->serialNumber = static_cast<qint64>(controllerSerialNumber);
        mainWindow->connectWidget->updateArrearance(true);
    }
}

bool ProjectOstrel::readMainParameters()
{
    BlockTransfer t = transfer();
    if (readMainParameters(t, *this))
        return true;
    t.warn(mainParametersFailure());
    return false;
}

bool ProjectOstrel::readMainParameters(BlockTransfer &t, OstrelConfig &c)
{
    // Registers 10000-10001 (the target serial number) come along unused.
    const std::optional<QVector<quint16>> main = t.read(TargetSerialRegister, 6);
    if (!main)
        return false;
    const MainParameters p = decodeMainParameters(main->mid(2));
    c.mbAddress = p.mbAddress;
    c.timezone = p.timezone;
    c.timeRU = p.timeRU;
    c.maxStageTime = p.maxStageTime;
    c.programDescription = readTextRegisters(DescriptionRegister, DescriptionReadCount);
    const std::optional<QVector<quint16>> display = t.read(DisplayRegister, 4);
    if (!display)
        return false;
    const DisplaySettings d = decodeDisplay(*display);
    c.toovType = d.toovType;
    c.toovSource = d.toovSource;
    c.toovLight = d.toovLight;
    c.timeoutKZ = d.timeoutKZ;
    return true;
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
    BlockTransfer t = transfer();
    if (!readMainParameters(t, read)) {
        t.fail(mainParametersFailure());
        return false;
    }
    if (!readConfigurationBlocks(t, read)) {
        t.fail(tr("Ошибка чтения параметров из контроллера. %1"));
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

bool ProjectOstrel::readConfigurationBlocks(BlockTransfer &t, OstrelConfig &c)
{
    return readOutputBlocks(t, c) && readPlanBlocks(t, c) && readCalendarBlocks(t, c);
}

bool ProjectOstrel::readOutputBlocks(BlockTransfer &t, OstrelConfig &c)
{
    QVector<PowerOutEntry> &outs = c.powerOuts;
    for (int b = 0; b < OutputBlockCount; ++b) {
        const auto regs = t.read(OutputsRegister + b * OutputBlockRegisters, OutputBlockRegisters);
        if (!regs)
            return false;
        const QVector<PowerOutEntry> block = decodeOutputs(*regs);
        // Kind 5 has fewer outputs than the controller has slots.
        for (int i = 0; i < block.size(); ++i) {
            const int index = b * OutputsPerBlock + i;
            if (index < outs.size())
                outs[index] = block.at(i);
        }
        if (!t.pause())
            return false;
    }

    int coloured = 0;
    while (coloured < outs.size() && outs.at(coloured).colorID != 0)
        ++coloured;
    c.boardCount = qMax(1, (coloured + 7) / 8);

    const auto conflicts = t.read(ConflictsRegister, 2 * ConflictCount);
    if (!conflicts)
        return false;
    const QVector<quint32> masks = decodeConflicts(*conflicts);
    for (int k = 0; k < c.conflicts.size(); ++k)
        c.conflicts[k] = masks.value(k);
    if (!t.pause())
        return false;

    QVector<DirectionEntry> &dirs = c.directions;
    for (int k = 0; k < dirs.size(); ++k) {
        const auto regs = t.read(DirectionsRegister + k * DirectionRegisters, DirectionRegisters);
        if (!regs)
            return false;
        dirs[k] = decodeDirection(*regs);
        const quint64 mask = dirs.at(k).outputMask;
        for (int i = 0; i < outs.size() && i < 64; ++i) {
            if (mask & (quint64(1) << i))
                outs[i].direction = k + 1;
        }
        if (!t.pause())
            return false;
    }
    return true;
}

bool ProjectOstrel::readPlanBlocks(BlockTransfer &t, OstrelConfig &c)
{
    for (int j = 0; j < c.coordinationPlans.size(); ++j) {
        c.coordinationPlans[j] = CoordinationPlan();
        const auto regs = t.read(CoordinationPlansRegister + j * PlanRegisters, PlanRegisters);
        if (!regs)
            return false;
        c.coordinationPlans[j] = decodePlan(*regs);
        if (!t.pause())
            return false;
    }

    const auto local = t.read(LocalPlanRegister, PlanRegisters);
    if (!local)
        return false;
    c.localPlan = decodePlan(*local);
    if (!t.pause())
        return false;

    QVector<PhaseEntry> &phaseList = c.phases;
    phaseList.fill(PhaseEntry());
    const auto phases = t.read(PhasesRegister, PhaseRegisters * PhaseCount);
    if (!phases)
        return false;
    const QVector<PhaseEntry> read = decodePhases(*phases);
    int last = -1;
    for (int j = 0; j < phaseList.size(); ++j) {
        phaseList[j] = read.value(j);
        if (phaseList.at(j).directionMask != 0)
            last = j;
    }
    c.phaseCount = last < 0 ? 1 : last + 1;
    return t.pause();
}

bool ProjectOstrel::readCalendarBlocks(BlockTransfer &t, OstrelConfig &c)
{
    for (int m = 0; m < PlanCount; ++m) {
        const auto regs = t.read(YearPlanRegister + m * MonthDays, MonthDays);
        if (!regs)
            return false;
        decodePlanNumbers(*regs, c.yearPlan[m], MonthDays);
        if (!t.pause())
            return false;
    }
    for (int w = 0; w < PlanCount; ++w) {
        const auto regs = t.read(WeekPlansRegister + w * WeekDays, WeekDays);
        if (!regs)
            return false;
        decodePlanNumbers(*regs, c.weekPlans[w], WeekDays);
        if (!t.pause())
            return false;
    }
    for (int d = 0; d < PlanCount; ++d) {
        const auto regs = t.read(DayPlansRegister + d * DayPlanRegisters, DayPlanRegisters);
        if (!regs)
            return false;
        const QVector<DayPlanEntry> rows = decodeDayPlan(*regs);
        for (int r = 0; r < DayPlanRows; ++r)
            c.dayPlans[d][r] = rows.value(r);
        if (!t.pause())
            return false;
    }
    return true;
}

void ProjectOstrel::writeToDevice()
{
    // The visible page saves its edits after checkBeforeWrite: the masks must
    // reflect those edits too.
    rebuildOutputMasks();
    if (!setConfigurationMode(SessionBegin) || !requestPrivileges())
        return;
    BlockTransfer t = transfer();
    if (!writeConfigurationBlocks(t)) {
        if (t.stopped())
            return;
        // With the link already gone there is nothing to end the session on.
        if (Connection *c = link(); c && c->m_port)
            setConfigurationMode(SessionEnd);
        t.fail(tr("Ошибка записи параметров в контроллера. %1"));
        return;
    }
    setConfigurationMode(SessionApply);
}

bool ProjectOstrel::writeConfigurationBlocks(BlockTransfer &t)
{
    if (!t.write(MainParametersRegister, encodeMainParameters({ mbAddress, timezone, timeRU, maxStageTime })))
        return false;

    QVector<quint16> text;
    const QString refused = encodeDescription(programDescription, &text);
    if (!refused.isEmpty())
        return t.refuse(refused);
    if (!t.write(DescriptionRegister, text))
        return false;

    if (!t.write(DisplayRegister, encodeDisplay({ toovType, toovSource, toovLight, timeoutKZ })))
        return false;

    for (int b = 0; b < OutputBlockCount; ++b) {
        if (!t.write(OutputsRegister + b * OutputBlockRegisters, encodeOutputs(powerOuts, b * OutputsPerBlock))
            || !t.pause())
            return false;
    }

    if (!t.write(ConflictsRegister, encodeConflicts(conflicts)) || !t.pause())
        return false;

    for (int k = 0; k < directions.size(); ++k) {
        if (!t.write(DirectionsRegister + k * DirectionRegisters, encodeDirection(directions.at(k))) || !t.pause())
            return false;
    }

    if (!t.write(PhasesRegister, encodePhases(phases)) || !t.pause())
        return false;

    for (int m = 0; m < PlanCount; ++m) {
        if (!t.write(YearPlanRegister + m * MonthDays, encodePlanNumbers(yearPlan[m], MonthDays)) || !t.pause())
            return false;
    }
    for (int w = 0; w < PlanCount; ++w) {
        if (!t.write(WeekPlansRegister + w * WeekDays, encodePlanNumbers(weekPlans[w], WeekDays)) || !t.pause())
            return false;
    }
    for (int d = 0; d < PlanCount; ++d) {
        if (!t.write(DayPlansRegister + d * DayPlanRegisters, encodeDayPlan(dayPlans[d])) || !t.pause())
            return false;
    }
    for (int j = 0; j < coordinationPlans.size(); ++j) {
        if (!t.write(CoordinationPlansRegister + j * PlanRegisters, encodePlan(coordinationPlans.at(j))) || !t.pause())
            return false;
    }
    return t.write(LocalPlanRegister, encodePlan(localPlan)) && t.pause();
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
    // A refused session command is no warning of its own.
    if (!transfer().write(SessionCommandRegister, { SessionBegin }))
        return false;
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
