/*
 * Lets a script queue answers and read back the prompts it met, as plain lists and maps. The queue
 * and the record belong to the DzScriptedPrompts base; messages and warnings go through the base
 * first and are then echoed.
 */
#include "dzscriptprompts.h"

#include <QVariantMap>

#include <cstdio>

namespace {

// Indexed by a prompt's kind in asked(), so the order must follow the values of that enumeration.
const char* const kKindNames[] = {"information", "warning",   "question", "openFile",
                                  "saveFile",    "directory", "text"};

void echo(const QString& caption, const QString& text)
{
    std::fprintf(stderr, "dzhost: [%s] %s\n", qPrintable(caption), qPrintable(text));
    std::fflush(stderr);
}

} // namespace

DzScriptPrompts::DzScriptPrompts(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Prompts"));
}

void DzScriptPrompts::answer(const QString& text)
{
    answers.append(text);
}

QVariantList DzScriptPrompts::asked() const
{
    QVariantList list;
    // Qualified because the method asked() hides the base's list of the same name.
    for (const Prompt& p : DzScriptedPrompts::asked) {
        list.append(QVariantMap{{QStringLiteral("kind"), QLatin1String(kKindNames[p.kind])},
                                {QStringLiteral("caption"), p.caption},
                                {QStringLiteral("text"), p.text},
                                {QStringLiteral("answer"), p.answer}});
    }
    return list;
}

void DzScriptPrompts::clear()
{
    DzScriptedPrompts::asked.clear();
    answers.clear();
}

void DzScriptPrompts::information(const QString& caption, const QString& text)
{
    DzScriptedPrompts::information(caption, text);
    echo(caption, text);
}

void DzScriptPrompts::warning(const QString& caption, const QString& text)
{
    DzScriptedPrompts::warning(caption, text);
    echo(caption, text);
}
