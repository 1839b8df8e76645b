#pragma once

// Every component class of the game: the engine's own come with the runtime; these are the game's and the
// tank builder's, what the program and its tests give the runtime.

namespace Brackenfold::Engine {
class ComponentRegistry;
}

namespace Brackenfold::Oakrun::App {

void Register_All_Components(Engine::ComponentRegistry& registry);

} // namespace Brackenfold::Oakrun::App
