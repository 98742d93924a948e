#pragma once
// Pictures of the dialog library over QImage: loaded from any format Qt reads, images with alpha kept
// premultiplied and blended over what is below, others copied; masked drawing ANDs the mask and then
// ORs the image onto the target. An empty picture, or a draw info without a painter, draws nothing.
#include <QImage>
#include <memory>
#include <string>

#include "framework/core/OskStateBitmap.h"

namespace UL {

class CPicture : public IOskPicture {
public:
    bool Load(const std::string& path) override;
    void Clear() override;
    COskSize Size() const override;
    // A source of zero size draws the whole picture.
    void Draw(COskDrawContext& context, const COskPoint& at, const COskRect& source) override;
    void DrawMasked(COskDrawContext& context, const COskPoint& at, const COskRect& source,
                    const COskPoint& mask) override;

    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};

// Makes the pictures of the framework's bitmaps.
class CPictureFactory {
public:
    static CPictureFactory& Instance();
    std::unique_ptr<IOskPicture> CreatePicture() const { return std::make_unique<CPicture>(); }
};

// Hands the factory to the framework.
void InstallPictureFactory();

} // namespace UL
