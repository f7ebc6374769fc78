// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/viewer_window.h"

#include <cstring>
#include <string_view>

#include "platform/forms/keyboard.h"
#include "platform/runtime_error.h"
#include "windows/board_geometry.h"
#include "windows/main_window.h"
#include "windows/program_windows.h"

using platform::Int16;
using platform::kTwipsPerPixel;

namespace {

// The board writes its counters' captions in English; the viewer shows them translated.
constexpr const char* kCounterTexts[] = {QT_TRANSLATE_NOOP("FrmView", "Total Moves: "),
                                         QT_TRANSLATE_NOOP("FrmView", "Computer: "),
                                         QT_TRANSLATE_NOOP("FrmView", "Player: ")};
// The translation macro needs literals, so the board's texts are repeated above. This check stops
// the build if the two sets drift apart, since tr() would then look up a text that was never
// marked for translation.
static_assert(std::string_view(kCounterTexts[0]) == board::kMovesText &&
              std::string_view(kCounterTexts[1]) == board::kComputerText &&
              std::string_view(kCounterTexts[2]) == board::kPlayerText);

constexpr int kThumbnailSidePixels = 297;  // the thumbnail's longer side
constexpr float kThumbnailSide = kThumbnailSidePixels * kTwipsPerPixel;
constexpr int kNarrowest = board_geometry::kViewerNarrowestTwips;
using board_geometry::kTallestFullSize;
using board_geometry::kWidestFullSize;

// A side in proportion to the longer one, in twips.
float scaledSide(Int16 side, Int16 longer) {
    // The caller passes the larger side as `longer`, so zero here means that neither side has any
    // length.
    if (longer == 0) platform::raiseDivisionByZero();
    // The division is done in double, because whole numbers would cut the ratio to 0. A side of
    // 200 against 400 gives 0.5 * 297 = 148.5 pixels, then converted to twips.
    return static_cast<float>(static_cast<double>(side.value()) / longer.value() *
                              kThumbnailSidePixels * kTwipsPerPixel);
}

}  // namespace

FrmView::FrmView(Forms& forms)
    : Form(platform::forms::BorderStyle::FixedNoControlBox, 4800, 5580),
      lblmoves(*this, {120, 120, 2415, 255}, counterCaption(board::kMovesText, 0)),
      cmdhide(*this, {3000, 120, 1215, 495}, tr("Hide")),
      lblplayer(*this, {120, 600, 2415, 255}, counterCaption(board::kPlayerText, 0)),
      lblComputer(*this, {120, 360, 2415, 255}, counterCaption(board::kComputerText, 0)),
      chkThumb(*this, {3000, 720, 1215, 255}, tr("Thumbnail"), true),
      Image1(*this, {120, 1080, 4455, 2775}, platform::forms::PictureBox::Fit::Stretch),
      forms_(forms) {
    setCaption(tr("View Picture"));
    for (platform::forms::Label* label : {&lblmoves, &lblplayer, &lblComputer}) {
        label->setFont(platform::forms::sansSerifFont(9.75, true));
    }
    Image1.setAccessibleName(tr("The whole picture"));
    setDefaultButton(&cmdhide);
    cmdhide.onClick([this] { cmdhide_Click(); });
    chkThumb.onClick([this] { chkThumb_Click(); });
    platform::forms::onKeyDown(*this);
}

// Only a bare Escape is taken. With any modifier held, the result is false and the key counts as
// not handled.
bool FrmView::Form_KeyDown(Qt::Key key, Qt::KeyboardModifiers shift) {
    if (key != Qt::Key_Escape || shift != Qt::NoModifier) return false;
    cmdhide_Click();
    return true;
}

// Splits the board's caption at the length of `text` and translates only the front. "Player: 12"
// with "Player: " keeps "12" and puts the translated words before it. A caption that doesn't start
// with `text` is shown unchanged.
QString FrmView::counterCaption(const char* text, const std::string& caption) {
    const std::size_t length = std::strlen(text);
    if (caption.compare(0, length, text) != 0) return QString::fromStdString(caption);
    return tr(text) + QString::fromStdString(caption.substr(length));
}

QString FrmView::counterCaption(const char* text, int count) {
    return tr(text) + QString::number(count);
}

void FrmView::layOut() {
    if (chkThumb.Value() != 0) {
        thumbnailLayout();
    } else {
        fullSizeLayout();
    }
}

// The window takes its thumbnail size before the picture is checked, so it has that size even when
// the clipper holds no picture.
void FrmView::thumbnailLayout() {
    setHeight(5955);
    setWidth(kNarrowest);
    const platform::forms::PictureClip& clip = forms_.frmMain().PictureClip1;
    if (clip.picture().Handle() == 0) return;
    const Int16 h = clip.heightPixels();
    const Int16 w = clip.widthPixels();
    // The longer side gets the full 297 pixels and the other follows in proportion: 400 x 200
    // becomes 297 x 148.5. A square picture takes the else branch and ends up 297 on both sides.
    if (h < w) {
        Image1.setWidth(kThumbnailSide);
        Image1.setHeight(scaledSide(h, w));
    } else {
        Image1.setHeight(kThumbnailSide);
        Image1.setWidth(scaledSide(w, h));
    }
}

// Without a picture this returns early and leaves the sizes as they were, unlike the thumbnail
// layout.
void FrmView::fullSizeLayout() {
    const platform::forms::PictureClip& clip = forms_.frmMain().PictureClip1;
    if (clip.picture().Handle() == 0) return;
    const Int16 w = clip.widthPixels();
    const Int16 h = clip.heightPixels();
    // Refused before anything changes: the window is never left half laid out.
    if (w > kWidestFullSize || h > kTallestFullSize) {
        // A picture exactly at either limit still passes; one pixel more in either direction is
        // refused. The message carries the picture's size and the limits.
        throw platform::RuntimeError(
            platform::ErrorCode::Overflow,
            tr("The picture is too large for the viewer at full size: it is %1 x %2 "
               "pixels, and at most %3 x %4 pixels fit. Tick Thumbnail to see it.")
                .arg(w.value())
                .arg(h.value())
                .arg(kWidestFullSize)
                .arg(kTallestFullSize)
                .toStdString());
    }
    const Int16 widthExtra = board_geometry::kViewerWidthExtraTwips;
    // A narrow picture does not shrink the window below kNarrowest. The height has no such minimum
    // and follows the picture.
    if (w * kTwipsPerPixel + widthExtra < Int16(kNarrowest)) {
        setWidth(kNarrowest);
    } else {
        setWidth(static_cast<float>((w * kTwipsPerPixel + widthExtra).value()));
    }
    setHeight(static_cast<float>(
        (h * kTwipsPerPixel + Int16(board_geometry::kViewerHeightExtraTwips)).value()));
    // Image1 stretches its picture to the control, so giving it the picture's own size in twips
    // shows it unscaled, even where the window was kept wider.
    Image1.setWidth(static_cast<float>((w * kTwipsPerPixel).value()));
    Image1.setHeight(static_cast<float>((h * kTwipsPerPixel).value()));
}
