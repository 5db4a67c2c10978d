// Screen marks kept per engine thread.
#include "engine/ui/ScreenMarkers.h"

namespace luvora {

namespace {
thread_local std::vector<ScreenMark> marks;
}  // namespace

const std::vector<ScreenMark>& ScreenMarkers::current() {
    return marks;
}

void ScreenMarkers::Set(const std::vector<ScreenMark>& next) {
    marks.assign(next.begin(), next.end());
}

void ScreenMarkers::Clear() {
    marks.clear();
}

}  // namespace luvora
