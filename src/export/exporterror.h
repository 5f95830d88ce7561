#pragma once

#include <QString>
#include <stdexcept>

/// A writer's failure: the message names the file and the system's reason and
/// is shown to the user as it stands.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

/// A write that keeps existing files (ReplacePolicy::KeepExisting) found the
/// target's name taken.
class TargetExistsError : public ExportError {
public:
    using ExportError::ExportError;
};
