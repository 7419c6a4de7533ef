#pragma once

#include <QDomDocument>
#include <QString>

#include <functional>
#include <memory>

class DocumentValue;
class Project;

namespace testsupport {

// A kind's reader of a parsed document, as its registration holds it.
using DocumentReader = std::function<std::unique_ptr<DocumentValue>(const QDomDocument &)>;

// Takes a document text into a project through the open road's own steps,
// for the tests that look at one project through the whole open: the
// outline parses the text, the kind's registered reader (or `read`, for a
// kind the test does not register) reads it over a new project's values,
// the road's last step (DocumentRoads::take) has the project take the value,
// and the window is warned of what was not taken. False, with the project as
// it was, when the text does not parse, no reader is found or the project
// refuses the value.
bool openDocumentText(Project &project, const QString &text, const DocumentReader &read = DocumentReader());

} // namespace testsupport
