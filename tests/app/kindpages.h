#pragma once

#include "recordingpage.h"
#include "testlog.h"

// Stand-ins under the class names of the lights and beeper pages, so that the
// window's typed page pointers take them; the test kinds register them under
// the page names of the real kinds, by which the window's selection slots find
// them. Like the real pages they carry no title; the object name names them in
// the log.

class Direction : public RecordingPage
{
    Q_OBJECT

public:
    explicit Direction(QWidget *parent)
        : RecordingPage(QString(), parent)
    {
        setObjectName(QStringLiteral("Direction"));
    }
};

class Programm : public RecordingPage
{
    Q_OBJECT

public:
    explicit Programm(QWidget *parent)
        : RecordingPage(QString(), parent)
    {
        setObjectName(QStringLiteral("Programm"));
    }

    // What the lights kind asks of its program page, logged as "1:<call>".
    void selectProgram(int program) { testLog() << QStringLiteral("1:selectProgram(%1)").arg(program); }
    void updateHeader() { testLog() << QStringLiteral("1:updateHeader"); }
    void updateStages() { testLog() << QStringLiteral("1:updateStages"); }
};

class Debuger : public RecordingPage
{
    Q_OBJECT

public:
    explicit Debuger(QWidget *parent)
        : RecordingPage(QString(), parent)
    {
        setObjectName(QStringLiteral("Debuger"));
    }
};

class WeekPlane : public RecordingPage
{
    Q_OBJECT

public:
    explicit WeekPlane(QWidget *parent)
        : RecordingPage(QString(), parent)
    {
        setObjectName(QStringLiteral("WeekPlane"));
    }
};

class Synchronization : public RecordingPage
{
    Q_OBJECT

public:
    explicit Synchronization(QWidget *parent)
        : RecordingPage(QString(), parent)
    {
        setObjectName(QStringLiteral("Synchronization"));
    }
};

class BeeperConfig : public RecordingPage
{
    Q_OBJECT

public:
    explicit BeeperConfig(QWidget *parent)
        : RecordingPage(QString(), parent)
    {
        setObjectName(QStringLiteral("BeeperConfig"));
    }
};

class BeeperSchedule : public RecordingPage
{
    Q_OBJECT

public:
    explicit BeeperSchedule(QWidget *parent)
        : RecordingPage(QString(), parent)
    {
        setObjectName(QStringLiteral("BeeperSchedule"));
    }
};
