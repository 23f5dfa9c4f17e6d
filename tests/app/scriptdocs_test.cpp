#include "hostrun.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// What an example says it prints: for each line of its source (counted from 1), the text of the
// comment after a print on that line, or of a comment line right below a print that has none.
struct ExpectedPrints
{
    QString source; // the example with every such print reporting its line
    QMap<int, QString> values;
};

// A print whose values the comment gives reports them behind a marker and its line, so the output
// can be matched to the comment whatever else the example prints.
ExpectedPrints instrument(const QString& example)
{
    static const QRegularExpression printCall(QStringLiteral("\\bprint\\("));
    static const QRegularExpression trailing(QStringLiteral("^(.*\\);)\\s*//\\s?(.*)$"));
    static const QRegularExpression commentLine(QStringLiteral("^\\s*//\\s?(.*)$"));
    ExpectedPrints e;
    const QStringList lines = example.split(QLatin1Char('\n'));
    QStringList out;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.contains(printCall)) {
            const auto m = trailing.match(line);
            QString value;
            if (m.hasMatch() && m.captured(1).contains(printCall))
                value = m.captured(2);
            else if (i + 1 < lines.size() && commentLine.match(lines[i + 1]).hasMatch())
                value = commentLine.match(lines[i + 1]).captured(1);
            if (!value.isEmpty()) {
                e.values.insert(i + 1, value.trimmed());
                line.replace(printCall, QStringLiteral("__docPrint(%1, ").arg(i + 1));
            }
        }
        out << line;
    }
    // On the first line, so that the host's error messages keep the example's line numbers.
    e.source = QStringLiteral("function __docPrint(line) { print('\\u0001' + line + '\\u0001' + "
                              "Array.prototype.slice.call(arguments, 1).map(String).join(' ')); } ") +
               out.join(QLatin1Char('\n'));
    return e;
}

// Every example of the script interface's documentation runs as it stands, without a window, in
// a folder of its own, exits 0, and prints what its comments say, each time the print runs.
TEST(ScriptDocs, EveryExampleRunsAndPrintsWhatItsCommentsSay)
{
    QFile doc(QStringLiteral(VIVANTO_SOURCE_DIR "/docs/scripting.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    const QRegularExpression block(QStringLiteral("```js\\n(.*?)```"),
                                   QRegularExpression::DotMatchesEverythingOption);
    int examples = 0;
    int checked = 0;
    for (auto it = block.globalMatch(text); it.hasNext();) {
        const QString source = it.next().captured(1);
        SCOPED_TRACE(qPrintable(source));
        const ExpectedPrints expected = instrument(source);
        QTemporaryDir dir;
        const HostRun r = runScript(dir, expected.source.toUtf8(), {}, QStringLiteral("example.js"));
        EXPECT_EQ(r.status, 0) << qPrintable(r.err);
        QMap<int, int> seen;
        for (const QString& outLine : r.out.split(QLatin1Char('\n'))) {
            if (!outLine.startsWith(QChar(1)))
                continue;
            const int end = outLine.indexOf(QChar(1), 1);
            const int line = outLine.mid(1, end - 1).toInt();
            ++seen[line];
            EXPECT_EQ(outLine.mid(end + 1).trimmed().toStdString(), expected.values.value(line).toStdString())
                << "line " << line << " of the example";
        }
        for (auto v = expected.values.cbegin(); v != expected.values.cend(); ++v) {
            EXPECT_GT(seen.value(v.key()), 0)
                << "line " << v.key() << " never printed \"" << qPrintable(v.value()) << '"';
            ++checked;
        }
        ++examples;
    }
    EXPECT_GE(examples, 10);
    EXPECT_GE(checked, 50);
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
