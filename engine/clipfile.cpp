#include "clipfile.h"

#include "bytes.h"
#include "clipform.h"
#include "filewrite.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace vivengine {

namespace {

using bytes::u32;

// Bytes of payload a chunk type declares, or false when they do not fit the `available` bytes
// between the payload start and the end of the buffer.
bool payloadLength(uint32_t type, uint32_t keyCount, const uint8_t* payload, uint64_t available,
                   uint64_t untilNext, uint64_t* length)
{
    switch (type) {
    case kPositionTrack:
    case kRotationVectorTrack:
        *length = uint64_t(keyCount) * kVectorKeySize;
        return *length <= available;
    case kAxisAngleTrack:
        *length = uint64_t(keyCount) * kAxisAngleKeySize;
        return *length <= available;
    case kPackedRotationTrack: {
        if (available < kPackedStateSize)
            return false;
        const uint32_t end = u32(payload);
        // The records start after the state words; a stream end before them is malformed.
        if (end < kPackedStateSize || end > available)
            return false;
        *length = end;
        return true;
    }
    default:
        // Carried along untouched: whatever lies up to the next header (or the end of the file).
        *length = untilNext;
        return true;
    }
}

// Whether a cursor held in a file points inside its track; the samplers resume from it.
bool cursorInTrack(const MvChunk& chunk)
{
    switch (chunk.chunkType) {
    case kPositionTrack:
    case kRotationVectorTrack:
    case kAxisAngleTrack:
        return chunk.cursor == 0 || chunk.cursor < chunk.keyCount;
    case kPackedRotationTrack:
        return chunk.cursor == 0 ||
               (chunk.cursor >= kPackedStateSize && chunk.cursor <= chunk.payloadBytes);
    default:
        return true;
    }
}

void setWhy(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
}

std::string trackName(uint32_t type)
{
    switch (type) {
    case kPositionTrack:
        return "position";
    case kAxisAngleTrack:
        return "axis-angle";
    case kRotationVectorTrack:
        return "rotation-vector";
    default:
        return "packed rotation";
    }
}

// Whether a clip can be this long: at least one chunk header, and offsets are 32-bit, so
// nothing past 4 GiB can be reached (payload sizes stay exact).
bool sizeFits(uint64_t size, std::string* why)
{
    if (size < kChunkHeaderSize) {
        setWhy(why,
               "it is shorter than one chunk header (" + std::to_string(size) + " of 24 bytes)");
        return false;
    }
    if (size > UINT32_MAX) {
        setWhy(why, "it is larger than 4 GiB");
        return false;
    }
    return true;
}

// Whether a chunk type is a track: a clip starts with one (a file of zeros would otherwise read
// as one carried chunk of no type).
bool isTrack(uint32_t type)
{
    return type == kPositionTrack || type == kAxisAngleTrack || type == kRotationVectorTrack ||
           type == kPackedRotationTrack;
}

// Walks and checks the chunks of a whole file held at base, into *read (payloads pointing into
// base). Every offset and count is checked against the size before it is trusted; only the
// headers and the packed tracks' stream ends are read, so a file can be checked where it lies.
bool walkChunks(const uint8_t* base, size_t size, std::vector<MvChunk>* read, std::string* why)
{
    if (!sizeFits(size, why))
        return false;
    read->clear();
    uint64_t offset = 0;
    for (;;) {
        const uint8_t* h = base + offset;
        const auto where = [&] {
            return "chunk " + std::to_string(read->size() + 1) + " (at byte " +
                   std::to_string(offset) + ")";
        };
        MvChunk chunk;
        chunk.nodeHash = u32(h);
        chunk.chunkType = u32(h + 4);
        chunk.keyCount = u32(h + 8);
        chunk.cursor = u32(h + 12);
        chunk.refHash = u32(h + 16);
        const uint64_t next = u32(h + 20);
        if (read->empty() && !isTrack(chunk.chunkType)) {
            setWhy(why, where() + ": its type " + std::to_string(chunk.chunkType) +
                            " is no track, and a clip starts with one (type 1, 2, 3 or 5)");
            return false;
        }
        // A next header must lie further on and fit whole, so the walk ends and stays inside.
        if (next != 0 && (next <= offset || next + kChunkHeaderSize > size)) {
            setWhy(why, where() + ": the next chunk's offset " + std::to_string(next) +
                            (next <= offset ? " does not lie after it"
                                            : " leaves no room for a chunk header in the " +
                                                  std::to_string(size) + "-byte file"));
            return false;
        }
        const uint64_t payloadStart = offset + kChunkHeaderSize;
        const uint64_t available = size - payloadStart;
        const uint64_t untilNext =
            next > payloadStart ? next - payloadStart : (next == 0 ? available : 0);
        uint64_t length = 0;
        if (!payloadLength(chunk.chunkType, chunk.keyCount, base + payloadStart, available,
                           untilNext, &length)) {
            if (chunk.chunkType == kPackedRotationTrack)
                setWhy(why, where() + ": the packed rotation track's state or stream end lies "
                                      "outside the file");
            else
                setWhy(why, where() + ": its " + std::to_string(chunk.keyCount) + " " +
                                trackName(chunk.chunkType) + " keys run past the end of the file");
            return false;
        }
        chunk.payload = const_cast<uint8_t*>(base) + payloadStart;
        chunk.payloadBytes = static_cast<uint32_t>(length);
        if (!cursorInTrack(chunk)) {
            setWhy(why, where() + ": its stored cursor " + std::to_string(chunk.cursor) +
                            " lies outside its " + trackName(chunk.chunkType) + " track");
            return false;
        }
        // The chunks say how long the clip is; what lies after the last is no part of it.
        const uint64_t end = payloadStart + length;
        if (next == 0 && end < size) {
            setWhy(why, std::to_string(size - end) + " bytes follow its last chunk (" + where() +
                            ", which ends at byte " + std::to_string(end) + ")");
            return false;
        }
        read->push_back(chunk);
        if (next == 0)
            return true;
        offset = next;
    }
}

// Links the chunks of a whole file held in `buffer`.
std::unique_ptr<MvClipList> linkClipBuffer(std::unique_ptr<uint8_t[]> buffer, size_t size,
                                           std::string* why)
{
    std::vector<MvChunk> read;
    if (!walkChunks(buffer.get(), size, &read, why))
        return nullptr;
    // Side by side, so that sampling walks them as one run of memory.
    auto list = std::make_unique<MvClipList>();
    list->chunkBlock = std::make_unique<MvChunk[]>(read.size());
    list->chunks.reserve(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        MvChunk* chunk = &list->chunkBlock[i];
        *chunk = read[i];
        if (i > 0)
            list->chunks.back()->next = chunk;
        list->chunks.push_back(MvChunkPtr(chunk, MvChunkRelease{false}));
    }
    list->buffer = std::move(buffer);
    list->bufferSize = size;
    list->form = makeClipForm(*list);
    if (list->form)
        list->head()->form = list->form.get();
    return list;
}

} // namespace

MvClipList::MvClipList() = default;
MvClipList::~MvClipList() = default;

int32_t readLe32(const uint8_t* p)
{
    return bytes::i32(p);
}

void writeLe32(uint8_t* p, int32_t v)
{
    bytes::put(p, static_cast<uint32_t>(v));
}

std::unique_ptr<MvClipList> readClipBytes(const uint8_t* data, size_t size, std::string* why)
{
    if (!data && size > 0) {
        setWhy(why, "there are no bytes");
        return nullptr;
    }
    if (!sizeFits(size, why))
        return nullptr;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
    if (!buffer) {
        setWhy(why, "there is no memory for " + std::to_string(size) + " bytes");
        return nullptr;
    }
    std::copy(data, data + size, buffer.get());
    return linkClipBuffer(std::move(buffer), size, why);
}

std::unique_ptr<MvClipList> readClipFile(const std::string& path, std::string* why)
{
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    // A name too long for the file system, or a folder that cannot be searched, is not a
    // missing file: the system's reason says which.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        setWhy(why, "it cannot be opened: " + ec.message());
        return nullptr;
    }
    if (!std::filesystem::exists(st)) {
        setWhy(why, "there is no such file");
        return nullptr;
    }
    if (std::filesystem::is_directory(st)) {
        setWhy(why, "it is a folder");
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(st)) {
        setWhy(why, "it is not a regular file");
        return nullptr;
    }
    const uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) {
        setWhy(why, "its size cannot be read: " + ec.message());
        return nullptr;
    }
    if (fileSize == 0) {
        setWhy(why, "the file is empty");
        return nullptr;
    }
    if (!sizeFits(fileSize, why))
        return nullptr;
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setWhy(why, std::string("it cannot be opened: ") +
                        (errno ? std::strerror(errno) : "the system gave no reason"));
        return nullptr;
    }
    const size_t size = static_cast<size_t>(fileSize);
    // The chunk headers are checked where the file lies, before a buffer of its size is made:
    // a file the chunks do not account for (a gigabyte of zeros, bytes after the last chunk)
    // costs no more than the pages of its headers.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
        std::vector<MvChunk> chunks;
        const bool sound = walkChunks(static_cast<const uint8_t*>(mapped), size, &chunks, why);
        ::munmap(mapped, size);
        if (!sound) {
            ::close(fd);
            return nullptr;
        }
    }
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
    if (!buffer) {
        ::close(fd);
        setWhy(why, "there is no memory for " + std::to_string(size) + " bytes");
        return nullptr;
    }
    size_t done = 0;
    int error = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer.get() + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        done += size_t(n);
    }
    ::close(fd);
    if (done != size) {
        setWhy(why, "it could not be read whole (" + std::to_string(done) + " of " +
                        std::to_string(size) + " bytes" +
                        (error ? std::string(": ") + std::strerror(error) : std::string()) + ")");
        return nullptr;
    }
    return linkClipBuffer(std::move(buffer), size, why);
}

std::string clipFilePath(const std::string& path)
{
    std::string full = path;
    if (full.find(".mva") == std::string::npos)
        full += ".mva";
    if (full.size() + 1 > kClipPathBufferSize)
        return std::string();
    return full;
}

namespace {

// Payload bytes the writer lays out for a chunk; never more than the chunk holds.
uint32_t writtenPayloadBytes(const MvChunk& chunk)
{
    uint64_t length = 0;
    switch (chunk.chunkType) {
    case kPositionTrack:
    case kRotationVectorTrack:
        length = uint64_t(chunk.keyCount) * kVectorKeySize;
        break;
    case kAxisAngleTrack:
        length = uint64_t(chunk.keyCount) * kAxisAngleKeySize;
        break;
    case kPackedRotationTrack:
        length = chunk.payloadBytes >= 4 ? u32(chunk.payload) : 0;
        break;
    default:
        length = chunk.payloadBytes;
        break;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(length, chunk.payloadBytes));
}

// The whole of bytes into a new file at target, flushed to the disk. False with the system's
// reason on failure.
bool writeBytesTo(const std::vector<uint8_t>& bytes, const std::string& target, std::string* why)
{
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) {
        *why = std::strerror(errno);
        return false;
    }
    // errno says why a short write or a failed flush stopped; EIO should nothing say.
    auto reason = [] { return errno != 0 ? errno : EIO; };
    errno = 0;
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0)
        error = reason();
    // On the disk before the rename, so after a crash the name holds the old clip or the whole
    // new one.
    if (error == 0 && fsync(fileno(out)) != 0)
        error = reason();
    if (std::fclose(out) != 0 && error == 0)
        error = reason();
    if (error != 0) {
        *why = std::strerror(error);
        return false;
    }
    return true;
}

// A short name in the target's folder that no file holds yet (short, so that a target whose
// name is already at the file-system limit can still be written).
std::string temporaryPathFor(const std::string& target, unsigned* serial)
{
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::error_code ec;
    for (;;) {
        const std::filesystem::path candidate =
            folder / (".vivclip" + std::to_string(++*serial) + ".tmp");
        if (!std::filesystem::exists(candidate, ec))
            return candidate.string();
    }
}

// Temporaries of the writer that a save cut short (the program killed mid-write) left in the
// folder: ".vivclipN.tmp" and untouched for a minute, so a save running now in another program
// keeps its own.
void removeStaleTemporaries(const std::filesystem::path& folder)
{
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string prefix = ".vivclip";
        const std::string suffix = ".tmp";
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string serial =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (serial.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc))
            continue;
        const auto written = std::filesystem::last_write_time(it->path(), fileEc);
        if (!fileEc && now - written > std::chrono::minutes(1))
            std::filesystem::remove(it->path(), fileEc);
    }
}

} // namespace

bool clipListBytes(const MvChunk* head, std::vector<uint8_t>& out)
{
    out.clear();
    for (const MvChunk* c = head; c; c = c->next) {
        const uint32_t length = writtenPayloadBytes(*c);
        const uint64_t end = uint64_t(out.size()) + kChunkHeaderSize + length;
        if (end > UINT32_MAX)
            return false;
        bytes::append(out, c->nodeHash);
        bytes::append(out, c->chunkType);
        bytes::append(out, c->keyCount);
        bytes::append(out, 0);
        bytes::append(out, c->nodeHash);
        bytes::append(out, c->next ? static_cast<uint32_t>(end) : 0);
        out.insert(out.end(), c->payload, c->payload + length);
    }
    return true;
}

bool writeFileReplacing(const std::string& target, const std::vector<uint8_t>& bytes,
                        unsigned* serial, std::string* error)
{
    // The file is written beside the target and renamed over it, so a failed write leaves the
    // file that was there intact.
    removeStaleTemporaries(std::filesystem::path(target).parent_path());
    const std::string temp = temporaryPathFor(target, serial);
    std::error_code ec;
    if (!writeBytesTo(bytes, temp, error)) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        *error = ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace vivengine
