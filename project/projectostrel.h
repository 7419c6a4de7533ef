#pragma once

#include "ostrelconfig.h"
#include "project.h"

#include <QDomElement>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class BlockTransfer;
class OstrelDocumentValue;
class Connection;
class QWidget;
class QXmlStreamWriter;

// The project of the main traffic controller (kind 4): the whole configuration
// in plain members and fixed-size record vectors, which the pages read and edit
// in place. It saves and loads the configuration as a document and exchanges it
// with the controller inside the controller's configuration session.
//
// No meta-object of its own: its texts are translated in the context "Project".
class ProjectOstrel : public Project, public OstrelConfig
{
public:
    explicit ProjectOstrel(QObject *parent);
    ~ProjectOstrel() override;

    // The window's project when it is a main controller's; null otherwise.
    static ProjectOstrel *ofWindow(Velkorn *window);
    // The same for the window a page or tile sits in (its nearest ancestor).
    static ProjectOstrel *of(const QWidget *widget);

    int kind() override;
    QString title() override;
    void setDefaults() override;
    QString toXml() override;
    bool applyDocument(const DocumentValue &value) override;
    int fileVersion() override;
    int fileBuild() override;
    quint64 deviceSerialNumber() override;
    bool hasSerialNumber() override;
    bool onConnected() override;
    void readFromDevice() override;
    bool checkBeforeWrite() override;
    void writeToDevice() override;
    bool supportsEEPROM() override;
    bool supportsAddressChange() override;

    virtual QString typeName();
    virtual QString warningText(int code, quint16 param1, quint16 param2, quint16 param3);
    virtual void writeExtraAttributes(QXmlStreamWriter &root);
    // Takes the attributes a kind adds to the document's root from the value
    // its document was read into.
    virtual void applyExtraAttributes(const OstrelDocumentValue &value);
    virtual void readBoardList();
    virtual QString boardName(int type);
    // The colour code an output tile shows after a click, from its current code
    // and its place (both indexes 0-based).
    virtual int nextColorCode(int code, int boardIndex, int outputIndex);

    // The sentence for a configuration that the controller refused.
    static QString configErrorText(int code, quint16 param1, quint16 param2);

    // The controller's warning and configuration-check tables, code to text
    // (kept in ControllerMessages; shared with ProjectOstrel2).
    static const QMap<int, QString> &warningMessages;
    static const QMap<int, QString> &configErrorMessages;

    QStringList directionNames() const;
    // phaseCount limited to the phase records: a document may carry any number.
    int boundedPhaseCount() const;

    // Configuration session (each shows its own failure and returns false).
    bool setConfigurationMode(int command);
    bool requestPrivileges();
    void readSerialNumber(bool showError);
    bool readMainParameters();

    // Single requests for the pages: the error text, empty on success and when
    // no link is open (the link has then shown its warning).
    QString readCoils(int start, int count, QVector<quint8> *out);
    QString readHoldingRegisters(int start, int count, QVector<quint16> *out);
    QString writeCoil(int coil, int value);
    QString writeHoldingRegisters(int start, const QVector<quint16> &values);
    void writeWorkMode(int mode);
    bool beginPrivilegedWrite();

protected:
    // The defaults of this kind (setDefaults) into a configuration.
    virtual void defaultsInto(OstrelConfig &config) const;
    // The whole read of readFromDevice; true when every block arrived, the
    // configuration took them and the project is still there. Any failure
    // leaves the configuration as it was; a value that a document would refuse
    // keeps the project's value and is named in one warning after the read.
    bool readWholeConfiguration();
    // Whether the outputs page shows the extension board's outputs of a
    // configuration just read from the controller (the 32-output kind).
    virtual bool extensionShown(const OstrelConfig &read) const;
    // Rebuilds every direction's output mask from the outputs' direction numbers.
    void rebuildOutputMasks();
    // Reads the controller's board list; the 32-output controller reports
    // nothing but the types.
    void fillBoardList(bool typeOnly);
    Connection *link() const;
    void showWarning(const QString &text);

private:
    // A transfer on the window's link that stops quietly once the project went.
    BlockTransfer transfer();
    // The session command (with the target serial number or the check's
    // result); a refused check fails with the controller's sentence.
    bool sendSessionCommand(BlockTransfer &t, int command);
    // Reads the controller's serial number and shows it on the connection
    // indicator; false when the read failed (nothing is shown).
    bool takeSerialNumber(BlockTransfer &t);
    // Replaces the configuration by a whole read one.
    void takeConfiguration(const OstrelConfig &read);
};
