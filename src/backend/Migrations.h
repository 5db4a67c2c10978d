// Schema versions shared by both stores.
#pragma once

#include <cstdint>
#include <string>

namespace luvora::backend {

/// Throws StoreError when the stored schema is newer than the `known` migrations of this build.
void CheckSchemaVersion(std::int64_t stored, std::size_t known);

}  // namespace luvora::backend
