// The Share overlay of the win panels: a text of the result, copied to the clipboard.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <optional>
#include <string>

namespace luvora {

class Text;

/// Opens over a result panel with the won level, its playing time and a level code that opens
/// the same level (`luvora --scene LUV-3`), copies that text to the clipboard, and tells the
/// social layer that the game is covered until it closes (the game stands still meanwhile).
class ShareUI : public Component {
public:
    Ref<GameObject> SharePanel;  ///< the overlay
    Ref<Text> ShareText;         ///< shows the text that was copied
    Ref<Text> CopiedText;        ///< says whether the clipboard took it

    void OpenShare();
    void CloseShare();
    bool isOpen() const { return open_; }

    /// The text shared for a win of the level at `buildIndex` in `playingSeconds`.
    static std::string ShareTextFor(int buildIndex, float playingSeconds, bool endless);
    /// The share text of a generated maze's win: its code, so a friend can type it in.
    static std::string ShareTextForMaze(const std::string& mazeCode, int balls, float playingSeconds);
    /// "LUV-3" for build index 3.
    static std::string LevelCode(int buildIndex);
    /// The build index a level code names, or nothing.
    static std::optional<int> ParseLevelCode(const std::string& code);

    void OnDestroy() override;

private:
    bool open_ = false;
};

}  // namespace luvora
