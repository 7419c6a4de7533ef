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

// Takes a document text into a project the way the open road takes a file
// once it has the new project, for the tests that look at one project
// through the whole open: the kind's registered reader (or `read`, for a
// kind the test does not register) reads the text over a new project's
// values, the project applies the value, the kind's hooks run when the
// project is its window's, the project takes the opened state and the
// window is warned of what was not taken. False, with the project as it
// was, when the text does not parse, no reader is found or the project
// refuses the value.
bool openDocumentText(Project &project, const QString &text, const DocumentReader &read = DocumentReader());

} // namespace testsupport
