/*
 * Hands out one FFmpeg decoder per recording and stream, kept in a small cache ordered by recent
 * use and keyed by path, stream number, file size and modification time. Every public call holds
 * lock_ while it finds or opens a decoder and uses it. Prefetch starts a thread that opens a
 * recording without the lock and then adds the decoder to the cache under the lock. DecoderFor
 * waits on fetched_ until no unfinished fetch of the same path remains, so it picks up what that
 * fetch left.
 */
#include "platform/backends/ffmpeg/FfmpegFrameSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

namespace ffmpeg {

namespace {

// At most four entries are kept: pushing a fifth makes the size 5, which is more than 4, so the
// back entry is dropped.
constexpr std::size_t kKeptDecoders = 4;
// A guess is a recording or two: more in flight would only compete.
constexpr std::size_t kMostFetches = 2;

} // namespace

// Every fetch thread is joined, finished or not, because RunFetch still uses lock_, decoders_ and
// its Fetch.
FfmpegFrameSource::~FfmpegFrameSource()
{
    for (Fetch& f : fetches_)
        if (f.thread.joinable())
            f.thread.join();
}

int FfmpegFrameSource::Opened()
{
    std::lock_guard<std::mutex> guard(lock_);
    return opened_;
}

void FfmpegFrameSource::Keep(Entry entry)
{
    decoders_.push_front(std::move(entry));
    if (decoders_.size() > kKeptDecoders)
        decoders_.pop_back();
}

void FfmpegFrameSource::Prefetch(const std::string& hostPath)
{
    std::lock_guard<std::mutex> guard(lock_);
    std::size_t running = 0;
    // Finished fetches are only joined and removed here and in the destructor, so a done thread
    // stays until the next Prefetch.
    for (auto it = fetches_.begin(); it != fetches_.end();) {
        if (it->done) {
            it->thread.join();
            it = fetches_.erase(it);
            continue;
        }
        if (it->path == hostPath)
            return;
        ++running;
        ++it;
    }
    // Only the unfinished fetches count towards the limit; finished ones were removed above.
    if (running >= kMostFetches)
        return;
    for (const Entry& e : decoders_)
        if (e.path == hostPath)
            return;
    // The list keeps `f` at the same address while other elements are added or erased, so the
    // thread may hold a pointer to it.
    Fetch& f = fetches_.emplace_back();
    f.path = hostPath;
    try {
        f.thread = std::thread(&FfmpegFrameSource::RunFetch, this, &f);
    } catch (const std::system_error&) {
        fetches_.pop_back();
    }
}

void FfmpegFrameSource::RunFetch(Fetch* fetch)
{
    // The path and the thread stay as they are while the fetch runs.
    const std::string& path = fetch->path;
    struct stat st {};
    std::unique_ptr<VideoDecoder> decoder;
    // When stat fails, the decoder stays null and nothing is added to the cache.
    if (::stat(path.c_str(), &st) == 0)
        decoder = VideoDecoder::Open(path, 0);
    {
        std::lock_guard<std::mutex> guard(lock_);
        fetch->done = true;
        if (decoder) {
            const int number = decoder->StreamNumber();
            // The decoder is kept under the stream number it reports, so DecoderFor can find it by
            // `stream.number`.
            if (std::none_of(decoders_.begin(), decoders_.end(),
                             [&](const Entry& e) { return e.path == path && e.stream == number; }))
                Keep(Entry{path, number, st.st_size, st.st_mtim, std::move(decoder)});
        }
    }
    // Called after the lock is released, so woken waiters can take the lock at once and check the
    // fetch list again.
    fetched_.notify_all();
}

VideoDecoder* FfmpegFrameSource::DecoderFor(const media::SourceStream& stream, std::unique_lock<std::mutex>& guard)
{
    // A recording being fetched is taken as the fetch leaves it.
    fetched_.wait(guard, [&] {
        for (const Fetch& f : fetches_)
            if (!f.done && f.path == stream.hostPath)
                return false;
        return true;
    });
    struct stat st {};
    if (::stat(stream.hostPath.c_str(), &st) != 0)
        return nullptr;
    const int number = stream.stream.number;
    for (auto it = decoders_.begin(); it != decoders_.end(); ++it) {
        if (it->path != stream.hostPath || it->stream != number)
            continue;
        // Size and modification time must both match, down to the nanosecond, for the cached
        // decoder to be reused.
        if (it->size == st.st_size && it->modified.tv_sec == st.st_mtim.tv_sec &&
            it->modified.tv_nsec == st.st_mtim.tv_nsec) {
            decoders_.splice(decoders_.begin(), decoders_, it);
            return decoders_.front().decoder.get();
        }
        decoders_.erase(it); // the file changed
        break;
    }
    ++opened_;
    // An entry is kept even when Open gives null, so a file FFmpeg cannot open is not tried again
    // until it changes.
    Keep(Entry{stream.hostPath, number, st.st_size, st.st_mtim, VideoDecoder::Open(stream.hostPath, number)});
    return decoders_.front().decoder.get();
}

std::int64_t FfmpegFrameSource::FrameNumber(const media::SourceStream& stream, media::REFERENCE_TIME position)
{
    std::unique_lock<std::mutex> guard(lock_);
    VideoDecoder* d = DecoderFor(stream, guard);
    // Without a decoder, the frame number comes from media::FrameNumberAt instead.
    return d != nullptr ? d->FrameAt(position) : media::FrameNumberAt(stream, position);
}

bool FfmpegFrameSource::DrawFrame(const media::FrameRequest& request, media::Frame& out)
{
    if (request.stream == nullptr)
        return false;
    std::unique_lock<std::mutex> guard(lock_);
    VideoDecoder* d = DecoderFor(*request.stream, guard);
    return d != nullptr && d->Draw(request.frameNumber, request.width, request.height, out);
}

bool FfmpegFrameSource::DrawScaled(const media::FrameRequest& request, const media::ScaledTarget& target)
{
    if (request.stream == nullptr)
        return false;
    {
        std::unique_lock<std::mutex> guard(lock_);
        VideoDecoder* d = DecoderFor(*request.stream, guard);
        // The lock is released when this block ends, so the fallback below runs without lock_
        // held.
        if (d != nullptr && d->DrawScaled(request.frameNumber, request.width, request.height, target))
            return true;
    }
    // A picture the decoder leaves to the caller (a layout it does not
    // scale, say): drawn at its native size and scaled from that.
    return FrameSource::DrawScaled(request, target);
}

bool FfmpegFrameSource::Prepare(const media::FrameRequest& request)
{
    if (request.stream == nullptr)
        return false;
    std::unique_lock<std::mutex> guard(lock_);
    VideoDecoder* d = DecoderFor(*request.stream, guard);
    return d != nullptr && d->Prepare(request.frameNumber);
}

} // namespace ffmpeg
