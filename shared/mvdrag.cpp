#include "mvdrag.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace {
MvDragRunner gRunner = nullptr;
} // namespace

Qt::DropAction mvRunTextDrag(QWidget* source, const QString& text)
{
    // The drag deletes itself once it ends; the runner for tests is handed a live one.
    auto* drag = new QDrag(source);
    drag->setObjectName(text);
    auto* mime = new QMimeData;
    mime->setText(text);
    drag->setMimeData(mime);
    if (gRunner) {
        const Qt::DropAction result = gRunner(drag);
        delete drag;
        return result;
    }
    return drag->exec(Qt::CopyAction);
}

void mvSetDragRunnerForTests(MvDragRunner runner)
{
    gRunner = runner;
}

MvClipTile* mvClipTileOf(QObject* source)
{
    return dynamic_cast<MvClipTile*>(source);
}
