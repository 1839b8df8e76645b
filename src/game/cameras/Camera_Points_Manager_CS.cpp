/*
 * Passes a tank's three camera markers to the scene's camera manager when the tank is selected.
 * The hand-over is all or nothing: the markers are checked first, then the manager, and a gap in
 * either ends in a log line with no call made.
 */
#include "game/cameras/Camera_Points_Manager_CS.h"

#include "engine/core/Log.h"
#include "game/cameras/Camera_Manager_CS.h"

#include <string>

namespace Brackenfold::Oakrun {

void Camera_Points_Manager_CS::Selected(bool isSelected) {
    if (!isSelected) return;
    // A tank with a missing marker leaves the cameras where they were.
    const char* missing = !tpvPivotTransform         ? "tpvPivotTransform"
                          : !fpvPivotTransform       ? "fpvPivotTransform"
                          : !gunCameraPointTransform ? "gunCameraPointTransform"
                                                     : nullptr;
    // Only the first gap is named, in the order TPV, FPV, gun: a tank lacking both the FPV and the
    // gun marker reports just fpvPivotTransform.
    if (missing) {
        std::string line = "'";
        line.append(missing).append("' is not assigned in the 'Camera_Points_Manager_CS' of '");
        line.append(node().path()).append("'.");
        log().error(line);
        return;
    }
    Camera_Manager_CS* manager = Camera_Manager_CS::Instance.get();
    if (!manager) {
        std::string line = "'Camera_Manager_CS' is not found in the scene; the cameras cannot follow '";
        line.append(node().path()).append("'.");
        log().warning(line);
        return;
    }
    manager->Set_Camera_Points(Engine::transformOf(tpvPivotTransform), Engine::transformOf(fpvPivotTransform),
                               Engine::transformOf(gunCameraPointTransform));
}

} // namespace Brackenfold::Oakrun
