// The process's one OpenAL device and its contexts, or the muted state when there is no device.
#pragma once

namespace luvora {

/// Opens the default OpenAL device the first time sound is needed. Without a device (no sound
/// card and no null output configured) the game runs muted: every source stays silent, keeps
/// its playing state by the clock, and the log says so once per run. Each thread that plays
/// sound gets a context of its own on the device, so engines on different threads have their
/// own listener and sources and do not wait for each other.
class AudioDevice {
public:
    /// Opens the device if that has not been tried yet, and the calling thread's context;
    /// true when sound can be heard.
    static bool Open();
    /// True when the calling thread can be heard: a device is open and Open made its context
    /// (false before Open, when muted, and after Shutdown).
    static bool IsOpen();
    /// Closes every thread's context and the device, which also finishes a file written by the
    /// wave output. Sources and clip buffers must be gone first. Afterwards the game is muted.
    static void Shutdown();
    /// Changes at every Open and Shutdown, so an OpenAL name kept from an older context is
    /// recognised as stale.
    static unsigned Generation();
};

}  // namespace luvora
