// vivchainmeter: measures how the sample library's clips move when chained on a timeline (see
// chainmeter.h) and prints the table.
// Usage: vivchainmeter [CONTENT_FOLDER]   (default: the content folder this program was built for)

#include "chainmeter.h"
#include "dzscene.h"
#include "mvmixerpane.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString content =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VIVANTO_CONTENT_DIR);
    auto pane = std::make_unique<MvMixerPane>();
    std::vector<MvChainReport> reports;
    for (const MvChain& chain : mvSampleChains()) {
        reports.push_back(mvMeasureChain(pane->master(), content, chain));
        if (reports.back().frames == 0) {
            std::fprintf(stderr, "vivchainmeter: cannot put %s on a timeline\n",
                         qPrintable(chain.name));
            return 1;
        }
    }
    std::fputs(qPrintable(mvChainTable(reports)), stdout);
    pane.reset();
    dzScene->clear();
    return 0;
}
