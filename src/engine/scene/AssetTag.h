#pragma once

namespace Brackenfold::Engine {

// Names an asset type without needing its definition: assetTag<T>() is one address per type T, also where T
// is only declared. Asset fields (std::shared_ptr<T> members) carry it, and the asset library keeps its kinds
// (how a name becomes a T) by it.
using AssetTag = const void*;

namespace detail {
template <class T> inline constexpr char assetTagOf = 0;
}

template <class T> AssetTag assetTag() {
    return &detail::assetTagOf<T>;
}

} // namespace Brackenfold::Engine
