// The window presenter: what puts the top-level forms on a real display.
//
// The forms keep all their state; the presenter keeps a picture of each
// visible top-level form's client area and shows it as the form's window.
// It draws no control itself. Pixels reach the picture three ways: the form
// paints the areas the layer says changed onto a TCanvas over it
// (Invalidated); a control's surface painted through BeginPaint and
// EndPaint is copied in (SurfacePainted); and a picture that changes with
// every frame, the playing video, is drawn straight into it (DrawShown),
// the surface taking those pixels back before anything reads it or is
// painted over them (CopyShown). Input comes back through HostInput (the
// same MouseInput and key route as the test driver).
//
// Every call comes on the user interface thread, from inside the layer,
// after the layer's own work (state, events) is done; none may run program
// code or a message loop, so the presenter only records and schedules. The
// default presenter does nothing: headless, as in every unit test.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/host/Seam.h"
#include "platform/vcl/Geometry.h"

namespace win {
struct WindowSurface;
}

namespace vcl {

class TControl;
class TCustomForm;
class TWinControl;

class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;

    // A form without a parent started (true) or stopped showing: its window
    // appears at the form's bounds, or goes away. After OnShow / OnHide.
    // What the window tells the window manager (frame, buttons, type, the
    // window it belongs to) is WindowHintsOf(form) (WindowHints.h) as the
    // window appears; it keeps its owner while it shows.
    virtual void FormShowing(TCustomForm& /*form*/, bool /*showing*/) {}
    // The bounds of a top-level form changed (outer frame, screen
    // coordinates, as Left/Top/Width/Height).
    virtual void FormMoved(TCustomForm& /*form*/) {}
    // Caption, border style or icons, stay-on-top or tool-window style
    // changed: the window takes WindowHintsOf(form) again.
    virtual void FormStyleChanged(TCustomForm& /*form*/) {}
    // The layer made form the active one: its window comes to the front and
    // takes the keyboard (also where no window manager does that; the forms
    // that stay on top stay over it).
    virtual void FormActivated(TCustomForm& /*form*/) {}
    // control (anywhere in a form) needs painting again. Cheap and frequent:
    // the presenter repaints at its next idle turn.
    // It is called before a control moves, leaves its parent or goes too,
    // so that what it covered is painted again.
    virtual void Invalidated(TControl& /*control*/) {}
    // Only rect of control (in its own coordinates, 0, 0 its top left)
    // needs painting again. The default takes the whole control.
    virtual void InvalidatedPart(TControl& control, const TRect& /*rect*/) { Invalidated(control); }
    // Something was drawn into control's surface (BeginPaint and EndPaint:
    // the video). The presenter shows the new pixels of that area alone.
    virtual void SurfacePainted(TWinControl& /*control*/) {}
    // Lets `draw` draw control's whole client area straight into the
    // window's picture (rows `stride` apart) and shows that area, where
    // the area is in the picture whole and nothing covers it; false (nothing
    // shown) otherwise, or when `draw` fails. Why it is a call back:
    // win::DrawShown (Paint.h). The control's surface then holds older
    // pixels: CopyShown brings it up to date when it is read, and the
    // presenter calls it before it paints anything of the window anew
    // (TWinControl::CatchUpSurface). The default draws nothing (headless).
    virtual bool DrawShown(TWinControl& /*control*/, const std::function<bool(std::uint32_t* pixels, int stride)>&)
    {
        return false;
    }
    // Copies what DrawShown drew of control back into its surface (sized
    // to its client area): the way back of that picture, never a drawing.
    virtual void CopyShown(TWinControl& /*control*/, win::WindowSurface& /*surface*/) {}
    // The form is being destroyed (its window goes at once; no call about
    // it follows).
    virtual void FormDestroyed(TCustomForm& /*form*/) {}
};

// The installed presenter (the do-nothing one unless a back end set one).
// Read wherever a control is invalidated, which may be another thread than
// the user interface thread (the presenter then repaints everything): an
// atomic seam (platform/host/Seam.h).
WindowPresenter& Presenter();
// Installs presenter (null: the default); returns the previous one, null
// for the default. The presenter must outlive its installation.
WindowPresenter* InstallPresenter(WindowPresenter* presenter);
using ScopedPresenter = host::ScopedInstall<WindowPresenter*, &InstallPresenter>;

} // namespace vcl
