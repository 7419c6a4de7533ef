#include "deviceroads.h"

#include "devicekinds.h"
#include "documentnumbers.h"
#include "loopguard.h"
#include "messagesink.h"
#include "project.h"
#include "projectkinds.h"
#include "projectwatch.h"
#include "stackwidget.h"
#include "velkorn.h"
#include "waitscope.h"

#include <QMessageBox>

DeviceRoads::DeviceRoads(Velkorn &window)
    : m_window(window)
{
}

void DeviceRoads::connectDevice()
{
    Connection &connection = m_window.connection;
    StackWidget *page = m_window.currentPage();
    // The message boxes below run the event loop, in which the page may go.
    const LoopGuard pageGuard(page);
    if (page)
        page->savePage();
    const QString error = connection.connectToController();
    if (!error.isEmpty()) {
        m_window.warn(tr("Ошибка"), connection.connectErrorText(error));
        return;
    }
    m_window.inform(tr("Успешное подключение к контроллеру."));
    if (page && pageGuard.alive())
        page->loadPage();

    const int deviceKind = connection.controllerKind();
    if (m_window.project && m_window.project->kind() == deviceKind) {
        m_window.project->onConnected();
        return;
    }
    if (refuseUnservedDevice(deviceKind))
        return;
    makeProjectOfDevice();
}

void DeviceRoads::makeProjectOfDevice()
{
    Connection &connection = m_window.connection;
    if (!m_window.newProject(connection.controllerKind())) {
        // The old project stays; a link to a device of another kind would let
        // it be written there.
        connection.close();
        return;
    }
    // Its first steps may show boxes; the read is for the project made here.
    const ProjectWatch made(m_window.project);
    m_window.project->onConnected();
    if (!made.same(m_window.project))
        return;
    m_window.enableEEPROM(true);
    if (!connection.isConnected(true))
        return;
    readConfiguration();
}

bool DeviceRoads::refuseUnservedDevice(int deviceKind)
{
    const QString refusal = DeviceKinds::refusal(deviceKind);
    if (refusal.isEmpty())
        return false;
    m_window.inform(refusal);
    m_window.connection.close();
    return true;
}

void DeviceRoads::checkConnectedKind()
{
    Connection &connection = m_window.connection;
    if (!connection.isConnected(false))
        return;
    const int deviceKind = connection.controllerKind();
    if (refuseUnservedDevice(deviceKind))
        return;
    if (!m_window.project) {
        // As a connect to that device leaves the window: its project, read from it.
        makeProjectOfDevice();
        return;
    }
    if (!projectMatchesDevice())
        connection.close();
}

bool DeviceRoads::projectMatchesDevice()
{
    const int deviceKind = m_window.connection.controllerKind();
    if (m_window.project->kind() == deviceKind)
        return true;
    QString device = DeviceKinds::title(deviceKind);
    if (device.isEmpty())
        device = tr("неизвестного типа");
    m_window.warn(tr("Ошибка"),
        tr("Проект %1 не соответствует подключенному контроллеру %2.").arg(m_window.project->title(), device));
    return false;
}

void DeviceRoads::readFromDevice()
{
    if (!m_window.project)
        return;
    if (!m_window.connection.isConnected(true))
        return;
    if (!projectMatchesDevice())
        return;
    readConfiguration();
}

void DeviceRoads::readConfiguration()
{
    Project *const project = m_window.project;
    // Showing the dialog and the read let the event loop run; the project
    // must still be the one read.
    WaitScope wait(&m_window, QStringLiteral("Чтение конфигурации"), tr("Подождите, идет чтение конфигурации"),
        LoopGuard(project));
    if (!wait.show())
        return;
    const LoopGuard &guard = wait.guard();
    project->readFromDevice();
    if (!guard.alive())
        return;
    ProjectKinds::runHook(project->kind(), &ProjectKind::afterRead, &m_window);
    // The pages show what was read before the warning of what was not taken.
    if (!guard.alive())
        return;
    const QStringList problems = project->takeReadProblems();
    if (!problems.isEmpty())
        MessageSink::problems(&m_window, DocumentNumbers::deviceReadWarning(problems), problems);
}

void DeviceRoads::writeToDevice()
{
    Project *const project = m_window.project;
    if (!project)
        return;
    if (!m_window.connection.isConnected(true))
        return;
    if (!projectMatchesDevice())
        return;
    // The check and the hook may show boxes: what is written must be the
    // project that was checked.
    const ProjectWatch checked(project);
    if (!project->checkBeforeWrite() || !checked.same(m_window.project))
        return;
    ProjectKinds::runHook(project->kind(), &ProjectKind::beforeWrite, &m_window);
    if (!checked.same(m_window.project))
        return;
    WaitScope wait(&m_window, QStringLiteral("Запись конфигурации"), tr("Подождите, идет запись конфигурации"),
        LoopGuard(project));
    if (!wait.show() || !checked.same(m_window.project))
        return;
    project->writeToDevice();
}

void DeviceRoads::writeToEEPROM()
{
    Project *&project = m_window.project;
    if (!project)
        return;
    // The check, the refusals and the question let events run: the store is
    // sent only for the project the user confirmed it for.
    const ProjectWatch confirmed(project);
    if (!project->checkBeforeWrite() || !confirmed.same(project))
        return;
    if (!m_window.connection.isConnected(true))
        return;
    if (!projectMatchesDevice())
        return;
    if (!project->canWriteToEEPROM() || !confirmed.same(project))
        return;
    const QMessageBox::StandardButton answer = MessageSink::question(&m_window, tr("Сохранение в ПЗУ"),
        tr("Сейчас будет производится запись конфигурации в ПЗУ контроллера. Все предыдущие настройки будут "
           "утеряны. Продолжать?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || !confirmed.same(project))
        return;
    if (project->writeToEEPROM())
        m_window.inform(tr("Конфигурация записана в ПЗУ контроллера."));
}

void DeviceRoads::restoreFromEEPROM()
{
    Project *&project = m_window.project;
    if (!project || !m_window.connection.isConnected(true))
        return;
    if (!projectMatchesDevice())
        return;
    // The pages still show the project, not what the controller now holds.
    if (project->restoreFromEEPROM()) {
        m_window.inform(tr("Конфигурация контроллера восстановлена из ПЗУ. Чтобы увидеть ее в проекте, выполните "
                           "«Считать»."));
    }
}
