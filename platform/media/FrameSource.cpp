/*
 * Supplies the default frame source and the pixel helpers that sources and the renderer share. The
 * renderer reads the source in force through an atomic seam whose fallback is a function-local
 * static FrameSource, so a default exists before anything is installed. The default turns each
 * request into a synthetic picture at the native size. DrawScaled then crops and scales that
 * picture nearest-neighbour into the caller's pixels through ScaleFrame. ScaleFrame takes its
 * per-column mapping from ScaledColumns, which a source that scales itself can call for the same
 * mapping.
 */
#include "platform/media/FrameSource.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/win/PathResolver.h"

namespace media {

namespace {

constexpr std::uint32_t kRed = 0x00FF0000;
constexpr std::uint32_t kGreen = 0x0000FF00;
constexpr std::uint32_t kBlue = 0x000000FF;
constexpr std::uint32_t kYellow = 0x00FFFF00;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0x00000000;

// Digits 0-9 in a 3 x 5 grid, one row per 3 bits (top row first).
constexpr std::uint16_t kDigits[10] = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111, 0b101'101'111'001'001,
    0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'010'010'010, 0b111'101'111'101'111, 0b111'101'111'001'111,
};

// Constructed on first use, so the seam can hand it out without depending on the order of static
// initialisation.
FrameSource& DefaultSource()
{
    static FrameSource source;
    return source;
}

FrameSource* DefaultSourceSeam() { return &DefaultSource(); }

// constinit makes the seam ready at load time, before any dynamic initialiser could read it; it
// holds a function giving the fallback rather than the object.
constinit host::Seam<FrameSource*, host::SeamReaders::AnyThread> gSources(&DefaultSourceSeam);

// Clips the half-open rectangle [x0, x1) x [y0, y1) to the frame, so negative corners and edges
// past the frame are cut and an inverted or empty rectangle draws nothing. Example: a 10-wide
// frame with x0 = -2 and x1 = 4 fills columns 0 to 3.
void Fill(Frame& f, int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    for (int y = std::max(0, y0); y < std::min(f.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(f.width, x1); ++x)
            f.pixels[static_cast<std::size_t>(y) * f.width + x] = colour;
}

} // namespace

// Truncating division maps every position inside a frame's interval to that frame: with 333333 and
// position 1000000 the result is 3, since 3 * 333333 = 999999. Zero and negative positions give
// frame 0.
std::int64_t FrameNumberAt(const SourceStream& stream, REFERENCE_TIME position)
{
    REFERENCE_TIME frameTime = stream.stream.avgTimePerFrame > 0 ? stream.stream.avgTimePerFrame : kDefaultFrameTime;
    return position <= 0 ? 0 : position / frameTime;
}

FrameSource::~FrameSource() = default;

std::int64_t FrameSource::FrameNumber(const SourceStream& stream, REFERENCE_TIME position)
{
    return FrameNumberAt(stream, position);
}

bool FrameSource::DrawScaled(const FrameRequest& request, const ScaledTarget& target)
{
    // Reused from picture to picture: a thread draws one at a time.
    thread_local Frame native;
    // DrawFrame is virtual, so a source that overrides only DrawFrame still scales through here.
    if (!DrawFrame(request, native))
        return false;
    if (native.width != request.width || native.height != request.height)
        return false; // a source that drew the wrong size is ignored
    // ScaleFrame also refuses a source rectangle that is not inside the native picture.
    return ScaleFrame(native, target);
}

// The default draws on demand and keeps nothing, so preparing always succeeds.
bool FrameSource::Prepare(const FrameRequest&) { return true; }

void FrameSource::Prefetch(const std::string&) {}

// Only a path the resolver accepts reaches the source, and the source gets its host form.
void PrefetchPictures(const std::u16string& windowsPath)
{
    const win::ResolvedPath resolved = win::ResolvePath(windowsPath);
    if (resolved.ok())
        CurrentFrameSource().Prefetch(resolved.host);
}

bool FrameSource::DrawFrame(const FrameRequest& request, Frame& out)
{
    out = SyntheticFrame(request.width, request.height, request.frameNumber);
    return true;
}

// The frame (positive size, buffer of exactly width * height) and the source rectangle (non-empty,
// inside the frame) are checked before any pixel is read. The widths are taken in 64 bits so
// rectangles near the LONG limits cannot overflow.
bool ScaleFrame(const Frame& frame, const ScaledTarget& target)
{
    const win::RECT& source = target.source;
    const win::RECT& picture = target.picture;
    const std::int64_t sw = std::int64_t(source.right) - source.left;
    const std::int64_t sh = std::int64_t(source.bottom) - source.top;
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) ||
        sw <= 0 || sh <= 0 || source.left < 0 || source.top < 0 || source.right > frame.width ||
        source.bottom > frame.height)
        return false;
    const std::int64_t pw = std::int64_t(picture.right) - picture.left;
    const std::int64_t ph = std::int64_t(picture.bottom) - picture.top;
    // Clamping to the target means only visible columns and rows are worked out; a picture hanging
    // off the left edge starts at target column 0.
    const int left = std::clamp<int>(picture.left, 0, std::max(0, target.width));
    const int right = std::clamp<int>(picture.right, 0, std::max(0, target.width));
    const int top = std::clamp<int>(picture.top, 0, std::max(0, target.height));
    const int bottom = std::clamp<int>(picture.bottom, 0, std::max(0, target.height));
    // A null target or a picture wholly clipped away is not an error: true, with nothing drawn.
    if (target.pixels == nullptr || pw <= 0 || ph <= 0 || left >= right || top >= bottom)
        return true; // nothing of it in view
    // The frame column of each target column, worked out once per picture;
    // each row then only gathers (or repeats the row above when the two read
    // the same frame row).
    thread_local std::vector<std::uint32_t> columns;
    ScaledColumns(source, picture, left, right, columns);
    const std::size_t span = columns.size();
    auto row = [&](int y) { return target.pixels + static_cast<std::size_t>(y) * target.Stride() + left; };
    int previous = -1;
    for (int y = top; y < bottom; ++y) {
        // Rows use the same integer rule as columns: source rows 0..100 shown in picture rows
        // 0..50 give fy = 2 * y, so row 10 reads frame row 20. When enlarging, neighbouring target
        // rows land on the same fy.
        const int fy = static_cast<int>(source.top + (std::int64_t(y) - picture.top) * sh / ph);
        std::uint32_t* to = row(y);
        // previous starts at -1, so the first row always gathers; later rows that read the same
        // frame row copy the row above.
        if (fy == previous) {
            std::memcpy(to, row(y - 1), span * sizeof(std::uint32_t));
            continue;
        }
        previous = fy;
        const std::uint32_t* from = frame.pixels.data() + static_cast<std::size_t>(fy) * frame.width;
        const std::uint32_t* column = columns.data();
        // The mask clears the fourth byte of every pixel, whatever the source left in it.
        for (std::size_t i = 0; i < span; ++i)
            to[i] = from[column[i]] & 0x00FFFFFFu;
    }
    return true;
}

// Target column x reads frame column source.left + (x - picture.left) * sw / pw; with source
// 0..100 shown in picture 0..200, column x reads x / 2. A right not past left gives an empty
// vector.
void ScaledColumns(const win::RECT& source, const win::RECT& picture, int left, int right,
                   std::vector<std::uint32_t>& out)
{
    const std::int64_t sw = std::int64_t(source.right) - source.left;
    const std::int64_t pw = std::int64_t(picture.right) - picture.left;
    out.resize(static_cast<std::size_t>(std::max(0, right - left)));
    for (int x = left; x < right; ++x)
        out[static_cast<std::size_t>(x - left)] =
            static_cast<std::uint32_t>(source.left + (std::int64_t(x) - picture.left) * sw / pw);
}

// Non-positive sizes give an empty Frame. The quadrants split at the integer midpoint, so for odd
// sizes the right and bottom quadrants are one pixel larger.
Frame SyntheticFrame(int width, int height, std::int64_t frameNumber)
{
    Frame f;
    if (width <= 0 || height <= 0)
        return f;
    f.width = width;
    f.height = height;
    f.pixels.assign(static_cast<std::size_t>(width) * height, kBlack);
    int mx = width / 2;
    int my = height / 2;
    Fill(f, 0, 0, mx, my, kRed);
    Fill(f, mx, 0, width, my, kGreen);
    Fill(f, 0, my, mx, height, kBlue);
    Fill(f, mx, my, width, height, kYellow);

    // Negative frame numbers draw as 0, which also keeps a minus sign out of the digit lookup.
    std::string digits = std::to_string(frameNumber < 0 ? 0 : frameNumber);
    int count = static_cast<int>(digits.size());
    // Each digit is 3 x 5 cells with one cell between digits and a border of one.
    int cellsWide = count * 4 + 1;
    // The cell size is the largest that keeps the box within half the width and half the height
    // (the box is 7 cells tall). At least 1, so a tiny frame still draws digits, cut off by Fill.
    // Example: 640 x 480 with frame 12 gives cellsWide 9 and scale min(640 / 18, 480 / 14) =
    // min(35, 34) = 34, so the box is 306 x 238.
    int scale = std::max(1, std::min(width / (cellsWide * 2), height / 14));
    int boxW = cellsWide * scale;
    int boxH = 7 * scale;
    int bx = (width - boxW) / 2;
    int by = (height - boxH) / 2;
    Fill(f, bx, by, bx + boxW, by + boxH, kBlack);
    for (int i = 0; i < count; ++i) {
        std::uint16_t bits = kDigits[digits[i] - '0'];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (bits & (1u << (14 - (row * 3 + col)))) {
                    int x = bx + (1 + i * 4 + col) * scale;
                    int y = by + (1 + row) * scale;
                    Fill(f, x, y, x + scale, y + scale, kWhite);
                }
    }
    return f;
}

// The seam's current pointer, which is the default when nothing is installed.
FrameSource& CurrentFrameSource() { return *gSources.Current(); }

FrameSource* InstallFrameSource(FrameSource* source) { return gSources.Install(source); }

} // namespace media
