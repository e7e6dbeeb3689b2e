/*
 * Builds the options popup from skinned controls laid out at 100 %, binds their events to handlers
 * that edit a working copy of the parameters and report each change, and drives an optional
 * platform window. Events enter through HandleEvent, which raises FEventDepth so that
 * invalidations during the event only mark the form dirty. One Repaint at the end paints the whole
 * picture and presents it only when its pixels differ from the last one shown. Close may run a
 * subscriber that destroys the form, so FAlive, a shared flag that the destructor clears, tells
 * running handlers to stop touching members.
 */
#include "engine/options/form_options.h"

#include <algorithm>
#include <utility>

#include "engine/options/skin/painter.h"

namespace vf {

using platform::FontSpec;
using platform::Rect;
using platform::WindowEvent;

namespace {

// The window's default font, and the name label's own.
const FontSpec kTahoma{u"Tahoma", 11, false, false};
const FontSpec kArialBlack{u"Arial Black", 15, true, true};

// The track bars offer the kept parameters' ranges.
constexpr const TParametrKey& kBackground = ParametrKey(&TParametrs::Background);
// Each track bar takes its range and starting position from the parameter key's Least, Most and
// Default.
constexpr const TParametrKey& kSpeed = ParametrKey(&TParametrs::Speed);

// Turns a left, top, width and height into the edges Rect takes: At(8, 24, 120, 31) gives left 8,
// top 24, right 128 and bottom 55.
Rect At(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

}  // namespace

// Members are built in declaration order, with FControls first, because every control registers
// with it. Both repaint callbacks go through Invalidate, so changes made during an event wait for
// its end.
TFormOptions::TFormOptions(TServices services)
    : FControls([this] { Invalidate(); }),
      sSkinProvider1(sSkinManager1, [this] { Invalidate(); }),
      sLabel3(FControls, At(16, 8, 56, 13), u"Background", kTahoma),
      sTrackBar2(FControls, At(8, 24, 120, 31), kBackground.Least, kBackground.Most,
                 kBackground.Default),
      sLabel1(FControls, At(16, 61, 30, 13), u"Speed", kTahoma),
      sTrackBar1(FControls, At(8, 80, 209, 23), kSpeed.Least, kSpeed.Most, kSpeed.Default),
      sLabel2(FControls, At(144, 8, 18, 13), u"Fan", kTahoma),
      sRadioButton1(FControls, At(143, 27, 20, 20)),
      sRadioButton2(FControls, At(168, 27, 20, 20)),
      sRadioButton3(FControls, At(193, 27, 20, 20)),
      sBitBtn1(FControls, At(144, 54, 68, 20), u"Ok", kTahoma),
      // The name sits centred near the bottom edge whatever face stands in for Arial Black.
      sLabel4(FControls, At(51, 102, 118, 22), u"Vindelux Fan ", kArialBlack,
              skin::TsLabel::TStyle::Title, platform::TextAlign::Center),
      FServices(std::move(services)) {
  // Tab order differs from the construction order: speed first, then the three fan choices, the
  // background and the button.
  sTrackBar1.TabOrder = 0;
  sRadioButton1.TabOrder = 1;
  sRadioButton2.TabOrder = 2;
  sRadioButton3.TabOrder = 3;
  sTrackBar2.TabOrder = 4;
  sBitBtn1.TabOrder = 5;

  sRadioButton1.OnClick = [this](TObject* sender) { sRadioButton1Click(sender); };
  sRadioButton2.OnClick = [this](TObject* sender) { sRadioButton2Click(sender); };
  sRadioButton3.OnClick = [this](TObject* sender) { sRadioButton3Click(sender); };
  sTrackBar1.OnChange = [this](TObject* sender) { sTrackBar1Change(sender); };
  sTrackBar2.OnChange = [this](TObject* sender) { sTrackBar2Change(sender); };
  sBitBtn1.OnClick = [this](TObject* sender) { sBitBtn1Click(sender); };

  // Without CreateWindow the form has no window and keeps its position in FLeft and FTop.
  if (FServices.CreateWindow) {
    platform::PopupWindowStyle style;
    style.ClientWidth = Width();
    style.ClientHeight = Height();
    style.TopMost = true;
    style.NoTaskbarEntry = true;
    style.Opacity = kOpacity;
    style.Title = u"Vindelux Fan";
    style.FuchsiaTransparent = true;
    FWindow =
        FServices.CreateWindow(style, [this](const WindowEvent& event) { HandleEvent(event); });
  }
  // FPresented holds a picture before the first Show presents it.
  Repaint();
}

// The flag is cleared first, so a Close or HandleEvent still on the stack sees that the form is
// gone and returns.
TFormOptions::~TFormOptions() {
  *FAlive = false;
  FWindow.reset();
}

// A Fan outside 0 to 2 leaves all three radio buttons unchecked.
void TFormOptions::SetParametrs(TParametrs Prms) {
  Parametrs = Prms;
  sRadioButton1.SetChecked(Parametrs.Fan == 0);
  sRadioButton2.SetChecked(Parametrs.Fan == 1);
  sRadioButton3.SetChecked(Parametrs.Fan == 2);
  sTrackBar1.SetPosition(Parametrs.Speed);
  sTrackBar2.SetPosition(Parametrs.Background);
}

void TFormOptions::ChangeParametrs() { Raise(FOnChangeParametrs, this); }

void TFormOptions::sRadioButton1Click(TObject*) {
  Parametrs.Fan = 0;
  ChangeParametrs();
}
void TFormOptions::sRadioButton2Click(TObject*) {
  Parametrs.Fan = 1;
  ChangeParametrs();
}
void TFormOptions::sRadioButton3Click(TObject*) {
  Parametrs.Fan = 2;
  ChangeParametrs();
}
void TFormOptions::sTrackBar1Change(TObject*) {
  Parametrs.Speed = sTrackBar1.Position();
  ChangeParametrs();
}
void TFormOptions::sTrackBar2Change(TObject*) {
  Parametrs.Background = sTrackBar2.Position();
  ChangeParametrs();
}

// ModalResult is set before Close, so an OnTerminate subscriber already reads 1.
void TFormOptions::sBitBtn1Click(TObject*) {
  FModalResult = 1;
  Close();
}

void TFormOptions::Close() {
  // The close handler's subscriber may destroy the form; after that nothing here touches it.
  const std::shared_ptr<bool> alive = FAlive;
  // FormClose leaves the action as caHide, so the form hides after every close that it survives.
  TCloseAction action = TCloseAction::caHide;
  FormClose(this, action);
  if (!*alive) return;
  if (action == TCloseAction::caHide) Hide();
}

void TFormOptions::FormClose(TObject*, TCloseAction&) { Raise(FOnTerminate, this); }

void TFormOptions::FormMouseDown(TObject*, platform::MouseButton, platform::ShiftState, int, int) {
  // Any button starts the platform's move loop, as a press on a title bar would.
  if (FWindow) FWindow->BeginMoveDrag(sSkinProvider1.SnapFilter(FServices.WorkAreaOf, FScale));
}

void TFormOptions::PlaceAtCursor(platform::Point cursor) {
  if (FServices.ScaleAt) SetScale(FServices.ScaleAt(cursor));
  // At 100 % with width 224 and the cursor at (500, 300), the window opens at left 388 and top
  // 305.
  MoveTo(cursor.X - Width() / 2, cursor.Y + FScale.Px(5));
}

void TFormOptions::PlaceCentredOver(const platform::Rect& area) {
  // An area from left 100 with width 400 has its centre x at 300.
  const platform::Point centre{area.Left + area.Width() / 2, area.Top + area.Height() / 2};
  if (FServices.ScaleAt) SetScale(FServices.ScaleAt(centre));
  MoveTo(centre.X - Width() / 2, centre.Y - Height() / 2);
}

void TFormOptions::SetScale(platform::DisplayScale scale) {
  // The same scale does nothing, not even a repaint.
  if (scale == FScale) return;
  FScale = scale;
  // Controls that invalidate while rescaling only set FDirty; the Repaint below draws once at the
  // new size.
  ++FEventDepth;  // one picture at the end, at the new size
  FControls.SetScale(FScale);
  if (FWindow) FWindow->SetClientSize(Width(), Height());
  --FEventDepth;
  Repaint();
}

// The window's live bounds win over the stored position, because the user may have dragged the
// window.
int TFormOptions::Left() const { return FWindow ? FWindow->Bounds().Left : FLeft; }
int TFormOptions::Top() const { return FWindow ? FWindow->Bounds().Top : FTop; }

void TFormOptions::MoveTo(int left, int top) {
  FLeft = left;
  FTop = top;
  if (FWindow) FWindow->MoveTo(left, top);
}

void TFormOptions::Show() {
  FVisible = true;
  if (FWindow) {
    // The last picture is handed over before showing, so the window appears with the current
    // picture.
    FWindow->Present(FPresented);
    FWindow->Show();
  }
}

void TFormOptions::Hide() {
  FVisible = false;
  if (FWindow) FWindow->Hide();
}

void TFormOptions::BringToFront() {
  if (FWindow) FWindow->BringToFront();
}

void TFormOptions::SetOwner(void* nativeOwner) {
  if (FWindow) FWindow->SetOwner(nativeOwner);
}

void TFormOptions::HandleEvent(const WindowEvent& event) {
  // The copy keeps the flag readable even if a handler destroys the form and its FAlive member.
  const std::shared_ptr<bool> alive = FAlive;
  ++FEventDepth;
  switch (event.Type) {
    case WindowEvent::Kind::CloseRequest: Close(); break;
    case WindowEvent::Kind::MouseDown:
      if (!FControls.Dispatch(event))
        FormMouseDown(this, event.Button, event.Shift, event.Position.X, event.Position.Y);
      break;
    case WindowEvent::Kind::KeyDown:
      // A small popup's keys as people expect them: Escape dismisses it (its choices already
      // apply), Return acts as its one button wherever the focus is.
      if (event.KeyCode == platform::Key::Escape)
        Close();
      else if (!FControls.Dispatch(event) && event.KeyCode == platform::Key::Enter)
        sBitBtn1Click(this);
      break;
    case WindowEvent::Kind::Paint: Invalidate(); break;
    case WindowEvent::Kind::ScaleChange:
      SetScale(platform::DisplayScale(event.Dpi));
      // The system proposes a size from the window's size before; the window's own is the one
      // laid out, also when the scale it came to is the one it has.
      if (FWindow) FWindow->SetClientSize(Width(), Height());
      break;
    // Other events, such as mouse moves and releases, go only to the controls.
    default: FControls.Dispatch(event); break;
  }
  // After the form is destroyed, neither FEventDepth nor the cursor may be touched.
  if (!*alive) return;
  --FEventDepth;
  if (event.Type == WindowEvent::Kind::MouseMove || event.Type == WindowEvent::Kind::MouseDown ||
      event.Type == WindowEvent::Kind::MouseUp) {
    const platform::CursorShape cursor = FControls.CursorAt(event.Position);
    // The window's cursor is set only when the shape under the pointer changes.
    if (cursor != FCursor && FWindow) FWindow->SetCursor(cursor);
    FCursor = cursor;
  }
  // One repaint covers every invalidation of the event, and only at the outermost depth, so a
  // nested SetScale does not paint twice.
  if (FEventDepth == 0 && FDirty) Repaint();
}

void TFormOptions::Invalidate() {
  FDirty = true;
  // Outside any event a change repaints at once.
  if (FEventDepth == 0) Repaint();
}

platform::PixelBuffer TFormOptions::PaintPicture() const {
  platform::PixelBuffer picture(Width(), Height());
  skin::TPainter painter(picture);
  // The skin's form background is painted first, and the controls over it.
  sSkinProvider1.PaintForm(painter, Width(), Height(), FScale);
  FControls.Paint(painter, sSkinProvider1.Look());
  return picture;
}

void TFormOptions::Repaint() {
  FDirty = false;
  platform::PixelBuffer picture = PaintPicture();
  const bool changed =
      FPresented.Width() != picture.Width() || FPresented.Height() != picture.Height() ||
      !std::equal(picture.Row(0), picture.Row(0) + picture.Width() * picture.Height(),
                  FPresented.Row(0));
  // An unchanged picture is not presented again, so a redundant invalidation costs a paint but no
  // present.
  if (!changed) return;
  FPresented = std::move(picture);
  if (FWindow) FWindow->Present(FPresented);
}

}  // namespace vf
