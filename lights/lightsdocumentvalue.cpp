/*
 * Runs the lights document reader on a copy of `base` and hands the result on as a DocumentValue:
 * the configuration, the version and build, and the problems folded into one warning.
 */
#include "lightsdocumentvalue.h"

#include "documentnumbers.h"
#include "lightsdocument.h"

#include <QCoreApplication>

std::unique_ptr<DocumentValue> LightsDocumentValue::read(const QDomDocument &document, const LightsConfig &base)
{
    auto value = std::make_unique<LightsDocumentValue>();
    value->config = base;
    const LightsDocument::ReadResult result = LightsDocument::read(document, &value->config);
    value->version = result.version;
    value->build = result.build;
    // An early end needs no flag here: its reason is the last problem.
    value->problems = result.problems;
    if (!value->problems.isEmpty()) {
        value->warning = QCoreApplication::translate("ProjectLights",
            "Файл проекта прочитан не полностью: непрочитанные параметры оставлены по умолчанию, проверьте "
            "проект перед сохранением. %1")
                             .arg(DocumentNumbers::problemSummary(value->problems));
    }
    return value;
}
