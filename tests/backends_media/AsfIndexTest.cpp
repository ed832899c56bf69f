// The index read from the packet headers is the one the demuxer gives, for
// every layout it takes; the others it leaves to the demuxer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "Recordings.h"
#include "platform/backends/ffmpeg/AsfIndex.h"
#include "platform/backends/ffmpeg/FfmpegFrameSource.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace backends_test {
namespace {

// The entries of ASF stream `number` as libavformat reads them, in its order.
std::vector<ffmpeg::IndexEntry> DemuxerIndex(const std::string& path, int number)
{
    std::vector<ffmpeg::IndexEntry> out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), av_find_input_format("asf"), nullptr) < 0)
        return out;
    int stream = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->id == number)
            stream = static_cast<int>(i);
    AVPacket* packet = av_packet_alloc();
    while (stream >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && packet->pts != AV_NOPTS_VALUE)
            out.push_back({packet->pts * 10000, packet->pos, (packet->flags & AV_PKT_FLAG_KEY) != 0});
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return out;
}

void ExpectSame(const std::vector<ffmpeg::IndexEntry>& a, const std::vector<ffmpeg::IndexEntry>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].time, b[i].time);
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].key, b[i].key);
    }
}

std::uint64_t Le(const asfwriter::Bytes& b, std::size_t at, std::size_t bytes)
{
    std::uint64_t v = 0;
    for (std::size_t i = bytes; i-- > 0;)
        v = v << 8 | b[at + i];
    return v;
}

// Moves every fragment of stream 1 that continues an object, from packet
// `from` on up to the stream's next object start, to stream 9: the object
// open there is left unfinished. Multiple-payload packets with error
// correction, as the sample writes them. The fragments moved.
int HideObjectEnd(asfwriter::Bytes& b, std::size_t firstPacket, std::size_t from)
{
    const auto field = [](unsigned type) -> std::size_t { return type == 3 ? 4 : type; };
    int hidden = 0;
    for (std::size_t at = firstPacket + from * asfwriter::DefaultPacketSize; at < b.size();
         at += asfwriter::DefaultPacketSize) {
        std::size_t c = at + 1 + (b[at] & 0x0F);
        const unsigned types = b[c], props = b[c + 1];
        c += 2 + field((types >> 5) & 3) + field((types >> 1) & 3) + field((types >> 3) & 3) + 6;
        const unsigned payloads = b[c] & 0x3F, lengthType = b[c] >> 6;
        ++c;
        for (unsigned k = 0; k < payloads; ++k) {
            const std::size_t streamAt = c;
            c += 1 + field((props >> 4) & 3);
            const std::uint64_t offset = Le(b, c, field((props >> 2) & 3));
            c += field((props >> 2) & 3);
            c += field(props & 3) + Le(b, c, field(props & 3));
            c += field(lengthType) + Le(b, c, field(lengthType));
            if ((b[streamAt] & 0x7F) != 1)
                continue;
            if (offset == 0 && hidden > 0)
                return hidden;
            if (offset != 0) {
                b[streamAt] = 9;
                ++hidden;
            }
        }
    }
    return hidden;
}

class AsfIndexTest : public ::testing::Test {
protected:
    test_support::TempFolder folder_{"vm-asf-index"};

    std::string Write(const std::string& name, const asfwriter::Bytes& bytes)
    {
        std::string path = folder_.Path() + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

// The suite walks with threads (the ThreadSanitizer run picks it).
using AsfIndexThreadTest = AsfIndexTest;

TEST_F(AsfIndexTest, TheRecordersLayoutsGiveWhatTheDemuxerGives)
{
    struct Case {
        const char* name;
        std::uint32_t prerollMs;
        bool multiplePayloads;
        std::size_t maxFragment;
        bool packetPerObject;
        asfwriter::Width packetLength;
    };
    const Case cases[] = {
        {"as the recorder writes", 0, true, SIZE_MAX, false, asfwriter::Width::None},
        {"with a preroll", 3000, true, SIZE_MAX, false, asfwriter::Width::None},
        {"one payload a packet", 0, false, 1000, false, asfwriter::Width::None},
        {"objects in many fragments", 500, true, 700, false, asfwriter::Width::Word},
        {"a packet for each object", 0, true, SIZE_MAX, true, asfwriter::Width::Dword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asfwriter::SampleOptions o = Sample(3, 10);
        o.prerollMs = c.prerollMs;
        o.mux.multiplePayloads = c.multiplePayloads;
        o.mux.maxFragment = c.maxFragment;
        o.mux.packetPerObject = c.packetPerObject;
        o.mux.format.packetLength = c.packetLength;
        const std::string path = Write("r.asf", asfwriter::SampleRecordingBytes(o));
        for (int stream : {1, 2, 3}) {
            SCOPED_TRACE(stream);
            std::vector<ffmpeg::IndexEntry> ours;
            ASSERT_TRUE(ffmpeg::ReadAsfIndex(path, stream, ours));
            const std::vector<ffmpeg::IndexEntry> theirs = DemuxerIndex(path, stream);
            ASSERT_FALSE(theirs.empty());
            ExpectSame(ours, theirs);
        }
    }
}

// The packets walked in runs side by side give what one walk gives, for
// every place the runs' borders fall (inside objects of many fragments
// too), and fail where one walk fails, whichever run meets the fault.
TEST_F(AsfIndexThreadTest, RunsSideBySideGiveWhatOneWalkGives)
{
    asfwriter::SampleOptions many = Sample(3, 10);
    many.mux.maxFragment = 700;
    asfwriter::SampleOptions single = Sample(3, 10);
    single.mux.multiplePayloads = false;
    single.mux.maxFragment = 1000;
    const asfwriter::Bytes good = asfwriter::SampleRecordingBytes(many);
    // Damage in one packet's header near the end. Faults that, when a run's
    // border falls on them, only the join of the runs can see: a packet
    // given twice in the middle (its fragments out of order), an object
    // left unfinished.
    const std::size_t packet = asfwriter::DefaultPacketSize;
    asfwriter::Bytes late = good;
    std::fill(late.end() - static_cast<std::ptrdiff_t>(3 * packet), late.end() - static_cast<std::ptrdiff_t>(packet),
              std::uint8_t{0xEE});
    const std::size_t firstPacket = Le(good, 16, 8) + 50;
    const std::size_t middle = (good.size() - firstPacket) / packet / 2;
    const std::size_t twice = firstPacket + middle * packet;
    asfwriter::Bytes repeated = good;
    std::copy_n(good.begin() + static_cast<std::ptrdiff_t>(twice - packet), packet,
                repeated.begin() + static_cast<std::ptrdiff_t>(twice));
    // An object whose last fragments are gone, the stream's next object
    // starting where they were.
    asfwriter::Bytes unfinished = good;
    ASSERT_GT(HideObjectEnd(unfinished, firstPacket, middle), 0);
    const struct {
        const char* name;
        asfwriter::Bytes bytes;
        bool ok;
    } cases[] = {
        {"objects in many fragments", good, true},
        {"one payload a packet", asfwriter::SampleRecordingBytes(single), true},
        {"a damaged packet late in the file", late, false},
        {"a packet given twice", repeated, false},
        {"an object left unfinished", unfinished, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("r.asf", c.bytes);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const auto size = static_cast<std::int64_t>(c.bytes.size());
        int failed = 0;
        for (int stream : {1, 2, 3}) {
            SCOPED_TRACE(stream);
            // A fault may lie in another stream's fragments only.
            std::vector<ffmpeg::IndexEntry> one;
            const bool ok = ffmpeg::detail::ReadAsfIndexOf(fd, size, stream, one, 1);
            failed += ok ? 0 : 1;
            if (c.ok) {
                ASSERT_TRUE(ok);
                ExpectSame(one, DemuxerIndex(path, stream));
            }
            // Up to more runs than there are packets: then every border.
            for (unsigned runs : {2u, 3u, 5u, 7u, 8u, 64u, 100000u}) {
                SCOPED_TRACE(runs);
                std::vector<ffmpeg::IndexEntry> side{{1, 2, true}};
                ASSERT_EQ(ffmpeg::detail::ReadAsfIndexOf(fd, size, stream, side, runs), ok);
                ExpectSame(side, one);
            }
        }
        EXPECT_EQ(failed > 0, !c.ok);
        close(fd);
    }
}

// A file cut short, damaged or of another layout is the demuxer's: the
// decoder plays it as before.
TEST_F(AsfIndexTest, WhatItDoesNotTakeIsLeftToTheDemuxer)
{
    const asfwriter::SampleOptions o = Sample(3, 10);
    const asfwriter::Bytes good = asfwriter::SampleRecordingBytes(o);
    asfwriter::SampleOptions compressed = o;
    compressed.mux.replicatedSize = 1;
    // Two packets' worth: at least one packet header is hit.
    asfwriter::Bytes damaged = good;
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 2 * asfwriter::DefaultPacketSize; ++i)
        damaged[i] = 0xEE;
    const struct {
        const char* name;
        asfwriter::Bytes bytes;
    } cases[] = {
        {"cut short", asfwriter::Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 3))},
        {"damaged packets", damaged},
        {"no time in the payloads", asfwriter::SampleRecordingBytes(compressed)},
        {"no recording", asfwriter::Bytes(100, 0x30)},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("r.asf", c.bytes);
        std::vector<ffmpeg::IndexEntry> ours{{1, 2, true}};
        EXPECT_FALSE(ffmpeg::ReadAsfIndex(path, 1, ours));
        EXPECT_TRUE(ours.empty());
    }
    std::vector<ffmpeg::IndexEntry> ours;
    EXPECT_FALSE(ffmpeg::ReadAsfIndex(folder_.Path() + "/missing.asf", 1, ours));
    EXPECT_FALSE(ffmpeg::ReadAsfIndex(folder_.Path(), 1, ours));
    EXPECT_FALSE(ffmpeg::ReadAsfIndex(Write("r.asf", good), 0, ours));

    // Damage inside the pictures leaves the layout, and the index, as it was.
    asfwriter::Bytes pictures = good;
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 16; ++i)
        pictures[i] ^= 0x55;
    const std::string hit = Write("hit.asf", pictures);
    ASSERT_TRUE(ffmpeg::ReadAsfIndex(hit, 1, ours));
    ExpectSame(ours, DemuxerIndex(hit, 1));

    // The decoder still finds every frame of the cut recording the demuxer reads.
    const std::string cut = Write("cut.asf", cases[0].bytes);
    ffmpeg::FfmpegFrameSource source;
    const media::SourceStream stream = StreamOf(cut, o);
    media::Frame f;
    EXPECT_TRUE(source.DrawFrame({&stream, 0, source.FrameNumber(stream, 0), 320, 240}, f));
    EXPECT_GT(source.FrameNumber(stream, 30000000), 0);
}

// A file cut after it was measured (a card pulled mid-read) fails the
// walk, whichever run meets the cut and wherever it falls: at the start of
// the packets, on a page, in the middle of a packet, or with only the last
// byte gone (a short read must not pass for a whole one).
TEST_F(AsfIndexThreadTest, ReadsCutShortEndTheWalk)
{
    const asfwriter::Bytes good = asfwriter::SampleRecordingBytes(Sample(3, 10));
    const auto size = static_cast<std::int64_t>(good.size());
    const off_t firstPacket = static_cast<off_t>(Le(good, 16, 8) + 50);
    const off_t packet = asfwriter::DefaultPacketSize;
    const struct {
        const char* name;
        off_t cut;
    } cases[] = {
        {"before the first packet", firstPacket},
        {"at a page early on", (size / 4) & ~off_t{4095}},
        {"in the middle of a packet", firstPacket + 37 * packet + packet / 2},
        {"in the middle of the file", firstPacket + (size - firstPacket) / packet / 2 * packet},
        {"the last byte", size - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("r.asf", good);
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::vector<ffmpeg::IndexEntry> ours;
        ASSERT_TRUE(ffmpeg::detail::ReadAsfIndexOf(fd, size, 1, ours));
        ASSERT_GT(c.cut, 0);
        ASSERT_EQ(ftruncate(fd, c.cut), 0);
        for (unsigned runs : {0u, 1u, 2u, 3u, 6u}) {
            SCOPED_TRACE(runs);
            ours = {{1, 2, true}};
            EXPECT_FALSE(ffmpeg::detail::ReadAsfIndexOf(fd, size, 1, ours, runs));
            EXPECT_TRUE(ours.empty());
        }
        close(fd);
        // Measured afresh, the cut file is left to the demuxer too.
        EXPECT_FALSE(ffmpeg::ReadAsfIndex(path, 1, ours));
    }
}

} // namespace
} // namespace backends_test
