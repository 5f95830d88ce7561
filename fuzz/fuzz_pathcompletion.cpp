// The path completion rule with any path a save dialog or a caller can hand in.
//
// Invariants: the extension is the path's own tail, from a dot of the file
// name on; completion only ever appends, appends the format's extension
// exactly when the name has none, and is idempotent; an empty path becomes
// the fallback name, completed the same way.
#include "export/pathcompletion.h"
#include "fuzzinput.h"

namespace {

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\' || c == u':';
}

/// The file-name part of `path`: what follows its last separator.
QString FileName(const QString &path)
{
    qsizetype start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    return path.mid(start);
}

void CheckExtension(const QString &path)
{
    const QString extension = ExtensionOf(path);
    const QString name = FileName(path);
    if (extension.isEmpty()) {
        FUZZ_CHECK(!name.contains(u'.'), "a name with a dot has no extension");
        return;
    }
    FUZZ_CHECK(extension.startsWith(u'.'), "an extension without its dot");
    FUZZ_CHECK(path.endsWith(extension), "the extension is not the path's tail");
    FUZZ_CHECK(name.endsWith(extension), "the extension reaches beyond the file name");
    FUZZ_CHECK(!extension.mid(1).contains(u'.'), "the extension does not start at the last dot");
}

void CheckCompletion(const QString &path, const QString &extension)
{
    const QString completed = CompleteExtension(path, extension);
    FUZZ_CHECK(completed.startsWith(path), "completion changed the path instead of appending");
    if (ExtensionOf(path).isEmpty()) {
        FUZZ_CHECK(completed == path + extension, "a name without extension did not get the format's");
        FUZZ_CHECK(ExtensionOf(completed) == extension, "the appended extension is not read back");
    } else {
        FUZZ_CHECK(completed == path, "an existing extension was not kept");
    }
    FUZZ_CHECK(CompleteExtension(completed, extension) == completed, "completion is not idempotent");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    // The extensions the writers append and the fallback names they use.
    static const char *const extensions[] = {".bmp", ".jpg", ".png", ".gif", ".tif", ".emf", ".wmf"};
    static const char *const fallbacks[] = {"default.bmp", "default.jpg", "default.png", "default.gif",
                                            "default.tiff", "default.emf", "", "noext"};
    const QString extension = QString::fromLatin1(in.Pick(extensions));
    const QString fallback = QString::fromLatin1(in.Pick(fallbacks));
    const uint8_t how = in.Byte();
    const QString path = in.Text(in.Rest(), how);

    CheckExtension(path);
    CheckExtension(fallback);
    CheckCompletion(path, extension);

    const QString written = CompletePath(path, fallback, extension);
    if (path.isEmpty())
        FUZZ_CHECK(written == CompleteExtension(fallback, extension), "an empty path did not take the fallback");
    else
        FUZZ_CHECK(written == CompleteExtension(path, extension), "a path was not completed by the rule");
    FUZZ_CHECK(!written.isEmpty(), "a completed path is empty");
    return 0;
}
