#pragma once
// A script bitmap: one image holding equally sized cells, one per visual state of a control,
// optionally each with a mask in the other half. The image is loaded on the first Acquire and
// unloaded by the Release that ends the last use. The picture itself is the shell's.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/OskResource.h"
#include "framework/core/OskText.h"

class COskDrawContext;
class COskTextOut;

// An image as the shell loads and draws it.
class IOskPicture {
public:
    virtual ~IOskPicture() = default;
    virtual bool Load(const std::string& path) = 0;
    // Unloads the image.
    virtual void Clear() = 0;
    virtual COskSize Size() const = 0;
    // Copies the part `source` of the image to `at`.
    virtual void Draw(COskDrawContext& context, const COskPoint& at, const COskRect& source) = 0;
    // The same through the mask of the same size whose top-left corner is `mask`.
    virtual void DrawMasked(COskDrawContext& context, const COskPoint& at, const COskRect& source,
                            const COskPoint& mask) = 0;
};

using COskPictureFactory = std::function<std::unique_ptr<IOskPicture>()>;
// Installed by the shell; without one no bitmap can load.
void SetPictureFactory(COskPictureFactory factory);
// Prefixed verbatim to every bitmap file name, so it ends with a path separator.
void SetBitmapFolder(const std::string& folder);
const std::string& BitmapFolder();

class COskStateBitmap : public COskResource {
public:
    // Bad attribute values are reported to `log` (the root object's log channel when none).
    explicit COskStateBitmap(COskTextOut* log = nullptr);
    ~COskStateBitmap() override;

    // The base's "name", then "stateCount", "direction" and "mask" in list order, each taken out
    // once applied; false at the first bad value, leaving the rest of the list.
    bool ReadAttributes(COskScriptAttributes& attributes) override;

    // Loads the picture for the first holder; false (count unchanged) when that fails.
    bool Acquire();
    // Unloads it when the last holder releases; an unmatched release is ignored.
    void Release();
    // The name, with ".bmp" when it holds no '.', below the bitmap folder.
    bool Load();
    std::string FilePath() const;
    // A state outside 0 .. StateCount() - 1 draws the nearest cell.
    void Draw(COskDrawContext& context, const COskPoint& at, std::int32_t state);

    COskSize BitmapSize() const;
    COskSize StateSize() const;
    // The top-left corners of a state's cell and of its mask.
    COskPoint StateOrigin(std::int32_t state) const;
    COskPoint MaskOrigin(std::int32_t state) const;
    std::int32_t StateCount() const { return m_stateCount; }
    bool IsHorizontal() const { return m_horizontal; }
    bool IsMasked() const { return m_masked; }
    std::int32_t UseCount() const { return m_useCount; }
    bool IsLoaded() const { return m_loaded; }

private:
    bool Fail(const char* format, const std::string& text);

    COskTextOut* m_log;
    std::unique_ptr<IOskPicture> m_picture;
    std::int32_t m_stateCount = 1;
    bool m_horizontal = false;
    bool m_masked = false;
    std::int32_t m_useCount = 0;
    bool m_loaded = false;
};
