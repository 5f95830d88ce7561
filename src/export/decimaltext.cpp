#include "decimaltext.h"

#include <charconv>
#include <cstring>

// std::to_chars is exact and, unlike snprintf, ignores the C locale, so a
// decimal comma can never reach a file.

void AppendDecimal(QByteArray &out, double value, int decimals)
{
    char text[400];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return;
    int length = int(r.ptr - text);
    if (std::memchr(text, '.', std::size_t(length))) {
        while (text[length - 1] == '0')
            --length;
        if (text[length - 1] == '.')
            --length;
    }
    // A tiny negative value rounds to "-0".
    const char *start = (length == 2 && text[0] == '-' && text[1] == '0') ? text + 1 : text;
    out.append(start, length - int(start - text));
}

void AppendInt(QByteArray &out, long long value)
{
    char text[24];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    out.append(text, int(r.ptr - text));
}
