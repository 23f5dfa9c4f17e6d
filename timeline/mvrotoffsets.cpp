/*
 * Derives rotation offsets from how a figure's pose changes between two calls. Capturing stores
 * conj(R0) * offset for each node, and updating sets the offset to R * reference, so an unmoved
 * node gets its old offset back. Capture must come first; updates can then repeat, as they leave
 * the references alone.
 */
#include "mvrotoffsets.h"

#include "dznode.h"
#include "mvnode.h"

#include <functional>

namespace {
void walk(DzNode* node, const std::function<void(DzNode*)>& visit)
{
    visit(node);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        walk(node->getNodeChild(i), visit);
}
} // namespace

void mvCaptureOffsetRefs(MvNode& record)
{
    record.rotOffsetRefs.clear();
    DzNode* figure = record.figure.data();
    if (!figure)
        return;
    walk(figure, [&record](DzNode* node) {
        DzQuat ref = node->getLocalRot().conjugate();
        const auto offset = record.rotOffsets.constFind(node);
        if (offset != record.rotOffsets.constEnd())
            ref *= *offset;
        record.rotOffsetRefs[node] = ref;
    });
}

void mvUpdateRotOffsets(MvNode& record)
{
    // Emptied first, so a node that returns to the identity loses its earlier offset.
    record.rotOffsets.clear();
    DzNode* figure = record.figure.data();
    if (!figure)
        return;
    walk(figure, [&record](DzNode* node) {
        DzQuat q = node->getLocalRot();
        q *= record.rotOffsetRefs.value(node);
        if (!q.isIdentity())
            record.rotOffsets[node] = q;
    });
}
