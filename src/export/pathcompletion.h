#pragma once

#include <QString>

/// The extension of `path`: the part of its file name (what follows the last
/// "/" or "\\" or drive colon) from the last "." on, the dot included. A name
/// without a dot has none (empty result); a name ending in a dot has ".".
QString ExtensionOf(const QString &path);

/// `path` with `extension` (".png") appended when it has none; an existing
/// extension is kept whatever it is.
QString CompleteExtension(const QString &path, const QString &extension);

/// A writer's own completion: an empty path becomes `fallbackName`, then the
/// extension rule above applies.
QString CompletePath(const QString &path, const QString &fallbackName, const QString &extension);
