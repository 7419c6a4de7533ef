/*
 * Supplies the 32-output kind's answers to the hooks through which the base project fills
 * defaults, saves, loads and talks to the controller. The one state added to the base is m_use32,
 * which travels as an attribute of the document's root. During a device read extensionShown is
 * asked first, and the flag follows once the whole configuration is taken.
 */
#include "projectostrel2.h"

#include "controllermessages.h"
#include "devicekinds.h"
#include "documenttypes.h"
#include "globals.h"
#include "ostreldefaults.h"
#include "ostreldocumentvalue.h"
#include "ostrelunseen.h"

#include <QXmlStreamWriter>

ProjectOstrel2::ProjectOstrel2(QObject *parent)
    : ProjectOstrel(parent)
{
    static_cast<OstrelConfig &>(*this) = OstrelDefaults::unedited(KindOstrel2);
}

ProjectOstrel2::~ProjectOstrel2() = default;

int ProjectOstrel2::kind()
{
    return KindOstrel2;
}

QString ProjectOstrel2::title()
{
    return ostrel2Title;
}

QString ProjectOstrel2::typeName()
{
    return DocumentTypes::written(KindOstrel2);
}

void ProjectOstrel2::defaultsInto(OstrelConfig &config) const
{
    OstrelDefaults::apply(config, KindOstrel2);
}

void ProjectOstrel2::writeExtraAttributes(QXmlStreamWriter &root)
{
    root.writeAttribute(OstrelRules::use32.attributeName(), QString::number(m_use32 ? 1 : 0));
}

void ProjectOstrel2::applyExtraAttributes(const OstrelDocumentValue &value)
{
    m_use32 = value.use32;
}

bool ProjectOstrel2::extensionShown(const OstrelConfig &read) const
{
    // Asked before the read copy replaces the project's configuration, so the outputs are judged
    // from `read`, not from powerOuts.
    return m_use32 || OstrelUnseen::extensionServes(read);
}

void ProjectOstrel2::readFromDevice()
{
    // False can also mean the project was destroyed during the read, so no member may be touched
    // then.
    if (!readWholeConfiguration())
        return;
    // Outputs 25 to 32 sit on the extension board: any of them in use means it is there.
    for (int i = 24; i < 32 && i < powerOuts.size(); ++i) {
        // Only switches the flag on: with no direction on indexes 24 to 31 it keeps its value.
        if (powerOuts.at(i).direction > 0)
            m_use32 = true;
    }
}

QString ProjectOstrel2::warningText(int code, quint16 param1, quint16 param2, quint16)
{
    return ControllerMessages::warningText32(code, param1, param2);
}

void ProjectOstrel2::readBoardList()
{
    fillBoardList(true);
}

QString ProjectOstrel2::boardName(int type)
{
    switch (type) {
    case 1:
        return tr("Плата расширения на 8 ключей");
    case -1:
        return tr("Основная плата");
    default:
        return QString();
    }
}

int ProjectOstrel2::nextColorCode(int code, int, int outputIndex)
{
    // Index 14 cycles 1, 2, 3, 4, 1; index 15 goes from 3 to 5; other outputs return from 3 to 1.
    if (code < 3)
        return code + 1;
    if (code == 3 && outputIndex == 14)
        return 4;
    if (code == 3 && outputIndex == 15)
        return 5;
    return 1;
}
