#include "platform/backends/ffmpeg/MediaFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>

#include "platform/backends/ffmpeg/AsfIndex.h"
#include "platform/backends/ffmpeg/FfmpegLog.h"
#include "platform/media/AsfHeader.h"
#include "platform/win/HostFileIo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace ffmpeg {

namespace {

constexpr AVRational kHundredNs{1, 10000000};
// A damaged file cannot make one call read or decode without end.
constexpr int kMaxStepsPerFrame = 200000;

std::int64_t TimeOf(const AVPacket& p) { return p.pts != AV_NOPTS_VALUE ? p.pts : p.dts; }

// The ASF number of the first video stream of the file's header, the one
// the demuxer takes for "the first stream of that kind"; 0 when there is
// none or the header cannot be read.
int FirstVideoStreamOf(const std::string& hostPath)
{
    const int fd = win::OpenRegularFile(hostPath, O_RDONLY);
    if (fd < 0)
        return 0;
    int number = 0;
    std::uint8_t top[media::kAsfHeaderObjectPrefix];
    if (win::ReadFileAt(fd, 0, top, sizeof top) == static_cast<long>(sizeof top)) {
        if (const std::optional<std::uint64_t> size = media::PeekAsfHeaderSize(top, sizeof top)) {
            std::vector<std::uint8_t> header(static_cast<std::size_t>(*size));
            if (win::ReadFileAt(fd, 0, header.data(), header.size()) == static_cast<long>(header.size())) {
                const media::AsfParseResult parsed = media::ParseAsfHeader(header.data(), header.size());
                const media::AsfStream* video =
                    parsed.header ? parsed.header->FirstOf(media::AsfStreamKind::Video) : nullptr;
                number = video != nullptr ? video->number : 0;
            }
        }
    }
    close(fd);
    return number;
}

} // namespace

// The index walk of one stream on a thread of its own (here, when no thread
// can be had), started before the demuxer is opened, for the stream the
// demuxer is expected to take.
class MediaFile::Walk {
public:
    Walk() = default;
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk()
    {
        if (thread_.joinable())
            thread_.join();
    }

    void Start(const std::string& hostPath, int number)
    {
        number_ = number;
        try {
            thread_ = std::thread([this, hostPath, number] { walked_ = ReadAsfIndex(hostPath, number, index_); });
        } catch (const std::system_error&) {
            walked_ = ReadAsfIndex(hostPath, number, index_);
        }
    }
    // The stream it walks, or 0 when it was never started.
    int Number() const { return number_; }
    // Waits for the walk; true when the layout was taken, the entries then in `out`.
    bool Finish(std::vector<IndexEntry>& out)
    {
        if (thread_.joinable())
            thread_.join();
        out = std::move(index_);
        return walked_;
    }

private:
    std::thread thread_;
    int number_ = 0;
    bool walked_ = false;
    std::vector<IndexEntry> index_;
};

std::unique_ptr<MediaFile> MediaFile::Open(const std::string& hostPath, int number, StreamKind kind)
{
    bool walked = true;
    std::unique_ptr<MediaFile> file = Open(hostPath, number, kind, kind == StreamKind::Video, walked);
    // A layout the walk does not take: afresh, with the demuxer's index.
    if (!file && !walked)
        file = Open(hostPath, number, kind, false, walked);
    return file;
}

std::unique_ptr<MediaFile> MediaFile::Open(const std::string& hostPath, int number, StreamKind kind,
                                           bool firstFrameAlongside, bool& walked)
{
    RouteLogToDebugOutput();
    // FFmpeg opens by path and would wait for ever on a FIFO.
    if (!win::IsReadableRegularFile(hostPath))
        return nullptr;
    // The index walk needs only the stream's number: it starts while the
    // demuxer and the decoder are opened.
    Walk ahead;
    if (firstFrameAlongside) {
        const int expected = number >= 1 && number <= 127 ? number : FirstVideoStreamOf(hostPath);
        if (expected != 0)
            ahead.Start(hostPath, expected);
    }
    std::unique_ptr<MediaFile> file(new MediaFile());
    const AVInputFormat* asf = av_find_input_format("asf");
    if (avformat_open_input(&file->format_, hostPath.c_str(), asf, nullptr) < 0) {
        file->format_ = nullptr;
        return nullptr;
    }
    const AVMediaType wanted = kind == StreamKind::Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    for (unsigned i = 0; i < file->format_->nb_streams; ++i) {
        const AVStream* st = file->format_->streams[i];
        if (st->codecpar->codec_type != wanted)
            continue;
        if (st->id == number) {
            file->stream_ = static_cast<int>(i);
            break;
        }
        if (file->stream_ < 0)
            file->stream_ = static_cast<int>(i);
    }
    if (file->stream_ < 0)
        return nullptr;
    for (unsigned i = 0; i < file->format_->nb_streams; ++i)
        if (static_cast<int>(i) != file->stream_)
            file->format_->streams[i]->discard = AVDISCARD_ALL;

    AVStream* st = file->format_->streams[file->stream_];
    const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
    if (decoder == nullptr)
        return nullptr;
    file->codec_ = avcodec_alloc_context3(decoder);
    if (file->codec_ == nullptr || avcodec_parameters_to_context(file->codec_, st->codecpar) < 0)
        return nullptr;
    // Slice threads only: frame threads hold frames back, which a frame
    // step after a seek would wait for.
    file->codec_->thread_count = 0;
    file->codec_->thread_type = FF_THREAD_SLICE;
    file->codec_->pkt_timebase = st->time_base;
    if (avcodec_open2(file->codec_, decoder, nullptr) < 0)
        return nullptr;
    file->packet_ = av_packet_alloc();
    if (file->packet_ == nullptr)
        return nullptr;
    if (firstFrameAlongside) {
        walked = file->BuildIndexWithFirstFrame(hostPath, ahead);
        return walked && !file->index_.empty() ? std::move(file) : nullptr;
    }
    if (!file->BuildIndex(hostPath))
        return nullptr;
    if (!file->SeekTo(0))
        return nullptr;
    return file;
}

bool MediaFile::BuildIndexWithFirstFrame(const std::string& hostPath, Walk& ahead)
{
    AVStream* st = format_->streams[stream_];
    if (st->time_base.num != 1 || st->time_base.den != 1000)
        return false;
    first_ = av_frame_alloc();
    if (first_ == nullptr)
        return false;
    // The demuxer stands at the first data packet: its first picture is
    // the one SeekTo(0) would decode first. The walk started ahead serves
    // when it walks the stream the demuxer took; else it is walked now.
    const int number = st->id;
    Walk now;
    Walk& walk = ahead.Number() == number ? ahead : now;
    if (&walk == &now)
        now.Start(hostPath, number);
    const bool decoded = NextFrame(first_, firstTime_);
    std::vector<IndexEntry> walkedIndex;
    const bool walked = walk.Finish(walkedIndex);
    if (!walked) {
        av_frame_free(&first_);
        return false;
    }
    index_ = std::move(walkedIndex);
    for (const IndexEntry& e : index_)
        if (e.key)
            av_add_index_entry(st, e.pos, e.time / 10000, 0, 0, AVINDEX_KEYFRAME);
    // An empty index: Open gives nothing, as for any file without pictures.
    if (!SortIndex())
        return true;
    // Kept only when it is entry 0 as the index tells it; else the decoder
    // starts afresh from entry 0.
    skipBefore_ = index_.front().time;
    if (!decoded || EntryAt(firstTime_) != 0 || firstTime_ < skipBefore_) {
        av_frame_free(&first_);
        if (!SeekTo(0))
            index_.clear();
    }
    return true;
}

int MediaFile::StreamNumber() const { return format_->streams[stream_]->id; }

bool MediaFile::TakeFirstFrame(AVFrame* into, std::int64_t& time)
{
    if (first_ == nullptr)
        return false;
    av_frame_unref(into);
    av_frame_move_ref(into, first_);
    av_frame_free(&first_);
    time = firstTime_;
    return true;
}

MediaFile::~MediaFile()
{
    av_frame_free(&first_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    if (format_ != nullptr)
        avformat_close_input(&format_);
}

bool MediaFile::BuildIndex(const std::string& hostPath)
{
    AVStream* st = format_->streams[stream_];
    // ASF times are milliseconds: a recorder's file is indexed from its
    // packet headers, anything else through the demuxer.
    if (st->time_base.num == 1 && st->time_base.den == 1000 && ReadAsfIndex(hostPath, st->id, index_)) {
        for (const IndexEntry& e : index_)
            if (e.key)
                av_add_index_entry(st, e.pos, e.time / 10000, 0, 0, AVINDEX_KEYFRAME);
        return SortIndex();
    }
    while (av_read_frame(format_, packet_) >= 0) {
        if (packet_->stream_index == stream_ && TimeOf(*packet_) != AV_NOPTS_VALUE) {
            const std::int64_t ts = TimeOf(*packet_);
            const bool key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
            index_.push_back({av_rescale_q(ts, st->time_base, kHundredNs), packet_->pos, key});
            // The demuxer's own index lets a seek land on the packet at once.
            if (key && packet_->pos >= 0)
                av_add_index_entry(st, packet_->pos, ts, 0, 0, AVINDEX_KEYFRAME);
        }
        av_packet_unref(packet_);
    }
    return SortIndex();
}

bool MediaFile::SortIndex()
{
    std::stable_sort(index_.begin(), index_.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.time < b.time; });
    if (!index_.empty())
        index_.front().key = true; // decoding starts somewhere
    return !index_.empty();
}

std::int64_t MediaFile::EntryAt(std::int64_t time) const
{
    auto it = std::upper_bound(index_.begin(), index_.end(), time,
                               [](std::int64_t t, const IndexEntry& e) { return t < e.time; });
    return it == index_.begin() ? 0 : static_cast<std::int64_t>(it - index_.begin()) - 1;
}

std::int64_t MediaFile::EntryFrom(std::int64_t time) const
{
    auto it = std::lower_bound(index_.begin(), index_.end(), time,
                               [](const IndexEntry& e, std::int64_t t) { return e.time < t; });
    return it == index_.end() ? -1 : static_cast<std::int64_t>(it - index_.begin());
}

bool MediaFile::SeekTo(std::int64_t entry)
{
    if (entry < 0 || entry >= static_cast<std::int64_t>(index_.size()))
        return false;
    AVStream* st = format_->streams[stream_];
    const std::int64_t time = index_[static_cast<std::size_t>(entry)].time;
    const std::int64_t ts = av_rescale_q(time, kHundredNs, st->time_base);
    if (av_seek_frame(format_, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format_, stream_,
                      std::max<std::int64_t>(0, st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time),
                      AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    skipBefore_ = time;
    draining_ = false;
    ended_ = false;
    return true;
}

bool MediaFile::NextFrame(AVFrame* frame, std::int64_t& time)
{
    if (ended_)
        return false;
    AVStream* st = format_->streams[stream_];
    for (int step = 0; step < kMaxStepsPerFrame; ++step) {
        int r = avcodec_receive_frame(codec_, frame);
        if (r == 0) {
            std::int64_t ts =
                frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            if (ts == AV_NOPTS_VALUE) {
                av_frame_unref(frame);
                continue;
            }
            time = av_rescale_q(ts, st->time_base, kHundredNs);
            if (time < skipBefore_) {
                av_frame_unref(frame);
                continue;
            }
            return true;
        }
        if (r == AVERROR_EOF || draining_) {
            ended_ = true;
            return false;
        }
        if (av_read_frame(format_, packet_) < 0) {
            avcodec_send_packet(codec_, nullptr);
            draining_ = true;
            continue;
        }
        const std::int64_t ts = TimeOf(*packet_);
        const bool wanted = packet_->stream_index == stream_ &&
            (ts == AV_NOPTS_VALUE || av_rescale_q(ts, st->time_base, kHundredNs) >= skipBefore_);
        // A packet the decoder refuses (a damaged picture) is passed over.
        if (wanted)
            avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
    }
    ended_ = true;
    return false;
}

} // namespace ffmpeg
