#pragma once

#include <QValidator>

class QLabel;
class QLineEdit;

// The program name's editor of every kind: it takes only a name the
// controller and the project's file hold as it is (ProgramName::refusal). A
// typed or pasted text it refuses leaves the field as it was, and the reason
// label beside the field says why; the next edit it takes hides the reason.
class ProgramNameValidator : public QValidator
{
    Q_OBJECT

public:
    // Installs itself on `edit` (its parent) and shows its reasons in `reason`.
    ProgramNameValidator(QLineEdit *edit, QLabel *reason);

    State validate(QString &input, int &position) const override;

signals:
    // A text was refused, with why; empty when a text was taken.
    void reasonChanged(const QString &reason) const;
};
