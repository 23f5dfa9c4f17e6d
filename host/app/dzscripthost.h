#pragma once

#include <QJSEngine>
#include <QObject>
#include <QString>

class DzHostWindow;
class DzScriptApp;
class DzScriptPrompts;

// Runs host scripts (JavaScript, in Qt's QJSEngine) against the running host. A script sees
// these globals:
//   Scene      the scene (DzScene): its invokable methods, slots and signals
//   App        the host's commands (DzScriptApp)
//   UndoStack  the undo stack (DzUndoStack)
//   Prompts    the scripted answers to every message box and question (DzScriptPrompts)
//   print(...) writes its arguments, separated by spaces, as one line on the standard output
// Objects reached from these (App.findObject, App.findPane, ...) are called through their slots,
// invokable methods and properties, the host's and the plug-in's alike.
//
// While a script runs, every prompt of host and plug-in is answered by Prompts; the prompts in
// place before come back when it ends.
class DzScriptHost : public QObject
{
    Q_OBJECT
public:
    explicit DzScriptHost(DzHostWindow* window, QObject* parent = nullptr);
    ~DzScriptHost() override;

    // Runs the file. Returns 0 when it ran to its end; 1 when it could not be read or stopped on
    // a syntax error or an uncaught exception, after printing "FILE:LINE: message" (or one
    // sentence for an unreadable file) on the error output; the status given to App.quit()
    // when it called that.
    int runFile(const QString& path);
    // Runs source as if read from a file of that name (same results as runFile).
    int run(const QString& source, const QString& fileName);

    QJSEngine* engine() { return &m_engine; }
    // Whether the script ended the run with App.quit().
    bool quitRequested() const;

    // What print() writes (one line, without its newline).
    Q_INVOKABLE void writeLine(const QString& line);

private:
    QJSEngine m_engine;
    DzScriptApp* m_app;
    DzScriptPrompts* m_prompts;
};
