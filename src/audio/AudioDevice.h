// The process's one OpenAL device and context, or the muted state when there is no device.
#pragma once

namespace luvora {

/// Opens the default OpenAL device the first time sound is needed. Without a device (no sound
/// card and no null output configured) the game runs muted: every source stays silent, keeps
/// its playing state by the clock, and the log says so once per run.
class AudioDevice {
public:
    /// Opens the device if that has not been tried yet; true when sound can be heard.
    static bool Open();
    /// True when a device is open (false before Open, when muted, and after Shutdown).
    static bool IsOpen();
    /// Closes the context and the device, which also finishes a file written by the wave
    /// output. Sources and clip buffers must be gone first. Afterwards the game is muted.
    static void Shutdown();
    /// Changes at every Open and Shutdown, so an OpenAL name kept from an older context is
    /// recognised as stale.
    static unsigned Generation();
};

}  // namespace luvora
