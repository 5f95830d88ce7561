#pragma once

#include <QIcon>

/// An icon from the desktop's theme when it has `themeName`, otherwise the
/// program's own compiled-in ":/icons/<name>.png", so no button is ever blank.
QIcon ProgramIcon(const char *name, const char *themeName = nullptr);

/// Makes the compiled-in pictures (":/icons/...") available; idempotent.
void InitProgramResources();
