#include "samplewriter.h"

#include "clipfile.h"
#include "clipstore.h"
#include "dzbone.h"
#include "dzquat.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"

#include <cmath>
#include <map>
#include <memory>

using namespace vivengine;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kKeysPerSecond = 30;

// The rotation orders of the standard figure's bones.
const std::map<std::string, DzRotationOrder>& rotationOrders()
{
    // Built on the first call only; the figure is deleted once its orders are copied out.
    static const std::map<std::string, DzRotationOrder> orders = [] {
        std::map<std::string, DzRotationOrder> m;
        std::unique_ptr<DzSkeleton> figure(dzCreateStandardFigure());
        for (DzBone* bone : figure->getAllBones())
            m[bone->objectName().toStdString()] = bone->getRotationOrder();
        return m;
    }();
    return orders;
}

// Key times: 30 a second, the last one exactly at the end of the pass.
std::vector<int> keyTimes(int durationMs)
{
    std::vector<int> times;
    for (int i = 0;; ++i) {
        // Computed from the index rather than by adding 33 ms, so rounding does not build up: 0,
        // 33, 67, 100.
        const int t = static_cast<int>(std::lround(i * 1000.0 / kKeysPerSecond));
        // A time equal to the duration stops here too, so the end is keyed once: 1000 ms gives 31
        // keys.
        if (t >= durationMs)
            break;
        times.push_back(t);
    }
    times.push_back(durationMs);
    return times;
}

} // namespace

// Angles a pose sets under a name not listed here never reach the clip.
const char* const kSampleBones[23] = {
    "hip",   "abdomen", "chest",    "neck",     "head",  "rCollar",  "rShldr", "rForeArm",
    "rHand", "lCollar", "lShldr",   "lForeArm", "lHand", "rButtock", "rThigh", "rShin",
    "rFoot", "rToe",    "lButtock", "lThigh",   "lShin", "lFoot",    "lToe",
};

int buildSampleClip(const SampleMotion& motion)
{
    const int handle = newClipHandle();
    if (handle < 0)
        return -1;
    const auto& orders = rotationOrders();
    for (int t : keyTimes(motion.durationMs)) {
        const SamplePose pose = motion.pose(t);
        // Engine positions keep the hip's rest height.
        addPositionKey(handle, "hip", t, pose.hip.x(),
                       static_cast<float>(SampleFigure::kHipHeight + pose.hip.y()), pose.hip.z());
        for (const char* name : kSampleBones) {
            const DzVec3 deg = pose.get(name);
            const auto order = orders.find(name);
            // The quaternion product Q_A Q_B Q_C of the pose's angles: as a column-vector turn
            // (q v q*) that is R_A R_B R_C, the pose's own reading.
            const DzQuat q(order == orders.end() ? DzRotationOrder() : order->second,
                           DzVec3(deg.x() * kPi / 180, deg.y() * kPi / 180, deg.z() * kPi / 180));
            DzVec3 axis;
            double angle = 0;
            q.getValue(axis, angle);
            if (angle > kPi) { // the same turn the short way round
                angle = 2 * kPi - angle;
                axis = -axis;
            }
            // The pose's turn is the engine rotation itself (the host shows it as
            // DzQuat(-axis, angle), which turns the same way).
            addRotationKey(handle, name, t, static_cast<float>(angle * 180 / kPi), axis.x(),
                           axis.y(), axis.z());
        }
    }
    return handle;
}

bool writeSampleClip(const SampleMotion& motion, const std::string& path)
{
    const int handle = buildSampleClip(motion);
    if (handle < 0)
        return false;
    const bool written = writeClipFile(handle, path);
    // Reached after a failed write too, hence the result saved first.
    setClipList(handle, nullptr);
    return written;
}
