#pragma once

#include "dzprompts.h"

#include <QObject>
#include <QVariantList>

// What stands in for the user while a script runs: a DzScriptedPrompts installed for the whole
// run (nothing ever waits on a dialog), shown to scripts as the "Prompts" object. Messages are
// also written to the error output ("dzhost: [caption] text"), so a script's reader sees what a
// user would have been told.
class DzScriptPrompts : public QObject, public DzScriptedPrompts
{
    Q_OBJECT
public:
    explicit DzScriptPrompts(QObject* parent = nullptr);

    // Queues an answer for the next question: a button's name ("Yes", "No", "Save", "Discard",
    // "Cancel", "Ok"), a file or folder name, or a text.
    Q_INVOKABLE void answer(const QString& text);
    // Every prompt so far, oldest first: {kind, caption, text, answer}, kind one of
    // "information", "warning", "question", "openFile", "saveFile", "directory", "text".
    Q_INVOKABLE QVariantList asked() const;
    // Forgets the prompts asked so far and the answers not yet taken.
    Q_INVOKABLE void clear();

    void information(const QString& caption, const QString& text) override;
    void warning(const QString& caption, const QString& text) override;
};
