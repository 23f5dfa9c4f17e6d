#include "hostrun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every example of the script interface's documentation runs as it stands, without a window, in
// a folder of its own, and exits 0.
TEST(ScriptDocs, EveryExampleRuns)
{
    QFile doc(QStringLiteral(VIVANTO_SOURCE_DIR "/docs/scripting.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    const QRegularExpression block(QStringLiteral("```js\\n(.*?)```"),
                                   QRegularExpression::DotMatchesEverythingOption);
    int examples = 0;
    for (auto it = block.globalMatch(text); it.hasNext();) {
        const QString source = it.next().captured(1);
        SCOPED_TRACE(qPrintable(source));
        QTemporaryDir dir;
        const HostRun r = runScript(dir, source.toUtf8(), {}, QStringLiteral("example.js"));
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        ++examples;
    }
    EXPECT_GE(examples, 10);
}

// The script that poses the README's picture still runs (it uses the plug-in's timeline and the
// sample library).
TEST(ScriptDocs, TheReadmePictureScriptRuns)
{
    QTemporaryDir dir;
    const HostRun r = runHost({QStringLiteral("--settings"), dir.filePath(QStringLiteral("s.ini")),
                               QStringLiteral("--no-window"), QStringLiteral("--script"),
                               QStringLiteral("docs/screenshot.js")},
                              HostDisplay::None, QStringLiteral(VIVANTO_SOURCE_DIR));
    EXPECT_EQ(r.status, 0) << qPrintable(r.err);
}
