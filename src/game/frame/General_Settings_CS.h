#pragma once

#include "engine/data/TemplateRef.h"
#include "engine/scene/Component.h"
#include "game/frame/Option_Data.h"

#include <memory>
#include <string>

namespace Brackenfold::Oakrun {

// Process-wide state that outlives scene changes: the option record, the tank chosen on the menu, and the
// flags through which the on-screen buttons talk to the components that act on them. Static members only;
// nothing resets them when a scene loads.
//
// Hold flags (turret, cannon, fire): the button layer sets them while a finger is down and clears them when
// it comes up; readers poll and never write. One-shot requests (camera point, gun camera, RC, respawn,
// switch): the button layer only sets them; the one consumer clears the flag first, then acts once.
class General_Settings_CS : public Engine::Component {
    OAKRUN_COMPONENT(General_Settings_CS, Engine::Component)
public:
    // The live option record; everybody reads it through this reference each time, so replacing it (the
    // loading scene does, with the saved record) takes effect everywhere at once.
    static inline std::shared_ptr<Option_Data> Current_Option_Data = std::make_shared<Option_Data>();
    static inline const bool Use_Japanese = true;
    static inline std::string Current_Scene_Name;
    static inline int Selected_Tank_Index = 0;
    static inline Engine::TemplateRef Selected_Tank_Prefab;

    static inline bool IsTurretLeftButtonPressing = false;
    static inline bool IsTurretRightButtonPressing = false;
    static inline bool IsCannonUpButtonPressing = false;
    static inline bool IsCannonDownButtonPressing = false;
    static inline bool IsFireButtonPressing = false;

    static inline bool IsCameraPointButtonPressing = false;
    static inline bool IsGunCameraButtonPressing = false;
    static inline bool IsRCButtonPressing = false;
    static inline bool IsRespawnButtonPressing = false;
    static inline bool IsSwitchButtonPressing = false;

    static inline std::string Main_Tex_Name = "_BaseMap";

    // Clears the four turret and cannon hold flags in one step (the gun camera does, as it hides their
    // buttons).
    static void Release_Aiming_Buttons() {
        IsTurretLeftButtonPressing = false;
        IsTurretRightButtonPressing = false;
        IsCannonUpButtonPressing = false;
        IsCannonDownButtonPressing = false;
    }
};

} // namespace Brackenfold::Oakrun
