#pragma once

#include "platform/core/FolderItem.h"

#include <QImage>
#include <QPixmap>

#include <memory>

// A bitmap with a mask. The mask works like a grey picture laid over the bitmap: where it is black
// the pixel shows, where it is white the pixel is hidden, greys in between let part of it through.
// A picture that never had a mask drawn into it shows as its file had it.
class Picture {
public:
    explicit Picture(const QImage& image);

    // The file decoded as a picture; nothing when it is missing or is no picture Qt can read.
    static std::shared_ptr<Picture> open(const FolderItem& file);

    // Always ARGB32, the mask being the alpha channel.
    const QImage& image() const { return m_image; }
    QPixmap pixmap() const;
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // Draws the mask picture unscaled with its top left corner at the top left of this picture's
    // mask. Pixels beyond the mask picture keep their transparency; without a mask picture nothing
    // changes.
    void drawIntoMask(const Picture* maskPicture);

private:
    QImage m_image;
    // Canvases ask for the pixmap on every timer tick; converting once keeps that cheap.
    mutable QPixmap m_pixmap;
};
