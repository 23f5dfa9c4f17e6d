#pragma once

// Stands in for the user at the host window's prompts: answers file questions from a queue and
// records every prompt, so no test waits on a dialog. A file question with nothing queued is
// answered as a cancel.
#include "dzhostprompts.h"

#include <QList>
#include <QString>
#include <QStringList>

class ScriptedPrompts : public DzHostPrompts
{
public:
    enum Kind { Warning, OpenQuestion, SaveQuestion };
    struct Prompt
    {
        Kind kind;
        QString caption;
        // The warning's text; for a file question, the folder or file it starts in.
        QString text;
    };

    // The answers to the next file questions, in order.
    QStringList answers;
    // Every prompt so far, in order.
    QList<Prompt> asked;

    void warn(const QString& caption, const QString& text) override
    {
        asked.append({Warning, caption, text});
    }
    QString openFileName(const QString& caption, const QString& dir, const QString&) override
    {
        asked.append({OpenQuestion, caption, dir});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString saveFileName(const QString& caption, const QString& dir, const QString&) override
    {
        asked.append({SaveQuestion, caption, dir});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QList<Prompt> warnings() const
    {
        QList<Prompt> found;
        for (const Prompt& p : asked) {
            if (p.kind == Warning)
                found.append(p);
        }
        return found;
    }
};
