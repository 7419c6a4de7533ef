#include "projectlights.h"
#include "ui_stagewidget.h"

#include "currentwidget.h"
#include "direction.h"
#include "globals.h"
#include "lightsoutputs.h"
#include "powerout.h"
#include "programm.h"
#include "stagewidget.h"
#include "synchronization.h"
#include "velkorn.h"
#include "weekplane.h"

#include "connection.h"
#include "debuger.h"
#include "deviceaccess.h"
#include "lightscodec.h"
#include "lightsdocument.h"
#include "lightsregistermap.h"
#include "lightsreport.h"
#include "loopguard.h"
#include "messagesink.h"
#include "xmlparsingexception.h"

#include <QDebug>
#include <QListWidget>
#include <QSet>
#include <QXmlStreamWriter>

QVector<CycleRow> lightsCycleRows;

ProjectLights::ProjectLights(QObject *parent)
    : Project(parent)
{
}

ProjectLights::~ProjectLights() = default;

QString ProjectLights::title()
{
    return lightsTitle;
}

const QString ProjectLights::eepromStoreKey = QStringLiteral("eepromStoreCommand");
const QString ProjectLights::eepromRestoreKey = QStringLiteral("eepromRestoreCommand");

// ---- document ----

void ProjectLights::setDefaults()
{
    if (Programm *page = mainWindow ? mainWindow->lightsProgramPage : nullptr) {
        page->clearStages();
        page->addStage(0);
    }
    setStage(defaultStage(), 0);
    setStageProgramTimes(defaultProgramTimes(), 0);

    for (int i = 0; i < LightsOutputs::outputCount && i < powerOuts.size(); ++i) {
        PowerOut *tile = powerOuts.at(i);
        if (!tile)
            continue;
        const int output = i + 1;
        const int color = output <= 8 ? 0 : output <= 16 ? 1 : output <= 28 ? 2 : 0;
        const bool vehicle = output == 1 || output == 9 || output == 17;
        tile->setColorCode(color);
        tile->m_direction = 1;
        tile->setOutType(vehicle ? 0 : 3);
        tile->setControl(false);
        tile->refresh();
    }

    for (int type = 1; type <= 16; ++type)
        setWeekPlaneItem(defaultScheduleItem(type), type, true);
    if (mainWindow && mainWindow->directionPage)
        mainWindow->directionPage->setDescription(QString());
    setSyncMode(0, 0, 0, 0, 0, 0, 0);
    setTimeModes(0, 0, 0, 0, 0);
    setSyncParameters(1, 1, 3, 0);
    setTimeZone(3);
    if (mainWindow && mainWindow->lightsProgramPage)
        mainWindow->lightsProgramPage->setBlinkTimes(QVector<int>(33, 3));
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->setTimeSyncValue(0);

    m_loadIncomplete = false;
    m_openMarkPending = false;
    savedXml = toXml();
}

QString ProjectLights::toXml()
{
    qDebug() << "Сохранение...";
    // A stream writer keeps the attributes in one order on every run, so the
    // saved text compares equal for an unchanged project.
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeDTD(QStringLiteral("<!DOCTYPE xml>"));
    xml.writeStartElement(QStringLiteral("project"));
    xml.writeAttribute(QStringLiteral("name"), mainWindow ? mainWindow->projectName : QString());
    xml.writeAttribute(QStringLiteral("version"), QString::number(programVersion));
    xml.writeAttribute(QStringLiteral("build"), QString::number(programBuild));
    const bool use32 = mainWindow && mainWindow->directionPage && mainWindow->directionPage->additionalKeys;
    xml.writeAttribute(QStringLiteral("use32"), use32 ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("lights"));

    qDebug() << "Сохранение powerOuts...";
    xml.writeStartElement(QStringLiteral("powerOuts"));
    for (int i = 0; i < LightsOutputs::outputCount; ++i)
        LightsDocument::powerOutToXml(xml, powerOutInfo(i));
    xml.writeEndElement();

    qDebug() << "Сохранение currentOuts...";
    xml.writeStartElement(QStringLiteral("currentOuts"));
    for (int i = 0; i < 12 && i < currentWidgets.size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("currentOut"));
        const double value = currentWidgets.at(i) ? currentWidgets.at(i)->value() : 0.0;
        xml.writeAttribute(QStringLiteral("value"), QString::number(value, 'g', 6));
    }
    xml.writeEndElement();

    qDebug() << "Сохранение stages...";
    xml.writeStartElement(QStringLiteral("stages"));
    Programm *program = mainWindow ? mainWindow->lightsProgramPage : nullptr;
    qDebug() << "Сохранение blinkTime...";
    QStringList blink;
    if (program) {
        for (int t : program->blinkTimes())
            blink << QString::number(t);
    }
    xml.writeAttribute(QStringLiteral("blinkTime"), blink.join(QLatin1Char(';')));
    xml.writeAttribute(QStringLiteral("minStageTime"), QString::number(program ? program->minStageTime() : 3));
    xml.writeAttribute(QStringLiteral("timeRU"), QString::number(program ? program->timeRU() : 99));
    xml.writeAttribute(QStringLiteral("delayPP"), QString::number(program ? program->delayPP() : 0));
    xml.writeAttribute(QStringLiteral("modeCall"), QString::number(program ? program->callMode() : 0));
    const int stages = stageCount();
    for (int i = 0; i < stages; ++i)
        LightsDocument::stageToXml(xml, stageData(i), getProgram(i, 0));
    xml.writeEndElement();

    qDebug() << "Сохранение schedule...";
    xml.writeStartElement(QStringLiteral("schedule"));
    for (int type = 1; type <= 16; ++type)
        LightsDocument::scheduleRowToXml(xml, type, weekPlaneItem(type));
    xml.writeEndElement();

    int mode = 0, ust = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, subNet = 0;
    syncMode(mode, ust, d1, d2, d3, d4, subNet);
    quint16 factor = 0, divider = 0, filter = 0;
    uint counter = 0;
    syncParameters(factor, divider, filter, counter);
    int mask = 0;
    quint16 t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    timeModes(mask, t1, t2, t3, t4);
    const quint16 timeSync
        = mainWindow && mainWindow->synchronizationPage ? mainWindow->synchronizationPage->timeSyncValue() : 0;
    xml.writeEmptyElement(QStringLiteral("sync"));
    const QList<QPair<const char *, qint64>> sync { { "mode", mode }, { "ustNumber", ust }, { "delay1", d1 },
        { "delay2", d2 }, { "delay3", d3 }, { "delay4", d4 }, { "subNet", subNet }, { "timeZone", timeZone() },
        { "timeSync", timeSync }, { "factor", factor }, { "divider", divider }, { "filter", filter },
        { "counter", counter }, { "timeMode", mask }, { "time_sync_1", t1 }, { "time_sync_2", t2 },
        { "time_sync_3", t3 }, { "time_sync_4", t4 } };
    for (const auto &attribute : sync)
        xml.writeAttribute(QLatin1String(attribute.first), QString::number(attribute.second));

    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer puts a line break ahead of the document type.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    qDebug() << "XML-документ получен";
    return text;
}

void ProjectLights::loadPowerOuts(const QDomElement &e)
{
    qDebug() << "loadPowerOuts";
    try {
        int counter = 0;
        for (QDomNode node = e.firstChild(); !node.isNull() && counter < LightsOutputs::outputCount;
             node = node.nextSibling()) {
            if (!node.isElement() || node.toElement().tagName() != QLatin1String("powerOut"))
                continue;
            const PowerOutInfo info = LightsDocument::loadPowerOut(node.toElement());
            // An output whose values do not fit its tile keeps the tile as it is.
            const QString problem = LightsDocument::powerOutProblem(node.toElement());
            if (problem.isEmpty())
                setPowerOut(info.direction, info.type, info.color, info.control, counter);
            else
                m_loadProblems.append(tr("Выход %1: %2").arg(counter + 1).arg(problem));
            ++counter;
        }
    } catch (const XMLParsingException &) {
        qDebug() << "loadPowerOuts catch!";
        throw;
    }
}

void ProjectLights::loadSchedule(const QDomElement &e)
{
    qDebug() << "loadSchedule";
    try {
        int counter = 0;
        QSet<int> positions;
        for (QDomNode node = e.firstChild(); !node.isNull() && counter < 999; node = node.nextSibling()) {
            if (!node.isElement() || node.toElement().tagName() != QLatin1String("row"))
                continue;
            int pos = 0;
            const ScheduleItem item = LightsDocument::loadScheduleRow(node.toElement(), &pos);
            // A second row for one place would silently replace the first.
            if (positions.contains(pos))
                m_loadProblems.append(tr("Строка расписания %1 повторяется, прочитана первая").arg(pos));
            else
                setWeekPlaneItem(item, pos, true);
            positions.insert(pos);
            ++counter;
        }
    } catch (const XMLParsingException &) {
        qDebug() << "schedule catch !";
        throw;
    }
}

void ProjectLights::applyDocument(const QDomDocument &doc)
{
    Programm *program = mainWindow ? mainWindow->lightsProgramPage : nullptr;
    QVector<LightsDocument::LoadedStage> stages;
    QVector<int> blinkTimes = LightsDocument::blinkTimesFromText(QString());
    const QDomElement root = doc.documentElement();
    QSet<QString> sectionsRead;
    int stageNodes = 0;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement e = node.toElement();
        const QString tag = e.tagName();
        qDebug() << "Считан" << tag;
        // A section given twice would overwrite (or, for the stages, extend)
        // the first one: the first one is kept.
        static const QStringList sections { QStringLiteral("powerOuts"), QStringLiteral("currentOuts"),
            QStringLiteral("stages"), QStringLiteral("schedule"), QStringLiteral("sync") };
        if (sections.contains(tag)) {
            if (sectionsRead.contains(tag)) {
                m_loadProblems.append(tr("Раздел %1 повторяется, прочитан первый").arg(tag));
                continue;
            }
            sectionsRead.insert(tag);
        }
        if (tag == QLatin1String("powerOuts")) {
            qDebug() << "Считываем выходы";
            loadPowerOuts(e);
        } else if (tag == QLatin1String("currentOuts")) {
            qDebug() << "Считываем токи выходов";
            int counter = 0;
            for (QDomNode c = e.firstChild(); !c.isNull() && counter < 12; c = c.nextSibling()) {
                if (!c.isElement() || c.toElement().tagName() != QLatin1String("currentOut"))
                    continue;
                if (counter < currentWidgets.size() && currentWidgets.at(counter))
                    currentWidgets.at(counter)->setValue(c.toElement().attribute(QStringLiteral("value")).toDouble());
                ++counter;
            }
        } else if (tag == QLatin1String("stages")) {
            qDebug() << "Считываем фазы";
            blinkTimes = LightsDocument::blinkTimesFromText(e.attribute(QStringLiteral("blinkTime")));
            if (program) {
                program->setMinStageTime(e.attribute(QStringLiteral("minStageTime"), QStringLiteral("3")).toInt());
                program->setTimeRU(e.attribute(QStringLiteral("timeRU"), QStringLiteral("99")).toInt());
                program->setDelayPP(e.attribute(QStringLiteral("delayPP"), QStringLiteral("0")).toInt());
                program->setCallMode(e.attribute(QStringLiteral("modeCall"), QStringLiteral("0")).toInt());
            }
            // The controller has 32 phase blocks: stages beyond them cannot be
            // sent nor drawn, so they are not read at all.
            for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
                if (++stageNodes > Programm::maxStages)
                    continue;
                LightsDocument::LoadedStage stage = LightsDocument::loadStage(c);
                for (const QString &problem : qAsConst(stage.problems))
                    m_loadProblems.append(tr("Фаза %1: %2").arg(stageNodes).arg(problem));
                stages.append(stage);
            }
            if (stageNodes > Programm::maxStages) {
                m_loadProblems.append(
                    tr("Фазы после %1-й пропущены: контроллер хранит не более %1 фаз").arg(Programm::maxStages));
            }
            qDebug() << "Получили PhaseAndPrograms";
        } else if (tag == QLatin1String("schedule")) {
            qDebug() << "Считываем расписание";
            loadSchedule(e);
        } else if (tag == QLatin1String("sync")) {
            qDebug() << "Считываем параметры синхронизации";
            auto number = [&e](const char *name) { return readIntAttribute(e, QLatin1String(name), 0); };
            const int mode = number("mode");
            const int ust = number("ustNumber");
            const int d1 = number("delay1");
            const int d2 = number("delay2");
            const int d3 = number("delay3");
            const int d4 = number("delay4");
            const int subNet = number("subNet");
            const quint16 timeSync = static_cast<quint16>(number("timeSync"));
            const int mask = number("timeMode");
            const quint16 t1 = static_cast<quint16>(number("time_sync_1"));
            const quint16 t2 = static_cast<quint16>(number("time_sync_2"));
            const quint16 t3 = static_cast<quint16>(number("time_sync_3"));
            const quint16 t4 = static_cast<quint16>(number("time_sync_4"));
            const int zone = number("timeZone");
            setSyncMode(mode, ust, d1, d2, d3, d4, subNet);
            setTimeModes(mask, t1, t2, t3, t4);
            if (mainWindow && mainWindow->synchronizationPage)
                mainWindow->synchronizationPage->setTimeSyncValue(timeSync);
            setTimeZone(zone);
            const quint16 factor = static_cast<quint16>(number("factor"));
            const quint16 divider = static_cast<quint16>(number("divider"));
            const quint16 filter = static_cast<quint16>(number("filter"));
            const uint counter = static_cast<uint>(number("counter"));
            setSyncParameters(factor, divider, filter, counter);
        }
    }

    if (stages.isEmpty()) {
        qDebug() << "Не удалось найти фазы";
        throw XMLParsingException(tr("Не удалось найти фазы"));
    }
    qDebug() << "Загружаем фазы";
    if (program) {
        program->clearStages();
        for (int i = 0; i < stages.size(); ++i)
            program->addStage(i);
    }
    for (int i = 0; i < stages.size(); ++i) {
        qDebug() << "Загружаем фазу" << i;
        setStage(stages.at(i).stage, i);
        setStageProgramTimes(stages.at(i).programTimes, i);
    }
    setBlinkTimes(blinkTimes);
}

bool ProjectLights::loadXml(const QString &text)
{
    qDebug() << "Открытие документа...";
    QDomDocument doc;
    // A text that does not parse is read as an empty document.
    if (!doc.setContent(text))
        doc = QDomDocument();
    const QDomElement root = doc.documentElement();
    setProjectName(root.attribute(QStringLiteral("name")));
    version = root.attribute(QStringLiteral("version"), QStringLiteral("1")).toInt();
    build = root.attribute(QStringLiteral("build"), QStringLiteral("5")).toInt();
    if (mainWindow && mainWindow->directionPage)
        mainWindow->directionPage->setAdditionalKeys(
            root.attribute(QStringLiteral("use32"), QStringLiteral("0")) == QLatin1String("1"));

    m_loadProblems.clear();
    try {
        applyDocument(doc);
    } catch (const XMLParsingException &e) {
        qDebug() << "ОШИБКА ЧТЕНИЯ ФАЙЛА!" << e.message;
        if (!e.message.isEmpty())
            m_loadProblems.append(e.message);
    }
    // The reasons in the order of the document; a hostile one may hold many.
    constexpr int shownProblems = 5;
    QStringList reasons = m_loadProblems.mid(0, shownProblems);
    if (m_loadProblems.size() > shownProblems)
        reasons.append(tr("Других ошибок: %1").arg(m_loadProblems.size() - shownProblems));
    const QString failure = reasons.join(QStringLiteral(". "));
    m_loadProblems.clear();
    savedXml = text;
    // What loaded stays, but the project must not look saved: saving it as it
    // stands would replace what did not load with defaults without a word.
    m_loadIncomplete = !failure.isEmpty();
    m_openMarkPending = m_loadIncomplete;
    if (m_loadIncomplete) {
        MessageSink::warning(mainWindow, tr("Ошибка"),
            tr("Файл проекта прочитан не полностью: непрочитанные параметры оставлены по умолчанию, проверьте "
               "проект перед сохранением. %1")
                .arg(failure));
    }
    return true;
}

QString ProjectLights::markSaved()
{
    // The open road marks the project saved right after a load that failed
    // part-way; that mark must not hide the failure.
    if (m_openMarkPending)
        m_openMarkPending = false;
    else
        m_loadIncomplete = false;
    savedXml = toXml();
    return savedXml;
}

bool ProjectLights::isModified()
{
    return m_loadIncomplete || toXml() != savedXml;
}

// ---- register map ----

QString ProjectLights::readRegisters(int start, int count, QVector<quint16> *out)
{
    out->clear();
    const QString error = DeviceAccess(mainWindow->connection).readHoldingRegisters(start, count, out);
    if (error.isEmpty() && out->size() < count)
        out->resize(count);
    return error;
}

QString ProjectLights::writeRegisters(int start, const QVector<quint16> &values)
{
    return DeviceAccess(mainWindow->connection).writeHoldingRegisters(start, values);
}

void ProjectLights::failTransfer(const QString &text)
{
    // The box runs an event loop of its own, which may replace this project.
    Velkorn *window = mainWindow;
    const LoopGuard guard(window);
    MessageSink::warning(window, tr("Ошибка"), text);
    if (guard.alive())
        window->connection.close();
}

QString ProjectLights::writePowerOutInfo(const PowerOutInfo &info, int reg)
{
    return writeRegisters(reg, LightsRegisterMap::encodePowerOut(info));
}

void ProjectLights::setGpsCoordinates(QString text)
{
    if (mainWindow && mainWindow->debugerPage)
        mainWindow->debugerPage->setGpsCoordinates(text);
}

bool ProjectLights::hasTransferPages() const
{
    return mainWindow && mainWindow->lightsProgramPage && mainWindow->directionPage && mainWindow->synchronizationPage
        && mainWindow->lightsSchedulePage;
}

LoopGuard ProjectLights::transferGuard()
{
    Velkorn *window = mainWindow;
    return LoopGuard({ this, window, window->lightsProgramPage, window->directionPage, window->synchronizationPage,
                         window->lightsSchedulePage },
        &window->connection);
}

void ProjectLights::writeToDevice()
{
    namespace Map = LightsRegisterMap;
    if (!hasTransferPages())
        return;
    Velkorn *window = mainWindow;
    Connection &link = window->connection;
    Programm *program = window->lightsProgramPage;
    Direction *direction = window->directionPage;
    Synchronization *sync = window->synchronizationPage;
    // The event loop runs between the requests: the user may close the link
    // or replace the project and its pages meanwhile.
    LoopGuard guard = transferGuard();
    // A request lets the event loop run as well: stop quietly when the link,
    // the project or its pages went meanwhile.
    auto failed = [&](const QString &error) {
        if (!guard.intact())
            return true;
        if (error.isEmpty())
            return false;
        failTransfer(tr("Ошибка записи параметров в контроллера. %1").arg(error));
        return true;
    };

    QString error;
    const QByteArray description = Map::encodeDescription(window->projectName, &error);
    if (failed(error) || failed(DeviceAccess(link).writeHoldingBytes(Map::descriptionRegister, description)))
        return;
    if (!guard.processEvents())
        return;

    for (int bit = 0; bit < LightsOutputs::outputCount; ++bit) {
        const PowerOutInfo info = powerOutInfo(LightsOutputs::tileOfBit(bit));
        if (failed(writePowerOutInfo(info, Map::outputsRegister + 2 * bit)))
            return;
        if (!guard.processEvents())
            return;
    }

    if (failed(writeRegisters(Map::blinkTimesRegister, outputBlinkTimes())))
        return;
    if (!guard.processEvents())
        return;

    const StageData first = stageData(0);
    const QVector<uint> masks = computePhaseMasks();
    uint yellowMask = 0;
    directionKeyMask(yellowMask, 2, 0, 0, true);
    const int stages = stageCount();
    for (int block = 0; block < Map::phaseBlockCount; ++block) {
        Map::PhaseBlock data;
        data.mask = masks.value(block);
        if (block == 0)
            data.yellowMask = yellowMask;
        if (block > 0 && block - 1 < stages) {
            const StageData stage = stageData(block - 1);
            data.tpr = static_cast<quint8>(first.tpr);
            data.tpy = static_cast<quint8>(first.tpy);
            data.tya = static_cast<quint8>(first.tya);
            data.kvpp1 = stage.kvpp1;
            data.kvpp2 = stage.kvpp2;
            data.kvpp = stage.kvpp;
        }
        if (failed(writeRegisters(Map::phaseBlockStart(block), Map::encodePhaseBlock(data))))
            return;
        if (!guard.processEvents())
            return;
    }

    QVector<QVector<int>> times;
    for (int s = 0; s < Programm::maxStages; ++s)
        times.append(getProgram(s, 0));
    for (int p = 0; p < Map::programCount; ++p) {
        quint16 head = 0;
        if (p == 0)
            head = 3;
        else if (p == 1)
            head = static_cast<quint16>(program->timeRU());
        else if (p == 2)
            head = static_cast<quint16>(program->minStageTime());
        else if (p == 4)
            head = direction->additionalKeys ? 1 : 0;
        QVector<int> greens;
        for (const QVector<int> &stageTimes : qAsConst(times))
            greens.append(stageTimes.value(p));
        if (failed(writeRegisters(Map::programBlockStart(p), Map::encodeProgramBlock(head, greens))))
            return;
        if (!guard.processEvents())
            return;
    }

    if (Map::hasCallRegisters(link.m_versionMajor, link.m_versionMinor)) {
        // Older firmwares of these lines refuse the registers; that is no failure.
        writeRegisters(Map::callRegisters,
            { static_cast<quint16>(program->delayPP()), static_cast<quint16>(program->callMode()) });
        if (!guard.processEvents())
            return;
    }

    for (int row = 0; row < Map::scheduleRowCount; ++row) {
        if ((row == 2 || row == 3) && !link.isVersionAbove4_10())
            continue;
        if (failed(writeRegisters(Map::scheduleRowStart(row), Map::encodeScheduleRow(weekPlaneItem(row + 1), row))))
            return;
        if (!guard.processEvents())
            return;
    }

    if (link.m_versionMajor >= 5) {
        QVector<quint16> setPoints;
        for (int k = 0; k < Map::setPointCount; ++k) {
            const CurrentWidget *w = currentWidgets.value(k);
            setPoints.append(w ? LightsCodec::ampsToHundredths(w->value()) : 0);
        }
        if (failed(writeRegisters(Map::setPointsRegister, setPoints)))
            return;
    }

    int mode = 0, ust = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, subNet = 0;
    syncMode(mode, ust, d1, d2, d3, d4, subNet);
    if (failed(writeRegisters(Map::syncModeRegister, Map::encodeSyncMode(mode, ust, d1, d2, d3, d4, subNet))))
        return;

    if (link.isVersionAbove(3, 3)) {
        int mask = 0;
        quint16 t1 = 0, t2 = 0, t3 = 0, t4 = 0;
        timeModes(mask, t1, t2, t3, t4);
        if (failed(writeRegisters(Map::timeModesRegister, Map::encodeTimeModes(mask, t1, t2, t3, t4))))
            return;
    }

    if (link.isVersionAbove(7, 10)) {
        quint16 factor = 0, divider = 0, filter = 0;
        uint counter = 0;
        syncParameters(factor, divider, filter, counter);
        if (failed(writeRegisters(
                Map::syncParametersRegister, Map::encodeSyncParameters(factor, divider, filter, counter))))
            return;
    }

    failed(writeRegisters(Map::timeSyncRegister, { sync->timeSyncValue() }));
}

void ProjectLights::refreshProgramPage(int shownProgram)
{
    Programm *program = mainWindow ? mainWindow->lightsProgramPage : nullptr;
    if (!program)
        return;
    program->updateHeader();
    program->updateStages();
    // The stages were filled with program 1 in their green fields: show the
    // program the page showed before, with its own values.
    program->selectProgram(shownProgram > 0 ? shownProgram : program->shownProgram());
}

void ProjectLights::readFromDevice()
{
    namespace Map = LightsRegisterMap;
    if (!hasTransferPages())
        return;
    Velkorn *window = mainWindow;
    Connection &link = window->connection;
    Programm *program = window->lightsProgramPage;
    Direction *direction = window->directionPage;
    Synchronization *sync = window->synchronizationPage;
    LoopGuard guard = transferGuard();
    const int shownProgram = program->shownProgram();
    // Ends the read with the warning; the programs page is refreshed in every case.
    // A request lets the event loop run as well: stop quietly when the link,
    // the project or its pages went meanwhile.
    auto failed = [&](const QString &error) {
        if (!guard.intact()) {
            if (guard.alive())
                refreshProgramPage();
            return true;
        }
        if (error.isEmpty())
            return false;
        failTransfer(tr("Ошибка чтения параметров из контроллера. %1").arg(error));
        if (guard.alive())
            refreshProgramPage();
        return true;
    };
    // After a point that let the event loop run: go on only while the link,
    // the project and its pages are all still there.
    auto resume = [&]() {
        if (guard.processEvents())
            return true;
        if (guard.alive())
            refreshProgramPage();
        return false;
    };

    QVector<quint16> regs;
    QVector<PowerOutInfo> outputs; // indexed by bit
    for (int bit = 0; bit < LightsOutputs::outputCount; ++bit) {
        if (failed(readRegisters(Map::outputsRegister + 2 * bit, 2, &regs)))
            return;
        outputs.append(Map::decodePowerOut(regs));
        if (!resume())
            return;
    }
    QVector<PowerOutInfo> byTile(LightsOutputs::outputCount);
    for (int tile = 0; tile < LightsOutputs::outputCount; ++tile)
        byTile[tile] = outputs.at(LightsOutputs::bitOfTile(tile));
    const QVector<DirectionEntry> columns = LightsOutputs::directions(byTile);

    QVector<StageData> stages;
    for (int block = 1; block < Map::phaseBlockCount; ++block) {
        if (failed(readRegisters(Map::phaseBlockStart(block), Map::phaseBlockSize, &regs)))
            return;
        if (!resume())
            return;
        if (Map::isEmptyPhaseBlock(regs))
            break;
        stages.append(Map::stageFromPhaseBlock(Map::decodePhaseBlock(regs), outputs, columns));
    }
    if (stages.size() < 2) {
        if (failed(readRegisters(Map::phaseBlockStart(1), 3, &regs)))
            return;
        if (stages.size() == 1) {
            stages[0].tpr = regs.at(0) & 0xFF;
            stages[0].tpy = regs.at(1) & 0xFF;
            stages[0].tya = regs.at(2) & 0xFF;
        }
        if (!resume())
            return;
    }

    QVector<quint16> blinkRegs;
    if (!readRegisters(Map::blinkTimesRegister, LightsOutputs::outputCount, &blinkRegs).isEmpty())
        blinkRegs = QVector<quint16>(LightsOutputs::outputCount, 0);
    if (!resume())
        return;

    int delayPP = 0;
    int callMode = 0;
    if (Map::hasCallRegisters(link.m_versionMajor, link.m_versionMinor)) {
        if (readRegisters(Map::callRegisters, 2, &regs).isEmpty()) {
            delayPP = regs.at(0);
            callMode = regs.at(1);
        }
        if (!resume())
            return;
    }

    int timeRU = 0;
    int minStageTime = 0;
    bool additionalKeys = false;
    QVector<QVector<int>> times(Programm::maxStages);
    for (int p = 0; p < Map::programCount; ++p) {
        if (failed(readRegisters(Map::programBlockStart(p), Map::programBlockSize, &regs)))
            return;
        if (p == 1)
            timeRU = regs.at(0);
        else if (p == 2)
            minStageTime = regs.at(0);
        else if (p == 4)
            additionalKeys = regs.at(0) == 1;
        for (int s = 0; s < Programm::maxStages; ++s)
            times[s].append(regs.at(1 + s));
        if (!resume())
            return;
    }

    QVector<ScheduleItem> rows;
    for (int row = 0; row < Map::scheduleRowCount; ++row) {
        if ((row == 2 || row == 3) && !link.isVersionAbove4_10()) {
            rows.append(ScheduleItem());
            continue;
        }
        if (failed(readRegisters(Map::scheduleRowStart(row), Map::scheduleRowSize, &regs)))
            return;
        rows.append(Map::decodeScheduleRow(regs));
        if (!resume())
            return;
    }

    // The synchronisation settings go to their page as soon as each is read.
    if (link.isVersionAbove(7, 10)) {
        if (failed(readRegisters(Map::syncParametersRegister, 5, &regs)))
            return;
        setSyncParameters(regs.at(0), regs.at(1), regs.at(2), uint(regs.at(3)) << 16 | regs.at(4));
    }
    if (failed(readRegisters(Map::syncModeRegister, 7, &regs)))
        return;
    setSyncMode(regs.at(0), regs.at(6), regs.at(1), regs.at(2), regs.at(3), regs.at(4), regs.at(5));
    if (link.isVersionAbove(3, 3)) {
        if (failed(readRegisters(Map::timeModesRegister, 5, &regs)))
            return;
        setTimeModes(regs.at(4), regs.at(0), regs.at(1), regs.at(2), regs.at(3));
    }
    if (failed(readRegisters(Map::timeSyncRegister, 1, &regs)))
        return;
    sync->setTimeSyncValue(regs.at(0));

    // A failed text read gives an empty text and is no failure.
    const QString description = readTextRegisters(Map::descriptionRegister, Map::descriptionRegisters);
    if (failed(QString()))
        return;
    const QString gps = readTextRegisters(Map::gpsRegister, Map::gpsRegisters);
    if (failed(QString()))
        return;

    if (failed(readRegisters(Map::forcedProgramRegister, 1, &regs)))
        return;
    const int forcedProgram = regs.at(0);

    QVector<double> setPoints;
    if (link.m_versionMajor >= 5) {
        if (failed(readRegisters(Map::setPointsRegister, Map::setPointCount, &regs)))
            return;
        for (quint16 r : qAsConst(regs))
            setPoints.append(r / 100.0);
    }

    // Everything else goes to the pages together, once every request succeeded.
    for (int tile = 0; tile < LightsOutputs::outputCount; ++tile) {
        const PowerOutInfo &info = byTile.at(tile);
        setPowerOut(info.direction, info.type, info.color, info.control, tile);
    }
    const QVector<int> blinkTimes = Map::directionBlinkTimes(blinkRegs, outputs, columns);
    for (int k = 0; k < setPoints.size() && k < currentWidgets.size(); ++k) {
        if (currentWidgets.at(k))
            currentWidgets.at(k)->setValue(setPoints.at(k));
    }
    // A stage's green field stores into the program it shows, so the times
    // are filled while every stage shows program 1 (filled last).
    program->selectProgram(1);
    createStages(stages.size());
    for (int s = 0; s < stages.size(); ++s)
        setStage(stages.at(s), s);
    setBlinkTimes(blinkTimes);
    for (int s = 0; s < Programm::maxStages; ++s)
        setStageProgramTimes(times.at(s), s);
    program->setTimeRU(timeRU);
    program->setMinStageTime(minStageTime);
    direction->setAdditionalKeys(additionalKeys);
    program->setDelayPP(delayPP);
    program->setCallMode(callMode);
    for (int row = 0; row < Map::scheduleRowCount; ++row)
        setWeekPlaneItem(rows.at(row), row + 1, false);
    setProjectName(description);
    setGpsCoordinates(gps);
    sync->setForcedProgram(forcedProgram);
    refreshProgramPage(shownProgram);
}

bool ProjectLights::eepromCommand(const QString &key, quint16 *command)
{
    // The command words belong to the controller's firmware; nothing is sent
    // until the settings name them.
    if (LightsCodec::commandWordFromText(appSettings().value(key).toString(), command))
        return true;
    MessageSink::warning(mainWindow, tr("Ошибка"),
        tr("Команда ПЗУ контроллера не задана. Укажите её значение (от 0 до 65535) в параметре %1 файла "
           "velkorn.ini.")
            .arg(key));
    return false;
}

void ProjectLights::sendEepromCommand(const QString &key, const QString &failureText)
{
    if (!mainWindow)
        return;
    quint16 command = 0;
    if (!eepromCommand(key, &command))
        return;
    const LoopGuard guard({ this, mainWindow }, &mainWindow->connection);
    const QString error = writeRegisters(LightsRegisterMap::eepromCommandRegister, { command });
    if (guard.intact() && !error.isEmpty())
        failTransfer(failureText.arg(error));
}

bool ProjectLights::canWriteToEEPROM()
{
    quint16 command = 0;
    return eepromCommand(eepromStoreKey, &command);
}

void ProjectLights::writeToEEPROM()
{
    sendEepromCommand(eepromStoreKey, tr("Ошибка записи параметров в ПЗУ контроллера. %1"));
}

void ProjectLights::restoreFromEEPROM()
{
    sendEepromCommand(eepromRestoreKey, tr("Ошибка восстановления параметров из ПЗУ контроллера. %1"));
}

// ---- report ----

QString ProjectLights::htmlReport(double pageWidth, double pageHeight)
{
    cycleTable(lightsCycleRows, true, 0);
    LightsReport::Input input;
    if (mainWindow) {
        input.projectName = mainWindow->projectName;
        if (Programm *program = mainWindow->lightsProgramPage) {
            input.minStageTime = program->minStageTime();
            input.timeRU = program->timeRU();
        }
    }
    const int stages = stageCount();
    for (int s = 0; s < stages; ++s)
        input.programTimes.append(getProgram(s, 0));
    for (int type = 1; type <= 16; ++type)
        input.schedule.append(weekPlaneItem(type));
    input.outputs = powerOutInfos();
    LightsReport report(input, lightsCycleRows);
    const QString html = report.htmlReport(pageWidth, pageHeight);
    lightsCycleRows = report.rows();
    lightsCycleTexts = report.texts();
    return html;
}

bool ProjectLights::checkBeforeWrite()
{
    // The stages must carry one toggle per current direction before they are sent.
    if (mainWindow && mainWindow->lightsProgramPage)
        mainWindow->lightsProgramPage->updateStages();
    return true;
}

// ---- schedule and synchronisation ----

ScheduleItem ProjectLights::weekPlaneItem(int type)
{
    if (mainWindow && mainWindow->lightsSchedulePage)
        return mainWindow->lightsSchedulePage->schedule(type);
    return ScheduleItem();
}

void ProjectLights::setWeekPlaneItem(const ScheduleItem &item, int type, bool withName)
{
    if (mainWindow && mainWindow->lightsSchedulePage)
        mainWindow->lightsSchedulePage->setSchedule(item, type, withName);
}

ScheduleItem ProjectLights::defaultScheduleItem(int type)
{
    ScheduleItem item;
    item.start = QTime(0, 0);
    item.end = QTime(0, 0);
    item.days = 0;
    item.program = 0;
    item.name = type >= 5 && type <= 16 ? QStringLiteral("ПРГ%1").arg(type - 4) : QStringLiteral("ЖМ");
    return item;
}

void ProjectLights::setSyncMode(int mode, int ustNumber, int delay1, int delay2, int delay3, int delay4, int subNet)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->setSyncMode(mode, ustNumber, delay1, delay2, delay3, delay4, subNet);
}

void ProjectLights::setTimeModes(int mask, quint16 time1, quint16 time2, quint16 time3, quint16 time4)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->setTimeModes(mask, time1, time2, time3, time4);
}

void ProjectLights::setSyncParameters(quint16 factor, quint16 divider, quint16 filter, uint counter)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->setSyncParameters(factor, divider, filter, counter);
}

void ProjectLights::syncMode(int &mode, int &ustNumber, int &delay1, int &delay2, int &delay3, int &delay4, int &subNet)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->syncMode(mode, ustNumber, delay1, delay2, delay3, delay4, subNet);
}

void ProjectLights::timeModes(int &mask, quint16 &time1, quint16 &time2, quint16 &time3, quint16 &time4)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->timeModes(mask, time1, time2, time3, time4);
}

void ProjectLights::syncParameters(quint16 &factor, quint16 &divider, quint16 &filter, uint &counter)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->syncParameters(factor, divider, filter, counter);
}

void ProjectLights::setTimeZone(int zone)
{
    if (mainWindow && mainWindow->synchronizationPage)
        mainWindow->synchronizationPage->setTimeZone(static_cast<qint16>(zone));
}

int ProjectLights::timeZone()
{
    if (mainWindow && mainWindow->synchronizationPage)
        return mainWindow->synchronizationPage->timeZone();
    return 0;
}

// ---- outputs and directions ----

PowerOutInfo ProjectLights::powerOutInfo(int index)
{
    PowerOutInfo info;
    if (index < 0 || index >= powerOuts.size() || !powerOuts.at(index))
        return info;
    const PowerOut *tile = powerOuts.at(index);
    info.direction = tile->m_direction;
    info.type = tile->type();
    info.color = tile->m_colorCode + 1;
    info.control = tile->isControlled();
    return info;
}

QVector<PowerOutInfo> ProjectLights::powerOutInfos()
{
    QVector<PowerOutInfo> infos;
    infos.reserve(LightsOutputs::outputCount);
    for (int i = 0; i < LightsOutputs::outputCount; ++i)
        infos.append(powerOutInfo(i));
    return infos;
}

void ProjectLights::setPowerOut(int direction, int type, int color, bool control, int index)
{
    if (index < 0 || index >= LightsOutputs::outputCount || index >= powerOuts.size() || !powerOuts.at(index))
        return;
    PowerOut *tile = powerOuts.at(index);
    // A colour below 1 counts as red, as the tile takes a negative code.
    tile->setColorCode(color > 0 ? color - 1 : -1);
    tile->m_direction = direction;
    tile->setOutType(type);
    tile->setControl(control);
    tile->refresh();
}

QVector<DirectionEntry> ProjectLights::directions(const QVector<PowerOutInfo> &infos)
{
    if (infos.size() != LightsOutputs::outputCount)
        return LightsOutputs::directions(powerOutInfos());
    return LightsOutputs::directions(infos);
}

void ProjectLights::directionKeyMask(uint &mask, int color, int number, int type, bool all)
{
    LightsOutputs::addDirectionKeys(mask, powerOutInfos(), color, number, type, all);
}

// ---- stages ----

StageWidget *ProjectLights::stageWidget(int stage)
{
    if (!mainWindow || !mainWindow->lightsProgramPage)
        return nullptr;
    QListWidget *list = mainWindow->lightsProgramPage->stagesList();
    if (stage < 0 || stage >= list->count())
        return nullptr;
    return qobject_cast<StageWidget *>(list->itemWidget(list->item(stage)));
}

int ProjectLights::stageCount()
{
    if (!mainWindow || !mainWindow->lightsProgramPage)
        return 0;
    return mainWindow->lightsProgramPage->stagesList()->count();
}

StageData ProjectLights::defaultStage()
{
    StageData data;
    const QByteArray reds(LightsOutputs::outputCount, '0');
    data.yellowToggle = reds;
    data.greenToggle = reds;
    data.blinkToggle = reds;
    data.redyellowToggle = reds;
    return data;
}

QVector<int> ProjectLights::defaultProgramTimes()
{
    return QVector<int>(12, 30);
}

QVector<int> ProjectLights::getProgram(int stage, int fill)
{
    StageWidget *w = stageWidget(stage);
    if (!w)
        return QVector<int>(12, fill);
    QVector<int> times;
    for (int program = 1; program <= 12; ++program)
        times.append(w->greenTime(program));
    return times;
}

StageData ProjectLights::stageData(int stage)
{
    StageData data;
    StageWidget *w = stageWidget(stage);
    if (!w)
        return data;
    data.tpr = static_cast<quint16>(w->ui->redTime->value());
    data.tpy = static_cast<quint16>(w->ui->redYTime->value());
    data.tya = static_cast<quint16>(w->ui->yellowTime->value());
    data.greenToggle = w->togglesString().toLatin1();
    data.kvpp1 = w->ui->kvpp1->isChecked();
    data.kvpp2 = w->ui->kvpp2->isChecked();
    data.kvpp = w->ui->kvpp->isChecked();
    return data;
}

void ProjectLights::setStage(StageData data, int stage)
{
    StageWidget *w = stageWidget(stage);
    if (!w)
        return;
    w->ui->kvpp1->setChecked(data.kvpp1);
    w->ui->kvpp2->setChecked(data.kvpp2);
    w->ui->kvpp->setChecked(data.kvpp);
    w->ui->redTime->setValue(data.tpr);
    w->ui->redYTime->setValue(data.tpy);
    w->ui->yellowTime->setValue(data.tya);
    w->setTogglesString(data.greenToggle);
}

void ProjectLights::setStageProgramTimes(const QVector<int> &times, int stage)
{
    StageWidget *w = stageWidget(stage);
    if (!w || times.size() != 12)
        return;
    // The green field stores into the shown program as well, so the shown
    // program (1 on every stage the project fills) must come last.
    for (int program = 12; program >= 1; --program)
        w->setGreenTime(times.at(program - 1), program);
}

void ProjectLights::setBlinkTimes(QVector<int> times)
{
    if (mainWindow && mainWindow->lightsProgramPage)
        mainWindow->lightsProgramPage->setBlinkTimes(times);
}

void ProjectLights::createStages(int count)
{
    if (count <= 0 || !mainWindow || !mainWindow->lightsProgramPage)
        return;
    Programm *page = mainWindow->lightsProgramPage;
    page->clearStages();
    for (int i = 0; i < count; ++i)
        page->addStage(i);
}

void ProjectLights::setProjectName(QString name)
{
    if (mainWindow && mainWindow->directionPage)
        mainWindow->directionPage->setDescription(name);
}

// ---- signal cycle ----

SignalCycle ProjectLights::signalCycle()
{
    QVector<SignalCycle::Output> outputs;
    for (const PowerOutInfo &info : powerOutInfos()) {
        SignalCycle::Output o;
        o.direction = info.direction;
        o.type = info.type;
        o.color = info.color;
        outputs.append(o);
    }
    QVector<SignalCycle::Stage> stages;
    const int count = stageCount();
    for (int s = 0; s < count; ++s) {
        const StageData data = stageData(s);
        SignalCycle::Stage stage;
        stage.tpr = data.tpr;
        stage.tpy = data.tpy;
        stage.tya = data.tya;
        stage.greenToggle = data.greenToggle;
        stage.kvpp1 = data.kvpp1;
        stage.kvpp2 = data.kvpp2;
        stage.kvpp = data.kvpp;
        stage.programTimes = getProgram(s, 0);
        stages.append(stage);
    }
    QVector<int> blink;
    if (mainWindow && mainWindow->lightsProgramPage)
        blink = mainWindow->lightsProgramPage->blinkTimes();
    SignalCycle cycle(outputs, stages, blink);
    cycle.phaseMasks.clear();
    for (uint m : qAsConst(phaseMasks))
        cycle.phaseMasks.append(m);
    cycle.StabilGreenMask = StabilGreenMask;
    cycle.AdditionYaMask = AdditionYaMask;
    cycle.AdditionBMask = AdditionBMask;
    cycle.AdditionPyMask = AdditionPyMask;
    cycle.AdditionPyPrREDMask = AdditionPyPrREDMask;
    cycle.SupressPyPrGREENMask = SupressPyPrGREENMask;
    return cycle;
}

void ProjectLights::takeMasks(const SignalCycle &cycle)
{
    phaseMasks.clear();
    for (quint32 m : cycle.phaseMasks)
        phaseMasks.append(m);
    StabilGreenMask = cycle.StabilGreenMask;
    AdditionYaMask = cycle.AdditionYaMask;
    AdditionBMask = cycle.AdditionBMask;
    AdditionPyMask = cycle.AdditionPyMask;
    AdditionPyPrREDMask = cycle.AdditionPyPrREDMask;
    SupressPyPrGREENMask = cycle.SupressPyPrGREENMask;
}

QVector<uint> ProjectLights::computePhaseMasks()
{
    QVector<uint> masks;
    for (quint32 m : signalCycle().computePhaseMasks())
        masks.append(m);
    return masks;
}

int ProjectLights::nextPhase(int p)
{
    return signalCycle().nextPhase(p);
}

void ProjectLights::calcMasks(int p)
{
    SignalCycle cycle = signalCycle();
    cycle.calcMasks(p);
    takeMasks(cycle);
}

QVector<quint16> ProjectLights::outputBlinkTimes()
{
    return signalCycle().outputBlinkTimes();
}

quint8 ProjectLights::endingBlinkTime(int p)
{
    return signalCycle().endingBlinkTime(p);
}

bool ProjectLights::endingDirectionHasYellow(int p)
{
    return signalCycle().endingDirectionHasYellow(p);
}

void ProjectLights::cycleTable(QVector<CycleRow> &rows, bool skipZeroGreen, int program)
{
    lightsCycleTexts.clear();
    SignalCycle cycle = signalCycle();
    cycle.cycleTable(rows, skipZeroGreen, program);
    takeMasks(cycle);
}
