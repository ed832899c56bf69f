// The frame source of the program: pictures decoded by FFmpeg. It keeps
// the decoders of the last few recordings (a recording's index is read
// once) and opens a recording again when its file has changed. A recording
// FFmpeg cannot open keeps the renderer's picture and falls back to frame
// numbers from the frame time.
//
// A prefetch opens a recording on a thread of its own and puts its decoder
// among the kept ones; a call for that recording meanwhile waits for it.
//
// Thread: any, one call at a time (a lock serialises them).
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backends/ffmpeg/VideoDecoder.h"
#include "platform/media/FrameSource.h"

namespace ffmpeg {

class FfmpegFrameSource final : public media::FrameSource {
public:
    std::int64_t FrameNumber(const media::SourceStream& stream, media::REFERENCE_TIME position) override;
    bool DrawFrame(const media::FrameRequest& request, media::Frame& out) override;
    bool DrawScaled(const media::FrameRequest& request, const media::ScaledTarget& target) override;
    bool Prepare(const media::FrameRequest& request) override;
    void Prefetch(const std::string& hostPath) override;

    // The recordings opened by the calls above, not by a prefetch (for tests).
    int Opened();

    FfmpegFrameSource() = default;
    ~FfmpegFrameSource() override;
    FfmpegFrameSource(const FfmpegFrameSource&) = delete;
    FfmpegFrameSource& operator=(const FfmpegFrameSource&) = delete;

private:
    struct Entry {
        std::string path;
        int stream = 0;
        off_t size = 0;
        std::timespec modified{};
        std::unique_ptr<VideoDecoder> decoder; // null: FFmpeg could not open it
    };
    struct Fetch {
        std::string path;
        std::thread thread;
        bool done = false; // guarded by lock_
    };
    // The decoder of the stream, or null; `guard` holds the lock.
    VideoDecoder* DecoderFor(const media::SourceStream& stream, std::unique_lock<std::mutex>& guard);
    // Keeps a decoder at the front, the least recent going beyond the few kept.
    void Keep(Entry entry);
    void RunFetch(Fetch* fetch);

    std::mutex lock_;
    std::condition_variable fetched_;
    std::list<Entry> decoders_; // most recent first
    std::list<Fetch> fetches_;
    int opened_ = 0;
};

} // namespace ffmpeg
