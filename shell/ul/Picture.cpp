/*
 * Wraps a QImage that is loaded and converted once into one of two 32-bit formats, and draws it
 * with the QPainter taken from the framework's draw context. The factory's single instance makes a
 * new empty CPicture for each request, and InstallPictureFactory registers that with the
 * framework.
 */
#include "shell/ul/Picture.h"

#include <QPainter>

#include "shell/DrawInfo.h"

namespace UL {

bool CPicture::Load(const std::string& path) {
    QImage image;
    if (!image.load(QString::fromStdString(path))) {
        // A failed load empties the picture instead of keeping the previous one.
        m_image = QImage();
        return false;
    }
    // Alpha is premultiplied once here so every draw is a plain source-over blend.
    m_image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
    return !m_image.isNull();
}

void CPicture::Clear() { m_image = QImage(); }

COskSize CPicture::Size() const { return {m_image.width(), m_image.height()}; }

void CPicture::Draw(COskDrawContext& context, const COskPoint& at, const COskRect& source) {
    QPainter* painter = CDrawInfo::PainterOf(context);
    if (!painter || m_image.isNull())
        return;
    QRect r(source.left, source.top, source.right - source.left, source.bottom - source.top);
    // Example: a source of (0,0,0,0) draws the whole picture, while a 0 x 5 source is used as
    // given.
    if (r.width() == 0 && r.height() == 0)
        r = m_image.rect();
    // Save and restore keep the caller's composition mode for its later drawing.
    painter->save();
    painter->setCompositionMode(m_image.hasAlphaChannel() ? QPainter::CompositionMode_SourceOver
                                                          : QPainter::CompositionMode_Source);
    painter->drawImage(QPoint(at.x, at.y), m_image, r);
    painter->restore();
}

void CPicture::DrawMasked(COskDrawContext& context, const COskPoint& at, const COskRect& source,
                          const COskPoint& mask) {
    QPainter* painter = CDrawInfo::PainterOf(context);
    if (!painter || m_image.isNull())
        return;
    const QSize size(source.right - source.left, source.bottom - source.top);
    painter->save();
    // Both passes use the source rectangle's size, and the mask is read from the same image at
    // `mask`.
    painter->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter->drawImage(QPoint(at.x, at.y), m_image, QRect(QPoint(mask.x, mask.y), size));
    painter->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter->drawImage(QPoint(at.x, at.y), m_image, QRect(QPoint(source.left, source.top), size));
    painter->restore();
}

CPictureFactory& CPictureFactory::Instance() {
    static CPictureFactory instance;
    return instance;
}

void InstallPictureFactory() {
    SetPictureFactory([] { return CPictureFactory::Instance().CreatePicture(); });
}

} // namespace UL
