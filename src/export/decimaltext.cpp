#include "decimaltext.h"

#include <cstdio>
#include <cstring>

void AppendDecimal(QByteArray &out, double value, int decimals)
{
    char text[64];
    int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (length <= 0 || length >= int(sizeof text))
        return;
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
