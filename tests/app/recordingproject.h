#pragma once

#include "project.h"

#include <QStringList>

// A project double of any kind. It records its operations in testLog() as
// "<kind>:<operation>", keeps one text as its data (written into and read from
// its document) and talks to the device through the window's link so that the
// simulated device's request log shows what it sent:
//   readFromDevice    reads register 100
//   writeToDevice     writes m_value to register 100
//   writeToEEPROM     writes 1 to register 3840
//   restoreFromEEPROM writes 2 to register 3840
class RecordingProject : public Project
{
    Q_OBJECT

public:
    RecordingProject(int kind, QObject *parent);

    static QString typeName(int kind);

    int kind() override { return m_kind; }
    QString title() override;
    void setDefaults() override;
    QString toXml() override;
    // The document's data, read before any project exists: logs
    // "<kind>:readDocument".
    static std::unique_ptr<DocumentValue> readValue(int kind, const QDomDocument &document);
    bool applyDocument(const DocumentValue &value) override;
    void takeSavedState(const QString &written) override;
    bool isModified() override;
    int fileVersion() override { return m_fileVersion; }
    int fileBuild() override { return m_fileBuild; }
    bool onConnected() override;
    void readFromDevice() override;
    bool checkBeforeWrite() override;
    void writeToDevice() override;
    bool supportsEEPROM() override { return m_kind == 1; }
    bool writeToEEPROM() override;
    bool restoreFromEEPROM() override;
    QString htmlReport(double pageWidth, double pageHeight) override;

    // The project's data; a change makes it modified.
    void setData(const QString &data) { m_data = data; }

    QString m_data;
    QString m_savedText;
    QString m_loadedText;
    int m_fileVersion = 4;
    int m_fileBuild = 15;
    bool m_agreeToWrite = true;
    quint16 m_value = 0x1234;
    // The wait dialogs open while the device was read or written: their titles,
    // " (hidden)" appended to one that was not shown.
    QStringList m_waitDialogs;
    QList<QPair<double, double>> m_reportSizes;
    // The report's HTML; a short paragraph when empty.
    QString m_report;

private:
    void log(const QString &what);
    void noteWaitDialogs();
    bool writeRegister(int reg, quint16 value);

    int m_kind;
};
