/*
 * Registers the game's component classes and then the tank builder's in the one registry it is
 * handed.
 */
#include "Game_Classes.h"

#include "builder/Tank_Builder.h"
#include "game/frame/Register_Game_Components.h"

namespace Brackenfold::Oakrun::App {

void Register_All_Components(Engine::ComponentRegistry& registry) {
    Register_Game_Components(registry);
    Builder::Register_Builder_Components(registry);
}

} // namespace Brackenfold::Oakrun::App
