#include "projectostrel.h"

#include "blocktransfer.h"
#include "connection.h"
#include "connectwidget.h"
#include "controllermessages.h"
#include "deviceaccess.h"
#include "devicekinds.h"
#include "documentnumbers.h"
#include "documenttypes.h"
#include "globals.h"
#include "loopguard.h"
#include "messagesink.h"
#include "ostreldefaults.h"
#include "ostrelconfigtransfer.h"
#include "ostreldocument.h"
#include "ostreldocumentvalue.h"
#include "ostrelregistermap.h"
#include "ostrelunseen.h"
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

QString serialNumberFailure()
{
    return ProjectOstrel::tr("Ошибка чтения серийного номера контроллера. %1");
}

// The configuration's transfers read the program description beside the
// transfer, as the project reads any text.
OstrelConfigTransfer::TextReader textReader(Project *project)
{
    return [project](int start, int count) { return project->readTextRegisters(start, count); };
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
    return KindOstrel;
}

QString ProjectOstrel::title()
{
    return ostrelTitle;
}

QString ProjectOstrel::typeName()
{
    return DocumentTypes::written(kind());
}

void ProjectOstrel::setDefaults()
{
    defaultsInto(*this);
}

void ProjectOstrel::defaultsInto(OstrelConfig &config) const
{
    OstrelDefaults::apply(config, KindOstrel);
}

QString ProjectOstrel::toXml()
{
    return OstrelDocument::write(*this, typeName(), programVersion, programBuild,
        [this](QXmlStreamWriter &root) { writeExtraAttributes(root); });
}

bool ProjectOstrel::applyDocument(const DocumentValue &value)
{
    // A value read for the other main controller kind would change the number
    // of outputs under the pages: only one of this kind is taken.
    const auto *ostrel = dynamic_cast<const OstrelDocumentValue *>(&value);
    if (!ostrel || ostrel->kind != kind())
        return false;
    static_cast<OstrelConfig &>(*this) = ostrel->config;
    applyExtraAttributes(*ostrel);
    return true;
}

void ProjectOstrel::writeExtraAttributes(QXmlStreamWriter &) { }

bool ProjectOstrel::extensionShown(const OstrelConfig &) const
{
    return false;
}

void ProjectOstrel::applyExtraAttributes(const OstrelDocumentValue &) { }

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
    // The bits past this kind's outputs stay as the controller gave them.
    const int outputs = qMin(int(powerOuts.size()), 64);
    const quint64 own = outputs >= 64 ? ~quint64(0) : (quint64(1) << outputs) - 1;
    for (DirectionEntry &d : directions)
        d.outputMask &= ~own;
    for (int i = 0; i < outputs; ++i) {
        const int d = powerOuts.at(i).direction;
        if (d >= 1 && d <= directions.size())
            directions[d - 1].outputMask |= quint64(1) << i;
    }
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
    if (!takeSerialNumber(t) && showError)
        t.warn(serialNumberFailure());
}

bool ProjectOstrel::takeSerialNumber(BlockTransfer &t)
{
    const std::optional<QVector<quint16>> serial = t.read(SerialNumberRegister, 2);
    if (!serial)
        return false;
    controllerSerialNumber = decode32(*serial);
    if (mainWindow && mainWindow->connectWidget) {
        mainWindow->connectWidget->serialNumber = static_cast<qint64>(controllerSerialNumber);
        mainWindow->connectWidget->updateArrearance(true);
    }
    return true;
}

bool ProjectOstrel::readMainParameters()
{
    BlockTransfer t = transfer();
    QStringList problems;
    // What arrived is taken field by field, as the whole read takes it, also
    // when the read stopped half-way.
    const bool complete = OstrelConfigTransfer(t).readMainParameters(*this, textReader(this), &problems);
    if (!complete) {
        t.warn(mainParametersFailure());
        return false;
    }
    if (!problems.isEmpty())
        MessageSink::problems(mainWindow, DocumentNumbers::deviceReadWarning(problems), problems);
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
    // A failed serial number does not stop the read, whose one box names it:
    // the read's failure, which a link that failed the serial number mostly
    // fails too, or the reasons of a read that went through.
    BlockTransfer serial = transfer();
    const bool serialRead = takeSerialNumber(serial);
    if (serial.stopped())
        return false;
    const QString serialFailure = serialRead ? QString() : serialNumberFailure().arg(serial.error());
    // The blocks fill a copy of the project, which replaces the configuration
    // only once every block has arrived: a read that fails part-way leaves the
    // project as it was, so that no mixture of held and read blocks can be
    // written back. Every field of the configuration is read; one whose value
    // the document's reader would refuse keeps the project's value (saved, it
    // would be replaced without a word when the document is opened). A
    // refused address keeps the one the link reached the controller by, so
    // that a write does not move the controller off it.
    OstrelConfig read = *this;
    if (const Connection *c = link(); c && OstrelRules::mbAddress.accepts(c->m_address))
        read.mbAddress = static_cast<quint16>(c->m_address);
    BlockTransfer t = transfer();
    OstrelConfigTransfer blocks(t);
    QStringList problems;
    if (!blocks.readMainParameters(read, textReader(this), &problems)) {
        t.fail(mainParametersFailure());
        return false;
    }
    if (!blocks.readBlocks(read, &problems)) {
        t.fail(tr("Ошибка чтения параметров из контроллера. %1"));
        return false;
    }
    OstrelUnseen::settleRead(read, extensionShown(read), &problems);
    takeConfiguration(read);
    if (!serialFailure.isEmpty())
        problems.prepend(serialFailure);
    takeReadState(problems);
    const LoopGuard guard(this);
    setConfigurationMode(SessionEnd);
    return guard.alive();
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

void ProjectOstrel::writeToDevice()
{
    // The visible page saves its edits after checkBeforeWrite: the masks must
    // reflect those edits too.
    rebuildOutputMasks();
    if (!setConfigurationMode(SessionBegin) || !requestPrivileges())
        return;
    BlockTransfer t = transfer();
    if (!OstrelConfigTransfer(t).write(*this)) {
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
