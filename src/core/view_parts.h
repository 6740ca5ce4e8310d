#pragma once
// A layer's views are built from whatever plays all the parts they hold: the main window, a test's
// fake, the null windows.

#include <concepts>

namespace sv {

template <class Windows, class... Parts>
concept PlaysParts = (std::derived_from<Windows, Parts> && ...);

}  // namespace sv
