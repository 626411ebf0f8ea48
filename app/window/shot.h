#pragma once
// `kelvane shot`: the scene run headless for --seconds, then that frame drawn
// offscreen (no display needed) into a PNG file.
#include <ostream>

#include "app/options.h"

namespace Kelvane::App {

int shootScene(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace Kelvane::App
