/*
 * Holds a decoded image in ARGB32, whose alpha channel is the mask, and a pixmap made from it on
 * demand. drawIntoMask rewrites alpha in place and drops the cached pixmap, so the next pixmap
 * call converts again.
 */
#include "platform/widgets/Picture.h"

#include <QImageReader>

#include <algorithm>

// One format lets drawIntoMask read and write pixels as QRgb words.
Picture::Picture(const QImage& image) : m_image(image.convertToFormat(QImage::Format_ARGB32)) {}

std::shared_ptr<Picture> Picture::open(const FolderItem& file)
{
    QImageReader reader(file.absolutePath());
    // The file's contents, not its extension, choose the decoder.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    return std::make_shared<Picture>(image);
}

QPixmap Picture::pixmap() const
{
    if (m_pixmap.isNull())
        m_pixmap = QPixmap::fromImage(m_image);
    return m_pixmap;
}

void Picture::drawIntoMask(const Picture* maskPicture)
{
    if (!maskPicture)
        return;
    const QImage& mask = maskPicture->image();
    // Only the overlap of both pictures is touched.
    const int columns = std::min(width(), mask.width());
    const int rows = std::min(height(), mask.height());
    for (int y = 0; y < rows; ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        const auto* maskPixels = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < columns; ++x) {
            // A mask picture with transparency of its own only partly covers what the mask held.
            const int cover = qAlpha(maskPixels[x]);
            const int hiddenBefore = 255 - qAlpha(pixels[x]);
            // Example: a white mask pixel (grey 255) with cover 128 over a fully shown pixel gives
            // (255*128 + 0 + 127) / 255 = 128 hidden, alpha 127; the +127 rounds to nearest.
            const int hidden = (qGray(maskPixels[x]) * cover + hiddenBefore * (255 - cover) + 127) / 255;
            pixels[x] = qRgba(qRed(pixels[x]), qGreen(pixels[x]), qBlue(pixels[x]), 255 - hidden);
        }
    }
    m_pixmap = QPixmap();
}
