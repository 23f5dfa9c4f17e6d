/*
 * Builds the common frame of the small dialogs and finds them a place on the screen. The buttons
 * do no more than end the dialog with a result: accept gives 1, the cancel lambda gives 2, and
 * Escape gives Qt's own 0, so a caller can tell the three apart. Placing measures the dialog, so
 * its rows have to be in the grid first.
 */
#include "mvdialoglayout.h"

#include "dzapp.h"
#include "dzmainwindow.h"
#include "mvsharedtext.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

QGridLayout* mvDoneDialogLayout(QDialog* dialog, bool withCancel)
{
    auto* box = new QVBoxLayout(dialog);
    box->setContentsMargins(15, 15, 15, 15);
    auto* grid = new QGridLayout();
    grid->setColumnMinimumWidth(1, 25);
    box->addLayout(grid);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* done = new QPushButton(MvSharedText::done(), dialog);
    buttons->addWidget(done);
    if (withCancel) {
        auto* cancel = new QPushButton(MvSharedText::cancel(), dialog);
        buttons->addWidget(cancel);
        QObject::connect(cancel, &QPushButton::clicked, dialog,
                         [dialog] { dialog->done(kMvDialogCancelled); });
    }
    buttons->addStretch();
    box->addLayout(buttons);
    box->addStretch();
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    return grid;
}

QPoint mvBesidePos(const QRect& area, const QSize& size, const QRect& screen)
{
    const int gap = 8;
    // QRect::right() is the last pixel inside, hence the + 1: an area from 100 with width 400 has
    // right() 499, and x becomes 508.
    int x = area.right() + 1 + gap;
    if (x + size.width() > screen.right() + 1)
        x = area.left() - gap - size.width();
    if (x < screen.left())
        x = screen.right() + 1 - size.width();
    int y = qMin(area.top(), screen.bottom() + 1 - size.height());
    // The top edge is clamped last, so a dialog taller than the screen runs off the bottom and
    // keeps its title bar reachable.
    y = qMax(y, screen.top());
    return QPoint(qMax(x, screen.left()), y);
}

void mvPlaceBesideViewport(QDialog* dialog)
{
    QMainWindow* window = dzApp ? dzApp->getInterface() : nullptr;
    if (!window || !dialog)
        return;
    QWidget* view = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->inherits("DzViewport") && w->isVisible()) {
            view = w;
            break;
        }
    }
    if (!view)
        return;
    // Gives the dialog the size its layout asks for, which the placing below relies on.
    dialog->adjustSize();
    const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
    QScreen* screen = view->screen();
    const QRect room = screen ? screen->availableGeometry() : area;
    dialog->move(mvBesidePos(area, dialog->frameGeometry().size(), room));
}
