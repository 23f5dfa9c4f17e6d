#pragma once
// The scene reader's fuzz entry and the generated corpus the normal test build replays.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

enum class SceneFuzzMode {
    AsGiven,    // the bytes as they are: nearly every mutation stops at the length or checksum
    SealHeader, // the header's body length and checksum are set to fit the bytes first, so
                // mutations reach the object table, the blocks and the objects' own readers
    Repeat,     // the bytes are a recipe (sceneFromRecipe): a seed with one of its valid records
                // repeated many times, so bounds on counts and totals are reached
};

// Once per process, after the Qt application exists: registers the harness's own data classes
// and loads the plug-in from pluginPath (null or a missing file: without it) so its data classes
// are read too. Installs the open scene every input is tried against.
void sceneFuzzInit(const char* pluginPath);

// Loads the bytes as a scene file over the open scene. A refused input must leave the open
// scene as it was and give an error text; an accepted one must save, and that save must load
// and save again to the same bytes. Anything else aborts (the finding). True when accepted; the
// scene sceneFuzzInit installed is then opened again.
bool fuzzSceneBytes(const uint8_t* data, size_t size, SceneFuzzMode mode);

// Scenes the project saves itself: a keyed standard figure; several figures with props,
// geometry, morphs and follow links; plug-in and other data items with pointers between them;
// two figures with timelines (a stored scene of the persistence tests).
// Needs sceneFuzzInit first.
std::vector<QByteArray> sceneSeedCorpus();

// Deterministic damage to a seed: truncations, header and table words overwritten with boundary
// values, flipped bytes and seeded random edits.
std::vector<QByteArray> sceneMutations(const QByteArray& seed);

// The bytes with the header's body length and checksum made to fit (SealHeader).
QByteArray sealSceneHeader(QByteArray bytes);

// The scene with the object table entry `entry` (not the scene's own, 0) and its block appended
// `times` more times, each copy's block first given to change (with its length word; the word is
// set afterwards), the header sealed. The scene unchanged when its layout does not add up.
QByteArray repeatSceneEntry(const QByteArray& scene, int entry, int times,
                            const std::function<void(QByteArray& block)>& change = {});

// The Repeat mode's reading of fuzz bytes: byte 0 picks a seed, bytes 1-2 an entry of it, bytes
// 3-4 how many copies (up to 4095), then each group of 6 bytes (u16 offset, u32 value) writes a
// word into the repeated block (offsets past it are skipped). Empty for no seeds.
QByteArray sceneFromRecipe(const std::vector<QByteArray>& seeds, const uint8_t* data, size_t size);
