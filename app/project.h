#pragma once

#include "documentvalue.h"

#include <QDomDocument>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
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
    // Makes the project hold a value its kind's registered readDocument gave;
    // false, with the project as it was, for a value of any other kind.
    virtual bool applyDocument(const DocumentValue &value) = 0;
    // The warning of a document that was not read whole: "Ошибка" with the
    // preface of the text's problems and the kind's text, every reason behind
    // the details; nothing for a whole one.
    static void warnDocumentProblems(QWidget *parent, const DocumentValue &value);
    // After a document was applied: what the project would write now is its
    // saved state, and a document that left values out keeps it modified
    // until it is saved.
    void takeOpenedState(bool incomplete);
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
    // The EEPROM commands: true once the device took the command; a failure
    // shows its own warning.
    virtual bool writeToEEPROM() { return false; }
    virtual bool restoreFromEEPROM() { return false; }
    virtual bool supportsAddressChange() { return true; }
    virtual QString htmlReport(double pageWidth, double pageHeight);

    QString readTextRegisters(int start, int count);
    // The reasons of the last device read that did not take every value;
    // the read road shows them once the pages show what was read, and they
    // are then gone.
    QStringList takeReadProblems();

    Velkorn *mainWindow;
    // The document text of the saved state.
    QString savedXml;

protected:
    // After a device read: one that left values out keeps the project
    // modified until it is saved, and its reasons wait for the read road.
    void takeReadState(const QStringList &problems);

private:
    bool m_loadIncomplete = false;
    QStringList m_readProblems;
};
