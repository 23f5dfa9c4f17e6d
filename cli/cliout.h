#pragma once
// What every vivclip command shares: JSON text, the exit statuses and how failures are told.

#include <string>

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// "vivclip: message" and the hint on stderr; status 2.
int usageError(const std::string& message);
// {"ok": false} on stdout, "vivclip: reason" on stderr; status 1.
int failed(const std::string& reason);

// A JSON string through the toolkit's JSON writer: valid UTF-8 (bytes that are not UTF-8 read
// as Latin-1), every control character escaped.
std::string jsonString(const std::string& s);
// Nine significant digits: every float reads back exactly. JSON has no infinities: null.
std::string jsonFloat(float v);
// Doubles for measured figures, with `digits` significant digits; null when not finite.
std::string jsonNumber(double v, int digits = 6);
