/*
 * Keeps an image's sprite and fill settings. Type and fill method are stored as names and
 * translated through the tables on each get and set. The fill amount goes through clampFill() when
 * set, when read and on creation, so fillAmount() stays in range even for a value authored outside
 * it.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/authored_option.h"
#include "engine/ui/rect_transform.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Image)

namespace {
constexpr OptionName<Image::Type> kTypes[] = {{Image::Type::Simple, "Simple"}, {Image::Type::Filled, "Filled"}};
constexpr OptionName<Image::FillMethod> kFillMethods[] = {
    {Image::FillMethod::Horizontal, "Horizontal"},
    {Image::FillMethod::Vertical, "Vertical"},
    {Image::FillMethod::Radial360, "Radial360"},
};

// A comparison with NaN is false, so testing v >= 0 first sends it to the zero branch; 1.5 becomes
// 1 and -0.2 becomes 0.
float clampFill(float v) { return v >= 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN becomes 0
}  // namespace

void Image::describe(ClassBuilder<Image>& c) {
    c.field<&Image::sprite_>("sprite");
    c.field<&Image::type_>("type");
    c.field<&Image::fillMethod_>("fillMethod");
    c.field<&Image::fillOrigin_>("fillOrigin");
    c.field<&Image::fillAmount_>("fillAmount");
    c.field<&Image::preserveAspect_>("preserveAspect");
}

float Image::fillAmount() const { return clampFill(fillAmount_); }
void Image::setFillAmount(float amount) { fillAmount_ = clampFill(amount); }

Image::Type Image::type() const { return optionValue<Type>(type_, kTypes); }
void Image::setType(Type t) { type_ = optionName<Type>(t, kTypes); }
Image::FillMethod Image::fillMethod() const { return optionValue<FillMethod>(fillMethod_, kFillMethods); }
void Image::setFillMethod(FillMethod m) { fillMethod_ = optionName<FillMethod>(m, kFillMethods); }

void Image::setNativeSize() {
    RectTransform* rt = rectTransform();
    // Without a RectTransform or a sprite the size stays as it was.
    if (rt && sprite_) rt->setSize(sprite_->size());
}

void Image::onCreated() {
    checkOption<Type>(*this, "type", type_, kTypes);
    checkOption<FillMethod>(*this, "fillMethod", fillMethod_, kFillMethods);
    fillAmount_ = clampFill(fillAmount_);
}

}  // namespace Kelvane::Engine
