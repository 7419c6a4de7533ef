#include "projectostrel.h"

#include "connection.h"
#include "connectwidget.h"
#include "controllermessages.h"
#include "globals.h"
#include "modbusdata.h"
#include "ostrelregistermap.h"
#include "porttimeoutguard.h"
#include "qfuncreadcoil.h"
#include "qfuncreadholdingreg.h"
#include "qfuncwriteholdingreg.h"
#include "qfuncwritesinglecoil.h"
#include "qmbsyncport.h"
#include "velkorn.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QMessageBox>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace OstrelRegisterMap;
using OstrelXml::intAttribute;
using OstrelXml::uintAttribute;

namespace {

constexpr int ApplyTimeoutMs = 1500;

// Lets the window repaint and its timers run between two blocks of a transfer.
void processEvents()
{
    QCoreApplication::processEvents();
}

QString joined(const quint16 *values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::number(values[i]);
    return parts.join(QLatin1Char('/'));
}

// Fills cells from a "/"-joined value; cells without a part keep their values.
void splitInto(const QString &value, quint16 *values, int count)
{
    const QStringList parts = value.split(QLatin1Char('/'));
    for (int i = 0; i < count && i < parts.size(); ++i)
        values[i] = static_cast<quint16>(parts.at(i).toInt(nullptr, 10));
}

} // namespace

// Bound, not copied: nothing is read while the statics are built.
const QMap<int, QString> &ProjectOstrel::warningMessages = ControllerMessages::warningMessages;
const QMap<int, QString> &ProjectOstrel::configErrorMessages = ControllerMessages::configErrorMessages;

ProjectOstrel::ProjectOstrel(QObject *parent)
    : Project(parent)
    , powerOuts(OutputCount, PowerOutEntry { 0, 0, false, 30 })
    , directions(DirectionCount, DirectionEntry { 0, 3, 3, 1, 2, 0, 0 })
    , conflicts(ConflictCount, 0)
    , phases(PhaseCount)
    , coordinationPlans(CoordinationPlanCount)
{
    directions[0].type = 1;
    for (auto &month : yearPlan)
        std::fill(std::begin(month), std::end(month), quint16(1));
    for (auto &week : weekPlans)
        std::fill(std::begin(week), std::end(week), quint16(1));
}

ProjectOstrel::~ProjectOstrel() = default;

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
    maxStageTime = 0;
    timeRU = 0;

    for (PowerOutEntry &out : powerOuts)
        out = PowerOutEntry { 0, 0, false, 0 };
    static const int firstBoardColours[8] = { 1, 2, 3, 3, 1, 2, 3, 3 };
    for (int i = 0; i < 8 && i < powerOuts.size(); ++i) {
        powerOuts[i].colorID = firstBoardColours[i];
        powerOuts[i].current = 30;
    }
    boardCount = 1;

    for (DirectionEntry &d : directions)
        d = DirectionEntry { 0, 3, 3, 1, 2, 0, 0 };
    directions[0].type = 1;

    conflicts.fill(0);
    phases.fill(PhaseEntry());
    phaseCount = 1;

    for (auto &plan : dayPlans) {
        for (DayPlanEntry &row : plan)
            row = DayPlanEntry();
        plan[0] = DayPlanEntry { 0, 0x1800, 0 };
    }
    for (auto &month : yearPlan)
        std::fill(std::begin(month), std::end(month), quint16(1));
    for (auto &week : weekPlans)
        std::fill(std::begin(week), std::end(week), quint16(1));

    coordinationPlans.fill(CoordinationPlan());
    localPlan = CoordinationPlan();
    localPlan.cicleTime = 1;
}

QString ProjectOstrel::toXml()
{
    qDebug().noquote() << QStringLiteral("Сохранение...");
    QDomDocument doc(QStringLiteral("xml"));
    QDomElement root = doc.createElement(QStringLiteral("project"));
    root.setAttribute(QStringLiteral("name"), programDescription);
    root.setAttribute(QStringLiteral("serialnumber"), QString::number(serialNumber));
    root.setAttribute(QStringLiteral("version"), QString::number(programVersion));
    root.setAttribute(QStringLiteral("build"), QString::number(programBuild));
    root.setAttribute(QStringLiteral("mbAddress"), QString::number(mbAddress));
    root.setAttribute(QStringLiteral("type"), typeName());
    root.setAttribute(QStringLiteral("maxStageTime"), QString::number(maxStageTime));
    root.setAttribute(QStringLiteral("timeRU"), QString::number(timeRU));
    root.setAttribute(QStringLiteral("timezone"), QString::number(timezone));
    root.setAttribute(QStringLiteral("toovType"), QString::number(toovType));
    root.setAttribute(QStringLiteral("toovSource"), QString::number(toovSource));
    root.setAttribute(QStringLiteral("toovLight"), QString::number(toovLight));
    root.setAttribute(QStringLiteral("timeoutKZ"), QString::number(timeoutKZ));
    writeExtraAttributes(root);
    doc.appendChild(root);

    qDebug().noquote() << QStringLiteral("Сохранение powerOuts...");
    QDomElement outs = doc.createElement(QStringLiteral("powerOuts"));
    outs.setAttribute(QStringLiteral("count"), QString::number(boardCount));
    for (const PowerOutEntry &out : qAsConst(powerOuts))
        outs.appendChild(out.toXml(doc));

    qDebug().noquote() << QStringLiteral("Сохранение направлений...");
    QDomElement dirs = doc.createElement(QStringLiteral("directions"));
    for (const DirectionEntry &d : qAsConst(directions))
        dirs.appendChild(d.toXml(doc));

    qDebug().noquote() << QStringLiteral("Сохранение stages...");
    QDomElement phs = doc.createElement(QStringLiteral("phases"));
    phs.setAttribute(QStringLiteral("size"), QString::number(phaseCount));
    for (const PhaseEntry &p : qAsConst(phases))
        phs.appendChild(p.toXml(doc));

    qDebug().noquote() << QStringLiteral("Сохранение conflict...");
    QDomElement conf = doc.createElement(QStringLiteral("conflicts"));
    QStringList masks;
    for (quint32 mask : qAsConst(conflicts))
        masks << QString::number(mask);
    conf.setAttribute(QStringLiteral("value"), masks.join(QLatin1Char('/')));

    QDomElement days = doc.createElement(QStringLiteral("dayPlanes"));
    for (const auto &plan : dayPlans) {
        for (const DayPlanEntry &row : plan)
            days.appendChild(row.toXml(doc));
    }

    QDomElement weeks = doc.createElement(QStringLiteral("weekPlanes"));
    weeks.setAttribute(QStringLiteral("value"), joined(&weekPlans[0][0], PlanCount * 7));

    QDomElement years = doc.createElement(QStringLiteral("yearPlanes"));
    years.setAttribute(QStringLiteral("value"), joined(&yearPlan[0][0], PlanCount * 31));

    QDomElement coordination = doc.createElement(QStringLiteral("coordinationPlanes"));
    for (const CoordinationPlan &plan : qAsConst(coordinationPlans))
        coordination.appendChild(plan.toXml(doc));

    QDomElement local = doc.createElement(QStringLiteral("localPlanes"));
    local.appendChild(localPlan.toXml(doc));

    for (const QDomElement &e : { outs, dirs, phs, conf, days, weeks, years, coordination, local })
        root.appendChild(e);

    qDebug().noquote() << QStringLiteral("XML-документ получен");
    return doc.toString(1);
}

bool ProjectOstrel::loadXml(const QString &text)
{
    qDebug().noquote() << QStringLiteral("Открытие документа...");
    QDomDocument doc;
    // The parser keeps what it built before an error: a text that does not
    // parse must count as having no root at all.
    if (!doc.setContent(text))
        doc.clear();
    const QDomElement root = doc.documentElement();

    programDescription = root.attribute(QStringLiteral("name"));
    serialNumber = uintAttribute(root, QStringLiteral("serialnumber"));
    loadedVersion = intAttribute(root, QStringLiteral("version"), QStringLiteral("1"));
    loadedBuild = intAttribute(root, QStringLiteral("build"), QStringLiteral("5"));
    mbAddress = static_cast<quint16>(intAttribute(root, QStringLiteral("mbAddress"), QStringLiteral("247")));
    maxStageTime = intAttribute(root, QStringLiteral("maxStageTime"));
    timeRU = intAttribute(root, QStringLiteral("timeRU"));
    timezone = static_cast<qint16>(intAttribute(root, QStringLiteral("timezone")));
    toovType = intAttribute(root, QStringLiteral("toovType"));
    toovSource = intAttribute(root, QStringLiteral("toovSource"));
    toovLight = intAttribute(root, QStringLiteral("toovLight"));
    timeoutKZ = intAttribute(root, QStringLiteral("timeoutKZ"));
    readExtraAttributes(root);

    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("powerOuts")) {
            boardCount = intAttribute(e, QStringLiteral("count"));
            qDebug().noquote() << QStringLiteral("Считываем выходы");
            int i = 0;
            for (QDomElement c = e.firstChildElement(); !c.isNull() && i < powerOuts.size();
                 c = c.nextSiblingElement()) {
                if (c.tagName() == QLatin1String("powerOut"))
                    powerOuts[i++].fromXml(c);
            }
        } else if (tag == QLatin1String("directions")) {
            int i = 0;
            for (QDomElement c = e.firstChildElement(); !c.isNull() && i < directions.size();
                 c = c.nextSiblingElement()) {
                if (c.tagName() == QLatin1String("direction"))
                    directions[i++].fromXml(c);
            }
        } else if (tag == QLatin1String("phases")) {
            int i = 0;
            for (QDomElement c = e.firstChildElement(); !c.isNull() && i < phases.size(); c = c.nextSiblingElement()) {
                if (c.tagName() == QLatin1String("phase"))
                    phases[i++].fromXml(c);
            }
            phaseCount = intAttribute(e, QStringLiteral("size"));
        } else if (tag == QLatin1String("conflicts")) {
            const QStringList parts = e.attribute(QStringLiteral("value")).split(QLatin1Char('/'));
            for (int i = 0; i < conflicts.size() && i < parts.size(); ++i)
                conflicts[i] = parts.at(i).toUInt(nullptr, 10);
        } else if (tag == QLatin1String("dayPlanes")) {
            // Rows are taken by position: a node that is not an element keeps its row.
            const QDomNodeList nodes = e.childNodes();
            for (int n = 0; n < nodes.size() && n < PlanCount * DayPlanRows; ++n) {
                if (nodes.at(n).isElement())
                    dayPlans[n / DayPlanRows][n % DayPlanRows].fromXml(nodes.at(n).toElement());
            }
        } else if (tag == QLatin1String("weekPlanes")) {
            splitInto(e.attribute(QStringLiteral("value")), &weekPlans[0][0], PlanCount * 7);
        } else if (tag == QLatin1String("yearPlanes")) {
            splitInto(e.attribute(QStringLiteral("value")), &yearPlan[0][0], PlanCount * 31);
        } else if (tag == QLatin1String("coordinationPlanes")) {
            int j = 0;
            for (QDomElement c = e.firstChildElement(); !c.isNull() && j < coordinationPlans.size();
                 c = c.nextSiblingElement()) {
                if (c.tagName() == QLatin1String("PlanCoordination"))
                    coordinationPlans[j++].fromXml(c);
            }
        } else if (tag == QLatin1String("localPlanes")) {
            const QDomNode first = e.firstChild();
            if (first.isElement() && first.toElement().tagName() == QLatin1String("PlanCoordination"))
                localPlan.fromXml(first.toElement());
        }
    }
    savedXml = text;
    return true;
}

void ProjectOstrel::writeExtraAttributes(QDomElement &) { }

void ProjectOstrel::readExtraAttributes(const QDomElement &) { }

QString ProjectOstrel::markSaved()
{
    savedXml = toXml();
    return savedXml;
}

bool ProjectOstrel::isModified()
{
    return toXml() != savedXml;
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
    QMessageBox::warning(mainWindow, tr("Ошибка"), text, QMessageBox::Ok);
}

void ProjectOstrel::writeBlock(int start, const QVector<quint16> &values)
{
    // The port is looked up for every block: a page's timer may have closed the
    // link while the events ran after the previous one.
    Connection *c = link();
    if (!c || !c->m_port)
        throw Connection::tr("Необходимо подключиться к контроллеру.");
    std::unique_ptr<QFuncWriteHoldingReg> func(
        QFuncWriteHoldingReg::create(c->m_address, start, regsToByteArray(values), false, c->m_port));
    if (func->exec() > 5)
        throw func->errorText();
}

QVector<quint16> ProjectOstrel::readBlock(int start, int count)
{
    Connection *c = link();
    if (!c || !c->m_port)
        throw Connection::tr("Необходимо подключиться к контроллеру.");
    std::unique_ptr<QFuncReadHoldingReg> func(
        QFuncReadHoldingReg::create(c->m_address, start, static_cast<quint16>(count), c->m_port));
    if (func->exec() > 5)
        throw func->errorText();
    return byteArrayToRegs(func->result());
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
    try {
        // Registers 10000-10001 (the target serial number) come along unused.
        const MainParameters p = decodeMainParameters(readBlock(TargetSerialRegister, 6).mid(2));
        mbAddress = p.mbAddress;
        timezone = p.timezone;
        timeRU = p.timeRU;
        maxStageTime = p.maxStageTime;
        programDescription = readTextRegisters(DescriptionRegister, DescriptionReadCount);
        const DisplaySettings d = decodeDisplay(readBlock(DisplayRegister, 4));
        toovType = d.toovType;
        toovSource = d.toovSource;
        toovLight = d.toovLight;
        timeoutKZ = d.timeoutKZ;
        return true;
    } catch (const QString &error) {
        showWarning(tr("Ошибка чтения основных параметров контроллера. %1").arg(error));
        return false;
    }
}

bool ProjectOstrel::onConnected()
{
    readSerialNumber(false);
    return true;
}

void ProjectOstrel::readFromDevice()
{
    if (!setConfigurationMode(SessionBegin) || !requestPrivileges())
        return;
    readSerialNumber(true);
    setDefaults();
    if (!readMainParameters()) {
        closeLink();
        return;
    }
    try {
        readConfigurationBlocks();
    } catch (const QString &error) {
        showWarning(tr("Ошибка чтения параметров из контроллера. %1").arg(error));
        closeLink();
        return;
    }
    setConfigurationMode(SessionEnd);
}

void ProjectOstrel::readConfigurationBlocks()
{
    for (int b = 0; b < OutputBlockCount; ++b) {
        const QVector<PowerOutEntry> block
            = decodeOutputs(readBlock(OutputsRegister + b * OutputBlockRegisters, OutputBlockRegisters));
        // Kind 5 has fewer outputs than the controller has slots.
        for (int i = 0; i < block.size(); ++i) {
            const int index = b * OutputsPerBlock + i;
            if (index < powerOuts.size())
                powerOuts[index] = block.at(i);
        }
        processEvents();
    }

    int coloured = 0;
    while (coloured < powerOuts.size() && powerOuts.at(coloured).colorID != 0)
        ++coloured;
    boardCount = qMax(1, (coloured + 7) / 8);

    const QVector<quint32> masks = decodeConflicts(readBlock(ConflictsRegister, 2 * ConflictCount));
    for (int k = 0; k < conflicts.size(); ++k)
        conflicts[k] = masks.value(k);
    processEvents();

    for (int k = 0; k < directions.size(); ++k) {
        directions[k] = decodeDirection(readBlock(DirectionsRegister + k * DirectionRegisters, DirectionRegisters));
        const quint64 mask = directions.at(k).outputMask;
        for (int i = 0; i < powerOuts.size() && i < 64; ++i) {
            if (mask & (quint64(1) << i))
                powerOuts[i].direction = k + 1;
        }
        processEvents();
    }

    for (int j = 0; j < coordinationPlans.size(); ++j) {
        coordinationPlans[j] = CoordinationPlan();
        coordinationPlans[j] = decodePlan(readBlock(CoordinationPlansRegister + j * PlanRegisters, PlanRegisters));
        processEvents();
    }

    localPlan = decodePlan(readBlock(LocalPlanRegister, PlanRegisters));
    processEvents();

    phases.fill(PhaseEntry());
    const QVector<PhaseEntry> read = decodePhases(readBlock(PhasesRegister, PhaseRegisters * PhaseCount));
    int last = -1;
    for (int j = 0; j < phases.size(); ++j) {
        phases[j] = read.value(j);
        if (phases.at(j).directionMask != 0)
            last = j;
    }
    phaseCount = last < 0 ? 1 : last + 1;
    processEvents();

    for (int m = 0; m < PlanCount; ++m) {
        decodePlanNumbers(readBlock(YearPlanRegister + m * MonthDays, MonthDays), yearPlan[m], MonthDays);
        processEvents();
    }
    for (int w = 0; w < PlanCount; ++w) {
        decodePlanNumbers(readBlock(WeekPlansRegister + w * WeekDays, WeekDays), weekPlans[w], WeekDays);
        processEvents();
    }
    for (int d = 0; d < PlanCount; ++d) {
        const QVector<DayPlanEntry> rows
            = decodeDayPlan(readBlock(DayPlansRegister + d * DayPlanRegisters, DayPlanRegisters));
        for (int r = 0; r < DayPlanRows; ++r)
            dayPlans[d][r] = rows.value(r);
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

QString ProjectOstrel::readCoils(int start, int count, QVector<quint8> *out)
{
    Connection *c = link();
    if (!c || !c->isConnected(true))
        return QString();
    std::unique_ptr<QFuncReadCoil> func(
        QFuncReadCoil::create(c->m_address, start, static_cast<quint16>(count), c->m_port));
    if (func->exec() > 5)
        return func->errorText();
    *out = func->result();
    return QString();
}

QString ProjectOstrel::readHoldingRegisters(int start, int count, QVector<quint16> *out)
{
    Connection *c = link();
    if (!c || !c->isConnected(true))
        return QString();
    std::unique_ptr<QFuncReadHoldingReg> func(
        QFuncReadHoldingReg::create(c->m_address, start, static_cast<quint16>(count), c->m_port));
    if (func->exec() > 5)
        return func->errorText();
    *out = byteArrayToRegs(func->result());
    return QString();
}

QString ProjectOstrel::writeCoil(int coil, int value)
{
    Connection *c = link();
    if (!c || !c->isConnected(true))
        return QString();
    std::unique_ptr<QFuncWriteSingleCoil> func(QFuncWriteSingleCoil::create(c->m_address, coil, value, c->m_port));
    if (func->exec() > 5)
        return func->errorText();
    return QString();
}

QString ProjectOstrel::writeHoldingRegisters(int start, const QVector<quint16> &values)
{
    Connection *c = link();
    if (!c || !c->isConnected(true))
        return QString();
    std::unique_ptr<QFuncWriteHoldingReg> func(
        QFuncWriteHoldingReg::create(c->m_address, start, regsToByteArray(values), false, c->m_port));
    if (func->exec() > 5)
        return func->errorText();
    return QString();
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
