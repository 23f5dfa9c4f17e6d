/*
 * Formats values as JSON text and reports failures, with the message for people on stderr and the
 * exit status as the return value.
 */
#include "cliout.h"

#include <cmath>
#include <cstdio>

int usageError(const std::string& message)
{
    std::fprintf(stderr, "vivclip: %s\nTry 'vivclip --help'.\n", message.c_str());
    return kExitUsage;
}

int failed(const std::string& reason)
{
    std::fputs("{\"ok\": false}\n", stdout);
    std::fprintf(stderr, "vivclip: %s\n", reason.c_str());
    return kExitFailed;
}

std::string jsonString(const std::string& s)
{
    std::string out = "\"";
    // Read as unsigned, bytes from 0x80 up are not taken for control characters, so UTF-8 text
    // passes through unchanged.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string jsonFloat(float v)
{
    if (!std::isfinite(v))
        return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string jsonNumber(double v, int digits)
{
    if (!std::isfinite(v))
        return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}
