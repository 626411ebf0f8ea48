/*
 * Exposes the text component's fields by name and converts its alignment between the enum and the
 * string that is stored.
 */
#include "engine/ui/text.h"

#include "engine/ui/authored_option.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Text)

namespace {
using A = Text::Alignment;
// Setter, getter and creation check share this table, so the default name in the header has to
// match an entry.
constexpr OptionName<A> kAlignments[] = {
    {A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
    {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
    {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"},
};
}  // namespace

void Text::describe(ClassBuilder<Text>& c) {
    c.field<&Text::text_>("text");
    c.field<&Text::font_>("font");
    c.field<&Text::fontSize_>("fontSize");
    c.field<&Text::alignment_>("alignment");
}

// Looked up from the stored name on each call, so no second copy can fall out of step.
Text::Alignment Text::alignment() const { return optionValue<Alignment>(alignment_, kAlignments); }
void Text::setAlignment(Alignment a) { alignment_ = optionName<Alignment>(a, kAlignments); }

void Text::onCreated() {
    checkOption<Alignment>(*this, "alignment", alignment_, kAlignments);
    // Zero is reported as well as negative sizes; the value itself is kept.
    if (fontSize_ <= 0)
        world().log().error("Text on \"" + gameObject().path() + "\": field fontSize must be above 0, is " +
                            std::to_string(fontSize_));
}

}  // namespace Kelvane::Engine
