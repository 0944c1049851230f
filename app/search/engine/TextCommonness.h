// Rough frequency of a character in source code and prose: a text is looked for through its rarest character.
#pragma once

#include <cstring>

namespace SearchText {

inline int Commonness(char16_t c)
{
    if (c == u' ')
        return 100;
    if (c >= u'a' && c <= u'z') {
        static const char order[] = "etaoinsrhldcumfpgwybvkxjqz";
        return 80 - int(std::strchr(order, char(c)) - order);
    }
    // "_" joins the words of most names in code: about four times as frequent as "(" in C sources.
    if (c == u'_')
        return 40;
    if (c != 0 && c < 0x80 && std::strchr("(),;.=*/-\":{}<>#'[]&+!", char(c)))
        return c == u'(' || c == u')' || c == u',' ? 32 : 30;
    if (c >= u'0' && c <= u'9')
        return 25;
    // Capitals in the order of the small letters, all rarer than those: "X" before the "E" of "EXPORT".
    if (c >= u'A' && c <= u'Z') {
        static const char order[] = "ETAOINSRHLDCUMFPGWYBVKXJQZ";
        return 22 - int(std::strchr(order, char(c)) - order) / 2;
    }
    return 10;
}

}  // namespace SearchText
