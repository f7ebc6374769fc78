// SPDX-License-Identifier: GPL-2.0-or-later
// Loads the picture files that the player chooses for the puzzle.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

#include "platform/runtime_error.h"

namespace platform::picture {

// Reads the picture file at `path`: JPEG, BMP, GIF, DIB, EMF, WMF, ICO or CUR, the kind decided
// by the file's content, never by its name. Throws RuntimeError (ErrorCode::FileNotFound,
// FileUnreadable or InvalidPicture) whose description names the file and says what is wrong.
// Every kind is decoded by parquo-picture-helper, a confined process with bounded time,
// memory and reply; metafiles are drawn on white at their natural size. A picture larger
// than a non-empty `fitWithin` comes back scaled down to fit it, aspect kept. The last
// picture decoded is kept while its file is unchanged (same file, size, modification and
// change times, and the same `fitWithin`), so loading it again costs nothing and gives the
// same image: the clipper and the viewer share OK's decode.
// `isStale` is asked while the helper decodes, every few milliseconds: when it says true the
// helper is ended at once and PictureDecodeCancelled is thrown. A metafile, which has no
// pixels of its own, is drawn at `metafileScale` pixels to its natural pixel where it fits
// a non-empty `fitWithin` so (for screens of more device pixels than pixels); drawnScaleOf()
// then tells the scale it was drawn at.
QImage loadPictureFile(const QString& path, QSize fitWithin = {},
                       const std::function<bool()>& isStale = {}, double metafileScale = 1);

// The pixels to the natural pixel that loadPictureFile() drew `image` at: 1 but for a
// metafile drawn for more device pixels.
double drawnScaleOf(const QImage& image);
// Whether loadPictureFile() drew `image` from a metafile, which can be drawn again at any
// size as sharp.
bool isDrawing(const QImage& image);

// Thrown by loadPictureFile() when its `isStale` ended the decode: the caller wants another
// picture now, so there is nothing to report.
class PictureDecodeCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The picture was no longer wanted."; }
};

// The same for a picture that comes with the program: raster kinds are decoded in the
// program itself, which starts faster.
QImage loadOwnPictureFile(const QString& path, QSize fitWithin = {});

// How the helper is run: the program and the limits of each run of it. A run that
// crashes, overruns a limit or answers nonsense becomes an InvalidPicture error.
struct PictureHelperSettings {
    // Empty: parquo-picture-helper in the running program's folder.
    QString program;
    int cpuSeconds = 3;
    int timeoutMilliseconds = 5000;
    qint64 memoryBytes = qint64{1} << 30;
    // "NAME=value" entries: the helper's whole environment (tests steer fake helpers).
    QStringList environment;
    // False confines the helper as on a kernel without Landlock (tests see what holds then).
    bool landlock = true;
    // A helper is started ahead, confined and ready, whenever the program is idle after a
    // decode, so that the next picture waits for no start-up (off for stand-in programs).
    bool startAhead = true;
};

PictureHelperSettings pictureHelperSettings();
// For tests and unusual installs; the defaults suit the program. Forgets the kept picture.
void setPictureHelperSettings(const PictureHelperSettings& settings);

}  // namespace platform::picture
