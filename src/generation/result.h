#pragma once

#include <QString>
#include <optional>
#include <utility>

/// What a step gives back at the core's boundaries: a value, or the one
/// sentence for the user that says why there is none. The one failure style
/// of the headless core for refusals the caller is expected to meet (a file
/// too large, a name the format cannot take, a text the encoder refuses);
/// writers raise ExportError instead, and lack of memory stays
/// std::bad_alloc.
///
/// Build a success from the value (`return text;`, `return Done{};`), a failure with
/// Failed{message} (`return Failed{QStringLiteral("...")};`). The message of
/// a failure is never empty.
struct Failed {
    QString Error;
};

/// The value of a step that has nothing to give back but its success.
struct Done {};

template <typename T = Done>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failed failure) : m_error(std::move(failure.Error))
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("failed");
    }

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }
    /// The value; only on success.
    const T &Value() const { return *m_value; }
    T &Value() { return *m_value; }
    /// The sentence; empty exactly on success.
    const QString &Error() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};
