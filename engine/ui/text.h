#pragma once
// A line (or lines) of text on the interface, in a font at a size, aligned
// within the element's rectangle. Without a font a renderer uses its own.
#include <string>

#include "engine/core/asset.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace Kelvane::Engine {

class Text : public Graphic {
    KLV_COMPONENT(Text, Graphic)
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }
    const AssetRef<Font>& font() const { return font_; }
    void setFont(AssetRef<Font> font) { font_ = std::move(font); }
    Alignment alignment() const;
    void setAlignment(Alignment a);

    void onCreated() override;
    static void describe(ClassBuilder<Text>& c);

private:
    std::string text_;
    int fontSize_ = 14;
    AssetRef<Font> font_;
    std::string alignment_ = "UpperLeft";
};

}  // namespace Kelvane::Engine
