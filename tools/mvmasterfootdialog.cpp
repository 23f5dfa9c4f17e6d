/*
 * Shows the current figure's heel angle and writes each change back to its record, followed by a
 * new evaluation at the scene's time.
 */
#include "mvmasterfootdialog.h"

#include "mvdialoglayout.h"
#include "mvmaster.h"
#include "mvnode.h"
#include "mvtimelinepanel.h"
#include "mvtimescale.h"
#include "mvtoolstext.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

MvMasterFootDialog::MvMasterFootDialog() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("MvMasterFootDialog"));
    setWindowTitle(MvToolsText::highHeelRotationalOffset());
    QGridLayout* grid = mvDoneDialogLayout(this);

    grid->addWidget(new QLabel(MvToolsText::highHeelOffsetLabel(), this), 0, 0, Qt::AlignRight);
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("heel angle"));
    m_spin->setRange(-60, 60);
    m_spin->setSingleStep(1);
    m_spin->setSuffix(QStringLiteral("deg"));
    MvMaster* master = mvTimelinePanel();
    const MvNode* record = master ? master->currentRecord() : nullptr;
    // A stored angle may be anything a scene file holds; the spin box shows it clamped.
    const float heel = record && std::isfinite(record->heelAngle) ? record->heelAngle : 0.0f;
    // A NaN has to be replaced before this point, since clamp would let it through and converting
    // it to int is undefined. Fractions are cut toward zero: -12.7 shows as -12, and 75 shows as
    // 60.
    m_spin->setValue(static_cast<int>(std::trunc(std::clamp(heel, -60.0f, 60.0f))));
    grid->addWidget(m_spin, 0, 2);
    // Wired once filled, so showing the stored angle stores nothing.
    connect(m_spin, &QSpinBox::valueChanged, this, &MvMasterFootDialog::offsetChanged);
}

MvMasterFootDialog::~MvMasterFootDialog() = default;

// With the spin box's default keyboard tracking, typing 45 calls this with 4 and then with 45. The
// angle is stored before the seek, so an evaluation the seek or reSkim() brings about finds the
// new value.
void MvMasterFootDialog::offsetChanged(int degrees)
{
    MvMaster* master = mvTimelinePanel();
    MvNode* record = master ? master->currentRecord() : nullptr;
    if (!record)
        return;
    record->heelAngle = static_cast<float>(degrees);
    master->goSeek(mvSceneTimeMs(), true, true);
    master->reSkim();
}
