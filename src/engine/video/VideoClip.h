// A video file that video players show on materials (looping skins).
#pragma once

#include <string>

namespace luvora {

/// A video asset ("assets/videos/Nebula.webm"). Loading only checks that the file exists, so
/// documents load fast and without a decoder; a player opens the file when it starts playing.
struct VideoClip {
    std::string path;  ///< the file's full path
    std::string name;  ///< the path as the document wrote it, for messages
};

}  // namespace luvora
