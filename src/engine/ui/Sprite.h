// A picture asset for images; the platform decodes its pixels when it first draws it.
#pragma once

#include <string>

namespace luvora {

/// An image file referred to by widgets ("assets/ui/star.png"). The engine only checks that
/// the file exists, so documents load without a renderer; the platform decodes the pixels.
struct Sprite {
    std::string path;  ///< the file's full path
};

}  // namespace luvora
