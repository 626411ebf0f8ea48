#pragma once
// The scene's sky and the light it gives: a gradient from `groundColor` below
// the horizon through `horizonColor` to `topColor` overhead, with a sun disc
// of `sunColor` and `sunSize` (degrees across) where the main directional
// light comes from. The sky also lights everything a little from all around:
// surfaces facing up get `topColor`, facing down `groundColor`, scaled by
// `ambientIntensity`. The first active Sky of the scene is drawn; a scene
// without one is cleared to the renderer's background colour.
#include "engine/core/core.h"

namespace Kelvane::Engine {

class Sky : public Component {
    KLV_COMPONENT(Sky, Component)
public:
    Color topColor{0.25f, 0.45f, 0.80f, 1};
    Color horizonColor{0.70f, 0.80f, 0.90f, 1};
    Color groundColor{0.35f, 0.33f, 0.30f, 1};
    Color sunColor{1.0f, 0.95f, 0.80f, 1};
    float sunSize = 3;
    float ambientIntensity = 1;

    void onActivated() override;

    static void describe(ClassBuilder<Sky>& c);
};

// Distance fog: beyond `start` world units from the camera, surfaces fade
// toward `color`, reaching it fully at `end`. The first active Fog of the
// scene applies.
class Fog : public Component {
    KLV_COMPONENT(Fog, Component)
public:
    Color color{0.70f, 0.80f, 0.90f, 1};
    float start = 20;
    float end = 150;

    void onCreated() override;
    void onActivated() override;

    static void describe(ClassBuilder<Fog>& c);
};

}  // namespace Kelvane::Engine
