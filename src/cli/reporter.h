#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

/// Messages on standard error, "tessaly: FILE:LINE: MESSAGE" or "tessaly:
/// MESSAGE", and the batch's progress line. The progress line is drawn only
/// when standard error is a terminal and it is wanted; it is rewritten in
/// place (CR) at most ten times a second, cleared before a message is
/// printed and drawn again after it. Single-threaded: the batch calls it from
/// the reading thread only.
class Reporter {
public:
    explicit Reporter(bool progressWanted);
    ~Reporter();
    Reporter(const Reporter &) = delete;
    Reporter &operator=(const Reporter &) = delete;

    /// "tessaly: MESSAGE", or "tessaly: FILE: MESSAGE" / "tessaly: FILE:LINE:
    /// MESSAGE" when `file` is given (and `line` is above 0).
    void Message(const QString &message, const QString &file = QString(), qint64 line = 0);

    /// Whether a progress line is drawn.
    bool ShowsProgress() const { return m_progress; }
    /// The count of items, when known before they are made (0: unknown).
    void SetTotal(qint64 total) { m_total = total; }
    /// Counts one finished item and redraws the line when it is due.
    void ItemDone();
    /// Removes the progress line, for the end of the batch.
    void EndProgress();

private:
    void Draw();
    void Clear();

    bool m_progress;
    bool m_drawn = false;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_lastDraw = 0; ///< the first line after 100 ms, when the rate means something
    QElapsedTimer m_clock;
};

/// The text of the stream name for messages: "stdin" for "-".
QString StreamName(const QString &path);
