// Rigid-body physics on Bullet (filled in by the physics world and its components).
namespace luvora::physics {}
