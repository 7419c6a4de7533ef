#pragma once

#include <QDomElement>
#include <QObject>
#include <QString>

class Velkorn;

// The whole configuration of one device kind. The main window owns at most one
// project and drives it only through these operations.
class Project : public QObject
{
    Q_OBJECT

public:
    explicit Project(QObject *parent);
    ~Project() override;

    virtual int kind() = 0;
    virtual QString title() = 0;
    virtual void setDefaults() = 0;
    virtual QString toXml() = 0;
    virtual bool loadXml(const QString &text) = 0;
    virtual QString markSaved() = 0;
    virtual bool isModified() = 0;
    virtual int fileVersion() = 0;
    virtual int fileBuild() = 0;
    virtual quint64 deviceSerialNumber() { return 0; }
    virtual bool hasSerialNumber() { return false; }
    virtual bool onConnected() { return true; }
    virtual void readFromDevice() = 0;
    virtual bool checkBeforeWrite() { return true; }
    virtual void writeToDevice() = 0;
    virtual bool supportsEEPROM() = 0;
    // Whether the store into the device's EEPROM can be sent at all; asked
    // before the user is asked to confirm it. Warns itself when not.
    virtual bool canWriteToEEPROM() { return true; }
    virtual void writeToEEPROM() { }
    virtual void restoreFromEEPROM() { }
    virtual bool supportsAddressChange() { return true; }
    virtual QString htmlReport(double pageWidth, double pageHeight);

    static int readIntAttribute(const QDomElement &element, const QString &name, int defaultValue);
    QString readTextRegisters(int start, int count);

    Velkorn *mainWindow;
};
