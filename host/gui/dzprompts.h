#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

// Every message box, question, file dialog and text input of the host and of plug-ins goes
// through the prompts installed here, so the application can run without a person: tests and
// scripts install a DzScriptedPrompts that records each prompt and answers from a queue.
//
// Dialogs are modal and have no parent widget, as the plug-in's message boxes are specified.
class DzPrompts
{
public:
    virtual ~DzPrompts();

    // A message the user acknowledges. information is neutral, warning tells of a failure.
    virtual void information(const QString& caption, const QString& text) = 0;
    virtual void warning(const QString& caption, const QString& text) = 0;
    // A question with the given buttons; returns the button chosen. Whoever cannot answer (a
    // closed dialog, an empty script queue) gets defaultButton.
    virtual QMessageBox::StandardButton
    question(const QString& caption, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QMessageBox::StandardButton defaultButton = QMessageBox::No) = 0;
    // A file to read or to write, starting in dir (a folder, or a file name in it), offering the
    // filter's types ("vivBlocks (*.mva)"). Empty when the user cancels.
    virtual QString openFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // A folder; empty when the user cancels.
    virtual QString existingDirectory(const QString& caption, const QString& dir) = 0;
    // A line of text; *ok (when given) tells whether the user confirmed. Empty on cancel.
    virtual QString text(const QString& caption, const QString& label, const QString& initial,
                         bool* ok = nullptr) = 0;
};

// The prompts in use: the ones installed with dzSetPrompts, else the Qt dialogs.
DzPrompts* dzPrompts();
// Installs prompts (not owned; they must stay until replaced). null puts the Qt dialogs back.
void dzSetPrompts(DzPrompts* prompts);

// The Qt dialogs (QMessageBox, QFileDialog, QInputDialog), without a parent.
class DzDialogPrompts : public DzPrompts
{
public:
    void information(const QString& caption, const QString& text) override;
    void warning(const QString& caption, const QString& text) override;
    QMessageBox::StandardButton question(const QString& caption, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    QString text(const QString& caption, const QString& label, const QString& initial,
                 bool* ok) override;
};

// Stands in for the user: records every prompt and answers from one queue, oldest answer first.
//
// - A question takes the next answer and matches it against the offered buttons by their
//   English name ("Yes", "No", "Cancel", "Ok", "Save", "Discard", case-insensitive); an answer
//   that names no offered button, or an empty queue, gives the question's default button.
// - A file, folder or text question takes the next answer as the result; an empty queue is a
//   cancel (empty result, *ok false).
// - Messages take no answer.
class DzScriptedPrompts : public DzPrompts
{
public:
    enum Kind { Information, Warning, Question, OpenFile, SaveFile, Directory, Text };
    struct Prompt
    {
        Kind kind;
        QString caption;
        // The message or question; for a file or folder question the folder it starts in; for a
        // text question its label.
        QString text;
        // What was answered: the button's name, the file, folder or text; empty for a message or
        // a cancel.
        QString answer;
    };

    // Answers for the coming questions, in order.
    QStringList answers;
    // Every prompt so far, in order.
    QList<Prompt> asked;

    // The prompts of one kind, in order.
    QList<Prompt> ofKind(Kind kind) const;
    // The name of a standard button ("Yes"), and the button of a name (NoButton when none).
    static QString buttonName(QMessageBox::StandardButton button);
    static QMessageBox::StandardButton buttonFromName(const QString& name);

    void information(const QString& caption, const QString& text) override;
    void warning(const QString& caption, const QString& text) override;
    QMessageBox::StandardButton question(const QString& caption, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QString openFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    QString text(const QString& caption, const QString& label, const QString& initial,
                 bool* ok) override;

private:
    QString takeAnswer(Kind kind, const QString& caption, const QString& text);
};

// Installs prompts for its lifetime and puts the previous ones back when it ends.
class DzPromptsScope
{
public:
    explicit DzPromptsScope(DzPrompts* prompts);
    ~DzPromptsScope();
    DzPromptsScope(const DzPromptsScope&) = delete;
    DzPromptsScope& operator=(const DzPromptsScope&) = delete;

private:
    DzPrompts* m_previous;
};
