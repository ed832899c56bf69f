// Painting only what changed: a window presenter keeps the client picture
// of a form and paints again only the areas it is told of (PaintArea).
// Whatever changes, the kept picture painted that way must equal a whole
// paint of the form.
#include <gtest/gtest.h>

#include <functional>

#include "VclFixture.h"
#include "platform/chart/Chart.h"
#include "platform/vcl/PaintArea.h"

namespace {

// Keeps a form's client picture as a presenter on a display does.
class KeepingPresenter : public WindowPresenter {
public:
    // The picture starts as a whole paint, so it matches the form before any area is told.
    explicit KeepingPresenter(TCustomForm& form) : form_(form) { picture = Whole(); }
    void Invalidated(TControl& control) override
    {
        // Controls on other forms are ignored; each area is kept in the form's client pixels until
        // Flush.
        if (GetParentForm(&control) == &form_)
            areas.push_back(PaintArea::Of(control));
    }
    void InvalidatedPart(TControl& control, const TRect& rect) override
    {
        if (GetParentForm(&control) == &form_)
            areas.push_back(PaintArea::OfPart(control, rect));
    }
    // Runs after a window control painted its own surface. The area is the control's shown client,
    // cut to the picture and to the surface size. If something lies over it, the area is queued
    // for a normal paint. Otherwise the surface pixels are copied in directly, row-major with the
    // surface width as stride and offset by the client origin.
    void SurfacePainted(TWinControl& control) override
    {
        ++surfaces;
        const win::WindowSurface* from = control.PaintedSurface();
        const TPoint at = PaintArea::ClientOrigin(control);
        const TRect area = PaintArea::ClientOf(control)
                               .Intersect(TRect(0, 0, picture.Width(), picture.Height()))
                               .Intersect(TRect(at.X, at.Y, at.X + from->width, at.Y + from->height));
        if (PaintArea::Covered(control, area)) {
            areas.push_back(area);
            return;
        }
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                picture.Row(y)[x] = from->pixels[static_cast<std::size_t>(y - at.Y) * from->width + (x - at.X)];
    }
    // Gives draw a pointer to the control's shown top-left in the kept picture and the picture
    // width as stride. Without drawing, it returns false when the control is on another form or
    // nothing of it shows; otherwise it returns draw's result.
    bool DrawShown(TWinControl& control, const std::function<bool(std::uint32_t* pixels, int stride)>& draw) override
    {
        const TRect whole = PaintArea::ShownWhole(control, picture.Width(), picture.Height());
        return GetParentForm(&control) == &form_ && !whole.Empty() &&
            draw(picture.Row(whole.Top) + whole.Left, picture.Width());
    }
    // The reverse of SurfacePainted's copy: the kept picture at the control's client origin fills
    // the whole surface.
    void CopyShown(TWinControl& control, win::WindowSurface& surface) override
    {
        ++copies;
        const TPoint at = PaintArea::ClientOrigin(control);
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                surface.pixels[static_cast<std::size_t>(y) * surface.width + x] = picture.Row(at.Y + y)[at.X + x];
    }
    // Paints the areas told since the last call into the kept picture.
    void Flush()
    {
        // PaintArea gets the areas first, so a surface whose pixels live only in the picture can
        // be taken back through CopyShown before they are painted over.
        PaintArea::CatchUpSurfaces(form_, &areas);
        for (const TRect& a : areas) {
            // A new canvas for each area makes each clip independent; clips outside the picture
            // come out empty and are skipped.
            TCanvas canvas(&picture);
            canvas.SetClip(a.Intersect(TRect(0, 0, picture.Width(), picture.Height())));
            if (!canvas.Clip().Empty())
                form_.PaintTo(canvas, -form_.FrameX(), -form_.FrameTop());
        }
        areas.clear();
    }
    PixelBuffer Whole() const
    {
        // Black first, so any pixel the form leaves unpainted has the same value here and in the
        // kept picture.
        PixelBuffer whole(form_.ClientWidth(), form_.ClientHeight(), PixelBuffer::FromColor(clBlack));
        TCanvas canvas(&whole);
        form_.PaintTo(canvas, -form_.FrameX(), -form_.FrameTop());
        return whole;
    }

    // In form client pixels, of the form's client size.
    PixelBuffer picture;
    std::vector<TRect> areas;
    int surfaces = 0;
    int copies = 0;

private:
    TCustomForm& form_;
};

// Fixture: a framed navy form with a grey panel at 20,10 (150 by 110) and a yellow panel inside it
// at 30,20. The yellow panel is 200 wide and so runs past the grey panel's right edge. It holds an
// opaque red label at 4,4.
class PaintAreaTest : public VclTest {
protected:
    PaintAreaTest()
    {
        form = NewForm<TForm>(&app);
        form->SetBorderStyle(bsSingle); // a frame and a caption: the client area is offset
        form->SetBounds(10, 10, 240, 180);
        form->SetColor(clNavy);
        outer = Panel(form, 20, 10, 150, 110, clGray);
        inner = Panel(outer, 30, 20, 200, 40, clYellow); // reaches out of its parent
        label = new TLabel(form);
        label->SetParent(inner);
        label->SetBounds(4, 4, 80, 16);
        label->SetCaption(u"ab");
        label->SetTransparent(false);
        label->SetColor(clRed);
        form->Show();
    }
    TPanel* Panel(TWinControl* parent, int left, int top, int width, int height, TColor colour)
    {
        // Every panel is owned by the form, whatever its parent, and has no bevel, so its client
        // is its bounds.
        auto* p = new TPanel(form);
        p->SetParent(parent);
        p->SetBevelOuter(bvNone);
        p->SetBounds(left, top, width, height);
        p->SetColor(colour);
        return p;
    }
    TForm* form;
    TPanel* outer;
    TPanel* inner;
    TLabel* label;
};

TEST_F(PaintAreaTest, AreasAreClientPixelsClippedByEveryParent)
{
    EXPECT_EQ(PaintArea::Of(*form), TRect(0, 0, form->ClientWidth(), form->ClientHeight()));
    // 20,10 plus 150 by 110.
    EXPECT_EQ(PaintArea::Of(*outer), TRect(20, 10, 170, 120));
    // Its origin is 20 + 30, 10 + 20 = 50,30. Its own right edge would be 250, but the grey panel
    // ends at 170; its height of 40 ends it at 70.
    EXPECT_EQ(PaintArea::Of(*inner), TRect(50, 30, 170, 70)) << "cut at the outer panel's right edge";
    // The label's origin is the inner origin plus 4,4.
    EXPECT_EQ(PaintArea::Of(*label), TRect(54, 34, 54 + label->Width(), 34 + label->Height()));
    EXPECT_EQ(PaintArea::ClientOrigin(*inner), TPoint(50, 30));
    EXPECT_EQ(PaintArea::ClientOf(*inner), TRect(50, 30, 170, 70));
    // Hiding the grey panel empties the inner panel's shown client but not its area.
    outer->SetVisible(false);
    EXPECT_TRUE(PaintArea::ClientOf(*inner).Empty()) << "a hidden parent shows no surface";
    EXPECT_EQ(PaintArea::Of(*inner), TRect(50, 30, 170, 70)) << "but its place is still its place";
}

TEST_F(PaintAreaTest, PaintingOnlyWhatWasToldEqualsAWholePaint)
{
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    TLabel* other = nullptr;
    // The changes run in order and build on each other: the label created as "a new control" is
    // reparented, then deleted.
    const Change changes[] = {
        {"a caption", [&] { label->SetCaption(u"abcdef"); }},
        {"a colour", [&] { inner->SetColor(clLime); }},
        {"a move out of its old place", [&] { label->SetBounds(40, 12, 60, 20); }},
        {"a parent's move", [&] { inner->SetBounds(5, 60, 90, 30); }},
        {"a hide", [&] { outer->SetVisible(false); }},
        {"a show", [&] { outer->SetVisible(true); }},
        {"a new control",
         [&] {
             other = new TLabel(form);
             other->SetParent(outer);
             other->SetBounds(2, 2, 40, 12);
             other->SetTransparent(false);
             other->SetColor(clWhite);
         }},
        {"leaving its parent", [&] { other->SetParent(nullptr); }},
        {"coming back", [&] { other->SetParent(outer); }},
        {"going for good", [&] { delete other; }},
        {"a resize of the form", [&] { form->SetBounds(10, 10, 300, 200); }},
    };
    KeepingPresenter presenter(*form);
    ScopedPresenter installed(presenter);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        // Only the form resize changes the client size; the picture follows it before the areas
        // are painted.
        if (presenter.picture.Width() != form->ClientWidth() || presenter.picture.Height() != form->ClientHeight())
            presenter.picture.Resize(form->ClientWidth(), form->ClientHeight());
        presenter.Flush();
        EXPECT_TRUE(presenter.picture == presenter.Whole());
    }
}

// A cursor line moving along a chart repaints two thin strips; a change
// that moves the rest of the chart repaints it whole. Either way the kept
// picture stays what a whole paint gives.
TEST_F(PaintAreaTest, AChartRepaintsOnlyTheStripsOfALineThatMovesAlone)
{
    auto* chart = new chart::TChart(form);
    chart->SetParent(outer);
    chart->SetBounds(5, 5, 140, 100);
    chart->SetColor(clBlack);
    // Fixed axes keep the plot scale from following the data, so only chosen changes move the
    // chart.
    for (chart::TChartAxis* axis : {chart->BottomAxis(), chart->LeftAxis()})
        axis->SetAutomatic(false);
    chart->BottomAxis()->SetMinMax(0.0, 100.0);
    chart->LeftAxis()->SetMinMax(-10.0, 10.0);
    chart->RightAxis()->SetVisible(false);
    auto* data = new chart::TLineSeries(chart);
    chart->AddSeries(data);
    // Points at 0, 10, ..., 100 alternate between -5 and 5: 0 gives -5, 10 gives 5, 20 gives -5.
    for (int i = 0; i <= 100; i += 10)
        data->AddXY(i, (i % 20) - 5.0);
    auto* cursor = new chart::TLineSeries(chart);
    cursor->LinePen = TPen{clWhite, 3};
    chart->AddSeries(cursor);
    // A vertical line from 200 down to -100, beyond the -10 to 10 axis, so it crosses the whole
    // plot height.
    const auto moveCursor = [&](double t) {
        cursor->Clear();
        cursor->AddXY(t, 200.0);
        cursor->AddXY(t, -100.0);
    };
    moveCursor(20.0);

    KeepingPresenter presenter(*form);
    ScopedPresenter scoped(presenter);
    struct Change {
        const char* name;
        std::function<void()> make;
        bool whole; // the chart's whole area is told
    };
    const Change changes[] = {
        {"the cursor moves on", [&] { moveCursor(21.0); }, false},
        {"the cursor moves far", [&] { moveCursor(80.0); }, false},
        {"the cursor leaves the range", [&] { moveCursor(150.0); }, false},
        {"and comes back", [&] { moveCursor(50.0); }, false},
        {"a series hidden", [&] { data->SetActive(false); }, false},
        {"and shown", [&] { data->SetActive(true); }, false},
        {"the time range moves", [&] { chart->BottomAxis()->SetMinMax(40.0, 140.0); }, true},
        {"the cursor after it", [&] { moveCursor(60.0); }, false},
        {"a range that follows the values",
         [&] {
             chart->LeftAxis()->SetAutomatic(true);
             data->AddXY(110.0, 30.0);
         },
         true},
    };
    // The chart's area in form client pixels.
    const TRect whole = PaintArea::Of(*chart);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Flushing first leaves only the areas this change tells.
        presenter.Flush();
        c.make();
        bool told = false, toldWhole = false;
        // told means some area touches the chart; toldWhole means some area covers the chart
        // entirely.
        for (const TRect& a : presenter.areas) {
            told = told || !a.Intersect(whole).Empty();
            toldWhole = toldWhole || a.Intersect(whole) == whole;
        }
        EXPECT_TRUE(told);
        EXPECT_EQ(toldWhole, c.whole);
        // The strip width check applies only to the steps whose name mentions the cursor, not to
        // hiding or showing a series.
        if (!c.whole && std::string(c.name).find("cursor") != std::string::npos) {
            for (const TRect& a : presenter.areas)
                EXPECT_LE(a.Width(), 12) << "a strip, not the chart";
        }
        presenter.Flush();
        EXPECT_TRUE(presenter.picture == presenter.Whole());
    }
}

TEST_F(PaintAreaTest, APaintedSurfaceGoesStraightIntoThePictureUnlessCovered)
{
    KeepingPresenter presenter(*form);
    ScopedPresenter installed(presenter);
    // Painting through BeginPaint and EndPaint is what reaches SurfacePainted.
    const auto paintSurface = [&](TWinControl& control, std::uint32_t pixel) {
        win::PAINTSTRUCT paint;
        ASSERT_NE(win::BeginPaint(control.Handle(), &paint), nullptr);
        win::WindowSurface* surface = win::SurfaceOfDC(paint.hdc);
        std::fill(surface->pixels.begin(), surface->pixels.end(), pixel);
        ASSERT_EQ(win::EndPaint(control.Handle(), &paint), 1);
    };

    // The inner panel covers part of the grey one, so the area is queued instead of copied.
    paintSurface(*outer, 0x00123456u); // the inner panel lies over part of it
    EXPECT_EQ(presenter.surfaces, 1);
    EXPECT_EQ(presenter.areas.size(), 1u) << "covered by its child: painted the long way";
    presenter.Flush();
    EXPECT_TRUE(presenter.picture == presenter.Whole());

    // Without the label, the inner panel has nothing over it.
    label->SetParent(nullptr);
    presenter.Flush();
    paintSurface(*inner, 0x00654321u);
    EXPECT_EQ(presenter.surfaces, 2);
    EXPECT_TRUE(presenter.areas.empty()) << "nothing over it: copied at once";
    // 60,40 lies within the inner panel, at 50 to 170 by 30 to 70.
    EXPECT_EQ(presenter.picture.Row(40)[60], 0x00654321u);
    EXPECT_TRUE(presenter.picture == presenter.Whole());
    delete label;
}

// A picture drawn straight into the kept picture (the video as it plays)
// leaves the control's surface behind; the surface takes it back only when
// it is read or something is about to be painted over it, and the kept
// picture always equals a whole paint.
TEST_F(PaintAreaTest, APictureDrawnStraightIsTakenBackBeforeAnythingPaintsOverIt)
{
    KeepingPresenter presenter(*form);
    ScopedPresenter installed(presenter);
    // Now 50 to 150 by 30 to 70 in the form, wholly inside the grey panel.
    inner->SetBounds(30, 20, 100, 40); // wholly inside its parent
    const auto drawShown = [&](TWinControl& control, std::uint32_t pixel) {
        // Fills width by height pixels, row by row, at the given stride.
        return win::DrawShown(control.Handle(), [&](std::uint32_t* pixels, int stride, int width, int height) {
            for (int y = 0; y < height; ++y)
                std::fill_n(pixels + static_cast<std::size_t>(y) * stride, width, pixel);
            return true;
        });
    };
    // A paint that only reads a surface pixel, which counts as reading the surface.
    const auto surfacePixel = [&](TWinControl& control) {
        win::PAINTSTRUCT paint;
        EXPECT_NE(win::BeginPaint(control.Handle(), &paint), nullptr);
        const std::uint32_t pixel = win::SurfaceOfDC(paint.hdc)->pixels[5];
        win::LeaveAsShown(paint.hdc);
        win::EndPaint(control.Handle(), &paint);
        return pixel;
    };
    // The first paint gives the inner panel its surface.
    surfacePixel(*inner); // its surface, of its client's size
    presenter.Flush();
    EXPECT_FALSE(drawShown(*inner, 0x00222222u)) << "the label lies over it";
    label->SetParent(nullptr);
    presenter.Flush();
    EXPECT_FALSE(drawShown(*outer, 0x00222222u)) << "its child lies over it";
    ASSERT_TRUE(drawShown(*inner, 0x00222222u));
    // The pixel went straight into the kept picture; the surface still holds the older pixels.
    EXPECT_EQ(presenter.picture.Row(40)[60], 0x00222222u);

    // An area at the form's corner does not reach the inner panel, so no copy back is needed.
    presenter.areas.push_back(TRect(0, 0, 10, 10));
    presenter.Flush();
    EXPECT_EQ(presenter.copies, 0) << "nothing painted over it: not taken back";
    // Repainting the grey panel would paint over the inner one, so the drawn picture is taken back
    // first and survives the repaint.
    outer->Invalidate();
    presenter.Flush();
    EXPECT_EQ(presenter.copies, 1) << "taken back before its parent painted over it";
    EXPECT_EQ(presenter.picture.Row(40)[60], 0x00222222u);
    EXPECT_TRUE(presenter.picture == presenter.Whole());

    ASSERT_TRUE(drawShown(*inner, 0x00333333u));
    EXPECT_EQ(surfacePixel(*inner), 0x00333333u) << "read: taken back first";
    EXPECT_EQ(presenter.copies, 2);
    // Comparing with a whole paint does not take the picture back a second time.
    EXPECT_TRUE(presenter.picture == presenter.Whole());
    EXPECT_EQ(presenter.copies, 2) << "once";

    ASSERT_TRUE(drawShown(*inner, 0x00444444u));
    // In the form this is 20 to 120 by 80 to 120, clear of its old place at 50 to 150 by 30 to 70.
    inner->SetBounds(0, 70, 100, 40); // clear of where it was
    EXPECT_EQ(surfacePixel(*inner), 0x00444444u) << "taken back from where it was, before the move";
    presenter.Flush();
    EXPECT_TRUE(presenter.picture == presenter.Whole());

    // A paint that draws nothing (a timer's repaint with no new picture)
    // neither takes the surface back nor shows its older pixels.
    ASSERT_TRUE(drawShown(*inner, 0x00555555u));
    // Counts before the empty paint, to show it neither copies nor paints.
    const int copies = presenter.copies, surfaces = presenter.surfaces;
    win::PAINTSTRUCT paint;
    ASSERT_NE(win::BeginPaint(inner->Handle(), &paint), nullptr);
    EXPECT_TRUE(win::EndPaint(inner->Handle(), &paint));
    EXPECT_EQ(presenter.copies, copies);
    EXPECT_EQ(presenter.surfaces, surfaces);
    EXPECT_EQ(surfacePixel(*inner), 0x00555555u);
    delete label;
}

} // namespace
