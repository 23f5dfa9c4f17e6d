#include "mvmasterblockdialog.h"

#include "clipstore.h"
#include "fixed.h"
#include "mvmasterblock.h"
#include "mvmasterlayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* spinBox(QWidget* parent, int min, int max, int step, const QString& suffix, int value)
{
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setValue(value);
    return box;
}

QCheckBox* checkBox(QWidget* parent, bool on)
{
    auto* box = new QCheckBox(parent);
    box->setChecked(on);
    return box;
}

} // namespace

MvMasterBlockDialog::MvMasterBlockDialog(MvMasterLayout*, MvMasterBlock* block)
    : QDialog(nullptr), m_block(block)
{
    setWindowTitle(QStringLiteral("vivBlock Parameters"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(15, 15, 15, 15);
    auto* grid = new QGridLayout();
    grid->setColumnMinimumWidth(1, 25);
    box->addLayout(grid);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    buttons->addWidget(done);
    buttons->addStretch();
    box->addLayout(buttons);
    box->addStretch();
    connect(done, &QPushButton::clicked, this, &QDialog::accept);

    const MvBlock& b = *block->block();
    MvMasterLayout* layout = block->layout();
    auto* name = new QLabel(QString::fromStdString(b.mName), this);
    QSpinBox* speed =
        spinBox(this, 10, 1000, 10, QStringLiteral("%"), truncToInt(b.mSpeed * 100.0f));
    QCheckBox* hor = checkBox(this, b.mFlags & kBlockHor);
    QCheckBox* ihor = checkBox(this, b.mFlags & kBlockIHor);
    QCheckBox* facing = checkBox(this, b.mFlags & kBlockFacing);
    QSpinBox* facingOffset =
        spinBox(this, -360, 360, 1, QStringLiteral("deg"), truncToInt(b.mFacingOffset));
    QSpinBox* posX = spinBox(this, -500, 500, 1, QString(), truncToInt(b.mPosOffset[0]));
    QSpinBox* posY = spinBox(this, -5000, 5000, 10, QString(), truncToInt(b.mPosOffset[1]));
    QSpinBox* posZ = spinBox(this, -500, 500, 1, QString(), truncToInt(b.mPosOffset[2]));
    QSpinBox* blend = spinBox(this, 0, 500, 50, QStringLiteral("ms"), b.mInternalBlend);
    QCheckBox* mirror = checkBox(this, b.mMirror);

    const struct
    {
        const char* label;
        QWidget* control;
    } rows[] = {
        {"Name:", name},
        {"Speed:", speed},
        {"Reorient Horizontal Position:", hor},
        {"Reorient Internal Horizontal Position:", ihor},
        {"Reorient Facing Direction:", facing},
        {"Facing Direction Offset:", facingOffset},
        {"Position X Offset:", posX},
        {"Position Y Offset:", posY},
        {"Position Z Offset:", posZ},
        {"Internal Blend Time:", blend},
        {"Mirror:", mirror},
    };
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(QLatin1String(r.label), this), row, 0, Qt::AlignRight);
        grid->addWidget(r.control, row, 2);
        ++row;
    }

    // Wired only now, so filling the controls set nothing.
    connect(speed, &QSpinBox::valueChanged, layout, &MvMasterLayout::speedChanged);
    connect(hor, &QCheckBox::toggled, layout, &MvMasterLayout::flagsHor);
    connect(ihor, &QCheckBox::toggled, layout, &MvMasterLayout::flagsIHor);
    connect(facing, &QCheckBox::toggled, layout, &MvMasterLayout::flagsFacing);
    connect(facingOffset, &QSpinBox::valueChanged, layout, &MvMasterLayout::rotyOffsetChanged);
    connect(posX, &QSpinBox::valueChanged, layout, &MvMasterLayout::posxOffsetChanged);
    connect(posY, &QSpinBox::valueChanged, layout, &MvMasterLayout::posyOffsetChanged);
    connect(posZ, &QSpinBox::valueChanged, layout, &MvMasterLayout::poszOffsetChanged);
    connect(blend, &QSpinBox::valueChanged, layout, &MvMasterLayout::iblend_vChanged);
    connect(mirror, &QCheckBox::toggled, layout, &MvMasterLayout::mirrorChanged);

    if (layout->selection().size() > 1)
        name->setText(QStringLiteral("Multiple Selected"));
}

MvMasterBlockDialog::~MvMasterBlockDialog() = default;
