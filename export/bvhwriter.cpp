#include "motionfile.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

struct FileCloser
{
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};

} // namespace

MvExportVec eulerZXY(const MvExportQuat& in)
{
    const double n = std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z + in.w * in.w);
    const double x = in.x / n, y = in.y / n, z = in.z / n, w = in.w / n;
    // The rotation matrix (column vectors) of q.
    const double r00 = 1 - 2 * (y * y + z * z), r01 = 2 * (x * y - z * w);
    const double r10 = 2 * (x * y + z * w), r11 = 1 - 2 * (x * x + z * z);
    const double r20 = 2 * (x * z - y * w), r21 = 2 * (y * z + x * w);
    const double r22 = 1 - 2 * (x * x + y * y);
    // Rz(a) Rx(b) Ry(c): r21 = sin b, r01 = -sin a cos b, r11 = cos a cos b,
    // r20 = -cos b sin c, r22 = cos b cos c.
    const double sb = std::max(-1.0, std::min(1.0, r21));
    MvExportVec out;
    out.y = std::asin(sb) * kDegrees; // x angle, kept in y for the moment
    if (std::fabs(sb) < 1 - 1e-12) {
        out.x = std::atan2(-r01, r11) * kDegrees;
        out.z = std::atan2(-r20, r22) * kDegrees;
    } else {
        // Gimbal lock: the y turn folds into the z turn.
        out.x = std::atan2(r10, r00) * kDegrees;
        out.z = 0;
    }
    // (z, x, y) in the order of the channels.
    return out;
}

bool writeBvh(const MvExportTake& take, const std::string& path, std::string* error)
{
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        *error = "it cannot be created";
        return false;
    }
    FILE* out = f.get();
    const size_t n = take.bones.size();
    std::vector<std::vector<int>> children(n);
    for (size_t b = 1; b < n; ++b)
        children[take.bones[b].parent].push_back(static_cast<int>(b));
    std::vector<int> order;
    std::fputs("HIERARCHY\n", out);
    std::function<void(int, int)> joint = [&](int b, int depth) {
        const std::string pad(static_cast<size_t>(depth) * 2, ' ');
        const MvExportBone& bone = take.bones[b];
        order.push_back(b);
        // The root's pivot travels in its position channels; its offset is the origin's.
        const MvExportVec o = b == 0 ? MvExportVec() : bone.offset;
        std::fprintf(out, "%s%s %s\n%s{\n%s  OFFSET %.6f %.6f %.6f\n", pad.c_str(),
                     b == 0 ? "ROOT" : "JOINT", bone.name.c_str(), pad.c_str(), pad.c_str(), o.x,
                     o.y, o.z);
        std::fprintf(out, "%s  CHANNELS %s\n", pad.c_str(),
                     b == 0 ? "6 Xposition Yposition Zposition Zrotation Xrotation Yrotation"
                            : "3 Zrotation Xrotation Yrotation");
        for (int c : children[b])
            joint(c, depth + 1);
        if (children[b].empty()) {
            // A tip half the length of the bone that leads to it, along it.
            MvExportVec tip{0, 1, 0};
            if (b != 0) {
                tip = {bone.offset.x * 0.5, bone.offset.y * 0.5, bone.offset.z * 0.5};
                if (tip.x == 0 && tip.y == 0 && tip.z == 0)
                    tip = {0, 1, 0};
            }
            std::fprintf(out, "%s  End Site\n%s  {\n%s    OFFSET %.6f %.6f %.6f\n%s  }\n",
                         pad.c_str(), pad.c_str(), pad.c_str(), tip.x, tip.y, tip.z,
                         pad.c_str());
        }
        std::fprintf(out, "%s}\n", pad.c_str());
    };
    joint(0, 0);
    std::fprintf(out, "MOTION\nFrames: %zu\nFrame Time: %.8f\n", take.frames.size(),
                 1.0 / take.fps);
    for (const MvExportFrame& frame : take.frames) {
        std::fprintf(out, "%.6f %.6f %.6f", frame.rootPos.x, frame.rootPos.y, frame.rootPos.z);
        for (int b : order) {
            const MvExportVec a = eulerZXY(frame.rot[b]);
            std::fprintf(out, " %.6f %.6f %.6f", a.x, a.y, a.z);
        }
        std::fputc('\n', out);
    }
    if (std::ferror(out) || std::fflush(out) != 0) {
        *error = "writing it failed";
        return false;
    }
    if (std::fclose(f.release()) != 0) {
        *error = "writing it failed";
        return false;
    }
    return true;
}
