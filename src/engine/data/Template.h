#pragma once

#include "engine/data/TemplateRef.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <string>

namespace Brackenfold::Engine {

// An object template: an object tree loaded from data and kept outside every running scene, to be copied
// into one (`Scene::copy(tmpl.root(), ...)`). Its components hold field values but never run.
class Template {
public:
    explicit Template(std::string name) : name_(std::move(name)), container_(nullptr, name_) {}
    const std::string& name() const { return name_; }
    Scene& container() { return container_; }
    // The template's one top object; nullptr for an empty template.
    Node* root() const { return container_.roots().empty() ? nullptr : &container_.roots().front()->node(); }

private:
    std::string name_;
    Scene container_;
};

} // namespace Brackenfold::Engine
