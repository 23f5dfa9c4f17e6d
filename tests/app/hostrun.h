#pragma once

// Runs the host program as a user does from a shell and collects what it printed.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct HostRun
{
    // The exit status; -1 when the program crashed or did not finish in time.
    int status = -1;
    QString out;
    QString err;
};

enum class HostDisplay {
    None,      // no display at all and no platform named: what a machine without one gives
    Offscreen, // the offscreen platform, as the tests use
};

// Runs dzhost with args in workDir (the current folder when empty).
inline HostRun runHost(const QStringList& args, HostDisplay display = HostDisplay::None,
                       const QString& workDir = QString(), int timeoutMs = 60000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (display == HostDisplay::Offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(DZHOST_PATH), args);
    HostRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Writes source into dir as the script file name and runs it there with --no-window, no display
// and settings of its own; extra arguments follow. A script that cannot be written gives status
// -1 and says so on err.
inline HostRun runScript(const QTemporaryDir& dir, const QByteArray& source,
                         const QStringList& extra = QStringList(),
                         const QString& name = QStringLiteral("script.js"), int timeoutMs = 60000)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(source) != source.size()) {
        HostRun r;
        r.err = QStringLiteral("cannot write %1").arg(path);
        return r;
    }
    f.close();
    return runHost(QStringList{QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini")),
                               QStringLiteral("--no-window"), QStringLiteral("--script"), path} +
                       extra,
                   HostDisplay::None, dir.path(), timeoutMs);
}

inline HostRun runScript(const QTemporaryDir& dir, const QString& source,
                         const QStringList& extra = QStringList(),
                         const QString& name = QStringLiteral("script.js"), int timeoutMs = 60000)
{
    return runScript(dir, source.toUtf8(), extra, name, timeoutMs);
}
