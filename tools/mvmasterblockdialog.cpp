/*
 * Builds the block parameter dialog from the mvBlockParameters() table and registers the function
 * that runs it. Each table entry supplies a label, a way to read the block's value and the layout
 * slot its control drives, so a changed value goes from the control straight to the layout. The
 * dialog reads the block only while it is being built.
 */
#include "mvmasterblockdialog.h"

#include "clipstore.h"
#include "mvblockparameters.h"
#include "mvdialoglayout.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"
#include "mvtimelinelinks.h"
#include "mvtimelinetext.h"
#include "mvtoolstext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

using namespace vivengine;

MvMasterBlockDialog::MvMasterBlockDialog(MvMasterLayout*, MvMasterBlock* block)
    : QDialog(nullptr), m_block(block)
{
    setWindowTitle(MvToolsText::vivBlockParameters());
    QGridLayout* grid = mvDoneDialogLayout(this, true);

    const MvBlock& b = *block->block();
    MvMasterLayout* layout = block->layout();
    auto* name = new QLabel(QString::fromStdString(b.mName), this);
    grid->addWidget(new QLabel(MvToolsText::nameLabel(), this), 0, 0, Qt::AlignRight);
    grid->addWidget(name, 0, 2);

    int row = 1;
    for (const MvBlockParameter& p : mvBlockParameters()) {
        grid->addWidget(new QLabel(MvTimelineText::tableText(p.label), this), row, 0,
                        Qt::AlignRight);
        if (p.kind == MvBlockParameter::Check) {
            auto* check = new QCheckBox(this);
            check->setChecked(p.value(b) != 0);
            grid->addWidget(check, row, 2);
            // Wired once filled, so filling the control sets nothing.
            connect(check, &QCheckBox::toggled, layout, p.checkSlot);
        } else {
            auto* spin = new QSpinBox(this);
            // The range must come before the value: a new QSpinBox allows 0 to 99, so a value of
            // 250 set first would be cut to 99.
            spin->setRange(p.minimum, p.maximum);
            spin->setSingleStep(p.step);
            spin->setSuffix(QLatin1String(p.suffix));
            spin->setValue(p.value(b));
            grid->addWidget(spin, row, 2);
            connect(spin, &QSpinBox::valueChanged, layout, p.spinSlot);
        }
        ++row;
    }

    if (layout->selection().size() > 1)
        name->setText(MvToolsText::multipleSelected());
}

MvMasterBlockDialog::~MvMasterBlockDialog() = default;

namespace {

// A block's "Properties" runs this dialog modally; Cancel gives the changes up.
bool runBlockDialog(MvMasterLayout* layout, MvMasterBlock* block)
{
    MvMasterBlockDialog dialog(layout, block);
    mvPlaceBesideViewport(&dialog);
    return dialog.exec() != kMvDialogCancelled;
}

// Exists for its constructor alone, which registers runBlockDialog while static objects are
// initialised, so callers can open the dialog through the registered function without knowing its
// class.
struct BlockDialogLink
{
    BlockDialogLink() { mvSetBlockDialogRunner(&runBlockDialog); }
} const kBlockDialogLink;

} // namespace
