/*
 * Draws the current preview in a child window and lets the user choose, open or right-click one of
 * its pictures. Show takes over a preview and Reword makes its texts; painting then works from
 * these stored members alone. There are three views: first bytes when there are no pictures,
 * before and after when there is an edited file, and a plain grid otherwise. Clicks, the frame and
 * the menu find a picture's place through PictureBounds, which uses the same layouts as the
 * painting, so the two must be changed together.
 */
#include "gui/preview_pane.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>

#include "gui/before_after_layout.h"
#include "gui/outcome_text.h"
#include "gui/win32_helpers.h"

namespace ldporter::gui {
namespace {

constexpr const wchar_t* kClassName = L"LdExplorerPreview";
constexpr int kMargin = 8;
constexpr int kCaptionHeight = 18;
constexpr std::size_t kHexRowBytes = 16;  // at most, where the pane is wide enough

const wchar_t* KindName(TextureKind kind) {
  switch (kind) {
    case TextureKind::kDxt1: return L"DXT1";
    case TextureKind::kDxt5: return L"DXT5";
    case TextureKind::kRgba32: return L"RGBA32";
  }
  return L"";
}

}  // namespace

std::wstring PictureCaption(const PreviewPicture& picture, const Words& say) {
  const std::wstring kind = KindName(picture.Kind);
  if (picture.LevelCount == 1) {
    return say(L"{} {}×{}, 1 level", L"{} {}×{}，1 级", {kind, Number(picture.Width), Number(picture.Height)});
  }
  return say(L"{} {}×{}, {} levels", L"{} {}×{}，{} 级",
             {kind, Number(picture.Width), Number(picture.Height), Number(picture.LevelCount)});
}

void PreviewPane::Create(HWND parent, int id) {
  // Drawn anew whole when its size changes: the grid follows it.
  RegisterWindowClass(kClassName, Procedure, COLOR_WINDOW, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
  // Created with no size; the parent has to give it one.
  window_ = WindowHandle(CreateWindowExW(WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                         nullptr));
  // Set after creation, so messages sent during CreateWindowExW find a null pane and go to
  // DefWindowProcW. The window keeps this address, so the pane must not move while the window
  // lives.
  SetWindowLongPtrW(Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void PreviewPane::Show(Preview preview, const Words& say) {
  if (preview.Entry != preview_.Entry || !shown_) chosen_ = 0;  // the same entry keeps its choice
  preview_ = std::move(preview);
  // A new preview of the same entry may hold fewer pictures than before, and painting the frame
  // uses chosen_ as an index without a check.
  if (chosen_ >= preview_.Pictures.size()) chosen_ = 0;
  // Must come before Reword, which does nothing while no preview is shown.
  shown_ = true;
  Reword(say);
}

// Builds the texts anew from preview_ and leaves the preview itself alone, so it can also be
// called by itself when the language changes.
void PreviewPane::Reword(const Words& say) {
  if (!shown_) return;
  captions_.clear();
  if (!preview_.Read) {
    heading_ = DescribeUnreadableEntry(say, preview_.Entry);
  } else if (preview_.Pictures.empty()) {
    heading_ = say(L"Entry {}: {} bytes, no textures. Its first bytes:", L"条目 {}：{} 字节，没有贴图。开头的字节：",
                   {Number(preview_.Entry), Number(preview_.Length)});
  } else {
    // The archive's textures are counted; an edited file's are the same ones, changed.
    const std::size_t archiveCount = ArchivePictureCount(preview_.Pictures);
    // Three archive textures and their three edited versions are told as 3, not 6. If none came
    // from the archive, the edited file's pictures are counted.
    heading_ = say(L"Entry {}: {} textures", L"条目 {}：{} 个贴图",
                   {Number(preview_.Entry), Number(archiveCount != 0 ? archiveCount : preview_.Pictures.size())});
    // One caption per picture, in the same order: both paint functions use the picture's index for
    // captions_.
    for (const PreviewPicture& picture : preview_.Pictures) captions_.push_back(PictureCaption(picture, say));
  }
  RewordBeforeAfter(say);
  // Its text, for tools that read windows (screen readers, the tests).
  std::wstring text = heading_;
  if (BeforeAndAfter()) text += L"\n" + editedFileLine_ + L"\n" + archiveTitle_ + L"\n" + editedTitle_;
  for (const std::wstring& caption : captions_) text += L"\n" + caption;
  SetWindowTextW(Handle(), text.c_str());
  InvalidateRect(Handle(), nullptr, TRUE);
}

// The heading and captions keep their old text, but Paint returns before it reaches them while
// shown_ is false.
void PreviewPane::Clear() {
  shown_ = false;
  chosen_ = 0;
  preview_ = {};
  SetWindowTextW(Handle(), L"");
  InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT CALLBACK PreviewPane::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* pane = reinterpret_cast<PreviewPane*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_PAINT && pane != nullptr) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT area{};
    GetClientRect(hwnd, &area);
    pane->Paint(dc, area);
    EndPaint(hwnd, &paint);
    return 0;
  }
  // The double click's first press has already come as WM_LBUTTONDOWN and chosen the picture.
  // Without a handler the message goes on to DefWindowProcW.
  if (message == WM_LBUTTONDBLCLK && pane != nullptr && pane->OnPictureOpened) {
    const std::optional<std::size_t> picture = pane->PictureAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (picture) pane->OnPictureOpened(*picture);
    return 0;
  }
  // The right button chooses as well, so the picture is framed before its menu opens. Its release
  // is left to DefWindowProcW, which turns it into WM_CONTEXTMENU.
  if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && pane != nullptr) {
    const std::optional<std::size_t> picture = pane->PictureAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (picture) pane->Choose(*picture);
    return 0;
  }
  if (message == WM_CONTEXTMENU && pane != nullptr && pane->OnPictureMenu) {
    // These coordinates are the screen's, unlike those of the button messages above.
    pane->OpenPictureMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void PreviewPane::Paint(HDC dc, const RECT& area) const {
  if (!shown_) return;
  // Each way out of Paint from here on has to select this font again, also because PaintHex leaves
  // its own font selected.
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  RECT line{area.left + kMargin, area.top + kMargin, area.right - kMargin, area.top + kMargin + kCaptionHeight};
  DrawTextW(dc, heading_.c_str(), -1, &line, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  if (preview_.Pictures.empty()) {
    RECT below = area;
    below.top = line.bottom + kMargin;
    PaintHex(dc, below);
    SelectObject(dc, oldFont);
    return;
  }
  if (BeforeAndAfter()) {
    PaintBeforeAfter(dc, area);
    SelectObject(dc, oldFont);
    return;
  }
  POINT origin{};
  const PictureGrid grid = GridIn(area, origin);
  // Squares smaller than the pictures were made for are drawn from them averaged.
  SetStretchBltMode(dc, HALFTONE);
  // Windows asks for the brush origin to be set again after switching to HALFTONE, or the brushes
  // can be misaligned.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  for (std::size_t i = 0; i < preview_.Pictures.size(); ++i) {
    const PreviewPicture& picture = preview_.Pictures[i];
    const RECT square = PictureSquare(grid, i, origin);
    const int shown = static_cast<int>(picture.Shown);
    const BITMAPINFO info = RgbBitmapInfo(shown, shown, 32);
    // The whole square is scaled, checkerboard included, from the size it was made in to the side
    // the grid found.
    StretchDIBits(dc, square.left, square.top, grid.Side, grid.Side, 0, 0, shown, shown, picture.Bgr.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    RECT caption = CaptionBounds(grid, i, origin);
    DrawTextW(dc, captions_[i].c_str(), -1, &caption, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  FrameChosen(dc, area);
  SelectObject(dc, oldFont);
}

// Returns the grid and sets `origin` to its top left corner, below the heading: 2 * 8 + 18 = 34
// pixels down. An area of 400×300 leaves 384×258 for the pictures.
PictureGrid PreviewPane::GridIn(const RECT& area, POINT& origin) const {
  origin = {area.left + kMargin, area.top + 2 * kMargin + kCaptionHeight};
  const GridSpace space{static_cast<int>(area.right) - kMargin - origin.x,
                        static_cast<int>(area.bottom) - kMargin - origin.y, static_cast<int>(kPreviewSide), kMargin,
                        kCaptionHeight};
  return FitPictures(preview_.Pictures.size(), space);
}

// Works out the whole layout again at each call, so it follows the window's size with nothing
// stored. `index` must be below the number of pictures.
RECT PreviewPane::PictureBounds(std::size_t index, const RECT& area) const {
  if (BeforeAndAfter()) return LayOutBeforeAfter(preview_.Pictures, area, BeforeAfterTop(area)).Pictures[index];
  POINT origin{};
  const PictureGrid grid = GridIn(area, origin);
  return PictureSquare(grid, index, origin);
}

// Tests the squares themselves, so a click on a caption or in a gap finds nothing. As PtInRect has
// it, the right and bottom edges lie outside.
std::optional<std::size_t> PreviewPane::PictureAt(POINT point) const {
  if (!shown_) return std::nullopt;
  RECT area{};
  GetClientRect(Handle(), &area);
  for (std::size_t i = 0; i < preview_.Pictures.size(); ++i) {
    const RECT bounds = PictureBounds(i, area);
    if (PtInRect(&bounds, point)) return i;
  }
  return std::nullopt;
}

int PreviewPane::BeforeAfterTop(const RECT& area) const {
  return static_cast<int>(area.top) + 2 * kMargin + kCaptionHeight;
}

// Does not ask for EditedRead: when the edited file cannot be read, this view still appears and
// its file line says so.
bool PreviewPane::BeforeAndAfter() const { return !preview_.EditedFile.empty() && !preview_.Pictures.empty(); }

void PreviewPane::RewordBeforeAfter(const Words& say) {
  archiveTitle_ = say(L"In the archive", L"存档中");
  editedTitle_ = say(L"Edited", L"已编辑");
  editedFileLine_ = preview_.EditedRead ? say(L"Edited, in {}:", L"已编辑，位于 {}：", {preview_.EditedFile})
                                        : say(L"Edited, in {}, which cannot be read.", L"已编辑，位于 {}，但无法读取。",
                                              {preview_.EditedFile});
}

// Takes every position from one layout, so the file line, the two titles and the pictures fit
// together. The path is shortened in its middle, which keeps the file name readable, and the other
// texts at their end.
void PreviewPane::PaintBeforeAfter(HDC dc, const RECT& area) const {
  const BeforeAfterLayout layout = LayOutBeforeAfter(preview_.Pictures, area, BeforeAfterTop(area));
  const UINT line = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
  RECT text = layout.FileLine;
  DrawTextW(dc, editedFileLine_.c_str(), -1, &text, line | DT_PATH_ELLIPSIS);
  text = layout.ArchiveTitle;
  DrawTextW(dc, archiveTitle_.c_str(), -1, &text, line | DT_END_ELLIPSIS);
  text = layout.EditedTitle;
  DrawTextW(dc, editedTitle_.c_str(), -1, &text, line | DT_END_ELLIPSIS);
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  for (std::size_t i = 0; i < preview_.Pictures.size(); ++i) {
    const RECT& bounds = layout.Pictures[i];
    const int shown = static_cast<int>(preview_.Pictures[i].Shown);
    const BITMAPINFO info = RgbBitmapInfo(shown, shown, 32);
    StretchDIBits(dc, bounds.left, bounds.top, layout.Side, layout.Side, 0, 0, shown, shown,
                  preview_.Pictures[i].Bgr.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    text = layout.Captions[i];
    // A caption that was given no width is skipped.
    if (text.right > text.left) DrawTextW(dc, captions_[i].c_str(), -1, &text, line | DT_END_ELLIPSIS);
  }
  FrameChosen(dc, area);
}

// Drawn after the pictures so that they cannot cover it. The frame lies 2 pixels outside the
// square, within the 8 pixel gap of the grid. With a single picture there is nothing to tell
// apart, and no frame is drawn.
void PreviewPane::FrameChosen(HDC dc, const RECT& area) const {
  if (preview_.Pictures.size() < 2) return;  // which one a replacement goes to
  RECT chosen = PictureBounds(chosen_, area);
  InflateRect(&chosen, 2, 2);
  FrameRect(dc, &chosen, GetSysColorBrush(COLOR_HIGHLIGHT));
}

// Needs OnPictureMenu to be set, which Procedure checks before the call. The handler gets screen
// coordinates in both cases; from the keyboard they are the top left corner of the chosen picture.
// A click beside the pictures opens no menu.
void PreviewPane::OpenPictureMenu(POINT screen) {
  std::optional<std::size_t> picture;
  if (screen.x == -1 && screen.y == -1) {  // from the keyboard: the chosen picture
    if (Chosen() == nullptr) return;
    picture = chosen_;
    RECT area{};
    GetClientRect(Handle(), &area);
    const RECT bounds = PictureBounds(chosen_, area);
    screen = {bounds.left, bounds.top};
    ClientToScreen(Handle(), &screen);
  } else {
    POINT client = screen;
    ScreenToClient(Handle(), &client);
    picture = PictureAt(client);
  }
  if (picture) OnPictureMenu(*picture, screen);
}

// The pointer leads into preview_, so it is good until the next Show or Clear.
const PreviewPicture* PreviewPane::Chosen() const {
  if (!shown_ || chosen_ >= preview_.Pictures.size()) return nullptr;
  return &preview_.Pictures[chosen_];
}

// An index out of range is ignored, and choosing the same picture again does not repaint the
// window.
void PreviewPane::Choose(std::size_t picture) {
  if (picture >= preview_.Pictures.size() || picture == chosen_) return;
  chosen_ = picture;
  InvalidateRect(Handle(), nullptr, TRUE);
}

// The font is selected before measuring, since the extents below depend on it. It stays selected
// on return, and Paint puts the old one back.
void PreviewPane::PaintHex(HDC dc, RECT area) const {
  SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
  // As many bytes a row as the width takes, halved from 16 down to 4.
  SIZE cell{};
  GetTextExtentPoint32W(dc, L" 00", 3, &cell);
  SIZE offset{};
  GetTextExtentPoint32W(dc, L"0000 ", 5, &offset);
  std::size_t rowBytes = kHexRowBytes;
  // With an offset 40 wide, cells of 24 and 284 pixels of room, 16 bytes need 424 and 8 need 232,
  // so 8 are shown. Four is the least, even where that is too wide.
  while (rowBytes > 4 && offset.cx + static_cast<LONG>(rowBytes) * cell.cx > area.right - area.left - 2 * kMargin) {
    rowBytes /= 2;
  }
  const std::vector<std::uint8_t>& bytes = preview_.FirstBytes;
  for (std::size_t row = 0; row * rowBytes < bytes.size(); ++row) {
    // Room enough: 5 characters of offset and 16 times 3 for the bytes make 53. A negative result
    // from the first swprintf ends the row through the test of `used`.
    wchar_t text[128];
    int used = std::swprintf(text, 128, L"%04zx ", row * rowBytes);
    for (std::size_t i = row * rowBytes; i < std::min(bytes.size(), (row + 1) * rowBytes) && used > 0; ++i) {
      used += std::swprintf(text + used, static_cast<std::size_t>(128 - used), L" %02x", bytes[i]);
    }
    RECT line{area.left + kMargin, area.top + static_cast<int>(row) * 14, area.right,
              area.top + static_cast<int>(row + 1) * 14};
    DrawTextW(dc, text, -1, &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  }
}

}  // namespace ldporter::gui
