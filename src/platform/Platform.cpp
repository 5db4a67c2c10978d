// The desktop platform layer (filled in by the window, renderer and input components).
namespace luvora::platform {}
