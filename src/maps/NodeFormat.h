// The format of a map's node tree, told by the first bytes of its lumps as dsda-doom tells it.
#pragma once

#include <string_view>

#include "maps/MapDetector.h"
#include "platform/Platform.h"

namespace veldrun::maps {

enum class NodeFormat { ZdoomGl, Zdoom, ZdoomCompressed, DeepBsp, None, Vanilla };

// "zdoom-gl", "zdoom", "zdoom-compressed", "deepbsp", "none", "vanilla".
std::string_view nodeFormatName(NodeFormat format);

// Binary maps: SSECTORS beginning XGLN, ZGLN, XGL2, ZGL2, XGL3 or ZGL3 is zdoom-gl; NODES
// beginning XNOD zdoom, ZNOD zdoom-compressed, xNd4 and four zero bytes deepbsp; NODES, SEGS
// and SSECTORS all missing or empty none; anything else vanilla. UDMF maps: the ZNODES
// lump's GL signature, or none. Bytes the file does not give are no signature.
NodeFormat readNodeFormat(platform::ReadableFile& file, const FoundMap& map);

// Whether vanilla's renderer reads this format (vanilla and none aside, the Boom-family ports only).
inline bool extendedNodes(NodeFormat format) { return format != NodeFormat::Vanilla && format != NodeFormat::None; }

}  // namespace veldrun::maps
