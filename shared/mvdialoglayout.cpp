#include "mvdialoglayout.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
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
    auto* done = new QPushButton(QStringLiteral("Done"), dialog);
    buttons->addWidget(done);
    if (withCancel) {
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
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
