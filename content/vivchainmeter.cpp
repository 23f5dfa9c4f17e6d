// vivchainmeter: measures how the sample library's clips move when chained on a timeline (see
// chainmeter.h) and prints the table.
// Usage: vivchainmeter [--plant-feet off] [CONTENT_FOLDER]
//   (Plant Feet on unless switched off; the content folder this program was built for unless
//   one is given)

#include "chainmeter.h"
#include "dzscene.h"
#include "mvmaster.h"
#include "mvmixerpane.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString content = QStringLiteral(VIVANTO_CONTENT_DIR);
    bool plantFeet = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--plant-feet") && i + 1 < argc) {
            const QString value = QString::fromLocal8Bit(argv[++i]);
            if (value != QLatin1String("on") && value != QLatin1String("off")) {
                std::fprintf(stderr, "vivchainmeter: --plant-feet takes on or off\n");
                return 2;
            }
            plantFeet = value == QLatin1String("on");
        } else {
            content = arg;
        }
    }
    auto pane = std::make_unique<MvMixerPane>();
    pane->master()->setPlantFeet(plantFeet);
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
