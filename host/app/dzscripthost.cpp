/*
 * Keeps one JavaScript engine, puts the host's objects into it as globals and turns the outcome of
 * a script into an exit status. A file is read whole and handed to run(), which swaps in the
 * scripted prompts, evaluates the text and then looks at the App object's quit status before the
 * result. The engine outlives a run, so globals left by one script are there for the next.
 */
#include "dzscripthost.h"

#include "dzhostwindow.h"
#include "dzprompts.h"
#include "dzscene.h"
#include "dzscriptapp.h"
#include "dzscriptprompts.h"
#include "dzundostack.h"

#include <QFile>

#include <cstdio>

DzScriptHost::DzScriptHost(DzHostWindow* window, QObject* parent)
    : QObject(parent), m_app(new DzScriptApp(window, &m_engine, this)),
      m_prompts(new DzScriptPrompts(this))
{
    m_engine.installExtensions(QJSEngine::ConsoleExtension);
    QJSValue global = m_engine.globalObject();
    // The host's objects stay the host's; the script's collector must never delete them.
    for (QObject* o : {static_cast<QObject*>(dzScene.get()),
                       static_cast<QObject*>(dzUndoStack.get()), static_cast<QObject*>(m_app),
                       static_cast<QObject*>(m_prompts), static_cast<QObject*>(this)})
        QJSEngine::setObjectOwnership(o, QJSEngine::CppOwnership);
    global.setProperty(QStringLiteral("Scene"), m_engine.newQObject(dzScene.get()));
    global.setProperty(QStringLiteral("UndoStack"), m_engine.newQObject(dzUndoStack.get()));
    global.setProperty(QStringLiteral("App"), m_engine.newQObject(m_app));
    global.setProperty(QStringLiteral("Prompts"), m_engine.newQObject(m_prompts));
    // print() takes any number of arguments, which an invokable method cannot.
    const QJSValue makePrint = m_engine.evaluate(QStringLiteral(
        "(function (host) { return function () {"
        "  host.writeLine(Array.prototype.map.call(arguments, String).join(' ')); }; })"));
    // The wrapper holds on to this object, so print(1, "a") reaches writeLine() as the single
    // string "1 a".
    global.setProperty(QStringLiteral("print"), makePrint.call({m_engine.newQObject(this)}));
}

DzScriptHost::~DzScriptHost() = default;

bool DzScriptHost::quitRequested() const
{
    return m_app->quitStatus() >= 0;
}

void DzScriptHost::writeLine(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    // A piped stdout is buffered in blocks; flushing each line keeps it in order with the messages
    // on stderr.
    std::fflush(stdout);
}

int DzScriptHost::runFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "dzhost: The script \"%s\" cannot be read: %s.\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return 1;
    }
    return run(QString::fromUtf8(file.readAll()), path);
}

int DzScriptHost::run(const QString& source, const QString& fileName)
{
    DzPromptsScope scope(m_prompts);
    // An interrupted engine aborts whatever it is given until this is reset, so a later run would
    // not start.
    m_engine.setInterrupted(false);
    const QJSValue result = m_engine.evaluate(source, fileName, 1);
    // Looked at before the error: a status the script asked for wins over an error result.
    if (m_app->quitStatus() >= 0)
        return m_app->quitStatus();
    if (result.isError()) {
        std::fprintf(stderr, "%s:%d: %s\n", qPrintable(fileName),
                     result.property(QStringLiteral("lineNumber")).toInt(),
                     qPrintable(result.toString()));
        return 1;
    }
    return 0;
}
