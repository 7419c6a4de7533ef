#pragma once

#include <QDomDocument>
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
    // Reads a parsed document of the kind into the project; `text` is the
    // document's text, the saved state until the open road marks it saved.
    virtual bool loadDocument(const QDomDocument &document, const QString &text) = 0;
    // Parses the text as the open road does and loads it; false, with the
    // project as it was, when it does not parse.
    bool loadXml(const QString &text);
    // Takes what the project would write now as its saved state; returns it.
    QString markSaved();
    // Takes the document just written for the project as its saved state,
    // without serialising the project again.
    virtual void takeSavedState(const QString &written);
    // Whether the project differs from its saved state, or did not load or
    // read whole since it was last saved.
    virtual bool isModified();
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
    // The document text of the saved state.
    QString savedXml;

protected:
    // After a document load: the text is the saved state, and a document
    // that left values out keeps the project modified until it is saved,
    // through the mark the open road gives right after the load.
    void takeLoadedState(const QString &text, bool incomplete);
    // After a device read: one that left values out keeps the project
    // modified until it is saved.
    void takeReadState(bool incomplete);

private:
    bool m_loadIncomplete = false;
    bool m_openMarkPending = false;
};
