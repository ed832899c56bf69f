#include "platform/backends/ffmpeg/AsfIndex.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/win/HostFileIo.h"

namespace ffmpeg {

namespace {

constexpr std::uint8_t kHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kDataGuid[16] = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                        0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kFilePropertiesGuid[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                  0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr std::uint64_t kMaxHeaderBytes = 16u << 20;
constexpr std::uint64_t kDataObjectHeader = 50; // GUID, size, file id, packet count, reserved
constexpr std::uint32_t kMaxPacketBytes = 1u << 20;
constexpr std::uint64_t kHundredNsPerMs = 10000;

class File {
public:
    // Only a regular file, and never a wait on a fifo.
    explicit File(const std::string& path) : fd_(win::OpenRegularFile(path, O_RDONLY)) {}
    ~File()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int Descriptor() const { return fd_; }
    // The file's size, or -1.
    std::int64_t Size() const
    {
        struct stat st {};
        return fd_ >= 0 && fstat(fd_, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    }

private:
    int fd_;
};

// Exactly `size` bytes at `at`, or false.
bool ReadAt(int fd, std::uint64_t at, void* buffer, std::size_t size)
{
    return win::ReadFileAt(fd, static_cast<off_t>(at), buffer, size) == static_cast<long>(size);
}

std::uint64_t Le(const std::uint8_t* p, std::size_t bytes)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

// The bytes of a length field of type 0..3.
std::size_t FieldBytes(unsigned type) { return type == 3 ? 4 : type; }

// Reads the fields of one packet in bounds; a read past the end fails.
class Cursor {
public:
    Cursor(const std::uint8_t* p, std::size_t size) : p_(p), size_(size) {}
    bool Take(std::size_t bytes, std::uint64_t& value)
    {
        if (bytes > size_ - at_)
            return false;
        value = Le(p_ + at_, bytes);
        at_ += bytes;
        return true;
    }
    bool Skip(std::size_t bytes)
    {
        if (bytes > size_ - at_)
            return false;
        at_ += bytes;
        return true;
    }
    const std::uint8_t* Here() const { return p_ + at_; }
    std::size_t At() const { return at_; }

private:
    const std::uint8_t* p_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Layout {
    std::uint64_t firstPacket = 0;
    std::uint64_t packets = 0;
    std::uint32_t packetSize = 0;
    std::int64_t prerollMs = 0;
};

bool ReadLayout(int fd, std::int64_t fileSize, Layout& out)
{
    std::uint8_t top[30];
    if (fileSize < 30 || !ReadAt(fd, 0, top, sizeof top) || std::memcmp(top, kHeaderGuid, 16) != 0)
        return false;
    const std::uint64_t headerSize = Le(top + 16, 8);
    if (headerSize < 30 || headerSize > kMaxHeaderBytes ||
        headerSize + kDataObjectHeader > static_cast<std::uint64_t>(fileSize))
        return false;
    std::vector<std::uint8_t> header(static_cast<std::size_t>(headerSize + kDataObjectHeader));
    if (!ReadAt(fd, 0, header.data(), header.size()))
        return false;
    bool found = false;
    for (std::uint64_t at = 30; at + 24 <= headerSize;) {
        const std::uint8_t* object = header.data() + at;
        const std::uint64_t size = Le(object + 16, 8);
        if (size < 24 || size > headerSize - at)
            return false;
        if (std::memcmp(object, kFilePropertiesGuid, 16) == 0) {
            if (size < 104 || found)
                return false;
            const std::uint64_t preroll = Le(object + 80, 8);
            const std::uint64_t minPacket = Le(object + 92, 4), maxPacket = Le(object + 96, 4);
            if (preroll > (1u << 30) || minPacket != maxPacket || minPacket < 32 || minPacket > kMaxPacketBytes)
                return false;
            out.prerollMs = static_cast<std::int64_t>(preroll);
            out.packetSize = static_cast<std::uint32_t>(minPacket);
            found = true;
        }
        at += size;
    }
    const std::uint8_t* data = header.data() + headerSize;
    if (!found || std::memcmp(data, kDataGuid, 16) != 0)
        return false;
    const std::uint64_t dataSize = Le(data + 16, 8);
    const std::uint64_t room = static_cast<std::uint64_t>(fileSize) - headerSize;
    if (dataSize < kDataObjectHeader || dataSize > room || (dataSize - kDataObjectHeader) % out.packetSize != 0)
        return false;
    out.firstPacket = headerSize + kDataObjectHeader;
    out.packets = (dataSize - kDataObjectHeader) / out.packetSize;
    return true;
}

// The media object of the stream being gathered.
struct Gathering {
    bool active = false;
    std::uint64_t number = 0;
    std::uint64_t size = 0;
    std::uint64_t got = 0;
    IndexEntry entry;
};

// One run of packets walked on its own. It does not know what the packets
// before it left open, so its first fragment of the stream tells it: a
// fragment that starts an object needs nothing open, one in the middle of
// an object (`lead`) needs that object open at that offset. The object so
// taken on is finished without its entry, which the run before holds; the
// join puts it in place (`leadEntry`).
struct Run {
    std::uint64_t begin = 0; // packet numbers
    std::uint64_t end = 0;
    bool seen = false; // a fragment of the stream came
    bool lead = false; // the first one continued an object
    Gathering leadObject; // that object as the first fragment found it
    bool leadEntry = false; // it ended in this run: its entry is out[0]
    Gathering g; // what the run leaves open
    std::vector<IndexEntry> out;
    bool ok = false;
};

// One packet at file offset `pos`; false for a layout not taken.
bool ReadPacket(const std::uint8_t* packet, std::uint32_t size, std::uint64_t pos, const Layout& layout, int stream,
                Run& run)
{
    Cursor c(packet, size);
    std::uint64_t flags = 0;
    if (!c.Take(1, flags))
        return false;
    if (flags & 0x80) {
        // Error-correction data of the plain kind only.
        if ((flags & 0x60) != 0 || !c.Skip(flags & 0x0F) || !c.Take(1, flags))
            return false;
    }
    const unsigned lengthTypes = static_cast<unsigned>(flags);
    if (lengthTypes & 0x80)
        return false;
    std::uint64_t properties = 0, packetLength = 0, sequence = 0, padding = 0, sendTime = 0, duration = 0;
    if (!c.Take(1, properties) || !c.Take(FieldBytes((lengthTypes >> 5) & 3), packetLength) ||
        !c.Take(FieldBytes((lengthTypes >> 1) & 3), sequence) || !c.Take(FieldBytes((lengthTypes >> 3) & 3), padding) ||
        !c.Take(4, sendTime) || !c.Take(2, duration))
        return false;
    if (((lengthTypes >> 5) & 3) != 0 && packetLength != size)
        return false;
    if (padding > size - c.At())
        return false;
    const std::size_t end = size - static_cast<std::size_t>(padding);
    const bool multiple = (lengthTypes & 1) != 0;
    std::uint64_t payloadFlags = 0;
    if (multiple && !c.Take(1, payloadFlags))
        return false;
    const unsigned count = multiple ? static_cast<unsigned>(payloadFlags & 0x3F) : 1;
    const unsigned lengthType = static_cast<unsigned>(payloadFlags >> 6);
    if (count == 0 || (multiple && lengthType == 0))
        return false;
    const auto p = static_cast<unsigned>(properties);
    Gathering& g = run.g;
    for (unsigned k = 0; k < count; ++k) {
        std::uint64_t streamByte = 0, objectNumber = 0, offset = 0, replicated = 0;
        if (!c.Take(1, streamByte) || !c.Take(FieldBytes((p >> 4) & 3), objectNumber) ||
            !c.Take(FieldBytes((p >> 2) & 3), offset) || !c.Take(FieldBytes(p & 3), replicated))
            return false;
        // A presentation time in every payload; none compressed.
        if (replicated < 8 || replicated > end - c.At())
            return false;
        const std::uint64_t objectSize = Le(c.Here(), 4);
        const std::uint64_t presentation = Le(c.Here() + 4, 4);
        c.Skip(static_cast<std::size_t>(replicated));
        std::uint64_t length = 0;
        if (multiple) {
            if (!c.Take(FieldBytes(lengthType), length))
                return false;
        } else {
            if (c.At() > end)
                return false;
            length = end - c.At();
        }
        if (length > end - c.At())
            return false;
        c.Skip(static_cast<std::size_t>(length));
        if (static_cast<int>(streamByte & 0x7F) != stream)
            continue;
        if (!run.seen && offset != 0) {
            // The run's first fragment is in the middle of an object: the
            // run before must have left that object open at this offset.
            run.lead = true;
            g.active = true;
            g.number = objectNumber;
            g.size = objectSize;
            g.got = offset;
            run.leadObject = g;
        }
        run.seen = true;
        if (offset == 0) {
            if (g.active || objectSize == 0)
                return false; // an object left unfinished
            g.active = true;
            g.number = objectNumber;
            g.size = objectSize;
            g.got = 0;
            g.entry.time = (static_cast<std::int64_t>(presentation) - layout.prerollMs) *
                static_cast<std::int64_t>(kHundredNsPerMs);
            g.entry.pos = static_cast<std::int64_t>(pos);
            g.entry.key = (streamByte & 0x80) != 0;
        } else if (!g.active || objectNumber != g.number || offset != g.got || objectSize != g.size) {
            return false; // a fragment out of order, or of another object
        }
        g.got += length;
        if (g.got > g.size)
            return false;
        if (g.got == g.size) {
            // The object taken on from the run before has no entry yet.
            if (run.lead && run.out.empty())
                run.leadEntry = true;
            run.out.push_back(g.entry);
            g.active = false;
        }
    }
    return true;
}

// Packets are read in blocks of about this size, into one buffer per run:
// neither smaller nor larger ones (32 KiB to 1 MiB) walked faster.
constexpr std::size_t kBlockBytes = 128u << 10;

// A run's buffer, mapped for the walk alone: freed to the heap of a helper
// thread, it would stay counted in the program's memory after the walk.
class Block {
public:
    explicit Block(std::size_t size)
        : size_(size), map_(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
    }
    ~Block()
    {
        if (map_ != MAP_FAILED)
            munmap(map_, size_);
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // Null when no memory could be had.
    std::uint8_t* Data() const { return map_ != MAP_FAILED ? static_cast<std::uint8_t*>(map_) : nullptr; }

private:
    std::size_t size_;
    void* map_;
};

// The run's packets; false for a layout not taken or a read that failed or
// came short (a card pulled, an I/O error, a file cut since it was measured).
bool WalkPackets(int fd, const Layout& layout, int stream, Run& run)
{
    const std::uint64_t perBlock = std::max<std::uint64_t>(1, kBlockBytes / layout.packetSize);
    const Block buffer(static_cast<std::size_t>(perBlock * layout.packetSize));
    std::uint8_t* const block = buffer.Data();
    if (block == nullptr)
        return false;
    for (std::uint64_t first = run.begin; first < run.end; first += perBlock) {
        const std::uint64_t count = std::min(perBlock, run.end - first);
        const std::uint64_t at = layout.firstPacket + first * layout.packetSize;
        if (!ReadAt(fd, at, block, static_cast<std::size_t>(count * layout.packetSize)))
            return false;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t offset = i * layout.packetSize;
            if (!ReadPacket(block + offset, layout.packetSize, at + offset, layout, stream, run))
                return false;
        }
    }
    return true;
}

void WalkRun(int fd, const Layout& layout, int stream, Run& run) { run.ok = WalkPackets(fd, layout, stream, run); }

// The runs in order, as one walk of every packet would have gone.
bool Join(std::vector<Run>& runs, std::vector<IndexEntry>& out)
{
    std::size_t total = 0;
    for (const Run& run : runs) {
        if (!run.ok)
            return false;
        total += run.out.size();
    }
    out.reserve(total);
    Gathering open;
    for (Run& run : runs) {
        if (!run.seen)
            continue; // nothing of the stream: what was open stays open
        if (run.lead) {
            const Gathering& want = run.leadObject;
            if (!open.active || open.number != want.number || open.size != want.size || open.got != want.got)
                return false;
            if (run.leadEntry)
                run.out.front() = open.entry;
            else
                run.g.entry = open.entry; // still open at the run's end
        } else if (open.active) {
            return false; // an object left unfinished
        }
        open = run.g;
        out.insert(out.end(), run.out.begin(), run.out.end());
    }
    return !open.active;
}

// Runs of at least this many packets each: fewer are not worth a thread.
// More than six gained nothing on eight cores, where the track reader reads
// the same file at the same moment.
constexpr std::uint64_t kPacketsPerRun = 1024;
constexpr unsigned kMaxRuns = 6;

unsigned RunsFor(std::uint64_t packets)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::clamp<std::uint64_t>(packets / kPacketsPerRun, 1, std::min(cores, kMaxRuns)));
}

} // namespace

bool ReadAsfIndex(const std::string& hostPath, int streamNumber, std::vector<IndexEntry>& out)
{
    const File file(hostPath);
    return detail::ReadAsfIndexOf(file.Descriptor(), file.Size(), streamNumber, out);
}

namespace detail {

bool ReadAsfIndexOf(int fd, std::int64_t fileSize, int streamNumber, std::vector<IndexEntry>& out)
{
    return ReadAsfIndexOf(fd, fileSize, streamNumber, out, 0);
}

bool ReadAsfIndexOf(int fd, std::int64_t fileSize, int streamNumber, std::vector<IndexEntry>& out, unsigned runs)
{
    out.clear();
    Layout layout;
    if (fd < 0 || fileSize < 0 || streamNumber < 1 || streamNumber > 127 || !ReadLayout(fd, fileSize, layout))
        return false;
    // From a card: read ahead the more.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The packets are shared out in runs walked side by side: the walk
    // costs the copies out of the page cache more than parsing, and those
    // go in parallel.
    if (runs == 0)
        runs = RunsFor(layout.packets);
    runs = static_cast<unsigned>(std::clamp<std::uint64_t>(layout.packets, 1, runs));
    std::vector<Run> parts(runs);
    for (unsigned k = 0; k < runs; ++k) {
        parts[k].begin = layout.packets * k / runs;
        parts[k].end = layout.packets * (k + 1) / runs;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(runs - 1);
    for (unsigned k = 1; k < runs; ++k) {
        try {
            helpers.emplace_back(WalkRun, fd, std::cref(layout), streamNumber, std::ref(parts[k]));
        } catch (const std::system_error&) {
            // No thread to be had: this one walks the rest.
            for (unsigned r = k; r < runs; ++r)
                WalkRun(fd, layout, streamNumber, parts[r]);
            break;
        }
    }
    WalkRun(fd, layout, streamNumber, parts[0]);
    for (std::thread& t : helpers)
        t.join();
    const bool ok = Join(parts, out);
    if (!ok)
        out.clear();
    return ok;
}

} // namespace detail

} // namespace ffmpeg
