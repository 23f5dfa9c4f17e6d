// Rebuilding the panel's records and layouts from a stored scene.

#include "mvmaster.h"

#include "mvmasterlayout.h"

#include <QStackedWidget>

// An index out of range gives a shared empty list, so callers can loop without a check.
const std::vector<MvMasterLayout*>& MvMaster::layoutsOf(int index) const
{
    static const std::vector<MvMasterLayout*> none;
    if (index < 0 || index >= static_cast<int>(m_layouts.size()))
        return none;
    return m_layouts[static_cast<size_t>(index)];
}

// A rebuild runs beginRebuild, addLayout for each stored layout, then endRebuild. At least one
// record is kept, which endRebuild relies on. The current layout pointer is cleared before the
// layouts are deleted.
void MvMaster::beginRebuild(int records)
{
    records = qMax(1, records);
    m_currentLayout = nullptr;
    m_departed.clear();
    for (auto& layouts : m_layouts) {
        for (MvMasterLayout* l : layouts) {
            l->clearBlocks();
            m_stack->removeWidget(l);
            delete l;
        }
        layouts.clear();
    }
    m_layouts.resize(static_cast<size_t>(records));
    m_figures.resize(static_cast<size_t>(records));
}

// Returns null when index is outside the range set by beginRebuild. The new layout starts at the
// panel's present position.
MvMasterLayout* MvMaster::addLayout(int index)
{
    if (index < 0 || index >= static_cast<int>(m_layouts.size()))
        return nullptr;
    auto* layout = new MvMasterLayout(this, m_stack);
    layout->setObjectName(QStringLiteral("Skeletal"));
    m_stack->addWidget(layout);
    layout->setFigureIndex(index);
    m_layouts[static_cast<size_t>(index)].push_back(layout);
    layout->setPlayhead(m_position, true);
    return layout;
}

void MvMaster::endRebuild()
{
    // Every record gets at least one layout, so front().front() below exists.
    for (size_t i = 0; i < m_layouts.size(); ++i) {
        if (m_layouts[i].empty())
            addLayout(static_cast<int>(i));
    }
    m_currentLayout = m_layouts.front().front();
    m_stack->setCurrentWidget(m_currentLayout);
}
