// The track reader on recordings that another writer made: ffmpeg's ASF
// muxer, fed from its lavfi sources and, as the third stream, a subtitle file
// of track sentences (as tools/fuzz/ffmpeg_seeds.sh makes the fuzz seeds).
// Its packets differ from our writer's: byte-sized padding fields, sound
// objects kept whole, pictures larger than a packet in packets of a single
// payload, and a 3100 ms preroll added to every presentation time.
#include "tools/asfwriter/SampleRecording.h"

#include "tracks/GPSData.h"
#include "tracks/GetGPSFromASF.h"

#include "tests/tracks/TrackFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TimedSentence {
    std::uint32_t ms = 0;
    std::string text;
};

// The sentences without their line ends, which a subtitle cannot hold.
std::vector<TimedSentence> MuxedSentences()
{
    auto bare = [](std::string s) { return s.substr(0, s.find('\r')); };
    return {
        {0, bare(asfwriter::GxSentence(5, -2, 16))},
        {400, bare(asfwriter::RmcSentence(9, 30, 0, 35.652056666667, 139.761315, 10.5, 84.4, 17, 5, 2024))},
        {500, bare(asfwriter::GxSentence(127, -128, -1))},
        {1000, bare(asfwriter::GxSentence(0, 1, 31))},
        {1400, bare(asfwriter::RmcSentence(9, 30, 1, -35.6521, -139.7613, 0, 0, 17, 5, 2024))},
        {1500, bare(asfwriter::GxSentence(-64, 63, 2))},
    };
}

std::string SrtTime(std::uint32_t ms)
{
    char s[32];
    std::snprintf(s, sizeof s, "00:00:%02u,%03u", ms / 1000, ms % 1000);
    return s;
}

void WriteSrt(const std::string& path, const std::vector<TimedSentence>& sentences)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    for (std::size_t i = 0; i < sentences.size(); ++i)
        std::fprintf(f, "%zu\n%s --> %s\n%s\n\n", i + 1, SrtTime(sentences[i].ms).c_str(),
                     SrtTime(sentences[i].ms + 100).c_str(), sentences[i].text.c_str());
    std::fclose(f);
}

TEST(FfmpegMuxedRecording, ReaderReadsEverySentenceButTheFirstWithTheirStoredTimes)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    struct Row {
        const char* name;
        const char* video; // lavfi source
        const char* options; // ffmpeg's own
        std::uint32_t offsetMs; // the start offset asked of ffmpeg
    };
    const Row rows[] = {
        {"small pictures and sound", "testsrc=size=64x48", "", 0},
        // Pictures of about 10 KB, each cut into packets of a single payload.
        {"large pictures, a later start", "testsrc2=size=320x240", "-q:v 2 -output_ts_offset 1.5", 1500},
    };
    const std::uint32_t prerollMs = 3100; // ffmpeg's, fixed
    trackfiles::Card card;
    const std::vector<TimedSentence> sentences = MuxedSentences();
    WriteSrt(card.HostPath("track.srt"), sentences);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string command = std::string("ffmpeg -nostdin -loglevel error -y -f lavfi -i ") + row.video +
            ":rate=5:duration=2 -f lavfi -i sine=frequency=440:sample_rate=8000:duration=2 -i '" +
            card.HostPath("track.srt") +
            "' -map 0:v -map 1:a -map 2:s -c:v mjpeg -pix_fmt yuvj420p -c:a pcm_s16le -c:s copy -tag:s GPS0 " +
            row.options + " -f asf '" + card.HostPath("FFMPEG.ASF") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        // What the parser makes of each sentence but the first, at its time as stored.
        TAsfFileInfo expected;
        for (std::size_t i = 1; i < sentences.size(); ++i) {
            const std::string& s = sentences[i].text;
            ASSERT_TRUE(TGetGPSFromASF::ParseToGpsInfo(reinterpret_cast<const std::uint8_t*>(s.data()),
                                                       static_cast<std::int32_t>(s.size()), &expected,
                                                       prerollMs + row.offsetMs + sentences[i].ms));
        }
        TAsfFileInfo info;
        TGetGPSFromASF reader;
        ASSERT_EQ(reader.GetGpsInfo(card.WindowsPath("FFMPEG.ASF"), &info), 0);
        ASSERT_EQ(info.GpsList->Count(), 2);
        ASSERT_EQ(info.GSensorList->Count(), 3);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(*info.GpsList->Item(i), *expected.GpsList->Item(i));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(*info.GSensorList->Item(i), *expected.GSensorList->Item(i));
        EXPECT_EQ(info.GpsList->Item(0)->TimeMs, 3500u + row.offsetMs);
        EXPECT_EQ(info.GpsList->Item(0)->Latitude, "35.6520566666667");
        EXPECT_EQ(info.GpsList->Item(1)->Longitude, "-139.7613");
    }
}

} // namespace
