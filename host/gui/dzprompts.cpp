/*
 * Puts messages and questions to the user through a replaceable object, so callers of dzPrompts()
 * work alike with real dialogs and with scripted answers. gInstalled selects the object in use,
 * and null means the built-in Qt dialogs. The scripted version takes answers from the front of its
 * list and logs each prompt in asked. DzPromptsScope installs an object for its own lifetime and
 * then puts the former one back, so nested scopes must end in reverse order.
 */
#include "dzprompts.h"

#include <QFileDialog>
#include <QInputDialog>

namespace {

// Not owned: nothing here deletes it, so an installed object must stay alive until it is replaced.
DzPrompts* gInstalled = nullptr;

struct ButtonName
{
    QMessageBox::StandardButton button;
    const char* name;
};

// Serves both directions of the name lookup. A button missing here is logged with an empty name
// and cannot be named in a script.
const ButtonName kButtonNames[] = {
    {QMessageBox::Yes, "Yes"},           {QMessageBox::No, "No"},
    {QMessageBox::Cancel, "Cancel"},     {QMessageBox::Ok, "Ok"},
    {QMessageBox::Save, "Save"},         {QMessageBox::Discard, "Discard"},
    {QMessageBox::YesToAll, "YesToAll"}, {QMessageBox::NoToAll, "NoToAll"},
};

} // namespace

DzPrompts::~DzPrompts() = default;

DzPrompts* dzPrompts()
{
    // Built on the first call and kept until the program ends, so it needs no installing.
    static DzDialogPrompts dialogs;
    return gInstalled ? gInstalled : &dialogs;
}

// Affects later dzPrompts() calls; a pointer fetched before still leads to the former object. Null
// brings the Qt dialogs back.
void dzSetPrompts(DzPrompts* prompts)
{
    gInstalled = prompts;
}

// --- Qt dialogs ---

void DzDialogPrompts::information(const QString& caption, const QString& text)
{
    QMessageBox::information(nullptr, caption, text);
}

void DzDialogPrompts::warning(const QString& caption, const QString& text)
{
    QMessageBox::warning(nullptr, caption, text);
}

QMessageBox::StandardButton DzDialogPrompts::question(const QString& caption, const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    const QMessageBox::StandardButton chosen =
        QMessageBox::question(nullptr, caption, text, buttons, defaultButton);
    // Closing the box by its frame gives Escape's button, or none at all.
    return chosen == QMessageBox::NoButton ? defaultButton : chosen;
}

QString DzDialogPrompts::openFileName(const QString& caption, const QString& dir,
                                      const QString& filter)
{
    // An empty result means the user cancelled; the scripted version gives the same once its
    // answers run out.
    return QFileDialog::getOpenFileName(nullptr, caption, dir, filter);
}

QString DzDialogPrompts::saveFileName(const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return QFileDialog::getSaveFileName(nullptr, caption, dir, filter);
}

QString DzDialogPrompts::existingDirectory(const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(nullptr, caption, dir);
}

QString DzDialogPrompts::text(const QString& caption, const QString& label, const QString& initial,
                              bool* ok)
{
    // A local flag, because ok may be null while the return value depends on the outcome as well.
    bool accepted = false;
    const QString result =
        QInputDialog::getText(nullptr, caption, label, QLineEdit::Normal, initial, &accepted);
    if (ok)
        *ok = accepted;
    return accepted ? result : QString();
}

// --- Scripted ---

QList<DzScriptedPrompts::Prompt> DzScriptedPrompts::ofKind(Kind kind) const
{
    QList<Prompt> found;
    for (const Prompt& p : asked) {
        if (p.kind == kind)
            found.append(p);
    }
    return found;
}

QString DzScriptedPrompts::buttonName(QMessageBox::StandardButton button)
{
    for (const ButtonName& b : kButtonNames) {
        if (b.button == button)
            return QString::fromLatin1(b.name);
    }
    return {};
}

// Case does not matter, so "yestoall" gives YesToAll. An unknown name gives NoButton, which
// question() treats as no usable answer.
QMessageBox::StandardButton DzScriptedPrompts::buttonFromName(const QString& name)
{
    for (const ButtonName& b : kButtonNames) {
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return b.button;
    }
    return QMessageBox::NoButton;
}

// Messages need no reply, so they are logged and leave answers untouched.
void DzScriptedPrompts::information(const QString& caption, const QString& text)
{
    asked.append({Information, caption, text, QString()});
}

void DzScriptedPrompts::warning(const QString& caption, const QString& text)
{
    asked.append({Warning, caption, text, QString()});
}

// An answer counts only if it names a button on offer. With Yes and No offered and No as default,
// "yes" gives Yes, while "Save" or an empty list gives No.
QMessageBox::StandardButton DzScriptedPrompts::question(const QString& caption, const QString& text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox::StandardButton chosen = defaultButton;
    if (!answers.isEmpty()) {
        // Taken off the list even if it proves unusable, so later answers stay in line with their
        // prompts.
        const QMessageBox::StandardButton named = buttonFromName(answers.takeFirst());
        if (named != QMessageBox::NoButton && buttons.testFlag(named))
            chosen = named;
    }
    // Logs the button returned, not the scripted word, so a fallback appears under the default's
    // name.
    asked.append({Question, caption, text, buttonName(chosen)});
    return chosen;
}

// Uses up one answer per prompt and logs it. With none left the prompt is still logged, with a
// null answer.
QString DzScriptedPrompts::takeAnswer(Kind kind, const QString& caption, const QString& text)
{
    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
    asked.append({kind, caption, text, answer});
    return answer;
}

// The start directory is logged in place of a text; the filter is ignored.
QString DzScriptedPrompts::openFileName(const QString& caption, const QString& dir, const QString&)
{
    return takeAnswer(OpenFile, caption, dir);
}

QString DzScriptedPrompts::saveFileName(const QString& caption, const QString& dir, const QString&)
{
    return takeAnswer(SaveFile, caption, dir);
}

QString DzScriptedPrompts::existingDirectory(const QString& caption, const QString& dir)
{
    return takeAnswer(Directory, caption, dir);
}

QString DzScriptedPrompts::text(const QString& caption, const QString& label, const QString&,
                                bool* ok)
{
    // Must be read before takeAnswer() removes the entry: with one answer left, a later test would
    // report an answered prompt as cancelled.
    const bool had = !answers.isEmpty();
    const QString answer = takeAnswer(Text, caption, label);
    if (ok)
        *ok = had;
    return answer;
}

// --- Scope ---

DzPromptsScope::DzPromptsScope(DzPrompts* prompts) : m_previous(gInstalled)
{
    // m_previous already holds the former pointer, as member initialisers run before the body.
    dzSetPrompts(prompts);
}

DzPromptsScope::~DzPromptsScope()
{
    dzSetPrompts(m_previous);
}
