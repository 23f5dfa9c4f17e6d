#include "shapematch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

// The tree of keyed joints: each joint's parent is its nearest keyed ancestor.
struct Tree
{
    std::vector<int> parent;                // per node: keyed parent or -1
    std::vector<std::vector<int>> children; // per node: keyed children in node order
    std::vector<std::string> shape;         // per node: the shape of its subtree
    std::vector<int> depth;                 // keyed ancestors
    std::vector<int> size;                  // joints in the subtree
    std::vector<bool> keyed;
};

Tree keyedTree(const MvMocapSource& source, const std::vector<int>& keyedJoints)
{
    const size_t n = source.joints.size();
    Tree t;
    t.parent.assign(n, -1);
    t.children.assign(n, {});
    t.shape.assign(n, "");
    t.depth.assign(n, 0);
    t.size.assign(n, 1);
    t.keyed.assign(n, false);
    for (int j : keyedJoints)
        t.keyed[j] = true;
    for (size_t j = 0; j < n; ++j) {
        if (!t.keyed[j])
            continue;
        int p = source.joints[j].parent;
        while (p >= 0 && !t.keyed[p])
            p = source.joints[p].parent;
        t.parent[j] = p;
        if (p >= 0) {
            t.children[p].push_back(static_cast<int>(j));
            t.depth[j] = t.depth[p] + 1;
        }
    }
    // Children come after their parents, so a backward pass builds shapes bottom up.
    for (size_t k = n; k-- > 0;) {
        if (!t.keyed[k])
            continue;
        std::vector<std::string> kids;
        for (int c : t.children[k]) {
            kids.push_back(t.shape[c]);
            t.size[k] += t.size[c];
        }
        std::sort(kids.begin(), kids.end());
        std::string s = "(";
        for (const std::string& c : kids)
            s += c;
        t.shape[k] = s + ")";
    }
    return t;
}

std::vector<std::string> nameParts(const std::string& name)
{
    std::vector<std::string> parts;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty())
            parts.push_back(cur);
        cur.clear();
    };
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) {
            flush();
            continue;
        }
        const bool upper = std::isupper(c);
        const bool digit = std::isdigit(c);
        if (!cur.empty()) {
            const unsigned char last = static_cast<unsigned char>(cur.back());
            const bool wasDigit = std::isdigit(last);
            const bool nextLower =
                i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
            // "LeftUpLeg", "LHip", "Spine1": a capital after a small letter, a capital that
            // starts a word after capitals, and a change between letters and digits.
            if (digit != wasDigit || (upper && std::islower(last)) ||
                (upper && std::isupper(last) && nextLower))
                flush();
        }
        cur += static_cast<char>(std::tolower(c));
    }
    flush();
    return parts;
}

// -1 left, 1 right, 0 neither, from the name's parts.
int sideOfName(const std::string& name)
{
    for (const std::string& p : nameParts(name)) {
        if (p == "l" || p == "left" || p == "links" || p == "lft" || p == "gauche")
            return -1;
        if (p == "r" || p == "right" || p == "rechts" || p == "rt" || p == "droite")
            return 1;
    }
    return 0;
}

// The chain a limb follows: from its first joint on, each time into the child with the
// largest subtree.
std::vector<int> mainChain(const Tree& t, int first)
{
    std::vector<int> chain;
    for (int j = first; j >= 0;) {
        chain.push_back(j);
        int next = -1;
        for (int c : t.children[j])
            if (next < 0 || t.size[c] > t.size[next])
                next = c;
        j = next;
    }
    return chain;
}

// Index k in the chain where the two longest consecutive links start (upper limb at chain[k],
// lower limb at chain[k + 1]); -1 for chains of fewer than three joints.
int longestPair(const std::vector<int>& chain, const std::vector<MvJointPose>& rest)
{
    int best = -1;
    double bestLength = -1;
    for (size_t k = 0; k + 2 < chain.size(); ++k) {
        const double l = (rest[chain[k + 1]].pos - rest[chain[k]].pos).length() +
                         (rest[chain[k + 2]].pos - rest[chain[k + 1]].pos).length();
        if (l > bestLength * 1.0001) {
            best = static_cast<int>(k);
            bestLength = l;
        }
    }
    return best;
}

struct Pair
{
    int a = -1, b = -1; // sibling subtrees of one shape
};

// Sibling pairs of one shape below `top` (or anywhere, top -1), nearest the top first.
std::vector<Pair> likePairs(const Tree& t, int top)
{
    std::vector<Pair> out;
    std::function<void(int)> visit = [&](int j) {
        const std::vector<int>& kids = t.children[j];
        for (size_t x = 0; x < kids.size(); ++x)
            for (size_t y = x + 1; y < kids.size(); ++y)
                if (t.shape[kids[x]] == t.shape[kids[y]])
                    out.push_back({kids[x], kids[y]});
        for (int c : kids)
            visit(c);
    };
    if (top >= 0) {
        visit(top);
    } else {
        for (size_t j = 0; j < t.parent.size(); ++j)
            if (t.keyed[j] && t.parent[j] < 0)
                visit(static_cast<int>(j));
    }
    std::stable_sort(out.begin(), out.end(), [&](const Pair& x, const Pair& y) {
        return t.depth[x.a] < t.depth[y.a];
    });
    return out;
}

bool inSubtree(const Tree& t, int j, int top)
{
    for (int k = j; k >= 0; k = t.parent[k])
        if (k == top)
            return true;
    return false;
}

} // namespace

bool matchByShape(const MvMocapSource& source, const std::vector<int>& keyed, MvBoneMap* map)
{
    if (keyed.empty())
        return false;
    const Tree t = keyedTree(source, keyed);
    std::vector<MvJointPose> rest;
    restPose(source, rest);

    // Legs: the pair of like sibling subtrees nearest the top that has a spine beside it (some
    // ancestor of the pair has another child holding a further pair, the arms).
    Pair legs, arms;
    int hip = -1;
    for (const Pair& p : likePairs(t, -1)) {
        // The hip is the lowest ancestor of the pair (the pair's parent or above) where another
        // branch leaves that holds a like pair of its own.
        for (int a = t.parent[p.a]; a >= 0 && hip < 0; a = t.parent[a]) {
            for (int c : t.children[a]) {
                if (inSubtree(t, p.a, c))
                    continue;
                const std::vector<Pair> above = likePairs(t, c);
                if (!above.empty()) {
                    hip = a;
                    arms = above.front();
                    break;
                }
            }
        }
        if (hip >= 0) {
            legs = p;
            break;
        }
    }
    if (hip < 0)
        return false;
    // A figure's legs hang away from its spine (a four-legged skeleton's do not).
    const int chestJoint = t.parent[arms.a];
    const MvVec spineDir = rest[chestJoint].pos - rest[hip].pos;
    for (int leg : {legs.a, legs.b}) {
        const MvVec legDir = rest[mainChain(t, leg).back()].pos - rest[hip].pos;
        if (!(spineDir.length() > 0 && legDir.length() > 0) ||
            spineDir.normalized().dot(legDir.normalized()) > -0.5)
            return false;
    }

    MvBoneMap m{"shape", {}, {}};
    auto give = [&](int joint, const std::string& bone) {
        if (joint >= 0)
            m.entries.emplace_back(source.joints[joint].name, bone);
    };
    give(hip, "hip");

    // Spine: from the hip's spine child up to the arms' parent (the chest).
    const int chest = chestJoint;
    std::vector<int> spine;
    for (int j = chest; j >= 0 && j != hip; j = t.parent[j])
        spine.insert(spine.begin(), j);
    give(chest, "chest");
    if (spine.size() >= 2)
        give(spine[(spine.size() - 1) / 2], "abdomen");

    // Neck and head: the chest's largest other branch, the head where that chain branches or
    // ends.
    int neckRoot = -1;
    for (int c : t.children[chest])
        if (c != arms.a && c != arms.b && (neckRoot < 0 || t.size[c] > t.size[neckRoot]))
            neckRoot = c;
    if (neckRoot >= 0) {
        int head = neckRoot;
        while (t.children[head].size() == 1)
            head = t.children[head].front();
        give(head, "head");
        if (head != neckRoot)
            give(neckRoot, "neck");
    }

    // Sides: by name, else by the rest pose.
    const MvVec up = (rest[chest].pos - rest[hip].pos).normalized();
    auto sideOf = [&](const Pair& p, const std::vector<int>& chainA) {
        const int byName = sideOfName(source.joints[p.a].name);
        if (byName != 0 && byName != sideOfName(source.joints[p.b].name))
            return byName;
        if (chainA.size() >= 2) {
            const MvVec fwd = rest[chainA.back()].pos - rest[chainA[chainA.size() - 2]].pos;
            const MvVec left = up.cross(fwd);
            const MvVec across = rest[p.a].pos - rest[p.b].pos;
            if (left.length() > 0 && std::fabs(across.dot(left)) > 1e-9)
                return across.dot(left) > 0 ? -1 : 1;
        }
        return -1;
    };
    const std::vector<int> legA = mainChain(t, legs.a), legB = mainChain(t, legs.b);
    const std::vector<int> armA = mainChain(t, arms.a), armB = mainChain(t, arms.b);
    const int legSide = sideOf(legs, legA);
    int armSide = sideOfName(source.joints[arms.a].name);
    if (armSide == 0 || armSide == sideOfName(source.joints[arms.b].name)) {
        // Arms take the side of the leg nearer them.
        const double toLegA = (rest[arms.a].pos - rest[legs.a].pos).length();
        const double toLegB = (rest[arms.a].pos - rest[legs.b].pos).length();
        armSide = toLegA <= toLegB ? legSide : -legSide;
    }

    auto limb = [&](const std::vector<int>& chain, int side, bool leg) {
        const std::string s = side < 0 ? "l" : "r";
        const int k = longestPair(chain, rest);
        if (k < 0) {
            give(chain.front(), s + (leg ? "Thigh" : "Shldr"));
            if (chain.size() == 2)
                give(chain[1], s + (leg ? "Shin" : "ForeArm"));
            return;
        }
        give(chain[k], s + (leg ? "Thigh" : "Shldr"));
        give(chain[k + 1], s + (leg ? "Shin" : "ForeArm"));
        give(chain[k + 2], s + (leg ? "Foot" : "Hand"));
        if (leg && k + 3 < static_cast<int>(chain.size()))
            give(chain[k + 3], s + "Toe");
        if (!leg && k >= 1)
            give(chain[k - 1], s + "Collar");
    };
    limb(legA, legSide, true);
    limb(legB, -legSide, true);
    limb(armA, armSide, false);
    limb(armB, -armSide, false);
    *map = std::move(m);
    return true;
}
