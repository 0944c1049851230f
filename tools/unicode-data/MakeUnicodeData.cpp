// Writes the character names file the status bar's hint and the character map read: section Descriptions,
// one key per named code point in upper-case hexadecimal (at least four digits), the value its name from ICU.
// Code points whose names are only a pattern with the number (CJK ideographs, Tangut and the like) and
// unassigned, private-use and surrogate code points are left out, so the file stays small; the patterns follow
// in section Patterns, one key per run of code points ("3400-4DBF", the first and the last), the value the name
// before the number ("CJK UNIFIED IDEOGRAPH-"), so that those characters have their names too.
#include <unicode/uchar.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kC0[32] = {
    "NULL", "START OF HEADING", "START OF TEXT", "END OF TEXT", "END OF TRANSMISSION", "ENQUIRY", "ACKNOWLEDGE",
    "ALERT (BEL)", "BACKSPACE", "CHARACTER TABULATION", "LINE FEED (LF)", "LINE TABULATION", "FORM FEED (FF)",
    "CARRIAGE RETURN (CR)", "SHIFT OUT", "SHIFT IN", "DATA LINK ESCAPE", "DEVICE CONTROL ONE", "DEVICE CONTROL TWO",
    "DEVICE CONTROL THREE", "DEVICE CONTROL FOUR", "NEGATIVE ACKNOWLEDGE", "SYNCHRONOUS IDLE",
    "END OF TRANSMISSION BLOCK", "CANCEL", "END OF MEDIUM", "SUBSTITUTE", "ESCAPE", "INFORMATION SEPARATOR FOUR",
    "INFORMATION SEPARATOR THREE", "INFORMATION SEPARATOR TWO", "INFORMATION SEPARATOR ONE"};
const char* const kC1[32] = {
    "PADDING CHARACTER", "HIGH OCTET PRESET", "BREAK PERMITTED HERE", "NO BREAK HERE", "INDEX", "NEXT LINE (NEL)",
    "START OF SELECTED AREA", "END OF SELECTED AREA", "CHARACTER TABULATION SET",
    "CHARACTER TABULATION WITH JUSTIFICATION", "LINE TABULATION SET", "PARTIAL LINE FORWARD",
    "PARTIAL LINE BACKWARD", "REVERSE LINE FEED", "SINGLE SHIFT TWO", "SINGLE SHIFT THREE", "DEVICE CONTROL STRING",
    "PRIVATE USE ONE", "PRIVATE USE TWO", "SET TRANSMIT STATE", "CANCEL CHARACTER", "MESSAGE WAITING",
    "START OF GUARDED AREA", "END OF GUARDED AREA", "START OF STRING", "SINGLE GRAPHIC CHARACTER INTRODUCER",
    "SINGLE CHARACTER INTRODUCER", "CONTROL SEQUENCE INTRODUCER", "STRING TERMINATOR", "OPERATING SYSTEM COMMAND",
    "PRIVACY MESSAGE", "APPLICATION PROGRAM COMMAND"};

const char* ControlName(UChar32 c) {
    if (c < 0x20) return kC0[c];
    if (c == 0x7F) return "DELETE";
    if (c >= 0x80 && c < 0xA0) return kC1[c - 0x80];
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <UnicodeData.ini>\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs("[Descriptions]\r\n", out);
    char name[256];
    char key[16];
    struct Run {
        UChar32 First, Last;
        std::string Prefix;
    };
    std::vector<Run> patterns;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        const int8_t type = u_charType(c);
        if (type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE) continue;
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
        if (U_FAILURE(status)) continue;
        if (n == 0) {
            // Control characters have no name of their own; ICU keeps only corrections among the aliases, so
            // their control names stand here.
            const char* control = ControlName(c);
            if (!control) continue;
            n = int32_t(std::strlen(control));
            std::memcpy(name, control, std::size_t(n));
        }
        const std::string s(name, std::size_t(n));
        if (s.find('-') != std::string::npos) {
            // A pattern name ends in the code point's own digits.
            std::snprintf(key, sizeof key, "-%04X", unsigned(c));
            const std::size_t digits = std::strlen(key);
            if (s.size() > digits && s.compare(s.size() - digits, std::string::npos, key) == 0) {
                const std::string prefix = s.substr(0, s.size() - digits + 1);
                if (!patterns.empty() && patterns.back().Last + 1 == c && patterns.back().Prefix == prefix)
                    patterns.back().Last = c;
                else
                    patterns.push_back({c, c, prefix});
                continue;
            }
        }
        std::snprintf(key, sizeof key, "%04X", unsigned(c));
        std::fprintf(out, "%s=%s\r\n", key, s.c_str());
    }
    std::fputs("\r\n[Patterns]\r\n", out);
    for (const Run& r : patterns) std::fprintf(out, "%04X-%04X=%s\r\n", unsigned(r.First), unsigned(r.Last), r.Prefix.c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
