#pragma once
// Registration of every game component class with the class registry, so
// scene files can name them.

namespace Kelvane {

void registerGameClasses();

}  // namespace Kelvane
