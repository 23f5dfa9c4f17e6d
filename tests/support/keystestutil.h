#pragma once
// Reading a figure's keys back for the tests that write them.

#include "dzfloatproperty.h"
#include "dznode.h"
#include "qstringprinter.h"

#include <QStringList>

#include <functional>
#include <vector>

// Every node of the subtree, depth first, the node before its children.
inline void forEachNode(DzNode* node, const std::function<void(DzNode*)>& visit)
{
    visit(node);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        forEachNode(node->getNodeChild(i), visit);
}

inline std::vector<DzFloatProperty*> transformChannels(DzNode* n)
{
    return {n->getXPosControl(), n->getYPosControl(), n->getZPosControl(),
            n->getXRotControl(), n->getYRotControl(), n->getZRotControl()};
}

// One line per keyed channel of the figure: "bone channel t=value t=value ...".
inline QStringList figureKeys(DzNode* figure)
{
    QStringList rows;
    forEachNode(figure, [&](DzNode* n) {
        for (DzFloatProperty* p : transformChannels(n)) {
            if (p->getNumKeys() == 0)
                continue;
            QString row = n->getName() + ' ' + p->getName();
            for (const DzFloatKey& k : p->getKeys())
                row += QStringLiteral(" %1=%2").arg(k.time).arg(double(k.value), 0, 'g', 9);
            rows << row;
        }
    });
    return rows;
}

// Every key of every transform channel of the subtree, in order, as time, value, time, value...
// (for comparing two evaluations bit for bit).
inline std::vector<float> figureKeyValues(DzNode* figure)
{
    std::vector<float> keys;
    forEachNode(figure, [&](DzNode* n) {
        for (DzFloatProperty* ch : transformChannels(n)) {
            for (int i = 0; i < ch->getNumKeys(); ++i) {
                keys.push_back(float(ch->getKeyTime(i)));
                keys.push_back(ch->getKeyValue(i));
            }
        }
    });
    return keys;
}

// The times at which a channel has keys.
inline std::vector<DzTime> keyTimes(const DzFloatProperty* p)
{
    std::vector<DzTime> times;
    for (int i = 0; i < p->getNumKeys(); ++i)
        times.push_back(p->getKeyTime(i));
    return times;
}

inline int keyCount(DzNode* figure)
{
    int n = 0;
    forEachNode(figure, [&](DzNode* node) {
        for (DzFloatProperty* p : transformChannels(node))
            n += p->getNumKeys();
    });
    return n;
}
