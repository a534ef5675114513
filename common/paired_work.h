// Two pieces of work that do not depend on each other, and whoever decides
// how they go: a PairedWork runs both and returns once both have ended, one
// after the other or side by side. A piece that ends on an exception has it
// passed on (the first's before the second's); side by side the other piece
// still runs to its end first.
#pragma once

#include <functional>

namespace darcalim {

using Work = std::function<void()>;
using PairedWork = std::function<void(const Work& first, const Work& second)>;

// The first piece, then the second, on the calling thread.
inline void one_after_other(const Work& first, const Work& second) {
  first();
  second();
}

}  // namespace darcalim
