#pragma once

#include "projectostrel.h"

// The project of the 32-output variant of the main controller (kind 5): 32
// outputs, an extension board for outputs 25 to 32, other board names, colour
// cycle and warning wording.
class ProjectOstrel2 : public ProjectOstrel
{
public:
    explicit ProjectOstrel2(QObject *parent);
    ~ProjectOstrel2() override;

    int kind() override;
    QString title() override;
    void readFromDevice() override;

    QString typeName() override;
    QString warningText(int code, quint16 param1, quint16 param2, quint16 param3) override;
    void writeExtraAttributes(QXmlStreamWriter &root) override;
    void applyExtraAttributes(const OstrelDocumentValue &value) override;
    void readBoardList() override;
    QString boardName(int type) override;
    int nextColorCode(int code, int boardIndex, int outputIndex) override;

    // The extension board with outputs 25 to 32 is in use.
    bool use32() const { return m_use32; }
    void setUse32(bool use) { m_use32 = use; }

protected:
    void defaultsInto(OstrelConfig &config) const override;
    bool extensionShown(const OstrelConfig &read) const override;

private:
    bool m_use32 = false;
};
