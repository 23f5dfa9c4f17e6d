/*
 * Answers each prompt at once from fixed rules: both kinds of message are printed through say
 * without their caption, and the others return a constant or the caller's default.
 */
#include "dzconsoleprompts.h"

#include <cstdio>

namespace {
void say(const QString& text)
{
    std::fprintf(stderr, "dzhost: %s\n", qPrintable(text));
    std::fflush(stderr);
}
} // namespace

void DzConsolePrompts::information(const QString&, const QString& text)
{
    say(text);
}

void DzConsolePrompts::warning(const QString&, const QString& text)
{
    say(text);
}

// The offered buttons are not looked at, so the caller's default alone decides what an unattended
// run does.
QMessageBox::StandardButton DzConsolePrompts::question(const QString&, const QString&,
                                                       QMessageBox::StandardButtons,
                                                       QMessageBox::StandardButton defaultButton)
{
    return defaultButton;
}

QString DzConsolePrompts::openFileName(const QString&, const QString&, const QString&)
{
    return {};
}

QString DzConsolePrompts::saveFileName(const QString&, const QString&, const QString&)
{
    return {};
}

QString DzConsolePrompts::existingDirectory(const QString&, const QString&)
{
    return {};
}

// A false ok tells a cancelled prompt from an empty text that was entered; ok may be null.
QString DzConsolePrompts::text(const QString&, const QString&, const QString&, bool* ok)
{
    if (ok)
        *ok = false;
    return {};
}
