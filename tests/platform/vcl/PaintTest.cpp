/*
 * Checks the drawing layer: text widths, labels that size themselves to their captions, centred
 * captions narrowed into a fixed label, form snapshots, PNG output, and the pixel buffer and
 * canvas beneath them. Form tests use the VclTest fixture's app and NewForm, while the buffer and
 * canvas tests build PixelBuffer and TCanvas directly. Results are read back rather than assumed:
 * snapshots through ColorAt, PNG files byte by byte from the chunk layout, and encoded PNGs
 * through libpng's simplified read API.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <png.h>

#include "VclFixture.h"

namespace {

TEST(CanvasTest, TextWidthMetric)
{
    TFont font;
    font.SetName(u"ＭＳ ゴシック");
    font.SetHeight(-16);
    struct Row {
        const char16_t* text;
        int width;
    };
    // Widths add per character at height 16, with half-width characters 8 and full-width ones 16:
    // "B_no = 99" is 9 × 8 = 72, "確認" is 2 × 16 = 32, "ｱｲ" is 2 × 8 = 16, "a確" is 8 + 16 = 24, and
    // the empty string is 0.
    for (const Row& row : {Row{u"", 0}, Row{u"B_no = 99", 72}, Row{u"確認", 32}, Row{u"ｱｲ", 16}, Row{u"a確", 24}}) {
        SCOPED_TRACE(TestDriver::Utf8(row.text));
        EXPECT_EQ(TCanvas::TextWidthOf(font, row.text), row.width);
    }
}

class PaintTest : public VclTest {};

TEST_F(PaintTest, LabelSizesToItsWidestLine)
{
    auto* form = NewForm<TForm>(&app);
    form->Font()->SetName(u"ＭＳ ゴシック");
    form->Font()->SetHeight(-16);
    auto* label = new TLabel(form);
    label->SetParent(form); // follows the form's font
    label->SetCaption(u"ab\n確認確認");
    // The widest line sets the width and each line adds one font height: "ab" is 16 and "確認確認" is
    // 4 × 16 = 64, so the label is 64 wide and two lines make 32.
    EXPECT_EQ(label->Width(), 64);
    EXPECT_EQ(label->Height(), 32);
    form->Font()->SetHeight(-12); // the parent's font change reaches it
    // At height 12 the longer line is 4 × 12 = 48, so the label re-measures without a new caption.
    EXPECT_EQ(label->Width(), 48);
    label->Font()->SetHeight(-16); // own font: no longer follows
    form->Font()->SetHeight(-20);
    EXPECT_EQ(label->Font()->Height(), -16);
    label->SetCaption(u"確認確認確認"); // one line
    // Six full-width cells of 16 give 96 across one line of 16.
    EXPECT_EQ(label->Width(), 96);
    EXPECT_EQ(label->Height(), 16);
    label->SetCaption(u"\n\r\n");
    // "\r\n" counts as one break, so two breaks give three empty lines: no width, and 3 × 16 = 48
    // high.
    EXPECT_EQ(label->Width(), 0);
    EXPECT_EQ(label->Height(), 48);
}

TEST_F(PaintTest, ACaptionWiderThanItsLabelIsNarrowedToIt)
{
    auto* form = NewForm<TForm>(&app);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 40);
    form->SetColor(clBlack);
    form->Font()->SetHeight(-8);
    form->Font()->SetColor(clWhite);
    auto* label = new TLabel(form);
    label->SetParent(form);
    // With auto-size off the label keeps its 42-pixel width, so a caption wider than that has to
    // be fitted inside it.
    label->SetAutoSize(false);
    label->SetAlignment(taCenter);
    label->SetBounds(10, 0, 42, 8);
    // Each x from 0 to 199 is listed once, in ascending order, if any of rows 0 to 7 is white, and
    // the break stops at the first white pixel. front() and back() are therefore the outermost
    // inked columns.
    const auto inkColumns = [&] {
        const PixelBuffer shot = form->Snapshot();
        std::vector<int> columns;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 8; ++y)
                if (shot.ColorAt(x, y) == clWhite) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    struct Row {
        const char16_t* caption;
        int first, last; // the outer ink columns
    };
    // At height 8 six cells are 48 wide, more than 42, so the caption is drawn in 42 − 2 − 2 = 38
    // from x 12, with the last ink at most 48. Four cells are 32 wide and fit, centred with (42 −
    // 32) / 2 = 5 on each side, from x 15.
    const Row rows[] = {
        // Six cells of 8 in 42: narrowed to 42 less a margin of 2 at each end.
        {u"スピード再生", 10 + 2, 10 + 2 + 38 - 2},
        // Four cells fit as they are, centred.
        {u"コマ戻し", 10 + 5 + 1, 10 + 5 + 32 - 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(TestDriver::Utf8(row.caption));
        label->SetCaption(row.caption);
        const std::vector<int> columns = inkColumns();
        // The assertion stops the row before front() or back() is called on an empty vector.
        ASSERT_FALSE(columns.empty());
        EXPECT_GE(columns.front(), row.first);
        EXPECT_LE(columns.back(), row.last);
        // The lower bound catches a caption squeezed more than needed: its ink must reach within 2
        // columns of the allowed right edge.
        EXPECT_GE(columns.back(), row.last - 2) << "narrowed no more than needed";
    }
}

TEST_F(PaintTest, SnapshotShowsControlsInTheirColours)
{
    auto* form = NewForm<TForm>(&app);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 60, 40);
    form->SetColor(clBlack);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBevelOuter(bvNone);
    // With no outer bevel the whole 20 × 20 panel is flat red, so (15, 15) sees only its colour.
    panel->SetBounds(10, 10, 20, 20);
    panel->SetColor(clRed);
    auto* hidden = new TPanel(form);
    hidden->SetParent(form);
    hidden->SetBounds(40, 10, 10, 10);
    hidden->SetColor(clLime);
    hidden->Hide();
    const PixelBuffer shot = form->Snapshot();
    EXPECT_EQ(shot.Width(), 60);
    EXPECT_EQ(shot.ColorAt(5, 5), clBlack);
    EXPECT_EQ(shot.ColorAt(15, 15), clRed);
    // (45, 15) lies inside the hidden panel's bounds yet shows the form's black, so a hidden
    // control is not painted.
    EXPECT_EQ(shot.ColorAt(45, 15), clBlack);
}

TEST_F(PaintTest, SnapshotIsWrittenAsPng)
{
    auto* form = NewForm<TForm>(&app);
    form->SetBounds(0, 0, 300, 200);
    form->SetCaption(u"ダイアログ");
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption(u"確認");
    const std::string path = std::string(VM_BINARY_DIR) + "/vcl_snapshot_test.png";
    ASSERT_TRUE(form->SaveSnapshot(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is removed right after it is read, before any assertion can end the test.
    std::remove(path.c_str());
    // Thirty-three bytes hold the 8-byte signature and the whole IHDR chunk: 4 for its length, 4
    // for its type, 13 of data and 4 of CRC.
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    // Width and height are the first two big-endian 32-bit fields of the IHDR data, at offsets 16
    // and 20, and must match the form's 300 × 200 bounds.
    EXPECT_EQ((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19], 300);
    EXPECT_EQ((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23], 200);
    // The final IEND chunk has no data, so its type sits 8 bytes from the end, just before its
    // 4-byte CRC.
    EXPECT_EQ(std::string(bytes.end() - 8, bytes.end() - 4), "IEND");
    // A file that cannot be created makes Save return false rather than throw.
    EXPECT_FALSE(PngWriter::Save(form->Snapshot(), "/nonexistent-folder/x.png"));
}

TEST(PngWriterTest, PicturesReadBackPixelForPixel)
{
    // Red is x × 7 mod 256, green is y mod 256 and blue is the low byte of x ^ y, under full
    // alpha. For example, (37, 3) gives 0xFF030326.
    PixelBuffer gradient(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            gradient.SetPixel(x, y,
                              0xFF000000u |
                                  static_cast<std::uint32_t>((x * 7 % 256) << 16 | (y % 256) << 8 | ((x ^ y) & 0xFF)));
    struct Case {
        const char* name;
        PixelBuffer picture;
        int width, height;
    } cases[] = {
        {"several rows of every colour", gradient, 300, 200},
        {"one pixel", PixelBuffer(1, 1, 0xFF123456), 1, 1},
        {"empty: one black pixel", PixelBuffer(), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = PngWriter::Encode(c.picture);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
        // begin_read fills in the file's own format. Setting RGB after it makes finish_read
        // convert to 3 bytes per pixel and sizes the buffer through PNG_IMAGE_SIZE.
        image.format = PNG_FORMAT_RGB;
        std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        ASSERT_EQ(static_cast<int>(image.width), c.width);
        ASSERT_EQ(static_cast<int>(image.height), c.height);
        int differing = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * c.width + x) * 3];
                // Masking drops alpha, which the RGB read does not return.
                const std::uint32_t expected = c.picture.Empty() ? 0 : c.picture.Pixel(x, y) & 0xFFFFFFu;
                differing += (static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]) != expected);
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST(CanvasTest, CopyFromReadsTheNearestSourcePixelOrZeroOutsideIt)
{
    // Each pixel holds y × 256 + x, so every source pixel is distinct and a wrong pick shows.
    PixelBuffer source(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            source.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 256 + x));
    struct Case {
        const char* name;
        TRect dest, from;
    } cases[] = {
        {"one to one (rows copied whole)", TRect(5, 5, 35, 25), TRect(0, 0, 30, 20)},
        {"one to one, partly outside the source", TRect(0, 0, 30, 20), TRect(-5, 10, 25, 30)},
        {"shrunk", TRect(0, 0, 13, 7), TRect(0, 0, 30, 20)},
        {"stretched, cut by the target", TRect(-10, -4, 60, 50), TRect(3, 2, 20, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pixel starts as 0xAA, which marks pixels the copy must leave alone.
        PixelBuffer target(40, 30, 0xAAu);
        TCanvas canvas(&target);
        canvas.SetOrigin(1, 2);
        canvas.CopyFrom(c.dest, source, c.from);
        // The canvas origin shifts the destination by (1, 2), so the expected rectangle is shifted
        // the same way.
        const TRect d = c.dest.Offset(1, 2);
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                std::uint32_t expected = 0xAAu;
                // Nearest-pixel choice scales the offset by integer division. In "shrunk", x 13
                // (12 past d.Left 1) reads 12 × 30 / 13 = 27. A source position outside the
                // source, such as x −5, reads 0 through Pixel, and parts of d outside the target
                // are never visited.
                if (x >= d.Left && x < d.Right && y >= d.Top && y < d.Bottom)
                    expected = source.Pixel(c.from.Left + (x - d.Left) * c.from.Width() / d.Width(),
                                            c.from.Top + (y - d.Top) * c.from.Height() / d.Height());
                wrong += target.Pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The window's picture may live in the display's shared memory: a canvas
// paints straight into it, and a copy of it stands on its own.
TEST(PixelBufferTest, AnAdoptedBufferPaintsIntoItsKeepersPixelsAndCopiesOwnTheirs)
{
    std::vector<std::uint32_t> kept(6 * 4, 0x11u);
    PixelBuffer picture;
    // After Adopt, the picture paints into kept's memory, which kept still owns.
    picture.Adopt(kept.data(), 6, 4);
    ASSERT_EQ(picture.Width(), 6);
    ASSERT_EQ(picture.Height(), 4);
    TCanvas canvas(&picture);
    canvas.SetClip(TRect(0, 0, 6, 4));
    canvas.Brush.Color = clWhite;
    // The right and bottom edges are exclusive: (1, 1, 3, 2) fills x 1 and 2 of row 1, so index 7
    // turns white while index 9 (x 3) stays 0x11.
    canvas.FillRect(TRect(1, 1, 3, 2));
    EXPECT_EQ(kept[1 * 6 + 1], PixelBuffer::FromColor(clWhite));
    EXPECT_EQ(kept[1 * 6 + 3], 0x11u);

    PixelBuffer copy = picture;
    copy.SetPixel(0, 0, 0x22u);
    EXPECT_EQ(kept[0], 0x11u) << "a copy has pixels of its own";
    // Equality compares pixels: a fresh copy is equal, and one changed pixel makes it unequal.
    EXPECT_TRUE(PixelBuffer(picture) == picture);
    EXPECT_FALSE(copy == picture);

    PixelBuffer moved = std::move(picture);
    moved.SetPixel(5, 3, 0x33u);
    EXPECT_EQ(kept[3 * 6 + 5], 0x33u) << "moved, it still paints where it did";
    // Moving carries the adoption over and leaves the source empty.
    EXPECT_TRUE(picture.Empty());

    moved.Resize(2, 2);
    moved.SetPixel(0, 0, 0x44u);
    EXPECT_EQ(kept[0], 0x11u) << "resized, it has pixels of its own again";

    PixelBuffer refused;
    refused.Adopt(kept.data(), PixelBuffer::MaxSide + 1, 1);
    // A side over MaxSide, or a null pointer, leaves the buffer empty, and reading it gives 0.
    EXPECT_TRUE(refused.Empty());
    refused.Adopt(nullptr, 6, 4);
    EXPECT_TRUE(refused.Empty());
    EXPECT_EQ(refused.Pixel(0, 0), 0u);
}

} // namespace
