/*
 * Connects a component to the running engine: transform, scene, clock, log and services are looked
 * up through the owning node on each call and not kept here. node_ therefore has to be set before
 * any of these accessors is used. Routine calls are passed on to the scene's runner with this
 * component as owner, and the class queries read what ClassInfo::build gathered.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

namespace Brackenfold::Engine {

const ClassInfo& Component::staticClass() {
    static const ClassInfo info = ClassInfo::build<Component>("Component", nullptr);
    return info;
}

Transform& Component::transform() const {
    return node_->transform();
}
Scene& Component::scene() const {
    return node_->scene();
}
Services& Component::services() const {
    return node_->scene().host().game;
}
const Clock& Component::time() const {
    return node_->scene().host().clock;
}
Log& Component::log() const {
    return node_->scene().host().log;
}
const ServiceTable* Component::serviceTable() const {
    const Scene& s = node_->scene();
    return s.hasRuntime() ? &s.host().services : nullptr;
}

bool Component::isLive() const {
    return enabled_ && !destroyed_ && node_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    // Setting the same value again stops here, so the scene is told only of real changes, and only
    // after enabled_ holds the new value.
    if (enabled_ == on) return;
    enabled_ = on;
    node_->scene().componentEnabledChanged(*this);
}

bool Component::startRoutine(std::string name, Routine routine) {
    Scene& s = scene();
    // Tested before the log is touched, since log() goes through the host. The caller learns of
    // the refusal from the result alone.
    if (!s.hasRuntime()) return false;
    if (destroyed_ || !node_->activeInHierarchy()) {
        log().warning("Routine '" + name + "' was not started: the object '" + node_->path() +
                      "' is inactive.");
        return false;
    }
    return s.routines().start(*this, std::move(name), std::move(routine), time());
}

void Component::stopRoutine(std::string_view name) {
    scene().routines().stop(*this, name);
}
void Component::stopAllRoutines() {
    scene().routines().stopAll(*this);
}
bool Component::isRoutineRunning(std::string_view name) const {
    return scene().routines().isRunning(*this, name);
}

bool ClassInfo::isA(const ClassInfo& other) const {
    // Compares addresses, which works because each class has one static ClassInfo. A class counts
    // as its own kind, and the walk ends at Component, whose base is null.
    for (const ClassInfo* c = this; c; c = c->base_)
        if (c == &other) return true;
    return false;
}

const FieldInfo* ClassInfo::findField(std::string_view fieldName) const {
    // fields_ starts as a copy of the base's list, so inherited fields are found without walking
    // the chain.
    for (const FieldInfo& f : fields_)
        if (f.name == fieldName) return &f;
    return nullptr;
}

MessageArg::MessageArg(Component* value) : kind_(Kind::Component), component_(value) {}
Component* MessageArg::asComponent() const {
    return static_cast<Component*>(component_.object());
}

} // namespace Brackenfold::Engine
